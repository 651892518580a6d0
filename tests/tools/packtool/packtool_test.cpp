// The pack tool's commands, run as the program itself on folders and archives of a scratch folder.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

struct SRun {
    int exitCode = -1;
    std::string output;
};

// Runs the pack tool with the arguments; its standard output is kept, its errors dropped.
SRun RunPackTool(const std::string& arguments)
{
    const std::string command = std::string(OSTREL_PACKTOOL) + " " + arguments + " 2>/dev/null";
    SRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[256];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr) {
        run.output += buffer;
    }
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

using OstrelTest::ReadText;
using OstrelTest::WriteText;

class PackToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = m_scratch.Path();
        WriteText(m_folder / "data" / "xml" / "sounds.xml", "<sounds/>");
        WriteText(m_folder / "data" / "Readme.txt", std::string(3000, 'r'));
        WriteText(m_folder / "data" / "empty.bin", "");
    }

    std::string Quoted(const fs::path& path) const { return "'" + path.string() + "'"; }

    OstrelTest::CScratchFolder m_scratch;
    fs::path m_folder;
    const std::map<std::string, std::string> m_files = {
        {"Readme.txt", std::string(3000, 'r')}, {"empty.bin", ""}, {"xml/sounds.xml", "<sounds/>"}};
};

// Created archives hold every file by its relative name in name order, in every storage form,
// read back by the engine; list prints the header and one line per entry; extract writes the files.
TEST_F(PackToolTest, CreateListAndExtractRoundTrip)
{
    const std::pair<const char*, uint32_t> forms[] = {
        {"", 0},
        {"-t -s -v 7", Ostrel::CPakFile::FLAG_TRANSFORMED_INDEX | Ostrel::CPakFile::FLAG_SUBSTITUTED_CONTENTS},
    };
    for (const auto& [options, flags] : forms) {
        SCOPED_TRACE(options);
        const fs::path archive = m_folder / "data.pak";
        const SRun created = RunPackTool(std::string("create ") + options + " " + Quoted(archive) + " " +
                                         Quoted(m_folder / "data"));
        ASSERT_EQ(created.exitCode, 0);
        EXPECT_EQ(created.output, archive.string() + ": 3 file(s)\n");

        Ostrel::CPakFile pak;
        ASSERT_TRUE(pak.Open(archive.c_str()));
        EXPECT_EQ(pak.GetFlags(), flags);
        ASSERT_EQ(pak.GetCount(), 3);
        int index = 0;
        for (const auto& [name, contents] : m_files) {
            EXPECT_STREQ(pak.GetEntry(index).name, name.c_str());
            EXPECT_EQ(pak.GetEntry(index).size, static_cast<int>(contents.size()));
            Ostrel::CFile entry;
            ASSERT_TRUE(pak.OpenEntry(entry, index));
            std::string read(contents.size(), '\0');
            EXPECT_EQ(entry.Read(read.data(), static_cast<int>(read.size())), static_cast<int>(read.size()));
            EXPECT_EQ(read, contents);
            ++index;
        }

        const SRun listed = RunPackTool("list " + Quoted(archive));
        ASSERT_EQ(listed.exitCode, 0);
        char header[80];
        std::snprintf(header, sizeof(header), "version 0x%08x, flags 0x%08x, 3 file(s)\n", pak.GetVersion(), flags);
        std::string expected = header;
        for (int i = 0; i < 3; ++i) {
            char line[400];
            std::snprintf(line, sizeof(line), "%10d %10d  %s\n", pak.GetEntry(i).offset, pak.GetEntry(i).size,
                          pak.GetEntry(i).name);
            expected += line;
        }
        EXPECT_EQ(listed.output, expected);
        EXPECT_EQ(pak.GetVersion(), flags != 0 ? 7u : 1u);

        const fs::path out = m_folder / "out";
        fs::remove_all(out);
        ASSERT_EQ(RunPackTool("extract " + Quoted(archive) + " " + Quoted(out)).exitCode, 0);
        for (const auto& [name, contents] : m_files) {
            EXPECT_EQ(ReadText(out / name), contents) << name;
        }
    }
}

TEST_F(PackToolTest, BadArgumentsAndArchivesFail)
{
    WriteText(m_folder / "not.pak", "not an archive");
    EXPECT_EQ(RunPackTool("").exitCode, 2);
    EXPECT_EQ(RunPackTool("create -x a b").exitCode, 2);
    EXPECT_EQ(RunPackTool("create -v seven a b").exitCode, 2);
    EXPECT_EQ(RunPackTool("list").exitCode, 2);
    EXPECT_EQ(RunPackTool("list " + Quoted(m_folder / "not.pak")).exitCode, 1);
    EXPECT_EQ(RunPackTool("extract " + Quoted(m_folder / "missing.pak") + " " + Quoted(m_folder / "out")).exitCode, 1);
    EXPECT_FALSE(fs::exists(m_folder / "out"));
    EXPECT_EQ(RunPackTool("create " + Quoted(m_folder / "x.pak") + " " + Quoted(m_folder / "no_folder")).exitCode, 1);
}

} // namespace
