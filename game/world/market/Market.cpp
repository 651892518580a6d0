/*
 * Runs a market whose five trays each hold a queue of customers, an open flag, a fill frame and a
 * path on the map. Start loads the paths, and GetApproachPoint then both queues a customer and
 * turns its position in line into a point, so asking for the way is what puts it in the queue.
 * Customers leave by telegram or by the sweep in Update, and both end in RemoveFromQueues. Update
 * also turns the storage's usage into fill frames, which the market draws for itself and the side
 * tray objects fetch from it by id. The sell machine takes no part in the queues or fills.
 */
#include "game/world/market/Market.h"

#include <algorithm>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/HintManager.h"
#include "game/world/level/HintTwists.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/menu/MenuState.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/Balloons.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using PlaceLayer = Ostrel::Graphics::PlaceFile::CPlaceLayer;

// Order matters. Start hands this list to the upgrades manager, and OnUpgradeBought reads indexes
// 0 to 3 as trays, so the four tray ids must stay in front. Start also copies the first five
// entries into the trays' objectId, which Serialize writes by name, so a new order changes the
// saved names too.
constexpr std::array<int32_t, 8> kUpgradeIds = {MARKET_TRAY_1,  MARKET_TRAY_2,  MARKET_TRAY_3,  MARKET_TRAY_4,
                                                MARKET_LABEL_1, MARKET_LABEL_2, MARKET_LABEL_3, MARKET_DECOR};
// One less than kTrayCount: tray 0 is no upgrade and opens in OnBuilt.
constexpr int32_t kTrayUpgrades = 4;
// The share of a tray's path between two neighbours in line. Positions 0 to 4 spread over the
// whole path; from position 4 on, customers share its last point.
constexpr float kQueueStep = 0.25f;

// A reference count of zero counts as dead even if the pointer is not null.
bool IsAlive(const IGameObject* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

// Null without a level or a map. DrawFillPicture relies on that result, while Start tests level
// and map before it calls.
PlaceLayer* HelperLayerOf(const CKXLevel* level)
{
    Ostrel::Graphics::PlaceFile::CPlaceFile* map = level != nullptr ? level->GetLevelMap() : nullptr;
    return map != nullptr ? map->GetLayer(CMarket::kHelperLayer) : nullptr;
}

// The point k places along the tray's path: the cubic Bezier of the segment that holds the share.
Ostrel::Geometry::CPoint PointAlong(const PlaceSDK::CSplinePoints& path, int32_t k)
{
    // Needs at least two points: with one, s is 0 and the divisions below fail. GetApproachPoint
    // checks this before the call.
    const size_t n = path.points.size();
    const float e = std::min(kQueueStep * static_cast<float>(k), 1.0f);
    const float s = static_cast<float>(n - 1);
    // s counts the segments, i is the segment that holds the share and t the place within it. With
    // three points and k = 3: e = 0.75, s = 2, s * e = 1.5, so i = 1 and t = (0.75 - 0.5) * 2 =
    // 0.5, the middle of the second segment.
    const auto i = static_cast<size_t>(s * e);
    const float t = (e - static_cast<float>(i) / s) * s;
    // At the end of the path i is the last point and has no successor. Index 0 only keeps the
    // access in range: t is 0 there, so the whole weight lies on the last point and the other one
    // adds nothing.
    const size_t j = i + 1 == n ? 0 : i + 1;
    const PlaceSDK::CSplinePoint& from = path.points[std::min(i, n - 1)];
    const PlaceSDK::CSplinePoint& to = path.points[j];
    const float u = 1.0f - t;
    // The four weights add up to 1, so the tangents are used as control points in the same
    // coordinates as the positions, not as offsets from them.
    const float w0 = u * u * u;
    const float w1 = 3.0f * u * u * t;
    const float w2 = 3.0f * u * t * t;
    const float w3 = t * t * t;
    const float x = w0 * from.position.x + w1 * from.outTangent.x + w2 * to.inTangent.x + w3 * to.position.x;
    const float y = w0 * from.position.y + w1 * from.outTangent.y + w2 * to.inTangent.y + w3 * to.position.y;
    return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

// An object without a live flicker is drawn at full alpha, so callers need no test of their own.
float FlickerAlpha(const IGameObject& object)
{
    const Ostrel::ref_ptr<CKXObjectFlicker> flicker = object.GetFlicker();
    return flicker != nullptr && flicker->GetRefCount() > 0 ? flicker->GetValue() : 1.0f;
}

// A fifth-count of a share, 0 where the share is not finite (a limit or capacity of 0).
int32_t FifthsOf(double used, double whole) noexcept
{
    // Rounded up, so the smallest use already counts as one fifth: 1 of 20 gives 0.25 and thus 1,
    // 10 of 20 gives 2.5 and thus 3. Use beyond the limit gives more than 5.
    const double fifths = std::ceil(5.0 * used / whole);
    if (!std::isfinite(fifths)) {
        return 0;
    }
    // The clamp comes before the cast because converting a double outside the int32_t range is
    // undefined. It also keeps the sum of two results in FillSumOf from overflowing.
    return static_cast<int32_t>(std::clamp(fifths, -1.0e6, 1.0e6));
}

} // namespace

// --- CMarket -------------------------------------------------------------------------------------

std::span<const int32_t> CMarket::GetUpgradeIds() noexcept
{
    return kUpgradeIds;
}

CMarket::CMarket()
{
    SetVisible(false);
    SetHoverAble(true);
    SetBuildVolume(CDef::Get(KXDef::BUILD_MARKET_VOLUME).intValue);
}

void CMarket::Start()
{
    CreateUpgradesManager(kUpgradeIds);
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetLevelMap() != nullptr) {
        PlaceLayer* helper = HelperLayerOf(level);
        for (int32_t index = 0; index < kTrayCount; ++index) {
            char name[32];
            // The layout counts from 1: tray 0 takes its path from TRAY_SPLINE_1, tray 4 from
            // TRAY_SPLINE_5.
            std::snprintf(name, sizeof(name), "TRAY_SPLINE_%d", index + 1);
            Ostrel::Graphics::PlaceFile::CPlaceObject* object = helper->GetObject(name);
            if (object->GetObject()->GetKind() != PlaceSDK::PlaceObjectSpline) {
                Ostrel::ThrowException("Incompatible region type in '%s', SplineObject requested", name);
            }
            STray& tray = m_trays[static_cast<size_t>(index)];
            object->GetWorldSpline(tray.path);
            // Not fatal: the tray still queues customers, and GetApproachPoint gives the
            // building's usual point in place of one on the path.
            if (tray.path.points.size() < 2) {
                Ostrel::LogError("WARNING: market: '%s' has fewer than two points; its customers stand at the market",
                                 name);
            }
            tray.objectId = kUpgradeIds[static_cast<size_t>(index)];
        }
    } else {
        // Without a map the paths stay empty, but the ids are still needed because Serialize
        // writes them by name.
        for (int32_t index = 0; index < kTrayCount; ++index) {
            m_trays[static_cast<size_t>(index)].objectId = kUpgradeIds[static_cast<size_t>(index)];
        }
    }
    ShowWishBalloon(EWish::WISH_TO_EAT);
    const Ostrel::Geometry::CVector2 at = GetPosition();
    CGameObjectTarget target;
    // The offset is added to the position the market has at this moment; the target is a fixed
    // point, not a link to the market.
    target.SetPoint(static_cast<int32_t>(at.x) + kSoundOffsetX, static_cast<int32_t>(at.y) + kSoundOffsetY);
    PlayObjectSound(KXData::AMB_MARKET, target, kSoundRange);
}

void CMarket::OnBuy()
{
    // Only an unset flag is written, so purchases after the first leave it as it is.
    if (CKXLevel* level = GetLevel(); level != nullptr && level->GetEventFlag(ELevelEvent::HINT_BUY_MARKET) == 0) {
        level->SetEventFlag(ELevelEvent::HINT_BUY_MARKET, 1);
    }
    CKXBuilding::OnBuy();
}

void CMarket::OnBuilt()
{
    // The first tray comes with the building itself; without this no tray would be open until an
    // upgrade is bought.
    m_trays[0].open = true;
}

// Upgrade index n opens tray n + 1, since tray 0 is already open: index 0 opens tray 1, index 3
// opens tray 4. The labels and the decoration, indexes 4 to 7, return early and open nothing.
void CMarket::OnUpgradeBought(int32_t index)
{
    if (index < 0 || index >= kTrayUpgrades) {
        return;
    }
    m_trays[static_cast<size_t>(index) + 1].open = true;
    // Index 1 is MARKET_TRAY_2. Buying it also hides the popcorn machine, if the level has one.
    if (index == 1) {
        if (IGameObject* popcorn = GetLevel() != nullptr ? GetLevel()->FindObjectByID(POPCORN_MACHINE) : nullptr) {
            popcorn->SetVisible(false);
        }
    }
}

// Each path returns true, also when nothing was assigned because the villager is gone or is not a
// CKXUnit.
bool CMarket::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    if (unit == nullptr || unit->GetRefCount() <= 0) {
        return true;
    }
    // Tested before the hint, so a villager sent to build neither closes the drop hint nor sets
    // its flag.
    if (IsUnderConstruction()) {
        unit->AssignPatternById(EPatternID::PATTERN_BUILD_MARKET, 1, true);
        return true;
    }
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetEventFlag(ELevelEvent::HINT_MARKET_DROP) == 0) {
        // The flag is set after the close. If CloseDropHint throws, the flag stays 0 and the next
        // drop tries again; if there is merely no desktop, the hint still counts as done.
        CloseDropHint();
        level->SetEventFlag(ELevelEvent::HINT_MARKET_DROP, 1);
    }
    unit->AssignPatternById(EPatternID::PATTERN_CHOOSE_WHAT_EAT, 1, true);
    return true;
}

void CMarket::CloseDropHint()
{
    KXXMLScript::IScriptDesktop* desktop = GetHintDesktop(GetLevel());
    if (desktop == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> control = desktop->GetDialogById(CHintText::kDialogControlId);
    auto* dialog = dynamic_cast<IHintDialog*>(control.get());
    // A desktop without this dialog, or with a control of another type under its id, is an error
    // and throws; a missing desktop just ends the method above.
    if (dialog == nullptr) {
        Ostrel::ThrowException("Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '%d'",
                               CHintText::kDialogControlId);
    }
    // The dialog is shared between hints, so it is closed only while it is visible and shows the
    // drop hint. Any other hint stays on screen.
    if (!control->HasStyle(Ostrel::Controls::StyleVisible) ||
        dialog->GetShownHintId() != ELevelEvent::HINT_MARKET_DROP) {
        return;
    }
    desktop->RemoveMenuState(SHOW_HINT_DLG_UNMOD, true);
    dialog->HideHint();
}

// Const by signature, yet the first request from a customer appends it to a queue; this is why
// m_trays is mutable. Later requests find the customer again and return the point for its current
// position, so it may be called repeatedly.
Ostrel::Geometry::CPoint CMarket::GetApproachPoint(const IGameObject* villager) const
{
    if (!IsAlive(villager) || villager->GetKind() != KIND_CUSTOMER) {
        return CKXBuilding::GetApproachPoint(villager);
    }
    // Every queue is searched, open or not: a customer queued while no tray was open must not be
    // queued a second time.
    int32_t trayIndex = -1;
    int32_t position = 0;
    for (int32_t index = 0; index < kTrayCount && trayIndex < 0; ++index) {
        const std::vector<Ostrel::ref_ptr<IGameObject>>& queue = m_trays[static_cast<size_t>(index)].queue;
        const auto found = std::find_if(queue.begin(), queue.end(),
                                        [villager](const Ostrel::ref_ptr<IGameObject>& q) { return q.get() == villager; });
        if (found != queue.end()) {
            trayIndex = index;
            position = static_cast<int32_t>(found - queue.begin());
        }
    }
    if (trayIndex < 0) {
        // The shortest open queue wins, and the strict comparison gives a tie to the lower index:
        // with open queues of 2, 1 and 1 the customer joins tray 1. With no tray open the choice
        // stays at tray 0.
        trayIndex = 0;
        size_t shortest = SIZE_MAX;
        for (int32_t index = 0; index < kTrayCount; ++index) {
            const STray& tray = m_trays[static_cast<size_t>(index)];
            if (tray.open && tray.queue.size() < shortest) {
                shortest = tray.queue.size();
                trayIndex = index;
            }
        }
        std::vector<Ostrel::ref_ptr<IGameObject>>& queue = m_trays[static_cast<size_t>(trayIndex)].queue;
        // Read before the append, so the old length is the newcomer's own index: an empty queue
        // gives 0, the head.
        position = static_cast<int32_t>(queue.size());
        // The queue holds a counted reference, so it keeps the customer's memory until the entry
        // is removed or the queue is cleared.
        queue.emplace_back(const_cast<IGameObject*>(villager));
    }
    const PlaceSDK::CSplinePoints& path = m_trays[static_cast<size_t>(trayIndex)].path;
    // Comes after the queueing on purpose of order: without a usable path the customer still has
    // its turn, only the point falls back.
    if (path.points.size() < 2) {
        return CKXBuilding::GetApproachPoint(villager);
    }
    return PointAlong(path, position);
}

bool CMarket::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr) {
        return CKXBuilding::HandleTelegram(telegram);
    }
    const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender();
    switch (telegram->GetId()) {
    case ETelegramID::TRAY_QUEUE_ASK:
        for (const STray& tray : m_trays) {
            // Only the living head of a queue gets an answer. Anyone further back hears nothing,
            // though the telegram still counts as handled.
            if (!tray.queue.empty() && tray.queue.front().get() == sender.get() && IsAlive(sender.get())) {
                if (CKXLevel* level = GetLevel()) {
                    level->PostTelegram(this, sender.get(), ETelegramID::TRAY_QUEUE_HEAD, nullptr, 0.0f);
                }
            }
        }
        return true;
    case ETelegramID::CUSTOMER_ANNOUNCE:
        // The sender gives up its place, and RemoveFromQueues then calls those behind it.
        RemoveFromQueues(sender.get());
        return true;
    case ETelegramID::MARKET_TRAFFIC: {
        const auto* pair = telegram->GetUserDataAs<EFoodItem::CFoodPair>();
        CKXLevel* level = GetLevel();
        const CFoodTables& tables = GetFoodTables();
        // A telegram that cannot give a sign is consumed without effect. The negative test must
        // precede the cast to size_t, which would turn -1 into a huge index.
        if (pair == nullptr || level == nullptr || !IsAlive(sender.get()) || pair->Get().food < 0 ||
            static_cast<size_t>(pair->Get().food) >= tables.foodItems.size()) {
            return true;
        }
        CKXShowTrafficBase* signs = level->GetSignList(CKXLevel::SIGNS_FOOD);
        if (signs == nullptr) {
            return true;
        }
        const EFoodItem::CFoodPair food = pair->Get();
        const Ostrel::Geometry::CVector2 at = sender->GetPosition();
        CShowItemBase& sign = signs->AddItem(tables.foodItems[static_cast<size_t>(food.food)].icon, food.count);
        // The sign takes the place the sender has now, raised by kSignLift: a customer at y = 640
        // gets its sign at y = 540. The tag keeps the sender's id with the sign.
        sign.x = at.x;
        sign.y = at.y - static_cast<float>(kSignLift);
        sign.anchored = false;
        sign.tag = sender->GetId();
        return true;
    }
    default:
        return CKXBuilding::HandleTelegram(telegram);
    }
}

// One queue is enough to clear, since GetApproachPoint never adds a customer that already stands
// in one. A unit found in no queue changes nothing.
void CMarket::RemoveFromQueues(const IGameObject* unit)
{
    for (STray& tray : m_trays) {
        const auto found = std::find_if(tray.queue.begin(), tray.queue.end(),
                                        [unit](const Ostrel::ref_ptr<IGameObject>& q) { return q.get() == unit; });
        if (found == tray.queue.end()) {
            continue;
        }
        // The erase returns the first one behind the gap. In a queue A, B, C, D the removal of B
        // calls C and D only; A keeps its position. When C next asks GetApproachPoint, it is found
        // at index 1 instead of 2.
        const auto behind = tray.queue.erase(found);
        CKXLevel* level = GetLevel();
        for (auto next = behind; next != tray.queue.end() && level != nullptr; ++next) {
            if (IsAlive(next->get())) {
                level->PostTelegram(this, next->get(), ETelegramID::ASSIGN_PATTERN,
                                    new CUserDataEx<EPatternID::EPatternID>(EPatternID::PATTERN_CUSTOMER_GO_SHOPPING),
                                    0.0f);
            }
        }
        return;
    }
}

// Catches customers who left without a telegram, which would otherwise block the line for good.
// Each tray is searched once per call and loses one entry at that step, because the removal
// changes the queue being searched; further ones follow in later updates.
void CMarket::SweepQueues()
{
    for (size_t index = 0; index < m_trays.size(); ++index) {
        const std::vector<Ostrel::ref_ptr<IGameObject>>& queue = m_trays[index].queue;
        const auto gone = std::find_if(queue.begin(), queue.end(), [](const Ostrel::ref_ptr<IGameObject>& unit) {
            const auto* customer = dynamic_cast<const CCustomerUnit*>(unit.get());
            // The life test stands first because the calls after it go through the pointer. A
            // customer that has switched to another pattern has also left the line.
            return !IsAlive(unit.get()) || unit->IsPendingRemoval() || customer == nullptr ||
                   customer->GetCurrentPatternId() != EPatternID::PATTERN_CUSTOMER_GO_SHOPPING;
        });
        if (gone != queue.end()) {
            // A reference of its own, as the removal drops the one in the queue and makes the
            // iterator invalid.
            const Ostrel::ref_ptr<IGameObject> unit = *gone;
            RemoveFromQueues(unit.get());
        }
    }
}

// Adds the fifths of slots in use to the fifths of room in use, so 0 is empty and 10 is full on
// both counts. With 3 of 8 slots the first is 2, with 40 of 100 room the second is 2, and the sum
// of 4 gives fills 1, 1, 1.
int32_t CMarket::FillSumOf(const CMarketStorage& storage) noexcept
{
    const int32_t e = FifthsOf(static_cast<double>(storage.GetEntries().size()), storage.GetSlotLimit());
    const int32_t f = FifthsOf(static_cast<double>(storage.GetUsedAmount()), storage.GetCapacity());
    return e + f;
}

// The result is in the order main, left, right. Frames 0 and 1 are drawn, while 2 makes
// DrawFillPicture draw nothing. As the sum grows the main picture steps up first, then the right
// one, and the left one last.
std::array<int32_t, 3> CMarket::FillsFor(int32_t s) noexcept
{
    if (s <= 0) {
        return {0, 0, 0};
    }
    if (s <= 2) {
        return {1, 0, 0};
    }
    if (s == 3) {
        return {1, 0, 1};
    }
    if (s == 4) {
        return {1, 1, 1};
    }
    if (s <= 6) {
        return {2, 1, 1};
    }
    if (s <= 8) {
        return {2, 1, 2};
    }
    // Sums of 9 and more, including those above 10 from a storage over its limits.
    return {2, 2, 2};
}

void CMarket::UpdateFills(const CMarketStorage& storage)
{
    const std::array<int32_t, 3> fills = FillsFor(FillSumOf(storage));
    // Only trays 0 to 2 have a picture. Trays 3 and 4 keep kNoFill, which is above the limit
    // DrawFillPicture draws.
    for (size_t index = 0; index < fills.size(); ++index) {
        m_trays[index].fill = fills[index];
    }
}

void CMarket::Update(float dt, float time)
{
    CKXBuilding::Update(dt, time);
    // Repeated every frame, but SetEnabled stops playback only on the change from on to off.
    if (CAmbientSound* sound = GetObjectSound()) {
        sound->SetEnabled(IsActive());
    }
    SweepQueues();
    if (CKXLevel* level = GetLevel()) {
        UpdateFills(level->GetMarketStorage());
    }
}

void CMarket::DrawFillPicture(const char* name, int32_t tray, float alpha) const
{
    const CKXLevel* level = GetLevel();
    PlaceLayer* helper = HelperLayerOf(level);
    // A layer found here also proves that level is not null, which the camera calls below depend
    // on.
    if (helper == nullptr) {
        return;
    }
    Ostrel::Graphics::PlaceFile::CPlaceObject* object = helper->GetObject(name);
    const int32_t fill = m_trays.at(static_cast<size_t>(tray)).fill;
    // The kind must be checked before the static_cast below, which does no check itself.
    if (object->GetObject()->GetKind() != PlaceSDK::PlaceObjectSprite || fill >= 2) {
        return;
    }
    auto* sprite = static_cast<Ostrel::Graphics::PlaceFile::CPlaceSpriteObject*>(object);
    if (sprite->GetSprite() == nullptr) {
        return;
    }
    sprite->SetFrameWrapped(std::max(fill, 0));
    // Moves the picture from map to screen coordinates: with the camera at x = 300 everything
    // shifts 300 to the left. The vertical shift also adds the fixed row offset.
    const float dx = static_cast<float>(-level->GetCameraX());
    const float dy = CKXGameGlintManager::kScreenRowOffset - static_cast<float>(level->GetCameraY());
    sprite->Draw(dx, dy, true, alpha);
}

void CMarket::Draw()
{
    if (!IsActive()) {
        return;
    }
    // The building is drawn first so that the fill picture lies over it.
    CKXBuilding::Draw();
    if (IsActive()) {
        DrawFillPicture("MarketFill_Main", 0, FlickerAlpha(*this));
    }
}

// The building's own handling runs only during a drag; a plain hover hides the balloon and is
// reported as handled here.
bool CMarket::OnMouseOver(bool dragging)
{
    if (dragging) {
        return CKXBuilding::OnMouseOver(dragging);
    }
    if (const CKXLevel* level = GetLevel(); level != nullptr && level->GetUnitBalloons() != nullptr) {
        level->GetUnitBalloons()->HideBaloon(nullptr);
    }
    return true;
}

// Saves only the names and open flags. Queues are emptied on loading, the paths come from Start,
// and the fills are worked out again by Update.
void CMarket::Serialize(Ostrel::CArchive& archive)
{
    CKXBuilding::Serialize(archive);
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kSaveChunkId, 0));
        int32_t count = kTrayCount;
        archive.SerializeInt(count);
        for (STray& tray : m_trays) {
            archive.BeginChunk(Ostrel::CFileChunk(kTrayChunkId, 0));
            int32_t id = tray.objectId;
            archive.SerializeEnumByName(id, GetLevelObjectIdNames());
            ChunkIO::SerializeByte(archive, tray.open);
            archive.EndChunk();
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    // The count takes four bytes; a shorter chunk throws before anything is read from it.
    if (ChunkIO::BytesLeftIn(archive, chunk) < 4) {
        Ostrel::ThrowException("Serialization ERROR: Cannot write %d bytes, %d readed", 4,
                               static_cast<int>(ChunkIO::BytesLeftIn(archive, chunk)));
    }
    const int32_t count = archive.ReadInt32();
    // A record with another number of trays is skipped as a whole, and the trays keep their
    // present flags and queues.
    if (count != kTrayCount) {
        ChunkIO::SkipToEnd(archive, chunk);
        return;
    }
    // The flags are taken only once every tray has read.
    std::array<bool, kTrayCount> open{};
    for (bool& flag : open) {
        // The end of the outer chunk bounds the search, so a tray is not read from the data that
        // follows the market.
        const Ostrel::CFileChunk trayChunk = ChunkIO::ReadChunkIn(archive, kTrayChunkId, chunk.GetEnd());
        // The saved name is not taken back: the ids come from Start.
        int32_t ignored = 0;
        archive.SerializeEnumByName(ignored, GetLevelObjectIdNames());
        if (ChunkIO::BytesLeftIn(archive, trayChunk) < 1) {
            Ostrel::ThrowException("Serialization ERROR: Cannot write %d bytes, %d readed", 1,
                                   static_cast<int>(ChunkIO::BytesLeftIn(archive, trayChunk)));
        }
        ChunkIO::SerializeByte(archive, flag);
        // Jumps over anything left in the tray's chunk, so the next one starts at the right place.
        ChunkIO::SkipToEnd(archive, trayChunk);
    }
    ChunkIO::SkipToEnd(archive, chunk);
    for (size_t index = 0; index < m_trays.size(); ++index) {
        m_trays[index].open = open[index];
        // The entries refer to customers from before the load, so the lines start empty.
        m_trays[index].queue.clear();
    }
}

void CMarket::OnShutdown()
{
    // The queues own references to their customers; they are released before the base class shuts
    // down.
    for (STray& tray : m_trays) {
        tray.queue.clear();
    }
    CKXBuilding::OnShutdown();
}

// --- CMarketUpTray -------------------------------------------------------------------------------

void CMarketUpTray::Draw()
{
    CKXBuilding::Draw();
    if (!IsActive()) {
        return;
    }
    const CKXLevel* level = GetLevel();
    // The fill belongs to the market, so it is looked up on each draw. Without a market, or with
    // another type under that id, only the tray itself is drawn.
    const auto* market = dynamic_cast<const CMarket*>(level != nullptr ? level->FindObjectByID(MARKET) : nullptr);
    if (market == nullptr) {
        return;
    }
    // MARKET_TRAY_1 is the left side with the fill of tray 1; any other id of this class draws the
    // right side with tray 2. The alpha is that of this object's flicker, not the market's.
    if (GetId() == MARKET_TRAY_1) {
        market->DrawFillPicture("MarketFill_Left", 1, FlickerAlpha(*this));
    } else {
        market->DrawFillPicture("MarketFill_Right", 2, FlickerAlpha(*this));
    }
}

// --- CSellMachine --------------------------------------------------------------------------------

CSellMachine::CSellMachine()
{
    SetVisible(false);
    SetHoverAble(true);
}

void CSellMachine::Draw()
{
    // Index 0 means no shop item, so none is asked for and the machine is drawn at full alpha.
    const CShopBaseItem* item = GetShopItemIndex() != 0 ? GetShopItem() : nullptr;
    if (item != nullptr && CShopBaseItem::IsAvailable(*item)) {
        SetAlpha(kPreviewAlpha);
        SetDrawHidden(true);
    } else {
        SetAlpha(1.0f);
    }
    CGamePlaceObject::Draw();
}

bool CSellMachine::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CSellMachine::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    // The machine adds no fields of its own, only a chunk with its id after the base record.
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
}

// --- Registration --------------------------------------------------------------------------------

namespace {

void RegisterMarketClass()
{
    using namespace Ostrel::Reflection;
    using T = CMarket;
    InitClass<T>("KXObjects::CMarket");
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

void RegisterSellMachineClass()
{
    using namespace Ostrel::Reflection;
    using T = CSellMachine;
    InitClass<T>("KXObjects::CSellMachine");
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

void RegisterMarketUpTrayClass()
{
    using namespace Ostrel::Reflection;
    using T = CMarketUpTray;
    InitClass<T>("KXObjects::CMarketUpTray");
    RegisterBase<T, CKXBuilding>();
    AddDefaultConstructor<T>();
}

// Each row repeats the name its function passes to InitClass, so a rename has to change both.
constexpr std::array kRegistrations = {
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CMarket", &RegisterMarketClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CSellMachine", &RegisterSellMachineClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CMarketUpTray", &RegisterMarketUpTrayClass},
};

} // namespace

// The span points into static storage and stays valid for the whole run.
std::span<const Ostrel::Reflection::SStartupRegistration> GetMarketTypeRegistrations()
{
    return kRegistrations;
}

} // namespace KXObjects
