#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/foundation/File.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

namespace Ostrel {
namespace {

using OstrelTest::Bytes;
using OstrelTest::CLogCapture;
using OstrelTest::CScratchFolder;
using OstrelTest::ReadText;
using OstrelTest::Thrown;
using OstrelTest::WriteBytes;

std::string ReadAll(CAbstractFile& file)
{
    std::string text;
    char block[7];
    for (int read = 0; (read = file.Read(block, sizeof(block))) > 0;) {
        text.append(block, static_cast<size_t>(read));
    }
    return text;
}

// ---- CMemoryFile ----

TEST(MemoryFileTest, CapacityStartsAt128AndDoubles)
{
    CMemoryFile file;
    std::vector<int> capacities;
    for (int i = 1; i <= 513; ++i) {
        const uint8_t byte = static_cast<uint8_t>(i);
        ASSERT_EQ(file.Write(&byte, 1), 1);
        if (i == 1 || i == 128 || i == 129 || i == 257 || i == 513) {
            capacities.push_back(file.GetCapacity());
        }
    }
    EXPECT_EQ(capacities, (std::vector<int>{128, 128, 256, 512, 1024}));
    EXPECT_EQ(file.GetSize(), 513);
    EXPECT_EQ(file.GetBuffer()[300], static_cast<uint8_t>(301));
}

TEST(MemoryFileTest, SeekingAndReadingStayInsideTheContents)
{
    CMemoryFile file;
    file.Write("abcdef", 6);
    EXPECT_EQ(file.Seek(-3, SEEK_ORIGIN_END), 6) << "origin 2 ignores the offset";
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 0);

    EXPECT_EQ(file.Seek(-1, SEEK_ORIGIN_BEGIN), -1);
    EXPECT_EQ(file.Seek(-7, SEEK_ORIGIN_CURRENT), -1);
    EXPECT_EQ(file.Seek(INT_MAX, SEEK_ORIGIN_BEGIN), INT_MAX);
    EXPECT_EQ(file.Seek(1, SEEK_ORIGIN_CURRENT), -1) << "a position past 2 GB is refused";
    EXPECT_EQ(file.Tell(), INT_MAX);
    EXPECT_EQ(file.Read(buffer, 8), 0);
    EXPECT_EQ(file.Write("x", 1), 0) << "growth past 2 GB is refused";

    file.Seek(4, SEEK_ORIGIN_BEGIN);
    EXPECT_EQ(file.Read(buffer, 8), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
}

TEST(MemoryFileTest, WritingPastTheEndZeroesTheGap)
{
    CMemoryFile file;
    file.Write("ab", 2);
    file.Seek(300, SEEK_ORIGIN_BEGIN);
    file.Write("z", 1);
    ASSERT_EQ(file.GetSize(), 301);
    for (int i = 2; i < 300; ++i) {
        ASSERT_EQ(file.GetBuffer()[i], 0) << i;
    }
    EXPECT_EQ(file.GetBuffer()[300], 'z');
}

TEST(MemoryFileTest, ViewOfACallersBufferIsReadOnly)
{
    char text[] = "hello";
    CMemoryFile file(text, 5);
    EXPECT_EQ(file.Write("HE", 2), 0);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(ReadAll(file), "hello");
    EXPECT_EQ(file.GetSize(), 5);
}

TEST(MemoryFileTest, BuiltFromAnotherFile)
{
    char text[] = "0123456789";
    CMemoryFile source(text, 10);
    source.Seek(2, SEEK_ORIGIN_BEGIN);
    CMemoryFile copy(source, 5);
    EXPECT_EQ(copy.GetSize(), 5);
    EXPECT_EQ(ReadAll(copy), "23456");

    CMemoryFile longer(source, 6);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(longer.GetBuffer()), 6), std::string("789\0\0\0", 6))
        << "bytes the source lacks are zeros";

    CMemoryFile empty(source, 0);
    EXPECT_EQ(empty.GetBuffer(), nullptr);
    EXPECT_EQ(Thrown([&] { CMemoryFile negative(source, -1); }), "CMemoryFile: Can't allocate \"-1\" bytes");
}

// ---- CInFile ----

class InFileTest : public ::testing::Test {
protected:
    InFileTest()
    {
        for (int i = 0; i < 100; ++i) {
            m_bytes[i] = static_cast<char>(i);
        }
    }

    char m_bytes[100];
    CMemoryFile m_inner{m_bytes, 100};
};

TEST_F(InFileTest, NegativeSizeTakesTheRestAndTooLargeSizesThrow)
{
    CInFile rest(m_inner, 40, -1);
    EXPECT_EQ(rest.GetSize(), 60);
    EXPECT_EQ(Thrown([&] { CInFile window(m_inner, 40, 70); }), "CInFile : Requested size is invalid (60 < 70)");
    EXPECT_EQ(Thrown([&] { CInFile window(m_inner, 120, -1); }), "CInFile : Requested size is invalid (-20 < -1)")
        << "a window starting past the end is refused even with a negative size";
    EXPECT_EQ(Thrown([&] { CInFile window(m_inner, -4, 10); }), "CInFile : Requested offset is invalid (-4)");
    CInFile emptyAtEnd(m_inner, 100, 0);
    EXPECT_EQ(emptyAtEnd.GetSize(), 0);
}

TEST_F(InFileTest, ReadsAndSeeksStayInsideTheWindow)
{
    CInFile window(m_inner, 10, 20);
    EXPECT_EQ(window.Tell(), 0);
    char buffer[64];
    EXPECT_EQ(window.Read(buffer, 64), 20);
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(buffer[19], 29);
    EXPECT_EQ(window.Read(buffer, 64), 0);

    window.Seek(500, SEEK_ORIGIN_BEGIN);
    EXPECT_EQ(window.Tell(), 20) << "past the end lands on the end";
    EXPECT_EQ(window.Read(buffer, 1), 0);
    window.Seek(-500, SEEK_ORIGIN_CURRENT);
    EXPECT_EQ(window.Tell(), 0);
    window.Seek(-5, SEEK_ORIGIN_END);
    EXPECT_EQ(window.Tell(), 20) << "origin 2 ignores the offset";
    window.Seek(15, SEEK_ORIGIN_BEGIN);
    EXPECT_EQ(window.Read(buffer, 64), 5);
    EXPECT_EQ(buffer[0], 25);
}

// ---- CStdioFile, CopyFileContents ----

TEST(StdioFileTest, WritesReadsAndReportsReadErrors)
{
    CScratchFolder folder;
    const std::string path = folder / "data.bin";
    CStdioFile file;
    EXPECT_FALSE(file.Open(nullptr, "rb"));
    EXPECT_FALSE(file.Open(path.c_str(), nullptr));
    EXPECT_FALSE(file.Open((folder / "missing.bin").c_str(), "rb"));
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(file.Open(path.c_str(), "wb"));
    EXPECT_EQ(file.Write("0123456789", 10), 10);
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), -1) << "reading a stream opened for writing is an error";
    EXPECT_EQ(file.GetName(), path.c_str());
    file.Close();

    ASSERT_TRUE(file.Open(path.c_str(), "rb"));
    EXPECT_EQ(file.GetSize(), 10);
    file.Seek(6, SEEK_ORIGIN_BEGIN);
    EXPECT_EQ(file.Tell(), 6);
    EXPECT_EQ(ReadAll(file), "6789");
}

TEST(CopyFileContentsTest, CopiesEveryBlockAndReportsFailures)
{
    std::string text;
    for (int i = 0; i < 3000; ++i) {
        text += static_cast<char>('a' + i % 26);
    }
    CMemoryFile source(text.data(), static_cast<int>(text.size()));
    CMemoryFile copy;
    EXPECT_TRUE(CopyFileContents(source, copy));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy.GetBuffer()), static_cast<size_t>(copy.GetSize())), text);

    source.Seek(0, SEEK_ORIGIN_BEGIN);
    char target[4] = {};
    CMemoryFile readOnly(target, 4);
    EXPECT_FALSE(CopyFileContents(source, readOnly)) << "a short write";

    CScratchFolder folder;
    CStdioFile unreadable;
    ASSERT_TRUE(unreadable.Open((folder / "out.bin").c_str(), "wb"));
    CMemoryFile destination;
    EXPECT_FALSE(CopyFileContents(unreadable, destination)) << "a read error is not a finished copy";
}

// ---- CFile and the data folder ----

TEST(FileTest, IsReadOnlyAndClosesCleanly)
{
    CScratchFolder folder;
    WriteBytes(folder / "a.txt", Bytes("abc"));
    CFileSystem fileSystem;
    fileSystem.SetFolderMode(true);
    ASSERT_TRUE(fileSystem.SetRootFolder(folder.Path().c_str()));
    CFile file;
    ASSERT_TRUE(fileSystem.OpenFile(file, "a.txt"));
    EXPECT_EQ(file.Write("xyz", 3), 0);
    EXPECT_EQ(file.GetSize(), 3);
    EXPECT_EQ(ReadAll(file), "abc");
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Read(nullptr, 3), 0);
    EXPECT_EQ(ReadText(folder / "a.txt"), "abc");
}

TEST(FileTest, OpenThroughTheFileSystemLogsNamesItCannotFind)
{
    CScratchFolder folder;
    CLogCapture log(folder);
    WriteBytes(folder / "Place/LevelMap.place", Bytes("map"));
    CFileSystem& fileSystem = CFileSystem::GetInstance();
    fileSystem.SetFolderMode(true);
    fileSystem.SetRootFolder(folder.Path().c_str());

    CFile file;
    EXPECT_TRUE(file.Open("Place\\LevelMap.place"));
    EXPECT_EQ(file.GetName(), "Place\\LevelMap.place");
    EXPECT_EQ(ReadAll(file), "map");
    EXPECT_FALSE(file.Open("nothing/here.txt"));
    EXPECT_FALSE(file.IsOpen());
    EXPECT_TRUE(log.Contains("File::Open() : Unable to open file 'nothing/here.txt'"));

    fileSystem.SetFolderMode(false);
    fileSystem.SetRootFolder("");
}

TEST(FolderModeTest, NamesMatchWhateverTheirSlashesAndLetterCase)
{
    CScratchFolder folder;
    WriteBytes(folder / "Place/Level01/LevelMap.place", Bytes("level map"));
    CFileSystem fileSystem;
    fileSystem.SetFolderMode(true);
    fileSystem.SetRootFolder(folder.Path().c_str());
    for (const char* name : {"Place/Level01/LevelMap.place", "Place\\Level01\\LevelMap.place",
                             "place\\LEVEL01\\levelmap.PLACE", "./place/level01/LevelMap.place"}) {
        CFile file;
        ASSERT_TRUE(fileSystem.OpenFile(file, name)) << name;
        EXPECT_EQ(ReadAll(file), "level map") << name;
    }
    CFile file;
    EXPECT_FALSE(fileSystem.OpenFile(file, "Place/Level01")) << "a folder is not a file";
    EXPECT_FALSE(fileSystem.OpenFile(file, "Place/Level02/LevelMap.place"));

    fileSystem.SetFolderMode(false);
    EXPECT_FALSE(fileSystem.OpenFile(file, "Place/Level01/LevelMap.place"))
        << "without folder mode only the archives are searched";
}

TEST(FolderModeTest, NamesThatCouldLeaveTheDataFolderAreRefused)
{
    CScratchFolder folder;
    WriteBytes(folder / "secret.txt", Bytes("secret"));
    WriteBytes(folder / "data/inside.txt", Bytes("inside"));
    CFileSystem fileSystem;
    fileSystem.SetFolderMode(true);
    fileSystem.SetRootFolder((folder / "data").c_str());

    const std::string secret = (folder / "secret.txt").string();
    for (const std::string& name : {std::string("../secret.txt"), std::string("..\\secret.txt"),
                                    std::string("inside/../../secret.txt"), secret, "\\" + secret.substr(1),
                                    std::string("C:\\secret.txt"), std::string("")}) {
        CFile file;
        EXPECT_FALSE(fileSystem.OpenFile(file, name.c_str())) << name;
    }
    CFile file;
    EXPECT_TRUE(fileSystem.OpenFile(file, "inside.txt"));
    EXPECT_FALSE(fileSystem.OpenFile(file, "..inside/../inside.txt"));
}

TEST(FolderModeTest, ANameTooLongIsRefusedRatherThanCut)
{
    CScratchFolder folder;
    // A file whose name is the first 259 characters of a longer name must not open for it.
    const std::string kept = std::string(200, 'x') + "/" + std::string(58, 'y');
    ASSERT_EQ(kept.size(), 259u);
    WriteBytes(folder / kept, Bytes("cut"));
    CFileSystem fileSystem;
    fileSystem.SetFolderMode(true);
    fileSystem.SetRootFolder(folder.Path().c_str());
    CFile file;
    EXPECT_TRUE(fileSystem.OpenFile(file, kept.c_str()));
    EXPECT_FALSE(fileSystem.OpenFile(file, (kept + "z").c_str()));
    EXPECT_FALSE(fileSystem.SetRootFolder(std::string(260, 'r').c_str()));
}

TEST(FolderModeTest, SafeRelativeNames)
{
    struct SCase {
        const char* name;
        bool safe;
    };
    const SCase cases[] = {
        {"a.txt", true},        {"Place\\LevelMap.place", true}, {"a/./b", true}, {"..a/b..", true},
        {"", false},            {nullptr, false},                {"/a", false},   {"\\a", false},
        {"..", false},          {"a/..", false},                 {"a\\..\\b", false}, {"C:a", false},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(IsSafeRelativeName(test.name), test.safe) << (test.name != nullptr ? test.name : "(null)");
    }
}

// ---- helpers ----

TEST(DirectoryTest, CreatesOneFolderAndRefusesWhatItCannotCreate)
{
    CScratchFolder folder;
    const std::string created = folder / "saves";
    CreateDirectoryPath(created.c_str());
    EXPECT_TRUE(std::filesystem::is_directory(created));
    CreateDirectoryPath(created.c_str());
    CreateDirectoryPath("");

    const std::string nested = folder / "missing/saves";
    EXPECT_EQ(Thrown([&] { CreateDirectoryPath(nested.c_str()); }), "Can't create Directory '" + nested + "'");
    WriteBytes(folder / "file", Bytes("x"));
    const std::string file = folder / "file";
    EXPECT_EQ(Thrown([&] { CreateDirectoryPath(file.c_str()); }), "Can't create Directory '" + file + "'");
    EXPECT_EQ(AppendPathSeparator("data"), "data/");
}

} // namespace
} // namespace Ostrel
