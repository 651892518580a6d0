// The desktop base on a real controls manager: the menu-state stack and its rules, applying with
// states pushed and dropped during the walk, timed states, the closed-dialog rule (a click closes,
// HideAllDialogs and an apply pass do not), destruction, the message box and the state names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <memory>

#include "engine/app/StartupTypes.h"
#include "engine/controls/Button.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/EnumName.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "game/app/KXDesktop.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuState.h"
#include "game/menu/KXMessageBox.h"
#include "game/menu/MenuDialog.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/support/LogCapture.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::StyleVisible;

// Logs "apply N", "removed N" and "closed" and runs the test's reactions inside them.
class CRecordingDesktop final : public CKXDesktop {
public:
    void ApplyMenuState(int32_t state) override
    {
        // The call is logged before the reaction runs, so a state applied because of that reaction
        // is listed after the one that caused it.
        calls.push_back("apply " + std::to_string(state));
        if (onApply) {
            onApply(*this, state);
        }
    }
    void OnMenuStateRemoved(int32_t state) override { calls.push_back("removed " + std::to_string(state)); }
    void OnDialogClosed(CBaseControl* /*dialog*/) override { calls.push_back("closed"); }

    std::vector<std::string> calls;
    // A reaction may push, remove or start another pass on the desktop it is given. Some reactions
    // capture locals of the test body by reference, and those are gone when the fixture's
    // destructor destroys the desktop, so destruction must not apply a state.
    std::function<void(CRecordingDesktop&, int32_t)> onApply;
};

// GoogleTest builds a new fixture for each test, so the stack, the timed list and the log start
// out empty and no test sees the states of another.
class DesktopTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    DesktopTest() : CControlsFixture(1024, 768)
    {
        // The member initialiser of desktop has already run when the constructor body starts, so
        // the object exists here and needs only to be put under the root control.
        desktop->CreateDesktop(&manager, Root(), 0);
    }
    ~DesktopTest() override
    {
        // A test that destroys the desktop itself sets the flag, which keeps Destroy from running
        // a second time here.
        if (!destroyed) {
            desktop->Destroy();
        }
    }

    // Pushes onto whatever is there without clearing it first. The rules of PushMenuState hold, so
    // a repeated state moves to the top: {1, 2, 1} on an empty stack gives {2, 1}.
    void SetStack(const std::vector<int32_t>& states)
    {
        for (const int32_t state : states) {
            desktop->PushMenuState(state);
        }
    }
    // A game dialog under the desktop, popped up for the state, which is pushed without applying.
    ref_ptr<CMenuDialog> OpenDialog(int32_t state)
    {
        ref_ptr<CMenuDialog> dialog(new CMenuDialog());
        dialog->CreateDialog(&manager, desktop.get(), 100, 100, 200, 100, 0);
        // The state given here becomes the dialog's tag. FindChildById finds the dialog by it, and
        // closing the dialog removes that state from the stack.
        dialog->Popup(state);
        desktop->PushMenuState(state);
        return dialog;
    }
    // The move, the press and the release each get a frame of their own, so the manager sees three
    // separate changes. One more frame runs before the caller checks the outcome.
    void Click(int32_t x, int32_t y)
    {
        input.MoveTo(x, y);
        Frame();
        input.SetButton(0, true);
        Frame();
        input.SetButton(0, false);
        Frame();
        Frame();
    }

    // This reference keeps the object alive after Destroy, so a test can still read the stack and
    // the log of a destroyed desktop.
    ref_ptr<CRecordingDesktop> desktop{new CRecordingDesktop()};
    bool destroyed = false;
};

TEST_F(DesktopTest, CreatedAsTheScreensVisiblePopupDesktop)
{
    EXPECT_EQ(desktop->GetText(), Ostrel::CString("Desktop"));
    // The desktop takes the full width, but its bottom is 765, three less than the 768 given to
    // the fixture.
    EXPECT_EQ(desktop->GetWindowRect(), (Ostrel::Controls::CRect{0, 0, 1024, 765}));
    EXPECT_EQ(desktop->GetStyle(), 0x30400000u);
    EXPECT_EQ(desktop->GetParent().get(), Root());
    EXPECT_TRUE(desktop->GetMenuStates().empty());
    EXPECT_FALSE(desktop->IsApplying());
}

TEST_F(DesktopTest, StackOperationsFollowTheirRules)
{
    using Stack = std::vector<int32_t>;
    using Calls = std::vector<std::string>;
    // One table serves operations with different answers. Push, set and the has-any checks answer
    // true or false, compared as 1 or 0; a removal answers the index the entry had, or -1 if it
    // was missing, so removing 3 from {1, 3} gives 1. Operations without an answer return 0 to fit
    // the signature.
    const struct {
        const char* what;
        Stack before;
        // ApplyMenuStates takes an index, not a state, and brings it into range: on {1, 2, 3}, -5
        // starts at index 0 and applies all three, while 99 starts at index 2 and applies just 3.
        // SetMenuState applies from the new entry on, so the 1 and 3 below the new 5 are left
        // alone.
        std::function<int(CKXDesktop&)> operation;
        int result;
        // Popping until a state stops with that state on top. If the state is nowhere in the stack
        // nothing stops the popping, so looking for 9 in {1, 3} empties it.
        Stack after;
        // The bottom entry goes without notice even when notice is asked for. That is why emptying
        // {1, 3} logs "removed 3" and nothing for 1.
        Calls calls;
    } cases[] = {
        {"push the top again", {1, 3}, [](CKXDesktop& d) { return d.PushMenuState(3); }, false, {1, 3}, {}},
        {"push a lower state", {1, 3}, [](CKXDesktop& d) { return d.PushMenuState(1); }, true, {3, 1}, {}},
        {"push a new state", {1, 3}, [](CKXDesktop& d) { return d.PushMenuState(5); }, true, {1, 3, 5}, {}},
        {"remove the bottom", {1, 3}, [](CKXDesktop& d) { return d.RemoveMenuState(1, true); }, 0, {3}, {}},
        {"remove above the bottom", {1, 3}, [](CKXDesktop& d) { return d.RemoveMenuState(3, true); }, 1, {1},
         {"removed 3"}},
        {"remove without notice", {1, 3}, [](CKXDesktop& d) { return d.RemoveMenuState(3, false); }, 1, {1}, {}},
        {"remove a missing state", {1, 3}, [](CKXDesktop& d) { return d.RemoveMenuState(7, true); }, -1, {1, 3}, {}},
        {"apply from below the stack", {1, 2, 3}, [](CKXDesktop& d) { d.ApplyMenuStates(-5); return 0; }, 0,
         {1, 2, 3}, {"apply 1", "apply 2", "apply 3"}},
        {"apply from above the stack", {1, 2, 3}, [](CKXDesktop& d) { d.ApplyMenuStates(99); return 0; }, 0,
         {1, 2, 3}, {"apply 3"}},
        {"apply an empty stack", {}, [](CKXDesktop& d) { d.ApplyMenuStates(0); return 0; }, 0, {}, {}},
        {"set and apply", {1, 3}, [](CKXDesktop& d) { return d.SetMenuState(5, true); }, true, {1, 3, 5},
         {"apply 5"}},
        {"set the top again", {1, 3}, [](CKXDesktop& d) { return d.SetMenuState(3, true); }, false, {1, 3}, {}},
        {"set without applying", {1, 3}, [](CKXDesktop& d) { return d.SetMenuState(5, false); }, true, {1, 3, 5},
         {}},
        {"pop until a state", {1, 3, 5}, [](CKXDesktop& d) { d.PopMenuStatesUntil(1); return 0; }, 0, {1},
         {"removed 5", "removed 3"}},
        {"pop a state that is missing", {1, 3}, [](CKXDesktop& d) { d.PopMenuStatesUntil(9); return 0; }, 0, {},
         {"removed 3"}},
        {"modal states", {1, 6, 27}, [](CKXDesktop& d) { return d.HasAnyMenuState(MODAL_MENU_STATES); }, true,
         {1, 6, 27}, {}},
        {"no modal state", {6, 7, 13}, [](CKXDesktop& d) { return d.HasAnyMenuState(MODAL_MENU_STATES); }, false,
         {6, 7, 13}, {}},
        {"busy states", {6, 37}, [](CKXDesktop& d) { return d.HasAnyMenuState(BUSY_MENU_STATES); }, true, {6, 37},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own desktop, which is never put under a window: the stack operations
        // work without CreateDesktop, and the log holds nothing but what the operation caused.
        const ref_ptr<CRecordingDesktop> fresh(new CRecordingDesktop());
        for (const int32_t state : c.before) {
            fresh->PushMenuState(state);
        }
        EXPECT_EQ(c.operation(*fresh), c.result);
        EXPECT_EQ(fresh->GetMenuStates(), c.after);
        EXPECT_EQ(fresh->calls, c.calls);
    }
}

TEST_F(DesktopTest, ApplyingFollowsTheEntryThroughPushesAndRemovalsBelowIt)
{
    // A state pushed while applying is applied in the same pass.
    desktop->onApply = [](CRecordingDesktop& d, int32_t state) {
        if (state == SHOW_INTERIER_DLG) {
            // The new state lands above the entry being applied. The stack grows from {27} to {27,
            // 29} while index 0 is applied, so the pass has to look at the stack's size again
            // after each entry; an end fixed at the start would miss 29.
            d.PushMenuState(FADE_BLACK_IN);
        }
    };
    EXPECT_TRUE(desktop->SetMenuState(SHOW_INTERIER_DLG, true));
    EXPECT_EQ(desktop->calls, (std::vector<std::string>{"apply 27", "apply 29"}));
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{27, 29}));

    // Dropping entries below the one applied moves it down; the walk still goes on with the next.
    desktop->calls.clear();
    // No entry equals -1, so this empties the stack. Popping 29 logs a notice, hence the second
    // clearing of the log below.
    desktop->PopMenuStatesUntil(-1);
    desktop->calls.clear();
    SetStack({1, 2, 3, 4});
    desktop->onApply = [](CRecordingDesktop& d, int32_t state) {
        // The pass starts at index 1, so state 3 is applied at index 2. The two removals leave {3,
        // 4} with 3 at index 0, and the next entry is 4 at index 1. Counting on from 2 to 3 would
        // run past the end and skip it.
        if (state == 3) {
            d.RemoveMenuState(1, false);
            d.RemoveMenuState(2, false);
        }
    };
    desktop->ApplyMenuStates(1);
    EXPECT_EQ(desktop->calls, (std::vector<std::string>{"apply 2", "apply 3", "apply 4"}));
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{3, 4}));

    // A nested pass leaves the flag as the outer pass had it; HideAllDialogs clears it for good.
    desktop->calls.clear();
    std::vector<bool> flags;
    bool nested = false;
    desktop->onApply = [&flags, &nested](CRecordingDesktop& d, int32_t state) {
        // The inner pass applies 3 and then 4 again. Without the nested check, that second 4 would
        // start yet another pass, and so on without end.
        if (state == 4 && !nested) {
            nested = true;
            d.ApplyMenuStates(0);
            // The outer pass is still running here, so the flag must read true. An inner pass that
            // cleared it on its way out, instead of restoring the earlier value, would give false.
            flags.push_back(d.IsApplying());
            d.HideAllDialogs();
            flags.push_back(d.IsApplying());
        }
    };
    desktop->ApplyMenuStates(1);
    EXPECT_EQ(flags, (std::vector<bool>{true, false}));
    EXPECT_FALSE(desktop->IsApplying());
}

TEST_F(DesktopTest, TimedStatesArePushedAndAppliedAfterOneSecondInTheOrderAdded)
{
    desktop->PushMenuState(SHOW_HELP_DLG);
    desktop->AddTimedMenuState(SHOW_HINT_DLG);
    desktop->AddTimedMenuState(SHOW_NEW_RECEIPT_DLG);
    // Already the top when it comes due: not applied again.
    desktop->AddTimedMenuState(SHOW_NEW_RECEIPT_DLG);
    // Two steps of 0.5 add up to exactly 1.0, and nothing is due yet: a timed state has to wait
    // longer than one second. The third step brings the wait to 1.5.
    desktop->Update(0.5f);
    desktop->Update(0.5f);
    EXPECT_TRUE(desktop->calls.empty());
    // The repeated state has an entry of its own; a duplicate is dropped when it comes due, not
    // when it is added.
    EXPECT_EQ(desktop->GetTimedMenuStates().size(), 3u);
    desktop->Update(0.5f);
    EXPECT_EQ(desktop->calls, (std::vector<std::string>{"apply 18", "apply 20"}));
    // The timed states go on top of 23 in the order they were added. The second 20 finds 20
    // already on top, so the push answers false and no apply follows.
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{23, 18, 20}));
    EXPECT_TRUE(desktop->GetTimedMenuStates().empty());

    // A timed state added while one is applied waits its own second.
    desktop->calls.clear();
    desktop->onApply = [](CRecordingDesktop& d, int32_t state) {
        if (state == SHOW_LOTTERY_DLG) {
            // This adds to the timed list from inside the Update that is working through it.
            d.AddTimedMenuState(SHOW_LOTTERY_ANSWER_DLG);
        }
    };
    desktop->AddTimedMenuState(SHOW_LOTTERY_DLG);
    desktop->Update(1.5f);
    // State 12 was added during the 1.5 step, which does not count towards its wait. It has waited
    // 0.5 here, and the 0.6 below brings it to 1.1, past the second.
    desktop->Update(0.5f);
    EXPECT_EQ(desktop->calls, (std::vector<std::string>{"apply 11"}));
    desktop->Update(0.6f);
    EXPECT_EQ(desktop->calls, (std::vector<std::string>{"apply 11", "apply 12"}));
}

TEST_F(DesktopTest, AClosedDialogRemovesItsStateOnlyOutsideApplyingAndHideAll)
{
    // The help dialog's state 23 is the bottom entry and the hint's 18 lies above it, so losing
    // the hint's state gives a notice and losing the help's does not.
    const ref_ptr<CMenuDialog> below = OpenDialog(SHOW_HELP_DLG);
    const ref_ptr<CMenuDialog> hint = OpenDialog(SHOW_HINT_DLG);

    desktop->HideAllDialogs();
    EXPECT_FALSE(hint->HasStyle(StyleVisible));
    EXPECT_FALSE(below->HasStyle(StyleVisible));
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{23, 18}));
    // HideAllDialogs does not report the dialogs as closed either: the log lacks "closed" as well
    // as "removed".
    EXPECT_TRUE(desktop->calls.empty());

    // Hidden while a pass applies the state: kept.
    hint->Show();
    desktop->onApply = [&hint](CRecordingDesktop&, int32_t state) {
        if (state == SHOW_HINT_DLG) {
            hint->Hide();
        }
    };
    desktop->ApplyMenuStates(1);
    EXPECT_FALSE(hint->HasStyle(StyleVisible));
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{23, 18}));

    // Hidden from outside: the desktop hears of it and the state goes, with notice above the bottom.
    desktop->calls.clear();
    hint->Show();
    hint->Hide();
    // The desktop hears of the closing first; the state leaves the stack after that.
    EXPECT_EQ(desktop->calls, (std::vector<std::string>{"closed", "removed 18"}));
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{23}));

    // Look-up by tag, not by id; hiding a hidden or missing dialog answers false.
    EXPECT_EQ(desktop->FindChildById(SHOW_HELP_DLG), below);
    EXPECT_EQ(desktop->FindChildById(SHOW_MARKET_DLG), nullptr);
    // The help dialog has stayed hidden since HideAllDialogs, so there is nothing to hide and its
    // state 23 stays on the stack.
    EXPECT_FALSE(desktop->HideDialogById(SHOW_HELP_DLG));
    EXPECT_FALSE(desktop->HideDialogById(SHOW_MARKET_DLG));
    below->Show();
    EXPECT_TRUE(desktop->HideDialogById(SHOW_HELP_DLG));
    // Hiding by tag follows the same closing rule as Hide, and the rule also takes the bottom
    // entry.
    EXPECT_TRUE(desktop->GetMenuStates().empty());
}

TEST_F(DesktopTest, TheMessageBoxShowsItsTextAndItsButtonClickRemovesItsState)
{
    const OstrelTest::CLogCapture logCapture;
    // With 11 at the bottom, the box's state 12 lies above it, so its removal is reported in the
    // log.
    desktop->PushMenuState(SHOW_LOTTERY_DLG);
    const ref_ptr<CKXMessageBox> box = desktop->ShowMessageBox("You won", SHOW_LOTTERY_ANSWER_DLG);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetID(), CKXDesktop::MESSAGE_BOX_ID);
    EXPECT_EQ(box->GetParent(), desktop);
    EXPECT_EQ(box->GetMenuStateTag(), SHOW_LOTTERY_ANSWER_DLG);
    EXPECT_EQ(box->GetStyle(), 0x30000000u);
    // The style's least width, 200, grown to hold the 200-wide button within 30-pixel paddings.
    EXPECT_EQ(box->GetWindowRect().Width(), 260);
    EXPECT_EQ(box->GetWindowRect().Height(), 150);
    EXPECT_EQ(box->GetKind(), CStyleMessageBox::KIND_SCALED_IMAGE);
    EXPECT_EQ(manager.GetActiveWindow(), box.get());
    ASSERT_NE(box->GetTextControl(), nullptr);
    EXPECT_EQ(box->GetTextControl()->GetText(), Ostrel::CString("You won"));
    const ref_ptr<Ostrel::Controls::CButton> button = box->GetButton();
    ASSERT_NE(button, nullptr);
    // Without a locale the key itself is the text.
    EXPECT_EQ(button->GetText(), Ostrel::CString("BTN_OK"));
    EXPECT_EQ(button->GetWindowRect().Width(), 200);
    EXPECT_EQ(button->GetWindowRect().Height(), 61);
    // Pushed, not applied.
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{11, 12}));
    EXPECT_TRUE(desktop->calls.empty());

    // The click is given in screen coordinates, so the middle comes from the button's screen
    // rectangle rather than its window rectangle.
    const Ostrel::Controls::CRect area = button->GetScreenRect();
    Click((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    EXPECT_FALSE(box->HasStyle(StyleVisible));
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{11}));
    // The button closes the box along the same path as a direct Hide: first the closing is
    // reported, then the state is removed with notice.
    EXPECT_EQ(desktop->calls, (std::vector<std::string>{"closed", "removed 12"}));

    // State 0 pushes nothing and closing the box removes nothing.
    desktop->calls.clear();
    const ref_ptr<CKXMessageBox> plain = desktop->ShowMessageBox("No room", 0);
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{11}));
    plain->Hide();
    // The closing is reported whether or not the box has a state; no removal follows, as 0 was
    // never pushed.
    EXPECT_EQ(desktop->calls, (std::vector<std::string>{"closed"}));
    EXPECT_EQ(desktop->GetMenuStates(), (std::vector<int32_t>{11}));
}

TEST_F(DesktopTest, DestroyingHidesTheDialogsAndEmptiesTheStackWithoutNotice)
{
    const ref_ptr<CMenuDialog> help = OpenDialog(SHOW_HELP_DLG);
    const ref_ptr<CMenuDialog> hint = OpenDialog(SHOW_HINT_DLG);
    // The pause state has no dialog here, so the stack must be emptied as a whole and not just
    // through the dialogs that are hidden.
    desktop->PushMenuState(SHOW_PAUSE_MENU_DLG);
    desktop->Destroy();
    // Set before the checks, so that the fixture does not destroy the desktop again, whatever they
    // find.
    destroyed = true;
    EXPECT_TRUE(desktop->GetMenuStates().empty());
    EXPECT_TRUE(desktop->calls.empty());
    // The test's own references keep both dialogs readable after their parent is destroyed.
    EXPECT_FALSE(help->HasStyle(StyleVisible));
    EXPECT_FALSE(hint->HasStyle(StyleVisible));
}

TEST(MenuStateTest, NamesAreFoundInTheStoreAndAnUnknownNameThrows)
{
    // The names are checked in both directions. COUNT is an ordinary entry with value 31 and not
    // the number of names: the values go on to 80, which makes 81 names.
    const struct {
        const char* name;
        int32_t value;
    } cases[] = {
        {"STATE_NONE", 0},          {"SHOW_PAUSE_MENU_DLG", 6},    {"_SHOW_INTERIER_DLG_", 28},
        {"FADE_BLACK_OUT", 30},     {"COUNT", 31},                 {"DUMMY_LOCK_CONTROL", 38},
        {"COMIX_INTRO_4_1", 55},    {"COMIX_FINAL_4_1", 68},       {"__COMIX_FINAL_END__", 80},
    };
    const Ostrel::CEnumNameMap& names = GetMenuStateNameMap();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ostrel::EnumName(names, c.name), c.value);
        EXPECT_STREQ(GetMenuStateName(c.value), c.name);
    }
    EXPECT_EQ(GetMenuStateNames().size(), 81u);
    // An unknown number answers null, whereas an unknown name throws.
    EXPECT_EQ(GetMenuStateName(81), nullptr);
    try {
        Ostrel::EnumName(names, "SHOW_NOTHING");
        // Reached only if the look-up returned, which would otherwise let the test pass without
        // checking anything.
        ADD_FAILURE() << "no exception";
    } catch (const Ostrel::CException& exception) {
        EXPECT_STREQ(exception.GetMessage().c_str(), "EnumName: SHOW_NOTHING. Not Found!!!");
    }
}

// The program's own start-up lists, run in a child so that this process's registry stays as the
// other tests expect it.
TEST(MenuStateTest, TheProgramsStartUpRegistersTheDesktopsTheStandInsAndTheStateNames)
{
    const int exitCode = OstrelTest::RunInChildProcess([] {
        const std::unique_ptr<CKXGameApplication> application = CKXGameApplication::Create();
        // The look-ups below depend on this call, which fills the registry they read.
        Ostrel::RunRegistrationLists(application->GetStartupRegistrations());
        Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
        const Ostrel::Reflection::CTypeInfo* desktopType = registry->FindType("CKXDesktop");
        // The null test must come first because the second half dereferences the type. The new
        // instance is a temporary that lives until the whole condition has been evaluated, long
        // enough for the cast to be compared.
        if (desktopType == nullptr ||
            dynamic_cast<CKXDesktop*>(Ostrel::Controls::CreateControlInstance(*desktopType).get()) == nullptr) {
            return 1;
        }
        for (const char* name : {"CInterDesktop", "CMenuProgressBar"}) {
            if (registry->FindType(name) == nullptr) {
                return 2;
            }
        }
        // Code 3 stands for a name found with another value; a name that is missing altogether
        // makes EnumName throw instead.
        return Ostrel::EnumName(GetMenuStateNameMap(), "SHOW_HELP_DLG") == 23 ? 0 : 3;
    });
    EXPECT_EQ(exitCode, 0);
}

} // namespace
