// The engine's application started on the generated data set beside it, as the game starts: its
// Settings.xml read, the pack mounted (or the data folder in folder mode), then the locale, the
// seven fonts on the renderer the application chose, and every sound part on its sound driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/EntryPoint.h"
#include "engine/app/GraphicsFrameRenderer.h"
#include "engine/app/StdApplication.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Locale.h"
#include "engine/foundation/Log.h"
#include "engine/sound/SampleBank.h"
#include "engine/sound/SampleBankPart.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "platform/SdlWindowEvents.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tools/demo_data/DemoDataTestSupport.h"

namespace {

namespace fs = std::filesystem;
using DemoDataTest::kFonts;
using OstrelTest::kDemoFolder;

const char* const kParts[] = {"common", "main_menu", "interier", "game", "comix", "final_comix"};

// The game's data choices on the standard application; it loads what the first screens load and
// quits after a few updates.
class CDemoApplication final : public Ostrel::CStdApplication {
public:
    CDemoApplication()
    {
        SetApplicationName("Brindlemoor 2");
        SetMakerName("Tolvenna");
        SetUsePerMachineFolder(true);
        SetPackFile(true);
        SetUpdateRate(50);
    }

    Ostrel::CString GetSettingsFileName() const override { return "Settings.xml"; }
    Ostrel::CString GetDataFolderName() const override { return "data"; }
    Ostrel::CString GetPackFileName() const override { return "data.dat"; }

    void OnGameInit() override
    {
        Ostrel::CLocaleManager locales;
        locales.LoadFile("xml/locale.xml", true);
        auto* renderer = dynamic_cast<Ostrel::CGraphicsFrameRenderer*>(GetRenderer());
        if (renderer == nullptr) {
            throw Ostrel::CException("no renderer");
        }
        Ostrel::Graphics::CGraphics& graphics = *renderer->GetGraphics();
        int fonts = 0;
        {
            const Ostrel::ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites =
                new Ostrel::Graphics::CSprFileLocalManager(graphics);
            const Ostrel::ref_ptr<Ostrel::Graphics::SprFile::CSprFile> file = sprites->LoadSprFileNow("spr/fonts.spr");
            for (const char* name : kFonts) {
                fonts += Ostrel::Graphics::CreateLocaleFont(graphics, locales, *file, name) != nullptr ? 1 : 0;
            }
        }
        Ostrel::Sound::CSampleBank bank;
        bank.Load();
        int samples = 0;
        for (const char* name : kParts) {
            const Ostrel::ref_ptr<Ostrel::Sound::CSampleBankPart> part = bank.GetPart(name);
            part->GetDescription().LoadSamples(part->GetLocalManager(), false);
            samples += static_cast<int>(part->GetLocalManager()->GetObjects().size());
        }
        bank.StopAll();
        Ostrel::LogError("demo loaded: %s, %d fonts, %d samples, folder mode %d", locales.GetActiveLanguage().c_str(),
                         fonts, samples, Ostrel::CFileSystem::GetInstance().IsFolderMode() ? 1 : 0);
    }

    void Update(double /*time*/, double /*step*/) override
    {
        if (++m_updates == 3) {
            Ostrel::Platform::PostQuitEvent();
        }
    }

private:
    int m_updates = 0;
};

std::string FindLog(const fs::path& folder)
{
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".log") {
            return OstrelTest::ReadText(entry.path());
        }
    }
    return "(no log)";
}

class DemoStartTest : public ::testing::TestWithParam<const char*> {};

TEST_P(DemoStartTest, ApplicationStartsOnTheDataSetWithItsSettings)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(kDemoFolder / GetParam(), folder / "Settings.xml");
    fs::create_symlink(kDemoFolder / "data.dat", folder / "data.dat");
    fs::create_directory_symlink(kDemoFolder / "data", folder / "data");
    const int exitCode = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.Path().c_str()) != 0) {
            return 90;
        }
        CDemoApplication application;
        return Ostrel::RunApplication(application, 0, nullptr);
    });
    const std::string log = FindLog(folder / "home");
    EXPECT_EQ(exitCode, 0) << log;
    const bool folderMode = std::string(GetParam()) == "Settings.folder.xml";
    // The two button sounds count once in each of the six parts, the main theme in both the main
    // menu's and the final comic's part, the ambient sounds, the villagers' six coughs, the
    // shop's three sounds, the pick-up and wish sounds and the task list's two sounds once;
    // the sounds of the villagers' steps add thirteen and the picking, digging and cutting three, the
    // rain, its thunder and the river's splash three, and the lottery ticket's jingle one.
    // The market dialog's cooking and sale add two, the villager dialogs two, the failed
    // contract's jingle and the fountain one each, the moles' and the worms' sounds five.
    // The cloakroom's sound and the new items' jingle add two.
    // The finds' six sounds, the cave's explosion and the branch's cut and fall add nine.
    EXPECT_NE(log.find(std::string("demo loaded: EN, 7 fonts, 108 samples, folder mode ") + (folderMode ? "1" : "0")),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Can't"), std::string::npos) << log;
    EXPECT_EQ(log.find("Cannot mount"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Settings, DemoStartTest, ::testing::Values("Settings.xml", "Settings.folder.xml"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "Settings.xml" ? std::string("Pack")
                                                                               : std::string("Folder");
                         });

} // namespace
