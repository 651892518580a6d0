// The level's drawing through the OpenGL back end (SDL off screen, Mesa): the demo map's terrain at
// the camera with the layers drawn over it (the demo's "Waterfall" splash and "AfterAllRender" show
// nothing here), then the objects in view in their depth order (three overlapping boxes registered
// out of that order, one hidden, one out of view), compared with the reference picture in the test
// data.
//
// The reference is this test's own output, checked by eye when it was made. To make it again after
// a deliberate change of the look, run the test with OSTREL_WRITE_REFERENCE_IMAGES=1 and look at the
// new picture before committing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/controls/DrawContext.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/world/level/KXLevel.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/engine/graphics/opengl/ReferenceImage.h"
#include "tests/game/world/level/LevelTestScreen.h"
#include "tests/game/world/level/DemoMapOnGl.h"
#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using Ostrel::ref_ptr;

constexpr int kSize = 512;
constexpr int kChannelTolerance = 8;

// A solid box over its bounds, drawn where the level's camera puts it.
class CBox final : public KXObjects::IGameObject {
public:
    CBox(Ostrel::Graphics::CGraphics& graphics, uint32_t colour, float key)
        : m_graphics(graphics), m_colour(colour), m_key(key)
    {
        SetVisible(true);
    }
    void Draw() override
    {
        const KXObjects::SObjectRect& bounds = GetBounds();
        const Ostrel::Geometry::CPoint at = GetLevel()->MapToScreen(bounds.left, bounds.top);
        Ostrel::Controls::CDrawContext context(m_graphics);
        context.FillRect(at.x, at.y, bounds.right - bounds.left, bounds.bottom - bounds.top, m_colour);
        context.Flush();
        ++draws;
    }
    void UpdateSortKey() override { SetSortKey(m_key); }

    int draws = 0;

private:
    Ostrel::Graphics::CGraphics& m_graphics;
    uint32_t m_colour;
    float m_key;
};

TEST(LevelRenderGLTest, TerrainLayersAndObjectsInDepthOrderDrawAsTheReferenceShows)
{
    OSTREL_SKIP_WITHOUT_GL();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler driverAllocations;
#endif
    WorldTest::CDemoMapOnGl demo;
    ASSERT_TRUE(demo.Open("level", kSize));
    auto& gl = demo.gl;
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile>& map = demo.map;
    {

        LevelDouble::CTestScreen screen;
        screen.width = kSize;
        screen.height = kSize;
        {
            CKXLevel level(nullptr, nullptr);
            level.SetLevelMap(map.get());
            level.Load(0);
            level.SetScreen(&screen);
            constexpr int32_t kLeft = 2300;
            constexpr int32_t kTop = 1100;
            level.SetCameraPosition(static_cast<float>(kLeft), static_cast<float>(kTop));
            struct SBoxRow {
                KXObjects::SObjectRect bounds;
                uint32_t colour;
                float key;
            };
            // Registered back to front in reverse: the depth order, not the registration, decides.
            const SBoxRow rows[] = {
                {{kLeft + 150, kTop + 100, kLeft + 230, kTop + 180}, 0xFFD03030u, 3.0f},
                {{kLeft + 100, kTop + 50, kLeft + 180, kTop + 130}, 0xFF3040D0u, 2.0f},
                {{kLeft + 50, kTop, kLeft + 130, kTop + 80}, 0xFFE0E040u, 1.0f},
                // Hidden, and out of view.
                {{kLeft + 200, kTop + 20, kLeft + 240, kTop + 60}, 0xFFFFFFFFu, 4.0f},
                {{kLeft - 400, kTop + 400, kLeft - 350, kTop + 450}, 0xFFFFFFFFu, 5.0f},
            };
            std::vector<ref_ptr<CBox>> boxes;
            for (const SBoxRow& row : rows) {
                ref_ptr<CBox> box(new CBox(gl, row.colour, row.key));
                box->Init(&level, nullptr, 0);
                box->SetBounds(row.bounds);
                level.AddObject(box);
                boxes.push_back(box);
            }
            boxes[3]->SetVisible(false);
            // One step lays the map's animations and the view offset out.
            level.Update(0.1f, 0.1f);

            gl.SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
            gl.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
            gl.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
            gl.RequestSwitch(Ostrel::Graphics::SwitchFog, false);
            gl.SetCullMode(Ostrel::Graphics::CullNone);
            gl.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            gl.gClear(Ostrel::Graphics::ClearColor);
            level.Render();
            gl.gEndScene();
            EXPECT_EQ(level.GetSortedObjects().size(), 3u);
            EXPECT_EQ(boxes[3]->draws + boxes[4]->draws, 0);
            OstrelTest::ExpectMatchesReferenceImage(OstrelTest::ReadGlBackBuffer(kSize), kSize,
                                                    std::filesystem::path(OSTREL_TEST_DATA_DIR) / "level" /
                                                        "level_render.png",
                                                    kChannelTolerance);
            for (const ref_ptr<CBox>& box : boxes) {
                level.UnregisterObject(box.get());
            }
        }
    }
}

} // namespace
