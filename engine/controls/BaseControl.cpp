/*
 * Builds, links, moves and tears down the tree that all controls live in, and reports the changes
 * as control messages. Parent and child hold counted references to each other, so dropping outside
 * pointers does not free a linked control; destruction has to cut the links. Upward walks go
 * through the liveness check and treat a dead parent as no parent. The child list is ordered, with
 * its last entry in front. The manager's slots for focus, hover, capture and the like are shared
 * by all its controls, so a control leaves them before it goes.
 */
#include "engine/controls/BaseControl.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlTemplate.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Desktop.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Controls {

namespace {

// Ids for controls created with id 0. They stay clear of the ids layouts use (small positive
// numbers) and are spaced so that the ids of a run of clones counting up from one never reach the
// next; after the last slot the counter starts again.
constexpr int32_t kFirstUniqueId = 0x40000000;
constexpr int32_t kUniqueIdSpacing = 0x400;
// The last slot still has room for a full run: 0x7FFFFC00 + 0x3FF is 0x7FFFFFFF, the largest
// int32_t.
constexpr int32_t kLastUniqueId = 0x7FFFFC00;

// Hands out the stored id and then moves on. The limit is tested before the addition, because
// 0x7FFFFC00 + 0x400 would overflow a signed 32-bit value.
int32_t NextUniqueId()
{
    static int32_t next = kFirstUniqueId;
    const int32_t id = next;
    next = id >= kLastUniqueId ? kFirstUniqueId : id + kUniqueIdSpacing;
    return id;
}

// The demangler returns a malloc buffer, which is why the pointer releases it with std::free. When
// demangling fails the raw type name is used, so an error text can still be built.
std::string ReadableName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && demangled != nullptr ? demangled.get() : type.name();
}

} // namespace

CBaseControl::CBaseControl() = default;

// Destruction by the last reference sends no message and clears no manager slot. Destroy does that
// work, and it needs a control that is still held.
CBaseControl::~CBaseControl() = default;

// --- Creation and destruction ---------------------------------------------------------------------------------

void CBaseControl::Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width,
                          int32_t height, const CString& text, uint32_t style, int32_t id)
{
    m_manager = manager;
    m_style = style;
    CRect frame;
    // Running OnMoving on a default rectangle measures the frame. If an override widens it by 4 on
    // the left, right and bottom and by 20 on top, the margins become 4 and 20, and a 100 x 80
    // window gets a 92 x 56 client area.
    OnMoving(frame);
    m_frameMarginLeft = -frame.left;
    m_frameMarginTop = -frame.top;
    m_windowRect = {x, y, x + width, y + height};
    m_clientRect = {0, 0, width + frame.left - frame.right, height + frame.top - frame.bottom};
    m_parent = parent;
    m_text = text;
    m_id = id != 0 ? id : NextUniqueId();
    m_highlightRect = {};

    // A control with a null parent joins no list and nobody is told of a new child; it still gets
    // its own create message.
    const bool parentAlive = IsAlive(parent);
    if (parentAlive) {
        // The tooltip style is inherited at creation, so whatever is later created under this
        // control receives it too.
        if (parent->HasStyle(StyleToolTip)) {
            ModifyStyle(StyleToolTip, StyleToolTip);
        }
        parent->m_children.emplace_back(this);
    }

    // The control is already in its parent's list here, so a create handler can find it there and
    // walk up from it. The parent hears of the child only after the child has handled its own
    // creation, and PostCreate comes last.
    CControlMessage created;
    created.type = MsgCreate;
    SendControlMessage(this, created);
    if (parentAlive) {
        CControlMessage added;
        added.type = MsgChildAdded;
        added.control = this;
        SendControlMessage(parent, added);
    }
    PostCreate();
}

void CBaseControl::CreateFromPlaceObject(CControlsManager* manager, CBaseControl* parent,
                                         CPlaceObject* placeObject, CPlaceObject* container,
                                         const CString& text, uint32_t style, int32_t id)
{
    m_manager = manager;
    CRect rect;
    // Colour, place flag and place object are stored before Create, so the create handlers can
    // already read them. Without a place object the defaults stay.
    if (placeObject != nullptr) {
        rect = GetPlaceObjectRect(*placeObject);
        m_colour = placeObject->GetObject()->m_color;
        m_placeFlag = !placeObject->GetObject()->m_flagBit2;
    }
    m_placeObject = placeObject;
    if (container != nullptr) {
        // Both rectangles share one coordinate space, so subtracting the container's corner makes
        // the position relative: an object at (120, 80) in a container at (100, 50) lands at (20,
        // 30).
        const CRect containerRect = GetPlaceObjectRect(*container);
        rect = rect.Offset(-containerRect.left, -containerRect.top);
    }
    Create(manager, parent, rect.left, rect.top, rect.Width(), rect.Height(), text, style, id);
    // Has to follow Create, since the layout keys override values that Create has just written.
    LoadAttributes();
}

void CBaseControl::CreateFromTemplate(const CControlTemplate& controlTemplate, CBaseControl* parent,
                                      const CString& text, int32_t id)
{
    // The sprite is in place before Create, while the template's colour and font come after it, so
    // create handlers see the sprite but not yet the other two.
    if (controlTemplate.sprite != nullptr) {
        m_sprite = controlTemplate.sprite;
    }
    // Empty text means "use the template's default", so a control cannot be made blank through
    // this argument when the template has a default text.
    const CString& shown = text.IsEmpty() ? controlTemplate.defaultText : text;
    Create(controlTemplate.manager, parent, controlTemplate.x, controlTemplate.y, controlTemplate.width,
           controlTemplate.height, shown, static_cast<uint32_t>(controlTemplate.style), id);
    m_colour = controlTemplate.colour;
    if (controlTemplate.font != nullptr && controlTemplate.font->GetRefCount() > 0) {
        SetFont(controlTemplate.font.get(), false);
    }
}

void CBaseControl::Destroy()
{
    // Leaving the parent may drop the last reference; the control stays until Destroy is done.
    const ref_ptr<CBaseControl> self(this);
    // Taken before the teardown, which resets m_parent. The focus moves only once the whole
    // subtree is gone; with no live parent the manager is given null.
    const ref_ptr<CBaseControl> parent = GetParent();
    bool hadFocus = false;
    DestroyTree(hadFocus);
    if (hadFocus && m_manager != nullptr) {
        m_manager->SetFocus(parent.get());
    }
}

// Tears down one control and then its children, and leaves the parent's list last. hadFocus is
// only ever raised, so after the recursion it tells whether the focus was anywhere in the subtree.
void CBaseControl::DestroyTree(bool& hadFocus)
{
    CControlMessage destroyed;
    destroyed.type = MsgDestroy;
    // Sent first, while style, parent, children and manager slots are still intact for the
    // handler.
    SendControlMessage(this, destroyed);
    m_font.reset();

    // Every slot that names this control is emptied, so that the manager does not go on routing to
    // it. Each is compared first, because it may belong to another control.
    if (CControlsManager* manager = m_manager) {
        if (manager->GetKeyboardTarget() == this) {
            manager->SetKeyboardTarget(nullptr);
        }
        if (manager->GetHover() == this) {
            manager->SetHover(nullptr);
        }
        if (manager->GetCapture() == this) {
            manager->SetCapture(nullptr, false);
        }
        if (manager->GetActiveWindow() == this) {
            manager->SetActiveWindow(nullptr);
        }
        if (manager->GetFocus() == this) {
            hadFocus = true;
            manager->SetFocus(nullptr);
        }
    }

    // Each child takes itself out of this list at the end of its own DestroyTree, so the loop
    // takes the front entry until none is left. An index would skip entries as the list shrinks.
    while (!m_children.empty()) {
        const ref_ptr<CBaseControl> child = m_children.front();
        const size_t before = m_children.size();
        child->DestroyTree(hadFocus);
        // A child that was not in its parent's list as its parent sees it would stay first for ever.
        if (m_children.size() == before && !m_children.empty() && m_children.front() == child) {
            m_children.erase(m_children.begin());
        }
    }

    // The parent's entry may be the last reference, and the lines after RemoveChild still touch
    // members.
    const ref_ptr<CBaseControl> self(this);
    if (IsAlive(m_parent.get())) {
        m_parent->RemoveChild(this);
    }
    m_children.clear();
    m_parent.reset();
    // Written directly and not through ModifyStyle, so no hide message follows. From here on every
    // HasStyle test is false.
    m_style = 0;
}

// --- Tree ----------------------------------------------------------------------------------------------------

ref_ptr<CBaseControl> CBaseControl::GetParent() const
{
    return IsAlive(m_parent.get()) ? m_parent : nullptr;
}

ref_ptr<CBaseControl> CBaseControl::GetChildAt(int32_t index) const
{
    if (index < 0 || index >= GetChildCount()) {
        return nullptr;
    }
    return m_children[static_cast<size_t>(index)];
}

// Searches direct children in list order, so with duplicate ids the one furthest back wins.
CBaseControl* CBaseControl::FindChildByID(int32_t id, int32_t* index) const
{
    int32_t position = 0;
    for (; position < GetChildCount(); ++position) {
        if (m_children[static_cast<size_t>(position)]->m_id == id) {
            break;
        }
    }
    // Without a match the index equals the child count: with three children and no hit it is 3,
    // one past the last valid index.
    if (index != nullptr) {
        *index = position;
    }
    return position < GetChildCount() ? m_children[static_cast<size_t>(position)].get() : nullptr;
}

// The result is never null, because the throw does not return. Use FindChildByID where a missing
// child is normal.
CBaseControl* CBaseControl::GetChildByID(int32_t id) const
{
    CBaseControl* child = FindChildByID(id);
    if (child == nullptr) {
        ThrowException("Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '%d'", id);
    }
    return child;
}

void CBaseControl::ThrowWrongChildClass(int32_t id, const std::type_info& wanted)
{
    ThrowException("Controls::CBaseControl::GetChild(...) : FAILED : Child with id '%d' is not a '%s'", id,
                   ReadableName(wanted).c_str());
}

// Compares pointers, not ids. The reordering methods rely on the throw: they never see an index
// outside the list.
int32_t CBaseControl::IndexOfChild(const CBaseControl* child) const
{
    for (int32_t index = 0; index < GetChildCount(); ++index) {
        if (m_children[static_cast<size_t>(index)].get() == child) {
            return index;
        }
    }
    ThrowException("Can't find child with ID = %d", child != nullptr ? child->m_id : 0);
}

// A control that is not in the list is ignored, unlike in IndexOfChild. The child's own m_parent
// is left alone, so the caller has to update it, as SetParent and DestroyTree do.
void CBaseControl::RemoveChild(CBaseControl* child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found != m_children.end()) {
        m_children.erase(found);
    }
}

void CBaseControl::SetParent(CBaseControl* parent)
{
    if (m_parent.get() == parent) {
        return;
    }
    // Removal from the old parent may drop the last reference before the new parent takes one.
    const ref_ptr<CBaseControl> self(this);
    if (IsAlive(m_parent.get())) {
        m_parent->RemoveChild(this);
    }
    m_parent = parent;
    // The control joins at the end of the list, in front of its new siblings. Its window rectangle
    // is not converted, so the same numbers now count from the new parent.
    if (IsAlive(parent)) {
        parent->m_children.emplace_back(this);
        CControlMessage added;
        added.type = MsgChildAdded;
        added.control = this;
        SendControlMessage(parent, added);
    }
}

// The front is the end of the list. Bringing B forward in A B C D gives A C D B; the others keep
// their order.
void CBaseControl::BringChildToFront(CBaseControl* child)
{
    const auto index = static_cast<size_t>(IndexOfChild(child));
    std::rotate(m_children.begin() + static_cast<std::ptrdiff_t>(index),
                m_children.begin() + static_cast<std::ptrdiff_t>(index) + 1, m_children.end());
}

void CBaseControl::BringToFront()
{
    if (const ref_ptr<CBaseControl> parent = GetParent()) {
        parent->BringChildToFront(this);
    }
}

// The mirror case: sending C back in A B C D gives C A B D, and entries behind it in the list do
// not move.
void CBaseControl::SendChildToBack(CBaseControl* child)
{
    const auto index = static_cast<size_t>(IndexOfChild(child));
    std::rotate(m_children.begin(), m_children.begin() + static_cast<std::ptrdiff_t>(index),
                m_children.begin() + static_cast<std::ptrdiff_t>(index) + 1);
}

// The walk starts at the control itself, so it counts as its own child. A null argument gives
// false, since the loop ends before null is compared.
bool CBaseControl::IsChildOf(const CBaseControl* control) const
{
    for (const CBaseControl* current = this; current != nullptr;
         current = IsAlive(current->m_parent.get()) ? current->m_parent.get() : nullptr) {
        if (current == control) {
            return true;
        }
    }
    return false;
}

// Looks at each direct child's own bit only; a hidden parent does not change the answer.
bool CBaseControl::AnyChildVisible() const
{
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const ref_ptr<CBaseControl>& child) { return child->HasStyle(StyleVisible); });
}

// --- Geometry ------------------------------------------------------------------------------------------------

CRect CBaseControl::GetScreenRect() const
{
    // Adds up window origins towards the root and stops after the first control without
    // StyleChild, whose position is taken as absolute. A parent's frame margin counts only if that
    // parent has StyleChild. A control at (10, 5) in a child panel at (100, 50) with margins 4 and
    // 20, inside a top window at (200, 100), comes out at (314, 175).
    int32_t x = 0;
    int32_t y = 0;
    const CBaseControl* current = this;
    while (current != nullptr) {
        x += current->m_windowRect.left;
        y += current->m_windowRect.top;
        if (!current->HasStyle(StyleChild)) {
            break;
        }
        const CBaseControl* parent = IsAlive(current->m_parent.get()) ? current->m_parent.get() : nullptr;
        if (parent != nullptr && parent->HasStyle(StyleChild)) {
            x += parent->m_frameMarginLeft;
            y += parent->m_frameMarginTop;
        }
        current = parent;
    }
    return {x, y, x + m_windowRect.Width(), y + m_windowRect.Height()};
}

CRect CBaseControl::InflateClientRect(const CRect& client)
{
    CRect window = client;
    OnMoving(window);
    return window;
}

// OnMoving can only grow a rectangle, so the growth is measured and mirrored inwards. A left edge
// of 100 that inflates to 96 becomes 104. This holds as long as OnMoving shifts the edges by
// amounts that do not depend on the rectangle.
CRect CBaseControl::DeflateWindowRect(const CRect& window)
{
    const CRect inflated = InflateClientRect(window);
    return {2 * window.left - inflated.left, 2 * window.top - inflated.top, 2 * window.right - inflated.right,
            2 * window.bottom - inflated.bottom};
}

void CBaseControl::SetRect(const CRect& rect)
{
    // The totals count the requested shift, taken before OnMoving may alter the rectangle.
    m_movementTotalX += rect.left - m_windowRect.left;
    m_movementTotalY += rect.top - m_windowRect.top;
    m_windowRect = rect;
    OnMoving(m_windowRect);
    const int32_t oldWidth = m_clientRect.Width();
    const int32_t oldHeight = m_clientRect.Height();
    const CRect client = DeflateWindowRect(m_windowRect);
    m_clientRect = {0, 0, client.Width(), client.Height()};
    // A pure move leaves the client size as it was and so does not reach OnSize.
    if (m_clientRect.Width() != oldWidth || m_clientRect.Height() != oldHeight) {
        OnSize(m_clientRect.Width(), m_clientRect.Height());
    }
}

void CBaseControl::MoveWindow(int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (width < 0) {
        width = m_windowRect.Width();
    }
    if (height < 0) {
        height = m_windowRect.Height();
    }
    const CRect rect{x, y, x + width, y + height};
    // An unchanged rectangle is dropped here, so OnMoving is not applied to it again.
    if (rect != m_windowRect) {
        SetRect(rect);
    }
}

void CBaseControl::GetContentSize(int32_t& width, int32_t& height)
{
    width = m_windowRect.Width();
    height = m_windowRect.Height();
}

// --- Style and the manager's slots ---------------------------------------------------------------------------

uint32_t CBaseControl::ModifyStyle(uint32_t mask, uint32_t value)
{
    const uint32_t old = m_style;
    // Bits outside the mask keep their old value: old 0110 with mask 0011 and value 0001 gives
    // 0101.
    m_style = (value & mask) | (old & ~mask);
    // Kept in a local because the show and hide handlers may change m_style again; the caller gets
    // the value this call produced.
    const uint32_t style = m_style;
    const bool wasVisible = (old & StyleVisible) != 0;
    const bool visible = (m_style & StyleVisible) != 0;
    if (visible == wasVisible) {
        return style;
    }
    if (visible) {
        CControlMessage shown;
        shown.type = MsgShow;
        SendControlMessage(this, shown);
        return style;
    }
    // The slots are released before the hide message, so its handler no longer finds this control
    // active or hovered. Focus and capture are not touched here.
    if (m_manager != nullptr) {
        if (m_manager->GetActiveWindow() == this) {
            m_manager->SetActiveWindow(nullptr);
        }
        if (m_manager->GetHover() == this) {
            m_manager->SetHover(nullptr);
        }
    }
    CControlMessage hidden;
    hidden.type = MsgHide;
    SendControlMessage(this, hidden);
    return style;
}

bool CBaseControl::IsVisibleInTree() const
{
    for (const CBaseControl* current = this; current != nullptr;
         current = IsAlive(current->m_parent.get()) ? current->m_parent.get() : nullptr) {
        if (!current->HasStyle(StyleVisible)) {
            return false;
        }
    }
    return true;
}

// Two controls decide: this one and the top of its StyleChild chain. The ones between are passed
// over, so an inactive panel does not by itself make its children inactive.
bool CBaseControl::IsInactive() const
{
    if (HasStyle(StyleInactive)) {
        return true;
    }
    const CBaseControl* current = this;
    while (current->HasStyle(StyleChild) && IsAlive(current->m_parent.get())) {
        current = current->m_parent.get();
    }
    return current->HasStyle(StyleInactive);
}

bool CBaseControl::HasCapture() const
{
    return m_manager != nullptr && m_manager->GetCapture() == this;
}

bool CBaseControl::IsHovered() const
{
    return m_manager != nullptr && m_manager->GetHover() == this;
}

bool CBaseControl::IsMouseOver() const
{
    if (m_manager == nullptr) {
        return false;
    }
    // Makes a fresh hit test at the pointer, whereas IsHovered reads the stored slot. Another
    // control lying on top makes this false.
    const CBaseControl* under = m_manager->ControlFromPoint(m_manager->GetPointerX(), m_manager->GetPointerY());
    return under != nullptr && under->IsChildOf(this);
}

bool CBaseControl::SetFocus()
{
    return m_manager != nullptr && m_manager->SetFocus(this);
}

void CBaseControl::SetCapture()
{
    if (m_manager != nullptr) {
        m_manager->SetCaptureControl(this);
    }
}

void CBaseControl::ReleaseCapture()
{
    if (m_manager != nullptr) {
        m_manager->ReleaseCapture();
    }
}

// --- Fields --------------------------------------------------------------------------------------------------

Graphics::CSprite* CBaseControl::GetSprite() const
{
    if (m_sprite != nullptr) {
        return m_sprite;
    }
    // Only sprite views answer with a sprite.
    return m_placeObject != nullptr ? m_placeObject->GetSprite() : nullptr;
}

ref_ptr<Graphics::CFont> CBaseControl::GetFont() const
{
    if (m_font != nullptr) {
        return m_font;
    }
    // The lookup climbs one parent at a time and ends with null at a root without a font.
    const ref_ptr<CBaseControl> parent = GetParent();
    return parent != nullptr ? parent->GetFont() : nullptr;
}

// A null font removes the control's own one, after which GetFont answers with an ancestor's again.
void CBaseControl::SetFont(Graphics::CFont* font, bool recursive)
{
    if (recursive) {
        for (size_t index = 0; index < m_children.size(); ++index) {
            m_children[index]->SetFont(font, true);
        }
    }
    m_font = font;
}

void CBaseControl::MeasureText(float layoutWidth, bool wrap, float& width, float& height) const
{
    // Set before the early return, so the caller gets 0 x 0 and not stale values when nothing can
    // be measured.
    width = 0.0f;
    height = 0.0f;
    const ref_ptr<Graphics::CFont> font = GetFont();
    IControlsApplication* application = m_manager != nullptr ? m_manager->GetApplication() : nullptr;
    Graphics::CGraphics* graphics = application != nullptr ? application->GetControlsGraphics() : nullptr;
    if (font == nullptr || graphics == nullptr) {
        return;
    }
    Graphics::CTextTool tool(*graphics);
    tool.SetFont(font.get());
    constexpr uint32_t kMeasureFlags = Graphics::TextMeasureOnly | 0x200u;
    DrawString(m_text, tool, 0.0f, 0.0f, layoutWidth, 0.0f, tool.GetColor(),
               kMeasureFlags | (wrap ? Graphics::TextWrap : 0u));
    // The text is laid out from (0, 0), so its right and bottom edges are its width and height.
    width = tool.GetMeasuredRight();
    height = tool.GetMeasuredBottom();
}

void CBaseControl::DrawString(const CStringBase& text, Graphics::CTextTool& tool, float x, float y, float boxWidth,
                              float boxHeight, uint32_t colour, uint32_t flags, uint32_t itemFlags)
{
    const bool measuring = (flags & Graphics::TextMeasureOnly) != 0;
    // What an earlier text reached must not pass for this one's extent.
    if (measuring) {
        tool.ResetMeasuredExtents();
    } else {
        tool.SetColor(colour);
    }
    // Leaves only after the reset above, so measuring an empty text does not report the extent of
    // the one before it.
    if (text.IsEmpty()) {
        return;
    }
    // Held in a local because DrawText receives a bare pointer and length, which have to stay
    // valid during the call.
    const CStringBaseW wide = Utf8ToWide(text);
    tool.DrawText(x, y, wide.c_str(), wide.GetLength(), boxWidth, boxHeight, flags, itemFlags);
}

// --- Update --------------------------------------------------------------------------------------------------

void CBaseControl::UpdateTree(float dt)
{
    // A hidden control restarts its visible time and cuts off its whole subtree: descendants get
    // no Update, and their own times stand still.
    if (!HasStyle(StyleVisible)) {
        m_visibleTime = 0.0f;
        return;
    }
    // Advanced before Update, which therefore sees a time that includes the current step.
    m_visibleTime += dt;
    Update(dt);
    // Update may change the child list, so the size is read again on each pass and the child is
    // held by a reference while it runs.
    for (size_t index = 0; index < m_children.size(); ++index) {
        const ref_ptr<CBaseControl> child = m_children[index];
        child->UpdateTree(dt);
    }
}

void CBaseControl::SetDrawSelf(bool drawSelf)
{
    m_drawSelf = drawSelf;
    m_skipDraw = false;
    // A hidden control takes the flag itself but does not pass it on, so its children keep their
    // old setting until a later call finds it visible.
    if (HasStyle(StyleVisible)) {
        for (const ref_ptr<CBaseControl>& child : m_children) {
            child->SetDrawSelf(drawSelf);
        }
    }
}

} // namespace Ostrel::Controls
