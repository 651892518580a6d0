// Replays the seed corpora of the image fuzz targets through their entry point. With
// OSTREL_WRITE_FUZZ_CORPUS=1 in the environment it first writes the seeds from the test fixtures.
#include "fuzz/image_fuzz_entry.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(ImageFuzzCorpus, WriteSeedsWhenAsked)
{
    const char* wanted = std::getenv("OSTREL_WRITE_FUZZ_CORPUS");
    if (wanted == nullptr || std::string(wanted) != "1") {
        GTEST_SKIP() << "set OSTREL_WRITE_FUZZ_CORPUS=1 to write the seed corpora";
    }
    for (const CNamedFixture& fixture : AllCodecFixtures()) {
        for (const CFamily& family : kFamilies) {
            if (family.format != fixture.format) {
                continue;
            }
            std::filesystem::create_directories(CorpusDirectory(family));
            std::ofstream stream(CorpusDirectory(family) / fixture.name, std::ios::binary | std::ios::trunc);
            stream.write(reinterpret_cast<const char*>(fixture.bytes.data()), static_cast<std::streamsize>(fixture.bytes.size()));
            ASSERT_TRUE(stream.good()) << fixture.name;
        }
    }
}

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
