// The hints in the real program on the demo data, with the mouse as a player moves it: the new
// game's hint balloon with its snake round the task list, clicks inside it too early and late
// enough, its close button; an unmodal hint of a script that lets clicks through to the map and
// closes on its event; and an interior twist that runs but is kept off the game screen and is drawn
// over the interior once it opens. A game saved by Ctrl+S and left while the new game's hint shows
// shows it again when a second start continues it.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsManager.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/InterierPart.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuState.h"
#include "game/screens/HintDialogs.h"
#include "game/world/level/HintTwists.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/script/XMLScript.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/game/world/script/ScriptTestSupport.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using Ostrel::Controls::CBaseControl;
using OstrelTest::PushMouse;
using ScreenTest::HasVisibleStyle;

// The snake of a twist was drawn in the last frame.
bool SnakeDrawn(CKXLevel& level, int32_t id)
{
    // dynamic_cast gives null both for a missing object and for one of another type, so an unknown
    // id, a wrong type and an effect that is not found all come out as "not drawn".
    const auto* twist = dynamic_cast<CKXMenuHintTwist*>(level.FindObjectByID(id));
    const CKXGameGlintManager::CEffect* snake =
        twist != nullptr ? level.GetGlintManager().FindEffect(static_cast<uint32_t>(twist->GetHintEffectId())) : nullptr;
    return snake != nullptr && snake->drawn;
}

// The player is a state machine: m_phase remembers how far the run has got, and a phase either
// returns to look again next frame or notes what it saw and moves on. Nothing waits in a loop,
// because the game has to go on updating between two looks.
class CHintProbe final : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    void Update(double time, double step) override
    {
        // The game updates first, so Step sees the state this frame has reached. The mouse events
        // Step pushes wait in SDL's queue until the program polls it again.
        CKXGameApplication::Update(time, step);
        // Updates may still come between the quit request and the end of the program; without this
        // check the finished report could be added to.
        if (m_done) {
            return;
        }
        // A condition that never comes true would keep the run going for good. The phase number in
        // the last line tells which wait was stuck.
        if (time > 100.0) {
            Finish("timed out in phase " + std::to_string(m_phase));
            return;
        }
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // Engine, part, desktop and level are looked up anew on each update, since none of them
        // need exist yet. Updates that stop here do not count in m_frame, so the click and wait
        // distances are in frames of a started level.
        if (desktop == nullptr || level == nullptr || !game->IsActive() || !level->IsStarted()) {
            return;
        }
        // The level does not know this script, so the probe has to run it. It goes before Step,
        // which then sees what the script did in the same frame.
        if (m_script != nullptr) {
            m_script->Update(static_cast<float>(step));
        }
        ++m_frame;
        Step(*engine, *desktop, *level);
    }

    std::string report;

private:
    // A click at the window point over the next frames: the mouse moves there, presses, releases.
    void Click(int x, int y)
    {
        // Only the point and the starting frame are kept here; Clicked() sends the press and the
        // release. There is one set of these fields, so a new click may start only when the last
        // one is over.
        m_clickX = x;
        m_clickY = y;
        m_clickFrame = m_frame;
        PushMouse(SDL_MOUSEMOTION, x, y);
    }
    void Click(const CBaseControl& control)
    {
        // The middle is taken once, when the click starts: a control from 100 to 141 gives x 120.
        // If the control moves afterwards, the press still goes to the old point.
        const Ostrel::Controls::CRect rect = control.GetScreenRect();
        Click((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    }
    // Drives the click under way; true once its release has been handled.
    bool Clicked()
    {
        // With a click started in frame 50, the press goes out in frame 52, the release in 54, and
        // the answer is true from 57 on. The comparisons are exact, so this must be called in
        // every counted frame while a click is under way; a missed frame would lose its event.
        if (m_frame == m_clickFrame + 2) {
            PushMouse(SDL_MOUSEBUTTONDOWN, m_clickX, m_clickY);
        } else if (m_frame == m_clickFrame + 4) {
            PushMouse(SDL_MOUSEBUTTONUP, m_clickX, m_clickY);
        }
        // It stays true until the next Click(), so a phase may go on polling it while it waits for
        // something else, and no event is sent twice.
        return m_frame > m_clickFrame + 6;
    }

    void Step(CKXEngine& engine, CKXGameDesktop& desktop, CKXLevel& level)
    {
        auto* hint = desktop.GetChild<KXMenu::CHintMenuDlg>(CKXGameDesktop::ID_HINT);
        const CBaseControl* text = hint->GetBalloon()->GetChildByID(KXMenu::CBaseBalloonDlg::ID_TEXT);
        // The flicker is read at the moment of the call, which is why the phases ask only after
        // Clicked() has left the release a few frames to take effect.
        const auto flashes = [hint] {
            const Ostrel::ref_ptr<CMenuControlFlicker> blink = hint->GetCloseButton()->GetFlicker();
            return blink != nullptr && blink->IsActive();
        };
        switch (m_phase) {
        case 0:
            // The welcome talk comes first; the hint follows it.
            if (desktop.HasMenuState(SHOW_PERSON_TALK_DLG)) {
                desktop.HideDialogById(SHOW_PERSON_TALK_DLG);
                return;
            }
            // The state, the visible dialog and the drawn snake need not arrive in the same frame.
            // The note below names the snake as fixed text, so it may be written only once all
            // three hold.
            if (!desktop.HasMenuState(SHOW_HINT_DLG) || !HasVisibleStyle(hint) || !SnakeDrawn(level, HINT_TWIST_TASK_LIST)) {
                return;
            }
            Note(std::string("hint '") + text->GetText().c_str() + "', close button " +
                 (HasVisibleStyle(hint->GetCloseButton()) ? "shown" : "hidden") + ", snake round the task list");
            // The click starts in the very frame the hint is first seen complete, so its release,
            // four frames on, comes early in the hint's visible time.
            Click(*text);
            m_phase = 1;
            return;
        case 1:
            if (!Clicked()) {
                return;
            }
            Note(std::string("a click in its first second: ") + (flashes() ? "flash" : "nothing"));
            m_phase = 2;
            return;
        case 2:
            // The hint's own visible time is the measure here, not the frame count. Waiting for
            // 1.5 leaves half a second beyond the first second that the earlier click belongs to.
            if (hint->GetVisibleTime() < 1.5f) {
                return;
            }
            Click(*text);
            m_phase = 3;
            return;
        case 3:
            if (!Clicked()) {
                return;
            }
            Note(std::string("a later click: ") + (flashes() ? "the close button flashes" : "nothing"));
            Click(*hint->GetCloseButton());
            m_phase = 4;
            return;
        case 4:
            // Clicked() has to stand first: the hint is still visible before the press, so with
            // the order turned round the short circuit would skip the call and the button would
            // never be pressed.
            if (!Clicked() || HasVisibleStyle(hint) || desktop.HasMenuState(SHOW_HINT_DLG)) {
                return;
            }
            Note("closed by its button, state 18 off the stack");
            // The unmodal hint appears in the same dialog control under another menu state, so the
            // script may start only after the first hint has gone; otherwise the next phase could
            // not tell the two apart.
            StartScript(desktop, level);
            m_phase = 5;
            return;
        case 5:
            // A live show curve means the dialog is still on its way in; the rectangle and the hit
            // test below are taken after it has ended.
            if (!desktop.HasMenuState(SHOW_HINT_DLG_UNMOD) || !HasVisibleStyle(hint) || hint->HasLiveShowCurve()) {
                return;
            }
            {
                const Ostrel::Controls::CRect rect = text->GetScreenRect();
                const int x = (rect.left + rect.right) / 2;
                const int y = (rect.top + rect.bottom) / 2;
                // No click is sent here: the manager is asked which control lies under the middle
                // of the text. Whatever is neither the hint nor a child of it, null included, is
                // noted as "the map".
                const CBaseControl* under = desktop.GetManager()->ControlFromPoint(x, y);
                Note(std::string("unmodal hint '") + text->GetText().c_str() + "', close button " +
                     (HasVisibleStyle(hint->GetCloseButton()) ? "shown" : "hidden") + ", a click on it reaches " +
                     (under != nullptr && (under == hint || under->IsChildOf(hint)) ? "the hint" : "the map"));
                // Running and drawn are noted separately because they differ here: the script has
                // switched the twist on, yet its snake stays off the game screen.
                Note(std::string("the interior twist on the game screen: ") +
                     (SnakeDrawn(level, HINT_TWIST_INTER_CLOSE) ? "drawn" : "not drawn") + ", running " +
                     (dynamic_cast<CKXMenuHintTwist*>(level.FindObjectByID(HINT_TWIST_INTER_CLOSE))->IsHintActive()
                          ? "yes"
                          : "no"));
                // This has to be asked now, while the game screen is in front; phase 7 reports it
                // beside the answer from inside the interior.
                m_interiorOpenOnGame = IsTwistScreenOpen(HINT_TWIST_INTER_CLOSE, &desktop);
            }
            // Setting the flag directly stands in for the player's action. It is the event named
            // by until_trigger in the script, which gets its next update before Step runs again.
            level.SetEventFlag(ELevelEvent::HINT_BUY_MARKET, 1);
            m_phase = 6;
            return;
        case 6:
            if (HasVisibleStyle(hint) || desktop.HasMenuState(SHOW_HINT_DLG_UNMOD)) {
                return;
            }
            Note("its event closed it");
            // As the castle button does.
            desktop.SetMenuState(SHOW_INTERIER_DLG, true);
            m_phase = 7;
            m_waitFrom = m_frame;
            return;
        case 7: {
            auto* interior = dynamic_cast<CKXInterierPart*>(engine.GetPart(PART_SLOT_INTERIOR));
            // The state waited for is not the one phase 6 set but a separate one. While the
            // interior is not ready the count starts over: if frame 300 is the last unready one,
            // the notes are taken in frame 310.
            if (interior == nullptr || !interior->IsVisible() || !desktop.HasMenuState(_SHOW_INTERIER_DLG_)) {
                m_waitFrom = m_frame;
                return;
            }
            if (m_frame < m_waitFrom + 10) {
                return;
            }
            // The interior's twists pass the screen filter there, and the twist control, in front of
            // the interior's desktop on the game desktop, draws them over the interior.
            Note(std::string("the interior twist's screen in the interior: ") +
                 (IsTwistScreenOpen(HINT_TWIST_INTER_CLOSE, &desktop) ? "open" : "closed") + ", on the game screen: " +
                 (m_interiorOpenOnGame ? "open" : "closed"));
            {
                const CBaseControl* control = desktop.GetHintTwist().get();
                Note(std::string("over the interior: twist control ") +
                     (control != nullptr && control->IsVisibleInTree() ? "visible" : "hidden") + ", snake " +
                     (SnakeDrawn(level, HINT_TWIST_INTER_CLOSE) ? "drawn" : "not drawn"));
            }
            Finish("done");
            return;
        }
        default:
            return;
        }
    }

    // A script of the test's own beside the level's: an unmodal hint that waits for an event, and
    // the interior's close-button twist switched on.
    void StartScript(CKXGameDesktop& desktop, CKXLevel& level)
    {
        m_script = std::make_unique<KXXMLScript::CXMLScript>();
        m_script->Bind(&level);
        m_script->SetDesktop(&desktop);
        // The twist switched on inside the hint is the object that phases 5 and 7 look up, so the
        // id in this text and the one in those phases must change together.
        ScriptTest::LoadText(*m_script,
                             ScriptTest::Script("<hint txt=\"Buy at the market\" until_trigger=\"HINT_BUY_MARKET\">"
                                                "<hint_twist object=\"HINT_TWIST_INTER_CLOSE\" state=\"true\"/>"
                                                "</hint>"));
    }

    void Note(const std::string& line) { m_notes << line << "\n"; }

    void Finish(const std::string& how)
    {
        // The closing line goes in before the copy is made, or the report would lack it. A full
        // run ends in "done", a stuck one in the time-out line.
        Note(how);
        report = m_notes.str();
        m_done = true;
        RequestQuit();
    }

    std::ostringstream m_notes;
    // Held as a member because the script has to live on over many frames. Members of the probe
    // are destroyed before its application base, so the script goes first.
    std::unique_ptr<KXXMLScript::CXMLScript> m_script;
    bool m_done = false;
    int m_phase = 0;
    int m_frame = 0;
    int m_clickFrame = 0;
    int m_clickX = 0;
    int m_clickY = 0;
    int m_waitFrom = 0;
    // Starts as the opposite of the expected answer, so a value that was never taken could not
    // pass for "closed".
    bool m_interiorOpenOnGame = true;
};

TEST(HintRunTest, TheNewGamesHintShowsWithItsSnakeClosesByItsButtonAndAnEventHintLetsThePlayerPlayOn)
{
    // The program's own interior screen, whose set holds the interior's twists.
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseDemoData(folder);
    ScreenTest::SProbeRun run;
    run.code = ScreenTest::RunNewGameInChild<CHintProbe>(
        folder,
        [&](CHintProbe& application) {
            // The program runs in a child, so the report comes back through a file in the scratch
            // folder and not through a captured variable.
            OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application.report));
        },
        ScreenTest::ProgramScreensFromNewGame());
    run.log = ScreenTest::LogOf(folder);
    // "none" stands for a run that ended without writing its report; the comparison then fails and
    // prints the log.
    run.report = std::filesystem::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    EXPECT_EQ(run.code, 0) << run.log;
    // The report is compared as a whole, so the order of the steps counts as well as their
    // results. The first hint's wording comes from the demo data and has to match it to the
    // letter.
    EXPECT_EQ(run.report, "hint 'Your tasks stand in the list up here. Click a task to see what it asks for.', close "
                          "button shown, snake round the task list\n"
                          "a click in its first second: nothing\n"
                          "a later click: the close button flashes\n"
                          "closed by its button, state 18 off the stack\n"
                          "unmodal hint 'Buy at the market', close button hidden, a click on it reaches the map\n"
                          "the interior twist on the game screen: not drawn, running yes\n"
                          "its event closed it\n"
                          "the interior twist's screen in the interior: open, on the game screen: closed\n"
                          "over the interior: twist control visible, snake drawn\n"
                          "done\n")
        << run.log;
}

// Waits for the new game's hint; in the new game it saves by Ctrl+S and quits, in the continued
// game it notes the hint shown again.
class CSavedHintProbe : public ScreenTest::CFixedStepClock<CKXGameApplication> {
public:
    explicit CSavedHintProbe(bool continued = false) : m_continued(continued) {}

    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (m_done) {
            return;
        }
        if (time > 100.0) {
            Finish("timed out");
            return;
        }
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (desktop == nullptr || level == nullptr || !game->IsActive() || !level->IsStarted()) {
            return;
        }
        ++m_frame;
        if (desktop->HasMenuState(SHOW_PERSON_TALK_DLG)) {
            desktop->HideDialogById(SHOW_PERSON_TALK_DLG);
            return;
        }
        auto* hint = desktop->GetChild<KXMenu::CHintMenuDlg>(CKXGameDesktop::ID_HINT);
        const CBaseControl* text = hint->GetBalloon()->GetChildByID(KXMenu::CBaseBalloonDlg::ID_TEXT);
        // The same three signs are asked for in both games, so the continued one must bring back
        // the snake as well as the dialog.
        const bool shown = desktop->HasMenuState(SHOW_HINT_DLG) && HasVisibleStyle(hint) && SnakeDrawn(*level, HINT_TWIST_TASK_LIST);
        if (m_savedAt < 0 && shown) {
            m_notes << (m_continued ? "continued" : "new game") << ": hint '" << text->GetText().c_str()
                    << "' with its snake\n";
            if (m_continued) {
                Finish("done");
                return;
            }
            // Ctrl goes down before S so that S arrives with it held. With the save in frame 200
            // the keys are released in frame 203, in reverse order.
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            OstrelTest::PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            m_savedAt = m_frame;
        } else if (m_savedAt >= 0 && m_frame == m_savedAt + 3) {
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            OstrelTest::PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            // The quit saves once more as it leaves, the hint still up.
            Finish(std::string("saved and left, the hint ") + (desktop->HasMenuState(SHOW_HINT_DLG) ? "up" : "gone"));
        }
    }

    std::string report;

private:
    void Finish(const std::string& how)
    {
        m_notes << how << "\n";
        report = m_notes.str();
        m_done = true;
        RequestQuit();
    }

    const bool m_continued;
    std::ostringstream m_notes;
    bool m_done = false;
    int m_frame = 0;
    // Counted frames start at 1, so a negative value can only mean that nothing has been saved
    // yet. In the continued game it stays so, as that run finishes on first sight of the hint.
    int m_savedAt = -1;
};

class CContinuedHintProbe final : public CSavedHintProbe {
public:
    // RunHintProbe picks a probe by type alone and passes no arguments, so the flag for the
    // continued game is fixed in a default constructor.
    CContinuedHintProbe() : CSavedHintProbe(true) {}
};

template <typename TProbe>
ScreenTest::SProbeRun RunHintProbe(const OstrelTest::CScratchFolder& folder, int state)
{
    ScreenTest::SProbeRun run;
    // Both runs use one folder. Without this, a second run that wrote nothing would be judged by
    // the first run's report; removing a file that does not exist is no error.
    std::filesystem::remove(folder / "probe.txt");
    run.code = ScreenTest::RunFromMenuInChild<TProbe>(
        folder, state,
        [&](TProbe& application) { OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application.report)); },
        ScreenTest::ProgramScreensFromNewGame());
    run.log = ScreenTest::LogOf(folder);
    run.report = std::filesystem::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    return run;
}

TEST(HintRunTest, AHintShownWhenTheGameWasSavedAndLeftShowsAgainOnContinue)
{
    // The debug keys' settings, for Ctrl+S.
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {});
    // The two runs must share the folder and keep this order, since the second continues from the
    // save the first leaves there.
    const ScreenTest::SProbeRun first = RunHintProbe<CSavedHintProbe>(folder, SCREEN_STATE_NEW_GAME);
    EXPECT_EQ(first.code, 0) << first.log;
    const std::string hint = "hint 'Your tasks stand in the list up here. Click a task to see what it asks for.' with its snake\n";
    EXPECT_EQ(first.report, "new game: " + hint + "saved and left, the hint up\n") << first.log;

    const ScreenTest::SProbeRun continued = RunHintProbe<CContinuedHintProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    EXPECT_EQ(continued.report, "continued: " + hint + "done\n") << continued.log;
    // An exit code of 0 does not rule out an exception that was caught and logged, so the log is
    // searched too.
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
}

} // namespace
