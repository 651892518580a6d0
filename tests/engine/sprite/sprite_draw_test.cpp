#include <gtest/gtest.h>

#include <limits>

#include "engine/graphics/RecordingGraphics.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteAnimation.h"

namespace {

using Ostrel::CColor;
using namespace Ostrel::Graphics;

TEST(SpriteAnimationTest, TimeToFrame)
{
    struct SCase {
        SAnimTiming timing;
        float seconds;
        int expected;
    };
    const SAnimTiming twice{4, 10.0f, 2, false, false};
    const SAnimTiming reversed{4, 10.0f, 2, true, false};
    const SAnimTiming once{4, 10.0f, 1, false, false};
    const SAnimTiming pingPongOnce{4, 10.0f, 1, false, true};
    const SAnimTiming endless{4, 10.0f, 0, false, false};
    const SAnimTiming empty{0, 10.0f, 0, false, false};
    const SCase cases[] = {
        {twice, 0.35f, 3},        {twice, 0.45f, 0},       {twice, 0.79f, 3},        {twice, 0.8f, -1},
        {reversed, 0.0f, 3},      {reversed, 0.35f, 0},    {reversed, 0.8f, -1},     {once, 0.39f, 3},
        {once, 0.4f, -1},         {pingPongOnce, 0.4f, 3}, {pingPongOnce, 0.75f, 0}, {pingPongOnce, 0.8f, -1},
        {endless, 1000.05f, 0},   {endless, -1.0f, 0},     {empty, 1.0f, -1},        {endless, 1e30f, 0},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(GetAnimFrameAtTime(test.timing, test.seconds), test.expected)
            << test.timing.repeatCount << " " << test.seconds;
    }
}

// The colour order is the back end's to choose; the tests pick both.
class CColorOrderGraphics : public CRecordingGraphics {
public:
    using CRecordingGraphics::SetNativeColorOrder;
};

class CBareSpriteTest : public ::testing::Test {
protected:
    CColorOrderGraphics m_graphics;
    CSprite m_sprite{m_graphics};
};

TEST_F(CBareSpriteTest, FramesOfABareSpriteStayAtZero)
{
    m_sprite.SetFrameWrapped(-1);
    EXPECT_EQ(m_sprite.GetFrameIndex(), 0);
    m_sprite.SetFrameIndex(5);
    EXPECT_EQ(m_sprite.GetFrameIndex(), 0);
    EXPECT_FALSE(m_sprite.IsComposite(m_sprite.GetDefaultItem()));
}

TEST_F(CBareSpriteTest, QuadCornersUvsAndColours)
{
    CSpriteDrawItem item = m_sprite.GetDefaultItem();
    item.x = 10.0f;
    item.y = 20.0f;
    item.scaleX = 4.0f;
    item.scaleY = 2.0f;
    item.flags = SpriteMirrorX;
    item.colors[0] = CColor(0xFF0000FFu);
    item.colors[3] = CColor(0x80FF0000u);
    m_graphics.SetNativeColorOrder(false);
    SSpriteVertex quad[4];
    ASSERT_TRUE(m_sprite.EmitQuad(SSpriteQuadState(m_graphics), item, quad));
    const float expected[4][4] = {{10, 20, 1, 0}, {14, 20, 0, 0}, {14, 22, 0, 1}, {10, 22, 1, 1}};
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_FLOAT_EQ(quad[corner].x, expected[corner][0]) << corner;
        EXPECT_FLOAT_EQ(quad[corner].y, expected[corner][1]) << corner;
        EXPECT_FLOAT_EQ(quad[corner].u, expected[corner][2]) << corner;
        EXPECT_FLOAT_EQ(quad[corner].v, expected[corner][3]) << corner;
    }
    EXPECT_EQ(quad[0].color, 0xFFFF0000u);
    EXPECT_EQ(quad[2].color, 0x800000FFu);
}

TEST_F(CBareSpriteTest, GlobalAlphaCentringAndClipping)
{
    CSpriteDrawItem item = m_sprite.GetDefaultItem();
    item.x = 10.0f;
    item.y = 10.0f;
    item.scaleX = 8.0f;
    item.scaleY = 8.0f;
    item.centred = 1;
    item.clip = 1;
    item.clipRect[0] = 0.0f;
    item.clipRect[1] = 0.0f;
    item.clipRect[2] = 10.0f;
    item.clipRect[3] = 100.0f;
    m_graphics.SetNativeColorOrder(true);
    m_graphics.SetGlobalAlpha(0.5f);
    SSpriteVertex quad[4];
    ASSERT_TRUE(m_sprite.EmitQuad(SSpriteQuadState(m_graphics), item, quad));
    EXPECT_FLOAT_EQ(quad[0].x, 6.0f);
    EXPECT_FLOAT_EQ(quad[2].x, 10.0f);
    EXPECT_FLOAT_EQ(quad[2].u, 0.5f);
    EXPECT_FLOAT_EQ(quad[1].u, 0.5f);
    EXPECT_EQ(quad[0].color, 0x7FFFFFFFu);

    m_graphics.SetGlobalAlpha(std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE(m_sprite.EmitQuad(SSpriteQuadState(m_graphics), item, quad));
    EXPECT_EQ(quad[0].color, 0xFFFFFFFFu);

    item.x = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(m_sprite.EmitQuad(SSpriteQuadState(m_graphics), item, quad));
    item.x = 10.0f;
    item.scaleX = 0.0f;
    EXPECT_FALSE(m_sprite.EmitQuad(SSpriteQuadState(m_graphics), item, quad));
}

} // namespace
