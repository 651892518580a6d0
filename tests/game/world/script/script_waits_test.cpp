// Waiting for time, purchases, level events, marks and the player's tasks and dialogs; setting
// marks and level events; freeing once-only keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/menu/MenuState.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "tests/game/world/tasks/NamedTask.h"
#include "tests/game/world/script/FlowTestSupport.h"
#include "tests/support/ExceptionText.h"

namespace {

using FlowTest::FloatOf;
using FlowTest::HasMark;
using FlowTest::Step;
using KXObjects::CUserData;

// The scripts of a test share the one level of m_world, so event flags, purchases and tasks set
// for one script are still there for the next.
class ScriptWaitTest : public ::testing::Test {
protected:
    // Hands the task to the level's manager and returns a reference to the same one, so a test can
    // change its state while a script waits for it.
    Ostrel::ref_ptr<KXTasks::CTaskBase> AddTask(const char* id)
    {
        const Ostrel::ref_ptr<KXTasks::CTaskBase> task(new TaskTest::CNamedTask);
        task->SetName(id);
        m_world.Level().GetTaskManager()->AddTask(task);
        return task;
    }

    FlowTest::CScriptLevel m_world;
};

// The rows put two conditions on one wait and show which of them counts: with time and trigger,
// the raised event does not end the wait early.
TEST_F(ScriptWaitTest, AWaitTakesTimeBeforeBuyBeforeTriggerBeforeMark)
{
    CKXLevel& level = m_world.Level();
    // The slot has to be filled first, because each row writes the bought flag straight through
    // GetItem(35).
    level.GetShop()->SetItem(35, std::make_unique<CShopBaseItem>());
    struct SCase {
        const char* wait;
        // What happens before the updates: 1 the event, 2 the purchase, 4 the mark.
        int state;
        // One update counts as one second here: '0:05' still runs after four updates and has ended
        // after five.
        int updates;
        bool running;
    };
    const SCase cases[] = {
        {"time='0:05' trigger='ON_ADS_TVSET'", 1, 4, true},
        {"time='0:05' trigger='ON_ADS_TVSET'", 1, 5, false},
        {"buy='SHOP_HOUSE_2' trigger='ON_ADS_TVSET'", 1, 3, true},
        {"buy='SHOP_HOUSE_2' trigger='ON_ADS_TVSET'", 2, 1, false},
        {"trigger='ON_ADS_TVSET' mark='m'", 4, 3, true},
        {"trigger='ON_ADS_TVSET' mark='m'", 1, 1, false},
        {"mark='m'", 0, 3, true},
        {"mark='m'", 4, 1, false},
        {"", 0, 1, false},
    };
    for (const SCase& c : cases) {
        // Bits 1 and 2 are written in every row, also when they are clear, since the level keeps
        // what the row before left in it.
        level.SetEventFlag(67, (c.state & 1) != 0);
        level.GetShop()->GetItem(35)->bought = (c.state & 2) != 0;
        const auto script = m_world.Load(std::string("<wait ") + c.wait + "/>");
        // The mark belongs to the script and not to the level, so it can only be set after the
        // load. Its value is false and it still ends the wait: being there is what counts.
        if ((c.state & 4) != 0) {
            script->SetVariable("m", Ostrel::ref_ptr<CUserData>(new CUserData(false)));
        }
        EXPECT_EQ(Step(*script, c.updates), c.running) << c.wait << " state " << c.state;
        EXPECT_EQ(HasMark(*script, "m"), (c.state & 4) != 0) << "the wait keeps the mark";
    }
}

// The four seconds are in the save: five more make nine and the wait still runs, the sixth makes
// ten. The mark behind the wait is set in that same update.
TEST_F(ScriptWaitTest, AWaitSavedAtFourOfTenSecondsRunsSixMoreAfterLoading)
{
    const std::string body = "<wait id='w' time='10'/><mark set='done'/>";
    const auto script = m_world.Load(body);
    Step(*script, 4);
    const auto loaded = m_world.Load(body);
    ScriptTest::Restore(*loaded, ScriptTest::Save(*script));
    EXPECT_TRUE(Step(*loaded, 5));
    EXPECT_FALSE(Step(*loaded, 1));
    EXPECT_TRUE(HasMark(*loaded, "done"));
}

// With a time, the mark ends the pause after four of its ten seconds and is removed. Without a
// time the pause is over at the first update and leaves the mark alone.
TEST_F(ScriptWaitTest, APauseConsumesTheMarkItWaitedForAndWithoutTimeEndsAtOnce)
{
    const auto script = m_world.Load("<pause time='10' until_mark='m'/>");
    EXPECT_TRUE(Step(*script, 3));
    script->SetVariable("m", Ostrel::ref_ptr<CUserData>(new CUserData(false)));
    EXPECT_FALSE(Step(*script, 1));
    EXPECT_FALSE(HasMark(*script, "m"));

    const auto untimed = m_world.Load("<pause until_mark='m'/>");
    untimed->SetVariable("m", Ostrel::ref_ptr<CUserData>(new CUserData(true)));
    EXPECT_FALSE(Step(*untimed, 1));
    EXPECT_TRUE(HasMark(*untimed, "m"));
}

TEST_F(ScriptWaitTest, WaitingForTasksRestartsItsTimeWhileATaskOrADialogIsOpen)
{
    FlowTest::CStateDesktop desktop;
    const Ostrel::ref_ptr<KXTasks::CTaskBase> open = AddTask("open");
    const Ostrel::ref_ptr<KXTasks::CTaskBase> other = AddTask("other");

    // Except the two open tasks (blanks around the ids), with the talk dialog shown then closed.
    const auto script = m_world.Load("<wait_task except_list=' open , other' time='3'/>");
    // The script gets only the address of the desktop, which is declared before it and so is
    // destroyed after it.
    script->SetDesktop(&desktop);
    desktop.states = {SHOW_PERSON_TALK_DLG};
    // Five seconds are more than the three asked for, so it is the dialog that holds the wait.
    EXPECT_TRUE(Step(*script, 5));
    desktop.states = {SHOW_HINT_DLG};
    EXPECT_TRUE(Step(*script, 1));
    desktop.states.clear();
    // The count starts from zero once the dialogs are gone: two seconds are too few, the third
    // ends the wait.
    EXPECT_TRUE(Step(*script, 2));
    EXPECT_FALSE(Step(*script, 1));

    // "all" in any case is every task: the open ones hold it until they are removed.
    for (const char* attributes : {"task_id='ALL'", ""}) {
        // The pass before left this task removed, so it is made active again; the other one is put
        // back at the end of the loop.
        open->SetState(KXTasks::CTaskBase::STATE_ACTIVE);
        const auto all = m_world.Load(std::string("<wait_task ") + attributes + "/>");
        EXPECT_TRUE(Step(*all, 3)) << attributes;
        open->SetState(KXTasks::CTaskBase::STATE_REMOVED);
        // One task is still active, and that is enough to hold a wait for all.
        EXPECT_TRUE(Step(*all, 3)) << attributes;
        other->SetState(KXTasks::CTaskBase::STATE_REMOVED);
        EXPECT_FALSE(Step(*all, 1)) << attributes;
        other->SetState(KXTasks::CTaskBase::STATE_ACTIVE);
    }

    // One task by its id; the time runs on while it is open, and no desktop holds nothing.
    const auto named = m_world.Load("<wait_task task_id='open' time='2'/>");
    open->SetState(KXTasks::CTaskBase::STATE_ACTIVE);
    // Three seconds have already passed the two asked for, so one update after the removal is
    // enough; a restarted time would need two.
    EXPECT_TRUE(Step(*named, 3));
    open->SetState(KXTasks::CTaskBase::STATE_REMOVED);
    EXPECT_FALSE(Step(*named, 1));

    // Its time survives a save.
    const auto saved = m_world.Load("<wait_task id='t' task_id='none' time='5'/>");
    // No task added here has this id, so only the time holds the wait: three seconds before the
    // save, then a fourth and a fifth.
    Step(*saved, 3);
    const auto loaded = m_world.Load("<wait_task id='t' task_id='none' time='5'/>");
    ScriptTest::Restore(*loaded, ScriptTest::Save(*saved));
    EXPECT_TRUE(Step(*loaded, 1));
    EXPECT_FALSE(Step(*loaded, 1));
}

TEST_F(ScriptWaitTest, MarksAndTriggersAreSetBeforeTheyAreCleared)
{
    CKXLevel& level = m_world.Level();
    const auto script = m_world.Load("<mark set='both' reset='both'/><mark set='kept'/>"
                                     "<trigger on='ON_ADS_TVSET' off='ON_ADS_TVSET'/>"
                                     "<trigger set='AUTO_SAVE_CHECKPOINT' on='_10_BERRYS_SELLED'/>");
    // Flag 1 starts at zero, so the last check shows that the update did not raise it.
    level.SetEventFlag(1, 0);
    script->Update(0.1f);
    // A mark cleared before it was set would still be there; the same holds for event 67 below.
    EXPECT_FALSE(HasMark(*script, "both"));
    EXPECT_TRUE(script->FindVariable("kept")->GetBool());
    EXPECT_EQ(level.GetEventFlag(67), 0);
    EXPECT_EQ(level.GetEventFlag(88), 1);
    EXPECT_EQ(level.GetEventFlag(1), 0);
}

TEST_F(ScriptWaitTest, AResetFreesTheKeyOfItsBlockForTheNextPass)
{
    const auto script = m_world.Load("<repeat count='3'><block only_once_id='5'><var name='n' add='1'/>"
                                     "<reset only_once_id='5'/></block></repeat>"
                                     "<repeat count='3'><block only_once_id='6'><var name='m' add='1'/></block></repeat>");
    // Key 5 is freed inside its own block, so all three passes add to n. Key 6 stays used after
    // the first pass, so m stops at 1.
    Step(*script, 5);
    EXPECT_EQ(FloatOf(*script, "n"), 3.0f);
    EXPECT_EQ(FloatOf(*script, "m"), 1.0f);
    EXPECT_TRUE(script->IsOnceFlagUsed(6));
}

} // namespace
