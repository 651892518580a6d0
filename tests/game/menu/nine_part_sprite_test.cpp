#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/NinePartSprite.h"
#include "tests/game/menu/NinePartFrames.h"
#include "tests/support/LogCapture.h"

namespace {


using NinePartTest::SQuad;

class NinePartSpriteTest : public NinePartTest::CFramesFolderTest {
protected:
    // Column widths 4, 8, 6 and row heights 3, 5, 2.
    void SetUp() override
    {
        CFramesFolderTest::SetUp();
        LoadFrames({NinePartTest::Frames("nine", {4, 8, 6}, {3, 5, 2}),
                    NinePartTest::Frames("eight", {4, 8, 6}, {3, 5, 2}, 8),
                    NinePartTest::Frames("thin edges", {4, 0, 6}, {3, 0, 2})},
                   32, 320, 240);
    }

    std::vector<SQuad> Draw(const char* name, int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        return Recorded([&] {
            Ostrel::Graphics::CSpriteBatch batch(*m_graphics, false);
            DrawScaled9PartsSprite(batch, *Sprite(name), left, top, right, bottom, false, Ostrel::CColor(0xFFFFFFFFu));
            EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0) << "flushed";
        });
    }
};

TEST_F(NinePartSpriteTest, CornersKeepTheirSizeAndEdgesStretch)
{
    const std::vector<SQuad> expected = {
        {10, 20, 14, 23}, {14, 20, 34, 23}, {34, 20, 40, 23},
        {10, 23, 14, 48}, {14, 23, 34, 48}, {34, 23, 40, 48},
        {10, 48, 14, 50}, {14, 48, 34, 50}, {34, 48, 40, 50},
    };
    EXPECT_EQ(Draw("nine", 10, 20, 40, 50), expected);
}

TEST_F(NinePartSpriteTest, ARectangleLowerThanTheRowsShrinksThemToFit)
{
    // Height 4 against rows of 3 + 2: the top row becomes 2 high (scale 2/3), the bottom one 1,
    // which leaves 1 pixel for the middle row; the bottom row draws at the top row's scale.
    const float third = 2.0f / 3.0f;
    const std::vector<SQuad> expected = {
        {0, 0, 4, 2}, {4, 0, 24, 2}, {24, 0, 30, 2},
        {0, 2, 4, 3}, {4, 2, 24, 3}, {24, 2, 30, 3},
        {0, 3, 4, 3 + 2 * third}, {4, 3, 24, 3 + 2 * third}, {24, 3, 30, 3 + 2 * third},
    };
    const std::vector<SQuad> drawn = Draw("nine", 0, 0, 30, 4);
    ASSERT_EQ(drawn.size(), expected.size());
    for (size_t index = 0; index < drawn.size(); ++index) {
        EXPECT_NEAR(drawn[index].bottom, expected[index].bottom, 1e-4) << index;
        EXPECT_EQ(drawn[index].top, expected[index].top) << index;
        EXPECT_EQ(drawn[index].left, expected[index].left) << index;
    }
}

TEST_F(NinePartSpriteTest, DamagedSpritesAndEmptyRectanglesDrawOnlyWhatIsThere)
{
    // Zero-size edge frames: only the four corners.
    EXPECT_EQ(Draw("thin edges", 0, 0, 30, 30),
              (std::vector<SQuad>{{0, 0, 4, 3}, {24, 0, 30, 3}, {0, 28, 4, 30}, {24, 28, 30, 30}}));
    // Negative and zero sizes count as 0: the rows shrink to nothing, and the loop ends.
    EXPECT_TRUE(Draw("nine", 50, 50, 10, 10).empty());
    EXPECT_TRUE(Draw("nine", 0, 0, 0, 0).empty());
    // Fewer than nine frames: nothing, with a warning.
    OstrelTest::CLogCapture log;
    EXPECT_TRUE(Draw("eight", 0, 0, 30, 30).empty());
    EXPECT_TRUE(log.Contains("WARNING: 9-part sprite has 8 frames"));
}

TEST_F(NinePartSpriteTest, SizesSnapToWholeTilesAndNeverUnderTheCorners)
{
    const struct {
        int32_t width;
        int32_t height;
        int32_t tiledWidth;
        int32_t tiledHeight;
        int32_t minWidth;
        int32_t minHeight;
    } cases[] = {
        {30, 30, 34, 30, 30, 30},
        {5, 2, 10, 5, 10, 5},
        {-100, -100, 10, 5, 10, 5},
        {18, 10, 18, 10, 18, 10},
    };
    for (const auto& item : cases) {
        int32_t width = item.width;
        int32_t height = item.height;
        GetTiled9PartsSize(*Sprite("nine"), width, height);
        EXPECT_EQ(width, item.tiledWidth) << item.width;
        EXPECT_EQ(height, item.tiledHeight) << item.height;
        width = item.width;
        height = item.height;
        GetMin9PartsSize(*Sprite("nine"), width, height);
        EXPECT_EQ(width, item.minWidth) << item.width;
        EXPECT_EQ(height, item.minHeight) << item.height;
    }
    // Zero-size tiles add no tiles instead of dividing by zero.
    int32_t width = 100;
    int32_t height = 100;
    GetTiled9PartsSize(*Sprite("thin edges"), width, height);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(height, 5);
}

} // namespace
