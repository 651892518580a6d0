// The widget set on the real path: a layout layer with a tiled and a scaled dialog, a panel that
// builds another layer and a group builder, written by the layout writer with a nine-part sprite,
// built by the controls builder and drawn by the controls manager through OpenGL (SDL off screen,
// Mesa); once at rest and once halfway through the scaled dialog's show, each compared with its
// reference picture in the test data.
//
// The references are this test's own output, checked by eye when they were made. To make them again
// after a deliberate change of the look, run the test with OSTREL_WRITE_REFERENCE_IMAGES=1 and look
// at the new pictures before committing them.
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
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "engine/sprite/SprFileManager.h"
#include "game/menu/MenuContainers.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuWidgets.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/controls/opengl/LayoutWriting.h"
#include "tests/engine/controls/opengl/ControlsScreen.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/engine/graphics/opengl/ReferenceImage.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/game/menu/opengl/MenuScreenshot.h"
#include "tests/support/GlContext.h"
#include "tools/sprtool/SprImages.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

// A scaled dialog with the standard half-second show, drawn growing and fading in.
class CShowingScaledDialog : public CMenuScaledDialog {
public:
    void StartShowAnimation() override { StartStandardShowAnimation(); }
    void StartHideAnimation() override { StartStandardHideAnimation(); }
    void Draw(Ostrel::Controls::CDrawContext& context) override
    {
        const SAnimatedDrawState saved = BeginAnimatedDraw(context, true);
        CMenuScaledDialog::Draw(context);
        EndAnimatedDraw(context, saved);
    }
};

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<CShowingScaledDialog>()
{
    CTypeInfo** type = InitClass<CShowingScaledDialog>("CShowingScaledDialog");
    RegisterBase<CShowingScaledDialog, CMenuScaledDialog>();
    AddDefaultConstructor<CShowingScaledDialog>();
    return type;
}

} // namespace Ostrel::Reflection

namespace {

using namespace ControlsLayout;
using MenuScreenshotTest::CompareWithReference;
using MenuScreenshotTest::kSize;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;

// "frame": nine pieces, corners 12 x 12 dark brown, edges 8 deep tan, centre 8 x 8 cream.
// "btn": one blue frame of 24 x 12.
SprTool::SDocument MakeFramesSheet()
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 12;
    std::vector<uint8_t> pixels(kWidth * kHeight * 4, 0xFF);
    const struct {
        int left;
        int right;
        uint8_t rgb[3];
    } regions[] = {{0, 12, {90, 50, 20}}, {12, 20, {200, 150, 80}}, {20, 32, {170, 120, 60}},
                   {32, 40, {250, 240, 210}}, {40, 64, {40, 80, 220}}};
    for (const auto& region : regions) {
        for (int y = 0; y < kHeight; ++y) {
            for (int x = region.left; x < region.right; ++x) {
                std::memcpy(&pixels[static_cast<size_t>((y * kWidth + x) * 4)], region.rgb, 3);
            }
        }
    }
    SprTool::SBitmap sheet;
    sheet.image = SprTool::EncodePng(kWidth, kHeight, pixels.data());
    SprTool::SSprite frame;
    frame.name = "frame";
    for (int index = 0; index < 9; ++index) {
        const int column = index % 3;
        const int row = index / 3;
        SprTool::SFrame record;
        record.width = column == 1 ? 8 : 12;
        record.height = row == 1 ? 8 : 12;
        int source = 0;
        if (column == 1 && row == 1) {
            source = 32;
        } else if (column == 1) {
            source = 12;
        } else if (row == 1) {
            source = 20;
        }
        record.pieces = {SprTest::Piece(source, 0, source + record.width, record.height, 0, 0, 2)};
        frame.frames.push_back(record);
    }
    SprTool::SSprite button;
    button.name = "btn";
    SprTool::SFrame record;
    record.width = 24;
    record.height = 12;
    record.pieces = {SprTest::Piece(40, 0, 64, 12, 0, 0, 2)};
    button.frames.push_back(record);
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {frame, button};
    return document;
}

PlaceTool::SLayout MakeFramesLayout()
{
    PlaceTool::SLayout layout;
    layout.definitions = {{1, "class", 0}, {2, "layer", 0}, {3, "clone", 1}};
    layout.spriteFiles = {{"frames.spr", {{1, "frame"}, {2, "btn"}}}};
    const auto control = [](int32_t kind, const char* name, uint32_t id, int x, int y, int w, int h,
                            const char* className) {
        PlaceTool::SObject object = Placed(kind, name, id, x, y, w, h);
        object.values.values = {Text(1, "class", className)};
        return object;
    };
    PlaceTool::SObject root = control(3, "Root", 2, 0, 0, kSize, kSize, "CMenuPanel");
    PlaceTool::SObject tiled = control(1, "Tiled", 3, 8, 8, 100, 100, "CMenuTiledDialog");
    tiled.spriteId = 1;
    PlaceTool::SObject scaled = control(1, "Scaled", 4, 130, 10, 110, 80, "CShowingScaledDialog");
    scaled.spriteId = 1;
    PlaceTool::SObject holder = control(3, "Holder", 5, 10, 140, 100, 100, "CMenuPanelLayer");
    holder.values.values.push_back(Text(2, "layer", "CONTENT"));
    PlaceTool::SObject group = control(4, "Group", 6, 130, 140, 100, 100, "CMenuGroupBuilder");
    group.flags = 0;
    for (uint32_t index = 0; index < 2; ++index) {
        PlaceTool::SObject member =
            control(1, index == 0 ? "Top" : "Bottom", 7 + index, 140, 150 + 30 * static_cast<int>(index), 24, 12,
                    "Ostrel::Controls::CImage");
        member.spriteId = 2;
        member.parentId = 6;
        group.members.push_back(member);
    }
    PlaceTool::SLayer frames;
    frames.savedId = 1;
    frames.name = "Frames";
    frames.objects = {root, tiled, scaled, holder, group};

    PlaceTool::SObject first = control(1, "First", 20, 50, 50, 24, 12, "Ostrel::Controls::CImage");
    first.spriteId = 2;
    PlaceTool::SObject row = control(1, "Row", 21, 50, 80, 24, 12, "Ostrel::Controls::CImage");
    row.spriteId = 2;
    PlaceTool::SValue clones;
    clones.definitionId = 3;
    clones.name = "clone";
    clones.typeName = "int";
    clones.type = 1;
    clones.intValue = 2;
    row.values.values.push_back(clones);
    PlaceTool::SLayer content;
    content.savedId = 2;
    content.name = "Content";
    content.objects = {first, row};
    layout.layers = {frames, content};
    return layout;
}

class FramedLayerGLTest : public SprTest::CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        OSTREL_SKIP_WITHOUT_GL();
        static const bool registered = [] {
            Ostrel::Reflection::RegisterValueTypes();
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            Ostrel::Reflection::RegisterClass<CShowingScaledDialog>();
            return true;
        }();
        (void)registered;
        Ostrel::Scene::EnsureSceneReadingTypes();
        WriteDocument("frames.spr", MakeFramesSheet());
        WriteFile("frames.place", PlaceTool::WritePlaceFile(MakeFramesLayout()));
        ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(m_gl, "frames", kSize));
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
};

TEST_F(FramedLayerGLTest, TheLayerLooksLikeItsReferencesAtRestAndHalfwayThroughAShow)
{
    const ref_ptr<Ostrel::Graphics::CSprFileLocalManager> sprites(new Ostrel::Graphics::CSprFileLocalManager(m_gl));
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> files(
        new Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager(m_gl));
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> file = files->LoadPlaceFile("frames.place", false);
    ControlsTest::CControlsFixture controls(kSize, kSize);
    controls.input.SetGraphics(&m_gl);
    Ostrel::Controls::CControlsBuilder builder(&controls.manager);
    controls.input.SetBuilder(&builder);
    const ref_ptr<CBaseControl> root = builder.BuildLayerWithRoot(controls.Root(), *file->GetLayer("Frames"), nullptr);
    ASSERT_EQ(root->GetChildCount(), 4);
    auto* tiled = dynamic_cast<CMenuTiledDialog*>(root->GetChildAt(0).get());
    auto* scaled = dynamic_cast<CShowingScaledDialog*>(root->GetChildAt(1).get());
    ASSERT_TRUE(tiled != nullptr && scaled != nullptr);
    // 100 less the corners is 9.5 edge tiles: ten, 104 around the same centre.
    EXPECT_EQ(tiled->GetWindowRect(), (Ostrel::Controls::CRect{6, 6, 110, 110}));
    // The first object of the other layer and two clones of the second.
    EXPECT_EQ(root->GetChildAt(2)->GetChildCount(), 3);
    EXPECT_EQ(root->GetChildAt(3)->GetChildCount(), 2);

    CompareWithReference(RenderScreen(controls.manager), "framed_layer_rest.png");

    scaled->Hide();
    scaled->Show();
    controls.manager.Update(0.25f, 0.25f);
    controls.manager.Update(0.5f, 0.25f);
    ASSERT_FLOAT_EQ(scaled->GetAnimationValue(), 0.5f);
    CompareWithReference(RenderScreen(controls.manager), "framed_layer_show.png");
    root->Destroy();
}

} // namespace
