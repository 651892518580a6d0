// Fonts whose glyphs come from a real sprite file and whose metrics come from the locale file.
#include "SprTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/Locale.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFileManager.h"
#include "fuzz/locale_fonts_entry.h"

using namespace Ostrel::Graphics;
using Ostrel::ref_ptr;
using OstrelFuzz::LocaleGlyphSprite;

namespace {

const char kLocale[] = R"(<locales active="en"><locale lang="en"><fonts>
<font id="small_font" sprite="small_font" ascent="8" letter_padding_left="1" letter_padding_right="1">
  <char symbol="a"/><char symbol="b" horz_advance="9"/><char symbol="c"/>
  <kern_pair first="a" second="b" amount="-2"/>
</font>
<font id="short" sprite="short" ascent="8"><char symbol="a"/><char symbol="b"/><char symbol="c"/></font>
<font id="tall" sprite="tall" ascent="8"><char symbol="a"/><char symbol="b"/></font>
<font id="ghost" sprite="ghost" ascent="8"><char symbol="a"/></font>
</fonts></locale></locales>)";

class FontSpriteTest : public SprTest::CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        SprTool::SDocument document;
        SprTool::SBitmap atlas;
        atlas.image = SprTool::MakeSamplePng(32, 16, 1);
        document.bitmaps = {atlas};
        document.sprites = {LocaleGlyphSprite("small_font", {6, 8, 6}, {10, 10, 10}),
                            LocaleGlyphSprite("short", {6, 6}, {10, 10}), LocaleGlyphSprite("tall", {6, 6}, {10, 12})};
        WriteDocument("spr/fonts.spr", document);
        m_local = new CSprFileLocalManager(*m_graphics);
        m_file = m_local->LoadSprFileNow("spr/fonts.spr");
        Ostrel::CMemoryFile localeFile(kLocale, static_cast<int>(std::strlen(kLocale)));
        m_locales.ParseFile(localeFile, false);
    }

    void TearDown() override
    {
        m_file.reset();
        m_local.reset();
        CSprFolderTest::TearDown();
    }

    std::string CreateError(const char* name)
    {
        try {
            CreateLocaleFont(*m_graphics, m_locales, *m_file, name);
        } catch (const Ostrel::CException& exception) {
            return exception.GetMessage().c_str();
        }
        return "no error";
    }

    ref_ptr<CSprFileLocalManager> m_local;
    ref_ptr<SprFile::CSprFile> m_file;
    Ostrel::CLocaleManager m_locales;
};

TEST_F(FontSpriteTest, GlyphsAreMeasuredAndDrawnFromTheirFrames)
{
    const ref_ptr<CFont> font = CreateLocaleFont(*m_graphics, m_locales, *m_file, "small_font");
    EXPECT_EQ(font->GetLineHeight(), 10);
    EXPECT_EQ(font->GetFixedGlyphWidth(), -1);
    EXPECT_EQ(font->GetGlyph(u'a').advance, 6);
    EXPECT_EQ(font->GetGlyph(u'b').advance, 9);
    EXPECT_EQ(font->GetGlyph(u'c').imageIndex, 2);
    // (6 + 2) + (9 + 2) - 2 + (6 + 2).
    EXPECT_FLOAT_EQ(font->GetTextWidth(Ostrel::CString("abc")), 25.0f);

    m_graphics->CreateQuadVertexBuffer();
    m_graphics->CreateSpriteQueue();
    m_graphics->SetRecording(true);
    {
        CSpriteBatch batch(*m_graphics, false);
        CTextTool tool(batch);
        tool.SetFont(font.get());
        tool.DrawText(10, 20, u"abc", -1, 500, 100, 0, 0);
    }
    std::vector<SSpriteVertex> vertices;
    for (const CRecordingGraphics::SDraw& draw : m_graphics->GetDraws()) {
        const size_t first = vertices.size();
        vertices.resize(first + draw.vertexBytes.size() / sizeof(SSpriteVertex));
        std::memcpy(vertices.data() + first, draw.vertexBytes.data(), draw.vertexBytes.size());
    }
    ASSERT_EQ(vertices.size(), 12u);
    // Left edge after padding and kerning, width of the glyph's own image; corners 0 and 2 are
    // top-left and bottom-right.
    const float expected[3][2] = {{11.0f, 6.0f}, {17.0f, 8.0f}, {28.0f, 6.0f}};
    for (size_t glyph = 0; glyph < 3; ++glyph) {
        const SSpriteVertex* quad = &vertices[glyph * 4];
        EXPECT_FLOAT_EQ(quad[0].x, expected[glyph][0]) << glyph;
        EXPECT_FLOAT_EQ(quad[2].x - quad[0].x, expected[glyph][1]) << glyph;
        EXPECT_FLOAT_EQ(quad[0].y, 20.0f) << glyph;
        EXPECT_FLOAT_EQ(quad[2].y, 30.0f) << glyph;
    }
    EXPECT_LT(vertices[0].u, vertices[4].u);
    EXPECT_LT(vertices[4].u, vertices[8].u);
}

TEST_F(FontSpriteTest, FontsThatDoNotMatchTheirSpritesFailWithTheirMessages)
{
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"short", "ERROR: Invalid number of frames (2 - found, 3 - should be, Font name = short)"},
        {"tall", "Font : Font characters have no same Height"},
        {"ghost", "Can't find anim sprite 'ghost'"},
        {"missing", "ERROR: Can't find font 'missing'"},
    };
    const int liveSprites = m_file->GetLiveSpriteCount();
    for (const auto& test : cases) {
        EXPECT_EQ(CreateError(test.name), test.message) << test.name;
        // The sprite made for a font that failed is given back to its file.
        EXPECT_EQ(m_file->GetLiveSpriteCount(), liveSprites) << test.name;
    }
}

TEST_F(FontSpriteTest, FontKeepsItsSpriteFileUntilItGoes)
{
    ref_ptr<CFont> font = CreateLocaleFont(*m_graphics, m_locales, *m_file, "small_font");
    const Ostrel::weak_ref_ptr<SprFile::CSprFile> file(m_file);
    m_file.reset();
    m_local.reset();
    ASSERT_TRUE(file.IsAlive());
    EXPECT_EQ(file.get()->GetLiveSpriteCount(), 1);
    EXPECT_EQ(font->GetGlyph(u'b').sprite->GetImageWidth(1), 8);
    EXPECT_EQ(font->GetGlyph(u'b').sprite->GetImageWidth(3), 0);
    EXPECT_EQ(font->GetGlyph(u'b').sprite->GetImageHeight(-1), 0);
    font.reset();
    EXPECT_FALSE(file.IsAlive());
}

} // namespace
