/*
 * Lays out, draws and runs pop-up menus whose items may open further menus. Popup turns the item
 * list into rectangles, and drawing and hit testing then rely on those, so it has to run again
 * after items change. Mouse, key and timer messages come in through ProcessMessage and share two
 * pointers: m_hotItem, the highlighted item, and m_openItem, the one OpenSubmenu last handled. A
 * resting pointer reaches OpenSubmenu through a timer, while a click or the Right key goes there
 * at once.
 */
#include "engine/controls/Menu.h"

#include <algorithm>

#include "engine/controls/ControlKeys_local.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/controls/Timer.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/TextTool.h"

namespace Ostrel::Controls {

namespace {

// Space between the menu's edge and its items. Popup starts the first item this far in and leaves
// twice as much between two columns.
constexpr int32_t kFrame = 4;
constexpr uint32_t kFaceColour = 0xFFCAD4D8u;
constexpr uint32_t kLightColour = 0xFFFFFFFFu;
constexpr uint32_t kDarkColour = 0xFF000000u;
constexpr uint32_t kShadowColour = 0xFF808080u;
constexpr uint32_t kHighlightColour = 0xFF6A240Au;

} // namespace

// --- Items -------------------------------------------------------------------------------------------------------

void CMenu::CMenuItem::GetSize(int32_t& width, int32_t& height)
{
    // Zeroes are set first so that an item without an owner or font takes no room in Popup's
    // layout.
    width = 0;
    height = 0;
    const ref_ptr<Graphics::CFont> font = owner != nullptr ? owner->GetFont() : nullptr;
    if (font == nullptr) {
        return;
    }
    width = static_cast<int32_t>(font->GetTextWidth(text));
    height = font->GetLineHeight();
}

void CMenu::CMenuItem::Draw(CDrawContext& context)
{
    Graphics::CTextTool& tool = context.GetTextTool();
    const ref_ptr<Graphics::CFont> font = owner != nullptr ? owner->GetFont() : nullptr;
    tool.SetFont(font.get());
    context.EnableBlending();
    uint32_t textColour = kDarkColour;
    // The item keeps no highlight state of its own: changing the owner's m_hotItem is enough to
    // move the highlight.
    if (owner != nullptr && owner->GetHotItem() == this) {
        context.FillRect(rect.left, rect.top, rect.Width(), rect.Height(), kHighlightColour);
        textColour = kLightColour;
    }
    if (font != nullptr) {
        DrawString(text, tool, static_cast<float>(rect.left), static_cast<float>(rect.top), 0.0f, 0.0f, textColour, 0);
    }
    context.Flush();
    context.DisableBlending();
}

// --- The menu ----------------------------------------------------------------------------------------------------

CMenu::~CMenu() = default;

std::unique_ptr<CMenu::CMenuItem> CMenu::CreateItem()
{
    if (m_itemFactory != nullptr) {
        return m_itemFactory->CreateMenuItem(*this);
    }
    return std::make_unique<CMenuItem>(this);
}

void CMenu::DropHoverTimer()
{
    if (m_hoverTimer == nullptr) {
        return;
    }
    // The local reference keeps the timer alive until the manager has removed it.
    const ref_ptr<CTimer> timer = std::move(m_hoverTimer);
    if (CControlsManager* manager = GetManager()) {
        manager->RemoveTimer(timer.get());
    }
}

void CMenu::Popup(CMenu* parentMenu, int32_t x, int32_t y)
{
    int32_t columnWidth = 0;
    int32_t columns = 1;
    int32_t height = 0;
    int32_t columnSum = 0;
    // The first pass measures: each rectangle holds just a size at the origin, which the second
    // pass reads back. An item that takes the column past COLUMN_LIMIT still stays in it, and the
    // next item starts a new one. With items 20 high, 29 make 580 and the 30th makes 600, over
    // 592, so the 31st stands in the second column.
    for (const std::unique_ptr<CMenuItem>& item : m_items) {
        int32_t itemWidth = 0;
        int32_t itemHeight = 0;
        item->GetSize(itemWidth, itemHeight);
        item->rect = {0, 0, itemWidth, itemHeight};
        columnWidth = std::max(columnWidth, itemWidth);
        columnSum += itemHeight;
        if (columnSum > COLUMN_LIMIT) {
            columnSum = 0;
            ++columns;
        }
        height = std::max(height, columnSum + 2 * kFrame);
    }
    const int32_t width = columnWidth + 2 * kFrame * columns;
    // A menu that would run off the right edge opens to the left of the point instead, but not
    // past 0: at x 750 with width 108 the edge would be 858, so x becomes 642. The bottom edge is
    // treated alike.
    if (x + width > SCREEN_WIDTH) {
        x = std::max(x - width, 0);
    }
    if (y + height > SCREEN_HEIGHT) {
        y = std::max(y - height, 0);
    }

    int32_t cursorX = x + kFrame;
    int32_t cursorY = y + kFrame;
    columnSum = 0;
    // This pass must break columns by the same rule as the first, or m_columns would not match
    // where the items stand.
    for (const std::unique_ptr<CMenuItem>& item : m_items) {
        const int32_t itemHeight = item->rect.Height();
        item->rect = {cursorX, cursorY, cursorX + columnWidth, cursorY + itemHeight};
        cursorY += itemHeight;
        columnSum += itemHeight;
        if (columnSum > COLUMN_LIMIT) {
            columnSum = 0;
            cursorX += columnWidth + 2 * kFrame;
            cursorY = y + kFrame;
        }
    }
    m_columns = columns;
    m_columnWidth = columnWidth;
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;

    if (CControlsManager* manager = GetManager()) {
        // A submenu takes just the focus. The active window stays the top-level menu, and Close
        // depends on that to find the menu to hide and the parent to tell.
        if (parentMenu != nullptr) {
            manager->SetFocus(this);
        } else {
            manager->SetActiveWindow(this);
            manager->SetFocus(this);
            manager->ReleaseCapture();
        }
    }
    // Submenus left open from an earlier showing are hidden. The loop runs over a copy of the
    // child list, so a change to the list itself cannot upset it.
    const std::vector<ref_ptr<CBaseControl>> children = GetChildren();
    for (const ref_ptr<CBaseControl>& child : children) {
        child->Hide();
    }
    m_hotItem = nullptr;
    m_openItem = nullptr;
    Show();
}

void CMenu::Close(bool execute)
{
    CControlsManager* manager = GetManager();
    if (manager == nullptr) {
        return;
    }
    // The active window is the top-level menu even when a submenu calls this, while the hot item
    // is that of the menu called. Once that window is hidden or cleared, a second call sends
    // nothing.
    const ref_ptr<CBaseControl> active = manager->GetActiveWindow();
    if (active == nullptr || !active->HasStyle(StyleVisible)) {
        return;
    }
    active->Hide();
    // Without a hot item (Enter after Up or Down, say) nothing was chosen: the menu is dismissed.
    const ref_ptr<CBaseControl> parent = active->GetParent();
    if (execute && m_hotItem != nullptr) {
        SendCommandMessage(parent.get(), active.get(), m_hotItem->id, 0);
    } else {
        CControlMessage message;
        message.type = MsgMenuDismissed;
        message.control = active.get();
        SendControlMessage(parent.get(), message);
    }
    manager->SetFocus(nullptr);
    manager->ReleaseCapture();
    manager->SetActiveWindow(nullptr);
}

// The item found may belong to a submenu at any depth, so the mouse handlers check IsOwnItem
// before acting on it.
CMenu::CMenuItem* CMenu::HitTestItem(int32_t x, int32_t y) const
{
    for (const std::unique_ptr<CMenuItem>& item : m_items) {
        if (item->rect.Contains(x, y)) {
            return item.get();
        }
        if (item->submenu != nullptr) {
            if (CMenuItem* found = item->submenu->HitTestItem(x, y)) {
                return found;
            }
        }
    }
    return nullptr;
}

void CMenu::OpenSubmenu()
{
    DropHoverTimer();
    // Recorded even for an item without a submenu, so that the mouse handlers take it as dealt
    // with and do not open it again.
    m_openItem = m_hotItem;
    if (m_hotItem == nullptr) {
        return;
    }
    const std::vector<ref_ptr<CBaseControl>> children = GetChildren();
    for (const ref_ptr<CBaseControl>& child : children) {
        child->Hide();
    }
    if (m_hotItem->submenu != nullptr) {
        // Starts at the item's right edge, raised by the frame so that the first rows line up: a
        // hot item at top 104 gives y 100, and Popup puts its first item at 100 + 4 unless it has
        // to move the menu.
        m_hotItem->submenu->Popup(this, m_columnWidth + m_hotItem->rect.left, m_hotItem->rect.top - kFrame);
    }
}

bool CMenu::OnMouseMoveMessage(CControlMessage& message)
{
    CMenuItem* item = HitTestItem(message.x, message.y);
    // While a submenu is showing, a pointer over no item changes nothing, so the hot item and its
    // submenu stay.
    if (item == nullptr && AnyChildVisible()) {
        return false;
    }
    if (item != nullptr && !IsOwnItem(item)) {
        return false;
    }
    if (item != m_hotItem) {
        m_hotItem = item;
        // Each change of item restarts the wait: leaving one after 0.3 seconds still gives the
        // next a full HOVER_DELAY.
        DropHoverTimer();
        CControlsManager* manager = GetManager();
        if (m_openItem != m_hotItem && manager != nullptr) {
            m_hoverTimer = manager->AddTimer(this, HOVER_DELAY);
        }
    }
    return CBaseControl::ProcessMessage(message);
}

bool CMenu::OnButtonDownMessage(CControlMessage& message)
{
    CMenuItem* item = HitTestItem(message.x, message.y);
    if (item == nullptr) {
        Close(false);
        return true;
    }
    if (!IsOwnItem(item)) {
        return false;
    }
    // Has to be set before the calls below: OpenSubmenu works on the hot item and Close takes the
    // command id from it.
    m_hotItem = item;
    DropHoverTimer();
    if (m_openItem != item) {
        OpenSubmenu();
    }
    if (item->submenu == nullptr) {
        Close(true);
        return true;
    }
    return CBaseControl::ProcessMessage(message);
}

bool CMenu::OnKeyDownMessage(CControlMessage& message)
{
    if (message.key == ControlKeyEscape) {
        Close(false);
        return true;
    }
    // With a submenu showing, this menu passes keys other than Escape on to the base class.
    if (!AnyChildVisible()) {
        switch (message.key) {
        case ControlKeyEnter:
            Close(true);
            return true;
        case ControlKeyUp:
        case ControlKeyDown:
            DropHoverTimer();
            m_hotItem = nullptr;
            return true;
        case ControlKeyLeft:
            // Left closes one level and hands the focus back. The top-level menu is the active
            // window and has no menu to return to, so there the key goes on to the base class.
            if (CControlsManager* manager = GetManager(); manager != nullptr && manager->GetActiveWindow() != this) {
                DropHoverTimer();
                Hide();
                manager->SetFocus(GetParent().get());
                return true;
            }
            break;
        case ControlKeyRight:
            if (m_hotItem != nullptr && m_hotItem->submenu != nullptr) {
                OpenSubmenu();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return CBaseControl::ProcessMessage(message);
}

bool CMenu::ProcessMessage(CControlMessage& message)
{
    switch (message.type) {
    case MsgTimer:
        // A timer that has since been replaced no longer matches m_hoverTimer and opens nothing.
        if (message.timer != nullptr && message.timer == m_hoverTimer.get()) {
            // A timer left over from before the menu closed opens nothing.
            if (IsVisibleInTree()) {
                OpenSubmenu();
            } else {
                DropHoverTimer();
            }
        }
        break;
    case MsgCreate:
        return true;
    case MsgDestroy:
        // The timer holds the menu: a running one would keep it alive.
        DropHoverTimer();
        break;
    case MsgMouseMove:
        return OnMouseMoveMessage(message);
    case MsgLButtonDown:
        return OnButtonDownMessage(message);
    case MsgKeyDown:
        return OnKeyDownMessage(message);
    default:
        break;
    }
    return CBaseControl::ProcessMessage(message);
}

// Two one-pixel rings around the face give the raised look, light towards the top left and dark
// towards the bottom right; a 100 x 50 menu has a 96 x 46 face. Items and then children come last,
// so they lie over the frame.
void CMenu::Draw(CDrawContext& context)
{
    const int32_t x = m_x;
    const int32_t y = m_y;
    const int32_t w = m_width;
    const int32_t h = m_height;
    context.FillRect(x + 2, y + 2, w - 4, h - 4, kFaceColour);
    context.FillRect(x, y, w - 1, 1, kFaceColour);
    context.FillRect(x, y + 1, 1, h - 2, kFaceColour);
    context.FillRect(x + 1, y + 1, w - 2, 1, kLightColour);
    context.FillRect(x + 1, y + 2, 1, h - 3, kLightColour);
    context.FillRect(x, y + h - 1, w - 1, 1, kDarkColour);
    context.FillRect(x + w - 1, y, 1, h, kDarkColour);
    context.FillRect(x + 1, y + h - 2, w - 3, 1, kShadowColour);
    context.FillRect(x + w - 2, y + 1, 1, h - 2, kShadowColour);
    context.Flush();
    for (const std::unique_ptr<CMenuItem>& item : m_items) {
        item->Draw(context);
    }
    DrawChildren(context);
}

} // namespace Ostrel::Controls
