// The standard application started for real on the OpenGL back end (SDL off screen, Mesa): a place
// file requested behind the loading screen gets its sprite and particle textures from the program's
// own loading loop, and the resource report lists it; a layout drawn through the back end matches
// the picture it must make; a generated scene class is assigned as the program loads its layout.
#include "PlaceFileTestSupport.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/graphics/Graphics.h"
#include "engine/place/SceneGeneratedClass.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"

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

constexpr int kSize = 64;
// 0xAABBGGRR, as glReadPixels returns RGBA bytes.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;

SprTool::SSprite OneFrame(const char* name, int32_t width, int32_t height, std::vector<SprTool::SPiece> pieces)
{
    SprTool::SFrame frame;
    frame.width = width;
    frame.height = height;
    frame.pieces = std::move(pieces);
    SprTool::SSprite sprite;
    sprite.name = name;
    sprite.frames = {frame};
    return sprite;
}

SprTool::SPiece Piece(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x)
{
    SprTool::SPiece piece;
    piece.left = left;
    piece.top = top;
    piece.right = right;
    piece.bottom = bottom;
    piece.x = x;
    piece.alphaKind = 2;
    return piece;
}

// A 16 x 16 sheet of four 8 x 8 squares: red, green on top; blue, white below.
SprTool::SDocument MakeQuadrantSheet()
{
    std::vector<uint8_t> pixels(16 * 16 * 4);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const uint32_t colour = y < 8 ? (x < 8 ? kRed : kGreen) : (x < 8 ? kBlue : kWhite);
            std::memcpy(&pixels[static_cast<size_t>((y * 16 + x) * 4)], &colour, 4);
        }
    }
    SprTool::SBitmap sheet;
    sheet.image = SprTool::EncodePng(16, 16, pixels.data());
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {
        OneFrame("red", 8, 8, {Piece(0, 0, 8, 8, 0)}),
        OneFrame("white", 8, 8, {Piece(8, 8, 16, 16, 0)}),
        // Green on the left, blue on the right.
        OneFrame("pair", 16, 8, {Piece(8, 0, 16, 8, 0), Piece(0, 8, 8, 16, 8)}),
        OneFrame("quad", 16, 16, {Piece(0, 0, 16, 16, 0)}),
    };
    return document;
}

PlaceTool::SObject Square(const char* name, uint32_t savedId, uint32_t sprite, float x, float y, float width,
                          float height)
{
    PlaceTool::SObject object = Placed(1, name, savedId, x, y);
    object.spriteId = sprite;
    object.size[0] = width;
    object.size[1] = height;
    return object;
}

// Layer "Picture": a red square stretched to 16 x 16, the pair mirrored, the pair tiled along 32
// pixels, the quadrants upside down, five half-transparent white squares in the five blend kinds and
// a particle object; layer "Faded": one white square.
CBytes MakePictureFile()
{
    PlaceTool::SLayout layout;
    layout.spriteFiles = {{"quadrants.spr", {{1, "red"}, {2, "white"}, {3, "pair"}, {4, "quad"}}}};
    layout.emitters = {{5, "fx/spark.pfx", "spark"}};
    layout.particleFiles = {"fx/spark.pfx"};
    PlaceTool::SLayer picture;
    picture.savedId = 1;
    picture.name = "Picture";
    PlaceTool::SObject mirrored = Square("Mirrored", 3, 3, 24, 4, 16, 8);
    mirrored.flags |= 0x8;
    PlaceTool::SObject tiled = Square("Tiled", 4, 3, 48, 4, 32, 8);
    tiled.tile[0] = 1;
    PlaceTool::SObject upsideDown = Square("UpsideDown", 5, 4, 40, 16, 16, 16);
    upsideDown.flags |= 0x10;
    picture.objects = {Square("Red", 2, 1, 8, 8, 16, 16), mirrored, tiled, upsideDown};
    for (uint32_t blend = 0; blend < 5; ++blend) {
        PlaceTool::SObject square = Square("Blend", 10 + blend, 2, 4.0f + 8.0f * static_cast<float>(blend), 28, 8, 8);
        square.color = 0x80FFFFFFu;
        square.spriteFlags = blend << 8;
        picture.objects.push_back(square);
    }
    PlaceTool::SObject sparks = Placed(6, "Sparks", 20, 48, 48);
    sparks.emitterId = 5;
    picture.objects.push_back(sparks);
    PlaceTool::SLayer faded;
    faded.savedId = 2;
    faded.name = "Faded";
    faded.objects = {Square("Faded", 30, 2, 44, 28, 8, 8)};
    layout.layers = {picture, faded};
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = MakeScene();
    CBytes bytes = PlaceTool::WritePlaceFile(layout, scene.get());
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    return bytes;
}

OstrelTest::TScreenImage<kSize> ExpectedPicture()
{
    OstrelTest::TScreenImage<kSize> image;
    image.Fill(0, 0, 16, 16, kRed);
    image.Fill(16, 0, 24, 8, kBlue);
    image.Fill(24, 0, 32, 8, kGreen);
    for (int x = 32; x < 64; x += 16) {
        image.Fill(x, 0, x + 8, 8, kGreen);
        image.Fill(x + 8, 0, x + 16, 8, kBlue);
    }
    image.Fill(32, 8, 40, 16, kBlue);
    image.Fill(40, 8, 48, 16, kWhite);
    image.Fill(32, 16, 40, 24, kRed);
    image.Fill(40, 16, 48, 24, kGreen);
    // Alpha, alpha-additive, additive, premultiplied, opaque; then the faded layer.
    image.Fill(0, 24, 16, 32, kGrey);
    image.Fill(16, 24, 40, 32, kWhite);
    image.Fill(40, 24, 48, 32, kGrey);
    return image;
}

// Names the first ten pixels whose colour channels differ by more than one step; the alpha of the
// back buffer is not compared.
void ExpectPicture(const OstrelTest::TScreenImage<kSize>& actual, const OstrelTest::TScreenImage<kSize>& expected)
{
    int differences = 0;
    for (size_t index = 0; index < actual.pixels.size(); ++index) {
        bool same = true;
        for (int shift = 0; shift < 24; shift += 8) {
            const int got = static_cast<int>((actual.pixels[index] >> shift) & 0xFF);
            const int want = static_cast<int>((expected.pixels[index] >> shift) & 0xFF);
            same = same && std::abs(got - want) <= 1;
        }
        if (!same && ++differences <= 10) {
            ADD_FAILURE() << "pixel (" << index % kSize << ", " << index / kSize << ") is " << std::hex
                          << actual.pixels[index] << ", expected " << expected.pixels[index];
        }
    }
    EXPECT_EQ(differences, 0);
}

// Evaluates nothing; counts its calls.
class CCountingGeneratedClass final : public CSceneGeneratedClass {
public:
    void Evaluate(ref_ptr<Ostrel::Scene::CScene> /*scene*/, double* /*time*/, int /*index*/) override { ++m_calls; }
    const char* GetPlaceFileName() const override { return "place/menu.place"; }
    int m_calls = 0;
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
        OstrelTest::WriteBytes(data / "quadrants.spr", SprTool::WriteSprFile(MakeQuadrantSheet()));
        OstrelTest::WriteBytes(data / "place" / "picture.place", MakePictureFile());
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
    ref_ptr<CPlaceFile> file = GetPlaceFileManager(*m_graphics)->LoadPlaceFile("place/menu.place", false);
    EXPECT_EQ(GetPlaceFileManager(*m_graphics)->GetPlaceFile("place/menu.place"), file.get());
    EXPECT_EQ(file->GetRefCount(), 2);
    file = nullptr;
    EXPECT_EQ(m_log->Text().find("File Removed"), std::string::npos) << m_log->Text();

    // The file goes while the renderer can still take its sprite sheet back.
    m_application.Destroy();
    const std::string log = m_log->Text();
    EXPECT_NE(log.find("File Removed: 'sheet.spr'"), std::string::npos) << log;
}

TEST_F(PlaceFileProgramTest, ALayoutDrawsThePictureItMustMake)
{
    m_local = new CPlaceFileLocalManager(*m_graphics);
    m_file = m_local->LoadPlaceFile("place/picture.place", false);
    auto* sparks = dynamic_cast<CPlaceGlintObject*>(m_file->FindObject("Picture", "Sparks"));
    ASSERT_NE(sparks, nullptr);
    const auto drawPicture = [&] {
        m_graphics->SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
        m_graphics->RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
        m_graphics->RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
        m_graphics->RequestSwitch(Ostrel::Graphics::SwitchFog, false);
        m_graphics->SetCullMode(Ostrel::Graphics::CullNone);
        m_graphics->SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        m_graphics->gClear(Ostrel::Graphics::ClearColor);
        m_file->GetLayer("Picture")->Draw(0.0f, 0.0f, 1.0f);
        m_file->GetLayer("Faded")->Draw(0.0f, 0.0f, 0.5f);
        m_graphics->gEndScene();
        return OstrelTest::ReadGlScreenImage<kSize>();
    };
    // Without particles the picture is exact.
    ExpectPicture(drawPicture(), ExpectedPicture());

    // The running effect draws over it.
    for (int update = 0; update < 10; ++update) {
        m_file->GetLayer("Picture")->UpdateParticles(false, 0.1);
    }
    ASSERT_GT(sparks->GetEmitter()->GetParticleCount(), 0);
    const OstrelTest::TScreenImage<kSize> withParticles = drawPicture();
    EXPECT_NE(withParticles.pixels, ExpectedPicture().pixels);
}

TEST_F(PlaceFileProgramTest, AGeneratedClassIsAssignedAsTheProgramLoadsItsLayout)
{
    static CCountingGeneratedClass generated;
    static const bool registered = (CSceneGeneratedClass::Register(&generated), true);
    ASSERT_TRUE(registered);
    const int before = generated.m_calls;
    SetGeneratedClassesEnabled(true);
    m_local = new CPlaceFileLocalManager(*m_graphics);
    m_file = m_local->LoadPlaceFile("Place/Menu.place", false);
    SetGeneratedClassesEnabled(false);
    EXPECT_EQ(m_file->GetGeneratedClass(), &generated);
    EXPECT_TRUE(m_file->Animate("Intro", 0.5));
    EXPECT_EQ(generated.m_calls - before, 2);
    EXPECT_TRUE(m_log->Contains("Assigning generated class for 'Place/Menu.place' : OK"));
}
