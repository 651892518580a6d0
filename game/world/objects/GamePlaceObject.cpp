/*
 * Turns a piece of the level's layout into a game object. Init reads a single layout object or a
 * group into a list of states, and the current state index decides which shapes serve for bounds,
 * drawing, hit tests and the walk grid. Update drives animation, the grow strategy, the hint
 * effect and the buy panel, while telegrams track the units inside. The states come from Init
 * alone: Serialize stores the state index but no shapes. Shutdown lets go of units, sound,
 * strategy and panels before the base shuts down.
 */
#include "game/world/objects/GamePlaceObject.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceNameIndex.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/farm/StrategyGrowBase.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/MiniMapTable.h"
#include "game/world/level/LevelShells.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/AmbientSounds.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXInterier.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

namespace {

namespace PlaceFile = Ostrel::Graphics::PlaceFile;
using PlaceFile::CPlaceObject;

constexpr int kNumberedMembers = 5;
constexpr int kNamedStates = 10;
constexpr const char* kHintEffectFile = "particles/hints.pfx";
constexpr const char* kHintEffectName = "HintSnake";
constexpr const char* kHintLayer = "HintObjects";

// The type must match the definition's, so that a caller may read the value field of that type
// without another check. A null object, an unknown name and a property of another type all give
// null.
PlaceSDK::CCustomPropertyValue* FindProperty(CPlaceObject* object, const char* name, int32_t type)
{
    if (object == nullptr) {
        return nullptr;
    }
    PlaceSDK::CCustomPropertyValue* value = object->GetCustomPropertyValues().FindProperty(name);
    if (value == nullptr || value->definition == nullptr || value->definition->type != type) {
        return nullptr;
    }
    return value;
}

// The member of a group of that name, compared without case; null for none or for an object that
// is not a group.
CPlaceObject* FindMember(CPlaceObject* group, const char* name)
{
    if (group == nullptr || !group->GetObject()->IsGroup()) {
        return nullptr;
    }
    // The first match in child order wins, so a second member of the same name is not reached.
    for (const PlaceSDK::CPlaceObject* member : group->GetObject()->GetChildren()) {
        if (PlaceFile::PlaceNamesMatch(member->m_name, name)) {
            return CPlaceObject::ViewOf(member);
        }
    }
    return nullptr;
}

// The base name alone, then with the digits 0 to 4.
std::array<std::string, kNumberedMembers + 1> NumberedNames(const char* base)
{
    std::array<std::string, kNumberedMembers + 1> names;
    names[0] = base;
    for (int digit = 0; digit < kNumberedMembers; ++digit) {
        names[static_cast<size_t>(digit) + 1] = std::string(base) + std::to_string(digit);
    }
    return names;
}

// The layout rectangle: the top-left rounded, the size added.
SObjectRect LayoutRect(const CPlaceObject& object)
{
    const Ostrel::Geometry::CVector2 topLeft = object.GetTopLeft();
    const Ostrel::Geometry::CVector2 size = object.GetSize();
    const auto left = static_cast<int32_t>(std::floor(topLeft.x + 0.5f));
    // The size is cut to whole pixels, not rounded: a left of 10.6 and a width of 20.9 give 11 and
    // 31.
    const auto top = static_cast<int32_t>(std::floor(topLeft.y + 0.5f));
    return {left, top, left + static_cast<int32_t>(size.x), top + static_cast<int32_t>(size.y)};
}

// The sort line that the object's "sort_point" gives; false without one.
bool SortLineFromPoint(CPlaceObject* object, float& line)
{
    const PlaceSDK::CCustomPropertyValue* point = FindProperty(object, "sort_point", PlaceSDK::PropertyControlPoint);
    if (point == nullptr) {
        return false;
    }
    const SObjectRect rect = LayoutRect(*object);
    line = static_cast<float>(rect.top) + point->controlPointY * static_cast<float>(rect.bottom - rect.top);
    return true;
}

bool IsEmptyRect(const SObjectRect& rect) noexcept
{
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

void UniteRect(SObjectRect& rect, const SObjectRect& other) noexcept
{
    // An empty accumulator is replaced, not merged; otherwise a fresh {0, 0, 0, 0} would stretch
    // the union to the map's origin.
    if (IsEmptyRect(rect)) {
        rect = other;
        return;
    }
    rect.left = std::min(rect.left, other.left);
    rect.top = std::min(rect.top, other.top);
    rect.right = std::max(rect.right, other.right);
    rect.bottom = std::max(rect.bottom, other.bottom);
}

// Only villagers go inside; another sender of the door telegrams keeps no such flag.
void SetUnitInside(IGameObject& villager, bool inside)
{
    if (auto* unit = dynamic_cast<CKXUnit*>(&villager)) {
        unit->SetInside(inside);
    }
}


// A reference count of 0 counts as dead even though the pointer is not null.
bool IsAlive(const IGameObject* object) noexcept
{
    return object != nullptr && object->GetRefCount() > 0;
}

// The level's object reference record; without a level nothing can be named or found.
void WriteObjectReference(Ostrel::CArchive& archive, CKXLevel* level, const Ostrel::ref_ptr<IGameObject>& object)
{
    if (level == nullptr) {
        Ostrel::ThrowException("CGamePlaceObject: Serialize Error!");
    }
    level->SerializeObjectPtr(archive, object);
}
Ostrel::ref_ptr<IGameObject> ReadObjectReference(Ostrel::CArchive& archive, CKXLevel* level)
{
    if (level == nullptr) {
        Ostrel::ThrowException("CGamePlaceObject: Serialize Error!");
    }
    return level->SerializeObjectPtr(archive, nullptr);
}

// The smallest reference record: its chunk header and the valid flag.
constexpr int64_t kMinimumReferenceBytes = Ostrel::CFileChunk::HEADER_SIZE + 1;

void SerializeByte(Ostrel::CArchive& archive, bool& value)
{
    if (archive.IsWriting()) {
        const uint8_t byte = value ? 1 : 0;
        archive.Write(&byte, 1);
    } else {
        archive.ReadBool(value);
    }
}

} // namespace

// --- CGameObjectState ---------------------------------------------------------------------------

CGameObjectState::CGameObjectState() = default;
CGameObjectState::~CGameObjectState() = default;

// Adds to the rectangle passed in and does not clear it first. Location shapes count although they
// are not drawn; the block mask and the door do not.
void CGameObjectState::GetBounds(SObjectRect& rect) const
{
    for (const std::vector<CPlaceObjectShape>* shapes : {&hitTestShapes, &viewShapes, &locationShapes}) {
        for (const CPlaceObjectShape& shape : *shapes) {
            if (shape.IsBound() && !shape.IsEmpty()) {
                UniteRect(rect, shape.GetBounds());
            }
        }
    }
}

bool CGameObjectState::HitTest(int32_t x, int32_t y) const
{
    // Hit-test shapes replace the view shapes altogether: once a state has one, a click on a
    // picture outside it misses.
    const std::vector<CPlaceObjectShape>& shapes = hitTestShapes.empty() ? viewShapes : hitTestShapes;
    return std::any_of(shapes.begin(), shapes.end(),
                       [&](const CPlaceObjectShape& shape) { return shape.HitTest(x, y); });
}

void CGameObjectState::AddBlockShape(CPlaceObject* object)
{
    // The mask is made with the first block shape and covers the whole grid. A null mask therefore
    // means that the state blocks nothing, which MarkPathBlocks and MarkWalkGridDirty rely on.
    if (blockMask == nullptr) {
        blockMask = std::make_unique<CBitMask2D>(kGridColumns, kGridRows);
    }
    CKXLevel::FillBlockShape(*blockMask, CPlaceObjectShape(object));
}

void CGameObjectState::InitFromObject(CPlaceObject* object)
{
    viewShapes.emplace_back(object);
    sortLine = object->GetObject()->GetRect().m_y;
}

// --- CGamePlaceObject ---------------------------------------------------------------------------

CGamePlaceObject::CGamePlaceObject() : IGameObject(nullptr)
{
    // The base starts out invisible, and IsActive here needs visibility, so a placed object would
    // otherwise be neither drawn nor active.
    SetVisible(true);
    SetHoverAble(false);
}

CGamePlaceObject::~CGamePlaceObject()
{
    // The level may be gone by now (a weak reference can outlive it), so only the panels' link back
    // to this object is cut; shutting down is the level's business.
    ReleasePanels(false);
}

CGameObjectState* CGamePlaceObject::GetCurrentStatePtr() const noexcept
{
    // The index is read back from a save without a range check, so this is where a negative or too
    // large one turns into null; callers have to handle that.
    if (m_currentState < 0 || static_cast<size_t>(m_currentState) >= m_states.size()) {
        return nullptr;
    }
    return m_states[static_cast<size_t>(m_currentState)].get();
}

void CGamePlaceObject::UpdateBounds()
{
    // Starting from an empty rectangle lets the bounds shrink again when the state changes. The
    // buy panel is included, the bar panel is not.
    SObjectRect bounds;
    if (const CGameObjectState* state = GetCurrentStatePtr()) {
        state->GetBounds(bounds);
    }
    if (m_buyPanel.panel != nullptr) {
        UniteRect(bounds, m_buyPanel.rect);
    }
    SetBounds(bounds);
}

void CGamePlaceObject::Init(CKXLevel* level, CPlaceObject* placeObject, int32_t id)
{
    IGameObject::Init(level, placeObject, id);
    SetKind(KIND_PLACE);
    if (placeObject == nullptr) {
        // The save loader recreates placed kinds by class: the record brings the rest.
        Ostrel::LogError("WARNING: placed object %d initialised without a layout object: it has no states", GetId());
        return;
    }
    m_wholeShape.Bind(placeObject);
    SetName(placeObject->GetObject()->m_name);

    // Index 0 stands for no shop item, as in UpdateShopCheat, so only an object without an index
    // is looked up and one set earlier is kept.
    if (m_shopItemIndex == 0 && level != nullptr && level->GetShop() != nullptr) {
        m_shopItemIndex = level->GetShop()->FindItemIndexByObjectId(GetId());
    }

    if (placeObject->GetObject()->IsGroup()) {
        // The group's own members form the first state, if there are any, before the named ones
        // are added.
        if (ReadState(placeObject)) {
            UpdateBounds();
        }
        // States are stored in the order found, not under their number. With STATE_0 and STATE_2
        // alone the indexes are 0 and 1; if the group itself gave a state, they are 1 and 2.
        for (int index = 0; index < kNamedStates; ++index) {
            AddNamedState(placeObject, ("STATE_" + std::to_string(index)).c_str());
        }
        if (CPlaceObject* twist = FindMember(placeObject, "HINT_TWIST")) {
            SetHintShape(twist);
        }
    } else {
        // A single layout object becomes one state with one view shape; its sort point, if
        // present, replaces the line that InitFromObject took from the rectangle.
        auto state = std::make_unique<CGameObjectState>();
        state->InitFromObject(placeObject);
        SortLineFromPoint(placeObject, state->sortLine);
        m_states.push_back(std::move(state));
        UpdateBounds();
    }

    float sortLine = 0.0f;
    if (SortLineFromPoint(placeObject, sortLine)) {
        for (const std::unique_ptr<CGameObjectState>& state : m_states) {
            // A negative line marks a state that still lacks one; a line of 0 or more is kept.
            if (state->sortLine < 0.0f) {
                state->sortLine = sortLine;
            }
        }
    }

    // Only an object without a usable HINT_TWIST member looks for its outline in the level map, by
    // its own name. The layer has to exist or Init throws, while a missing outline just leaves the
    // object without a hint path.
    if ((!m_hintShape.IsBound() || m_hintShape.IsEmpty()) && level != nullptr && level->GetLevelMap() != nullptr) {
        PlaceFile::CPlaceFile* map = level->GetLevelMap();
        PlaceFile::CPlaceLayer* layer = map->FindLayer(kHintLayer);
        if (layer == nullptr) {
            Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", kHintLayer, map->GetFileName().c_str());
        }
        if (CPlaceObject* outline = layer->FindObject(GetName().c_str())) {
            SetHintShape(outline);
        }
    }

    if (const auto* amplitude = FindProperty(placeObject, "hint_zoom_amp", PlaceSDK::PropertyFloat)) {
        m_hintZoomAmplitude = amplitude->floatValue;
    }
    // Done last, because the sort lines may still change above.
    if (const CGameObjectState* state = GetCurrentStatePtr()) {
        SetSortKey(state->sortLine);
    }
}

// Collects one state from the members of a group and appends it only if something was found.
// Numbers may have gaps, since each name is looked up on its own. A door by itself does not make a
// state, and a menu panel is made only while the object has none of that sort, so the first state
// that brings one wins.
bool CGamePlaceObject::ReadState(CPlaceObject* group)
{
    auto state = std::make_unique<CGameObjectState>();
    bool foundShapes = false;
    for (const std::string& name : NumberedNames("VIEW")) {
        if (CPlaceObject* member = FindMember(group, name.c_str())) {
            state->viewShapes.emplace_back(member);
            // Each view found overwrites the line, so with VIEW and VIEW3 it comes from VIEW3.
            state->sortLine = member->GetObject()->GetRect().m_y;
            foundShapes = true;
        }
    }
    for (const std::string& name : NumberedNames("LOCATION")) {
        if (CPlaceObject* member = FindMember(group, name.c_str())) {
            state->locationShapes.emplace_back(member);
            foundShapes = true;
        }
    }
    for (const std::string& name : NumberedNames("BLOCK")) {
        if (CPlaceObject* member = FindMember(group, name.c_str())) {
            state->AddBlockShape(member);
            foundShapes = true;
        }
    }
    if (state->blockMask != nullptr) {
        // Cropping waits for the last block, because AddBlockShape fills every shape into the same
        // mask.
        state->blockMask->Crop();
    }
    bool foundHitTest = false;
    if (CPlaceObject* member = FindMember(group, "HIT_TEST")) {
        state->hitTestShapes.emplace_back(member);
        foundHitTest = true;
    }
    if (CPlaceObject* member = FindMember(group, "DOOR")) {
        state->doorShape.Bind(member);
    }
    bool madePanel = false;
    if (CPlaceObject* member = FindMember(group, "MENU_BUY"); member != nullptr && m_buyPanel.panel == nullptr) {
        CreateMenuPanel(member, m_buyPanel);
        madePanel = m_buyPanel.panel != nullptr;
    }
    if (CPlaceObject* member = FindMember(group, "MENU_BAR"); member != nullptr && m_barPanel.panel == nullptr) {
        CreateMenuPanel(member, m_barPanel);
        madePanel = madePanel || m_barPanel.panel != nullptr;
    }
    // A sort point on the group beats the line from the views; failing that, the parent's is
    // tried. Its fraction then refers to the parent's rectangle, so several states can share one
    // point set on the outer group.
    if (!SortLineFromPoint(group, state->sortLine) && group != nullptr) {
        SortLineFromPoint(CPlaceObject::ViewOf(group->GetObject()->GetParent()), state->sortLine);
    }
    if (foundHitTest || madePanel || foundShapes) {
        m_states.push_back(std::move(state));
        return true;
    }
    return false;
}

// A missing member is normal and gives false, which lets Init try all ten names. A member group
// that exists but yields no state is an error in the layout and throws.
bool CGamePlaceObject::AddNamedState(CPlaceObject* group, const char* name)
{
    CPlaceObject* member = FindMember(group, name);
    if (member == nullptr || !member->GetObject()->IsGroup()) {
        return false;
    }
    if (!ReadState(member)) {
        Ostrel::ThrowException("Game Group Object:'%s'::'%s' - Has no viewable states", GetName().c_str(), name);
    }
    return true;
}

// Hiding an object also makes it inactive, whatever its flag says, so the grow strategy pauses
// with it.
bool CGamePlaceObject::IsActive() const
{
    return IGameObject::IsActive() && IsVisible();
}

Ostrel::Geometry::CPoint CGamePlaceObject::GetLocation() const
{
    Ostrel::Geometry::CPoint point;
    // The current state's location shapes come first, then the whole layout object; (0, 0) is left
    // when neither gives a point.
    if (GetRandomStatePoint(point) || m_wholeShape.GetRandomPoint(point)) {
        return point;
    }
    return {0, 0};
}

bool CGamePlaceObject::GetRandomStatePoint(Ostrel::Geometry::CPoint& point) const
{
    const CGameObjectState* state = GetCurrentStatePtr();
    if (state == nullptr || state->locationShapes.empty()) {
        return false;
    }
    size_t index = 0;
    if (state->locationShapes.size() > 1) {
        // The remainder keeps the index below the count, and the test above makes sure that the
        // count is not 0.
        index = GetShapeRandom().Next() % state->locationShapes.size();
    }
    state->locationShapes[index].GetRandomPoint(point);
    return true;
}

const CPlaceObjectShape* CGamePlaceObject::GetFirstViewShape() const noexcept
{
    const CGameObjectState* state = GetCurrentStatePtr();
    // The pointer leads into the state's own vector, so it must not be kept across a change of the
    // states or their views.
    return state != nullptr && !state->viewShapes.empty() ? &state->viewShapes.front() : nullptr;
}

void CGamePlaceObject::MarkWalkGridDirty()
{
    const CGameObjectState* state = GetCurrentStatePtr();
    // Without a block mask the object adds nothing to the grid, so the level need not rebuild it.
    if (state != nullptr && state->blockMask != nullptr && GetLevel() != nullptr) {
        GetLevel()->MarkWalkGridDirty();
    }
}

void CGamePlaceObject::Draw()
{
    if (!IsVisible() && !m_drawHidden) {
        return;
    }
    CGameObjectState* state = GetCurrentStatePtr();
    if (state == nullptr) {
        return;
    }
    float alpha = GetAlpha();
    if (const Ostrel::ref_ptr<CKXObjectFlicker> flicker = GetFlicker(); flicker != nullptr && flicker->GetRefCount() > 0) {
        // The blink scales the object's own alpha instead of replacing it: 0.8 with a blink value
        // of 0.5 draws at 0.4.
        alpha *= flicker->GetValue();
    }
    float dx = 0.0f;
    float dy = 0.0f;
    if (const CKXLevel* level = GetLevel()) {
        // The offsets lead from map to screen: with the camera at x 300, dx is -300. Rows get a
        // constant offset on top.
        dx = static_cast<float>(-level->GetCameraX());
        dy = static_cast<float>(CKXGameGlintManager::kScreenRowOffset) - static_cast<float>(level->GetCameraY());
    }
    for (CPlaceObjectShape& shape : state->viewShapes) {
        shape.Draw(alpha, dx, dy);
    }
}

void CGamePlaceObject::Update(float dt, float time)
{
    // Animations stand still while the object is invisible, even if m_drawHidden has it drawn.
    if (IsVisible()) {
        if (CGameObjectState* state = GetCurrentStatePtr()) {
            for (CPlaceObjectShape& shape : state->viewShapes) {
                // Frame-driven shapes follow the absolute time, so they need no catching up after
                // a pause; the animated ones advance by the time step.
                if (shape.IsFrameDriven()) {
                    shape.SyncFrame(time);
                } else if (shape.IsAnimated()) {
                    shape.UpdateAnimated(dt);
                }
            }
        }
    }
    if (m_growStrategy != nullptr && IsActive()) {
        m_growStrategy->Update(dt, time);
    }
    // Runs for hidden and inactive objects too, since this call is also what removes the effect
    // after the hint has ended.
    if (m_hintShape.IsBound() && !m_hintShape.IsEmpty()) {
        UpdateHintEffect(dt);
    }
    UpdateBuyPanel();
    UpdateShopCheat();
    IGameObject::Update(dt, time);
}

void CGamePlaceObject::UpdateShopCheat()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || m_shopItemIndex == 0 ||
        level->GetEventFlag(ELevelEvent::CHEAT_SHOP_ITEM_ENABLE) == 0) {
        return;
    }
    bool enable = false;
    // An active object has its hovered flag; for an inactive one the mouse's map position is
    // tested against the shapes directly, so that a hidden item can be unlocked as well.
    if (IsActive()) {
        enable = IsHovered();
    } else {
        enable = HitTest(level->GetMouseMapX(), level->GetMouseMapY());
    }
    CShopBaseItem* item = GetShopItem();
    if (enable && item != nullptr) {
        item->enabled = true;
        CShopBaseItem::Unlock(*item);
    }
}

CShopBaseItem* CGamePlaceObject::GetShopItem() const noexcept
{
    const CKXLevel* level = GetLevel();
    if (level == nullptr || level->GetShop() == nullptr) {
        return nullptr;
    }
    return level->GetShop()->GetItem(m_shopItemIndex);
}

// The result tells whether the telegram is one this class knows, not whether it changed anything:
// a door telegram from a dead sender still gives true.
bool CGamePlaceObject::HandleTelegram(CTelegram* telegram)
{
    if (telegram == nullptr) {
        return false;
    }
    switch (telegram->GetId()) {
    case ETelegramID::USE_BEGIN:
    case ETelegramID::USE_BEGIN_AGAIN: {
        const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender();
        if (IsAlive(sender.get())) {
            SetUnitInside(*sender, true);
            // The entry keeps a reference to the unit until USE_END, a load or Shutdown removes
            // it.
            m_unitsInside.insert(sender);
        }
        return true;
    }
    case ETelegramID::USE_END: {
        const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender();
        if (IsAlive(sender.get())) {
            SetUnitInside(*sender, false);
            m_unitsInside.erase(sender);
        }
        return true;
    }
    case ETelegramID::REMOVE:
        // Only marks the object; nothing is released at this point.
        SetPendingRemoval(true);
        return true;
    case ETelegramID::RESTART_FIRES:
        if (GetFire() != nullptr) {
            GetFire()->Start();
        }
        return true;
    case ETelegramID::NEW_GAME:
        return true;
    default:
        return false;
    }
}

void CGamePlaceObject::MarkPathBlocks(void* walkGrid)
{
    const CGameObjectState* state = GetCurrentStatePtr();
    if (walkGrid == nullptr || !IsVisible() || state == nullptr || state->blockMask == nullptr) {
        return;
    }
    // The grid arrives as a void pointer and must be a CBitMask2D. Merging with OR only adds
    // blocked cells, so objects can be marked in any order and none frees a cell that another
    // blocks.
    static_cast<CBitMask2D*>(walkGrid)->OrWith(*state->blockMask);
}

bool CGamePlaceObject::OnMouseOver(bool dragging)
{
    if (m_growStrategy != nullptr) {
        m_growStrategy->OnHover(dragging);
    }
    return IGameObject::OnMouseOver(dragging);
}

bool CGamePlaceObject::HitTest(int32_t x, int32_t y) const
{
    // Visibility is not tested here, which UpdateShopCheat depends on for hidden items.
    const CGameObjectState* state = GetCurrentStatePtr();
    return state != nullptr && state->HitTest(x, y);
}

void CGamePlaceObject::AddToMiniMap(CMiniMapPainter& painter)
{
    SetMiniMapIconShown(painter, IsVisible());
}

void CGamePlaceObject::SetMiniMapIconShown(CMiniMapPainter& painter, bool shown) const
{
    const CMiniMapIconTable* table = painter.GetIconTable();
    Ostrel::Graphics::PlaceFile::CPlaceObject* icon = table != nullptr ? table->GetIcon(GetId()) : nullptr;
    if (icon != nullptr && icon->GetObject() != nullptr) {
        // Written in both directions on each call, so an icon hidden earlier comes back once the
        // object is visible.
        icon->GetObject()->m_hidden = !shown;
    }
}

// The effect starts at the default target; UpdateHintEffect moves it along the outline from then
// on. A result of 0 means that no effect is running.
int32_t CGamePlaceObject::PlayHintEffect()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return 0;
    }
    return static_cast<int32_t>(
        level->GetGlintManager().CreateEffect(kHintEffectFile, kHintEffectName, CGameObjectTarget(), true, 0.0f));
}

int32_t CGamePlaceObject::GetHoverId() const
{
    return IsHovered() ? GetId() : -1;
}

// Keeps its own spline, whose samples are rebuilt here, and the mean of the outline's points as
// the centre for the zoom: (0, 0), (10, 0), (10, 20) and (0, 20) give (5, 10). A shape without
// outline stops early, and HasHintPath then refuses it.
void CGamePlaceObject::SetHintShape(CPlaceObject* object)
{
    m_hintShape.Bind(object);
    m_hintSpline = m_hintShape.GetSpline();
    if (!m_hintShape.HasOutline()) {
        return;
    }
    m_hintSpline.RebuildSamples();
    double sumX = 0.0;
    double sumY = 0.0;
    for (const Ostrel::Geometry::CVector3& point : m_hintShape.GetPoints()) {
        sumX += point.x;
        sumY += point.y;
    }
    // At least 1, so that an outline without points does not divide by zero.
    const auto count = static_cast<double>(std::max<size_t>(m_hintShape.GetPoints().size(), 1));
    m_hintCentre = {static_cast<float>(sumX / count), static_cast<float>(sumY / count)};
}

void CGamePlaceObject::SetHint(bool active, float time)
{
    m_hintActive = active;
    // A time of 0 or less asks for the default duration. Switching off takes effect in the next
    // Update, where the running effect is removed.
    m_hintTimeLeft = time > 0.0f ? time : kDefaultHintTime;
}

bool CGamePlaceObject::HasHintPath() const noexcept
{
    // An outline without points or length gives the effect nowhere to go.
    return m_hintShape.HasOutline() && !m_hintSpline.points.empty() && std::isfinite(m_hintSpline.length) &&
           m_hintSpline.length > 0.0f;
}

// While the hint is active and has a path, this starts the effect if needed and moves it; in any
// other case it removes the effect that is still running. m_hintEffectId is 0 exactly when there
// is nothing to remove.
void CGamePlaceObject::UpdateHintEffect(float dt)
{
    CKXLevel* level = GetLevel();
    if (m_hintActive && HasHintPath() && level != nullptr) {
        m_hintTimeLeft -= dt;
        // The effect is still moved in the frame in which the time runs out; the next call finds
        // the hint inactive and removes it.
        if (m_hintTimeLeft < 0.0f) {
            m_hintTimeLeft = kDefaultHintTime;
            m_hintActive = false;
        }
        if (m_hintEffectId == 0) {
            m_hintEffectId = PlayHintEffect();
        }
        // The effect belongs to the manager and is looked up by id each frame. If it is gone,
        // clearing the id makes the next frame start a new one.
        CKXGameGlintManager::CEffect* effect =
            level->GetGlintManager().FindEffect(static_cast<uint32_t>(m_hintEffectId));
        if (effect == nullptr) {
            m_hintEffectId = 0;
            return;
        }
        // Only a zooming outline needs a moved copy of its points; the others are read in place,
        // so that a running snake costs no allocation per frame.
        const PlaceSDK::CSplinePoints* path = &m_hintSpline;
        PlaceSDK::CSplinePoints zoomed;
        if (m_hintZoomAmplitude > 0.0f) {
            // The remaining time drives the wave, so an amplitude of 0.1 swings the scale between
            // 0.9 and 1.1.
            const float scale = 1.0f + std::sin(1.25f * m_hintTimeLeft) * m_hintZoomAmplitude;
            const float cx = m_hintCentre.x;
            const float cy = m_hintCentre.y;
            // Scales about the centre, which stays in place: with cx 200 and scale 1.1 the shift
            // is -20, and 200 * 1.1 - 20 is 200 again.
            const float matrix[12] = {scale, 0.0f, 0.0f, cx - scale * cx, 0.0f, scale, 0.0f, cy - scale * cy,
                                      0.0f,  0.0f, 1.0f, 0.0f};
            zoomed = m_hintSpline;
            zoomed.Transform(matrix);
            path = &zoomed;
        }
        int segment = 0;
        float parameter = 0.0f;
        // The distance covered is divided by the unzoomed length, so the zoom does not alter the
        // pace along the outline. HasHintPath has ruled out a length of 0.
        path->Evaluate(kHintSpeed * effect->time / m_hintSpline.length, segment, parameter);
        const Ostrel::Geometry::CVector3 point = path->EvalSegment(parameter, segment);
        effect->SetPosition(static_cast<int32_t>(point.x), static_cast<int32_t>(point.y));
        return;
    }
    if (m_hintEffectId != 0) {
        if (level != nullptr) {
            level->GetGlintManager().RemoveEffect(static_cast<uint32_t>(m_hintEffectId));
        }
        m_hintEffectId = 0;
    }
}

void CGamePlaceObject::PlayObjectSound(int32_t soundId, CGameObjectTarget target, float radius)
{
    const Ostrel::Geometry::CPoint stored = target.GetStoredPoint();
    // A target without a linked object and at (0, 0) counts as not given, and the sound is placed
    // at this object. The target is a copy, so the caller's stays as it was.
    if (target.GetObject() == nullptr && stored.x == 0 && stored.y == 0) {
        const Ostrel::Geometry::CVector2 position = GetPosition();
        target.SetPoint(static_cast<int32_t>(position.x), static_cast<int32_t>(position.y));
    }
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    // The link is weak: the object does not keep the sound alive, and GetObjectSound gives null
    // once it has gone.
    m_sound = Ostrel::weak_ref_ptr<CAmbientSound>(level->GetAmbientSounds().StartSound(soundId, target, radius));
}

CAmbientSound* CGamePlaceObject::GetObjectSound() const noexcept
{
    return m_sound.get();
}

void CGamePlaceObject::SetGrowStrategy(std::unique_ptr<CStrategyGrowBase> strategy)
{
    m_growStrategy = std::move(strategy);
}

// Reading has to follow the order of writing exactly. The grow strategy's record carries no flag
// of its own, so the same strategy must already be set when the object is loaded.
void CGamePlaceObject::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    SerializeByte(archive, m_hintActive);
    if (archive.IsWriting()) {
        archive.Write(&m_hintTimeLeft, 4);
    } else {
        m_hintTimeLeft = archive.ReadFloat();
    }
    archive.SerializeInt(m_currentState);
    SerializeByte(archive, m_drawHidden);
    if (archive.IsWriting()) {
        int32_t count = static_cast<int32_t>(m_unitsInside.size());
        archive.SerializeInt(count);
        for (const Ostrel::ref_ptr<IGameObject>& unit : m_unitsInside) {
            WriteObjectReference(archive, GetLevel(), unit);
        }
    } else {
        // Units gathered before the load are dropped, so that only the saved ones remain.
        m_unitsInside.clear();
        const int32_t count = archive.ReadInt32();
        // Rejects a count whose smallest possible records would not fit into the rest of the
        // chunk, before the loop starts. The product is taken in 64 bits, where a large count
        // cannot overflow.
        if (count < 0 || int64_t{count} * kMinimumReferenceBytes > chunk.GetEnd() - archive.Tell()) {
            Ostrel::ThrowException("CGamePlaceObject: Serialize Error!");
        }
        for (int32_t index = 0; index < count; ++index) {
            Ostrel::ref_ptr<IGameObject> unit = ReadObjectReference(archive, GetLevel());
            // A reference that leads to no living object is skipped, so the set may end up smaller
            // than the saved count.
            if (IsAlive(unit.get())) {
                m_unitsInside.insert(std::move(unit));
            }
        }
    }
    if (m_growStrategy != nullptr) {
        m_growStrategy->Serialize(archive);
    }
    if (!archive.IsWriting()) {
        chunk.Check();
    }
}

// The sound is switched off before its link is cleared, as it could not be reached afterwards.
// Each step also works when there is nothing left to release, so a second call does no harm here.
void CGamePlaceObject::Shutdown()
{
    m_unitsInside.clear();
    if (CAmbientSound* sound = m_sound.get()) {
        sound->SetEnabled(false);
    }
    m_sound = nullptr;
    m_growStrategy.reset();
    ReleasePanels(true);
    IGameObject::Shutdown();
}

// --- Registration -------------------------------------------------------------------------------

namespace {

// The level creates objects by class name, so the string has to match the name in use, and
// creation needs the default constructor; Init supplies the rest.
void RegisterPlaceObjectClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CGamePlaceObject>("KXObjects::CGamePlaceObject");
    RegisterBase<CGamePlaceObject, IGameObject>();
    AddDefaultConstructor<CGamePlaceObject>();
}

} // namespace

std::span<const Ostrel::Reflection::SStartupRegistration> GetPlaceObjectTypeRegistrations()
{
    // Built once, on the first call. The span returned points into this static vector, which must
    // therefore not change or be a local copy.
    static const std::vector<Ostrel::Reflection::SStartupRegistration> kRows = [] {
        std::vector<Ostrel::Reflection::SStartupRegistration> rows = {
            {"KXObjects::CGamePlaceObject", &RegisterPlaceObjectClass},
            {"KXObjects::CAmbientSoundObj", &RegisterAmbientSoundObjClass},
        };
        const std::span<const Ostrel::Reflection::SStartupRegistration> shop = GetShopControlRegistrations();
        rows.insert(rows.end(), shop.begin(), shop.end());
        const std::span<const Ostrel::Reflection::SStartupRegistration> interior =
            KXInterier::GetInterierItemRegistrations();
        rows.insert(rows.end(), interior.begin(), interior.end());
        return rows;
    }();
    return kRows;
}

} // namespace KXObjects
