#include <gtest/gtest.h>

#include <cstdint>

#include "FontTestSupport.h"
#include "engine/foundation/Exception.h"

namespace Ostrel::Graphics::Testing {
namespace {

class FontTest : public CGraphicsFixtureBase, public ::testing::Test {
protected:
    FontTest() : m_file(new CStubFontFile()) {}

    ref_ptr<CFont> Create(const CLocaleFontDesc& record, const char* name = "font")
    {
        ref_ptr<CFont> font;
        CreateFont(m_graphics, font, *m_file, name, record);
        return font;
    }

    std::string CreateError(const CLocaleFontDesc& record, const char* name = "font")
    {
        try {
            Create(record, name);
        } catch (const CException& exception) {
            return exception.What();
        }
        return "no error";
    }

    ref_ptr<CStubFontFile> m_file;
};

TEST_F(FontTest, BuildsGlyphsMetricsAndLineHeightFromTheRecordAndImages)
{
    CStubGlyphSprite sprite({12, 14, 12}, {20, 20, 20});
    m_file->Add("font", &sprite);
    CLocaleFontDesc record = MakeFontRecord(u"ABC", -1);
    record.glyphs[1].horizontalAdvance = 9;
    record.glyphs[2].bitmapOffsetX = 3;
    record.glyphs[2].bitmapOffsetY = -2;
    record.texturePadding = CLocalePadding{1, 2, 1, 3};
    record.letterPadding = CLocalePadding{0, 1, 0, 1};
    record.ascent = 15;
    const ref_ptr<CFont> font = Create(record);

    EXPECT_EQ(font->GetGlyph(u'A').advance, 10);
    EXPECT_EQ(font->GetGlyph(u'B').advance, 9);
    EXPECT_EQ(font->GetGlyph(u'C').imageIndex, 2);
    EXPECT_EQ(font->GetGlyph(u'C').offsetX, 3);
    EXPECT_EQ(font->GetGlyph(u'C').offsetY, -2);
    EXPECT_EQ(font->GetGlyph(u'C').sprite, &sprite);
    EXPECT_EQ(font->GetGlyph(u'Z').imageIndex, -1);
    // Image height 20, letter padding 1 + 1, texture padding 2 + 3.
    EXPECT_EQ(font->GetLineHeight(), 17);
    EXPECT_EQ(font->GetFixedGlyphWidth(), -1);
    EXPECT_EQ(font->GetAscent(), 15);

    record.height = 30;
    CStubGlyphSprite even({8, 8, 8}, {5, 6, 7});
    m_file->Add("even", &even);
    const ref_ptr<CFont> given = Create(record, "even");
    EXPECT_EQ(given->GetLineHeight(), 32);
    EXPECT_EQ(given->GetFixedGlyphWidth(), 8);
}

TEST_F(FontTest, FontThatDoesNotMatchItsSpriteFailsWithItsMessage)
{
    CStubGlyphSprite two({8, 8}, {10, 10});
    CStubGlyphSprite uneven({8, 8}, {10, 11});
    m_file->Add("two", &two);
    m_file->Add("uneven", &uneven);
    EXPECT_EQ(CreateError(MakeFontRecord(u"ABC", 5), "missing"), "Can't find anim sprite 'missing'");
    EXPECT_EQ(CreateError(MakeFontRecord(u"ABC", 5), "two"),
              "ERROR: Invalid number of frames (2 - found, 3 - should be, Font name = two)");
    EXPECT_EQ(CreateError(MakeFontRecord(u"AB", 5), "uneven"), "Font : Font characters have no same Height");
    EXPECT_EQ(CreateError(MakeFontRecord(u"AB", 5, 12), "uneven"), "no error");
}

TEST_F(FontTest, WidthAddsAdvancesPaddingsAndKerningAndSkipsEscapesAndTabs)
{
    CStubGlyphSprite sprite({8, 8, 8}, {10, 10, 10});
    m_file->Add("font", &sprite);
    CLocaleFontDesc record = MakeFontRecord(u"ABC", 7);
    record.letterPadding = CLocalePadding{1, 0, 2, 0};
    record.kernPairs = {{u'A', u'B', -5}, {u'A', u'B', -2}};
    const ref_ptr<CFont> font = Create(record);

    EXPECT_EQ(font->GetKerning(u'A', u'B'), -2);
    EXPECT_EQ(font->GetKerning(u'B', u'A'), 0);
    EXPECT_FLOAT_EQ(font->GetTextWidthW(u"AB", -1), 2 * (7 + 1 + 2) - 2);
    EXPECT_FLOAT_EQ(font->GetTextWidthW(u"A\x0006" u"1\x0003" u"B", -1), 2 * (7 + 1 + 2) - 2);
    EXPECT_FLOAT_EQ(font->GetTextWidthW(u"A\tB", -1), 2 * (7 + 1 + 2));
    EXPECT_FLOAT_EQ(font->GetTextWidthW(u"AB", 1), 10);
    EXPECT_FLOAT_EQ(font->GetTextWidthW(u"AZB", -1), 20);
    EXPECT_FLOAT_EQ(font->GetTextWidthW(nullptr, -1), 0);
    EXPECT_FLOAT_EQ(font->GetTextWidthW(u"AB", 0), 0);
    // A truncated escape ends the text.
    EXPECT_FLOAT_EQ(font->GetTextWidthW(u"A\x0006" u"3\x0041", -1), 10);
    EXPECT_FLOAT_EQ(font->GetTextWidth(CString("ABC")), 28);
}

TEST_F(FontTest, MetricsAtTheEndsOfTheirRangesAreMeasuredWithoutOverflow)
{
    CStubGlyphSprite sprite({8, 8}, {10, 10});
    m_file->Add("font", &sprite);
    CLocaleFontDesc record = MakeFontRecord(u"AB", INT32_MAX, INT32_MAX);
    record.glyphs[1].horizontalAdvance = -1;
    // The widest paddings the locale reader passes on.
    record.letterPadding = CLocalePadding{65536, 65536, 65536, 65536};
    record.texturePadding = CLocalePadding{-65536, 0, -65536, 0};
    const ref_ptr<CFont> font = Create(record);

    EXPECT_EQ(font->GetGlyph(u'B').advance, 8 + 2 * 65536);
    EXPECT_EQ(font->GetLineHeight(), INT32_MAX);
    EXPECT_FLOAT_EQ(font->GetTextWidthW(u"A", -1), static_cast<float>(int64_t{INT32_MAX} + 2 * 65536));
    EXPECT_FLOAT_EQ(font->GetTextWidthW(u"AA", -1), 2.0f * static_cast<float>(int64_t{INT32_MAX} + 2 * 65536));
}

} // namespace
} // namespace Ostrel::Graphics::Testing
