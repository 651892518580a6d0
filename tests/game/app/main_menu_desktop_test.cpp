// The main menu's desktop on layouts written by the test, over a controls manager and the
// recording back end, with an engine that has no parts: what Init builds, the window layout, the
// command table with its first-play branches, the closed player-name dialog, the profile button,
// and the errors of damaged layouts.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/controls/Button.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/app/AppRegistration.h"
#include "game/app/KXConfig.h"
#include "game/app/KXEngine.h"
#include "game/app/MainMenuDesktop.h"
#include "game/app/ScreenLayout.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/menu/MenuRegistration.h"
#include "tests/game/app/DataTestApplication.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/game/app/MenuTestData.h"
#include "tests/support/ExceptionText.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleVisible;
using Menu = CKXMainMenuDesktop;

using OstrelTest::Thrown;

// Runs on each SetUp, while the registry is one instance for the whole process. Each group is
// therefore guarded by one of its types: if that type is found, the whole group counts as
// registered and is skipped. A group whose probe type is renamed would be registered again on the
// next SetUp.
void RegisterTypes()
{
    Ostrel::Controls::RegisterControlsTypes();
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    if (registry->FindType("CMenuDialog") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
    }
    if (registry->FindType("KXMenu::CMainMenuButton") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXApp::GetAppTypeRegistrations());
    }
    if (registry->FindType("MenuTest::CTestMenuDialog") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(MenuTest::GetTestRegistrations());
    }
}

using CTestApplication = ScreenTest::CDataTestApplication;

// The menu set's layouts without its sound part, which needs the application's sound bank.
class CMenuLayouts final : public KXData::CKXData {
public:
    explicit CMenuLayouts(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    // Both files must be in the test folder before Build loads the set; WriteLayouts puts them
    // there. DamagedLayoutsStopInitWithTheirMessages relies on a missing one raising an error.
    void DeclareResources() override
    {
        AddPlaceFile(CKXMainMenuDesktop::MAIN_MENU_PLACE_FILE);
        AddPlaceFile(CKXMainMenuDesktop::COMMON_MENU_PLACE_FILE);
    }
};

// Makes the store create CKXPlayerProfile objects. The tests static_cast profiles from this store
// to that class to reach the first-play flag, so the casts hold only while this override does.
class CPlayers final : public Ostrel::CStdGamePlayerProfiles {
public:
    std::unique_ptr<Ostrel::CStdGamePlayerProfile> CreateProfile() override
    {
        return std::make_unique<CKXPlayerProfile>();
    }
};

// Fixture for a desktop that is built, used and destroyed, several times within one test where a
// table is walked. Such tests call TearDown and SetUp by hand between rows, so both must work
// repeatedly, and TearDown must also cope with a desktop that was never built or whose Init threw.
class MainMenuDesktopTest : public SprTest::CSprFolderTest, public ControlsTest::CControlsFixture {
protected:
    // The root is 1024x768, but the menu's own canvas is 765 high, as the layout test's figures
    // show.
    MainMenuDesktopTest() : CControlsFixture(1024, 768) {}

    void SetUp() override
    {
        CSprFolderTest::SetUp();
        RegisterTypes();
        input.SetBuilder(&builder);
        builder.SetModifier(modifier.get());
        // Replaces the application of an earlier SetUp. The data set holds a raw pointer to it, so
        // TearDown must have dropped the data set before this runs a second time.
        application = std::make_unique<CTestApplication>(*m_graphics);
    }
    void TearDown() override
    {
        // The reference keeps the object but does not say whether the control still lives, hence
        // the IsAlive check before Destroy. A null desktop is normal here: after a table's last
        // row SetUp has run without a Build, and gtest then calls TearDown once more.
        if (desktop != nullptr && CBaseControl::IsAlive(desktop.get())) {
            desktop->Destroy();
        }
        desktop = nullptr;
        // Goes after the desktop, which was given a raw pointer to this data set in Init.
        data.reset();
        CSprFolderTest::TearDown();
    }

    // Writes both files each time, so a fault from an earlier call is overwritten and does not
    // leak into the next row. The same fault goes to both layout makers, and the default argument
    // gives undamaged layouts.
    void WriteLayouts(const MenuTest::SLayoutFault& fault = {})
    {
        for (const DemoData::SLayoutFile& layout : {MenuTest::MakeMainMenuLayout(fault),
                                                    MenuTest::MakeCommonMenuLayout(fault)}) {
            WriteFile(layout.name, DemoData::WritePlaceFile(layout, {}));
        }
    }

    // The menu's data set and desktop, up to and including Init.
    void Build()
    {
        // The order matters: the layouts are loaded and the profiles set before Init uses them.
        // The desktop is stored in the member before Init runs, so when Init throws, TearDown can
        // still destroy the half-built one.
        data = std::make_unique<CMenuLayouts>(application.get());
        data->Load();
        desktop = new CKXMainMenuDesktop();
        desktop->SetProfiles(&players);
        desktop->CreateDesktop(&manager, Root(), 0);
        desktop->Init(engine.get(), data.get());
    }

    // GetChildByID throws for an unknown id, so the dereference never sees null. Needs a desktop
    // on which Init has succeeded.
    CBaseControl& MenuChild(int32_t id) { return *desktop->GetMainMenuDialog()->GetChildByID(id); }
    // The question is looked up with FindChildByID, which does not throw, so the question id must
    // exist; the button inside it is looked up with GetChildByID, which does throw.
    CBaseControl& QuestionButton(int32_t question, int32_t button)
    {
        return *desktop->FindChildByID(question)->GetChildByID(button);
    }
    // The menu states form a stack whose last entry is the open one. It must not be empty; Init
    // leaves one entry on it.
    int32_t Top() const { return desktop->GetMenuStates().back(); }

    Ostrel::Controls::CControlsBuilder builder{&manager};
    ref_ptr<CCtrlBuilderModifyer> modifier{new CCtrlBuilderModifyer()};
    std::unique_ptr<CTestApplication> application;
    std::unique_ptr<CMenuLayouts> data;
    CPlayers players;
    // Built with null, the engine still keeps its state and fade target, which is all the tests
    // read from it.
    std::unique_ptr<CKXEngine> engine = std::make_unique<CKXEngine>(nullptr);
    // Declared last, so it is released before the engine and players it points to.
    ref_ptr<CKXMainMenuDesktop> desktop;
};

TEST_F(MainMenuDesktopTest, InitBuildsTheDialogsAndOpensTheMenuUnderALiftingFade)
{
    WriteLayouts();
    Build();
    EXPECT_EQ(desktop->GetMenuStates(), std::vector<int32_t>{Menu::STATE_MAIN_MENU});
    EXPECT_TRUE(desktop->GetMainMenuDialog()->HasStyle(StyleVisible));
    EXPECT_EQ(desktop->GetMainMenuDialog()->GetMenuStateTag(), 1);
    EXPECT_STREQ(MenuChild(Menu::ID_VERSION_TEXT).GetText().c_str(), "v1.02");
    EXPECT_FALSE(MenuChild(Menu::ID_NOTE_TEXT).GetText().IsEmpty());
    EXPECT_NE(dynamic_cast<MenuTest::CTestOptionsDlg*>(desktop->GetOptionsDialog()), nullptr);
    EXPECT_EQ(desktop->GetOptionsDialog()->GetEngine(), engine.get());
    EXPECT_EQ(desktop->GetProfileDialog()->GetID(), Menu::ID_PROFILE_DIALOG);
    EXPECT_NE(desktop->GetProfileDialog()->FindChildByID(Menu::ID_DELETE_PROFILE_QUESTION), nullptr);
    for (int32_t id : {Menu::ID_CONTINUE_QUESTION, Menu::ID_NEW_GAME_QUESTION}) {
        const CBaseControl* question = desktop->FindChildByID(id);
        // A fatal check, because the next line dereferences the pointer.
        ASSERT_NE(question, nullptr) << id;
        EXPECT_FALSE(question->HasStyle(StyleVisible)) << id;
    }
    // The locale is closed: the texts are their keys.
    EXPECT_STREQ(desktop->FindChildByID(Menu::ID_CONTINUE_QUESTION)->GetChildByID(203)->GetText().c_str(),
                 "DLG_YESNO_CONTINUE_GAME");
    EXPECT_STREQ(desktop->FindChildByID(Menu::ID_NEW_GAME_QUESTION)->GetChildByID(204)->GetText().c_str(),
                 "DLG_YESNO_NEW_GAME_DESC");
    EXPECT_FALSE(desktop->GetPlayerNameDialog()->HasStyle(StyleVisible));
    Ostrel::Controls::CScreenFadeControl* fade = desktop->GetScreenFade();
    EXPECT_TRUE(fade->HasStyle(StyleVisible));
    // Full cover with a fade-in command means the lifting has been started but has not moved yet:
    // no update has run since Init, so the exact comparison holds.
    EXPECT_EQ(fade->GetFadeAmount(), 1.0);
    EXPECT_EQ(fade->GetCommand(), Ostrel::Controls::CScreenFadeControl::CommandFadeIn);
}

TEST_F(MainMenuDesktopTest, LayoutCentresTheCanvasInTheWindow)
{
    WriteLayouts();
    Build();
    // The fade rectangle is the window centred on a 1024x765 canvas, in canvas coordinates, with
    // halves cut toward zero. For 800x600 the left is (1024 - 800) / 2 = 112 and the top (765 -
    // 600) / 2 = 82.5, so 82. For 1366x800 the window is larger than the canvas: -342 / 2 = -171
    // and -35 / 2 = -17.5, so -17.
    const struct {
        int32_t width;
        int32_t height;
        CRect fade;
    } cases[] = {
        {800, 600, {112, 82, 912, 682}},
        {1024, 765, {0, 0, 1024, 765}},
        {1366, 800, {-171, -17, 1195, 783}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::to_string(test.width) + "x" + std::to_string(test.height));
        desktop->Layout(test.width, test.height);
        EXPECT_EQ(desktop->GetScreenFade()->GetWindowRect(), test.fade);
        const CRect bottom = MenuChild(Menu::ID_BOTTOM_PANEL).GetWindowRect();
        // The bottom panel keeps the canvas width and follows only the window's lower edge: at
        // 800x600 it spans 582 to 682.
        EXPECT_EQ(bottom, (CRect{0, test.fade.bottom - 100, 1024, test.fade.bottom}));
        const CRect profile = MenuChild(Menu::ID_PROFILE_PANEL).GetWindowRect();
        // The profile panel sticks to the window's top right corner: at 800x600 it is 712, 82,
        // 912, 142.
        EXPECT_EQ(profile, (CRect{test.fade.right - 200, test.fade.top, test.fade.right, test.fade.top + 60}));
    }
}

// The players before a command: none, a named newcomer, a newcomer beside a nameless profile, or
// someone who has played.
enum class EPlayers { None, NamedNewcomer, NamelessProfile, Returning };

TEST_F(MainMenuDesktopTest, CommandTable)
{
    WriteLayouts();
    const struct {
        const char* what;
        EPlayers players;
        int32_t command;
        // Sender: 0 the menu's own button, else the button of that id in this question.
        int32_t question;
        // The expected state on top of the stack, then the screen the engine is asked to fade to,
        // where -1 means no fade was requested.
        int32_t top;
        int fadeTarget;
        bool firstPlayAfter;
    } cases[] = {
        {"play, named newcomer: intro comic", EPlayers::NamedNewcomer, 1001, 0, 1, 5, false},
        {"play, returning: continue question", EPlayers::Returning, 1001, 0, 6, -1, false},
        {"play, nameless profile: name required", EPlayers::NamelessProfile, 1001, 0, 9, -1, true},
        {"play, no current profile: name required", EPlayers::None, 1001, 0, 9, -1, true},
        {"options", EPlayers::NamedNewcomer, 1002, 0, 2, -1, true},
        {"profiles", EPlayers::NamedNewcomer, 1003, 0, 3, -1, true},
        {"profile button", EPlayers::NamedNewcomer, 1007, 0, 3, -1, true},
        {"quit", EPlayers::NamedNewcomer, 1004, 0, 1, 8, true},
        {"help", EPlayers::NamedNewcomer, 1006, 0, 5, -1, true},
        {"interior", EPlayers::NamedNewcomer, 1011, 0, 8, -1, true},
        {"continue? yes", EPlayers::Returning, 201, 4000, 1, 3, false},
        {"continue? no: new game question", EPlayers::Returning, 202, 4000, 7, -1, false},
        {"new game? yes: intro comic", EPlayers::Returning, 201, 4001, 1, 5, false},
        {"new game? no", EPlayers::Returning, 202, 4001, 1, -1, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        switch (test.players) {
        case EPlayers::None:
            break;
        case EPlayers::NamedNewcomer:
            players.AddProfile("Ann");
            break;
        case EPlayers::NamelessProfile:
            players.AddProfile("");
            break;
        case EPlayers::Returning:
            // A new profile starts with its first play still ahead; clearing the flag makes it a
            // returning player.
            static_cast<CKXPlayerProfile&>(players.AddProfile("Bob")).SetFirstPlay(false);
            break;
        }
        Build();
        // Both questions use the ids 201 and 202 for their buttons, so the command alone is
        // ambiguous and the sender decides. Command 201 from question 4000 fades to 3, from
        // question 4001 to 5. The questions are answered directly, without opening them through
        // play first.
        CBaseControl* sender = test.question == 0 ? &MenuChild(test.command)
                                                  : &QuestionButton(test.question, test.command);
        EXPECT_TRUE(desktop->OnCommand(test.command, sender));
        EXPECT_EQ(Top(), test.top);
        EXPECT_EQ(engine->GetFadeTarget(), test.fadeTarget);
        // Without a current profile the cast gives null, and the row's first-play column is not
        // compared.
        if (const auto* player = dynamic_cast<const CKXPlayerProfile*>(players.GetCurrentProfile())) {
            EXPECT_EQ(player->IsFirstPlay(), test.firstPlayAfter);
        }
        if (test.top == Menu::STATE_NEW_PLAYER_NAME) {
            EXPECT_TRUE(desktop->GetPlayerNameDialog()->IsNameRequired());
            EXPECT_TRUE(desktop->GetPlayerNameDialog()->GetChildByID(102)->HasStyle(Ostrel::Controls::StyleDisabled));
        }
        // The layout files stay on disk between rows, but the desktop, application and data set
        // are rebuilt.
        TearDown();
        SetUp();
        // The store and the engine are fixture members that TearDown leaves alone. Without this,
        // the next row would inherit the players and the last fade target. The engine is replaced
        // only after the desktop pointing to it is gone.
        while (players.GetCount() > 0) {
            players.RemoveProfile(0);
        }
        engine = std::make_unique<CKXEngine>(nullptr);
    }
}

TEST_F(MainMenuDesktopTest, ClosingTheRequiredNameDialogStartsTheIntroAtOnce)
{
    WriteLayouts();
    players.AddProfile("");
    Build();
    desktop->OnCommand(Menu::COMMAND_PLAY, &MenuChild(Menu::COMMAND_PLAY));
    ASSERT_EQ(Top(), Menu::STATE_NEW_PLAYER_NAME);
    // The entry shrinks for half a second before it is gone.
    desktop->GetPlayerNameDialog()->Hide();
    // One second outlasts the half-second shrink; the zero-length update then gives the dialog
    // another pass without further time going by.
    desktop->GetPlayerNameDialog()->Update(1.0f);
    desktop->GetPlayerNameDialog()->Update(0.0f);
    // Unlike play by a named newcomer, which only requests a fade, this path has already switched
    // the engine's state. The checks below show that it also clears the first-play flag, the name
    // requirement and the extra menu state.
    EXPECT_EQ(engine->GetState(), SCREEN_STATE_INTRO_COMIC);
    EXPECT_EQ(engine->GetFadeTarget(), -1) << "without a fade";
    EXPECT_FALSE(static_cast<CKXPlayerProfile*>(players.GetCurrentProfile())->IsFirstPlay());
    EXPECT_FALSE(desktop->GetPlayerNameDialog()->IsNameRequired());
    EXPECT_EQ(desktop->GetMenuStates(), std::vector<int32_t>{Menu::STATE_MAIN_MENU});
    EXPECT_TRUE(desktop->GetMainMenuDialog()->HasStyle(StyleVisible));
}

TEST_F(MainMenuDesktopTest, TheProfileButtonShowsTheCurrentPlayerOrTheNewPlayerText)
{
    WriteLayouts();
    Build();
    const std::string newPlayer = CKXLocaleManager::GetInstance().GetString("PROFILE_NEW_PLAYER").c_str();
    // An empty text would let the comparisons below pass on a blank button.
    ASSERT_FALSE(newPlayer.empty());
    // The button lives in the profile panel.
    CBaseControl& button = MenuChild(Menu::COMMAND_PROFILE_BUTTON);
    // A text that no expected result contains, so the first check proves that OnPreDraw wrote the
    // caption.
    button.SetText("stale");
    button.SetParent(&MenuChild(Menu::ID_PROFILE_PANEL));
    desktop->OnPreDraw();
    EXPECT_EQ(button.GetText().c_str(), newPlayer) << "no player";
    // A fresh store's first player has no name yet.
    players.SetCurrentProfile(&players.AddProfile(""));
    desktop->OnPreDraw();
    EXPECT_EQ(button.GetText().c_str(), newPlayer) << "a player without a name";
    // No notification is sent after the switch: the caption is refreshed by OnPreDraw itself, so
    // it follows the current profile at the next draw.
    players.SetCurrentProfile(&players.AddProfile("Ann"));
    desktop->OnPreDraw();
    EXPECT_STREQ(button.GetText().c_str(), "Ann");
}

TEST_F(MainMenuDesktopTest, ProfileChangesAreNotHandledSoTheyTravelOn)
{
    WriteLayouts();
    Build();
    // False reports the notification as unhandled, though it comes from the desktop's own dialog.
    // Returning true here would end its way up to the parents.
    EXPECT_FALSE(desktop->OnNotify(NOTIFY_PROFILES_CHANGED, desktop->GetProfileDialog(), nullptr));
}

TEST_F(MainMenuDesktopTest, DamagedLayoutsStopInitWithTheirMessages)
{
    // Each fault names a layer, a child id and the class of the options dialog. The rows cover a
    // missing layer in either file, a missing child in either dialog and an options dialog of the
    // wrong class. Messages are compared in full, so rewording one breaks its row.
    const struct {
        MenuTest::SLayoutFault fault;
        const char* message;
    } cases[] = {
        {{"MainMenuDlg", 0, "MenuTest::CTestOptionsDlg"},
         "Can't find layer 'MainMenuDlg' in place file 'place/MainMenuDlg.place'"},
        {{"YesNoDlg", 0, "MenuTest::CTestOptionsDlg"},
         "Can't find layer 'YesNoDlg' in place file 'place/CommonMenuDlg.place'"},
        {{"", 1009, "MenuTest::CTestOptionsDlg"},
         "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '1009'"},
        {{"", 204, "MenuTest::CTestOptionsDlg"},
         "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '204'"},
        {{"", 0, "MenuTest::CTestMenuDialog"},
         "Dialog 'OptionsDlg' of place file 'place/CommonMenuDlg.place' is not a 'CKXOptionsDlg'"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.message);
        WriteLayouts(test.fault);
        EXPECT_EQ(Thrown([&] { Build(); }), test.message);
        // Init has thrown, so this destroys a partly built desktop before the next row writes its
        // own layouts.
        TearDown();
        SetUp();
    }

    // A missing panel stops the layout.
    WriteLayouts({"", 998, "MenuTest::CTestOptionsDlg"});
    // Init does not look this panel up, so the build succeeds and the error appears only when the
    // window is laid out.
    Build();
    EXPECT_EQ(Thrown([&] { desktop->Layout(800, 600); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '998'");

    // A missing layout file.
    TearDown();
    SetUp();
    // The folder is removed after SetUp and nothing writes it again, so Build meets no layouts at
    // all. The error names the main menu's file, the first one declared.
    std::filesystem::remove_all(m_folder / "place");
    EXPECT_EQ(Thrown([&] { Build(); }), "Unable to open .place file 'place/MainMenuDlg.place'");
}

} // namespace
