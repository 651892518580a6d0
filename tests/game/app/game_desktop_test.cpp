// The in-game desktop on a real controls manager, building its dialogs from layouts written into a
// data folder of the test's own: the dialogs and ids CreateDialogs makes, what the menu states open,
// pause and request (the market under the pause menu, the interior's timed fade, options over the
// market), input blocking, the pause key, the commands, the counters with float values out of the
// int range, the placement for a window of another size, tool tips and the errors for missing
// layers, children and bad states.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/ScreenFadeControl.h"
#include "engine/controls/ToolTipWnd.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/screens/NewUnitDlg.h"
#include "game/app/GameDesktop.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/app/KXEngine.h"
#include "game/app/ScreenLayout.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SoundManager.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXData.h"
#include "game/world/level/SoundID.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/menu/MenuDialog.h"
#include "game/menu/MenuRegistration.h"
#include "game/screens/KXGameDialogs.h"
#include "game/world/objects/GameObject.h"
#include "tests/game/app/DataTestApplication.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/engine/sound/sound_test_doubles.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"
#include "tests/game/app/GameMenusLayouts.h"
#include "tools/demo_data/DemoLayouts.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using Ostrel::Controls::CScreenFadeControl;
using Ostrel::Controls::StyleVisible;

// A dialog of the layouts that keeps the level, as the game's panels and dialogs do.
class CTestLevelDialog : public CMenuDialog, public KXMenu::CLevelReference {};
// One that also shows a villager.
class CTestUnitDialog final : public CTestLevelDialog, public KXMenu::CUnitReference {};

} // namespace

namespace Ostrel::Reflection {
template <>
CTypeInfo** RegisterClass<CTestLevelDialog>()
{
    CTypeInfo** type = InitClass<CTestLevelDialog>("TestLevelDialog");
    RegisterBase<CTestLevelDialog, CMenuDialog>();
    AddDefaultConstructor<CTestLevelDialog>();
    return type;
}
template <>
CTypeInfo** RegisterClass<CTestUnitDialog>()
{
    CTypeInfo** type = InitClass<CTestUnitDialog>("TestUnitDialog");
    RegisterBase<CTestUnitDialog, CMenuDialog>();
    AddDefaultConstructor<CTestUnitDialog>();
    return type;
}
} // namespace Ostrel::Reflection

namespace {

using namespace GameMenusTest;

using OstrelTest::Thrown;

void RegisterTypes()
{
    static const bool registered = [] {
        Ostrel::Controls::RegisterControlsTypes();
        if (Ostrel::Reflection::CReflection::Instance()->FindType("CMenuDialog") == nullptr) {
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
        }
        // The hint dialog and its balloon are the screens' classes.
        if (Ostrel::Reflection::CReflection::Instance()->FindType("KXMenu::CHintMenuDlg") == nullptr) {
            Ostrel::Reflection::RunStartupRegistrations(KXScreens::GetScreensTypeRegistrations());
        }
        static const Ostrel::Reflection::SStartupRegistration kTest[] = {
            {"TestLevelDialog", &Ostrel::Reflection::RegisterClassRoutine<CTestLevelDialog>},
            {"TestUnitDialog", &Ostrel::Reflection::RegisterClassRoutine<CTestUnitDialog>},
        };
        Ostrel::Reflection::RunStartupRegistrations(kTest);
        if (Ostrel::Reflection::CReflection::Instance()->FindType(KXMenu::CTerraShopPopupDlg::kClassName) == nullptr) {
            Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetShopControlRegistrations());
        }
        // The top bar's task strip is a class of the screens.
        if (Ostrel::Reflection::CReflection::Instance()->FindType("KXMenu::CKXTaskListCtrl") == nullptr) {
            Ostrel::Reflection::RunStartupRegistrations(KXScreens::GetScreensTypeRegistrations());
        }
        return true;
    }();
    (void)registered;
}

// --- The set, the engine's side and the fixture ------------------------------------------------------

using CTestApplication = ScreenTest::CDataTestApplication;

class CGameDesktopMenusSet final : public KXData::CKXData {
public:
    explicit CGameDesktopMenusSet(KXData::IDataApplication* application, const char* bankPart = nullptr)
        : CKXData(application), m_bankPart(bankPart)
    {
        SetDelayed(false);
    }
    void DeclareResources() override
    {
        AddPlaceFile(CKXGameDesktop::MENUS_PLACE_FILE);
        AddPlaceFile(CKXGameDesktop::COMMON_PLACE_FILE);
        if (m_bankPart != nullptr) {
            SetSampleBank(m_bankPart);
        }
    }

private:
    const char* m_bankPart;
};

// The game desktop with the screen engine's side journalled: "part 3 visible 0", "part 0 state 1",
// "request 4"; the interior and help parts' desktops are the test's.
class CRecordingGameDesktop final : public CKXGameDesktop {
public:
    std::vector<std::string> engineCalls;
    ref_ptr<CBaseControl> partDesktops[8];

protected:
    void SetPartVisible(int slot, bool visible) override
    {
        engineCalls.push_back("part " + std::to_string(slot) + " visible " + std::to_string(visible));
    }
    void SetPartState(int slot, bool state) override
    {
        engineCalls.push_back("part " + std::to_string(slot) + " state " + std::to_string(state));
    }
    void RequestState(int state) override { engineCalls.push_back("request " + std::to_string(state)); }
    ref_ptr<CBaseControl> GetPartDesktop(int slot) override { return partDesktops[slot]; }
};

class GameDesktopTest : public SprTest::CSprFolderTest, public ControlsTest::CControlsFixture {
protected:
    GameDesktopTest() : CControlsFixture(1024, 768) {}

    void SetUp() override
    {
        CSprFolderTest::SetUp();
        RegisterTypes();
        WriteLayouts(omitLayer, omitChild, omitCommonLayer);
        input.SetBuilder(&builder);
        builder.SetModifier(modifier.get());
        application.emplace(*m_graphics);
        set = new CGameDesktopMenusSet(&*application);
        set->Load();
        desktop->CreateDesktop(&manager, Root(), 0);
        // The hosted screens' desktops start under the common desktop.
        for (const int slot : {CKXGameDesktop::PART_INTERIOR, CKXGameDesktop::PART_HELP}) {
            ref_ptr<CKXDesktop> hosted(new CKXDesktop());
            hosted->CreateDesktop(&manager, Root(), 0);
            desktop->partDesktops[slot] = hosted;
        }
    }
    void TearDown() override
    {
        desktop->Destroy();
        for (ref_ptr<CBaseControl>& hosted : desktop->partDesktops) {
            if (hosted != nullptr) {
                hosted->Destroy();
            }
        }
        level.reset();
        set.reset();
        CSprFolderTest::TearDown();
    }

    void WriteLayouts(const std::string& withoutLayer, int32_t withoutChild, const std::string& withoutCommonLayer)
    {
        for (const DemoData::SLayoutFile& layout :
             {GameMenus(withoutLayer, withoutChild), CommonMenus(withoutCommonLayer)}) {
            WriteFile(layout.name, DemoData::WritePlaceFile(layout, {}));
        }
    }

    // CreateDialogs on a level that has started; the locale is closed, so texts are their keys.
    void Create()
    {
        level->Update(0.0f, 0.0f);
        ASSERT_TRUE(level->IsStarted());
        const OstrelTest::CLogCapture quiet;
        desktop->CreateDialogs(level.get(), set.get());
    }

    CBaseControl* Child(int32_t id) const { return desktop->GetChildByID(id); }
    template <typename T>
    T* GetChildOf(int32_t id) const
    {
        return desktop->GetChild<T>(id);
    }
    bool Visible(const CBaseControl* control) const { return control->HasStyle(StyleVisible); }
    // The visible direct children of the desktop, by id.
    std::vector<int32_t> VisibleIds() const
    {
        std::vector<int32_t> ids;
        for (const ref_ptr<CBaseControl>& child : desktop->GetChildren()) {
            if (Visible(child.get())) {
                ids.push_back(child->GetID());
            }
        }
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A click on a close button would hide the dialog outside any apply pass.
    // A dialog with a hide animation (the hint's) goes once the animation has run.
    void Close(CBaseControl* dialog)
    {
        dialog->Hide();
        for (int step = 0; step < 20 && dialog->HasStyle(StyleVisible); ++step) {
            dialog->UpdateTree(0.1f);
        }
    }

    // What the layouts leave out.
    std::string omitLayer;
    int32_t omitChild = 0;
    std::string omitCommonLayer;
    Ostrel::Controls::CControlsBuilder builder{&manager};
    ref_ptr<CCtrlBuilderModifyer> modifier{new CCtrlBuilderModifyer()};
    std::optional<CTestApplication> application;
    ref_ptr<KXData::CKXData> set;
    std::unique_ptr<CKXLevel> level = std::make_unique<CKXLevel>(nullptr, nullptr);
    ref_ptr<CRecordingGameDesktop> desktop{new CRecordingGameDesktop()};
};

using Stack = std::vector<int32_t>;

TEST_F(GameDesktopTest, CreateDialogsBuildsEveryDialogWithItsIdAndLevelAndEndsInTheGameMode)
{
    CKXEngine engine(nullptr);
    desktop->SetEngine(&engine);
    Create();
    EXPECT_EQ(desktop->GetMenuStates(), (Stack{SHOW_TERRA_MENUS, MENU_GAME_MODE}));
    EXPECT_FALSE(level->IsPaused());
    EXPECT_TRUE(level->IsVisible());
    EXPECT_EQ(desktop->GetTopPanel()->GetMenuStateTag(), MENU_GAME_MODE);
    EXPECT_EQ(desktop->GetDownPanel()->GetMenuStateTag(), MENU_GAME_MODE);
    EXPECT_EQ(desktop->GetDownPanel()->GetID(), 11004);

    // The dialogs found by id, and whether each keeps the level.
    const struct {
        int32_t id;
        bool keepsLevel;
    } dialogs[] = {{11003, true}, {11005, true}, {11006, true}, {11007, true}, {11009, true}, {11011, true},
                   {11012, true}, {11013, true}, {11018, true}, {11019, true}, {11020, true}, {11015, false},
                   {11016, false}, {11021, false}, {11022, false}};
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.id);
        const auto* holder = dynamic_cast<const KXMenu::CLevelReference*>(Child(dialog.id));
        EXPECT_EQ(holder != nullptr && holder->GetLevel() == level.get(), dialog.keepsLevel);
    }
    for (CBaseControl* panel : {desktop->GetTopPanel().get(), desktop->GetDownPanel().get(), desktop->GetMarketDlg().get(),
                                desktop->GetLotteryDlg().get(), desktop->GetDownPanel()->GetChildByID(2510)}) {
        EXPECT_EQ(dynamic_cast<KXMenu::CLevelReference*>(panel)->GetLevel(), level.get());
    }
    EXPECT_EQ(desktop->GetTaskList()->GetLevel(), level.get());
    EXPECT_EQ(desktop->GetBuildMenu()->GetLevel(), level.get());
    EXPECT_EQ(desktop->GetBuildMenu()->GetWindowRect(), (CRect{0, 0, 3072, 2048}));
    EXPECT_EQ(desktop->GetBuildMenu()->GetPopup()->GetID(), 11002);
    EXPECT_FALSE(Visible(desktop->GetBuildMenu()->GetPopup()));
    EXPECT_EQ(desktop->GetHintTwist()->GetStyle(), 0x38000000u);
    EXPECT_EQ(Child(11015)->GetText(), Ostrel::CString("FadeControl"));
    EXPECT_EQ(Child(11015)->GetWindowRect(), (CRect{0, 0, 1024, 765}));
    EXPECT_EQ(desktop->GetToolTipWnd(), Child(2999));

    const ref_ptr<CBaseControl> yesNo = desktop->GetPauseDlg()->GetChildByID(11010);
    EXPECT_EQ(yesNo->GetChildByID(203)->GetText(), Ostrel::CString("DLG_YESNO_EXIT_GAME"));
    EXPECT_EQ(yesNo->GetChildByID(204)->GetText(), Ostrel::CString("DLG_YESNO_EXIT_GAME_DESC"));
    EXPECT_EQ(desktop->partDesktops[0]->GetParent(), desktop);
    EXPECT_EQ(desktop->partDesktops[7]->GetParent(), desktop);
    EXPECT_EQ(dynamic_cast<CKXOptionsDlg*>(desktop->GetOptionsDlg().get())->GetEngine(), &engine);

    // Shown after the game mode: the build menu, the panels, the veil, the hint layer, the ticket panel.
    std::vector<int32_t> shown = {desktop->GetBuildMenu()->GetID(), desktop->GetScreenFade()->GetID(), 11004,
                                  desktop->GetTopPanel()->GetID(), 11016, desktop->GetTicketPanel()->GetID()};
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(VisibleIds(), shown);
}

TEST_F(GameDesktopTest, PauseOverTheMarketDarkensStopsTheClockAndClosingItRunsTheLevelWithTheMarketStillOpen)
{
    Create();
    desktop->SetMenuState(SHOW_MARKET_DLG, true);
    EXPECT_TRUE(Visible(desktop->GetMarketDlg().get()));
    EXPECT_TRUE(level->IsPaused());
    EXPECT_FALSE(level->IsVisible());

    desktop->SetMenuState(SHOW_PAUSE_MENU_DLG, true);
    const ref_ptr<CScreenFadeControl> fade = desktop->GetScreenFade();
    EXPECT_TRUE(level->IsClockStopped());
    EXPECT_TRUE(Visible(fade.get()));
    EXPECT_EQ(fade->GetCommand(), CScreenFadeControl::CommandFadeOut);
    EXPECT_FLOAT_EQ(fade->GetFadeOutAlpha(), 0.5f);
    EXPECT_TRUE(Visible(desktop->GetPauseDlg().get()));
    EXPECT_EQ(desktop->GetPauseDlg()->GetMenuStateTag(), SHOW_PAUSE_MENU_DLG);
    EXPECT_EQ(desktop->GetChildren().back(), desktop->GetPauseDlg());

    Close(desktop->GetPauseDlg().get());
    EXPECT_EQ(desktop->GetMenuStates(), (Stack{SHOW_TERRA_MENUS, MENU_GAME_MODE, SHOW_MARKET_DLG}));
    EXPECT_EQ(fade->GetCommand(), CScreenFadeControl::CommandFadeIn);
    EXPECT_FALSE(level->IsClockStopped());
    EXPECT_FALSE(level->IsPaused());
    EXPECT_TRUE(Visible(desktop->GetMarketDlg().get()));
}

TEST_F(GameDesktopTest, TheInteriorOpensBehindATimedFadeAndClosingItRestoresTheGame)
{
    Create();
    desktop->engineCalls.clear();
    desktop->SetMenuState(SHOW_INTERIER_DLG, true);
    EXPECT_EQ(desktop->GetMenuStates(), (Stack{2, 3, SHOW_INTERIER_DLG, FADE_BLACK_IN}));
    EXPECT_TRUE(level->IsPaused());
    EXPECT_EQ(desktop->GetScreenFade()->GetCommand(), CScreenFadeControl::CommandFadeOut);
    EXPECT_FLOAT_EQ(desktop->GetScreenFade()->GetFadeDuration(), 1.0f);
    EXPECT_TRUE(desktop->engineCalls.empty());

    // Nothing more until more than a second has passed.
    desktop->Update(0.5f);
    desktop->Update(0.5f);
    EXPECT_EQ(desktop->GetMenuStates(), (Stack{2, 3, SHOW_INTERIER_DLG, FADE_BLACK_IN}));
    desktop->Update(0.5f);
    EXPECT_EQ(desktop->GetMenuStates(), (Stack{2, 3, FADE_BLACK_IN, FADE_BLACK_OUT, _SHOW_INTERIER_DLG_}));
    EXPECT_EQ(desktop->GetScreenFade()->GetCommand(), CScreenFadeControl::CommandFadeIn);
    std::vector<int32_t> shown = {11016, 11021, desktop->GetScreenFade()->GetID()};
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(VisibleIds(), shown);
    EXPECT_EQ(Child(11021)->GetMenuStateTag(), _SHOW_INTERIER_DLG_);
    EXPECT_FALSE(level->IsVisible());
    EXPECT_EQ(desktop->engineCalls, (std::vector<std::string>{"part 3 visible 0", "part 0 state 1"}));

    desktop->engineCalls.clear();
    Close(Child(11021));
    EXPECT_EQ(desktop->GetMenuStates(), (Stack{2, 3}));
    EXPECT_TRUE(level->IsVisible());
    EXPECT_FALSE(level->IsPaused());
    EXPECT_EQ(desktop->engineCalls, (std::vector<std::string>{"part 3 visible 1", "part 0 state 0"}));
    EXPECT_TRUE(Visible(desktop->GetTopPanel().get()));
    EXPECT_TRUE(Visible(desktop->GetBuildMenu().get()));
}

TEST_F(GameDesktopTest, ClosingTheOptionsOverTheMarketAppliesTheStackAgainAndShowsTheMarket)
{
    Create();
    desktop->SetMenuState(SHOW_MARKET_DLG, true);
    desktop->SetMenuState(SHOW_OPTIONS_DLG, true);
    EXPECT_FALSE(Visible(desktop->GetMarketDlg().get()));
    EXPECT_TRUE(Visible(desktop->GetOptionsDlg().get()));

    Close(desktop->GetOptionsDlg().get());
    EXPECT_EQ(desktop->GetMenuStates(), (Stack{2, 3, SHOW_MARKET_DLG}));
    EXPECT_TRUE(Visible(desktop->GetMarketDlg().get()));
    EXPECT_TRUE(level->IsPaused());
    EXPECT_FALSE(level->IsVisible());
}

TEST_F(GameDesktopTest, InputIsBlockedBeforeTheStartAndWhileAModalStateIsOpen)
{
    {
        const OstrelTest::CLogCapture quiet;
        desktop->CreateDialogs(level.get(), set.get());
    }
    EXPECT_TRUE(desktop->IsInputBlocked());
    EXPECT_TRUE(desktop->HoldsWorldInput());
    EXPECT_FALSE(desktop->IsModal(false));
    level->Update(0.0f, 0.0f);

    // The unmodal hint counts as modal for the script and the dialogs but leaves the map to the
    // player, who is to do on it what the hint waits for.
    const struct {
        std::vector<int32_t> states;
        bool blocked;
        bool busy;
        bool world;
    } cases[] = {
        {{STATE_NONE}, false, false, false},
        {{DUMMY_LOCK_CONTROL}, true, true, true},
        {{SHOW_PAUSE_MENU_DLG}, false, false, false},
        {{SHOW_WORMS_COUNTER_DLG}, false, true, false},
        {{SHOW_MARKET_DLG}, true, true, true},
        {{SHOW_HINT_DLG_UNMOD}, true, true, false},
        {{SHOW_HINT_DLG_UNMOD, WHAT_EAT_DLG}, true, true, true},
        {{SHOW_HINT_DLG}, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.states.back());
        for (const int32_t state : c.states) {
            desktop->PushMenuState(state);
        }
        EXPECT_EQ(desktop->IsInputBlocked(), c.blocked);
        EXPECT_EQ(desktop->IsModal(true), c.blocked);
        EXPECT_EQ(desktop->IsBusy(true), c.busy);
        EXPECT_EQ(desktop->HoldsWorldInput(), c.world);
        for (const int32_t state : c.states) {
            desktop->RemoveMenuState(state, false);
        }
    }
}

TEST_F(GameDesktopTest, CountersTruncateClampAndCountNaNAsZero)
{
    const CDefineTable savedDefines = CDef::GetTable();
    Create();
    const float huge = std::numeric_limits<float>::max();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float techpoints;
        float money;
        int units;
        int capacity;
        const char* techpointsText;
        const char* moneyText;
        const char* unitsText;
    } cases[] = {
        {12.7f, 99.9f, 2, 5, "12", "99", "2/5"},
        {-3.5f, nan, 3, 2, "-3", "0", "3/3"},
        {huge, -huge, 0, 0, "2147483647", "-2147483648", "0/0"},
        {std::numeric_limits<float>::infinity(), 2147483520.0f, 1, 1, "2147483647", "2147483520", "1/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moneyText);
        level->SetTechpoints(c.techpoints);
        level->SetDisplayedMoney(c.money);
        // The villagers from the units list; the room for them from the define, without houses.
        while (const Ostrel::ref_ptr<KXObjects::IGameObject> unit = level->GetUnitsList()->GetFirst()) {
            level->RemoveObject(unit.get());
        }
        for (int unit = 0; unit < c.units; ++unit) {
            ASSERT_NE(level->SpawnUnit(0, nullptr, nullptr, 20.0f, -1), nullptr);
        }
        CDef::Get(KXDef::POPULATION_MAX_START).intValue = c.capacity;
        desktop->OnPreDraw();
        EXPECT_EQ(desktop->GetTopPanel()->GetChildByID(3010)->GetText(), Ostrel::CString(c.techpointsText));
        EXPECT_EQ(desktop->GetTopPanel()->GetChildByID(3011)->GetText(), Ostrel::CString(c.moneyText));
        EXPECT_EQ(desktop->GetTopPanel()->GetChildByID(3012)->GetText(), Ostrel::CString(c.unitsText));
    }

    CBaseControl* label = desktop->GetDownPanel()->GetChildByID(2504);
    for (const uint8_t flag : {1, 0, 1}) {
        level->SetEventFlag(CKXGameDesktop::EVENT_NEW_LABEL_ON_FOOD_STORAGE_BTN, flag);
        desktop->OnPreDraw();
        EXPECT_EQ(Visible(label), flag != 0);
    }
    CDef::GetTable() = savedDefines;
}

TEST_F(GameDesktopTest, ALargerWindowPutsTheVeilsOverItAndThePanelsOnItsEdges)
{
    Create();
    desktop->OnResize(1280, 800);
    const CRect window{-128, -17, 1152, 783};
    EXPECT_EQ(desktop->GetScreenFade()->GetWindowRect(), window);
    EXPECT_EQ(Child(11015)->GetWindowRect(), window);
    EXPECT_EQ(Child(11003)->GetWindowRect(), (CRect{1052, kWorms.top, 1152, kWorms.bottom}));
    EXPECT_EQ(Child(11005)->GetWindowRect(), (CRect{1052, kMoles.top, 1152, kMoles.bottom}));
    EXPECT_EQ(Child(11009)->GetWindowRect(), (CRect{-128, kHint.top, 72, kHint.bottom}));
    EXPECT_EQ(desktop->GetTopPanel()->GetWindowRect(), (CRect{0, -17, 1024, 43}));
    EXPECT_EQ(desktop->GetDownPanel()->GetWindowRect(), (CRect{0, 683, 1024, 783}));

    // Odd differences truncate toward zero, for smaller windows too.
    desktop->OnResize(1023, 764);
    EXPECT_EQ(Child(11015)->GetWindowRect(), (CRect{0, 0, 1023, 764}));
    desktop->OnResize(801, 601);
    EXPECT_EQ(Child(11015)->GetWindowRect(), (CRect{111, 82, 912, 683}));
}

TEST_F(GameDesktopTest, TheFourKeyTogglesThePauseMenuOncePerPress)
{
    Create();
    const auto press = [&](bool down) {
        input.NextFrame();
        input.SetKey(CKXGameDesktop::PAUSE_KEY, down);
        desktop->Update(0.1f);
    };
    press(true);
    EXPECT_TRUE(desktop->HasMenuState(SHOW_PAUSE_MENU_DLG));
    EXPECT_TRUE(Visible(desktop->GetPauseDlg().get()));
    press(true);
    EXPECT_TRUE(desktop->HasMenuState(SHOW_PAUSE_MENU_DLG));
    press(false);
    press(true);
    EXPECT_FALSE(desktop->HasMenuState(SHOW_PAUSE_MENU_DLG));
    EXPECT_FALSE(Visible(desktop->GetPauseDlg().get()));
    EXPECT_FALSE(level->IsPaused());

    // A tap within one frame is in neither key state, and toggles all the same.
    press(false);
    const auto tap = [&] {
        input.NextFrame();
        input.TapKey(CKXGameDesktop::PAUSE_KEY);
        desktop->Update(0.1f);
    };
    tap();
    EXPECT_TRUE(desktop->HasMenuState(SHOW_PAUSE_MENU_DLG));
    tap();
    EXPECT_FALSE(desktop->HasMenuState(SHOW_PAUSE_MENU_DLG));
}

TEST_F(GameDesktopTest, CommandsOpenThePauseAndTheTaskPagesGoToTheTaskList)
{
    Create();
    // The page buttons' commands are the desktop's; with no task listed there is no page to go to.
    const struct {
        int32_t command;
        bool handled;
    } cases[] = {{2603, true}, {2605, true}, {2601, true}, {2600, false}, {2606, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(desktop->OnCommand(c.command, nullptr), c.handled);
        EXPECT_EQ(desktop->GetTaskList()->GetCurrentIndex(), -1);
    }
    EXPECT_FALSE(desktop->HasMenuState(SHOW_PAUSE_MENU_DLG));
    EXPECT_TRUE(desktop->OnCommand(3023, nullptr));
    EXPECT_TRUE(desktop->HasMenuState(SHOW_PAUSE_MENU_DLG));
}

TEST_F(GameDesktopTest, ToolTipsHangFromTheDownPanelsControlsCornerAndAboveOthers)
{
    Create();
    desktop->OnResize(1024, 765);
    auto* window = dynamic_cast<Ostrel::Controls::CToolTipWnd*>(desktop->GetToolTipWnd());
    ASSERT_NE(window, nullptr);
    CBaseControl* onDownPanel = desktop->GetDownPanel()->GetChildByID(2505);
    CBaseControl* onTopPanel = desktop->GetTopPanel()->GetChildByID(3011);
    onDownPanel->SetToolTipText("TIP_STORAGE");
    const struct {
        CBaseControl* control;
        const char* text;
        int32_t x;
        int32_t y;
        float anchorX;
    } cases[] = {
        // The key's text (the locale is closed, so the key itself).
        {onDownPanel, "TIP_STORAGE", onDownPanel->GetScreenRect().right, onDownPanel->GetScreenRect().bottom, 0.0f},
        {onTopPanel, "given", (onTopPanel->GetScreenRect().left + onTopPanel->GetScreenRect().right) / 2,
         onTopPanel->GetScreenRect().top, 0.5f},
    };
    const ref_ptr<CBaseControl> parent = window->GetParent();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const OstrelTest::CLogCapture quiet;
        EXPECT_TRUE(desktop->OnShowToolTip("given", c.control));
        EXPECT_EQ(window->GetText(), Ostrel::CString(c.text));
        EXPECT_EQ(window->GetPositionX(), c.x - parent->GetScreenRect().left);
        EXPECT_EQ(window->GetPositionY(), c.y - parent->GetScreenRect().top);
        EXPECT_EQ(window->GetAnchorX(), c.anchorX);
        EXPECT_EQ(window->GetAnchorY(), 1.0f);
        EXPECT_EQ(window->GetOwner(), c.control);
        EXPECT_TRUE(Visible(window));
    }
    EXPECT_TRUE(desktop->OnHideToolTip(onTopPanel));
    EXPECT_EQ(window->GetOwner(), nullptr);
    EXPECT_FALSE(Visible(window));
}

TEST_F(GameDesktopTest, DestroyingTheDesktopTakesTheToolTipWindowWithIt)
{
    Create();
    const ref_ptr<CBaseControl> window = desktop->GetToolTipWnd();
    desktop->SetMenuState(SHOW_MARKET_DLG, true);
    desktop->Destroy();
    EXPECT_EQ(manager.GetToolTipWnd(), nullptr);
    EXPECT_TRUE(desktop->GetMenuStates().empty());
    // Clicks on empty desktop area go nowhere; keys go on to the parent.
    EXPECT_TRUE(desktop->OnLButtonDown(5, 5, 0, 0));
    EXPECT_TRUE(desktop->OnMouseMove(5, 5, 0, 0));
    EXPECT_FALSE(desktop->OnKeyDown(5, 0));
}

TEST_F(GameDesktopTest, StatesOutsideTheTableOnlySitOnTheStack)
{
    Create();
    const std::vector<int32_t> shown = VisibleIds();
    for (const int32_t state : {-1, 1, 12, 31, 33, 80, 81}) {
        SCOPED_TRACE(state);
        EXPECT_TRUE(desktop->SetMenuState(state, true));
        EXPECT_EQ(desktop->GetMenuStates().back(), state);
        EXPECT_EQ(VisibleIds(), shown);
        EXPECT_EQ(desktop->RemoveMenuState(state, true), 2);
        EXPECT_EQ(VisibleIds(), shown);
    }
    EXPECT_TRUE(desktop->engineCalls.empty());
    EXPECT_FALSE(level->IsPaused());
}

TEST_F(GameDesktopTest, AVillagerGoesOffOnlyWhenAliveAndNotAlreadyShown)
{
    Create();
    auto* dialog = dynamic_cast<KXMenu::CUnitReference*>(Child(11007));
    {
        KXObjects::IGameObject dead;
        desktop->ShowUnitGoOff(&dead);
        desktop->ShowUnitGoOff(nullptr);
    }
    EXPECT_FALSE(desktop->HasMenuState(SHOW_UNIT_LOST_DLG));
    EXPECT_EQ(dialog->GetUnit(), nullptr);

    const ref_ptr<KXObjects::IGameObject> first(new KXObjects::IGameObject());
    const ref_ptr<KXObjects::IGameObject> second(new KXObjects::IGameObject());
    desktop->ShowUnitGoOff(first.get());
    EXPECT_EQ(dialog->GetUnit(), first.get());
    EXPECT_EQ(desktop->GetMenuStates().back(), SHOW_UNIT_LOST_DLG);
    EXPECT_TRUE(Visible(Child(11007)));
    EXPECT_TRUE(level->IsPaused());
    desktop->ShowUnitGoOff(second.get());
    EXPECT_EQ(dialog->GetUnit(), first.get());
}

struct SOmission {
    const char* layer;
    int32_t child;
    const char* commonLayer;
    const char* error;
};

void PrintTo(const SOmission& omission, std::ostream* out)
{
    *out << (omission.child != 0 ? std::to_string(omission.child) : std::string(omission.layer) + omission.commonLayer);
}

class GameDesktopLayoutTest : public GameDesktopTest, public ::testing::WithParamInterface<SOmission> {
protected:
    GameDesktopLayoutTest()
    {
        omitLayer = GetParam().layer;
        omitChild = GetParam().child;
        omitCommonLayer = GetParam().commonLayer;
    }
};

TEST_P(GameDesktopLayoutTest, AMissingLayerOrChildStopsTheBuildWithItsText)
{
    const OstrelTest::CLogCapture quiet;
    EXPECT_EQ(Thrown([&] { desktop->CreateDialogs(level.get(), set.get()); }), GetParam().error);
    // The half-built desktop leaves states on the stack without touching missing dialogs.
    for (const int32_t state : {MENU_GAME_MODE, SHOW_PAUSE_MENU_DLG, SHOW_INTERIER_DLG}) {
        EXPECT_TRUE(desktop->SetMenuState(state, true));
    }
    desktop->OnPreDraw();
}

INSTANTIATE_TEST_SUITE_P(
    Omissions, GameDesktopLayoutTest,
    ::testing::Values(
        SOmission{"MarketDlg", 0, "", "Can't find layer 'MarketDlg' in place file 'place/GameMenus.place'"},
        SOmission{"ToolTipWnd", 0, "", "Can't find layer 'ToolTipWnd' in place file 'place/GameMenus.place'"},
        SOmission{"", 0, "YesNoDlg", "Can't find layer 'YesNoDlg' in place file 'place/CommonMenuDlg.place'"},
        SOmission{"", 2510, "", "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '2510'"}),
    [](const ::testing::TestParamInfo<SOmission>& info) {
        const SOmission& omission = info.param;
        return omission.child != 0         ? "Child" + std::to_string(omission.child)
               : *omission.layer != '\0' ? std::string(omission.layer)
                                           : std::string(omission.commonLayer);
    });

// A top bar without its task strip is a layout fault the game plays on through: logged once, and
// the page buttons' commands find no strip to go to.
class GameDesktopWithoutStripTest : public GameDesktopTest {
protected:
    GameDesktopWithoutStripTest() { omitChild = 3013; }
};

TEST_F(GameDesktopWithoutStripTest, ATopBarWithoutTheTaskStripIsLoggedAndItsPageCommandsDoNothing)
{
    level->Update(0.0f, 0.0f);
    const OstrelTest::CLogCapture log;
    desktop->CreateDialogs(level.get(), set.get());
    EXPECT_EQ(desktop->GetTaskList(), nullptr);
    EXPECT_EQ(log.Count("has no task list 3013"), 1);
    EXPECT_TRUE(desktop->OnCommand(2601, nullptr));
}

TEST_F(GameDesktopTest, AStateWhoseDialogIsMissingNamesTheChild)
{
    Create();
    Child(11018)->SetParent(Root());
    EXPECT_EQ(Thrown([&] { desktop->SetMenuState(SHOW_UNITS_LIST_DLG, true); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '11018'");
}

// Each state on top of the game mode: the dialog it shows (by id, or the stored dialog for 0) with
// its tag, whether it pops up as the active window, the level's paused and visible flags, and what
// it asks of the engine; closing the dialog afterwards runs the level again where the table says so.
TEST_F(GameDesktopTest, EachStateShowsItsDialogAndSetsTheLevelAsItsRowSays)
{
    enum EDialog { NONE, WHAT_EAT, PERSON_TALK, LOTTERY, BY_ID };
    const struct {
        int32_t state;
        EDialog dialog;
        int32_t id;
        bool popup;
        bool paused;
        bool levelVisible;
        std::vector<std::string> engine;
        bool runsWhenClosed;
    } rows[] = {
        {WHAT_EAT_DLG, WHAT_EAT, 0, true, true, true, {}, true},
        {SHOW_PERSON_TALK_DLG, PERSON_TALK, 0, true, false, true, {}, true},
        {SHOW_UNITS_LIST_DLG, BY_ID, 11018, true, true, false, {}, false},
        {SHOW_LOTTERY_DLG, LOTTERY, 0, true, true, true, {}, true},
        {SHOW_WORMS_COUNTER_DLG, BY_ID, 11003, false, false, true, {}, false},
        {SHOW_MOLE_COUNTER_DLG, BY_ID, 11005, false, false, true, {}, false},
        {SHOW_UNIT_ARRIVE_DLG, BY_ID, 11006, true, true, true, {}, true},
        {SHOW_UNIT_LOST_DLG, BY_ID, 11007, true, true, true, {}, true},
        {SHOW_UNIT_RENAME_DLG, BY_ID, 11006, true, true, true, {}, true},
        {SHOW_HINT_DLG, BY_ID, 11009, true, false, true, {}, true},
        {SHOW_NEW_RECEIPT_DLG, BY_ID, 11011, false, false, true, {}, false},
        {SHOW_NEW_SHOP_ITEM_DLG, BY_ID, 11012, true, true, true, {}, true},
        {SHOW_NEW_INTERIER_ITEM_DLG, BY_ID, 11013, false, false, true, {}, false},
        {SHOW_HELP_DLG, BY_ID, 11022, false, true, false, {"part 3 visible 0", "part 0 state 0", "part 7 state 1"},
         true},
        {SHOW_DAY_OFF_FADE, BY_ID, 11015, false, false, true, {}, false},
        {SHOW_CLOACKROOM_DLG, BY_ID, 11019, true, true, true, {}, true},
        {SHOW_TELEPHONE_DLG, BY_ID, 11020, true, true, true, {}, true},
        {QUIT_TO_MAIN_MENU, NONE, 0, false, true, true, {"request 4"}, false},
        {_MENU_TERMINATE_GAME_, NONE, 0, false, false, true, {"request 8"}, false},
    };
    Create();
    const ref_ptr<CKXUnit> villager(new CKXUnit(level.get()));
    villager->SetSelectable(true);
    level->SelectUnit(villager);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        desktop->engineCalls.clear();
        level->SetSpeedMode(1);
        // An arrival's close selects the villager it placed: the rename takes whoever is active.
        const Ostrel::ref_ptr<KXObjects::IGameObject> active = level->GetActiveUnit();
        ASSERT_TRUE(desktop->SetMenuState(row.state, true));
        CBaseControl* dialog = row.dialog == WHAT_EAT      ? desktop->GetWhatEatDlg().get()
                               : row.dialog == PERSON_TALK ? desktop->GetPersonTalkDlg().get()
                               : row.dialog == LOTTERY     ? desktop->GetLotteryDlg().get()
                               : row.dialog == BY_ID       ? Child(row.id)
                                                           : nullptr;
        if (dialog != nullptr) {
            EXPECT_TRUE(Visible(dialog));
            EXPECT_EQ(dialog->GetMenuStateTag(), row.state);
            EXPECT_EQ(manager.GetActiveWindow() == dialog, row.popup);
        }
        EXPECT_EQ(level->IsPaused(), row.paused);
        EXPECT_EQ(level->IsVisible(), row.levelVisible);
        EXPECT_EQ(desktop->engineCalls, row.engine);
        // The rows that set normal speed; the others keep the double speed set before.
        const std::set<int32_t> normalSpeed = {SHOW_PERSON_TALK_DLG, SHOW_LOTTERY_DLG, SHOW_WORMS_COUNTER_DLG,
                                               SHOW_MOLE_COUNTER_DLG, SHOW_UNIT_LOST_DLG, SHOW_HINT_DLG,
                                               SHOW_NEW_RECEIPT_DLG, SHOW_NEW_SHOP_ITEM_DLG,
                                               SHOW_NEW_INTERIER_ITEM_DLG, SHOW_CLOACKROOM_DLG, QUIT_TO_MAIN_MENU};
        EXPECT_EQ(level->GetSpeedMode(), normalSpeed.count(row.state) != 0 ? 0 : 1);
        if (row.state == SHOW_UNIT_RENAME_DLG || row.state == SHOW_UNIT_ARRIVE_DLG) {
            EXPECT_EQ(GetChildOf<KXMenu::CNewUnitDlg>(11006)->GetPurpose(), row.state == SHOW_UNIT_RENAME_DLG ? 1 : 0);
        }
        if (row.state == SHOW_UNIT_RENAME_DLG || row.state == SHOW_CLOACKROOM_DLG) {
            EXPECT_EQ(dynamic_cast<KXMenu::CUnitReference*>(dialog)->GetUnit(), active.get());
            EXPECT_NE(active, nullptr);
        }
        if (dialog != nullptr) {
            Close(dialog);
            EXPECT_FALSE(desktop->HasMenuState(row.state));
            if (row.runsWhenClosed) {
                EXPECT_FALSE(level->IsPaused());
            }
        } else {
            desktop->RemoveMenuState(row.state, false);
        }
        desktop->ApplyMenuStates(0);
    }
}

// A hint that waits for an event shows without taking the active window and leaves the level's run
// alone.
TEST_F(GameDesktopTest, ATriggerHintShowsWithoutAPopup)
{
    Create();
    const Ostrel::ref_ptr<CHintText> hint(new CHintText(level.get(), nullptr));
    hint->SetUntilTrigger(1);
    GetChildOf<KXMenu::CHintMenuDlg>(11009)->SetCurrentHint(hint.get());
    level->SetPaused(true);
    desktop->SetMenuState(SHOW_HINT_DLG_UNMOD, true);
    EXPECT_TRUE(Visible(Child(11009)));
    EXPECT_EQ(Child(11009)->GetMenuStateTag(), SHOW_HINT_DLG_UNMOD);
    EXPECT_NE(manager.GetActiveWindow(), Child(11009));
    EXPECT_TRUE(level->IsPaused());
    GetChildOf<KXMenu::CHintMenuDlg>(11009)->SetCurrentHint(nullptr);
}

// The pause menu on a set with the demo data's sounds, over a recording sound driver: it silences
// the effects and lets the music go, and closing it asks for the same track again.
class GameDesktopSoundTest : public GameDesktopTest {
protected:
    void SetUp() override
    {
        GameDesktopTest::SetUp();
        const std::filesystem::path demo = std::filesystem::path(OSTREL_DEMO_DIR) / "data";
        std::filesystem::create_directories(m_folder / "xml");
        std::filesystem::create_symlink(demo / "xml/sounds.xml", m_folder / "xml/sounds.xml");
        for (const char* folder : {"sounds", "music"}) {
            std::filesystem::create_directory_symlink(demo / folder, m_folder / folder);
        }
        m_driver.Init(nullptr, 44100, 0);
        m_sound.SetDriver(&m_driver);
        m_sound.Init();
        bank.Load();
        application->bank = &bank;
        set = new CGameDesktopMenusSet(&*application, "main_menu");
        set->Load();
    }
    void TearDown() override
    {
        GameDesktopTest::TearDown();
        bank.StopAll();
        m_sound.ReleaseSampleManager();
        m_sound.SetDriver(nullptr);
    }

    Ostrel::Sound::CSoundManager& m_sound = Ostrel::Sound::CSoundManager::GetInstance();
    OstrelSoundTest::CRecordingDriver m_driver{&m_sound};
    Ostrel::Sound::CSampleBank bank;
};

TEST_F(GameDesktopSoundTest, ThePauseMenuSilencesTheGameAndClosingItResumesTheMusic)
{
    Create();
    set->PlayMusic(KXData::MUSIC_TRACK_MAIN);
    set->PlaySound(KXData::BUTTON_CLICK);
    ASSERT_TRUE(set->IsSoundPlaying(KXData::BUTTON_CLICK));
    const Ostrel::CString track = bank.GetMusicChannels()[0];
    ASSERT_FALSE(track.IsEmpty());
    level->SetMusicVolume(0.25f);
    // The driver's tick starts the channel's track.
    bank.Tick(0.05f);
    ASSERT_TRUE(set->GetSampleBank()->IsMusicPlaying());

    desktop->SetMenuState(SHOW_PAUSE_MENU_DLG, true);
    EXPECT_FALSE(set->IsSoundPlaying(KXData::BUTTON_CLICK));
    EXPECT_TRUE(bank.GetMusicChannels()[0].IsEmpty());

    Close(desktop->GetPauseDlg().get());
    EXPECT_EQ(bank.GetMusicChannels()[0], track);
}

} // namespace
