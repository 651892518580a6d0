/*
 * Scatters trash over places marked in the level's layout, counts what lies about and lets
 * villagers clean it up. The manager's Init makes the finder, Start gathers the candidate places,
 * and Update publishes the count and runs the timer that leads to a new item. Random and scripted
 * trash both pass through SpawnTrash, which gives the item to the level and to the finder. The
 * finder's list is the shared state: the count, the search for a free place and the task's text
 * and completion all read it.
 */
#include "game/world/trash/EventTrash.h"

#include <cmath>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

namespace ChunkIO = KXCommands::ChunkIO;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

namespace {

constexpr int32_t kTrashCountSlot = 8;

// Passed along with the finder, so that what was made with new here is also deleted here.
void DestroyFinder(IAutoFinderObj* finder)
{
    delete finder;
}

// The layout's layer of that name, which must be there.
PlaceFile::CPlaceLayer& RequireLayer(const CKXLevel* level, const char* name)
{
    // A reference can't stand for "none", so a missing layout is thrown. Start catches such
    // exceptions, while SpawnLayerTrash lets them through to its caller.
    PlaceFile::CPlaceFile* layout = level != nullptr ? level->GetLevelMap() : nullptr;
    if (layout == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", name, "");
    }
    return *layout->GetLayer(name);
}

} // namespace

// --- The item ------------------------------------------------------------------------------------

CKXTrashEventObj::CKXTrashEventObj()
{
    SetHitRadiusSquared(kHitRadiusSquared);
    SetBounds({-kSize / 2, -kSize / 2, kSize / 2, kSize / 2});
    // The item outlasts the pick-up itself; OnTaken is what marks it for removal.
    SetRemovedOnPickUp(false);
    SetVisible(true);
}

void CKXTrashEventObj::Start()
{
    ShowWishBalloon(EWish::WISH_TRASH_CLEAN);
}

// The villager's cleaning pattern is bound to this very item. The drop counts as taken, and the
// hint flag is raised, even if the object is no CKXUnit.
bool CKXTrashEventObj::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->SetPattern(new KXPatterns::TrashCleanPtr(this), true, true);
    }
    // Written only while it is 0, so another value already there is left alone.
    if (CKXLevel* level = GetLevel(); level != nullptr && level->GetEventFlag(ELevelEvent::HINT_DROP_UNIT_ON_TRASH) == 0) {
        level->SetEventFlag(ELevelEvent::HINT_DROP_UNIT_ON_TRASH, 1);
    }
    return true;
}

void CKXTrashEventObj::OnTaken(const Ostrel::ref_ptr<IGameObject>& villager)
{
    CKXGrassObj::OnTaken(villager);
    // Only marks the item, which still exists when this call returns.
    SetPendingRemoval(true);
}

void CKXTrashEventObj::Serialize(Ostrel::CArchive& archive)
{
    CKXPlaceGrassObj::Serialize(archive);
    const ChunkIO::CScoped chunk(archive, kSaveChunkId);
    if (archive.IsWriting()) {
        archive.Write(&m_candidateIndex, 4);
    } else {
        m_candidateIndex = archive.ReadInt32();
    }
}

// --- The manager ---------------------------------------------------------------------------------

CKXEventTrashManager::CKXEventTrashManager()
{
    SetVisible(false);
}

void CKXEventTrashManager::Init(CKXLevel* level, PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    IGameObject::Init(level, placeObject, id);
    // Made here rather than with the object: the finder looks back at its owner, which would keep
    // a manager that never joins a level alive for good.
    if (GetAutoFinder() == nullptr) {
        // A second Init keeps the finder that is there, and with it the items already counted.
        CreateAutoFinder(new IAutoFinderObj(this), &DestroyFinder);
    }
}

void CKXEventTrashManager::Start()
{
    // Start may run again, and without this each place would be listed twice.
    m_candidates.clear();
    // A level without a layout has no places; one whose layout lacks the layer says so and goes on
    // without random trash.
    if (GetLevel() == nullptr || GetLevel()->GetLevelMap() == nullptr) {
        return;
    }
    try {
        PlaceFile::CPlaceLayer& layer = RequireLayer(GetLevel(), kCandidatesLayer);
        for (const PlaceSDK::CPlaceObject* object : layer.m_layer->GetObjects()) {
            // Objects without a view are left out, so an index here can differ from the position
            // in the layer: of A, B and C with no view for B, C gets index 1. The entries are
            // plain pointers into the layout and must not outlive it.
            if (PlaceFile::CPlaceObject* view = PlaceFile::CPlaceObject::ViewOf(object)) {
                m_candidates.push_back(view);
            }
        }
    } catch (const Ostrel::CException& exception) {
        Ostrel::LogError("ERROR: %s", exception.What());
    }
}

size_t CKXEventTrashManager::GetItemCount() const noexcept
{
    const IAutoFinderObj* finder = GetAutoFinder();
    // No finder counts as no trash, which CheckTaskDone takes as done.
    return finder != nullptr ? finder->GetItemCount() : 0;
}

float CKXEventTrashManager::DrawInterval()
{
    const CDefValue& interval = CDef::Get(KXDef::RANDOM_TRASH_INTERVAL);
    const int32_t minimum = interval.pointX;
    const int32_t maximum = interval.pointY;
    // A range the wrong way round would wrap to an interval of years.
    if (maximum <= minimum) {
        return static_cast<float>(minimum);
    }
    // The upper end is not drawn: for 60 and 90 the span is 30 and the result lies between 60 and
    // 89. The early return above also keeps the span from being 0, which the remainder could not
    // take.
    const uint32_t span = static_cast<uint32_t>(maximum) - static_cast<uint32_t>(minimum);
    return static_cast<float>(static_cast<uint32_t>(minimum) + Ostrel::GetRandomGenerator().Next() % span);
}

void CKXEventTrashManager::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    // Counted before the dead targets are removed, so an item dropped in this update leaves the
    // published number in the next one.
    const auto count = static_cast<int32_t>(GetItemCount());
    CDefValue& published = CDef::Get(KXDef::G_NUM_TRASHES);
    published.intValue = count;
    published.changed = true;
    CKXLevel* level = GetLevel();
    if (level != nullptr) {
        level->SetUserDataValue(kTrashCountSlot, count);
    }
    if (IAutoFinderObj* finder = GetAutoFinder()) {
        finder->RemoveDeadTargets(dt);
    }
    // Covers the first update, a loaded timer of 0 and the update after an expiry alike. The
    // overshoot is not carried over: a timer that ended at -0.01 is simply replaced by a new
    // interval.
    if (m_timer <= 0.0f) {
        m_timer = DrawInterval();
    }
    // While the flag is down the timer stands still and keeps the time it had left.
    if (level != nullptr && level->GetEventFlag(ELevelEvent::ALLOW_RANDOM_TRASH) != 0) {
        m_timer -= dt;
        if (m_timer <= 0.0f) {
            SpawnRandomTrash();
        }
    }
}

bool CKXEventTrashManager::SpawnRandomTrash()
{
    // Also protects the remainder below from a division by zero.
    if (m_candidates.empty()) {
        return false;
    }
    const IAutoFinderObj* finder = GetAutoFinder();
    // Starts at a random place and walks round the ring, trying each one once. With four places
    // and a start at 2 the order is 2, 3, 0, 1.
    size_t index = Ostrel::GetRandomGenerator().Next() % m_candidates.size();
    for (size_t tries = 0; tries < m_candidates.size(); ++tries) {
        const PlaceFile::CPlaceObject* place = m_candidates[index];
        bool taken = false;
        if (finder != nullptr) {
            for (const Ostrel::ref_ptr<IGameObject>& item : finder->GetItems()) {
                // A place is recognised by its name, which SpawnTrash copies to the item. Places
                // that share a name therefore count as one, and trash on one blocks the others.
                if (item != nullptr && item->GetName() == place->GetObject()->m_name) {
                    taken = true;
                    break;
                }
            }
        }
        if (!taken) {
            SpawnTrash(m_candidates[index], static_cast<int32_t>(index));
            return true;
        }
        index = (index + 1) % m_candidates.size();
    }
    return false;
}

void CKXEventTrashManager::SpawnLayerTrash(const char* layerName)
{
    PlaceFile::CPlaceLayer& layer = RequireLayer(GetLevel(), layerName);
    int32_t position = 0;
    for (const PlaceSDK::CPlaceObject* object : layer.m_layer->GetObjects()) {
        if (PlaceFile::CPlaceObject* view = PlaceFile::CPlaceObject::ViewOf(object)) {
            // The offset keeps the layer's position in the index. Here skipped objects are
            // counted, unlike in Start: C in the example of A, B and C gets kLayerIndexBase + 2.
            // Whether trash already lies there is not asked.
            SpawnTrash(view, CKXTrashEventObj::kLayerIndexBase + position);
        }
        ++position;
    }
}

// Sets up the item completely before the level and the finder see it. The name must be the
// place's, since the search for a free place compares the two. Returns null without a level or a
// place.
Ostrel::ref_ptr<CKXTrashEventObj> CKXEventTrashManager::SpawnTrash(PlaceFile::CPlaceObject* place, int32_t index)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || place == nullptr) {
        return nullptr;
    }
    const Ostrel::ref_ptr<CKXTrashEventObj> item(new CKXTrashEventObj());
    item->SetName(place->GetObject()->m_name);
    item->Init(level, place, 0);
    item->Start();
    item->SetCandidateIndex(index);
    level->AddObject(item);
    if (IAutoFinderObj* finder = GetAutoFinder()) {
        finder->AddItem(item.get());
    }
    return item;
}

void CKXEventTrashManager::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    // True as well when no trash has been spawned yet.
    if (task != nullptr && GetItemCount() == 0) {
        task->SetDone(true);
    }
}

// Replaces the first %i or %d by hand, so a translated text is not used as a printf format. "%i of
// %d" with 3 gives "3 of %d", and a % at the very end is copied as it is.
std::string CKXEventTrashManager::FormatRemain(const std::string& text, size_t count)
{
    std::string result;
    bool placed = false;
    for (size_t at = 0; at < text.size(); ++at) {
        if (!placed && text[at] == '%' && at + 1 < text.size() && (text[at + 1] == 'i' || text[at + 1] == 'd')) {
            result += std::to_string(count);
            placed = true;
            ++at;
            continue;
        }
        result += text[at];
    }
    return result;
}

void CKXEventTrashManager::DescribeTask(Ostrel::ref_ptr<KXTasks::CTaskBase> task, const KXTasks::CTaskDrawFrame& frame)
{
    if (task == nullptr) {
        return;
    }
    CKXLocaleManager& locale = CKXLocaleManager::GetInstance();
    if (task->IsComplete()) {
        task->SetText(locale.GetString("TASK_TRASH_COMPLETE").c_str());
    } else {
        task->SetText(FormatRemain(locale.GetString("TASK_TRASH_REMAIN").c_str(), GetItemCount()));
    }
    // The qualified name runs CTaskBase's own DrawPanel and bypasses an override, so one that
    // calls this method can't end up in a loop.
    task->KXTasks::CTaskBase::DrawPanel(frame);
}

void CKXEventTrashManager::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        ChunkIO::SerializeFloat(archive, m_timer);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    float timer = 0.0f;
    ChunkIO::SerializeFloat(archive, timer);
    chunk.Check(archive);
    // A NaN would fail every "<= 0" test in Update and stop random trash for good; 0 makes the
    // next update draw a new interval.
    m_timer = std::isfinite(timer) ? timer : 0.0f;
}

void RegisterEventTrashClasses()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXEventTrashManager>("KXObjects::CKXEventTrashManager");
    RegisterBase<CKXEventTrashManager, IGameObject>();
    AddDefaultConstructor<CKXEventTrashManager>();
    InitClass<CKXTrashEventObj>("KXObjects::CKXTrashEventObj");
    RegisterBase<CKXTrashEventObj, IGameObject>();
    AddDefaultConstructor<CKXTrashEventObj>();
}

} // namespace KXObjects
