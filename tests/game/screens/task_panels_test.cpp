// The food tasks' panels and the task complete dialog: the contract panel's amounts on the strip
// and in the dialog, hidden items, the time bar, the sell panel's three values, and the dialog's
// time, reward and finishing of its task.
#include <gtest/gtest.h>

#include <string>

#include "engine/controls/ControlTypes.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuImage.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuStatic.h"
#include "game/screens/TaskPanels.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/KXLevel.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/tasks/NamedTask.h"
#include "tests/support/LogCapture.h"
#include "tests/support/WidgetFixture.h"

namespace {

using GameScreensTest::CLoadedLevel;
using GameScreensTest::kShown;
using KXMenu::CProductImage;
using KXMenu::CTaskCompleteDlg;
using KXMenu::CTaskContractCtrl;
using KXMenu::CTaskFoodSellCtrl;
using KXTasks::CTaskBase;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

// A task whose reward the test sets.
class CRewardTask final : public CTaskBase {
public:
    // The task starts active, so the dialog test can see Show() move it on to STATE_FINISHING.
    CRewardTask() : CTaskBase(nullptr) { InitState(STATE_ACTIVE); }
    int32_t GetReward() const override { return reward; }
    int32_t GetExtraReward() const override { return extra; }
    int32_t reward = 0;
    int32_t extra = 0;
};

class TaskPanelsTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        level.Load(0);
        level.Load(1);
        Step(0.1f);
    }
    void TearDown() override
    {
        for (const ref_ptr<CBaseControl>& control : made) {
            control->Destroy();
        }
        // The level goes last because the complete dialog holds a pointer to it through SetLevel;
        // the controls are destroyed first.
        level.Unload();
    }
    // Returns a plain pointer after the local reference has ended, so something else must keep the
    // control alive: `made` for a control under the root, the parent for one placed inside a
    // panel.
    template <typename T>
    T* Make(CBaseControl* parent, int32_t id, uint32_t style = kShown)
    {
        const ref_ptr<T> control(new T());
        control->Create(&manager, parent, 0, 0, 40, 20, "", style, id);
        if (parent == Root()) {
            made.push_back(control);
        }
        return control.get();
    }

    CLoadedLevel level{nullptr, nullptr};
    // Lists just the controls placed directly under the root. TearDown destroys each panel from
    // its top, so a child must not be added here as well.
    std::vector<ref_ptr<CBaseControl>> made;
};

TEST_F(TaskPanelsTest, TheContractPanelShowsProgressOnTheStripTheNeedInTheDialogAndHidesMissingItems)
{
    auto* panel = Make<CTaskContractCtrl>(Root(), 0);
    auto* picture1 = Make<CProductImage>(panel, 101);
    auto* amount1 = Make<CMenuStatic>(panel, 102);
    auto* picture2 = Make<CProductImage>(panel, 103);
    auto* amount2 = Make<CMenuStatic>(panel, 104);
    auto* bar = Make<CMenuProgressBar>(panel, 105);
    auto* frame = Make<CMenuImage>(panel, 106);
    auto* caption = Make<CMenuStatic>(panel, 107);
    // PostBuild looks up the children by id, so it has to run after they have all been created;
    // the end of this test shows it throwing when they are not there.
    panel->PostBuild();

    // Each slot takes the item, the amount held and the amount needed. Progress is shown by
    // default, so 3 held of 5 needed reads "3/5".
    panel->SetItems(EFoodItem::FOOD_APPLE, 3, 5, EFoodItem::FOOD_EGG, 0, 2);
    EXPECT_STREQ(amount1->GetText().c_str(), "3/5");
    EXPECT_STREQ(amount2->GetText().c_str(), "0/2");
    EXPECT_EQ(picture1->GetProductIndex(), EFoodItem::FOOD_APPLE);
    EXPECT_EQ(picture2->GetProductIndex(), EFoodItem::FOOD_EGG);
    // The mode is switched before SetItems writes the texts again. With progress off the held
    // amount is dropped, and the same 3 of 5 reads "5".
    panel->SetShowProgress(false);
    panel->SetItems(EFoodItem::FOOD_APPLE, 3, 5, -1, 0, 0);
    EXPECT_STREQ(amount1->GetText().c_str(), "5");
    // A hidden item keeps what it showed.
    EXPECT_FALSE(picture2->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(amount2->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_STREQ(amount2->GetText().c_str(), "0/2");
    // An item of -1 means an empty slot. The slots are hidden independently: the call before
    // emptied the second alone, this one empties the first too.
    panel->SetItems(-1, 0, 0, -1, 0, 0);
    EXPECT_FALSE(picture1->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(amount1->HasStyle(Ostrel::Controls::StyleVisible));

    panel->SetCaption("Bring");
    EXPECT_STREQ(caption->GetText().c_str(), "Bring");
    // The first value is the bar's position as a fraction of its length, the second shows or hides
    // the bar together with its frame.
    panel->SetTimeBar(0.25f, true);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.25f);
    EXPECT_TRUE(bar->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(frame->HasStyle(Ostrel::Controls::StyleVisible));
    panel->SetTimeBar(0.0f, false);
    EXPECT_FALSE(bar->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(frame->HasStyle(Ostrel::Controls::StyleVisible));

    // A layer without one of the six children fails when it is built.
    auto* lacking = Make<CTaskContractCtrl>(Root(), 0);
    // Child 101 is a text here, while the complete panel above has a product picture under that
    // id, and the other ids are absent. The test asks for a CException and leaves open which child
    // raises it.
    Make<CMenuStatic>(lacking, 101);
    EXPECT_THROW(lacking->PostBuild(), Ostrel::CException);
}

TEST_F(TaskPanelsTest, TheSellPanelShowsTheHeadingThePictureAndTheAmount)
{
    auto* panel = Make<CTaskFoodSellCtrl>(Root(), 0);
    auto* heading = Make<CMenuStatic>(panel, 101);
    auto* picture = Make<CProductImage>(panel, 102);
    auto* amount = Make<CMenuStatic>(panel, 103);
    // The amount arrives as finished text, unlike the contract panel, which builds "3/5" from
    // numbers. No PostBuild call is needed before the values are set.
    panel->SetFoodItem("Sell", EFoodItem::FOOD_GRAPE, "4/10");
    EXPECT_STREQ(heading->GetText().c_str(), "Sell");
    EXPECT_EQ(picture->GetProductIndex(), EFoodItem::FOOD_GRAPE);
    EXPECT_STREQ(amount->GetText().c_str(), "4/10");
}

TEST_F(TaskPanelsTest, TheCompleteDialogShowsTheTimeAndTheRewardAndFinishesItsTask)
{
    // Created without the visible style, so the dialog is hidden until Show() is called.
    auto* dialog = Make<CTaskCompleteDlg>(Root(), 0, Ostrel::Controls::StyleChild);
    Make<CMenuButton>(dialog, 103);
    auto* time = Make<CMenuStatic>(dialog, 110);
    auto* reward = Make<CMenuStatic>(dialog, 113);
    auto* sign = Make<CMenuImage>(dialog, 114);
    Make<CMenuStatic>(dialog, 120);
    dialog->SetLevel(&level);

    const ref_ptr<CRewardTask> task(new CRewardTask());
    // The running time is collected while the task is still active: 3723.5 s is 1 h, 2 min and 3.5
    // s, and the half second is cut off, giving "1:02:03".
    task->Update(3723.5f);
    dialog->SetTask(task);
    dialog->Show();
    EXPECT_EQ(task->GetState(), CTaskBase::STATE_FINISHING);
    // This second passes after Show() has put the task into its finishing state. It counts as
    // finishing time, so the dialog still reads "1:02:03" and not "1:02:04".
    task->Update(1.0f);
    dialog->OnPreDraw();
    EXPECT_STREQ(time->GetText().c_str(), "1:02:03");
    // No reward: the sign and the sum are hidden, the sum still written.
    EXPECT_STREQ(reward->GetText().c_str(), "$0");
    EXPECT_FALSE(reward->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(sign->HasStyle(Ostrel::Controls::StyleVisible));
    // The sum shown is reward plus extra reward, 25 + 5 = 30. It is read again at each OnPreDraw,
    // so a change made while the dialog is open appears with the next draw.
    task->reward = 25;
    task->extra = 5;
    dialog->OnPreDraw();
    EXPECT_STREQ(reward->GetText().c_str(), "$30");
    EXPECT_TRUE(reward->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(sign->HasStyle(Ostrel::Controls::StyleVisible));
    // Shown again for a task already finishing, its finishing time runs on.
    dialog->Hide();
    // Hide() has let the task go, so it must be set again before Show(). The finishing time stays
    // at 1.0 because showing a task that is already finishing does not restart it.
    dialog->SetTask(task);
    dialog->Show();
    EXPECT_FLOAT_EQ(task->GetFinishTime(), 1.0f);
    // 103 closes it and lets the task go.
    EXPECT_TRUE(dialog->OnCommand(103, nullptr));
    EXPECT_FALSE(dialog->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_EQ(dialog->GetTask(), nullptr);

    const ref_ptr<CRewardTask> short_(new CRewardTask());
    // Below one hour the hours are left out and the minutes get two digits: 123 s is 2 min 3 s,
    // "02:03".
    short_->Update(123.0f);
    dialog->SetTask(short_);
    dialog->Show();
    dialog->OnPreDraw();
    EXPECT_STREQ(time->GetText().c_str(), "02:03");

    // Shown without a task it logs and hides.
    dialog->Hide();
    // The capture starts before Show() so that it catches the message whether Show() or
    // OnPreDraw() writes it. No SetTask is needed to clear the task, as the Hide() above released
    // it.
    OstrelTest::CLogCapture log;
    dialog->Show();
    dialog->OnPreDraw();
    EXPECT_FALSE(dialog->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(log.Contains("shown without a task"));
}

} // namespace
