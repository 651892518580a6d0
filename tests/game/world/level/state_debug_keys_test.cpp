// The debug keys on a level loaded from the save fixture's map: what each key and each of the
// debug window's requests does with the setting `keys` on, and that nothing happens with it off.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "game/world/shop/KXShop.h"
#include "game/world/level/CustomerTypes.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "fuzz/save_game_entry.h"
#include "tests/game/world/tasks/NamedTask.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/game/world/level/LevelTestScreen.h"

namespace {

// DirectInput scan codes the tests press.
constexpr int32_t kMinus = 0x0C, kPlus = 0x0D, kE = 0x12, kT = 0x14, kP = 0x19, kD = 0x20, kF = 0x21, kH = 0x23,
                  kL = 0x26, kB = 0x30, kN = 0x31, kC = 0x2E, kS = 0x1F, kCtrl = 0x1D, kF4 = 0x3E, kPageUp = 0xC9;
constexpr int32_t Digit(int32_t digit)
{
    return digit == 0 ? 0x0B : 0x01 + digit;
}

std::vector<int> g_requestedStates;

class CheatKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_fixture.IsReady());
        m_defines = CDef::GetTable();
        m_types = KXObjects::GetCustomerTypes();
        KXObjects::CCustomerTypeTable table(2);
        table[0] = {1, 0, 10, 20, 0.0f, 0.0f};
        table[1] = {1, 1, 10, 20, 0.0f, 0.0f};
        KXObjects::CommitCustomerTypes(table);
        m_fixture.LoadLevel(m_level);
        OstrelFuzz::PlaySaveFixtureGame(m_level);
        m_level.SetScreen(&m_screen);
        m_level.SetDebugKeys(true);
        m_level.SetMoney(500);
        g_requestedStates.clear();
        m_level.SetScreenStateRequest([](CKXLevel&, int state) { g_requestedStates.push_back(state); });
    }
    void TearDown() override
    {
        m_level.SetScreen(nullptr);
        CDef::GetTable() = m_defines;
        KXObjects::CommitCustomerTypes(m_types);
    }

    // One run with the keys held; those in `pressed` were up at the previous poll.
    void Run(std::initializer_list<int32_t> held, std::initializer_list<int32_t> pressed = {}, int32_t request = 0)
    {
        m_screen.keys = held;
        m_screen.previousKeys = held;
        for (int32_t key : pressed) {
            m_screen.keys.insert(key);
            m_screen.previousKeys.erase(key);
        }
        m_level.ProcessCheatKeys(request);
    }

    OstrelFuzz::CSaveFixture m_fixture;
    CDefineTable m_defines;
    KXObjects::CCustomerTypeTable m_types;
    CKXLevel m_level{nullptr, nullptr};
    LevelDouble::CTestScreen m_screen;
};

TEST_F(CheatKeysTest, WithTheSettingOffNoKeyDoesAnything)
{
    m_level.SetDebugKeys(false);
    m_level.SetDebugText("kept");
    Run({kD, kPlus}, {kH});
    Run({kP}, {kPlus});
    Run({kCtrl}, {kL});
    EXPECT_EQ(m_level.GetMoney(), 500);
    EXPECT_EQ(m_level.GetDebugText(), "kept");
    EXPECT_TRUE(m_level.IsRunning());
    EXPECT_TRUE(g_requestedStates.empty());
}

TEST_F(CheatKeysTest, MoneyChangesEveryFrameHeldAndTechPointsOncePerPress)
{
    m_level.SetTechpoints(10.0f);
    Run({kD}, {kPlus});
    Run({kD, kPlus});
    Run({kD, kPlus});
    EXPECT_EQ(m_level.GetMoney(), 800);
    EXPECT_EQ(m_level.GetDebugText(), "MONEY ( + / - )+");
    Run({kD, kMinus});
    EXPECT_EQ(m_level.GetMoney(), 780);
    Run({kP}, {kPlus});
    Run({kP, kPlus});
    EXPECT_FLOAT_EQ(m_level.GetTechpoints(), 110.0f);
    m_level.SetTechpoints(10.0f);
    Run({kP}, {kMinus});
    EXPECT_FLOAT_EQ(m_level.GetTechpoints(), 0.0f);
    EXPECT_EQ(m_level.GetDebugText(), "TECHPOINTS ( + / - )-");
    // Money saturates rather than wrapping.
    m_level.SetMoney(INT32_MAX - 10);
    Run({kD, kPlus});
    EXPECT_EQ(m_level.GetMoney(), INT32_MAX);
}

TEST_F(CheatKeysTest, TheDebugWindowsRequestsActAsTheirKeys)
{
    const struct {
        int32_t request;
        int32_t money;
        float techpoints;
    } cases[] = {{2, 600, 50.0f}, {3, 480, 50.0f}, {4, 500, 150.0f}, {5, 500, 30.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        m_level.SetMoney(500);
        m_level.SetTechpoints(50.0f);
        Run({}, {}, c.request);
        EXPECT_EQ(m_level.GetMoney(), c.money);
        EXPECT_FLOAT_EQ(m_level.GetTechpoints(), c.techpoints);
    }
}

TEST_F(CheatKeysTest, RequestOneCompletesTheTaskEvenWhileLockedAndTDoesNot)
{
    const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = m_level.GetTaskManager();
    ASSERT_NE(tasks, nullptr);
    const Ostrel::ref_ptr<KXTasks::CTaskBase> first = tasks->AddTask(Ostrel::ref_ptr<KXTasks::CTaskBase>(new TaskTest::CNamedTask("first")));
    const Ostrel::ref_ptr<KXTasks::CTaskBase> second = tasks->AddTask(Ostrel::ref_ptr<KXTasks::CTaskBase>(new TaskTest::CNamedTask("second")));
    m_level.SetCurrentTaskProbe([](CKXLevel&) { return 7; });
    m_level.SetMenuLock(true);
    Run({}, {kT});
    EXPECT_EQ(second->GetState(), KXTasks::CTaskBase::STATE_ACTIVE);
    Run({}, {}, 1);
    // The control's index is kept within the list.
    EXPECT_EQ(second->GetState(), KXTasks::CTaskBase::STATE_FINISHING);
    EXPECT_EQ(first->GetState(), KXTasks::CTaskBase::STATE_ACTIVE);
    m_level.SetMenuLock(false);
    m_level.SetCurrentTaskProbe([](CKXLevel&) { return -3; });
    Run({}, {kT});
    EXPECT_EQ(first->GetState(), KXTasks::CTaskBase::STATE_FINISHING);
}

TEST_F(CheatKeysTest, TheEventsMenu)
{
    // E and D held stop the run: the define switches change, the money does not.
    Run({kE, kD, kPlus});
    EXPECT_EQ(m_level.GetDebugText(), "DEBUG_MODE ( + / - )");
    EXPECT_EQ(CDef::Get(KXDef::IS_DEBUG_MODE).intValue, 1);
    EXPECT_EQ(CDef::Get(KXDef::_DEBUG_TALKS_OFF).type, KXDef::DEF_TYPE_INT);
    EXPECT_EQ(m_level.GetMoney(), 500);
    Run({kE, kD});
    EXPECT_EQ(CDef::Get(KXDef::IS_DEBUG_MODE).intValue, 1);
    Run({kE, kD, kMinus});
    EXPECT_EQ(CDef::Get(KXDef::IS_DEBUG_MODE).intValue, 0);

    // E with F: the event keys act, then the food menu's text replaces the events text.
    Run({kE, kF}, {Digit(1)});
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::ALLOW_VINEYARD_GROWTH), 1);
    EXPECT_EQ(m_level.GetDebugText().rfind("FOOD ( + / - )", 0), 0u);

    // 9 reports flag 53 on every press, though it is set already.
    for (int round = 0; round < 2; ++round) {
        m_level.ProcessEvents();
        Run({kE}, {Digit(9)});
        EXPECT_TRUE(m_level.IsEventPending(ELevelEvent::FINAL_COMIX_CUT)) << round;
        EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::FINAL_COMIX_CUT), 1);
    }
    m_level.SetEventFlag(ELevelEvent::DENY_CASTLE_BUTTON, 1);
    Run({kE}, {Digit(7), kC});
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::DENY_CASTLE_BUTTON), 0);
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::COLLECTION_ALL_COMPLETE), 1);
}

TEST_F(CheatKeysTest, TheFoodMenuAddsTheLastHeldKeysItem)
{
    const struct {
        std::initializer_list<int32_t> held;
        int32_t food;
    } cases[] = {{{kF}, EFoodItem::FOOD_GRAPE}, {{kF, Digit(1), Digit(9)}, EFoodItem::FOOD_APPLE},
                 {{kF, Digit(9), Digit(1)}, EFoodItem::FOOD_APPLE}, {{kF, Digit(5)}, EFoodItem::FOOD_GRAPE},
                 {{kF, 0x33}, EFoodItem::FOOD_ORANGE}};
    m_level.GetFoodStorage().SetSizes(100, 5, 20);
    for (const auto& c : cases) {
        m_level.GetFoodStorage().Clear();
        Run(c.held, {kPlus});
        ASSERT_EQ(m_level.GetFoodStorage().GetEntries().size(), 1u);
        EXPECT_EQ(m_level.GetFoodStorage().GetEntries().front().food, c.food);
    }
    Run({kF}, {kMinus});
    EXPECT_TRUE(m_level.GetFoodStorage().GetEntries().empty());
    Run({kF}, {kMinus});
    EXPECT_TRUE(m_level.GetFoodStorage().GetEntries().empty());
}

TEST_F(CheatKeysTest, HoveredObjectSwitchesFollowTheHeldKeyAndTheLocks)
{
    Run({kB});
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::CHEAT_BUILD_COMPLETE), 1);
    EXPECT_EQ(m_level.GetDebugText(), "B - Build Menu\nBUILD hovered Object");
    m_level.SetMenuLock(true);
    Run({kB});
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::CHEAT_BUILD_COMPLETE), 0);
    Run({}, {kPageUp});
    EXPECT_EQ(m_level.GetSpeedMode(), 0);
    m_level.SetMenuLock(false);
    Run({}, {kPageUp});
    EXPECT_EQ(m_level.GetSpeedMode(), 1);
}

TEST_F(CheatKeysTest, TheSelectedVillagersNeedFollowsTheLastDigitHeld)
{
    const Ostrel::ref_ptr<CKXUnit> unit = m_level.GetUnitsList()->CreateUnit(0, nullptr, nullptr, 30.0f, -1);
    ASSERT_NE(unit, nullptr);
    m_level.SelectUnit(unit);
    ASSERT_EQ(m_level.GetActiveUnit(), unit);
    for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
        unit->SetNeed(need, 0.5f);
    }
    Run({kN, Digit(2), Digit(4), kPlus});
    EXPECT_FLOAT_EQ(unit->GetNeed(EUnitNeed::TIRED), 0.52f);
    EXPECT_FLOAT_EQ(unit->GetNeed(EUnitNeed::HUNGRY), 0.5f);
    Run({kN, kPlus});
    EXPECT_FLOAT_EQ(unit->GetNeed(EUnitNeed::TIRED), 0.52f);
    Run({kS, Digit(2), kPlus});
    EXPECT_EQ(unit->GetWorkCount(ESkill::SKILL_BUILDER), 5);
    Run({kS, Digit(2), kMinus});
    Run({kS, Digit(2), kMinus});
    EXPECT_EQ(unit->GetWorkCount(ESkill::SKILL_BUILDER), 0);
    EXPECT_EQ(m_level.GetDebugText(), "SKILLS BUILDER ");
}

TEST_F(CheatKeysTest, CustomersVillagersSaveAndLoad)
{
    auto* customers = dynamic_cast<KXObjects::CCustomerManager*>(m_level.FindObjectByID(CUSTOMER_MANAGER));
    ASSERT_NE(customers, nullptr);
    Run({kC}, {kPlus});
    Run({kC, kPlus});
    EXPECT_EQ(customers->GetCustomers().size(), 1u);
    Run({kC}, {kMinus});
    EXPECT_EQ(customers->GetCustomers().size(), 1u);

    const int32_t villagers = m_level.GetUnitCount();
    Run({kF4});
    Run({kF4});
    EXPECT_EQ(m_level.GetUnitCount(), villagers + 2);
    EXPECT_EQ(m_level.GetDebugText(), "ADD NEW UNITS: ");

    Run({kCtrl}, {kL});
    EXPECT_FALSE(m_level.IsRunning());
    EXPECT_EQ(g_requestedStates, (std::vector<int>{2, 3}));
}

TEST_F(CheatKeysTest, TheHelpTextIsTheWholeKeyList)
{
    Run({kH, kD, kPlus});
    EXPECT_EQ(m_level.GetMoney(), 500);
    const std::string& text = m_level.GetDebugText();
    EXPECT_EQ(text.rfind(">>>>> WORLD CHEAT KEYS <<<<<< \n F - Food (+/-) \n", 0), 0u);
    EXPECT_NE(text.find("CTRL+L - LOAD SAVED GAME\n\n\n>>>>> SELECTED UNIT CHEATS <<<<<< \n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 20), " L - SPELLS MENU >>\n");
    Run({});
    EXPECT_EQ(m_level.GetDebugText(), "");
}

TEST_F(CheatKeysTest, F4HeldUntilTheVillagerIdsRunOutEndsWithALogLine)
{
    OstrelTest::CLogCapture log;
    for (int frame = 0; frame < 1000; ++frame) {
        Run({kF4});
    }
    EXPECT_EQ(m_level.GetUnitsList()->NextFreeUnitId(), 0);
    EXPECT_GE(log.Count("ADD NEW UNITS: no villager id is free"), 1) << log.Text().substr(0, 2000);
}

TEST_F(CheatKeysTest, F9ReadsTheDefinesAgainKeepingWhatChangedWhilePlaying)
{
    constexpr int32_t kF9 = 0x43;
    const OstrelTest::CFileSystemRoot demo(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
    ASSERT_TRUE(demo.IsSet());
    OpenDefineFile();
    const int32_t filePrice = CDef::Get(KXDef::COFFE_PRICE).intValue;
    CDefValue& changed = CDef::Get(KXDef::COFFE_PRICE);
    changed.intValue = filePrice + 7;
    changed.changed = true;
    // Changed behind the game's back: the file's value comes back.
    CDef::Get(KXDef::CLOAKROOM_PRICE).intValue += 11;
    const int32_t fileCloakroom = CDef::Get(KXDef::CLOAKROOM_PRICE).intValue - 11;
    CKXShop* shop = m_level.GetShop();
    ASSERT_NE(shop, nullptr);
    shop->MarkBought(EShopItems::SHOP_BENCH_1);
    Run({}, {kF9});
    // A purchase outlives the reload of the catalogue.
    ASSERT_NE(shop->GetItem(EShopItems::SHOP_BENCH_1), nullptr);
    EXPECT_TRUE(shop->GetItem(EShopItems::SHOP_BENCH_1)->bought);
    EXPECT_EQ(CDef::Get(KXDef::COFFE_PRICE).intValue, filePrice + 7);
    EXPECT_TRUE(CDef::Get(KXDef::COFFE_PRICE).changed);
    EXPECT_EQ(CDef::Get(KXDef::CLOAKROOM_PRICE).intValue, fileCloakroom);
    ASSERT_FALSE(KXObjects::GetCustomerTypes().empty());

    // A reload that fails keeps every table in force and the game goes on.
    const OstrelTest::CScratchFolder empty;
    const OstrelTest::CFileSystemRoot nothing(empty.Path());
    CDef::Get(KXDef::CLOAKROOM_PRICE).intValue = fileCloakroom + 3;
    OstrelTest::CLogCapture log;
    Run({}, {kF9});
    EXPECT_EQ(CDef::Get(KXDef::COFFE_PRICE).intValue, filePrice + 7);
    EXPECT_EQ(CDef::Get(KXDef::CLOAKROOM_PRICE).intValue, fileCloakroom + 3);
    EXPECT_EQ(log.Count("ReloadDefines: the define file was refused"), 1) << log.Text();
    EXPECT_TRUE(m_level.IsRunning());
}

} // namespace
