#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/Slider.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"

// The list and the combo box that drops one down.
namespace Ostrel::Controls {

// Items in rows and columns, as a flowing table of cells, or as a tree with expand boxes, with a
// vertical scroll bar and one selected cell. The list lays itself out lazily before it draws;
// its owner calls Layout (or resizes it) after changing items. Items enter and leave only through
// the list, which owns them with their sub-items.
class CList : public CBaseControl {
public:
    // Class bits of the style word.
    enum EListStyle : uint32_t {
        ListHotTracking = 0x0001u,
        ListTableView = 0x0004u,
        ListGrid = 0x0008u,
        ListTree = 0x0010u,
    };
    // Notify codes the list sends.
    enum EListNotify : int32_t {
        NotifySelection = 0,
        NotifyFocusLost = 2,
    };
    static constexpr int32_t INDENT = 12;
    static constexpr int32_t NEW_COLUMN_WIDTH = 10000;

    class CListItem;
    class CListSubItem;

    // One cell: the first of a row (CListItem) or a further one (CListSubItem).
    class CListItemBase {
    public:
        // Makes the control that a clicked cell shows.
        class ICellControlFactory {
        public:
            // The factory gives the new control its place and tells it its cell.
            virtual ref_ptr<CBaseControl> CreateCellControl(CListItemBase& cell) = 0;

        protected:
            ~ICellControlFactory() = default;
        };

        explicit CListItemBase(CList* list) noexcept : list(list) {}
        CListItemBase(const CListItemBase&) = delete;
        CListItemBase& operator=(const CListItemBase&) = delete;
        virtual ~CListItemBase();

        // The origin is at the cell's top-left.
        virtual void Draw(CDrawContext& /*context*/) {}
        // The text's width and the line height in the list's font; 0 x 0 without one.
        virtual void Measure(int32_t& width, int32_t& height);
        virtual bool ReservedQuery() { return true; }
        // Replaces the cell's control with a new one from the factory, when one is set.
        virtual void CreateCellControl(int32_t first, int32_t second);
        virtual void DestroyCellControl();

        // In list coordinates, set by Layout.
        CRect rect;
        CList* list;
        CString text;
        int32_t columnSpan = 1;
        // What becomes the list's selection when the cell is clicked (often the cell itself).
        CListItemBase* selectionValue = nullptr;
        ref_ptr<CBaseControl> cellControl;
        ICellControlFactory* cellControlFactory = nullptr;
    };

    // The first cell of a row; owns the row's chain of sub-items.
    class CListItem : public CListItemBase {
    public:
        enum EItemFlags : uint32_t {
            ItemCollapsed = 0x1u,
            ItemHasChildren = 0x2u,
        };

        explicit CListItem(CList* list) noexcept : CListItemBase(list) {}
        ~CListItem() override;

        void Draw(CDrawContext& context) override;

        // Appends a sub-item made by the list's CreateSubItem and returns it.
        CListSubItem& AddSubItem();
        CListSubItem* GetFirstSubItem() const noexcept { return m_firstSubItem.get(); }
        // The number of tree ancestors.
        int32_t GetDepth() const noexcept;
        // True when no ancestor is collapsed.
        bool IsVisible() const noexcept;

        int32_t userValue = -1;
        uint32_t flags = 0;
        // Null for a top-level item.
        CListItem* parent = nullptr;

    private:
        friend class CList;
        std::unique_ptr<CListSubItem> m_firstSubItem;
    };

    class CListSubItem : public CListItemBase {
    public:
        explicit CListSubItem(CList* list) noexcept : CListItemBase(list) {}

        void Draw(CDrawContext& context) override;

        CListSubItem* GetNext() const noexcept { return next.get(); }

        std::unique_ptr<CListSubItem> next;
    };

    // Makes the items of lists that want their own item classes.
    class IItemFactory {
    public:
        virtual std::unique_ptr<CListItem> CreateListItem(CList& list) = 0;
        virtual std::unique_ptr<CListSubItem> CreateListSubItem(CListItem& item) = 0;

    protected:
        ~IItemFactory() = default;
    };

    struct SColumn {
        int32_t width = NEW_COLUMN_WIDTH;
        CString header;
    };

    CList();
    ~CList() override;

    // Creates the scroll bar as a child.
    void PostCreate() override;
    // The generic keys, then the view bits.
    void LoadAttributes() override;
    void Draw(CDrawContext& context) override;
    void OnSize(int32_t width, int32_t height) override;
    bool ProcessMessage(CControlMessage& message) override;

    virtual std::unique_ptr<CListItem> CreateItem();
    virtual std::unique_ptr<CListSubItem> CreateSubItem(CListItem& item);
    virtual void Layout();

    // --- Items ---------------------------------------------------------------------------------------------------

    // Inserts the item at the index (-1 or past the end: at the end) and returns it; the caller
    // puts tree children after their parent. An item with a parent marks it as having children.
    CListItem& InsertItem(std::unique_ptr<CListItem> item, int32_t index = -1);
    CListItem& AppendItem(std::unique_ptr<CListItem> item) { return InsertItem(std::move(item), -1); }
    // Deletes the item with its sub-items and its tree descendants; a selection in a deleted row
    // is cleared. False for an index outside the items.
    bool RemoveItem(int32_t index);
    void RemoveAllItems();
    int32_t GetItemCount() const noexcept { return static_cast<int32_t>(m_items.size()); }
    // Null for an index outside the items.
    CListItem* GetItem(int32_t index) const noexcept;
    // -1 when the item is not in this list.
    int32_t IndexOfItem(const CListItem* item) const noexcept;

    CListItemBase* GetSelection() const noexcept { return m_selection; }
    void SetSelection(CListItemBase* cell) noexcept { m_selection = cell; }
    void SetItemFactory(IItemFactory* factory) noexcept { m_itemFactory = factory; }

    // Columns are made on demand, NEW_COLUMN_WIDTH wide; a negative index asks for column 0.
    SColumn& GetColumn(int32_t index);
    int32_t GetColumnCount() const noexcept { return static_cast<int32_t>(m_columns.size()); }

    // --- Rows and scrolling ----------------------------------------------------------------------------------------

    // Scrolls so that the item's row is at the top, with notification.
    void ScrollToItem(int32_t index);
    // The index of the item whose row is at the scroll position; 0 without rows or scroll bar.
    int32_t GetTopItem() const;
    // The item whose expand box holds the point (tree lists), or null.
    CListItem* HitTestExpander(int32_t x, int32_t y) const;
    // The cell under the point, or null.
    CListItemBase* CellFromPoint(int32_t x, int32_t y) const;

    const std::vector<int32_t>& GetRowMap() const noexcept { return m_rowMap; }
    const std::vector<int32_t>& GetItemRows() const noexcept { return m_itemRows; }
    // Pixels the rows are moved up: the top of the row at the scroll position.
    int32_t GetRowOffset() const noexcept { return m_rowOffset; }
    bool IsLayoutDirty() const noexcept { return m_layoutDirty; }
    // Rows (or table cells) that fit the client height at the last layout.
    int32_t GetFittingRows() const noexcept { return m_fittingRows; }
    CSlider* GetScrollBar() const noexcept { return m_scrollBar.get(); }

protected:
    IItemFactory* GetItemFactory() const noexcept { return m_itemFactory; }
    // Called before an item leaves the list.
    virtual void OnRemovingItem(CListItem& /*item*/) {}

private:
    bool HasLiveScrollBar() const noexcept { return m_scrollBar != nullptr && IsAlive(m_scrollBar.get()); }
    int32_t ButtonSize() const;
    // The row offset for the scroll bar's position.
    void FollowScrollBar();
    // Scrolls the fewest rows that bring the item's row into view.
    void ScrollIntoView(int32_t index);
    int32_t VisibleCount() const;
    bool OnKey(int32_t key);
    void SelectItemByKey(int32_t index);
    bool AcceptsInput() const { return !HasStyle(StyleDisabled) && !IsInactive(); }
    void DrawGridLines(CDrawContext& context, const CListItem& item, int32_t clientWidth);
    // Removes the rows [first, last) and clears a selection inside them.
    void EraseRows(size_t first, size_t last);

    CListItemBase* m_selection = nullptr;
    std::vector<SColumn> m_columns;
    std::vector<int32_t> m_rowMap;
    std::vector<int32_t> m_itemRows;
    std::vector<std::unique_ptr<CListItem>> m_items;
    IItemFactory* m_itemFactory = nullptr;
    int32_t m_rowOffset = 0;
    bool m_layoutDirty = true;
    int32_t m_fittingRows = 0;
    ref_ptr<CSlider> m_scrollBar;
};

// A one-line field with a drop button that opens a list below it and shows the chosen item.
class CComboBox : public CBaseControl {
public:
    class CComboBoxList;

    class CComboBoxItem : public CList::CListItem {
    public:
        CComboBoxItem(CList* list, CComboBox* comboBox) noexcept : CListItem(list), comboBox(comboBox) {}

        // In the combo box's font.
        void Measure(int32_t& width, int32_t& height) override;

        CComboBox* comboBox;
    };

    class CComboBoxList : public CList {
    public:
        CComboBoxList() = default;

        std::unique_ptr<CListItem> CreateItem() override;

        CComboBox* comboBox = nullptr;

    protected:
        void OnRemovingItem(CListItem& item) override;
    };

    CComboBox();
    ~CComboBox() override;

    void Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                const CString& text, uint32_t style, int32_t id) override;
    void Draw(CDrawContext& context) override;
    bool ProcessMessage(CControlMessage& message) override;
    // A new item of the drop-down list; the caller appends it there.
    virtual std::unique_ptr<CComboBoxItem> CreateItem();

    // The drop-down list's selection when it is a combo box item, else null.
    CComboBoxItem* GetSelectedItem() const;
    CComboBoxItem* GetChosenItem() const noexcept { return m_chosenItem; }
    CComboBoxList* GetDropDownList() const noexcept { return m_dropDownList.get(); }
    bool IsDropDownOpen() const noexcept { return m_dropDownOpen; }
    bool IsButtonPressed() const noexcept { return m_buttonPressed; }
    int32_t GetDropDownHeight() const noexcept { return m_dropDownHeight; }

private:
    int32_t ButtonSize() const;
    int32_t FieldHeight() const;
    void OpenDropDown();
    void CloseDropDown();

    ref_ptr<CComboBoxList> m_dropDownList;
    CComboBoxItem* m_chosenItem = nullptr;
    bool m_buttonPressed = false;
    bool m_dropDownOpen = false;
    int32_t m_dropDownHeight = 0;
};

} // namespace Ostrel::Controls
