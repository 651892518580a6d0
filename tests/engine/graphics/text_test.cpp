/*
 * Follows BBCode from markup to queued glyphs and checks the stages by exact values. ParseBBCode
 * turns colour and size tags into control sequences that start with byte 0x06; Utf8ToWide widens
 * the result, and CTextTool acts on the sequences while it lays out glyphs. Glyphs end in the
 * sprite queue of m_graphics or, in letter mode, in stored records that a fade effect can alter
 * before they are drawn. Unscaled fixture glyphs advance the pen by 10 and lines are 10 high, so
 * expected positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "FontTestSupport.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/BBCode.h"
#include "engine/graphics/TextEffect.h"
#include "engine/graphics/TextTool.h"
#include "engine/graphics/TextToolEscapes.h"

namespace Ostrel::Graphics::Testing {
namespace {

// The order matters: a glyph's position in this string is its animation number in the stub sprite,
// so 'c' is 2. The string's length also sets how many widths and heights the sprite gets.
const std::u16string kCharacters = u"abcdefghijklmnopqrstuvwxyz ";

std::string ParseError(const char* text)
{
    try {
        ParseBBCode(CString(text));
    } catch (const CException& exception) {
        return exception.What();
    }
    return "no error";
}

std::string Parsed(const char* text)
{
    const CString result = ParseBBCode(CString(text));
    return std::string(result.c_str(), static_cast<size_t>(result.GetLength()));
}

TEST(BBCodeTest, TagsBecomeEscapes)
{
    // The palette behind GetTextPalette is shared, so the index is looked up and not assumed.
    // Colours are stored with alpha on top and red lowest: #FF0000 becomes 0xFF0000FF.
    const int red = GetTextPalette().FindOrAdd(0xFF0000FFu);
    // The literals are split after \x06 because a hex escape takes in every hex digit that
    // follows; "\x061" would be read as one escape.
    EXPECT_EQ(Parsed("[color=#FF0000]ab[/color]"), std::string("\x06" "1") + static_cast<char>(red) + "ab\x06" "2");
    EXPECT_EQ(Parsed("[color= \"#FF0000\"]a[/color]"), std::string("\x06" "1") + static_cast<char>(red) + "a\x06" "2");
    // Seven digits are opaque red.
    EXPECT_EQ(Parsed("[color=#1234567]a[/color]"), std::string("\x06" "1") + static_cast<char>(red) + "a\x06" "2");
    // With eight digits the last two are the alpha: 00FF00 with 80 becomes 0x8000FF00.
    const int green = GetTextPalette().FindOrAdd(0x8000FF00u);
    EXPECT_EQ(Parsed("[color=#00FF0080]a[/color]"), std::string("\x06" "1") + static_cast<char>(green) + "a\x06" "2");
    EXPECT_EQ(GetTextPalette().GetColor(green), 0x8000FF00u);

    // A size travels as two characters, the low six bits first, each with 0x40 set. For 150 that
    // is 22 and 2, since 2 x 64 + 22 = 150, giving 0x56 and 0x42.
    EXPECT_EQ(Parsed("[size=150]a[/size]"), std::string("\x06" "3") + char(0x40 | (150 & 0x3F)) +
                                                char(0x40 | (150 >> 6)) + "a\x06" "4");
    // Twelve bits hold at most 63 x 64 + 63 = 4095, so a larger size is clamped and both
    // characters become 0x7F.
    EXPECT_EQ(Parsed("[size=99999]a[/size]"), std::string("\x06" "3\x7F\x7F" "a\x06" "4"));
    EXPECT_EQ(DecodeEscapeSize(0x40 | (150 & 0x3F), 0x40 | (150 >> 6)), 150);

    // Both "/n" and a backslash followed by n become a carriage return and line feed pair.
    EXPECT_EQ(Parsed("one/ntwo\\nthree"), "one\r\ntwo\r\nthree");
    // The digits are a hexadecimal code point, written out as UTF-8 in one, two and three bytes
    // here.
    EXPECT_EQ(Parsed("[u=41][u=e9][u=20AC]"), "A\xC3\xA9\xE2\x82\xAC");
    // Only the first eight digits count.
    EXPECT_EQ(Parsed("[u=000000410]"), "A");
    // Unknown tags and a trailing unclosed bracket stay in the text unchanged when no colour or
    // size tag is open.
    EXPECT_EQ(Parsed("[b]bold[/b] [x"), "[b]bold[/b] [x");
}

TEST(BBCodeTest, MalformedMarkupThrowsTheParserMessages)
{
    EXPECT_EQ(ParseError("[color=#FF0000]a [x"),
              "ParseBBCode Error: Some tag's blocks are not closed! String=: \"[color=#FF0000]a [x\"!");
    // A closing tag with no opening one gives the same message as a tag left open.
    EXPECT_EQ(ParseError("a[/color]"), "ParseBBCode Error: Some tag's blocks are not closed! String=: \"a[/color]\"!");
    EXPECT_EQ(ParseError("[color=FF0000]a"),
              "ParserBBCode: Color Format Error! [color=#RRGGBB(AA)] expected! String=: \"[color=FF0000]a\"!");
    EXPECT_EQ(ParseError("[size=big]a"),
              "ParserBBCode:[SIZE] value ERROR! [size=100] Expected![/size]. String=: \"[size=big]a\"!");
    EXPECT_EQ(ParseError("[u=zz]"), "ParserBBCode: Unicode Format Error! [u=XXXX] expected! String=: \"[u=zz]\"!");
    // 0x110000 is one past the last Unicode code point, 0x10FFFF. This message does not quote the
    // input.
    EXPECT_EQ(ParseError("[u=110000]"), "ParserBBCode: Bad Unicode code");
    // A lone surrogate has no UTF-8 form.
    EXPECT_EQ(ParseError("[u=D83D]"), "ParserBBCode: Unicode Format Error! [u=XXXX] expected! String=: \"[u=D83D]\"!");
}

TEST(BBCodeTest, PaletteFillsInOrderAndAnswersZeroWhenFull)
{
    // A palette of its own starts empty, so the indices do not depend on colours other tests added
    // to the shared one.
    CTextPalette palette;
    for (uint32_t color = 0; color < CTextPalette::kEntryCount; ++color) {
        EXPECT_EQ(palette.FindOrAdd(color), static_cast<int>(color) + 1);
    }
    // A stored colour is still found when the palette is full: 5 was the sixth colour added, hence
    // index 6. A new colour then gets 0, which is not a valid index.
    EXPECT_EQ(palette.FindOrAdd(5), 6);
    EXPECT_EQ(palette.FindOrAdd(1000), 0);
    EXPECT_FALSE(palette.IsValidIndex(0));
    EXPECT_FALSE(palette.IsValidIndex(128));
    EXPECT_FALSE(IsAllowedInTypedText(kTextEscape));
    EXPECT_TRUE(IsAllowedInTypedText(u'a'));
}

// Builds a font from stub parts. Members are built in declaration order and destroyed in reverse,
// so m_sprite, which the font file is given by plain address, outlives both m_file and m_font.
class TextToolTest : public CGraphicsFixtureBase, public ::testing::Test {
protected:
    TextToolTest()
        : m_sprite(std::vector<int>(kCharacters.size(), 8), std::vector<int>(kCharacters.size(), 10)),
          m_file(new CStubFontFile())
    {
        m_file->Add("font", &m_sprite);
        CreateFont(m_graphics, m_font, *m_file, "font", MakeFontRecord(kCharacters, 10));
    }

    // The queued glyph items.
    std::vector<CSpriteDrawItem> Queued() const
    {
        // Items are copied out, so a test can still look at them after the batch is flushed.
        std::vector<CSpriteDrawItem> items;
        for (int index = 0; index < m_graphics.GetQueuedSpriteCount(); ++index) {
            items.push_back(m_graphics.GetQueuedSprite(index));
        }
        return items;
    }

    CStubGlyphSprite m_sprite;
    ref_ptr<CStubFontFile> m_file;
    ref_ptr<CFont> m_font;
};

TEST_F(TextToolTest, ColourAndSizeEscapesChangeTheGlyphsAndAreRestored)
{
    CSpriteBatch batch(m_graphics, false);
    CTextTool tool(batch);
    tool.SetFont(m_font.get());
    const CStringW text = Utf8ToWide(ParseBBCode(CString("a[color=#FF0000]bc[/color][size=150]d[/size]e")));
    // Length -1 means the text ends at its terminator. The box is wide and high enough that
    // nothing here wraps or is aligned.
    tool.DrawText(0, 0, text.c_str(), -1, 500, 100, 0, 0);

    const std::vector<CSpriteDrawItem> items = Queued();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].colors[0], CColor(0xFFFFFFFFu));
    EXPECT_EQ(items[1].colors[0], CColor(0xFF0000FFu));
    EXPECT_EQ(items[2].colors[3], CColor(0xFF0000FFu));
    EXPECT_EQ(items[3].colors[0], CColor(0xFFFFFFFFu));
    // Size 150 is a percentage, so 'd' is drawn at 1.5. A scaled glyph uses linear filtering
    // without snapping; the unscaled 'e' snaps again.
    EXPECT_FLOAT_EQ(items[3].scaleX, 1.5f);
    EXPECT_EQ(items[3].flags & (SpriteSnap | SpriteLinearFilter), SpriteLinearFilter);
    EXPECT_FLOAT_EQ(items[4].scaleX, 1.0f);
    EXPECT_EQ(items[4].flags & SpriteSnap, SpriteSnap);
    EXPECT_FLOAT_EQ(items[1].x, 10.0f);
    // 'a', 'b' and 'c' advance 10 each and 'd' advances 15, so 'e' starts at 30 + 15 = 45.
    EXPECT_FLOAT_EQ(items[4].x, 45.0f);
    EXPECT_EQ(items[2].animation, 2);
    EXPECT_EQ(items[0].sprite, &m_sprite.DrawSprite());
}

TEST_F(TextToolTest, DamagedEscapesAreReadSafely)
{
    CSpriteBatch batch(m_graphics, false);
    CTextTool tool(batch);
    tool.SetFont(m_font.get());
    tool.SetColor(0xFF123456u);
    // Palette entries 0 and 200 hold no colour; restores without a saved style keep the style.
    using namespace std::string_literals;
    // After the two bad colours come three colour restores with nothing saved, a size restore with
    // nothing saved, and a size sequence cut off before its two value characters. The s suffix
    // keeps the text after the embedded zero.
    const std::u16string text = u"a\x0006" u"1\x0000" u"b\x0006" u"1\x00C8" u"c\x0006" u"2\x0006" u"2\x0006" u"2"
                                u"\x0006" u"4d\x0006" u"3"s;
    // The length is passed explicitly because the text holds a zero character, where a terminated
    // read would stop.
    tool.DrawText(0, 0, text.data(), static_cast<int>(text.size()), 500, 100, 0, 0);
    const std::vector<CSpriteDrawItem> items = Queued();
    // Just the four letters are drawn; the damaged sequences are consumed and leave no glyphs
    // behind.
    ASSERT_EQ(items.size(), 4u);
    for (const CSpriteDrawItem& item : items) {
        EXPECT_EQ(item.colors[0], CColor(0xFF123456u));
        EXPECT_FLOAT_EQ(item.scaleX, 1.0f);
    }
}

TEST_F(TextToolTest, LinesAlignInTheBox)
{
    CSpriteBatch batch(m_graphics, false);
    CTextTool tool(batch);
    tool.SetFont(m_font.get());
    const std::u16string nine = u"abcdefghi";
    // Nine glyphs are 90 wide in a box from 100 to 200: right alignment starts at 200 - 90 = 110,
    // centring at 100 + 10 / 2 = 105.
    tool.DrawText(100, 0, nine.c_str(), -1, 100, 50, TextAlignRight, 0);
    tool.DrawText(100, 0, nine.c_str(), -1, 100, 50, TextAlignCentre, 0);
    tool.DrawText(100, 0, u"ab\ncd", -1, 100, 50, TextVerticalBottom, 0);
    tool.DrawText(100, 0, u"ab", -1, 100, 51, TextVerticalCentre, 0);
    const std::vector<CSpriteDrawItem> items = Queued();
    // The four calls queue 9, 9, 4 and 2 glyphs, so they begin at items 0, 9, 18 and 22. Line
    // breaks queue nothing.
    ASSERT_EQ(items.size(), 24u);
    EXPECT_FLOAT_EQ(items[0].x, 110.0f);
    EXPECT_FLOAT_EQ(items[9].x, 105.0f);
    // Two lines of 10 at the bottom of 50.
    EXPECT_FLOAT_EQ(items[18].y, 30.0f);
    EXPECT_FLOAT_EQ(items[20].y, 40.0f);
    EXPECT_FLOAT_EQ(items[20].x, 100.0f);
    // (51 - 10) / 2 is 20.5, and the result drops to the whole pixel 20.
    EXPECT_FLOAT_EQ(items[22].y, 20.0f);
}

// Measuring and drawing walk the glyphs alike: a scaled tab moves the pen as far as it was measured.
TEST_F(TextToolTest, ScaledTabsDrawAsFarAsTheyMeasure)
{
    CSpriteBatch batch(m_graphics, false);
    CTextTool tool(batch);
    tool.SetFont(m_font.get());
    const CStringW text = Utf8ToWide(ParseBBCode(CString("[size=200]a\tb[/size]")));
    tool.DrawText(0, 0, text.c_str(), -1, 200, 50, TextAlignRight, 0);
    const std::vector<CSpriteDrawItem> items = Queued();
    // The tab moves the pen but queues no glyph, so 'b' is item 1, at 128 + 20 + 32 = 180.
    ASSERT_EQ(items.size(), 2u);
    // 20 + 2 x 16 + 20 wide: the last glyph ends on the box's right edge.
    EXPECT_FLOAT_EQ(items[0].x, 128.0f);
    EXPECT_FLOAT_EQ(items[1].x, 180.0f);
}

TEST_F(TextToolTest, WrappingPutsWordsThatDoNotFitOnLinesOfTheirOwn)
{
    CSpriteBatch batch(m_graphics, false);
    CTextTool tool(batch);
    tool.SetFont(m_font.get());
    // "abc" is 30 wide and the box 20, yet the word is not split. The space is queued as item 3,
    // which makes 'd' item 4, at the start of the second line.
    tool.DrawText(0, 0, u"abc def", -1, 20, 100, TextWrap, 0);
    std::vector<CSpriteDrawItem> items = Queued();
    ASSERT_EQ(items.size(), 7u);
    EXPECT_FLOAT_EQ(items[0].y, 0.0f);
    EXPECT_FLOAT_EQ(items[4].x, 0.0f);
    EXPECT_FLOAT_EQ(items[4].y, 10.0f);

    // Flushing empties the queue, so the item indices of the next drawing start from 0 again.
    batch.Flush(false);
    // Justified: the gap of the first line stretches to the box; the last line stays as it is.
    tool.DrawText(0, 0, u"ab cd efghij", -1, 60, 100, TextWrap | TextJustify, 0);
    items = Queued();
    ASSERT_EQ(items.size(), 12u);
    // "ab cd" is 50 wide in a box of 60. The spare 10 goes into the gap and moves 'c' from 30 to
    // 40.
    EXPECT_FLOAT_EQ(items[3].x, 40.0f);
    EXPECT_FLOAT_EQ(items[6].x, 0.0f);
    EXPECT_FLOAT_EQ(items[6].y, 10.0f);

    batch.Flush(false);
    // The pair \r\n counts as one break, so 'c' is on the second line at 10 and not on a third at
    // 20.
    tool.DrawText(0, 0, u"ab\r\ncd", -1, 500, 100, TextWrap | TextAlignRight, 0);
    items = Queued();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_FLOAT_EQ(items[0].x, 480.0f);
    EXPECT_FLOAT_EQ(items[2].y, 10.0f);
}

TEST_F(TextToolTest, MeasureOnlyAndLetterModeQueueNothing)
{
    CSpriteBatch batch(m_graphics, false);
    CTextTool tool(batch);
    tool.SetFont(m_font.get());
    tool.DrawText(5, 7, u"abc", -1, 500, 100, TextMeasureOnly, 0);
    EXPECT_EQ(m_graphics.GetQueuedSpriteCount(), 0);
    // Measuring gives absolute edges, not sizes: 5 + 3 x 10 = 35 and 7 + 10 = 17.
    EXPECT_FLOAT_EQ(tool.GetMeasuredRight(), 35.0f);
    EXPECT_FLOAT_EQ(tool.GetMeasuredBottom(), 17.0f);

    // In letter mode DrawText stores a record per glyph, and nothing is queued until
    // DrawStoredGlyphs is called.
    tool.SetLetterMode(true);
    tool.DrawText(5, 7, u"ab", -1, 500, 100, 0, 0x8);
    EXPECT_EQ(m_graphics.GetQueuedSpriteCount(), 0);
    ASSERT_EQ(tool.GetStoredGlyphs().size(), 2u);
    const STextGlyphRecord& second = tool.GetStoredGlyphs()[1];
    EXPECT_FLOAT_EQ(second.x, 15.0f);
    // The centre is that of the glyph's 10 by 10 cell, 15 + 5 and 7 + 5, not that of its 8 wide
    // image.
    EXPECT_FLOAT_EQ(second.centreX, 20.0f);
    EXPECT_FLOAT_EQ(second.centreY, 12.0f);
    EXPECT_EQ(second.character, u'b');
    // The last argument of DrawText is carried into the record, and the snap flag of unscaled text
    // is added to it.
    EXPECT_EQ(second.itemFlags, 0x8u | SpriteSnap);

    tool.DrawStoredGlyphs();
    const std::vector<CSpriteDrawItem> items = Queued();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].centred, 1);
    EXPECT_FLOAT_EQ(items[1].pivotX, 20.0f);
}

TEST_F(TextToolTest, FadeEffectRevealsGlyphsOneAfterTheOther)
{
    CTextTool tool(m_graphics);
    tool.SetFont(m_font.get());
    tool.SetLetterMode(true);
    tool.DrawText(0, 0, u"abcd", -1, 500, 100, 0, 0);
    std::vector<STextGlyphRecord> records = tool.GetStoredGlyphs();

    CTextToolFadeEffect fade(0.05f, 0.4f);
    fade.Advance(0.1f);
    // Glyphs start 0.05 apart and take 0.4 each. At 0.1 the first is at 0.1 / 0.4 = 0.25, the
    // second at 0.05 / 0.4 = 0.125, and the third is just starting.
    EXPECT_FLOAT_EQ(fade.GetProgress(0), 0.25f);
    EXPECT_FLOAT_EQ(fade.GetProgress(1), 0.125f);
    EXPECT_FLOAT_EQ(fade.GetProgress(2), 0.0f);
    fade.Apply(records);
    // Alpha is cut to a whole number: 255 x 0.25 = 63.75 gives 63, and 255 x 0.125 = 31.875 gives
    // 31.
    EXPECT_EQ(records[0].color >> 24, 63u);
    EXPECT_EQ(records[1].color >> 24, 31u);
    EXPECT_EQ(records[3].color >> 24, 0u);
    EXPECT_FALSE(fade.IsFinished());
    // The position becomes the centre of the glyph image: 0 + 8 / 2 across, 0 + 10 / 2 down.
    EXPECT_FLOAT_EQ(records[0].x, 4.0f);
    EXPECT_FLOAT_EQ(records[0].y, 5.0f);
    EXPECT_FLOAT_EQ(records[0].centreX, 1.0f);

    // The last of four glyphs starts at 0.15 and ends at 0.55, so at a total of 1.1 the whole text
    // is visible.
    fade.Advance(1.0f);
    // Apply changes the vector it is given. A fresh copy from the tool avoids fading and moving
    // the same records twice.
    std::vector<STextGlyphRecord> later = tool.GetStoredGlyphs();
    fade.Apply(later);
    EXPECT_TRUE(fade.IsFinished());
    EXPECT_EQ(later[3].color >> 24, 255u);

    CTextToolFadeEffect shuffled(0.05f, 0.4f, false, true, 7);
    std::vector<STextGlyphRecord> mixed = tool.GetStoredGlyphs();
    shuffled.Apply(mixed);
    std::u16string order;
    for (const STextGlyphRecord& record : mixed) {
        order += record.character;
    }
    // Sorting first makes the check independent of the shuffled order: it proves that no glyph is
    // lost or repeated.
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, u"abcd");
}

TEST_F(TextToolTest, ResetFlushesASortingBatchAndLeavesItUnsorted)
{
    CStubSprite other(4.0f, 4.0f, MakeTexture("other"));
    CSpriteBatch unsorted(m_graphics, false);
    unsorted.AddSprite(&other, 0, 0, 1, 1, CColor(0xFFFFFFFFu));
    {
        // Creating a tool on an unsorted batch leaves the queued sprite alone; the flush comes
        // when the tool is destroyed at the end of this scope.
        CTextTool keeps(unsorted);
        EXPECT_EQ(m_graphics.GetQueuedSpriteCount(), 1);
        EXPECT_FALSE(unsorted.IsSorting());
    }
    EXPECT_EQ(m_graphics.GetQueuedSpriteCount(), 0);

    CSpriteBatch sorted(m_graphics, true);
    sorted.AddSprite(&other, 0, 0, 1, 1, CColor(0xFFFFFFFFu));
    sorted.AddSprite(&other, 8, 0, 1, 1, CColor(0xFFFFFFFFu));
    {
        // On a sorting batch the constructor itself flushes what is queued and turns sorting off.
        CTextTool tool(sorted);
        EXPECT_EQ(m_graphics.GetQueuedSpriteCount(), 0);
        EXPECT_FALSE(sorted.IsSorting());
        tool.SetFont(m_font.get());
        // Sorting is turned on again behind the tool's back, so that Reset has both glyphs to
        // flush and a sort mode to clear.
        sorted.SetSort(true);
        tool.DrawText(0, 0, u"ab", -1, 500, 100, 0, 0);
        // A Reset later in the tool's life does the same.
        tool.Reset();
        EXPECT_EQ(m_graphics.GetQueuedSpriteCount(), 0);
        EXPECT_FALSE(sorted.IsSorting());
    }
    EXPECT_FALSE(sorted.IsSorting());
}

TEST_F(TextToolTest, BBCodeParserServesTheLocaleManager)
{
    CBBCodeParser parser;
    // The call goes through the interface, which must give the same result as the free function.
    const IBBCodeParser& seam = parser;
    EXPECT_EQ(std::string(seam.ParseBBCode(CString("a/nb")).c_str()), "a\r\nb");
}

} // namespace
} // namespace Ostrel::Graphics::Testing
