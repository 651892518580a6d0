// The program's own start on the demo data set, under SDL's offscreen video and dummy audio: the
// game's application object reads its settings, loads the texts, mounts the language pack, makes
// the sound bank, starts the screens and writes "profiles.cfg" with the game's chunks at the end;
// and its game start alone on small data folders, for the language pack's name and mount.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/EntryPoint.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "game/app/KXGameApplication.h"
#include "game/level/KXLocaleManager.h"
#include "platform/SdlWindowEvents.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDemoFolder = OSTREL_DEMO_DIR;

// The game's application, which ends the run after a few update steps.
class CQuittingGame final : public CKXGameApplication {
public:
    std::vector<Ostrel::StartupRegistrationList> GetStartupRegistrations() const override
    {
        std::vector<Ostrel::StartupRegistrationList> lists = CKXGameApplication::GetStartupRegistrations();
        lists.push_back(ScreenTest::StandInWidgetRegistrations());
        return lists;
    }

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

fs::path FindFile(const fs::path& folder, const std::string& name)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().filename() == name || (name == "*.log" && entry.path().extension() == ".log")) {
            return entry.path();
        }
    }
    return {};
}

class GameStartTest : public ::testing::TestWithParam<bool> {};

TEST_P(GameStartTest, TheProgramStartsTheGameOnTheDataSet)
{
    const bool damagedPack = GetParam();
    const OstrelTest::CScratchFolder folder;
    // The data folder: the screens' common set needs two files the data set has not got yet.
    ScreenTest::WriteDataFolder(folder, nullptr);
    if (damagedPack) {
        OstrelTest::WriteText(folder / "data.en.dat", "not a pack");
    } else {
        fs::create_symlink(kDemoFolder / "data.en.dat", folder / "data.en.dat");
    }
    const int exitCode = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        const std::unique_ptr<CQuittingGame> application = CKXGameApplication::Create<CQuittingGame>();
        return Ostrel::RunApplication(*application, 0, nullptr);
    });
    const fs::path logPath = FindFile(folder / "home", "*.log");
    const std::string log = logPath.empty() ? "(no log)" : OstrelTest::ReadText(logPath);
    EXPECT_EQ(exitCode, 0) << log;
    EXPECT_NE(log.find("Locale 'xml/locale.xml' loaded: language EN"), std::string::npos) << log;
    EXPECT_NE(log.find("Sound bank 'xml/sounds.xml' loaded: 6 parts"), std::string::npos) << log;
    EXPECT_EQ(log.find("Data pack file: data.en.dat - Not Found") != std::string::npos, damagedPack) << log;
    EXPECT_EQ(log.find("Can't"), std::string::npos) << log;

    // The store written at the end is the game's: it loads only with the game's chunks.
    const fs::path store = FindFile(folder / "home", "profiles.cfg");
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
