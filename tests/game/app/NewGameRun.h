#pragma once

// Runs of the real program that go straight from the start to a new game: the splash and the main
// menu are recording parts that ask for the next screen at once, the game and loading screens are
// the program's own.

#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/screens/HintDialogs.h"
#include "game/screens/PersonTalkDlg.h"
#include "game/world/level/KXLevel.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace ScreenTest {

// The program's game and loading screens; the others record and follow the script.
inline const PartFactoryTable& GameScreenFactories()
{
    static const PartFactoryTable table = {
        &MakeRecordingPart<0>,  &MakeRecordingPart<1>, &MakeRecordingPart<2>,
        GetProgramPartFactories()[PART_SLOT_GAME], GetProgramPartFactories()[PART_SLOT_LOADING],
        &MakeRecordingPart<5>,  &MakeRecordingPart<6>, &MakeRecordingPart<7>,
    };
    return table;
}

// The level script's talks, hints and offers: a new game opens with a talk and a hint, and the runs
// close them as a player does, so that the script goes on.
inline void CloseScriptDialogs(CKXGameDesktop& desktop)
{
    for (const int32_t state : {SHOW_PERSON_TALK_DLG, SHOW_NEW_SHOP_ITEM_DLG, SHOW_HINT_DLG}) {
        if (desktop.HasMenuState(state)) {
            desktop.HideDialogById(state);
        }
    }
}

// Answers the level script's dialogs as a player does: `click` presses a talk's OK (twice while its
// text still prints, so the caller paces its clicks) and a hint's close button (which takes no
// click while the hint appears), and the offer is clicked away.
template <typename Click>
void AnswerScriptDialogs(CKXGameDesktop& desktop, Click&& click)
{
    if (desktop.HasMenuState(SHOW_PERSON_TALK_DLG) && desktop.GetPersonTalkDlg() != nullptr) {
        click(desktop.GetPersonTalkDlg()->FindChildByID(KXMenu::CPersonTalkDlg::ID_OK));
    }
    if (desktop.HasMenuState(SHOW_HINT_DLG)) {
        if (auto* hint = dynamic_cast<KXMenu::CHintMenuDlg*>(desktop.FindChildByID(CHintText::kDialogControlId))) {
            click(hint->GetCloseButton());
        }
    }
    if (desktop.HasMenuState(SHOW_NEW_SHOP_ITEM_DLG)) {
        desktop.HideDialogById(SHOW_NEW_SHOP_ITEM_DLG);
    }
}

// Whether the desktop shows the game alone: the map and its panels, with no dialog over them. The
// pests' counters stand over the running game without holding it.
inline bool ShowsOnlyTheGame(const CKXGameDesktop& desktop)
{
    std::vector<int32_t> states = desktop.GetMenuStates();
    std::erase_if(states, [](int32_t state) { return state == SHOW_WORMS_COUNTER_DLG || state == SHOW_MOLE_COUNTER_DLG; });
    return states == std::vector<int32_t>{SHOW_TERRA_MENUS, MENU_GAME_MODE};
}

// The game screen while it is active and its desktop shows the game (the map and its panels), else
// null. A talk or an offer of the level script is closed on the way, which takes a few frames.
inline CKXGamePart* RunningGameScreen(CKXGameApplication& application)
{
    CKXEngine* engine = application.GetEngine();
    auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
    const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
    if (desktop != nullptr && game->IsActive()) {
        CloseScriptDialogs(*desktop);
    }
    // Before the level has started the script holds back its talks, which then come at once.
    if (desktop == nullptr || !game->IsActive() || game->GetLevel() == nullptr || !game->GetLevel()->IsStarted()) {
        return nullptr;
    }
    return ShowsOnlyTheGame(*desktop) ? game : nullptr;
}

// The game screen while it is active and its desktop shows the game, whatever dialogs the level
// script has opened over it; else null.
inline CKXGamePart* GameScreenUnderDialogs(CKXGameApplication& application)
{
    CKXEngine* engine = application.GetEngine();
    auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
    const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
    if (desktop == nullptr || !game->IsActive()) {
        return nullptr;
    }
    const std::vector<int32_t> states = desktop->GetMenuStates();
    return states.size() >= 2 && states[0] == SHOW_TERRA_MENUS && states[1] == MENU_GAME_MODE ? game : nullptr;
}

// Once the game screen runs, `Describe` writes what its level holds into `report` and the program
// quits; it quits after 60 s of program time in any case.
template <std::string (*Describe)(CKXLevel&)>
class CLevelReportProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = RunningGameScreen(*this);
        if (game != nullptr && game->GetLevel() != nullptr) {
            report = Describe(*game->GetLevel());
            RequestQuit();
        }
        if (time > 60.0) {
            RequestQuit();
        }
    }

    std::string report = "never ran";
};

// The program's own parts in every slot but the splash's and the main menu's, which record and
// follow the script: the interior and help screens come and go with the game as they do for a
// player.
inline const PartFactoryTable& ProgramScreensFromNewGame()
{
    static const PartFactoryTable table = [] {
        PartFactoryTable rows = GetProgramPartFactories();
        rows[PART_SLOT_BRAND_SPLASH] = &MakeRecordingPart<PART_SLOT_BRAND_SPLASH>;
        rows[PART_SLOT_MAIN_MENU] = &MakeRecordingPart<PART_SLOT_MAIN_MENU>;
        return rows;
    }();
    return table;
}

// Runs a `TApplication` in a child process in `folder` (its settings and data already there) from
// the start into the screen state the main menu asks for at once, on the parts of `parts`; `after`
// then gets the application, still in the child. Gives the child's exit code.
template <typename TApplication, typename After>
int RunFromMenuInChild(const OstrelTest::CScratchFolder& folder, int state, After&& after,
                       const PartFactoryTable& parts = GameScreenFactories())
{
    return OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const CFactoryScope factories(parts);
        // The recording splash and main menu switch straight to the next screen instead of
        // fading out to it: the screen the run is about is entered as at the end of a fade (the
        // veil cancelled, then the black frames and its fade in), and a start no longer waits out
        // two 1.5-s veils drawn frame by frame.
        Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        Scripts()[PART_SLOT_BRAND_SPLASH].direct = true;
        Scripts()[PART_SLOT_MAIN_MENU].requestOnUpdate = 1;
        Scripts()[PART_SLOT_MAIN_MENU].requestState = state;
        Scripts()[PART_SLOT_MAIN_MENU].direct = true;
        const std::unique_ptr<TApplication> application = CKXGameApplication::Create<TApplication>();
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        after(*application);
        return code;
    });
}

// The same into a new game.
template <typename TApplication, typename After>
int RunNewGameInChild(const OstrelTest::CScratchFolder& folder, After&& after,
                      const PartFactoryTable& parts = GameScreenFactories())
{
    return RunFromMenuInChild<TApplication>(folder, SCREEN_STATE_NEW_GAME, std::forward<After>(after), parts);
}

} // namespace ScreenTest
