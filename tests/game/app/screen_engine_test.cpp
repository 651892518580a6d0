// The screen engine on the game's application object with a recording renderer and recording
// parts: the leave and enter tables against the parts' call log, continue with its fallbacks, the
// frame rules, the slot operations' bad input, the request rules, the hammer cursor, the debug
// window sizes and the (step, time) order of the application's update; and the loading screen's
// tip and fader arithmetic.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/InputCallbackDrivers.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/PartLoading.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestSupport.h"

namespace {

using ScreenTest::CallLog;
using ScreenTest::CRecordingPart;
using ScreenTest::Scripts;
using Calls = std::vector<std::string>;

class CTestGame final : public CKXGameApplication {
public:
    void UseRecordingRenderer(std::vector<std::string>& calls)
    {
        auto renderer = std::make_unique<OstrelTest::CRecordingRenderer>(calls);
        m_renderer = renderer.get();
        SetRenderer(std::move(renderer));
    }
    // The loading loop asks the engine under test, which is not the application's own.
    void EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders) override
    {
        CallLog().push_back("loading");
        if (engineUnderTest != nullptr) {
            engineUnderTest->EnumLoadingTasks(loaders);
        }
    }

    OstrelTest::CRecordingRenderer* m_renderer = nullptr;
    CKXEngine* engineUnderTest = nullptr;
};

class ScreenEngineTest : public ::testing::Test {
protected:
    ScreenEngineTest()
    {
        application->engineUnderTest = engine.get();
        application->UseRecordingRenderer(rendererCalls);
        // Unpaused, as the running program is while its window is active.
        application->Pause(false);
    }

    // Each state requested directly and switched to at once.
    void Enter(const std::vector<int>& states)
    {
        for (const int state : states) {
            engine->RequestState(state);
            engine->ProcessStateSwitch();
        }
    }
    CRecordingPart* Part(int slot) const { return dynamic_cast<CRecordingPart*>(engine->GetPart(slot)); }
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            engine->Render();
        }
    }
    void Updates(int count, float step = 0.1f)
    {
        for (int update = 0; update < count; ++update) {
            engine->Update(step, 0.0f);
        }
    }
    static int Instances(int slot) { return ScreenTest::Instances()[slot]; }
    static int Count(const std::string& call)
    {
        return static_cast<int>(std::count(CallLog().begin(), CallLog().end(), call));
    }

    ScreenTest::CFactoryScope factories;
    std::vector<std::string> rendererCalls;
    std::unique_ptr<CTestGame> application = CKXGameApplication::Create<CTestGame>();
    std::unique_ptr<CKXEngine> engine = std::make_unique<CKXEngine>(application.get());
};

struct STransition {
    const char* name;
    std::vector<int> path;
    int request;
    Calls expected;
    bool fadesIn;
};

TEST_F(ScreenEngineTest, LeavingAndEnteringFollowTheTables)
{
    const Calls newInteriorAndHelp = {"0:Deactivate", "0:Inactive", "0:Delete", "0:New", "0:CreateData",
                                      "0:Activate",   "0:Active",   "7:Deactivate", "7:Inactive", "7:Delete",
                                      "7:New",        "7:CreateData", "7:Activate", "7:Active"};
    const auto join = [](Calls first, const Calls& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const STransition cases[] = {
        {"start with the splash",
         {},
         7,
         {"1:New", "1:CreateData", "0:New", "0:CreateData", "7:New", "7:CreateData", "2:New", "2:CreateData",
          "loading", "1:AddDelayedLoaders", "0:AddDelayedLoaders", "7:AddDelayedLoaders", "2:AddDelayedLoaders",
          "1:Activate", "1:Active"},
         true},
        {"splash to main menu",
         {7},
         4,
         {"1:Deactivate", "1:Inactive", "1:Delete", "0:Activate", "0:Active", "7:Activate", "7:Active", "2:Activate",
          "2:Active"},
         true},
        {"main menu to intro comic keeps the menu", {7, 4}, 5, {"2:ReleaseResources", "5:New", "5:Activate", "5:Active"}, true},
        {"intro comic to new game",
         {7, 4, 5},
         2,
         join(join({"5:Deactivate", "5:Inactive", "5:Delete", "2:Deactivate", "2:Inactive", "2:Delete"},
                   newInteriorAndHelp),
              {"3:New", "3:CreateData", "loading", "0:AddDelayedLoaders", "7:AddDelayedLoaders",
               "3:AddDelayedLoaders", "3:Activate", "3:Active", "3:StartNewGame"}),
         true},
        {"main menu to final comic", {7, 4}, 6, {"2:Deactivate", "2:Inactive", "2:Delete", "6:New", "6:Activate", "6:Active"}, true},
        {"final comic to continue",
         {7, 4, 6},
         3,
         join(join({"6:Deactivate", "6:Inactive", "6:Delete"}, newInteriorAndHelp),
              {"3:New", "3:CreateData", "loading", "0:AddDelayedLoaders", "7:AddDelayedLoaders",
               "3:AddDelayedLoaders", "3:Activate", "3:Active", "3:LoadGame"}),
         true},
        {"game to main menu",
         {7, 4, 2},
         4,
         {"3:Deactivate", "3:Inactive", "3:Delete", "0:Deactivate", "0:Inactive", "0:Delete", "0:New", "0:CreateData",
          "2:New", "2:CreateData", "loading", "0:AddDelayedLoaders", "2:AddDelayedLoaders", "0:Activate", "0:Active",
          "7:Activate", "2:Activate", "2:Active"},
         true},
        {"main menu to an unknown state", {7, 4}, 42, {"2:Deactivate", "2:Inactive", "2:Delete"}, false},
        {"main menu to none", {7, 4}, -1, {"2:Deactivate", "2:Inactive", "2:Delete"}, false},
        {"splash to quit", {7}, 8, {"1:Deactivate", "1:Inactive", "1:Delete"}, false},
    };
    for (const STransition& entry : cases) {
        SCOPED_TRACE(entry.name);
        engine = std::make_unique<CKXEngine>(application.get());
        application->engineUnderTest = engine.get();
        Enter(entry.path);
        CallLog().clear();
        Enter({entry.request});
        EXPECT_EQ(CallLog(), entry.expected);
        EXPECT_EQ(engine->GetState(), entry.request);
        EXPECT_FALSE(engine->IsSwitchPending());
        EXPECT_EQ(engine->IsFadeActive(), entry.fadesIn);
        if (entry.fadesIn) {
            EXPECT_FALSE(engine->IsFadeRising());
            EXPECT_EQ(engine->GetFadeAlpha(), 1.0f);
        }
        EXPECT_EQ(engine->GetFrameCounter(), 0);
        EXPECT_EQ(application->IsQuitRequested(), entry.request == SCREEN_STATE_QUIT);
    }
}

TEST_F(ScreenEngineTest, InteriorAndGameSwitchBackAndForthWithoutLoadingOrFade)
{
    Enter({7, 4, 2});
    CKXPart* game = engine->GetPart(PART_SLOT_GAME);
    // The game desktop hides the game and shows the interior by state.
    engine->SetPartState(PART_SLOT_GAME, false);
    engine->SetPartActive(PART_SLOT_INTERIOR, false);
    CallLog().clear();

    Enter({1});
    EXPECT_EQ(CallLog(), (Calls{"0:Active"}));
    EXPECT_EQ(engine->GetCursorMode(), CURSOR_MODE_ARROW);
    EXPECT_FALSE(engine->IsFadeActive());

    CallLog().clear();
    engine->ReturnToPreviousState(SCREEN_STATE_INTERIOR);
    engine->ProcessStateSwitch();
    EXPECT_EQ(CallLog(), (Calls{"0:Inactive", "3:Visible"}));
    EXPECT_EQ(engine->GetState(), SCREEN_STATE_NEW_GAME);
    EXPECT_EQ(engine->GetPart(PART_SLOT_GAME), game);
    EXPECT_NE(engine->GetPart(PART_SLOT_INTERIOR), nullptr);
    EXPECT_FALSE(engine->IsFadeActive());
}

// A save that fails to load is tried once from its backup, restored or read where it lies; when
// that fails again the game starts new instead of restoring and re-entering without end. A save
// read in part with no whole copy left keeps the game screen for the player's choice. Every
// recovery is told to the game screen once.
TEST_F(ScreenEngineTest, AContinueFallsBackToTheBackupOnceThenToANewGame)
{
    const struct {
        const char* name;
        int loadFailures;
        bool backupRestored;
        bool backupInPlace;
        bool partlyRead;
        int state;
        int loads;
        const char* told;
    } cases[] = {
        {"the save loads", 0, false, false, false, SCREEN_STATE_CONTINUE, 1, nullptr},
        {"the restored backup loads", 1, true, false, false, SCREEN_STATE_CONTINUE, 2, "3:TellSaveRecovery 0"},
        {"the backup loads in place", 1, false, true, false, SCREEN_STATE_CONTINUE, 2, "3:TellSaveRecovery 0"},
        {"no backup", 1, false, false, false, SCREEN_STATE_NEW_GAME, 1, "3:TellSaveRecovery 1"},
        {"the restored backup fails again", 2, true, false, false, SCREEN_STATE_NEW_GAME, 2, "3:TellSaveRecovery 1"},
        {"the backup fails again in place", 2, false, true, false, SCREEN_STATE_NEW_GAME, 2, "3:TellSaveRecovery 1"},
        {"every load fails", 100, true, false, false, SCREEN_STATE_NEW_GAME, 2, "3:TellSaveRecovery 1"},
        {"read in part, no whole backup", 1, false, false, true, SCREEN_STATE_CONTINUE, 1, "3:TellSaveRecovery 2"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        engine = std::make_unique<CKXEngine>(application.get());
        application->engineUnderTest = engine.get();
        Enter({7, 4});
        Scripts()[PART_SLOT_GAME].backupRestored = entry.backupRestored;
        Scripts()[PART_SLOT_GAME].backupInPlace = entry.backupInPlace;
        Scripts()[PART_SLOT_GAME].partlyRead = entry.partlyRead;
        ScreenTest::LoadFailuresLeft() = entry.loadFailures;
        ScreenTest::Instances() = {};
        CallLog().clear();
        Enter({3});
        EXPECT_EQ(Count("3:LoadGame") + Count("3:LoadBackupInPlace"), entry.loads);
        EXPECT_EQ(Count("3:LoadBackupInPlace"), entry.backupInPlace && entry.loads > 1 ? 1 : 0);
        EXPECT_EQ(Count("3:RestoreBackupSave"), entry.loadFailures > 0 ? 1 : 0);
        EXPECT_EQ(Count("3:StartNewGame"), entry.state == SCREEN_STATE_NEW_GAME ? 1 : 0);
        EXPECT_EQ(std::count_if(CallLog().begin(), CallLog().end(),
                                [](const std::string& call) { return call.rfind("3:TellSaveRecovery", 0) == 0; }),
                  entry.told != nullptr ? 1 : 0);
        if (entry.told != nullptr) {
            EXPECT_EQ(Count(entry.told), 1);
        }
        EXPECT_EQ(engine->GetState(), entry.state);
        EXPECT_EQ(engine->GetPreviousState(), entry.state == SCREEN_STATE_NEW_GAME ? SCREEN_STATE_CONTINUE
                                                                                   : entry.loads == 1 ? SCREEN_STATE_MAIN_MENU
                                                                                                      : SCREEN_STATE_NEW_GAME);
        EXPECT_FALSE(engine->IsSwitchPending());
        EXPECT_TRUE(engine->IsFadeActive());
        EXPECT_EQ(engine->GetCursorMode(), CURSOR_MODE_ARROW);
        ASSERT_NE(Part(PART_SLOT_GAME), nullptr);
        EXPECT_TRUE(Part(PART_SLOT_GAME)->IsActive());
        EXPECT_EQ(Instances(PART_SLOT_GAME), entry.loads + (entry.state == SCREEN_STATE_NEW_GAME ? 1 : 0));
    }
}

TEST_F(ScreenEngineTest, FiveBlackFramesThenPartsFromTheirFourthFrameAndTheFadeAfterTheFifth)
{
    Enter({7});
    CallLog().clear();
    const float step = 0.3f;
    // While the first five frames are black nothing draws, updates or fades.
    for (int frame = 1; frame <= CKXEngine::BLACK_FRAMES; ++frame) {
        engine->Render();
        engine->Update(step, 0.0f);
        EXPECT_EQ(engine->GetFadeProgress(), 1.0f);
        EXPECT_EQ(Part(PART_SLOT_BRAND_SPLASH)->GetFrameCounter(), 0);
    }
    EXPECT_TRUE(CallLog().empty());

    // The sixth frame draws the overlay of the active part, which is not past its third frame yet.
    engine->Render();
    EXPECT_EQ(CallLog(), (Calls{"1:RenderOverlay"}));
    for (int update = 1; update <= 4; ++update) {
        engine->Update(step, 0.0f);
        EXPECT_EQ(Part(PART_SLOT_BRAND_SPLASH)->GetFrameCounter(), update);
        EXPECT_EQ(Part(PART_SLOT_BRAND_SPLASH)->updates, update > 3 ? 1 : 0);
        // The fade falls by step / duration (1 s until set-up) from the first update after frame 5.
        EXPECT_NEAR(engine->GetFadeProgress(), std::max(0.0f, 1.0f - step * static_cast<float>(update)), 1e-5f);
    }
    EXPECT_FALSE(engine->IsFadeActive());
    EXPECT_EQ(engine->GetFadeAlpha(), 0.0f);
    CallLog().clear();
    engine->Render();
    EXPECT_EQ(CallLog(), (Calls{"1:Render", "1:RenderOverlay"}));

    // A new switch starts the black frames again.
    Scripts()[PART_SLOT_MAIN_MENU] = {};
    Enter({4});
    CallLog().clear();
    Frames(5);
    EXPECT_TRUE(CallLog().empty());
}

TEST_F(ScreenEngineTest, AFadeRequestSwitchesWhenTheFadeCompletes)
{
    Enter({7});
    Frames(6);
    Updates(12);
    ASSERT_FALSE(engine->IsFadeActive());
    engine->RequestStateWithFade(SCREEN_STATE_MAIN_MENU);
    // The current state and the state already targeted are ignored.
    engine->RequestStateWithFade(SCREEN_STATE_MAIN_MENU);
    engine->RequestStateWithFade(SCREEN_STATE_BRAND_SPLASH);
    EXPECT_EQ(engine->GetFadeTarget(), SCREEN_STATE_MAIN_MENU);
    EXPECT_TRUE(engine->IsFadeRising());
    EXPECT_EQ(engine->GetFadeAlpha(), 0.0f);
    Updates(9, 0.1f);
    EXPECT_EQ(engine->GetState(), SCREEN_STATE_BRAND_SPLASH);
    EXPECT_NEAR(engine->GetFadeAlpha(), 0.9f, 1e-5f);
    Updates(2, 0.1f);
    EXPECT_EQ(engine->GetState(), SCREEN_STATE_MAIN_MENU);
    EXPECT_EQ(engine->GetPreviousState(), SCREEN_STATE_BRAND_SPLASH);
    EXPECT_EQ(engine->GetPart(PART_SLOT_BRAND_SPLASH), nullptr);
    EXPECT_TRUE(engine->IsFadeActive());
    EXPECT_FALSE(engine->IsFadeRising());

    // A direct request cancels a running fade and its target.
    engine->RequestStateWithFade(SCREEN_STATE_QUIT);
    engine->RequestState(SCREEN_STATE_MAIN_MENU);
    EXPECT_EQ(engine->GetFadeTarget(), SCREEN_STATE_QUIT);
    engine->RequestState(SCREEN_STATE_INTRO_COMIC);
    EXPECT_FALSE(engine->IsFadeActive());
    EXPECT_EQ(engine->GetFadeTarget(), SCREEN_STATE_NONE);
}

TEST_F(ScreenEngineTest, ReturnToPreviousStateOnlyFromTheGivenCurrentState)
{
    Enter({7, 4});
    engine->ReturnToPreviousState(SCREEN_STATE_BRAND_SPLASH);
    EXPECT_FALSE(engine->IsSwitchPending());
    engine->ReturnToPreviousState(SCREEN_STATE_MAIN_MENU);
    EXPECT_TRUE(engine->IsSwitchPending());
    EXPECT_EQ(engine->GetState(), SCREEN_STATE_BRAND_SPLASH);
    EXPECT_EQ(engine->GetPreviousState(), SCREEN_STATE_MAIN_MENU);

    // Requesting the current state changes nothing.
    engine->ProcessStateSwitch();
    engine->RequestState(SCREEN_STATE_BRAND_SPLASH);
    EXPECT_FALSE(engine->IsSwitchPending());
    EXPECT_EQ(engine->GetPreviousState(), SCREEN_STATE_MAIN_MENU);
}

TEST_F(ScreenEngineTest, AFailedPartUpdateLeavesTheStateForNone)
{
    Scripts()[PART_SLOT_BRAND_SPLASH].failFromUpdate = 1;
    Enter({7});
    Frames(6);
    Updates(4);
    EXPECT_EQ(engine->GetState(), SCREEN_STATE_NONE);
    CallLog().clear();
    Updates(1);
    EXPECT_EQ(CallLog(), (Calls{"1:Deactivate", "1:Inactive", "1:Delete"}));
    EXPECT_EQ(engine->GetPart(PART_SLOT_BRAND_SPLASH), nullptr);
}

// Slots outside 0..7 and empty slots do nothing (the unchecked forms read past the slot array or
// through a null part).
TEST_F(ScreenEngineTest, SlotOperationsOutsideTheSlotsOrOnEmptySlotsDoNothing)
{
    Enter({7});
    CallLog().clear();
    for (const int slot : {-1, 8, INT_MAX, INT_MIN, int{PART_SLOT_GAME}, int{PART_SLOT_LOADING}}) {
        SCOPED_TRACE(slot);
        engine->DestroyPart(slot);
        engine->SetPartActive(slot, true);
        engine->SetPartVisible(slot, false);
        engine->SetPartState(slot, true);
        engine->LoadPart(slot, true);
        EXPECT_EQ(engine->GetPart(slot), nullptr);
    }
    EXPECT_TRUE(CallLog().empty());
    EXPECT_TRUE(engine->GetPendingLoads().empty());
    engine->SetPartState(PART_SLOT_BRAND_SPLASH, false);
    EXPECT_EQ(CallLog(), (Calls{"1:Inactive", "1:Hidden"}));
}

TEST_F(ScreenEngineTest, TheHammerStrikeCannotBeInterruptedAndItsTimerRunsWithTheSteps)
{
    engine->SetCursorMode(CURSOR_MODE_HAMMER);
    engine->SetCursorMode(CURSOR_MODE_HAMMER_STRIKE);
    EXPECT_EQ(engine->GetHammerTimer(), 0.0f);
    engine->SetCursorMode(CURSOR_MODE_ARROW);
    EXPECT_EQ(engine->GetCursorMode(), CURSOR_MODE_HAMMER_STRIKE);
    EXPECT_EQ(engine->GetPreviousCursorMode(), CURSOR_MODE_HAMMER);
    engine->Update(0.25f, 0.0f);
    engine->Update(0.25f, 0.0f);
    EXPECT_EQ(engine->GetHammerTimer(), 0.5f);
}

// The hammer is drawn from the game's layouts: a strike still under way as the game is left
// ends with it, and the menu shows its arrow.
TEST_F(ScreenEngineTest, LeavingTheGameEndsAHammerStrikeUnderWay)
{
    Enter({SCREEN_STATE_BRAND_SPLASH, SCREEN_STATE_MAIN_MENU, SCREEN_STATE_NEW_GAME});
    engine->SetCursorMode(CURSOR_MODE_HAMMER_STRIKE);
    engine->Update(0.1f, 0.0f);
    Enter({SCREEN_STATE_MAIN_MENU});
    EXPECT_EQ(engine->GetCursorMode(), CURSOR_MODE_ARROW);
    EXPECT_LT(engine->GetHammerTimer(), 0.0f);
}

TEST_F(ScreenEngineTest, PartsGetTheStepThenTheTime)
{
    Enter({7});
    Frames(6);
    Updates(3);
    engine->Update(0.25f, 7.5f);
    EXPECT_EQ(Part(PART_SLOT_BRAND_SPLASH)->lastStep, 0.25f);
    EXPECT_EQ(Part(PART_SLOT_BRAND_SPLASH)->lastTime, 7.5f);
}

TEST_F(ScreenEngineTest, EAndMCycleTheWindowSizesWithoutTheKeysFlag)
{
    auto keyboard = std::make_unique<Ostrel::Drivers::Callback::CKeyboard>();
    Ostrel::Drivers::Callback::CKeyboard& keys = *keyboard;
    application->GetInput().GetKeyboard().SetDriver(std::move(keyboard));
    ASSERT_FALSE(application->IsKeysOn());
    const auto press = [&](int code) {
        keys.OnKeyDown(code);
        application->GetInput().GetKeyboard().Poll();
        engine->Update(0.1f, 0.0f);
    };
    keys.OnKeyDown(18);
    application->GetInput().GetKeyboard().Poll();
    press(50);
    EXPECT_EQ(application->m_renderer->mode.gameWidth, 1280);
    EXPECT_EQ(application->m_renderer->mode.gameHeight, 720);
    // Held, M asks nothing more; pressed anew it gives the next size.
    press(50);
    EXPECT_EQ(application->m_renderer->mode.gameWidth, 1280);
    keys.OnKeyUp(50);
    application->GetInput().GetKeyboard().Poll();
    press(50);
    EXPECT_EQ(application->m_renderer->mode.gameWidth, 1366);
    EXPECT_EQ(application->m_renderer->mode.gameHeight, 800);
}

// A counter read from the store may be anything: the tip and the next counter stay defined.
TEST(LoadingScreenTest, TipCountersWrapInUnsignedArithmetic)
{
    const struct {
        int counter;
        int tipCount;
        int tip;
        int next;
    } cases[] = {
        {0, 8, 0, 1},
        {9, 8, 1, 10},
        {-7, 8, static_cast<int>(4294967289u % 8u), -6},
        {INT_MAX, 8, static_cast<int>(2147483647u % 8u), INT_MIN},
        {-1, 1, 0, 0},
        {5, 0, 0, 6},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.counter);
        EXPECT_EQ(CPartLoading::TipIndexOf(entry.counter, entry.tipCount), entry.tip);
        EXPECT_EQ(CPartLoading::NextTipCounter(entry.counter), entry.next);
    }
}

TEST(LoadingScreenTest, FaderItemsAndAlphas)
{
    CLoadingFader half(nullptr, 0.5f, true);
    EXPECT_EQ(half.GetCount(), 15);
    CLoadingFader tiny(nullptr, 0.05f, true);
    EXPECT_EQ(tiny.GetCount(), 1);
    for (int index = 0; index < 15; ++index) {
        const float x = static_cast<float>(index) / 14.0f;
        EXPECT_EQ(CLoadingFader::AlphaOf(index, 15, true), 1.0f - x);
        EXPECT_EQ(CLoadingFader::AlphaOf(index, 15, false), x);
    }
    // With fewer than two items there is nothing to divide by: the end alpha at once.
    EXPECT_EQ(CLoadingFader::AlphaOf(0, 1, true), 0.0f);
    EXPECT_EQ(CLoadingFader::AlphaOf(0, 1, false), 1.0f);
    EXPECT_EQ(CLoadingFader::AlphaOf(0, 0, false), 1.0f);
}

} // namespace
