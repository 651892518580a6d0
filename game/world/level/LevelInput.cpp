// The level's input and camera: hover, selection, drag and drop, the cursor kind, the camera's
// scrolling and following, and the objects in view drawn in depth order.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/world/level/KXLevel.h"
#include "game/world/level/QuadTree.h"
#include "game/world/units/KXUnitsList.h"

namespace {

using KXObjects::IGameObject;
using Ostrel::ref_ptr;

// Key codes as the screen's IsKeyDown takes them; UpdateKeyboardScroll reads these four and no
// others.
constexpr int32_t kKeyLeft = 0xCB;
constexpr int32_t kKeyRight = 0xCD;
constexpr int32_t kKeyUp = 0xC8;
constexpr int32_t kKeyDown = 0xD0;
// A press turns into a drag after half a second or after 10 pixels of movement, whichever comes
// first. The distance is kept squared so that IsMouseDragging needs no root.
constexpr float kDragSeconds = 0.5f;
constexpr double kDragDistanceSquared = 100.0;
// The keyboard and edge timers stop growing here and CameraEasing clamps to the same value, so
// holding on for longer than two seconds no longer changes the speed.
constexpr float kEasingCap = 2.0f;
// Squared like the drag distance: a go-to ends within 50 pixels of its goal.
constexpr float kFollowArrivedSquared = 2500.0f;
// A remaining gap shorter than this gives a zero step, so the camera does not creep about its
// goal.
constexpr float kFollowStopLength = 1.5f;
// UpdateCameraFollow averages its steps over this many seconds and over no more than
// kFollowSampleLimit steps, which also bounds the sample list at high frame rates.
constexpr float kFollowWindow = 0.25f;
constexpr size_t kFollowSampleLimit = 20;
// The map's lower edge as the camera sees it: the map plus the top bar and the bottom panel.
constexpr int32_t kCameraMapHeight = CKXLevel::kMapHeight + CKXLevel::kTopBarHeight + CKXLevel::kBottomPanelHeight;
// The drawn area reaches this far beyond the view, for objects whose pictures overhang their bounds.
constexpr int32_t kViewMarginX = 30;
constexpr int32_t kViewMarginY = 50;

// A held object that has not been shut down.
bool IsLive(const IGameObject* object) noexcept
{
    // Null is an allowed input, so callers can pass an empty selection without a test of their
    // own.
    return object != nullptr && object->GetRefCount() > 0 && !object->IsPendingRemoval();
}

// The cursor kinds that SetCursor replaces with 1 while the level can't be interacted with.
bool IsInteractiveKind(int kind) noexcept
{
    return kind == 2 || kind == 3 || kind == 5 || kind == 6;
}

struct SPointF {
    float x;
    float y;
};

// Where the segment from `from` to the rectangle's centre first enters the rectangle.
SPointF ClipToRect(SPointF from, float left, float top, float right, float bottom) noexcept
{
    // Points on the segment are centre + v * t. Each axis can only shorten t to the border it
    // reaches, so a point already inside keeps t = 1 and comes back unchanged. With a rectangle of
    // 100 to 300 on both axes and from = (500, 200), v is (300, 0), t becomes 100 / 300 and the
    // result is (300, 200).
    const SPointF centre{(left + right) / 2.0f, (top + bottom) / 2.0f};
    const float vx = from.x - centre.x;
    const float vy = from.y - centre.y;
    float t = 1.0f;
    // The two strict tests leave out a zero component, which would otherwise divide by zero; such
    // an axis sets no limit on t.
    if (vx > 0.0f) {
        t = std::min(t, (right - centre.x) / vx);
    } else if (vx < 0.0f) {
        t = std::min(t, (left - centre.x) / vx);
    }
    if (vy > 0.0f) {
        t = std::min(t, (bottom - centre.y) / vy);
    } else if (vy < 0.0f) {
        t = std::min(t, (top - centre.y) / vy);
    }
    return {centre.x + vx * t, centre.y + vy * t};
}

} // namespace

float CKXLevel::CameraEasing(float seconds) noexcept
{
    // Negative times count as zero, times beyond the cap as the cap.
    const float x = std::clamp(seconds, 0.0f, kEasingCap);
    if (x < 1.0f) {
        return 0.5f * x * x;
    }
    return -0.5f * ((x - 1.0f) * (x - 2.0f) - 1.0f);
}

float CKXLevel::CameraEasedSpeed(float seconds) noexcept
{
    return 320.0f + 240.0f * CameraEasing(seconds);
}

// --- Press and cursor ------------------------------------------------------------------------------

void CKXLevel::ClearPressState() noexcept
{
    // The press position stays as it was. Callers rely on this: they clear the press first and
    // then hand m_press.mapX and mapY to OnDrop to put an object back.
    m_press.pressed = false;
    m_press.dragging = false;
    m_press.elapsed = 0.0f;
    m_press.limit = kPressLimitIdle;
}

// More than a query: the call that first sees a threshold passed latches the dragging flag. From
// then on, moving back to the press point doesn't turn the drag into a click again.
bool CKXLevel::IsMouseDragging()
{
    if (!m_press.pressed) {
        return false;
    }
    if (m_press.dragging) {
        return true;
    }
    // In double: positions far outside the window must not overflow the square.
    const double dx = static_cast<double>(m_press.screenX) - m_mouse.x;
    const double dy = static_cast<double>(m_press.screenY) - m_mouse.y;
    // Both limits must still hold for a click. A move of (5, 8) gives 89 and waits for the half
    // second; (6, 8) gives exactly 100 and is a drag at once.
    if (GetGameTime() - m_press.pressTime < kDragSeconds && dx * dx + dy * dy < kDragDistanceSquared) {
        return false;
    }
    m_press.dragging = true;
    return true;
}

// Returns the kind that was really set, which may differ from the one asked for. Kinds outside the
// interactive set, such as 1 and 4, pass unchanged even while locked.
int CKXLevel::SetCursor(int kind)
{
    if (IsInteractiveKind(kind) &&
        (!m_mouseInPlayArea || IsLocked() || (m_screen != nullptr && m_screen->IsMouseOverPersonTalk()))) {
        kind = 1;
    }
    m_cursorKind = kind;
    return kind;
}

void CKXLevel::SetMapDrag(bool on) noexcept
{
    // Ending the drag also forgets the drag cursor, so the next map drag has to move before
    // UpdateCamera shows cursor 4 again.
    m_mapDrag = on;
    if (!on) {
        m_mapDragCursor = false;
    }
}

// --- Hover, selection, drag and drop ---------------------------------------------------------------

void CKXLevel::UpdateHover()
{
    // The order within one poll matters: the lock is dealt with first, then the hit tests, the
    // start of a drag, the leave calls and the sorting. The button events come last, so they act
    // on the hover list of this poll and not on that of the one before.
    bool dragging = IsMouseDragging();
    const bool locked = IsLocked();
    if (locked) {
        SetCursor(1);
        const ref_ptr<IGameObject> selection = m_selection.get();
        if (dragging && IsLive(selection.get()) && selection->IsDraggable()) {
            // Back where it was picked up; the drop is delivered, so no drag is left to end.
            ClearPressState();
            selection->OnDrop(m_press.mapX, m_press.mapY, nullptr);
            m_dragBegun = false;
            dragging = false;
        }
    }

    const int32_t px = m_mouseMapX;
    const int32_t py = m_mouseMapY;
    // The marks of the last poll go before the new hits are set. Objects that are not hit again
    // get their OnMouseLeave further down.
    for (const ref_ptr<IGameObject>& object : m_hoverList) {
        object->SetHovered(false);
    }
    // Set ahead of the mouse-over calls, so that a kind set by one of them would stand.
    SetCursor(dragging ? 4 : 1);

    const ref_ptr<IGameObject> selection = m_selection.get();
    std::vector<ref_ptr<IGameObject>> hovered;
    std::vector<const IGameObject*> flagged;
    if (m_spatialIndex != nullptr) {
        std::vector<IGameObject*> found;
        m_spatialIndex->CollectAtPoint(px, py, found);
        // Held: a mouse-over may remove objects from the level.
        const std::vector<ref_ptr<IGameObject>> candidates(found.begin(), found.end());
        for (const ref_ptr<IGameObject>& object : candidates) {
            // OnMouseOver is tested last on purpose: it runs only for visible, hoverable objects
            // that are really under the mouse. By returning false it can still refuse, and the
            // object then counts as not hovered.
            if (!object->IsHoverAble() || !object->IsVisible() || !object->HitTest(px, py) ||
                !object->OnMouseOver(dragging)) {
                continue;
            }
            object->SetHovered(true);
            // Every accepted object is flagged, but the selection being dragged is kept out of the
            // hover list. It therefore gets no leave call while carried and can't become its own
            // drop target. The plain pointers are only compared later, never followed.
            flagged.push_back(object.get());
            if (!(dragging && object == selection)) {
                hovered.push_back(object);
            }
        }
    }

    // True only in the poll where the drag starts, so OnDragBegin comes once for each drag.
    // m_dragBegun means that the object is owed an OnDrop. It is set before the call, so a
    // selection change inside the handler would already find it and deliver that drop.
    if (dragging && !m_wasDragging && IsLive(selection.get()) && selection->IsDraggable()) {
        m_dragBegun = true;
        selection->OnDragBegin();
    }
    m_wasDragging = dragging;

    for (const ref_ptr<IGameObject>& object : m_hoverList) {
        if (std::find(flagged.begin(), flagged.end(), object.get()) == flagged.end()) {
            object->OnMouseLeave();
            object->SetHovered(false);
        }
    }
    m_hoverList = std::move(hovered);
    // A pass of its own, so that no key changes while the sort compares.
    for (const ref_ptr<IGameObject>& object : m_hoverList) {
        object->UpdateSortKey();
    }
    // Stable: objects that compare equal keep the order in which the spatial index gave them.
    std::stable_sort(m_hoverList.begin(), m_hoverList.end(),
                     [](const ref_ptr<IGameObject>& a, const ref_ptr<IGameObject>& b) {
                         return CompareHoverCandidates(*a, *b);
                     });

    // While locked the button events are not acted on. Only the button's present state is looked
    // at, to end a press that was let go meanwhile.
    if (locked) {
        EndPressLetGoUnread();
        return;
    }
    // In the order they came: a press and its release between two polls are a click, which
    // leaves neither the map nor an object held.
    for (const bool down : m_mouse.leftEvents) {
        // Read for each event: the one before may have changed the selection.
        const ref_ptr<IGameObject> current = m_selection.get();
        // A release is handled wherever the mouse is, and it ends a map drag even without a
        // selection. A press counts only inside the play area.
        if (!down) {
            ReleaseLeft(current);
            SetMapDrag(false);
        } else if (m_mouseInPlayArea) {
            PressInPlayArea(current);
        }
    }
}

// A live selection gets one of three calls: OnDrop with the nearest hovered object after a drag,
// OnDrop without a target if a begun drag has lost its press, or OnClickRelease for a plain click.
void CKXLevel::ReleaseLeft(const ref_ptr<IGameObject>& selection)
{
    if (!IsLive(selection.get())) {
        return;
    }
    const int32_t px = m_mouseMapX;
    const int32_t py = m_mouseMapY;
    if (IsMouseDragging()) {
        const float pointX = static_cast<float>(px);
        const float pointY = static_cast<float>(py);
        ref_ptr<IGameObject> target;
        // Starts at the largest float so that the first candidate wins. The strict comparison
        // below leaves a tie with the object that comes earlier in the hover order. With no other
        // object hovered, the target stays null.
        float best = std::numeric_limits<float>::max();
        for (const ref_ptr<IGameObject>& object : m_hoverList) {
            if (object == selection) {
                continue;
            }
            const Ostrel::Geometry::CVector2 position = object->GetPosition();
            const float dx = position.x - pointX;
            const float dy = position.y - pointY;
            const float distance = dx * dx + dy * dy;
            if (distance < best) {
                best = distance;
                target = object;
            }
        }
        // Cleared before the handler runs, so IsMouseDragging already answers false inside OnDrop.
        ClearPressState();
        selection->OnDrop(px, py, target);
        m_dragBegun = false;
        return;
    }
    ClearPressState();
    // Reached with the flag set when the press was cleared but the drag was not ended, as
    // SetSelectionDrag(false) does. The drop it still owes is delivered here instead of a click.
    if (m_dragBegun) {
        selection->OnDrop(px, py, nullptr);
        m_dragBegun = false;
    } else {
        selection->OnClickRelease();
    }
}

void CKXLevel::EndPressLetGoUnread()
{
    // With the button still down the press survives the lock, and its drag can go on afterwards.
    if (!m_press.pressed || m_mouse.leftDown) {
        return;
    }
    // The button came up while no release was read: the press ends here, and an object already
    // carried goes back where it was picked up, as a lock puts it back. Left held, the press would
    // pick the object up once the game goes on and carry it with the button up.
    ClearPressState();
    m_wasDragging = false;
    // The flag is read and cleared before OnDrop, so a selection change made by the handler
    // doesn't deliver a second drop.
    const bool carried = m_dragBegun;
    m_dragBegun = false;
    if (const ref_ptr<IGameObject> selection = m_selection.get(); carried && IsLive(selection.get())) {
        selection->OnDrop(m_press.mapX, m_press.mapY, nullptr);
    }
}

// Starts or ends a press from code instead of from a button event. Ending it clears just the
// press; an object whose drag has begun gets its OnDrop with the next release or selection change.
void CKXLevel::SetSelectionDrag(bool on)
{
    if (!on) {
        ClearPressState();
        return;
    }
    RestartCameraRest(kCameraRestSeconds);
    SetMouseHeld(true);
}

// Decides what a press means. Nothing under the mouse drags the map, a press on the selection
// picks it up or selects it again, and otherwise the hovered objects are offered the press. If
// none of them takes it, the map is dragged after all.
void CKXLevel::PressInPlayArea(const ref_ptr<IGameObject>& selection)
{
    RestartCameraRest(kCameraRestSeconds);
    if (m_hoverList.empty()) {
        SetMapDrag(true);
        return;
    }
    if (IsLive(selection.get()) && std::find(m_hoverList.begin(), m_hoverList.end(), selection) != m_hoverList.end()) {
        if (selection->IsDraggable()) {
            // A press already under way, for instance one begun by SetSelectionDrag, is not
            // started anew.
            if (!m_press.pressed) {
                SetMouseHeld(true);
            }
        } else if (!selection->OnSelect()) {
            // The selection can't be carried and refused the click, so the press falls through to
            // the map.
            SetCursor(1);
            SetMapDrag(true);
        }
        return;
    }
    // A copy: a selection change may reach the hover list through the objects' handlers.
    const std::vector<ref_ptr<IGameObject>> candidates = m_hoverList;
    if (!PressOnObject(candidates)) {
        SetMapDrag(true);
    }
}

void CKXLevel::ReleaseInput()
{
    // Only lets go: no OnDrop, OnDeselect or OnMouseLeave is called. ReleaseLevel uses this after
    // the objects have been removed, when such calls would come too late.
    m_selection = nullptr;
    m_lastSelectedUnit = nullptr;
    m_hoverList.clear();
    m_flyers.clear();
    m_dragBegun = false;
    m_mapDrag = false;
    m_mapDragCursor = false;
}

// Selecting the current object again returns true without calling a handler. Null or a dead object
// clears the selection and returns false. Otherwise the result is what the new object's OnSelect
// says, so false doesn't prove that the selection stayed the same.
bool CKXLevel::SetSelectedUnitInternal(ref_ptr<IGameObject> object)
{
    const ref_ptr<IGameObject> current = m_selection.get();
    if (object != nullptr && object == current) {
        return true;
    }
    if (IsLive(current.get())) {
        // A carried object goes back where it was picked up before it loses the selection, so no
        // drag is left without its drop.
        if (m_dragBegun) {
            if (m_press.pressed) {
                ClearPressState();
            }
            current->OnDrop(m_press.mapX, m_press.mapY, nullptr);
            m_dragBegun = false;
        }
        current->OnDeselect();
        // An object hidden while it was selected is shown again.
        current->SetVisible(true);
    }
    if (!IsLive(object.get())) {
        m_selection = nullptr;
        return false;
    }
    if (!object->IsSelectable() && !object->IsDraggable()) {
        return false;
    }
    // Stored before OnSelect, so a handler that asks the level for its selection finds the new
    // object.
    m_selection = object.get();
    RestartCameraRest(kCameraRestSeconds);
    // Remembered apart from the selection, so GetActiveUnit still knows the unit after something
    // else, such as a building, has been selected.
    if (object->GetKind() == IGameObject::KIND_UNIT) {
        m_lastSelectedUnit = object.get();
    }
    return object->OnSelect();
}

void CKXLevel::SelectUnit(ref_ptr<IGameObject> unit)
{
    // The liveness test has to come first, as it is what keeps a null unit away from GetKind.
    if (!IsLive(unit.get()) || unit->GetKind() != IGameObject::KIND_UNIT || unit.get() == m_selection.get()) {
        return;
    }
    SetSelectedUnitInternal(std::move(unit));
}

// Looks in order of preference: the selection, the unit selected last, then the first unit in the
// hover order. Null if none of them is a live unit.
ref_ptr<IGameObject> CKXLevel::GetActiveUnit() const
{
    IGameObject* selection = m_selection.get();
    if (IsLive(selection) && selection->GetKind() == IGameObject::KIND_UNIT) {
        return selection;
    }
    // No kind test is needed here, because SetSelectedUnitInternal stores units only.
    if (IGameObject* last = m_lastSelectedUnit.get(); IsLive(last)) {
        return last;
    }
    for (const ref_ptr<IGameObject>& object : m_hoverList) {
        if (IsLive(object.get()) && object->GetKind() == IGameObject::KIND_UNIT) {
            return object;
        }
    }
    return nullptr;
}

// --- Camera ------------------------------------------------------------------------------------------

void CKXLevel::SetCameraTarget(const CGameObjectTarget& target, int mode)
{
    m_cameraTarget = target;
    SetCameraMode(mode);
}

void CKXLevel::SetCameraMode(int mode)
{
    // Only entering the mode starts the rest; setting it again while it is active leaves the
    // running timer alone.
    if (mode == CAMERA_FOLLOW && m_cameraMode != CAMERA_FOLLOW) {
        RestartCameraRest(kFollowRestSeconds);
    }
    m_cameraMode = mode;
}

void CKXLevel::RestartCameraRest(float restSeconds) noexcept
{
    // A new rest replaces the running one completely, even where the old one had longer to go.
    m_cameraRestTimer = 0.0f;
    m_cameraRestTime = restSeconds;
}

void CKXLevel::ScrollMapTo(int32_t x, int32_t y, int mode)
{
    SetCameraTarget(CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)), mode);
}

void CKXLevel::StopCameraFollow()
{
    m_cameraMode = CAMERA_NONE;
    m_cameraTarget = CGameObjectTarget();
    // A later follow starts without the old one's movement.
    m_followSamples.clear();
}

void CKXLevel::SetCameraPosition(float x, float y)
{
    // MoveCamera checks its deltas but not the stored target, and a NaN would pass through
    // std::clamp. A bad coordinate is therefore turned into 0 here. The zero move then does the
    // limiting and updates the view.
    m_cameraTargetX = std::isfinite(x) ? x : 0.0f;
    m_cameraTargetY = std::isfinite(y) ? y : 0.0f;
    MoveCamera(0.0f, 0.0f, true);
}

void CKXLevel::UpdateViewOffset() noexcept
{
    // What is added to a map position to draw it: with the camera at x = 100, map x = 150 lands on
    // screen x = 50. The top bar pushes the map down by its height.
    m_viewOffsetX = -static_cast<int32_t>(m_cameraX);
    m_viewOffsetY = kTopBarHeight - static_cast<int32_t>(m_cameraY);
}

void CKXLevel::MoveCamera(float dx, float dy, bool immediate)
{
    // A NaN or infinite step is dropped before it can reach the camera for good.
    if (!std::isfinite(dx) || !std::isfinite(dy)) {
        return;
    }
    const float width = static_cast<float>(GetScreenWidth());
    const float height = static_cast<float>(GetScreenHeight());
    // The step is subtracted: a positive dx moves the view left, as if the map were pulled right.
    // The target may leave the map by one and a half screens while the camera below may not. For a
    // map 3072 wide and a view 1024 wide, the target runs from -1536 to 4608 and the camera from 0
    // to 2048.
    m_cameraTargetX = std::clamp(m_cameraTargetX - dx, -1.5f * width, static_cast<float>(kMapWidth) + 1.5f * width);
    m_cameraTargetY = std::clamp(m_cameraTargetY - dy, -1.5f * height, static_cast<float>(kMapHeight) + 1.5f * height);
    if (immediate) {
        m_cameraX = m_cameraTargetX;
        m_cameraY = m_cameraTargetY;
    } else {
        // The camera shows whole pixels while the target keeps its fraction, so small steps add
        // up. From 10.0, two steps of 0.3 show 10 and then 11.
        m_cameraX = std::floor(m_cameraTargetX + 0.5f);
        m_cameraY = std::floor(m_cameraTargetY + 0.5f);
    }
    // A window larger than the map keeps the camera at the map's corner.
    m_cameraX = std::clamp(m_cameraX, 0.0f, std::max(0.0f, static_cast<float>(kMapWidth) - width));
    m_cameraY = std::clamp(m_cameraY, 0.0f, std::max(0.0f, static_cast<float>(kCameraMapHeight) - height));
    // A direct move takes the limited position back as its target. Otherwise pushing against the
    // map's edge would pile up distance to be undone before the camera moved back.
    if (immediate) {
        m_cameraTargetX = m_cameraX;
        m_cameraTargetY = m_cameraY;
    }
    UpdateViewOffset();
}

void CKXLevel::UpdateCamera(float dt)
{
    // The sources take precedence in this order: keyboard, map drag, edge scroll with an object in
    // hand. A keyboard scroll skips all the rest for this update, the follow included.
    const bool locked = IsLocked();
    if (m_mapDrag && locked) {
        SetMapDrag(false);
    }
    bool scrolled = false;
    if (!locked) {
        UpdateKeyboardScroll(dt, scrolled);
    }
    if (!scrolled) {
        if (m_mapDrag && !locked) {
            const float dx = static_cast<float>(m_mouseMoveX);
            const float dy = static_cast<float>(m_mouseMoveY);
            MoveCamera(dx, dy, true);
            StopCameraFollow();
            m_press.elapsed = 0.0f;
            m_press.limit = kPressLimitIdle;
            // The cursor changes one update after the first clear movement. A move of (1, 1) gives
            // 2 and isn't enough; (2, 0) gives 4 and is.
            if (m_mapDragCursor) {
                SetCursor(4);
            } else if (dx * dx + dy * dy > 2.0f) {
                m_mapDragCursor = true;
            }
        } else if (IsMouseDragging()) {
            UpdateEdgeScroll(dt);
        } else {
            // The next edge scroll starts again at the lowest speed.
            m_edgeTimer = 0.0f;
        }
        // Read only now, since the map drag and the edge scroll above may have ended the follow.
        if (m_cameraMode != CAMERA_NONE) {
            UpdateCameraFollow(dt);
        } else {
            // Without a follow the target stays on the camera, so the next follow starts from what
            // is on screen.
            m_cameraTargetX = m_cameraX;
            m_cameraTargetY = m_cameraY;
            m_followTimer = 0.0f;
        }
    }
    UpdateViewOffset();
}

void CKXLevel::UpdateKeyboardScroll(float dt, bool& scrolled)
{
    // Without a screen no key counts as held. Opposite keys cancel out to 0, which below is the
    // same as no key and restarts the easing. Left and up are positive because MoveCamera
    // subtracts its step.
    const auto held = [this](int32_t key) { return m_screen != nullptr && m_screen->IsKeyDown(key) ? 1 : 0; };
    const int dx = held(kKeyLeft) - held(kKeyRight);
    const int dy = held(kKeyUp) - held(kKeyDown);
    if (dx == 0 && dy == 0) {
        m_keyboardTimer = 0.0f;
        return;
    }
    RestartCameraRest(kCameraRestSeconds);
    m_keyboardTimer = std::min(m_keyboardTimer + dt, kEasingCap);
    const float speed = CameraEasedSpeed(m_keyboardTimer);
    MoveCamera(speed * dt * static_cast<float>(dx), speed * dt * static_cast<float>(dy), true);
    StopCameraFollow();
    scrolled = true;
}

void CKXLevel::UpdateEdgeScroll(float dt)
{
    // Dragging ends a follow even while the mouse rests in the middle, so the two don't pull
    // against each other.
    StopCameraFollow();
    const int64_t width = GetScreenWidth();
    const int64_t height = GetScreenHeight();
    // The zones take the outer 40 percent of each side and leave the middle fifth still. At a
    // width of 1000 they lie below 400 and from 600 on; the mouse at x = 100 is 300 deep, so nx is
    // 0.75 and the camera goes left at three quarters of the speed.
    const int64_t zoneX = static_cast<int64_t>(0.4 * static_cast<double>(width));
    const int64_t zoneY = static_cast<int64_t>(0.4 * static_cast<double>(height - kTopBarHeight - kBottomPanelHeight));
    const int64_t x = m_mouse.x;
    const int64_t y = m_mouse.y;
    const int64_t top = kTopBarHeight + zoneY;
    const int64_t bottom = height - kBottomPanelHeight - zoneY;
    // The first two tests also protect the divisions below in a window too small to have zones.
    if (zoneX <= 0 || zoneY <= 0 || (x >= zoneX && x < width - zoneX && y >= top && y < bottom)) {
        return;
    }
    int64_t sx = 0;
    if (x < zoneX) {
        // Limited to the zone, so a mouse far outside the window scrolls no faster than one at its
        // edge.
        sx = std::clamp<int64_t>(zoneX - x, 0, zoneX);
    } else if (x >= width - zoneX) {
        sx = -std::clamp<int64_t>(x - (width - zoneX), 0, zoneX);
    }
    int64_t sy = 0;
    if (y < top) {
        sy = std::clamp<int64_t>(top - y, 0, zoneY);
    } else if (y >= bottom) {
        sy = -std::clamp<int64_t>(y - bottom, 0, zoneY);
    }
    const float nx = static_cast<float>(sx) / static_cast<float>(zoneX);
    const float ny = static_cast<float>(sy) / static_cast<float>(zoneY);
    m_edgeTimer = std::min(m_edgeTimer + dt, kEasingCap);
    // On the inner border of the right or bottom zone the depth is still 0, so there is nothing to
    // move.
    if (std::sqrt(nx * nx + ny * ny) > std::numeric_limits<float>::min()) {
        const float speed = CameraEasedSpeed(m_edgeTimer);
        MoveCamera(speed * dt * nx, speed * dt * ny, true);
    }
}

void CKXLevel::UpdateCameraFollow(float dt)
{
    const float width = static_cast<float>(GetScreenWidth());
    const float height = static_cast<float>(GetScreenHeight());
    // The follow works on the gap between s, where the target now is on screen, and desired, where
    // it should be. Part of that gap becomes this update's step, and the average of the recent
    // steps moves the camera. s is measured from the camera's unrounded target, so rounding
    // doesn't feed back into it.
    const Ostrel::Geometry::CPoint point = m_cameraTarget.GetPoint();
    const SPointF s{static_cast<float>(int64_t{point.x} - static_cast<int64_t>(m_cameraTargetX)),
                    static_cast<float>(int64_t{point.y} - static_cast<int64_t>(m_cameraTargetY) + kTopBarHeight)};
    // The middle of the area between the top bar and the bottom panel, not of the whole window.
    SPointF desired{width / 2.0f,
                    static_cast<float>((static_cast<int32_t>(height) - kTopBarHeight - kBottomPanelHeight) / 2 +
                                       kTopBarHeight)};
    const bool inFrame = s.x >= 50.0f && s.x < width - 50.0f && s.y >= 166.0f && s.y < height - 245.0f;
    switch (m_cameraMode) {
    case CAMERA_GO_TO:
    case CAMERA_GO_TO_LOCKED:
    case CAMERA_GO_TO_THEN_KEEP: {
        // Arriving either ends the movement or passes it on to keeping the target in frame.
        const float dx = s.x - desired.x;
        const float dy = s.y - desired.y;
        if (dx * dx + dy * dy < kFollowArrivedSquared) {
            m_cameraMode = m_cameraMode == CAMERA_GO_TO_THEN_KEEP ? CAMERA_KEEP_IN_FRAME : CAMERA_NONE;
        }
        break;
    }
    case CAMERA_KEEP_IN_FRAME:
        // In frame the gap is zero, so no new step is added, but the recent ones still count and
        // the camera glides to a stop.
        if (inFrame) {
            desired = s;
        } else {
            // Aims for a rectangle further in than the frame, so the target doesn't hover on the
            // frame's border and set the camera off again and again. At 1024 x 768 the frame is 50
            // to 974 by 166 to 523, and this rectangle 100 to 924 by 296 to 473.
            desired = ClipToRect(s, std::min(100.0f, width - 100.0f), std::min(216.0f, height - 295.0f) + 80.0f,
                                 width - 100.0f, height - 295.0f);
        }
        break;
    case CAMERA_INTO_FRAME:
        if (inFrame) {
            m_cameraMode = CAMERA_NONE;
        }
        break;
    default:
        break;
    }
    // The mode may have ended in the switch above; the camera then stays where it is.
    if (m_cameraMode == CAMERA_NONE) {
        return;
    }
    const float vx = desired.x - s.x;
    const float vy = desired.y - s.y;
    m_followTimer += dt;
    SFollowSample step{0.0f, 0.0f, dt};
    if (std::sqrt(vx * vx + vy * vy) < kFollowStopLength) {
        m_followTimer = 0.0f;
    } else {
        // The share of the gap closed per second starts near 200 * 0.005 = 1 and grows by a
        // quarter for each second of following. With a dt of 0.02 and a gap of 100, the first step
        // is about 2 pixels.
        const float factor = dt * (200.0f + 50.0f * m_followTimer) * 0.005f;
        step.x = vx * factor;
        step.y = vy * factor;
    }
    // The newest sample always counts; older ones while their time stays within the window.
    m_followSamples.push_back(step);
    float window = 0.0f;
    // At least 1 after the loop, since a sample has just been added and the window test skips the
    // newest. The divisions at the end depend on that.
    size_t kept = 0;
    for (auto sample = m_followSamples.rbegin(); sample != m_followSamples.rend() && kept < kFollowSampleLimit;
         ++sample) {
        // Counted from the newest back: at 0.1 seconds a step, two fit and the third would make
        // 0.3.
        if (kept > 0 && window + sample->dt > kFollowWindow) {
            break;
        }
        window += sample->dt;
        ++kept;
    }
    m_followSamples.erase(m_followSamples.begin(),
                          m_followSamples.end() - static_cast<std::ptrdiff_t>(kept));
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (const SFollowSample& sample : m_followSamples) {
        sumX += sample.x;
        sumY += sample.y;
    }
    // Not immediate, so the target keeps the fractions of these small steps.
    MoveCamera(sumX / static_cast<float>(kept), sumY / static_cast<float>(kept), false);
}

// --- Drawing -----------------------------------------------------------------------------------------

void CKXLevel::DrawObjects()
{
    if (m_spatialIndex == nullptr) {
        return;
    }
    // Rounded to the nearest pixel before the drawn area is laid around it.
    const int64_t fx = static_cast<int64_t>(std::floor(m_cameraX + 0.5f));
    const int64_t fy = static_cast<int64_t>(std::floor(m_cameraY + 0.5f));
    const KXObjects::SObjectRect view{
        static_cast<int32_t>(fx - kViewMarginX), static_cast<int32_t>(fy - kViewMarginY),
        static_cast<int32_t>(fx + GetScreenWidth() + kViewMarginX),
        static_cast<int32_t>(fy + GetScreenHeight() - kTopBarHeight - kBottomPanelHeight + kViewMarginY)};
    std::vector<IGameObject*> found;
    m_spatialIndex->CollectInRect({view.left, view.top, view.right, view.bottom}, found);
    for (IGameObject* object : found) {
        // The index gives candidates only; the object's own test against the view decides. Some
        // objects are drawn although they are hidden.
        if ((object->IsVisible() || object->IsDrawnWhileHidden()) && object->IntersectsRect(view)) {
            object->UpdateSortKey();
            // Added to whatever the list already holds, which is then sorted in and drawn too. The
            // list holds its objects, so they last through the drawing.
            m_sortedObjects.emplace_back(object);
        }
    }
    // Smaller keys are drawn first and end up behind. The stable sort keeps equal keys in their
    // order, which spares them from swapping places between frames.
    std::stable_sort(m_sortedObjects.begin(), m_sortedObjects.end(),
                     [](const ref_ptr<IGameObject>& a, const ref_ptr<IGameObject>& b) {
                         return a->GetSortKey() < b->GetSortKey();
                     });
    // By index and held: a drawing may add to the list.
    for (size_t index = 0; index < m_sortedObjects.size(); ++index) {
        // A copied reference rather than a C++ reference into the vector, whose storage moves when
        // it grows. Objects added by a drawing come at the end, after the sorted ones.
        const ref_ptr<IGameObject> object = m_sortedObjects[index];
        object->Draw();
    }
}
