// The generator program as the build runs it: the same output on every run, a manifest that
// names every file it wrote, and nothing installed when a file is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/ScratchFolder.h"
#include "tools/demo_data/DataSet.h"

namespace {

namespace fs = std::filesystem;

// The path is joined at start-up from the source folder the build passes in, so the tests do not
// depend on the working directory.
const std::string kStrings = std::string(OSTREL_SOURCE_DIR) + "/data/strings.en.xml";

// Returns the raw std::system status, which the tests compare with zero alone. Both output streams
// go into the log, so a message is found there whichever stream carried it.
int RunGenerator(const fs::path& output, const std::string& strings, const fs::path& log)
{
    // The single quotes let the paths hold spaces when the shell splits the command; a path must
    // not itself contain a single quote.
    const std::string command = std::string("'") + OSTREL_DEMO_DATA + "' '" + output.string() + "' '" + strings +
                                "' >'" + log.string() + "' 2>&1";
    return std::system(command.c_str());
}

TEST(DemoGeneratorRunTest, TwoRunsWriteTheSameBytesAndTheManifestNamesThemAll)
{
    const OstrelTest::CScratchFolder folder;
    // The logs lie beside the output folders, not inside them, so the walk below does not count
    // them as generated files.
    ASSERT_EQ(RunGenerator(folder / "first", kStrings, folder / "first.log"), 0)
        << OstrelTest::ReadText(folder / "first.log");
    ASSERT_EQ(RunGenerator(folder / "second", kStrings, folder / "second.log"), 0)
        << OstrelTest::ReadText(folder / "second.log");
    const std::string manifest = OstrelTest::ReadText(folder / "first" / "manifest.txt");
    EXPECT_EQ(manifest, OstrelTest::ReadText(folder / "second" / "manifest.txt"));

    std::map<std::string, std::string> listed;
    std::istringstream lines(manifest);
    std::string name;
    std::string size;
    std::string hash;
    // Fields are split at white space, so a listed name must be free of spaces.
    while (lines >> name >> size >> hash) {
        listed[name] = size + " " + hash;
    }
    size_t found = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder / "first")) {
        const std::string relative = fs::relative(entry.path(), folder / "first").generic_string();
        // The manifest is written among the files it describes but does not list itself.
        if (!entry.is_regular_file() || relative == "manifest.txt") {
            continue;
        }
        ++found;
        const DemoData::CBytes bytes = DemoData::ReadWholeFile(entry.path().string());
        // Sixteen hexadecimal digits for 64 bits, padded with zeros, and the terminator: a hash of
        // 255 becomes 00000000000000ff.
        char hashText[17];
        std::snprintf(hashText, sizeof(hashText), "%016llx",
                      static_cast<unsigned long long>(DemoData::HashBytes(bytes)));
        // A file the manifest omits reads as an empty string here, which cannot equal a size and
        // hash.
        EXPECT_EQ(listed[relative], std::to_string(bytes.size()) + " " + hashText) << relative;
    }
    // The loop goes from files to entries; this count catches an entry whose file does not exist.
    EXPECT_EQ(found, listed.size());
    EXPECT_TRUE(listed.contains("data.dat"));
    EXPECT_TRUE(listed.contains("Settings.xml"));
}

TEST(DemoGeneratorRunTest, RefusedInputNamesTheFileAndInstallsNothing)
{
    const OstrelTest::CScratchFolder folder;
    OstrelTest::WriteText(folder / "strings.xml",
                          "<strings><string id=\"TIP_0\">a</string><string id=\"TIP_0\">b</string></strings>");
    EXPECT_NE(RunGenerator(folder / "out", (folder / "strings.xml").string(), folder / "out.log"), 0);
    const std::string log = OstrelTest::ReadText(folder / "out.log");
    EXPECT_NE(log.find((folder / "strings.xml").string()), std::string::npos) << log;
    EXPECT_NE(log.find("'TIP_0' is given twice"), std::string::npos) << log;
    // Neither the data folder nor the manifest may be left behind, so a refused run cannot be
    // mistaken for a finished one.
    EXPECT_FALSE(fs::exists(folder / "out" / "data"));
    EXPECT_FALSE(fs::exists(folder / "out" / "manifest.txt"));
}

} // namespace
