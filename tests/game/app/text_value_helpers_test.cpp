#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/app/TextHelpers.h"
#include "game/app/ValueHelpers.h"

namespace {

// The application's reading of a script's time, not the definitions' one of the same name
// (GameDefines.h), which takes a plain text and gives fractions of seconds.
int32_t ParseScriptTime(const char* text)
{
    return ParseTimeToSeconds(Ostrel::CString(text));
}

TEST(TimeTextTest, FormatsHoursOnlyWhenThereAreAny)
{
    const struct {
        int32_t seconds;
        const char* text;
    } cases[] = {
        {0, "00:00"}, {59, "00:59"}, {65, "01:05"}, {3599, "59:59"}, {3600, "1:00:00"}, {3725, "1:02:05"},
        {36000 * 10, "100:00:00"},
    };
    for (const auto& item : cases) {
        EXPECT_STREQ(FormatTimeHMS(item.seconds).c_str(), item.text) << item.seconds;
    }
}

TEST(TimeTextTest, ParsesTheLastThreePiecesAndDefinesEmptyTexts)
{
    const struct {
        const char* text;
        int32_t seconds;
    } cases[] = {
        {"1:02:03", 3723}, {"5:7", 307},   {"1::3", 63},   {"10:30", 630}, {"45", 45},
        {":30", 30},       {" 2 : 05 ", 125}, {"9:1:02:03", 3723}, {"x:5", 5}, {"-1:30", -30},
        // No piece at all.
        {"", 0},           {":", 0},        {" :: \t", 0},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ParseScriptTime(item.text), item.seconds) << '"' << item.text << '"';
    }
}

TEST(TimeTextTest, LargeTimesWrapInsteadOfOverflowing)
{
    // 4294967295 reads as -1; 700000 hours pass 2^31 seconds.
    EXPECT_EQ(ParseScriptTime("700000:0:0"), static_cast<int32_t>(700000u * 3600u));
    EXPECT_EQ(ParseScriptTime("4294967295:0"), -60);
}

TEST(HexTextTest, SkipsThePrefixAndReadsEveryCharacter)
{
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"0x1F", 31},  {"0x1f", 31}, {"##ff", 255}, {"0x", 0}, {"", 0}, {"7", 0},
        // Not a digit: its own code ('g' is 103).
        {"0xg", 103},
        {"0xFFFFFFFF", -1},
        // Twenty characters: the high digits wrap out.
        {"0x123456789abcdef012", static_cast<int32_t>(0xbcdef012u)},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ParseHexPrefixed(item.text), item.value) << '"' << item.text << '"';
    }
    EXPECT_EQ(ParseHexPrefixed(nullptr), 0);
}

TEST(ApproachFloatTest, ReachesTheTargetAtTheRateWithoutPassingIt)
{
    // Steps of 1/16 s add exactly.
    ApproachFloat rising{0.0f, 1.0f, 2.0f};
    for (int step = 0; step < 15; ++step) {
        rising.Update(0.125f);
        EXPECT_LT(rising.current, 1.0f) << step;
    }
    rising.Update(0.125f);
    EXPECT_EQ(rising.current, 1.0f);
    rising.Update(0.125f);
    EXPECT_EQ(rising.current, 1.0f);

    ApproachFloat falling{1.0f, -1.0f, 0.5f};
    falling.Update(0.25f);
    EXPECT_FLOAT_EQ(falling.current, 0.5f);
    falling.Update(10.0f);
    EXPECT_EQ(falling.current, -1.0f);

    // Within the dead band, or without a usable duration, nothing moves.
    ApproachFloat close{0.0f, 0.0005f, 1.0f};
    close.Update(1.0f);
    EXPECT_EQ(close.current, 0.0f);
    ApproachFloat stuck{0.0f, 1.0f, 0.0f};
    stuck.Update(1.0f);
    EXPECT_EQ(stuck.current, 0.0f);
}

class CPlainAmount final : public IMaskedAmount {
public:
    int32_t GetPlainAmount() const override { return value; }
    int32_t value = 0;
};

TEST(MaskedCounterFollowerTest, FollowsTheAmountBothWaysAndStopsOnIt)
{
    CPlainAmount money;
    money.value = 100;
    CMaskedCounterFollower counter{&money, 0.0f, 40.0f};
    // Up at the rate, then onto the amount instead of past it.
    counter.ApproachMaskedValue(1.0f);
    EXPECT_FLOAT_EQ(counter.displayed, 40.0f);
    counter.ApproachMaskedValue(2.0f);
    EXPECT_EQ(counter.displayed, 100.0f);
    counter.ApproachMaskedValue(1.0f);
    EXPECT_EQ(counter.displayed, 100.0f);
    // Down at the same rate, then onto the amount and no further.
    money.value = 30;
    counter.ApproachMaskedValue(0.5f);
    EXPECT_FLOAT_EQ(counter.displayed, 80.0f);
    counter.ApproachMaskedValue(2.0f);
    EXPECT_EQ(counter.displayed, 30.0f);
    counter.ApproachMaskedValue(1.0f);
    EXPECT_EQ(counter.displayed, 30.0f);

    CMaskedCounterFollower unbound{nullptr, 5.0f, 40.0f};
    unbound.ApproachMaskedValue(1.0f);
    EXPECT_EQ(unbound.displayed, 5.0f);
}

} // namespace
