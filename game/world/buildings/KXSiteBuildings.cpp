/*
 * Defines the church, the pier and two bridges, which share one pattern: a dropped villager gets
 * the matching build pattern only while the building is under construction. GiveBuildPattern makes
 * that decision for them all, and each class adds its own rules for drawing, hovering and the
 * answer to a drop. Build volumes come from the game defines where a constructor sets one, and
 * Update settles hover or sound before the common building update runs.
 */
#include "game/world/buildings/KXSiteBuildings.h"

#include "engine/reflection/ClassRegistration.h"
#include "game/world/buildings/KXPalace.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace {

using CStageCurve = Ostrel::KeyFramer::CStepCurve<int32_t, float>;

CKXUnit* LiveUnit(const Ostrel::ref_ptr<IGameObject>& villager) noexcept
{
    auto* unit = dynamic_cast<CKXUnit*>(villager.get());
    return unit != nullptr && unit->GetRefCount() > 0 ? unit : nullptr;
}

// The build pattern and true while the building is under construction; false otherwise.
bool GiveBuildPattern(const CKXBuilding& building, const Ostrel::ref_ptr<IGameObject>& villager, int32_t pattern)
{
    CKXUnit* unit = LiveUnit(villager);
    if (unit == nullptr || !building.IsUnderConstruction()) {
        return false;
    }
    unit->AssignPatternById(pattern, 1, true);
    return true;
}

} // namespace

// --- The church ----------------------------------------------------------------------------------

CKXChurch::CKXChurch()
{
    SetHoverAble(true);
    SetBuildVolume(CDef::Get(KXDef::BUILD_CHURCH_VOLUME).intValue);
}

void CKXChurch::Start()
{
    // Started in every state: the update keeps it silent until the church stands.
    PlayObjectSound(KXData::AMB_CHURCH, CGameObjectTarget(), kSoundRadius);
}

void CKXChurch::Update(float dt, float time)
{
    // Set on each update, so the sound follows the active state in both directions. The pointer is
    // tested because the church may have no sound object.
    if (CAmbientSound* sound = GetObjectSound()) {
        sound->SetEnabled(IsActive());
    }
    CKXBuilding::Update(dt, time);
}

// The result of GiveBuildPattern is ignored, so a drop counts as handled even when no work was
// given. The pier and the bridges pass the refusal on.
bool CKXChurch::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    GiveBuildPattern(*this, villager, EPatternID::PATTERN_BUILD_CHURCH);
    return true;
}

void CKXChurch::Serialize(Ostrel::CArchive& archive)
{
    SerializeEmptyBuildingTail(*this, archive);
}

// --- The pier ------------------------------------------------------------------------------------

CKXPier::CKXPier()
{
    SetHoverAble(true);
    SetBuildVolume(CDef::Get(KXDef::BUILD_PIER_VOLUME).intValue);
    // The reference pointer owns the new curve from the start. Its keys give stage 1 at 0, stage 2
    // at 0.5 and stage 3 at 1.
    const Ostrel::ref_ptr<CStageCurve> curve(new CStageCurve);
    curve->AddKey(0.0f, 1);
    curve->AddKey(0.5f, 2);
    curve->AddKey(1.0f, 3);
    SetStageCurve(curve);
}

void CKXPier::Draw()
{
    if (IsConstructionBegun()) {
        CKXBuilding::Draw();
        return;
    }
    // Before construction begins the pier shows its last state: with 4 states, index 3. The sort
    // key is changed along with the state so that depth order fits the picture. The count test
    // also protects back(), which is undefined on an empty list.
    const auto count = static_cast<int32_t>(GetStates().size());
    if (count > 0 && GetCurrentState() != count - 1) {
        SetCurrentState(count - 1);
        SetSortKey(GetStates().back()->sortLine);
    }
    // Goes past CKXBuilding::Draw to the plain place object, so the state chosen above is the one
    // in force.
    CGamePlaceObject::Draw();
}

void CKXPier::Update(float dt, float time)
{
    // Hovering needs construction to have begun, and then either an invisible pier or one that is
    // unbuilt with a build volume other than 0. A visible, finished pier does not react. This
    // replaces the constructor's setting from the first update on.
    SetHoverAble(IsConstructionBegun() && (!IsVisible() || (GetConstructionState() != STATE_BUILT &&
                                                            GetBuildVolume() != 0)));
    CKXBuilding::Update(dt, time);
}

bool CKXPier::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    return GiveBuildPattern(*this, villager, EPatternID::PATTERN_BUILD_PIER);
}

void CKXPier::Serialize(Ostrel::CArchive& archive)
{
    SerializeEmptyBuildingTail(*this, archive);
}

// --- The bridges ---------------------------------------------------------------------------------

CKXBridge::CKXBridge()
{
    SetBuildVolume(CDef::Get(KXDef::BUILD_BRIDGE_VOLUME).intValue);
}

// The empty body means that a bridge enters no blocks of its own into the walk grid.
void CKXBridge::MarkPathBlocks(void* /*walkGrid*/) {}

bool CKXBridge::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // These conditions are the same as in GiveBuildPattern but are tested earlier, so the level
    // event is raised only for a drop that will be accepted.
    if (LiveUnit(villager) == nullptr || !IsUnderConstruction()) {
        return false;
    }
    if (CKXLevel* level = GetLevel()) {
        level->SetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE, 1);
    }
    return GiveBuildPattern(*this, villager, EPatternID::PATTERN_BUILD_BRIDGE);
}

void CKXBridge::OnBuilt()
{
    SetHoverAble(false);
}

CKXChestBridge::CKXChestBridge()
{
    SetHoverAble(true);
}

void CKXChestBridge::Draw()
{
    // Nothing is drawn before construction begins, whereas the pier shows its last state then.
    if (IsConstructionBegun()) {
        CKXBuilding::Draw();
    }
}

bool CKXChestBridge::OnMouseOver(bool dragging)
{
    // Outside construction the base handler is not called at all, so none of its effects take
    // place.
    return IsUnderConstruction() && CKXBuilding::OnMouseOver(dragging);
}

bool CKXChestBridge::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    return GiveBuildPattern(*this, villager, EPatternID::PATTERN_BUILD_CHEST_BRIDGE);
}

void CKXChestBridge::Serialize(Ostrel::CArchive& archive)
{
    SerializeEmptyBuildingTail(*this, archive);
}

// --- Registration --------------------------------------------------------------------------------

namespace {

// The flag adds CKXBuilding and CGamePlaceObject as registered bases. Only CKXBridge asks for it;
// the other three register IGameObject alone.
template <typename T>
void RegisterWithBases(const char* name, bool buildingBases)
{
    using namespace Ostrel::Reflection;
    InitClass<T>(name);
    if (buildingBases) {
        RegisterBase<T, CKXBuilding>();
        RegisterBase<T, CGamePlaceObject>();
    }
    RegisterBase<T, IGameObject>();
    AddDefaultConstructor<T>();
}

} // namespace

void RegisterChurchClass()
{
    RegisterWithBases<CKXChurch>("KXObjects::CKXChurch", false);
}

void RegisterPierClass()
{
    RegisterWithBases<CKXPier>("KXObjects::CKXPier", false);
}

void RegisterBridgeClass()
{
    RegisterWithBases<CKXBridge>("KXObjects::CKXBridge", true);
}

void RegisterChestBridgeClass()
{
    RegisterWithBases<CKXChestBridge>("KXObjects::CKXChestBridge", false);
}

} // namespace KXObjects
