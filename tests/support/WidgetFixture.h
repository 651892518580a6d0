#pragma once

// The widget tests' stage: a controls manager whose application is a scripted input snapshot and a
// recording graphics with its device, and a clock the test moves by hand. Header only: it needs the
// controls, which a test program links when it includes this.

#include "tests/engine/controls/ControlsTestSupport.h"

namespace OstrelTest {

class CWidgetFixture : public ControlsTest::CControlsFixture {
public:
    explicit CWidgetFixture(int32_t width = 800, int32_t height = 600)
        : ControlsTest::CControlsFixture(width, height), screen(width, height)
    {
        input.SetGraphics(&screen.graphics);
    }

    // One update of the whole tree by dt seconds on the scripted clock, input polled first.
    void Step(float dt)
    {
        manager.PollInput();
        time += dt;
        manager.Update(time, dt);
        input.NextFrame();
    }
    // The tree drawn once; the quads of this drawing alone.
    std::vector<ControlsTest::SDrawnQuad> Render()
    {
        screen.graphics.ClearRecord();
        manager.Render();
        return screen.Quads();
    }

    ControlsTest::CRecordingScreen screen;
};

} // namespace OstrelTest
