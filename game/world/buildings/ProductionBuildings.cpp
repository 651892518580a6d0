/*
 * Decides what a villager does when it is sent to a production building, and sets up each
 * building's upgrades and, where it has them, its tool tip and ambient sound. Start makes the
 * upgrades, and UseByUnit then picks one pattern and hands it to the unit through Give. The mill,
 * the weaver and the fire pan pick by the hovered part with PatternByHover, while the winery and
 * the creamery answer for their upgrades in OnChildUse. The flour heap stands apart: it reads the
 * level's food storage at each draw and keeps no count. The table at the end carries the functions
 * that register the classes for reflection.
 */
#include "game/world/buildings/ProductionBuildings.h"

#include <array>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/PlaceLayerBuild.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/buildings/KXPalace.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/ObjectShape.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/units/Balloons.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;
using CToolTipBalloon = KXBaloon::CBaloonControl<Ostrel::Controls::CPanel>;

// Null for a null reference, for an object that is no CKXUnit and for a unit whose reference count
// has dropped to zero, so callers need just one test.
CKXUnit* LiveUnit(const Ostrel::ref_ptr<IGameObject>& villager) noexcept
{
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    return unit != nullptr && unit->GetRefCount() > 0 ? unit : nullptr;
}

int32_t IntDefine(KXDef::EDefine define)
{
    return CDef::Get(define).intValue;
}

bool IsBurning(const IGameObject& object)
{
    // An object without a fire object counts as not burning.
    const CObjectFire* fire = object.GetFire();
    return fire != nullptr && fire->IsBurning();
}

// Does nothing for a villager that is gone or is no unit. The UseByUnit methods rely on this: they
// call it without a check and still return true.
void Give(const Ostrel::ref_ptr<IGameObject>& villager, int32_t pattern)
{
    if (CKXUnit* unit = LiveUnit(villager)) {
        unit->AssignPatternById(pattern, 1, true);
    }
}

// The upgrade's build pattern and true while the child is that upgrade under construction.
bool GiveChildBuildPattern(const CKXProductionBuilding& owner, const Ostrel::ref_ptr<IGameObject>& child,
                           const Ostrel::ref_ptr<IGameObject>& villager, int32_t up0, int32_t build0, int32_t up1,
                           int32_t build1)
{
    if (child == nullptr || child->GetRefCount() <= 0) {
        return false;
    }
    // The id test comes before the level lookup, so a child that is neither upgrade is turned down
    // without the warning FindUpgradeObject logs.
    const int32_t id = child->GetId();
    if (id != up0 && id != up1) {
        return false;
    }
    // The child arrives as a plain IGameObject; the lookup by its id yields the CKXBuilding whose
    // construction state can be asked. A finished upgrade gives false, and the villager gets no
    // pattern here.
    const CKXBuilding* upgrade = owner.FindUpgradeObject(id);
    if (upgrade == nullptr || !upgrade->IsUnderConstruction()) {
        return false;
    }
    Give(villager, id == up0 ? build0 : build1);
    return true;
}

} // namespace

// --- What the production buildings share ---------------------------------------------------------

CKXBuilding* CKXProductionBuilding::FindUpgradeObject(int32_t id) const
{
    // Looks the object up anew at each call and hands out a plain pointer without ownership, so
    // callers use it at once and do not keep it. No level, an unknown id, an object of another
    // type and a released object all end in the same warning and null. Any level id works, not
    // just an upgrade's: the creamery passes its own.
    const CKXLevel* level = GetLevel();
    auto* object = level != nullptr ? dynamic_cast<CKXBuilding*>(level->FindObjectByID(id)) : nullptr;
    if (object == nullptr || object->GetRefCount() <= 0) {
        Ostrel::LogError("WARNING: '%s': no building under the level id %d", GetName().c_str(), id);
        return nullptr;
    }
    return object;
}

bool CKXProductionBuilding::HasToolTip() const
{
    // A balloon of another type fails the cast and counts as no tool tip, just like a missing one.
    const auto* balloon = dynamic_cast<const CToolTipBalloon*>(GetBalloon().get());
    return balloon != nullptr && balloon->GetControl() != nullptr;
}

void CKXProductionBuilding::MakeUpgrades(std::span<const SUpgradeVolume> upgrades)
{
    // The ids are copied out because the manager takes bare ids while the callers pass pairs of id
    // and volume. The span is cut to the number really given, so with one upgrade the unused 0 in
    // the second slot is not passed on as an id.
    std::array<int32_t, 2> ids = {0, 0};
    for (size_t i = 0; i < upgrades.size() && i < ids.size(); ++i) {
        ids[i] = upgrades[i].id;
    }
    CreateUpgradesManager(std::span<const int32_t>(ids.data(), std::min(upgrades.size(), ids.size())));
    // The volumes are set after the manager has been created; keep that order. An upgrade the
    // level does not hold is logged by FindUpgradeObject, and the loop goes on to the next.
    for (const SUpgradeVolume& upgrade : upgrades) {
        if (CKXBuilding* object = FindUpgradeObject(upgrade.id)) {
            object->SetBuildVolume(upgrade.volume);
        }
    }
}

void CKXProductionBuilding::MakeToolTip(const char* layerName)
{
    // Each step of this chain may yield null, and each result is tested before the next step, so a
    // missing level, data or place file ends in the one warning below. The overlay must also be
    // alive, because the control is built on it.
    CKXLevel* level = GetLevel();
    KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    CTerraMenuDesktop* overlay = level != nullptr ? level->GetMapOverlay() : nullptr;
    const Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> placeFiles =
        data != nullptr ? data->GetPlaceFileManager() : nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceFile* menus =
        placeFiles != nullptr ? placeFiles->GetPlaceFile(kToolTipFile) : nullptr;
    if (menus == nullptr || !Ostrel::Controls::CBaseControl::IsAlive(overlay)) {
        Ostrel::LogError("WARNING: '%s': no tool tip '%s' without the menus' layouts and the map", GetName().c_str(),
                         layerName);
        return;
    }
    Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> control;
    // The exception stops here so that a bad layer costs only the tool tip. Start goes on after
    // this call, and in the weaver and the fire pan the ambient sound is still to be started.
    try {
        control = BuildDialogFromPlaceLayer(layerName, *menus, overlay, data);
    } catch (const Ostrel::CException& error) {
        Ostrel::LogError("WARNING: '%s': no tool tip: %s", GetName().c_str(), error.What());
        return;
    }
    auto* panel = dynamic_cast<CKXBaseControl<Ostrel::Controls::CPanel>*>(control.get());
    if (panel == nullptr) {
        Ostrel::LogError("WARNING: '%s': the tool tip '%s' is no panel", GetName().c_str(), layerName);
        // The control was already built on the overlay, so it is destroyed explicitly and not
        // merely let go. The check for life comes first because the cast also fails when the
        // builder returned null.
        if (Ostrel::Controls::CBaseControl::IsAlive(control.get())) {
            control->Destroy();
        }
        return;
    }
    // The balloon draws it by itself at screen points; the overlay's pass must not.
    panel->Hide();
    panel->ModifyStyle(Ostrel::Controls::StyleChild, 0);
    SetBalloon(Ostrel::ref_ptr<CBaseBaloon>(new CToolTipBalloon(level, panel)));
}

void CKXProductionBuilding::FollowActivityWithSound()
{
    // Without a sound object nothing happens, which covers updates before Start has begun the
    // sound. The Update methods call this before the base's Update, so the sound follows the
    // activity as it stood at the start of the frame.
    if (CAmbientSound* sound = GetObjectSound()) {
        sound->SetEnabled(IsActive());
    }
}

int32_t CKXProductionBuilding::BuildOrWork(const CKXBuilding* object, int32_t buildPattern, int32_t workPattern)
{
    // A null object counts as finished and yields the work pattern. An upgrade that could not be
    // found therefore sends the villager to work, not to build.
    return object != nullptr && object->IsUnderConstruction() ? buildPattern : workPattern;
}

int32_t CKXProductionBuilding::PatternByHover(int32_t up0, int32_t build0, int32_t up1, int32_t build1,
                                              int32_t buildOwn, int32_t work) const
{
    // The hovered part decides alone. With the pointer on a mill upgrade that is already finished,
    // the result is the flour pattern, and the mill's own construction state is not asked. Only
    // when neither upgrade is hovered does the building's own state count, so a pointer anywhere
    // else gives buildOwn while it is under construction and work afterwards.
    const int32_t hovered = GetHoverId();
    if (hovered == up0) {
        return BuildOrWork(FindUpgradeObject(up0), build0, work);
    }
    if (hovered == up1) {
        return BuildOrWork(FindUpgradeObject(up1), build1, work);
    }
    return BuildOrWork(this, buildOwn, work);
}

// --- The mill ------------------------------------------------------------------------------------

CKXMill::CKXMill()
{
    SetBuildVolume(IntDefine(KXDef::BUILD_MILL_VOLUME));
    SetStageThreshold(kStageThreshold);
    InitCrops();
    // Of the buildings here only the mill sets up a fire; UseByUnit asks for it before anything
    // else.
    SetOnFire(IntDefine(KXDef::FIRE_MILL_ITER));
}

void CKXMill::Update(float dt, float time)
{
    FollowActivityWithSound();
    CKXBuilding::Update(dt, time);
    // Kept for the save: Serialize stores this time, and GetLastUpdateTime hands it out.
    m_lastUpdateTime = time;
}

void CKXMill::Start()
{
    // The mill's upgrades get half of the volume in their defines, as do the fire pan's, while the
    // other buildings pass the full value. The division is in whole numbers, so a define of 101
    // gives 50.
    const std::array<SUpgradeVolume, 2> upgrades = {{
        {MILL_BAKERY, IntDefine(KXDef::BUILD_MILL_BAKERY_VOLUME) / 2},
        {MILL_BAKERY_UP, IntDefine(KXDef::BUILD_MILL_BAKERY_UP_VOLUME) / 2},
    }};
    MakeUpgrades(upgrades);
    PlayObjectSound(KXData::AMB_MILL, CGameObjectTarget(), kSoundRadius);
    MakeToolTip(kToolTipLayer);
}

bool CKXMill::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // Fire goes before everything else: while the mill burns, the hovered part is not looked at,
    // and nobody is sent to build or to make flour.
    if (IsBurning(*this)) {
        Give(villager, EPatternID::PATTERN_FIRE_DOWN_MILL);
        return true;
    }
    Give(villager, PatternByHover(MILL_BAKERY, EPatternID::PATTERN_BUILD_MILL_BAKERY, MILL_BAKERY_UP,
                                  EPatternID::PATTERN_BUILD_MILL_BAKERY_UP, EPatternID::PATTERN_BUILD_MILL,
                                  EPatternID::PATTERN_MILL_FLOUR));
    return true;
}

void CKXMill::Serialize(Ostrel::CArchive& archive)
{
    // The base's record comes first, then one chunk with a single float, and reading must follow
    // the same order as writing. A new field has to be added to both branches, inside the chunk:
    // before Check when reading and before EndChunk when writing.
    CKXBuilding::Serialize(archive);
    if (archive.IsReading()) {
        const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
        ChunkIO::SerializeFloat(archive, m_lastUpdateTime);
        chunk.Check(archive);
        return;
    }
    ChunkIO::BeginPlain(archive, kSaveChunkId);
    ChunkIO::SerializeFloat(archive, m_lastUpdateTime);
    archive.EndChunk();
}

void CKXMill::OnBuilt()
{
    // The two objects are handled separately, so when one is missing it is logged and the other
    // still appears. Without a level both are reported.
    for (const int32_t id : {MILL_BLADES, MILL_PLATFORM}) {
        IGameObject* object = GetLevel() != nullptr ? GetLevel()->FindObjectByID(id) : nullptr;
        if (object == nullptr || object->GetRefCount() <= 0) {
            Ostrel::LogError("WARNING: mill: no object under the level id %d to show", id);
            continue;
        }
        object->SetVisible(true);
    }
}

// --- The flour heap ------------------------------------------------------------------------------

CKXMillFlourHeap::CKXMillFlourHeap()
{
    SetHoverAble(true);
}

int32_t CKXMillFlourHeap::FlourFrame(int32_t flour, int32_t slotSize, int32_t frames)
{
    // With one frame or none there is nothing to choose from. The test of the slot size also keeps
    // the division below from dividing by zero.
    if (slotSize <= 0 || flour <= 0 || frames <= 1) {
        return 0;
    }
    // The share of one slot is spread over the frames and rounded to the nearest. With 5 frames
    // and a slot of 100, 60 flour gives 4 * 0.6 + 0.5 = 2.9, so frame 2, and 90 gives 4.1, so the
    // last frame, 4, already shows. 250 would give 10 and is held at 4.
    const float ratio = static_cast<float>(flour) / static_cast<float>(slotSize);
    const float last = static_cast<float>(frames - 1);
    // Beyond one slot the heap stays full rather than wrapping round to an emptier frame.
    const float frame = std::min(std::floor(last * ratio + 0.5f), last);
    // A little flour must not look like none: 5 of 100 on 5 frames rounds down to 0 and is raised
    // to 1.
    return std::max(static_cast<int32_t>(frame), 1);
}

int32_t CKXMillFlourHeap::CountFlour() const
{
    const CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return 0;
    }
    // Flour may lie in several entries, so they are added up in 64 bits and cut to the 32-bit
    // range only at the end. Two entries of 2000000000 give 2147483647 and not a negative number.
    int64_t flour = 0;
    for (const CFoodStorage::CEntry& entry : level->GetFoodStorage().GetEntries()) {
        if (entry.food == EFoodItem::FOOD_FLOUR) {
            flour += entry.count;
        }
    }
    return static_cast<int32_t>(std::clamp<int64_t>(flour, 0, INT32_MAX));
}

void CKXMillFlourHeap::Draw()
{
    CGameObjectState* state = GetCurrentStatePtr();
    const CKXLevel* level = GetLevel();
    // The frame is worked out anew at each draw, so changes in the store need no notice to the
    // heap. Without a state, a shape or a level the frame stays as it was, and the object is still
    // drawn. A shape without a sprite counts as having one frame and gets frame 0.
    if (state != nullptr && !state->viewShapes.empty() && level != nullptr) {
        CPlaceObjectShape& shape = state->viewShapes.front();
        const Ostrel::Graphics::CSprite* sprite = shape.GetSprite();
        const int32_t frames = sprite != nullptr ? std::max(sprite->GetFrameCount(), 1) : 1;
        shape.SetFrame(FlourFrame(CountFlour(), level->GetFoodStorage().GetSlotSize(), frames));
    }
    CGamePlaceObject::Draw();
}

bool CKXMillFlourHeap::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    // True although the villager gets no pattern; the parameters are not used.
    return true;
}

void CKXMillFlourHeap::Serialize(Ostrel::CArchive& archive)
{
    // The base's record goes first and the heap's own chunk follows, in reading as in writing. No
    // flour amount is stored, since Draw takes it from the food storage.
    CGamePlaceObject::Serialize(archive);
    ChunkIO::CScoped tail(archive, CKXPalace::kTailChunkId);
}

// --- The weaver ----------------------------------------------------------------------------------

CKXWeaver::CKXWeaver()
{
    SetHoverAble(true);
    SetBuildVolume(IntDefine(KXDef::BUILD_WEAVER_VOLUME));
    InitCrops();
}

void CKXWeaver::Update(float dt, float time)
{
    FollowActivityWithSound();
    CKXBuilding::Update(dt, time);
}

void CKXWeaver::Start()
{
    const std::array<SUpgradeVolume, 2> upgrades = {{
        {WEAVER_UP0, IntDefine(KXDef::BUILD_WEAVER_UP0_VOLUME)},
        {WEAVER_UP1, IntDefine(KXDef::BUILD_WEAVER_UP1_VOLUME)},
    }};
    MakeUpgrades(upgrades);
    MakeToolTip(kToolTipLayer);
    PlayObjectSound(KXData::AMB_WEAVER, CGameObjectTarget(), kSoundRadius);
}

bool CKXWeaver::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // Apart from the ids and patterns this is the mill's choice without the fire: the hovered
    // upgrade first, then the weaver itself.
    Give(villager, PatternByHover(WEAVER_UP0, EPatternID::PATTERN_BUILD_WEAVER_UP0, WEAVER_UP1,
                                  EPatternID::PATTERN_BUILD_WEAVER_UP1, EPatternID::PATTERN_BUILD_WEAVER,
                                  EPatternID::PATTERN_MAKE_THREADS));
    return true;
}

void CKXWeaver::Serialize(Ostrel::CArchive& archive)
{
    SerializeEmptyBuildingTail(*this, archive);
}

// --- The winery ----------------------------------------------------------------------------------

CKXWinery::CKXWinery()
{
    SetHoverAble(true);
    SetBuildVolume(IntDefine(KXDef::BUILD_WINERY_VOLUME));
    InitCrops();
}

void CKXWinery::Start()
{
    const std::array<SUpgradeVolume, 2> upgrades = {{
        {WINERY_UPGRADE_1, IntDefine(KXDef::BUILD_WINERY_UP1_VOLUME)},
        {WINERY_UPGRADE_2, IntDefine(KXDef::BUILD_WINERY_UP2_VOLUME)},
    }};
    MakeUpgrades(upgrades);
    MakeToolTip(kToolTipLayer);
}

bool CKXWinery::OnMouseOver(bool dragging)
{
    const CKXLevel* level = GetLevel();
    // An upgrade that takes the hover ends the call, and the winery's own hover handling does not
    // run. Without an upgrades manager or a level the base decides alone.
    if (GetUpgrades() != nullptr && level != nullptr &&
        GetUpgrades()->UpdateHover(level->GetMouseMapX(), level->GetMouseMapY(), dragging)) {
        return true;
    }
    return CKXBuilding::OnMouseOver(dragging);
}

bool CKXWinery::OnChildUse(Ostrel::ref_ptr<IGameObject> child, Ostrel::ref_ptr<IGameObject> villager)
{
    // False for a child that is neither upgrade or is no longer under construction; the villager
    // is then left without a pattern by this call.
    return GiveChildBuildPattern(*this, child, villager, WINERY_UPGRADE_1, EPatternID::PATTERN_BUILD_WINERY_UP1,
                                 WINERY_UPGRADE_2, EPatternID::PATTERN_BUILD_WINERY_UP2);
}

bool CKXWinery::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // The hovered part is not asked here, unlike in the mill, because villagers for the upgrades
    // come in through OnChildUse.
    Give(villager, BuildOrWork(this, EPatternID::PATTERN_BUILD_WINERY, EPatternID::PATTERN_MAKE_SUGAR));
    return true;
}

void CKXWinery::Serialize(Ostrel::CArchive& archive)
{
    CKXBuilding::Serialize(archive);
    ChunkIO::CScoped tail(archive, kSaveChunkId);
}

// --- The fire pan --------------------------------------------------------------------------------

CKxFirepan::CKxFirepan()
{
    SetHoverAble(true);
    SetBuildVolume(IntDefine(KXDef::BUILD_FIREPAN_VOLUME));
    InitCrops();
}

void CKxFirepan::Update(float dt, float time)
{
    FollowActivityWithSound();
    CKXBuilding::Update(dt, time);
}

void CKxFirepan::Start()
{
    SetBuildVolume(IntDefine(KXDef::BUILD_FIREPAN_VOLUME));
    const std::array<SUpgradeVolume, 2> upgrades = {{
        {FIREPAN_UP0, IntDefine(KXDef::BUILD_FIREPAN_UP0_VOLUME) / 2},
        {FIREPAN_UP1, IntDefine(KXDef::BUILD_FIREPAN_UP1_VOLUME) / 2},
    }};
    MakeUpgrades(upgrades);
    MakeToolTip(kToolTipLayer);
    PlayObjectSound(KXData::AMB_FIREPAN, CGameObjectTarget(), kSoundRadius);
}

bool CKxFirepan::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    Give(villager, PatternByHover(FIREPAN_UP0, EPatternID::PATTERN_BUILD_FIREPAN_UP0, FIREPAN_UP1,
                                  EPatternID::PATTERN_BUILD_FIREPAN_UP1, EPatternID::PATTERN_BUILD_FIREPAN,
                                  EPatternID::PATTERN_MAKE_SUNFLOWER_OIL));
    return true;
}

void CKxFirepan::Serialize(Ostrel::CArchive& archive)
{
    SerializeEmptyBuildingTail(*this, archive);
}

// --- The creamery --------------------------------------------------------------------------------

CKXCreamery::CKXCreamery()
{
    SetHoverAble(true);
    SetBuildVolume(IntDefine(KXDef::BUILD_CREAMERY_VOLUME));
}

void CKXCreamery::Start()
{
    const std::array<SUpgradeVolume, 2> upgrades = {{
        {CREAMERY_UP0, IntDefine(KXDef::BUILD_CREAMERY_UP0_VOLUME)},
        {CREAMERY_UP1, IntDefine(KXDef::BUILD_CREAMERY_UP1_VOLUME)},
    }};
    MakeUpgrades(upgrades);
}

bool CKXCreamery::OnMouseOver(bool dragging)
{
    // The base's hover handling is skipped only when all three hold. While the creamery is being
    // built or is hidden, the base answers.
    if (IsConstructionBegun() && IsVisible() && IsComplete()) {
        return true;
    }
    return CKXBuilding::OnMouseOver(dragging);
}

bool CKXCreamery::OnChildUse(Ostrel::ref_ptr<IGameObject> child, Ostrel::ref_ptr<IGameObject> villager)
{
    return GiveChildBuildPattern(*this, child, villager, CREAMERY_UP0, EPatternID::PATTERN_BUILD_CREAMERY_UP0,
                                 CREAMERY_UP1, EPatternID::PATTERN_BUILD_CREAMERY_UP1);
}

bool CKXCreamery::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // The creamery's state is read from the object under its level id, not from this. If that
    // object is not found, a warning is logged and the villager gets the failure pattern.
    const CKXBuilding* creamery = FindUpgradeObject(CREAMERY);
    Give(villager, BuildOrWork(creamery, EPatternID::PATTERN_BUILD_CREAMERY, EPatternID::PATTERN_FIASCO));
    return true;
}

void CKXCreamery::Serialize(Ostrel::CArchive& archive)
{
    SerializeEmptyBuildingTail(*this, archive);
}

// --- Registration --------------------------------------------------------------------------------

namespace {

// The name given here is the same string as in the class's row in kRegistrations; change both
// together.
template <typename T>
void RegisterAsGameObject(const char* name)
{
    using namespace Ostrel::Reflection;
    InitClass<T>(name);
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

// The mill does not use the template because it registers CGamePlaceObject as a base besides
// IGameObject.
void RegisterMillClass()
{
    using namespace Ostrel::Reflection;
    using T = CKXMill;
    InitClass<T>("KXObjects::CKXMill");
    RegisterBase<T, CGamePlaceObject>();
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

void RegisterFlourHeapClass()
{
    RegisterAsGameObject<CKXMillFlourHeap>("KXObjects::CKXMillFlourHeap");
}
void RegisterWeaverClass()
{
    RegisterAsGameObject<CKXWeaver>("KXObjects::CKXWeaver");
}
void RegisterWineryClass()
{
    RegisterAsGameObject<CKXWinery>("KXObjects::CKXWinery");
}
void RegisterFirepanClass()
{
    RegisterAsGameObject<CKxFirepan>("KXObjects::CKxFirepan");
}
void RegisterCreameryClass()
{
    RegisterAsGameObject<CKXCreamery>("KXObjects::CKXCreamery");
}

// One row for each class, pairing its name with the function that registers it. A new building
// needs a row here as well as its function, or the function is never called.
constexpr std::array kRegistrations = {
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXMill", &RegisterMillClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXMillFlourHeap", &RegisterFlourHeapClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXWeaver", &RegisterWeaverClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXWinery", &RegisterWineryClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKxFirepan", &RegisterFirepanClass},
    Ostrel::Reflection::SStartupRegistration{"KXObjects::CKXCreamery", &RegisterCreameryClass},
};

} // namespace

// The span points into a constant array that lives as long as the program, so the caller may keep
// it. Nothing is registered by this call itself.
std::span<const Ostrel::Reflection::SStartupRegistration> GetProductionTypeRegistrations()
{
    return kRegistrations;
}

} // namespace KXObjects
