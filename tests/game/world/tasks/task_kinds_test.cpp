// The goals the script hands over: which two are the same goal, the food tasks' value, the object
// watcher, and the save records of the common part and the watcher.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/RefCounted.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/tasks/TaskArchive.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXTasks::CTaskBase;
using KXObjects::IGameObject;
using Ostrel::ref_ptr;
using namespace KXTasks;
using OstrelTest::Thrown;
using TaskTest::Load;
using TaskTest::Save;

// Fills a freshly made task with one CSubTaskFoodItem per pair of food and count. The caller
// passes a bare pointer and must not keep or delete it, because the returned ref_ptr is what owns
// the task from here on.
ref_ptr<CTaskBase> Foods(TaskCollectFoodBase* task, std::vector<std::pair<int32_t, int32_t>> items)
{
    for (const auto& [food, count] : items) {
        task->AddItem(ref_ptr<CSubTaskFoodItem>(new CSubTaskFoodItem(nullptr, food, count)));
    }
    return ref_ptr<CTaskBase>(task);
}

TEST(TaskKindsTest, SameGoalAsOneTable)
{
    // Two separate objects, so the rows can tell "watches the same object" from "is the same kind
    // of task".
    const ref_ptr<IGameObject> house(new IGameObject);
    const ref_ptr<IGameObject> barn(new IGameObject);
    // A number of zero or less leaves that counter untouched, so market(3, -1) only sells and
    // market(-1, 500) only earns.
    const auto market = [](int32_t sell, int32_t earn) {
        auto* task = new CMarketTask(nullptr);
        if (sell > 0) {
            task->SetSellCounters(sell);
        }
        if (earn > 0) {
            task->SetMoneyCounters(earn);
        }
        return ref_ptr<CTaskBase>(task);
    };
    // The ref_ptrs in the table own the tasks made in its rows until the test ends. In the
    // contract rows, true with 0 against false with 30 does not separate two goals, while 10
    // against 15 in the second argument does.
    const struct {
        ref_ptr<CTaskBase> a;
        ref_ptr<CTaskBase> b;
        bool same;
    } cases[] = {
        {new CKXBuildTask(nullptr, 3), new CKXBuildTask(nullptr, 3), true},
        {new CKXBuildTask(nullptr, 3), new CKXBuyTask(nullptr, 3), false},
        {new CKXBuyTask(nullptr, 9), new CKXBuyTask(nullptr, 9), true},
        // The sell goal is not compared: one selling task at a time.
        {market(3, -1), market(5, -1), true},
        {market(-1, 500), market(-1, 400), false},
        {new CTaskEarnMoney(nullptr, 1, 100), new CTaskEarnMoney(nullptr, 1, 100), true},
        {new CTaskEarnMoney(nullptr, 1, 100), new CTaskEarnTechPoints(nullptr, 100), false},
        {new CTaskEarnTechPoints(nullptr, 40), new CTaskEarnTechPoints(nullptr, 41), false},
        {new CSellFoodTask(nullptr, 2, 3), new CSellFoodTask(nullptr, 4, 5), true},
        {new CTaskOnTrigger(nullptr, 7), new CTaskOnTrigger(nullptr, 7), true},
        {new CTaskOnTrigger(nullptr, 7), new CTaskOnTrigger(nullptr, 8), false},
        {new CFireDownTask(nullptr, house), new CFireDownTask(nullptr, house), true},
        {new CFireDownTask(nullptr, house), new CFireDownTask(nullptr, barn), false},
        {new CTaskObjectWatcher(nullptr, house), new CTaskObjectWatcher(nullptr, house), true},
        {new CTaskObjectWatcher(nullptr, house), new CTaskObjectWatcher(nullptr, barn), false},
        {Foods(new TaskCollectFood(nullptr), {{1, 2}, {3, 4}}), Foods(new TaskCollectFood(nullptr), {{1, 2}, {3, 4}}), true},
        {Foods(new TaskCollectFood(nullptr), {{1, 2}, {3, 4}}), Foods(new TaskCollectFood(nullptr), {{1, 2}, {3, 5}}), false},
        {Foods(new TaskCollectFood(nullptr), {{1, 2}}), Foods(new TaskCollectFood(nullptr), {{1, 2}, {3, 4}}), false},
        {Foods(new TaskCollectFood(nullptr), {{1, 2}}), Foods(new TaskCookFood(nullptr), {{1, 2}}), false},
        {Foods(new FoodContractTask(nullptr, 10, 5, true, 0.0f, 60.0f), {{1, 2}}),
         Foods(new FoodContractTask(nullptr, 10, 5, false, 30.0f, 60.0f), {{1, 2}}), true},
        {Foods(new FoodContractTask(nullptr, 10, 5, true, 0.0f, 60.0f), {{1, 2}}),
         Foods(new FoodContractTask(nullptr, 15, 5, true, 0.0f, 60.0f), {{1, 2}}), false},
        {Foods(new FoodContractTask(nullptr, 10, 5, true, 0.0f, 60.0f), {{1, 2}}),
         Foods(new CPickFoodTask(nullptr, 10, 5, 0.0f), {{1, 2}}), false},
    };
    // Each pair is asked both ways round. IsSameAs is virtual, so in a row of two kinds the second
    // question runs the other class's check, and a one-sided answer would let the result depend on
    // which task came first.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(cases[i].a->IsSameAs(*cases[i].b), cases[i].same) << "case " << i;
        EXPECT_EQ(cases[i].b->IsSameAs(*cases[i].a), cases[i].same) << "case " << i;
    }
}

TEST(TaskKindsTest, FoodValueIsAMultipleOfFiveAboveAFifthOfTheWorth)
{
    // The tables are shared by the whole process, so the food records are copied here and put back
    // at the end. The assign resets every record, which leaves the two prices below as the only
    // ones set by the test.
    CFoodTables& tables = GetFoodTables();
    const std::vector<CFoodItemInfo> saved = tables.foodItems;
    tables.foodItems.assign(CFoodTables::FOOD_RECORD_COUNT, CFoodItemInfo{});
    tables.foodItems[1].price = 4;
    tables.foodItems[2].price = 5;
    // 2 x 4 + 3 x 5 = 23.
    const ref_ptr<CTaskBase> task = Foods(new FoodContractTask(nullptr, 0, 0, true, 0.0f, 60.0f), {{1, 2}, {2, 3}});
    // The cast holds because Foods returns the very object it was given, here a FoodContractTask.
    const auto& contract = static_cast<const FoodContractTask&>(*task);
    // 23 x 1.5 = 34.5, which goes up to the next multiple of five, 35.
    EXPECT_EQ(contract.ComputeReward(1.5f), 35);
    // 23 x 1.0 = 23 goes up to 25, so the value can lie above the plain worth even at factor 1.
    EXPECT_EQ(contract.ComputeReward(1.0f), 25);
    EXPECT_EQ(contract.ComputeReward(0.0f), 0);
    // 23 x 1e30 does not fit into 32 bits. The result stops at INT32_MAX, which is itself no
    // multiple of five.
    EXPECT_EQ(contract.ComputeReward(1e30f), INT32_MAX);
    // An unknown food counts nothing.
    const ref_ptr<CTaskBase> unknown = Foods(new TaskCollectFood(nullptr), {{-1, 5}, {9999, 5}});
    EXPECT_EQ(static_cast<const TaskCollectFoodBase&>(*unknown).ComputeReward(2.0f), 0);
    // EXPECT failures do not leave the test, so this line still runs after one and later tests
    // find their records again.
    tables.foodItems = saved;
}

// Gives each test a level with one visible object under id 120, which the watchers find either by
// that id or by being handed the object.
class TaskWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        // The id is given before the object joins the level; 120 is the number the watchers below
        // look up.
        house->Init(&level, nullptr, 120);
        house->SetVisible(true);
        level.AddObject(house);
    }

    // Declared before house, so the level is built first and destroyed last: house receives its
    // address in Init.
    CKXLevel level{nullptr, nullptr};
    ref_ptr<IGameObject> house{new IGameObject};
};

// Follows one watcher through its whole life: finding the object, waiting on its counter,
// finishing, and losing the object.
TEST_F(TaskWatcherTest, TheObjectDecidesWhenTheGoalIsMet)
{
    ref_ptr<CTaskObjectWatcher> watcher(new CTaskObjectWatcher(&level, 120));
    EXPECT_EQ(watcher->GetObject(), house);
    EXPECT_EQ(watcher->GetState(), CTaskBase::STATE_ACTIVE);
    EXPECT_EQ(watcher->GetKindFlag(), 1);
    // Id 0 and the unused id 121 both give a watcher without an object instead of an error, so
    // code using GetObject has to expect null.
    EXPECT_EQ(ref_ptr<CTaskObjectWatcher>(new CTaskObjectWatcher(&level, 0))->GetObject(), nullptr);
    EXPECT_EQ(ref_ptr<CTaskObjectWatcher>(new CTaskObjectWatcher(&level, 121))->GetObject(), nullptr);

    EXPECT_TRUE(watcher->ShowTarget(true));
    // The default check: the object's counter down to 0.
    house->SetCounter(0);
    // The remaining time is written by hand, so the test and not the clock decides when the goal
    // is met.
    house->GetCounter()->remaining = 1.0f;
    // With 1.0 left on the counter the goal stays open, and the half second is added to the active
    // time.
    watcher->Update(0.5f);
    EXPECT_FALSE(watcher->IsComplete());
    EXPECT_FLOAT_EQ(watcher->GetActiveTime(), 0.5f);
    house->GetCounter()->remaining = 0.0f;
    watcher->Update(0.5f);
    EXPECT_TRUE(watcher->IsComplete());

    // This watcher is given the object itself instead of an id. In the finishing state it already
    // counts as complete before its first Update, and the time then goes into the finish time.
    ref_ptr<CTaskObjectWatcher> finishing(new CTaskObjectWatcher(&level, house));
    finishing->SetState(CTaskBase::STATE_FINISHING);
    EXPECT_TRUE(finishing->IsComplete());
    finishing->Update(0.25f);
    EXPECT_FLOAT_EQ(finishing->GetFinishTime(), 0.25f);

    // A hidden object cannot be shown as the target, although the watcher still holds it.
    house->SetVisible(false);
    EXPECT_FALSE(watcher->ShowTarget(true));
    // Lets go of the object. ShowTarget then has no object at all and must answer false just as it
    // does for a hidden one.
    watcher->ReleaseTarget();
    EXPECT_EQ(watcher->GetObject(), nullptr);
    EXPECT_FALSE(watcher->ShowTarget(true));
}

// Writes a watcher, reads it into another one, then feeds the reader three kinds of broken
// records.
TEST_F(TaskWatcherTest, SaveRecordsRoundTripAndAWrongChunkIsRefused)
{
    ref_ptr<CTaskObjectWatcher> watcher(new CTaskObjectWatcher(&level, 120));
    watcher->SetText("Mend the fence");
    watcher->SetDescription("south field");
    watcher->SetName("fence");
    watcher->SetHandOver(1);
    // Gives the active time a value that a new task would not have, so the check after loading
    // proves it came from the record.
    watcher->Update(3.0f);
    const std::vector<uint8_t> bytes = Save([&](Ostrel::CArchive& archive) { watcher->Serialize(archive); });

    // Made with id 0, so it starts without an object and with a serial number of its own. Both are
    // replaced by what the record holds.
    ref_ptr<CTaskObjectWatcher> restored(new CTaskObjectWatcher(&level, 0));
    Load(bytes, [&](Ostrel::CArchive& archive) { restored->Serialize(archive); });
    EXPECT_EQ(restored->GetSerialId(), watcher->GetSerialId());
    EXPECT_EQ(restored->GetText(), "Mend the fence");
    EXPECT_EQ(restored->GetDescription(), "south field");
    EXPECT_EQ(restored->GetName(), "fence");
    EXPECT_EQ(restored->GetHandOver(), 1);
    EXPECT_EQ(restored->GetKindFlag(), 1);
    EXPECT_FLOAT_EQ(restored->GetActiveTime(), 3.0f);
    EXPECT_EQ(restored->GetState(), CTaskBase::STATE_ACTIVE);
    // The same pointer is expected: loading finds the level's object again and does not make a
    // second one.
    EXPECT_EQ(restored->GetObject(), house);

    // The common chunk alone where the watcher's record belongs.
    ref_ptr<CTaskBase> plain(new CKXBuildTask(&level, 3));
    const std::vector<uint8_t> common = Save([&](Ostrel::CArchive& archive) { plain->Serialize(archive); });
    ref_ptr<CTaskObjectWatcher> target(new CTaskObjectWatcher(&level, 0));
    // "(none)" is the text for "nothing was thrown". Only the refusal matters here, not its
    // wording.
    EXPECT_NE(Thrown([&] { Load(common, [&](Ostrel::CArchive& archive) { target->Serialize(archive); }); }), "(none)");
    std::vector<uint8_t> wrongId = bytes;
    // The record begins with the chunk id, low byte first. 65228 is 0xFECC, so flipping the lowest
    // bit turns 0xCC into 0xCD and the id into 0xFECD, which is 65229.
    wrongId[0] ^= 0x01;
    EXPECT_EQ(Thrown([&] { Load(wrongId, [&](Ostrel::CArchive& archive) { target->Serialize(archive); }); }),
              "Wrong Chunk ID. Expected '65228', Receive: '65229'");
    // Cut short anywhere, the record fails instead of reading past its end.
    for (size_t size = 0; size < bytes.size(); size += 7) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_NE(Thrown([&] { Load(cut, [&](Ostrel::CArchive& archive) { target->Serialize(archive); }); }), "(none)")
            << size;
    }
}

// The counter belongs to the class and is shared by every kind of task, so the test compares with
// the number read at its start and not with a fixed one.
TEST(TaskKindsSerialTest, EveryNewTaskTakesTheNextSerialNumber)
{
    // Reading the next number does not use it up: the first task made afterwards gets exactly this
    // one.
    const int32_t next = CTaskBase::GetNextSerialId();
    ref_ptr<CTaskBase> a(new CKXBuyTask(nullptr, 1));
    ref_ptr<CTaskBase> b(new CSubTaskFoodItem(nullptr, 1, 2));
    EXPECT_EQ(a->GetSerialId(), next);
    EXPECT_EQ(b->GetSerialId(), next + 1);
    EXPECT_EQ(b->GetState(), CTaskBase::STATE_NEW);
}

} // namespace
