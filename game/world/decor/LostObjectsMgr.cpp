/*
 * Runs a search for hidden items. The manager spawns items from a layer of the level map and lists
 * them in m_entries; a click or a unit only marks an item for removal, and the manager's next
 * Update takes it off the list. Once few are left, Update also points at one of them now and then
 * with a hint effect. An empty list means the search is done: the manager then removes itself and
 * CheckTaskDone completes the task. Items must therefore be spawned or loaded before the first
 * Update.
 */
#include "game/world/decor/LostObjectsMgr.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/tasks/TaskScreens.h"

namespace KXObjects {

namespace PlaceFile = Ostrel::Graphics::PlaceFile;
namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// Tries the level's own map first, then the files the manager knows; null when neither has the
// name.
PlaceFile::CPlaceFile* FindLoadedPlaceFile(const CKXLevel* level, const char* name)
{
    if (level == nullptr) {
        return nullptr;
    }
    if (PlaceFile::CPlaceFile* map = level->GetLevelMap(); map != nullptr && map->GetFileName() == name) {
        return map;
    }
    const KXData::CKXData* data = level->GetData();
    return data != nullptr && data->GetPlaceFileManager() != nullptr ? data->GetPlaceFileManager()->GetPlaceFile(name)
                                                                     : nullptr;
}

CGameObjectTarget CentreOf(const IGameObject& object)
{
    const SObjectRect& bounds = object.GetBounds();
    // Halves are cut towards zero to give whole pixels: edges 10 and 25 give 17.
    return {std::trunc(static_cast<float>(bounds.left + bounds.right) * 0.5f),
            std::trunc(static_cast<float>(bounds.top + bounds.bottom) * 0.5f)};
}

} // namespace

// --- The item ------------------------------------------------------------------------------------

CLostHiddenObject::CLostHiddenObject()
{
    SetVisible(true);
    SetHoverAble(true);
}

// Several finds share one sound. Any other number, including the -1 of an item without an owner,
// gets the plain drop sound.
int32_t CLostHiddenObject::FindSoundFor(int32_t item) noexcept
{
    switch (item) {
    case EFoodItem::FIND_BIRD:
        return KXData::FIND_BIRD;
    case EFoodItem::FIND_HERB:
    case EFoodItem::FIND_SPAM:
    case EFoodItem::FIND_VCARD:
        return KXData::FIND_PAPER;
    case EFoodItem::FIND_PERL:
    case EFoodItem::FIND_ROCK:
        return KXData::FIND_STONE;
    case EFoodItem::FIND_RING:
        return KXData::FIND_JEWEL;
    case EFoodItem::FIND_SQUIRELL:
        return KXData::FIND_SQUIRREL;
    default:
        return KXData::CROP_DROP;
    }
}

void CLostHiddenObject::Draw()
{
    if (const CKXLevel* level = GetLevel()) {
        m_shape.Draw(m_fade, static_cast<float>(level->GetViewOffsetX()), static_cast<float>(level->GetViewOffsetY()));
    }
}

void CLostHiddenObject::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    // The fade grows by dt, so it takes about one second to fill. The step that crosses 1 can go
    // past it, as 0.98 + 0.05 = 1.03, and the next update sets it to 1.
    m_fade = m_fade < 1.0f ? m_fade + dt : 1.0f;
}

// Returns true while the mouse merely rests on the item or a click cannot count yet, and false
// during a drag or once the item is found. The manager is not called; it sees the removal mark in
// its own Update.
bool CLostHiddenObject::OnMouseOver(bool /*dragging*/)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || level->IsMouseDragging()) {
        return false;
    }
    if (level->GetScreen() == nullptr || !level->GetScreen()->GetMouse().WasLeftPressed() || !level->IsInteractive()) {
        return true;
    }
    // An item read before its manager has no owner yet: it is found all the same, with the
    // plain drop sound.
    const int32_t sound = FindSoundFor(m_owner != nullptr ? m_owner->GetItem() : -1);
    if (level->GetData() != nullptr && level->CanPlaySound(sound)) {
        level->GetData()->PlaySound(static_cast<KXData::ESoundID>(sound));
    }
    // The effect is optional: if it cannot be made, the item must still reach the removal mark
    // below, or the search could not be finished by clicking it.
    try {
        level->CreateGlintObject(CentreOf(*this), kFoundEffectFile, nullptr, true);
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("WARNING: a lost item is found without its effect: %s", exception.What());
    }
    SetPendingRemoval(true);
    return false;
}

// A unit's find counts like a click, but without sound or effect.
bool CLostHiddenObject::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    SetPendingRemoval(true);
    return true;
}

void CLostHiddenObject::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    CKXLevel* level = GetLevel();
    // The shape gets its place file through this lookup, so the level must already be set when an
    // item is read.
    const CPlaceObjectShape::PlaceFileLookup lookup = [level](const char* name) {
        return FindLoadedPlaceFile(level, name);
    };
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.Write(&m_fade, sizeof(float));
        m_shape.Serialize(archive, lookup);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    float fade = 0.0f;
    ChunkIO::SerializeFloat(archive, fade);
    m_shape.Serialize(archive, lookup);
    // The fade is taken over only after the shape has been read, so an exception there leaves the
    // old value.
    m_fade = fade;
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- The manager ---------------------------------------------------------------------------------

CLostObjectsMgr::CLostObjectsMgr()
{
    SetVisible(false);
    SetHovered(false);
}

CLostObjectsMgr::~CLostObjectsMgr() = default;

Ostrel::CRandomGenerator& CLostObjectsMgr::GetPickRandom()
{
    // One generator serves all managers and is seeded from the clock on first use. Picks made with
    // it do not advance the global generator, which the hints use.
    static Ostrel::CRandomGenerator generator(
        static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    return generator;
}

void CLostObjectsMgr::Start()
{
    m_hintTimer.Restart(kFirstHintWait);
}

// A negative count spawns every object of the layer in order; otherwise that many are picked at
// random, or fewer when the layer runs out or the tries do. A missing level, map or layer ends in
// the same exception.
void CLostObjectsMgr::SpawnFromLayer(const std::string& layerName, int32_t count)
{
    CKXLevel* level = GetLevel();
    PlaceFile::CPlaceFile* map = level != nullptr ? level->GetLevelMap() : nullptr;
    const PlaceFile::CPlaceLayer* layer = map != nullptr ? map->FindLayer(layerName.c_str()) : nullptr;
    if (layer == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", layerName.c_str(),
                               map != nullptr ? map->GetFileName().c_str() : "");
    }
    if (count < 0) {
        int32_t index = 0;
        for (const PlaceSDK::CPlaceObject* object : layer->m_layer->GetObjects()) {
            SpawnObject(PlaceFile::CPlaceObject::ViewOf(object), index++);
        }
        return;
    }
    for (int32_t made = 0; made < count; ++made) {
        if (!SpawnRandomObject(*layer)) {
            break;
        }
    }
}

bool CLostObjectsMgr::SpawnRandomObject(const PlaceFile::CPlaceLayer& layer)
{
    const auto& objects = layer.m_layer->GetObjects();
    // As many entries as objects means that no place is free. For an empty layer this is 0 >= 0,
    // which also keeps the modulo below from dividing by zero.
    if (m_entries.size() >= objects.size()) {
        return false;
    }
    for (int attempt = 0; attempt < kRandomTries; ++attempt) {
        const auto index = static_cast<int32_t>(GetPickRandom().Next() % static_cast<uint32_t>(objects.size()));
        // Only listed entries count as taken, so the place of an item already found and erased can
        // be picked again. With 9 of 10 places taken a try succeeds one time in ten, hence the
        // limit on tries.
        const bool taken = std::any_of(m_entries.begin(), m_entries.end(),
                                       [index](const SEntry& entry) { return entry.index == index; });
        if (!taken) {
            SpawnObject(PlaceFile::CPlaceObject::ViewOf(objects[static_cast<size_t>(index)]), index);
            return true;
        }
    }
    return false;
}

void CLostObjectsMgr::SpawnObject(PlaceFile::CPlaceObject* placeObject, int32_t index)
{
    CKXLevel* level = GetLevel();
    const Ostrel::ref_ptr<CLostHiddenObject> item(new CLostHiddenObject());
    item->Init(level, placeObject, 0);
    item->Start();
    item->GetShape().Bind(placeObject);
    if (level != nullptr) {
        level->AddObject(Ostrel::ref_ptr<IGameObject>(item.get()));
    }
    item->SetOwner(this);
    // The entry holds its own reference, so the item can still be asked for its removal mark in
    // Update. The index is its position in the layer, which keeps random picks from using a place
    // twice.
    m_entries.push_back({item, index});
}

// Can be called with no hint showing. An effect id of 0 means none, and m_hinted may be set
// without an effect when creating one failed.
void CLostObjectsMgr::ClearHint()
{
    if (m_hintEffect != 0 && GetLevel() != nullptr) {
        GetLevel()->GetGlintManager().RemoveEffect(m_hintEffect);
    }
    m_hintEffect = 0;
    m_hinted = nullptr;
}

void CLostObjectsMgr::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    // The hint must go before the entry lets go of its item, or it would point at something
    // already found. ClearHint does not touch m_entries, so calling it during the erase is
    // allowed.
    std::erase_if(m_entries, [this](const SEntry& entry) {
        if (entry.item != nullptr && !entry.item->IsPendingRemoval()) {
            return false;
        }
        if (entry.item.get() == m_hinted) {
            ClearHint();
        }
        return true;
    });
    if (m_entries.empty()) {
        // The watcher task holds the manager until it has seen the search done.
        SetPendingRemoval(true);
        return;
    }
    // The timer stands still until the list has shrunk to kHintedBelow, so the first wait is
    // counted from then and not from Start.
    if (m_entries.size() > kHintedBelow) {
        return;
    }
    m_hintTimer.Update(dt);
    if (!m_hintTimer.expired) {
        return;
    }
    // Each expiry switches between showing a hint and waiting for the next. m_hinted is tested
    // too, so that a failed effect is followed by the normal wait. If the hinted item is found
    // early, both are clear and the next expiry picks another; the list is not empty here, so the
    // modulo is valid.
    if (m_hintEffect == 0 && m_hinted == nullptr) {
        const SEntry& entry = m_entries[Ostrel::GetRandomGenerator().Next() % static_cast<uint32_t>(m_entries.size())];
        m_hinted = entry.item.get();
        if (CKXLevel* level = GetLevel()) {
            try {
                m_hintEffect = level->GetGlintManager().CreateEffect(kHintFile, nullptr, CentreOf(*entry.item), true, 0.0f);
            } catch (const Ostrel::CException& exception) {
                Ostrel::LogError("WARNING: no hint on a lost item: %s", exception.What());
            }
        }
        m_hintTimer.Restart(kHintShown);
        return;
    }
    m_hintTimer.Restart(kNextHintWait);
    ClearHint();
}

void CLostObjectsMgr::OnShutdown()
{
    if (GetLevel() != nullptr) {
        ClearHint();
    }
}

void CLostObjectsMgr::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    // The task completes only after Update has erased the last found item, not at the click
    // itself.
    if (task != nullptr && m_entries.empty()) {
        task->SetDone(true);
    }
}

void CLostObjectsMgr::DescribeTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task, const KXTasks::CTaskDrawFrame& frame)
{
    if (task == nullptr || task->GetRefCount() <= 0) {
        return;
    }
    CKXLevel* level = GetLevel();
    const Ostrel::ref_ptr<CKXTaskManager> manager = level != nullptr ? level->GetTaskManager() : nullptr;
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel =
        manager != nullptr ? manager->GetContractPanel() : nullptr;
    auto* contract = dynamic_cast<KXTasks::ITaskContractPanel*>(panel.get());
    const Ostrel::CString caption = CKXLocaleManager::GetInstance().GetString("TASK_FIND_LOST_OBJECTS");
    if (contract == nullptr || frame.context == nullptr) {
        // Without the contract panel the task's own panel tells the count.
        task->SetText(std::string(caption.c_str()) + " " + std::to_string(GetRemaining()));
        // The qualified name calls the base version even if the task's class overrides it.
        task->KXTasks::CTaskBase::DrawPanel(frame);
        return;
    }
    contract->SetShowProgress(false);
    contract->SetCaption(caption.c_str());
    contract->SetItems(m_item, 0, GetRemaining(), -1, 0, 0);
    contract->SetTimeBar(0.0f, false);
    // A contract that is not null came from this panel, so the panel is set as well.
    panel->Draw(*frame.context);
}

void CLostObjectsMgr::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    CKXLevel* level = GetLevel();
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        const auto count = static_cast<uint32_t>(m_entries.size());
        archive.Write(&count, sizeof(uint32_t));
        for (const SEntry& entry : m_entries) {
            archive.Write(&entry.index, sizeof(int32_t));
            // Without a level only the index is written. Reading leaves out the reference under
            // the same condition, so both sides need a level, or neither, for the entries to line
            // up.
            if (level != nullptr) {
                level->SerializeObjectPtr(archive, Ostrel::ref_ptr<IGameObject>(entry.item.get()));
            }
        }
        archive.SerializeInt(m_item);
        m_hintTimer.Serialize(archive);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    // Loading replaces the list, so the hint on an old item has to go first. The hint itself is
    // not stored; only its timer is.
    ClearHint();
    m_entries.clear();
    // Each entry takes at least its index and a reference chunk's header: a count beyond that is
    // a damaged save, not a size to reserve.
    const int32_t count = ChunkIO::ReadCount(archive, chunk, sizeof(int32_t) + Ostrel::CFileChunk::HEADER_SIZE);
    for (int32_t at = 0; at < count; ++at) {
        int32_t index = 0;
        archive.Read(&index, sizeof(int32_t));
        const Ostrel::ref_ptr<IGameObject> object =
            level != nullptr ? level->SerializeObjectPtr(archive, nullptr) : nullptr;
        auto* item = dynamic_cast<CLostHiddenObject*>(object.get());
        // Index and reference have been read by now, so leaving the entry out does not shift the
        // ones after it.
        if (item == nullptr) {
            Ostrel::LogError("WARNING: a lost-objects entry names no lost item; it is left out");
            continue;
        }
        // The item's own chunk does not store its owner, so the link is made again here.
        item->SetOwner(this);
        m_entries.push_back({Ostrel::ref_ptr<CLostHiddenObject>(item), index});
    }
    archive.SerializeInt(m_item);
    m_hintTimer.Serialize(archive);
    ChunkIO::SkipToEnd(archive, chunk);
}

// Both classes are registered with a default constructor, so neither may come to need arguments;
// an item gets its shape and owner later, from SpawnObject or from loading.
void RegisterLostObjectsMgrClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CLostObjectsMgr>("KXObjects::CLostObjectsMgr");
    RegisterBase<CLostObjectsMgr, IGameObject>();
    AddDefaultConstructor<CLostObjectsMgr>();
    InitClass<CLostHiddenObject>("KXObjects::CLostHiddenObject");
    RegisterBase<CLostHiddenObject, IGameObject>();
    AddDefaultConstructor<CLostHiddenObject>();
}

} // namespace KXObjects
