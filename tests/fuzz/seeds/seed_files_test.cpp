// The seed writers: every corpus of fuzz/corpus has one, and what they write is what is checked in.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz/seeds/SeedFiles.h"
#include "tests/support/ScratchFolder.h"

namespace {

const std::filesystem::path kCorpusRoot = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus";

std::set<std::string> NamesIn(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(FuzzSeeds, EveryCorpusIsWrittenAndItsSeedsAreCheckedIn)
{
    std::set<std::string> corpora;
    for (const FuzzSeeds::SCorpus& corpus : FuzzSeeds::GetCorpora()) {
        EXPECT_TRUE(corpora.insert(corpus.name).second) << corpus.name << " twice";
    }
    EXPECT_EQ(corpora, NamesIn(kCorpusRoot)) << "a corpus folder without a writer, or a writer without its folder";

    OstrelTest::CScratchFolder scratch;
    ASSERT_TRUE(FuzzSeeds::WriteCorpora(scratch.Path()));
    for (const std::string& corpus : corpora) {
        const std::set<std::string> written = NamesIn(scratch / corpus);
        EXPECT_FALSE(written.empty()) << corpus;
        // The checked-in corpus may hold findings besides the seeds, never fewer files.
        const std::set<std::string> checkedIn = NamesIn(kCorpusRoot / corpus);
        for (const std::string& name : written) {
            EXPECT_TRUE(checkedIn.contains(name)) << corpus << "/" << name << " is not checked in: run fuzzseeds";
        }
    }
}

TEST(FuzzSeeds, NamedCorporaAloneAndUnknownNamesRefused)
{
    OstrelTest::CScratchFolder scratch;
    const std::vector<std::string> some = {"settings", "pack_order"};
    ASSERT_TRUE(FuzzSeeds::WriteCorpora(scratch.Path(), some));
    EXPECT_EQ(NamesIn(scratch.Path()), (std::set<std::string>{"settings", "pack_order"}));

    const std::vector<std::string> unknown = {"settings", "nonsense"};
    OstrelTest::CScratchFolder other;
    EXPECT_FALSE(FuzzSeeds::WriteCorpora(other.Path(), unknown));
    EXPECT_TRUE(NamesIn(other.Path()).empty()) << "nothing is written when a name is unknown";
}

} // namespace
