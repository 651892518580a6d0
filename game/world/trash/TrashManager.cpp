/*
 * Drops trash items on the map and defines the item that villagers clean. A DROP_TRASH telegram
 * reaches HandleTelegram, which passes its sender to DropNear; that picks a random point around
 * the sender and hands the free point it finds to SpawnTrash, which creates the item, places it
 * and adds it to the level. The sprite loaded in Init is shared by the new items, so Init has to
 * run before the first drop for them to have a picture. A unit used on an item gets a cleaning
 * pattern bound to that item.
 */
#include "game/world/trash/TrashManager.h"

#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// Uniform in [-spread, spread).
float RandomOffset(float spread)
{
    // The factor is 2^-32, which maps a 32-bit number into [0, 1): 0 gives -spread and 2^31 gives
    // 0.
    const double r = static_cast<double>(Ostrel::GetRandomGenerator().Next()) * 2.3283064365386963e-10;
    return static_cast<float>((r * 2.0 - 1.0) * spread);
}

} // namespace

// --- The trash item ------------------------------------------------------------------------------

CKXTrashObj::CKXTrashObj(Ostrel::Graphics::CSprite* sprite) : CKXGrassObj(sprite, 1000, 1000)
{
    // 900 is 30 squared, half of kSize, so the hit circle just fits the 60-unit box. The box spans
    // 970 to 1030 on both axes, around a provisional point that SpawnTrash replaces.
    SetHitRadiusSquared(kHitRadiusSquared);
    SetBounds({1000 - kSize / 2, 1000 - kSize / 2, 1000 + kSize / 2, 1000 + kSize / 2});
}

void CKXTrashObj::Start()
{
    const KXData::CKXData* data = GetLevel() != nullptr ? GetLevel()->GetData() : nullptr;
    if (data == nullptr) {
        return;
    }
    if (Ostrel::Graphics::SprFile::CSprFile* icons = data->GetSprFile("spr/product_icons.spr")) {
        ShowSpriteBalloon(icons->GetSprite("SKILL_TRASH", true));
    }
}

bool CKXTrashObj::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->SetPattern(new KXPatterns::TrashCleanPtr(this), true, true);
    }
    return true;
}

// --- The manager ---------------------------------------------------------------------------------

void CKXTrashManager::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    IGameObject::Init(level, placeObject, id);
    SetVisible(false);
    const KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (data == nullptr) {
        return;
    }
    // The level goes on without trash pictures rather than failing its load.
    try {
        // On an exception m_trashSprite keeps its value, null on a first Init, and CreateTrash
        // passes that on to new items.
        m_trashSprite = data->GetSprFile("spr/objects.spr")->GetSprite("trash", true);
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("ERROR: %s", exception.What());
    }
}

// A DROP_TRASH telegram without a sender still counts as handled, although nothing is dropped.
bool CKXTrashManager::HandleTelegram(CTelegram* telegram)
{
    if (telegram->GetId() != ETelegramID::DROP_TRASH) {
        return false;
    }
    if (const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender()) {
        DropNear(*sender);
    }
    return true;
}

void CKXTrashManager::DropNear(const IGameObject& sender)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    const Ostrel::Geometry::CPoint at = sender.GetLocation();
    const float dx = RandomOffset(kDropSpread);
    const float dy = RandomOffset(kDropSpread);
    float x = static_cast<float>(at.x) + dx;
    float y = static_cast<float>(at.y) + dy;
    if (level->FindNearestFreePoint(x, y)) {
        SpawnTrash(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
}

Ostrel::ref_ptr<CKXTrashObj> CKXTrashManager::CreateTrash()
{
    const Ostrel::ref_ptr<CKXTrashObj> trash(new CKXTrashObj(m_trashSprite));
    // Init comes first, since Start takes the balloon's icon from the level's data.
    trash->Init(GetLevel(), nullptr, 0);
    trash->Start();
    return trash;
}

Ostrel::ref_ptr<CKXTrashObj> CKXTrashManager::SpawnTrash(int32_t x, int32_t y)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return nullptr;
    }
    const Ostrel::ref_ptr<CKXTrashObj> trash = CreateTrash();
    float px = static_cast<float>(x);
    float py = static_cast<float>(y);
    // The result is not checked: the item is placed even when no free point was found. DropNear
    // makes that check before it calls.
    level->FindNearestFreePoint(px, py);
    // Cut to whole units. Position and bounds are both set before the level gets the item.
    trash->SetPosition(static_cast<float>(static_cast<int32_t>(px)), static_cast<float>(static_cast<int32_t>(py)));
    trash->UpdateBounds();
    level->AddObject(trash);
    return trash;
}

void CKXTrashManager::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.EndChunk();
        return;
    }
    // Checked, so that a record of another kind is not taken for this one.
    const Ostrel::CFileChunk chunk = ChunkIO::ReadChunkIn(archive, kSaveChunkId, std::numeric_limits<int64_t>::max());
    ChunkIO::SkipToEnd(archive, chunk);
}

void RegisterTrashManagerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXTrashManager>("KXObjects::CKXTrashManager");
    RegisterBase<CKXTrashManager, IGameObject>();
    AddDefaultConstructor<CKXTrashManager>();
}

} // namespace KXObjects
