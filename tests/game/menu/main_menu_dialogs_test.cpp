// The main menu's dialogs as far as the screens rely on them: created by their registered names,
// the options' volume sliders, the player-name requirement, and the profile-change notification.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/Slider.h"
#include "engine/foundation/ConfigStdGame.h"
#include "engine/foundation/Profile.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/sound/SoundManager.h"
#include "game/menu/MainMenuDialogs.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

class CProfiles final : public Ostrel::CStdGamePlayerProfiles {
public:
    std::unique_ptr<Ostrel::CStdGamePlayerProfile> CreateProfile() override
    {
        return std::make_unique<Ostrel::CStdGamePlayerProfile>();
    }
};

// A parent that counts the notifications it hears.
class CListeningControl final : public CBaseControl {
public:
    bool OnNotify(int32_t code, CBaseControl* sender, Ostrel::CReferenced* /*params*/) override
    {
        lastCode = code;
        lastSender = sender;
        ++count;
        return true;
    }
    bool OnCommand(int32_t id, CBaseControl* /*sender*/) override
    {
        commands.push_back(id);
        return true;
    }
    int32_t lastCode = -1;
    CBaseControl* lastSender = nullptr;
    int count = 0;
    std::vector<int32_t> commands;
};

class MainMenuDialogsTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    void SetUp() override
    {
        static const bool registered = [] {
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            return true;
        }();
        (void)registered;
        listener = new CListeningControl();
        listener->Create(&manager, Root(), 0, 0, 1024, 765, Ostrel::CString(), Ostrel::Controls::StyleVisible, 0);
    }

    template <typename T>
    ref_ptr<T> MakeDialog()
    {
        ref_ptr<T> dialog(new T());
        dialog->CreateDialog(&manager, listener.get(), 10, 10, 300, 200, 0);
        return dialog;
    }

    template <typename T>
    ref_ptr<T> MakeChild(CBaseControl* parent, int32_t id)
    {
        ref_ptr<T> child(new T());
        child->Create(&manager, parent, 10, 10, 100, 20, Ostrel::CString(), Ostrel::Controls::StyleVisible, id);
        return child;
    }

    ref_ptr<CListeningControl> listener;
    CProfiles profiles;
};

TEST_F(MainMenuDialogsTest, EachClassIsCreatedByItsNameOverItsBase)
{
    auto* reflection = Ostrel::Reflection::CReflection::Instance();
    const struct {
        const char* name;
        const std::type_info& base;
    } cases[] = {
        {"CMenuButton", typeid(Ostrel::Controls::CButton)},
        {"CKXOptionsDlg", typeid(Ostrel::Controls::CDialog)},
        {"KXMenu::CPlayerNameDlg", typeid(Ostrel::Controls::CDialog)},
        {"KXMenu::CKXProfileDlg", typeid(Ostrel::Controls::CDialog)},
        {"KXMenu::CKXHelpLogDlg", typeid(Ostrel::Controls::CDialog)},
        {"KXMenu::CYesNoDlg", typeid(Ostrel::Controls::CDialog)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        const Ostrel::Reflection::CTypeInfo* type = reflection->FindType(test.name);
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(type->IsDerivedFrom(Ostrel::Reflection::CReflection::GetTypeInfo(test.base)));
        // The initial style comes from the base.
        EXPECT_NE(Ostrel::Controls::FindDefaultStyle(*type), nullptr);
        const ref_ptr<CBaseControl> made = Ostrel::Controls::CreateControlInstance(*type);
        ASSERT_NE(made, nullptr);
        EXPECT_STREQ(Ostrel::Reflection::CReflection::GetTypeInfo(typeid(*made))->GetFullName().c_str(), test.name);
    }
}

TEST_F(MainMenuDialogsTest, VolumeSlidersWriteTheCurrentProfileAndBothCategories)
{
    Ostrel::Sound::CSoundManager& sound = Ostrel::Sound::CSoundManager::GetInstance();
    const ref_ptr<CKXOptionsDlg> options = MakeDialog<CKXOptionsDlg>();
    const ref_ptr<Ostrel::Controls::CSlider> first = MakeChild<Ostrel::Controls::CSlider>(options.get(), 2010);
    const ref_ptr<Ostrel::Controls::CSlider> second = MakeChild<Ostrel::Controls::CSlider>(options.get(), 2011);
    const ref_ptr<Ostrel::Controls::CSlider> other = MakeChild<Ostrel::Controls::CSlider>(options.get(), 2012);

    // Without a current profile the sound alone takes the volume.
    options->SetEngine(nullptr, &profiles);
    sound.SetCategoryVolume(1, 1.0f);
    first->SetPositionNotify(30);
    EXPECT_FLOAT_EQ(sound.GetCategoryVolume(1), 0.3f);

    Ostrel::CStdGamePlayerProfile& player = profiles.AddProfile("Ann");
    first->SetPositionNotify(40);
    EXPECT_FLOAT_EQ(player.GetFirstVolume(), 0.4f);
    EXPECT_FLOAT_EQ(sound.GetCategoryVolume(1), 0.4f);
    second->SetPositionNotify(75);
    EXPECT_FLOAT_EQ(player.GetSecondVolume(), 0.75f);
    EXPECT_FLOAT_EQ(sound.GetCategoryVolume(0), 0.75f);
    EXPECT_FLOAT_EQ(player.GetFirstVolume(), 0.4f);
    other->SetPositionNotify(10);
    EXPECT_FLOAT_EQ(player.GetFirstVolume(), 0.4f);
    EXPECT_FLOAT_EQ(player.GetSecondVolume(), 0.75f);
    sound.SetCategoryVolume(0, 1.0f);
    sound.SetCategoryVolume(1, 1.0f);
}

// The application's side of the options, recorded.
class CRecordingOptionsHost final : public KXMenu::IOptionsHost {
public:
    Ostrel::CStdGameConfigFile* GetOptionsConfig() const override { return config; }
    void ApplyProfileOptions(Ostrel::CStdGamePlayerProfile* profile) override
    {
        calls.push_back(profile != nullptr ? "apply " + std::string(profile->GetName().c_str()) : "apply none");
    }
    void SaveProfiles() override { calls.push_back("save"); }
    bool IsWindowed() const override { return windowed; }
    void GetDesktopSize(int32_t& width, int32_t& height) const override
    {
        width = desktopWidth;
        height = desktopHeight;
    }

    Ostrel::CStdGameConfigFile* config = nullptr;
    std::vector<std::string>& calls;
    bool windowed = true;
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;

    explicit CRecordingOptionsHost(std::vector<std::string>& record) : calls(record) {}
};

TEST(ProfileEditTest, KanaAndIdeographsAreRefusedAtTheRangeEdgesAndTheRestPassesTheEngineFilter)
{
    const ref_ptr<KXMenu::CKXProfileDlg::CEdit> edit(new KXMenu::CKXProfileDlg::CEdit());
    const struct {
        char16_t typed;
        char16_t kept;
    } cases[] = {
        {u'A', u'A'},           {u'\u303F', u'\u303F'}, {u'\u3040', 0}, {u'\u30FF', 0}, {u'\u3100', u'\u3100'},
        {u'\u4DFF', u'\u4DFF'}, {u'\u4E00', 0},           {u'\u9FBF', 0}, {u'\u9FC0', u'\u9FC0'}, {u'\x07', 0},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(edit->FilterChar(test.typed), test.kept) << static_cast<int>(test.typed);
    }
}

TEST(OptionsDialogTest, FullScreenIsOfferedInAWindowOrOnADesktopStrictlyLargerThanTheCanvas)
{
    const struct {
        bool windowed;
        int32_t width;
        int32_t height;
        bool offered;
    } cases[] = {
        {true, 0, 0, true},          {false, 1024, 768, false}, {false, 1280, 800, true},
        {false, 1025, 765, false},   {false, 0, 0, false},      {false, 1920, 1080, true},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(CKXOptionsDlg::OffersFullScreen(test.windowed, test.width, test.height), test.offered)
            << test.windowed << " " << test.width << "x" << test.height;
    }
}

TEST_F(MainMenuDialogsTest, OptionsLoadOnShowConfirmStoresAppliesAndSavesAndCancelOnlyCloses)
{
    Ostrel::Sound::CSoundManager& sound = Ostrel::Sound::CSoundManager::GetInstance();
    const ref_ptr<CKXOptionsDlg> options = MakeDialog<CKXOptionsDlg>();
    options->Hide();
    const ref_ptr<Ostrel::Controls::CSlider> first = MakeChild<Ostrel::Controls::CSlider>(options.get(), 2010);
    const ref_ptr<Ostrel::Controls::CSlider> second = MakeChild<Ostrel::Controls::CSlider>(options.get(), 2011);
    const ref_ptr<Ostrel::Controls::CButton> fullScreen = MakeChild<Ostrel::Controls::CButton>(options.get(), 2003);
    const ref_ptr<Ostrel::Controls::CButton> fullScreenLabel = MakeChild<Ostrel::Controls::CButton>(options.get(), 2103);
    const ref_ptr<Ostrel::Controls::CButton> colour = MakeChild<Ostrel::Controls::CButton>(options.get(), 2004);
    const ref_ptr<Ostrel::Controls::CButton> cursor = MakeChild<Ostrel::Controls::CButton>(options.get(), 2005);
    Ostrel::CStdGameConfigFile config;
    config.SetFullScreen(true);
    config.SetColour32(false);
    config.SetDrawnCursor(true);
    std::vector<std::string> calls;
    auto host = std::make_unique<CRecordingOptionsHost>(calls);
    host->config = &config;
    host->windowed = false;
    host->desktopWidth = 1024;
    host->desktopHeight = 768;
    options->SetHost(std::move(host));
    options->SetEngine(nullptr, &profiles);
    Ostrel::CStdGamePlayerProfile& player = profiles.AddProfile("Ann");
    player.SetFirstVolume(0.557f);
    player.SetSecondVolume(1.0f);

    // 0.557 shows as 55, and the slider's move makes the volume 0.55 at once.
    options->Show();
    EXPECT_EQ(first->GetPosition(), 55);
    EXPECT_FLOAT_EQ(player.GetFirstVolume(), 0.55f);
    EXPECT_FLOAT_EQ(sound.GetCategoryVolume(1), 0.55f);
    EXPECT_EQ(second->GetPosition(), 100);
    EXPECT_TRUE(fullScreen->HasStyle(Ostrel::Controls::StyleChecked));
    EXPECT_FALSE(colour->HasStyle(Ostrel::Controls::StyleChecked));
    EXPECT_TRUE(cursor->HasStyle(Ostrel::Controls::StyleChecked));
    // Full screen on a 1024 x 768 desktop: no offer.
    EXPECT_FALSE(fullScreen->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(fullScreenLabel->HasStyle(Ostrel::Controls::StyleVisible));

    // Cancel drops the boxes' changes and saves nothing; the slider's volume stays.
    first->SetPositionNotify(56);
    colour->ModifyStyle(Ostrel::Controls::StyleChecked, Ostrel::Controls::StyleChecked);
    SendCommandMessage(options.get(), nullptr, CKXOptionsDlg::CANCEL_BUTTON, 0);
    EXPECT_FALSE(options->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(config.IsColour32());
    EXPECT_FLOAT_EQ(player.GetFirstVolume(), 0.56f);
    EXPECT_TRUE(calls.empty());

    // Confirm stores the boxes in the configuration, then applies and saves.
    options->Show();
    colour->ModifyStyle(Ostrel::Controls::StyleChecked, Ostrel::Controls::StyleChecked);
    cursor->ModifyStyle(Ostrel::Controls::StyleChecked, 0);
    second->SetPositionNotify(20);
    SendCommandMessage(options.get(), nullptr, CKXOptionsDlg::CONFIRM_BUTTON, 0);
    EXPECT_FALSE(options->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(config.IsColour32());
    EXPECT_FALSE(config.IsDrawnCursor());
    EXPECT_TRUE(config.IsFullScreen());
    EXPECT_FLOAT_EQ(player.GetSecondVolume(), 0.2f);
    EXPECT_EQ(calls, (std::vector<std::string>{"apply Ann", "save"}));

    // Escape closes, other keys are left alone.
    options->Show();
    EXPECT_FALSE(options->OnKeyDown(28, 0));
    EXPECT_TRUE(options->OnKeyDown(DIALOG_KEY_ESCAPE, 0));
    EXPECT_FALSE(options->HasStyle(Ostrel::Controls::StyleVisible));

    // Without a current profile confirm still saves the configuration.
    profiles.SetCurrentProfile(nullptr);
    calls.clear();
    options->Show();
    SendCommandMessage(options.get(), nullptr, CKXOptionsDlg::CONFIRM_BUTTON, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"apply none", "save"}));
    sound.SetCategoryVolume(0, 1.0f);
    sound.SetCategoryVolume(1, 1.0f);
}

TEST_F(MainMenuDialogsTest, NameRequiredDisablesTheLeaveButtonUntilTheDialogHides)
{
    const ref_ptr<KXMenu::CPlayerNameDlg> dialog = MakeDialog<KXMenu::CPlayerNameDlg>();
    const ref_ptr<Ostrel::Controls::CButton> leave = MakeChild<Ostrel::Controls::CButton>(dialog.get(), 102);
    const ref_ptr<Ostrel::Controls::CButton> other = MakeChild<Ostrel::Controls::CButton>(dialog.get(), 101);
    dialog->SetNameRequired(true);
    EXPECT_TRUE(leave->HasStyle(Ostrel::Controls::StyleDisabled));
    EXPECT_FALSE(other->HasStyle(Ostrel::Controls::StyleDisabled));
    dialog->Hide();
    EXPECT_FALSE(dialog->IsNameRequired());
    EXPECT_FALSE(leave->HasStyle(Ostrel::Controls::StyleDisabled));

    // Without the button only the flag is kept.
    const ref_ptr<KXMenu::CPlayerNameDlg> bare = MakeDialog<KXMenu::CPlayerNameDlg>();
    bare->SetNameRequired(true);
    EXPECT_TRUE(bare->IsNameRequired());
}

TEST_F(MainMenuDialogsTest, ProfileChangesNotifyTheParentWithCodeTen)
{
    const ref_ptr<KXMenu::CPlayerNameDlg> names = MakeDialog<KXMenu::CPlayerNameDlg>();
    const ref_ptr<KXMenu::CKXProfileDlg> chooser = MakeDialog<KXMenu::CKXProfileDlg>();
    EXPECT_FALSE(names->AddPlayer("Ann")) << "no profiles given";
    names->SetProfiles(&profiles);
    chooser->SetProfiles(&profiles);

    EXPECT_TRUE(names->AddPlayer("Ann"));
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(listener->lastCode, NOTIFY_PROFILES_CHANGED);
    EXPECT_EQ(listener->lastSender, names.get());
    ASSERT_NE(profiles.GetCurrentProfile(), nullptr);
    EXPECT_STREQ(profiles.GetCurrentProfile()->GetName().c_str(), "Ann");
    EXPECT_FALSE(names->AddPlayer("ANN")) << "a name the list holds";
    EXPECT_TRUE(names->AddPlayer("Bob"));

    EXPECT_TRUE(chooser->SelectProfile(0));
    EXPECT_EQ(listener->lastSender, chooser.get());
    EXPECT_STREQ(profiles.GetCurrentProfile()->GetName().c_str(), "Ann");
    EXPECT_TRUE(chooser->DeleteProfile(0));
    EXPECT_EQ(profiles.GetCount(), 1);
    EXPECT_EQ(listener->count, 4);
    EXPECT_FALSE(chooser->SelectProfile(5));
    EXPECT_FALSE(chooser->DeleteProfile(-1));
    EXPECT_EQ(listener->count, 4);
}

TEST_F(MainMenuDialogsTest, ANameIsTrimmedAndMustBeNewAndNotTheSuggestion)
{
    const ref_ptr<KXMenu::CPlayerNameDlg> dialog = MakeDialog<KXMenu::CPlayerNameDlg>();
    dialog->SetProfiles(&profiles);
    dialog->SetDefaultName("Player");
    profiles.AddProfile("Ann");
    const struct {
        const char* typed;
        bool valid;
        const char* kept;
    } cases[] = {
        {"  Wren \t", true, "Wren"}, {"", false, ""},       {"   ", false, ""},
        {"Player", false, "Player"},  {"player", true, "player"}, {"ann", false, "ann"},
    };
    for (const auto& test : cases) {
        Ostrel::CString name(test.typed);
        EXPECT_EQ(dialog->IsNameValid(name), test.valid) << "'" << test.typed << "'";
        EXPECT_STREQ(name.c_str(), test.kept);
    }
}

TEST_F(MainMenuDialogsTest, OptionsAndThePlayerListCloseByEveryButtonAndByEscape)
{
    const ref_ptr<CKXOptionsDlg> options = MakeDialog<CKXOptionsDlg>();
    const ref_ptr<Ostrel::Controls::CButton> confirm = MakeChild<Ostrel::Controls::CButton>(options.get(), 2001);
    const ref_ptr<Ostrel::Controls::CButton> cancel = MakeChild<Ostrel::Controls::CButton>(options.get(), 2002);
    const ref_ptr<KXMenu::CKXProfileDlg> players = MakeDialog<KXMenu::CKXProfileDlg>();
    const ref_ptr<Ostrel::Controls::CButton> close = MakeChild<Ostrel::Controls::CButton>(players.get(), 1044);
    const ref_ptr<Ostrel::Controls::CButton> newPlayer = MakeChild<Ostrel::Controls::CButton>(players.get(), 301);
    for (CBaseControl* button : {static_cast<CBaseControl*>(confirm.get()), static_cast<CBaseControl*>(cancel.get())}) {
        options->Show();
        static_cast<Ostrel::Controls::CButton*>(button)->Click();
        EXPECT_FALSE(options->HasStyle(Ostrel::Controls::StyleVisible)) << button->GetID();
    }
    options->Show();
    EXPECT_FALSE(options->OnKeyDown(57, 0));
    EXPECT_TRUE(options->OnKeyDown(DIALOG_KEY_ESCAPE, 0));
    EXPECT_FALSE(options->HasStyle(Ostrel::Controls::StyleVisible));

    // The new-player button asks the parent for the name entry and leaves the list open.
    newPlayer->Click();
    EXPECT_TRUE(players->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_EQ(listener->lastCode, NOTIFY_NEW_PLAYER);
    for (const int32_t key : {DIALOG_KEY_ESCAPE, DIALOG_KEY_ENTER}) {
        players->Show();
        players->OnKeyUp(key, 0);
        EXPECT_FALSE(players->HasStyle(Ostrel::Controls::StyleVisible)) << key;
    }
    players->Show();
    close->Click();
    EXPECT_FALSE(players->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(listener->commands.empty());
}

} // namespace
