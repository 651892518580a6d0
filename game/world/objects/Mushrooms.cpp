/*
 * Puts mushrooms on the map and lets villagers pick them. The manager's Update counts down while
 * the level's event flag allows it. SpawnAt builds a mushroom, gives it to the level and lists it
 * in the manager's auto-finder, whose item count in turn sets the pace of the countdown. A
 * mushroom's kind, 1 or 2, decides its frame, the amount handed to the picking pattern and what is
 * saved. The end of the file holds the class registrations for the map object kinds.
 */
#include "game/world/objects/Mushrooms.h"

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/PositionSets.h"
#include "game/world/objects/AreaTrigger.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/DragableObj.h"
#include "game/world/objects/FishingRods.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;

// Handed to CreateAutoFinder together with the finder, as the counterpart of the new in Init.
void DestroyFinder(IAutoFinderObj* finder)
{
    delete finder;
}

} // namespace

// --- The mushroom --------------------------------------------------------------------------------

CKXMushroom::CKXMushroom()
{
    SetHoverAble(true);
    // 1600 is 40 squared, and 40 is half of kSize, so the hit circle just touches the sides of the
    // square set below.
    SetHitRadiusSquared(kHitRadiusSquared);
    // The first bounds give the object its size: an 80 x 80 square around the position.
    SetBounds({-kSize / 2, -kSize / 2, kSize / 2, kSize / 2});
}

void CKXMushroom::Start()
{
    CKXGrassObj::Start();
    const CKXLevel* level = GetLevel();
    // A level without its object sprites (tools, benchmarks) draws no mushroom; a sprite file without
    // the mushroom is broken data.
    if (Ostrel::Graphics::SprFile::CSprFile* sprites = level != nullptr ? level->GetObjectSprites() : nullptr) {
        SetSprite(sprites->GetSprite(kSpriteName, true));
    }
    // The remainder runs from 0 to 99, and 90 to 99 give the double mushroom: about one in ten.
    // The frame is the kind less 1, so frame 0 is the single and frame 1 the double.
    m_mushroomKind = Ostrel::GetRandomGenerator().Next() % 100 >= 90 ? 2 : 1;
    SetFrame(m_mushroomKind - 1);
    const CFoodTables& tables = GetFoodTables();
    // The table may be shorter than the enum or lack the icon; the mushroom then simply has no
    // balloon.
    if (static_cast<size_t>(EFoodItem::FOOD_MUSHROOM) < tables.foodItems.size()) {
        if (Ostrel::Graphics::CSprite* icon = tables.foodItems[EFoodItem::FOOD_MUSHROOM].icon) {
            ShowSpriteBalloon(icon);
        }
    }
}

void CKXMushroom::Draw()
{
    // SetMushroomKind changes the number alone, so the frame is brought in line here before each
    // drawing.
    SetFrame(m_mushroomKind - 1);
    CKXGrassObj::Draw();
}

bool CKXMushroom::OnMouseOver(bool dragging)
{
    return CKXGrassObj::OnMouseOver(dragging);
}

bool CKXMushroom::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // An object that is not a CKXUnit gets no pattern, yet the use is still answered with true.
    // The kind goes along as the amount, so a double mushroom passes 2.
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->SetPattern(new KXPatterns::PickUpMushroom(this, static_cast<float>(m_mushroomKind)), true, true);
    }
    return true;
}

float CKXMushroom::GetLifeTime() const
{
    return CDef::Get(KXDef::MUSHROOM_SHOW_TIME).floatValue;
}

void CKXMushroom::Serialize(Ostrel::CArchive& archive)
{
    // The base record comes before the mushroom's own chunk in both directions; changing the order
    // on one side would make saves unreadable.
    CKXGrassObj::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.SerializeInt(m_mushroomKind);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    // The value goes into a local first and reaches the member after the range check, so a refused
    // save leaves the kind as it was.
    int32_t kind = archive.ReadInt32();
    chunk.Check(archive);
    // The kind picks the frame and the amount carried: nothing else may come from a save.
    if (kind != 1 && kind != 2) {
        Ostrel::ThrowException("Serialize: mushroom kind %d out of range", kind);
    }
    m_mushroomKind = kind;
    SetFrame(kind - 1);
}

// --- The manager ---------------------------------------------------------------------------------

CKXMushroomManager::CKXMushroomManager()
{
    SetActive(true);
}

void CKXMushroomManager::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    CBaseGrassObjectManager::Init(level, placeObject, id);
    // Made here rather than with the object: the finder looks back at its owner, which would keep
    // a manager that never joins a level (and so is never shut down) alive for good.
    if (GetAutoFinder() == nullptr) {
        // A second Init keeps the finder that is there, together with the mushrooms it lists.
        CreateAutoFinder(new IAutoFinderObj(this), &DestroyFinder);
    }
}

void CKXMushroomManager::Start()
{
    CBaseGrassObjectManager::Start();
    const CDefValue& interval = CDef::Get(KXDef::MUSHROOM_APPEAR_INTERVAL);
    // The one setting carries both spawn delays, as the x and y of a vector.
    SetSpawnDelays(interval.vectorX, interval.vectorY);
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetRandomPosManager() != nullptr) {
        SetPositionSet(&level->GetRandomPosManager()->GetPlaceSet(kPositionSet));
    }
    RandomizeSpawnDelay();
}

void CKXMushroomManager::Update(float dt, float /*time*/)
{
    const CKXLevel* level = GetLevel();
    // Leaving here skips the finder's upkeep as well as the countdown, so the remaining delay
    // stands still and resumes when the flag is set again.
    if (level == nullptr || level->GetEventFlag(ELevelEvent::ALLOW_MUSHROOMS) == 0) {
        return;
    }
    IAutoFinderObj* finder = GetAutoFinder();
    // A missing finder counts as no mushroom waiting. With an empty list a dt of 0.1 is counted as
    // 0.2.
    const bool noneWaiting = finder == nullptr || finder->GetItemCount() == 0;
    CountDownAndSpawn(noneWaiting ? dt * 2.0f : dt);
    if (finder != nullptr) {
        // This runs after the countdown, so a target removed here affects the pace from the next
        // update on.
        finder->RemoveDeadTargets(dt);
    }
}

void CKXMushroomManager::SpawnAt(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<CKXMushroom> mushroom(new CKXMushroom());
    mushroom->Init(level, nullptr, 0);
    // The mushroom is set up fully, with sprite, kind, position and bounds, before AddObject makes
    // it part of the level.
    mushroom->Start();
    float px = static_cast<float>(x);
    float py = static_cast<float>(y);
    // The requested point is a starting point for the search, so the mushroom may end up beside
    // it.
    level->FindNearestFreePoint(px, py);
    // The casts cut the fraction to give whole coordinates: 120.7 becomes 120. The bounds are
    // updated afterwards because they must follow the new position.
    mushroom->SetPosition(static_cast<float>(static_cast<int32_t>(px)), static_cast<float>(static_cast<int32_t>(py)));
    mushroom->UpdateBounds();
    level->AddObject(mushroom);
    if (IAutoFinderObj* finder = GetAutoFinder()) {
        // The finder is given a plain pointer. The local reference ends with this method, by which
        // time the level has been handed the object.
        finder->AddItem(mushroom.get());
    }
}

void RegisterMushroomClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXMushroom>("KXObjects::CKXMushroom");
    RegisterBase<CKXMushroom, IGameObject>();
    AddDefaultConstructor<CKXMushroom>();
}

void RegisterMushroomManagerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXMushroomManager>("KXObjects::CKXMushroomManager");
    RegisterBase<CKXMushroomManager, CBaseGrassObjectManager>();
    AddDefaultConstructor<CKXMushroomManager>();
}

std::span<const Ostrel::Reflection::SStartupRegistration> GetMapObjectKindRegistrations()
{
    // The returned span only points at these rows, so they must be static to outlive the call.
    static const Ostrel::Reflection::SStartupRegistration kRows[] = {
        {"KXObjects::CKXAreaTrigger", &RegisterAreaTriggerClass},
        {"KXObjects::CKXDragableObj", &RegisterDragableObjClass},
        {"KXObjects::CFishingRod", &RegisterFishingRodClass},
        {"KXObjects::CFishingRodsManager", &RegisterFishingRodsManagerClass},
        {"KXObjects::CKXGrassObj", &RegisterGrassObjectClass},
        {"KXObjects::CBaseGrassObjectManager", &RegisterGrassObjectManagerClass},
        {"KXObjects::CKXMushroom", &RegisterMushroomClass},
        {"KXObjects::CKXMushroomManager", &RegisterMushroomManagerClass},
    };
    return kRows;
}

} // namespace KXObjects
