/*
 * Decides by a random draw against the villager's builder steps whether work goes on, and times
 * the pause between a novice's failures.
 */
#include "game/world/buildings/BuilderCheck.h"

#include "engine/foundation/Random.h"
#include "game/world/level/GameEnums.h"
#include "game/world/units/KXUnit.h"

namespace {

constexpr int32_t kNoviceSteps = 10;
constexpr int32_t kFailedState = 3;
constexpr float kFailedSeconds = 60.0f;

} // namespace

bool IsGoodBuilder(CKXUnit* unit)
{
    if (unit == nullptr) {
        return false;
    }
    const int32_t steps = unit->GetWorkCount(ESkill::SKILL_BUILDER);
    if (steps > kNoviceSteps) {
        return true;
    }
    const double r = static_cast<double>(Ostrel::GetRandomGenerator().Next()) * (1.0 / 4294967296.0);
    // With no steps about 80 percent of draws fail; with 5 the limit is 0.7, so about 30 percent
    // do.
    if (r > 0.2 + 0.1 * static_cast<double>(steps) && !unit->IsRunning(kFailedState)) {
        unit->StartTimer(kFailedState, kFailedSeconds);
        return false;
    }
    return true;
}
