#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CLoggingControl;
using ControlsTest::CRecordingScreen;
using ControlsTest::SDrawnQuad;
using Ostrel::ref_ptr;

// Writes every call of the controls drawing; caption buttons measure 12 x 9.
class CRecordingControlsDrawing final : public CControlsDrawing {
public:
    explicit CRecordingControlsDrawing(std::vector<std::string>& calls) : m_calls(calls) {}

    void DrawEdge(CDrawContext&, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t edge, uint32_t flags) override
    {
        Record("Edge", l, t, r, b, static_cast<int>(edge), static_cast<int>(flags));
    }
    void DrawCaptionBar(CDrawContext&, int32_t l, int32_t t, int32_t r, int32_t b, bool active) override
    {
        Record("CaptionBar", l, t, r, b, active ? 1 : 0, 0);
    }
    void DrawButtonFrame(CDrawContext&, int32_t l, int32_t t, int32_t r, int32_t b, bool pushed) override
    {
        Record("ButtonFrame", l, t, r, b, pushed ? 1 : 0, 0);
    }
    void DrawFrame3D(CDrawContext&, int32_t l, int32_t t, int32_t r, int32_t b, bool sunken) override
    {
        Record("Frame3D", l, t, r, b, sunken ? 1 : 0, 0);
    }
    void DrawFrameControl(CDrawContext* context, CRect& rect, uint32_t kind, uint32_t state) override
    {
        if ((state & C_DFCS_ADJUSTRECT) != 0) {
            rect = {0, 0, 12, 9};
            return;
        }
        Record(context != nullptr ? "FrameControl" : "FrameControl without context", rect.left, rect.top,
               rect.right, rect.bottom, static_cast<int>(kind), static_cast<int>(state));
    }

private:
    void Record(const char* name, int32_t l, int32_t t, int32_t r, int32_t b, int first, int second)
    {
        char line[128];
        std::snprintf(line, sizeof(line), "%s(%d,%d,%d,%d,%d,%#x)", name, l, t, r, b, first, second);
        m_calls.emplace_back(line);
    }

    std::vector<std::string>& m_calls;
};

// A manager drawing on a recording screen of 400 x 300. The panel sits at (20, 10)-(120, 90); its
// children "inside" at (10, 10)-(60, 40), "edge" across its bottom-right corner and "outside"
// beyond it. Every control fills its client area with its own colour.
class ControlsDrawTest : public ::testing::Test {
protected:
    ControlsDrawTest() : fixture(400, 300), manager(fixture.manager)
    {
        fixture.input.SetGraphics(&screen.graphics);
        panel = Fill(fixture.Make("panel", {20, 10, 120, 90}), 0xFF000001u);
        inside = Fill(fixture.Make("inside", {10, 10, 60, 40}, StyleChild, panel.get()), 0xFF000002u);
        edge = Fill(fixture.Make("edge", {90, 70, 130, 110}, StyleChild, panel.get()), 0xFF000003u);
        outside = Fill(fixture.Make("outside", {150, 100, 170, 120}, StyleChild, panel.get()), 0xFF000004u);
        screen.graphics.ClearRecord();
    }

    static ref_ptr<CLoggingControl> Fill(ref_ptr<CLoggingControl> control, uint32_t colour)
    {
        control->onDraw = [colour](CLoggingControl& self, CDrawContext& context) {
            context.FillRect(0, 0, self.GetClientRect().Width(), self.GetClientRect().Height(), colour);
            context.Flush();
        };
        return control;
    }

    CRecordingScreen screen{400, 300};
    CControlsFixture fixture;
    CControlsManager& manager;
    ref_ptr<CLoggingControl> panel;
    ref_ptr<CLoggingControl> inside;
    ref_ptr<CLoggingControl> edge;
    ref_ptr<CLoggingControl> outside;
};

TEST_F(ControlsDrawTest, ChildrenDrawAtTheirOriginsUnclippedByDefaultAndClippedToTheParentWithClip)
{
    manager.Render();
    const std::vector<SDrawnQuad> unclipped = {
        {20, 10, 120, 90, 0xFF000001u},
        {30, 20, 80, 50, 0xFF000002u},
        {110, 80, 150, 120, 0xFF000003u},
        {170, 110, 190, 130, 0xFF000004u},
    };
    EXPECT_EQ(screen.Quads(), unclipped);

    screen.graphics.ClearRecord();
    edge->SetNoClip(false);
    outside->SetNoClip(false);
    manager.Render();
    const std::vector<SDrawnQuad> clipped = {
        {20, 10, 120, 90, 0xFF000001u},
        {30, 20, 80, 50, 0xFF000002u},
        {110, 80, 120, 90, 0xFF000003u},
    };
    EXPECT_EQ(screen.Quads(), clipped);
}

TEST_F(ControlsDrawTest, HiddenControlsAreNotDrawnNorTheirChildren)
{
    inside->Hide();
    manager.Render();
    EXPECT_EQ(screen.Quads().size(), 3u);
    screen.graphics.ClearRecord();
    panel->Hide();
    manager.Render();
    EXPECT_TRUE(screen.Quads().empty());
}

TEST_F(ControlsDrawTest, OnlyControlAndExcludedControl)
{
    manager.Render(inside.get(), nullptr);
    EXPECT_EQ(screen.Quads(), (std::vector<SDrawnQuad>{{30, 20, 80, 50, 0xFF000002u}}));

    screen.graphics.ClearRecord();
    manager.Render(nullptr, edge.get());
    EXPECT_EQ(screen.Quads(), (std::vector<SDrawnQuad>{{20, 10, 120, 90, 0xFF000001u},
                                                       {30, 20, 80, 50, 0xFF000002u},
                                                       {170, 110, 190, 130, 0xFF000004u}}));

    // An invisible only-control draws nothing.
    screen.graphics.ClearRecord();
    inside->Hide();
    manager.Render(inside.get(), nullptr);
    EXPECT_TRUE(screen.Quads().empty());
}

TEST_F(ControlsDrawTest, EachControlStartsWithBlendingOffAndAFreshTextTool)
{
    uint32_t colourSeen = 0;
    // Translucent quads ask for blending themselves; what switches it off between them is the
    // drawing of the next control.
    inside->onDraw = [](CLoggingControl&, CDrawContext& context) {
        context.EnableBlending();
        context.GetTextTool().SetColor(0xFF00FF00u);
        context.FillRect(0, 0, 1, 1, 0x80000002u);
        context.Flush();
    };
    edge->onDraw = [&colourSeen](CLoggingControl&, CDrawContext& context) {
        colourSeen = context.GetTextTool().GetColor();
        context.FillRect(0, 0, 1, 1, 0x80000003u);
        context.Flush();
    };
    outside->Hide();
    manager.Render();
    EXPECT_EQ(screen.BlendAndDraws(),
              (std::vector<std::string>{"draw", "blend on", "draw", "blend off", "blend on", "draw"}));
    EXPECT_EQ(colourSeen, 0xFFFFFFFFu);
}

TEST_F(ControlsDrawTest, TheKeyboardTargetShowsItsPulsingHighlight)
{
    inside->SetHighlightRect({2, 2, 12, 8});
    ASSERT_TRUE(manager.SetFocus(inside.get()));
    manager.RestartPulse();
    manager.Update(5.0f, 0.0f);
    manager.Render();
    const std::vector<SDrawnQuad> quads = screen.Quads();
    ASSERT_EQ(quads.size(), 5u);
    // Pulse 0.2: alpha 51, drawn right after the target.
    EXPECT_EQ(quads[2], (SDrawnQuad{32, 22, 42, 28, 0x33000000u}));

    // The caret colour gives the fill its colour; the pulse keeps the alpha.
    EXPECT_EQ(manager.GetCaretColour(), 0xFF000000u);
    manager.SetCaretColour(0x8012AB34u);
    screen.graphics.ClearRecord();
    manager.Render();
    ASSERT_EQ(screen.Quads().size(), 5u);
    EXPECT_EQ(screen.Quads()[2], (SDrawnQuad{32, 22, 42, 28, 0x3312AB34u}));

    // No highlight without a rectangle.
    screen.graphics.ClearRecord();
    inside->SetHighlightRect({});
    manager.Render();
    EXPECT_EQ(screen.Quads().size(), 4u);
}

TEST(ControlsNonClientDraw, FramesCaptionAndCaptionButtonsGoThroughTheControlsDrawing)
{
    std::vector<std::string> calls;
    CRecordingScreen screen(400, 300);
    ControlsTest::CScriptedInput input(400, 300);
    input.SetGraphics(&screen.graphics);
    CControlsManager manager(&input, std::make_unique<CRecordingControlsDrawing>(calls));
    manager.OnCreate(&input);
    ref_ptr<CBaseControl> window(new CBaseControl());
    window->Create(&manager, manager.GetRootDesktop(), 10, 10, 100, 80, "",
                   StyleVisible | StyleSunkenEdge | StyleSizingBorder | StyleCaption | StyleCaptionButtons, 0);
    window->SetState(StateCaptionButton3);
    screen.graphics.ClearRecord();
    manager.Render();

    const std::vector<std::string> expected = {
        "Frame3D(0,0,100,80,1,0)",
        "CaptionBar(3,3,97,21,1,0)",
        "FrameControl(83,5,95,14,1,0x200)",
        "FrameControl(69,5,81,14,1,0x2)",
        "FrameControl(57,5,69,14,1,0x3)",
    };
    EXPECT_EQ(calls, expected);
    const std::vector<SDrawnQuad> border = {
        {12, 12, 108, 13, 0xFFC8D0D4u},
        {12, 12, 13, 88, 0xFFC8D0D4u},
        {107, 12, 108, 88, 0xFFC8D0D4u},
        {12, 87, 108, 88, 0xFFC8D0D4u},
    };
    EXPECT_EQ(screen.Quads(), border);
    // The hit test measures the buttons through the same drawing.
    EXPECT_EQ(window->HitTest(90, 6), HitCaptionButton3);
}

} // namespace
