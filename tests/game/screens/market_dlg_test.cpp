// The market dialog on a level of its own: the goods entries' reserve rule, the goods list kept in
// step with the food storage, the orange gate, cooking onto the trays with and without room, the
// recommended page, the receipt panels' availability, the tray slots' price buttons and the cells'
// repeat timing, and the layout and data faults the dialog survives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuStatic.h"
#include "game/screens/KXGameDialogs.h"
#include "game/screens/MarketDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using KXMenu::CMarketDlg;
using KXMenu::CMarketGoodsEntry;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

constexpr int32_t kApple = EFoodItem::FOOD_APPLE;
constexpr int32_t kMilk = EFoodItem::FOOD_MILK;
constexpr int32_t kOrange = EFoodItem::FOOD_ORANGE;
constexpr int32_t kSugar = EFoodItem::FOOD_SUGAR;

// The reference points into the global table, so it is good only until the table's records are
// assigned anew. The product must be below EFoodItem::COUNT, as the index is not checked.
CFoodItemInfo& Record(int32_t product)
{
    return GetFoodTables().foodItems[static_cast<size_t>(product)];
}

// The product table in force, replaced for one test and put back after it.
class CFoodTablesScope {
public:
    // The saved copy is taken before the table is emptied. Afterwards every product has a record
    // and there are no receipts, so a test sees only the receipts it adds with Put.
    CFoodTablesScope() : m_saved(GetFoodTables())
    {
        CFoodTables& tables = GetFoodTables();
        tables.foodItems.assign(EFoodItem::COUNT, CFoodItemInfo{});
        tables.receipts.Clear();
        for (int32_t item = 0; item < EFoodItem::COUNT; ++item) {
            CFoodItemInfo& record = Record(item);
            record.id = item;
            record.size = 1.0f;
            // Prices rise with the product id, so each product has its own price and its own
            // maximum price. A test can then tell from a sum what was sold, and a list sorted by
            // maximum price runs from the highest id down.
            record.price = 10 + item;
            record.nominalPrice = 5;
            record.maximumPrice = 100 + item;
        }
    }
    // The whole table is put back, so changes a test makes through Record, such as a price or a
    // task reserve, are undone too.
    ~CFoodTablesScope() { GetFoodTables() = m_saved; }

    // Works on the table in force, so a CFoodTablesScope must be alive, or the receipt would stay
    // in the table after the test.
    static ref_ptr<EFoodItem::CReceipt> Put(int32_t product, std::vector<EFoodItem::CFoodPair> ingredients, int32_t page)
    {
        ref_ptr<EFoodItem::CReceipt> receipt(new EFoodItem::CReceipt(product, "", "", std::move(ingredients), page));
        // The order is the number of receipts already present, so receipts are numbered 0, 1, 2 in
        // the sequence they are added. It has to be read before Put raises the count.
        receipt->order = static_cast<int32_t>(GetFoodTables().receipts.GetCount());
        GetFoodTables().receipts.Put(receipt);
        return receipt;
    }

private:
    CFoodTables m_saved;
};

// The most that can be picked is the stock less the reserve, and never below zero: 10 - 4 = 6
// stops the second row at 6, while 3 - 5 = -2 leaves the first at 0.
TEST(MarketGoodsEntryTest, ThePickKeepsWithinTheStockAndTheTaskReserve)
{
    CFoodTablesScope tables;
    const struct {
        const char* name;
        int32_t stock;
        int32_t reserve;
        int32_t selected;
        bool selectOne;
        int32_t expected;
    } rows[] = {
        {"a reserve above the stock never goes negative", 3, 5, 0, false, 0},
        {"one more stops at the reserve", 10, 4, 6, true, 6},
        {"one more stops at the stock", 4, 0, 4, true, 4},
        {"one more below the reserve", 10, 4, 2, true, 3},
    };
    for (const auto& row : rows) {
        // The entry does not hold the reserve itself; it reads it from the product's record, so
        // the record is set before the pick is made.
        Record(kApple).taskCount = row.reserve;
        CMarketGoodsEntry entry{kApple, row.stock, row.selected, true};
        if (row.selectOne) {
            entry.SelectOne();
        } else {
            entry.SetSelected(0);
        }
        EXPECT_EQ(entry.selected, row.expected) << row.name;
    }
    // A pick of 5 with a stock fallen to 2 is cut to 2 and leaves nothing over. The reserve of 4
    // from the last row is still in the record, so this also shows that such a cut goes by the
    // stock alone.
    CMarketGoodsEntry fallen{kApple, 2, 5, true};
    EXPECT_EQ(fallen.GetRemaining(), 0);
    EXPECT_EQ(fallen.selected, 2);
}

// Builds the complete control tree of the dialog in code, on a level with its own storages and
// task manager. The tests change the storages or tasks, let the dialog catch up through OnShow,
// PreDraw or SyncGoods, and then read the controls.
class MarketDlgTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    static void SetUpTestSuite()
    {
        // Registration is global to the process, so the static local runs it once, even when the
        // suite is set up again in a repeated run.
        static const bool registered = [] {
            Ostrel::Reflection::RegisterValueTypes();
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            Ostrel::Reflection::RunStartupRegistrations(KXScreens::GetScreensTypeRegistrations());
            return true;
        }();
        (void)registered;
    }

    MarketDlgTest()
    {
        dialog = new CMarketDlg();
        dialog->Create(&manager, Root(), 0, 0, 800, 600, Ostrel::CString(), Ostrel::Controls::StyleVisible, 4);
        dialog->SetLevel(&level);
        // The ids 100 and up are the ones Cell() looks up. Ids repeat on different levels of the
        // tree, as 1001 does for a receipt panel and for an ingredient's picture, so look-ups
        // start from the control that directly holds the child.
        for (int32_t i = 0; i < CMarketDlg::CELL_COUNT; ++i) {
            auto* cell = Add(new KXMenu::CMarketItem(), dialog.get(), 100 + i, {i * 50, 0, i * 50 + 48, 48});
            Add(new KXMenu::CProductImage(), cell, 1601);
            Add(new CMenuProgressBar(), cell, 1602);
            for (const int32_t id : {1603, 1604, 1612}) {
                Add(new CMenuStaticInt(), cell, id);
            }
            Add(new CMenuButton(), cell, 1605, {40, 40, 48, 48});
        }
        // 200 is the recommended page; 201 to 204 are the receipt pages 1 to 4.
        for (int32_t page = 200; page <= 204; ++page) {
            Add(new KXMenu::CMarketPageBtn(), dialog.get(), page);
        }
        // In each slot 301 is the button that raises the price and 302 the one that lowers it.
        // Slots start at id 300, which leaves 0 free to mean that no slot is active.
        for (int32_t j = 0; j < CMarketDlg::SLOT_COUNT; ++j) {
            auto* slot = Add(new KXMenu::CMarketMarketSlot(), dialog.get(), 300 + j, {j * 60, 100, j * 60 + 58, 158});
            for (const int32_t id : {50, 51, 55, 303, 304}) {
                Add(new CMenuImage(), slot, id);
            }
            Add(new CMenuStaticInt(), slot, 52);
            Add(new CMenuStaticInt(), slot, 54);
            Add(new CMenuProgressBar(), slot, 53);
            Add(new CMenuButton(), slot, 301, {0, 0, 10, 10});
            Add(new CMenuButton(), slot, 302, {10, 0, 20, 10});
        }
        // Each panel has room for four ingredients, ids 101 to 104; a receipt may have more.
        for (int32_t k = 0; k < CMarketDlg::PANEL_COUNT; ++k) {
            auto* panel = Add(new KXMenu::CMarketReceiptPanel(), dialog.get(), 1001 + k, {k * 120, 200, k * 120 + 110, 400});
            for (int32_t i = 0; i < 4; ++i) {
                auto* ingredient = Add(new KXMenu::CMarketReceiptIngridsPanel(), panel, 101 + i, {0, i * 30, 40, i * 30 + 28});
                Add(new KXMenu::CProductImage(), ingredient, 1001);
                Add(new CMenuStaticInt(), ingredient, 1002);
                Add(new CMenuImage(), ingredient, 1003);
            }
            Add(new KXMenu::CMarketReceiptImage(), panel, 200);
            Add(new CMenuStaticInt(), panel, 201);
            Add(new CMenuStatic(), panel, 203);
            Add(new KXMenu::CMarketRCParticleBtn(), panel, 300);
            Add(new CMenuButton(), panel, 301);
            Add(new CMenuButton(), panel, 302);
            Add(new CMenuImage(), panel, 303);
            Add(new CMenuImage(), panel, 304);
        }
        Add(new CMenuButton(), dialog.get(), 3070);
        Add(new CMenuButton(), dialog.get(), 3071);
        Add(new CMenuStaticInt(), dialog.get(), 3072);
        Add(new CMenuProgressBar(), dialog.get(), 3074);
        // Has to come after all the children are added, since it looks them up and throws on the
        // first one it cannot find.
        dialog->PostBuild();
        // The food storage has room for 100 goods in all. The trays get two slots of 10 goods
        // each, and their first size of 0 does not keep dishes out.
        level.GetFoodStorage().SetSizes(100, 15, 100);
        level.GetMarketStorage().SetSizes(0, 2, 10);
        level.SetTaskManager(tasks);
    }
    // The dialog is taken down while the level and the controls manager still exist, and the level
    // lets go of the task manager before the members are destroyed.
    ~MarketDlgTest() override
    {
        dialog->Destroy();
        level.SetTaskManager(nullptr);
    }

    // Takes the rectangle by its edges, while Create wants a width and a height. The control is
    // returned with its own type so that children can be hung below it.
    template <typename T>
    T* Add(T* control, CBaseControl* parent, int32_t id, Ostrel::Controls::CRect rect = {0, 0, 10, 10})
    {
        control->Create(&manager, parent, rect.left, rect.top, rect.Width(), rect.Height(), Ostrel::CString(),
                        Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild, id);
        return control;
    }
    // The cast gives null when the child has another type; a missing child makes the look-up
    // itself throw.
    KXMenu::CMarketItem* Cell(int32_t index) { return dynamic_cast<KXMenu::CMarketItem*>(dialog->GetChildByID(100 + index)); }
    KXMenu::CMarketMarketSlot* Slot(int32_t index)
    {
        return dynamic_cast<KXMenu::CMarketMarketSlot*>(dialog->GetChildByID(300 + index));
    }
    KXMenu::CMarketReceiptPanel* Panel(int32_t index)
    {
        return dynamic_cast<KXMenu::CMarketReceiptPanel*>(dialog->GetChildByID(1001 + index));
    }
    void Stock(int32_t product, int32_t count) { level.GetFoodStorage().Add(product, count); }
    int32_t Stored(int32_t product) const { return level.GetFoodStorage().CountOf(product); }
    // One drawn frame: the dialog refreshes, then its children.
    void PreDraw()
    {
        // The dialog goes first because it brings the goods and the receipts up to date for its
        // children. The slots follow in ascending order, which decides how the price buttons move
        // between them. The goods cells are not drawn here; a test that needs their own OnPreDraw
        // calls it itself.
        dialog->OnPreDraw();
        for (int32_t i = 0; i < CMarketDlg::SLOT_COUNT; ++i) {
            Slot(i)->OnPreDraw();
        }
        for (int32_t i = 0; i < CMarketDlg::PANEL_COUNT; ++i) {
            Panel(i)->OnPreDraw();
        }
    }
    template <typename Call>
    static std::string Error(Call call)
    {
        // Gives the message of the engine's exception, or an empty string when nothing was thrown.
        // Any other exception passes through and fails the test.
        try {
            call();
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "";
    }

    // A cooking task for `count` of the product, in the level's task manager.
    void NeedCooked(int32_t product, int32_t count)
    {
        // Adding the task does not yet change the reserves in the product records; the tests call
        // UpdateTaskNeeds on the level for that.
        const ref_ptr<KXTasks::TaskCookFood> cook(new KXTasks::TaskCookFood(&level));
        cook->AddItem(new KXTasks::CSubTaskFoodItem(&level, product, count));
        tasks->AddTask(cook);
    }

    // Declared first, so destroyed last: the product table is put back only after the dialog, the
    // tasks and the level are gone.
    CFoodTablesScope tables;
    CKXLevel level{nullptr, nullptr};
    ref_ptr<KXObjects::CKXTaskManager> tasks{new KXObjects::CKXTaskManager()};
    ref_ptr<CMarketDlg> dialog;
};

TEST_F(MarketDlgTest, TheGoodsFollowTheStorageAndAPickIsCutToTheStock)
{
    Stock(kApple, 5);
    Stock(kMilk, 4);
    Stock(kSugar, 3);
    dialog->OnShow();
    dialog->FindGoodsEntry(kMilk)->SetSelected(4);
    // A negative count takes goods out. The pick of 4 is now above the stock of 2, and the next
    // frame cuts it.
    level.GetFoodStorage().Add(kMilk, -2);
    PreDraw();
    EXPECT_EQ(dialog->FindGoodsEntry(kMilk)->selected, 2);
    // Two in stock less two picked. Cell 1 is the milk, as the apples still hold cell 0.
    EXPECT_EQ(Cell(1)->Fields().stockLeft, 0);
    EXPECT_EQ(dynamic_cast<CMenuStaticInt*>(dialog->GetChildByID(3072))->GetValue(), 2 * Record(kMilk).price);

    // The last apples leave, so their entry goes and the others move up by one cell, which leaves
    // cell 2 empty.
    level.GetFoodStorage().Add(kApple, -5);
    PreDraw();
    ASSERT_EQ(dialog->GetGoods().size(), 2u);
    EXPECT_EQ(Cell(0)->Fields().product, kMilk);
    EXPECT_EQ(Cell(1)->Fields().product, kSugar);
    EXPECT_TRUE(Cell(2)->Fields().empty);
    // The storage holds 2 + 3 of 100, 2 of them picked.
    EXPECT_FLOAT_EQ(dynamic_cast<CMenuProgressBar*>(dialog->GetChildByID(3074))->GetPosition(), 0.03f);
}

TEST_F(MarketDlgTest, OkSellsOnlyOnceSevenOrangesWerePicked)
{
    Stock(kOrange, 10);
    level.SetMoney(100);
    dialog->OnShow();
    for (int i = 0; i < 6; ++i) {
        dialog->FindGoodsEntry(kOrange)->SelectOne();
    }
    PreDraw();
    // Six oranges are one short of the gate, so OK changes neither the money nor the storage.
    dialog->OnCommand(3070, dialog->GetChildByID(3070));
    EXPECT_EQ(level.GetMoney(), 100);
    EXPECT_EQ(Stored(kOrange), 10);

    // The new pick starts from nothing. Had the six been kept, seven more would have run into the
    // stock of 10, and the sale would have left none instead of 3.
    dialog->OnShow();
    for (int i = 0; i < 7; ++i) {
        dialog->FindGoodsEntry(kOrange)->SelectOne();
    }
    // Picking alone does not raise the event; the dialog raises it when it refreshes for the next
    // frame.
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::_10_BERRYS_SELLED), 0);
    PreDraw();
    EXPECT_NE(level.GetEventFlag(ELevelEvent::_10_BERRYS_SELLED), 0);
    dialog->OnCommand(3070, dialog->GetChildByID(3070));
    EXPECT_EQ(Stored(kOrange), 3);
    EXPECT_EQ(level.GetMoney(), 100 + 7 * Record(kOrange).price);
}

TEST_F(MarketDlgTest, CookingPlacesTheDishOrGivesTheIngredientsBack)
{
    const ref_ptr<EFoodItem::CReceipt> cheese = CFoodTablesScope::Put(EFoodItem::RC_CHEESE, {{kMilk, 2}}, 1);
    const ref_ptr<EFoodItem::CReceipt> candy = CFoodTablesScope::Put(EFoodItem::RC_CANDY, {{kSugar, 1}}, 1);
    // A receipt whose product is NONE makes no dish; cooking it sells its ingredients at their own
    // prices.
    const ref_ptr<EFoodItem::CReceipt> plain = CFoodTablesScope::Put(EFoodItem::NONE, {{kApple, 2}, {kSugar, 1}}, 1);
    Stock(kMilk, 5);
    Stock(kSugar, 5);
    Stock(kApple, 5);
    level.SetMoney(0);
    dialog->OnShow();
    // The pick is sold first, even while OK cannot sell.
    dialog->FindGoodsEntry(kApple)->SetSelected(1);
    // Cooking takes 2 of the 5 milk. The one picked apple is sold along with it, which is where
    // the money comes from.
    EXPECT_TRUE(dialog->CookReceipt(*cheese));
    EXPECT_EQ(Stored(kMilk), 3);
    EXPECT_EQ(Stored(kApple), 4);
    EXPECT_EQ(level.GetMoney(), Record(kApple).price);
    EXPECT_EQ(level.GetMarketStorage().CountOf(EFoodItem::RC_CHEESE), 1);
    EXPECT_NE(level.GetEventFlag(ELevelEvent::ON_FIRST_RECEIPT_COOKED), 0);

    // The trays hold one slot of 10 per kind and two kinds: a third kind finds no room.
    level.GetMarketStorage().SetSizes(0, 1, 10);
    EXPECT_FALSE(dialog->CookReceipt(*candy));
    EXPECT_EQ(Stored(kSugar), 5);
    EXPECT_NE(level.GetEventFlag(ELevelEvent::MARKET_IS_FULL), 0);
    EXPECT_EQ(level.GetMarketStorage().CountOf(EFoodItem::RC_CANDY), 0);

    const int32_t before = level.GetMoney();
    // False here means that no dish was placed, not that nothing happened: two apples and one
    // sugar leave the storage and are paid for.
    EXPECT_FALSE(dialog->CookReceipt(*plain));
    EXPECT_EQ(Stored(kApple), 2);
    EXPECT_EQ(level.GetMoney(), before + 2 * Record(kApple).price + Record(kSugar).price);
    EXPECT_TRUE(dialog->GetFlights().empty());

    // Not enough milk: nothing happens.
    level.GetFoodStorage().Add(kMilk, -2);
    // No frame is drawn between the change and the question, so the goods list is synchronised by
    // hand. One milk is left and the cheese needs two.
    dialog->SyncGoods();
    EXPECT_FALSE(dialog->CanCook(*cheese));
}

TEST_F(MarketDlgTest, TheRecommendedPageListsTaskReceiptsFirstThenTheDearestUntilSix)
{
    std::vector<ref_ptr<EFoodItem::CReceipt>> dishes;
    // Nine receipts, more than the page can list, each needing a single milk. Their maximum prices
    // rise with the id, so dishes[8] is the dearest.
    for (int32_t dish = EFoodItem::RC_APPLE_CAKE; dish < EFoodItem::RC_APPLE_CAKE + 9; ++dish) {
        dishes.push_back(CFoodTablesScope::Put(dish, {{kMilk, 1}}, 1));
    }
    Stock(kMilk, 20);
    level.GetMarketStorage().SetSizes(0, 8, 10);
    // Seven task receipts, one asked for by a cooking and by a collection task: six listed, beyond
    // the page's six.
    for (const size_t index : {0u, 1u, 2u, 3u, 4u, 5u}) {
        NeedCooked(dishes[index]->id, 2);
    }
    const ref_ptr<KXTasks::TaskCollectFood> collect(new KXTasks::TaskCollectFood(&level));
    collect->AddItem(new KXTasks::CSubTaskFoodItem(&level, dishes[0]->id, 2));
    tasks->AddTask(collect);
    level.UpdateTaskNeeds();
    dialog->OnShow();
    ASSERT_EQ(dialog->GetCurrentPage(), 200);
    // The first dish is wanted by two tasks, and the list still holds six.
    ASSERT_EQ(dialog->GetRecommended().size(), 6u);

    // Tasks are removed from the end, so the two that stay are the cooking tasks for dishes 0 and
    // 1.
    while (tasks->GetTaskCount() > 2) {
        tasks->RemoveAt(tasks->GetTaskCount() - 1);
    }
    level.UpdateTaskNeeds();
    dialog->OnShow();
    const std::vector<ref_ptr<EFoodItem::CReceipt>>& listed = dialog->GetRecommended();
    // The two task receipts are followed by four of the other seven, which fills the page to six
    // again.
    ASSERT_EQ(listed.size(), 6u);
    EXPECT_EQ(listed[0], dishes[0]);
    EXPECT_EQ(listed[1], dishes[1]);
    // Then by max price, highest first.
    EXPECT_EQ(listed[2], dishes[8]);
    EXPECT_EQ(listed[3], dishes[7]);
    EXPECT_TRUE(Panel(5)->HasStyle(Ostrel::Controls::StyleVisible));

    while (tasks->GetTaskCount() > 0) {
        tasks->RemoveAt(0);
    }
    level.UpdateTaskNeeds();
    // With no task and no food nothing is left to recommend, so the dialog opens on the first
    // receipt page instead.
    level.GetFoodStorage().Clear();
    dialog->OnShow();
    EXPECT_EQ(dialog->GetCurrentPage(), 201);
    // Receipt page 2 to 4 list nothing.
    EXPECT_TRUE(dialog->GetChildByID(202)->HasStyle(Ostrel::Controls::StyleDisabled));
}

TEST_F(MarketDlgTest, AnIngredientsTaskReserveCountsTwiceUnlessATaskNeedsTheDish)
{
    CFoodTablesScope::Put(EFoodItem::RC_CHEESE, {{kMilk, 4}}, 1);
    Stock(kMilk, 20);
    // A collection task wants 9 milk: it is reserved, and held back once more as wanted.
    const ref_ptr<KXTasks::TaskCollectFood> collect(new KXTasks::TaskCollectFood(&level));
    collect->AddItem(new KXTasks::CSubTaskFoodItem(&level, kMilk, 9));
    tasks->AddTask(collect);
    level.UpdateTaskNeeds();
    dialog->OnShow();
    // The cheese is the only receipt of this page, so panel 0 shows it.
    dialog->SelectPage(201);
    dialog->FindGoodsEntry(kMilk)->SetSelected(2);
    // The flag in the ingredient's panel is worked out when the panel is drawn, so it is read only
    // after PreDraw.
    auto* ingredient = dynamic_cast<KXMenu::CMarketReceiptIngridsPanel*>(Panel(0)->GetChildByID(101));
    // 20 - 2 - 9 - 9 = 0 against 4.
    PreDraw();
    EXPECT_FALSE(ingredient->enough);
    EXPECT_FALSE(Panel(0)->CanCook());
    // A cooking task for one cheese adds its 4 milk to the reserve, once: 20 - 2 - 9 - 4 = 5 against 4.
    NeedCooked(EFoodItem::RC_CHEESE, 1);
    level.UpdateTaskNeeds();
    // 9 milk for the collection task plus 4 for one cheese.
    ASSERT_EQ(Record(kMilk).taskCount, 13);
    PreDraw();
    EXPECT_TRUE(ingredient->enough);
    EXPECT_TRUE(Panel(0)->CanCook());
}

TEST_F(MarketDlgTest, ThePriceButtonsGoToTheSlotUnderTheMouseInEitherOrder)
{
    CFoodTablesScope::Put(EFoodItem::RC_CHEESE, {{kMilk, 1}}, 1);
    CFoodTablesScope::Put(EFoodItem::RC_CANDY, {{kSugar, 1}}, 1);
    level.GetMarketStorage().SetSizes(0, 8, 10);
    level.GetMarketStorage().Add(EFoodItem::RC_CHEESE, 1);
    level.GetMarketStorage().Add(EFoodItem::RC_CANDY, 1);
    dialog->OnShow();
    // Sets the control under the mouse directly, without mouse input; the slots look at it when
    // they are drawn.
    manager.SetHover(Slot(0));
    PreDraw();
    EXPECT_TRUE(Slot(0)->IsActive());
    // Slot 1 is drawn after slot 0: it takes the buttons in the same frame.
    manager.SetHover(Slot(1));
    PreDraw();
    EXPECT_FALSE(Slot(0)->IsActive());
    EXPECT_TRUE(Slot(1)->IsActive());
    // Slot 0 is drawn first and finds slot 1's id: one frame without buttons.
    manager.SetHover(Slot(0));
    PreDraw();
    EXPECT_FALSE(Slot(0)->IsActive());
    EXPECT_FALSE(Slot(1)->IsActive());
    // The frame before gave up slot 1's claim, so slot 0 now finds no active slot and takes the
    // buttons.
    PreDraw();
    EXPECT_TRUE(Slot(0)->IsActive());
    EXPECT_TRUE(Slot(0)->GetChildByID(301)->HasStyle(Ostrel::Controls::StyleVisible));
    // A reopening forgets the active slot.
    dialog->OnHide();
    EXPECT_EQ(dialog->GetActiveTraySlot(), 0);

    // The price multiplier lies in a global table that CFoodTablesScope does not cover, so the
    // test saves it and puts it back itself. Only EXPECT checks stand in between, as an ASSERT
    // would leave the test early and skip the restoring. With a multiplier of 1 a raise adds
    // exactly 1.
    CDefValue& multiplier = CDef::GetTable()[static_cast<size_t>(KXDef::GLOBAL_PRICE_MUL)];
    const float savedMultiplier = multiplier.floatValue;
    multiplier.floatValue = 1.0f;
    const int32_t price = Record(EFoodItem::RC_CHEESE).price;
    Slot(0)->OnCommand(301, Slot(0)->GetChildByID(301));
    EXPECT_EQ(Record(EFoodItem::RC_CHEESE).price, price + 1);
    // The price is already at its lowest, so the lowering button leaves it at 1.
    Record(EFoodItem::RC_CHEESE).price = 1;
    Slot(0)->OnCommand(302, Slot(0)->GetChildByID(302));
    EXPECT_EQ(Record(EFoodItem::RC_CHEESE).price, 1);
    multiplier.floatValue = savedMultiplier;
    // A locked slot shows no goods.
    level.GetMarketStorage().SetSizes(0, 0, 10);
    PreDraw();
    EXPECT_EQ(Slot(0)->GetBackgroundFrame(), 2);
    EXPECT_FALSE(Slot(0)->GetChildByID(51)->HasStyle(Ostrel::Controls::StyleVisible));
}

TEST_F(MarketDlgTest, AHeldPressPicksAtOnceAfterTheDelayAndThenOnTheInterval)
{
    Stock(kApple, 200);
    dialog->OnShow();
    PreDraw();
    KXMenu::CMarketItem* cell = Cell(0);
    // The press itself picks the first apple, before any time has passed.
    cell->OnLButtonDown(1, 1, 0, 0);
    // Refers to the entry inside the dialog's goods list, so the test draws no further frame while
    // it uses it.
    const CMarketGoodsEntry& entry = *dialog->FindGoodsEntry(kApple);
    EXPECT_EQ(entry.selected, 1);
    const float delay = manager.GetAutoRepeatDelay();
    const float interval = manager.GetAutoRepeatInterval();
    // The first update arms the timer.
    float now = 10.0f;
    manager.Update(now, 0.0f);
    // Nine tenths of the delay is too early for a repeat.
    manager.Update(now + delay * 0.9f, delay * 0.9f);
    EXPECT_EQ(entry.selected, 1);
    now += delay;
    manager.Update(now, 0.1f);
    EXPECT_EQ(entry.selected, 2);
    for (int i = 1; i <= 5; ++i) {
        // Five intervals give five more picks, 2 + 5 = 7. The extra 0.001 keeps rounding of the
        // float times from leaving an update just short of its interval.
        manager.Update(now + interval * static_cast<float>(i) + 0.001f, interval);
    }
    EXPECT_EQ(entry.selected, 7);
    cell->OnLButtonUp(1, 1, 0, 0);
    // Releasing the button ends the repeat. The right button then drops the whole pick at once,
    // not just one apple.
    EXPECT_EQ(cell->GetRepeatTimer(), nullptr);
    cell->OnRButtonDown(1, 1, 0, 0);
    EXPECT_EQ(entry.selected, 0);
}

TEST_F(MarketDlgTest, GoodsPastTheGridShowTheFirstFifteenAndFlyFromNowhere)
{
    // Room for 20 kinds, so that all 17 can be stored although the grid shows only 15.
    level.GetFoodStorage().SetSizes(1000, 20, 100);
    for (int32_t food = 0; food < 17; ++food) {
        Stock(food, 1);
    }
    dialog->OnShow();
    PreDraw();
    EXPECT_EQ(Cell(14)->Fields().product, 14);
    // Goods 16 has no cell, so its centre is given as 0 instead of being read from a control that
    // does not exist.
    EXPECT_EQ(dialog->GoodsCellCenter(16).x, 0.0f);
    EXPECT_NE(dialog->GoodsCellCenter(1).x, 0.0f);
    // A storage without room shows empty bars.
    level.GetFoodStorage().SetSizes(0, 20, 100);
    PreDraw();
    EXPECT_EQ(dynamic_cast<CMenuProgressBar*>(dialog->GetChildByID(3074))->GetPosition(), 0.0f);
    Cell(0)->OnPreDraw();
    EXPECT_EQ(dynamic_cast<CMenuProgressBar*>(Cell(0)->GetChildByID(1602))->GetPosition(), 0.0f);
}

TEST_F(MarketDlgTest, AReceiptOfFiveIngredientsShowsFourAndNeedsAllFive)
{
    const ref_ptr<EFoodItem::CReceipt> salad = CFoodTablesScope::Put(
        EFoodItem::RC_FRUIT_SALAD, {{kApple, 1}, {kMilk, 1}, {kSugar, 1}, {kOrange, 1}, {EFoodItem::FOOD_EGG, 1}}, 1);
    for (const int32_t food : {kApple, kMilk, kSugar, kOrange}) {
        Stock(food, 3);
    }
    dialog->OnShow();
    dialog->SelectPage(201);
    PreDraw();
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(Panel(0)->GetChildByID(101 + i)->HasStyle(Ostrel::Controls::StyleVisible)) << i;
    }
    // The fifth ingredient, the egg, has no place in the panel, but it still counts: the dish
    // cannot be cooked until one is in stock.
    EXPECT_FALSE(dialog->CanCook(*salad));
    Stock(EFoodItem::FOOD_EGG, 1);
    dialog->SyncGoods();
    EXPECT_TRUE(dialog->CanCook(*salad));
}

TEST_F(MarketDlgTest, AMissingChildFailsWhenTheDialogIsBuilt)
{
    // The fixture has already built the dialog once, so PostBuild is run again to look the
    // children up anew.
    Cell(3)->GetChildByID(1605)->Destroy();
    EXPECT_EQ(Error([&] { dialog->PostBuild(); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '1605'");
}

TEST(MarketReceiptTest, SameReceiptAndReceiptValue)
{
    CFoodTablesScope tables;
    // The first two differ only in their page, which does not count for being the same receipt.
    // The third has the same product but needs three apples instead of two, so it is another
    // receipt.
    const ref_ptr<EFoodItem::CReceipt> a(new EFoodItem::CReceipt(EFoodItem::RC_JAM, "", "", {{kApple, 2}}, 1));
    const ref_ptr<EFoodItem::CReceipt> b(new EFoodItem::CReceipt(EFoodItem::RC_JAM, "", "", {{kApple, 2}}, 2));
    const ref_ptr<EFoodItem::CReceipt> c(new EFoodItem::CReceipt(EFoodItem::RC_JAM, "", "", {{kApple, 3}}, 1));
    const ref_ptr<EFoodItem::CReceipt> none(new EFoodItem::CReceipt(EFoodItem::NONE, "", "", {{kApple, 2}, {kMilk, 1}}, 1));
    EXPECT_TRUE(CMarketDlg::SameReceipt(a.get(), b.get()));
    EXPECT_FALSE(CMarketDlg::SameReceipt(a.get(), c.get()));
    EXPECT_FALSE(CMarketDlg::SameReceipt(nullptr, a.get()));
    // A dish is worth its own price. Without a product the value is the sum of the ingredients,
    // each price times its count.
    EXPECT_EQ(CMarketDlg::ReceiptValue(*a), Record(EFoodItem::RC_JAM).price);
    EXPECT_EQ(CMarketDlg::ReceiptValue(*none), 2 * Record(kApple).price + Record(kMilk).price);
}

} // namespace
