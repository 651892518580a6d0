/*
 * Runs the rubbish heaps: what remains of a heap decides which pieces are drawn, where villagers
 * aim, whether it can be used and when it goes away. Init collects the pieces from the place file,
 * and the derived heaps choose the number of steps and the cleaning pattern a unit gets. Update
 * turns the remains in the counter into a cleaned share and compares it with m_lastCleaned, the
 * share of the update before. From the difference it reports a clean heap and marks the walk grid;
 * it also hides the finished heap and sets the progress bar.
 */
#include "game/world/trash/TrashOnObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/controls/Slider.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/Random.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"

namespace KXObjects {

namespace ChunkIO = KXCommands::ChunkIO;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

namespace {

// Turns a count of 0 or less, as from an unset define, into 1.
int32_t AtLeastOneStep(int32_t steps) noexcept
{
    return std::max(steps, 1);
}

int32_t DefineSteps(KXDef::EDefine define)
{
    return AtLeastOneStep(CDef::Get(define).intValue);
}

// Empty rectangles are left out of the union, because their corners would count as points. Uniting
// {0, 0, 0, 0} with {100, 50, 140, 90} gives the second one, not a box that reaches back to the
// map's corner.
void UniteBounds(SObjectRect& into, const SObjectRect& with) noexcept
{
    if (!(with.left < with.right && with.top < with.bottom)) {
        return;
    }
    if (!(into.left < into.right && into.top < into.bottom)) {
        into = with;
        return;
    }
    into.left = std::min(into.left, with.left);
    into.top = std::min(into.top, with.top);
    into.right = std::max(into.right, with.right);
    into.bottom = std::max(into.bottom, with.bottom);
}

} // namespace

CKXTrashOnObjectBase::CKXTrashOnObjectBase()
{
    SetCounter(kDefaultSteps);
    SetVisible(true);
    SetHoverAble(true);
}

CKXTrashOnObjectBase::~CKXTrashOnObjectBase() = default;

// A heap without a counter reads as fully cleaned, which also makes IsActive false.
float CKXTrashOnObjectBase::GetRemains() const noexcept
{
    return GetCounter() != nullptr ? GetCounter()->remaining : 0.0f;
}

void CKXTrashOnObjectBase::SetRemains(float remains)
{
    // A missing counter is made first, so that the value has somewhere to go.
    if (GetCounter() == nullptr) {
        SetCounter(kDefaultSteps);
    }
    GetCounter()->remaining = remains;
}

int32_t CKXTrashOnObjectBase::GetSteps() const noexcept
{
    return GetCounter() != nullptr ? GetCounter()->parameter : 0;
}

void CKXTrashOnObjectBase::SetSteps(int32_t steps)
{
    SetCounter(AtLeastOneStep(steps));
}

// The fraction is cut off, so a piece goes only when its whole share is cleaned: with 10 pieces
// and 0.75 remaining, 2.5 becomes 2. Remains above 1 give a negative count, which Draw raises to
// 0.
int32_t CKXTrashOnObjectBase::GetPiecesGone() const noexcept
{
    const float cleaned = 1.0f - GetRemains();
    return static_cast<int32_t>(cleaned * static_cast<float>(m_pieces.size()));
}

void CKXTrashOnObjectBase::UpdateBounds()
{
    CGamePlaceObject::UpdateBounds();
    // The base class sets its own bounds first; the pieces then widen them, including those
    // already cleared.
    SObjectRect bounds = GetBounds();
    for (const auto& piece : m_pieces) {
        UniteBounds(bounds, piece->GetBounds());
    }
    SetBounds(bounds);
}

void CKXTrashOnObjectBase::Init(CKXLevel* level, PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    CGamePlaceObject::Init(level, placeObject, id);
    // A repeated Init must not add the pieces twice.
    m_pieces.clear();
    if (placeObject != nullptr) {
        const PlaceFile::CPlaceFile* file = placeObject->FindPlaceFile();
        const PlaceFile::CPlaceLayer* layer =
            file != nullptr ? file->FindLayer(placeObject->GetObject()->m_name.c_str()) : nullptr;
        // A layer that exists but is empty still wins: the heap then has no pieces and the group
        // is not tried.
        if (layer != nullptr) {
            for (const PlaceSDK::CPlaceObject* object : layer->m_layer->GetObjects()) {
                m_pieces.push_back(std::make_unique<CPlaceObjectShape>(PlaceFile::CPlaceObject::ViewOf(object)));
            }
        } else if (placeObject->GetObject()->IsGroup()) {
            for (const PlaceSDK::CPlaceObject* child : placeObject->GetObject()->GetChildren()) {
                if (child == nullptr || !child->IsGroup() || !PlaceFile::PlaceNamesMatch(child->m_name, kPiecesGroup)) {
                    continue;
                }
                for (const PlaceSDK::CPlaceObject* piece : child->GetChildren()) {
                    m_pieces.push_back(std::make_unique<CPlaceObjectShape>(PlaceFile::CPlaceObject::ViewOf(piece)));
                }
                // The first matching group is the one used; a second group of that name is
                // ignored.
                break;
            }
        }
    }
    // Has to wait until the pieces are collected, as their bounds are part of the heap's.
    UpdateBounds();
    if (const KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr) {
        // The heap still loads without its balloon, so that the objects after it do too.
        try {
            ShowSpriteBalloon(data->GetSprFile("spr/product_icons.spr")->GetSprite("WISH_TRASH_CLEAN", true));
        } catch (const Ostrel::CException& exception) {
            Ostrel::LogError("ERROR: %s", exception.What());
        }
    }
}

// Needs all three: a cleaned heap stops being active as soon as its remains reach 0, even before
// Update hides it.
bool CKXTrashOnObjectBase::IsActive() const
{
    return IGameObject::IsActive() && IsVisible() && GetRemains() > 0.0f;
}

// A random state point is preferred when the object has one. Otherwise the aim moves through the
// pieces as the heap is cleared. Both the state point and the sideways shift are random, so two
// calls may give different points, and a caller that needs one fixed goal has to keep the result.
Ostrel::Geometry::CPoint CKXTrashOnObjectBase::GetLocation() const
{
    Ostrel::Geometry::CPoint point{0, 0};
    if (GetRandomStatePoint(point)) {
        return point;
    }
    const auto n = static_cast<int32_t>(m_pieces.size());
    if (n == 0) {
        // Nothing to aim at: the centre of the heap's bounds.
        const SObjectRect& bounds = GetBounds();
        return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
    }
    // With 10 pieces and 0.75 remaining, ceil(7.5) is 8 and the index is 2. The clamp matters at
    // the end: remains of 0 would give index 10, one past the last piece.
    const auto left = static_cast<int32_t>(std::ceil(static_cast<float>(n) * GetRemains()));
    const int32_t index = std::clamp(n - left, 0, n - 1);
    const SObjectRect& bounds = m_pieces[static_cast<size_t>(index)]->GetBounds();
    // From -20 to 19, so that villagers do not all aim at the same spot.
    const auto shift = static_cast<int32_t>(Ostrel::GetRandomGenerator().Next() % 40u) - 20;
    return {(bounds.left + bounds.right) / 2 + shift, (bounds.top + bounds.bottom) / 2};
}

void CKXTrashOnObjectBase::Draw()
{
    const size_t gone = static_cast<size_t>(std::max(GetPiecesGone(), 0));
    // A heap the level keeps hidden shows nothing.
    if (!IsVisible() || gone >= m_pieces.size()) {
        return;
    }
    const CKXLevel* level = GetLevel();
    // Turns map coordinates into screen coordinates: a camera at 100 draws a piece at 300 at 200,
    // and y is lowered by the top bar's height as well.
    const float dx = level != nullptr ? -static_cast<float>(level->GetCameraX()) : 0.0f;
    const float dy = static_cast<float>(CKXLevel::kTopBarHeight) -
                     (level != nullptr ? static_cast<float>(level->GetCameraY()) : 0.0f);
    // One batch serves the whole heap, with the graphics taken from the first piece's file; the
    // pieces are expected to share that file.
    PlaceFile::CPlaceObject* first = m_pieces.front()->GetObject();
    const PlaceFile::CPlaceFile* file = first != nullptr ? first->FindPlaceFile() : nullptr;
    if (file == nullptr) {
        return;
    }
    Ostrel::Graphics::CSpriteBatch batch(file->GetGraphics(), false);
    // Pieces vanish from the back of the list: with 10 pieces and 2 gone, those at 0 to 7 are
    // drawn.
    for (size_t index = 0; index < m_pieces.size() - gone; ++index) {
        if (PlaceFile::CPlaceObject* object = m_pieces[index]->GetObject()) {
            object->DrawToBatch(batch, dx, dy, true, 1.0f);
        }
    }
    batch.Flush(false);
}

// The steps below depend on their order: changes are judged against m_lastCleaned before it is
// overwritten, and the bar is handled after the heap may have been hidden. The base update comes
// last and runs for hidden heaps too.
void CKXTrashOnObjectBase::Update(float dt, float time)
{
    CKXLevel* level = GetLevel();
    // The cheat clears the heap under the mouse; the code below then treats it in the same update
    // like one cleared by villagers.
    if (level != nullptr && level->GetEventFlag(ELevelEvent::CHEAT_TRASH_CLEAN) != 0 && GetRemains() > 0.0f &&
        HitTest(level->GetMouseMapX(), level->GetMouseMapY())) {
        SetActive(true);
        SetRemains(0.0f);
    }
    if (IsVisible()) {
        const float cleaned = 1.0f - GetRemains();
        const auto n = static_cast<float>(m_pieces.size());
        // m_lastCleaned starts at 1, so a heap already clean at its first update is hidden without
        // this call. One last seen half cleaned holds 0.5 and gets the call when the remains are
        // 0.
        if (GetRemains() == 0.0f && m_lastCleaned != 1.0f) {
            OnCleaned();
        }
        // Marks the grid when the number of pieces gone changes, not on every bit of progress.
        // With 10 pieces, going from 0.25 to 0.28 keeps 2 and marks nothing; 0.31 makes it 3.
        if (level != nullptr && static_cast<int32_t>(cleaned * n) != static_cast<int32_t>(m_lastCleaned * n)) {
            level->MarkWalkGridDirty();
        }
        m_lastCleaned = cleaned;
        if (GetRemains() <= 0.0f) {
            // Once hidden, later updates skip this whole block, which is why the finished heap is
            // not reported or marked again.
            SetActive(false);
            SetVisible(false);
            SetHoverAble(false);
            if (level != nullptr) {
                level->MarkWalkGridDirty();
            }
        }
        // Still inside the block entered while visible, so that the update that finishes the heap
        // also hides its bar.
        if (CTerraBtnPanel* bar = GetBarPanel().panel.get(); bar != nullptr && bar->GetRefCount() > 0) {
            if (IsActive()) {
                bar->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
                if (auto* progress = dynamic_cast<Ostrel::Controls::CProgressBar*>(bar->FindChildByID(kProgressBarId))) {
                    // For a bar from 0 to 100, a cleaned share of 0.25 shows 25. The clamp keeps
                    // the bar in range when the remains lie outside 0 to 1.
                    const double range = static_cast<double>(progress->GetMaximum()) - progress->GetMinimum();
                    progress->SetValue(static_cast<int32_t>(progress->GetMinimum() +
                                                            std::floor(range * std::clamp(cleaned, 0.0f, 1.0f))));
                }
            } else {
                bar->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
            }
        }
    }
    CGamePlaceObject::Update(dt, time);
}

// Goes straight to IGameObject, past CGamePlaceObject, and a cleaned or hidden heap does not
// react.
bool CKXTrashOnObjectBase::OnMouseOver(bool dragging)
{
    return IsActive() && IGameObject::OnMouseOver(dragging);
}

// The plain heap takes no villagers; the derived classes decide which pattern to give.
bool CKXTrashOnObjectBase::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    return false;
}

// The chunk holds m_lastCleaned alone and not the remains. Writing and reading must keep the same
// order: base record first, then the chunk.
void CKXTrashOnObjectBase::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        ChunkIO::SerializeFloat(archive, m_lastCleaned);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kSaveChunkId);
    float lastCleaned = 1.0f;
    ChunkIO::SerializeFloat(archive, lastCleaned);
    chunk.Check(archive);
    // A value that is not finite becomes 1, the same as a new heap, so the comparisons in Update
    // never meet a NaN.
    m_lastCleaned = std::isfinite(lastCleaned) ? std::clamp(lastCleaned, 0.0f, 1.0f) : 1.0f;
}

void CKXTrashOnObjectBase::OnShutdown()
{
    m_pieces.clear();
    CGamePlaceObject::OnShutdown();
}

void CKXTrashOnObjectBase::CheckTaskDone(Ostrel::ref_ptr<KXTasks::CTaskObjectWatcher> task, float /*dt*/)
{
    // GetRemains gives 0 for a missing counter, so the counter is tested too; otherwise a heap
    // without one would complete the task.
    if (task != nullptr && GetCounter() != nullptr && GetRemains() <= 0.0f) {
        task->SetDone(true);
    }
}

// --- The palace's heap ---------------------------------------------------------------------------

CKXPalaceTrash::CKXPalaceTrash()
{
    // Replaces the base constructor's default. The define is read here, so it needs its value
    // before the heap is made.
    SetSteps(DefineSteps(KXDef::TRASH_CLEAN_ITERS_PALACE));
}

// Unlike CTrashOnObjectCom, this does not ask whether the heap is still active.
bool CKXPalaceTrash::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(EPatternID::PATTERN_CLEAN_PALACE_TRASH, 1, true);
    }
    return true;
}

// --- The other heaps -----------------------------------------------------------------------------

int32_t CTrashOnObjectCom::PatternFor(int32_t id) noexcept
{
    switch (id) {
    case CHURCH_TRASH:
        return EPatternID::PATTERN_CLEAN_CHURCH_TRASH;
    case FOUNTAIN_TRASH:
        return EPatternID::PATTERN_CLEAN_FOUNTAIN_TRASH;
    case PALACE_REPAIR:
        return 88;
    case PALACE_TRASH:
        return EPatternID::PATTERN_CLEAN_PALACE_TRASH;
    case RELIEF_TRASH:
        return EPatternID::PATTERN_CLEAN_RELIEF_TRASH;
    case SCIENCE_HOUSE_TRASH:
        return EPatternID::PATTERN_CLEAN_SCIENCE_HOUSE_TRASH;
    case WELL_TRASH:
        return EPatternID::PATTERN_CLEAN_WELL_TRASH;
    default:
        return 0;
    }
}

// Four ids share the palace's define, so changing that number changes the work for all of them.
int32_t CTrashOnObjectCom::StepsFor(int32_t id) noexcept
{
    switch (id) {
    case CAVE_TRASH:
    case PALACE_REPAIR:
    case PALACE_TRASH:
    case RELIEF_TRASH:
        return DefineSteps(KXDef::TRASH_CLEAN_ITERS_PALACE);
    case CHURCH_TRASH:
        return DefineSteps(KXDef::TRASH_CLEAN_ITERS_CHURCH);
    case FOUNTAIN_TRASH:
        return DefineSteps(KXDef::TRASH_CLEAN_ITERS_FOUNTAIN);
    case SCIENCE_HOUSE_TRASH:
        return DefineSteps(KXDef::TRASH_CLEAN_ITERS_SCIENCE_HOUSE);
    case WELL_TRASH:
        return DefineSteps(KXDef::TRASH_CLEAN_ITERS_WELL);
    default:
        return kDefaultSteps;
    }
}

void CTrashOnObjectCom::Start()
{
    CKXTrashOnObjectBase::Start();
    // Done here and not in a constructor, because the id arrives with Init.
    SetSteps(StepsFor(GetId()));
}

bool CTrashOnObjectCom::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    // A cleaned or hidden heap refuses the villager, so no pattern is assigned for it.
    if (!IsActive()) {
        return false;
    }
    if (auto* unit = dynamic_cast<CKXUnit*>(villager.get())) {
        unit->AssignPatternById(PatternFor(GetId()), 1, true);
    }
    return true;
}

void RegisterTrashOnObjectClasses()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXTrashOnObjectBase>("KXObjects::CKXTrashOnObjectBase");
    RegisterBase<CKXTrashOnObjectBase, CGamePlaceObject>();
    RegisterBase<CKXTrashOnObjectBase, IGameObject>();
    AddDefaultConstructor<CKXTrashOnObjectBase>();
    InitClass<CKXPalaceTrash>("KXObjects::CKXPalaceTrash");
    RegisterBase<CKXPalaceTrash, CGamePlaceObject>();
    RegisterBase<CKXPalaceTrash, IGameObject>();
    AddDefaultConstructor<CKXPalaceTrash>();
    InitClass<CTrashOnObjectCom>("KXObjects::CTrashOnObjectCom");
    RegisterBase<CTrashOnObjectCom, CGamePlaceObject>();
    RegisterBase<CTrashOnObjectCom, IGameObject>();
    AddDefaultConstructor<CTrashOnObjectCom>();
}

} // namespace KXObjects
