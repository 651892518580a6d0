// The level's task list: one task per goal, completing by index, the finishing display of 2.1
// seconds and the tasks that end themselves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXObjects::CKXTaskManager;
using KXObjects::CTaskBase;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;

// Records when the list lets it go.
class CJournalTask : public CTaskBase {
public:
    explicit CJournalTask(std::vector<std::string>& journal, std::string name, int32_t stateAfterFinish = STATE_REMOVED)
        : m_journal(journal), m_name(std::move(name)), m_stateAfterFinish(stateAfterFinish)
    {
    }
    void OnFinished() override
    {
        m_journal.push_back(m_name + ":finished");
        SetState(m_stateAfterFinish);
    }
    void ReleaseTarget() override { m_journal.push_back(m_name + ":released"); }
    // Every journal task is its own goal.
    bool IsSameAs(const CTaskBase& other) const override { return &other == this; }

private:
    std::vector<std::string>& m_journal;
    std::string m_name;
    int32_t m_stateAfterFinish;
};

TEST(TaskManagerTest, CompleteTaskStartsFinishingOnceAndRejectsIndexesOutsideTheList)
{
    ref_ptr<CKXTaskManager> manager = new CKXTaskManager();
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
    manager->CompleteTask(1);
    EXPECT_EQ(second->GetFinishTime(), 1.5f);

    EXPECT_EQ(Thrown([&] { manager->CompleteTask(2); }),
              "CKXTaskManager::CompleteTask: task index 2 outside 0..1");
    EXPECT_EQ(Thrown([&] { manager->CompleteTask(-1); }),
              "CKXTaskManager::CompleteTask: task index -1 outside 0..1");
}

TEST(TaskManagerTest, AnEqualOpenTaskIsKeptInsteadOfASecondOne)
{
    ref_ptr<CKXTaskManager> manager = new CKXTaskManager();
    ref_ptr<CTaskBase> buy = new KXTasks::CKXBuyTask(nullptr, 5);
    EXPECT_EQ(manager->AddTask(buy), buy);
    EXPECT_EQ(manager->AddTask(ref_ptr<CTaskBase>(new KXTasks::CKXBuyTask(nullptr, 5))), buy);
    ref_ptr<CTaskBase> other = new KXTasks::CKXBuyTask(nullptr, 7);
    EXPECT_EQ(manager->AddTask(other), other);
    EXPECT_EQ(manager->AddTask(nullptr), nullptr);
    EXPECT_EQ(manager->GetTaskCount(), 2);

    other->SetIdText("second");
    EXPECT_EQ(manager->FindTaskById("second"), other);
    EXPECT_EQ(manager->FindTaskById("third"), nullptr);
}

TEST(TaskManagerTest, ACompletedTaskShowsFinishingFor2Point1SecondsThenLeaves)
{
    std::vector<std::string> journal;
    ref_ptr<CKXTaskManager> manager = new CKXTaskManager();
    ref_ptr<CTaskBase> reached = new CJournalTask(journal, "reached");
    ref_ptr<CTaskBase> open = new CJournalTask(journal, "open");
    ref_ptr<CTaskBase> ended = new CJournalTask(journal, "ended");
    ref_ptr<CTaskBase> stays = new CJournalTask(journal, "stays", CTaskBase::STATE_ACTIVE);
    for (const ref_ptr<CTaskBase>& task : {reached, open, ended, stays}) {
        manager->AddTask(task);
    }
    reached->SetComplete(true);
    stays->SetComplete(true);
    // A task that ends itself leaves in the same pass, without its finishing display.
    ended->SetState(CTaskBase::STATE_REMOVED);

    manager->Update(0.0f, 0.0f);
    EXPECT_EQ(journal, std::vector<std::string>{"ended:released"});
    EXPECT_EQ(reached->GetState(), CTaskBase::STATE_FINISHING);
    EXPECT_EQ(open->GetState(), CTaskBase::STATE_ACTIVE);
    EXPECT_EQ(manager->GetTaskCount(), 3);

    manager->Update(2.0f, 0.0f);
    EXPECT_EQ(manager->GetTaskCount(), 3);
    EXPECT_FLOAT_EQ(open->GetActiveTime(), 2.0f);
    manager->Update(0.2f, 0.0f);
    EXPECT_EQ(journal, (std::vector<std::string>{"ended:released", "reached:finished", "reached:released",
                                                 "stays:finished"}));
    EXPECT_EQ(reached->GetState(), CTaskBase::STATE_REMOVED);
    // A task whose OnFinished puts it back into another state stays listed.
    ASSERT_EQ(manager->GetTaskCount(), 2);
    EXPECT_EQ(manager->GetTask(0), open);
    EXPECT_EQ(manager->GetTask(1), stays);

    manager->OnShutdown();
    EXPECT_EQ(manager->GetTaskCount(), 0);
}

} // namespace
