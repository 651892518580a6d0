/*
 * Runs two scripted obstacles as small state machines that Update moves forward and Serialize
 * stores by number. The cave block follows the level's event flags from closed to opened to
 * exploding, then goes on by itself when the animation ends and again when nothing remains to
 * clear. The branch waits to be made active, then plays one curve per stage; Update turns the
 * curve into a scene time and Draw applies that time to the level map. Start has to run before the
 * first Update, since it finds the explosion's layer and fills the number of cuts.
 */
#include "game/world/trash/CaveAndBranch.h"

#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/scene/Scene.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace PlaceFile = Ostrel::Graphics::PlaceFile;
namespace ChunkIO = KXCommands::ChunkIO;

namespace {

// Silent without a level or its data, so callers need not test the level first.
void PlayGameSound(CKXLevel* level, int32_t sound)
{
    if (level != nullptr && level->GetData() != nullptr && level->CanPlaySound(sound)) {
        level->GetData()->PlaySound(static_cast<KXData::ESoundID>(sound));
    }
}

// A state outside the object's five is a damaged record.
int32_t CheckedState(int32_t state, const char* what)
{
    // Both classes number their states 0 to 4, so one check serves both. A stored 5 throws before
    // the caller assigns anything, and its m_state keeps the old value.
    if (state < 0 || state > 4) {
        Ostrel::ThrowException("%s: state %i outside 0..4", what, state);
    }
    return state;
}

} // namespace

// --- The cave block ------------------------------------------------------------------------------

CKXCaveBlock::CKXCaveBlock()
{
    // A define of 0 or less gives one step, so SetSteps gets at least 1.
    const int32_t steps = CDef::Get(KXDef::CAVE_STONE_BLOCK_CLEAN_NUM_ITERS).intValue;
    SetSteps(steps > 0 ? steps : 1);
}

// The layer is kept as a plain pointer that belongs to the map, so it is good only as long as that
// map is. Without a level or a map it becomes null, which CanPlayExplosion and Draw both test.
void CKXCaveBlock::Start()
{
    CKXLevel* level = GetLevel();
    PlaceFile::CPlaceFile* map = level != nullptr ? level->GetLevelMap() : nullptr;
    m_explosionLayer = map != nullptr ? map->FindLayer(kExplosionScene) : nullptr;
}

bool CKXCaveBlock::CanPlayExplosion()
{
    CKXLevel* level = GetLevel();
    PlaceFile::CPlaceFile* map = level != nullptr ? level->GetLevelMap() : nullptr;
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = map != nullptr ? map->GetScene() : nullptr;
    // Both halves are needed: the layer carries the particles and is what Draw paints, while the
    // sub-scene of the same name is what Animate plays.
    if (m_explosionLayer != nullptr && scene != nullptr && scene->FindSubScene(kExplosionScene) != nullptr) {
        return true;
    }
    // One message per object is enough; the flag is not saved, so a newly loaded block may report
    // again.
    if (!m_reportedNoExplosion) {
        m_reportedNoExplosion = true;
        Ostrel::LogError("WARNING: '%s': the level map has no layer or sub-scene '%s'; the rubble lies there at once",
                         GetName().c_str(), kExplosionScene);
    }
    return false;
}

void CKXCaveBlock::SetCaveVisible(bool visible) const
{
    // A map without the cave leaves only the heap to show.
    if (IGameObject* cave = GetLevel() != nullptr ? GetLevel()->FindObjectByID(CAVE) : nullptr) {
        cave->SetVisible(visible);
    }
}

// Takes at most one state step per call. The object counts as visible in the first four states,
// and it is Draw that keeps the heap unseen while the cave is closed or opened.
void CKXCaveBlock::Update(float dt, float time)
{
    CKXTrashOnObjectBase::Update(dt, time);
    SetVisible(true);
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    switch (m_state) {
    case STATE_CLOSED:
        SetCaveVisible(true);
        // The flag is only read, not cleared. If both cave flags are already raised, this update
        // goes to opened and the next one to exploding.
        if (level->GetEventFlag(ELevelEvent::DO_CAVE_OPEN) != 0) {
            m_state = STATE_OPENED;
        }
        break;
    case STATE_OPENED:
        SetCaveVisible(false);
        if (level->GetEventFlag(ELevelEvent::DO_CAVE_EXPLOSION) != 0) {
            m_state = STATE_EXPLODING;
            // Tied to the change of state, so it sounds once. A game loaded in the middle of the
            // explosion replays the scene without it.
            PlayGameSound(level, KXData::MINE_EXPLOSION);
        }
        break;
    case STATE_EXPLODING: {
        // The explosion is watched at the real pace.
        if (level->GetSpeedMode() == 2) {
            level->SetSpeedMode(0);
        }
        SetCaveVisible(false);
        m_explosionTime += dt;
        // Stays true when the scene can't be played, so the rubble follows in this same update.
        bool over = true;
        if (CanPlayExplosion()) {
            // The particles take the step and the animation takes the total: after two updates of
            // 0.5 the layer has had 0.5 twice and Animate is asked for 1.0. Animate returning
            // false ends the explosion.
            m_explosionLayer->UpdateParticles(false, static_cast<double>(dt));
            over = !level->GetLevelMap()->Animate(kExplosionScene, static_cast<double>(m_explosionTime));
        }
        if (over) {
            m_state = STATE_RUBBLE;
            m_explosionTime = 0.0f;
        }
        break;
    }
    case STATE_RUBBLE:
        SetCaveVisible(false);
        SetActive(true);
        // The cleared state hides the object only in the next update, but Draw already stops now
        // because it looks at m_state.
        if (GetRemains() <= 0.0f) {
            m_state = STATE_CLEARED;
        }
        break;
    default:
        SetVisible(false);
        break;
    }
}

// The heap is painted first and the explosion's layer over it.
void CKXCaveBlock::Draw()
{
    if (m_state != STATE_EXPLODING && m_state != STATE_RUBBLE) {
        return;
    }
    CKXTrashOnObjectBase::Draw();
    const CKXLevel* level = GetLevel();
    if (m_state == STATE_EXPLODING && m_explosionLayer != nullptr && level != nullptr) {
        // Map coordinates become screen coordinates by taking the camera away, and the picture is
        // moved down by the top bar's height. A camera at (100, 40) draws the layer at (-100,
        // kTopBarHeight - 40).
        m_explosionLayer->Draw(static_cast<float>(-level->GetCameraX()),
                               static_cast<float>(CKXLevel::kTopBarHeight - level->GetCameraY()), 1.0f);
    }
}

// The drop is accepted even when the object is no CKXUnit; it then simply gets no pattern.
bool CKXCaveBlock::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(EPatternID::PATTERN_CLEAN_CAVE_TRASH, 1, true);
    }
    return true;
}

// Only the show is made here. The change to STATE_CLEARED comes from Update, which looks at the
// remains.
void CKXCaveBlock::OnCleaned()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    int32_t x = 0;
    int32_t y = 0;
    GetCenterXY(x, y);
    level->ScrollMapTo(x, y, CKXLevel::CAMERA_GO_TO_LOCKED);
    level->PlayObjectSound(KXData::BUILD_COMPLETE, nullptr);
    level->PlayShopBuyEffect(x, y);
}

void CKXCaveBlock::Serialize(Ostrel::CArchive& archive)
{
    CKXTrashOnObjectBase::Serialize(archive);
    if (archive.IsWriting()) {
        archive.BeginChunk(Ostrel::CFileChunk(kSaveChunkId, kSaveVersion));
        archive.SerializeInt(m_state);
        archive.EndChunk();
        return;
    }
    // The base's record must be read first, as it was written first. The state passes through a
    // local so that an unchecked number does not reach m_state.
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    int32_t state = 0;
    archive.SerializeInt(state);
    m_state = CheckedState(state, "CKXCaveBlock");
    m_explosionTime = 0.0f;
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- The tree branch -----------------------------------------------------------------------------

CKXTreeBranch::CKXTreeBranch()
{
    SetVisible(true);
    SetHoverAble(true);
    // A press selects the branch, so that its release reaches it as a click.
    SetSelectable(true);
    // Update's waiting state looks for this flag, so the branch stays at scene time 0 until
    // something makes it active.
    SetActive(false);
}

// Each stage gets a fresh curve that starts at 0. The spans last as many seconds as they cover
// scene time: kFall goes from 2.5 to 6.0 in 3.5 seconds.
Ostrel::ref_ptr<CKXTreeBranch::CCurve> CKXTreeBranch::MakeCurve(const SCurveSpan& span)
{
    return Ostrel::ref_ptr<CCurve>(new CCurve(nullptr, span.from, span.to, 0.0f, span.seconds));
}

// Overwrites the count, so one read by Serialize lasts only if Start does not run after it.
void CKXTreeBranch::Start()
{
    m_cutsLeft = CDef::Get(KXDef::TREE_BRANCH_CUTS_NUM).intValue;
}

// First advances the running curve and takes its value as the scene time, then lets the state
// decide. The loop goes round again only for the falling state, with the same dt.
void CKXTreeBranch::Update(float dt, float time)
{
    CKXLevel* level = GetLevel();
    bool again = true;
    while (again) {
        again = false;
        if (m_curve != nullptr) {
            m_curve->Advance(dt);
            m_sceneTime = m_curve->GetValue();
        }
        switch (m_state) {
        case STATE_WAITING:
            m_sceneTime = 0.0f;
            if (IsActive()) {
                // The curve is made after this pass's advance, so this update still shows time 0
                // and the appearing moves from the next one.
                m_curve = MakeCurve(kAppear);
                m_state = STATE_LYING;
            }
            break;
        case STATE_LYING:
            if (m_curve != nullptr && m_curve->IsExpired()) {
                m_curve = nullptr;
                m_sceneTime = kAppear.to;
            }
            break;
        case STATE_CUTTING:
            // The click leaves no curve, and neither does a load, so a cut saved halfway plays
            // again from its start. It has not been counted yet, so it still costs one cut.
            if (m_curve == nullptr) {
                m_curve = MakeCurve(kCut);
            }
            if (m_curve->IsExpired()) {
                --m_cutsLeft;
                // With three cuts the count goes 3, 2, 1, 0: the first two return to lying and the
                // third starts the fall. On the return the expired curve stays in place on
                // purpose, because the lying state then drops it and puts the scene back to 1.0.
                if (m_cutsLeft > 0) {
                    m_state = STATE_LYING;
                } else {
                    // The falling state makes its own curve only when there is none, so the cut's
                    // curve must go first.
                    m_curve = nullptr;
                    m_state = STATE_FALLING;
                    PlayGameSound(level, KXData::TREE_BRANCH_FALL);
                    // Both objects are shown as the fall begins, so they are already there behind
                    // the moving branch.
                    for (const int32_t id : {static_cast<int32_t>(WATERFALL_CAVE), static_cast<int32_t>(FIGURINE_5)}) {
                        if (IGameObject* shown = level != nullptr ? level->FindObjectByID(id) : nullptr) {
                            shown->SetVisible(true);
                        }
                    }
                }
            }
            break;
        case STATE_FALLING:
            // The new curve takes this update's step at once.
            if (m_curve == nullptr) {
                m_curve = MakeCurve(kFall);
                again = true;
            } else if (m_curve->IsExpired()) {
                // Going round again lets the gone state raise its flag in this same update.
                m_state = STATE_GONE;
                again = true;
            }
            break;
        default:
            // Runs on every update once the branch is gone, so a loaded game holds the last
            // picture and raises the flag again too.
            m_curve = nullptr;
            m_sceneTime = kFall.to;
            if (level != nullptr) {
                level->SetEventFlag(ELevelEvent::WATERFALL_CAVE_OPENED, 1);
            }
            break;
        }
    }
    CGamePlaceObject::Update(dt, time);
}

// The time is applied before the base draws, so the picture matches the latest Update.
void CKXTreeBranch::Draw()
{
    if (CKXLevel* level = GetLevel(); level != nullptr && level->GetLevelMap() != nullptr) {
        level->GetLevelMap()->Animate(kScene, static_cast<double>(m_sceneTime));
    }
    CGamePlaceObject::Draw();
}

bool CKXTreeBranch::OnMouseOver(bool dragging)
{
    if (CKXLevel* level = GetLevel()) {
        level->SetCursor(2);
    }
    return CGamePlaceObject::OnMouseOver(dragging);
}

void CKXTreeBranch::OnClickRelease()
{
    // Clicks during a cut or the fall are ignored, so one click can't use up two cuts.
    if (!IsHovered() || m_state != STATE_LYING) {
        return;
    }
    // Also a click during the appearing: the cut starts from the lying branch.
    m_curve = nullptr;
    m_state = STATE_CUTTING;
    CKXLevel* level = GetLevel();
    PlayGameSound(level, KXData::TREE_BRANCH_CUT);
    if (level != nullptr) {
        level->SetEventFlag(ELevelEvent::ON_TREE_BRANCH_CLICKED, 1);
    }
}

bool CKXTreeBranch::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return true;
}

void CKXTreeBranch::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    // Reads the level's flag, not m_state. Update raises it after the fall, so the last click
    // alone does not finish the task.
    const CKXLevel* level = GetLevel();
    if (task != nullptr && level != nullptr && level->GetEventFlag(ELevelEvent::WATERFALL_CAVE_OPENED) != 0) {
        task->SetDone(true);
    }
}

void CKXTreeBranch::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.Write(&m_sceneTime, sizeof(float));
        archive.SerializeInt(m_cutsLeft);
        archive.SerializeInt(m_state);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    float sceneTime = 0.0f;
    int32_t cuts = 0;
    int32_t state = 0;
    ChunkIO::SerializeFloat(archive, sceneTime);
    archive.SerializeInt(cuts);
    archive.SerializeInt(state);
    // Checked before any of the branch's own members change. The values must be read in the order
    // they were written: time, cuts, state.
    m_state = CheckedState(state, "CKXTreeBranch");
    m_sceneTime = std::isfinite(sceneTime) ? sceneTime : 0.0f;
    m_cutsLeft = cuts;
    // Curves are not saved; the cutting and falling states make a new one when they find none.
    m_curve = nullptr;
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- Registration --------------------------------------------------------------------------------

void RegisterCaveAndBranchClasses()
{
    using namespace Ostrel::Reflection;
    // Both classes are created without arguments, so the level and the saved values have to come
    // afterwards through Init and Serialize.
    InitClass<CKXCaveBlock>("KXObjects::CKXCaveBlock");
    RegisterBase<CKXCaveBlock, IGameObject>();
    AddDefaultConstructor<CKXCaveBlock>();
    InitClass<CKXTreeBranch>("KXObjects::CKXTreeBranch");
    RegisterBase<CKXTreeBranch, IGameObject>();
    AddDefaultConstructor<CKXTreeBranch>();
}

} // namespace KXObjects
