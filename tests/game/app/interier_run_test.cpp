// The castle's interior in the real program on the demo data set, headless (SDL's offscreen video,
// dummy audio). A new game opens the interior as the castle button will (state 27): after the fade
// it stands over the paused game with the goods on sale, the clock's button previews the clock and
// buys it, the close button gives the game back running, and quitting saves. Started again, the
// main menu's interior shows the clock, closing it gives the menu back, and the continued game's
// interior has it too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/controls/Button.h"
#include "game/app/ComixDesktop.h"
#include "game/app/ComixPart.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/InterierPart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuDesktop.h"
#include "game/app/MainMenuPart.h"
#include "game/app/PartFactories.h"
#include "game/menu/MenuState.h"
#include "game/world/level/KXLevel.h"
#include "game/world/shop/KXInterier.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::Controls::CBaseControl;

// Used twice: as the clock's speed factor, and to scale the gap between key presses on the splash,
// 0.7 * 20 = 14 units of the time given to Update.
constexpr double kSpeedFactor = 20.0;
// Compared with the time Update receives, so it is a limit in program time, not a wall clock
// timeout.
constexpr double kGiveUpAfter = 3000.0;
constexpr int32_t kCloseButton = 401;

using ScreenTest::HasVisibleStyle;

// The plans are run in this order on one folder: LookAgain needs the save that BuyTheClock leaves
// there.
enum class EPlan {
    // A new game: the interior over it, the clock bought, closed, quit.
    BuyTheClock,
    // The main menu's interior, closed; then the continued game's interior.
    LookAgain,
};

// Plays the program from inside its own update loop. Nothing here blocks: each Update looks at the
// current state, acts if the screen is ready, and otherwise returns to try again on the next one.
// What was seen goes into report as lines of text, which the test compares after the run.
class CInterierPlayer final : public CKXGameApplication {
public:
    void OnGameInit() override
    {
        CKXGameApplication::OnGameInit();
        GetClock().SetSpeedFactor(kSpeedFactor);
    }

    // The program's own update goes first, so the player judges the state this frame has produced.
    // Its clicks and key presses then take effect before the next frame's update.
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        m_time = time;
        // A key pressed in Play is let go one Update later, after the program has had one whole
        // update with the key down. The code must match the one given to OnKeyDown.
        if (m_keyDown) {
            GetInput().OnKeyUp(57);
            m_keyDown = false;
        }
        // Updates may still arrive after a quit request; m_quitting keeps them from clicking or
        // adding lines to the report.
        if (CKXEngine* engine = GetEngine(); engine != nullptr && !m_quitting) {
            Play(*engine);
        }
        // A run that gets stuck still ends in an ordinary quit. The failure then shows in the
        // report, where the state and step tell which wait never ended; state -1 means there was
        // no engine.
        if (time > kGiveUpAfter && !m_quitting) {
            Note("gave up in state " + std::to_string(GetEngine() != nullptr ? GetEngine()->GetState() : -1) +
                 " at step " + std::to_string(m_step));
            Quit();
        }
    }

    // Must be set before the application runs; report is read once the run has returned.
    EPlan plan = EPlan::BuyTheClock;
    std::string report;

private:
    void Note(const std::string& line) { report += line + "\n"; }
    void Quit()
    {
        m_quitting = true;
        RequestQuit();
    }
    // Returns true only if the button was really clicked, so callers can tie a note or a step
    // change to it. The one unit pause is shared by all buttons: after a click at 10.0 nothing is
    // clicked before 11.0, and callers just ask again on later frames.
    bool ClickOnce(CBaseControl* control)
    {
        auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control);
        if (!HasVisibleStyle(button) || m_time - m_lastClick < 1.0) {
            return false;
        }
        m_lastClick = m_time;
        button->Click();
        return true;
    }
    // Gives null when the slot is empty or holds a part of another type.
    static CKXInterierPart* Interior(CKXEngine& engine)
    {
        return dynamic_cast<CKXInterierPart*>(engine.GetPart(PART_SLOT_INTERIOR));
    }
    // Builds a list such as "107 108 109", both end ids included, with the space left out before
    // the first. An empty list becomes "none" so that it can be seen in the report.
    static std::string GoodsShown(const CBaseControl& desktop)
    {
        std::string goods;
        for (int32_t good = CKXInterierPart::FIRST_GOOD; good <= CKXInterierPart::LAST_GOOD; ++good) {
            if (HasVisibleStyle(desktop.FindChildByID(good))) {
                goods += (goods.empty() ? "" : " ") + std::to_string(good);
            }
        }
        return goods.empty() ? "none" : goods;
    }

    // Chooses the handler by engine state; in a state not listed here the player simply waits. The
    // game is handed on only with a level loaded and the fade over, and PlayGame relies on that
    // check when it dereferences the level.
    void Play(CKXEngine& engine)
    {
        const int state = engine.GetState();
        if (state == SCREEN_STATE_BRAND_SPLASH) {
            CKXPart* splash = engine.GetPart(PART_SLOT_BRAND_SPLASH);
            // The press is repeated every 14 units while the splash stays, so one that goes
            // unheeded does not stall the run.
            if (splash != nullptr && splash->IsActive() && m_time - m_lastPress > 0.7 * kSpeedFactor) {
                GetInput().OnKeyDown(57);
                m_keyDown = true;
                m_lastPress = m_time;
            }
        } else if (state == SCREEN_STATE_MAIN_MENU) {
            PlayMenu(engine);
        } else if (state == SCREEN_STATE_INTRO_COMIC) {
            SkipComic(engine);
        } else if (state == SCREEN_STATE_NEW_GAME || state == SCREEN_STATE_CONTINUE) {
            auto* game = dynamic_cast<CKXGamePart*>(engine.GetPart(PART_SLOT_GAME));
            if (game != nullptr && game->IsActive() && game->GetLevel() != nullptr && !engine.IsFadeActive()) {
                PlayGame(engine, *game);
            }
        }
    }

    // Only the last entry of the menu state list counts, as the state on top; -1 stands for an
    // empty list.
    void PlayMenu(CKXEngine& engine)
    {
        auto* menu = dynamic_cast<CKXMainMenuPart*>(engine.GetPart(PART_SLOT_MAIN_MENU));
        CKXMainMenuDesktop* desktop = menu != nullptr ? menu->GetMenuDesktop() : nullptr;
        if (desktop == nullptr || engine.IsFadeActive()) {
            return;
        }
        const std::vector<int32_t> states = desktop->GetMenuStates();
        const int32_t top = states.empty() ? -1 : states.back();
        CKXInterierPart* interior = Interior(engine);
        CBaseControl* hosted = desktop->FindChildByID(CKXMainMenuDesktop::ID_INTERIOR_DESKTOP);
        // Handled ahead of the check for an active menu below, so closing the interior does not
        // depend on the menu part being active.
        if (top == CKXMainMenuDesktop::STATE_INTERIOR) {
            // The click is the last operand on purpose: it happens only once the interior has been
            // up for more than five frames and all other conditions hold. Step 0 limits it to one
            // closing.
            if (m_step == 0 && HasVisibleStyle(hosted) && interior != nullptr && interior->IsActive() &&
                interior->IsVisible() && interior->GetFrameCounter() > 5 &&
                ClickOnce(hosted->FindChildByID(CInterDesktop::CLOSE_DIALOG_ID)->FindChildByID(kCloseButton))) {
                m_step = 1;
                Note(std::string("menu's interior: ") + (interior->IsItemVisible(EInterierItemID::CLOCK) ? "clock" : "no clock") +
                     ", goods " + GoodsShown(*hosted));
            }
            return;
        }
        if (!menu->IsActive() || menu->GetFrameCounter() < 10) {
            return;
        }
        if (top == CKXMainMenuDesktop::STATE_MAIN_MENU) {
            CBaseControl* buttons = desktop->GetMainMenuDialog();
            // The step is not advanced here but when the interior is closed, and the return keeps
            // Play from being pressed before that.
            if (plan == EPlan::LookAgain && m_step == 0) {
                if (buttons != nullptr && ClickOnce(buttons->GetChildByID(CKXMainMenuDesktop::COMMAND_INTERIOR))) {
                    Note("home");
                }
                return;
            }
            // Reached on the first ready menu frame after the interior closed. Step 2 makes the
            // note appear once, and control then falls through to the Play button.
            if (plan == EPlan::LookAgain && m_step == 1) {
                m_step = 2;
                Note(std::string("back in the menu: ") + (desktop->HasMenuState(CKXMainMenuDesktop::STATE_INTERIOR) ? "state 8" : "no state 8") +
                     ", slot 0 " + (interior != nullptr && interior->IsActive() ? "active" : "inactive"));
            }
            if (buttons != nullptr && ClickOnce(buttons->GetChildByID(CKXMainMenuDesktop::COMMAND_PLAY))) {
                Note("play");
            }
        } else if (top == CKXMainMenuDesktop::STATE_CONTINUE_QUESTION) {
            // BuyTheClock declines and so asks for a new game, while LookAgain accepts in order to
            // load the game saved by the first run.
            const bool yes = plan == EPlan::LookAgain;
            CBaseControl* question = desktop->FindChildByID(CKXMainMenuDesktop::ID_CONTINUE_QUESTION);
            if (question != nullptr &&
                ClickOnce(question->FindChildByID(yes ? CKXMainMenuDesktop::COMMAND_YES : CKXMainMenuDesktop::COMMAND_NO))) {
                Note(yes ? "continue: yes" : "continue: no");
            }
        } else if (top == CKXMainMenuDesktop::STATE_NEW_GAME_QUESTION) {
            CBaseControl* question = desktop->FindChildByID(CKXMainMenuDesktop::ID_NEW_GAME_QUESTION);
            if (question != nullptr && ClickOnce(question->FindChildByID(CKXMainMenuDesktop::COMMAND_YES))) {
                Note("new game: yes");
            }
        }
    }

    void SkipComic(CKXEngine& engine)
    {
        auto* intro = dynamic_cast<CKXComixPart*>(engine.GetPart(PART_SLOT_INTRO_COMIC));
        CKXComixDesktop* desktop = intro != nullptr ? intro->GetComixDesktop() : nullptr;
        if (desktop == nullptr || !intro->IsActive() || engine.IsFadeActive()) {
            return;
        }
        // Remembers the first update on which the comic was ready; a negative value means not yet.
        // If that was at 40.0, the skip button is tried once the time is past 43.0.
        m_comicSince = m_comicSince < 0.0 ? m_time : m_comicSince;
        CBaseControl* skip = desktop->FindChildByID(COMIX_SKIP_NEXT_DLG);
        if (desktop->GetPageName() == Ostrel::CString("page_1") && m_time - m_comicSince > 3.0 && skip != nullptr &&
            ClickOnce(skip->FindChildByID(CKXComixDesktop::SKIP_COMMAND))) {
            Note("comic skipped");
        }
    }

    // The level script opens a new game with a talk (and may offer a shop item later): the player
    // reads it and presses OK, twice while its text still prints. The talk comes as the level
    // starts, so the game is at rest only from then on.
    bool AtRest(CKXLevel& level, CKXGameDesktop& desktop)
    {
        // This makes AtRest more than a query: it has to be called on every frame of a wait, or
        // the talks stay unanswered. The pause in ClickOnce spaces the repeated presses of OK.
        ScreenTest::AnswerScriptDialogs(desktop, [this](CBaseControl* ok) { ClickOnce(ok); });
        // The list must equal these two states in this order, so any further dialog on top counts
        // as not at rest.
        return level.IsStarted() && desktop.GetMenuStates() == std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE} &&
               !level.IsPaused();
    }

    // Walks m_step from 0 to 4 for BuyTheClock, at most one step per call, so the result of each
    // action is looked at in a later frame. LookAgain ignores the step and finishes on its first
    // call that finds the desktop and the interior.
    void PlayGame(CKXEngine& engine, CKXGamePart& game)
    {
        CKXLevel& level = *game.GetLevel();
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game.GetGameDesktop();
        CKXInterierPart* interior = Interior(engine);
        if (desktop == nullptr || interior == nullptr) {
            return;
        }
        CBaseControl* hosted = desktop->FindChildByID(CKXGameDesktop::ID_INTERIER_DESKTOP);
        if (plan == EPlan::LookAgain) {
            // The interior is not opened here; the part is asked directly whether the continued
            // game's clock is visible.
            Note(std::string("continued game's interior: ") +
                 (interior->IsItemVisible(EInterierItemID::CLOCK) ? "clock" : "no clock"));
            Quit();
            return;
        }
        auto* interDesktop = dynamic_cast<CInterDesktop*>(hosted);
        switch (m_step) {
        case 0:
            // AtRest stands first so that script dialogs are answered during the first ten frames
            // too.
            if (!AtRest(level, *desktop) || game.GetFrameCounter() < 10) {
                return;
            }
            // As the castle button will.
            desktop->SetMenuState(SHOW_INTERIER_DLG, true);
            // Read straight after the call, so the state must be in the list at once, without
            // waiting for a frame.
            Note(std::string("castle: state 27 ") + (desktop->HasMenuState(SHOW_INTERIER_DLG) ? "pushed" : "missing") +
                 ", money " + std::to_string(level.GetMoney()));
            m_step = 1;
            return;
        case 1:
            if (!HasVisibleStyle(hosted) || !interior->IsActive() || !interior->IsVisible() || interior->GetFrameCounter() < 5 ||
                interDesktop == nullptr) {
                return;
            }
            Note(std::string("interior over the game: ") + (level.IsPaused() ? "paused" : "running") + ", game " +
                 (engine.GetPart(PART_SLOT_GAME)->IsVisible() ? "shown" : "hidden") + ", goods " + GoodsShown(*hosted) +
                 ", open event " + std::to_string(level.GetEventFlag(CInterDesktop::EVENT_OPEN)));
            // If the button is missing no line is written, and the comparison in the test fails on
            // the gap.
            if (auto* button = dynamic_cast<KXMenu::CTerraShopBuyButton*>(hosted->FindChildByID(EShopItems::SHOPINT_CLOCK))) {
                Note(std::string("clock ") + (button->IsAffordable() ? "affordable" : "too dear"));
            }
            m_step = 2;
            return;
        case 2: {
            // The pointer stays on the button: its hover asks for the popup every frame.
            if (auto* button = dynamic_cast<KXMenu::CTerraShopBuyButton*>(hosted->FindChildByID(EShopItems::SHOPINT_CLOCK))) {
                button->ShowPopup();
            }
            KXMenu::CTerraShopPopupDlg* popup = interDesktop->GetPopup();
            const KXInterier::CInterierItem* clock = interior->GetItem(EInterierItemID::CLOCK);
            // Waits until the popup is up and the clock is heading for at least half opacity,
            // which is the sign that the preview has begun.
            if (popup == nullptr || clock == nullptr || !HasVisibleStyle(popup) || clock->GetTargetAlpha() < 0.5f) {
                return;
            }
            char preview[64];
            std::snprintf(preview, sizeof(preview), "preview: clock toward %.2f", clock->GetTargetAlpha());
            // This step repeats until the buy button takes the click, so the flag keeps the
            // preview to one line.
            if (!m_previewed) {
                m_previewed = true;
                Note(preview);
            }
            if (ClickOnce(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY))) {
                m_step = 3;
            }
            return;
        }
        case 3:
            // The interior is closed only after the clock itself is visible, so the note below
            // reports a finished purchase and the money left after it.
            if (!interior->IsItemVisible(EInterierItemID::CLOCK)) {
                return;
            }
            if (ClickOnce(hosted->FindChildByID(CInterDesktop::CLOSE_DIALOG_ID)->FindChildByID(kCloseButton))) {
                Note("bought: clock shown, money " + std::to_string(level.GetMoney()));
                m_step = 4;
            }
            return;
        case 4:
            // AtRest demands a level that is not paused and no interior state on the list, so
            // passing it is what proves that the game runs again.
            if (!AtRest(level, *desktop)) {
                return;
            }
            Note(std::string("game runs: interior ") + (interior->IsActive() ? "active" : "inactive") + ", close event " +
                 std::to_string(level.GetEventFlag(CInterDesktop::EVENT_CLOSE)));
            Quit();
            return;
        default:
            return;
        }
    }

    double m_time = 0.0;
    // Starts far in the past so that the first press is not held back: at time 0 the gap is
    // already 100, more than the 14 required. The same goes for m_lastClick.
    double m_lastPress = -100.0;
    double m_lastClick = -100.0;
    double m_comicSince = -1.0;
    bool m_keyDown = false;
    bool m_quitting = false;
    bool m_previewed = false;
    // Counts differently per plan: 0 to 4 in PlayGame for BuyTheClock, 0 to 2 in PlayMenu for
    // LookAgain.
    int m_step = 0;
};

const fs::path kDemo = ScreenTest::DemoFolder();

// Builds the folder the program runs in. Settings and profile are copies, so changes to them stay
// in the scratch folder; the data is only linked, and writing to it would reach the demo set
// itself. Call it once per folder, as copying over an existing file throws.
void PrepareFolder(const fs::path& folder)
{
    fs::copy_file(kDemo / "Settings.xml", folder / "Settings.xml");
    fs::create_symlink(kDemo / "data.dat", folder / "data.dat");
    fs::create_directory_symlink(kDemo / "data", folder / "data");
    fs::create_symlink(kDemo / "data.en.dat", folder / "data.en.dat");
    // The home part must agree with XDG_DATA_HOME in RunProgram, or the program would not find
    // this profile.
    const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
    fs::create_directories(store.parent_path());
    fs::copy_file(kDemo / "profiles.named.cfg", store);
}

struct SRun {
    int exitCode = -1;
    std::string report;
    std::string log;
};

SRun RunProgram(const fs::path& folder, EPlan plan)
{
    // Logs of an earlier run are removed first, so the log found at the end belongs to this run.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder / "home")) {
        if (entry.path().extension() == ".log") {
            fs::remove(entry.path());
        }
    }
    SRun run;
    // The environment, working directory and program state changed here stay in the child. Its
    // memory is not shared with the test either, so the player's report has to come back through a
    // file.
    run.exitCode = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.c_str()) != 0) {
            return 90;
        }
        // Declared before the application, so it is destroyed after it and the factories stay in
        // place for the application's whole life.
        const ScreenTest::CFactoryScope factories(GetProgramPartFactories());
        const std::unique_ptr<CInterierPlayer> application = CKXGameApplication::Create<CInterierPlayer>();
        application->plan = plan;
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        // Written only when the application returns; a child that dies earlier leaves no file, and
        // the caller then sees "no report".
        OstrelTest::WriteBytes(folder / "report.txt", OstrelTest::Bytes(application->report));
        return code;
    });
    const fs::path report = folder / "report.txt";
    run.report = fs::exists(report) ? OstrelTest::ReadText(report) : "no report";
    // Removed so that a later run in the same folder cannot pass off this report as its own.
    fs::remove(report);
    const fs::path log = ScreenTest::FindFile(folder / "home", "*.log");
    run.log = !log.empty() && fs::exists(log) ? OstrelTest::ReadText(log) : "(no log)";
    return run;
}

TEST(InterierRunTest, TheClockBoughtInTheGamesInteriorIsInTheMenusInteriorAndTheContinuedGame)
{
    // Shared by both runs: it carries the saved game from the first to the second.
    const OstrelTest::CScratchFolder folder;
    PrepareFolder(folder.Path());
    const SRun bought = RunProgram(folder.Path(), EPlan::BuyTheClock);
    // An assertion rather than an expectation, since the second run means nothing without a clean
    // end and save of the first.
    ASSERT_EQ(bought.exitCode, 0) << bought.report << bought.log;
    // The clock costs 300 - 265 = 35, and the goods on sale are the nine ids from 107 to 115.
    const std::string expected = "castle: state 27 pushed, money 300\n"
                                 "interior over the game: paused, game hidden, goods 107 108 109 110 111 112 113 114 115, "
                                 "open event 1\n"
                                 "clock affordable\n"
                                 "preview: clock toward 0.80\n"
                                 "bought: clock shown, money 265\n"
                                 "game runs: interior inactive, close event 1\n";
    // Searched for as one unbroken block, so the lines noted on the way through menu and comic may
    // vary, but nothing may come between these.
    EXPECT_NE(bought.report.find(expected), std::string::npos) << bought.report << bought.log;
    EXPECT_EQ(bought.log.find("EXCEPTION FOUND"), std::string::npos) << bought.log;
    EXPECT_EQ(bought.log.find("WARNING: the interior"), std::string::npos) << bought.log;

    const SRun again = RunProgram(folder.Path(), EPlan::LookAgain);
    ASSERT_EQ(again.exitCode, 0) << again.report << again.log;
    // Compared as a whole, so an extra line, such as a second "home" or the note about giving up,
    // fails the test. The same interior offers no goods when opened from the menu.
    EXPECT_EQ(again.report, "home\n"
                            "menu's interior: clock, goods none\n"
                            "back in the menu: no state 8, slot 0 inactive\n"
                            "play\n"
                            "continue: yes\n"
                            "continued game's interior: clock\n")
        << again.log;
    EXPECT_EQ(again.log.find("EXCEPTION FOUND"), std::string::npos) << again.log;
}

} // namespace
