// The level's objects made from its layout and its short-lived effect objects: creation by the
// layout object's class and name, the map's object layers, the effect objects' id range, and the
// look-up by name.
#include <climits>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceViews.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/GlintObject.h"

namespace {

// The effect objects cycle through these ids.
constexpr int32_t kFirstEffectId = LEVEL_GLINT_OBJECTS_ID;
constexpr int32_t kLastEffectId = LEVEL_GLINT_OBJECTS_ID_MAX - 1;
constexpr int32_t kEffectIdCount = kLastEffectId - kFirstEffectId + 1;

int32_t NextEffectId(int32_t id) noexcept
{
    return id >= kLastEffectId ? kFirstEffectId : id + 1;
}

// The fixed id a layout object's name stands for; 0 for a name that is none of them.
int32_t FixedObjectId(const Ostrel::CString& name)
{
    int32_t id = 0;
    if (!GetLevelObjectIdNameMap().FindValue(name.c_str(), id) || id <= 0 || id >= kFixedObjectIdCount) {
        return 0;
    }
    return id;
}

bool IsDummy(PlaceSDK::CPlaceObject& object)
{
    const PlaceSDK::CCustomPropertyValue* dummy = object.GetPropertyValues().FindProperty("dummy");
    return dummy != nullptr && dummy->definition != nullptr && dummy->definition->type == PlaceSDK::PropertyBool &&
           dummy->boolValue;
}

} // namespace

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::CreateObjectFromPlace(Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject,
                                                                       int32_t id)
{
    if (placeObject == nullptr) {
        return nullptr;
    }
    const PlaceSDK::CCustomPropertyValue* className = placeObject->GetCustomPropertyValues().FindProperty("class");
    const bool hasClass = className != nullptr && className->definition != nullptr &&
                          className->definition->type == PlaceSDK::PropertyString;
    const Ostrel::ref_ptr<KXObjects::IGameObject> object =
        hasClass ? CreateObjectByClassName(className->stringValue.c_str())
                 : Ostrel::ref_ptr<KXObjects::IGameObject>(new KXObjects::CGamePlaceObject());
    if (id == 0) {
        id = FixedObjectId(placeObject->GetObject()->m_name);
        if (id == 0) {
            id = NewObjectId();
            if (!hasClass) {
                // A plain object without a name of its own is scenery: villagers do not use it.
                static_cast<KXObjects::CGamePlaceObject&>(*object).SetAvailable(false);
            }
        }
    }
    object->Init(this, placeObject, id);
    object->Start();
    AddObject(object);
    return object;
}

void CKXLevel::CreateMapObjects(Ostrel::Graphics::PlaceFile::CPlaceLayer* layer)
{
    if (layer == nullptr) {
        return;
    }
    // A copy: objects may add layout objects of their own while they start.
    const std::vector<PlaceSDK::CPlaceObject*> objects(layer->m_layer->GetObjects().begin(),
                                                       layer->m_layer->GetObjects().end());
    for (PlaceSDK::CPlaceObject* object : objects) {
        if (IsDummy(*object)) {
            continue;
        }
        CreateObjectFromPlace(Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object), 0);
    }
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::CreateGlintObject(const CGameObjectTarget& target,
                                                                   const char* fileName, const char* effectName,
                                                                   bool autoDraw)
{
    if (m_nextEffectId < kFirstEffectId || m_nextEffectId > kLastEffectId) {
        m_nextEffectId = kFirstEffectId;
    }
    int tried = 0;
    for (; tried < kEffectIdCount; ++tried) {
        const KXObjects::IGameObject* holder = m_registry.Find(m_nextEffectId);
        if (holder == nullptr || holder->GetRefCount() <= 0) {
            break;
        }
        m_nextEffectId = NextEffectId(m_nextEffectId);
    }
    if (tried == kEffectIdCount) {
        // Every id is taken: the oldest holder makes room.
        RemoveObject(m_registry.Find(m_nextEffectId));
    }
    const uint32_t effect = m_glintManager->CreateEffect(fileName, effectName, target, autoDraw, 0.0f);
    const Ostrel::ref_ptr<KXObjects::IGameObject> object(new KXObjects::CKXGlintObject(this, target, effect));
    object->Init(this, nullptr, m_nextEffectId);
    object->Start();
    AddObject(object);
    m_nextEffectId = NextEffectId(m_nextEffectId);
    return object;
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::FindObjectByName(const char* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>> objects;
    CollectObjects(objects);
    Ostrel::ref_ptr<KXObjects::IGameObject> found;
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& object : objects) {
        if (object->GetName().View() == std::string_view(name) && (found == nullptr || object->GetId() < found->GetId())) {
            found = object;
        }
    }
    return found;
}
