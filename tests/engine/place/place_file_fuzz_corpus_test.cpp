// Replays the seed corpus of the whole place-file load's fuzz target (written by
// `fuzzseeds`).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/place_file_entry.h"
#include "tests/support/FileSystemRoot.h"

TEST(PlaceFileFuzzCorpus, EverySeedRunsThroughTheEntryPoint)
{
    const std::filesystem::path folder = std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / "place_file";
    int seeds = 0;
    for (const auto& item : std::filesystem::directory_iterator(folder)) {
        std::ifstream stream(item.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        EXPECT_EQ(OstrelFuzz::RunPlaceFileInput(bytes.data(), bytes.size()), 0) << item.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
}

TEST(PlaceFileFuzzCorpus, SeedsWithoutSpriteFilesLoadWhole)
{
    OstrelFuzz::EnsurePlaceFileTypes();
    const OstrelTest::CFileSystemRoot root(std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / "place_file");
    ASSERT_TRUE(root.IsSet());
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    const auto manager = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(graphics);
    const std::pair<const char*, int> seeds[] = {{"plain.place", 2}, {"effects.place", 1}, {"empty.place", 0}};
    for (const auto& [name, layers] : seeds) {
        const auto file = manager->LoadPlaceFile(name, true);
        EXPECT_EQ(file->GetLayerCount(), layers) << name;
        EXPECT_EQ(file->GetScene()->GetNumSubScenes(), std::string(name) == "empty.place" ? 0 : 2) << name;
        manager->ReleasePlaceFile(file.get());
    }
    EXPECT_EQ(manager->GetCount(), 0);
}
