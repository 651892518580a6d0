/*
 * Runs the map building that stands for the level's food stock. Food changes reach it as
 * FOOD_STORAGE_CHANGE telegrams and become signs in m_trafficShow; the stock itself belongs to the
 * level and is changed here only by fire, which takes one unit at a time and reports it through
 * the same telegram. Update moves the signs on, burns food and brings the upgrade views into line
 * with the shop. Start creates m_trafficShow, so until then, or without a layout, the building
 * works without signs.
 */
#include "game/world/buildings/KXFoodStorage.h"

#include <array>
#include <cmath>

#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

// The order matters: ShowUpgradeLevel addresses the upgrades by index, so with all stages in the
// layout 0 is STAGE_1, 1 is STAGE_LEFT and 2 is STAGE_2.
constexpr std::array<int32_t, 3> kStageIds = {FOOD_STORAGE_STAGE_1, FOOD_STORAGE_STAGE_LEFT, FOOD_STORAGE_STAGE_2};

// A non-null pointer is not enough here: an object whose reference count has fallen to zero counts
// as gone.
bool IsAlive(const IGameObject* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

bool IsBurning(const IGameObject& object)
{
    const CObjectFire* fire = object.GetFire();
    return fire != nullptr && fire->IsBurning();
}

// A position as whole pixels toward zero; one that is no number or far off the map gives none.
bool WholePixels(float value, int32_t& pixels)
{
    // Converting a float outside the int32_t range is undefined, so the cast needs this bound.
    // 1.0e9 lies well below the limit of about 2.147e9 and leaves room to subtract kSignLift
    // afterwards.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e9f) {
        return false;
    }
    pixels = static_cast<int32_t>(value);
    return true;
}

} // namespace

CKXFoodStorage::CKXFoodStorage() = default;

void CKXFoodStorage::Draw()
{
    CKXBuilding::Draw();
    // Drawn after the building so that the signs lie on top of it.
    if (m_trafficShow != nullptr) {
        m_trafficShow->DrawItems();
    }
}

void CKXFoodStorage::Update(float dt, float time)
{
    if (m_trafficShow != nullptr) {
        m_trafficShow->UpdateItems(dt);
    }
    BurnFood();
    CKXBuilding::Update(dt, time);
    ShowUpgradeLevel();
}

void CKXFoodStorage::BurnFood()
{
    CObjectFire* fire = GetFire();
    CKXLevel* level = GetLevel();
    // One unit burns each time the fire's timer has run out; while it is above zero nothing is
    // lost.
    if (fire == nullptr || !fire->IsBurning() || fire->GetTimer() > 0.0f || level == nullptr) {
        return;
    }
    // The define's value is used as the wait until the next loss, not as an amount, so a larger
    // value burns food more slowly. The timer is set before the stock is looked at, so an empty
    // stock also waits a full interval before the next try.
    fire->SetTimer(CDef::Get(KXDef::FIRE_DECREASE_FOOD_PER_SEC).floatValue);
    CFoodStorage& stock = level->GetFoodStorage();
    const size_t entries = stock.GetEntries().size();
    // Besides having nothing to burn, an empty stock would make the remainder below divide by
    // zero.
    if (entries == 0) {
        return;
    }
    // The remainder turns the draw into an index from 0 to entries - 1: a draw of 17 with 5
    // entries gives index 2.
    const uint32_t draw = Ostrel::GetRandomGenerator().Next();
    const int32_t food = stock.GetItemAt(static_cast<int32_t>(draw % entries));
    if (food == EFoodItem::NONE) {
        return;
    }
    // HandleTelegram only shows a sign and leaves the stock alone, so the unit has to be taken off
    // here. The null sender makes the sign appear at the layout's sign point instead of over a
    // villager.
    stock.Add(food, -1);
    level->SendTelegramToId(nullptr, FOOD_STORAGE, ETelegramID::FOOD_STORAGE_CHANGE,
                            new CUserDataEx<EFoodItem::CFoodPair>(EFoodItem::CFoodPair{food, -1}));
}

void CKXFoodStorage::ShowUpgradeLevel()
{
    CBuildingUpgradesManager* upgrades = GetUpgrades();
    const CKXLevel* level = GetLevel();
    if (upgrades == nullptr || level == nullptr) {
        return;
    }
    // A layout with fewer stage groups has fewer upgrades: the missing stages are left out.
    const auto set = [upgrades](int32_t index, bool bought) {
        if (static_cast<size_t>(index) < upgrades->GetUpgrades().size()) {
            upgrades->SetUpgradeBought(index, bought);
        }
    };
    // Each case touches only its own indices and leaves the others as they are. Reached one after
    // another, levels 1, 2 and 3 leave the upgrades {0}, {0, 1} and {1, 2} bought, the last stage
    // taking the place of the first. Other levels change nothing.
    switch (CFoodStorage::GetUpgradeLevel(level->GetShop())) {
    case 1:
        set(0, true);
        break;
    case 2:
        set(1, true);
        break;
    case 3:
        set(0, false);
        set(2, true);
        break;
    default:
        break;
    }
}

bool CKXFoodStorage::HandleTelegram(CTelegram* telegram)
{
    // Other messages, a null telegram included, go to the building. A food change ends here and
    // returns true even when no sign can be shown.
    if (telegram == nullptr || telegram->GetId() != ETelegramID::FOOD_STORAGE_CHANGE) {
        return CKXBuilding::HandleTelegram(telegram);
    }
    // The payload comes from many senders: anything but a pair naming a food of the table is
    // dropped rather than read.
    const auto* pair = telegram->GetUserDataAs<EFoodItem::CFoodPair>();
    const CFoodTables& tables = GetFoodTables();
    if (pair == nullptr || pair->Get().food < 0 || static_cast<size_t>(pair->Get().food) >= tables.foodItems.size()) {
        Ostrel::LogError("WARNING: food storage: message %d without a food of the table dropped",
                           ETelegramID::FOOD_STORAGE_CHANGE);
        return true;
    }
    if (m_trafficShow == nullptr) {
        return true;
    }
    const EFoodItem::CFoodPair food = pair->Get();
    CShowItemBase& sign = m_trafficShow->AddItem(tables.foodItems[static_cast<size_t>(food.food)].icon, food.count);
    sign.negativeColour = kLossColour;
    const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender();
    int32_t x = 0;
    int32_t y = 0;
    // The sign keeps the show's own point unless the sender is alive and both coordinates convert.
    // A sender at (250.7, 340.9) puts the sign at (250, 240), with 100 pixels of lift taken from
    // y.
    if (IsAlive(sender.get())) {
        const Ostrel::Geometry::CVector2 at = sender->GetPosition();
        if (WholePixels(at.x, x) && WholePixels(at.y, y)) {
            sign.x = static_cast<float>(x);
            sign.y = static_cast<float>(y - kSignLift);
            sign.anchored = false;
        }
    }
    return true;
}

void CKXFoodStorage::Start()
{
    SetVisible(true);
    SetOnFire(CDef::Get(KXDef::FIRE_FOOD_STORAGE_ITER).intValue);
    CreateUpgradesManager(kStageIds);
    // With automatic buying off, the bought flags are left to ShowUpgradeLevel, which takes them
    // from the shop's level.
    if (GetUpgrades() != nullptr) {
        GetUpgrades()->SetAutoBuy(false);
    }
    Ostrel::Graphics::PlaceFile::CPlaceObject* layout = GetPlaceObject();
    // Without a layout there is no sign point, so m_trafficShow stays null and food messages are
    // accepted without a sign.
    if (layout == nullptr) {
        return;
    }
    const Ostrel::Geometry::CPoint at = layout->GetPointProperty("FoodTrafficPos");
    m_trafficShow = std::make_unique<CKXFoodTrafficShow>();
    m_trafficShow->SetOnMap(true);
    m_trafficShow->SetColour(kGainColour);
    m_trafficShow->SetLifetime(kSignSeconds);
    m_trafficShow->Init(GetLevel(), at.x, at.y);
}

bool CKXFoodStorage::OnMouseOver(bool dragging)
{
    return CKXBuilding::OnMouseOver(dragging);
}

void CKXFoodStorage::OnMouseLeave()
{
    CKXBuilding::OnMouseLeave();
}

bool CKXFoodStorage::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    if (unit == nullptr || unit->GetRefCount() <= 0) {
        return true;
    }
    // Fire comes before storing: a villager who arrives with food is still sent to put it out.
    // When nothing burns, one with empty hands or a load that is not food gets no pattern.
    if (IsBurning(*this)) {
        unit->AssignPatternById(EPatternID::PATTERN_FIRE_DOWN_FOOD_STORAGE, 1, true);
    } else if (unit->GetCarryItem() != ECarryItem::CARRY_NOTHING &&
               KXCommands::FoodOfCarryItem(unit->GetCarryItem()) != EFoodItem::NONE) {
        unit->AssignPatternById(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, 1, true);
    }
    return true;
}

void CKXFoodStorage::OnShutdown()
{
    // Draw, Update and HandleTelegram test this pointer, so they can still be called once the
    // signs are released.
    m_trafficShow.reset();
    CKXBuilding::OnShutdown();
}

// The registry knows the storage by the placed object's bases, not the building's.
void RegisterFoodStorageClass()
{
    using namespace Ostrel::Reflection;
    using T = CKXFoodStorage;
    InitClass<T>("KXObjects::CKXFoodStorage");
    RegisterBase<T, CGamePlaceObject>();
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace KXObjects
