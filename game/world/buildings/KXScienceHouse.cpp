/*
 * Gives dropped villagers their work at the science house and shows tech points won or lost as
 * signs. Each update first takes points lost to fire, then runs the building, then sets the look
 * of the parts from the shop, so the parts follow the shop and hold no separate record of
 * purchases. Earned points arrive as telegrams, and both gains and losses end in AddSign, which
 * fills the level's list of tech signs. Start has to create the upgrades manager before parts can
 * change.
 */
#include "game/world/buildings/KXScienceHouse.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/buildings/KXPalace.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

// The position in this array is the part index used by SetPartBought: 0 to 3 are the upgrades and
// 4 is the base, matching kBaseUpgrade. Reordering the ids would switch the wrong parts.
constexpr std::array<int32_t, 5> kPartIds = {SCIENCE_HOUSE_UP0, SCIENCE_HOUSE_UP1, SCIENCE_HOUSE_UP2,
                                             SCIENCE_HOUSE_UP3, SCIENCE_HOUSE_BASE};

bool IsAlive(const Ostrel::CReferenced* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

bool IsBurning(const IGameObject& object)
{
    const CObjectFire* fire = object.GetFire();
    return fire != nullptr && fire->IsBurning();
}

// Whole pixels toward zero; a position that is no number or far off the map gives none.
bool WholePixels(float value, int32_t& pixels)
{
    // Converting a float outside the int32_t range is undefined, and 1e9 stays well within its
    // limit of about 2.1e9. A value of 12.9 gives 12 and -12.9 gives -12.
    if (!std::isfinite(value) || std::fabs(value) > 1.0e9f) {
        return false;
    }
    pixels = static_cast<int32_t>(value);
    return true;
}

} // namespace

CKXScienceHouse::CKXScienceHouse()
{
    SetVisible(true);
    SetHoverAble(true);
    SetBuildVolume(0);
    SetOnFire(CDef::Get(KXDef::FIRE_SCIENCE_HOUSE_ITER).intValue);
}

Ostrel::Geometry::CPoint CKXScienceHouse::GetApproachPoint(const IGameObject* villager) const
{
    const CKXLevel* level = GetLevel();
    const auto* part = level != nullptr ? dynamic_cast<const CGamePlaceObject*>(level->FindObjectByID(SCIENCE_HOUSE_UP1))
                                        : nullptr;
    if (!IsAlive(part)) {
        return CKXBuilding::GetApproachPoint(villager);
    }
    // A part still for sale is no place to work at.
    const int32_t item = part->GetShopItemIndex();
    // An item index of 0 or less, a missing shop or a missing record leaves this null, and the
    // part then counts as usable.
    const CShopBaseItem* record = item > 0 && level->GetShop() != nullptr ? level->GetShop()->GetItem(item) : nullptr;
    if (record != nullptr && !record->bought) {
        return CKXBuilding::GetApproachPoint(villager);
    }
    // The remainder runs from 0 to 99, and 0 to 24 choose the part. Each call draws a new number,
    // so the same villager may get another answer when asked twice.
    if (Ostrel::GetRandomGenerator().Next() % 100u < kUpgradeApproachShare) {
        return part->GetApproachPoint(villager);
    }
    return CKXBuilding::GetApproachPoint(villager);
}

void CKXScienceHouse::Update(float dt, float time)
{
    LoseTechPointsToFire();
    CKXBuilding::Update(dt, time);
    ShowPurchases();
}

// Takes one point each time the fire's timer is found at 0 or below, then reloads the timer as the
// wait before the next loss. The total stops at 0: with 0.4 points left, the result is 0 and not
// -0.6.
void CKXScienceHouse::LoseTechPointsToFire()
{
    CObjectFire* fire = GetFire();
    CKXLevel* level = GetLevel();
    if (fire == nullptr || !fire->IsBurning() || fire->GetTimer() > 0.0f || level == nullptr) {
        return;
    }
    fire->SetTimer(CDef::Get(KXDef::FIRE_DECREASE_TECHPOINTS_PER_SEC).floatValue);
    const float left = level->GetTechpoints() - 1.0f;
    level->SetTechpoints(left > 0.0f ? left : 0.0f);
    const Ostrel::Geometry::CPoint at = GetTrafficPoint();
    AddSign(-1, at.x, at.y, GetId());
}

Ostrel::Geometry::CPoint CKXScienceHouse::GetTrafficPoint() const
{
    Ostrel::Graphics::PlaceFile::CPlaceObject* layout = GetPlaceObject();
    if (layout == nullptr) {
        return {0, 0};
    }
    try {
        return layout->GetPointProperty("ScienceTrafficPos");
    } catch (const Ostrel::CException& error) {
        // Without the point the signs rise from the house's corner.
        static bool told = false;
        // The flag is static and so shared by all science houses. The warning appears once per
        // run, not at each loss of a point.
        if (!told) {
            told = true;
            Ostrel::LogError("WARNING: science house: %s", error.What());
        }
        const Ostrel::Geometry::CVector2 corner = layout->GetTopLeft();
        return {static_cast<int32_t>(corner.x), static_cast<int32_t>(corner.y)};
    }
}

// Without a level or a sign list the sign is dropped silently. Gains and losses get the same
// colour, so only the value tells them apart, and the tag carries the id of the object the sign
// belongs to.
void CKXScienceHouse::AddSign(int32_t value, int32_t x, int32_t y, int32_t tag) const
{
    CKXLevel* level = GetLevel();
    CKXShowTrafficBase* signs = level != nullptr ? level->GetSignList(CKXLevel::SIGNS_TECH) : nullptr;
    if (signs == nullptr) {
        return;
    }
    const KXData::CKXData* data = level->GetData();
    Ostrel::Graphics::CSprite* icon = data != nullptr ? data->GetProductIcon(EWish::WISH_SCIENTING) : nullptr;
    CShowItemBase& sign = signs->AddItem(icon, value);
    sign.x = static_cast<float>(x);
    sign.y = static_cast<float>(y);
    sign.anchored = false;
    sign.colour = kSignColour;
    sign.negativeColour = kSignColour;
    sign.tag = tag;
}

// The loop does not stop at a gap: with upgrades 1 and 3 available the result is 3. Without a
// level it is 0.
int32_t CKXScienceHouse::GetScienceLevel() const
{
    const CKXLevel* level = GetLevel();
    int32_t science = 0;
    for (int32_t k = 1; k <= 4 && level != nullptr; ++k) {
        if (level->IsShopItemAvailable(EShopItems::SHOP_SCIENCE_BASE + k)) {
            science = k;
        }
    }
    return science;
}

void CKXScienceHouse::SetPartBought(int32_t index, bool bought)
{
    CBuildingUpgradesManager* parts = GetUpgrades();
    if (parts == nullptr || index < 0 || static_cast<size_t>(index) >= parts->GetUpgrades().size()) {
        static bool told = false;
        // ShowPurchases comes here on each update, so a layout with too few parts would fill the
        // log without this flag.
        if (!told) {
            told = true;
            Ostrel::LogError("WARNING: science house: no part %d in its layout", index);
        }
        return;
    }
    parts->SetUpgradeBought(index, bought);
}

void CKXScienceHouse::ShowPurchases()
{
    const CKXLevel* level = GetLevel();
    if (level == nullptr || GetUpgrades() == nullptr) {
        return;
    }
    // Each level changes just its own part, and the others keep what Start or an earlier update
    // gave them. Level 2 differs from the rest: it takes away part 1, which Start had shown.
    switch (GetScienceLevel()) {
    case 1:
        SetPartBought(0, true);
        break;
    case 2:
        SetPartBought(1, false);
        break;
    case 3:
        SetPartBought(2, true);
        break;
    case 4:
        SetPartBought(3, true);
        break;
    default:
        break;
    }
    // The old base shows until the new one is bought.
    SetPartBought(kBaseUpgrade, !level->IsShopItemAvailable(EShopItems::SHOP_SCIENCE_BASE));
}

// Only shows the sign; the level's tech points are not changed here. Returning true marks the
// message as handled, also when its payload is malformed or its sender is gone, so the base class
// does not see it.
bool CKXScienceHouse::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr || telegram->GetId() != ETelegramID::TECH_POINTS_EARNED) {
        return CKXBuilding::HandleTelegram(telegram);
    }
    const Ostrel::ref_ptr<CUserData> payload = telegram->GetUserData();
    if (payload == nullptr || payload->GetKind() != CUserData::kInt) {
        Ostrel::LogError("WARNING: science house: message %d without a whole amount dropped",
                         ETelegramID::TECH_POINTS_EARNED);
        return true;
    }
    const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender();
    if (!IsAlive(sender.get())) {
        return true;
    }
    const Ostrel::Geometry::CVector2 at = sender->GetPosition();
    int32_t x = 0;
    int32_t y = 0;
    // The lift is subtracted because y grows downward: a sender at y 340 gets its sign at y 240.
    // Both coordinates must convert, otherwise no sign is added.
    if (WholePixels(at.x, x) && WholePixels(at.y - static_cast<float>(kSignLift), y)) {
        AddSign(payload->GetInt(), x, y, sender->GetId());
    }
    return true;
}

void CKXScienceHouse::Start()
{
    // This must come first, because SetPartBought without a manager changes nothing and only logs.
    CreateUpgradesManager(kPartIds);
    if (GetUpgrades() != nullptr) {
        GetUpgrades()->SetAutoBuy(false);
    }
    SetPartBought(0, true);
    SetPartBought(1, true);
    CKXLevel* level = GetLevel();
    for (const int32_t id : {SCIENCE_HOUSE_UP1, SCIENCE_HOUSE_BASE}) {
        auto* part = level != nullptr ? dynamic_cast<CKXBuilding*>(level->FindObjectByID(id)) : nullptr;
        // A missing part is logged and skipped, so the other one is still set up.
        if (!IsAlive(part)) {
            Ostrel::LogError("WARNING: science house: no part under the level id %d", id);
            continue;
        }
        part->SetHighlightInverted(true);
        if (id == SCIENCE_HOUSE_BASE) {
            part->SetHoverAble(false);
        }
    }
    ShowWishBalloon(EWish::WISH_SCIENTING);
}

// The order sets the priority: fire, then trash, then research. The first two are accepted even
// before the science base is bought, and the research hint flag is raised only when research is
// really assigned.
bool CKXScienceHouse::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    if (!IsAlive(unit)) {
        return false;
    }
    CKXLevel* level = GetLevel();
    if (IsBurning(*this)) {
        unit->AssignPatternById(EPatternID::PATTERN_FIRE_DOWN_SCIENCE_HOUSE, 1, true);
        return true;
    }
    if (HoldsTrash(level, SCIENCE_HOUSE_TRASH)) {
        unit->AssignPatternById(EPatternID::PATTERN_CLEAN_SCIENCE_HOUSE_TRASH, 1, true);
        return true;
    }
    if (level == nullptr || !level->IsShopItemAvailable(EShopItems::SHOP_SCIENCE_BASE)) {
        return false;
    }
    level->SetEventFlag(ELevelEvent::HINT_RESEARCHING, 1);
    unit->AssignPatternById(EPatternID::PATTERN_SCIENCE_TRAINING, 1, true);
    return true;
}

// The class has no fields of its own to save.
void CKXScienceHouse::Serialize(Ostrel::CArchive& archive)
{
    SerializeEmptyBuildingTail(*this, archive);
}

void RegisterScienceHouseClass()
{
    using namespace Ostrel::Reflection;
    using T = CKXScienceHouse;
    InitClass<T>("KXObjects::CKXScienceHouse");
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace KXObjects
