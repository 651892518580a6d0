// The game clock with its pauses and speeds and its saved record; the masked money, tech points,
// the money counter and the counters' sign lists.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/TrafficShow.h"

namespace {

// The key probe is a plain function without state of its own, so the tests tell it through this
// variable whether the key is held.
bool g_shiftDown = false;
bool ProbeKeys(int32_t scanCode)
{
    // Every other scan code reads as not pressed, so the speed-up appears only if the clock asks
    // for this very key.
    return scanCode == 0x2A && g_shiftDown;
}

// Program time 0 is a valid moment for a pause to begin, so "no pause" has to be marked by -1 and
// not by 0. If 0 meant "none", this pause would never be seen to end.
TEST(GameClockTest, APauseBeginningAtProgramTimeZeroEndsAndMovesTheStart)
{
    CKXLevel level(nullptr, nullptr);
    CGameDateTime& clock = level.GetDateTime();
    level.SetPaused(true);
    clock.Update(0.1f, 0.0f);
    EXPECT_FLOAT_EQ(clock.GetPauseStart(), 0.0f);
    clock.Update(0.1f, 1.0f);
    // A paused update moves neither the game time nor the play time, and the real step is 0 as
    // well.
    EXPECT_FLOAT_EQ(clock.GetGameTime(), 0.0f);
    EXPECT_FLOAT_EQ(clock.GetPlayTime(), 0.0f);
    EXPECT_FLOAT_EQ(clock.GetRealStep(), 0.0f);
    level.SetPaused(false);
    clock.Update(0.1f, 2.5f);
    EXPECT_FLOAT_EQ(clock.GetPauseStart(), -1.0f);
    // The pause ran from 0 to 2.5, and the start time now stands at 2.5. The update that ends the
    // pause already counts its own step of 0.1.
    EXPECT_FLOAT_EQ(clock.GetStartTime(), 2.5f);
    EXPECT_FLOAT_EQ(clock.GetGameTime(), 0.1f);
    EXPECT_FLOAT_EQ(clock.GetPlayTime(), 0.1f);
}

TEST(GameClockTest, SpeedsAndTheDebugKey)
{
    struct SRow {
        int speed;
        bool keys;
        bool shift;
        float expected;
    };
    // Mode 1 doubles the step. Mode 2 and the held key each give a factor of 20, but only with the
    // debug keys on; otherwise both leave the speed as it was. The factors multiply, so mode 1
    // with the key held gives 2 * 20 = 40.
    const SRow rows[] = {
        {0, false, false, 1.0f}, {1, false, false, 2.0f}, {2, false, false, 1.0f}, {2, true, false, 20.0f},
        {0, false, true, 1.0f},  {0, true, true, 20.0f},  {1, true, true, 40.0f},  {0, true, false, 1.0f},
    };
    for (const SRow& row : rows) {
        CKXLevel level(nullptr, nullptr);
        level.SetSpeedMode(row.speed);
        level.SetDebugKeys(row.keys);
        level.SetKeyProbe(&ProbeKeys);
        g_shiftDown = row.shift;
        level.GetDateTime().Update(1.0f, 5.0f);
        EXPECT_FLOAT_EQ(level.GetGameTime(), row.expected) << row.speed << row.keys << row.shift;
        // Play time ignores the speed: it grows by the plain step of 1 second in every row.
        EXPECT_FLOAT_EQ(level.GetDateTime().GetPlayTime(), 1.0f);
    }
    // The variable is global, so it is cleared for whatever test runs next.
    g_shiftDown = false;
}

TEST(GameClockTest, TheRecordRoundTripsAndAnotherChunkIsRefused)
{
    CGameDateTime clock(nullptr);
    clock.SetCalendar(33.0f);
    clock.Update(2.0f, 1.0f);
    Ostrel::CMemoryFile file;
    Ostrel::CArchive writer(file, true);
    clock.Serialize(writer);
    // The record is one chunk, a header followed by 17 bytes of data.
    ASSERT_EQ(file.GetSize(), Ostrel::CFileChunk::HEADER_SIZE + 17);
    std::vector<uint8_t> bytes(file.GetBuffer(), file.GetBuffer() + file.GetSize());

    CGameDateTime read(nullptr);
    Ostrel::CMemoryFile input(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reader(input, false);
    read.Serialize(reader);
    EXPECT_FLOAT_EQ(read.GetCalendar(), 33.0f);
    EXPECT_FLOAT_EQ(read.GetGameTime(), 2.0f);
    EXPECT_FLOAT_EQ(read.GetPlayTime(), 2.0f);
    // The calendar, the game time and the play time come back from the record. The start time does
    // not and reads -1, since it belongs to the program time of one run.
    EXPECT_FLOAT_EQ(read.GetStartTime(), -1.0f);

    bytes[0] ^= 0x01;
    // Two kinds of damage are tried: a whole record whose first byte has one bit changed, and one
    // cut to 5 bytes. Both must end in the same message, which is why the exception is caught here
    // and its text compared.
    for (const size_t size : {bytes.size(), size_t{5}}) {
        Ostrel::CMemoryFile bad(bytes.data(), static_cast<int>(size));
        Ostrel::CArchive badReader(bad, false);
        try {
            read.Serialize(badReader);
            ADD_FAILURE() << "no exception";
        } catch (const Ostrel::CException& error) {
            EXPECT_STREQ(error.What(), "GameDateTime serialize Error");
        }
    }
}

// Four updates of 0.5 are made, and only the first and the last count. The stopped clock and the
// pause are separate switches, and either one is enough to hold the time at 0.5.
TEST(GameClockTest, TheLevelsClockStandsStillWhilePausedOrHeldByThePauseMenu)
{
    CKXLevel level(nullptr, nullptr);
    level.Update(0.5f, 0.5f);
    level.SetClockStopped(true);
    level.Update(0.5f, 1.0f);
    level.SetClockStopped(false);
    level.SetPaused(true);
    level.Update(0.5f, 1.5f);
    EXPECT_FLOAT_EQ(level.GetGameTime(), 0.5f);
    level.SetPaused(false);
    level.Update(0.5f, 2.0f);
    EXPECT_FLOAT_EQ(level.GetGameTime(), 1.0f);
}

TEST(MoneyTest, TheWordsChangeWhileTheValueStays)
{
    CMoneyMask money;
    money.Set(1500);
    // Setting the same amount twice must give three new words, so the stored words do not show
    // that the sum stayed the same.
    const std::array<uint32_t, 3> before = money.GetWords();
    money.Set(1500);
    const std::array<uint32_t, 3> after = money.GetWords();
    EXPECT_EQ(money.GetPlainAmount(), 1500);
    for (size_t word = 0; word < 3; ++word) {
        EXPECT_NE(before[word], after[word]) << word;
    }
    for (const uint32_t word : after) {
        EXPECT_NE(word, 1500u);
    }
    EXPECT_TRUE(money.IsConsistent());
    // Adding nothing also masks the amount again: the words differ while 1500 stays.
    money.Add(0);
    EXPECT_NE(money.GetWords(), after);
    EXPECT_EQ(money.GetPlainAmount(), 1500);
}

TEST(MoneyTest, AddingSaturatesAtTheTopAndStopsAtZero)
{
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct SRow {
        int32_t start;
        int64_t amount;
        int32_t expected;
    };
    // The sums are limited to the range from 0 to the largest int32_t. The amount is 64 bits wide,
    // and twice that largest value would not fit in 32, so the addition must not be done in the
    // narrow type.
    const SRow rows[] = {
        {30, -50, 0}, {kMax - 10, 100, kMax}, {kMax, kMax, kMax}, {5, std::numeric_limits<int32_t>::min(), 0}, {7, 3, 10},
    };
    for (const SRow& row : rows) {
        CMoneyMask money;
        money.Set(row.start);
        money.Add(row.amount);
        EXPECT_EQ(money.GetPlainAmount(), row.expected) << row.start << " + " << row.amount;
    }
    CKXLevel level(nullptr, nullptr);
    level.SetMoney(kMax - 1);
    // The first addition already reaches the top from one below it. The next two must stay there
    // and not wrap round to a negative sum.
    for (int held = 0; held < 3; ++held) {
        level.AddMoney(1000, false);
    }
    EXPECT_EQ(level.GetMoney(), kMax);
}

TEST(MoneyTest, TheRecordKeepsTheWordsInItsOrderAndAFailedCheckThrows)
{
    CMoneyMask money;
    money.Set(777);
    Ostrel::CMemoryFile file;
    Ostrel::CArchive writer(file, true);
    money.Serialize(writer);
    ASSERT_EQ(file.GetSize(), 12);
    std::array<uint32_t, 3> stored{};
    std::memcpy(stored.data(), file.GetBuffer(), 12);
    // The file order is the word at index 1, then 2, then 0. Saving and loading have to keep to
    // the same order, or the check on loading fails.
    EXPECT_EQ(stored[0], money.GetWords()[1]);
    EXPECT_EQ(stored[1], money.GetWords()[2]);
    EXPECT_EQ(stored[2], money.GetWords()[0]);

    CMoneyMask read;
    {
        Ostrel::CMemoryFile input(file.GetBuffer(), 12);
        Ostrel::CArchive reader(input, false);
        read.Serialize(reader);
    }
    EXPECT_EQ(read.GetPlainAmount(), 777);

    // Any changed bit of any word fails the check; the money stays as it was.
    for (const int byte : {0, 5, 11}) {
        // Bytes 0, 5 and 11 fall into the first, second and third word of the record, 4 bytes
        // each. One bit is changed in a fresh copy every time, so each word is tested alone.
        std::vector<uint8_t> bytes(file.GetBuffer(), file.GetBuffer() + 12);
        bytes[static_cast<size_t>(byte)] ^= 0x10;
        Ostrel::CMemoryFile input(bytes.data(), 12);
        Ostrel::CArchive reader(input, false);
        EXPECT_THROW(read.Serialize(reader), Ostrel::CException) << byte;
        // The amount read earlier is still 777, so a record is checked before it replaces the
        // money held.
        EXPECT_EQ(read.GetPlainAmount(), 777);
    }
}

TEST(MoneyTest, TheCounterRollsAtFiveHundredAGameSecondAndStandsStillWhilePaused)
{
    CKXLevel level(nullptr, nullptr);
    level.SetMoney(1000);
    level.Update(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(level.GetDisplayedMoney(), 500.0f);
    level.SetPaused(true);
    level.Update(1.0f, 2.0f);
    EXPECT_FLOAT_EQ(level.GetDisplayedMoney(), 500.0f);
    level.SetPaused(false);
    level.Update(1.0f, 3.0f);
    level.Update(1.0f, 4.0f);
    EXPECT_FLOAT_EQ(level.GetDisplayedMoney(), 1000.0f);
    level.AddMoney(-300, false);
    level.Update(0.2f, 4.2f);
    EXPECT_FLOAT_EQ(level.GetDisplayedMoney(), 900.0f);
    EXPECT_FLOAT_EQ(ApproachMoney(5.0f, 5, 100.0f), 5.0f);
}

class CountersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table of definitions is shared by the whole program, so it is copied before the
        // level loads and put back in TearDown. Otherwise changes made here could reach other
        // tests.
        saved = CDef::GetTable();
        level.Load(0);
    }
    void TearDown() override { CDef::GetTable() = saved; }

    CDefineTable saved;
    CKXLevel level{nullptr, nullptr};
};

TEST_F(CountersTest, LoadStepZeroMakesTheSixShowsWithTheirAnchorsAndLifetimes)
{
    struct SRow {
        CKXLevel::ESignList list;
        int32_t anchor;
        bool onMap;
        float lifetime;
    };
    // The three lists drawn on the map have their anchor at 0, while the three on the screen start
    // from 100 in both directions. Only the small signs last 7 seconds.
    const SRow rows[] = {
        {CKXLevel::SIGNS_MONEY_COUNTER, 100, false, 4.0f}, {CKXLevel::SIGNS_TECH_COUNTER, 100, false, 4.0f},
        {CKXLevel::SIGNS_MONEY, 0, true, 4.0f},           {CKXLevel::SIGNS_FOOD, 0, true, 4.0f},
        {CKXLevel::SIGNS_TECH, 0, true, 4.0f},            {CKXLevel::SIGNS_SMALL, 100, false, 7.0f},
    };
    for (const SRow& row : rows) {
        const CKXShowTrafficBase* show = level.GetSignList(row.list);
        ASSERT_NE(show, nullptr) << row.list;
        EXPECT_EQ(show->GetOwner(), &level);
        EXPECT_EQ(show->GetAnchorX(), row.anchor);
        EXPECT_EQ(show->GetAnchorY(), row.anchor);
        EXPECT_EQ(show->IsOnMap(), row.onMap);
        EXPECT_FLOAT_EQ(show->GetLifetime(), row.lifetime);
    }
    EXPECT_NE(dynamic_cast<const CKXTrafficShowMoney*>(level.GetSignList(CKXLevel::SIGNS_MONEY_COUNTER)), nullptr);
    EXPECT_NE(dynamic_cast<const CKXTrafficTechpoints*>(level.GetSignList(CKXLevel::SIGNS_TECH_COUNTER)), nullptr);
    EXPECT_NE(dynamic_cast<const CKXTrafficShowMoney*>(level.GetSignList(CKXLevel::SIGNS_MONEY)), nullptr);
    EXPECT_NE(dynamic_cast<const CKXFoodTrafficShow*>(level.GetSignList(CKXLevel::SIGNS_FOOD)), nullptr);
    EXPECT_NE(dynamic_cast<const CKXTrafficTechpoints*>(level.GetSignList(CKXLevel::SIGNS_TECH)), nullptr);
}

TEST_F(CountersTest, MoneyAndTechPointSignsGoToTheScreenShows)
{
    const CKXShowTrafficBase& money = *level.GetSignList(CKXLevel::SIGNS_MONEY_COUNTER);
    const CKXShowTrafficBase& tech = *level.GetSignList(CKXLevel::SIGNS_TECH_COUNTER);
    level.SetMoney(30);
    // The sum stops at 0 because only 30 coins are there, but the sign shows the -50 that was
    // asked for.
    level.AddMoney(-50, true);
    EXPECT_EQ(level.GetMoney(), 0);
    // Neither a zero amount nor a call with the sign switched off adds an entry, so the list keeps
    // its single one.
    level.AddMoney(0, true);
    level.AddMoney(12, false);
    ASSERT_EQ(money.GetItems().size(), 1u);
    EXPECT_EQ(money.GetItems()[0].value, -50);
    EXPECT_EQ(money.GetItems()[0].tag, 0);

    EXPECT_EQ(level.AddTechPoints(0.4f, true), 0);
    EXPECT_TRUE(tech.GetItems().empty());
    // The result is the number of whole points gained. 0.4 alone gives none and no sign, and with
    // 0.6 more the total reaches 1, which gives one point and one sign.
    EXPECT_EQ(level.AddTechPoints(0.6f, true), 1);
    ASSERT_EQ(tech.GetItems().size(), 1u);
    EXPECT_EQ(tech.GetItems()[0].value, 1);
    // Taking more than there is leaves 0 points, never a negative number, and reports no gain.
    EXPECT_EQ(level.AddTechPoints(-5.0f, false), 0);
    EXPECT_FLOAT_EQ(level.GetTechpoints(), 0.0f);
}

} // namespace
