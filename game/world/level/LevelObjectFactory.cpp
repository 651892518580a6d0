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

} // namespace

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
