// The food and money goals: earning money and tech points, the market's selling and earning goal,
// the food lines with their needs, the sell task, the collection, cooking and contract tasks with
// their panels, and the save records of all of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/tasks/TaskScreens.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/tasks/TaskArchive.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

using KXObjects::CTelegram;
using KXObjects::CUserData;
using KXObjects::CUserDataEx;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;
using TaskTest::Load;
using TaskTest::Save;
using namespace KXTasks;

constexpr int32_t kApple = EFoodItem::FOOD_APPLE;
constexpr int32_t kGrape = EFoodItem::FOOD_GRAPE;
constexpr int32_t kEgg = EFoodItem::FOOD_EGG;
// The cake is the one food here with a receipt in the fixture's table; the three above are plain
// foods.
constexpr int32_t kCake = EFoodItem::RC_APPLE_CAKE;

// What a task put into the contract panel, and how often the panel was drawn.
class CRecordingContractPanel : public Ostrel::Controls::CBaseControl, public ITaskContractPanel {
public:
    void SetShowProgress(bool show) override { showProgress = show; }
    void SetItems(int32_t food1, int32_t done1, int32_t need1, int32_t food2, int32_t done2, int32_t need2) override
    {
        items = {food1, done1, need1, food2, done2, need2};
    }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetTimeBar(float value, bool visible) override
    {
        fraction = value;
        barVisible = visible;
    }
    void Draw(Ostrel::Controls::CDrawContext& /*context*/) override { ++draws; }

    // The starting values differ from what a drawn panel is expected to receive, so a setter that
    // was never called shows up in the checks.
    bool showProgress = false;
    std::vector<int32_t> items;
    std::string caption = "(unset)";
    float fraction = -1.0f;
    bool barVisible = true;
    int draws = 0;
};

class CRecordingSellPanel : public Ostrel::Controls::CBaseControl, public ITaskSellPanel {
public:
    void SetFoodItem(const std::string& heading, int32_t food, const std::string& text) override
    {
        this->heading = heading;
        this->food = food;
        amount = text;
    }
    void Draw(Ostrel::Controls::CDrawContext& /*context*/) override { ++draws; }

    std::string heading;
    // Starts at -2 because -1 already stands for an empty food slot in the panels.
    int32_t food = -2;
    std::string amount;
    int draws = 0;
};

// The payload that the sale and food-counted telegrams carry: which food, and how many of it.
ref_ptr<CUserData> Pair(int32_t food, int32_t count)
{
    return ref_ptr<CUserData>(new CUserDataEx<EFoodItem::CFoodPair>(EFoodItem::CFoodPair{food, count}));
}

// The telegram lives on the stack and is gone when the call returns, so a task may use it during
// OnEvent but must not keep its address.
void Tell(CTaskBase& task, int32_t id, ref_ptr<CUserData> payload)
{
    CTelegram telegram(nullptr, nullptr, id, std::move(payload), 0.0f);
    task.OnEvent(&telegram);
}

ref_ptr<CSubTaskFoodItem> Line(CKXLevel* level, int32_t food, int32_t count)
{
    return ref_ptr<CSubTaskFoodItem>(new CSubTaskFoodItem(level, food, count));
}

// Gives each test a level with a task manager, recording panels, a small food table with known
// prices and a locale file of its own. The food tables, the locale manager and the table of
// serialized tasks are global, so TearDown puts them back or clears them.
class TaskFoodTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        CTaskBase::ClearSerializedTasks();
        // A copy of the global tables, taken before they are overwritten and put back in TearDown.
        m_saved = GetFoodTables();
        CFoodTables& tables = GetFoodTables();
        // Wipes the whole table first, so foods without a price below have the default one and no
        // task marks are left from elsewhere.
        tables.foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
        for (CFoodItemInfo& record : tables.foodItems) {
            record.size = 1.0f;
        }
        tables.foodItems[kApple].price = 10;
        tables.foodItems[kGrape].price = 6;
        tables.foodItems[kEgg].price = 4;
        tables.foodItems[kCake].price = 60;
        ResetReceiptTable(tables);
        // One cake takes two apples and one egg. The needs test multiplies these amounts.
        tables.receipts.Put(ref_ptr<EFoodItem::CReceipt>(new EFoodItem::CReceipt(
            kCake, "RC_APPLE_CAKE", "", {{kApple, 2}, {kEgg, 1}}, 0)));
        level.GetFoodStorage().SetSizes(1000, 20, 1000);
        level.GetMarketStorage().SetSizes(1000, 20, 100);
        level.SetTaskManager(manager);
        manager->SetContractPanel(contract);
        manager->SetSellPanel(sell);

        std::filesystem::create_directories(m_folder.Path() / "xml");
        std::ofstream file(m_folder.Path() / "xml/locale.xml");
        // The money and tech point texts carry extra conversions on purpose, to show that just the
        // first number is filled in.
        file << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<locales active=\"EN\"><locale lang=\"EN\"><strings>"
                "<string id=\"TASK_EARN_MONEY\">Have $%i (%s, 100%%, %d)</string>"
                "<string id=\"TASK_EARN_TECHPOINTS\">%s points: %d</string>"
                "<string id=\"DLG_TASK_MARKET_EARN\">Earn %i more</string>"
                "<string id=\"DLG_TASK_MARKET_SELL\">Sell %i more</string>"
                "<string id=\"TASK_SELL_FOOD\">Sell</string>"
                "<string id=\"DLG_TASK_CTRL_STATIC_PICK\">Bring</string>"
                "<string id=\"DLG_TASK_CTRL_STATIC_COOK\">Cook</string></strings></locale></locales>\n";
        // Closed before the locale manager opens the file, so the whole text has been written out.
        file.close();
        // Makes the scratch folder the root of the file system until SetUp returns, which covers
        // the Open call below.
        const OstrelTest::CFileSystemRoot root(m_folder.Path());
        CKXLocaleManager::GetInstance().Open();
        CKXLocaleManager::GetInstance().SetLanguage("");
    }
    // Members are destroyed in reverse order, the panels before the manager and the manager before
    // the level. The links between them are cut here first, so none is left pointing at a
    // destroyed object.
    void TearDown() override
    {
        CKXLocaleManager::GetInstance().Close();
        manager->SetContractPanel(nullptr);
        manager->SetSellPanel(nullptr);
        level.SetTaskManager(nullptr);
        GetFoodTables() = m_saved;
        CTaskBase::ClearSerializedTasks();
    }

    // Saves a task and loads it as a new object. The table of serialized tasks is cleared in
    // between so that the read builds the task from its record, and again afterwards so that
    // nothing stays registered. The result is null when the loaded task is of another class, so
    // callers check it first.
    template <typename T>
    ref_ptr<T> RoundTrip(const ref_ptr<T>& task)
    {
        // SerializeTaskRef needs a reference variable of the base type, which the typed argument
        // is not.
        ref_ptr<CTaskBase> held = task;
        const std::vector<uint8_t> bytes =
            Save([&](Ostrel::CArchive& archive) { CTaskBase::SerializeTaskRef(archive, held, &level); });
        CTaskBase::ClearSerializedTasks();
        ref_ptr<CTaskBase> loaded;
        // Zero bytes left means that reading consumed exactly what writing produced.
        EXPECT_EQ(Load(bytes, [&](Ostrel::CArchive& archive) { CTaskBase::SerializeTaskRef(archive, loaded, &level); }),
                  0);
        CTaskBase::ClearSerializedTasks();
        return ref_ptr<T>(dynamic_cast<T*>(loaded.get()));
    }

    void Draw(CTaskBase& task, bool inDialog)
    {
        CTaskDrawFrame frame;
        frame.context = &context;
        frame.options = inDialog ? CTaskDrawFrame::kInDialog : 0;
        task.DrawPanel(frame);
    }

    // Declaration order matters here: the context is built from the screen's graphics, so the
    // screen has to come before it.
    CKXLevel level{nullptr, nullptr};
    ref_ptr<KXObjects::CKXTaskManager> manager{new KXObjects::CKXTaskManager()};
    ref_ptr<CRecordingContractPanel> contract{new CRecordingContractPanel()};
    ref_ptr<CRecordingSellPanel> sell{new CRecordingSellPanel()};
    ControlsTest::CRecordingScreen screen{640, 480};
    Ostrel::Controls::CDrawContext context{screen.graphics};

private:
    CFoodTables m_saved;
    OstrelTest::CScratchFolder m_folder;
};

TEST_F(TaskFoodTest, EarningGoalsLatchOnceReachedAndShowTheirTargetInTheFirstNumberOnly)
{
    const ref_ptr<CTaskEarnMoney> money(new CTaskEarnMoney(&level, 1, 500));
    EXPECT_EQ(money->GetState(), CTaskBase::STATE_ACTIVE);
    // Just below the goal is not enough: 499.9 is not rounded up to 500.
    level.SetDisplayedMoney(499.9f);
    EXPECT_FALSE(money->IsComplete());
    level.SetDisplayedMoney(500.0f);
    EXPECT_TRUE(money->IsComplete());
    // Spending again does not undo it.
    level.SetDisplayedMoney(0.0f);
    EXPECT_TRUE(money->IsComplete());
    // A translated text with other conversions gets the number in its first %i or %d alone.
    EXPECT_EQ(money->GetPanelText(), "Have $500 (%s, 100%%, %d)");

    const ref_ptr<CTaskEarnTechPoints> points(new CTaskEarnTechPoints(&level, 40));
    // The fractions add up to exactly 40. The task completes there and stays complete when the
    // points are taken away again below.
    level.AddTechPoints(39.5f, false);
    EXPECT_FALSE(points->IsComplete());
    level.AddTechPoints(0.5f, false);
    EXPECT_TRUE(points->IsComplete());
    level.AddTechPoints(-40.0f, false);
    EXPECT_TRUE(points->IsComplete());
    EXPECT_EQ(points->GetPanelText(), "%s points: 40");

    const ref_ptr<CTaskEarnMoney> back = RoundTrip(money);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetGoal(), 500);
    // The reached state is part of the record, so a loaded goal stays reached although the level's
    // money is 0 by now.
    EXPECT_TRUE(back->IsDone());
    // The percent sign after 100 is followed by a space and is no conversion, so the 7 goes into
    // the %d. The later %i stays as text.
    EXPECT_EQ(FormatTaskNumber("100% of %d and %i", 7), "100% of 7 and %i");
    EXPECT_EQ(FormatTaskNumber("no number %", 7), "no number %");
}

TEST_F(TaskFoodTest, TheMarketGoalCountsSalesFromTelegram67AndShowsWhatIsMissingThenTheWholeGoal)
{
    const ref_ptr<CMarketTask> earn(new CMarketTask(&level));
    // The goal is 100 of earnings. A cake is priced at 60, so the first sale leaves 40 and the
    // second would go to -20 but stops at 0.
    earn->SetMoneyCounters(100);
    // 60 worth of cake, then 60 more: the goal is met and the line shows all of it.
    Tell(*earn, KXObjects::ETelegramID::MARKET_SALE, Pair(kCake, 1));
    EXPECT_FALSE(earn->IsComplete());
    EXPECT_EQ(earn->GetPanelText(), "Earn 40 more");
    Tell(*earn, KXObjects::ETelegramID::MARKET_SALE, Pair(kCake, 1));
    EXPECT_EQ(earn->GetEarnLeft(), 0);
    EXPECT_TRUE(earn->IsComplete());
    // Once the goal is met, the task has a timer of 1.5 seconds running. The update and round trip
    // at the end of this test check that its time is saved.
    EXPECT_TRUE(earn->GetTimer().running);
    EXPECT_FLOAT_EQ(earn->GetTimer().period, 1.5f);
    EXPECT_EQ(earn->GetPanelText(), "Earn 100 more");

    const ref_ptr<CMarketTask> selling(new CMarketTask(&level));
    selling->SetSellCounters(5);
    OstrelTest::CLogCapture log;
    // Other telegrams, other payloads and foods outside the table count nothing.
    Tell(*selling, KXObjects::ETelegramID::FOOD_COUNTED, Pair(kApple, 3));
    // The right telegram with a plain number instead of a food pair: it has to be refused by its
    // type, not read as a pair.
    Tell(*selling, KXObjects::ETelegramID::MARKET_SALE, ref_ptr<CUserData>(new CUserData(int32_t{3})));
    Tell(*selling, KXObjects::ETelegramID::MARKET_SALE, Pair(9999, 3));
    Tell(*selling, KXObjects::ETelegramID::MARKET_SALE, Pair(-1, 3));
    EXPECT_EQ(selling->GetSellLeft(), 5);
    // The three warnings are for the wrong payload, food 9999 and food -1. The FOOD_COUNTED
    // telegram is passed over without one.
    EXPECT_EQ(log.Count("WARNING: food telegram 67"), 3);
    // Any food counts for a selling goal.
    Tell(*selling, KXObjects::ETelegramID::MARKET_SALE, Pair(kGrape, 2));
    EXPECT_EQ(selling->GetPanelText(), "Sell 3 more");
    // Nine sold with three to go: the rest stops at 0 instead of becoming -6.
    Tell(*selling, KXObjects::ETelegramID::MARKET_SALE, Pair(kApple, 9));
    EXPECT_EQ(selling->GetSellLeft(), 0);
    EXPECT_TRUE(selling->IsComplete());
    // With nothing missing the text goes back to the whole goal of 5, as it did for the earning
    // goal.
    EXPECT_EQ(selling->GetPanelText(), "Sell 5 more");

    // Earnings that overflow 32 bits still lower the goal to 0 instead of wrapping.
    const ref_ptr<CMarketTask> huge(new CMarketTask(&level));
    huge->SetMoneyCounters(std::numeric_limits<int32_t>::max());
    // The earnings are 60 times the largest 32-bit number, which has to be worked out in a wider
    // type and then limited.
    Tell(*huge, KXObjects::ETelegramID::MARKET_SALE, Pair(kCake, std::numeric_limits<int32_t>::max()));
    EXPECT_EQ(huge->GetEarnLeft(), 0);

    earn->Update(0.5f);
    const ref_ptr<CMarketTask> back = RoundTrip(earn);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetEarnGoal(), 100);
    EXPECT_EQ(back->GetEarnLeft(), 0);
    // The counter that was never set reads back as -1, which keeps "no selling goal" apart from a
    // goal of 0.
    EXPECT_EQ(back->GetSellGoal(), -1);
    EXPECT_TRUE(back->IsDone());
    EXPECT_FLOAT_EQ(back->GetTimer().time, 0.5f);
}

TEST_F(TaskFoodTest, AFoodLineCountsBothStoresAndFinishingTakesFromTheStorageFirst)
{
    level.GetFoodStorage().Add(kApple, 3);
    level.GetMarketStorage().Add(kApple, 4);
    const ref_ptr<TaskCollectFood> task(new TaskCollectFood(&level));
    const ref_ptr<CSubTaskFoodItem> apples = Line(&level, kApple, 5);
    task->AddItem(apples);
    EXPECT_TRUE(apples->IsCollect());
    // Progress is the sum of both stores, 3 + 4, and is not limited to the five needed.
    EXPECT_EQ(apples->GetProgress(), 7);
    EXPECT_TRUE(task->IsComplete());
    // A collection leaves the food where it is; the line itself takes 3 from the storage and 2 from
    // the market.
    task->OnFinished();
    EXPECT_EQ(level.GetFoodStorage().CountOf(kApple), 3);
    apples->OnFinished();
    // The food storage is emptied first, and the market gives just the 2 of 5 that are still
    // missing, which leaves it with 2.
    EXPECT_EQ(level.GetFoodStorage().CountOf(kApple), 0);
    EXPECT_EQ(level.GetMarketStorage().CountOf(kApple), 2);
    // Short everywhere: what there is is taken and the rest logged.
    OstrelTest::CLogCapture log;
    // The line again wants 5, but the storage is empty and the market holds 2. It takes those, and
    // the shortfall appears in the log as 2 - 5 = -3.
    apples->OnFinished();
    EXPECT_EQ(level.GetMarketStorage().CountOf(kApple), 0);
    EXPECT_TRUE(log.Contains("Pick Food:FOOD_APPLE from market -3 remain"));
}

TEST_F(TaskFoodTest, ACookingTaskCountsOnlyWhatIsObtainedAfterItIsMadeAndIsAnotherGoalThanACollection)
{
    // Ten cakes in stock before the task exists. A collection of two would be complete at once,
    // but a cooking task must not count them.
    level.GetFoodStorage().Add(kCake, 10);
    const ref_ptr<TaskCookFood> cook(new TaskCookFood(&level));
    const ref_ptr<CSubTaskFoodItem> cakes = Line(&level, kCake, 2);
    cook->AddItem(cakes);
    // Nobody sets this on the line directly: adding it to a cooking task turns it from reading the
    // stores to counting telegrams.
    EXPECT_FALSE(cakes->IsCollect());
    EXPECT_TRUE(cakes->IsCountingEvents());
    EXPECT_FALSE(cook->IsComplete());
    // Five apples do not advance a line for cakes; the food in the telegram must match.
    Tell(*cook, KXObjects::ETelegramID::FOOD_COUNTED, Pair(kApple, 5));
    Tell(*cook, KXObjects::ETelegramID::FOOD_COUNTED, Pair(kCake, 1));
    EXPECT_FALSE(cook->IsComplete());
    Tell(*cook, KXObjects::ETelegramID::FOOD_COUNTED, Pair(kCake, 1));
    EXPECT_TRUE(cook->IsComplete());

    const ref_ptr<TaskCollectFood> collect(new TaskCollectFood(&level));
    collect->AddItem(Line(&level, kCake, 2));
    // Both hold the same line, two cakes, so the kind of task alone makes them different goals.
    // That is why the manager below keeps both instead of returning the first for the second.
    EXPECT_FALSE(collect->IsSameAs(*cook));
    EXPECT_FALSE(cook->IsSameAs(*collect));
    EXPECT_EQ(manager->AddTask(collect), collect);
    EXPECT_EQ(manager->AddTask(cook), cook);
    EXPECT_EQ(manager->GetTaskCount(), 2);

    // Read back mid-cooking: the line keeps its count and its way of counting.
    const ref_ptr<TaskCookFood> back = RoundTrip(cook);
    ASSERT_NE(back, nullptr);
    const ref_ptr<CSubTaskFoodItem> line = back->GetTaskAs<CSubTaskFoodItem>(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetFood(), kCake);
    EXPECT_EQ(line->GetEventCount(), 2);
    EXPECT_TRUE(line->IsCountingEvents());
    EXPECT_TRUE(back->IsComplete());
}

TEST_F(TaskFoodTest, TheNeedsMarkTheFoodTableAndListTheReceipts)
{
    CFoodTables& tables = GetFoodTables();
    level.GetFoodStorage().Add(kApple, 2);
    level.GetFoodStorage().Add(kCake, 1);
    const ref_ptr<TaskCollectFood> collect(new TaskCollectFood(&level));
    collect->AddItem(Line(&level, kApple, 5));
    const ref_ptr<TaskCookFood> cook(new TaskCookFood(&level));
    cook->AddItem(Line(&level, kCake, 3));
    manager->AddTask(collect);
    manager->AddTask(cook);
    // Two updates in a row must give the same numbers. If the marks were not reset before each
    // recount, the second pass would double them.
    for (int frame = 0; frame < 2; ++frame) {
        level.UpdateTaskNeeds();
        // A gathered plain food is needed in full however much is held, and wanted.
        EXPECT_EQ(tables.foodItems[kApple].taskFlag, 1);
        // Cooking counts from 0: 3 cakes needed, each of 2 apples and an egg.
        EXPECT_EQ(tables.foodItems[kCake].taskCount, 3);
        EXPECT_EQ(tables.foodItems[kCake].taskFlag, 0);
        // Five apples to gather plus two for each of three cakes make 11. The two apples in the
        // storage are not taken off.
        EXPECT_EQ(tables.foodItems[kApple].taskCount, 5 + 3 * 2);
        EXPECT_EQ(tables.foodItems[kEgg].taskCount, 3);
        const std::vector<STaskNeed>& needs = level.GetTaskNeeds();
        ASSERT_EQ(needs.size(), 2u) << frame;
        // A plain food has no receipt of its own, so its need comes as a made-up one with id -1
        // and a single ingredient. Its amount is what is missing: 5 wanted less 2 held is 3.
        EXPECT_EQ(needs[0].receipt->id, -1);
        EXPECT_EQ(needs[0].count, 1);
        ASSERT_EQ(needs[0].receipt->ingredients.size(), 1u);
        EXPECT_EQ(needs[0].receipt->ingredients[0].food, kApple);
        EXPECT_EQ(needs[0].receipt->ingredients[0].count, 3);
        EXPECT_EQ(needs[1].receipt, tables.receipts.Get(kCake));
        // The cake already in the storage does not lower this, since a cooking task counts only
        // what is made after it began.
        EXPECT_EQ(needs[1].count, 3);
    }
    // A product without a receipt reports itself and logs once.
    manager->RemoveAt(1);
    // Removed from the back, so index 0 still means the collection after the first removal.
    manager->RemoveAt(0);
    const ref_ptr<TaskCookFood> pie(new TaskCookFood(&level));
    // The fixture's table has a receipt for the cake alone, so the yogurt is a product nobody can
    // break down into ingredients.
    pie->AddItem(Line(&level, EFoodItem::RC_YOGURT, 2));
    manager->AddTask(pie);
    OstrelTest::CLogCapture log;
    level.UpdateTaskNeeds();
    // The second update is there for the log check below: the missing receipt is reported once,
    // not on each update.
    level.UpdateTaskNeeds();
    EXPECT_EQ(tables.foodItems[EFoodItem::RC_YOGURT].taskCount, 2);
    EXPECT_TRUE(level.GetTaskNeeds().empty());
    EXPECT_EQ(log.Count("has no receipt"), 1);
    // A line of no list reports what it lacks itself.
    const ref_ptr<CSubTaskFoodItem> line = Line(&level, kGrape, 4);
    std::vector<STaskNeed> needs;
    line->AddFoodNeeds(needs);
    EXPECT_EQ(tables.foodItems[kGrape].taskCount, 4);
}

TEST_F(TaskFoodTest, TheSellTaskCountsItsFoodSoldRaisesTheGrapeEventAndFillsTheSellPanel)
{
    const ref_ptr<CSellFoodTask> task(new CSellFoodTask(&level, kGrape, 10));
    EXPECT_EQ(task->GetState(), CTaskBase::STATE_ACTIVE);
    // Ten grapes at a price of 6 each.
    EXPECT_EQ(task->GetReward(), 60);
    Tell(*task, KXObjects::ETelegramID::MARKET_SALE, Pair(kApple, 9));
    // Grapes obtained are not grapes sold, so this telegram must not count even though the food
    // fits.
    Tell(*task, KXObjects::ETelegramID::FOOD_COUNTED, Pair(kGrape, 9));
    Tell(*task, KXObjects::ETelegramID::MARKET_SALE, Pair(kGrape, 6));
    // A second telegram id also counts as a sale: 6 + 3 makes the nine that the panel shows below.
    Tell(*task, CSellFoodTask::kOtherSaleTelegram, Pair(kGrape, 3));
    EXPECT_FALSE(task->IsComplete());
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::_10_BERRYS_SELLED), 0);
    Draw(*task, false);
    EXPECT_EQ(sell->heading, "Sell");
    EXPECT_EQ(sell->food, kGrape);
    EXPECT_EQ(sell->amount, "9/10");
    Tell(*task, KXObjects::ETelegramID::MARKET_SALE, Pair(kGrape, 3));
    // The level event is still 0 at nine sold and is raised by the sale that takes the count past
    // ten.
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::_10_BERRYS_SELLED), 1);
    EXPECT_TRUE(task->IsComplete());
    // Twelve sold of ten show as ten.
    Draw(*task, false);
    EXPECT_EQ(sell->amount, "10/10");
    EXPECT_EQ(task->GetLeft(), 0);
    EXPECT_EQ(sell->draws, 2);
    // One sell task at a time, whatever its food.
    EXPECT_EQ(manager->AddTask(task), task);
    // The manager hands back the grape task for an apple task, so the new one is dropped and its
    // amount of 3 is lost.
    EXPECT_EQ(manager->AddTask(ref_ptr<CTaskBase>(new CSellFoodTask(&level, kApple, 3))), task);

    const ref_ptr<CSellFoodTask> back = RoundTrip(task);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFood(), kGrape);
    EXPECT_EQ(back->GetTotal(), 10);
    EXPECT_EQ(back->GetLeft(), 0);
    EXPECT_TRUE(back->IsComplete());
}

TEST_F(TaskFoodTest, AContractWaitsThreeSecondsPaysItsBonusAndTakesTheFoodOrRunsOutTakingNothing)
{
    const ref_ptr<FoodContractTask> order(new FoodContractTask(&level, 30, 0, true, 20.0f, 60.0f));
    order->AddItem(Line(&level, kApple, 2));
    level.GetFoodStorage().Add(kApple, 2);
    level.SetMoney(100);
    // The food is in the storage from the start, so the waiting time alone keeps the contract open
    // at 2.9 seconds.
    order->Update(2.9f);
    EXPECT_FALSE(order->IsComplete());
    order->Update(0.1f);
    EXPECT_TRUE(order->IsComplete());
    EXPECT_EQ(order->GetReward(), 30);
    // Payment happens on entering the removed state, not when the contract becomes complete: 100 +
    // 30 gives 130, and both apples leave the storage.
    order->SetState(CTaskBase::STATE_REMOVED);
    EXPECT_EQ(level.GetMoney(), 130);
    EXPECT_EQ(level.GetFoodStorage().CountOf(kApple), 0);

    const ref_ptr<CPickFoodTask> late(new CPickFoodTask(&level, 30, 0, 5.0f));
    late->AddItem(Line(&level, kApple, 2));
    level.GetFoodStorage().Add(kApple, 1);
    // Reaching the limit of 5 seconds exactly is still in time; the contract expires only beyond
    // it.
    late->Update(5.0f);
    EXPECT_EQ(late->GetState(), CTaskBase::STATE_ACTIVE);
    late->Update(0.5f);
    // An expired contract ends in the same state as a fulfilled one, but neither the bonus is paid
    // nor the one apple taken.
    EXPECT_EQ(late->GetState(), CTaskBase::STATE_REMOVED);
    EXPECT_EQ(level.GetMoney(), 130);
    EXPECT_EQ(level.GetFoodStorage().CountOf(kApple), 1);

    // "time" 0 is no limit.
    const ref_ptr<FoodContractTask> open(new FoodContractTask(&level, 0, 0, true, 0.0f, 60.0f));
    open->AddItem(Line(&level, kApple, 9));
    // Nine apples are wanted and too few are in stock, so the task cannot complete, and a limit
    // would be the one thing able to end it.
    open->Update(1000.0f);
    EXPECT_EQ(open->GetState(), CTaskBase::STATE_ACTIVE);
    EXPECT_FLOAT_EQ(open->GetTimeFraction(), 0.0f);
}

TEST_F(TaskFoodTest, TheRewardIsTheNextMultipleOfFiveOfAFifthOfTheScaledWorth)
{
    const ref_ptr<FoodContractTask> order(new FoodContractTask(&level));
    order->AddItem(Line(&level, kApple, 3));
    const struct {
        float factor;
        int32_t reward;
    } cases[] = {{1.0f, 30}, {0.7f, 25}, {0.0f, 0}, {std::nanf(""), 0}, {1e30f, std::numeric_limits<int32_t>::max()}};
    for (const auto& item : cases) {
        EXPECT_EQ(order->ComputeReward(item.factor), item.reward) << item.factor;
    }
}

TEST_F(TaskFoodTest, TheContractPanelShowsTwoLinesTheirProgressAndTheTimeLeftOnlyOnTheStrip)
{
    const ref_ptr<FoodContractTask> order(new FoodContractTask(&level, 30, 0, true, 20.0f, 60.0f));
    order->AddItem(Line(&level, kApple, 5));
    order->AddItem(Line(&level, kEgg, 2));
    // The panel has room for two lines, so this third one is part of the contract but never
    // reaches SetItems.
    order->AddItem(Line(&level, kGrape, 1));
    level.GetFoodStorage().Add(kApple, 3);
    level.GetFoodStorage().Add(kEgg, 7);
    order->Update(5.0f);
    Draw(*order, false);
    EXPECT_TRUE(contract->showProgress);
    // Apples show 3 of 5. Seven eggs are held but two are needed, so the progress shown is limited
    // to 2.
    EXPECT_EQ(contract->items, (std::vector<int32_t>{kApple, 3, 5, kEgg, 2, 2}));
    EXPECT_EQ(contract->caption, "Bring");
    // Five of 20 seconds are gone, so 15 / 20 of the bar is left.
    EXPECT_FLOAT_EQ(contract->fraction, 0.75f);
    EXPECT_TRUE(contract->barVisible);
    // The complete dialog: needed amounts only, no bar.
    Draw(*order, true);
    EXPECT_FALSE(contract->showProgress);
    EXPECT_FALSE(contract->barVisible);
    // Past the limit the bar is empty, never negative.
    order->Update(30.0f);
    Draw(*order, false);
    // After 35 of 20 seconds the plain result would be -0.75.
    EXPECT_FLOAT_EQ(contract->fraction, 0.0f);

    const ref_ptr<TaskCookFood> cook(new TaskCookFood(&level));
    cook->AddItem(Line(&level, kCake, 4));
    Draw(*cook, false);
    // A task with one line fills the second slot with food -1 and zeros, so nothing stays in the
    // panel from the task drawn before.
    EXPECT_EQ(contract->items, (std::vector<int32_t>{kCake, 0, 4, -1, 0, 0}));
    EXPECT_EQ(contract->caption, "Cook");
    EXPECT_FALSE(contract->barVisible);
    // A task without lines draws the panel empty.
    const ref_ptr<TaskCollectFood> empty(new TaskCollectFood(&level));
    Draw(*empty, false);
    EXPECT_EQ(contract->items, (std::vector<int32_t>{-1, 0, 0, -1, 0, 0}));
    EXPECT_EQ(contract->caption, "");
    // Each of the five Draw calls in this test reached the panel, the one for the task without
    // lines included.
    EXPECT_EQ(contract->draws, 5);
}

TEST_F(TaskFoodTest, AContractReadBackKeepsItsLinesTimesAndSerialIds)
{
    const ref_ptr<CPickFoodTask> order(new CPickFoodTask(&level, 30, 5, 40.0f));
    const ref_ptr<CSubTaskFoodItem> apples = Line(&level, kApple, 2);
    order->AddItem(apples);
    order->AddItem(Line(&level, kCake, 1));
    order->Update(12.5f);
    const ref_ptr<CPickFoodTask> back = RoundTrip(order);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetSerialId(), order->GetSerialId());
    EXPECT_EQ(back->GetBonus(), 30);
    EXPECT_EQ(back->GetPenalty(), 5);
    EXPECT_TRUE(back->IsTimed());
    EXPECT_FLOAT_EQ(back->GetTime(), 40.0f);
    // This kind of contract takes no letter time in its constructor, and it has to come back as
    // -1, not as 0.
    EXPECT_FLOAT_EQ(back->GetLetterTime(), -1.0f);
    EXPECT_FLOAT_EQ(back->GetActiveTime(), 12.5f);
    ASSERT_EQ(back->GetCount(), 2);
    const ref_ptr<CSubTaskFoodItem> line = back->GetTaskAs<CSubTaskFoodItem>(0);
    // The lines keep their own ids too, so other records that refer to a line still find it after
    // loading.
    EXPECT_EQ(line->GetSerialId(), apples->GetSerialId());
    EXPECT_EQ(line->GetFood(), kApple);
    EXPECT_EQ(line->GetCount(), 2);
    EXPECT_TRUE(line->IsCollect());
}

TEST_F(TaskFoodTest, DamagedRecordsFailOrKeepDefinedValues)
{
    const ref_ptr<CSubTaskFoodItem> line = Line(&level, kApple, 4);
    const std::vector<uint8_t> bytes = Save([&](Ostrel::CArchive& archive) { line->Serialize(archive); });
    // Reads the record into a new line that already has the given food and a count of 0, and
    // returns the exception's text. The starting food matters because an unknown name leaves it in
    // place.
    const auto read = [&](const std::vector<uint8_t>& record, int32_t food) {
        const ref_ptr<CSubTaskFoodItem> target = Line(&level, food, 0);
        return Thrown([&] { Load(record, [&](Ostrel::CArchive& archive) { target->Serialize(archive); }); });
    };
    // The record names the apple, which replaces the -1 the target started with, so the check of
    // the food passes.
    EXPECT_EQ(read(bytes, -1), "(none)");
    // An unknown food name keeps the field: a line that had a food keeps it, the registry's -1 is
    // refused by name.
    std::vector<uint8_t> unknown = bytes;
    const std::string name = "FOOD_APPLE";
    // The food is saved by name, so the text can be found in the bytes. Changing one letter keeps
    // the length, and with it all chunk sizes, valid.
    const auto at = std::search(unknown.begin(), unknown.end(), name.begin(), name.end());
    ASSERT_NE(at, unknown.end());
    *(at + 5) = 'X';
    EXPECT_EQ(read(unknown, kEgg), "(none)");
    EXPECT_NE(read(unknown, -1).find("outside the food table"), std::string::npos);
    // Version 0 held the food and the count as two numbers.
    std::vector<uint8_t> old = Save([&](Ostrel::CArchive& archive) {
        ref_ptr<CTaskBase>(new CTaskBase(&level))->Serialize(archive);
        // Builds the old layout by hand: the common record first, then an item chunk marked
        // version 0 whose food is a number and not a name.
        archive.BeginChunk(Ostrel::CFileChunk(CSubTaskFoodItem::kItemChunk, 0));
        int32_t food = 99;
        int32_t count = 3;
        archive.SerializeInt(food);
        archive.SerializeInt(count);
        bool flag = false;
        KXCommands::ChunkIO::SerializeByte(archive, flag);
        int32_t events = 0;
        archive.SerializeInt(events);
        KXCommands::ChunkIO::SerializeByte(archive, flag);
        archive.EndChunk();
    });
    // A bad number is treated more strictly than an unknown name: the read throws and names food
    // 99 instead of keeping the apple the target had.
    EXPECT_NE(read(old, kApple).find("food 99"), std::string::npos);

    // Each kind's own chunk id is checked.
    const ref_ptr<CTaskBase> kinds[] = {
        ref_ptr<CTaskBase>(new CTaskEarnMoney(&level, 1, 5)),
        ref_ptr<CTaskBase>(new CMarketTask(&level)),
        ref_ptr<CTaskBase>(new CSellFoodTask(&level, kApple, 3)),
        ref_ptr<CTaskBase>(new FoodContractTask(&level, 1, 2, true, std::nanf(""), 60.0f)),
        ref_ptr<CTaskBase>(new CPickFoodTask(&level, 1, 2, 3.0f)),
        line,
    };
    for (const ref_ptr<CTaskBase>& task : kinds) {
        const std::vector<uint8_t> record = Save([&](Ostrel::CArchive& archive) { task->Serialize(archive); });
        // Cut short anywhere, the record fails instead of reading past its end.
        for (size_t size = 0; size + 1 < record.size(); size += 5) {
            const std::vector<uint8_t> cut(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(size));
            // The cut record is read back into the very task that wrote it, and that task must
            // still be able to read the whole record after the loop.
            EXPECT_NE(Thrown([&] { Load(cut, [&](Ostrel::CArchive& archive) { task->Serialize(archive); }); }),
                      "(none)")
                << CTaskBase::GetClassName(*task) << " " << size;
        }
        EXPECT_EQ(Thrown([&] { Load(record, [&](Ostrel::CArchive& archive) { task->Serialize(archive); }); }),
                  "(none)")
            << CTaskBase::GetClassName(*task);
    }
    // A NaN limit is no limit.
    const ref_ptr<FoodContractTask> nan(new FoodContractTask(&level, 1, 2, true, std::nanf(""), 60.0f));
    nan->AddItem(Line(&level, kApple, 1));
    // Comparisons with NaN are false, so a test for time past the limit never fires; the fraction
    // below has to be guarded separately to give 0.
    nan->Update(100.0f);
    EXPECT_EQ(nan->GetState(), CTaskBase::STATE_ACTIVE);
    EXPECT_FLOAT_EQ(nan->GetTimeFraction(), 0.0f);
    // A wrong id in place of the contract's chunk.
    CTaskBase::ClearSerializedTasks();
    std::vector<uint8_t> wrong = Save([&](Ostrel::CArchive& archive) { nan->Serialize(archive); });
    // Without this clear the apple line would count as already written, and the list saved next
    // would hold a short reference to it. Its length would then no longer match the start of the
    // full record.
    CTaskBase::ClearSerializedTasks();
    // The qualified call skips the override and writes just the list's part, which is also how the
    // full record begins. Its length is therefore the offset of the contract's own chunk.
    const std::vector<uint8_t> list = Save([&](Ostrel::CArchive& archive) { nan->CTaskList::Serialize(archive); });
    CTaskBase::ClearSerializedTasks();
    ASSERT_LT(list.size(), wrong.size());
    // Flips the lowest bit of the first byte of the contract chunk's id, leaving the list's part
    // before it intact, so the failure comes from the contract's own check.
    wrong[list.size()] ^= 0x01;
    EXPECT_NE(Thrown([&] { Load(wrong, [&](Ostrel::CArchive& archive) { nan->Serialize(archive); }); }), "(none)");
}

} // namespace
