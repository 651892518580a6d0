#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/graphics/LineBreak.h"

namespace Ostrel::Graphics {
namespace {

constexpr const char* kLineBreakTestPath = "/usr/share/unicode/auxiliary/LineBreakTest.txt";

struct SBreakCase {
    std::u16string text;
    // Per position 1..n: true where a break is allowed or required.
    std::vector<bool> breaks;
    std::string line;
};

// A line of LineBreakTest.txt: "× 0023 ÷ 0020 ÷ ..."; false for a case outside the 16-bit range.
bool ParseCase(const std::string& line, SBreakCase& result)
{
    std::istringstream tokens(line.substr(0, line.find('#')));
    std::string token;
    result = SBreakCase{};
    result.line = line;
    bool first = true;
    while (tokens >> token) {
        if (token == "\xC3\x97" || token == "\xC3\xB7") {
            if (!first) {
                result.breaks.push_back(token == "\xC3\xB7");
            }
            first = false;
            continue;
        }
        const unsigned long code = std::stoul(token, nullptr, 16);
        if (code > 0xFFFF) {
            return false;
        }
        result.text.push_back(static_cast<char16_t>(code));
    }
    return !result.text.empty() && result.breaks.size() == result.text.size();
}

bool Passes(const SBreakCase& testCase)
{
    std::vector<EBreakKind> breaks;
    FindLineBreaks(testCase.text.data(), testCase.text.size(), false, breaks);
    for (size_t position = 1; position <= testCase.text.size(); ++position) {
        if ((breaks[position] != EBreakKind::None) != testCase.breaks[position - 1]) {
            return false;
        }
    }
    return true;
}

TEST(LineBreakTest, ClassesComeFromTheCharacterDatabase)
{
    EXPECT_EQ(GetLineBreakClass(u'a'), ELineBreakClass::AL);
    EXPECT_EQ(GetLineBreakClass(u' '), ELineBreakClass::SP);
    EXPECT_EQ(GetLineBreakClass(u'('), ELineBreakClass::OP);
    EXPECT_EQ(GetLineBreakClass(u'\n'), ELineBreakClass::LF);
    EXPECT_EQ(GetLineBreakClass(u'5'), ELineBreakClass::NU);
    EXPECT_EQ(GetLineBreakClass(u'\u00A0'), ELineBreakClass::GL);
    EXPECT_EQ(GetLineBreakClass(u'\u3042'), ELineBreakClass::ID);
    EXPECT_EQ(GetLineBreakClass(u'\u200B'), ELineBreakClass::ZW);
    EXPECT_EQ(GetLineBreakClass(u'\xD800'), ELineBreakClass::SG);
}

// Cases picked from LineBreakTest.txt.
TEST(LineBreakTest, SelectedOfficialCases)
{
    const char* const cases[] = {
        "\xC3\x97 0023 \xC3\x97 0023 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 0020 \xC3\xB7 0023 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 0308 \xC3\x97 0023 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 0308 \xC3\x97 0020 \xC3\xB7 0023 \xC3\xB7",
        "\xC3\x97 0023 \xC3\xB7 2014 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 0009 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 000B \xC3\xB7",
        "\xC3\x97 0023 \xC3\xB7 FFFC \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 007D \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 0021 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 00A0 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 002D \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 0030 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 0025 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 0022 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 2060 \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 200B \xC3\xB7",
        "\xC3\x97 0023 \xC3\x97 0028 \xC3\xB7",
        "\xC3\x97 2014 \xC3\x97 2014 \xC3\xB7",
        "\xC3\x97 00B4 \xC3\x97 0023 \xC3\xB7",
        "\xC3\x97 000B \xC3\xB7 0023 \xC3\xB7",
        "\xC3\x97 000D \xC3\x97 000A \xC3\xB7 0023 \xC3\xB7",
        "\xC3\x97 0028 \xC3\x97 0020 \xC3\x97 0023 \xC3\xB7",
        "\xC3\x97 200B \xC3\x97 0020 \xC3\xB7 0023 \xC3\xB7",
        "\xC3\x97 3042 \xC3\xB7 3042 \xC3\xB7",
    };
    for (const char* line : cases) {
        SBreakCase testCase;
        ASSERT_TRUE(ParseCase(line, testCase)) << line;
        EXPECT_TRUE(Passes(testCase)) << line;
    }
}

// The pair table leaves out the rules that need more than a pair (numbers with their punctuation,
// regional-indicator runs, East Asian width, dictionary scripts): nearly all of the file passes.
TEST(LineBreakTest, OfficialFileMostlyPasses)
{
    std::ifstream file(kLineBreakTestPath);
    if (!file) {
        GTEST_SKIP() << kLineBreakTestPath << " is missing (package unicode-data)";
    }
    std::string line;
    int total = 0;
    int passed = 0;
    while (std::getline(file, line)) {
        SBreakCase testCase;
        if (line.empty() || line[0] == '#' || !ParseCase(line, testCase)) {
            continue;
        }
        ++total;
        passed += Passes(testCase) ? 1 : 0;
    }
    ASSERT_GT(total, 1000);
    EXPECT_GE(passed * 100, total * 97) << passed << " of " << total;
}

TEST(LineBreakTest, EscapesAreLeftOutOfPairingAndStayWithTheTextBeforeTheBreak)
{
    // "ab <colour 5>cd<restore>": the break falls before 'c', after the space.
    const std::u16string text = u"ab \x0006" u"1\x0005" u"cd\x0006" u"2";
    std::vector<EBreakKind> breaks;
    FindLineBreaks(text.data(), text.size(), true, breaks);
    ASSERT_EQ(breaks.size(), text.size() + 1);
    for (size_t position = 1; position < text.size(); ++position) {
        EXPECT_EQ(breaks[position], position == 6 ? EBreakKind::Allowed : EBreakKind::None) << position;
    }
    EXPECT_EQ(breaks[text.size()], EBreakKind::Mandatory);

    // A truncated escape ends the text.
    const std::u16string truncated = u"ab\x0006";
    FindLineBreaks(truncated.data(), truncated.size(), true, breaks);
    EXPECT_EQ(breaks[1], EBreakKind::None);
    EXPECT_EQ(breaks[2], EBreakKind::None);
}

TEST(LineBreakTest, LineEndsAreMandatoryBreaks)
{
    const std::u16string text = u"a\r\nb\nc";
    std::vector<EBreakKind> breaks;
    FindLineBreaks(text.data(), text.size(), false, breaks);
    EXPECT_EQ(breaks[1], EBreakKind::None);
    EXPECT_EQ(breaks[2], EBreakKind::None);
    EXPECT_EQ(breaks[3], EBreakKind::Mandatory);
    EXPECT_EQ(breaks[5], EBreakKind::Mandatory);
}

} // namespace
} // namespace Ostrel::Graphics
