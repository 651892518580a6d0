// Replays the seed corpus (written by fuzzseeds) of the fuzz target of the interior's save reader,
// and the played room's save cut short at every byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/interier_save_entry.h"
#include "tests/support/LogCapture.h"

namespace {

// Loads files from the source tree's corpus folder as raw bytes and feeds them to the interior's
// save reader, through the fuzz entry point or straight into a room. A file that cannot be opened
// comes back as an empty vector, which the second test rejects by its size check.
std::vector<uint8_t> ReadSeed(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

const std::filesystem::path& Corpus()
{
    static const std::filesystem::path corpus = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz/corpus/interier_save";
    return corpus;
}

TEST(InterierSaveFuzzCorpus, EverySeedReadsOrFallsBackToTheDefaultRoom)
{
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Corpus())) {
        const std::vector<uint8_t> bytes = ReadSeed(entry.path());
        const OstrelTest::CLogCapture quiet;
        EXPECT_EQ(OstrelFuzz::RunInterierSaveInput(bytes.data(), bytes.size()), 0) << entry.path();
        ++seeds;
    }
    // An empty folder would skip the loop and pass without this count.
    EXPECT_GE(seeds, 2);
}

TEST(InterierSaveFuzzCorpus, ThePlayedRoomIsReadBackAndASaveCutShortAnywhereGivesTheDefaultRoom)
{
    const std::vector<uint8_t> bytes = ReadSeed(Corpus() / "played_room.sav");
    ASSERT_GT(bytes.size(), 100u);
    OstrelFuzz::CInterierFixture fixture;
    ASSERT_TRUE(fixture.IsReady());
    const std::vector<int32_t> defaults = OstrelFuzz::InterierState(*fixture.MakeRoom());
    const Ostrel::ref_ptr<CKXInterierPart> played = fixture.MakeRoom();
    {
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        played->ReadSave(file);
    }
    EXPECT_TRUE(played->IsItemVisible(EInterierItemID::CLOCK));
    // The full save must move the room off its defaults, or the comparisons below would prove
    // nothing.
    EXPECT_NE(OstrelFuzz::InterierState(*played), defaults);
    const OstrelTest::CLogCapture quiet;
    // Lengths run from 0, an empty file, to one byte short of the whole save.
    for (size_t size = 0; size < bytes.size(); ++size) {
        const Ostrel::ref_ptr<CKXInterierPart> room = fixture.MakeRoom();
        // The clock is shown beforehand so that the failed read has to restore the default state,
        // not merely leave the room untouched.
        room->SetItemVisible(EInterierItemID::CLOCK, true);
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(size));
        room->ReadSave(file);
        ASSERT_EQ(OstrelFuzz::InterierState(*room), defaults) << size;
    }
}

} // namespace
