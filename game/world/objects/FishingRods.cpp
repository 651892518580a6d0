/*
 * Runs fishing at the pier as a state machine per rod, with a manager that assigns rods to
 * villagers by telegram. A villager reserves a rod, then starts fishing, which puts the rod in its
 * waiting state; from there the rod's own Update moves it on to the catch and back to idle. The
 * fisher reference ties the two classes together: the manager finds a villager's rod by it, and
 * the rod drops it when the catch is over. The reservation has to come before the start, and the
 * bite time after it, because entering the waiting state puts the default bite time back.
 */
#include "game/world/objects/FishingRods.h"

#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/scene/Scene.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;

// The order matters: the rods are collected in it, so a villager is offered the first one in this
// list that suits.
constexpr int32_t kRodIds[] = {FISHING_ROD_1, FISHING_ROD_2, FISHING_ROD_3};

// An object whose reference count has fallen to zero is treated just like a null pointer.
bool IsAlive(const IGameObject* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

// The fallback approach point all managers share: computed once, while its y is 0.
Ostrel::Geometry::CPoint g_fallbackPoint{0, 0};

// An index outside the loaded food table, including any index while the table is empty, gives
// null, so callers test the result.
Ostrel::Graphics::CSprite* FoodIcon(int32_t food)
{
    const CFoodTables& tables = GetFoodTables();
    if (food < 0 || static_cast<size_t>(food) >= tables.foodItems.size()) {
        return nullptr;
    }
    return tables.foodItems[static_cast<size_t>(food)].icon;
}

} // namespace

// --- The rod ------------------------------------------------------------------------------------

CFishingRod::CFishingRod()
{
    SetHoverAble(false);
}

CFishingRod::~CFishingRod() = default;

void CFishingRod::Start()
{
    CGamePlaceObject::Start();
    if (const Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject = GetPlaceObject()) {
        const PlaceSDK::CPlaceRect& rect = placeObject->GetObject()->GetRect();
        // Rounds to the nearest whole pixel with halves going up, also below zero: 2.5 becomes 3
        // and -2.5 becomes -2.
        m_drawX = static_cast<int32_t>(std::floor(rect.m_x + 0.5f));
        m_drawY = static_cast<int32_t>(std::floor(rect.m_y + 0.5f));
    }
    const CKXLevel* level = GetLevel();
    const KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    // A set that has not loaded has no place files yet: the rod then draws only its own states.
    if (data != nullptr && data->GetPlaceFileManager() != nullptr) {
        m_positions = data->GetPlaceFileManager()->GetPlaceFile(kPositionsFile);
    }
}

void CFishingRod::SetFisher(Ostrel::ref_ptr<IGameObject> fisher)
{
    // The test looks at the new fisher, not the one being replaced. Handing a running rod to
    // another living villager therefore leaves its state and timer as they are, and a rod in its
    // ending state is left for Update to finish.
    if (!IsAlive(fisher.get()) && (m_state == STATE_WAITING || m_state == STATE_CATCHING)) {
        m_state = STATE_IDLE;
    }
    m_fisher = std::move(fisher);
}

void CFishingRod::SetState(int32_t state)
{
    // Setting the current state again changes nothing, so a repeated start while waiting restarts
    // neither the timer nor the bite time.
    if (m_state == state) {
        return;
    }
    m_state = state;
    if (state == STATE_WAITING) {
        // One timer serves both the wait and the catch, so it goes back to zero on entering
        // either. A bite time set before this point is lost.
        m_biteTime = kDefaultBiteTime;
        m_timer = 0.0f;
    } else if (state == STATE_CATCHING) {
        m_timer = 0.0f;
    }
}

float CFishingRod::GetCatchLength() const
{
    if (m_positions == nullptr || m_positions->GetScene() == nullptr) {
        return 0.0f;
    }
    return static_cast<float>(Ostrel::Scene::CScene::GetSubSceneDuration(m_positions->GetScene().get(), kCatchAnimation));
}

void CFishingRod::Update(float dt, float time)
{
    // A fisher about to be removed cuts the fishing short. The switch below then takes its default
    // branch in this same step, which lets go of the reference and leaves the rod idle.
    if (IsAlive(m_fisher.get()) && m_fisher->IsPendingRemoval() && m_state != STATE_ENDING) {
        m_state = STATE_ENDING;
    }
    switch (m_state) {
    case STATE_IDLE:
        m_animation = nullptr;
        break;
    case STATE_WAITING:
        // The pose is applied again in every waiting step. A fisher that is not a CKXUnit gets no
        // pose, but the timer still runs.
        if (auto* fisher = dynamic_cast<CKXUnit*>(m_fisher.get()); fisher != nullptr && IsAlive(fisher)) {
            fisher->SetHeading(kFishingHeading, true);
            fisher->SetCarry(ECarryItem::CARRY_DUMMY, 1.0f);
            fisher->SetActivity(0);
        }
        m_timer += dt;
        m_animation = kFloatAnimation;
        if (m_timer >= m_biteTime) {
            SetState(STATE_CATCHING);
        }
        break;
    case STATE_CATCHING: {
        // The time before the step is kept so that crossing the notice mark can be told from being
        // past it. With a catch of 2.0 seconds the mark is 1.6: a step from 1.5 to 1.7 sends the
        // telegram, and the next one, starting at 1.7, does not.
        const float before = m_timer;
        m_timer += dt;
        m_animation = kCatchAnimation;
        const float length = GetCatchLength();
        const float mark = length - kCatchNotice;
        if (mark > before && m_timer >= mark) {
            SendTelegram(m_fisher.get(), ETelegramID::FISHING_CATCH_DONE, nullptr, 0.0f);
        }
        // The fisher is still held here and is released by the next update, so the notice above
        // goes out while the rod still knows its receiver. A catch length of 0 ends the catch in
        // its first step.
        if (m_timer >= length) {
            SetState(STATE_ENDING);
        }
        break;
    }
    // Reached by the ending state: the rod lets its fisher go and can be reserved again.
    default:
        SetFisher(nullptr);
        m_animation = nullptr;
        m_state = STATE_IDLE;
        break;
    }
    CGamePlaceObject::Update(dt, time);
}

void CFishingRod::Draw()
{
    if (m_animation == nullptr || m_positions == nullptr) {
        CGamePlaceObject::Draw();
        return;
    }
    // The animation's name is also the name of the layer it moves. The layout is set to this rod's
    // own time immediately before the layer is drawn.
    m_positions->Animate(m_animation, m_timer);
    Ostrel::Graphics::PlaceFile::CPlaceLayer* layer = m_positions->FindLayer(m_animation);
    if (layer == nullptr) {
        return;
    }
    layer->UpdateParticles(true, 0.0);
    const CKXLevel* level = GetLevel();
    // Turns the map position into a screen position: the camera offset is subtracted and the
    // height of the top bar added to y.
    const float dx = level != nullptr ? static_cast<float>(-level->GetCameraX()) : 0.0f;
    const float dy = static_cast<float>(CKXLevel::kTopBarHeight) - (level != nullptr ? level->GetCameraY() : 0);
    layer->Draw(static_cast<float>(m_drawX) + dx, static_cast<float>(m_drawY) + dy, 1.0f);
}

bool CFishingRod::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CFishingRod::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    const ChunkIO::CScoped chunk(archive, kSaveChunkId);
    // Reading and writing share these calls, so their order is the save format: state, fisher,
    // timer, bite time. The values pass through locals, and a state out of range throws before any
    // of the rod's own members has changed.
    int32_t state = m_state;
    archive.SerializeInt(state);
    if (archive.IsReading() && (state < STATE_IDLE || state > STATE_ENDING)) {
        Ostrel::ThrowException("Serialize: fishing rod state %d out of range", state);
    }
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        Ostrel::ThrowException("Serialize: the fishing rod %d has no level", GetId());
    }
    Ostrel::ref_ptr<IGameObject> fisher = level->SerializeObjectPtr(archive, m_fisher);
    float timer = m_timer;
    float biteTime = m_biteTime;
    ChunkIO::SerializeFloat(archive, timer);
    ChunkIO::SerializeFloat(archive, biteTime);
    if (archive.IsReading()) {
        m_state = state;
        m_fisher = std::move(fisher);
        // Comparisons with NaN are false, so a NaN timer or bite time would hold the rod in its
        // state for good; an infinite bite time would never be reached. Such values are replaced
        // on loading.
        m_timer = std::isfinite(timer) ? timer : 0.0f;
        m_biteTime = std::isfinite(biteTime) ? biteTime : kDefaultBiteTime;
    }
}

void CFishingRod::OnShutdown()
{
    m_fisher = nullptr;
    CGamePlaceObject::OnShutdown();
}

// --- The manager --------------------------------------------------------------------------------

CFishingRodsManager::CFishingRodsManager()
{
    // The spot stays inactive until OnBuy, and OnMouseOver answers false for that long.
    SetActive(false);
    SetHoverAble(true);
}

CFishingRodsManager::~CFishingRodsManager() = default;

void CFishingRodsManager::CollectRods()
{
    m_rods.clear();
    m_rodsPending = false;
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    // An id that has no object yet, or one of another class, raises the pending flag, and the rods
    // that were found are still used.
    for (const int32_t id : kRodIds) {
        const Ostrel::ref_ptr<IGameObject> object = level->GetObjectByID(id);
        if (auto* rod = dynamic_cast<CFishingRod*>(object.get())) {
            m_rods.emplace_back(rod);
        } else {
            m_rodsPending = true;
        }
    }
}

void CFishingRodsManager::Start()
{
    CGamePlaceObject::Start();
    CollectRods();
    if (Ostrel::Graphics::CSprite* icon = FoodIcon(EFoodItem::FOOD_FISH)) {
        ShowSpriteBalloon(icon);
    }
}

void CFishingRodsManager::Update(float dt, float time)
{
    if (m_rodsPending) {
        // Once: the rods the map makes after the manager are there now; any still missing is left out.
        CollectRods();
        // CollectRods raises the flag again when a rod is still missing; clearing it here keeps
        // the lookup from running in every step.
        m_rodsPending = false;
    }
    CGamePlaceObject::Update(dt, time);
}

void CFishingRodsManager::OnBuy()
{
    SetActive(true);
    if (CKXLevel* level = GetLevel()) {
        // The rods are looked up in the level rather than taken from m_rods, so a rod that has not
        // been collected is shown too.
        for (const int32_t id : kRodIds) {
            if (const Ostrel::ref_ptr<IGameObject> rod = level->GetObjectByID(id)) {
                rod->SetVisible(true);
            }
        }
    }
    IGameObject::OnBuy();
}

bool CFishingRodsManager::OnMouseOver(bool dragging)
{
    if (!IsActive()) {
        return false;
    }
    return CGamePlaceObject::OnMouseOver(dragging);
}

bool CFishingRodsManager::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // Only units can take up the fishing pattern; for anything else nothing happens, and the
    // answer is true all the same.
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(kPierFishingPattern, 1, true);
    }
    return true;
}

// Finds a rod the villager already holds, by comparing addresses; it never offers a free one. The
// telegrams that follow a reservation use this lookup.
Ostrel::ref_ptr<CFishingRod> CFishingRodsManager::FindRodOfFisher(const IGameObject* villager) const
{
    for (const Ostrel::ref_ptr<CFishingRod>& rod : m_rods) {
        if (rod->GetFisher().get() == villager) {
            return rod;
        }
    }
    return nullptr;
}

// Takes the first rod that is free or already this villager's. A rod whose fisher has died counts
// as free, although it still holds the old reference.
Ostrel::ref_ptr<CFishingRod> CFishingRodsManager::FindRodForFisher(const IGameObject* villager) const
{
    for (const Ostrel::ref_ptr<CFishingRod>& rod : m_rods) {
        const Ostrel::ref_ptr<IGameObject> fisher = rod->GetFisher();
        if (!IsAlive(fisher.get()) || fisher.get() == villager) {
            return rod;
        }
    }
    return nullptr;
}

void CFishingRodsManager::ResetFallbackPoint() noexcept
{
    g_fallbackPoint = {0, 0};
}

Ostrel::Geometry::CPoint CFishingRodsManager::GetApproachPoint(const IGameObject* villager) const
{
    if (!IsAlive(villager)) {
        return {0, 0};
    }
    if (const Ostrel::ref_ptr<CFishingRod> rod = FindRodForFisher(villager)) {
        return rod->GetLocation();
    }
    // A y of 0 marks the point as not computed yet. The search for free ground starts from the top
    // right corner of the bounds, and the result is rounded with halves going up.
    if (g_fallbackPoint.y == 0) {
        float x = static_cast<float>(GetBounds().right);
        float y = static_cast<float>(GetBounds().top);
        if (CKXLevel* level = GetLevel()) {
            level->FindNearestFreePoint(x, y);
        }
        g_fallbackPoint = {static_cast<int32_t>(std::floor(x + 0.5f)), static_cast<int32_t>(std::floor(y + 0.5f))};
    }
    return g_fallbackPoint;
}

bool CFishingRodsManager::HandleTelegram(CTelegram* telegram)
{
    const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender();
    switch (telegram->GetId()) {
    case ETelegramID::FISHING_ROD_RESERVE: {
        // Only an integer payload carries the answer back.
        const Ostrel::ref_ptr<CUserData> payload = telegram->GetUserData();
        // Checked before any rod is touched, so a request that cannot receive an answer reserves
        // nothing.
        if (payload == nullptr || payload->GetKind() != CUserData::kInt) {
            return true;
        }
        if (const Ostrel::ref_ptr<CFishingRod> rod = FindRodForFisher(sender.get())) {
            payload->SetInt(1);
            rod->SetFisher(sender);
        } else {
            payload->SetInt(0);
        }
        return true;
    }
    // A villager without a reserved rod has its command cancelled. Otherwise the rod starts
    // waiting at once, while the confirmation is sent with a delay of half a second.
    case ETelegramID::FISHING_START:
        if (const Ostrel::ref_ptr<CFishingRod> rod = FindRodOfFisher(sender.get())) {
            rod->SetState(CFishingRod::STATE_WAITING);
            SendTelegram(sender.get(), ETelegramID::FISHING_STARTED, nullptr, kStartedDelay);
        } else {
            SendTelegram(sender.get(), ETelegramID::CANCEL_COMMAND, nullptr, 0.0f);
        }
        return true;
    case ETelegramID::FISHING_BITE_TIME:
        if (const Ostrel::ref_ptr<CFishingRod> rod = FindRodOfFisher(sender.get())) {
            const Ostrel::ref_ptr<CUserData> payload = telegram->GetUserData();
            // A payload of another kind leaves the rod's current bite time in place, without
            // cancelling the command.
            if (payload != nullptr && payload->GetKind() == CUserData::kFloat) {
                rod->SetBiteTime(payload->GetFloat());
            }
        } else {
            SendTelegram(sender.get(), ETelegramID::CANCEL_COMMAND, nullptr, 0.0f);
        }
        return true;
    case ETelegramID::FISHING_ROD_BACK:
        if (const Ostrel::ref_ptr<CFishingRod> rod = FindRodOfFisher(sender.get())) {
            // Giving the rod back in the middle of a wait or a catch also returns it to idle,
            // through SetFisher.
            rod->SetFisher(nullptr);
        }
        return true;
    default:
        return CGamePlaceObject::HandleTelegram(telegram);
    }
}

void CFishingRodsManager::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    // The chunk stays empty: the list of rods is not saved but built again by Start.
    const ChunkIO::CScoped chunk(archive, kSaveChunkId);
}

void CFishingRodsManager::OnShutdown()
{
    m_rods.clear();
    CGamePlaceObject::OnShutdown();
}

void RegisterFishingRodClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CFishingRod>("KXObjects::CFishingRod");
    RegisterBase<CFishingRod, IGameObject>();
    AddDefaultConstructor<CFishingRod>();
}

void RegisterFishingRodsManagerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CFishingRodsManager>("KXObjects::CFishingRodsManager");
    RegisterBase<CFishingRodsManager, IGameObject>();
    AddDefaultConstructor<CFishingRodsManager>();
}

} // namespace KXObjects
