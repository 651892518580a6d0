// The economy commands on a level with the recording desktop: shop items, buying for the player,
// food prices, recipes, the food storage, interior items and lottery tickets.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/Exception.h"
#include "game/menu/MenuState.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/script/ScriptEconomy.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/script/FlowTestSupport.h"
#include "tests/game/world/shop/InteriorItemsDouble.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Stack = std::vector<int32_t>;
using FoodPair = EFoodItem::CFoodPair;

// The food storage object: what telegram 82 brought.
class CStorageRecorder final : public KXObjects::IGameObject {
public:
    // Keeps a copy of the food and count from each stored telegram and ignores the content of the
    // others. It returns true for every telegram, so each one counts as taken.
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        if (telegram->GetId() == KXXMLScript::FoodStorageCmd::kStoredTelegram) {
            received.push_back(telegram->GetUserDataValue<FoodPair>());
        }
        return true;
    }
    // In order of arrival, which the test relies on when it reads the entries by index.
    std::vector<FoodPair> received;
};

using ShopTest::CInteriorItems;

// Loads economy commands on a level, or without one, and gives them the recording desktop. The
// commands write to global tables, so the defines and food items are copied before a test and put
// back after it.
class ScriptEconomyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The copies have to be taken before the next lines change the tables.
        m_savedDefines = CDef::GetTable();
        m_savedFoods = GetFoodTables().foodItems;
        // Every food starts blank, so a test fills in just the fields it needs and does not depend
        // on loaded data.
        GetFoodTables().foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        CDef::Get(KXDef::IS_DEBUG_MODE).intValue = 0;
        // Indexing creates an empty list as a side effect, so the desktop has an entry for each of
        // the three item dialogs before a command adds to it.
        desktop.itemDialogs[KXXMLScript::kNewReceiptDialogId];
        desktop.itemDialogs[KXXMLScript::kNewShopItemDialogId];
        desktop.itemDialogs[KXXMLScript::kNewInterierItemDialogId];
    }
    // This runs after a failed assertion too, so changed prices and defines do not leak into other
    // tests.
    void TearDown() override
    {
        CDef::GetTable() = m_savedDefines;
        GetFoodTables().foodItems = m_savedFoods;
    }

    std::unique_ptr<CXMLScript> Load(const std::string& body, bool withLevel = true)
    {
        std::unique_ptr<CXMLScript> script;
        if (withLevel) {
            script = m_world.Load(body);
        } else {
            // A script made this way has no level, as is the case for the interior screen.
            script = std::make_unique<CXMLScript>();
            ScriptTest::LoadText(*script, ScriptTest::Script(body));
        }
        script->SetDesktop(&desktop);
        return script;
    }
    // An empty result means that the script loaded; otherwise it is the message of the engine
    // exception.
    std::string LoadError(const std::string& body, bool withLevel = true)
    {
        try {
            Load(body, withLevel);
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "";
    }
    CKXLevel& Level() { return m_world.Level(); }
    FlowTest::CScriptLevel& World() { return m_world; }

    ScriptTest::CRecordingScriptDesktop desktop;

private:
    CDefineTable m_savedDefines;
    std::vector<CFoodItemInfo> m_savedFoods;
    FlowTest::CScriptLevel m_world;
};

TEST_F(ScriptEconomyTest, ShopItemSetsPricesAndShowsTheDialogOnlyForAPendingOrHiddenItem)
{
    // "Locked" here means pending: such an item gets the dialog although it is already enabled. A
    // hidden item gets it as well unless show_menu is false, and an item that is plainly visible
    // does not.
    const struct {
        const char* name;
        const char* attributes;
        bool locked;
        bool enabled;
        bool dialog;
        bool enabledAfter;
    } cases[] = {
        {"hidden item shown", "", false, false, true, true},
        {"pending item shown", "", true, true, true, true},
        {"visible item", "", false, true, false, true},
        {"hidden without menu", " show_menu='false'", false, false, false, true},
        {"hidden at once", " visible='false'", false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.states.clear();
        // The number of dialog items is checked for each row, so the entries of the row before
        // must go.
        desktop.itemDialogs[KXXMLScript::kNewShopItemDialogId].clear();
        // Each row puts a new item in the slot, so prices set by an earlier row cannot make this
        // one pass.
        CShopBaseItem& item = Level().GetShop()->SetItem(EShopItems::SHOP_TELEPHONE, std::make_unique<CShopBaseItem>());
        item.locked = c.locked;
        item.enabled = c.enabled;
        const auto script = Load(std::string("<shop_item item='SHOP_TELEPHONE' price='exp:10*3' techpoints='7.9'") +
                                 c.attributes + "/>");
        // The command does not wait for the dialog it opens; the script is done after one update.
        EXPECT_FALSE(script->Update(0.1f));
        EXPECT_EQ(item.price, 30);
        // The tech points are cut and not rounded, so 7.9 becomes 7.
        EXPECT_EQ(item.techPrice, 7);
        EXPECT_EQ(item.enabled, c.enabledAfter);
        EXPECT_EQ(desktop.HasMenuState(SHOW_NEW_SHOP_ITEM_DLG), c.dialog);
        EXPECT_EQ(desktop.itemDialogs[KXXMLScript::kNewShopItemDialogId].size(), c.dialog ? 1u : 0u);
    }
    // The camera goes to the item's place on the map.
    const Ostrel::ref_ptr<KXObjects::CKXBuilding> place = World().AddBuilding(HOUSE_2);
    CShopBaseItem& house = Level().GetShop()->SetItem(EShopItems::SHOP_HOUSE_2, std::make_unique<CShopBaseItem>());
    house.enabled = false;
    // This links the shop item to the building placed above, which gives the camera somewhere to
    // go.
    house.objectId = HOUSE_2;
    desktop.states.clear();
    const auto script = Load("<shop_item item='SHOP_HOUSE_2'/>");
    script->Update(0.1f);
    EXPECT_EQ(Level().GetCameraMode(), CKXLevel::CAMERA_GO_TO);
}

TEST_F(ScriptEconomyTest, ForceBuyWaitsForTheMoney)
{
    CShopBaseItem& item = Level().GetShop()->SetItem(EShopItems::SHOP_TELEPHONE, std::make_unique<CShopBaseItem>());
    item.price = 100;
    // With 60 of the 100 needed, the command keeps running and takes nothing, not even a part.
    Level().SetMoney(60);
    const auto script = Load("<force_buy item='SHOP_TELEPHONE'/>");
    EXPECT_TRUE(script->Update(0.1f));
    EXPECT_TRUE(script->Update(0.1f));
    EXPECT_EQ(Level().GetMoney(), 60);
    // Exactly the price is enough, and it leaves 0.
    Level().SetMoney(100);
    EXPECT_FALSE(script->Update(0.1f));
    EXPECT_TRUE(item.bought);
    EXPECT_EQ(Level().GetMoney(), 0);
}

// The range is worked out from the fields as they were before the command. With max_price='300'
// the price of 500 still ends at 201, the top for the old maximum of 100, and only then does the
// maximum become 300.
TEST_F(ScriptEconomyTest, FoodPriceKeepsThePriceInItsRangeThenSetsTheOtherFields)
{
    // The price range depends on these global defines, so they are fixed for the expected numbers
    // to hold.
    CDef::Get(KXDef::GLOBAL_DEMAND).floatValue = 1.0f;
    CDef::Get(KXDef::GLOBAL_PRICE_MUL).floatValue = 2.0f;
    const struct {
        const char* name;
        const char* attributes;
        float demand;
        int32_t price;
        int32_t maxPrice;
        int32_t nomPrice;
    } cases[] = {
        {"above the top", "food_price='500'", 1.0f, 201, 100, 80},
        {"below the bottom", "food_price='10'", 1.0f, 70, 100, 80},
        {"in the range", "food_price='150'", 1.0f, 150, 100, 80},
        // 0 / 0 has no value: no bottom at all.
        {"no demand", "food_price='0'", 0.0f, 0, 100, 80},
        {"nominal only", "nom_price='90'", 1.0f, 5, 100, 90},
        {"price from the old range", "food_price='500' max_price='300'", 1.0f, 201, 300, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFoodItemInfo& entry = GetFoodTables().foodItems[EFoodItem::FOOD_APPLE];
        // A food that is not marked as loaded is passed over by the command, as the last check of
        // this test shows.
        entry.loaded = true;
        // The starting price lies below the bottom of 70. The "nominal only" row expects it to
        // stay 5, so a price is brought into its range only when the command gives one.
        entry.price = 5;
        entry.maximumPrice = 100;
        entry.nominalPrice = 80;
        entry.demand = c.demand;
        const auto script = Load(std::string("<food_price food='FOOD_APPLE' ") + c.attributes + "/>");
        script->Update(0.1f);
        EXPECT_EQ(entry.price, c.price);
        EXPECT_EQ(entry.maximumPrice, c.maxPrice);
        EXPECT_EQ(entry.nominalPrice, c.nomPrice);
    }
    CFoodItemInfo& entry = GetFoodTables().foodItems[EFoodItem::FOOD_APPLE];
    // The attribute price_mul goes into the food's own priceScale, not into the global multiplier.
    const auto script = Load("<food_price food='FOOD_APPLE' demand='0.5' price_mul='1.5'/>");
    script->Update(0.1f);
    EXPECT_FLOAT_EQ(entry.demand, 0.5f);
    EXPECT_FLOAT_EQ(entry.priceScale, 1.5f);
    // A food the table does not list is left alone.
    GetFoodTables().foodItems[EFoodItem::FOOD_POTATO] = CFoodItemInfo{};
    // The blank entry is not loaded, so its price stays 0 instead of becoming 50. The script is a
    // temporary that lives until the end of the statement, long enough for its update.
    Load("<food_price food='FOOD_POTATO' food_price='50'/>")->Update(0.1f);
    EXPECT_EQ(GetFoodTables().foodItems[EFoodItem::FOOD_POTATO].price, 0);
}

TEST_F(ScriptEconomyTest, ProductEnablesReceiptsWithTheirDialogAndRawFoodsOnlyByTheFlag)
{
    const int32_t event = ELevelEvent::NEW_LABEL_ON_FOOD_STORAGE_BTN;
    // A raw food is only enabled: no event flag is raised and no dialog is shown.
    auto script = Load("<product item='FOOD_APPLE'/>");
    script->Update(0.1f);
    EXPECT_TRUE(Level().IsFoodEnabled(EFoodItem::FOOD_APPLE));
    EXPECT_EQ(Level().GetEventFlag(event), 0);
    EXPECT_TRUE(desktop.states.empty());

    // The fixture restores the food items but not the receipts, so this test keeps its own copy
    // and puts it back at the end.
    const CReceiptTable savedReceipts = GetFoodTables().receipts;
    const Ostrel::ref_ptr<EFoodItem::CReceipt> receipt(
        new EFoodItem::CReceipt(EFoodItem::RC_APPLE_CAKE, "RC_APPLE_CAKE", "", {{EFoodItem::FOOD_APPLE, 2}}, 0));
    GetFoodTables().receipts.Put(receipt);
    // The receipt starts hidden, so that the command has something to change and a reason to show
    // the dialog.
    receipt->visible = false;
    script = Load("<product item='RC_APPLE_CAKE'/>");
    script->Update(0.1f);
    EXPECT_TRUE(receipt->visible);
    EXPECT_TRUE(Level().IsFoodEnabled(EFoodItem::RC_APPLE_CAKE));
    EXPECT_EQ(Level().GetEventFlag(event), 1);
    EXPECT_EQ(desktop.states, (Stack{SHOW_NEW_RECEIPT_DLG}));
    EXPECT_EQ(desktop.itemDialogs[KXXMLScript::kNewReceiptDialogId].size(), 1u);
    // With visible='false' the command takes back both changes: the receipt is hidden and the food
    // disabled.
    script = Load("<product item='RC_APPLE_CAKE' visible='false'/>");
    desktop.states.clear();
    script->Update(0.1f);
    EXPECT_FALSE(receipt->visible);
    EXPECT_FALSE(Level().IsFoodEnabled(EFoodItem::RC_APPLE_CAKE));
    GetFoodTables().receipts = savedReceipts;
}

TEST_F(ScriptEconomyTest, FoodStorageTellsTheStorageObjectWhatWasStored)
{
    const Ostrel::ref_ptr<CStorageRecorder> recorder(new CStorageRecorder);
    // The recorder takes the place of the food storage object by using its id, which is where the
    // telegrams are sent.
    recorder->Init(&Level(), nullptr, FOOD_STORAGE);
    Level().AddObject(recorder);
    CFoodStorage& storage = Level().GetFoodStorage();
    storage.SetSizes(1000, 68, 1000);
    // The blank table gives no size, so each apple is set to take one unit of room.
    GetFoodTables().foodItems[EFoodItem::FOOD_APPLE].size = 1.0f;
    // The telegrams wait in the level's dispatcher until it is updated, so the recorder is read
    // only after this call.
    const auto deliver = [&] { Level().GetTelegramDispatcher().Update(1.0e6f, 0.0f); };

    Load("<food_storage food='FOOD_APPLE' add='5'/>")->Update(0.1f);
    deliver();
    EXPECT_EQ(storage.CountOf(EFoodItem::FOOD_APPLE), 5);
    // Five apples are already stored, so this changes nothing and sends nothing. The next command
    // goes from 5 to 2 and reports the difference, -3.
    Load("<food_storage food='FOOD_APPLE' set='5'/>")->Update(0.1f);
    Load("<food_storage food='FOOD_APPLE' set='2'/>")->Update(0.1f);
    deliver();
    ASSERT_EQ(recorder->received.size(), 2u);
    EXPECT_EQ(recorder->received[0].count, 5);
    EXPECT_EQ(recorder->received[1].food, EFoodItem::FOOD_APPLE);
    EXPECT_EQ(recorder->received[1].count, -3);

    // Only what the storage took is told: room for 4 more, then none.
    storage.SetSizes(6, 1, 6);
    // Two apples are stored and there is room for six, so 4 of the 10 go in. The second command
    // finds no room and sends no telegram, which leaves three in all.
    Load("<food_storage food='FOOD_APPLE' add='10'/>")->Update(0.1f);
    Load("<food_storage food='FOOD_APPLE' add='10'/>")->Update(0.1f);
    deliver();
    ASSERT_EQ(recorder->received.size(), 3u);
    EXPECT_EQ(recorder->received[2].count, 4);
    EXPECT_EQ(storage.CountOf(EFoodItem::FOOD_APPLE), 6);
}

// The interior items, with a locale holding the texts of the items the dialog names.
class ScriptInterierTest : public ScriptEconomyTest {
protected:
    void SetUp() override
    {
        // The base prepares the tables and the desktop first; TearDown undoes its own part before
        // calling the base.
        ScriptEconomyTest::SetUp();
        std::filesystem::create_directories(m_folder.Path() / "xml");
        std::ofstream file(m_folder.Path() / "xml/locale.xml");
        // Only the left arch has a text. The missing one for the right arch is what the load check
        // test relies on.
        file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<locales active=\"EN\"><locale lang=\"EN\"><strings>"
                "<string id=\"INTER_ARKA_OLD_LEFT\">Old arch</string></strings></locale></locales>\n";
        // Closing writes the buffered text to disk, which must happen before the locale manager
        // opens the file.
        file.close();
        // The scratch folder is the file system root only until the end of SetUp, so the locale
        // has to be opened while this object lives.
        const OstrelTest::CFileSystemRoot root(m_folder.Path());
        CKXLocaleManager::GetInstance().Open();
        CKXLocaleManager::GetInstance().SetLanguage("");
    }
    void TearDown() override
    {
        // The locale manager is a single shared object, so its texts are dropped before the next
        // test.
        CKXLocaleManager::GetInstance().Close();
        ScriptEconomyTest::TearDown();
    }

    // Holds the shown flag of each interior item, which the commands change and the tests read.
    CInteriorItems items;

private:
    OstrelTest::CScratchFolder m_folder;
};

TEST_F(ScriptInterierTest, InterierShowsNewItemsWithTheirDialogAndSetsTheShownFlag)
{
    auto script = Load("<interier object='ARKA_OLD_LEFT' visible='true'/>");
    script->Update(0.1f);
    EXPECT_TRUE(items.shown[EInterierItemID::ARKA_OLD_LEFT]);
    ASSERT_EQ(desktop.itemDialogs[KXXMLScript::kNewInterierItemDialogId].size(), 1u);
    // The name comes from the locale under the item's name with "INTER_" in front.
    EXPECT_EQ(desktop.itemDialogs[KXXMLScript::kNewInterierItemDialogId][0].name, "Old arch");
    EXPECT_EQ(desktop.states, (Stack{SHOW_NEW_INTERIER_ITEM_DLG}));
    // Shown already: no dialog again; hidden without one.
    desktop.states.clear();
    Load("<interier object='ARKA_OLD_LEFT' visible='true'/>")->Update(0.1f);
    Load("<interier object='ARKA_OLD_LEFT' visible='false'/>")->Update(0.1f);
    EXPECT_TRUE(desktop.states.empty());
    EXPECT_FALSE(items.shown[EInterierItemID::ARKA_OLD_LEFT]);
}

TEST_F(ScriptInterierTest, WithoutALevelInterierStartsAtOnceWhateverTheDesktopShows)
{
    desktop.states = {SHOW_MARKET_DLG};
    // A running level holds a dialog item back while a modal dialog is open.
    auto script = Load("<interier object='ARKA_OLD_LEFT' visible='true'/>");
    // The script is still running because the command has not started: the market dialog holds it
    // back, and the item stays hidden.
    EXPECT_TRUE(script->Update(0.0f));
    EXPECT_FALSE(items.shown[EInterierItemID::ARKA_OLD_LEFT]);
    // The interior screen's script has none and runs once.
    script = Load("<interier object='ARKA_OLD_LEFT' visible='true'/><interier object='ARKA_OLD_CENTER' "
                  "visible='false' show_menu='false'/>",
                  false);
    // The item must be shown beforehand, or hiding it would leave nothing to see.
    items.shown[EInterierItemID::ARKA_OLD_CENTER] = true;
    EXPECT_FALSE(script->Update(0.0f));
    EXPECT_TRUE(items.shown[EInterierItemID::ARKA_OLD_LEFT]);
    EXPECT_FALSE(items.shown[EInterierItemID::ARKA_OLD_CENTER]);
    // The left arch was shown without its dialog state being pushed, so the stack is unchanged.
    EXPECT_EQ(desktop.states, (Stack{SHOW_MARKET_DLG}));
}

TEST_F(ScriptInterierTest, InterierLoadChecks)
{
    // The attribute has no default, and a word other than true or false gives the same message as
    // a missing one.
    EXPECT_EQ(LoadError("<interier object='ARKA_OLD_LEFT'/>"), "ScriptError:1 - shop_item 'visible' attribute not set!");
    EXPECT_EQ(LoadError("<interier object='ARKA_OLD_LEFT' visible='perhaps'/>"),
              "ScriptError:1 - shop_item 'visible' attribute not set!");
    EXPECT_EQ(LoadError("<interier object='ARKA_OLD_RIGHT' visible='true'/>"),
              "ScriptError:1 - INTER_ARKA_OLD_RIGHT - locale not found");
    // Without the dialog no text is needed, so the same item loads although the locale does not
    // have it.
    EXPECT_EQ(LoadError("<interier object='ARKA_OLD_RIGHT' visible='true' show_menu='false'/>"), "");
    EXPECT_EQ(LoadError("<interier object='NO_ITEM' visible='true'/>"), "ScriptError:1 - Bad INTERIER item: 'NO_ITEM'");
}

TEST_F(ScriptEconomyTest, AlikeTicketsAreOneTicketAndTheCommandsEndWhenItIsDone)
{
    // Two tickets with the same money share one ticket object, while the third differs in its
    // amount and gets its own.
    const auto script = Load("<ticket money='5'/><ticket money='5'/><ticket money='6'/>");
    auto* first = dynamic_cast<KXXMLScript::LotteryTicketCmd*>(script->GetChild(0));
    auto* second = dynamic_cast<KXXMLScript::LotteryTicketCmd*>(script->GetChild(1));
    auto* third = dynamic_cast<KXXMLScript::LotteryTicketCmd*>(script->GetChild(2));
    // The tickets are used through these pointers below, so the test stops here if the first has
    // none.
    ASSERT_NE(first->GetTicket(), nullptr);
    EXPECT_EQ(first->GetTicket(), second->GetTicket());
    EXPECT_NE(first->GetTicket(), third->GetTicket());
    EXPECT_TRUE(script->Update(0.1f));
    EXPECT_NE(first->GetTicket()->GetState(), CLotteryTicket::STATE_IDLE);
    // This ends two commands at once, since the second holds the same ticket. The script can
    // finish only when the third ticket is done too.
    first->GetTicket()->SetState(CLotteryTicket::STATE_DONE);
    third->GetTicket()->SetState(CLotteryTicket::STATE_DONE);
    EXPECT_FALSE(script->Update(0.1f));

    EXPECT_EQ(LoadError("<ticket><bonus/></ticket>"), "ScriptError:1 - ticket: ERROR: Child is not recognized!");
}

TEST_F(ScriptEconomyTest, CustomerTaskSendsACustomerWithTheTicketAndEndsWithItOrWhenItIsGone)
{
    // The command needs a customer manager on the level, so one is added if there is none.
    if (dynamic_cast<KXObjects::CCustomerManager*>(Level().FindObjectByID(CUSTOMER_MANAGER)) == nullptr) {
        // If the id belongs to an object of another type, the test stops instead of adding a
        // second object with the same id.
        ASSERT_EQ(Level().FindObjectByID(CUSTOMER_MANAGER), nullptr);
        const Ostrel::ref_ptr<KXObjects::CCustomerManager> manager(new KXObjects::CCustomerManager);
        manager->Init(&Level(), nullptr, CUSTOMER_MANAGER);
        Level().AddObject(manager);
    }
    KXObjects::CCustomerTypeTable saved = KXObjects::GetCustomerTypes();
    // The customer types are global as well. Only record 1 is filled in; record 0 keeps its
    // default values.
    KXObjects::CCustomerTypeTable types(2);
    types[1] = {0, 1, 10, 10, 60.0f, 120.0f};
    KXObjects::CommitCustomerTypes(types);
    struct SRestore {
        KXObjects::CCustomerTypeTable& table;
        // The destructor puts the table back even when an ASSERT leaves the test early. It refers
        // to the saved copy, which was declared before it and so is destroyed after it.
        ~SRestore() { KXObjects::CommitCustomerTypes(table); }
    } restore{saved};
    auto script = Load("<customer_task id='C'><default money='5'/></customer_task>");
    auto* command = dynamic_cast<KXXMLScript::CustomerTicketTask*>(script->GetChild(0));
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(script->Update(0.1f));
    // The reference keeps the customer alive for the checks, whatever the command or the level
    // does with it.
    const Ostrel::ref_ptr<KXObjects::CCustomerUnit> customer = command->GetCustomer();
    ASSERT_NE(customer, nullptr);
    EXPECT_EQ(customer->GetCustomerType(), ECustomerType::CUSTOMER_WHITH_TICKET);
    // Customer and command share one ticket, so finishing it through the command also concerns the
    // customer.
    EXPECT_EQ(customer->GetTicket(), command->GetTicket());
    EXPECT_EQ(customer->GetCurrentPatternId(), EPatternID::PATTERN_CUSTOMER_TICKET_WALK)
        << "the ticket customer walks its ticket round";
    EXPECT_TRUE(script->Update(0.1f));
    // The customer hands the ticket over and the lottery finishes.
    command->GetTicket()->SetUnit(customer.get());
    // The ticket gets its unit first and is then marked as done, and the next update ends the
    // command.
    command->GetTicket()->SetState(CLotteryTicket::STATE_DONE);
    EXPECT_FALSE(script->Update(0.1f));

    script = Load("<customer_decor><no money='1'/></customer_decor>");
    EXPECT_TRUE(script->Update(0.1f));
    auto* decor = dynamic_cast<KXXMLScript::CustomerTicketTask*>(script->GetChild(0));
    // This time the ticket is never finished. Telegram 21 sends the customer away, and the command
    // must end because the customer is gone.
    KXObjects::CTelegram leave(nullptr, decor->GetCustomer().get(), 21, nullptr, 0.0f);
    decor->GetCustomer()->HandleTelegram(&leave);
    EXPECT_FALSE(script->Update(0.1f));
}

} // namespace
