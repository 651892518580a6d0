#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/software/GraphicsSFTW.h"
#include "engine/graphics/WindowProcedure.h"
#include "platform/SdlSoftwareWindow.h"
#include "tests/support/LogCapture.h"

// A software back end on an offscreen window of 256 x 192 pixels (4 x 4 dirty cells), with frames of
// coloured rectangles drawn the way the application's frame loop draws them.
namespace Ostrel::Graphics::Testing {

using OstrelTest::CLogCapture;

class CTestWindowApplication final : public IWindowApplication {
public:
    bool IsActive() const override { return m_active; }
    void SetActive(bool active) noexcept { m_active = active; }

private:
    bool m_active = true;
};

struct SColourRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    // Bytes blue, green, red, alpha in memory: the back buffer's order.
    uint32_t colour = 0xFFFFFFFFu;
};

class SoftwareWindowTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 192;

    void SetUp() override;
    void TearDown() override;

    static CDisplayMode MakeMode(int width, int height);
    // One frame: begin, clear to black, the rectangles, end, flip.
    void DrawFrame(const std::vector<SColourRect>& rectangles);
    // Handles the window's waiting messages.
    void PumpMessages();
    void PostExpose();
    uint32_t BackBufferPixel(int x, int y) const;
    const Platform::SPresentStats& Stats() const { return m_graphics->BackEnd().GetWindow()->GetPresentStats(); }

    CTestWindowApplication m_application;
    std::unique_ptr<CGraphicsWithDevice<CGraphics_SFTW>> m_graphics;
    ref_ptr<CVertexBuffer> m_quads;
    bool m_forceStreamingTexture = false;
};

// SDL's window surfaces in system memory, without a renderer behind them.
void UnacceleratedWindowSurfaces();

// The index of the first line equal to the text, or -1.
int FindLine(const std::vector<std::string>& lines, const std::string& text);

} // namespace Ostrel::Graphics::Testing
