// The standard application started for real on the OpenGL back end (SDL off screen, Mesa): a place
// file requested behind the loading screen gets its sprite and particle textures from the program's
// own loading loop, and the resource report lists it.
#include "PlaceFileTestSupport.h"

#include <filesystem>

#include "engine/app/GraphicsFrameRenderer.h"
#include "engine/app/StdApplication.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileRecords.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace PlaceFileTest;
using Ostrel::ref_ptr;

namespace {

class CPlaceApplication final : public Ostrel::CStdApplication {
public:
    CPlaceApplication()
    {
        SetPackFile(false);
        SetUpdateRate(50);
    }

    Ostrel::CString GetSettingsFileName() const override { return "Settings.xml"; }
};

class PlaceFileProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureSceneTypes();
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path());
        OstrelTest::WriteText(m_folder / "Settings.xml",
                              "<app_settings><render window_size=\"64,64\" fullscreen=\"0\" driver=\"OpenGL\"/>"
                              "<settings packfile=\"0\" loglevel=\"2\"/></app_settings>");
        const std::filesystem::path data = m_folder / "data";
        OstrelTest::WriteBytes(data / "sheet.spr", SprTool::WriteSprFile(MakeSheet()));
        OstrelTest::WriteBytes(data / "fx" / "spark.pfx", PfxGen::WriteEffect(MakeSparkEffect()));
        OstrelTest::WriteBytes(data / "place" / "menu.place", MakeMenuFile());
        m_log = std::make_unique<OstrelTest::CLogCapture>(m_folder);
        m_application.Create();
        auto* renderer = dynamic_cast<Ostrel::CGraphicsFrameRenderer*>(m_application.GetRenderer());
        ASSERT_NE(renderer, nullptr);
        m_graphics = renderer->GetGraphics();
    }

    void TearDown() override
    {
        m_file = nullptr;
        m_local = nullptr;
        m_application.Destroy();
        m_log.reset();
        std::filesystem::current_path(m_oldFolder);
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    OstrelTest::CScratchFolder m_folder;
    std::filesystem::path m_oldFolder;
    std::unique_ptr<OstrelTest::CLogCapture> m_log;
    CPlaceApplication m_application;
    Ostrel::Graphics::CGraphics* m_graphics = nullptr;
    ref_ptr<CPlaceFileLocalManager> m_local;
    ref_ptr<CPlaceFile> m_file;
};

} // namespace

TEST_F(PlaceFileProgramTest, ADelayedLayoutGetsItsTexturesFromTheLoadingLoopAndIsReported)
{
    // The renderer came with its place-file manager, on the application's particle files.
    auto* manager = dynamic_cast<CPlaceFileManager*>(m_graphics->GetPlaceFileManager().get());
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->GetParticleFiles(), nullptr);

    m_local = new CPlaceFileLocalManager(*m_graphics);
    m_file = m_local->LoadPlaceFile("Place\\Menu.place", true);
    ASSERT_FALSE(m_file->AreParticleTexturesCreated());
    auto* glintFile = static_cast<CGGlintFile*>(m_file->GetParticleLibrary().GetFiles().at(0).get());
    ASSERT_TRUE(glintFile->m_engineFile);
    EXPECT_FALSE(HasTextures(*glintFile->m_engineFile));
    auto* button = dynamic_cast<CPlaceSpriteObject*>(m_file->FindObject("Menu", "Button"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->m_sprite, nullptr);
    Ostrel::Graphics::SprFile::CSprFile* sheet = button->m_sprite->GetFile();
    ASSERT_NE(sheet, nullptr);
    EXPECT_FALSE(sheet->GetBitmapEntry(0).HasLiveTexture());

    m_application.RunDelayedLoading(false);
    EXPECT_TRUE(m_file->AreParticleTexturesCreated());
    EXPECT_TRUE(HasTextures(*glintFile->m_engineFile));
    EXPECT_TRUE(sheet->GetBitmapEntry(0).HasLiveTexture());
    EXPECT_TRUE(m_file->Animate("Intro", 0.5));

    m_application.ReportUsedResources();
    const std::string log = m_log->Text();
    const size_t section = log.find("[PlaceFileManager]");
    ASSERT_NE(section, std::string::npos) << log;
    EXPECT_NE(log.find("place/menu.place", section), std::string::npos) << log;
}

TEST_F(PlaceFileProgramTest, ALayoutStillRegisteredAtShutdownGoesWithTheRenderer)
{
    // A request nobody returned: the renderer's manager still holds the file when the program ends.
    GetPlaceFileManager(*m_graphics)->LoadPlaceFile("place/menu.place", false);
    m_application.Destroy();
}
