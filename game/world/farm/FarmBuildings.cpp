/*
 * Implements the hen house and the sheep fold, along with small helpers that the crop plants share
 * for food balloons and empty save chunks. Each building takes its build volume from a define when
 * constructed, and its Start runs the base start before adding the balloon and the ambient sound.
 * Update then keeps that sound in step with the active state, and UseByUnit gives a villager the
 * building pattern during construction and a production pattern afterwards.
 */
#include "game/world/farm/FarmBuildings.h"

#include <array>

#include "engine/foundation/Archive.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace FarmBuildings {

// Runs on every update of a building, so a change of the active state reaches the sound without
// SetActive having to know of it. A building without a sound is left alone.
void TieSoundToActive(CGamePlaceObject& building)
{
    if (CAmbientSound* sound = building.GetObjectSound()) {
        sound->SetEnabled(building.IsActive());
    }
}

void ShowFoodBalloon(IGameObject& object, int32_t foodItem)
{
    const CFoodTables& tables = GetFoodTables();
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. An id
    // outside the table or an entry without an icon shows no balloon.
    if (foodItem >= 0 && static_cast<size_t>(foodItem) < tables.foodItems.size()) {
        if (Ostrel::Graphics::CSprite* icon = tables.foodItems[static_cast<size_t>(foodItem)].icon) {
            object.ShowSpriteBalloon(icon);
        }
    }
}

void SerializeEmptyChunk(Ostrel::CArchive& archive, int32_t id)
{
    if (archive.IsWriting()) {
        KXCommands::ChunkIO::BeginPlain(archive, id);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = KXCommands::ChunkIO::ReadPlain(archive, id);
    // Moves to the end of the chunk instead of expecting it to be empty, so a chunk that does hold
    // data is passed over and the next record is read from the right place.
    KXCommands::ChunkIO::SkipToEnd(archive, chunk);
}

} // namespace FarmBuildings

namespace {

void GivePattern(const Ostrel::ref_ptr<IGameObject>& villager, int32_t pattern)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(pattern, 1, true);
    }
}

} // namespace

// --- The hen house -------------------------------------------------------------------------------

CKXHenHouse::CKXHenHouse()
{
    SetHoverAble(true);
    // The define is read once here, so it must be loaded before the building is created; a later
    // change does not reach this object.
    SetBuildVolume(CDef::Get(KXDef::BUILD_HEN_HOUSE_VOLUME).intValue);
}

void CKXHenHouse::Start()
{
    CKXBuilding::Start();
    FarmBuildings::ShowFoodBalloon(*this, EFoodItem::FOOD_EGG);
    PlayObjectSound(KXData::AMB_HEN_HOUSE, CGameObjectTarget(this, 0, 0), kSoundRadius);
}

void CKXHenHouse::Update(float dt, float time)
{
    FarmBuildings::TieSoundToActive(*this);
    CKXBuilding::Update(dt, time);
}

bool CKXHenHouse::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // Asked anew at each drop, so the same building gives construction work until it is finished
    // and egg collecting from then on.
    GivePattern(villager, IsUnderConstruction() ? EPatternID::PATTERN_BUILD_HEN_HOUSE : EPatternID::PATTERN_FIND_EGGS);
    return true;
}

void CKXHenHouse::Serialize(Ostrel::CArchive& archive)
{
    // The building's own record comes first when writing and when reading; swapping the two calls
    // would make existing saves unreadable.
    CKXBuilding::Serialize(archive);
    FarmBuildings::SerializeEmptyChunk(archive, kSaveChunkId);
}

// --- The sheep fold ------------------------------------------------------------------------------

CKXSheepFold::CKXSheepFold()
{
    SetHoverAble(true);
    SetBuildVolume(CDef::Get(KXDef::BUILD_SHEEPFOLD_VOLUME).intValue);
}

void CKXSheepFold::Start()
{
    CKXBuilding::Start();
    // The upgrades are passed as a list, here with a single entry, so another one needs both its
    // id and a larger array size.
    constexpr std::array<int32_t, 1> kUpgrades = {SHEEPFOLD_UP};
    CreateUpgradesManager(kUpgrades);
    FarmBuildings::ShowFoodBalloon(*this, EFoodItem::FOOD_WOOL);
    PlayObjectSound(KXData::AMB_SHEEPFOLD, CGameObjectTarget(this, 0, 0), kSoundRadius);
}

void CKXSheepFold::Update(float dt, float time)
{
    FarmBuildings::TieSoundToActive(*this);
    CKXBuilding::Update(dt, time);
}

bool CKXSheepFold::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // Construction is the starting choice and is replaced only for a finished fold, which then
    // gives threads with an active weaver and wool when the weaver is missing or inactive.
    int32_t pattern = EPatternID::PATTERN_BUILD_SHEEPFOLD;
    if (!IsUnderConstruction()) {
        // A level without the weaver makes wool.
        const CKXLevel* level = GetLevel();
        const Ostrel::ref_ptr<IGameObject> weaver = level != nullptr ? level->GetObjectByID(WEAVER) : nullptr;
        const bool weaving = weaver != nullptr && weaver->GetRefCount() > 0 && weaver->IsActive();
        pattern = weaving ? EPatternID::PATTERN_MAKE_THREADS : EPatternID::PATTERN_MAKE_WOOL;
    }
    GivePattern(villager, pattern);
    return true;
}

void CKXSheepFold::Serialize(Ostrel::CArchive& archive)
{
    CKXBuilding::Serialize(archive);
    FarmBuildings::SerializeEmptyChunk(archive, kSaveChunkId);
}

// --- Registration --------------------------------------------------------------------------------

void RegisterHenHouseClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXHenHouse>("KXObjects::CKXHenHouse");
    // IGameObject is registered as the base, not the C++ parent CKXBuilding; the sheep fold does
    // the same.
    RegisterBase<CKXHenHouse, IGameObject>();
    AddDefaultConstructor<CKXHenHouse>();
}

void RegisterSheepFoldClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXSheepFold>("KXObjects::CKXSheepFold");
    RegisterBase<CKXSheepFold, IGameObject>();
    AddDefaultConstructor<CKXSheepFold>();
}

} // namespace KXObjects
