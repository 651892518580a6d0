// A dialog on the real path: a layout written by the layout writer with a sprite file, built into
// controls by the controls builder and drawn by the controls manager through OpenGL (SDL off
// screen, Mesa), compared with the reference picture kept in the test data.
//
// The reference is this test's own output, checked by eye when it was made. To make it again after
// a deliberate change of the look, run the test with OSTREL_WRITE_REFERENCE_IMAGES=1 and look at the
// new picture before committing it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/Edit.h"
#include "engine/controls/Slider.h"
#include "engine/controls/StaticControls.h"
#include "engine/foundation/Locale.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/image/BitmapIO.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFileManager.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/controls/opengl/LayoutWriting.h"
#include "tests/engine/controls/opengl/ControlsScreen.h"
#include "tests/engine/controls/opengl/GlyphSheet.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/engine/graphics/opengl/ReferenceImage.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/support/GlContext.h"
#include "tools/sprtool/SprImages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace Ostrel::Controls;
using namespace ControlsLayout;
using ControlsTest::kTinyFontLocale;
using Ostrel::ref_ptr;

constexpr int kDialogScreenSize = 128;
// A pixel matches when each channel is within this of the reference; drivers may round blended
// edges differently. Any pixel further off fails the test.
constexpr int kChannelTolerance = 8;

// "tiny": glyphs a, b, c of 4 x 6 white pixels. "btn": four frames of 24 x 12, red, green, blue and
// grey, one a button state.
SprTool::SDocument MakeSheet()
{
    constexpr int kWidth = 12 + 4 * 24;
    constexpr int kHeight = 12;
    std::vector<uint8_t> pixels(kWidth * kHeight * 4, 0xFF);
    const uint8_t colours[4][3] = {{0xFF, 0, 0}, {0, 0xC0, 0}, {0, 0, 0xFF}, {0x80, 0x80, 0x80}};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 12; x < kWidth; ++x) {
            uint8_t* pixel = &pixels[static_cast<size_t>((y * kWidth + x) * 4)];
            std::memcpy(pixel, colours[(x - 12) / 24], 3);
        }
    }
    SprTool::SBitmap sheet;
    sheet.image = SprTool::EncodePng(kWidth, kHeight, pixels.data());
    SprTool::SSprite tiny;
    tiny.name = "tiny";
    for (int glyph = 0; glyph < 3; ++glyph) {
        SprTool::SFrame frame;
        frame.width = 4;
        frame.height = 6;
        frame.pieces = {SprTest::Piece(glyph * 4, 0, glyph * 4 + 4, 6, 0, 0, 2)};
        tiny.frames.push_back(frame);
    }
    SprTool::SSprite button;
    button.name = "btn";
    for (int state = 0; state < 4; ++state) {
        SprTool::SFrame frame;
        frame.width = 24;
        frame.height = 12;
        frame.pieces = {SprTest::Piece(12 + state * 24, 0, 36 + state * 24, 12, 0, 0, 2)};
        button.frames.push_back(frame);
    }
    // "bar": the filled part red, the rest blue.
    SprTool::SSprite bar;
    bar.name = "bar";
    for (int state : {0, 2}) {
        SprTool::SFrame frame;
        frame.width = 24;
        frame.height = 12;
        frame.pieces = {SprTest::Piece(12 + state * 24, 0, 36 + state * 24, 12, 0, 0, 2)};
        bar.frames.push_back(frame);
    }
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {tiny, button, bar};
    return document;
}

// Layer "Dialog": a dialog over the screen with a sprite button, a standard button, an arrow button
// (its frame kind is set by its owner), a check box, a label, an edit field, a slider and a bar.
PlaceTool::SLayout MakeDialogLayout()
{
    PlaceTool::SLayout layout;
    layout.definitions = {{1, "class", 0}, {2, "text", 0}, {3, "check", 3}, {4, "left", 3}, {5, "pb_resizeable", 3}};
    layout.spriteFiles = {{"ui.spr", {{1, "btn"}, {2, "bar"}}}};
    const auto control = [](int32_t kind, const char* name, uint32_t id, int x, int y, int w, int h,
                            const char* className, const char* text) {
        PlaceTool::SObject object = Placed(kind, name, id, x, y, w, h);
        object.values.values = {Text(1, "class", className)};
        if (text != nullptr) {
            object.values.values.push_back(Text(2, "text", text));
        }
        return object;
    };
    PlaceTool::SObject dialog = control(3, "Dialog", 2, 0, 0, kDialogScreenSize, kDialogScreenSize,
                                        "Ostrel::Controls::CDialog", nullptr);
    PlaceTool::SObject sprite = control(1, "Sprite", 3, 8, 8, 24, 12, "Ostrel::Controls::CButton", nullptr);
    sprite.spriteId = 1;
    PlaceTool::SObject face = control(3, "Face", 4, 40, 6, 40, 16, "Ostrel::Controls::CButton", "ab");
    PlaceTool::SObject arrow = control(3, "Arrow", 5, 96, 6, 16, 16, "Ostrel::Controls::CButton", nullptr);
    PlaceTool::SObject check = control(3, "Check", 6, 8, 28, 64, 14, "Ostrel::Controls::CButton", "cab");
    check.values.values.push_back(Flag(3, "check", true));
    PlaceTool::SObject label = control(3, "Label", 7, 8, 48, 64, 10, "Ostrel::Controls::CStatic", "abc");
    label.values.values.push_back(Flag(4, "left", true));
    PlaceTool::SObject edit = control(3, "Edit", 8, 8, 62, 80, 14, "Ostrel::Controls::CEdit", "abcab");
    PlaceTool::SObject slider = control(3, "Slider", 9, 8, 84, 100, 16, "Ostrel::Controls::CSlider", nullptr);
    PlaceTool::SObject bar = control(1, "Bar", 10, 8, 108, 64, 12, "Ostrel::Controls::CProgressBar", nullptr);
    bar.spriteId = 2;
    bar.values.values.push_back(Flag(5, "pb_resizeable", true));
    PlaceTool::SLayer layer;
    layer.savedId = 1;
    layer.name = "Dialog";
    layer.objects = {dialog, sprite, face, arrow, check, label, edit, slider, bar};
    layout.layers = {layer};
    return layout;
}

class DialogScreenshotGLTest : public SprTest::CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        OSTREL_SKIP_WITHOUT_GL();
        Ostrel::Reflection::RegisterValueTypes();
        RegisterControlsTypes();
        Ostrel::Scene::EnsureSceneReadingTypes();
        WriteDocument("ui.spr", MakeSheet());
        WriteFile("dialog.place", PlaceTool::WritePlaceFile(MakeDialogLayout()));
        ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(m_gl, "dialog", kDialogScreenSize));
        Ostrel::CMemoryFile localeFile(kTinyFontLocale, static_cast<int>(std::strlen(kTinyFontLocale)));
        m_locales.ParseFile(localeFile, false);
    }

    // Draws the tree over a dark grey screen and reads it back.
    OstrelTest::TScreenImage<kDialogScreenSize> RenderScreen(CControlsManager& manager)
    {
        return OstrelTest::RenderControlsScreen<kDialogScreenSize>(m_gl, manager);
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    Ostrel::Graphics::CGraphicsWithDevice<Ostrel::Graphics::CGraphics_OGL> m_gl{nullptr};
    Ostrel::CLocaleManager m_locales;
};

TEST_F(DialogScreenshotGLTest, ALaidOutDialogLooksLikeItsReference)
{
    OstrelTest::TScreenImage<kDialogScreenSize> image;
    {
        const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites(new Ostrel::Graphics::CSprFileLocalManager(m_gl));
        const ref_ptr<Ostrel::Graphics::SprFile::CSprFile> fontFile = sprites->LoadSprFileNow("ui.spr");
        const ref_ptr<Ostrel::Graphics::CFont> font = CreateLocaleFont(m_gl, m_locales, *fontFile, "tiny");
        const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> files(
            new Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager(m_gl));
        const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> file = files->LoadPlaceFile("dialog.place", false);
        ControlsTest::CControlsFixture controls(kDialogScreenSize, kDialogScreenSize);
        controls.input.SetGraphics(&m_gl);
        controls.Root()->SetFont(font.get(), false);
        CControlsBuilder builder(&controls.manager);
        const ref_ptr<CBaseControl> dialog =
            builder.BuildLayerWithRoot(controls.Root(), *file->GetLayer("Dialog"), nullptr);
        ASSERT_EQ(dialog->GetChildCount(), 8);
        // Dialogs are built hidden: their owners open them.
        dialog->Show();
        auto* arrow = dynamic_cast<CButton*>(dialog->GetChildAt(2).get());
        auto* check = dynamic_cast<CButton*>(dialog->GetChildAt(3).get());
        auto* edit = dynamic_cast<CEdit*>(dialog->GetChildAt(5).get());
        auto* slider = dynamic_cast<CSlider*>(dialog->GetChildAt(6).get());
        auto* bar = dynamic_cast<CProgressBar*>(dialog->GetChildAt(7).get());
        ASSERT_TRUE(arrow != nullptr && check != nullptr && edit != nullptr && slider != nullptr && bar != nullptr);
        arrow->SetFrame(CControlsDrawing::C_DFC_SCROLL, 0);
        check->Click();
        slider->SetPosition(50);
        bar->SetValue(40);
        // Text, a selection of "ca" and the caret after it, pulsing at a fixed moment.
        ASSERT_TRUE(controls.manager.SetFocus(edit));
        edit->KeyInput(203, 0, 0);
        edit->KeyInput(203, 0, KeyFlagShift);
        edit->KeyInput(203, 0, KeyFlagShift);
        controls.manager.Update(0.25f, 0.25f);
        image = RenderScreen(controls.manager);
        dialog->Destroy();
    }

    OstrelTest::ExpectMatchesReferenceImage(image.pixels, kDialogScreenSize,
                                            std::filesystem::path(OSTREL_TEST_DATA_DIR) / "controls" / "dialog.png",
                                            kChannelTolerance);
}

TEST_F(DialogScreenshotGLTest, ASpriteButtonShowsTheFrameOfItsStateAndAnUncheckedSpriteMarkNothing)
{
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> files(
        new Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager(m_gl));
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> file = files->LoadPlaceFile("dialog.place", false);
    ControlsTest::CControlsFixture controls(kDialogScreenSize, kDialogScreenSize);
    controls.input.SetGraphics(&m_gl);
    CControlsBuilder builder(&controls.manager);
    const ref_ptr<CBaseControl> dialog = builder.BuildLayerWithRoot(controls.Root(), *file->GetLayer("Dialog"), nullptr);
    dialog->Show();
    auto* button = dynamic_cast<CButton*>(dialog->GetChildAt(0).get());
    ASSERT_NE(button, nullptr);
    const auto centre = [&] {
        return RenderScreen(controls.manager).pixels[static_cast<size_t>(14 * kDialogScreenSize + 20)];
    };
    constexpr uint32_t kRed = 0xFF0000FFu;
    constexpr uint32_t kGreen = 0xFF00C000u;
    constexpr uint32_t kBlue = 0xFFFF0000u;
    constexpr uint32_t kGrey = 0xFF808080u;
    constexpr uint32_t kScreen = 0xFF333333u;

    EXPECT_EQ(centre(), kRed) << "normal: frame 0";
    controls.input.MoveTo(20, 14);
    controls.Frame();
    EXPECT_EQ(centre(), kGreen) << "under the mouse: frame 1";
    controls.input.SetButton(0, true);
    controls.Frame();
    EXPECT_EQ(centre(), kBlue) << "pressed: frame 2";
    controls.input.SetButton(0, false);
    controls.Frame();
    button->Enable(false);
    EXPECT_EQ(centre(), kGrey) << "disabled: frame 3";
    button->Enable(true);

    button->ModifyStyle(CButton::ButtonCheck, CButton::ButtonCheck);
    EXPECT_EQ(centre(), kScreen) << "an unchecked mark draws nothing";
    button->Click();
    EXPECT_EQ(centre(), kRed) << "a checked mark shows frame 0 whatever the mouse does";

    // An image with an own sprite of 24 x 12 in a window of 48 x 24 stretches the frame over it.
    ref_ptr<CImage> image(new CImage());
    image->Create(&controls.manager, dialog.get(), 40, 60, 48, 24, "", StyleVisible | StyleChild, 0);
    image->SetSprite(button->GetSprite());
    button->GetSprite()->SetFrameIndex(2);
    button->Hide();
    const OstrelTest::TScreenImage<kDialogScreenSize> stretched = RenderScreen(controls.manager);
    const auto at = [&stretched](int x, int y) {
        return stretched.pixels[static_cast<size_t>(y * kDialogScreenSize + x)];
    };
    EXPECT_EQ(at(41, 61), kBlue);
    EXPECT_EQ(at(86, 82), kBlue) << "the far corner of the window";
    EXPECT_EQ(at(89, 82), kScreen);
    EXPECT_EQ(at(86, 59), kScreen);
    int32_t width = 0;
    int32_t height = 0;
    image->GetContentSize(width, height);
    EXPECT_EQ(width, 24);
    EXPECT_EQ(height, 12);
    dialog->Destroy();
}

} // namespace
