// The value controls and the veil on the real path: a layout written by the layout writer and a
// sprite file, read by the place-file manager, built into controls by the controls builder and
// drawn through the OpenGL back end (SDL off screen, Mesa).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/ScreenFadeControl.h"
#include "engine/controls/Slider.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/controls/opengl/LayoutWriting.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/support/GlContext.h"
#include "tools/placetool/PlaceLayout.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace Ostrel::Controls;
using namespace ControlsLayout;
using Ostrel::ref_ptr;

constexpr int kWidgetsScreenSize = 128;
// 0xAABBGGRR.
constexpr uint32_t kRed = 0xFF0000FFu;
constexpr uint32_t kBlue = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// "bar": frame 0 a 16 x 8 red block (the filled part), frame 1 a blue one.
SprTool::SDocument MakeRedBlueBarSheet()
{
    std::vector<uint8_t> pixels(32 * 8 * 4, 0xFF);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint8_t* pixel = &pixels[static_cast<size_t>((y * 32 + x) * 4)];
            pixel[0] = x < 16 ? 0xFF : 0x00;
            pixel[1] = 0x00;
            pixel[2] = x < 16 ? 0x00 : 0xFF;
        }
    }
    SprTool::SBitmap sheet;
    sheet.image = SprTool::EncodePng(32, 8, pixels.data());
    SprTool::SSprite bar;
    bar.name = "bar";
    for (int frame = 0; frame < 2; ++frame) {
        SprTool::SFrame piece;
        piece.width = 16;
        piece.height = 8;
        piece.pieces = {SprTest::Piece(frame * 16, 0, frame * 16 + 16, 8, 0, 0, 2)};
        bar.frames.push_back(piece);
    }
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {bar};
    return document;
}

// Layer "Widgets": a panel over the screen holding a slider at (8, 8) 100 x 20, a resizeable bar
// of "bar" at (8, 40) 64 x 8 and a veil at (8, 80) 64 x 16 half way faded.
PlaceTool::SLayout MakeWidgetsLayout()
{
    PlaceTool::SLayout layout;
    layout.definitions = {{1, "class", 0}, {2, "pb_resizeable", 3}, {3, "fade_amount", 2}};
    layout.spriteFiles = {{"bars.spr", {{1, "bar"}}}};
    PlaceTool::SLayer widgets;
    widgets.savedId = 1;
    widgets.name = "Widgets";
    PlaceTool::SObject frame = Placed(3, "Frame", 2, 0, 0, kWidgetsScreenSize, kWidgetsScreenSize);
    frame.values.values = {Text(1, "class", "Ostrel::Controls::CPanel")};
    PlaceTool::SObject slider = Placed(3, "Volume", 3, 8, 8, 100, 20);
    slider.values.values = {Text(1, "class", "Ostrel::Controls::CSlider")};
    PlaceTool::SObject bar = Placed(1, "Progress", 4, 8, 40, 64, 8);
    bar.spriteId = 1;
    bar.values.values = {Text(1, "class", "Ostrel::Controls::CProgressBar"), Flag(2, "pb_resizeable", true)};
    PlaceTool::SObject veil = Placed(3, "Veil", 5, 8, 80, 64, 16);
    veil.values.values = {Text(1, "class", "Ostrel::Controls::CScreenFadeControl"), Number(3, "fade_amount", 0.5f)};
    widgets.objects = {frame, slider, bar, veil};
    layout.layers = {widgets};
    return layout;
}

class ValueControlsGLTest : public SprTest::CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        OSTREL_SKIP_WITHOUT_GL();
        Ostrel::Reflection::RegisterValueTypes();
        RegisterControlsTypes();
        Ostrel::Scene::EnsureSceneReadingTypes();
        WriteDocument("bars.spr", MakeRedBlueBarSheet());
        WriteFile("widgets.place", PlaceTool::WritePlaceFile(MakeWidgetsLayout()));
        ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(m_gl, "value controls", kWidgetsScreenSize));
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    Ostrel::Graphics::CGraphicsWithDevice<Ostrel::Graphics::CGraphics_OGL> m_gl{nullptr};
};

TEST_F(ValueControlsGLTest, ALaidOutSliderBarAndVeilDrawThroughOpenGL)
{
    OstrelTest::TScreenImage<kWidgetsScreenSize> image;
    {
        const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> files(
            new Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager(m_gl));
        const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> file = files->LoadPlaceFile("widgets.place", false);
        ControlsTest::CControlsFixture controls(kWidgetsScreenSize, kWidgetsScreenSize);
        controls.input.SetGraphics(&m_gl);
        CControlsBuilder builder(&controls.manager);
        const ref_ptr<CBaseControl> frame =
            builder.BuildLayerWithRoot(controls.Root(), *file->GetLayer("Widgets"), nullptr);
        ASSERT_EQ(frame->GetChildCount(), 3);
        auto* slider = dynamic_cast<CSlider*>(frame->GetChildAt(0).get());
        auto* bar = dynamic_cast<CProgressBar*>(frame->GetChildAt(1).get());
        auto* veil = dynamic_cast<CScreenFadeControl*>(frame->GetChildAt(2).get());
        ASSERT_NE(slider, nullptr);
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(veil, nullptr);
        EXPECT_EQ(bar->GetFillMode(), CProgressBar::FillResizeable);
        EXPECT_EQ(veil->GetFadeAmount(), 0.5);
        slider->SetPosition(50);
        bar->SetValue(25);

        m_gl.SetOrtho2D(kWidgetsScreenSize, kWidgetsScreenSize, -1.0f, 1.0f);
        m_gl.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
        m_gl.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
        m_gl.RequestSwitch(Ostrel::Graphics::SwitchFog, false);
        m_gl.SetCullMode(Ostrel::Graphics::CullNone);
        m_gl.SetClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        m_gl.gClear(Ostrel::Graphics::ClearColor);
        controls.manager.Render();
        m_gl.gEndScene();
        image = OstrelTest::ReadGlScreenImage<kWidgetsScreenSize>();
        frame->Destroy();
    }

    const auto pixel = [&image](int x, int y) { return image.pixels[static_cast<size_t>(y * kWidgetsScreenSize + x)]; };
    const auto near = [](uint32_t got, uint32_t want) {
        for (int shift = 0; shift < 32; shift += 8) {
            if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 2) {
                return false;
            }
        }
        return true;
    };
    // The slider's track between its arrows (x 24 .. 92) and the thumb's face at 50 of 0 .. 100
    // (x 50 .. 66).
    EXPECT_EQ(pixel(30, 18), 0xFFE3E8E9u);
    EXPECT_EQ(pixel(88, 18), 0xFFE3E8E9u);
    EXPECT_EQ(pixel(58, 18), 0xFFC8D0D4u);
    // The bar at 25 of 0 .. 100 over 64 pixels: 16 filled with frame 0, the rest with frame 1.
    EXPECT_EQ(pixel(10, 44), kRed);
    EXPECT_EQ(pixel(23, 44), kRed);
    EXPECT_EQ(pixel(24, 44), kBlue);
    EXPECT_EQ(pixel(70, 44), kBlue);
    EXPECT_EQ(pixel(74, 44), kWhite);
    // The veil is half-opaque black over the white screen; outside it the screen stays white.
    EXPECT_TRUE(near(pixel(20, 88), 0xFF808080u)) << std::hex << pixel(20, 88);
    EXPECT_EQ(pixel(20, 100), kWhite);
}

} // namespace
