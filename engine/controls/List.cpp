#include "engine/controls/List.h"

#include <algorithm>
#include <limits>

#include "engine/controls/ControlAttributes_local.h"
#include "engine/controls/ControlKeys_local.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/PrimitiveBatch.h"
#include "engine/graphics/TextTool.h"

namespace Ostrel::Controls {

namespace {

constexpr SStyleKey kListKeys[] = {
    {"list-table-view", CList::ListTableView},
    {"list-grid", CList::ListGrid},
    {"list-tree", CList::ListTree},
};

constexpr uint32_t kScrollBarStyle = StyleVisible | StyleChild | CSlider::SliderVertical;
constexpr int32_t kWindowColour = 5;
constexpr int32_t kHighlightColour = 13;
constexpr int32_t kButtonFaceColour = 15;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kSubItemHighlight = 0xFF6A240Au;
constexpr int32_t kDefaultMetric = 16;

uint32_t ManagerColour(const CList* list, int32_t index)
{
    const CControlsManager* manager = list != nullptr ? list->GetManager() : nullptr;
    return manager != nullptr ? manager->GetColour(index) : kWhite;
}

int32_t SaturateToInt32(int64_t value) noexcept
{
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// A line of the context's line drawer, in the current control's coordinates and clip.
void DrawLine(CDrawContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
{
    Graphics::CPrimitiveBatch& lines = context.GetPrimitiveBatch();
    lines.SetOffset(static_cast<float>(context.originX), static_cast<float>(context.originY), 0.0f);
    lines.SetClip(context.clipEnabled);
    lines.SetClipRect(static_cast<float>(context.clip.left), static_cast<float>(context.clip.top),
                      static_cast<float>(context.clip.Width()), static_cast<float>(context.clip.Height()));
    const float from[3] = {static_cast<float>(x0), static_cast<float>(y0), 0.0f};
    const float to[3] = {static_cast<float>(x1), static_cast<float>(y1), 0.0f};
    lines.AddSegment(from, CColor(colour), to, CColor(colour));
}

// Draws the cell's text with the list's font at (x, 0).
void DrawCellText(CDrawContext& context, const CList* list, const CString& text, int32_t x, uint32_t colour)
{
    const ref_ptr<Graphics::CFont> font = list != nullptr ? list->GetFont() : nullptr;
    if (font == nullptr) {
        return;
    }
    Graphics::CTextTool& tool = context.GetTextTool();
    tool.SetFont(font.get());
    CBaseControl::DrawString(text, tool, static_cast<float>(x), 0.0f, 0.0f, 0.0f, colour, 0);
}

} // namespace

// --- Cells -------------------------------------------------------------------------------------------------------

CList::CListItemBase::~CListItemBase()
{
    // The control was told its cell: it must not outlive it.
    DestroyCellControl();
}

void CList::CListItemBase::Measure(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
    const ref_ptr<Graphics::CFont> font = list != nullptr ? list->GetFont() : nullptr;
    if (font == nullptr) {
        return;
    }
    width = static_cast<int32_t>(font->GetTextWidth(text));
    height = font->GetLineHeight();
}

void CList::CListItemBase::CreateCellControl(int32_t /*first*/, int32_t /*second*/)
{
    if (cellControlFactory == nullptr) {
        return;
    }
    // A cell shows one control at a time.
    DestroyCellControl();
    cellControl = cellControlFactory->CreateCellControl(*this);
}

void CList::CListItemBase::DestroyCellControl()
{
    if (const ref_ptr<CBaseControl> control = std::move(cellControl)) {
        control->Destroy();
    }
}

CList::CListItem::~CListItem()
{
    // The chain is unlinked one by one, so that a long row does not recurse.
    std::unique_ptr<CListSubItem> next = std::move(m_firstSubItem);
    while (next != nullptr) {
        next = std::move(next->next);
    }
}

CList::CListSubItem& CList::CListItem::AddSubItem()
{
    std::unique_ptr<CListSubItem>* slot = &m_firstSubItem;
    while (*slot != nullptr) {
        slot = &(*slot)->next;
    }
    *slot = list != nullptr ? list->CreateSubItem(*this) : std::make_unique<CListSubItem>(list);
    return **slot;
}

int32_t CList::CListItem::GetDepth() const noexcept
{
    int32_t depth = 0;
    for (const CListItem* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent) {
        ++depth;
    }
    return depth;
}

bool CList::CListItem::IsVisible() const noexcept
{
    for (const CListItem* ancestor = parent; ancestor != nullptr; ancestor = ancestor->parent) {
        if ((ancestor->flags & ItemCollapsed) != 0) {
            return false;
        }
    }
    return true;
}

void CList::CListItem::Draw(CDrawContext& context)
{
    const int32_t height = rect.Height();
    context.DisableBlending();
    int32_t indent = 0;
    if (list != nullptr && list->HasStyle(ListTree)) {
        indent = GetDepth() * INDENT;
        if (indent > 0) {
            context.FillRect(0, 0, indent, height, ManagerColour(list, kButtonFaceColour));
            context.Flush();
        }
        if ((flags & ItemHasChildren) != 0) {
            const int32_t middle = height / 2;
            const int32_t box = indent + 6;
            DrawLine(context, box - 4, middle - 4, box + 4, middle - 4, kBlack);
            DrawLine(context, box + 4, middle - 4, box + 4, middle + 4, kBlack);
            DrawLine(context, box + 4, middle + 4, box - 4, middle + 4, kBlack);
            DrawLine(context, box - 4, middle + 4, box - 4, middle - 4, kBlack);
            DrawLine(context, box - 2, middle, box + 3, middle, kBlack);
            if ((flags & ItemCollapsed) != 0) {
                DrawLine(context, box, middle - 2, box, middle + 3, kBlack);
            }
            context.GetPrimitiveBatch().Flush();
            indent += INDENT;
        }
    }
    context.EnableBlending();
    uint32_t textColour = kBlack;
    if (list != nullptr && list->GetSelection() == this) {
        context.FillRect(indent, 0, rect.Width() - indent, height, ManagerColour(list, kHighlightColour));
        textColour = kWhite;
    }
    DrawCellText(context, list, text, indent, textColour);
    context.Flush();
    context.DisableBlending();
}

void CList::CListSubItem::Draw(CDrawContext& context)
{
    context.EnableBlending();
    uint32_t textColour = kBlack;
    if (list != nullptr && list->GetSelection() == this) {
        context.FillRect(0, 0, rect.Width(), rect.Height(), kSubItemHighlight);
        textColour = kWhite;
    }
    DrawCellText(context, list, text, 0, textColour);
    context.Flush();
    context.DisableBlending();
}

// --- The list: creation, items and columns -----------------------------------------------------------------------

CList::CList() : m_columns(1), m_scrollBar(new CSlider()) {}

CList::~CList() = default;

int32_t CList::ButtonSize() const
{
    const CControlsManager* manager = GetManager();
    return manager != nullptr ? manager->GetScrollBarSize() : kDefaultMetric;
}

void CList::PostCreate()
{
    if (m_scrollBar == nullptr) {
        return;
    }
    const int32_t size = ButtonSize();
    const CRect& client = GetClientRect();
    m_scrollBar->Create(GetManager(), this, client.Width() - size, 0, size, client.Height(), CString(),
                        kScrollBarStyle, 0);
    // The layout on creation ran before the scroll bar existed: the next draw shows or hides it.
    m_layoutDirty = true;
}

void CList::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    if (CPlaceObject* object = GetPlaceObject()) {
        ReadStyleKeys(*this, *object, kListKeys);
    }
}

void CList::OnSize(int32_t width, int32_t height)
{
    if (HasLiveScrollBar()) {
        const int32_t size = ButtonSize();
        m_scrollBar->MoveWindow(width - size, 0, size, height);
    }
    m_layoutDirty = true;
}

std::unique_ptr<CList::CListItem> CList::CreateItem()
{
    if (m_itemFactory != nullptr) {
        return m_itemFactory->CreateListItem(*this);
    }
    return std::make_unique<CListItem>(this);
}

std::unique_ptr<CList::CListSubItem> CList::CreateSubItem(CListItem& item)
{
    if (m_itemFactory != nullptr) {
        return m_itemFactory->CreateListSubItem(item);
    }
    return std::make_unique<CListSubItem>(item.list);
}

CList::CListItem& CList::InsertItem(std::unique_ptr<CListItem> item, int32_t index)
{
    if (item->parent != nullptr) {
        item->parent->flags |= CListItem::ItemHasChildren;
    }
    const size_t position =
        index < 0 || static_cast<size_t>(index) > m_items.size() ? m_items.size() : static_cast<size_t>(index);
    return **m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
}

void CList::EraseRows(size_t first, size_t last)
{
    for (size_t index = first; index < last; ++index) {
        CListItem& item = *m_items[index];
        OnRemovingItem(item);
        bool selected = m_selection == &item;
        for (const CListSubItem* cell = item.GetFirstSubItem(); cell != nullptr && !selected; cell = cell->GetNext()) {
            selected = m_selection == cell;
        }
        if (selected) {
            m_selection = nullptr;
        }
    }
    m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(first),
                  m_items.begin() + static_cast<std::ptrdiff_t>(last));
}

bool CList::RemoveItem(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_items.size()) {
        return false;
    }
    // The item's tree descendants go with it, wherever they stand, deepest first is not needed:
    // they are collected before any is deleted.
    const CListItem* removed = m_items[static_cast<size_t>(index)].get();
    std::vector<size_t> doomed;
    for (size_t position = 0; position < m_items.size(); ++position) {
        for (const CListItem* item = m_items[position].get(); item != nullptr; item = item->parent) {
            if (item == removed) {
                doomed.push_back(position);
                break;
            }
        }
    }
    for (auto position = doomed.rbegin(); position != doomed.rend(); ++position) {
        EraseRows(*position, *position + 1);
    }
    return true;
}

void CList::RemoveAllItems()
{
    EraseRows(0, m_items.size());
    m_rowMap.clear();
    m_itemRows.clear();
}

CList::CListItem* CList::GetItem(int32_t index) const noexcept
{
    return index >= 0 && static_cast<size_t>(index) < m_items.size() ? m_items[static_cast<size_t>(index)].get()
                                                                       : nullptr;
}

int32_t CList::IndexOfItem(const CListItem* item) const noexcept
{
    for (size_t index = 0; index < m_items.size(); ++index) {
        if (m_items[index].get() == item) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

CList::SColumn& CList::GetColumn(int32_t index)
{
    const size_t wanted = static_cast<size_t>(std::max(index, 0));
    if (wanted >= m_columns.size()) {
        m_columns.resize(wanted + 1);
    }
    return m_columns[wanted];
}

// --- Layout, rows and scrolling ------------------------------------------------------------------------------------

int32_t CList::VisibleCount() const
{
    int32_t count = 0;
    for (const std::unique_ptr<CListItem>& item : m_items) {
        count += item->IsVisible() ? 1 : 0;
    }
    return count;
}

void CList::Layout()
{
    m_layoutDirty = false;
    m_rowMap.resize(m_items.size(), 0);
    m_itemRows.resize(m_items.size(), 0);
    for (const std::unique_ptr<CListItem>& item : m_items) {
        if (!item->IsVisible()) {
            continue;
        }
        for (CListItemBase* cell = item.get(); cell != nullptr;
             cell = cell == item.get() ? static_cast<CListItemBase*>(item->GetFirstSubItem())
                                       : static_cast<CListSubItem*>(cell)->GetNext()) {
            int32_t width = 0;
            int32_t height = 0;
            cell->Measure(width, height);
            cell->rect = {0, 0, width, height};
        }
    }
    const int32_t clientWidth = GetClientRect().Width();
    const int32_t clientHeight = GetClientRect().Height();
    const bool grid = HasStyle(ListGrid);
    int32_t fitting = 0;
    int32_t rows = 0;
    if (HasStyle(ListTableView)) {
        int32_t x = 0;
        int32_t y = 0;
        int32_t rowHeight = 0;
        int32_t lastRight = std::numeric_limits<int32_t>::max();
        const int32_t firstWidth = m_items.empty() ? 0 : m_items.front()->rect.Width();
        for (const std::unique_ptr<CListItem>& item : m_items) {
            if (!item->IsVisible()) {
                continue;
            }
            if (int64_t{lastRight} >= int64_t{clientWidth} - firstWidth) {
                y = SaturateToInt32(int64_t{y} + rowHeight);
                x = 0;
                rowHeight = 0;
            }
            const int32_t width = item->rect.Width();
            const int32_t height = item->rect.Height();
            item->rect = {x, y, x + width, y + height};
            x = SaturateToInt32(int64_t{x} + width);
            lastRight = x;
            rowHeight = std::max(rowHeight, height);
            fitting += y < clientHeight ? 1 : 0;
        }
    } else {
        int32_t y = 0;
        for (size_t index = 0; index < m_items.size(); ++index) {
            CListItem& item = *m_items[index];
            m_itemRows[index] = rows;
            if (!item.IsVisible()) {
                continue;
            }
            m_rowMap[static_cast<size_t>(rows)] = static_cast<int32_t>(index);
            const int32_t rowHeight = item.rect.Height();
            int64_t x = 0;
            int32_t column = 0;
            for (CListItemBase* cell = &item; cell != nullptr;
                 cell = cell == &item ? static_cast<CListItemBase*>(item.GetFirstSubItem())
                                      : static_cast<CListSubItem*>(cell)->GetNext()) {
                int64_t width = 0;
                const int32_t span = std::max(cell->columnSpan, 1);
                for (int32_t offset = 0; offset < span; ++offset) {
                    width += GetColumn(column + offset).width;
                }
                const int32_t left = SaturateToInt32(x + (grid && column > 0 ? 1 : 0));
                cell->rect = {left, y, SaturateToInt32(x + width), y + cell->rect.Height()};
                x += width;
                column += span;
            }
            y = SaturateToInt32(int64_t{y} + rowHeight + (grid ? 1 : 0));
            fitting += y < clientHeight ? 1 : 0;
            ++rows;
        }
    }
    m_rowMap.resize(static_cast<size_t>(rows));
    m_fittingRows = fitting;
    if (HasLiveScrollBar()) {
        const int32_t visible = VisibleCount();
        if (fitting < visible) {
            m_scrollBar->SetRange(0, visible - fitting);
            m_scrollBar->Show();
        } else {
            m_scrollBar->Hide();
        }
    }
    FollowScrollBar();
}

void CList::FollowScrollBar()
{
    m_rowOffset = 0;
    if (!HasLiveScrollBar() || !m_scrollBar->HasStyle(StyleVisible)) {
        return;
    }
    const int32_t position = m_scrollBar->GetPosition();
    if (HasStyle(ListTableView)) {
        // The table view has no rows of its own: the position counts visible items.
        int32_t seen = 0;
        for (const std::unique_ptr<CListItem>& item : m_items) {
            if (item->IsVisible() && seen++ == position) {
                m_rowOffset = item->rect.top;
                return;
            }
        }
        return;
    }
    if (position >= 0 && static_cast<size_t>(position) < m_rowMap.size()) {
        m_rowOffset = m_items[static_cast<size_t>(m_rowMap[static_cast<size_t>(position)])]->rect.top;
    }
}

void CList::ScrollToItem(int32_t index)
{
    if (!HasLiveScrollBar() || index < 0 || static_cast<size_t>(index) >= m_itemRows.size()) {
        return;
    }
    m_scrollBar->SetPositionNotify(m_itemRows[static_cast<size_t>(index)]);
    FollowScrollBar();
}

void CList::ScrollIntoView(int32_t index)
{
    if (!HasLiveScrollBar() || index < 0 || static_cast<size_t>(index) >= m_itemRows.size()) {
        return;
    }
    const int32_t row = m_itemRows[static_cast<size_t>(index)];
    const int32_t top = m_scrollBar->GetPosition();
    const int32_t fitting = std::max(m_fittingRows, 1);
    if (row < top) {
        m_scrollBar->SetPositionNotify(row);
    } else if (row >= top + fitting) {
        m_scrollBar->SetPositionNotify(row - fitting + 1);
    }
    FollowScrollBar();
}

int32_t CList::GetTopItem() const
{
    if (m_rowMap.empty() || !HasLiveScrollBar()) {
        return 0;
    }
    const int32_t position = m_scrollBar->GetPosition();
    if (position < 0 || static_cast<size_t>(position) >= m_rowMap.size()) {
        return 0;
    }
    return m_rowMap[static_cast<size_t>(position)];
}

CList::CListItem* CList::HitTestExpander(int32_t x, int32_t y) const
{
    if (!HasStyle(ListTree)) {
        return nullptr;
    }
    const int32_t gap = HasStyle(ListGrid) ? 1 : 0;
    for (const std::unique_ptr<CListItem>& item : m_items) {
        if ((item->flags & CListItem::ItemHasChildren) == 0 || !item->IsVisible()) {
            continue;
        }
        const int32_t depth = item->GetDepth();
        const int32_t top = item->rect.top - m_rowOffset;
        const int32_t bottom = item->rect.bottom - m_rowOffset;
        const int32_t middle = top + (bottom + gap - top) / 2;
        if (depth * INDENT + 2 <= x && x < depth * INDENT + 10 && middle - 4 <= y && y < middle + 4) {
            return item.get();
        }
    }
    return nullptr;
}

CList::CListItemBase* CList::CellFromPoint(int32_t x, int32_t y) const
{
    for (const std::unique_ptr<CListItem>& item : m_items) {
        if (!item->IsVisible()) {
            continue;
        }
        const CListItemBase* last = item.get();
        for (const CListSubItem* cell = item->GetFirstSubItem(); cell != nullptr; cell = cell->GetNext()) {
            last = cell;
        }
        const CRect row{item->rect.left, item->rect.top - m_rowOffset, last->rect.right, last->rect.bottom - m_rowOffset};
        if (!row.Contains(x, y)) {
            continue;
        }
        for (CListItemBase* cell = item.get(); cell != nullptr;
             cell = cell == item.get() ? static_cast<CListItemBase*>(item->GetFirstSubItem())
                                       : static_cast<CListSubItem*>(cell)->GetNext()) {
            const CRect shifted{cell->rect.left, cell->rect.top - m_rowOffset, cell->rect.right,
                                cell->rect.bottom - m_rowOffset};
            if (shifted.Contains(x, y)) {
                return cell;
            }
        }
        return nullptr;
    }
    return nullptr;
}

// --- Messages --------------------------------------------------------------------------------------------------------

void CList::SelectItemByKey(int32_t index)
{
    m_selection = GetItem(index);
    ScrollIntoView(index);
}

bool CList::OnKey(int32_t key)
{
    std::vector<int32_t> visible;
    for (size_t index = 0; index < m_items.size(); ++index) {
        if (m_items[index]->IsVisible()) {
            visible.push_back(static_cast<int32_t>(index));
        }
    }
    // The visible position of the selected row, -1 without one.
    int32_t current = -1;
    for (size_t position = 0; position < visible.size() && current < 0; ++position) {
        const CListItem& item = *m_items[static_cast<size_t>(visible[position])];
        bool inRow = m_selection == &item;
        for (const CListSubItem* cell = item.GetFirstSubItem(); cell != nullptr && !inRow; cell = cell->GetNext()) {
            inRow = m_selection == cell;
        }
        if (inRow) {
            current = static_cast<int32_t>(position);
        }
    }
    const int32_t last = static_cast<int32_t>(visible.size()) - 1;
    switch (key) {
    case ControlKeyEnter:
        if (m_selection != nullptr) {
            SendNotifyMessage(this, this, NotifySelection);
        }
        return true;
    case ControlKeyHome:
    case ControlKeyEnd:
        if (!visible.empty()) {
            SelectItemByKey(visible[static_cast<size_t>(key == ControlKeyHome ? 0 : last)]);
        }
        return true;
    case ControlKeyUp:
    case ControlKeyDown: {
        if (visible.empty()) {
            return true;
        }
        int32_t next = 0;
        if (key == ControlKeyDown) {
            next = current < 0 ? 0 : std::min(current + 1, last);
        } else {
            next = current < 0 ? last : std::max(current - 1, 0);
        }
        SelectItemByKey(visible[static_cast<size_t>(next)]);
        return true;
    }
    case ControlKeyPageUp:
    case ControlKeyPageDown:
        if (HasLiveScrollBar()) {
            const int32_t topRow = m_itemRows.empty() ? 0 : m_itemRows[static_cast<size_t>(
                                                               std::clamp(GetTopItem(), 0, GetItemCount() - 1))];
            m_scrollBar->SetPositionNotify(topRow + (key == ControlKeyPageUp ? -1 : 1));
            FollowScrollBar();
        }
        return true;
    default:
        return false;
    }
}

bool CList::ProcessMessage(CControlMessage& message)
{
    switch (message.type) {
    case MsgCreate:
        Layout();
        return true;
    case MsgNotify:
        if (message.control.get() == m_scrollBar.get() && m_scrollBar != nullptr) {
            FollowScrollBar();
            return true;
        }
        break;
    case MsgMouseMove:
        if (HasStyle(ListHotTracking)) {
            if (AcceptsInput()) {
                const CListItemBase* cell = CellFromPoint(message.x, message.y);
                if (cell != nullptr && cell->selectionValue != nullptr) {
                    m_selection = cell->selectionValue;
                }
            }
            return true;
        }
        break;
    case MsgLButtonDown:
        if (!AcceptsInput()) {
            break;
        }
        if (CListItem* expander = HitTestExpander(message.x, message.y)) {
            expander->flags ^= CListItem::ItemCollapsed;
            return true;
        }
        if (CListItemBase* cell = CellFromPoint(message.x, message.y)) {
            m_selection = cell->selectionValue;
            const ref_ptr<CBaseControl> parent = GetParent();
            if (IsAlive(parent.get())) {
                SendNotifyMessage(parent.get(), this, NotifySelection);
            }
            cell->CreateCellControl(0, 0);
        }
        break;
    case MsgFocusLost:
        SendNotifyMessageWithParams(this, this, NotifyFocusLost, message.control.get());
        return true;
    case MsgKeyDown:
        if (AcceptsInput() && OnKey(message.key)) {
            return true;
        }
        break;
    case MsgDestroy:
        m_scrollBar.reset();
        break;
    default:
        break;
    }
    return CBaseControl::ProcessMessage(message);
}

// --- Drawing ---------------------------------------------------------------------------------------------------------

void CList::DrawGridLines(CDrawContext& context, const CListItem& item, int32_t clientWidth)
{
    const uint32_t colour = ManagerColour(this, kButtonFaceColour);
    const CRect client = GetClientRect();
    for (const CListItemBase* cell = &item; cell != nullptr;
         cell = cell == &item ? static_cast<const CListItemBase*>(item.GetFirstSubItem())
                              : static_cast<const CListSubItem*>(cell)->GetNext()) {
        const CRect shifted = cell->rect.Offset(0, -m_rowOffset);
        if (shifted.Intersect(client).IsEmpty()) {
            continue;
        }
        context.FillRect(shifted.left - 1, shifted.top, 1, shifted.Height(), colour);
    }
    context.FillRect(0, item.rect.top - m_rowOffset, clientWidth, 1, colour);
}

void CList::Draw(CDrawContext& context)
{
    if (m_layoutDirty) {
        Layout();
    }
    context.DisableBlending();
    const CRect client = GetClientRect();
    context.FillRect(0, 0, client.Width(), client.Height(), ManagerColour(this, kWindowColour));
    context.Flush();
    const bool grid = HasStyle(ListGrid);
    for (const std::unique_ptr<CListItem>& item : m_items) {
        if (!item->IsVisible()) {
            continue;
        }
        for (CListItemBase* cell = item.get(); cell != nullptr;
             cell = cell == item.get() ? static_cast<CListItemBase*>(item->GetFirstSubItem())
                                       : static_cast<CListSubItem*>(cell)->GetNext()) {
            // Rows follow the scroll bar: those moved into the client area draw.
            const CRect shifted = cell->rect.Offset(0, -m_rowOffset);
            if (shifted.Intersect(client).IsEmpty()) {
                continue;
            }
            context.PushClip(shifted.left, shifted.top, {0, 0, shifted.Width(), shifted.Height()});
            cell->Draw(context);
            context.PopClip();
        }
    }
    if (grid) {
        for (const std::unique_ptr<CListItem>& item : m_items) {
            if (item->IsVisible()) {
                DrawGridLines(context, *item, client.Width());
            }
        }
        context.Flush();
    }
    DrawChildren(context);
}

} // namespace Ostrel::Controls
