// The numbered one-shot timers, their saved form and the saved form of a counted value.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/TimedStates.h"

namespace {

class CRecordingStates final : public CTimedStates {
public:
    explicit CRecordingStates(int32_t count) : CTimedStates(count) {}
    void OnStateChanged(int32_t index, bool running) override { changes.emplace_back(index, running); }

    std::vector<std::pair<int32_t, bool>> changes;
};

std::vector<uint8_t> Write(CTimedStates& states)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    states.Serialize(archive);
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

void Read(CTimedStates& states, const std::vector<uint8_t>& bytes)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    states.Serialize(archive);
}

TEST(TimedStatesTest, AStateOfFiveSecondsInSecondStepsEndsOnTheSeventhUpdate)
{
    CRecordingStates states(4);
    states.StartTimer(2, 5.0f);
    for (int update = 1; update <= 6; ++update) {
        states.Update(1.0f);
        EXPECT_TRUE(states.IsRunning(2)) << "update " << update;
    }
    states.Update(1.0f);
    EXPECT_FALSE(states.IsRunning(2));
    EXPECT_EQ(states.changes, (std::vector<std::pair<int32_t, bool>>{{2, true}, {2, false}}));
}

TEST(TimedStatesTest, RestartStopAndEndlessStates)
{
    CRecordingStates states(3);
    states.StartTimer(0, 1.0f);
    states.Update(0.8f);
    // A restart replaces the timer: only the new start is told.
    states.StartTimer(0, 1.0f);
    states.Update(0.8f);
    states.Update(0.8f);
    EXPECT_TRUE(states.IsRunning(0));
    // Stopping a state that does not run tells nobody.
    states.StopTimer(1);
    // Duration 0 never ends by itself.
    states.StartTimer(1, 0.0f);
    for (int update = 0; update < 100; ++update) {
        states.Update(10.0f);
    }
    EXPECT_TRUE(states.IsRunning(1));
    states.StopTimer(1);
    EXPECT_FALSE(states.IsRunning(1));
    // State 0 ran out meanwhile, after state 1 started. Indices outside the set are ignored.
    states.StartTimer(3, 1.0f);
    states.StartTimer(-1, 1.0f);
    EXPECT_EQ(states.changes, (std::vector<std::pair<int32_t, bool>>{
                                  {0, true}, {0, true}, {1, true}, {0, false}, {1, false}}));
}

TEST(TimedStatesTest, ASavedSetReadsBackWithTheSameTimersAndNoNotification)
{
    CTimedStates saved(152);
    saved.StartTimer(3, 5.0f);
    saved.StartTimer(151, 2.0f);
    saved.Update(1.0f);
    saved.Update(1.5f);
    const std::vector<uint8_t> bytes = Write(saved);

    CRecordingStates loaded(152);
    Read(loaded, bytes);
    EXPECT_TRUE(loaded.changes.empty());
    for (const int32_t index : {3, 151}) {
        ASSERT_TRUE(loaded.IsRunning(index));
        EXPECT_FLOAT_EQ(loaded.GetTimer(index)->start, saved.GetTimer(index)->start);
        EXPECT_FLOAT_EQ(loaded.GetTimer(index)->time, 1.0f);
        EXPECT_FLOAT_EQ(loaded.GetTimer(index)->duration, saved.GetTimer(index)->duration);
    }
    EXPECT_FALSE(loaded.IsRunning(0));
    // The last step is not saved: the next advance adds nothing.
    loaded.Update(4.0f);
    EXPECT_FLOAT_EQ(loaded.GetTimer(3)->time, 1.0f);

    // A smaller set drops the timers beyond it and still ends at the chunk's end.
    CTimedStates smaller(4);
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    smaller.Serialize(archive);
    EXPECT_TRUE(smaller.IsRunning(3));
    EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
}

TEST(TimedStatesTest, ACountThatIsNegativeOrLargerThanTheChunkThrows)
{
    CTimedStates source(2);
    const std::vector<uint8_t> good = Write(source);
    for (const int32_t count : {-1, std::numeric_limits<int32_t>::min(), 3, 1000000, std::numeric_limits<int32_t>::max()}) {
        std::vector<uint8_t> bytes = good;
        std::memcpy(bytes.data() + Ostrel::CFileChunk::HEADER_SIZE, &count, sizeof(count));
        CTimedStates target(2);
        EXPECT_THROW(Read(target, bytes), Ostrel::CException) << count;
    }
}

TEST(UserDataTest, EachKindSavesItsValueAndReadsBack)
{
    using KXObjects::CUserData;
    struct SRow {
        CUserData::EKind kind;
        int32_t bits;
        int bytes;
    };
    const SRow rows[] = {
        {CUserData::kNone, 0, 4},          {CUserData::kBool, 1, 5},     {CUserData::kInt, -7, 8},
        {CUserData::kFloat, 0x3FC00000, 8}, {CUserData::kObject, 5002, 8},
    };
    for (const SRow& row : rows) {
        const Ostrel::ref_ptr<CUserData> value(new CUserData());
        if (row.kind == CUserData::kBool) {
            value->SetBool(true);
        } else if (row.kind != CUserData::kNone) {
            value->SetValue(row.bits, row.kind);
        }
        Ostrel::CMemoryFile file;
        Ostrel::CArchive writer(file, true);
        value->Serialize(writer);
        EXPECT_EQ(file.GetSize(), row.bytes) << row.kind;

        const Ostrel::ref_ptr<CUserData> read(new CUserData(int32_t{99}));
        file.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
        Ostrel::CArchive reader(file, false);
        read->Serialize(reader);
        EXPECT_EQ(read->GetKind(), row.kind);
        EXPECT_EQ(read->GetInt(), row.bits) << row.kind;
    }
}

} // namespace
