// The dialogue commands on a level with the recording desktop: talks, talk and menu blocks, the
// control lock, menu states, hints and hint twists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/foundation/Exception.h"
#include "game/menu/MenuState.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/HintManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/GameEnums.h"
#include "game/world/script/ScriptDialogs.h"
#include "tests/game/world/level/RecordingHintDialog.h"
#include "tests/game/world/script/FlowTestSupport.h"

namespace {

using Stack = std::vector<int32_t>;

// Runs the dialogue commands update by update against a recording desktop and hint dialog, with
// the test playing the player who closes a dialog. A running command keeps its state on the
// desktop's stack and takes it off when it ends, so the stack shows how far the command has come.
// Update returns true while the script has work left and false once it is done. The level, desktop
// and dialog are shared by the scripts of one test, which is why the stack is often cleared or
// replaced between them.
class ScriptDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The define is global and stops talks from showing their dialog, so it must be 0 before
        // any talk is tested.
        CDef::Get(KXDef::IS_DEBUG_MODE).intValue = 0;
        // The desktop takes the hint's state off its stack when the dialog has hidden.
        hintDialog->onClose = [this] {
            // A hint is shown under one of two states: the modal one, or the other when it waits
            // for an event. Both are taken off, so the close works for either kind.
            desktop.RemoveMenuState(SHOW_HINT_DLG, true);
            desktop.RemoveMenuState(SHOW_HINT_DLG_UNMOD, true);
        };
        // The dialog is registered under the id the hint text uses for its control, which is how a
        // hint command reaches it.
        desktop.dialogs[CHintText::kDialogControlId] = hintDialog;
    }
    // This also runs after a failed assertion, so the debug mode one test turns on does not reach
    // the next.
    void TearDown() override { CDef::Get(KXDef::IS_DEBUG_MODE).intValue = 0; }

    std::unique_ptr<CXMLScript> Load(const std::string& body)
    {
        std::unique_ptr<CXMLScript> script = m_world.Load(body);
        // The desktop is attached after loading and before the first update. The script keeps
        // using the fixture's object, so it must not outlive the fixture.
        script->SetDesktop(&desktop);
        return script;
    }
    // Returns the message of an engine exception thrown while loading, or an empty text when the
    // script loads. An exception of another type passes through and fails the test.
    std::string LoadError(const std::string& body)
    {
        try {
            Load(body);
        } catch (const Ostrel::CException& error) {
            return error.GetMessage().c_str();
        }
        return "";
    }
    CKXLevel& Level() { return m_world.Level(); }
    FlowTest::CScriptLevel& World() { return m_world; }

    ScriptTest::CRecordingScriptDesktop desktop;
    const Ostrel::ref_ptr<WorldTest::CRecordingHintDialog> hintDialog{new WorldTest::CRecordingHintDialog};

private:
    // Declared last, so the level is destroyed before the desktop and the hint dialog.
    FlowTest::CScriptLevel m_world;
};

TEST_F(ScriptDialogsTest, TalkShowsItsTextWithTheMoneyAndRunsUntilTheDialogCloses)
{
    // The amount is shown without its sign and fraction, so -25.7 reads 25, and both placeholders
    // are replaced.
    const auto script = Load("<talk person=\"PERS_MIRA\" txt=\"Pay %money% now, %money%!\" money=\"-25.7\">"
                             "<mark set=\"SPOKE\"/></talk>");
    EXPECT_TRUE(script->Update(0.1f));
    EXPECT_EQ(desktop.talkText, "Pay 25 now, 25!");
    EXPECT_EQ(desktop.talkPerson, GetPersonTable().ValueOf("PERS_MIRA"));
    // The talk puts its dialog on the stack first and its own block state above it.
    EXPECT_EQ(desktop.states, (Stack{SHOW_PERSON_TALK_DLG, DUMMY_TALK_CMD_BLOCK}));
    EXPECT_TRUE(FlowTest::HasMark(*script, "SPOKE"));
    // A further update must not push the states a second time.
    EXPECT_TRUE(script->Update(0.1f));
    EXPECT_EQ(desktop.states, (Stack{SHOW_PERSON_TALK_DLG, DUMMY_TALK_CMD_BLOCK}));
    // The player closes the dialog: the command ends and takes its block state with it.
    desktop.RemoveMenuState(SHOW_PERSON_TALK_DLG, true);
    EXPECT_FALSE(script->Update(0.1f));
    EXPECT_TRUE(desktop.states.empty());
}

TEST_F(ScriptDialogsTest, TalkMoneyPassesTheCheckedConversion)
{
    // An amount beyond the int32 range stops at its end. The negative one stops at -2147483648 and
    // then loses its sign, giving 2147483648, which an int32 itself could not hold.
    EXPECT_EQ(KXXMLScript::ReplaceMoney("%money%", 1.0e30f), "2147483647");
    EXPECT_EQ(KXXMLScript::ReplaceMoney("%money%", -1.0e30f), "2147483648");
    EXPECT_EQ(KXXMLScript::ReplaceMoney("no money", -3.0f), "no money");
    // 0/0 is not a number, and the conversion turns it into 0.
    const auto script = Load("<talk txt=\"%money%\" money=\"exp:0/0\"/>");
    script->Update(0.1f);
    EXPECT_EQ(desktop.talkText, "0");
}

// Force lets a talk start over the modal market dialog, but not over a hint or another talk.
TEST_F(ScriptDialogsTest, TheTalkRuleWaitsForTalksAndHintsAndShowForcePassesOtherDialogs)
{
    const struct {
        const char* name;
        Stack states;
        bool showForce;
        bool starts;
    } cases[] = {
        {"free desktop", {}, false, true},
        {"hint shown", {SHOW_HINT_DLG}, false, false},
        {"hint shown, forced", {SHOW_HINT_DLG}, true, false},
        {"event hint shown, forced", {SHOW_HINT_DLG_UNMOD}, true, false},
        {"talk shown, forced", {SHOW_PERSON_TALK_DLG}, true, false},
        {"modal dialog", {SHOW_MARKET_DLG}, false, false},
        {"modal dialog, forced", {SHOW_MARKET_DLG}, true, true},
        {"busy counter", {SHOW_WORMS_COUNTER_DLG}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.states = c.states;
        // The child runs only once the talk has started, so its mark tells whether the rule let
        // the talk through.
        const auto script = Load(std::string("<talk txt=\"Hello\" show_force=\"") + (c.showForce ? "true" : "false") +
                                 "\"><mark set=\"STARTED\"/></talk>");
        script->Update(0.1f);
        EXPECT_EQ(FlowTest::HasMark(*script, "STARTED"), c.starts);
    }
}

TEST_F(ScriptDialogsTest, InDebugModeATalkShowsNothingAndEndsWithItsChildren)
{
    CDef::Get(KXDef::IS_DEBUG_MODE).intValue = 1;
    // With no dialog to close, the length of the talk is that of its children, here one second of
    // waiting and then the mark.
    const auto script = Load("<talk txt=\"Hello\"><wait time=\"1\"/><mark set=\"LATE\"/></talk>");
    EXPECT_TRUE(script->Update(0.5f));
    EXPECT_EQ(desktop.states, (Stack{DUMMY_TALK_CMD_BLOCK}));
    EXPECT_TRUE(desktop.talkText.empty());
    // Three more steps of 0.5 s bring the total to 2 s, well past the wait.
    FlowTest::Step(*script, 3, 0.5f);
    EXPECT_TRUE(FlowTest::HasMark(*script, "LATE"));
    EXPECT_FALSE(script->Update(0.5f));
    EXPECT_TRUE(desktop.states.empty());
}

TEST_F(ScriptDialogsTest, TalkBlockKeepsItsModeBeforeAndAfterItsChildren)
{
    // The first number is the time before the children and the second the time after them: 0.5 s
    // in, 1 s out.
    const auto script = Load("<talk_block in_out=\"0.5, 1\"><mark set=\"INSIDE\"/></talk_block>");
    auto* block = dynamic_cast<KXXMLScript::TalkBlock*>(script->GetChild(0));
    // The pointer is used further down, so the test has to stop here if the cast fails.
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(script->Update(0.25f));
    EXPECT_EQ(desktop.states, (Stack{DUMMY_TALK_BLOCK}));
    EXPECT_FALSE(FlowTest::HasMark(*script, "INSIDE"));
    // 0.5 s: the children start and end at once; the fade-out begins.
    EXPECT_TRUE(script->Update(0.25f));
    EXPECT_TRUE(FlowTest::HasMark(*script, "INSIDE"));
    EXPECT_EQ(block->GetPhase(), KXXMLScript::TalkBlock::PHASE_FADE_OUT);
    EXPECT_TRUE(script->Update(0.5f));
    EXPECT_EQ(desktop.states, (Stack{DUMMY_TALK_BLOCK}));
    // The second half second completes the 1 s fade-out, and only then is the mode taken off.
    EXPECT_FALSE(script->Update(0.5f));
    EXPECT_TRUE(desktop.states.empty());
}

// The block is saved 0.5 s into a 2 s fade-in, so the record holds a phase that has begun but not
// ended.
TEST_F(ScriptDialogsTest, TalkBlockSaveKeepsItsPhaseAndPutsItsModeBack)
{
    const auto script = Load("<talk_block id=\"T\" in_out=\"2, 0\"><mark set=\"INSIDE\"/></talk_block>");
    script->Update(0.5f);
    const std::vector<uint8_t> bytes = ScriptTest::Save(*script->GetChild(0));
    const auto restored = Load("<talk_block id=\"T\" in_out=\"2, 0\"><mark set=\"INSIDE\"/></talk_block>");
    // The first script's mode is still on the shared desktop. It is cleared so that the state
    // found below can only come from the restore.
    desktop.states.clear();
    ScriptTest::Restore(*restored->GetChild(0), bytes);
    auto* block = dynamic_cast<KXXMLScript::TalkBlock*>(restored->GetChild(0));
    EXPECT_EQ(block->GetPhase(), KXXMLScript::TalkBlock::PHASE_FADE_IN);
    EXPECT_EQ(desktop.states, (Stack{DUMMY_TALK_BLOCK}));
}

// Both elements behave alike on the stack; only control_lock also locks the level's input, and it
// must release it at the end.
TEST_F(ScriptDialogsTest, MenuBlockAndControlLockHoldTheirStateOnTopWhileTheirChildrenRun)
{
    const struct {
        const char* element;
        int32_t state;
        bool locks;
    } cases[] = {
        {"menu_block", DUMMY_MENU_BLOCK, false},
        {"control_lock", DUMMY_LOCK_CONTROL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        desktop.states.clear();
        // The journal is compared as a whole, so the calls of the row before have to go.
        desktop.journal.clear();
        const auto script =
            Load(std::string("<") + c.element + "><wait time=\"1\"/><mark set=\"DONE\"/></" + c.element + ">");
        EXPECT_TRUE(script->Update(0.5f));
        EXPECT_EQ(desktop.states, (Stack{c.state}));
        EXPECT_EQ(Level().IsInputLocked(), c.locks);
        const std::string state = std::to_string(c.state);
        // All four calls belong to the first update: the state is pushed and applied, then removed
        // and pushed again, which brings it to the top.
        EXPECT_EQ(desktop.journal, (std::vector<std::string>{"push " + state, "apply from 0", "remove " + state + " notify",
                                                             "push " + state}));
        // The child waits 1 s: 0.5 + 0.4 leaves it running, and another 0.2 passes the end.
        EXPECT_TRUE(script->Update(0.4f));
        EXPECT_FALSE(script->Update(0.2f));
        EXPECT_TRUE(FlowTest::HasMark(*script, "DONE"));
        EXPECT_TRUE(desktop.states.empty());
        EXPECT_FALSE(Level().IsInputLocked());
    }
    // A dummy block state is modal, so the next block waits for the running one.
    desktop.states = {DUMMY_MENU_BLOCK};
    const auto waiting = Load("<menu_block><mark set=\"IN\"/></menu_block>");
    // The script stays alive while it is held back; it neither fails nor skips the block.
    EXPECT_TRUE(waiting->Update(0.1f));
    EXPECT_FALSE(FlowTest::HasMark(*waiting, "IN"));
}

TEST_F(ScriptDialogsTest, MenuStateChangesTheStackAndWaits)
{
    // Assigning the stack directly leaves the journal empty, so whatever is found there later
    // comes from the command.
    desktop.states = {SHOW_TERRA_MENUS, MENU_GAME_MODE, SHOW_MARKET_DLG};
    auto script = Load("<menu_state reset=\"SHOW_MARKET_DLG\" reset_until=\"SHOW_TERRA_MENUS\"/>");
    // The market is modal: nothing may start while it blocks the input.
    EXPECT_TRUE(script->Update(0.1f));
    EXPECT_TRUE(desktop.journal.empty());
    desktop.states = {SHOW_TERRA_MENUS, MENU_GAME_MODE};
    EXPECT_FALSE(script->Update(0.1f));
    // The reset comes before the reset_until: the market is hidden first, then the stack is popped
    // down to the terra menus.
    EXPECT_EQ(desktop.journal, (std::vector<std::string>{"hide 4", "pop until 2"}));

    // Already shown: wait_until ends in the first update, even while the input is blocked.
    desktop.states = {SHOW_MARKET_DLG};
    script = Load("<menu_state wait_until=\"SHOW_MARKET_DLG\"/>");
    EXPECT_FALSE(script->Update(0.1f));

    desktop.states.clear();
    // The set is done in the first update and the command then waits for a different state. The
    // modal dialog it has opened itself does not keep it from ending.
    script = Load("<menu_state set=\"SHOW_MARKET_DLG\" wait_until=\"SHOW_UNITS_LIST_DLG\"/>");
    EXPECT_TRUE(script->Update(0.1f));
    EXPECT_EQ(desktop.states, (Stack{SHOW_MARKET_DLG}));
    EXPECT_TRUE(script->Update(0.1f));
    desktop.PushMenuState(SHOW_UNITS_LIST_DLG);
    EXPECT_FALSE(script->Update(0.1f));
}

TEST_F(ScriptDialogsTest, UnknownPersonEventAndMenuStateNamesFailWithTheEnumerationMessage)
{
    // The names are looked up while loading, so a wrong one fails before any update. The message
    // comes without the "ScriptError" prefix and line number.
    EXPECT_EQ(LoadError("<talk person=\"NOBODY\"/>"), "EnumName: NOBODY. Not Found!!!");
    EXPECT_EQ(LoadError("<hint until_trigger=\"NO_EVENT\"/>"), "EnumName: NO_EVENT. Not Found!!!");
    EXPECT_EQ(LoadError("<menu_state set=\"NO_STATE\"/>"), "EnumName: NO_STATE. Not Found!!!");
}

TEST_F(ScriptDialogsTest, HintShowsItsTextUntilClosedAndItsChildrenRunMeanwhile)
{
    // The "%s" must come out unchanged, which shows that the text is not used as a format string.
    const auto script = Load("<hint txt=\"Look here: 100%s\"><mark set=\"SEEN\"/></hint>");
    EXPECT_TRUE(script->Update(0.1f));
    EXPECT_EQ(hintDialog->text, "Look here: 100%s");
    EXPECT_TRUE(hintDialog->modal);
    EXPECT_EQ(desktop.states, (Stack{SHOW_HINT_DLG}));
    EXPECT_TRUE(FlowTest::HasMark(*script, "SEEN"));
    EXPECT_TRUE(script->Update(0.1f));
    // The player closes the dialog.
    hintDialog->Close();
    // The dialog's onClose has already removed the state, so the next update finds the hint gone
    // and ends.
    EXPECT_FALSE(script->Update(0.1f));
    EXPECT_TRUE(desktop.states.empty());
    // The finished command let its text go: the dialog holds none that could dangle.
    EXPECT_EQ(hintDialog->GetCurrentHint(), nullptr);
}

// A hint that waits for an event is not modal and uses its own state. It can end in three ways:
// the event comes, the event was already raised at the start, or the time runs out.
TEST_F(ScriptDialogsTest, HintWithAnEventClosesOnTheEventOrAfterItsTime)
{
    const int32_t event = GetLevelEventTable().ValueOf("NEW_LABEL_ON_FOOD_STORAGE_BTN");
    const auto script = Load("<hint txt=\"Wait\" until_trigger=\"NEW_LABEL_ON_FOOD_STORAGE_BTN\"/>");
    EXPECT_TRUE(script->Update(1.0f));
    EXPECT_EQ(desktop.states, (Stack{SHOW_HINT_DLG_UNMOD}));
    EXPECT_FALSE(hintDialog->modal);
    EXPECT_EQ(hintDialog->GetShownHintId(), event);
    EXPECT_TRUE(script->Update(1.0f));
    Level().SetEventFlag(event, 1);
    // The event is noticed in this update, which hides the dialog once; the command is finished by
    // the next one.
    script->Update(1.0f);
    EXPECT_EQ(hintDialog->hides, 1);
    EXPECT_FALSE(script->Update(1.0f));
    EXPECT_TRUE(desktop.states.empty());

    // Already raised: never shown, and the command ends with its children.
    const auto raised = Load("<hint txt=\"Late\" until_trigger=\"NEW_LABEL_ON_FOOD_STORAGE_BTN\">"
                             "<wait time=\"1\"/></hint>");
    // The child's wait of 1 s decides the end: 0.6 s is too short, 1.2 s is enough.
    EXPECT_TRUE(raised->Update(0.6f));
    EXPECT_TRUE(desktop.states.empty());
    EXPECT_FALSE(raised->Update(0.6f));

    // 120 seconds of the dialog on screen.
    Level().SetEventFlag(event, 0);
    const auto timed = Load("<hint txt=\"Soon\" until_trigger=\"NEW_LABEL_ON_FOOD_STORAGE_BTN\"/>");
    EXPECT_TRUE(timed->Update(0.1f));
    // The time runs in the dialog and not in the script: 119 s keeps it open, and 2 more make 121,
    // past the limit of 120.
    hintDialog->UpdateTree(119.0f);
    EXPECT_TRUE(timed->Update(0.1f));
    hintDialog->UpdateTree(2.0f);
    timed->Update(0.1f);
    EXPECT_FALSE(timed->Update(0.1f));
    EXPECT_TRUE(desktop.states.empty());
}

TEST_F(ScriptDialogsTest, AHintReplacedByAnotherIsDoneAndASavedOpenHintShowsAgain)
{
    const auto script = Load("<hint id=\"A\" txt=\"First\"/><hint id=\"B\" txt=\"Second\" show_force=\"true\"/>");
    script->Update(0.1f);
    ASSERT_EQ(desktop.states, (Stack{SHOW_HINT_DLG}));
    // The record is taken while the first hint is still open, so restoring it has something to
    // show again.
    const std::vector<uint8_t> bytes = ScriptTest::Save(*script->GetChild(0));
    // The second waits for the first (the talk rule), so it is shown only once the first's state
    // has gone; its text replaces the first, which is done at once.
    desktop.states.clear();
    script->Update(0.1f);
    EXPECT_EQ(desktop.states, (Stack{SHOW_HINT_DLG}));
    EXPECT_EQ(hintDialog->text, "Second");
    EXPECT_EQ(std::string(hintDialog->GetCurrentHint()->GetText()), "Second");

    const auto restored = Load("<hint id=\"A\" txt=\"First\"/>");
    desktop.states.clear();
    // The restore alone shows the hint; no update follows it.
    ScriptTest::Restore(*restored->GetChild(0), bytes);
    EXPECT_EQ(hintDialog->text, "First");
    EXPECT_EQ(desktop.states, (Stack{SHOW_HINT_DLG}));
}

TEST_F(ScriptDialogsTest, HintTwistBlinksOnAPlacedObject)
{
    const Ostrel::ref_ptr<KXObjects::CKXBuilding> house = World().AddBuilding(HOUSE_1);
    const char* name = "HOUSE_1";
    auto script = Load(std::string("<hint_twist object=\"") + name + "\" state=\"true\"/>");
    script->Update(0.1f);
    EXPECT_TRUE(house->IsHintActive());
    // Without a timeout attribute the hint blinks for 300 seconds.
    EXPECT_FLOAT_EQ(house->GetHintTimeLeft(), 300.0f);
    script = Load(std::string("<hint_twist id=\"H\" object=\"") + name + "\" state=\"true\" timeout=\"1:30\"/>");
    script->Update(0.1f);
    // The timeout is read as minutes and seconds, so 1:30 gives 90.
    EXPECT_FLOAT_EQ(house->GetHintTimeLeft(), 90.0f);
    // Kept for the end of the test, where it is offered to a command for another house.
    const std::vector<uint8_t> bytes = ScriptTest::Save(*script->GetChild(0));
    script = Load(std::string("<hint_twist object=\"") + name + "\" state=\"false\"/>");
    script->Update(0.1f);
    EXPECT_FALSE(house->IsHintActive());

    EXPECT_EQ(LoadError("<hint_twist object=\"CUSTOMER_MANAGER\" state=\"true\"/>"),
              "ScriptError:1 - Object - Has'nt Hint Twist!");
    // The state is required and must be a known word; a missing and an unknown one are both
    // refused with an empty message.
    EXPECT_EQ(LoadError(std::string("<hint_twist object=\"") + name + "\"/>"), "ScriptError:1 - ");
    EXPECT_EQ(LoadError(std::string("<hint_twist object=\"") + name + "\" state=\"maybe\"/>"), "ScriptError:1 - ");

    // A record of another object is refused.
    const Ostrel::ref_ptr<KXObjects::CKXBuilding> other = World().AddBuilding(HOUSE_2);
    // The id is the same as in the saved command, so only the object tells the two apart.
    const auto elsewhere = Load("<hint_twist id=\"H\" object=\"HOUSE_2\" state=\"true\"/>");
    try {
        ScriptTest::Restore(*elsewhere->GetChild(0), bytes);
        ADD_FAILURE() << "a record of another object was read";
    } catch (const Ostrel::CException& error) {
        EXPECT_STREQ(error.GetMessage().c_str(), "hint_twist object not valid");
    }
}

} // namespace
