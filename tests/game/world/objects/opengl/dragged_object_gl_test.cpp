// The trash can of the demo map drawn at the cursor while it is dragged, through the OpenGL back end
// (SDL off screen, Mesa): white over free grass, tinted with the blocked colour over the pond, and
// its own layout colour white again afterwards; compared with the reference picture in the test data.
//
// The reference is this test's own output, checked by eye when it was made. To make it again after
// a deliberate change of the look, run the test with OSTREL_WRITE_REFERENCE_IMAGES=1 and look at the
// new picture before committing it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/place/PlaceFile.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/DragableObj.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/engine/graphics/opengl/ReferenceImage.h"
#include "tests/game/world/level/DemoMapOnGl.h"
#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

constexpr int kSize = 512;
constexpr int kChannelTolerance = 8;
// The camera's corner: the trash can's place on the grass west of the pond, and the pond.
constexpr int kLeft = 1700;
constexpr int kTop = 1300;

struct SRgb {
    int red;
    int green;
    int blue;
};

SRgb At(const std::vector<uint32_t>& pixels, int x, int y)
{
    const uint32_t pixel = pixels[static_cast<size_t>(y * kSize + x)];
    return {static_cast<int>(pixel & 0xFFu), static_cast<int>((pixel >> 8) & 0xFFu),
            static_cast<int>((pixel >> 16) & 0xFFu)};
}

TEST(DraggedObjectGLTest, TheDraggedTrashCanIsTintedOverBlockedGroundOnly)
{
    OSTREL_SKIP_WITHOUT_GL();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler driverAllocations;
#endif
    WorldTest::CDemoMapOnGl demo;
    ASSERT_TRUE(demo.Open("dragged", kSize));
    auto& gl = demo.gl;
    {
        CKXLevel level(nullptr, nullptr);
        level.SetLevelMap(demo.map.get());
        level.Load(0);
        level.CreateMapObjects(demo.map->GetLayer("Objects"));
        level.RebuildWalkGrid();
        level.SetCamera(kLeft, kTop);
        auto* can = dynamic_cast<KXObjects::CKXDragableObj*>(level.FindObjectByID(TRASH_CAN));
        ASSERT_NE(can, nullptr);

        gl.SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
        gl.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
        gl.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
        gl.RequestSwitch(Ostrel::Graphics::SwitchFog, false);
        gl.SetCullMode(Ostrel::Graphics::CullNone);
        gl.SetClearColor(0.35f, 0.55f, 0.3f, 1.0f);
        gl.gClear(Ostrel::Graphics::ClearColor);
        // The cursor over grass at map (1800, 1520), then over the pond at map (2150, 1500).
        const Ostrel::Geometry::CPoint grass = level.MapToScreen(1800, 1520);
        const Ostrel::Geometry::CPoint pond = level.MapToScreen(2150, 1500);
        can->DrawDragged(grass.x, grass.y);
        EXPECT_TRUE(can->WasDragSpotFree());
        can->DrawDragged(pond.x, pond.y);
        EXPECT_FALSE(can->WasDragSpotFree());
        EXPECT_EQ(can->GetFirstViewShape()->GetObject()->GetObject()->m_color, KXObjects::CKXDragableObj::kFreeColour);
        gl.gEndScene();
        const std::vector<uint32_t> pixels = OstrelTest::ReadGlBackBuffer(kSize);

        // The can's grey body, then the same spot of the tinted can: only its red channel is left.
        const SRgb white = At(pixels, grass.x, grass.y + 8);
        const SRgb tinted = At(pixels, pond.x, pond.y + 8);
        EXPECT_NEAR(white.red, 110, 12);
        EXPECT_NEAR(white.blue, 128, 12);
        EXPECT_LT(tinted.blue, 60);
        EXPECT_GT(tinted.red, tinted.green + 40);
        OstrelTest::ExpectMatchesReferenceImage(pixels, kSize,
                                                std::filesystem::path(OSTREL_TEST_DATA_DIR) / "objects" / "dragged_can.png",
                                                kChannelTolerance);
    }
}

} // namespace
