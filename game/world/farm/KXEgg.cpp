/*
 * Holds the eggs on the map and the manager that makes and counts them. A chicken finds the
 * manager through FindEggManager, and AddEgg builds an egg, puts it in the level and enters it in
 * the finder, whose item count is held against the cap. A villager dropped on an egg gets a
 * pick-up pattern, and the PICKED_UP telegram ends in OnTaken. The manager needs Init for its
 * finder and Start for its nesting areas; before that it adds no eggs and reports no areas.
 */
#include "game/world/farm/KXEgg.h"

#include "engine/foundation/Archive.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/PositionSets.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;

// Handed over together with the finder in Init, as the counterpart of the new there.
void DestroyFinder(IAutoFinderObj* finder)
{
    delete finder;
}

} // namespace

// --- The egg -------------------------------------------------------------------------------------

CKXEgg::CKXEgg() : CKXGrassObj(nullptr, 0, 0)
{
    // Stored squared, 55 * 55 = 3025, to be compared with squared distances.
    SetHitRadiusSquared(kHitRadius * kHitRadius);
    SetBounds({-kSize / 2, -kSize / 2, kSize / 2, kSize / 2});
}

void CKXEgg::Start()
{
    CKXGrassObj::Start();
    // A level without its object sprites (tools, benchmarks) draws no egg; a sprite file without the
    // egg is broken data.
    const CKXLevel* level = GetLevel();
    if (Ostrel::Graphics::SprFile::CSprFile* sprites = level != nullptr ? level->GetObjectSprites() : nullptr) {
        SetSprite(sprites->GetSprite(kSpriteName, true));
    }
}

float CKXEgg::GetLifeTime() const
{
    return CDef::Get(KXDef::EGG_DISAPPEAR_TIME).floatValue;
}

bool CKXEgg::HandleTelegram(CTelegram* telegram)
{
    // The sender of this telegram is taken to be the villager; every other telegram goes to the
    // base class.
    if (telegram->GetId() == ETelegramID::PICKED_UP) {
        OnTaken(telegram->GetSender());
        return true;
    }
    return CKXGrassObj::HandleTelegram(telegram);
}

void CKXEgg::OnTaken(const Ostrel::ref_ptr<IGameObject>& villager)
{
    // Visibility doubles as the mark that the egg is still there to take. The first call hides the
    // egg and flags it for removal; a telegram that arrives after that finds it hidden and takes
    // the path below.
    if (IsVisible()) {
        SetVisible(false);
        SetPendingRemoval(true);
        return;
    }
    if (villager == nullptr) {
        return;
    }
    SendTelegram(villager.get(), ETelegramID::CANCEL_COMMAND, nullptr, 0.0f);
    // Only a CKXUnit has something to carry; any other sender just gets its command cancelled.
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    }
}

bool CKXEgg::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // A null villager or one of another class fails the cast and gets no pattern, yet the call
    // still returns true.
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->SetPattern(new KXPatterns::EggPickUpPtr(this), true, true);
    }
    return true;
}

void CKXEgg::Serialize(Ostrel::CArchive& archive)
{
    CKXGrassObj::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId, "KXEgg:: Serialize Error");
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- The manager ---------------------------------------------------------------------------------

CKXEggManager::CKXEggManager()
{
    SetActive(true);
    SetVisible(false);
    SetHoverAble(false);
}

void CKXEggManager::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    CBaseGrassObjectManager::Init(level, placeObject, id);
    // Made here rather than with the object: the finder looks back at its owner, which would keep
    // a manager that never joins a level alive for good.
    if (GetAutoFinder() == nullptr) {
        CreateAutoFinder(new IAutoFinderObj(this), &DestroyFinder);
    }
}

void CKXEggManager::Start()
{
    CBaseGrassObjectManager::Start();
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->GetRandomPosManager() != nullptr) {
        // The manager keeps a pointer to the level's set, not a copy of its own. Without a random
        // position manager the pointer is not set here, and OnBuy and the nesting step in CKXChick
        // rely on HasNestingAreas to notice.
        SetPositionSet(&level->GetRandomPosManager()->GetPlaceSet(kPositionSet));
    }
    RandomizeSpawnDelay();
}

void CKXEggManager::Update(float dt, float time)
{
    // The base's timed spawning is not used: chickens lay the eggs.
    IGameObject::Update(dt, time);
    if (IAutoFinderObj* finder = GetAutoFinder()) {
        // Each item the finder drops here frees a place under the cap in AddEgg.
        finder->RemoveDeadTargets(dt);
    }
}

void CKXEggManager::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.EndChunk();
        return;
    }
    ChunkIO::CScoped chunk(archive, kSaveChunkId);
}

bool CKXEggManager::HasNestingAreas() const noexcept
{
    const CRandomPosManager::SPositionSet* set = GetPositionSet();
    return set != nullptr && !set->entries.empty();
}

size_t CKXEggManager::GetEggCount() const noexcept
{
    const IAutoFinderObj* finder = GetAutoFinder();
    return finder != nullptr ? finder->GetItemCount() : 0;
}

Ostrel::ref_ptr<CKXEgg> CKXEggManager::AddEgg(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    IAutoFinderObj* finder = GetAutoFinder();
    if (level == nullptr || finder == nullptr) {
        return nullptr;
    }
    const int32_t cap = CDef::Get(KXDef::CHICKEN_EGGS_MAX).intValue;
    // Compared as signed numbers, so a negative cap allows no eggs instead of turning into a huge
    // unsigned one. With a cap of 5, a count of 4 still lets one more in and a count of 5 returns
    // null.
    if (static_cast<int64_t>(finder->GetItemCount()) >= cap) {
        return nullptr;
    }
    const Ostrel::ref_ptr<CKXEgg> egg(new CKXEgg());
    // Init has to come before Start, which looks up the sprite through the egg's level.
    egg->Init(level, nullptr, 0);
    egg->Start();
    float px = static_cast<float>(x);
    float py = static_cast<float>(y);
    level->FindNearestFreePoint(px, py);
    // The search has changed px and py in place; the egg is put on whole pixels, with the fraction
    // cut off. The bounds are updated after this because the constructor set them around the
    // origin.
    egg->SetPosition(static_cast<float>(static_cast<int32_t>(px)), static_cast<float>(static_cast<int32_t>(py)));
    egg->UpdateBounds();
    level->AddObject(egg);
    finder->AddItem(egg.get());
    return egg;
}

CKXEggManager* FindEggManager(const CKXLevel* level)
{
    // An object with this id but of another class gives null, just as a missing one or a null
    // level does, so callers have a single case to check.
    return level != nullptr ? dynamic_cast<CKXEggManager*>(level->FindObjectByID(EGGS_MANAGER)) : nullptr;
}

void RegisterEggClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXEgg>("KXObjects::CKXEgg");
    RegisterBase<CKXEgg, IGameObject>();
    AddDefaultConstructor<CKXEgg>();
}

void RegisterEggManagerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXEggManager>("KXObjects::CKXEggManager");
    RegisterBase<CKXEggManager, IGameObject>();
    AddDefaultConstructor<CKXEggManager>();
}

} // namespace KXObjects
