/*
 * Drives CSpriteBatch against a recording device and compares the exact calls, vertex bytes and
 * queue counts that come out. Pushed sprites wait in the device's queue until Flush, a full buffer
 * or the end of a batch's scope turns them into quads and draws; many tests open a block just to
 * get that last flush. Stub sprites remember the items they emitted, so expected quads can be
 * built from the same items. The device keeps its record, its count of written quad vertices and
 * its queue from one batch to the next, so tests that run several frames clear or reset what they
 * compare.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "GraphicsTestSupport.h"
#include "engine/foundation/Exception.h"

namespace Ostrel::Graphics::Testing {
namespace {

// The calls between the binding of a texture and the draw that follows it.
std::vector<std::string> StateCallsBeforeDraw(const CRecordingGraphics& graphics, const std::string& texture)
{
    // Collecting starts at the binding and stops at the first draw after it, so a later run with
    // the same texture is not looked at. A texture that was never bound also gives an empty list,
    // just like a run that needed no state change.
    std::vector<std::string> between;
    bool inside = false;
    for (const std::string& call : graphics.GetCalls()) {
        if (call == "SetTextures(0, " + texture + ")") {
            inside = true;
        } else if (inside && call.rfind("DrawPrimitives", 0) == 0) {
            break;
        } else if (inside) {
            between.push_back(call);
        }
    }
    return between;
}

// GoogleTest builds a new fixture for each test, so the record, queue and ring position start
// fresh per test, but not per case inside a loop.
class SpriteBatchTest : public CGraphicsFixtureBase, public ::testing::Test {};

// The using declarations make the two members public, so a loop can create a complete device for
// each case instead of sharing the fixture's.
struct CFreshGraphics : CGraphicsFixtureBase {
    using CGraphicsFixtureBase::m_graphics;
    using CGraphicsFixtureBase::MakeTexture;
};

TEST_F(SpriteBatchTest, FrameDrawsSortedRunsCallByCallAndByteByByte)
{
    const ref_ptr<CTexture> first = MakeTexture();
    const ref_ptr<CTexture> second = MakeTexture();
    CStubSprite wide(32.0f, 16.0f, first);
    CStubSprite small(8.0f, 8.0f, second);
    {
        // Closing this block flushes the batch; the calls below are recorded only then.
        CSpriteBatch batch(m_graphics, true);
        batch.AddSprite(&wide, 10, 20, 1.0f, 1.0f, CColor(0x80FFFFFFu));
        batch.AddSpriteWithFlags(&small, 5, 5, 2.0f, 2.0f, CColor(0xFF0000FFu), SpriteBlendAdditive);
        batch.AddSprite(&wide, 50, 60, 1.0f, 1.0f, CColor(0xFF00FF00u));
    }

    const std::string vb = QuadBufferName();
    // Three quads of 4 vertices at 24 bytes each give the 288 bytes locked. Sorting brings the
    // first and third push together as quads 0 and 1, and the second push becomes quad 2. The
    // additive run changes only the blend factors, because blending is already switched on and the
    // filter stays the same.
    const std::vector<std::string> expected = {
        "Lock(" + vb + ", 0, 288, discard)",
        "Unlock(" + vb + ")",
        "SetTextures(0, " + NameOf(first) + ")",
        "gSwitch(3, 1)",
        "SetBlendFactors(5, 6, 0)",
        "SetTextureFilter(0, 1, 1, 1, 0)",
        "DrawPrimitives(7, " + vb + ", 0, 2, null)",
        "SetTextures(0, " + NameOf(second) + ")",
        "SetBlendFactors(2, 2, 0)",
        "DrawPrimitives(7, " + vb + ", 2, 1, null)",
    };
    EXPECT_EQ(m_graphics.GetCalls(), expected);

    // The sorted draws carry the quads of the pushed items in push order within each run.
    ASSERT_EQ(m_graphics.GetDraws().size(), 2u);
    // The wide sprite was pushed twice, so its two items together make up the first draw, although
    // another sprite was pushed between them.
    ASSERT_EQ(wide.GetEmitted().size(), 2u);
    std::vector<SSpriteVertex> firstRun = wide.ExpectedQuad(m_graphics, wide.GetEmitted()[0]);
    const std::vector<SSpriteVertex> secondItem = wide.ExpectedQuad(m_graphics, wide.GetEmitted()[1]);
    firstRun.insert(firstRun.end(), secondItem.begin(), secondItem.end());
    EXPECT_TRUE(SameVertices(VerticesOf(m_graphics.GetDraws()[0].vertexBytes), firstRun));
    EXPECT_TRUE(SameVertices(VerticesOf(m_graphics.GetDraws()[1].vertexBytes),
                             small.ExpectedQuad(m_graphics, small.GetEmitted()[0])));

    // Corner 0 is the top left and corner 2 the bottom right: 10 + 32 = 42 and 20 + 16 = 36.
    const std::vector<SSpriteVertex> drawn = VerticesOf(m_graphics.GetDraws()[0].vertexBytes);
    EXPECT_EQ(drawn[0].x, 10.0f);
    EXPECT_EQ(drawn[0].y, 20.0f);
    EXPECT_EQ(drawn[2].x, 42.0f);
    EXPECT_EQ(drawn[2].y, 36.0f);
    EXPECT_EQ(drawn[0].color, 0x80FFFFFFu);
    // The flush advances the count by 3 quads of 4 vertices and empties the queue.
    EXPECT_EQ(m_graphics.GetQuadVerticesWritten(), 12);
    EXPECT_EQ(m_graphics.GetQueuedSpriteCount(), 0);
}

TEST_F(SpriteBatchTest, VertexColoursHaveRedAndBlueExchangedWithoutNativeOrder)
{
    m_graphics.SetColorOrderNative(false);
    CStubSprite sprite(4.0f, 4.0f, MakeTexture());
    {
        CSpriteBatch batch(m_graphics, false);
        batch.AddSprite(&sprite, 0, 0, 1.0f, 1.0f, CColor(0x80332211u));
    }
    ASSERT_EQ(m_graphics.GetDraws().size(), 1u);
    // 0x33 and 0x11 trade places, while alpha 0x80 and green 0x22 stay where they are.
    EXPECT_EQ(VerticesOf(m_graphics.GetDraws()[0].vertexBytes)[0].color, 0x80112233u);
}

TEST_F(SpriteBatchTest, QueueFlushesWhenItAndTheWrittenQuadsFillTheBuffer)
{
    CStubSprite sprite(4.0f, 4.0f, MakeTexture());
    const std::string vb = QuadBufferName();
    CSpriteBatch batch(m_graphics, false);
    // The buffer holds 256 quads. Filling the queue to exactly that number draws nothing yet; the
    // next push makes the flush happen first and is then queued itself.
    for (int push = 0; push < 256; ++push) {
        batch.AddSprite(&sprite, push, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    }
    EXPECT_TRUE(m_graphics.GetDraws().empty());
    batch.AddSprite(&sprite, 256, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    // 256 quads of 96 bytes are 24576 bytes, locked from the start with discard.
    EXPECT_EQ(CallsStartingWith(m_graphics, "Lock"), std::vector<std::string>{"Lock(" + vb + ", 0, 24576, discard)"});
    EXPECT_EQ(CallsStartingWith(m_graphics, "DrawPrimitives"),
              std::vector<std::string>{"DrawPrimitives(7, " + vb + ", 0, 256, null)"});
    EXPECT_EQ(m_graphics.GetQueuedSpriteCount(), 1);
    // Empties the one item left over, so the second half counts its pushes from an empty queue.
    batch.Flush(false);

    // With 64 quads already in the buffer, the 193rd push flushes the 192 queued before it.
    m_graphics.SetQuadVerticesWritten(64 * kVerticesPerQuad);
    m_graphics.ClearRecord();
    for (int push = 0; push < 192; ++push) {
        batch.AddSprite(&sprite, push, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    }
    EXPECT_TRUE(m_graphics.GetDraws().empty());
    batch.AddSprite(&sprite, 192, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    // 64 quads * 96 bytes = 6144 is where the new data starts, and 192 * 96 = 18432 is its size.
    // The lock keeps the contents because the 64 quads in front of it must survive.
    EXPECT_EQ(CallsStartingWith(m_graphics, "Lock"), std::vector<std::string>{"Lock(" + vb + ", 6144, 18432, keep)"});
    EXPECT_EQ(CallsStartingWith(m_graphics, "DrawPrimitives"),
              std::vector<std::string>{"DrawPrimitives(7, " + vb + ", 64, 192, null)"});
    // 64 + 192 quads reach the end of the buffer, so the count is back at zero and the next flush
    // starts at the beginning.
    EXPECT_EQ(m_graphics.GetQuadVerticesWritten(), 0);
}

TEST_F(SpriteBatchTest, QuadRingAppendsBehindEarlierFlushesUntilTheFrameStartsAgain)
{
    // Each quad takes 96 bytes. The first flush fills bytes 0 to 95 and the second puts its two
    // quads at byte 96, which is quad 1 in the draw call.
    CStubSprite sprite(4.0f, 4.0f, MakeTexture());
    const std::string vb = QuadBufferName();
    CSpriteBatch batch(m_graphics, false);
    batch.AddSprite(&sprite, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    batch.Flush(false);
    batch.AddSprite(&sprite, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    batch.AddSprite(&sprite, 9, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    batch.Flush(false);
    // Setting the count to zero stands for the start of a new frame: the next lock is at offset 0
    // and discards the old contents again.
    m_graphics.SetQuadVerticesWritten(0);
    batch.AddSprite(&sprite, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    batch.Flush(false);

    const std::vector<std::string> locks = {"Lock(" + vb + ", 0, 96, discard)", "Lock(" + vb + ", 96, 192, keep)",
                                            "Lock(" + vb + ", 0, 96, discard)"};
    EXPECT_EQ(CallsStartingWith(m_graphics, "Lock"), locks);
    const std::vector<std::string> draws = {"DrawPrimitives(7, " + vb + ", 0, 1, null)",
                                            "DrawPrimitives(7, " + vb + ", 1, 2, null)",
                                            "DrawPrimitives(7, " + vb + ", 0, 1, null)"};
    EXPECT_EQ(CallsStartingWith(m_graphics, "DrawPrimitives"), draws);
}

TEST_F(SpriteBatchTest, FlushWithoutTheQuadVertexBufferFailsInEitherOrder)
{
    CStubSprite sprite(4.0f, 4.0f, MakeTexture());
    // Items can still be pushed without the buffer; only the flush needs it.
    m_graphics.GetSpriteQueue().ReleaseQuadVertexBuffer();
    for (const bool sort : {false, true}) {
        CSpriteBatch batch(m_graphics, sort);
        batch.AddSprite(&sprite, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
        batch.AddSprite(&sprite, 4, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
        try {
            batch.Flush(sort);
            // Reached only when Flush returns normally, which is the failure this test looks for.
            ADD_FAILURE() << "no exception, sort " << sort;
        } catch (const CException& exception) {
            EXPECT_STREQ(exception.What(), "CSpriteBatch::Flush : the quad vertex buffer has not been created");
        }
        // The check for the buffer comes before any item is turned into a quad, so the sprite has
        // emitted nothing.
        EXPECT_TRUE(sprite.GetEmitted().empty());
        // The failed flush must leave nothing behind: the batch's end would otherwise try to flush
        // the same items without a buffer, and the next pass would start with them still queued.
        m_graphics.GetSpriteQueue().Clear();
    }
    EXPECT_TRUE(CallsStartingWith(m_graphics, "DrawPrimitives").empty());
}

// Queue slots are reused frame after frame; taking an item over must move the texture reference
// from the slot's old texture to the new one, and leave it alone when the texture is the same.
TEST_F(SpriteBatchTest, ItemCopyMovesTheTextureReferenceOnlyWhenTheTextureChanges)
{
    const ref_ptr<CTexture> first = MakeTexture();
    const ref_ptr<CTexture> second = MakeTexture();
    // Both counts are taken before the items exist, so the checks below see only the references
    // that the items add.
    const int32_t firstCount = first->GetRefCount();
    const int32_t secondCount = second->GetRefCount();
    CSpriteDrawItem source;
    source.texture = first;
    source.x = 3.0f;
    source.flags = SpriteBlendAdditive;
    CSpriteDrawItem slot;
    slot.texture = second;
    slot = source;
    EXPECT_EQ(slot.texture.get(), first.get());
    EXPECT_EQ(slot.x, 3.0f);
    EXPECT_EQ(slot.flags, static_cast<uint32_t>(SpriteBlendAdditive));
    // The two extra references belong to source and slot. The second texture is back at its
    // starting count, because the slot gave up the reference it held.
    EXPECT_EQ(first->GetRefCount(), firstCount + 2);
    EXPECT_EQ(second->GetRefCount(), secondCount);
    slot = source;
    // Assigning the item to itself must not drop the reference before taking it again, or the
    // count would fall or the texture could be destroyed.
    slot = slot;
    EXPECT_EQ(first->GetRefCount(), firstCount + 2);
    // Taking over an empty item releases the slot's reference and leaves only the one in source.
    slot = CSpriteDrawItem{};
    EXPECT_EQ(slot.texture, nullptr);
    EXPECT_EQ(first->GetRefCount(), firstCount + 1);
}

TEST(SpriteBatchBlend, FirstBlendBitInPrecedenceOrderWins)
{
    struct SCase {
        uint32_t flags;
        std::vector<std::string> calls;
    };
    // The cases fix the precedence: opaque, alpha, additive, alpha additive, premultiplied. No
    // flags means alpha blending, which the sprite drawn before has already set, so that case and
    // alpha with additive expect no calls at all.
    const SCase cases[] = {
        {0, {}},
        {SpriteBlendOpaque | SpriteBlendAlpha, {"gSwitch(3, 0)"}},
        {SpriteBlendOpaque | SpriteBlendAdditive, {"gSwitch(3, 0)"}},
        {SpriteBlendAdditive, {"SetBlendFactors(2, 2, 0)"}},
        {SpriteBlendAlphaAdditive, {"SetBlendFactors(5, 2, 1)"}},
        {SpriteBlendPremultiplied, {"SetBlendFactors(2, 6, 2)"}},
        {SpriteBlendAlpha | SpriteBlendAdditive, {}},
        {SpriteBlendAdditive | SpriteBlendAlphaAdditive | SpriteBlendPremultiplied, {"SetBlendFactors(2, 2, 0)"}},
        {SpriteBlendAlphaAdditive | SpriteBlendPremultiplied, {"SetBlendFactors(5, 2, 1)"}},
    };
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.flags);
        // State left by an earlier case would hide calls that this case expects, so every case
        // gets a new device.
        CFreshGraphics fresh;
        CRecordingGraphics& graphics = fresh.m_graphics;
        // This sprite brings the device into the alpha blending state and uses another texture.
        // The tested sprite therefore starts its own run, and only its difference from alpha
        // blending shows up between its binding and its draw.
        CStubSprite before(4.0f, 4.0f, fresh.MakeTexture());
        const ref_ptr<CTexture> texture = fresh.MakeTexture();
        CStubSprite tested(4.0f, 4.0f, texture);
        {
            CSpriteBatch batch(graphics, false);
            batch.AddSprite(&before, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
            batch.AddSpriteWithFlags(&tested, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu), testCase.flags);
        }
        EXPECT_EQ(StateCallsBeforeDraw(graphics, RecordNameOf(texture->GetHardwareTexture())), testCase.calls);
    }
}

TEST_F(SpriteBatchTest, OpaqueFramesDrawnFullyOpaqueLoseTheirBlending)
{
    struct SCase {
        const char* what;
        bool opaqueFrame;
        uint32_t cornerColor;
        float globalAlpha;
        uint32_t flags;
        uint32_t drawnFlags;
    };
    // An item becomes opaque only if its frame is opaque, its corner alpha is 0xFF, the global
    // alpha is 1 and it has no blend bit other than alpha. Then 0x80 replaces the alpha bit 0x08
    // and the filter bit 0x04 is kept, giving 0x84 in the second case. A corner alpha of 0xFE is
    // already enough to keep the blending, and alpha with additive stays 0x08 | 0x10 = 0x18.
    const SCase cases[] = {
        {"opaque", true, 0xFF102030u, 1.0f, 0, 0x80},
        {"filtered opaque", true, 0xFF102030u, 1.0f, SpriteLinearFilter | SpriteBlendAlpha, 0x84},
        {"corner alpha", true, 0xFE102030u, 1.0f, 0, 0x08},
        {"global alpha", true, 0xFF102030u, 0.5f, 0, 0x08},
        {"frame alpha", false, 0xFF102030u, 1.0f, 0, 0x08},
        {"other blend bit", true, 0xFF102030u, 1.0f, SpriteBlendAlpha | SpriteBlendAdditive, 0x18},
    };
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        CStubSprite sprite(4.0f, 4.0f, MakeTexture(), testCase.opaqueFrame);
        // The global alpha stays on the shared device from case to case, so each case sets its own
        // value.
        m_graphics.SetGlobalAlpha(testCase.globalAlpha);
        {
            CSpriteBatch batch(m_graphics, false);
            batch.AddSpriteWithFlags(&sprite, 0, 0, 1.0f, 1.0f, CColor(testCase.cornerColor), testCase.flags);
        }
        ASSERT_EQ(sprite.GetEmitted().size(), 1u);
        EXPECT_EQ(sprite.GetEmitted()[0].flags, testCase.drawnFlags);
    }
}

TEST_F(SpriteBatchTest, WithoutSortingEveryTextureChangeStartsADraw)
{
    const ref_ptr<CTexture> first = MakeTexture();
    const ref_ptr<CTexture> second = MakeTexture();
    CStubSprite a(4.0f, 4.0f, first);
    CStubSprite b(4.0f, 4.0f, second);
    // Clearing the record first limits the comparison to this frame, and the batch draws when the
    // lambda returns.
    const auto drawFrame = [&](bool sort) {
        m_graphics.ClearRecord();
        CSpriteBatch batch(m_graphics, sort);
        batch.AddSprite(&a, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
        batch.AddSprite(&b, 1, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
        batch.AddSprite(&a, 2, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    };
    const std::string one = "SetTextures(0, " + NameOf(first) + ")";
    const std::string two = "SetTextures(0, " + NameOf(second) + ")";

    drawFrame(false);
    // Unsorted, the texture changes at each of the three items. Sorting joins the two items of the
    // first texture and saves one binding.
    EXPECT_EQ(CallsStartingWith(m_graphics, "SetTextures"), (std::vector<std::string>{one, two, one}));
    drawFrame(true);
    EXPECT_EQ(CallsStartingWith(m_graphics, "SetTextures"), (std::vector<std::string>{one, two}));
    // The software back end keeps the order: its quad records depend on it.
    m_graphics.SetSoftware(true);
    drawFrame(true);
    EXPECT_EQ(CallsStartingWith(m_graphics, "SetTextures"), (std::vector<std::string>{one, two, one}));
}

// A push leaves the slot's texture for the flush to replace: a slot that held another sprite's item
// in the last frame must still draw the texture of the item it holds now, sorted or not.
TEST_F(SpriteBatchTest, SlotsTakenOverFromAnotherFrameDrawTheirOwnItemsTexture)
{
    const ref_ptr<CTexture> first = MakeTexture();
    const ref_ptr<CTexture> second = MakeTexture();
    CStubSprite a(4.0f, 4.0f, first);
    CStubSprite b(4.0f, 4.0f, second);
    CStubSprite none(4.0f, 4.0f);
    const std::string one = "SetTextures(0, " + NameOf(first) + ")";
    const std::string two = "SetTextures(0, " + NameOf(second) + ")";
    const std::string untextured = "SetTextures(0, " + NameOf(nullptr) + ")";
    struct SFrame {
        std::vector<CStubSprite*> pushed;
        bool sort;
        std::vector<std::string> bound;
    };
    // The frames run in order on the same queue, so every row depends on the slots the row before
    // it left. In the third, slot 0 goes from a textured item to one with no texture and slot 1
    // changes from the first texture to the second. A new flush is also expected to bind its first
    // texture even if the previous frame ended with the same one, as between the first two rows.
    const SFrame frames[] = {
        {{&a, &b}, false, {one, two}},
        {{&b, &a}, false, {two, one}},
        {{&none, &b, &b}, false, {untextured, two}},
        {{&b, &a, &none}, true, {untextured, one, two}},
        {{&a, &a, &a}, false, {one}},
    };
    for (const SFrame& frame : frames) {
        m_graphics.ClearRecord();
        {
            CSpriteBatch batch(m_graphics, frame.sort);
            for (size_t index = 0; index < frame.pushed.size(); ++index) {
                batch.AddSprite(frame.pushed[index], static_cast<int>(index), 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
            }
        }
        EXPECT_EQ(CallsStartingWith(m_graphics, "SetTextures"), frame.bound);
    }
}

TEST_F(SpriteBatchTest, SortingIsByTextureCreationAndKeepsPushOrderWithinARun)
{
    const ref_ptr<CTexture> older = MakeTexture();
    const ref_ptr<CTexture> newer = MakeTexture();
    for (int frame = 0; frame < 3; ++frame) {
        // New sprites in every frame keep the emitted counts at two, while the textures and queue
        // slots are used again.
        CStubSprite newerSprite(4.0f, 4.0f, newer);
        CStubSprite olderSprite(4.0f, 4.0f, older);
        {
            CSpriteBatch batch(m_graphics, true);
            // The newer texture is pushed first, so push order alone would give the wrong result.
            // Each x is the push number: 0 and 2 for the newer texture, 1 and 3 for the older.
            batch.AddSprite(&newerSprite, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
            batch.AddSprite(&olderSprite, 1, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
            batch.AddSprite(&newerSprite, 2, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
            batch.AddSprite(&olderSprite, 3, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
        }
        ASSERT_EQ(olderSprite.GetEmitted().size(), 2u);
        ASSERT_EQ(newerSprite.GetEmitted().size(), 2u);
        const auto& draws = m_graphics.GetDraws();
        // The record is not cleared between frames, so draws add up to 2, 4 and 6, and the last
        // two belong to the current frame.
        ASSERT_EQ(draws.size(), 2u * static_cast<size_t>(frame + 1));
        const std::vector<SSpriteVertex> olderRun = VerticesOf(draws[draws.size() - 2].vertexBytes);
        const std::vector<SSpriteVertex> newerRun = VerticesOf(draws.back().vertexBytes);
        EXPECT_EQ(olderRun[0].x, 1.0f);
        // Vertex 4 is the first corner of the run's second quad.
        EXPECT_EQ(olderRun[4].x, 3.0f);
        EXPECT_EQ(newerRun[0].x, 0.0f);
        EXPECT_EQ(newerRun[4].x, 2.0f);
    }
}

// The sorted order is the textures' creation, then the blend bits, then the push order, whether a
// flush holds a few textures and blend states or more of them than are grouped at once.
TEST_F(SpriteBatchTest, SortedFlushDrawsByTextureThenBlendThenPushOrder)
{
    struct SCase {
        const char* name;
        int textures;
        int blends;
        int items;
        bool pushedInOrder;
    };
    // No case pushes more than 200 items, below the 256 quads that force an early flush, so each
    // case is sorted as one whole.
    const SCase cases[] = {
        {"one texture and blend", 1, 1, 50, false},
        {"four textures in turn", 4, 1, 200, false},
        {"textures and blend states mixed", 5, 3, 200, false},
        {"pushed in the sorted order", 6, 3, 120, true},
        {"more pairs than are grouped at once", 12, 3, 200, false},
        {"every item its own texture", 200, 1, 200, false},
    };
    const uint32_t blends[] = {SpriteBlendAdditive, SpriteBlendAlpha, SpriteBlendAlpha | SpriteLinearFilter};
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        CFreshGraphics fresh;
        std::vector<std::unique_ptr<CStubSprite>> sprites;
        // Textures are created in index order, which lets the index stand for the creation order
        // in the expected result.
        for (int texture = 0; texture < test.textures; ++texture) {
            sprites.push_back(std::make_unique<CStubSprite>(4.0f, 4.0f, fresh.MakeTexture()));
        }
        struct SPushed {
            int texture;
            uint32_t flags;
        };
        std::vector<SPushed> pushed;
        {
            CSpriteBatch batch(fresh.m_graphics, true);
            for (int item = 0; item < test.items; ++item) {
                // Spreads neighbouring items over textures and blend states without random
                // numbers. With 5 textures and 3 blends, item 3 gets texture (21 + 1) % 5 = 2 and
                // blend 7 % 3 = 1.
                int texture = (item * 7 + item / 3) % test.textures;
                int blend = (item * 5 / 2) % test.blends;
                if (test.pushedInOrder) {
                    // The blend states in the order of their bits: alpha, alpha with filtering, additive.
                    const int byBits[] = {1, 2, 0};
                    // Splits the items into equal blocks, one per pair of texture and blend. For
                    // 120 items and 6 * 3 = 18 pairs, item 50 falls into pair 900 / 120 = 7, which
                    // is texture 2 with the second blend in bit order, alpha with filtering.
                    const int pair = item * test.textures * test.blends / test.items;
                    texture = pair / test.blends;
                    blend = byBits[pair % test.blends];
                }
                pushed.push_back({texture, blends[blend]});
                // The push number is used as x, so the drawn vertices tell later which item each
                // quad came from.
                batch.AddSpriteWithFlags(sprites[static_cast<size_t>(texture)].get(), item, 0, 1.0f, 1.0f,
                                         CColor(0x80FFFFFFu), blends[blend]);
            }
        }
        std::vector<int> expected(pushed.size());
        for (size_t item = 0; item < expected.size(); ++item) {
            expected[item] = static_cast<int>(item);
        }
        // The stable sort leaves items with equal texture and flags in push order, the third part
        // of the rule.
        std::stable_sort(expected.begin(), expected.end(), [&pushed](int left, int right) {
            const SPushed& a = pushed[static_cast<size_t>(left)];
            const SPushed& b = pushed[static_cast<size_t>(right)];
            return a.texture != b.texture ? a.texture < b.texture : a.flags < b.flags;
        });
        size_t expectedDraws = 0;
        for (size_t position = 0; position < expected.size(); ++position) {
            const SPushed& item = pushed[static_cast<size_t>(expected[position])];
            const SPushed* before = position > 0 ? &pushed[static_cast<size_t>(expected[position - 1])] : nullptr;
            // A draw begins at the first item and wherever texture or flags differ from the item
            // before, so this counts the fewest draws that keep the sorted order.
            if (before == nullptr || before->texture != item.texture || before->flags != item.flags) {
                ++expectedDraws;
            }
        }

        std::vector<int> drawnOrder;
        for (const auto& draw : fresh.m_graphics.GetDraws()) {
            const std::vector<SSpriteVertex> vertices = VerticesOf(draw.vertexBytes);
            // Steps over whole quads and reads the x of the first corner, which is the push number
            // because the sprites are drawn without an offset.
            for (size_t corner = 0; corner < vertices.size(); corner += kVerticesPerQuad) {
                drawnOrder.push_back(static_cast<int>(vertices[corner].x));
            }
        }
        EXPECT_EQ(drawnOrder, expected);
        EXPECT_EQ(fresh.m_graphics.GetDraws().size(), expectedDraws);
    }
}

TEST_F(SpriteBatchTest, BatchClipAndOffsetReachEveryQueuedItem)
{
    CStubSprite sprite(4.0f, 4.0f, MakeTexture());
    // The sprite's own item asks for clipping and has an offset of 1, to show which values the
    // batch replaces and which it adds to.
    sprite.DefaultItem().clip = 1;
    sprite.DefaultItem().translationX = 1.0f;
    sprite.DefaultItem().translationY = 1.0f;
    {
        CSpriteBatch unclipped(m_graphics, false);
        unclipped.AddSprite(&sprite, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    }
    ASSERT_EQ(sprite.GetEmitted().size(), 1u);
    // A batch without clipping switches off the clip that the item brought along.
    EXPECT_EQ(sprite.GetEmitted()[0].clip, 0);

    CSpriteBatch outer(m_graphics, false);
    outer.AddSprite(&sprite, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    {
        // Both batches share the device's queue, so when the inner one ends it also takes the item
        // pushed through the outer one and gives it the inner clip and offset.
        CSpriteBatch inner(m_graphics, false);
        inner.SetClip(true);
        inner.SetClipRect(1.0f, 2.0f, 3.0f, 4.0f);
        inner.SetOffset(5.0f, 7.0f);
        inner.AddSprite(&sprite, 10, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    }
    ASSERT_EQ(sprite.GetEmitted().size(), 3u);
    for (size_t index = 1; index < 3; ++index) {
        const CSpriteDrawItem& item = sprite.GetEmitted()[index];
        EXPECT_EQ(item.clip, 1);
        EXPECT_EQ(item.clipRect[0], 1.0f);
        EXPECT_EQ(item.clipRect[1], 2.0f);
        EXPECT_EQ(item.clipRect[2], 3.0f);
        EXPECT_EQ(item.clipRect[3], 4.0f);
        // The batch offset is added to the item's own: 1 + 5 = 6 and 1 + 7 = 8.
        EXPECT_EQ(item.translationX, 6.0f);
        EXPECT_EQ(item.translationY, 8.0f);
    }
    EXPECT_EQ(m_graphics.GetQueuedSpriteCount(), 0);
}

TEST_F(SpriteBatchTest, CompositeItemIsExpandedInItsPlaceAtCommit)
{
    CStubSprite sprite(16.0f, 4.0f, MakeTexture());
    CSpriteBatch batch(m_graphics, false);
    batch.AddSprite(&sprite, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    batch.AddSpriteWithFlags(&sprite, 100, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu), SpriteTileX);
    batch.AddSprite(&sprite, 200, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));

    // Three pushes fill four slots before any flush. The tiled sprite becomes two items at 100 and
    // 116, one sprite width of 16 apart, and both stay between their neighbours. They carry only
    // the alpha flag, so nothing later expands them again.
    ASSERT_EQ(m_graphics.GetQueuedSpriteCount(), 4);
    const float expectedX[] = {0.0f, 100.0f, 116.0f, 200.0f};
    for (int index = 0; index < 4; ++index) {
        EXPECT_EQ(m_graphics.GetQueuedSprite(index).x, expectedX[index]);
        EXPECT_EQ(m_graphics.GetQueuedSprite(index).flags, static_cast<uint32_t>(SpriteBlendAlpha));
    }
    batch.Flush(false);
}

TEST_F(SpriteBatchTest, LinearFilterItemsRestoreTheDefaultFilterAfterTheirRun)
{
    const ref_ptr<CTexture> first = MakeTexture();
    const ref_ptr<CTexture> second = MakeTexture();
    CStubSprite filtered(4.0f, 4.0f, first);
    CStubSprite plain(4.0f, 4.0f, second);
    {
        CSpriteBatch batch(m_graphics, false);
        batch.AddSpriteCentredFilter(&filtered, Geometry::CVector2{5.0f, 5.0f});
        batch.AddSprite(&plain, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    }
    EXPECT_EQ(StateCallsBeforeDraw(m_graphics, NameOf(first)),
              (std::vector<std::string>{"gSwitch(3, 1)", "SetBlendFactors(5, 6, 0)", "SetTextureFilter(0, 2, 2, 1, 0)"}));
    // The second run needs only the filter call, since the alpha blending set for the first run
    // still holds.
    EXPECT_EQ(StateCallsBeforeDraw(m_graphics, NameOf(second)), std::vector<std::string>{"SetTextureFilter(0, 1, 1, 1, 4)"});
}

TEST_F(SpriteBatchTest, ItemsThatBuildNoQuadAreNotDrawn)
{
    CStubSprite sprite(4.0f, 4.0f, MakeTexture());
    // A sprite 4 wide at x = -5 ends at -1, left of this edge, and so builds no quad.
    sprite.SetClipLeft(0.0f);
    CSpriteBatch batch(m_graphics, false);
    batch.AddSprite(&sprite, -5, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    batch.Flush(false);
    // When no quad is left, the flush must not lock the buffer, bind a texture or set any state.
    EXPECT_TRUE(m_graphics.GetCalls().empty());

    batch.AddSprite(&sprite, -5, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    batch.AddSprite(&sprite, 5, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
    batch.Flush(false);
    // The culled item leaves no gap: the visible quad is written as quad 0 and is the only one
    // drawn.
    EXPECT_EQ(CallsStartingWith(m_graphics, "DrawPrimitives"),
              std::vector<std::string>{"DrawPrimitives(7, " + QuadBufferName() + ", 0, 1, null)"});
}

TEST_F(SpriteBatchTest, TrackingRecordsQuadsWithTheirBlendStateInsteadOfDrawing)
{
    const ref_ptr<CTexture> texture = MakeTexture();
    CStubSprite sprite(4.0f, 4.0f, texture);
    m_graphics.EnableDirtyRects();
    {
        CSpriteBatch batch(m_graphics, true);
        batch.AddSprite(&sprite, 0, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu));
        batch.AddSpriteWithFlags(&sprite, 8, 0, 1.0f, 1.0f, CColor(0x80FFFFFFu), SpriteBlendAdditive);
    }
    // No lock, binding or draw appears. Blending is switched on once for each of the two items,
    // and the rest of the state goes into the records.
    EXPECT_EQ(m_graphics.GetCalls(), (std::vector<std::string>{"gSwitch(3, 1)", "gSwitch(3, 1)"}));
    const auto& records = m_graphics.GetBufferedSpritesContainer()->GetRecords();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].texture, texture);
    // Every record carries its own blend state, so the alpha and the additive quad can be drawn
    // later without knowing the device's state at push time.
    EXPECT_EQ(records[0].blend.sourceFactor, BlendSrcAlpha);
    EXPECT_EQ(records[0].blend.destinationFactor, BlendInvSrcAlpha);
    EXPECT_EQ(records[1].blend.sourceFactor, BlendOne);
    EXPECT_EQ(records[1].blend.destinationFactor, BlendOne);
    EXPECT_EQ(records[1].blend.alphaBlend, 1u);
    const std::vector<SSpriteVertex> recorded(std::begin(records[1].vertices), std::end(records[1].vertices));
    EXPECT_TRUE(SameVertices(recorded, sprite.ExpectedQuad(m_graphics, sprite.GetEmitted()[1])));
}

TEST_F(SpriteBatchTest, BufferedQuadsUnderTrackingAreReadBackWithoutDiscarding)
{
    const ref_ptr<CTexture> texture = MakeTexture();
    const ref_ptr<CVertexBuffer> buffer = m_graphics.CreateVertexBuffer(16, 24, kSpriteVertexFormat, true);
    auto* vertices = static_cast<SSpriteVertex*>(buffer->Lock(0, 16 * 24, true));
    // Position and colour both number the vertices, so a quad read from the wrong place is
    // noticed.
    for (int index = 0; index < 16; ++index) {
        vertices[index] = {static_cast<float>(index), 1.0f, 0.0f, 0xFF000000u + static_cast<uint32_t>(index), 0.5f, 0.25f};
    }
    buffer->Unlock();
    // The records take their texture from what is bound here, as DrawBufferedQuads is not given
    // one.
    m_graphics.SetTextures(0, texture.get());

    m_graphics.DrawBufferedQuads(buffer.get(), 1, 2, nullptr);
    EXPECT_EQ(CallsStartingWith(m_graphics, "DrawPrimitives").back(),
              "DrawPrimitives(7, " + RecordNameOf(buffer.get()) + ", 1, 2, null)");

    m_graphics.EnableDirtyRects();
    // Removes the lock that filled the buffer, so that only the lock for reading back is compared.
    m_graphics.ClearRecord();
    m_graphics.DrawBufferedQuads(buffer.get(), 1, 2, nullptr);
    // All 16 vertices * 24 bytes = 384 bytes are locked. The lock must keep the contents, because
    // the quads to record are read from this memory and discarding would lose them.
    EXPECT_EQ(CallsStartingWith(m_graphics, "Lock"),
              std::vector<std::string>{"Lock(" + RecordNameOf(buffer.get()) + ", 0, 384, keep)"});
    const auto& records = m_graphics.GetBufferedSpritesContainer()->GetRecords();
    ASSERT_EQ(records.size(), 2u);
    for (size_t quad = 0; quad < 2; ++quad) {
        EXPECT_EQ(records[quad].texture, texture);
        for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
            const SSpriteVertex& vertex = records[quad].vertices[corner];
            // The draw starts at quad 1, so the first record holds vertices 4 to 7 and the second
            // 8 to 11.
            const int index = static_cast<int>(quad + 1) * kVerticesPerQuad + corner;
            EXPECT_EQ(vertex.x, static_cast<float>(index));
            EXPECT_EQ(vertex.color, 0xFF000000u + static_cast<uint32_t>(index));
        }
    }
}

// Without recording the quad buffer takes the quads straight into its memory at flush; they must be
// the bytes the staged path locks and copies, at the same place, for every way a flush ends. The
// quads already written are set between the pushes and the flush, as drawing at once does.
TEST_F(SpriteBatchTest, QuadsWrittenAheadMatchTheStagedQuads)
{
    struct SCase {
        const char* name;
        int writtenBefore;
        // Items pushed at these x; x below 0 builds no quad.
        std::vector<int> xs;
    };
    // Every case ends with exactly two quads drawn, and the position computed after the flush
    // relies on that number. The last case has room for one quad only: 1020 + 8 passes the 1024
    // vertices of the buffer, so both quads go to its start.
    const SCase cases[] = {
        {"from the start, one quad culled", 0, {0, -5, 20}},
        {"behind earlier quads", 40, {0, 10}},
        // Twelve vertices for the items would leave the ring, the eight drawn fit: the flush still
        // appends behind the 1016 written rather than starting over.
        {"items would not fit, drawn quads do", kQuadVertexCapacity - 8, {0, -5, 20}},
        {"drawn quads do not fit", kQuadVertexCapacity - 4, {0, 20}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        std::vector<uint8_t> memories[2];
        int firstQuads[2] = {};
        int writtenAfter[2] = {};
        // Pass 0 writes straight into the buffer's memory and pass 1 goes through the staged path.
        // Each has its own device, so neither can see the other's bytes.
        for (int recording = 0; recording < 2; ++recording) {
            CFreshGraphics fresh;
            CRecordingGraphics& graphics = fresh.m_graphics;
            graphics.SetRecording(recording == 1);
            CStubSprite sprite(4.0f, 4.0f, fresh.MakeTexture());
            sprite.SetClipLeft(0.0f);
            CSpriteBatch batch(graphics, false);
            // An offset that isn't zero makes the comparison also cover the batch's translation,
            // which both paths have to apply.
            batch.SetOffset(0.5f, 0.25f);
            for (const int x : test.xs) {
                batch.AddSprite(&sprite, x, 3, 1.0f, 1.0f, CColor(0x80FFFFFFu));
            }
            graphics.SetQuadVerticesWritten(test.writtenBefore);
            batch.Flush(false);
            writtenAfter[recording] = graphics.GetQuadVerticesWritten();
            // Steps back over the two quads just drawn. With 40 vertices written before, the count
            // ends at 48, and 48 / 4 - 2 = 10 is the first new quad.
            firstQuads[recording] = writtenAfter[recording] / kVerticesPerQuad - 2;
            const auto& buffer = static_cast<const CRecordingVertexBuffer&>(*graphics.GetQuadVertexBuffer());
            const size_t quadBytes = kVerticesPerQuad * sizeof(SSpriteVertex);
            // The bytes are taken from the buffer itself, so both passes are read in the same way
            // whether or not calls were recorded.
            const auto first = buffer.GetMemory().begin() + static_cast<std::ptrdiff_t>(firstQuads[recording] * quadBytes);
            memories[recording].assign(first, first + static_cast<std::ptrdiff_t>(2 * quadBytes));
            if (recording == 1) {
                ASSERT_EQ(graphics.GetDraws().size(), 1u);
                // The staged pass also has to draw the bytes that ended up in the buffer, which
                // makes it a sound reference for the other one.
                EXPECT_EQ(graphics.GetDraws()[0].vertexBytes, memories[recording]);
            }
        }
        // Equal bytes are not enough: the ring must also stand at the same place, or the next
        // flush would write somewhere else.
        EXPECT_EQ(writtenAfter[0], writtenAfter[1]);
        EXPECT_EQ(firstQuads[0], firstQuads[1]);
        EXPECT_EQ(memories[0], memories[1]);
    }
}

} // namespace
} // namespace Ostrel::Graphics::Testing
