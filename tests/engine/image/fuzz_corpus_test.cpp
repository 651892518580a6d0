// Replays the seed corpora of the image fuzz targets (written by fuzzseeds from the image
// fixtures) through their entry point.
#include "fuzz/image_fuzz_entry.h"

#include "engine/image/testing/ImageFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

using namespace Ostrel;
using namespace ImageFixtures;

namespace {

struct CFamily
{
    const char* directory;
    EImageFileFormat format;
};

const CFamily kFamilies[] = {
    {"image_png", ImageFormatPNG}, {"image_jpeg", ImageFormatJPEG}, {"image_tga", ImageFormatTGA},
    {"image_psd", ImageFormatPSD}, {"image_dds", ImageFormatDDS},   {"image_pvr", ImageFormatPVR},
    {"image_qimg", ImageFormatEngine},
};

std::filesystem::path CorpusDirectory(const CFamily& family)
{
    return std::filesystem::path(OSTREL_SOURCE_DIR) / "fuzz" / "corpus" / family.directory;
}

CBytes ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream stream(path, std::ios::binary);
    return CBytes(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

} // namespace

TEST(ImageFuzzCorpus, ReplaysEverySeed)
{
    for (const CFamily& family : kFamilies) {
        const std::filesystem::path directory = CorpusDirectory(family);
        ASSERT_TRUE(std::filesystem::is_directory(directory)) << directory;
        int seeds = 0;
        for (const auto& entry : std::filesystem::directory_iterator(directory)) {
            const CBytes bytes = ReadWholeFile(entry.path());
            ImageFuzz::RunImageReader(family.format, bytes.data(), bytes.size());
            ++seeds;
        }
        EXPECT_GT(seeds, 0) << directory;
    }
}
