#pragma once

#include <cstdint>

#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectTarget.h"

namespace KXPatterns {

// A level object as a walk target, found again by its id after loading.
CGameObjectTarget LevelObjectTarget(CKXLevel* level, int32_t objectId);

// Says once per pattern id, object id and level that a pattern could not be made because its
// level object is missing or of another class; the decision makers ask many times a second.
void WarnPatternObjectMissing(const CKXLevel* level, int32_t patternId, int32_t objectId, const char* needed);
// A new level (the pattern registry's reset) hears the warnings again.
void ForgetPatternObjectWarnings();

// The one way a pattern factory takes the level object it needs (a building, a bed, a bench):
// the live object of the id when it is a T, else null and the warning above: an object of another
// class under the id gives no pattern.
template <typename T>
T* RequirePatternObject(CKXLevel* level, int32_t patternId, int32_t objectId, const char* needed)
{
    KXObjects::IGameObject* object = level != nullptr ? level->FindObjectByID(objectId) : nullptr;
    auto* typed = dynamic_cast<T*>(object);
    if (typed == nullptr || typed->IsPendingRemoval()) {
        WarnPatternObjectMissing(level, patternId, objectId, needed);
        return nullptr;
    }
    return typed;
}

} // namespace KXPatterns
