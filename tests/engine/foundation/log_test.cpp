#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cctype>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace Ostrel {
namespace {

using Lines = std::vector<std::string>;

// "[hh:mm:ss] " at the start of a line.
bool StartsWithTimeStamp(const std::string& line)
{
    const std::string pattern = "[00:00:00] ";
    if (line.size() < pattern.size()) {
        return false;
    }
    for (size_t index = 0; index < pattern.size(); ++index) {
        const bool digitWanted = pattern[index] == '0';
        const bool matches = digitWanted ? std::isdigit(static_cast<unsigned char>(line[index])) != 0
                                         : line[index] == pattern[index];
        if (!matches) {
            return false;
        }
    }
    return true;
}

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_path = m_folder / (name + ".log");
        m_log = CLog::GetInstance();
        ASSERT_NE(m_log, nullptr);
        m_log->SetLevel(CLog::kDefaultLevel);
        ASSERT_TRUE(m_log->Open(m_path.c_str(), false, false));
    }

    void TearDown() override
    {
        m_log->Close();
    }

    // The file's lines, with each time stamp replaced by "[T] ".
    Lines ReadLines() const
    {
        std::ifstream file(m_path);
        Lines lines;
        for (std::string line; std::getline(file, line);) {
            lines.push_back(StartsWithTimeStamp(line) ? "[T] " + line.substr(11) : line);
        }
        return lines;
    }

    OstrelTest::CScratchFolder m_folder;
    std::filesystem::path m_path;
    CLog* m_log = nullptr;
};

TEST_F(LogTest, LevelFilterDropsMessagesAboveIt)
{
    const struct {
        int filter;
        Lines expected;
    } cases[] = {
        {255, {"[T] error", "[T] message", "[T] detail"}},
        {2, {"[T] error", "[T] message", "[T] detail"}},
        {1, {"[T] error", "[T] message"}},
        {0, {"[T] error"}},
    };
    for (const auto& testCase : cases) {
        ASSERT_TRUE(m_log->Open(m_path.c_str(), false, false));
        m_log->SetLevel(testCase.filter);
        LogError("error");
        LogMessage("message");
        LogWriteLine("detail");
        m_log->Close();
        EXPECT_EQ(ReadLines(), testCase.expected) << "filter " << testCase.filter;
    }
}

TEST_F(LogTest, EveryLineOfAMessageGetsItsStampAndIndent)
{
    GetLogProxy()->BeginSection("S");
    LogError("a\nb\nc");
    m_log->Printf("no newline, ");
    LogErrorNoTime("finished");
    GetLogProxy()->EndSection(0);
    CLog::PrintLine("value %d", 7);
    m_log->Close();
    EXPECT_EQ(ReadLines(), (Lines{"[T] [S]", "[T]     a", "[T]     b", "[T]     c",
                                  "[T]     no newline, finished", "[T] [/S]", "[T] value 7"}));
}

TEST_F(LogTest, DetailTextIsFinishedWithoutAStamp)
{
    LogDetailText("Loading '%s'... ", "a.spr");
    LogErrorNoTime("OK");
    LogDetailLineNoTime("plain %s", "tail");
    m_log->Close();
    EXPECT_EQ(ReadLines(), (Lines{"[T] Loading 'a.spr'... OK", "plain tail"}));
}

TEST_F(LogTest, LongMessagesAreWrittenWhole)
{
    const std::string text(5000, 'x');
    LogError("%s", text.c_str());
    LogError("short");
    m_log->Close();
    EXPECT_EQ(ReadLines(), (Lines{"[T] " + text, "[T] short"}));
}

TEST_F(LogTest, MessagesThatCannotBeFormattedAreDropped)
{
    // The C library cannot encode U+00E9 in the "C" locale.
    LogError("%ls", L"\u00e9");
    LogError("next");
    m_log->Close();
    EXPECT_EQ(ReadLines(), (Lines{"[T] next"}));
}

TEST_F(LogTest, NestedSectionsIndentTheirContents)
{
    CLogProxy* proxy = GetLogProxy();
    ASSERT_NE(proxy, nullptr);
    proxy->BeginSection("Reload Bitmaps");
    LogWriteLine("Reload: '%s'", "a.spr");
    proxy->BeginSection("Inner");
    LogMessage("deep");
    proxy->EndSection(2);
    proxy->EndSection(2);
    LogError("after");
    proxy->EndSection(0);
    m_log->Close();
    EXPECT_EQ(ReadLines(), (Lines{"[T] [Reload Bitmaps]", "[T]     Reload: 'a.spr'", "[T]     [Inner]",
                                  "[T]         deep", "[T]     [/Inner]", "[T] [/Reload Bitmaps]", "[T] after"}));
}

TEST_F(LogTest, SectionTagsFollowTheFilter)
{
    m_log->SetLevel(1);
    CLogProxy* proxy = GetLogProxy();
    proxy->BeginSection("Errors");
    LogError("inside");
    proxy->EndSection(0);
    proxy->BeginSection("Details");
    proxy->EndSection(2);
    m_log->Close();
    EXPECT_EQ(ReadLines(), (Lines{"[T]     inside", "[T] [/Errors]"}));
}

TEST_F(LogTest, WritingWithoutAnOpenFileDoesNothing)
{
    m_log->Close();
    LogError("after close");
    GetLogProxy()->BeginSection("closed");
    m_log->EndSection(0);
    EXPECT_TRUE(ReadLines().empty());

    EXPECT_TRUE(m_log->Open(nullptr, false, true));
    LogError("no path");
    EXPECT_TRUE(m_log->Open("", true, true));
    LogError("empty path");

    const std::filesystem::path missing = m_path.parent_path() / "ostrel_missing_folder" / "x.log";
    EXPECT_FALSE(m_log->Open(missing.c_str(), false, true));
    LogError("unopened");
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(ReadLines().empty());
}

TEST_F(LogTest, ReopenPerWriteUsesItsOwnCopyOfThePath)
{
    std::string path = m_path.string();
    ASSERT_TRUE(m_log->Open(path.c_str(), true, false));
    // The caller's text changes after opening; the log must keep writing to the original file.
    path.assign(path.size(), 'z');
    LogError("one");
    EXPECT_EQ(ReadLines(), (Lines{"[T] one"})) << "each write closes the file";

    ASSERT_TRUE(m_log->Open(m_path.c_str(), false, true));
    LogError("two");
    m_log->Close();
    EXPECT_EQ(ReadLines(), (Lines{"[T] one", "[T] two"})) << "appending keeps the old lines";

    ASSERT_TRUE(m_log->Open(m_path.c_str(), false, false));
    LogError("three");
    m_log->SetReopenPerWrite(true);
    LogError("four");
    EXPECT_EQ(ReadLines(), (Lines{"[T] three", "[T] four"})) << "switching flushes and reopens per write";
    m_log->SetReopenPerWrite(false);
    LogError("five");
    m_log->Close();
    EXPECT_EQ(ReadLines(), (Lines{"[T] three", "[T] four", "[T] five"}));
}

TEST_F(LogTest, LinesOfTwoWriterThreadsNeverInterleave)
{
    constexpr int kLinesPerThread = 300;
    const std::string first(300, 'a');
    const std::string second(300, 'b');
    auto writer = [](const std::string& text) {
        for (int index = 0; index < kLinesPerThread; ++index) {
            if (index % 2 == 0) {
                LogError("%s", text.c_str());
            } else {
                LogMessage("%s\n%s", text.c_str(), text.c_str());
            }
        }
    };
    std::thread firstThread(writer, std::cref(first));
    std::thread secondThread(writer, std::cref(second));
    firstThread.join();
    secondThread.join();
    m_log->Close();

    int firstCount = 0;
    int secondCount = 0;
    for (const std::string& line : ReadLines()) {
        if (line == "[T] " + first) {
            ++firstCount;
        } else if (line == "[T] " + second) {
            ++secondCount;
        } else {
            ADD_FAILURE() << "mixed line: " << line.substr(0, 40);
        }
    }
    EXPECT_EQ(firstCount, kLinesPerThread * 3 / 2);
    EXPECT_EQ(secondCount, kLinesPerThread * 3 / 2);
}

TEST(ExceptionTest, CarriesItsMessageAndNeverReadsEmpty)
{
    const CException empty;
    EXPECT_TRUE(empty.GetMessage().IsEmpty());
    EXPECT_STREQ(empty.What(), "(no message)");
    EXPECT_STREQ(CException("").What(), "(no message)");

    const CException fromText("Unable to Init Graphics Window");
    EXPECT_STREQ(fromText.What(), "Unable to Init Graphics Window");
    const CException copy(fromText);
    EXPECT_EQ(copy.GetMessage(), fromText.GetMessage());

    try {
        ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", 3, 4);
        ADD_FAILURE() << "nothing thrown";
    } catch (const CException& exception) {
        EXPECT_STREQ(exception.What(), "Wrong Chunk ID. Expected '3', Receive: '4'");
    }
    EXPECT_THROW(throw CException(FormatString("CInFile : Requested size is invalid (%d < %d)", 1, 2)),
                 CException);
}

} // namespace
} // namespace Ostrel
