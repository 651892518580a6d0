// On the demo level: a customer of the manager dresses up and buys at the market through its
// pattern, run by the level's own update.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/save_game_entry.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "tests/support/FileSystemRoot.h"

namespace {

class CShoppingPattern final : public KXPatterns::CBasePattern {
public:
    void Start() override
    {
        AddCommand(new KXCommands::CustomerDressUpCmd());
        AddCommand(new KXCommands::CustomerMarketBuy());
    }
};

TEST(CustomerMarketRunTest, ACustomerOnTheDemoLevelBuysAtTheMarketWithItsPattern)
{
    const KXObjects::CCustomerTypeTable types = KXObjects::GetCustomerTypes();
    const CFoodTables savedFoods = GetFoodTables();
    const CDefineTable savedDefines = CDef::GetTable();
    KXObjects::CCustomerTypeTable table(1);
    table[0] = {1, 0, 30, 60, 0.0f, 0.0f};
    KXObjects::CommitCustomerTypes(table);
    {
        // The fixture's level reads no define file: the product table, the receipts and the trays'
        // defines come from the demo's, as a started game has them.
        const OstrelTest::CFileSystemRoot demo(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
        ASSERT_TRUE(demo.IsSet());
        OpenDefineFile();
    }
    OstrelFuzz::CSaveFixture fixture;
    ASSERT_TRUE(fixture.IsReady());
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        OstrelFuzz::PlaySaveFixtureGame(level);
        auto* manager = dynamic_cast<KXObjects::CCustomerManager*>(level.FindObjectByID(CUSTOMER_MANAGER));
        ASSERT_NE(manager, nullptr);
        const Ostrel::ref_ptr<KXObjects::CCustomerUnit> customer = manager->CreateCustomer(0);
        ASSERT_NE(customer, nullptr);
        customer->SetMoney(100, 40);
        CMarketStorage& market = level.GetMarketStorage();
        market.Clear();
        market.Add(1, 5);
        // The trays sell at the product table's price, which the next level load reads again.
        GetFoodTables().foodItems[1].price = 15;
        const int32_t money = level.GetMoney();

        customer->SetPattern(new CShoppingPattern(), false, true);
        for (int frame = 0; frame < 5; ++frame) {
            level.Update(0.1f, 0.1f * static_cast<float>(frame));
        }
        EXPECT_EQ(market.CountOf(1), 3);
        EXPECT_EQ(customer->GetMoneyLeft(), 10);
        EXPECT_EQ(level.GetMoney(), money + 30);
        EXPECT_EQ(customer->GetCarryItem(), ECarryItem::CARRY_BAG_2);
    }
    KXObjects::CCustomerTypeTable restore = types;
    KXObjects::CommitCustomerTypes(restore);
    GetFoodTables() = savedFoods;
    CDef::GetTable() = savedDefines;
}

} // namespace
