// The game widgets on the real path: a layout layer with the plain, check, scaled and tiled
// buttons, a three-part image, a progress bar and a slider, written by the layout writer, built by
// the controls builder and drawn by the controls manager through OpenGL (SDL off screen, Mesa),
// compared with its reference picture; then a scripted click on the plain button plays the click
// sound and reaches the button's dialog as its command.
//
// The reference is this test's own output, checked by eye when it was made. To make it again after
// a deliberate change of the look, run the test with OSTREL_WRITE_REFERENCE_IMAGES=1 and look at
// the new picture before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/image/BitmapIO.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/sprite/SprFileManager.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuSlider.h"
#include "game/menu/WidgetServices.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/controls/opengl/LayoutWriting.h"
#include "tests/engine/controls/opengl/ControlsScreen.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/engine/graphics/opengl/ReferenceImage.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/game/menu/opengl/MenuScreenshot.h"
#include "tests/support/GlContext.h"
#include "tests/support/RecordingSoundSet.h"
#include "tools/sprtool/SprImages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace ControlsLayout;
using MenuScreenshotTest::CompareWithReference;
using MenuScreenshotTest::kSize;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

// Four colour columns of 16 x 12: red, green, blue, yellow.
SprTool::SDocument MakeWidgetsSheet()
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 12;
    const uint8_t colours[4][3] = {{200, 40, 40}, {40, 180, 60}, {40, 80, 220}, {230, 210, 40}};
    std::vector<uint8_t> pixels(kWidth * kHeight * 4, 0xFF);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            std::memcpy(&pixels[static_cast<size_t>((y * kWidth + x) * 4)], colours[x / 16], 3);
        }
    }
    SprTool::SBitmap sheet;
    sheet.image = SprTool::EncodePng(kWidth, kHeight, pixels.data());
    const auto frame = [](int column, int width, int height) {
        SprTool::SFrame record;
        record.width = width;
        record.height = height;
        record.pieces = {SprTest::Piece(column * 16, 0, column * 16 + width, height, 0, 0, 2)};
        return record;
    };
    SprTool::SSprite states;
    states.name = "btn4";
    for (int state = 0; state < 4; ++state) {
        states.frames.push_back(frame(state, 16, 12));
    }
    SprTool::SSprite parts;
    parts.name = "parts";
    for (int state = 0; state < 4; ++state) {
        parts.frames.push_back(frame(state, 6, 12));
        parts.frames.push_back(frame((state + 1) % 4, 4, 12));
        parts.frames.push_back(frame(state, 6, 12));
    }
    SprTool::SSprite tile;
    tile.name = "tile";
    tile.frames = {frame(3, 8, 8)};
    SprTool::SSprite slider;
    slider.name = "slider";
    slider.frames = {frame(1, 8, 6), frame(2, 16, 12), frame(0, 16, 12)};
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {states, parts, tile, slider};
    return document;
}

PlaceTool::SLayout MakeWidgetsLayout()
{
    PlaceTool::SLayout layout;
    layout.definitions = {{1, "class", 0}, {2, "__SpriteViewMode__", 0}};
    layout.spriteFiles = {{"widgets.spr", {{1, "btn4"}, {2, "parts"}, {3, "tile"}, {4, "slider"}}}};
    const auto control = [](const char* name, uint32_t id, int sprite, int x, int y, int w, int h,
                            const char* className) {
        PlaceTool::SObject object = Placed(1, name, id, x, y, w, h);
        object.spriteId = sprite;
        object.values.values = {Text(1, "class", className)};
        return object;
    };
    PlaceTool::SObject root = Placed(3, "Root", 2, 0, 0, kSize, kSize);
    root.values.values = {Text(1, "class", "CMenuPanel")};
    PlaceTool::SObject image = control("Image", 7, 2, 100, 40, 100, 24, "CMenuImage");
    image.values.values.push_back(Text(2, "__SpriteViewMode__", "3_parts_scaled"));
    PlaceTool::SLayer layer;
    layer.savedId = 1;
    layer.name = "Widgets";
    layer.objects = {root,
                     control("Plain", 3, 1, 8, 8, 16, 12, "CMenuButton"),
                     control("Check", 4, 1, 40, 8, 16, 12, "CMenuCheckButton"),
                     control("Scaled", 5, 2, 8, 40, 80, 12, "CMenuScaledButton"),
                     control("Tiled", 6, 2, 8, 70, 60, 12, "CMenuTiledButton"),
                     image,
                     control("Bar", 8, 3, 100, 80, 100, 8, "CMenuProgressBar"),
                     control("Slider", 9, 4, 100, 110, 120, 12, "CMenuSlider")};
    layout.layers = {layer};
    return layout;
}

class WidgetsGLTest : public SprTest::CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        OSTREL_SKIP_WITHOUT_GL();
        static const bool registered = [] {
            Ostrel::Reflection::RegisterValueTypes();
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            return true;
        }();
        (void)registered;
        Ostrel::Scene::EnsureSceneReadingTypes();
        WriteDocument("widgets.spr", MakeWidgetsSheet());
        WriteFile("widgets.place", PlaceTool::WritePlaceFile(MakeWidgetsLayout()));
        ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(m_gl, "widgets", kSize));
        KXMenu::SetWidgetServices(&m_services);
    }

    void TearDown() override
    {
        KXMenu::SetWidgetServices(nullptr);
        CSprFolderTest::TearDown();
    }

    std::vector<uint32_t> RenderScreen(Ostrel::Controls::CControlsManager& manager)
    {
        return OstrelTest::RenderControlsScreen<kSize>(m_gl, manager).pixels;
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    Ostrel::Graphics::CGraphicsWithDevice<Ostrel::Graphics::CGraphics_OGL> m_gl{nullptr};
    OstrelTest::CRecordingSoundSet m_services;
};

TEST_F(WidgetsGLTest, TheWidgetsLookLikeTheirReferenceAndAClickReachesTheDialogWithItsSound)
{
    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites(new Ostrel::Graphics::CSprFileLocalManager(m_gl));
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> files(
        new Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager(m_gl));
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> file = files->LoadPlaceFile("widgets.place", false);
    ControlsTest::CControlsFixture controls(kSize, kSize);
    controls.input.SetGraphics(&m_gl);
    Ostrel::Controls::CControlsBuilder builder(&controls.manager);
    controls.input.SetBuilder(&builder);
    const ref_ptr<ControlsTest::CLoggingControl> dialog = controls.Make("dialog", {0, 0, kSize, kSize});
    const ref_ptr<CBaseControl> root = builder.BuildLayerWithRoot(dialog.get(), *file->GetLayer("Widgets"), nullptr);
    ASSERT_EQ(root->GetChildCount(), 7);
    auto* plain = dynamic_cast<CMenuButton*>(root->GetChildAt(0).get());
    auto* check = dynamic_cast<CMenuCheckButton*>(root->GetChildAt(1).get());
    auto* bar = dynamic_cast<CMenuProgressBar*>(root->GetChildAt(5).get());
    auto* slider = dynamic_cast<CMenuSlider*>(root->GetChildAt(6).get());
    ASSERT_TRUE(plain != nullptr && check != nullptr && bar != nullptr && slider != nullptr);
    check->ModifyStyle(Ostrel::Controls::StyleChecked, Ostrel::Controls::StyleChecked);
    bar->fraction = 0.45f;
    slider->SetPosition(40);

    CompareWithReference(RenderScreen(controls.manager), "widgets_rest.png");

    // A scripted click: the sound on the press, the command on the release, to the layer's root
    // and on to the dialog.
    controls.input.MoveTo(12, 12);
    controls.Frame();
    controls.input.SetButton(0, true);
    controls.Frame();
    EXPECT_EQ(m_services.sounds, (std::vector<int32_t>{23, 22}));
    controls.log.clear();
    controls.input.SetButton(0, false);
    controls.Frame();
    bool commanded = false;
    for (const std::string& line : controls.log) {
        commanded = commanded || line.find("OnCommand(") != std::string::npos;
    }
    EXPECT_TRUE(commanded) << ::testing::PrintToString(controls.log);
    root->Destroy();
}

} // namespace
