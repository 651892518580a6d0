#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/GlContext.h"
#include "tests/support/LogCapture.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Ostrel::Graphics {
namespace {

constexpr int kFrontSize = 16;

// The renderer as the program makes it: a front built with the OpenGL device by the helper the
// renderer table uses, and nothing that knows the back end's type.
TEST(GraphicsFront, OwnsItsOpenGLDeviceFromCreationPastItsLastHeldObject)
{
    OSTREL_SKIP_WITHOUT_GL();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process (see the screenshot test).
    __lsan::ScopedDisabler driverAllocations;
#endif
    OstrelTest::CLogCapture log;
    ref_ptr<CRenderTarget> survivor;
    {
        const std::unique_ptr<CGraphics> graphics = MakeGraphics<CGraphics_OGL>(nullptr);
        ASSERT_NE(dynamic_cast<CGraphics_OGL*>(&graphics->Device()), nullptr);
        EXPECT_EQ(&graphics->Device().Front(), graphics.get());
        CDisplayMode mode;
        mode.gameWidth = kFrontSize;
        mode.gameHeight = kFrontSize;
        mode.colourBits = 32;
        mode.fullscreen = false;
        ASSERT_TRUE(graphics->Create("front", mode));
        graphics->CreateQuadVertexBuffer();
        graphics->CreateSpriteQueue();

        ASSERT_TRUE(graphics->gBeginScene());
        graphics->SetClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        graphics->gClear(ClearColor);
        uint8_t pixel[4] = {};
        glReadPixels(kFrontSize / 2, kFrontSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        EXPECT_EQ(pixel[0], 0);
        EXPECT_EQ(pixel[1], 255);
        EXPECT_EQ(pixel[2], 0);
        graphics->gEndScene();

        survivor = graphics->CreateRenderTarget(kFrontSize, kFrontSize, graphics->GetTextureFormat(0).get());
        ASSERT_NE(survivor, nullptr);
    }
    // The front's own objects (the quad buffer, the queue) went before the device; only the target
    // held here is left over, reported once and cut loose from the front.
    EXPECT_EQ(log.Count("Undeleted device objects found!"), 1);
    EXPECT_EQ(survivor->GetOwner(), nullptr);
    survivor.reset();
}

TEST(GraphicsFront, AFactoryThatMakesNoDeviceIsRefused)
{
    const auto noDevice = [](CGraphics& /*front*/) { return std::unique_ptr<IGraphicsDevice>(); };
    EXPECT_EQ(OstrelTest::Thrown([&] { CGraphics graphics(nullptr, noDevice); }), "CGraphics : no device");
    EXPECT_EQ(OstrelTest::Thrown([] { CGraphics graphics(nullptr, CGraphics::DeviceFactory()); }),
              "CGraphics : no device");
}

} // namespace
} // namespace Ostrel::Graphics
