/*
 * Makes walk targets from level object ids and logs a missing object once per pattern and object.
 * The pairs already reported sit in one static record that serves a single level at a time.
 */
#include "game/world/behaviour/patterns/PatternObjects.h"

#include <set>
#include <utility>

#include "engine/foundation/Log.h"
#include "engine/reflection/EnumName.h"
#include "game/world/level/LevelObjectID.h"

namespace KXPatterns {

namespace {

struct SWarned {
    const CKXLevel* level = nullptr;
    std::set<std::pair<int32_t, int32_t>> pairs;
};

SWarned& Warned()
{
    static SWarned warned;
    return warned;
}

} // namespace

void WarnPatternObjectMissing(const CKXLevel* level, int32_t patternId, int32_t objectId, const char* needed)
{
    SWarned& warned = Warned();
    // Levels are told apart by address alone, so a new level at the old address needs
    // ForgetPatternObjectWarnings to be heard again.
    if (warned.level != level) {
        warned.level = level;
        warned.pairs.clear();
    }
    // The insertion fails for a known pair, which is the whole repeat check.
    if (!warned.pairs.emplace(patternId, objectId).second) {
        return;
    }
    const char* name = GetLevelObjectIdNameMap().GetName(objectId);
    Ostrel::LogMessage("WARNING: pattern %i: %s missing or not %s", static_cast<int>(patternId),
                       name != nullptr ? name : "(no name)", needed != nullptr ? needed : "(no class)");
}

void ForgetPatternObjectWarnings()
{
    Warned().level = nullptr;
    Warned().pairs.clear();
}

CGameObjectTarget LevelObjectTarget(CKXLevel* level, int32_t objectId)
{
    CGameObjectTarget target;
    target.SetLookup(level, objectId);
    return target;
}

} // namespace KXPatterns
