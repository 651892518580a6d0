// The bottom panel's controls: the skill bar's arrows, motion and build refusals, the need icon's
// pulse, the pest counter's label, the page tab's look, the unit picture's feet and reference, and
// the villager dialog's need thresholds, sick sign, speed check and storage fill.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuStatic.h"
#include "game/menu/SmallGameControls.h"
#include "game/screens/KXGameDialogs.h"
#include "game/screens/KXGameUnitDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/units/KXUnit.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CPlaceLayer;
using Ostrel::Controls::CRect;

// Controls here come from layers described in memory: a test adds objects to the layout, the
// builder turns a layer into controls under the parent, and the test finds them there by id. The
// manager and the input come from the controls fixture, so they exist before the builder and the
// parent are made.
class UnitPanelTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    // GoogleTest calls this once for each suite, and the dialog suite below inherits it, so it
    // runs more than once in a process. The local static makes the type registrations run a single
    // time.
    static void SetUpTestSuite()
    {
        static const bool registered = [] {
            Ostrel::Reflection::RegisterValueTypes();
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            Ostrel::Reflection::RunStartupRegistrations(KXScreens::GetScreensTypeRegistrations());
            return true;
        }();
        (void)registered;
    }

    UnitPanelTest() : builder(&manager)
    {
        input.SetBuilder(&builder);
        parent = Make("parent", {0, 0, 400, 300});
    }
    // Takes the control tree down while the base fixture, with the manager the controls were
    // created on, still stands.
    ~UnitPanelTest() override { parent->Destroy(); }

    // Gives the message of the engine exception the call throws, or an empty string when it
    // returns normally. A comparison with an expected message therefore also fails when nothing
    // was thrown. Exceptions of other types pass through to the test runner.
    template <typename Call>
    static std::string Error(Call call)
    {
        try {
            call();
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "";
    }

    // An item 50 wide with 5 px margins (a pitch of 60), and a bar of 180 px between its arrows:
    // four panels.
    KXMenu::CSkillBarCtrl* BuildBar(int32_t itemWidth = 50, bool margins = true, const char* layer = "Item",
                                   bool leftId = true)
    {
        // This layer is named Item whatever the layer argument says. Passing another name leaves
        // the bar pointing at a layer that does not exist.
        CPlaceLayer& item = layout.AddLayer("Item");
        ControlsTest::CTestObject first =
            layout.Add(item, "icon", {0, 0, itemWidth, 40}).String("class", "CMenuImage").Int("id", 5132);
        // Without margins the pitch is the bare item width, so a width of 0 gives a pitch of 0,
        // while the margins alone would still make it 10.
        if (margins) {
            first.Int("margin-left", 5).Int("margin-right", 5);
        }
        CPlaceLayer& screen = layout.AddLayer("screen");
        layout.Add(screen, "left", {0, 0, 40, 40}).String("class", "CMenuButton").Int("id", 11);
        layout.Add(screen, "right", {220, 0, 260, 40}).String("class", "CMenuButton").Int("id", 12);
        ControlsTest::CTestObject bar = layout.Add(screen, "bar", {40, 0, 220, 40});
        bar.String("class", "KXMenu::CSkillBarCtrl").Int("id", 5120).Int("btn-right-id", 12);
        bar.String("slider_item_layer_name", layer);
        if (leftId) {
            bar.Int("btn-left-id", 11);
        }
        // Builds the screen layer alone; the item layer is left for the bar to find by name. A
        // refusal by the bar comes out of this call as an exception, which is why the refusal
        // tests wrap the whole helper.
        builder.BuildLayer(screen, parent.get(), 0);
        return dynamic_cast<KXMenu::CSkillBarCtrl*>(parent->GetChildByID(5120));
    }
    CBaseControl* Arrow(int32_t id) { return parent->GetChildByID(id); }
    // The arrow's release event, as a release over the arrow fires it.
    void Release(int32_t id)
    {
        // The event is fired directly on the arrow, so the arrow's own release handling takes no
        // part and the bar's handler is what gets tested.
        Ostrel::Controls::CMouseEventControlParams params(1, 1, 0, 0);
        Arrow(id)->m_onLButtonUp.Fire(ref_ptr<CBaseControl>(Arrow(id)), params);
    }
    // Runs the bar on a fixed step until it rests or the limit is reached.
    static int RunToRest(KXMenu::CSkillBarCtrl& bar, float dt, int limit = 10000)
    {
        int steps = 0;
        // The first update comes before the check, so a request that was just set has a chance to
        // start its motion. The bar counts as resting when neither a motion nor a request is left.
        // The limit ends the loop if that does not happen.
        do {
            bar.Update(dt);
            ++steps;
        } while ((bar.GetMotion() != 0 || bar.GetRequest() != 0) && steps < limit);
        return steps;
    }

    Ostrel::Controls::CControlsBuilder builder;
    ref_ptr<CBaseControl> parent;
    // A member, so the item layer and the screen layer outlive the helper that fills them.
    ControlsTest::CTestLayout layout;
};

TEST_F(UnitPanelTest, TheSkillBarBuildsOnePanelPerPitchPlusOneAndBindsItsSiblingArrows)
{
    KXMenu::CSkillBarCtrl* bar = BuildBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetPitch(), 60);
    ASSERT_EQ(bar->GetPanelCount(), 4);
    // Every panel is made from the item layer, so each one holds its own copy of the icon with id
    // 5132. The count is 180 / 60 = 3 whole items plus one spare that fills the gap while the row
    // slides.
    for (const auto& item : bar->GetItems()) {
        EXPECT_NE(item->GetChildByID(5132), nullptr);
    }
    bar->SetItemCount(2);
    bar->Update(0.1f);
    // Fewer items than panels: nothing to scroll to on either side.
    EXPECT_TRUE(Arrow(11)->HasStyle(Ostrel::Controls::StyleDisabled));
    EXPECT_TRUE(Arrow(12)->HasStyle(Ostrel::Controls::StyleDisabled));
    bar->OnPreDraw();
    EXPECT_TRUE(bar->GetItems()[0]->HasStyle(Ostrel::Controls::StyleVisible));
}

TEST_F(UnitPanelTest, HoldingTheRightArrowRunsToTheLastItemsAndARelease_FinishesTheStepUnderWay)
{
    KXMenu::CSkillBarCtrl* bar = BuildBar();
    bar->SetItemCount(10);
    // At the first item there is nothing to the left, and 10 items do not fit, so the right arrow
    // alone is open.
    bar->Update(0.05f);
    EXPECT_TRUE(Arrow(11)->HasStyle(Ostrel::Controls::StyleDisabled));
    EXPECT_FALSE(Arrow(12)->HasStyle(Ostrel::Controls::StyleDisabled));

    Arrow(12)->OnLButtonDown(1, 1, 1, 0);
    EXPECT_EQ(bar->GetRequest(), KXMenu::CSkillBarCtrl::REQUEST_RIGHT);
    // The held time is counted before the move: after one step of 0.1 s the speed is 100 + 0.1 *
    // 120 = 112 px/s, so the offset becomes -11.2 px. The offset is negative when the row slides
    // to the left.
    bar->Update(0.1f);
    // Moving: 100 px/s plus 120 px/s for every second held.
    EXPECT_NEAR(bar->GetOffset(), -(0.1f * 120.0f + 100.0f) * 0.1f, 1e-4f);
    // The release comes 11.2 px into a pitch of 60. The bar must neither stop there nor slide
    // back: it goes on to item 1 and ends with an offset of exactly 0.
    Release(12);
    RunToRest(*bar, 0.1f);
    EXPECT_EQ(bar->GetFirstIndex(), 1);
    EXPECT_EQ(bar->GetOffset(), 0.0f);

    Arrow(12)->OnLButtonDown(1, 1, 1, 0);
    // The arrow stays pressed, so the bar has to stop by itself. Three whole items fit and the
    // fourth panel is the spare, so the last first index is 10 - 3 = 7, with items 7, 8 and 9 in
    // view.
    RunToRest(*bar, 0.05f);
    // Held to the end: 10 items, 4 panels.
    EXPECT_EQ(bar->GetFirstIndex(), 7);
    // Reaching the end drops the request although the arrow has not been released yet. One more
    // update then brings the arrows' disabled styles in line with the end position.
    EXPECT_EQ(bar->GetRequest(), 0);
    bar->Update(0.05f);
    EXPECT_TRUE(Arrow(12)->HasStyle(Ostrel::Controls::StyleDisabled));
    EXPECT_FALSE(Arrow(11)->HasStyle(Ostrel::Controls::StyleDisabled));
    Release(12);

    // Back to the start with the left arrow.
    Arrow(11)->OnLButtonDown(1, 1, 1, 0);
    RunToRest(*bar, 0.05f);
    EXPECT_EQ(bar->GetFirstIndex(), 0);
    EXPECT_EQ(bar->GetOffset(), 0.0f);

    // An equal count keeps the place, another goes back to the first item.
    bar->SetItemCount(10);
    bar->SetItemCount(11);
    EXPECT_EQ(bar->GetFirstIndex(), 0);
}

TEST_F(UnitPanelTest, TheSkillBarsSpeedStopsAt340PixelsASecondAfterTwoSeconds)
{
    KXMenu::CSkillBarCtrl* bar = BuildBar();
    // Far more items than the test can pass: three seconds at no more than 340 px/s are at most
    // 1020 px, or 17 items, so the end of the row does not cut the run short.
    bar->SetItemCount(100000);
    Arrow(12)->OnLButtonDown(1, 1, 1, 0);
    for (int i = 0; i < 30; ++i) {
        bar->Update(0.1f);
    }
    // Held for about 3 s, yet the counted time is exactly 2, so it is clamped and not merely
    // summed. The speed then stays at 100 + 2 * 120 = 340 px/s.
    EXPECT_EQ(bar->GetMotionTime(), 2.0f);
    const float before = bar->GetOffset();
    const int32_t index = bar->GetFirstIndex();
    bar->Update(0.01f);
    // The offset starts again when an item has gone by, so the distance adds 60 px for each index
    // passed. Going from -58 at item 5 to -1.4 at item 6 gives -58 + 1.4 + 60 = 3.4 px, the same
    // as a move within one item.
    const float moved = before - bar->GetOffset() + static_cast<float>(60 * (bar->GetFirstIndex() - index));
    EXPECT_NEAR(moved, 3.4f, 1e-3f);
}

TEST_F(UnitPanelTest, TheSkillBarRefusesMissingArrowsAMissingLayerAndAnItemOfNoWidth)
{
    // The right arrow's id is still declared, so one missing id is enough for the refusal. The
    // missing layer and the item without width have their own tests below.
    EXPECT_EQ(Error([&] { BuildBar(50, true, "Item", false); }), "SkillBar Buttons ID not declared");
}

TEST_F(UnitPanelTest, TheSkillBarRefusesAMissingItemLayer)
{
    // The bar asks for Nowhere while the layout holds Item. The message names both the layer and
    // the place file, so a layout error can be found from the text alone.
    EXPECT_EQ(Error([&] { BuildBar(50, true, "Nowhere"); }), "Can't find layer 'Nowhere' in place file 'test.place'");
}

TEST_F(UnitPanelTest, TheSkillBarRefusesAnItemOfNoWidthInsteadOfMakingPanelsWithoutEnd)
{
    // Width 0 without margins gives a pitch of 0, and no number of such panels would ever fill the
    // 180 px. The test asks for no more than the layer's name in the message, and prints the text
    // if it is not there.
    const std::string error = Error([&] { BuildBar(0, false); });
    EXPECT_NE(error.find("'Item'"), std::string::npos) << error;
}

TEST_F(UnitPanelTest, ADestroyedSkillBarLeavesItsArrowsEventLists)
{
    KXMenu::CSkillBarCtrl* bar = BuildBar();
    ASSERT_EQ(Arrow(11)->m_onLButtonDown.GetHandlerCount(), 1u);
    // The arrow is a child of the parent and not of the bar, so it stays after the bar is
    // destroyed. The extra reference keeps it valid for the checks. Handlers left in its lists
    // would call into the destroyed bar.
    const ref_ptr<CBaseControl> left(Arrow(11));
    bar->Destroy();
    EXPECT_EQ(left->m_onLButtonDown.GetHandlerCount(), 0u);
    EXPECT_EQ(left->m_onLButtonUp.GetHandlerCount(), 0u);
    // A press on the arrow that outlived the bar reaches nothing.
    left->OnLButtonDown(1, 1, 1, 0);
}

TEST(UnitNeedIconTest, TheAlarmPulsesFrom1_2Through0_8AndStartsAgainAfterAnOff)
{
    // The icon works without a manager, a parent or a Create call, because its pulse depends on
    // nothing but its own clock and the alarm switch.
    const ref_ptr<KXMenu::CUnitNeedIcon> icon(new KXMenu::CUnitNeedIcon());
    EXPECT_EQ(icon->GetDrawScale(), 1.0f);
    icon->SetAlarm(true);
    EXPECT_NEAR(icon->GetDrawScale(), 1.2f, 1e-6f);
    // The values fit a scale of 1 + 0.2 * cos(6t): 1.2 at time 0, and 0.8 at pi / 6, where 6t
    // reaches pi.
    const float sixth = std::numbers::pi_v<float> / 6.0f;
    // The clock's time follows one step behind.
    icon->Update(sixth);
    icon->Update(sixth);
    EXPECT_NEAR(icon->GetDrawScale(), 0.8f, 1e-5f);
    // On again keeps the running clock.
    icon->SetAlarm(true);
    EXPECT_NEAR(icon->GetDrawScale(), 0.8f, 1e-5f);
    // Switching off gives the plain size at once and forgets the clock. The next alarm therefore
    // begins at 1.2 again and not at the 0.8 where this one stopped.
    icon->SetAlarm(false);
    EXPECT_EQ(icon->GetDrawScale(), 1.0f);
    icon->SetAlarm(true);
    EXPECT_NEAR(icon->GetDrawScale(), 1.2f, 1e-6f);
}

TEST_F(UnitPanelTest, ThePestCounterFormatsItsLabelOnlyWhenTheCountChanges)
{
    CPlaceLayer& screen = layout.AddLayer("screen");
    layout.Add(screen, "counter", {0, 0, 100, 40}).String("class", "KXMenu::CWormsCounterDlg").Int("id", 11003);
    layout.Add(screen, "count", {0, 0, 100, 40}).String("class", "CMenuStaticInt").Int("id", 101);
    builder.BuildLayer(screen, parent.get(), 0);
    auto* counter = dynamic_cast<KXMenu::CWormsCounterDlg*>(parent->GetChildByID(11003));
    ASSERT_NE(counter, nullptr);
    // The builder made the label a sibling of the counter, and it has to be moved under the
    // counter before the first pre-draw hands it a number.
    auto* label = dynamic_cast<CMenuStaticInt*>(parent->GetChildByID(101));
    // The label lives in the dialog in the game's layouts.
    label->SetParent(counter);
    // The number travels in two steps: the counter's pre-draw passes the count to the label, and
    // the label's pre-draw turns it into text and clears its changed mark. Calling them the other
    // way round would leave the old text for one frame.
    counter->SetCount(3);
    counter->OnPreDraw();
    label->OnPreDraw();
    EXPECT_EQ(std::string(label->GetText()), "3");
    counter->OnPreDraw();
    EXPECT_FALSE(label->IsChanged());
    // The label's own pre-draw is left out after this, so the changed mark is still there to be
    // read.
    counter->SetCount(4);
    counter->OnPreDraw();
    EXPECT_TRUE(label->IsChanged());
}

TEST_F(UnitPanelTest, APageButtonShowsSelectedBeforeHighlighted)
{
    const ref_ptr<KXMenu::CPageButtonCtrl> page(new KXMenu::CPageButtonCtrl());
    page->Create(&manager, parent.get(), 0, 0, 60, 20, Ostrel::CString("Page"), Ostrel::Controls::StyleVisible, 77);
    EXPECT_EQ(page->GetPageState(), 0);
    // The first argument selects the style bits to change and the second gives their new values:
    // the same bit twice sets it, and a 0 as the second clears it.
    page->ModifyStyle(Ostrel::Controls::StyleChecked, Ostrel::Controls::StyleChecked);
    // A flicker with a step of 0.1 s is in its lit half after 0.15 s, so the button is checked and
    // highlighted at once. State 2 wins then, and 1 appears when the check is gone.
    StartControlFlicker(*page, 0.1f)->Advance(0.15f);
    ASSERT_TRUE(page->IsHighlighted());
    EXPECT_EQ(page->GetPageState(), 2);
    page->ModifyStyle(Ostrel::Controls::StyleChecked, 0);
    EXPECT_EQ(page->GetPageState(), 1);
}

TEST_F(UnitPanelTest, TheUnitPicturesFeetStand40PixelsBelowTheCentreAndTheOffsetScalesForSmallVillagers)
{
    CPlaceLayer& screen = layout.AddLayer("screen");
    layout.Add(screen, "plain", {0, 0, 100, 100}).String("class", "KXMenu::CUnitImage").Int("id", 1);
    layout.Add(screen, "moved", {0, 0, 100, 100}).String("class", "KXMenu::CUnitImage").Int("id", 2).Int("UnitOffsetY", 50);
    layout.Add(screen, "back", {0, 0, 100, 100}).String("class", "KXMenu::CUnitImage").Int("id", 3).Int("UnitOffsetY", -7);
    builder.BuildLayer(screen, parent.get(), 0);
    auto* plain = dynamic_cast<KXMenu::CUnitImage*>(parent->GetChildByID(1));
    auto* moved = dynamic_cast<KXMenu::CUnitImage*>(parent->GetChildByID(2));
    auto* back = dynamic_cast<KXMenu::CUnitImage*>(parent->GetChildByID(3));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetFeetPoint(1.0f), (Ostrel::Geometry::CPoint{50, 90}));
    // Without an offset the feet of a 100 px box stand at 50 + 40 = 90. From scale 1 on the offset
    // counts in full: 90 + 50 = 140. Below 1 it counts as offset * scale * 0.2, so at 0.8 it is 50
    // * 0.8 * 0.2 = 8 and y is 98. The same rule turns -7 at 0.5 into -0.7, which rounding down
    // would make 89 instead of 90.
    const struct {
        float scale;
        int32_t y;
    } rows[] = {{0.8f, 98}, {1.0f, 140}, {1.2f, 140}};
    for (const auto& row : rows) {
        EXPECT_EQ(moved->GetFeetPoint(row.scale).y, row.y) << row.scale;
    }
    // -0.7 truncates to nothing.
    EXPECT_EQ(back->GetFeetPoint(0.5f).y, 90);
    // Clicks pass through.
    EXPECT_EQ(plain->ControlFromPoint(50, 50), nullptr);
}

TEST_F(UnitPanelTest, AnOffsetOfAnotherKindIsRefused)
{
    CPlaceLayer& screen = layout.AddLayer("screen");
    layout.Add(screen, "bad", {0, 0, 100, 100}).String("class", "KXMenu::CUnitImage").String("UnitOffsetY", "50");
    // A search that may match at position 0 alone is a test for the start of the text, so whatever
    // follows the property's name in the message stays free. The value 50 itself is fine; its
    // string kind is what is refused.
    EXPECT_EQ(Error([&] { builder.BuildLayer(screen, parent.get(), 0); }).rfind("Invalid property type 'UnitOffsetY'", 0),
              0u);
}

// The villager dialog with every child it refreshes, made in code.
class GameUnitDlgTest : public UnitPanelTest {
protected:
    // The dialog comes first because the other controls are created inside it, and the villager is
    // selected last. PostBuild is not called here, so the tests drive the dialog through OnPreDraw
    // and OnCommand.
    GameUnitDlgTest()
    {
        dialog = new KXMenu::CKXGameUnitDlg();
        dialog->Create(&manager, parent.get(), 0, 0, 400, 145, Ostrel::CString(), Ostrel::Controls::StyleVisible, 11004);
        dialog->SetLevel(&level);
        using D = KXMenu::CKXGameUnitDlg;
        Add(new KXMenu::CUnitImage(), D::ID_PICTURE);
        for (const int32_t id : {D::ID_NAME, D::ID_ACTIVITY}) {
            Add(new CMenuStatic(), id);
        }
        for (const int32_t id : {D::ID_HEALTH_BAR, D::ID_FUN_BAR, D::ID_HUNGRY_BAR, D::ID_STORAGE_BAR}) {
            Add(new CMenuProgressBar(), id);
        }
        for (const int32_t id : {D::ID_HEALTH_ICON, D::ID_FUN_ICON, D::ID_HUNGRY_ICON, D::ID_SICK}) {
            Add(new KXMenu::CUnitNeedIcon(), id);
        }
        Add(new KXMenu::CSkillBarCtrl(), D::ID_SKILL_BAR);
        for (const int32_t id : {D::ID_MARKET, D::ID_INTERIER, D::ID_RENAME, D::ID_UNITS_LIST, D::ID_CENTRE,
                                 D::ID_PREVIOUS, D::ID_NEXT}) {
            Add(new CMenuButton(), id);
        }
        Add(new KXMenu::CUnitSkillCheck(), D::ID_SPEED);
        unit = new CKXUnit(&level);
        unit->SetSelectable(true);
        level.SelectUnit(unit);
    }

    void Add(CBaseControl* control, int32_t id)
    {
        // One box size serves all of them, since the tests look at ids and states and not at
        // places.
        control->Create(&manager, dialog.get(), 0, 0, 10, 10, Ostrel::CString(), Ostrel::Controls::StyleVisible, id);
    }
    // For ids that were added as need icons; another control would make the cast null.
    bool Alarmed(int32_t id) { return dynamic_cast<KXMenu::CUnitNeedIcon*>(dialog->GetChildByID(id))->IsAlarmed(); }

    CKXLevel level{nullptr, nullptr};
    ref_ptr<KXMenu::CKXGameUnitDlg> dialog;
    // The tests' own reference. The empty-panel test resets it, so that nothing here keeps the
    // villager alive.
    ref_ptr<CKXUnit> unit;
};

TEST_F(GameUnitDlgTest, TheNeedIconsPulseBelowTheirThresholdsInTheirOwnPrecision)
{
    using D = KXMenu::CKXGameUnitDlg;
    // Each limit is tried at its float value and one float step to the side. The nearest float to
    // 0.095 lies below the double, so the fun row that stays still shows a comparison in float.
    // The health row that pulses at 0.35 shows one in double. For 0.2 the float lies above the
    // double and both ways agree.
    const float nearest = 0.35f;
    const struct {
        int32_t need;
        float value;
        int32_t icon;
        bool pulses;
    } rows[] = {
        {EUnitNeed::FUN, 0.095f, D::ID_FUN_ICON, false},
        {EUnitNeed::FUN, std::nextafter(0.095f, 0.0f), D::ID_FUN_ICON, true},
        {EUnitNeed::HUNGRY, 0.2f, D::ID_HUNGRY_ICON, false},
        {EUnitNeed::HUNGRY, std::nextafter(0.2f, 0.0f), D::ID_HUNGRY_ICON, true},
        // The float nearest 0.35 lies below the double 0.35.
        {EUnitNeed::HEALTH, nearest, D::ID_HEALTH_ICON, true},
        {EUnitNeed::HEALTH, std::nextafter(nearest, 1.0f), D::ID_HEALTH_ICON, false},
    };
    for (const auto& row : rows) {
        // Needs are put back to full before each row, so a value left by the row before cannot
        // start a pulse.
        for (const int32_t need : {EUnitNeed::HEALTH, EUnitNeed::HUNGRY, EUnitNeed::FUN}) {
            unit->SetNeed(need, 1.0f);
        }
        unit->SetNeed(row.need, row.value);
        dialog->OnPreDraw();
        EXPECT_EQ(Alarmed(row.icon), row.pulses) << row.need << " " << row.value;
    }
    // The pre-draw does more than refresh the picture: with fun this low, the level's event flag
    // is up after it.
    unit->SetNeed(EUnitNeed::FUN, 0.01f);
    dialog->OnPreDraw();
    EXPECT_NE(level.GetEventFlag(ELevelEvent::UNIT_FUN_IS_LOW), 0);
}

TEST_F(GameUnitDlgTest, TheSickSignShowsBelowAHealthOf0_8Only)
{
    using D = KXMenu::CKXGameUnitDlg;
    // The villager is sick in both halves of the test, so health alone decides whether the sign
    // appears. The limit itself still hides it: 0.8 does not show, 0.79 does.
    unit->SetSick(true);
    unit->SetNeed(EUnitNeed::HEALTH, 0.8f);
    dialog->OnPreDraw();
    EXPECT_FALSE(dialog->GetChildByID(D::ID_SICK)->HasStyle(Ostrel::Controls::StyleVisible));
    unit->SetNeed(EUnitNeed::HEALTH, 0.79f);
    dialog->OnPreDraw();
    EXPECT_TRUE(dialog->GetChildByID(D::ID_SICK)->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(Alarmed(D::ID_SICK));
}

TEST_F(GameUnitDlgTest, TheSpeedCheckShowsTheDoubleRateAndSetsIt)
{
    using D = KXMenu::CKXGameUnitDlg;
    CBaseControl* check = dialog->GetChildByID(D::ID_SPEED);
    // Mode 2 comes first and leaves the check clear, so the tick seen in mode 1 is new. A check
    // that showed any mode other than 0 would fail here.
    level.SetSpeedMode(2);
    dialog->OnPreDraw();
    EXPECT_FALSE(check->HasStyle(Ostrel::Controls::StyleChecked));
    level.SetSpeedMode(1);
    dialog->OnPreDraw();
    EXPECT_TRUE(check->HasStyle(Ostrel::Controls::StyleChecked));
    // Clears the tick by hand, as unticking would, and then sends the command. The level goes from
    // mode 1 to mode 0.
    check->ModifyStyle(Ostrel::Controls::StyleChecked, 0);
    EXPECT_TRUE(dialog->OnCommand(D::ID_SPEED, check));
    EXPECT_EQ(level.GetSpeedMode(), 0);
}

TEST_F(GameUnitDlgTest, AStorageWithoutRoomIsEmptyAndNotFull)
{
    // With a capacity of 0, amount / capacity would be 0 / 0, which is not a number. The fill has
    // to come out as 0, and the full-storage event must stay down.
    level.GetFoodStorage().SetSizes(0, 10, 10);
    dialog->OnPreDraw();
    EXPECT_EQ(dialog->GetStorageFill(), 0.0f);
    EXPECT_EQ(level.GetEventFlag(ELevelEvent::AMBAR_IS_FULL), 0);
}

TEST_F(GameUnitDlgTest, WithoutALivingVillagerThePanelIsEmptyAndNothingPulses)
{
    using D = KXMenu::CKXGameUnitDlg;
    // A hunger of 0 would make the icon pulse for a living villager, so a still icon proves that
    // the dialog reads no old need. Both the selection and the test's reference have to go for
    // that.
    unit->SetNeed(EUnitNeed::HUNGRY, 0.0f);
    level.SelectUnit(nullptr);
    unit.reset();
    dialog->OnPreDraw();
    EXPECT_EQ(std::string(dialog->GetChildByID(D::ID_NAME)->GetText()), "");
    EXPECT_FALSE(Alarmed(D::ID_HUNGRY_ICON));
    EXPECT_TRUE(dialog->GetSkillEntries().empty());
    EXPECT_TRUE(dialog->OnCommand(D::ID_CENTRE, nullptr));
}

TEST_F(UnitPanelTest, APanelLayoutWithoutARequiredChildIsRefusedWhenBuilt)
{
    CPlaceLayer& screen = layout.AddLayer("screen");
    layout.Add(screen, "panel", {0, 0, 400, 145}).String("class", "KXMenu::CKXGameUnitDlg").Int("id", 11004);
    // The panel stands in the layout without children, so the first id it asks for is the one in
    // the message. The check happens while building, not when the panel is first drawn.
    EXPECT_EQ(Error([&] { builder.BuildLayer(screen, parent.get(), 0); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '3007'");
}

} // namespace
