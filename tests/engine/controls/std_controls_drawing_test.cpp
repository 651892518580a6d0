/*
 * Draws standard control parts (frames, caption bars, edges, symbols) onto a recording screen and
 * compares the recorded quads by position, colour and order. A fixture wires input, manager and
 * drawing context to that screen and empties the record, so each test starts from nothing and
 * clears again between its own draws. Symbols are checked with a made-up font whose glyph offsets
 * encode the character, which lets a plain quad be turned back into a character. The last tests
 * cover the context's clip stack and a whole window rendered through the manager.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "engine/controls/StdControlsDrawing.h"
#include "engine/foundation/Locale.h"
#include "engine/graphics/Font.h"
#include "engine/sprite/Sprite.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CRecordingScreen;
using ControlsTest::SDrawnQuad;
using Ostrel::ref_ptr;
using Ostrel::Graphics::CFont;

constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kDark = 0xFF404040u;
constexpr uint32_t kFace = 0xFFC8D0D4u;

// The symbols of the standard drawing. Glyph i is drawn 16 x (i + 1) pixels right of its place, so
// a quad drawn left of x = 16 names its character by its left edge divided by 16 (the screen culls
// what lies beyond it); every glyph advances 9 pixels and lines are 13 high.
const std::u16string kSymbols = u"rs01234567bcdefgijklmn";
constexpr int32_t kGlyphTag = 16;

// Serves as both the sprite file and the glyph sprite, so any sprite name leads to the same
// object. The fixed 9 x 13 image size matches the advance and height given in MakeSymbolFont,
// which the centring sums in the tests depend on.
class CSymbolFile final : public Ostrel::Graphics::IFontSpriteFile, public Ostrel::Graphics::IGlyphSprite {
public:
    explicit CSymbolFile(Ostrel::Graphics::CGraphics& graphics) : m_drawSprite(graphics) {}

    Ostrel::Graphics::IGlyphSprite* FindGlyphSprite(const char* /*name*/) override { return this; }
    Ostrel::Graphics::ISprite* GetDrawSprite() override { return &m_drawSprite; }
    int GetFrameListCount() const override { return static_cast<int>(kSymbols.size()); }
    int GetImageWidth(int /*index*/) const override { return 9; }
    int GetImageHeight(int /*index*/) const override { return 13; }

private:
    Ostrel::Graphics::CSprite m_drawSprite;
};

ref_ptr<CFont> MakeSymbolFont(Ostrel::Graphics::CGraphics& graphics)
{
    Ostrel::CLocaleFontDesc record;
    record.height = 13;
    record.sprite = "symbols";
    for (const char16_t character : kSymbols) {
        Ostrel::CLocaleGlyph glyph;
        glyph.symbol = character;
        glyph.horizontalAdvance = 9;
        // Read before the push_back, so the first glyph gets 16 and not 0. For '1', the fourth
        // symbol, the offset is 64. The last symbol, 'n', gets 352, which still leaves room on the
        // 400 pixel wide screen.
        glyph.bitmapOffsetX = kGlyphTag * static_cast<int32_t>(record.glyphs.size() + 1);
        record.glyphs.push_back(glyph);
    }
    ref_ptr<CSymbolFile> file(new CSymbolFile(graphics));
    return ref_ptr<CFont>(new CFont(graphics, *file, "symbols", record));
}

// A glyph as drawn: its character (told by its width), its top-left and its colour.
struct SDrawnGlyph {
    char16_t character = 0;
    float x = 0.0f;
    float y = 0.0f;
    uint32_t colour = 0;

    bool operator==(const SDrawnGlyph&) const = default;
};

// The standard drawing of a manager on a recording screen, drawing through one context whose
// origin is (0, 0).
class StdControlsDrawingTest : public ::testing::Test {
protected:
    // The order matters: the input needs its graphics before the manager is created on it, and the
    // record is cleared last so that nothing drawn during set-up counts in a test. The members are
    // declared in dependency order too, since the manager takes the input's address and the
    // context takes the screen's graphics.
    StdControlsDrawingTest() : input(400, 300), manager(&input)
    {
        input.SetGraphics(&screen.graphics);
        manager.OnCreate(&input);
        context.ApplyToDrawers();
        screen.graphics.ClearRecord();
    }

    CControlsDrawing& Drawing() { return *manager.GetDrawing(); }

    // Decodes the glyphs out of the recorded quads, in drawing order. A quad with its left edge at
    // 71 gives tag 71 / 16 = 4, so it is kSymbols[3], '1', at x = 71 - 64 = 7. This works only
    // while a glyph's own x stays below 16; beyond that the tag would name the next symbol.
    std::vector<SDrawnGlyph> Glyphs() const
    {
        std::vector<SDrawnGlyph> glyphs;
        for (const SDrawnQuad& quad : screen.Quads()) {
            // The test font's draw sprite has no texture: its glyphs are unit quads.
            const auto tag = static_cast<int32_t>(quad.left) / kGlyphTag;
            // The unit size separates glyphs from frame lines and fills, which are recorded in the
            // same list; the tag test drops quads too far left to carry a symbol's offset.
            if (tag >= 1 && quad.right - quad.left == 1.0f && quad.bottom - quad.top == 1.0f) {
                glyphs.push_back({kSymbols[static_cast<size_t>(tag - 1)], quad.left - static_cast<float>(tag * kGlyphTag),
                                  quad.top, quad.colour});
            }
        }
        return glyphs;
    }

    CRecordingScreen screen{400, 300};
    ControlsTest::CScriptedInput input;
    CControlsManager manager;
    CDrawContext context{screen.graphics};
};

TEST_F(StdControlsDrawingTest, ButtonFramesAndThreeDFramesGiveTheirEightLines)
{
    Drawing().DrawButtonFrame(context, 0, 0, 10, 10, false);
    // The fill comes first, then the outer and inner top-left lines, then the outer and inner
    // bottom-right ones. The order is part of the result: the inner white top line and the inner
    // grey right line both cover pixel (8, 1), and the later grey one wins.
    const std::vector<SDrawnQuad> released = {
        {2, 2, 8, 8, kFace},  {0, 0, 9, 1, kFace},  {0, 1, 1, 9, kFace},   {1, 1, 9, 2, kWhite},
        {1, 2, 2, 9, kWhite}, {0, 9, 9, 10, kBlack}, {9, 0, 10, 10, kBlack}, {1, 8, 8, 9, kGrey},
        {8, 1, 9, 9, kGrey},
    };
    EXPECT_EQ(screen.Quads(), released);
    screen.graphics.ClearRecord();
    Drawing().DrawButtonFrame(context, 0, 0, 10, 10, true);
    std::vector<SDrawnQuad> pushed = released;
    pushed[1].colour = pushed[2].colour = kBlack;
    pushed[3].colour = pushed[4].colour = kGrey;
    EXPECT_EQ(screen.Quads(), pushed) << "pushed and released differ only in the top-left lines";

    screen.graphics.ClearRecord();
    Drawing().DrawFrame3D(context, 0, 0, 20, 20, false);
    // The same line pattern as the button frame but without a fill, hence eight quads. Lines come
    // in pairs: outer top-left, inner top-left, outer bottom-right, inner bottom-right.
    const std::vector<SDrawnQuad> raised = {
        {0, 0, 19, 1, kFace},    {0, 1, 1, 19, kFace},     {1, 1, 19, 2, kWhite},  {1, 2, 2, 19, kWhite},
        {0, 19, 19, 20, kBlack}, {19, 0, 20, 20, kBlack}, {1, 18, 18, 19, kGrey}, {18, 1, 19, 19, kGrey},
    };
    EXPECT_EQ(screen.Quads(), raised);
    screen.graphics.ClearRecord();
    Drawing().DrawFrame3D(context, 0, 0, 20, 20, true);
    const std::vector<SDrawnQuad> sunken = screen.Quads();
    ASSERT_EQ(sunken.size(), 8u);
    // One line of each pair is enough to tell the colours: indices 0, 2, 4 and 6 are the outer
    // top, inner top, outer bottom and inner bottom.
    EXPECT_EQ((std::vector<uint32_t>{sunken[0].colour, sunken[2].colour, sunken[4].colour, sunken[6].colour}),
              (std::vector<uint32_t>{kGrey, kBlack, kWhite, kFace}));
}

TEST_F(StdControlsDrawingTest, TheCaptionBarIsOneQuadFadingFromDarkToLightBlue)
{
    Drawing().DrawCaptionBar(context, 3, 4, 53, 22, false);
    ASSERT_EQ(screen.graphics.GetDraws().size(), 1u);
    const auto& bytes = screen.graphics.GetDraws()[0].vertexBytes;
    ASSERT_EQ(bytes.size(), 4 * sizeof(Ostrel::Graphics::SSpriteVertex));
    // A recorded quad carries a single colour, so the fade can only be seen in the raw vertices.
    // They are copied out after the size check, which keeps the memcpy within both buffers. Read
    // with red in the low byte, 0xFF6A240A is red 10, green 36, blue 106.
    Ostrel::Graphics::SSpriteVertex vertices[4];
    std::memcpy(vertices, bytes.data(), bytes.size());
    EXPECT_EQ(screen.Quads(), (std::vector<SDrawnQuad>{{3, 4, 53, 22, 0xFF6A240Au}}));
    // Corners in vertex order: top-left, top-right, bottom-right, bottom-left.
    EXPECT_EQ(vertices[1].color, 0xFFEFC9A5u);
    EXPECT_EQ(vertices[2].color, 0xFFEFC9A5u);
    EXPECT_EQ(vertices[3].color, 0xFF6A240Au);
}

TEST_F(StdControlsDrawingTest, EdgesTakeTheirColoursFromTheTablesAndFillTheMiddleWhenAsked)
{
    struct SCase {
        uint32_t edge;
        uint32_t flags;
        // Outer top, left, bottom, right; inner top, left, bottom, right.
        std::vector<uint32_t> lines;
        // 0: no fill.
        uint32_t fill;
    };
    // Rows are best read in pairs. Adding 0x0800 to edge 5 changes no line and only adds the fill;
    // adding 0x1000 to edge 10 swaps dark and grey in the top-left lines and leaves the
    // bottom-right ones alone; 0x4000 gives each ring one colour all round.
    const SCase cases[] = {
        {5, 0x000F, {kFace, kFace, kDark, kDark, kWhite, kWhite, kGrey, kGrey}, 0},
        {5, 0x080F, {kFace, kFace, kDark, kDark, kWhite, kWhite, kGrey, kGrey}, kFace},
        {10, 0x000F, {kGrey, kGrey, kWhite, kWhite, kDark, kDark, kFace, kFace}, 0},
        {10, 0x100F, {kDark, kDark, kWhite, kWhite, kGrey, kGrey, kFace, kFace}, 0},
        {10, 0x400F, {kGrey, kGrey, kGrey, kGrey, kFace, kFace, kFace, kFace}, 0},
        {10, 0x880F, {kBlack, kBlack, kBlack, kBlack, kWhite, kWhite, kWhite, kWhite}, kWhite},
        // Both outer bits: no single middle, so no fill unless flat or mono.
        {3, 0x080F, {kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite, kWhite}, 0},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE("edge " + std::to_string(test.edge) + " flags " + std::to_string(test.flags));
        screen.graphics.ClearRecord();
        Drawing().DrawEdge(context, 10, 20, 40, 60, test.edge, test.flags);
        const std::vector<SDrawnQuad> quads = screen.Quads();
        // Stops the case here on a wrong count, because the lines below take the first eight quads
        // and index the ninth. The fill is drawn last by DrawEdge, unlike in DrawButtonFrame, and
        // covers the rectangle inset by 2 on each side: 10, 20, 40, 60 becomes 12, 22, 38, 58.
        ASSERT_EQ(quads.size(), test.fill != 0 ? 9u : 8u);
        const std::vector<SDrawnQuad> lines = {
            {10, 20, 40, 21, test.lines[0]}, {10, 20, 11, 60, test.lines[1]}, {9, 59, 39, 60, test.lines[2]},
            {39, 20, 40, 60, test.lines[3]}, {11, 21, 39, 22, test.lines[4]}, {11, 21, 12, 59, test.lines[5]},
            {10, 58, 38, 59, test.lines[6]}, {38, 21, 39, 59, test.lines[7]},
        };
        EXPECT_EQ(std::vector<SDrawnQuad>(quads.begin(), quads.begin() + 8), lines);
        if (test.fill != 0) {
            EXPECT_EQ(quads[8], (SDrawnQuad{12, 22, 38, 58, test.fill}));
        }
    }

    // Only the flagged sides, with the corner terms of those sides; the adjust flag keeps the
    // quads queued.
    screen.graphics.ClearRecord();
    // With the right and bottom sides left out, the inner lines run on to the rectangle's edge:
    // the inner top ends at 40 instead of 39 and the inner left at 60 instead of 59. The earlier
    // cases needed no Flush to show up in the record; this one does.
    Drawing().DrawEdge(context, 10, 20, 40, 60, 5, 0x2003);
    EXPECT_TRUE(screen.Quads().empty());
    context.Flush();
    EXPECT_EQ(screen.Quads(), (std::vector<SDrawnQuad>{{10, 20, 40, 21, kFace},
                                                       {10, 20, 11, 60, kFace},
                                                       {11, 21, 40, 22, kWhite},
                                                       {11, 21, 12, 60, kWhite}}));
}

TEST_F(StdControlsDrawingTest, WithoutASymbolFontFramesDrawAloneAndMeasureTheDefaultSize)
{
    CRect rect;
    // A null context makes the call a pure measurement: nothing can be drawn, and the adjust flag
    // writes the size into rect. Without a symbol font a button mark measures nothing, while a
    // caption button keeps a fallback of 16 x 13.
    Drawing().DrawFrameControl(nullptr, rect, CControlsDrawing::C_DFC_CAPTION, CControlsDrawing::C_DFCS_ADJUSTRECT);
    EXPECT_EQ(rect, (CRect{0, 0, 16, 13}));
    Drawing().DrawFrameControl(nullptr, rect, CControlsDrawing::C_DFC_BUTTON, CControlsDrawing::C_DFCS_ADJUSTRECT);
    EXPECT_EQ(rect, (CRect{0, 0, 0, 0}));

    rect = {0, 0, 16, 14};
    Drawing().DrawFrameControl(&context, rect, CControlsDrawing::C_DFC_CAPTION, 0x202);
    EXPECT_EQ(screen.Quads().size(), 9u) << "the sunken, filled edge, no glyph";
    // All nine edge quads go out in one draw, and no blend change is recorded because no glyph
    // follows.
    EXPECT_EQ(screen.BlendAndDraws(), (std::vector<std::string>{"draw"}));
    screen.graphics.ClearRecord();
    Drawing().DrawFrameControl(&context, rect, CControlsDrawing::C_DFC_BUTTON, 0x404);
    EXPECT_TRUE(screen.graphics.GetDraws().empty());
}

TEST_F(StdControlsDrawingTest, SymbolsAreGlyphsOfTheSymbolFontCentredInTheFrame)
{
    const ref_ptr<CFont> font = MakeSymbolFont(screen.graphics);
    manager.SetSymbolFont(font.get());
    CRect rect;
    Drawing().DrawFrameControl(nullptr, rect, CControlsDrawing::C_DFC_CAPTION, CControlsDrawing::C_DFCS_ADJUSTRECT);
    // With the font set, the caption size is 6 wider and 3 higher than a 9 x 13 glyph, replacing
    // the fallback of 16 x 13.
    EXPECT_EQ(rect, (CRect{0, 0, 15, 16}));

    rect = {0, 0, 21, 17};
    Drawing().DrawFrameControl(&context, rect, CControlsDrawing::C_DFC_CAPTION, 0x202);
    // Centred: x = (21 - 9) / 2 = 6, y = (17 - 13) / 2 = 2, then one right and down.
    EXPECT_EQ(Glyphs(), (std::vector<SDrawnGlyph>{{u'1', 7, 3, kBlack}}));
    const std::vector<SDrawnQuad> quads = screen.Quads();
    // Nine quads for the filled edge plus one for the glyph.
    ASSERT_EQ(quads.size(), 10u);
    EXPECT_EQ(quads[0], (SDrawnQuad{0, 0, 21, 1, kGrey})) << "a sunken edge";
    const std::vector<std::string> blending = screen.BlendAndDraws();
    ASSERT_GE(blending.size(), 2u);
    EXPECT_EQ(blending[0], "draw") << "the frame is drawn before the glyph asks for blending";
    EXPECT_EQ(blending[1], "blend on");

    screen.graphics.ClearRecord();
    rect = {0, 0, 21, 17};
    Drawing().DrawFrameControl(&context, rect, CControlsDrawing::C_DFC_SCROLL, 5);
    // The scroll symbol sits at the plain centre (6, 2), without the shift by one pixel that the
    // caption symbol got in a frame of the same size.
    EXPECT_EQ(Glyphs(), (std::vector<SDrawnGlyph>{{u'7', 6, 2, kBlack}}));
    EXPECT_EQ(context.GetTextTool().GetFont(), nullptr) << "the text tool's font is put back";
}

TEST_F(StdControlsDrawingTest, CheckAndRadioMarksLayerTheirGlyphs)
{
    const ref_ptr<CFont> font = MakeSymbolFont(screen.graphics);
    manager.SetSymbolFont(font.get());
    CRect rect;
    Drawing().DrawFrameControl(nullptr, rect, CControlsDrawing::C_DFC_BUTTON, CControlsDrawing::C_DFCS_ADJUSTRECT);
    // A button mark measures exactly one glyph, 9 x 13, with no margin added.
    EXPECT_EQ(rect, (CRect{0, 0, 9, 13}));

    rect = {10, 10, 29, 33};
    Drawing().DrawFrameControl(&context, rect, CControlsDrawing::C_DFC_BUTTON, 0x404);
    // Every layer lands on the same spot: x = 10 + (19 - 9) / 2 = 15 and y = 10 + (23 - 13) / 2 =
    // 15. The list runs from back to front, so a changed order would change which colours stay
    // visible.
    const std::vector<SDrawnGlyph> radio = {
        {u'n', 15, 15, kWhite}, {u'j', 15, 15, kGrey}, {u'k', 15, 15, kWhite},
        {u'l', 15, 15, kBlack}, {u'm', 15, 15, kFace}, {u'i', 15, 15, kBlack},
    };
    EXPECT_EQ(Glyphs(), radio);
    EXPECT_EQ(screen.Quads().size(), radio.size()) << "no frame";

    screen.graphics.ClearRecord();
    Drawing().DrawFrameControl(&context, rect, CControlsDrawing::C_DFC_BUTTON, 0x504);
    // 0x504 differs from 0x404 by one bit, and its effect is that the first, white 'n' layer is
    // left out while the other five stay as they were.
    EXPECT_EQ(Glyphs(), std::vector<SDrawnGlyph>(radio.begin() + 1, radio.end()));

    screen.graphics.ClearRecord();
    Drawing().DrawFrameControl(&context, rect, CControlsDrawing::C_DFC_BUTTON, 0x1);
    EXPECT_EQ(Glyphs(), (std::vector<SDrawnGlyph>{{u'g', 15, 15, kWhite},
                                                  {u'c', 15, 15, kGrey},
                                                  {u'd', 15, 15, kWhite},
                                                  {u'e', 15, 15, kBlack},
                                                  {u'f', 15, 15, kFace}}));
}

TEST_F(StdControlsDrawingTest, TheClipStackNarrowsAndRestoresExactly)
{
    context.originX = 3;
    context.originY = 4;
    context.clip = {0, 0, 50, 50};
    context.clipEnabled = false;
    // The current clip is moved into the new origin's coordinates and then cut with the given
    // rectangle: 50 - 10 = 40 and 50 - 5 = 45, both inside 100 x 50. The origin adds up (3 + 10, 4
    // + 5), whereas parentOriginX holds only the offset just pushed. Pushing also turns clipping
    // on.
    context.PushClip(10, 5, {0, 0, 100, 50});
    EXPECT_EQ(context.clip, (CRect{0, 0, 40, 45}));
    EXPECT_EQ(context.originX, 13);
    EXPECT_EQ(context.originY, 9);
    EXPECT_EQ(context.parentOriginX, 10);
    EXPECT_TRUE(context.clipEnabled);
    // The last two arguments are a width and a height. Locally the rectangle spans 30 to 50 and 40
    // to 60, is cut at 40 and 45, and then moves by the origin (13, 9) to 43, 49, 53, 54.
    context.FillRect(30, 40, 20, 20, kBlack);
    context.Flush();
    EXPECT_EQ(screen.Quads(), (std::vector<SDrawnQuad>{{43, 49, 53, 54, kBlack}})) << "cut at the clip";

    // A negative offset moves the clip the other way, to 5, 5, 45, 50, and the cut with 10 x 10
    // leaves 5, 5, 10, 10.
    context.PushClip(-5, -5, {0, 0, 10, 10});
    EXPECT_EQ(context.clip, (CRect{5, 5, 10, 10}));
    EXPECT_TRUE(context.PopClip());
    EXPECT_EQ(context.clip, (CRect{0, 0, 40, 45}));
    EXPECT_TRUE(context.PopClip());
    EXPECT_EQ(context.clip, (CRect{0, 0, 50, 50}));
    EXPECT_EQ(context.originX, 3);
    EXPECT_EQ(context.parentOriginX, 0);
    EXPECT_FALSE(context.clipEnabled);
    // A pop with nothing pushed reports false and leaves the origin as it was.
    EXPECT_FALSE(context.PopClip());
    EXPECT_EQ(context.originX, 3);
}

TEST_F(StdControlsDrawingTest, TheNonClientAreaDrawsRealEdgesCaptionAndButtons)
{
    ref_ptr<CBaseControl> window(new CBaseControl());
    window->Create(&manager, manager.GetRootDesktop(), 10, 10, 100, 80, "",
                   StyleVisible | StyleRaisedEdge | StyleCaption | StyleCaptionButtons, 0);
    screen.graphics.ClearRecord();
    manager.Render();
    const std::vector<SDrawnQuad> quads = screen.Quads();
    // The raised frame's eight lines, the caption bar and three raised, filled buttons of nine.
    ASSERT_EQ(quads.size(), 8u + 1u + 3u * 9u);
    // The window spans 10 to 110. Its top line stops one short at 109, as in DrawFrame3D, while
    // the button's top line below runs its full width from 90 to 106, as in DrawEdge. The caption
    // bar is inset by the two-line frame, giving 12 to 108.
    EXPECT_EQ(quads[0], (SDrawnQuad{10, 10, 109, 11, kFace}));
    EXPECT_EQ(quads[8], (SDrawnQuad{12, 12, 108, 30, 0xFF6A240Au}));
    // The close button: 16 x 13 without a symbol font, 2 from the right and the top.
    EXPECT_EQ(quads[9], (SDrawnQuad{90, 14, 106, 15, kFace}));
}

} // namespace
