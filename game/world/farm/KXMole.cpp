/*
 * Makes moles come up at random holes on the level map, lets the player or a villager hit them,
 * and reports how many are left. The manager checks the shared layout once and then creates moles
 * on request; each mole runs its own states, from waiting and up through dying to dead, and
 * finally flags itself for removal. A mole nobody hits moves to another hole when its scene ends,
 * asking the manager whether the spot is far enough from the others. The manager drops flagged
 * moles during its own update, and the counter, the music and the task follow from its list.
 */
#include <atomic>
#include <cmath>
#include <map>
#include <memory>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/scene/Scene.h"
#include "game/menu/MenuState.h"
#include "game/menu/SmallGameControls.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/farm/KXPests.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/PositionSets.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/GlintObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/script/XMLScript.h"
#include "game/world/tasks/TaskKinds.h"

namespace KXObjects {

namespace {

namespace ChunkIO = KXCommands::ChunkIO;

// Where GetApproachPoint sends a villager when no live mole is left.
constexpr float kApproachX = 1536.0f;
constexpr float kApproachY = 1024.0f;
// The telegram that makes the manager shut down all its moles; the number must agree with the
// sender's.
constexpr int32_t kShutdownTelegram = 18;

// Live refers to the reference count, not to the mole's state: a mole that is dying passes too.
bool IsLiveMole(const Ostrel::ref_ptr<CKXMole>& mole)
{
    return mole != nullptr && mole->GetRefCount() > 0;
}

// Null when any link of the chain is absent, so callers test the result before use.
KXXMLScript::IScriptDesktop* DesktopOf(const CKXLevel* level)
{
    return level != nullptr && level->GetScript() != nullptr ? level->GetScript()->GetDesktop() : nullptr;
}

} // namespace

// --- Shared by the pests -----------------------------------------------------------------------------

namespace Pests {

// The result lies between 0 and kMaxPestsPerCall. Zero and negative requests become 0 without a
// message, while a larger one is cut down and logged.
int32_t LimitPestCount(int32_t count, const char* managerName)
{
    if (count <= 0) {
        return 0;
    }
    if (count > kMaxPestsPerCall) {
        Ostrel::LogError("WARNING: %s: %d pests asked for at once, %d come", managerName, count, kMaxPestsPerCall);
        return kMaxPestsPerCall;
    }
    return count;
}

Ostrel::ref_ptr<IGameObject> CreateHitEffect(CKXLevel& level, const CGameObjectTarget& target, const char* file,
                                             const char* effect)
{
    try {
        return level.CreateGlintObject(target, file, effect, true);
    } catch (const Ostrel::CException& exception) {
        // One flag serves all calls, so only the first failure is logged, whichever effect it was.
        // The exchange sets the flag and returns its old value in one step, so two threads cannot
        // both log.
        static std::atomic<bool> s_reported{false};
        if (!s_reported.exchange(true)) {
            Ostrel::LogError("WARNING: the hammer's effect is missing: %s", exception.What());
        }
        // A missing effect must not stop the hit itself, so the caller gets null and carries on.
        return nullptr;
    }
}

// Managers call this on each update. The flag any says whether the counter and music stay, and
// count is only the number shown; the two can differ, as when the last mole is dying: any is true
// and count is 0.
void UpdatePestCounter(IGameObject& manager, int32_t menuState, int32_t dialogId, bool any, int32_t count)
{
    CKXLevel* level = manager.GetLevel();
    if (level == nullptr) {
        return;
    }
    KXXMLScript::IScriptDesktop* desktop = DesktopOf(level);
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog =
        desktop != nullptr ? desktop->GetDialogById(dialogId) : nullptr;
    if (!any) {
        if (desktop != nullptr && desktop->HasMenuState(menuState) && dialog != nullptr) {
            dialog->Hide();
        }
        // The music stops even when there is no desktop or dialog to hide.
        level->StopObjectSound(KXData::MUSIC_WORMS_ATTACK, &manager);
        return;
    }
    // While the level has not started, or a modal or busy menu is up, the state is not pushed; a
    // later update tries again, so the counter appears once the way is free.
    if (desktop != nullptr && !desktop->HasMenuState(menuState) && level->IsStarted() &&
        !desktop->HasAnyMenuState(MODAL_MENU_STATES) && !desktop->HasAnyMenuState(BUSY_MENU_STATES)) {
        desktop->PushAndApplyMenuState(menuState);
    }
    // A null dialog or one of another class fails the cast and is skipped. A counter found here
    // came from the desktop, so the desktop needs no null test inside.
    if (auto* counter = dynamic_cast<KXMenu::CWormsCounterDlg*>(dialog.get())) {
        counter->SetCount(count);
        if ((counter->GetStyle() & Ostrel::Controls::StyleVisible) == 0 && desktop->HasMenuState(menuState)) {
            counter->Show();
        }
    }
    level->PlayObjectSound(KXData::MUSIC_WORMS_ATTACK, &manager);
}

} // namespace Pests

// --- The layout --------------------------------------------------------------------------------------

const SMoleLayout* FindMoleLayout(CKXLevel* level)
{
    const KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr;
    if (data == nullptr || data->GetPlaceFileManager() == nullptr) {
        return nullptr;
    }
    Ostrel::Graphics::PlaceFile::CPlaceFile* file = nullptr;
    try {
        file = data->GetPlaceFileManager()->GetPlaceFile(CKXMole::kPlaceFile);
    } catch (const Ostrel::CException&) {
        // A data set without the moles' layout: the manager says so once it starts.
        return nullptr;
    }
    // Keyed by the file: a level loaded again with the same file reads it once, another file anew.
    static std::map<const void*, std::unique_ptr<SMoleLayout>> s_layouts;
    // Looking up a new file adds an empty entry. The reference stays good while the layout is
    // read, since a map does not move its elements.
    std::unique_ptr<SMoleLayout>& held = s_layouts[file];
    if (held == nullptr || held->file != file) {
        auto layout = std::make_unique<SMoleLayout>();
        layout->file = file;
        if (file->GetLayerCount() > 0) {
            // Only the first layer's objects count as moles, and Draw takes its pictures from that
            // same layer.
            layout->objectCount = static_cast<int32_t>(file->GetLayerAt(0)->m_layer->GetObjects().size());
        }
        if (const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = file->GetScene()) {
            for (int32_t index = 0; index < scene->GetNumSubScenes(); ++index) {
                layout->durations.push_back(scene->GetSubSceneDurationByIndex(index));
            }
            const auto die = scene->FindSubScene(CKXMole::kDieSubScene);
            // -1 tells Update that there is no dying scene to play.
            layout->dieIndex = die != nullptr ? scene->IndexOfSubScene(die.get()) : -1;
        }
        // Stored only once it is fully read: if reading throws, the entry stays as it was and the
        // next call tries again.
        held = std::move(layout);
    }
    // The static map owns the layout; moles and the manager only borrow the pointer and must not
    // delete it.
    return held.get();
}

// --- The mole ----------------------------------------------------------------------------------------

CKXMole::CKXMole()
{
    SetHoverAble(true);
    SetVisible(true);
}

// Leaves out the last object: with five objects and r = 14, 14 % 4 gives 2, and results run from 0
// to 3. Fewer than two objects give -1, meaning nothing to show, which also keeps the divisor from
// being 0.
int32_t CKXMole::PickSubScene(uint32_t r, int32_t objectCount) noexcept
{
    return objectCount >= 2 ? static_cast<int32_t>(r % static_cast<uint32_t>(objectCount - 1)) : -1;
}

// The bounds are a square centred on the mole. Like the sort key, they are derived from the
// position, so both must be refreshed whenever it changes, as Appear and Serialize do.
void CKXMole::UpdateBounds()
{
    SetBounds({m_x - kHalfSize, m_y - kHalfSize, m_x + kHalfSize, m_y + kHalfSize});
}

void CKXMole::UpdateSortKey()
{
    SetSortKey(static_cast<float>(m_y));
}

void CKXMole::Start()
{
    // A mole from AddMoles already has its layout; one made otherwise, such as through the
    // registered constructor, looks it up here.
    if (m_layout == nullptr) {
        m_layout = FindMoleLayout(GetLevel());
    }
}

bool CKXMole::Appear()
{
    CKXLevel* level = GetLevel();
    CRandomPosManager* sets = level != nullptr ? level->GetRandomPosManager() : nullptr;
    // Cleared before any test, so a failed attempt leaves the mole undrawn and out of the mouse's
    // reach. The state and position stay as they were, and Update tries again.
    m_subScene = -1;
    m_hittable = false;
    if (sets == nullptr || m_layout == nullptr || !m_layout->IsFit()) {
        return false;
    }
    const std::optional<Ostrel::Geometry::CPoint> hole =
        sets->FindClearPosition(sets->GetPlaceSet(kPositionSet), kHoleMargin, kHoleDraws);
    if (!hole) {
        return false;
    }
    const auto* manager = dynamic_cast<const CKXMoleManager*>(level->FindObjectByID(MOLE_MANAGER));
    // The manager's list holds this mole too once it has been added, so a mole that moves must
    // also keep its distance from the hole it is leaving.
    if (manager != nullptr && manager->IsNearMole(hole->x, hole->y)) {
        return false;
    }
    // All tests have passed; from here on the mole changes for good.
    m_x = hole->x;
    m_y = hole->y;
    m_state = STATE_UP;
    level->PlayLoopedSound(KXData::MOLE_ADD, CGameObjectTarget(static_cast<float>(m_x), static_cast<float>(m_y)), 0,
                           false);
    UpdateBounds();
    UpdateSortKey();
    // The new scene is timed from zero, both for drawing and for deciding when it ends.
    m_timer = 0.0f;
    m_hittable = true;
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    // Two separate draws: the first picks the scene, the lowest bit of the second decides whether
    // the mole is mirrored.
    m_subScene = PickSubScene(random.Next(), m_layout->objectCount);
    m_mirrored = (random.Next() & 1u) != 0;
    return true;
}

void CKXMole::Update(float dt, float time)
{
    // Advanced before the states are judged, so they see the time including this update.
    m_timer += dt;
    switch (m_state) {
    case STATE_WAITING:
        Appear();
        break;
    case STATE_UP: {
        // An earlier attempt found no hole. If this one succeeds, the code below goes on with the
        // new scene at time zero.
        if (m_subScene == -1 && !Appear()) {
            break;
        }
        const double duration = m_layout != nullptr ? m_layout->DurationOf(m_subScene) : 0.0;
        // The mouse can no longer hit the mole in its last moments; the next successful Appear
        // makes it hittable again.
        if (duration - m_timer < kClosingSeconds) {
            m_hittable = false;
        }
        if (m_timer >= duration) {
            // The result is not needed: on failure the scene is -1, and the next update tries
            // again.
            Appear();
        }
        break;
    }
    case STATE_DYING:
        // Hit only changes the state; the switch to the dying scene happens here. Without such a
        // scene the index is -1 and the mole is dead at once.
        m_subScene = m_layout != nullptr ? m_layout->dieIndex : -1;
        if (m_subScene < 0 || m_timer >= m_layout->DurationOf(m_subScene)) {
            m_state = STATE_DEAD;
        }
        break;
    case STATE_DEAD:
        m_subScene = -1;
        // Comes one update after the dying scene ends. The manager then takes the mole off its
        // list.
        SetPendingRemoval(true);
        break;
    default:
        break;
    }
    IGameObject::Update(dt, time);
}

bool CKXMole::OnMouseOver(bool dragging)
{
    if (dragging || !m_hittable || IsPendingRemoval() || m_subScene == -1) {
        return false;
    }
    CKXLevel* level = GetLevel();
    if (level != nullptr && level->IsInteractive()) {
        // The strike depends on IsInteractive alone; this method looks at no button. Otherwise the
        // mole shows the plain hammer and is left unhurt.
        level->SetCursor(Pests::kHammerStrikeCursor);
        Hit();
    } else if (level != nullptr) {
        level->SetCursor(Pests::kHammerCursor);
    }
    return true;
}

bool CKXMole::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (villager == nullptr || villager->GetRefCount() <= 0) {
        return false;
    }
    // A villager's blow does not look at m_hittable, so it also lands while the mole is closing
    // its scene.
    Hit();
    return true;
}

void CKXMole::Hit()
{
    // Further hits must not restart the dying scene or repeat its effect and sound.
    if (m_state == STATE_DYING || m_state == STATE_DEAD) {
        return;
    }
    // Without a level there is no effect or sound, but the mole still dies.
    if (CKXLevel* level = GetLevel()) {
        const Ostrel::ref_ptr<IGameObject> effect = Pests::CreateHitEffect(
            *level, CGameObjectTarget(static_cast<float>(m_x), static_cast<float>(m_y)), "particles/mole.pfx",
            "mole_hit");
        if (auto* glint = dynamic_cast<CKXGlintObject*>(effect.get())) {
            glint->SetSortOffset(kHitSortOffset);
        }
        if (KXData::CKXData* data = level->GetData(); data != nullptr && level->CanPlaySound(KXData::MOLE_DIE)) {
            data->PlaySound(KXData::MOLE_DIE);
        }
    }
    // Dying is timed from zero because Update compares the timer with the dying scene's length.
    m_state = STATE_DYING;
    m_timer = 0.0f;
}

void CKXMole::Draw()
{
    CKXLevel* level = GetLevel();
    // The dying scene's index comes from the scene list but picks an object here, so it is held
    // against the object count as well.
    if (m_subScene == -1 || level == nullptr || m_layout == nullptr || m_layout->file == nullptr ||
        m_subScene >= m_layout->objectCount) {
        return;
    }
    Ostrel::Graphics::PlaceFile::CPlaceFile& file = *m_layout->file;
    // All moles share the file's objects, so the pose and the mirroring must be set right before
    // each draw; otherwise a mole would show what the previous one left behind.
    file.AnimateSubScene(m_subScene, m_timer);
    PlaceSDK::CPlaceObject* object = file.GetLayerAt(0)->m_layer->GetObjects()[static_cast<size_t>(m_subScene)];
    Ostrel::Graphics::PlaceFile::CPlaceObject* view = Ostrel::Graphics::PlaceFile::CPlaceObject::ViewOf(object);
    if (view == nullptr) {
        return;
    }
    object->m_flipX = m_mirrored;
    // Rounds the object's layout position to the nearest whole number, to be taken off the offset.
    // With the object at 99.6, the mole at 300 and the camera at 50, the x offset is 300 - 50 -
    // 100 = 150.
    const float px = std::floor(object->GetRect().m_x + 0.5f);
    const float py = std::floor(object->GetRect().m_y + 0.5f);
    const float viewX = -static_cast<float>(level->GetCameraX());
    const float viewY = static_cast<float>(CKXLevel::kTopBarHeight - level->GetCameraY());
    view->Draw(static_cast<float>(m_x) + viewX - px, static_cast<float>(m_y) + viewY - py, true, 1.0f);
}

void CKXMole::AddToMiniMap(CMiniMapPainter& painter)
{
    // Dying and dead moles disappear from the map at once, without waiting for their removal.
    if (m_state == STATE_UP) {
        painter.DrawInvader(static_cast<float>(m_x), static_cast<float>(m_y));
    }
}

void CKXMole::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.SerializeInt(m_x);
        archive.SerializeInt(m_y);
        archive.SerializeInt(m_subScene);
        ChunkIO::SerializeByte(archive, m_hittable);
        ChunkIO::SerializeFloat(archive, m_timer);
        archive.SerializeInt(m_state);
        ChunkIO::SerializeByte(archive, m_mirrored);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId, "KXMole:: Serialize Error");
    // Read into locals first, so that a bad record throws before any of the mole's own fields
    // below change. The order must match the writing half.
    int32_t x = 0;
    int32_t y = 0;
    int32_t subScene = -1;
    bool hittable = false;
    float timer = 0.0f;
    int32_t state = STATE_WAITING;
    bool mirrored = false;
    archive.SerializeInt(x);
    archive.SerializeInt(y);
    archive.SerializeInt(subScene);
    ChunkIO::SerializeByte(archive, hittable);
    ChunkIO::SerializeFloat(archive, timer);
    archive.SerializeInt(state);
    ChunkIO::SerializeByte(archive, mirrored);
    chunk.Check(archive);
    // The index picks an object of the shared layout and the state a branch: neither is used
    // unchecked.
    const int32_t objects = m_layout != nullptr ? m_layout->objectCount : 0;
    // -1 is valid and means no scene. Without a layout the upper limit cannot be tested yet; Draw
    // tests the index again before using it.
    if (subScene < -1 || (m_layout != nullptr && subScene >= objects)) {
        Ostrel::ThrowException("KXMole:: Serialize Error: sub-scene %d outside the layout's %d objects", subScene,
                               objects);
    }
    if (state < STATE_WAITING || state > STATE_DEAD) {
        Ostrel::ThrowException("KXMole:: Serialize Error: state %d is no mole state", state);
    }
    m_x = x;
    m_y = y;
    m_subScene = subScene;
    m_hittable = hittable;
    // With a timer that is not a number every comparison in Update would be false and the scene
    // would never end.
    m_timer = std::isfinite(timer) ? timer : 0.0f;
    m_state = state;
    m_mirrored = mirrored;
    // Neither value is in the mole's chunk, so both are worked out again from the loaded position.
    UpdateBounds();
    UpdateSortKey();
}

// --- The manager -------------------------------------------------------------------------------------

CKXMoleManager::CKXMoleManager()
{
    // The manager only keeps the books: it has nothing to show and takes no mouse.
    SetHoverAble(false);
    SetVisible(false);
}

void CKXMoleManager::Start()
{
    CKXLevel* level = GetLevel();
    // A layout already set means the checks have passed, so a second call does nothing. After a
    // failure it is still null, and another Start checks again.
    if (m_layout != nullptr || level == nullptr || level->GetData() == nullptr) {
        return;
    }
    const SMoleLayout* layout = FindMoleLayout(level);
    if (layout == nullptr || !layout->IsFit()) {
        Ostrel::LogError("ERROR: '%s' needs at least two objects in its first layer and a sub-scene for each but "
                         "the last: no moles will come",
                         CKXMole::kPlaceFile);
        return;
    }
    // Only a warning, because Update can do without the dying scene.
    if (layout->dieIndex < 0) {
        Ostrel::LogError("WARNING: '%s' has no sub-scene '%s': a hit mole goes at once", CKXMole::kPlaceFile,
                         CKXMole::kDieSubScene);
    }
    CRandomPosManager* sets = level->GetRandomPosManager();
    if (sets == nullptr || sets->GetPlaceSet(CKXMole::kPositionSet).entries.empty()) {
        Ostrel::LogError("WARNING: the level map has no '%s' areas: no moles will come", CKXMole::kPositionSet);
        return;
    }
    // Set last: a non-null layout is the sign that moles can come, and AddMoles tests nothing else
    // about the layout or the map.
    m_layout = layout;
}

void CKXMoleManager::AddMoles(int32_t count)
{
    CKXLevel* level = GetLevel();
    count = Pests::LimitPestCount(count, "KXObjects::CKXMoleManager");
    if (level == nullptr || count == 0) {
        return;
    }
    if (m_layout == nullptr) {
        Ostrel::LogError("WARNING: %d moles asked for, but the level cannot show moles", count);
        return;
    }
    for (int32_t index = 0; index < count; ++index) {
        const Ostrel::ref_ptr<CKXMole> mole(new CKXMole());
        // Given before Start so that the mole does not look the layout up itself. Init must come
        // before Appear, which needs the level.
        mole->SetLayout(m_layout);
        mole->Init(level, nullptr, 0);
        mole->Start();
        level->AddObject(Ostrel::ref_ptr<IGameObject>(mole.get()));
        // Runs before the mole joins the list, so its still unset position is not held against its
        // first hole, while moles added earlier in this loop are kept clear of.
        mole->Appear();
        m_moles.push_back(mole);
    }
}

bool CKXMoleManager::IsNearMole(int32_t x, int32_t y) const
{
    for (const Ostrel::ref_ptr<CKXMole>& mole : m_moles) {
        if (!IsLiveMole(mole)) {
            continue;
        }
        // The differences and squares are taken in 64 bits, because 32-bit coordinates far apart
        // would overflow. Comparing squares avoids a root; a mole at exactly the minimum distance
        // does not count as near.
        const int64_t dx = int64_t{x} - mole->GetX();
        const int64_t dy = int64_t{y} - mole->GetY();
        if (dx * dx + dy * dy < kMinDistanceSquared) {
            return true;
        }
    }
    return false;
}

Ostrel::Geometry::CPoint CKXMoleManager::GetApproachPoint(const IGameObject* /*villager*/) const
{
    // Takes the first live mole in list order, not the nearest one, and ignores which villager
    // asks.
    for (const Ostrel::ref_ptr<CKXMole>& mole : m_moles) {
        if (IsLiveMole(mole)) {
            return {mole->GetX(), mole->GetY()};
        }
    }
    return {static_cast<int32_t>(kApproachX), static_cast<int32_t>(kApproachY)};
}

void CKXMoleManager::Update(float dt, float time)
{
    m_living = 0;
    for (auto it = m_moles.begin(); it != m_moles.end();) {
        // Moles flagged for removal leave here, so a dead one stays on the list until the
        // manager's next update.
        if (!IsLiveMole(*it) || (*it)->IsPendingRemoval()) {
            // Erasing returns the following element, so the iterator is stepped only when the mole
            // stays.
            it = m_moles.erase(it);
            continue;
        }
        const int32_t state = (*it)->GetState();
        if (state != CKXMole::STATE_DYING && state != CKXMole::STATE_DEAD) {
            ++m_living;
        }
        ++it;
    }
    // Dying moles keep the counter and music going but are not counted: with one mole up and one
    // dying, the counter shows 1.
    Pests::UpdatePestCounter(*this, SHOW_MOLE_COUNTER_DLG, kCounterDialogId, !m_moles.empty(), m_living);
    IGameObject::Update(dt, time);
}

void CKXMoleManager::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    if (task == nullptr) {
        return;
    }
    // The list is the only test, so the task waits for dying moles to be dropped, and it also
    // counts as done when no mole was ever added.
    if (m_moles.empty()) {
        task->SetDone(true);
    }
    task->SetText(CKXLocaleManager::GetInstance().GetString("TASK_MOLES_DESTROY").c_str());
}

bool CKXMoleManager::HandleTelegram(CTelegram* telegram)
{
    if (telegram != nullptr && telegram->GetId() == kShutdownTelegram) {
        for (const Ostrel::ref_ptr<CKXMole>& mole : m_moles) {
            if (IsLiveMole(mole)) {
                mole->Shutdown();
                // The moles are only flagged here; Update takes them off the list later, so the
                // list does not change under this loop.
                mole->SetPendingRemoval(true);
            }
        }
        return true;
    }
    return IGameObject::HandleTelegram(telegram);
}

void CKXMoleManager::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    CKXLevel* level = GetLevel();
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        // Collected first so that the count written matches the entries that follow. Without a
        // level nothing can be written through it, and the count is 0.
        std::vector<Ostrel::ref_ptr<CKXMole>> live;
        for (const Ostrel::ref_ptr<CKXMole>& mole : m_moles) {
            if (IsLiveMole(mole) && level != nullptr) {
                live.push_back(mole);
            }
        }
        int32_t count = static_cast<int32_t>(live.size());
        archive.SerializeInt(count);
        for (const Ostrel::ref_ptr<CKXMole>& mole : live) {
            level->SerializeObjectPtr(archive, Ostrel::ref_ptr<IGameObject>(mole.get()));
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId, "KXMoleManager:: Serialize Error");
    const int32_t count = ChunkIO::ReadCount(archive, chunk, 4);
    std::vector<Ostrel::ref_ptr<CKXMole>> moles;
    for (int32_t index = 0; index < count && level != nullptr; ++index) {
        const Ostrel::ref_ptr<IGameObject> object = level->SerializeObjectPtr(archive, nullptr);
        auto* mole = dynamic_cast<CKXMole*>(object.get());
        // A null entry or an object of another class is dropped, so the list can end up shorter
        // than the saved count.
        if (mole != nullptr && mole->GetRefCount() > 0) {
            moles.emplace_back(mole);
        }
    }
    chunk.Check(archive);
    // Replaced only after the chunk has passed its check; if reading throws, the old list stays.
    m_moles = std::move(moles);
}

void RegisterMoleClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXMole>("KXObjects::CKXMole");
    RegisterBase<CKXMole, IGameObject>();
    AddDefaultConstructor<CKXMole>();
}

void RegisterMoleManagerClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXMoleManager>("KXObjects::CKXMoleManager");
    RegisterBase<CKXMoleManager, IGameObject>();
    // A manager made this way has no layout, so AddMoles brings nothing until Start has accepted
    // one.
    AddDefaultConstructor<CKXMoleManager>();
}

} // namespace KXObjects
