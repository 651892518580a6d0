/*
 * Writes pack archives into scratch folders, some through CPakWriter and some byte by byte, and
 * checks how CPakFile and CFileSystem read or refuse them. Round-trip tests go from AddFile
 * through WriteFile and Open to FindEntry and OpenEntry, and ReadEntry folds the reading steps
 * into one string to compare. Damage and name tests build their input with RawArchive, which can
 * state counts, offsets and names that disagree with the bytes that follow. The committed corpus
 * seeds are only read: one is compared byte for byte with a new archive, and all are replayed
 * through the fuzz entries.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"
#include "engine/foundation/PackTables.h"
#include "engine/foundation/PackWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "fuzz/pack_entry.h"
#include "fuzz/pack_order_entry.h"

namespace Ostrel {
namespace {

using OstrelTest::Bytes;
using OstrelTest::CLogCapture;
using OstrelTest::CScratchFolder;
using OstrelTest::ReadText;
using OstrelTest::WriteBytes;

constexpr uint32_t TRANSFORMED = CPakFile::FLAG_TRANSFORMED_INDEX;
constexpr uint32_t SUBSTITUTED = CPakFile::FLAG_SUBSTITUTED_CONTENTS;

// Failures come back as marker texts instead of a bool, so a failed comparison shows which step
// went wrong. An empty entry gives "", which differs from both markers.
std::string ReadEntry(const CPakFile& pak, const char* name)
{
    CFile file;
    const int index = pak.FindEntry(name);
    if (index < 0 || !pak.OpenEntry(file, index)) {
        return "(not found)";
    }
    std::string text(static_cast<size_t>(file.GetSize()), '\0');
    if (file.Read(text.data(), file.GetSize()) != file.GetSize()) {
        return "(short read)";
    }
    return text;
}

// The && chain stops at the first refused name, so true means that all four entries were added and
// the archive was written. Tests rely on the order: "empty.bin" is entry 3 and its contents come
// last.
bool WriteSampleArchive(const std::string& path, uint32_t flags)
{
    CPakWriter writer(flags, 0x102);
    return writer.AddFile("readme.txt", Bytes("Brindlemoor\n")) && writer.AddFile("Place/LevelMap.place", Bytes("map data"))
        && writer.AddFile("xml\\locale.xml", Bytes("<locale/>")) && writer.AddFile("empty.bin", {})
        && writer.WriteFile(path.c_str());
}

class PackFlagsTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(PackFlagsTest, WrittenArchivesMountAndReadBack)
{
    CScratchFolder folder;
    const std::string path = folder / "data.dat";
    ASSERT_TRUE(WriteSampleArchive(path, GetParam()));
    CPakFile pak;
    ASSERT_TRUE(pak.Open(path.c_str()));
    EXPECT_EQ(pak.GetCount(), 4);
    EXPECT_EQ(pak.GetVersion(), 0x102u);
    // The look-up ignores case and treats both slashes alike: the entry was added as
    // "Place/LevelMap.place", and "xml\\locale.xml" is found below with a forward slash.
    EXPECT_EQ(ReadEntry(pak, "PLACE\\LEVELMAP.PLACE"), "map data");
    EXPECT_EQ(ReadEntry(pak, "xml/Locale.XML"), "<locale/>");
    EXPECT_EQ(ReadEntry(pak, "readme.txt"), "Brindlemoor\n");
    EXPECT_EQ(ReadEntry(pak, "empty.bin"), "");
    // The range check on offsets has to allow an offset equal to the file size, not just below it,
    // as long as the entry has no bytes.
    EXPECT_EQ(pak.GetEntry(3).offset, static_cast<int32_t>(std::filesystem::file_size(path)))
        << "an empty entry at the very end is accepted";

    const std::string stored = ReadText(path);
    // Both sides are bools, so this checks two directions at once: the name is absent from the raw
    // bytes with the index flag and present without it. The next line does the same for contents
    // and the other flag.
    EXPECT_EQ(stored.find("readme.txt") == std::string::npos, (GetParam() & TRANSFORMED) != 0);
    EXPECT_EQ(stored.find("map data") == std::string::npos, (GetParam() & SUBSTITUTED) != 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, PackFlagsTest, ::testing::Values(0u, TRANSFORMED, SUBSTITUTED, TRANSFORMED | SUBSTITUTED));

TEST(PackTablesTest, CommittedArchiveStillReadsAndIsWrittenTheSame)
{
    // The seed archive was written with both flags: a change to the fixed tables breaks this test
    // as it would break every shipped archive.
    const std::string seed = std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/pack/both.dat";
    CPakFile pak;
    ASSERT_TRUE(pak.Open(seed.c_str()));
    EXPECT_EQ(ReadEntry(pak, "README.TXT"), "Brindlemoor\n");
    EXPECT_EQ(ReadEntry(pak, "xml/locale.xml"), "<locale/>");

    CScratchFolder folder;
    const std::string path = folder / "both.dat";
    // Flags, version, names, contents and the order of the AddFile calls all have to match the
    // seed, since the whole files are compared below.
    CPakWriter writer(TRANSFORMED | SUBSTITUTED, 0x100);
    writer.AddFile("readme.txt", Bytes("Brindlemoor\n"));
    writer.AddFile("Place/LevelMap.place", Bytes("\x01\x02\x03\x04place"));
    writer.AddFile("xml\\locale.xml", Bytes("<locale/>"));
    writer.AddFile("empty.bin", {});
    ASSERT_TRUE(writer.WriteFile(path.c_str()));
    EXPECT_EQ(ReadText(path), ReadText(seed));
}

TEST(PackTablesTest, IndexTransformRestoresItselfAndDependsOnTheLength)
{
    // 146 bytes are two index records of 73 bytes, so cutting 73 bytes off leaves one whole
    // record.
    std::vector<uint8_t> bytes(146);
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<uint8_t>(i * 7);
    }
    std::vector<uint8_t> transformed = bytes;
    CPakFile::TransformIndex(transformed.data(), static_cast<int>(transformed.size()));
    EXPECT_NE(transformed, bytes);
    // Starts from the same first 73 bytes as the long buffer. If the transform ignored the length,
    // the two results would agree over those bytes.
    std::vector<uint8_t> shorter(bytes.begin(), bytes.end() - 73);
    CPakFile::TransformIndex(shorter.data(), static_cast<int>(shorter.size()));
    EXPECT_NE(shorter, std::vector<uint8_t>(transformed.begin(), transformed.end() - 73));
    // A second pass over the same length undoes the first, so one function serves both directions.
    CPakFile::TransformIndex(transformed.data(), static_cast<int>(transformed.size()));
    EXPECT_EQ(transformed, bytes);
}

// ---- damaged archives ----

struct SRawEntry {
    // Not used when `terminated` is false.
    std::string name;
    // Counted from the start of the archive, not from the end of the index.
    int32_t offset;
    int32_t size;
    // False fills the whole name field with 'a', leaving no zero byte to end the name.
    bool terminated = true;
};

// Appends the lowest byte first, whatever the host's byte order: 0x102 becomes 02 01 00 00.
void PutInt(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}

// Lays out four header words, the index records and then `dataBytes` filler bytes. `count` is
// written as given and never compared with `entries`, which lets a test claim more records than
// the archive holds.
std::vector<uint8_t> RawArchive(uint32_t magic, int32_t count, const std::vector<SRawEntry>& entries, size_t dataBytes)
{
    std::vector<uint8_t> bytes;
    PutInt(bytes, magic);
    PutInt(bytes, 1);
    PutInt(bytes, 0);
    PutInt(bytes, static_cast<uint32_t>(count));
    for (const SRawEntry& entry : entries) {
        // The zeroed field ends and pads the name. The field is 65 bytes, since a record is 73 and
        // the two integers take 8, so a name of 64 characters still leaves one zero byte; a longer
        // one must not be passed here.
        uint8_t name[CPakFile::NAME_FIELD_SIZE] = {};
        if (entry.terminated) {
            std::memcpy(name, entry.name.data(), entry.name.size());
        } else {
            std::memset(name, 'a', sizeof(name));
        }
        bytes.insert(bytes.end(), name, name + sizeof(name));
        PutInt(bytes, static_cast<uint32_t>(entry.offset));
        PutInt(bytes, static_cast<uint32_t>(entry.size));
    }
    bytes.resize(bytes.size() + dataBytes, 'd');
    return bytes;
}

TEST(PackDamageTest, DamagedHeadersAndIndexesAreRefusedWithAMessage)
{
    constexpr uint32_t MAGIC = CPakFile::MAGIC;
    // The first byte after a 16-byte header and one record: 89. With 8 data bytes the archive is
    // 97 bytes long, so offset 98 lies past the end, and 5 bytes from offset 93 run one byte over.
    constexpr int32_t ONE_ENTRY_START = 16 + 73;
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The first 10 bytes still hold the right magic, yet the expected message is the one for a
    // wrong ID: a header that can't be read whole is reported the same way.
    std::vector<uint8_t> shortHeader = RawArchive(MAGIC, 0, {}, 0);
    shortHeader.resize(10);
    const std::vector<SCase> cases = {
        {"magic in reverse order", RawArchive(0x44415441, 0, {}, 0), "Wrong pak file ID"},
        {"header cut short", shortHeader, "Wrong pak file ID"},
        {"negative count", RawArchive(MAGIC, -1, {}, 0), "Invalid number of files"},
        {"count far beyond the file", RawArchive(MAGIC, 0x7FFFFFFF, {}, 0), "Corrupted file index!"},
        // 73 x 58835169 is 2^32 + 41: in 32-bit arithmetic the index would look 41 bytes long.
        {"index size wrapping 32 bits", RawArchive(MAGIC, 58835169, {{"a", ONE_ENTRY_START, 0}}, 8),
         "Corrupted file index!"},
        {"index cut short", RawArchive(MAGIC, 2, {{"a", 16 + 146, 0}}, 0), "Corrupted file index!"},
        {"offset inside the index", RawArchive(MAGIC, 1, {{"a", 20, 4}}, 8), "Corrupted file index!"},
        {"offset past the end", RawArchive(MAGIC, 1, {{"a", ONE_ENTRY_START + 9, 0}}, 8), "Corrupted file index!"},
        {"negative size", RawArchive(MAGIC, 1, {{"a", ONE_ENTRY_START, -1}}, 8), "Corrupted file index!"},
        {"contents past the end", RawArchive(MAGIC, 1, {{"a", ONE_ENTRY_START + 4, 5}}, 8), "Corrupted file index!"},
        {"size overflowing 32 bits", RawArchive(MAGIC, 1, {{"a", ONE_ENTRY_START, 0x7FFFFFFF}}, 8),
         "Corrupted file index!"},
        {"name without terminator", RawArchive(MAGIC, 1, {{"", ONE_ENTRY_START, 0, false}}, 8),
         "Corrupted file index!"},
        {"empty name", RawArchive(MAGIC, 1, {{"", ONE_ENTRY_START, 0}}, 8), "Corrupted file index!"},
        {"control character in a name", RawArchive(MAGIC, 1, {{"spr/\x01.spr", ONE_ENTRY_START, 0}}, 8),
         "Corrupted file index!"},
        {"delete character in a name", RawArchive(MAGIC, 1, {{"a\x7F", ONE_ENTRY_START, 0}}, 8),
         "Corrupted file index!"},
        {"tab in the last entry's name", RawArchive(MAGIC, 2, {{"a", 16 + 146, 1}, {"b\tc", 16 + 146, 1}}, 1),
         "Corrupted file index!"},
    };
    for (const SCase& test : cases) {
        // A new folder and log for each case, so a message left by an earlier case can't satisfy
        // this one.
        CScratchFolder folder;
        CLogCapture log(folder);
        const std::string path = folder / "damaged.dat";
        WriteBytes(path, test.bytes);
        CPakFile pak;
        EXPECT_FALSE(pak.Open(path.c_str())) << test.what;
        EXPECT_TRUE(log.Contains(test.message)) << test.what << "\n" << log.Text();
        // A refused archive must not leave a partly read index behind.
        EXPECT_EQ(pak.GetCount(), 0) << test.what;
    }
}

TEST(PackDamageTest, EntryOfAnArchiveCutAfterMountingFailsToOpen)
{
    CScratchFolder folder;
    const std::string path = folder / "data.dat";
    ASSERT_TRUE(WriteSampleArchive(path, 0));
    CPakFile pak;
    ASSERT_TRUE(pak.Open(path.c_str()));
    // The header and four records alone take 16 + 4 x 73 = 308 bytes, so at 200 bytes none of the
    // contents are left.
    std::filesystem::resize_file(path, 200);
    CFile file;
    EXPECT_FALSE(pak.OpenEntry(file, pak.FindEntry("xml/locale.xml")));
    EXPECT_FALSE(file.IsOpen());
    // -1 is what FindEntry gives for an unknown name, and 4 is one past the last entry; OpenEntry
    // has to refuse both itself.
    EXPECT_FALSE(pak.OpenEntry(file, -1));
    EXPECT_FALSE(pak.OpenEntry(file, 4));
}

// ---- names ----

TEST(PackNamesTest, EmptyArchivesLongNamesAndDuplicates)
{
    CScratchFolder folder;
    const std::string name64(64, 'n');
    const std::string path = folder / "names.dat";
    // Three records end at 16 + 3 x 73 = 235, and the 3 data bytes reach to 238. The entries
    // overlap, and the last ends exactly at 238; the reader accepts both, as it does the repeated
    // name.
    WriteBytes(path, RawArchive(CPakFile::MAGIC, 3, {{"Dup.txt", 235, 1}, {name64, 235, 2}, {"dup.TXT", 236, 2}}, 3));
    CPakFile pak;
    ASSERT_TRUE(pak.Open(path.c_str()));
    EXPECT_EQ(pak.FindEntry("DUP.txt"), 0) << "the first entry of a name wins";
    EXPECT_EQ(pak.FindEntry(name64.c_str()), 1);
    EXPECT_EQ(pak.FindEntry((name64 + "n").c_str()), -1) << "names hold at most 64 characters";
    EXPECT_EQ(pak.FindEntry(nullptr), -1);

    const std::string emptyPath = folder / "empty.dat";
    WriteBytes(emptyPath, RawArchive(CPakFile::MAGIC, 0, {}, 0));
    CPakFile empty;
    ASSERT_TRUE(empty.Open(emptyPath.c_str()));
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(empty.FindEntry("readme.txt"), -1);
    EXPECT_EQ(empty.FindEntry(""), -1);
}

TEST(PackNamesTest, WriterRefusesNamesThatCannotBeFound)
{
    CPakWriter writer;
    EXPECT_TRUE(writer.AddFile("Place/LevelMap.place", {}));
    // The fifth name repeats the entry added above once case and slashes are evened out. "a\0b"
    // needs its explicit length, or the string would end at the zero byte.
    for (const std::string& name : {std::string(""), std::string(65, 'x'), std::string("../up.txt"),
                                    std::string("/abs.txt"), std::string("PLACE\\levelmap.place"), std::string("a\0b", 3),
                                    std::string("tab\there.txt"), std::string("del\x7F.txt")}) {
        EXPECT_FALSE(writer.AddFile(name, {})) << name;
    }
    EXPECT_TRUE(writer.AddFile(std::string(64, 'x'), {}));
    // Only the two accepted names count; a refused one leaves no entry.
    EXPECT_EQ(writer.GetCount(), 2);
}

// ---- mounting in the file system ----

TEST(PackMountTest, TheArchiveMountedLastWins)
{
    CScratchFolder folder;
    CLogCapture log(folder);
    const std::string common = folder / "data.dat";
    const std::string language = folder / "data.en.dat";
    CPakWriter commonWriter;
    commonWriter.AddFile("text/hello.txt", Bytes("common"));
    commonWriter.AddFile("only/common.txt", Bytes("c"));
    ASSERT_TRUE(commonWriter.WriteFile(common.c_str()));
    CPakWriter languageWriter(TRANSFORMED | SUBSTITUTED);
    // The same entry name as in the common archive, but with other case and slash, so this one has
    // to hide the other.
    languageWriter.AddFile("Text\\Hello.txt", Bytes("language"));
    ASSERT_TRUE(languageWriter.WriteFile(language.c_str()));
    WriteBytes(folder / "disk.txt", Bytes("disk"));

    CFileSystem fileSystem;
    fileSystem.SetRootFolder(folder.Path().c_str());
    ASSERT_TRUE(fileSystem.MountPak(common.c_str()));
    ASSERT_TRUE(fileSystem.MountPak(language.c_str()));
    EXPECT_FALSE(fileSystem.MountPak((folder / "missing.dat").c_str()));
    EXPECT_EQ(fileSystem.GetPakCount(), 2);
    EXPECT_TRUE(log.Contains("Loading \"" + common + "\" pakfile"));
    EXPECT_TRUE(log.Contains("Can't open PAK-file"));

    CFile file;
    ASSERT_TRUE(fileSystem.OpenFile(file, "TEXT/HELLO.TXT"));
    char text[16] = {};
    // Asks for 16 bytes and gets 8: a read stops at the end of the entry and does not run on into
    // the archive. The zeroed buffer then ends the text for the comparison below.
    EXPECT_EQ(file.Read(text, sizeof(text)), 8);
    EXPECT_STREQ(text, "language");
    // Not in the language archive, so the search has to go on to the one mounted before it.
    EXPECT_TRUE(fileSystem.OpenFile(file, "only/common.txt"));
    EXPECT_FALSE(fileSystem.OpenFile(file, "disk.txt")) << "with archives mounted and no folder mode";
    fileSystem.SetFolderMode(true);
    EXPECT_TRUE(fileSystem.OpenFile(file, "disk.txt"));
}

TEST(PackFuzzCorpusTest, SeedsReplayThroughTheFuzzEntry)
{
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/pack")) {
        const std::string bytes = ReadText(entry.path());
        OstrelFuzz::RunPackFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // Without this, an empty corpus folder would pass with nothing replayed.
    EXPECT_GT(seeds, 0);
}

TEST(PackFuzzCorpusTest, LanguagePackSeedsReplayThroughTheLookUpOrderEntry)
{
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/pack_order")) {
        const std::string bytes = ReadText(entry.path());
        // Here the entry's result is checked too: a seed passes only if the entry returns 0.
        EXPECT_EQ(OstrelFuzz::RunPackOrderInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0)
            << entry.path();
        ++seeds;
    }
    EXPECT_GE(seeds, 5);
}

} // namespace
} // namespace Ostrel
