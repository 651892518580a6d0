// The quads of single items of a real sprite sheet: piece offsets, flips, crops, centring, snapping,
// matrix mode, rotation, skew, clipping, culling and the view transform.
#include "SpriteDrawFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>

using namespace SprTest;
using namespace Ostrel::Graphics;
using Ostrel::CMatrix23;

namespace {

class SpriteQuadTest : public CSpriteSheetTest {
protected:
    // The "block" item at (100, 50) as the test changes it.
    CSpriteDrawItem BlockAt100x50(const std::function<void(CSpriteDrawItem&)>& change = nullptr)
    {
        CSpriteDrawItem item = Sprite("block").GetDefaultItem();
        item.x = 100.0f;
        item.y = 50.0f;
        if (change) {
            change(item);
        }
        return item;
    }

    bool Emit(const CSpriteDrawItem& item, SSpriteVertex* quad)
    {
        return static_cast<const ISprite*>(item.sprite)->EmitQuad(SSpriteQuadState(*m_graphics), item, quad);
    }
};

TEST_F(SpriteQuadTest, CornersAndTextureCoordinatesOfOnePiece)
{
    // The piece is 8 x 4 texels at (0, 0) of the sheet, placed at (2, 1) in a 16 x 8 frame.
    const float u1 = 8 * kTexelU;
    const float v1 = 4 * kTexelV;
    struct SCase {
        const char* name;
        std::function<void(CSpriteDrawItem&)> change;
        SCorners expected;
    };
    const SCase cases[] = {
        {"piece offset", nullptr, Box(102, 51, 110, 55, 0, 0, u1, v1)},
        {"flip x mirrors the piece inside the frame", [](CSpriteDrawItem& item) { item.flags = SpriteMirrorX; },
         Box(106, 51, 114, 55, u1, 0, 0, v1)},
        {"flip y", [](CSpriteDrawItem& item) { item.flags = SpriteMirrorY; }, Box(102, 53, 110, 57, 0, v1, u1, 0)},
        {"piece offset ignored", [](CSpriteDrawItem& item) { item.frameBox = 0; }, Box(100, 50, 108, 54, 0, 0, u1, v1)},
        {"centred on the frame", [](CSpriteDrawItem& item) { item.centred = 1; }, Box(94, 47, 102, 51, 0, 0, u1, v1)},
        {"centred and scaled",
         [](CSpriteDrawItem& item) {
             item.centred = 1;
             item.scaleX = 2.0f;
             item.scaleY = 3.0f;
         },
         Box(88, 41, 104, 53, 0, 0, u1, v1)},
        {"a box narrower than the frame crops the piece on the right",
         [](CSpriteDrawItem& item) {
             item.width = 6.0f;
             item.height = 8.0f;
         },
         Box(102, 51, 106, 55, 0, 0, 4 * kTexelU, v1)},
        {"snapped from unrounded corners",
         [](CSpriteDrawItem& item) {
             item.x = 100.4f;
             item.y = 50.6f;
             item.scaleX = 1.5f;
             item.scaleY = 1.5f;
             item.flags = SpriteSnap;
         },
         Box(103, 52, 115, 58, 0, 0, u1, v1)},
        {"matrix mode maps the unscaled centred corners",
         [](CSpriteDrawItem& item) {
             item.centred = 1;
             item.flags = SpriteUseMatrix;
             item.scaleX = 5.0f;
             const float matrix[6] = {2.0f, 0.0f, 10.0f, 0.0f, 3.0f, 20.0f};
             std::copy(std::begin(matrix), std::end(matrix), item.matrix);
         },
         Box(198, 161, 214, 173, 0, 0, u1, v1)},
        {"a quarter turn places the frame by its centre and turns about the position",
         [](CSpriteDrawItem& item) { item.angle = static_cast<float>(M_PI / 2); },
         SCorners{{{103, 44}, {103, 52}, {99, 52}, {99, 44}}, {{0, 0}, {u1, 0}, {u1, v1}, {0, v1}}}},
        {"a quarter turn about the pivot",
         [](CSpriteDrawItem& item) {
             item.angle = static_cast<float>(M_PI / 2);
             item.pivotX = 4.0f;
         },
         SCorners{{{107, 40}, {107, 48}, {103, 48}, {103, 40}}, {{0, 0}, {u1, 0}, {u1, v1}, {0, v1}}}},
        {"skew x shears by y about the pivot",
         [](CSpriteDrawItem& item) {
             item.skewX = std::atan(0.5f);
             item.pivotY = 51.0f;
         },
         SCorners{{{102, 51}, {110, 51}, {112, 55}, {104, 55}}, {{0, 0}, {u1, 0}, {u1, v1}, {0, v1}}}},
        {"skew y shears by x about the pivot",
         [](CSpriteDrawItem& item) {
             item.skewY = std::atan(0.25f);
             item.pivotX = 102.0f;
         },
         SCorners{{{102, 51}, {110, 53}, {110, 57}, {102, 55}}, {{0, 0}, {u1, 0}, {u1, v1}, {0, v1}}}},
        {"the clip rectangle cuts both sides and moves the texture coordinates",
         [](CSpriteDrawItem& item) {
             item.clip = 1;
             const float rect[4] = {104.0f, 0.0f, 4.0f, 54.0f};
             std::copy(std::begin(rect), std::end(rect), item.clipRect);
         },
         Box(104, 51, 108, 54, 2 * kTexelU, 0, 6 * kTexelU, 3 * kTexelV)},
        {"a rotated item is not clipped",
         [](CSpriteDrawItem& item) {
             item.angle = static_cast<float>(M_PI / 2);
             item.clip = 1;
             const float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
             std::copy(std::begin(rect), std::end(rect), item.clipRect);
         },
         SCorners{{{103, 44}, {103, 52}, {99, 52}, {99, 44}}, {{0, 0}, {u1, 0}, {u1, v1}, {0, v1}}}},
        {"the offset is added last",
         [](CSpriteDrawItem& item) {
             item.translationX = 5.0f;
             item.translationY = -50.0f;
         },
         Box(107, 1, 115, 5, 0, 0, u1, v1)},
    };
    for (const SCase& test : cases) {
        SSpriteVertex quad[4];
        ASSERT_TRUE(Emit(BlockAt100x50(test.change), quad)) << test.name;
        ExpectCorners(quad, test.expected, test.name);
    }
}

TEST_F(SpriteQuadTest, NothingToDraw)
{
    struct SCase {
        const char* name;
        std::function<void(CSpriteDrawItem&)> change;
    };
    const SCase cases[] = {
        {"a crop past the piece", [](CSpriteDrawItem& item) { item.sourceX = 10.0f; }},
        {"a box that ends before the piece starts",
         [](CSpriteDrawItem& item) {
             item.width = 1.0f;
             item.height = 8.0f;
         }},
        {"clipped away",
         [](CSpriteDrawItem& item) {
             item.clip = 1;
             const float rect[4] = {0.0f, 0.0f, 50.0f, 50.0f};
             std::copy(std::begin(rect), std::end(rect), item.clipRect);
         }},
        {"a frame past the last", [](CSpriteDrawItem& item) { item.animation = 1; }},
        {"a piece past the last", [](CSpriteDrawItem& item) { item.frame = 1; }},
        {"right of the view", [](CSpriteDrawItem& item) { item.x = kViewWidth - 1.0f; }},
        {"above the view", [](CSpriteDrawItem& item) { item.y = -5.5f; }},
        {"moved out of the view by its offset", [](CSpriteDrawItem& item) { item.translationX = 300.0f; }},
    };
    for (const SCase& test : cases) {
        SSpriteVertex quad[4];
        EXPECT_FALSE(Emit(BlockAt100x50(test.change), quad)) << test.name;
    }
    CSpriteDrawItem empty = Sprite("empty").GetDefaultItem();
    SSpriteVertex quad[4];
    EXPECT_FALSE(Emit(empty, quad));
}

TEST_F(SpriteQuadTest, CullingFollowsTheViewAndItsSwitches)
{
    SSpriteVertex quad[4];
    // Touching the left edge is still on screen.
    EXPECT_TRUE(Emit(BlockAt100x50([](CSpriteDrawItem& item) { item.x = -10.0f; }), quad));
    EXPECT_FALSE(Emit(BlockAt100x50([](CSpriteDrawItem& item) { item.x = -10.5f; }), quad));

    const CSpriteDrawItem offScreen = BlockAt100x50([](CSpriteDrawItem& item) { item.x = 400.0f; });
    const CSpriteDrawItem matrixMode = BlockAt100x50([](CSpriteDrawItem& item) {
        item.x = 400.0f;
        item.centred = 1;
        item.flags = SpriteUseMatrix;
        item.matrix[0] = item.matrix[4] = 1.0f;
    });
    const CSpriteDrawItem rotated = BlockAt100x50([](CSpriteDrawItem& item) {
        item.x = 400.0f;
        item.angle = 1.0f;
    });
    EXPECT_TRUE(Emit(matrixMode, quad));
    EXPECT_TRUE(Emit(rotated, quad));

    m_graphics->SetViewCulling(false);
    ASSERT_TRUE(Emit(offScreen, quad));
    EXPECT_FLOAT_EQ(quad[0].x, 402.0f);
    m_graphics->SetViewCulling(true);

    // Zoomed in twice: the view covers 160 x 120 drawing units and every corner is scaled.
    CMatrix23 zoom;
    zoom.m[0][0] = 2.0f;
    zoom.m[1][1] = 2.0f;
    m_graphics->SetTransform(zoom);
    EXPECT_FALSE(Emit(BlockAt100x50([](CSpriteDrawItem& item) { item.x = 170.0f; }), quad));
    ASSERT_TRUE(Emit(BlockAt100x50([](CSpriteDrawItem& item) { item.translationX = 10.0f; }), quad));
    ExpectCorners(quad, Box(224, 102, 240, 110, 0, 0, 8 * kTexelU, 4 * kTexelV), "zoomed");

    // A turned view cannot cull: everything is drawn and turned.
    CMatrix23 turn;
    turn.m[0][1] = -1.0f;
    turn.m[1][0] = 1.0f;
    m_graphics->SetTransform(turn);
    EXPECT_FALSE(m_graphics->IsViewCullingOn());
    ASSERT_TRUE(Emit(offScreen, quad));
    EXPECT_FLOAT_EQ(quad[0].x, -51.0f);
    EXPECT_FLOAT_EQ(quad[0].y, 402.0f);
}

TEST_F(SpriteQuadTest, ViewRectTakesTheBackBufferThroughTheInverseTransform)
{
    const SRectF plain = m_graphics->GetViewRect();
    EXPECT_EQ(plain.right, static_cast<float>(kViewWidth));
    EXPECT_EQ(plain.bottom, static_cast<float>(kViewHeight));
    CMatrix23 transform;
    transform.m[0][0] = 2.0f;
    transform.m[1][1] = 4.0f;
    transform.m[0][2] = 20.0f;
    transform.m[1][2] = -40.0f;
    m_graphics->SetTransform(transform);
    const SRectF view = m_graphics->GetViewRect();
    EXPECT_FLOAT_EQ(view.left, -10.0f);
    EXPECT_FLOAT_EQ(view.top, 10.0f);
    EXPECT_FLOAT_EQ(view.right, 150.0f);
    EXPECT_FLOAT_EQ(view.bottom, 70.0f);
}

TEST_F(SpriteQuadTest, CornerColoursGoRoundTheQuad)
{
    CSpriteDrawItem item = BlockAt100x50();
    item.colors[0] = Ostrel::CColor(0xFF000001u);
    item.colors[1] = Ostrel::CColor(0xFF000002u);
    item.colors[2] = Ostrel::CColor(0xFF000003u);
    item.colors[3] = Ostrel::CColor(0x80000004u);
    SSpriteVertex quad[4];
    ASSERT_TRUE(Emit(item, quad));
    EXPECT_EQ(quad[0].color, 0xFF000001u);
    EXPECT_EQ(quad[1].color, 0xFF000002u);
    EXPECT_EQ(quad[2].color, 0x80000004u);
    EXPECT_EQ(quad[3].color, 0xFF000003u);
}

// A bare-texture sprite builds its quads on a path of its own; a frame of one piece that is the whole
// texture takes the general path and must come out the same, byte for byte.
TEST_F(SpriteQuadTest, BareTextureQuadsMatchAOnePieceFrameOfTheWholeTexture)
{
    SprTool::SDocument document = MakeSheetDocument();
    document.sprites = {OneFrameSprite("whole", 32, 16, {Piece(0, 0, 32, 16, 0, 0, 2)})};
    WriteDocument("whole.spr", document);
    const Ostrel::ref_ptr<SprFile::CSprFile> file = m_local->LoadSprFileNow("whole.spr");
    CSprite& framed = *file->GetSprite("whole", true);
    CSpriteDrawItem resolved = framed.GetDefaultItem();
    ASSERT_TRUE(framed.ResolveFrame(resolved));
    ASSERT_TRUE(resolved.texture);
    const std::unique_ptr<CSprite> bare = CreateTextureSprite(*resolved.texture);
    ASSERT_TRUE(bare->IsBareTexture());
    ASSERT_FALSE(framed.IsBareTexture());

    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase {
        const char* name;
        std::function<void(CSpriteDrawItem&)> change;
    };
    const SCase cases[] = {
        {"plain", nullptr},
        {"mirrored both ways", [](CSpriteDrawItem& item) { item.flags = SpriteMirrorX | SpriteMirrorY; }},
        {"snapped", [](CSpriteDrawItem& item) {
             item.x = 100.4f;
             item.y = 50.6f;
             item.scaleX = 1.3f;
             item.flags = SpriteSnap | SpriteMirrorX;
         }},
        {"centred and scaled", [](CSpriteDrawItem& item) {
             item.centred = 1;
             item.scaleX = 2.0f;
             item.scaleY = 0.5f;
         }},
        {"turned inside out", [](CSpriteDrawItem& item) { item.scaleX = -1.0f; }},
        {"source offset and box", [](CSpriteDrawItem& item) {
             item.sourceX = 4.0f;
             item.sourceY = -2.0f;
             item.width = 8.0f;
             item.height = 8.0f;
         }},
        {"box larger than the texture, centred", [](CSpriteDrawItem& item) {
             item.width = 48.0f;
             item.height = 20.0f;
             item.centred = 1;
         }},
        {"source offset with the frame's own size", [](CSpriteDrawItem& item) {
             item.sourceX = 3.0f;
             item.height = 10.0f;
         }},
        {"no frame box", [](CSpriteDrawItem& item) {
             item.frameBox = 0;
             item.flags = SpriteMirrorY;
         }},
        {"offset", [](CSpriteDrawItem& item) {
             item.translationX = 5.0f;
             item.translationY = -50.0f;
         }},
        {"clipped on two sides", [](CSpriteDrawItem& item) {
             item.clip = 1;
             const float rect[4] = {104.0f, 0.0f, 20.0f, 58.0f};
             std::copy(std::begin(rect), std::end(rect), item.clipRect);
         }},
        {"clipped away", [](CSpriteDrawItem& item) {
             item.clip = 1;
             const float rect[4] = {0.0f, 0.0f, 50.0f, 50.0f};
             std::copy(std::begin(rect), std::end(rect), item.clipRect);
         }},
        {"right of the view", [](CSpriteDrawItem& item) { item.x = 400.0f; }},
        {"above the view by its offset", [](CSpriteDrawItem& item) { item.translationY = -80.0f; }},
        {"an empty box", [](CSpriteDrawItem& item) {
             item.width = 0.0f;
             item.height = 8.0f;
         }},
        {"not a number", [nan](CSpriteDrawItem& item) { item.y = nan; }},
    };
    CMatrix23 zoom;
    zoom.m[0][0] = 2.0f;
    zoom.m[1][1] = 2.0f;
    zoom.m[0][2] = -30.0f;
    zoom.m[1][2] = 10.0f;
    const std::function<void()> states[] = {
        [] {},
        [this] {
            m_graphics->SetViewCulling(false);
            m_graphics->SetGlobalAlpha(0.5f);
            m_graphics->SetColorOrderNative(false);
        },
        [this, &zoom] { m_graphics->SetTransform(zoom); },
    };
    for (size_t state = 0; state < std::size(states); ++state) {
        states[state]();
        for (const SCase& test : cases) {
            CSpriteDrawItem item = bare->GetDefaultItem();
            item.x = 100.0f;
            item.y = 50.0f;
            item.colors[0] = Ostrel::CColor(0xFF102030u);
            item.colors[1] = Ostrel::CColor(0x80405060u);
            item.colors[2] = Ostrel::CColor(0x40708090u);
            item.colors[3] = Ostrel::CColor(0xC0A0B0C0u);
            if (test.change) {
                test.change(item);
            }
            CSpriteDrawItem framedItem = item;
            framedItem.sprite = &framed;
            SSpriteVertex fast[4];
            SSpriteVertex general[4];
            const bool fastDrawn = Emit(item, fast);
            const bool generalDrawn = Emit(framedItem, general);
            const std::string what = std::string(test.name) + " in state " + std::to_string(state);
            ASSERT_EQ(fastDrawn, generalDrawn) << what;
            if (fastDrawn) {
                EXPECT_EQ(std::memcmp(fast, general, sizeof(fast)), 0) << what;
            }
        }
    }
}

} // namespace
