/*
 * Looks up the level's manager objects by their fixed registry ids and hands each out as its own
 * interface, or null.
 */
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"

namespace {

// Null also when the id belongs to an object of another type, since dynamic_cast on a pointer
// answers null on a mismatch; callers have to test the result.
template <typename TManager>
TManager* ManagerOf(const CKXLevel& level, int32_t id)
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> object = level.GetObjectByID(id);
    if (object == nullptr || object->GetRefCount() <= 0) {
        return nullptr;
    }
    // The level's registry keeps the object alive; the pointer is good while it stays registered.
    return dynamic_cast<TManager*>(object.get());
}

} // namespace

KXObjects::IWormManager* CKXLevel::GetWormManager() const
{
    return ManagerOf<KXObjects::IWormManager>(*this, WORM_MANAGER);
}

KXObjects::IMoleManager* CKXLevel::GetMoleManager() const
{
    return ManagerOf<KXObjects::IMoleManager>(*this, MOLE_MANAGER);
}

KXObjects::IEventTrashManager* CKXLevel::GetEventTrashManager() const
{
    return ManagerOf<KXObjects::IEventTrashManager>(*this, EVENT_TRASH_MANAGER);
}
