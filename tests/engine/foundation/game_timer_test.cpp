#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/GameTimer.h"

namespace Ostrel {
namespace {

CGameTimer RoundTrip(const CGameTimer& timer, std::vector<uint8_t>* bytes = nullptr)
{
    CMemoryFile file;
    CArchive writer(file, true);
    CGameTimer written = timer;
    written.Serialize(writer);
    if (bytes != nullptr) {
        bytes->assign(file.GetBuffer(), file.GetBuffer() + file.GetSize());
    }
    file.Seek(0, SEEK_ORIGIN_BEGIN);
    CArchive reader(file, false);
    CGameTimer read;
    read.Serialize(reader);
    return read;
}

TEST(GameTimerTest, RoundTripsAndRecomputesExpiry)
{
    CGameTimer timer;
    timer.time = 3.0f;
    timer.period = 2.0f;
    timer.running = true;
    std::vector<uint8_t> bytes;
    const CGameTimer read = RoundTrip(timer, &bytes);
    EXPECT_EQ(read.time, 3.0f);
    EXPECT_EQ(read.period, 2.0f);
    EXPECT_TRUE(read.running);
    EXPECT_TRUE(read.expired);

    ASSERT_EQ(bytes.size(), 21u);
    int32_t header[3];
    std::memcpy(header, bytes.data(), sizeof(header));
    EXPECT_EQ(header[0], 0xFECF);
    EXPECT_EQ(header[1], 0);
    EXPECT_EQ(header[2], 9);
    EXPECT_EQ(bytes[12], 1);

    timer.time = 1.0f;
    timer.running = false;
    timer.expired = true;
    const CGameTimer notExpired = RoundTrip(timer);
    EXPECT_FALSE(notExpired.expired);
    EXPECT_FALSE(notExpired.running);
}

TEST(GameTimerTest, AnotherChunkThrowsTheWrongChunkMessage)
{
    for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, std::vector<uint8_t>{}}) {
        CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        CArchive reader(file, false);
        CGameTimer timer;
        std::string message = "(no exception)";
        try {
            timer.Serialize(reader);
        } catch (const CException& exception) {
            message = exception.GetMessage().c_str();
        }
        const std::string received = bytes.empty() ? "0" : "1";
        EXPECT_EQ(message, "Wrong Chunk ID. Expected '65231', Receive: '" + received + "'");
    }
}

TEST(GameTimerTest, ExpiresWhenTheTimeReachesThePeriod)
{
    CGameTimer timer;
    timer.Update(5.0f);
    EXPECT_EQ(timer.time, 0.0f) << "a stopped timer does not run";
    timer.Restart(1.0f);
    EXPECT_FALSE(timer.expired);
    timer.Update(0.5f);
    EXPECT_FALSE(timer.expired);
    timer.Update(0.5f);
    EXPECT_TRUE(timer.expired);
    timer.Restart(0.0f);
    EXPECT_TRUE(timer.expired);
}

} // namespace
} // namespace Ostrel
