/*
 * Helpers shared by the behaviour commands: a checked cast of a command's unit to a villager, a
 * guarded lookup of values used as divisors, and a random fraction.
 */
#include "game/world/behaviour/commands/CommandSupport.h"

#include <bitset>

#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/Command.h"
#include "game/world/level/GameDefines.h"
#include "game/world/units/KXUnit.h"

namespace KXCommands {

CKXUnit* VillagerOf(const CBaseComand& command)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit = command.GetUnit();
    // The pattern holds the unit: the pointer stays valid while the command runs.
    return dynamic_cast<CKXUnit*>(unit.get());
}

float DivisorDefine(KXDef::EDefine id)
{
    static std::bitset<KXDef::KXDEF_COUNT> warned;
    const float value = CDef::Get(id).floatValue;
    // Written as a positive test so that NaN, like 0 and negative values, falls through to the
    // warning.
    if (value > 0.0f) {
        return value;
    }
    const auto index = static_cast<size_t>(id);
    if (index < warned.size() && !warned.test(index)) {
        warned.set(index);
        Ostrel::LogMessage("WARNING: define %d is %g, the effect it divides is off", static_cast<int>(id),
                           static_cast<double>(value));
    }
    return 0.0f;
}

float RandomUnit() noexcept
{
    // A 32-bit draw shifted by 8 keeps 24 bits, which a float holds exactly, so the top result is
    // 16777215/16777216 and never rounds up to 1.
    return static_cast<float>(Ostrel::GetRandomGenerator().Next() >> 8) / 16777216.0f;
}

} // namespace KXCommands
