// The task strip of the top bar: it follows the task manager's list before every draw, keeps the
// page buttons beside it in step, shows the locate hint, hands a click to the current task, draws
// the strike-through of a finishing task and copes with a layout that lacks its siblings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/controls/ControlTypes.h"
#include "game/screens/TaskListCtrl.h"
#include "game/world/level/KXLevel.h"
#include "game/world/tasks/KXTaskManager.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/tasks/NamedTask.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WidgetFixture.h"

namespace {

using GameScreensTest::CLoadedLevel;
using GameScreensTest::kShown;
using KXMenu::CKXTaskListCtrl;
using KXMenu::CTaskListPageBtn;
using KXTasks::CTaskBase;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using TaskTest::CNamedTask;

class CEffectStrip final : public CKXTaskListCtrl {
public:
    std::vector<std::pair<int32_t, int32_t>> effects;

protected:
    uint32_t CreateAddedEffect(int32_t x, int32_t y) override
    {
        effects.emplace_back(x, y);
        return static_cast<uint32_t>(effects.size());
    }
};

class TaskListCtrlTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        level.Load(0);
        level.Load(1);
        Build(true);
        // The controls manager's first poll only takes the input's state.
        Step(0.1f);
    }
    void TearDown() override
    {
        dialog->Destroy();
        level.Unload();
    }

    void Build(bool withSiblings)
    {
        dialog = new CBaseControl();
        dialog->Create(&manager, Root(), 0, 0, 800, 66, "", kShown, 1);
        strip = new CEffectStrip();
        strip->Create(&manager, dialog.get(), 100, 6, 360, 54, "", kShown, 3013);
        if (withSiblings) {
            for (int32_t page = 0; page < 5; ++page) {
                const ref_ptr<CTaskListPageBtn> button(new CTaskListPageBtn());
                button->Create(&manager, dialog.get(), 470 + 40 * page, 16, 36, 34, "", kShown, 2601 + page);
                buttons.push_back(button.get());
            }
            hint = new CBaseControl();
            hint->Create(&manager, dialog.get(), 100, 60, 100, 20, "", Ostrel::Controls::StyleChild, 63400);
        }
        strip->SetLevel(&level);
    }

    KXObjects::CKXTaskManager& tasks() { return *level.GetTaskManager(); }
    ref_ptr<CNamedTask> Add(const std::string& name)
    {
        const ref_ptr<CNamedTask> task(new CNamedTask(name));
        tasks().AddTask(task);
        return task;
    }
    std::string Buttons() const
    {
        // v visible, c checked, b blinking, per button.
        std::string text;
        for (const CTaskListPageBtn* button : buttons) {
            text += button->HasStyle(Ostrel::Controls::StyleVisible) ? "v" : "-";
            text += button->HasStyle(Ostrel::Controls::StyleChecked) ? "c" : "-";
            text += button->GetFlicker() != nullptr ? "b" : "-";
            text += " ";
        }
        return text;
    }

    CLoadedLevel level{nullptr, nullptr};
    ref_ptr<CBaseControl> dialog;
    ref_ptr<CEffectStrip> strip;
    std::vector<CTaskListPageBtn*> buttons;
    ref_ptr<CBaseControl> hint;
};

TEST_F(TaskListCtrlTest, PagesFollowTheManagerAndTheCurrentPageFollowsEveryChange)
{
    struct SCase {
        const char* name;
        std::vector<int> finishing;
        int tasks;
        int current;
        const char* buttons;
    };
    const SCase cases[] = {
        {"none", {}, 0, -1, "--- --- --- --- --- "},
        {"one new", {}, 1, 0, "vc- --- --- --- --- "},
        // A sixth page has no button; it is current while it is new.
        {"six", {}, 6, 5, "v-- v-- v-- v-- v-- "},
        // A task added while another finishes: the finishing one is current.
        {"added while one finishes", {1}, 3, 1, "v-- vc- v-- --- --- "},
        // Two finishing: the later one.
        {"two finishing", {0, 2}, 4, 2, "v-- v-- vc- v-- --- "},
    };
    for (const SCase& item : cases) {
        SCOPED_TRACE(item.name);
        tasks().OnShutdown();
        strip->OnPreDraw();
        std::vector<ref_ptr<CNamedTask>> added;
        for (int i = 0; i < item.tasks - 1; ++i) {
            added.push_back(Add("task " + std::to_string(i)));
        }
        strip->OnPreDraw();
        for (int index : item.finishing) {
            tasks().CompleteTask(index);
        }
        if (item.tasks > 0) {
            added.push_back(Add("last"));
        }
        strip->OnPreDraw();
        EXPECT_EQ(strip->GetEntryCount(), item.tasks);
        EXPECT_EQ(strip->GetCurrentIndex(), item.current);
        EXPECT_EQ(Buttons(), item.buttons);
    }
    // The player's choice stays while nothing changes; an index outside the pages is ignored.
    tasks().OnShutdown();
    Add("a");
    Add("b");
    strip->OnPreDraw();
    strip->SetCurrentIndex(0);
    strip->SetCurrentIndex(2);
    strip->OnPreDraw();
    EXPECT_EQ(strip->GetCurrentIndex(), 0);
    // A task in state 0 is no page.
    const ref_ptr<CNamedTask> fresh = Add("new");
    fresh->SetState(CTaskBase::STATE_NEW);
    strip->OnPreDraw();
    EXPECT_EQ(strip->GetEntryCount(), 2);
    // Hiding empties the pages; the next OnPreDraw lists them again.
    strip->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    EXPECT_EQ(strip->GetEntryCount(), 0);
    strip->OnPreDraw();
    EXPECT_EQ(strip->GetEntryCount(), 2);
}

TEST_F(TaskListCtrlTest, AnAvailableTaskBlinksItsButtonOnceAndTheButtonShowsEightFrames)
{
    const ref_ptr<CNamedTask> task = Add("a");
    task->available = true;
    strip->OnPreDraw();
    const ref_ptr<CMenuControlFlicker> blink = buttons[0]->GetFlicker();
    ASSERT_NE(blink, nullptr);
    strip->OnPreDraw();
    EXPECT_EQ(buttons[0]->GetFlicker(), blink);
    // Checked, then the lit phase of the 0.4-s blink.
    EXPECT_EQ(buttons[0]->GetVisualState(), 2);
    buttons[0]->Update(0.5f);
    EXPECT_EQ(buttons[0]->GetVisualState(), 6);
    buttons[0]->Update(0.4f);
    EXPECT_EQ(buttons[0]->GetVisualState(), 2);
    task->available = false;
    strip->OnPreDraw();
    EXPECT_EQ(buttons[0]->GetFlicker(), nullptr);
}

TEST_F(TaskListCtrlTest, TheHintShowsOverATaskWithATargetAndAClickShowsIt)
{
    const ref_ptr<CNamedTask> task = Add("a");
    strip->OnPreDraw();
    input.MoveTo(150, 30);
    Step(0.1f);
    ASSERT_EQ(manager.GetHover(), strip.get());
    Render();
    EXPECT_FALSE(hint->HasStyle(Ostrel::Controls::StyleVisible));
    task->hasTarget = true;
    Render();
    EXPECT_TRUE(hint->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(strip->OnLButtonDown(50, 20, 0, 0));
    EXPECT_EQ(task->shown, 1);
    input.MoveTo(600, 300);
    Step(0.1f);
    Render();
    EXPECT_FALSE(hint->HasStyle(Ostrel::Controls::StyleVisible));
    // With no page the click is still taken.
    tasks().OnShutdown();
    strip->OnPreDraw();
    EXPECT_TRUE(strip->OnLButtonDown(50, 20, 0, 0));
    EXPECT_TRUE(strip->OnCommand(2601, nullptr));
}

TEST_F(TaskListCtrlTest, ANewTasksEffectStartsAtTheStripsCentre)
{
    const ref_ptr<CNamedTask> task = Add("a");
    strip->OnTaskAdded(task);
    ASSERT_EQ(strip->effects.size(), 1u);
    EXPECT_EQ(strip->effects[0], std::make_pair(100 + 180, 6 + 27));
    EXPECT_EQ(strip->GetEffectTaskId(), task->GetSerialId());
    // The level has no such effect: the first draw over its page lets the handle go.
    strip->OnPreDraw();
    Render();
    EXPECT_EQ(strip->GetEffect(), 0u);
}

TEST_F(TaskListCtrlTest, AFinishingTaskIsStruckThroughOverTwoSeconds)
{
    const ref_ptr<CNamedTask> task = Add("a");
    tasks().CompleteTask(0);
    const auto strikes = [&](float seconds) {
        task->SetFinishTime(seconds);
        std::vector<ControlsTest::SDrawnQuad> lines;
        for (const ControlsTest::SDrawnQuad& quad : Render()) {
            if (quad.colour == 0xFF000000u || quad.colour == 0xFFFFFFFFu) {
                lines.push_back(quad);
            }
        }
        return lines;
    };
    const std::vector<ControlsTest::SDrawnQuad> half = strikes(1.0f);
    ASSERT_EQ(half.size(), 2u);
    EXPECT_EQ(half[0], (ControlsTest::SDrawnQuad{105.0f, 23.0f, 105.0f + 173.0f, 26.0f, 0xFF000000u}));
    EXPECT_EQ(half[1], (ControlsTest::SDrawnQuad{105.0f, 24.0f, 105.0f + 173.0f, 25.0f, 0xFFFFFFFFu}));
    const std::vector<ControlsTest::SDrawnQuad> whole = strikes(3.0f);
    ASSERT_EQ(whole.size(), 2u);
    EXPECT_EQ(whole[0].right - whole[0].left, 347.0f);
}

class TaskListLayoutTest : public TaskListCtrlTest {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        level.Load(0);
        level.Load(1);
    }
};

TEST_F(TaskListLayoutTest, ALayoutWithoutTheSiblingsIsLoggedOnceAndTheStripWorksOn)
{
    OstrelTest::CLogCapture log;
    Build(false);
    Add("a");
    for (int frame = 0; frame < 3; ++frame) {
        strip->OnPreDraw();
        Render();
    }
    EXPECT_EQ(strip->GetEntryCount(), 1);
    EXPECT_EQ(log.Count("has no page button"), 5);
    EXPECT_EQ(log.Count("has no locate hint"), 1);

    // Before its level the strip draws and follows nothing.
    const ref_ptr<CKXTaskListCtrl> bare(new CKXTaskListCtrl());
    bare->Create(&manager, dialog.get(), 0, 0, 10, 10, "", kShown, 3014);
    bare->OnPreDraw();
    Render();
    EXPECT_EQ(bare->GetEntryCount(), 0);
}

} // namespace
