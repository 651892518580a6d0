// The level's task list: completing a task by index.
#include <gtest/gtest.h>

#include "engine/foundation/RefCounted.h"
#include "game/world/tasks/KXTaskManager.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXObjects::CKXTaskManager;
using KXObjects::CTaskBase;
using Ostrel::ref_ptr;
using OstrelTest::Thrown;

TEST(TaskManagerTest, CompleteTaskStartsFinishingOnceAndRejectsIndexesOutsideTheList)
{
    ref_ptr<CKXTaskManager> manager = new CKXTaskManager();
    ref_ptr<CTaskBase> first = new CTaskBase();
    ref_ptr<CTaskBase> second = new CTaskBase();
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

} // namespace
