#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Locale.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace Ostrel {
namespace {

using OstrelTest::CLogCapture;
using OstrelTest::CScratchFolder;

const char* const kTwoLocales = R"(<?xml version="1.0" encoding="utf-8"?>
<locales active="de">
  <locale lang="EN">
    <strings>
      <string id="HELLO">Hello &amp; welcome</string>
      <string id="TWO_LINES">first\nsecond</string>
      <string id="ONLY_EN">only</string>
    </strings>
    <fonts>
      <font id="main" sprite="fonts/main.spr" ascent="12" texture_padding_left="1" letter_padding_bottom="2">
        <char symbol="A" bitmap_offset_x="3" horz_advance="9"/>
        <char symbol="&#x20AC;"/>
        <kern_pair first="A" second="V" amount="-2"/>
      </font>
    </fonts>
    <images><image><layer/></image></images>
  </locale>
  <locale lang="DE">
    <strings>
      <string id="HELLO">Hallo</string>
      <string id="TWO_LINES">a</string>
    </strings>
  </locale>
  <fonts_strings><font_strings><font_string/></font_strings></fonts_strings>
</locales>)";

void Parse(CLocaleManager& manager, const std::string& text, bool activeOnly = false)
{
    CMemoryFile file(text.data(), static_cast<int>(text.size()));
    manager.ParseFile(file, activeOnly);
}

std::string ParseError(const std::string& text, bool activeOnly = false)
{
    CLocaleManager manager;
    try {
        Parse(manager, text, activeOnly);
    } catch (const CException& exception) {
        return exception.GetMessage().c_str();
    }
    return "no exception";
}

std::string Wrap(const std::string& localeBody, const char* lang = "EN")
{
    return std::string("<locales><locale lang=\"") + lang + "\">" + localeBody + "</locale></locales>";
}

class LocaleTest : public ::testing::Test {
protected:
    CScratchFolder m_folder;
    CLogCapture m_log{m_folder};
};

TEST_F(LocaleTest, LoadsStringsAndFontsOfEveryLanguage)
{
    CLocaleManager manager;
    Parse(manager, kTwoLocales);
    ASSERT_EQ(manager.GetLocales().size(), 2u);
    EXPECT_EQ(manager.GetActiveLanguage(), "DE");
    EXPECT_EQ(manager.GetString("HELLO"), "Hallo");

    manager.SetActiveLocale("en");
    EXPECT_EQ(manager.GetString("HELLO"), "Hello & welcome");
    EXPECT_EQ(manager.GetString("TWO_LINES"), "first\r\nsecond");
    EXPECT_TRUE(manager.HasString("ONLY_EN"));
    EXPECT_FALSE(manager.HasString(nullptr));

    const CLocaleFontDesc& font = manager.GetFont("main");
    EXPECT_EQ(font.sprite, "fonts/main.spr");
    EXPECT_EQ(font.ascent, 12);
    EXPECT_EQ(font.height, -1);
    EXPECT_EQ(font.texturePadding.left, 1);
    EXPECT_EQ(font.letterPadding.bottom, 2);
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.glyphs[0].symbol, u'A');
    EXPECT_EQ(font.glyphs[0].bitmapOffsetX, 3);
    EXPECT_EQ(font.glyphs[0].horizontalAdvance, 9);
    EXPECT_EQ(font.glyphs[1].symbol, u'\u20AC');
    EXPECT_EQ(font.glyphs[1].horizontalAdvance, -1);
    ASSERT_EQ(font.kernPairs.size(), 1u);
    EXPECT_EQ(font.kernPairs[0].second, u'V');
    EXPECT_EQ(font.kernPairs[0].amount, -2);

    EXPECT_TRUE(m_log.Contains("Locale warning : String 'ONLY_EN' not found in locale: 'DE'"));
    EXPECT_FALSE(m_log.Contains("'HELLO' not found"));
}

TEST_F(LocaleTest, PaddingsBeyondAnyGlyphAreBoundedWithAWarningNamingTheFont)
{
    CLocaleManager manager;
    Parse(manager, Wrap(R"(<fonts><font id="wide" sprite="s" ascent="8" letter_padding_left="-70000"
        letter_padding_top="3" letter_padding_right="11111111111111111111111111111"
        texture_padding_bottom="65536" texture_padding_right="-65536"/></fonts>)"));
    manager.SetActiveLocale("EN");
    const CLocaleFontDesc& font = manager.GetFont("wide");
    EXPECT_EQ(font.letterPadding.left, -65536);
    EXPECT_EQ(font.letterPadding.top, 3);
    EXPECT_EQ(font.letterPadding.right, 65536);
    EXPECT_EQ(font.texturePadding.bottom, 65536);
    EXPECT_EQ(font.texturePadding.right, -65536);
    EXPECT_TRUE(m_log.Contains("WARNING: Font 'wide': letter_padding_right 2147483647 is out of range; 65536 is used"))
        << m_log.Text();
    EXPECT_TRUE(m_log.Contains("WARNING: Font 'wide': letter_padding_left -70000 is out of range; -65536 is used"));
    EXPECT_FALSE(m_log.Contains("texture_padding")) << "the ends of the range are kept as they are";
}

TEST_F(LocaleTest, MissingStringIsLoggedOnceAndAnsweredWithItsId)
{
    CLocaleManager manager;
    Parse(manager, kTwoLocales);
    EXPECT_EQ(manager.FindString("NOPE"), "");
    EXPECT_FALSE(m_log.Contains("NOPE"));
    EXPECT_EQ(manager.GetString("NOPE"), "NOPE");
    EXPECT_EQ(manager.GetString("NOPE"), "NOPE");
    const std::string log = m_log.Text();
    const std::string warning = "WARNING: Can't find String 'NOPE' in Locale";
    ASSERT_NE(log.find(warning), std::string::npos);
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos);
    EXPECT_TRUE(manager.HasString("NOPE"));
}

TEST_F(LocaleTest, WithoutAnActiveLocaleStringsAreTheirIdsAndFontsThrow)
{
    CLocaleManager manager;
    Parse(manager, Wrap("<strings><string id='A'>a</string></strings>"));
    ASSERT_EQ(manager.GetActiveLocale(), nullptr);
    EXPECT_EQ(manager.GetString("A"), "A");
    EXPECT_EQ(manager.FindString("A"), "");
    EXPECT_FALSE(manager.HasString("A"));
    try {
        manager.GetFont("main");
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "ERROR: Can't find font 'main'");
    }
}

TEST_F(LocaleTest, ActiveLocaleSwitchesInAnyLetterCase)
{
    CLocaleManager manager;
    Parse(manager, kTwoLocales);
    for (const char* language : {"en", "En", "EN"}) {
        manager.SetActiveLocale(language);
        EXPECT_EQ(manager.GetActiveLanguage(), "EN");
    }
    try {
        manager.SetActiveLocale("fr");
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "Can't find Active locale: 'fr'");
    }
    try {
        manager.SetActiveLocale(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "Can't find Active locale: ''");
    }
    EXPECT_EQ(manager.GetActiveLanguage(), "EN");
    manager.KeepOnlyActiveLocale();
    ASSERT_EQ(manager.GetLocales().size(), 1u);
    EXPECT_EQ(manager.GetLocales()[0]->language, "EN");
    manager.Clear();
    EXPECT_TRUE(manager.GetLocales().empty());
    EXPECT_EQ(manager.GetActiveLocale(), nullptr);
}

TEST_F(LocaleTest, ActiveLocaleOnlyKeepsTheNamedLanguage)
{
    CLocaleManager manager;
    Parse(manager,
          "<locales active='B'>"
          "<locale lang='A'><strings><string id='X'>a</string></strings></locale>"
          "<locale lang='B'><strings><string id='X'>b</string></strings></locale>"
          "<locale lang='C'><strings><string id='X'>c</string><string id='X'>dup</string></strings></locale>"
          "</locales>",
          true);
    ASSERT_EQ(manager.GetLocales().size(), 1u);
    EXPECT_EQ(manager.GetString("X"), "b");
}

TEST_F(LocaleTest, StringTextSplitAcrossParserBlocksStaysWhole)
{
    // The line break straddles the parser's 64 KB block boundary.
    const std::string prefix = "<locales active='EN'><locale lang='EN'><strings><string id='LONG'>";
    const std::string filler(65536 - prefix.size() - 1, 'x');
    CLocaleManager manager;
    Parse(manager, prefix + filler + "\\nend</string></strings></locale></locales>");
    EXPECT_EQ(manager.GetString("LONG"), (filler + "\r\nend").c_str());
}

TEST_F(LocaleTest, StructuralErrorsThrowTheirMessages)
{
    struct SCase {
        std::string text;
        const char* message;
    };
    const SCase cases[] = {
        {"", "Unable to parse .xml locale file"},
        {"<locales><locale lang='EN'>", "Unable to parse .xml locale file"},
        {"<strings/>", "Unable to parse 'strings' element in locale file"},
        {Wrap("<strings><text/></strings>"), "Unable to parse 'text' element in locale file"},
        {"<locales><locale/></locales>", "XML ERROR: Unable to find attribute 'lang'"},
        {"<locales><locale lang=''/></locales>", "ERROR : Attribute 'lang' is undefined"},
        {Wrap("<strings><string id='A'/><string id='A'/></strings>"),
         "ERROR : Duplicate string has been found for 'EN' locale, id = 'A'"},
        {Wrap("<strings><string/></strings>"), "XML ERROR: Unable to find attribute 'id'"},
        {Wrap("<fonts><font id='f' sprite='s' ascent='1'/><font id='f' sprite='s' ascent='1'/></fonts>"),
         "ERROR : Duplicate font has been found for 'EN' locale, id = 'f'"},
        {Wrap("<fonts><font id='f' ascent='1'/></fonts>"), "XML ERROR: Unable to find attribute 'sprite'"},
        {Wrap("<fonts><font id='f' sprite='s' ascent='1'><char symbol='ab'/></font></fonts>"),
         "ERROR: Invalid font symbol (id = 'f')"},
        {Wrap("<fonts><font id='f' sprite='s' ascent='1'><char symbol=''/></font></fonts>"),
         "ERROR: Invalid font symbol (id = 'f')"},
        {Wrap("<fonts><font id='f' sprite='s' ascent='1'><kern_pair first='a' second='bc' amount='1'/></font></fonts>"),
         "Font kerning pair is invalid (id = 'f')"},
        {"<locales active='FR'><locale lang='EN'/></locales>", "Can't find Active locale: 'FR'"},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(ParseError(test.text), test.message) << test.text;
    }
}

TEST_F(LocaleTest, LocalesCompletedBeforeAnErrorStayLoaded)
{
    CLocaleManager manager;
    EXPECT_THROW(Parse(manager, "<locales><locale lang='A'/><locale lang='B'><bad/></locale></locales>"),
                 CException);
    ASSERT_EQ(manager.GetLocales().size(), 1u);
    EXPECT_EQ(manager.GetLocales()[0]->language, "A");
}

TEST_F(LocaleTest, LoadFileReportsAFileItCannotOpen)
{
    CLocaleManager manager;
    try {
        manager.LoadFile("no/such/locale.xml", false);
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "ERROR: Can't open locale file 'no/such/locale.xml'");
    }
}

class CUpperCaseParser : public IBBCodeParser {
public:
    CString ParseBBCode(const CString& text) const override
    {
        if (text == "[bad") {
            throw CException("ParseBBCode Error: broken");
        }
        CString result = text;
        result.Append("!", 1);
        return result;
    }
};

TEST_F(LocaleTest, ParseAllBBCodeConvertsEveryStringAndNamesTheFailingId)
{
    CLocaleManager manager;
    Parse(manager, kTwoLocales);
    manager.ParseAllBBCode(CUpperCaseParser());
    EXPECT_EQ(manager.GetString("HELLO"), "Hallo!");
    manager.SetActiveLocale("EN");
    EXPECT_EQ(manager.GetString("ONLY_EN"), "only!");

    CLocaleManager broken;
    Parse(broken, Wrap("<strings><string id='B'>[bad</string></strings>"));
    try {
        broken.ParseAllBBCode(CUpperCaseParser());
        ADD_FAILURE() << "no exception";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.GetMessage(), "Locale ParseBBCode: ID=\"B\".\nParseBBCode Error: broken");
    }
}

TEST_F(LocaleTest, ReportNamesTheActiveLocale)
{
    CLocaleManager manager;
    Parse(manager, kTwoLocales);
    manager.Report();
    EXPECT_TRUE(m_log.Contains("Number of locales loaded: 2"));
    EXPECT_TRUE(m_log.Contains("Active Locale: 'DE'"));
    EXPECT_TRUE(m_log.Contains("Strings Number: '2'"));
}

} // namespace
} // namespace Ostrel
