/*
 * Pins down how ParseInt, ParseFloat and SkipWhiteSpace walk a CString. The caller holds the
 * position and a call moves it past what it consumed, so scans can be chained over one text.
 * ParseInt skips leading blanks itself, while ParseFloat refuses them. The table tests preset the
 * output with a marker, so a failed parse must be seen to overwrite it with zero.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/foundation/String.h"
#include "engine/foundation/TextScan.h"

namespace Ostrel {
namespace {

struct IntCase {
    const char* text;
    // Positions count from the start of the text, not from startPos: "x12" read from 1 ends at 3.
    int startPos;
    bool ok;
    int value;
    int endPos;
};

TEST(TextScanTest, ParseIntTable)
{
    // Too many digits are no error, the value wraps to 32 bits: 4294967297 is 2^32 + 1 and reads
    // as 1. A line break is not among the blanks skipped here, so "\n5" fails at position 0.
    const IntCase cases[] = {
        {"42", 0, true, 42, 2},
        {"  -42", 0, true, -42, 5},
        {"\t7x", 0, true, 7, 2},
        {"007", 0, true, 7, 3},
        {"x12", 1, true, 12, 3},
        {"-0", 0, true, 0, 2},
        {"2147483647", 0, true, 2147483647, 10},
        {"2147483648", 0, true, -2147483647 - 1, 10},
        {"-2147483648", 0, true, -2147483647 - 1, 11},
        {"4294967296", 0, true, 0, 10},
        {"4294967297", 0, true, 1, 10},
        {"99999999999999999999", 0, true, 1661992959, 20},
        // Failures: the blank skip stays, the sign is given back.
        {"-x", 0, false, 0, 0},
        {"  -x", 0, false, 0, 2},
        {"+5", 0, false, 0, 0},
        {"--5", 0, false, 0, 0},
        {"", 0, false, 0, 0},
        {"   ", 0, false, 0, 3},
        {"\n5", 0, false, 0, 0},
        {"12", 2, false, 0, 2},
        {"-", 0, false, 0, 0},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "' from " + std::to_string(c.startPos));
        const CString text(c.text);
        int pos = c.startPos;
        int value = 12345;
        EXPECT_EQ(ParseInt(text, pos, value), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pos, c.endPos);
    }
}

struct FloatCase {
    const char* text;
    int startPos;
    bool ok;
    float value;
    int endPos;
};

TEST(TextScanTest, ParseFloatTable)
{
    // No exponent is read: "1e5" gives 1 and stops at the e. A point needs a digit on at least one
    // side, so "5." and ".5" parse while "." does not.
    const FloatCase cases[] = {
        {"5", 0, true, 5.0f, 1},
        {"5.", 0, true, 5.0f, 2},
        {".5", 0, true, 0.5f, 2},
        {"-.5", 0, true, -0.5f, 3},
        {"-0.25", 0, true, -0.25f, 5},
        {"12.500", 0, true, 12.5f, 6},
        {"1e5", 0, true, 1.0f, 1},
        {"3.25,", 0, true, 3.25f, 4},
        {"a-2", 1, true, -2.0f, 3},
        // Failures leave the position where the number began.
        {".", 0, false, 0.0f, 0},
        {"-", 0, false, 0.0f, 0},
        {"-.", 0, false, 0.0f, 0},
        {"-.x", 0, false, 0.0f, 0},
        {"+1", 0, false, 0.0f, 0},
        {" 1", 0, false, 0.0f, 0},
        {"", 0, false, 0.0f, 0},
        {"nan", 0, false, 0.0f, 0},
        {"1", 1, false, 0.0f, 1},
    };
    for (const FloatCase& c : cases) {
        SCOPED_TRACE(std::string("text '") + c.text + "' from " + std::to_string(c.startPos));
        const CString text(c.text);
        int pos = c.startPos;
        float value = 123.0f;
        EXPECT_EQ(ParseFloat(text, pos, value), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(pos, c.endPos);
    }
}

TEST(TextScanTest, ParseFloatAccumulatesInSinglePrecision)
{
    // The scale is rounded to float at every digit, so "0.01" reads one bit above 0.01f.
    const CString text("0.01");
    int pos = 0;
    float value = 0.0f;
    ASSERT_TRUE(ParseFloat(text, pos, value));
    // Repeats the parser's rounding steps: the digits gather as 1 and the scale is multiplied by
    // 0.1f for each decimal.
    const float scale = 1.0f * 0.1f * 0.1f;
    EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(1.0f * scale));
    EXPECT_NE(value, 0.01f);

    // -0.0f == 0.0f holds, so comparing values could not notice a lost sign; the sign bit has to
    // be tested.
    const CString negativeZero("-0");
    pos = 0;
    ASSERT_TRUE(ParseFloat(negativeZero, pos, value));
    EXPECT_TRUE(std::signbit(value));
}

TEST(TextScanTest, SkipWhiteSpace)
{
    const CString text(" \t\r\nx  ");
    int pos = 0;
    EXPECT_EQ(SkipWhiteSpace(text, pos), 4);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(SkipWhiteSpace(text, pos), 0);
    EXPECT_EQ(pos, 4);
    pos = 5;
    EXPECT_EQ(SkipWhiteSpace(text, pos), 2);
    EXPECT_EQ(pos, text.GetLength());
    EXPECT_EQ(SkipWhiteSpace(text, pos), 0);
    EXPECT_EQ(pos, text.GetLength());

    const CString empty;
    pos = 0;
    EXPECT_EQ(SkipWhiteSpace(empty, pos), 0);
    EXPECT_EQ(pos, 0);
}

TEST(TextScanTest, EmbeddedZeroByteMatchesNothing)
{
    // A zero byte inside the text is an ordinary character that stops every scan.
    CString text;
    // The literal is split because "\02" would be one octal escape, and the length is passed
    // because a zero byte ends a C string.
    text.Assign("1\0" "2", 3);
    int pos = 0;
    int value = 0;
    ASSERT_TRUE(ParseInt(text, pos, value));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(SkipWhiteSpace(text, pos), 0);
    EXPECT_FALSE(ParseInt(text, pos, value));
    EXPECT_EQ(pos, 1);
}

} // namespace
} // namespace Ostrel
