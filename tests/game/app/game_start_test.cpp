// The program's own start on the demo data set, under SDL's offscreen video and dummy audio: the
// game's application object reads its settings, loads the texts, mounts the language pack, makes
// the sound bank, plays through its screens and writes "profiles.cfg" with the game's chunks at
// the end; and its game start alone on small data folders, for the language pack's name and mount.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/controls/Button.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/graphics/BBCode.h"
#include "game/app/ComixBalloon.h"
#include "game/app/ComixDesktop.h"
#include "game/app/ComixPart.h"
#include "game/app/HelpPart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/app/MainMenuPart.h"
#include "game/menu/MenuState.h"
#include "game/world/level/KXLocaleManager.h"
#include "platform/MessageBox.h"
#include "platform/SdlWindowEvents.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::Controls::CBaseControl;

using OstrelTest::kDemoFolder;

// The folder beside the program as `./run.sh` lays it out: the settings, the pack, the language
// pack and the data folder of the demo data set, nothing of the test's own.
void LinkDataSet(const OstrelTest::CScratchFolder& folder, bool damagedLanguagePack)
{
    fs::copy_file(kDemoFolder / "Settings.xml", folder / "Settings.xml");
    fs::create_symlink(kDemoFolder / "data.dat", folder / "data.dat");
    fs::create_directory_symlink(kDemoFolder / "data", folder / "data");
    if (damagedLanguagePack) {
        OstrelTest::WriteText(folder / "data.en.dat", "not a pack");
    } else {
        fs::create_symlink(kDemoFolder / "data.en.dat", folder / "data.en.dat");
    }
}

// Records the fatal box in the current folder instead of showing it.
void RecordMessageBox(const char* caption, const char* text)
{
    std::ofstream("box.txt") << caption << ": " << text;
}

template <typename Application>
int RunProgram(const OstrelTest::CScratchFolder& folder)
{
    return OstrelTest::RunInChildProcess([&] {
        Ostrel::Platform::SetMessageBoxHook(&RecordMessageBox);
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const std::unique_ptr<Application> application = CKXGameApplication::Create<Application>();
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        if constexpr (requires { application->GetNotes(); }) {
            std::ofstream file(folder / "notes.txt");
            for (const std::string& note : application->GetNotes()) {
                file << note << "\n";
            }
        }
        return code;
    });
}

std::string ReadLog(const OstrelTest::CScratchFolder& folder)
{
    const fs::path path = ScreenTest::FindFile(folder / "home", "*.log");
    return path.empty() ? "(no log)" : OstrelTest::ReadText(path);
}

// The log's lines that report a fault: exceptions, missing resources and warnings.
std::vector<std::string> FaultLines(const std::string& log)
{
    std::vector<std::string> faults;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("EXCEPTION") != std::string::npos || line.find("Can't find") != std::string::npos ||
            line.find("WARNING") != std::string::npos) {
            faults.push_back(line);
        }
    }
    return faults;
}

// The game's application, which ends the run after a few update steps.
class CQuittingGame final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (++m_updates == 3) {
            Ostrel::Platform::PostQuitEvent();
        }
    }

private:
    int m_updates = 0;
};

class GameStartTest : public ::testing::TestWithParam<bool> {};

TEST_P(GameStartTest, TheProgramStartsTheGameOnTheDataSet)
{
    const bool damagedPack = GetParam();
    const OstrelTest::CScratchFolder folder;
    LinkDataSet(folder, damagedPack);
    const int exitCode = RunProgram<CQuittingGame>(folder);
    const std::string log = ReadLog(folder);
    EXPECT_EQ(exitCode, 0) << log;
    EXPECT_NE(log.find("Locale 'xml/locale.xml' loaded: language EN"), std::string::npos) << log;
    EXPECT_NE(log.find("Sound bank 'xml/sounds.xml' loaded: 6 parts"), std::string::npos) << log;
    EXPECT_EQ(log.find("Data pack file: data.en.dat - Not Found") != std::string::npos, damagedPack) << log;
    EXPECT_EQ(log.find("Can't"), std::string::npos) << log;

    // The store written at the end is the game's: it loads only with the game's chunks.
    const fs::path store = ScreenTest::FindFile(folder / "home", "profiles.cfg");
    ASSERT_FALSE(store.empty()) << log;
    ScreenTest::CStoredProfiles profiles;
    const Ostrel::ref_ptr<CKXConfigFile> config(new CKXConfigFile());
    config->AttachProfiles(&profiles);
    EXPECT_TRUE(config->Load(store.c_str())) << log;
    config->AttachProfiles(nullptr);
    EXPECT_TRUE(config->IsDrawnCursor());
    ASSERT_EQ(profiles.GetCount(), 1);
    EXPECT_TRUE(profiles.GetProfile(0).GetName().IsEmpty());
    EXPECT_TRUE(static_cast<CKXPlayerProfile&>(profiles.GetProfile(0)).IsFirstPlay());
}

INSTANTIATE_TEST_SUITE_P(LanguagePack, GameStartTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Damaged" : "Mounted");
                         });

TEST(GameStartProfilesTest, ADamagedStoreIsKeptAsideWhenTheBackupLoads)
{
    const OstrelTest::CScratchFolder folder;
    LinkDataSet(folder, false);
    const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
    fs::create_directories(store.parent_path());
    fs::copy_file(kDemoFolder / "profiles.named.cfg", store.string() + ".bak");
    std::string damaged = OstrelTest::ReadText(kDemoFolder / "profiles.named.cfg");
    damaged[damaged.size() / 2] ^= 0x10;
    OstrelTest::WriteText(store, damaged);

    const int exitCode = RunProgram<CQuittingGame>(folder);
    const std::string log = ReadLog(folder);
    EXPECT_EQ(exitCode, 0) << log;
    EXPECT_NE(log.find("the profiles are loaded from '" + store.string() + ".bak'"), std::string::npos) << log;
    EXPECT_NE(log.find("is kept as '" + store.string() + ".bad'"), std::string::npos) << log;
    EXPECT_EQ(OstrelTest::ReadText(store.string() + ".bad"), damaged);

    // The store saved at the end holds the backup's player.
    ScreenTest::CStoredProfiles profiles;
    const Ostrel::ref_ptr<CKXConfigFile> config(new CKXConfigFile());
    config->AttachProfiles(&profiles);
    EXPECT_TRUE(config->Load(store.c_str())) << log;
    config->AttachProfiles(nullptr);
    ASSERT_EQ(profiles.GetCount(), 1);
    EXPECT_EQ(std::string(profiles.GetProfile(0).GetName().c_str()), "Ada");
}

// Noise over the pack's first index entry, its name, offset and size. The index is read through a
// transform that depends on its length, so the noise must reach the offset and size too: noise over
// the name alone decodes, for some file counts, to a name the reader takes.
TEST(GameStartPackTest, ADamagedPackIndexStopsTheProgramWithAMessage)
{
    const OstrelTest::CScratchFolder folder;
    LinkDataSet(folder, false);
    fs::remove(folder / "data.dat");
    std::string pack = OstrelTest::ReadText(kDemoFolder / "data.dat");
    uint32_t noise = 0x2545F491u;
    for (size_t index = 16; index < 16 + 73; ++index) {
        noise = noise * 1664525u + 1013904223u;
        pack[index] = static_cast<char>(noise >> 24);
    }
    OstrelTest::WriteText(folder / "data.dat", pack);

    const int exitCode = RunProgram<CQuittingGame>(folder);
    const std::string log = ReadLog(folder);
    EXPECT_EQ(exitCode, 1) << log;
    EXPECT_NE(log.find("Corrupted file index!"), std::string::npos) << log;
    EXPECT_NE(log.find("Cannot mount the pack file 'data.dat'"), std::string::npos) << log;
    // Without its pack the program finds none of its files: the first it reads ends the run.
    EXPECT_EQ(OstrelTest::ReadText(folder / "box.txt"), "Fatal Error: ERROR: Can't open locale file 'xml/locale.xml'")
        << log;
}

// A player on the program's own screens: a key now and then skips the splash pictures; in the
// menu they open help and close it, then either quit by the menu's button or, as a first player,
// play, which runs the intro comic, and skip it. Notes what they saw, once per change.
class CScreenPlayer : public CKXGameApplication {
public:
    const std::vector<std::string>& GetNotes() const noexcept { return m_notes; }

    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXEngine* engine = GetEngine();
        if (time > 60.0) {
            Note("timeout in state " + std::to_string(engine != nullptr ? engine->GetState() : -1));
            RequestQuit();
            return;
        }
        if (engine == nullptr) {
            return;
        }
        if (m_keyDown) {
            GetInput().OnKeyUp(57);
            m_keyDown = false;
        }
        if (engine->GetState() == SCREEN_STATE_BRAND_SPLASH) {
            CKXPart* splash = engine->GetPart(PART_SLOT_BRAND_SPLASH);
            if (splash != nullptr && splash->IsActive()) {
                Note("splash");
                if (time - m_lastPress > 0.7) {
                    GetInput().OnKeyDown(57);
                    m_keyDown = true;
                    m_lastPress = time;
                }
            }
            return;
        }
        if (m_comicSkipped && engine->GetFadeTarget() == SCREEN_STATE_NEW_GAME) {
            // The data set has no level yet: the new game asked for behind the fade ends this run.
            Note("new game");
            RequestQuit();
            return;
        }
        if (engine->IsFadeActive()) {
            return;
        }
        if (engine->GetState() == SCREEN_STATE_MAIN_MENU) {
            InMenu(*engine);
        } else if (engine->GetState() == SCREEN_STATE_INTRO_COMIC) {
            InComic(*engine, time);
        }
    }

protected:
    // Whether the player plays from the menu once help is closed; else they quit.
    virtual bool PlaysFromMenu() const { return false; }

private:
    void InMenu(CKXEngine& engine)
    {
        auto* menu = dynamic_cast<CKXMainMenuPart*>(engine.GetPart(PART_SLOT_MAIN_MENU));
        CKXMainMenuDesktop* desktop = menu != nullptr ? menu->GetMenuDesktop() : nullptr;
        if (desktop == nullptr) {
            return;
        }
        CKXPart* help = engine.GetPart(PART_SLOT_HELP);
        if (!m_helpSeen && menu->IsActive() && menu->GetFrameCounter() > 10 &&
            desktop->GetMenuStates() == std::vector<int32_t>{1}) {
            Note("menu");
            Click(desktop->GetMainMenuDialog()->GetChildByID(CKXMainMenuDesktop::COMMAND_HELP));
        } else if (!m_helpSeen && help != nullptr && help->IsActive() && !menu->IsActive()) {
            m_helpSeen = true;
            CBaseControl* hosted = desktop->FindChildByID(CKXMainMenuDesktop::ID_HELP_DESKTOP);
            CBaseControl* dialog = hosted != nullptr ? hosted->FindChildByID(CKXHelpPart::DIALOG_ID) : nullptr;
            Note(dialog != nullptr && dialog->IsVisibleInTree() ? "help shown" : "help missing");
            if (hosted != nullptr) {
                hosted->Hide();
            }
        } else if (m_helpSeen && !m_left && menu->IsActive() && desktop->GetMenuStates() == std::vector<int32_t>{1}) {
            m_left = true;
            Note(PlaysFromMenu() ? "play" : "quit");
            Click(desktop->GetMainMenuDialog()->GetChildByID(PlaysFromMenu() ? CKXMainMenuDesktop::COMMAND_PLAY
                                                                             : CKXMainMenuDesktop::COMMAND_QUIT));
        }
    }

    void InComic(CKXEngine& engine, double time)
    {
        auto* intro = dynamic_cast<CKXComixPart*>(engine.GetPart(PART_SLOT_INTRO_COMIC));
        CKXComixDesktop* desktop = intro != nullptr ? intro->GetComixDesktop() : nullptr;
        if (desktop == nullptr || !intro->IsActive()) {
            return;
        }
        if (m_comicStart < 0.0) {
            m_comicStart = time;
        }
        // The first page shows, then its first balloon.
        KXMenu::CComixBallonWnd* balloon = desktop->GetBalloon(COMIX_INTRO_1_2);
        if (!m_comicSeen && desktop->GetPageName() == Ostrel::CString("page_1") && balloon != nullptr &&
            balloon->IsVisibleInTree()) {
            m_comicSeen = true;
            Note("comic");
        }
        if (m_comicSeen && !m_comicSkipped && time - m_comicStart > 3.0) {
            m_comicSkipped = true;
            Note("skip");
            Click(desktop->FindChildByID(COMIX_SKIP_NEXT_DLG) != nullptr
                      ? desktop->FindChildByID(COMIX_SKIP_NEXT_DLG)->FindChildByID(CKXComixDesktop::SKIP_COMMAND)
                      : nullptr);
        }
    }

    void Note(const std::string& what)
    {
        if (m_notes.empty() || m_notes.back() != what) {
            m_notes.push_back(what);
        }
    }

    static void Click(CBaseControl* control)
    {
        if (auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control)) {
            button->Click();
        }
    }

    std::vector<std::string> m_notes;
    bool m_keyDown = false;
    bool m_helpSeen = false;
    bool m_left = false;
    bool m_comicSeen = false;
    bool m_comicSkipped = false;
    double m_lastPress = -1.0;
    double m_comicStart = -1.0;
};

class CFirstPlayer final : public CScreenPlayer {
protected:
    bool PlaysFromMenu() const override { return true; }
};

using ScreenTest::ReadLines;

TEST(GameScreensTest, SplashMenuHelpAndQuitOnTheDataSet)
{
    const OstrelTest::CScratchFolder folder;
    LinkDataSet(folder, false);
    const int exitCode = RunProgram<CScreenPlayer>(folder);
    const std::string log = ReadLog(folder);
    EXPECT_EQ(exitCode, 0) << log;
    EXPECT_EQ(ReadLines(folder / "notes.txt"), (std::vector<std::string>{"splash", "menu", "help shown", "quit"}))
        << log;
    EXPECT_EQ(FaultLines(log), std::vector<std::string>{}) << log;
    // The menu's sounds load beside the common ones: no two sound entries name one file.
    EXPECT_EQ(log.find("Duplicate Sample FileName Found"), std::string::npos) << log;
}

TEST(GameScreensTest, AFirstPlayFromTheMenuRunsTheIntroComic)
{
    const OstrelTest::CScratchFolder folder;
    LinkDataSet(folder, false);
    // A named player who has not played yet.
    const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
    fs::create_directories(store.parent_path());
    fs::copy_file(kDemoFolder / "profiles.firstplay.cfg", store);
    const int exitCode = RunProgram<CFirstPlayer>(folder);
    const std::string log = ReadLog(folder);
    EXPECT_EQ(exitCode, 0) << log;
    EXPECT_EQ(ReadLines(folder / "notes.txt"),
              (std::vector<std::string>{"splash", "menu", "help shown", "play", "comic", "skip", "new game"}))
        << log;
    EXPECT_EQ(FaultLines(log), std::vector<std::string>{}) << log;
    EXPECT_EQ(log.find("Duplicate Sample FileName Found"), std::string::npos) << log;
}

// The game start alone, on a data folder whose locale file names the active language.
class GameInitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = fs::current_path();
        fs::current_path(m_folder.Path());
        OstrelTest::WriteText(m_folder / "data/xml/sounds.xml",
                              "<sound_bank><parts><part name=\"common\"/></parts></sound_bank>");
    }
    void TearDown() override { fs::current_path(m_previous); }

    void WriteLocale(const std::string& language)
    {
        OstrelTest::WriteText(m_folder / "data/xml/locale.xml",
                              "<locales active=\"" + language + "\"><locale lang=\"" + language +
                                  "\"><strings><string id=\"MALE_NAMES\">Ivo;Piet</string>"
                                  "<string id=\"FEMALE_NAMES\">Ilse</string></strings></locale></locales>");
    }

    OstrelTest::CScratchFolder m_folder;
    fs::path m_previous;
};

// The text renderer reads colour and size only in their prepared form: raw tags would show as text.
TEST_F(GameInitTest, TheLocalesMarkupIsPreparedForTheTextRenderer)
{
    OstrelTest::WriteText(m_folder / "data/xml/locale.xml",
                          "<locales active=\"EN\"><locale lang=\"EN\"><strings>"
                          "<string id=\"TIP_0\">work [color=#FFE080]faster[/color].</string>"
                          "<string id=\"MALE_NAMES\">Ivo</string><string id=\"FEMALE_NAMES\">Ilse</string>"
                          "</strings></locale></locales>");
    const OstrelTest::CFileSystemRoot root(m_folder / "data");
    CKXGameApplication application;
    EXPECT_THROW(application.OnGameInit(), Ostrel::CException);
    const std::string tip = CKXLocaleManager::GetInstance().GetString("TIP_0").c_str();
    EXPECT_EQ(tip, std::string(Ostrel::Graphics::ParseBBCode(Ostrel::CString("work [color=#FFE080]faster[/color].")).c_str()));
    EXPECT_EQ(tip.find("[color"), std::string::npos) << tip;
    application.OnGameShutdown();
    application.OnDestroy();
}

TEST_F(GameInitTest, ALanguageThatCannotNameAFileSkipsThePack)
{
    const struct {
        std::string language;
        const char* logged;
    } cases[] = {
        {"EN", "Data pack file: data.en.dat - Not Found"},
        {"../x", "Language pack skipped: the language code '../x' cannot name a file"},
        {std::string(40, 'q'), "Language pack skipped"},
    };
    // Every candidate name exists and is no pack: a mount that were tried would fail and say so.
    OstrelTest::WriteText(m_folder / "data.en.dat", "not a pack");
    OstrelTest::WriteText(m_folder / "data.../x.dat", "not a pack");
    for (const auto& entry : cases) {
        WriteLocale(entry.language);
        const OstrelTest::CFileSystemRoot root(m_folder / "data");
        OstrelTest::CLogCapture capture;
        CKXGameApplication application;
        // Without a renderer the last step, the screens' set-up, cannot load the screens' sets; the
        // steps before it have run.
        try {
            application.OnGameInit();
            ADD_FAILURE() << "the screens were set up without a renderer";
        } catch (const Ostrel::CException& exception) {
            EXPECT_STREQ(exception.GetMessage().c_str(), "The resource sets need a renderer with a graphics back end");
        }
        EXPECT_EQ(std::string(application.GetStoredLanguage().c_str()), entry.language);
        EXPECT_EQ(CKXLocaleManager::GetInstance().GetMaleNames().size(), 2u);
        EXPECT_NE(application.GetSoundBank(), nullptr);
        application.OnGameShutdown();
        EXPECT_EQ(CKXLocaleManager::GetInstance().GetLocaleManager(), nullptr);
        EXPECT_TRUE(capture.Contains(entry.logged)) << capture.Text();
        EXPECT_EQ(capture.Contains("Data pack file"), entry.language == "EN") << capture.Text();
        application.OnDestroy();
    }
}

} // namespace
