/*
 * Gives each test a device of its own, draws whole frames through it and reads the results back
 * from the back buffer. SetUp creates the device before the vertex buffer that comes from it, and
 * every DrawFrame refills that buffer from its start. PostExpose only puts an event in SDL's
 * queue; PumpMessages is what hands it to the window.
 */
#include "window_fixture.h"

#include <SDL.h>

#include <cstring>

namespace Ostrel::Graphics::Testing {

void UnacceleratedWindowSurfaces()
{
    // The drivers an accelerated window surface loads keep allocations that the leak check reports.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

void SoftwareWindowTest::SetUp()
{
    // SDL reads the hint when it makes a window surface, so it has to be set before Create.
    UnacceleratedWindowSurfaces();
    m_graphics = std::make_unique<CGraphicsWithDevice<CGraphics_SFTW>>(nullptr, &m_application);
    // Derived fixtures set m_forceStreamingTexture before they call this SetUp, so the choice is
    // known before the window exists.
    m_graphics->BackEnd().SetForceStreamingTexture(m_forceStreamingTexture);
    ASSERT_TRUE(m_graphics->Create("software", MakeMode(kWidth, kHeight)));
    m_graphics->CreateQuadVertexBuffer();
    m_graphics->CreateSpriteQueue();
    m_quads = m_graphics->CreateVertexBuffer(16 * kVerticesPerQuad, sizeof(SSpriteVertex), kSpriteVertexFormat, true);
    PumpMessages();
}

void SoftwareWindowTest::TearDown()
{
    // The buffer came from the device, so it is released while the device still exists.
    m_quads.reset();
    m_graphics.reset();
}

CDisplayMode SoftwareWindowTest::MakeMode(int width, int height)
{
    CDisplayMode mode;
    mode.gameWidth = width;
    mode.gameHeight = height;
    mode.colourBits = 32;
    mode.fullscreen = false;
    return mode;
}

void SoftwareWindowTest::DrawFrame(const std::vector<SColourRect>& rectangles)
{
    CGraphicsWithDevice<CGraphics_SFTW>& graphics = *m_graphics;
    ASSERT_TRUE(graphics.gBeginScene());
    graphics.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    graphics.gClear(ClearColor);
    graphics.SetTextures(0, nullptr);
    // m_quads has room for 16 quads; a longer list would write past the locked memory.
    ASSERT_LE(rectangles.size(), 16u);
    auto* vertex = static_cast<SSpriteVertex*>(m_quads->Lock(0, static_cast<int32_t>(m_quads->GetByteSize()), true));
    ASSERT_NE(vertex, nullptr);
    for (const SColourRect& rectangle : rectangles) {
        *vertex++ = SSpriteVertex{rectangle.left, rectangle.top, 0.0f, rectangle.colour, 0.0f, 0.0f};
        *vertex++ = SSpriteVertex{rectangle.right, rectangle.top, 0.0f, rectangle.colour, 0.0f, 0.0f};
        *vertex++ = SSpriteVertex{rectangle.right, rectangle.bottom, 0.0f, rectangle.colour, 0.0f, 0.0f};
        *vertex++ = SSpriteVertex{rectangle.left, rectangle.bottom, 0.0f, rectangle.colour, 0.0f, 0.0f};
    }
    m_quads->Unlock();
    graphics.DrawBufferedQuads(m_quads.get(), 0, static_cast<int>(rectangles.size()), nullptr);
    graphics.gEndScene();
    graphics.gFlipBuffers();
}

void SoftwareWindowTest::PumpMessages()
{
    m_graphics->ProcessMessages(false);
}

void SoftwareWindowTest::PostExpose()
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = m_graphics->BackEnd().GetWindow()->GetWindowId();
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

uint32_t SoftwareWindowTest::BackBufferPixel(int x, int y) const
{
    uint32_t pixel = 0;
    const auto& backEnd = m_graphics->BackEnd();
    // The pitch counts bytes and a pixel takes 4, so pixel (15, 2) starts at 2 * pitch + 60.
    // Copying the bytes avoids reading them through a cast pointer.
    std::memcpy(&pixel, backEnd.GetBackBuffer() + y * backEnd.GetBackBufferPitch() + x * 4, 4);
    return pixel;
}

int FindLine(const std::vector<std::string>& lines, const std::string& text)
{
    for (size_t index = 0; index < lines.size(); ++index) {
        if (lines[index] == text) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

} // namespace Ostrel::Graphics::Testing
