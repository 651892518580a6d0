#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "game/world/level/DefineIds.h"

class CKXUnit;

namespace KXCommands {

class CBaseComand;

// A float amount (a crop pick, a carried amount, a price) as a whole count: NaN gives 0, a value
// outside the int range saturates, anything else is truncated.
inline int32_t ToCount(float value) noexcept
{
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483520.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

// The command's unit as a villager; null when there is none or it is another kind of unit.
CKXUnit* VillagerOf(const CBaseComand& command);

// A define that a rate is divided by: its value when above 0, else 0 with one warning per define,
// and the caller leaves that effect out.
float DivisorDefine(KXDef::EDefine id);

// r in [0, 1) from the game's random generator.
float RandomUnit() noexcept;

} // namespace KXCommands
