/*
 * Gives a villager sent to a service place something to do there, or has it say why not. Each
 * UseByUnit returns true, even when the villager is no longer alive; otherwise it assigns a
 * pattern through Give or a spoken refusal through Say. The coffee machine and the fast food stall
 * also show what customers paid: a MONEY_EARNED telegram adds a sign to moneyShow, Update moves
 * the signs on, DrawOverlay draws them and OnShutdown lets them go. Start has to anchor that show
 * first, because payments that arrive earlier show no sign.
 */
#include "game/world/buildings/ServiceStalls.h"

#include <array>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/Balloons.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

// The villager sent to a place, while it is alive.
CKXUnit* LiveVillager(const Ostrel::ref_ptr<IGameObject>& villager)
{
    // A null reference or an object that is no unit fails the cast, and a unit with no references
    // left is treated the same way.
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    return unit != nullptr && unit->GetRefCount() > 0 ? unit : nullptr;
}

// Takes a reference, so the caller must have tested the result of LiveVillager before.
void Give(CKXUnit& unit, int32_t pattern)
{
    unit.AssignPatternById(pattern, 1, true);
}

// The villager says its own form of the text and gives up.
void Say(CKXUnit& unit, const char* key)
{
    const SUnitTextPerson person{unit.GetName(), unit.IsMale()};
    unit.SetPattern(new KXPatterns::UnitSayWithFiasco(CKXLocaleManager::GetInstance().GetUnitText(key, &person)), true,
                    true);
}

bool IsBelowAge(const CKXUnit& unit, float years)
{
    // The limit itself is old enough: with a limit of 12, an age of 11 is below it and 12 is not.
    return static_cast<float>(unit.GetAge()) < years;
}

// Message 81: the amount a customer paid rises as a money sign. Only a number is an amount; a
// show that was never anchored (its start failed) shows nothing.
void AddPaidSign(CKXShowTrafficBase& show, const CTelegram& telegram)
{
    const Ostrel::ref_ptr<CUserData> payload = telegram.GetUserData();
    if (payload == nullptr || payload->GetKind() != CUserData::kInt) {
        Ostrel::LogError("WARNING: telegram %d without an amount of money is ignored", telegram.GetId());
        return;
    }
    if (show.GetOwner() != nullptr) {
        show.AddMoneyItem(payload->GetInt());
    }
}

// An empty chunk after the base's record. The cloakroom and the machines read it through the
// scoped chunk, the stall and the water place compare the id themselves.
void WriteEmptyChunk(Ostrel::CArchive& archive, int32_t id)
{
    archive.BeginChunk(Ostrel::CFileChunk(id, 0));
    archive.EndChunk();
}

void SerializeBareChunk(Ostrel::CArchive& archive, int32_t id)
{
    // One call serves both directions, so the owners' Serialize methods need no branch. When
    // reading, a missing header or another id throws, which stops the load before the records that
    // follow are read from the wrong place.
    if (archive.IsWriting()) {
        WriteEmptyChunk(archive, id);
        return;
    }
    Ostrel::CFileChunk chunk;
    if (!archive.ReadChunkHeader(chunk, 0) || chunk.GetId() != id) {
        Ostrel::ThrowException("%s", "");
    }
}

// A level that shuts down takes its renderer and fonts with it; a sign show kept by an object that
// is released later must not be the last holder of its font.
void ReleaseSigns(CKXShowTrafficBase& show)
{
    // The signs go before the font, and the show is left holding neither. The owners call this
    // ahead of the base's OnShutdown.
    show.Clear();
    show.SetFont(nullptr);
}

} // namespace

// --- CKXCloakroom --------------------------------------------------------------------------------

CKXCloakroom::CKXCloakroom()
{
    SetBuildVolume(CDef::Get(KXDef::BUILD_CLOACKROOM_VOLUME).intValue);
    SetHoverAble(true);
}

bool CKXCloakroom::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    CKXUnit* unit = LiveVillager(villager);
    if (unit == nullptr) {
        return true;
    }
    // Construction is tested before age, so a villager too young to use the finished cloakroom can
    // still be sent to build it.
    if (IsUnderConstruction()) {
        Give(*unit, EPatternID::PATTERN_BUILD_CLOAKROOM);
    } else if (IsBelowAge(*unit, CDef::Get(KXDef::CHILD_CAN_WORK).floatValue)) {
        Say(*unit, "SAY_I_DONT_NEED_THIS");
    } else {
        // The event is raised only when a villager really goes to dress up, not when it builds or
        // is turned away for its age. A missing level skips the event but not the pattern.
        if (CKXLevel* level = GetLevel()) {
            level->SetEventFlag(ELevelEvent::ON_CLOACKROOM_USED, 1);
        }
        Give(*unit, EPatternID::PATTERN_CLOAKROOM_DRESS_UP);
    }
    return true;
}

void CKXCloakroom::Serialize(Ostrel::CArchive& archive)
{
    CKXBuilding::Serialize(archive);
    // The chunk is empty and needs only to exist: it is opened after the base's record and lasts
    // until the end of the method.
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
}

// --- CKXServiceMachine ---------------------------------------------------------------------------

CKXServiceMachine::CKXServiceMachine(float previewAlpha, int32_t wish) : m_previewAlpha(previewAlpha), m_wish(wish)
{
    // The machine starts hidden; until it is made visible, Draw decides whether it shows as a
    // preview.
    SetVisible(false);
    SetHoverAble(true);
}

void CKXServiceMachine::Draw()
{
    // An item index of 0 stands for no shop item. While the item is available, the hidden machine
    // is drawn all the same, with the preview's alpha. Once it is not, the alpha returns to 1, and
    // the drawing of the hidden object is switched off only if the machine is still invisible and
    // the item was not bought. Both values are set before the base draws, so a change shows in the
    // same frame.
    const CShopBaseItem* item = GetShopItemIndex() != 0 ? GetShopItem() : nullptr;
    if (item != nullptr && CShopBaseItem::IsAvailable(*item)) {
        SetAlpha(m_previewAlpha);
        SetDrawHidden(true);
    } else {
        SetAlpha(1.0f);
        // An item taken off sale again unbought leaves no preview behind.
        if (!IsVisible() && (item == nullptr || !item->bought)) {
            SetDrawHidden(false);
        }
    }
    CGamePlaceObject::Draw();
}

void CKXServiceMachine::Start()
{
    ShowWishBalloon(m_wish);
}

bool CKXServiceMachine::OnMouseOver(bool dragging)
{
    // While something is dragged, the base handles the hover as usual. Otherwise the machine takes
    // the hover itself: it hides the unit balloon and the base is not called.
    if (dragging) {
        return CGamePlaceObject::OnMouseOver(dragging);
    }
    if (const CKXLevel* level = GetLevel(); level != nullptr && level->GetUnitBalloons() != nullptr) {
        level->GetUnitBalloons()->HideBaloon(nullptr);
    }
    return true;
}

void CKXServiceMachine::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
}

// --- CKXCoffeMachine -----------------------------------------------------------------------------

CKXCoffeMachine::CKXCoffeMachine() : CKXServiceMachine(kPreviewAlpha, EWish::WISH_COFFE) {}

void CKXCoffeMachine::DrawOverlay()
{
    // Signs still waiting for their turn are not drawn yet.
    moneyShow.DrawItems();
}

void CKXCoffeMachine::Update(float dt, float time)
{
    moneyShow.UpdateItems(dt);
    CGamePlaceObject::Update(dt, time);
}

bool CKXCoffeMachine::HandleTelegram(CTelegram* telegram)
{
    // The telegram counts as handled even when AddPaidSign finds no amount in it or no anchored
    // show; it does not go on to the base.
    if (telegram != nullptr && telegram->GetId() == ETelegramID::MONEY_EARNED) {
        AddPaidSign(moneyShow, *telegram);
        return true;
    }
    return CGamePlaceObject::HandleTelegram(telegram);
}

void CKXCoffeMachine::Start()
{
    int32_t x = 0;
    int32_t y = 0;
    // The signs rise from the machine's centre. Init ties the show to the level and has to run
    // before the first payment, as AddPaidSign drops amounts while the show has no owner.
    GetCenterXY(x, y);
    moneyShow.Init(GetLevel(), x, y);
    CKXServiceMachine::Start();
}

bool CKXCoffeMachine::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    CKXUnit* unit = LiveVillager(villager);
    if (unit == nullptr) {
        return true;
    }
    // Without an effect time nobody counts as having just drunk.
    const float effect = CDef::Get(KXDef::COFFE_ACTIVITY_TIME).time;
    // The recent cup is checked before the age. The villager refuses only while more than
    // kRecentCoffeeShare of the effect time is left; at exactly that share it may drink again. The
    // age limit is inclusive, so a unit of kAdultAge gets its coffee.
    if (effect > 0.0f && unit->GetCoffeeTimeLeft() > kRecentCoffeeShare * effect) {
        Say(*unit, "SAY_I_DRANK_COFFE");
    } else if (unit->GetAge() >= kAdultAge) {
        Give(*unit, EPatternID::PATTERN_DRINK_COFFEE);
    } else {
        Say(*unit, "SAY_I_CANT_DRINK_COFFE");
    }
    return true;
}

void CKXCoffeMachine::OnShutdown()
{
    // The signs are released before the base shuts down; both owners of a show keep this order.
    ReleaseSigns(moneyShow);
    CKXServiceMachine::OnShutdown();
}

// --- CKXGameMachine ------------------------------------------------------------------------------

CKXGameMachine::CKXGameMachine() : CKXServiceMachine(kPreviewAlpha, EWish::WISH_TO_COMMUNICATE) {}

bool CKXGameMachine::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    CKXUnit* unit = LiveVillager(villager);
    // The event is raised only for a living villager. Without a level it is left out, but the
    // villager still plays; neither age nor construction is asked here.
    if (CKXLevel* level = GetLevel(); level != nullptr && unit != nullptr) {
        level->SetEventFlag(ELevelEvent::ON_UNIT_DROP_GAME_MACHINE, 1);
    }
    if (unit != nullptr) {
        Give(*unit, EPatternID::PATTERN_PLAY_ON_GAME_MACHINE);
    }
    return true;
}

// --- CKXFastFood ---------------------------------------------------------------------------------

CKXFastFood::CKXFastFood()
{
    // The stall starts hidden like the machines, but it is a building with a build volume, so
    // villagers have to build it before anyone can eat there.
    SetVisible(false);
    SetHoverAble(true);
    SetBuildVolume(CDef::Get(KXDef::BUILD_FAST_FOOD_VOLUME).intValue);
}

void CKXFastFood::DrawOverlay()
{
    // Signs still waiting for their turn are not drawn yet.
    moneyShow.DrawItems();
}

void CKXFastFood::Update(float dt, float time)
{
    moneyShow.UpdateItems(dt);
    CKXBuilding::Update(dt, time);
}

bool CKXFastFood::HandleTelegram(CTelegram* telegram)
{
    if (telegram != nullptr && telegram->GetId() == ETelegramID::MONEY_EARNED) {
        AddPaidSign(moneyShow, *telegram);
        return true;
    }
    return CKXBuilding::HandleTelegram(telegram);
}

void CKXFastFood::Start()
{
    // The signs' anchor is a point from the layout, so the stall cannot start without its place
    // object. The throw comes before Init, which leaves the show without an owner, and later
    // payments then show nothing.
    Ostrel::Graphics::PlaceFile::CPlaceObject* place = GetPlaceObject();
    if (place == nullptr) {
        Ostrel::ThrowException("Can't find property '%s'", "traffic_pos");
    }
    const Ostrel::Geometry::CPoint anchor = place->GetPointProperty("traffic_pos");
    moneyShow.Init(GetLevel(), anchor.x, anchor.y);
    ShowWishBalloon(EWish::WISH_TO_EAT);
}

bool CKXFastFood::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (CKXUnit* unit = LiveVillager(villager)) {
        // The same drop means building or eating, depending on the stall's state at that moment;
        // age plays no part.
        Give(*unit, IsUnderConstruction() ? EPatternID::PATTERN_BUILD_FAST_FOOD
                                          : EPatternID::PATTERN_EAT_FAST_FOOD);
    }
    return true;
}

void CKXFastFood::Serialize(Ostrel::CArchive& archive)
{
    CKXBuilding::Serialize(archive);
    // The bare chunk follows the base's record in both directions; swapping the two calls would
    // make the id comparison fail on reading.
    SerializeBareChunk(archive, kSaveChunkId);
}

void CKXFastFood::OnShutdown()
{
    ReleaseSigns(moneyShow);
    CKXBuilding::OnShutdown();
}

// --- CKXWaterDrinkPlace --------------------------------------------------------------------------

CKXWaterDrinkPlace::CKXWaterDrinkPlace()
{
    SetHoverAble(true);
}

// Replaces the base's Update with nothing, so whatever the base does per frame does not happen for
// this place.
void CKXWaterDrinkPlace::Update(float /*dt*/, float /*time*/) {}

void CKXWaterDrinkPlace::Start()
{
    ShowWishBalloon(EWish::WISH_TO_DRINK);
}

bool CKXWaterDrinkPlace::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (CKXUnit* unit = LiveVillager(villager)) {
        Give(*unit, EPatternID::PATTERN_DRINK_WATER);
    }
    return true;
}

void CKXWaterDrinkPlace::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    SerializeBareChunk(archive, kSaveChunkId);
}

// --- Registration --------------------------------------------------------------------------------

namespace {

// The class name appears twice in each row below, once as the row's name and once as the argument
// here. The two must stay the same.
template <typename T>
void RegisterStall(const char* name)
{
    using namespace Ostrel::Reflection;
    InitClass<T>(name);
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

// The lambdas capture nothing, so they convert to plain function pointers and the whole table can
// be a constant. A stall without a row here is not offered for registration.
constexpr std::array kRegistrations = {
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXCloakroom",
                                             [] { RegisterStall<CKXCloakroom>("KXObjects::CKXCloakroom"); }},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXCoffeMachine",
                                             [] { RegisterStall<CKXCoffeMachine>("KXObjects::CKXCoffeMachine"); }},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXGameMachine",
                                             [] { RegisterStall<CKXGameMachine>("KXObjects::CKXGameMachine"); }},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXFastFood",
                                             [] { RegisterStall<CKXFastFood>("KXObjects::CKXFastFood"); }},
    Ostrel::Reflection::SStartupRegistration{
        "KXObjects::CKXWaterDrinkPlace", [] { RegisterStall<CKXWaterDrinkPlace>("KXObjects::CKXWaterDrinkPlace"); }},
};

} // namespace

// Hands out a view of the constant table, which outlives any caller; the classes are registered
// only when the rows' functions are run.
std::span<const Ostrel::Reflection::SStartupRegistration> GetServiceStallTypeRegistrations()
{
    return kRegistrations;
}

} // namespace KXObjects
