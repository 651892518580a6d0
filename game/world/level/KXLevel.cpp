#include "game/world/level/KXLevel.h"

#include <array>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/sprite/SprFile.h"
#include "game/world/level/KXData.h"
#include "game/world/level/LevelShells.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/QuadTree.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/UserData.h"
#include "game/world/level/PositionSets.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnitsList.h"

namespace {

constexpr int32_t kMarketStartSlots = 68;
constexpr int32_t kMarketStartSlotSize = 20;

Ostrel::Graphics::CGraphics* GraphicsOf(KXData::CKXData* data)
{
    if (data == nullptr || data->GetApplication() == nullptr) {
        return nullptr;
    }
    return &data->GetApplication()->GetDataGraphics();
}

// The managers load step 1 creates by class name, after the task manager, with their fixed ids.
struct SManagerRow {
    const char* className;
    int32_t id;
};
constexpr SManagerRow kManagers[] = {
    {"KXObjects::CKXLevelProvider", LEVEL_PROVIDER},
    {"KXObjects::CXMLScriptProvider", SCRIPT_PROVIDER},
    {"KXObjects::CTelegramListner", TELEGRAM_LISTNER},
    {"KXObjects::CKXTrashManager", LEVEL_TRASH_MANAGER},
    {"KXObjects::CKXWormManager", WORM_MANAGER},
    {"KXObjects::CKXEventTrashManager", EVENT_TRASH_MANAGER},
    {"CKXHintTwistManager", HINTS_MANGER},
    {"KXObjects::CLotteryTicketManager", TICKET_MANAGER},
    {"KXObjects::CVitrazhOnMapManager", VITRAZH_MANAGER},
    {"KXObjects::CKXIllness", ILLNESS_MANAGER},
    {"KXObjects::CHiddenCollections", HIDDEN_COLLECTION_MANAGER},
    {"KXObjects::CHiddenButterfly", HIDDEN_BUTTERFLY_MANAGER},
    {"KXObjects::CHiddenCoins", HIDDEN_COINS_MANAGER},
    {"KXObjects::CKXEggManager", EGGS_MANAGER},
    {"KXObjects::CKXBirdsFly", BIRDS_FLY_MANAGER},
    {"KXObjects::CCustomerManager", CUSTOMER_MANAGER},
    {"KXObjects::CKXMushroomManager", MUSHROOM_MANAGER},
    {"KXObjects::CKXMoleManager", MOLE_MANAGER},
};

CQuadTreeNode::SRect ToQuadRect(const KXObjects::SObjectRect& rect) noexcept
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

} // namespace

std::span<const char* const> GetLevelManagerClassNames()
{
    static const auto kNames = [] {
        std::array<const char*, std::size(kManagers)> names{};
        for (size_t index = 0; index < names.size(); ++index) {
            names[index] = kManagers[index].className;
        }
        return names;
    }();
    return kNames;
}

Ostrel::ref_ptr<KXObjects::IGameObject> CreateObjectByClassName(const char* className)
{
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    const Ostrel::Reflection::CTypeInfo* type =
        registry != nullptr && className != nullptr ? registry->FindType(className) : nullptr;
    const Ostrel::Reflection::CTypeInfo* objectType = Ostrel::Reflection::TypeRecordOf<KXObjects::IGameObject>();
    // Only game objects: any other registered class fails as an unknown name would.
    if (type == nullptr || type->isAbstract || !type->IsDerivedFrom(objectType)) {
        Ostrel::ThrowException("Create Instance of class '%s' Error", className != nullptr ? className : "");
    }
    return type->CreateObject<KXObjects::IGameObject>();
}

CKXLevel* CKXLevel::s_currentLevel = nullptr;

CKXLevel::CKXLevel(CKXEngine* engine, KXData::CKXData* data, SRenderOffset* renderOffset)
    : m_engine(engine), m_data(data), m_renderOffset(renderOffset != nullptr ? renderOffset : &m_ownRenderOffset),
      m_glintManager(std::make_unique<CKXGameGlintManager>(this, GraphicsOf(data))), m_rain(this, m_renderOffset)
{
    s_currentLevel = this;
    m_dispatcher = std::make_unique<KXObjects::CTelegramDispatcher>(this);
    m_unitsList = std::make_unique<CKXUnitsList>(this, CKXUnitsList::kFirstUnitId);
    m_decisionMaker = std::make_unique<CKXAI>(this);
    m_unitBalloons = std::make_unique<CKXUnitBaloon>(this);
    m_unitBalloons->SetFadeTime(0.25f);
    m_script = std::make_unique<CXMLScript>();
    m_shop = std::make_unique<CKXShop>(this);
    // The village's stock starts with no room; its first frame sizes it from the shop.
    m_foodStorage.SetOwner(this);
    m_marketStorage.SetOwner(this);
    // The trays' first sizes hold until the update below reads the defines in force.
    m_marketStorage.SetSizes(0, kMarketStartSlots, kMarketStartSlotSize);
    m_marketStorage.Update(0.0f);
    m_ambientSounds = std::make_unique<CAmbientSoundManager>(this);
}

CKXLevel::~CKXLevel()
{
    Unload();
    // Effects may follow objects of this level: they go before the objects.
    m_glintManager.reset();
    m_sortedObjects.clear();
    m_cameraTarget = CGameObjectTarget();
    if (s_currentLevel == this) {
        s_currentLevel = nullptr;
    }
}

void CKXLevel::RemoveAllObjects()
{
    while (KXObjects::IGameObject* first = m_registry.First()) {
        RemoveObject(first);
    }
}

void CKXLevel::CreateManagers()
{
    m_taskManager = new KXObjects::CKXTaskManager();
    m_taskManager->Init(this, nullptr, LEVEL_TASK_MANAGER);
    m_taskManager->Start();
    AddObject(m_taskManager);
    for (const SManagerRow& row : kManagers) {
        Ostrel::ref_ptr<KXObjects::IGameObject> manager = CreateManager(row.className, row.id);
        if (row.id == LEVEL_PROVIDER) {
            m_levelProvider = manager;
        } else if (row.id == SCRIPT_PROVIDER) {
            m_scriptProvider = manager;
        }
    }
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::CreateManager(const char* className, int32_t id)
{
    Ostrel::ref_ptr<KXObjects::IGameObject> manager = CreateObjectByClassName(className);
    manager->Init(this, nullptr, id);
    manager->Start();
    AddObject(manager);
    return manager;
}

void CKXLevel::AddObject(Ostrel::ref_ptr<KXObjects::IGameObject> object)
{
    if (object == nullptr) {
        return;
    }
    const int32_t id = object->GetId();
    if (KXObjects::IGameObject* registered = m_registry.Find(id)) {
        if (registered != object.get()) {
            Ostrel::ThrowException("AddObject: Object ID Duplicate");
        }
        return;
    }
    if (id <= 0) {
        Ostrel::ThrowException("AddObject: Invalid Object ID %d", id);
    }
    m_registry.Insert(object.get());
    if (m_spatialIndex != nullptr) {
        m_spatialIndex->Insert(object.get(), ToQuadRect(object->GetBounds()));
    }
    if (CKXUnitsList::IsUnitId(id) && m_unitsList != nullptr) {
        m_unitsList->AddUnit(object.get());
    }
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::GetObjectByID(int32_t id) const
{
    return m_registry.Find(id);
}

void CKXLevel::CollectObjects(std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>& out) const
{
    m_registry.Collect(out);
}

int32_t CKXLevel::NewObjectId()
{
    const KXObjects::IGameObject* holder = nullptr;
    do {
        ++m_nextObjectId;
        holder = m_registry.Find(m_nextObjectId);
    } while (holder != nullptr && (holder->GetRefCount() > 0));
    return m_nextObjectId;
}

void CKXLevel::UnregisterObject(KXObjects::IGameObject* object)
{
    if (object == nullptr || m_registry.Find(object->GetId()) != object) {
        return;
    }
    const int32_t id = object->GetId();
    const Ostrel::ref_ptr<KXObjects::IGameObject> erased = m_registry.Erase(id);
    if (CKXUnitsList::IsUnitId(id) && m_unitsList != nullptr) {
        m_unitsList->RemoveUnit(erased.get());
    }
    if (m_spatialIndex != nullptr) {
        m_spatialIndex->Remove(erased.get(), ToQuadRect(erased->GetBounds()));
    }
}

void CKXLevel::RemoveObject(KXObjects::IGameObject* object)
{
    if (object == nullptr) {
        return;
    }
    // Held until it is shut down: the registry may have held the last reference.
    const Ostrel::ref_ptr<KXObjects::IGameObject> registered = m_registry.Find(object->GetId());
    if (registered == nullptr) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> held(object);
        object->Shutdown();
        return;
    }
    UnregisterObject(registered.get());
    registered->Shutdown();
}

void CKXLevel::ReindexObject(KXObjects::IGameObject* object, const KXObjects::SObjectRect& oldRect,
                             const KXObjects::SObjectRect& newRect)
{
    if (m_spatialIndex == nullptr || object == nullptr || m_registry.Find(object->GetId()) != object) {
        return;
    }
    m_spatialIndex->Remove(object, ToQuadRect(oldRect));
    m_spatialIndex->Insert(object, ToQuadRect(newRect));
}

void CKXLevel::RegisterLoadedObject(Ostrel::ref_ptr<KXObjects::IGameObject> object)
{
    if (object == nullptr) {
        return;
    }
    const auto [entry, added] = m_loadMap.try_emplace(object->GetId(), object);
    if (!added && entry->second != object) {
        Ostrel::ThrowException("Serialize: Object ID Duplicate");
    }
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::FindLoadedObject(int32_t id) const
{
    const auto found = m_loadMap.find(id);
    return found != m_loadMap.end() ? found->second : nullptr;
}

void CKXLevel::PostTelegram(KXObjects::IGameObject* sender, KXObjects::IGameObject* receiver, int32_t id,
                            Ostrel::ref_ptr<KXObjects::CUserData> payload, float delay)
{
    if (m_dispatcher == nullptr) {
        return;
    }
    KXObjects::DispatchTelegram(*m_dispatcher, sender, receiver, id, std::move(payload), delay);
}

void CKXLevel::SendTelegramToId(KXObjects::IGameObject* sender, int32_t objectId, int32_t id,
                                Ostrel::ref_ptr<KXObjects::CUserData> payload)
{
    const Ostrel::ref_ptr<KXObjects::IGameObject> receiver = GetObjectByID(objectId);
    if (receiver == nullptr) {
        Ostrel::LogError("WARNING: telegram %d to object %d dropped: no such object", id, objectId);
        return;
    }
    PostTelegram(sender, receiver.get(), id, std::move(payload), 0.0f);
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::GetTelegramListener() const
{
    return m_registry.Find(TELEGRAM_LISTNER);
}

KXObjects::IGameObject* CKXLevel::GetTelegramListenerPtr() const noexcept
{
    return m_registry.Find(TELEGRAM_LISTNER);
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::GetVitrazhManager() const
{
    return m_registry.Find(VITRAZH_MANAGER);
}

Ostrel::ref_ptr<KXObjects::CKXTaskManager> CKXLevel::GetTaskManager() const
{
    return m_taskManager;
}

void CKXLevel::SetTaskManager(Ostrel::ref_ptr<KXObjects::CKXTaskManager> manager)
{
    m_taskManager = std::move(manager);
    if (m_taskManager != nullptr) {
        m_taskManager->Init(this, nullptr, LEVEL_TASK_MANAGER);
        m_taskManager->Start();
    }
}

Ostrel::ref_ptr<KXObjects::IGameObject> CKXLevel::GetRandomUnit() const
{
    return m_unitsList != nullptr ? m_unitsList->GetRandomUnit() : nullptr;
}

Ostrel::Graphics::CGraphics* CKXLevel::GetGraphics() const noexcept
{
    return GraphicsOf(m_data);
}

