// The screen fader alone: the rise to black that ends on its target, the fall to clear, a cancel
// mid-fade, and the veil colour's alpha byte; the veil drawn over the screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/graphics/RecordingGraphics.h"
#include "game/app/ScreenFader.h"
#include "game/app/ScreenFill.h"

namespace {

// Steps until the fade reports its end, at most `limit`.
int StepsToEnd(CScreenFader& fader, float step, int limit = 1000)
{
    for (int steps = 1; steps <= limit; ++steps) {
        if (fader.Advance(step)) {
            return steps;
        }
    }
    return -1;
}

TEST(ScreenFader, AFadeOutRisesToBlackAndKeepsItsTargetForTheSwitch)
{
    CScreenFader fader;
    fader.SetDuration(1.5f);
    fader.FadeOutTo(4);
    EXPECT_TRUE(fader.IsActive());
    EXPECT_TRUE(fader.IsRising());
    EXPECT_EQ(fader.GetAlpha(), 0.0f);

    EXPECT_FALSE(fader.Advance(0.75f));
    EXPECT_FLOAT_EQ(fader.GetProgress(), 0.5f);
    EXPECT_FLOAT_EQ(fader.GetAlpha(), 0.5f);
    // Exactly at the end is not yet past it; the next step ends the fade, clamped.
    EXPECT_FALSE(fader.Advance(0.75f));
    EXPECT_TRUE(fader.Advance(0.1f));
    EXPECT_FALSE(fader.IsActive());
    EXPECT_EQ(fader.GetProgress(), 1.0f);
    EXPECT_EQ(fader.GetAlpha(), 1.0f);
    EXPECT_EQ(fader.GetTarget(), 4);
    // An ended fade stands still.
    EXPECT_FALSE(fader.Advance(0.5f));
    EXPECT_EQ(fader.GetAlpha(), 1.0f);
}

TEST(ScreenFader, AFadeInFallsFromBlackToClearWithoutATarget)
{
    CScreenFader fader;
    fader.SetDuration(2.0f);
    fader.FadeIn();
    EXPECT_TRUE(fader.IsActive());
    EXPECT_FALSE(fader.IsRising());
    EXPECT_EQ(fader.GetAlpha(), 1.0f);
    EXPECT_EQ(StepsToEnd(fader, 0.25f), 9);
    EXPECT_EQ(fader.GetProgress(), 0.0f);
    EXPECT_EQ(fader.GetAlpha(), 0.0f);
    EXPECT_EQ(fader.GetTarget(), CScreenFader::NO_TARGET);
}

TEST(ScreenFader, ACancelStopsTheFadeWhereItIsAndForgetsTheTarget)
{
    CScreenFader fader;
    fader.FadeOutTo(2);
    fader.Advance(0.25f);
    fader.Cancel();
    EXPECT_FALSE(fader.IsActive());
    EXPECT_EQ(fader.GetTarget(), CScreenFader::NO_TARGET);
    EXPECT_FLOAT_EQ(fader.GetAlpha(), 0.25f);
    EXPECT_FALSE(fader.Advance(1.0f));
    EXPECT_FLOAT_EQ(fader.GetAlpha(), 0.25f);
}

TEST(ScreenFader, TheVeilTakesTheAlphaByteAndKeepsItsColour)
{
    struct SCase {
        float progress;
        uint32_t colour;
        uint32_t expected;
    };
    const SCase cases[] = {
        {0.0f, 0xFF000000u, 0x00000000u},
        {0.5f, 0xFF000000u, 0x7F000000u},
        {1.0f, 0x00123456u, 0xFF123456u},
    };
    for (const SCase& entry : cases) {
        CScreenFader fader;
        fader.SetColour(entry.colour);
        fader.FadeOutTo(1);
        fader.Advance(entry.progress);
        EXPECT_EQ(fader.OverlayColour(), entry.expected) << entry.progress;
        EXPECT_EQ(fader.GetColour(), entry.expected);
    }
}

// A veil with no cover leaves the screen as it was and is not drawn; any cover draws one rectangle.
TEST(ScreenFader, TheVeilIsDrawnOnlyWhereItCoversTheScreen)
{
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.EditDisplayMode().displayWidth = 1024;
    graphics.EditDisplayMode().displayHeight = 768;
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    graphics.SetRecording(true);
    const struct {
        uint32_t colour;
        size_t draws;
    } cases[] = {{0x00000000u, 0}, {0x00FFFFFFu, 0}, {0x01000000u, 1}, {0xFF000000u, 1}};
    for (const auto& entry : cases) {
        const size_t before = graphics.GetDraws().size();
        FillScreenRect(graphics, 1024, 768, entry.colour);
        EXPECT_EQ(graphics.GetDraws().size() - before, entry.draws) << std::hex << entry.colour;
    }
}

} // namespace
