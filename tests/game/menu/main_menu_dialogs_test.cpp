// The main menu's dialogs as far as the screens rely on them: created by their registered names,
// the options' volume sliders, the player-name requirement, and the profile-change notification.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/Edit.h"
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
#include "game/menu/MenuStateStack.h"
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

// A parent that counts the notifications it hears and keeps the menu states pushed on it.
class CListeningControl final : public CBaseControl, public KXMenu::IMenuStateStack {
public:
    bool SetMenuState(int32_t state, bool /*apply*/) override
    {
        states.push_back(state);
        return true;
    }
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
    std::vector<int32_t> states;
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

    // Runs the dialog's hide curve out; true when the dialog is hidden then.
    static bool Closes(CMenuDialog& dialog)
    {
        dialog.Update(1.0f);
        dialog.Update(0.0f);
        return !dialog.HasStyle(Ostrel::Controls::StyleVisible);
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

TEST_F(MainMenuDialogsTest, OptionsLoadOnShowConfirmStoresAppliesAndSavesAndCancelPutsTheVolumesBack)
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
    // As the application applied the profile.
    sound.SetCategoryVolume(1, 0.557f);
    sound.SetCategoryVolume(0, 1.0f);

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

    // Cancel drops the boxes' changes, saves nothing, and puts back the volumes found on opening,
    // in the profile and in the sound.
    first->SetPositionNotify(20);
    second->SetPositionNotify(30);
    EXPECT_FLOAT_EQ(sound.GetCategoryVolume(1), 0.2f);
    colour->ModifyStyle(Ostrel::Controls::StyleChecked, Ostrel::Controls::StyleChecked);
    SendCommandMessage(options.get(), nullptr, CKXOptionsDlg::CANCEL_BUTTON, 0);
    EXPECT_FALSE(options->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(config.IsColour32());
    EXPECT_FLOAT_EQ(player.GetFirstVolume(), 0.557f);
    EXPECT_FLOAT_EQ(player.GetSecondVolume(), 1.0f);
    EXPECT_FLOAT_EQ(sound.GetCategoryVolume(1), 0.557f);
    EXPECT_FLOAT_EQ(sound.GetCategoryVolume(0), 1.0f);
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

    // Escape cancels, other keys are left alone.
    options->Show();
    first->SetPositionNotify(70);
    EXPECT_FALSE(options->OnKeyDown(28, 0));
    EXPECT_TRUE(options->OnKeyDown(DIALOG_KEY_ESCAPE, 0));
    EXPECT_FALSE(options->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FLOAT_EQ(player.GetFirstVolume(), 0.55f);
    EXPECT_FLOAT_EQ(sound.GetCategoryVolume(1), 0.55f);

    // Without a current profile cancel puts back the sound's volume, and confirm still saves the
    // configuration.
    profiles.SetCurrentProfile(nullptr);
    calls.clear();
    options->Show();
    first->SetPositionNotify(10);
    SendCommandMessage(options.get(), nullptr, CKXOptionsDlg::CANCEL_BUTTON, 0);
    EXPECT_FLOAT_EQ(sound.GetCategoryVolume(1), 0.55f);
    EXPECT_FLOAT_EQ(player.GetFirstVolume(), 0.55f);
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
    EXPECT_TRUE(dialog->IsNameRequired()) << "until the dialog has shrunk";
    EXPECT_TRUE(Closes(*dialog));
    EXPECT_FALSE(dialog->IsNameRequired());
    EXPECT_FALSE(leave->HasStyle(Ostrel::Controls::StyleDisabled));

    // Without the button only the flag is kept.
    const ref_ptr<KXMenu::CPlayerNameDlg> bare = MakeDialog<KXMenu::CPlayerNameDlg>();
    bare->SetNameRequired(true);
    EXPECT_TRUE(bare->IsNameRequired());
}

TEST_F(MainMenuDialogsTest, TheNameEntryAddsAPlayerOrNamesTheUnnamedOneAndTellsTheParent)
{
    const ref_ptr<KXMenu::CPlayerNameDlg> names = MakeDialog<KXMenu::CPlayerNameDlg>();
    EXPECT_FALSE(names->AddPlayer("Ann")) << "no profiles given";
    names->SetProfiles(&profiles);

    EXPECT_TRUE(names->AddPlayer("Ann"));
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(listener->lastCode, NOTIFY_PROFILES_CHANGED);
    EXPECT_EQ(listener->lastSender, names.get());
    ASSERT_NE(profiles.GetCurrentProfile(), nullptr);
    EXPECT_STREQ(profiles.GetCurrentProfile()->GetName().c_str(), "Ann");
    EXPECT_FALSE(names->AddPlayer("ANN")) << "a name the list holds";
    EXPECT_EQ(listener->count, 1);
}

// The name entry as the layout builds it, opened over a desktop that holds the player list 4002.
TEST_F(MainMenuDialogsTest, TheNameEntryTakesOnlyAValidNameAndNeverAnswersWhileItGrows)
{
    const ref_ptr<KXMenu::CPlayerNameDlg> names = MakeDialog<KXMenu::CPlayerNameDlg>();
    names->Hide();
    EXPECT_TRUE(Closes(*names));
    names->SetProfiles(&profiles);
    names->SetDefaultName("Player");
    const ref_ptr<Ostrel::Controls::CButton> ok = MakeChild<Ostrel::Controls::CButton>(names.get(), 101);
    const ref_ptr<Ostrel::Controls::CButton> cancel = MakeChild<Ostrel::Controls::CButton>(names.get(), 102);
    const ref_ptr<Ostrel::Controls::CEdit> edit = MakeChild<Ostrel::Controls::CEdit>(names.get(), 103);
    const ref_ptr<CBaseControl> list = MakeChild<CBaseControl>(listener.get(), KXMenu::CPlayerNameDlg::PLAYER_LIST_ID);
    const auto grow = [&] {
        names->Update(0.3f);
        names->Update(0.3f);
        names->Update(0.0f);
    };
    // The first player: the store's one profile has no name yet.
    profiles.AddProfile("");
    names->SetNameRequired(true);
    names->Show();
    EXPECT_STREQ(edit->GetText().c_str(), "Player");
    EXPECT_EQ(edit->GetSelectionStart(), 0);
    EXPECT_EQ(edit->GetSelectionEnd(), 6);
    EXPECT_EQ(manager.GetFocus(), edit.get());
    EXPECT_TRUE(cancel->HasStyle(Ostrel::Controls::StyleDisabled));
    names->OnPreDraw();
    EXPECT_TRUE(ok->HasStyle(Ostrel::Controls::StyleDisabled)) << "the suggestion is no name";

    // While it grows, OK does nothing even for a valid name; then the name goes to the unnamed
    // profile, and no row is added.
    edit->SetText("  Ada ");
    names->OnPreDraw();
    EXPECT_FALSE(ok->HasStyle(Ostrel::Controls::StyleDisabled));
    ok->Click();
    EXPECT_TRUE(profiles.HasProfile(""));
    grow();
    names->OnKeyUp(DIALOG_KEY_ESCAPE, 0);
    EXPECT_FALSE(Closes(*names)) << "no Escape for the first player";
    names->OnKeyUp(DIALOG_KEY_ENTER, 0);
    EXPECT_EQ(profiles.GetCount(), 1);
    EXPECT_STREQ(profiles.GetProfile(0).GetName().c_str(), "Ada");
    EXPECT_TRUE(Closes(*names));
    EXPECT_FALSE(names->IsNameRequired());
    EXPECT_FALSE(cancel->HasStyle(Ostrel::Controls::StyleDisabled));
    EXPECT_TRUE(edit->GetText().IsEmpty());
    EXPECT_TRUE(list->HasStyle(Ostrel::Controls::StyleVisible));

    // A later name adds a player, makes it current and hides the list; an invalid one keeps the
    // entry open.
    names->Show();
    grow();
    edit->SetText("ADA");
    ok->Click();
    EXPECT_FALSE(Closes(*names));
    edit->SetText("Bea");
    ok->Click();
    EXPECT_EQ(profiles.GetCount(), 2);
    EXPECT_STREQ(profiles.GetCurrentProfile()->GetName().c_str(), "Bea");
    EXPECT_FALSE(list->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(Closes(*names));

    // Cancel leaves without a change.
    names->Show();
    grow();
    cancel->Click();
    EXPECT_TRUE(Closes(*names));
    EXPECT_EQ(profiles.GetCount(), 2);
}

// A player list as the layout builds it: five row panels with a name and a delete button each, the
// close button and the delete question.
class PlayerListTest : public MainMenuDialogsTest {
protected:
    void SetUp() override
    {
        MainMenuDialogsTest::SetUp();
        list = MakeDialog<KXMenu::CKXProfileDlg>();
        list->SetProfiles(&profiles);
        list->SetEmptyRowText("- new -");
        list->SetHost(std::make_unique<CRecordingOptionsHost>(calls));
        for (int32_t row = 0; row < KXMenu::CKXProfileDlg::ROW_COUNT; ++row) {
            const ref_ptr<CBaseControl> panel = MakeChild<CBaseControl>(list.get(), KXMenu::CKXProfileDlg::FIRST_ROW + row);
            names.push_back(MakeChild<Ostrel::Controls::CButton>(panel.get(), KXMenu::CKXProfileDlg::NAME_BUTTON));
            deletes.push_back(MakeChild<Ostrel::Controls::CButton>(panel.get(), KXMenu::CKXProfileDlg::DELETE_BUTTON));
        }
        close = MakeChild<Ostrel::Controls::CButton>(list.get(), KXMenu::CKXProfileDlg::CLOSE_BUTTON);
        question = new KXMenu::CYesNoDlg();
        question->CreateDialog(&manager, list.get(), 20, 20, 200, 100, KXMenu::CKXProfileDlg::DELETE_QUESTION);
        question->Hide();
        Closes(*question);
        yes = MakeChild<Ostrel::Controls::CButton>(question.get(), 201);
        no = MakeChild<Ostrel::Controls::CButton>(question.get(), 202);
        for (const char* name : {"Ann", "Bob", "Cid"}) {
            profiles.AddProfile(name);
        }
        profiles.SetCurrentProfile(&profiles.GetProfile(1));
    }

    // The question grows for half a second and answers no button until it has grown.
    void Settle()
    {
        question->Update(0.3f);
        question->Update(0.3f);
        question->Update(0.0f);
    }

    std::string Names() const
    {
        std::string text;
        for (int index = 0; index < profiles.GetCount(); ++index) {
            text += std::string(index > 0 ? " " : "") + profiles.GetProfile(index).GetName().c_str();
            text += &profiles.GetProfile(index) == profiles.GetCurrentProfile() ? "*" : "";
        }
        return text;
    }

    std::vector<std::string> calls;
    ref_ptr<KXMenu::CKXProfileDlg> list;
    std::vector<ref_ptr<Ostrel::Controls::CButton>> names;
    std::vector<ref_ptr<Ostrel::Controls::CButton>> deletes;
    ref_ptr<Ostrel::Controls::CButton> close;
    ref_ptr<KXMenu::CYesNoDlg> question;
    ref_ptr<Ostrel::Controls::CButton> yes;
    ref_ptr<Ostrel::Controls::CButton> no;
};

TEST_F(PlayerListTest, RowsShowThePlayersThenEmptyRowsAndCheckOnlyTheCurrentOne)
{
    list->OnPreDraw();
    for (int row = 0; row < KXMenu::CKXProfileDlg::ROW_COUNT; ++row) {
        SCOPED_TRACE(row);
        const bool occupied = row < 3;
        EXPECT_STREQ(names[row]->GetText().c_str(), occupied ? profiles.GetProfile(row).GetName().c_str() : "- new -");
        EXPECT_EQ(names[row]->GetColour(), occupied ? 0xFFFFFFFFu : 0xFFC0C0C0u);
        EXPECT_EQ(names[row]->HasStyle(Ostrel::Controls::StyleChecked), row == 1);
        EXPECT_EQ(deletes[row]->HasStyle(Ostrel::Controls::StyleDisabled), !occupied);
    }
    // The rows follow the list on the next frame.
    profiles.AddProfile("Dee");
    profiles.AddProfile("Eve");
    list->OnPreDraw();
    EXPECT_STREQ(names[4]->GetText().c_str(), "Eve");
    EXPECT_EQ(names[4]->GetColour(), 0xFFFFFFFFu);
    EXPECT_TRUE(names[4]->HasStyle(Ostrel::Controls::StyleChecked));
    EXPECT_FALSE(names[1]->HasStyle(Ostrel::Controls::StyleChecked));
    EXPECT_FALSE(deletes[4]->HasStyle(Ostrel::Controls::StyleDisabled));
}

TEST_F(PlayerListTest, ANameChoosesItsPlayerAndAnEmptyRowAsksForANewOne)
{
    names[0]->Click();
    EXPECT_EQ(Names(), "Ann* Bob Cid");
    EXPECT_EQ(calls, (std::vector<std::string>{"apply Ann"}));
    EXPECT_EQ(listener->lastCode, NOTIFY_PROFILES_CHANGED);
    EXPECT_EQ(listener->lastSender, list.get());
    EXPECT_TRUE(Closes(*list));

    list->Show();
    listener->count = 0;
    names[3]->Click();
    EXPECT_EQ(listener->states, (std::vector<int32_t>{KXMenu::CKXProfileDlg::NEW_PLAYER_STATE}));
    EXPECT_EQ(Names(), "Ann* Bob Cid");
    EXPECT_EQ(listener->count, 0);
    EXPECT_TRUE(list->HasStyle(Ostrel::Controls::StyleVisible)) << "the name entry opens above the list";
    EXPECT_EQ(calls.size(), 1u);

    // Enter and Escape click the close button; other keys do nothing.
    list->OnKeyUp(57, 0);
    EXPECT_FALSE(Closes(*list));
    for (const int32_t key : {DIALOG_KEY_ESCAPE, DIALOG_KEY_ENTER}) {
        list->Show();
        EXPECT_TRUE(list->OnKeyUp(key, 0));
        EXPECT_TRUE(Closes(*list)) << key;
    }
    list->Show();
    close->Click();
    EXPECT_TRUE(Closes(*list));
    EXPECT_TRUE(listener->commands.empty()) << "every command ends in the list";
}

// A button worked from the keyboard (no mouse over it) acts on its own row, not on the row under
// the pointer; a source outside the rows takes the row under the pointer.
TEST_F(PlayerListTest, TheRowComesFromTheSourcesRowAndFromTheMouseOnlyWithoutOne)
{
    manager.SetHover(names[2].get());
    names[0]->Click();
    EXPECT_EQ(Names(), "Ann* Bob Cid");
    EXPECT_TRUE(Closes(*list));

    list->Show();
    SendCommandMessage(list.get(), list.get(), KXMenu::CKXProfileDlg::NAME_BUTTON, 0);
    EXPECT_EQ(Names(), "Ann Bob Cid*");
    EXPECT_TRUE(Closes(*list));

    list->Show();
    manager.SetHover(close.get());
    SendCommandMessage(list.get(), list.get(), KXMenu::CKXProfileDlg::NAME_BUTTON, 0);
    EXPECT_EQ(Names(), "Ann Bob Cid*") << "no row under the mouse";
    EXPECT_FALSE(Closes(*list));
}

TEST_F(PlayerListTest, ADeletionAsksFirstAndRemovesTheRowOnYesOnlyOnce)
{
    deletes[2]->Click();
    EXPECT_TRUE(question->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_EQ(list->GetDeleteRow(), 2);
    // No keeps every player; the row stays chosen.
    Settle();
    no->Click();
    EXPECT_EQ(Names(), "Ann Bob* Cid");

    // Yes removes another player than the current one, which stays current; a second yes while the
    // question shrinks is swallowed and removes nobody else.
    EXPECT_TRUE(Closes(*question));
    deletes[0]->Click();
    Settle();
    listener->count = 0;
    yes->Click();
    yes->Click();
    EXPECT_EQ(Names(), "Bob* Cid");
    EXPECT_EQ(listener->count, 1);
    EXPECT_EQ(listener->lastCode, NOTIFY_PROFILES_CHANGED);

    // Deleting the current player makes the first one current; no options are applied.
    EXPECT_TRUE(Closes(*question));
    deletes[0]->Click();
    Settle();
    yes->Click();
    EXPECT_EQ(Names(), "Cid*");
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(list->HasStyle(Ostrel::Controls::StyleVisible));
}

TEST_F(PlayerListTest, TheLastPlayerAnEmptyRowAndAStaleRowAreNeverDeleted)
{
    // An empty row asks nothing.
    deletes[4]->Click();
    EXPECT_FALSE(question->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_EQ(list->GetDeleteRow(), 0);

    // A confirmed row that has left the list meanwhile is ignored.
    deletes[2]->Click();
    Settle();
    profiles.RemoveProfile(2);
    yes->Click();
    EXPECT_EQ(Names(), "Ann Bob*");

    // With one player left the delete button asks nothing, and a yes removes nothing.
    profiles.RemoveProfile(0);
    EXPECT_TRUE(Closes(*question));
    deletes[0]->Click();
    EXPECT_FALSE(question->HasStyle(Ostrel::Controls::StyleVisible));
    SendCommandMessage(list.get(), yes.get(), KXMenu::CKXProfileDlg::YES_COMMAND, 0);
    EXPECT_EQ(Names(), "Bob*");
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

TEST_F(MainMenuDialogsTest, OptionsCloseByEveryButtonAndByEscape)
{
    const ref_ptr<CKXOptionsDlg> options = MakeDialog<CKXOptionsDlg>();
    const ref_ptr<Ostrel::Controls::CButton> confirm = MakeChild<Ostrel::Controls::CButton>(options.get(), 2001);
    const ref_ptr<Ostrel::Controls::CButton> cancel = MakeChild<Ostrel::Controls::CButton>(options.get(), 2002);
    for (CBaseControl* button : {static_cast<CBaseControl*>(confirm.get()), static_cast<CBaseControl*>(cancel.get())}) {
        options->Show();
        static_cast<Ostrel::Controls::CButton*>(button)->Click();
        EXPECT_FALSE(options->HasStyle(Ostrel::Controls::StyleVisible)) << button->GetID();
    }
    options->Show();
    EXPECT_FALSE(options->OnKeyDown(57, 0));
    EXPECT_TRUE(options->OnKeyDown(DIALOG_KEY_ESCAPE, 0));
    EXPECT_FALSE(options->HasStyle(Ostrel::Controls::StyleVisible));
}

} // namespace
