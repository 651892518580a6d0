/*
 * Exercises CList and CComboBox from layout through input to drawing. Tests fill a list through
 * its item factory, call Layout to give the cells their rectangles, then move the simulated
 * pointer or queue keys and run a frame so the manager delivers them. What the parent is told
 * shows up as lines in the fixture's shared log, which tests clear before an action and count
 * afterwards. Items of fixed size keep most geometry free of fonts; the drawing and combo box
 * tests use the list's own items and a real test font instead. Layout has to run after items
 * change and before their positions are relied on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TestFont.h"
#include "engine/controls/List.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CLoggingControl;
using ControlsTest::CRecordingScreen;
using ControlsTest::SDrawnQuad;
using Ostrel::ref_ptr;
using CListItem = CList::CListItem;
using CListSubItem = CList::CListSubItem;

// Cells of a fixed size, so that the geometry does not depend on a font.
class CFixedItem final : public CListItem {
public:
    // The size is fixed at construction and Measure just reports it. A column may still override
    // the width: in the grid case a 40-wide item fills a 50-wide cell.
    CFixedItem(CList* list, int32_t width, int32_t height) : CListItem(list), m_width(width), m_height(height) {}
    void Measure(int32_t& width, int32_t& height) override
    {
        width = m_width;
        height = m_height;
    }

private:
    int32_t m_width;
    int32_t m_height;
};

class CFixedSubItem final : public CListSubItem {
public:
    CFixedSubItem(CList* list, int32_t width, int32_t height) : CListSubItem(list), m_width(width), m_height(height) {}
    void Measure(int32_t& width, int32_t& height) override
    {
        width = m_width;
        height = m_height;
    }

private:
    int32_t m_width;
    int32_t m_height;
};

// Hands each new item to the caller as a unique_ptr. Width and height are read at creation, so
// changing them affects later items only. Lists are given a plain pointer to this object, so it
// has to exist for as long as they create items.
class CFixedFactory final : public CList::IItemFactory {
public:
    std::unique_ptr<CListItem> CreateListItem(CList& list) override
    {
        return std::make_unique<CFixedItem>(&list, width, height);
    }
    std::unique_ptr<CListSubItem> CreateListSubItem(CListItem& item) override
    {
        // The cell takes its list from the item, so the item's list pointer has to be set before
        // any sub-item is added.
        return std::make_unique<CFixedSubItem>(item.list, width, height);
    }

    int32_t width = 40;
    int32_t height = 10;
};

// Makes a control for a clicked cell and remembers for which.
class CCellControls final : public CList::CListItemBase::ICellControlFactory {
public:
    // Creates a small control under the desktop for the cell and returns the reference to the
    // caller, keeping none itself. The recorded cell pointers do not own anything and are good
    // only while their items are in the list.
    explicit CCellControls(CControlsManager& manager) : m_manager(manager) {}
    ref_ptr<CBaseControl> CreateCellControl(CList::CListItemBase& cell) override
    {
        cells.push_back(&cell);
        ref_ptr<CBaseControl> control(new CBaseControl());
        control->Create(&m_manager, m_manager.GetRootDesktop(), 0, 0, 10, 10, "", StyleVisible, 0);
        return control;
    }

    std::vector<CList::CListItemBase*> cells;

private:
    CControlsManager& m_manager;
};

// A list at (100, 50) inside a logging owner that covers the screen; items of 40 x 10.
class ListTest : public ::testing::Test, public CControlsFixture {
protected:
    // Parks the pointer at the screen corner, outside the list's area at (100, 50), and runs a
    // frame so the manager knows it. Without that a test could start with the pointer over a cell.
    ListTest()
    {
        input.SetGraphics(&screen.graphics);
        owner = Make("owner", {0, 0, 800, 600});
        input.MoveTo(0, 0);
        Frame();
    }

    // The factory is set before any item can be created. The style is added to the visible and
    // child bits, and the size is the outer window's, scroll bar included.
    ref_ptr<CList> MakeList(uint32_t style, int32_t width = 200, int32_t height = 100)
    {
        ref_ptr<CList> list(new CList());
        list->SetItemFactory(&factory);
        list->Create(&manager, owner.get(), 100, 50, width, height, "", StyleVisible | StyleChild | style, 0);
        return list;
    }
    // An item at the end; each sub-item text adds one sub-item.
    CListItem& Add(CList& list, CListItem* parent = nullptr, int subItems = 0)
    {
        std::unique_ptr<CListItem> item = list.CreateItem();
        // The parent has to be set before the item is handed over. A selection value equal to the
        // item's own address lets tests compare GetSelection() with item pointers; the address
        // stays valid because moving the unique_ptr does not move the object.
        item->parent = parent;
        item->selectionValue = item.get();
        CListItem& added = list.AppendItem(std::move(item));
        for (int index = 0; index < subItems; ++index) {
            CListSubItem& cell = added.AddSubItem();
            cell.selectionValue = &cell;
        }
        return added;
    }
    // x and y count from the list's top left corner. Press and release each get a frame of their
    // own, so the manager sees two separate changes of the button.
    void Click(const ref_ptr<CList>& list, int32_t x, int32_t y)
    {
        input.MoveTo(list->GetWindowRect().left + x, list->GetWindowRect().top + y);
        input.SetButton(0, true);
        Frame();
        input.SetButton(0, false);
        Frame();
    }
    // The event only waits in the queue until Frame delivers it, and it goes to the focused
    // control, so a test has to focus the list first.
    void Key(int32_t key)
    {
        manager.AppendKeyEvent({0, key, 0});
        Frame();
    }
    // Counts lines that match exactly, not those that merely contain the text.
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }

    // Screen and factory are declared before owner, so they still exist when the fixture drops its
    // reference to the owner.
    CRecordingScreen screen{800, 600};
    CFixedFactory factory;
    ref_ptr<CLoggingControl> owner;
};

TEST_F(ListTest, LayoutGeometryOfEachView)
{
    // An empty columns vector keeps the default column. The cells are listed row by row, each item
    // followed by its sub-items, in the order the loop below collects them.
    struct SCase {
        const char* what;
        uint32_t style;
        int32_t width;
        std::vector<int32_t> columns;
        int rows;
        int subItems;
        std::vector<CRect> cells;
    };
    // In the grid the second column still ends at 50 + 30 = 80, so its cell loses the pixel at its
    // left: 51 to 80. The second row starts at 10 + 1 = 11. In table view two items reach x 80; a
    // third would end at 120, past the width of 100, and goes to x 0 in the next row.
    const SCase cases[] = {
        {"a new list: one column 10000 wide", 0, 200, {}, 1, 0, {{0, 0, 10000, 10}}},
        {"grid: cells after the first start one pixel right, rows one pixel apart",
         CList::ListGrid, 200, {50, 30}, 2, 1,
         {{0, 0, 50, 10}, {51, 0, 80, 10}, {0, 11, 50, 21}, {51, 11, 80, 21}}},
        {"table view: the third item of 40 starts a new row in 100", CList::ListTableView, 100, {}, 3, 0,
         {{0, 0, 40, 10}, {40, 0, 80, 10}, {0, 10, 40, 20}}},
    };
    for (const SCase& item : cases) {
        ref_ptr<CList> list = MakeList(item.style, item.width);
        for (size_t column = 0; column < item.columns.size(); ++column) {
            // A new list has a single column, so asking for index 1 has to yield a further column
            // that keeps the width written to it.
            list->GetColumn(static_cast<int32_t>(column)).width = item.columns[column];
        }
        for (int row = 0; row < item.rows; ++row) {
            Add(*list, nullptr, item.subItems);
        }
        list->Layout();
        std::vector<CRect> cells;
        for (int32_t index = 0; index < list->GetItemCount(); ++index) {
            const CListItem* row = list->GetItem(index);
            cells.push_back(row->rect);
            for (const CListSubItem* cell = row->GetFirstSubItem(); cell != nullptr; cell = cell->GetNext()) {
                cells.push_back(cell->rect);
            }
        }
        EXPECT_EQ(cells, item.cells) << item.what;
    }
    ref_ptr<CList> fresh = MakeList(0);
    EXPECT_EQ(fresh->GetColumnCount(), 1);
    EXPECT_EQ(fresh->GetColumn(0).width, 10000);
    // A negative index is answered with a usable column, the same width as column 0, instead of
    // failing.
    EXPECT_EQ(fresh->GetColumn(-3).width, 10000);
}

TEST_F(ListTest, TheScrollBarShowsOnlyWhenRowsDoNotFitAndTheRowsFollowIt)
{
    // 35 high: rows end at 10, 20, 30, 40, 50; three fit.
    ref_ptr<CList> list = MakeList(0, 200, 35);
    for (int row = 0; row < 5; ++row) {
        Add(*list);
    }
    list->Layout();
    CSlider* bar = list->GetScrollBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->HasStyle(StyleVisible));
    // The bar counts rows, not pixels: five rows with three fitting leave positions 0 to 2. It
    // takes the last 16 pixels of the width, 184 to 200, over the full height.
    EXPECT_EQ(bar->GetMinimum(), 0);
    EXPECT_EQ(bar->GetMaximum(), 2);
    EXPECT_EQ(bar->GetWindowRect(), (CRect{184, 0, 200, 35}));

    // Position 2 times the row height of 10 gives an offset of 20. The point y 1 in the window is
    // therefore y 21 in the content, which is item 2.
    bar->SetPositionNotify(2);
    EXPECT_EQ(list->GetRowOffset(), 20);
    EXPECT_EQ(list->GetTopItem(), 2);
    EXPECT_EQ(list->CellFromPoint(5, 1), list->GetItem(2));
    list->ScrollToItem(1);
    EXPECT_EQ(bar->GetPosition(), 1);
    EXPECT_EQ(list->GetRowOffset(), 10);

    ref_ptr<CList> roomy = MakeList(0, 200, 100);
    Add(*roomy);
    roomy->Layout();
    // The bar exists even when it is not needed; it is hidden, not removed.
    EXPECT_FALSE(roomy->GetScrollBar()->HasStyle(StyleVisible));
    EXPECT_EQ(roomy->GetTopItem(), 0);
}

TEST_F(ListTest, AClickSelectsNotifiesTheParentAndMakesTheCellControl)
{
    // Declared before the list, so it is still there when the local reference to the list is
    // released.
    CCellControls controls(manager);
    ref_ptr<CList> list = MakeList(CList::ListGrid);
    list->GetColumn(0).width = 50;
    CListItem& first = Add(*list, nullptr, 1);
    CListItem& second = Add(*list);
    first.GetFirstSubItem()->cellControlFactory = &controls;
    second.selectionValue = nullptr;
    list->Layout();
    log.clear();

    // x 60 is past the first column's 50 pixels, so the sub-item is hit and not the item that
    // holds it.
    Click(list, 60, 5);
    EXPECT_EQ(list->GetSelection(), first.GetFirstSubItem());
    EXPECT_EQ(Count("owner 8"), 1);
    ASSERT_EQ(controls.cells.size(), 1u);
    EXPECT_EQ(controls.cells[0], first.GetFirstSubItem());
    EXPECT_NE(first.GetFirstSubItem()->cellControl, nullptr);

    // A cell whose selection value is empty clears the selection, and still tells the parent.
    Click(list, 5, 15);
    EXPECT_EQ(list->GetSelection(), nullptr);
    EXPECT_EQ(Count("owner 8"), 2);
    // Nothing under the point: nothing changes.
    list->SetSelection(&first);
    // The two rows end at y 21, so y 80 is empty space: the selection just set stays and the
    // parent's count does not grow.
    Click(list, 5, 80);
    EXPECT_EQ(list->GetSelection(), &first);
    EXPECT_EQ(Count("owner 8"), 2);
}

// The screen point (110, 65) is (10, 15) in the list, inside the second row at 10 to 20. No button
// is pressed, so the move alone has to select.
TEST_F(ListTest, HotTrackingSelectsUnderThePointer)
{
    ref_ptr<CList> list = MakeList(CList::ListHotTracking);
    Add(*list);
    CListItem& second = Add(*list);
    list->Layout();
    input.MoveTo(110, 65);
    Frame();
    EXPECT_EQ(list->GetSelection(), &second);
}

TEST_F(ListTest, ExpandBoxesToggleTheirItemAndHideDescendantsAtOnce)
{
    ref_ptr<CList> list = MakeList(CList::ListTree);
    CListItem& root = Add(*list);
    CListItem& branch = Add(*list, &root);
    CListItem& twig = Add(*list, &branch);
    CListItem& leaf = Add(*list, &twig);
    list->Layout();
    EXPECT_EQ(twig.GetDepth(), 2);
    ASSERT_TRUE((twig.flags & CListItem::ItemHasChildren) != 0);
    // The twig's row is 20..30: its box is x 26..33 and y 21..28.
    struct SProbe {
        int32_t x;
        int32_t y;
        CListItem* hit;
    };
    // Each level shifts the box by 12: the root's starts at x 2, the twig's at 2 + 2 * 12 = 26.
    // Both edges count as inside, so 33 hits and 34 misses. The last probe lies in the leaf's row,
    // which has no children and therefore nothing to toggle.
    const SProbe probes[] = {{26, 25, &twig}, {33, 21, &twig}, {33, 28, &twig}, {34, 25, nullptr},
                             {25, 25, nullptr}, {26, 29, nullptr}, {2, 5, &root}, {2, 35, nullptr}};
    for (const SProbe& probe : probes) {
        EXPECT_EQ(list->HitTestExpander(probe.x, probe.y), probe.hit) << probe.x << "," << probe.y;
    }

    Click(list, 30, 25);
    EXPECT_TRUE((twig.flags & CListItem::ItemCollapsed) != 0);
    EXPECT_EQ(list->GetSelection(), nullptr) << "the box does not select";
    // Hidden at once; the rows close up at the next layout.
    EXPECT_EQ(list->CellFromPoint(5, 35), nullptr);
    EXPECT_FALSE(leaf.IsVisible());
    // Collapsing the root hides the whole chain below it, though only the root and the twig are
    // collapsed themselves. A descendant is visible only if every ancestor is open.
    Click(list, 2, 5);
    EXPECT_FALSE(branch.IsVisible());
    EXPECT_FALSE(leaf.IsVisible());
    list->Layout();
    EXPECT_EQ(list->GetRowMap(), (std::vector<int32_t>{0}));
    Click(list, 2, 5);
    list->Layout();
    // Opening the root again leaves the twig collapsed, so the leaf stays out of the map from rows
    // to items.
    EXPECT_EQ(list->GetRowMap(), (std::vector<int32_t>{0, 1, 2}));
    // This is the reverse map, from items to rows, and it keeps an entry for hidden items too: the
    // leaf gets 3, the row after the last one shown.
    EXPECT_EQ(list->GetItemRows(), (std::vector<int32_t>{0, 1, 2, 3}));
}

TEST_F(ListTest, KeysMoveTheSelectionAndKeepItInView)
{
    // 35 high: three of the six rows fit; the scroll range is 0 .. 3.
    ref_ptr<CList> list = MakeList(0, 200, 35);
    for (int row = 0; row < 6; ++row) {
        Add(*list);
    }
    list->Layout();
    // Keys go to the control with the focus, so without this the steps below would not reach the
    // list.
    ASSERT_TRUE(list->SetFocus());
    CSlider* bar = list->GetScrollBar();
    struct SStep {
        int32_t key;
        int32_t selected;
        int32_t position;
    };
    // Each step starts from the state the one before left, so the order matters. With three rows
    // in view, position 3 shows items 3 to 5: going up to 4 and 3 scrolls nothing, while 2 lies
    // above the top and pulls the view to 2. The page keys move only the view, which is why item 0
    // stays selected at position 1.
    const SStep steps[] = {
        {208, 0, 0}, // Down without a selection: the first item
        {208, 1, 0}, {208, 2, 0},
        {208, 3, 1}, // below the fitting rows: scrolled one row
        {207, 5, 3}, // End
        {208, 5, 3}, // Down on the last item stays
        {200, 4, 3}, {200, 3, 3}, {200, 2, 2},
        {199, 0, 0}, // Home
        {209, 0, 1}, // Page Down: one row from the top item
        {209, 0, 2}, {201, 0, 1}, // Page Up
    };
    for (const SStep& step : steps) {
        Key(step.key);
        EXPECT_EQ(list->GetSelection(), list->GetItem(step.selected)) << "key " << step.key;
        EXPECT_EQ(bar->GetPosition(), step.position) << "key " << step.key;
        EXPECT_EQ(list->GetRowOffset(), step.position * 10) << "key " << step.key;
    }
    log.clear();
    Key(28);
    EXPECT_EQ(Count("owner 8"), 1) << "Enter tells the parent";
    // The count stays at the 1 from the first Enter, because the log is not cleared in between.
    list->SetSelection(nullptr);
    Key(28);
    EXPECT_EQ(Count("owner 8"), 1) << "not without a selection";
}

// The list must have the focus first, or handing it to the owner would take nothing away from the
// list and no message would follow.
TEST_F(ListTest, LosingTheFocusIsToldToTheParent)
{
    ref_ptr<CList> list = MakeList(0);
    ASSERT_TRUE(list->SetFocus());
    log.clear();
    ASSERT_TRUE(manager.SetFocus(owner.get()));
    EXPECT_EQ(Count("owner.OnNotify(2,?)"), 1);
}

TEST_F(ListTest, RemovingItemsClearsASelectionInsideThemAndTakesTheirDescendants)
{
    ref_ptr<CList> list = MakeList(CList::ListTree);
    CListItem& first = Add(*list, nullptr, 2);
    CListItem& parent = Add(*list);
    Add(*list, &parent, 1);
    CListItem& last = Add(*list);
    // The selection is the first item's second sub-item, not the item itself, so the removal has
    // to look at the item's cells as well to avoid leaving a pointer to a deleted one.
    list->SetSelection(first.GetFirstSubItem()->GetNext());
    ASSERT_TRUE(list->RemoveItem(0));
    EXPECT_EQ(list->GetSelection(), nullptr);

    list->SetSelection(&last);
    // Index 0 is now the parent. Its child goes with it, so three items become one, while the
    // selection outside that branch is kept. After a removal, references to the removed items must
    // no longer be used.
    ASSERT_TRUE(list->RemoveItem(0));
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItem(0), &last);
    EXPECT_EQ(list->GetSelection(), &last);
    // One item is left, so index 1 is just past the end; it and -1 are refused without changing
    // the list.
    EXPECT_FALSE(list->RemoveItem(1));
    EXPECT_FALSE(list->RemoveItem(-1));
    list->RemoveAllItems();
    EXPECT_EQ(list->GetSelection(), nullptr);
    // Rows with sub-items left in the list are deleted with it (the leak check sees the rest).
    Add(*list, nullptr, 3);
}

TEST_F(ListTest, DrawsCellsInTheirClipsWithSelectionGridAndTreeIndent)
{
    const ref_ptr<Ostrel::Graphics::CFont> font = ControlsTest::MakeFont(screen.graphics);
    owner->SetFont(font.get(), false);
    ref_ptr<CList> list = MakeList(CList::ListGrid | CList::ListTree, 200, 100);
    // Without a factory the list creates its own items, which measure themselves by the font. This
    // has to come before the first Add, since existing items are not replaced.
    list->SetItemFactory(nullptr);
    list->GetColumn(0).width = 100;
    CListItem& root = Add(*list);
    CListItem& child = Add(*list, &root);
    CListItem& grandchild = Add(*list, &child);
    grandchild.text = "ab";
    Add(*list, &grandchild).text = "b";
    list->SetSelection(&grandchild);
    list->Layout();
    screen.graphics.ClearRecord();
    manager.Render();
    const std::vector<SDrawnQuad> quads = screen.Quads();
    // Looks for an exact quad, colour included, anywhere in the record, so it says nothing about
    // drawing order. A glyph of the test font shows up as a quad of one pixel.
    const auto has = [&](const SDrawnQuad& quad) { return std::find(quads.begin(), quads.end(), quad) != quads.end(); };
    const auto glyphAt = [&](float x, float y, uint32_t colour) {
        return has({x, y, x + 1, y + 1, colour});
    };
    const uint32_t face = manager.GetColour(15);
    EXPECT_EQ(quads.front(), (SDrawnQuad{100, 50, 300, 150, manager.GetColour(5)}));
    // Rows 12 high and one pixel apart: the grandchild (depth 2, with children) is 26 .. 38; its
    // indent is 24, its box centred on x 30, its text from x 36.
    EXPECT_TRUE(has({100, 76, 124, 88, face})) << "indent";
    // The third row starts at 2 * 13 = 26, on screen 76. From the cell's left at 100 come 24 of
    // indent and 12 for the box, so text and selection begin at 136; the cell ends at 100 + 100 =
    // 200. The second glyph follows 7 pixels later.
    EXPECT_TRUE(has({136, 76, 200, 88, manager.GetColour(13)})) << "selection from the text to the cell's end";
    EXPECT_TRUE(glyphAt(136, 76, 0xFFFFFFFFu)) << "selected text in white";
    EXPECT_TRUE(glyphAt(143, 76, 0xFFFFFFFFu));
    // The leaf at depth 3 has no box: its text follows the indent of 36.
    EXPECT_TRUE(has({100, 89, 136, 101, face}));
    EXPECT_TRUE(glyphAt(136, 89, 0xFF000000u)) << "other text in black";
    // Grid: a line before each cell and one over each row.
    EXPECT_TRUE(has({99, 76, 100, 88, face}));
    EXPECT_TRUE(has({100, 76, 300, 77, face}));
}

TEST_F(ListTest, TheComboBoxOpensBelowItsFieldAndClosesOnAChoiceOrFocusLoss)
{
    const ref_ptr<Ostrel::Graphics::CFont> font = ControlsTest::MakeFont(screen.graphics);
    owner->SetFont(font.get(), false);
    // Not a child: its popup list lies outside it, where only a top-level control's popups are hit.
    ref_ptr<CComboBox> combo(new CComboBox());
    combo->Create(&manager, owner.get(), 100, 50, 150, 120, "", StyleVisible, 0);
    // The 120 given as the height is that of the drop-down list; the field itself is 16 high, from
    // 50 to 66. The list later opens at 66 with the full 120.
    EXPECT_EQ(combo->GetWindowRect(), (CRect{100, 50, 250, 66}));
    CComboBox::CComboBoxList* list = combo->GetDropDownList();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->HasStyle(StyleVisible)) << "closed at first";
    for (int index = 0; index < 3; ++index) {
        std::unique_ptr<CComboBox::CComboBoxItem> item = combo->CreateItem();
        item->selectionValue = item.get();
        item->text = "ab";
        list->AppendItem(std::move(item));
    }
    EXPECT_NE(dynamic_cast<CComboBox::CComboBoxItem*>(list->CreateItem().get()), nullptr);

    // The drop button: the last 16 pixels.
    input.MoveTo(240, 55);
    // The list opens on the press, so this is checked with the button still down. The focus has
    // moved to the list by then, while the combo box holds the capture until the release.
    input.SetButton(0, true);
    Frame();
    EXPECT_TRUE(combo->IsButtonPressed());
    EXPECT_EQ(manager.GetCapture(), combo.get());
    ASSERT_TRUE(combo->IsDropDownOpen());
    EXPECT_TRUE(list->HasStyle(StyleVisible));
    EXPECT_EQ(list->GetWindowRect().top, 66);
    EXPECT_EQ(list->GetWindowRect().Height(), 120);
    EXPECT_EQ(manager.GetFocus(), list);
    input.SetButton(0, false);
    Frame();
    EXPECT_FALSE(combo->IsButtonPressed());
    EXPECT_EQ(manager.GetCapture(), nullptr);

    // Choosing the second item closes the list and shows it.
    log.clear();
    list->Layout();
    // The item's rectangle is relative to the list's content and has to be added to the list's
    // place on the screen. That is enough here because three short rows fit in 120 pixels and
    // nothing is scrolled.
    const CRect second = list->GetItem(1)->rect;
    const CRect where = list->GetScreenRect();
    input.MoveTo(where.left + 2, where.top + second.top + 1);
    input.SetButton(0, true);
    Frame();
    input.SetButton(0, false);
    Frame();
    EXPECT_EQ(combo->GetChosenItem(), list->GetItem(1));
    EXPECT_FALSE(combo->IsDropDownOpen());
    EXPECT_FALSE(list->HasStyle(StyleVisible));
    // The field shows the chosen item, cut before the drop button.
    screen.graphics.ClearRecord();
    manager.Render(combo.get());
    const std::vector<SDrawnQuad> quads = screen.Quads();
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.front(), (SDrawnQuad{100, 50, 250, 66, 0xFFFFFFFFu}));
    // The item's row is 12 high in the 16-high field, and it ends at 250 - 16 = 234, where the
    // drop button begins.
    EXPECT_TRUE(std::find(quads.begin(), quads.end(), SDrawnQuad{100, 50, 234, 62, manager.GetColour(13)}) !=
                quads.end());
    EXPECT_TRUE(std::none_of(quads.begin(), quads.end(), [](const SDrawnQuad& quad) { return quad.right > 250; }));

    // Opened again, it closes when the list loses the focus, and the parent hears of it.
    input.MoveTo(240, 55);
    input.SetButton(0, true);
    Frame();
    input.SetButton(0, false);
    Frame();
    ASSERT_TRUE(combo->IsDropDownOpen());
    // Opening again keeps the earlier choice selected in the list.
    EXPECT_EQ(list->GetSelection(), list->GetItem(1));
    log.clear();
    ASSERT_TRUE(manager.SetFocus(owner.get()));
    EXPECT_FALSE(combo->IsDropDownOpen());
    EXPECT_EQ(Count("owner.OnNotify(0,?)"), 1);

    // The chosen item removed from the list is no longer shown.
    list->RemoveItem(1);
    // The combo box refers to an item the list owns, so it has to forget the choice when that item
    // goes, or the field would draw from a deleted object.
    EXPECT_EQ(combo->GetChosenItem(), nullptr);
}

} // namespace
