// Customers in the level's save: the manager's list comes back with each customer's record, and a
// save read into a fresh level and saved again gives the same bytes.
#include <gtest/gtest.h>

#include <vector>

#include "game/world/level/CustomerTypes.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "fuzz/save_game_entry.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CCustomerManager;
using KXObjects::CCustomerUnit;

// dynamic_cast turns both a missing object and one of another class into null, so the callers
// assert on the result before using it.
CCustomerManager* Manager(CKXLevel& level)
{
    return dynamic_cast<CCustomerManager*>(level.FindObjectByID(CUSTOMER_MANAGER));
}

TEST(CustomersSaveTest, TheManagersCustomersComeBackWithTheirRecords)
{
    // Both tables are shared by the whole process, so copies are taken before the test's two
    // customer types go in, and put back at the end for the tests that run after this one.
    const CDefineTable defines = CDef::GetTable();
    const KXObjects::CCustomerTypeTable types = KXObjects::GetCustomerTypes();
    KXObjects::CCustomerTypeTable table(2);
    table[0] = {1, 0, 30, 60, 0.0f, 0.0f};
    table[1] = {1, 1, 30, 60, 0.0f, 0.0f};
    KXObjects::CommitCustomerTypes(table);
    OstrelFuzz::CSaveFixture fixture;
    ASSERT_TRUE(fixture.IsReady());
    {
        // The inner scope destroys both levels and the customer references before the tables are
        // put back.
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        OstrelFuzz::PlaySaveFixtureGame(level);
        CCustomerManager* manager = Manager(level);
        ASSERT_NE(manager, nullptr);
        const Ostrel::ref_ptr<CCustomerUnit> first = manager->CreateCustomer(0);
        const Ostrel::ref_ptr<CCustomerUnit> second = manager->CreateCustomer(1);
        // Two different amounts, so a reader that swaps arrival money and money left is caught.
        first->SetMoney(55, 20);
        first->SetShopped(true);
        second->SetPatience(-1.0f);
        const std::vector<uint8_t> bytes = OstrelFuzz::BuildSave(level);
        ASSERT_FALSE(bytes.empty());

        CKXLevel loaded(nullptr, nullptr);
        fixture.LoadLevel(loaded);
        OstrelTest::CLogCapture log;
        ASSERT_TRUE(loaded.LoadSaveImage(bytes.data(), bytes.size()));
        CCustomerManager* restored = Manager(loaded);
        ASSERT_NE(restored, nullptr);
        ASSERT_EQ(restored->GetCustomers().size(), 2u) << log.Text();
        const CCustomerUnit& back = *restored->GetCustomers()[0];
        EXPECT_EQ(back.GetId(), first->GetId());
        EXPECT_EQ(back.GetMoneyAtArrival(), 55);
        EXPECT_EQ(back.GetMoneyLeft(), 20);
        EXPECT_TRUE(back.HasShopped());
        EXPECT_EQ(restored->GetCustomers()[1]->GetCustomerType(), 1);
        EXPECT_FLOAT_EQ(restored->GetCustomers()[1]->GetPatience(), -1.0f);
        // The first level is still alive with a customer of the same id, so this shows that the
        // loaded level finds its own object, the very one in the manager's list.
        EXPECT_EQ(loaded.FindObjectByID(first->GetId()), &back);
        // Equal bytes also cover the saved fields that no check above reads.
        EXPECT_EQ(OstrelFuzz::BuildSave(loaded), bytes);
    }
    KXObjects::CCustomerTypeTable restore = types;
    KXObjects::CommitCustomerTypes(restore);
    CDef::GetTable() = defines;
}

} // namespace
