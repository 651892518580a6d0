// The level's task list: one task per goal, completing by index, the finishing display of 2.1
// seconds and the tasks that end themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/tasks/TaskArchive.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXObjects::CKXTaskManager;
using KXTasks::CTaskBase;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;

// Records when the list lets it go.
class CJournalTask : public CTaskBase {
public:
    // The journal is kept by reference, so it must be declared before the tasks and the manager
    // and outlive them. The last argument is the state OnFinished leaves behind, which decides
    // whether the list drops the task.
    explicit CJournalTask(std::vector<std::string>& journal, std::string name, int32_t stateAfterFinish = STATE_REMOVED)
        : CTaskBase(nullptr), m_journal(journal), m_name(std::move(name)), m_stateAfterFinish(stateAfterFinish)
    {
        InitState(STATE_ACTIVE);
    }
    bool IsComplete() const override { return m_complete; }
    void SetComplete(bool complete) { m_complete = complete; }
    // Called by the manager when the finishing display is over or the task has ended itself. The
    // manager looks at the state set here: STATE_REMOVED leaves the list, another state keeps the
    // task in it.
    void OnFinished() override
    {
        m_journal.push_back(m_name + ":finished");
        InitState(m_stateAfterFinish);
    }
    void ReleaseTarget() override { m_journal.push_back(m_name + ":released"); }
    void OnEvent(KXObjects::CTelegram* telegram) override
    {
        m_journal.push_back(m_name + ":heard " + std::to_string(telegram->GetId()));
    }
    // Every journal task is its own goal.
    bool IsSameAs(const CTaskBase& other) const override { return &other == this; }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
    int32_t m_stateAfterFinish;
    bool m_complete = false;
};

// Covers completing by position: the first call starts the finishing, a repeated one changes
// nothing, and a bad index throws.
TEST(TaskManagerTest, CompleteTaskStartsFinishingOnceAndRejectsIndexesOutsideTheList)
{
    ref_ptr<CKXTaskManager> manager = new CKXTaskManager();
    // Items 5 and 6 make two different goals; equal ones would be merged by AddTask and index 1
    // would not exist.
    ref_ptr<CTaskBase> first = new KXTasks::CKXBuyTask(nullptr, 5);
    ref_ptr<CTaskBase> second = new KXTasks::CKXBuyTask(nullptr, 6);
    manager->AddTask(first);
    manager->AddTask(second);

    manager->CompleteTask(1);
    EXPECT_EQ(first->GetState(), CTaskBase::STATE_ACTIVE);
    EXPECT_EQ(second->GetState(), CTaskBase::STATE_FINISHING);
    EXPECT_EQ(second->GetFinishTime(), 0.0f);

    // A task already finishing keeps counting its time.
    second->SetFinishTime(1.5f);
    // If this second call set the time back to 0, repeated calls could keep the finishing display
    // from ever ending.
    manager->CompleteTask(1);
    EXPECT_EQ(second->GetFinishTime(), 1.5f);

    // With two tasks the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(Thrown([&] { manager->CompleteTask(2); }),
              "CKXTaskManager::CompleteTask: task index 2 outside 0..1");
    EXPECT_EQ(Thrown([&] { manager->CompleteTask(-1); }),
              "CKXTaskManager::CompleteTask: task index -1 outside 0..1");
}

// AddTask returns the task that the list really holds, so a caller must go on with the return
// value and not with the task it passed in.
TEST(TaskManagerTest, AnEqualOpenTaskIsKeptInsteadOfASecondOne)
{
    ref_ptr<CKXTaskManager> manager = new CKXTaskManager();
    ref_ptr<CTaskBase> buy = new KXTasks::CKXBuyTask(nullptr, 5);
    EXPECT_EQ(manager->AddTask(buy), buy);
    // The new task has the same goal as the listed one. It is dropped at the end of this line, and
    // the caller gets the old one.
    EXPECT_EQ(manager->AddTask(ref_ptr<CTaskBase>(new KXTasks::CKXBuyTask(nullptr, 5))), buy);
    ref_ptr<CTaskBase> other = new KXTasks::CKXBuyTask(nullptr, 7);
    EXPECT_EQ(manager->AddTask(other), other);
    // Null is handed back as null and is not listed, which is why the count below is still 2.
    EXPECT_EQ(manager->AddTask(nullptr), nullptr);
    EXPECT_EQ(manager->GetTaskCount(), 2);

    other->SetName("second");
    EXPECT_EQ(manager->FindTaskByName("second"), other);
    EXPECT_EQ(manager->FindTaskByName("third"), nullptr);
    // A null name finds buy, the first task, which was never given a name.
    EXPECT_EQ(manager->FindTaskByName(nullptr), buy);
}

// Four tasks take four ways through the same updates: reached finishes and leaves, open stays
// open, ended leaves at once, and stays finishes but remains listed.
TEST(TaskManagerTest, ACompletedTaskShowsFinishingFor2Point1SecondsThenLeaves)
{
    std::vector<std::string> journal;
    ref_ptr<CKXTaskManager> manager = new CKXTaskManager();
    ref_ptr<CJournalTask> reached = new CJournalTask(journal, "reached");
    ref_ptr<CJournalTask> open = new CJournalTask(journal, "open");
    ref_ptr<CJournalTask> ended = new CJournalTask(journal, "ended");
    ref_ptr<CJournalTask> stays = new CJournalTask(journal, "stays", CTaskBase::STATE_ACTIVE);
    // The order of adding fixes the order in the list, and with it the order of the journal
    // entries checked below.
    for (const ref_ptr<CJournalTask>& task : {reached, open, ended, stays}) {
        manager->AddTask(task);
    }
    reached->SetComplete(true);
    stays->SetComplete(true);
    // A task that ends itself leaves in the same pass, without its finishing display.
    ended->SetState(CTaskBase::STATE_REMOVED);

    // A step of zero seconds still changes states: reached goals begin finishing and the ended
    // task leaves, so the list goes from 4 to 3.
    manager->Update(0.0f, 0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"ended:finished", "ended:released"}));
    EXPECT_EQ(reached->GetState(), CTaskBase::STATE_FINISHING);
    EXPECT_EQ(open->GetState(), CTaskBase::STATE_ACTIVE);
    EXPECT_EQ(manager->GetTaskCount(), 3);

    // 2.0 seconds are less than 2.1, so both finishing tasks are still listed, while the open one
    // counts the time as active.
    manager->Update(2.0f, 0.0f);
    EXPECT_EQ(manager->GetTaskCount(), 3);
    EXPECT_FLOAT_EQ(open->GetActiveTime(), 2.0f);
    // 2.0 + 0.2 = 2.2 passes 2.1, so both displays end in this one pass.
    manager->Update(0.2f, 0.0f);
    // There is no "stays:released": only a task that leaves the list is told to release its
    // target.
    EXPECT_EQ(journal, (std::vector<std::string>{"ended:finished", "ended:released", "reached:finished",
                                                 "reached:released", "stays:finished"}));
    EXPECT_EQ(reached->GetState(), CTaskBase::STATE_REMOVED);
    // A task whose OnFinished puts it back into another state stays listed.
    ASSERT_EQ(manager->GetTaskCount(), 2);
    EXPECT_EQ(manager->GetTask(0), open);
    EXPECT_EQ(manager->GetTask(1), stays);

    // Shutting down empties the list, open tasks included.
    manager->OnShutdown();
    EXPECT_EQ(manager->GetTaskCount(), 0);
}

// Stands in for the desktop's menu stack: it refuses every change of menu state and reports
// whatever the test puts into blocked.
class CBlockingStack final : public KXMenu::IMenuStateStack {
public:
    bool SetMenuState(int32_t, bool) override { return false; }
    bool IsInputBlocked() override { return blocked; }

    bool blocked = true;
};

// Shows that a reached goal is held back and not lost while input is blocked, and that one
// telegram reaches every listed task.
TEST(TaskManagerTest, AReachedGoalWaitsWhileTheDesktopBlocksTheInputAndEveryTaskHearsTelegrams)
{
    std::vector<std::string> journal;
    CKXLevel level(nullptr, nullptr);
    CBlockingStack desktop;
    level.SetMenuStateStack(&desktop);
    ref_ptr<CKXTaskManager> manager = new CKXTaskManager();
    // This manager needs a level, since the menu stack that blocks the input hangs on it.
    manager->Init(&level, nullptr, 150);
    manager->Start();
    ref_ptr<CJournalTask> a = new CJournalTask(journal, "a");
    ref_ptr<CJournalTask> b = new CJournalTask(journal, "b");
    manager->AddTask(a);
    manager->AddTask(b);
    KXObjects::CTelegram telegram(nullptr, manager.get(), 80, nullptr, 0.0f);
    // The telegram is addressed to the manager, which passes it on in list order: a hears it
    // before b.
    EXPECT_TRUE(manager->HandleTelegram(&telegram));
    EXPECT_EQ(journal, (std::vector<std::string>{"a:heard 80", "b:heard 80"}));

    a->SetComplete(true);
    // A whole second passes with the goal reached, yet the state stays active because the input is
    // blocked.
    manager->Update(1.0f, 0.0f);
    EXPECT_EQ(a->GetState(), CTaskBase::STATE_ACTIVE);
    desktop.blocked = false;
    manager->Update(1.0f, 0.0f);
    EXPECT_EQ(a->GetState(), CTaskBase::STATE_FINISHING);
    manager->OnShutdown();
    // The desktop is declared after the level and so is destroyed first; the level must not keep a
    // pointer to it.
    level.SetMenuStateStack(nullptr);
}

// Saves a manager with two tasks, loads it over one that already has a task, then tries a record
// with a changed id.
TEST(TaskManagerTest, TheRecordHoldsTheTasksAndTheSerialCounterRestoredAfterThem)
{
    WorldTest::RegisterWorldTypes();
    // This is state of the class, not of one manager, so it is cleared around the save and the
    // load to keep one from seeing what the other left.
    KXTasks::CTaskBase::ClearSerializedTasks();
    ref_ptr<CKXTaskManager> manager = new CKXTaskManager();
    ref_ptr<CTaskBase> first = new KXTasks::CKXBuyTask(nullptr, 5);
    ref_ptr<CTaskBase> second = new KXTasks::CKXBuyTask(nullptr, 6);
    manager->AddTask(first);
    manager->AddTask(second);
    // Read after both tasks were made and before saving, so it is the value the record must bring
    // back.
    const int32_t next = CTaskBase::GetNextSerialId();
    const std::vector<uint8_t> bytes = TaskTest::Save([&](Ostrel::CArchive& archive) { manager->Serialize(archive); });
    KXTasks::CTaskBase::ClearSerializedTasks();
    // Tasks made since then move the counter on; loading puts the saved one back.
    ref_ptr<CTaskBase> later = new KXTasks::CKXBuyTask(nullptr, 7);
    ref_ptr<CKXTaskManager> loaded = new CKXTaskManager();
    // The list is not empty before loading. The count of 2 afterwards shows that loading replaces
    // the tasks and does not add to them.
    loaded->AddTask(later);
    EXPECT_EQ(TaskTest::Load(bytes, [&](Ostrel::CArchive& archive) { loaded->Serialize(archive); }), 0);
    KXTasks::CTaskBase::ClearSerializedTasks();
    ASSERT_EQ(loaded->GetTaskCount(), 2);
    EXPECT_EQ(loaded->GetTaskAs<KXTasks::CKXBuyTask>(0)->GetItem(), 5);
    EXPECT_EQ(loaded->GetTask(1)->GetSerialId(), second->GetSerialId());
    EXPECT_EQ(CTaskBase::GetNextSerialId(), next);

    // Another id in the manager's chunk's place.
    std::vector<uint8_t> wrong = bytes;
    // Bytes 8 and 9 form a 16-bit length, low byte first, and the manager's own chunk starts that
    // many bytes after the first 12. Bytes 0x20 and 0x01 would give 0x120 = 288, so own would be
    // 300.
    const size_t own = 12 + static_cast<size_t>(wrong[8] | wrong[9] << 8);
    // Proves that the computed place really holds the id's low byte. If the layout changes, the
    // test stops here and does not spoil some other byte.
    ASSERT_EQ(wrong[own], 0xC5);
    wrong[own] = 0xC6;
    EXPECT_EQ(Thrown([&] { TaskTest::Load(wrong, [&](Ostrel::CArchive& archive) { loaded->Serialize(archive); }); }),
              "");
    loaded->OnShutdown();
    manager->OnShutdown();
}

} // namespace
