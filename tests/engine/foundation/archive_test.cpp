/*
 * Writes and reads archives over memory files and checks the exact bytes, the values read back and
 * the text of each exception. The tests cover string length prefixes, nested chunks with ids and
 * sizes, limits on counts and sizes taken from the data, enum names and byte substitution. Reading
 * goes mostly through a small helper that owns the bytes, the file over them and the archive over
 * that file. One test repeats the same traffic through a forwarding stream to hold both routes to
 * equal results, and the last replays stored fuzz inputs.
 */
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/PackTables.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/ForwardingFile.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MemoryFileBytes.h"
#include "tests/support/ScratchFolder.h"
#include "fuzz/chunk_entry.h"

namespace Ostrel {
namespace {

using OstrelTest::Bytes;
using OstrelTest::Thrown;

// A reading archive over a copy of some bytes.
class CReader {
public:
    // Members are initialised in declaration order, and each one refers to the one before: the
    // file points into m_bytes, and the archive works on the file. Moving m_bytes below m_file
    // would take data() from a vector that does not exist yet.
    explicit CReader(std::vector<uint8_t> bytes, bool substitute = false)
        : m_bytes(std::move(bytes)), m_file(m_bytes.data(), static_cast<int>(m_bytes.size())),
          m_archive(m_file, false, substitute)
    {
    }
    CArchive& operator*() { return m_archive; }
    CArchive* operator->() { return &m_archive; }

private:
    std::vector<uint8_t> m_bytes;
    CMemoryFile m_file;
    CArchive m_archive;
};

TEST(ArchiveStringTest, LengthsUseOneThreeOrSevenBytes)
{
    struct SCase {
        int length;
        std::vector<uint8_t> prefix;
    };
    // Up to 254 the length is one byte. 0xFF announces a 16-bit length, low byte first, so 255
    // becomes FF FF 00. A 16-bit value of 0xFFFF announces a 32-bit length in turn: 70000 is
    // 0x00011170, written as 70 11 01 00. The table takes both sides of each border, and 0xFFFE
    // already uses the longest form.
    const SCase cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const SCase& test : cases) {
        std::string text(static_cast<size_t>(test.length), 'q');
        // The first letter differs from the rest, so a text read from one byte too late no longer
        // compares equal. An empty text has no first letter to set.
        if (test.length > 0) {
            text[0] = 'A';
        }
        CMemoryFile file;
        CArchive writer(file, true);
        writer.WriteText(text.c_str());
        const std::vector<uint8_t> bytes = Bytes(file);
        ASSERT_EQ(bytes.size(), test.prefix.size() + text.size()) << test.length;
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(test.prefix.size())), test.prefix)
            << test.length;

        CReader reader(bytes);
        // Starts filled, so that reading a zero length has to clear it to pass.
        CString read("not empty");
        reader->ReadString(read);
        EXPECT_EQ(std::string(read.c_str(), static_cast<size_t>(read.GetLength())), text) << test.length;

        // The text read into a buffer: the same text, ending in a NUL, and the same bytes taken,
        // after a longer text left the buffer full.
        CReader viewReader(bytes);
        CArchive::STextBuffer buffer;
        std::memset(buffer.bytes, 'x', sizeof(buffer.bytes));
        buffer.longText = CString("an earlier long text");
        const std::string_view view = viewReader->ReadText(buffer);
        EXPECT_EQ(std::string(view), text) << test.length;
        // Looks one past the view on purpose: ReadText promises a terminator there, which a
        // string_view alone does not.
        EXPECT_EQ(view.data()[view.size()], '\0') << test.length;
        EXPECT_EQ(viewReader->Tell(), static_cast<int>(bytes.size())) << test.length;
    }
}

TEST(ArchiveStringTest, LengthsBeyondTheStreamThrowInsteadOfAllocating)
{
    // In order: a 32-bit length of 0x7FFFFFFF with one byte behind it, the same with all bits set,
    // a 16-bit length of 4096 with two bytes behind it, a short length of 5 with two, and a prefix
    // that breaks off after one of its two length bytes.
    const std::vector<std::vector<uint8_t>> damaged = {
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},
        {0xFF, 0x00, 0x10, 'a', 'b'},
        {0x05, 'a', 'b'},
        {0xFF, 0x00},
    };
    for (const std::vector<uint8_t>& bytes : damaged) {
        CReader reader(bytes);
        CString text;
        const std::string message = Thrown([&] { reader->ReadString(text); });
        EXPECT_NE(message.find("Serialization ERROR: Cannot write"), std::string::npos);
        EXPECT_TRUE(text.IsEmpty());
        CReader viewReader(bytes);
        CArchive::STextBuffer buffer;
        // ReadText has to fail with the very message ReadString gave, so the two readers cannot
        // drift apart in how they check lengths.
        EXPECT_EQ(Thrown([&] { viewReader->ReadText(buffer); }), message);
    }
}

TEST(ArchiveChunkTest, NestedChunksGetSizesCoveringTheirContents)
{
    CMemoryFile file;
    CArchive writer(file, true);
    {
        // The object opens the chunk when built and closes it when destroyed, so the scopes are
        // what completes the sizes: each inner chunk closes at the end of its loop pass, and the
        // outer one must be gone before the bytes are examined.
        CFileChunkEx outer(writer, 0x4E454353, 3);
        EXPECT_EQ(file.GetOpenChunkCount(), 1);
        for (int32_t value : {11, 22}) {
            CFileChunkEx inner(writer, 0x10, 1);
            writer.SerializeInt(value);
            EXPECT_EQ(file.GetOpenChunkCount(), 2);
        }
    }
    EXPECT_EQ(file.GetOpenChunkCount(), 0);
    const std::vector<uint8_t> bytes = Bytes(file);
    // A header is 12 bytes: id, version and size. Each inner chunk is a header plus one 4-byte
    // integer, 16 bytes. The stored size leaves out the chunk's own header, so the outer one holds
    // 2 x 16 = 32 in a stream of 44 bytes.
    ASSERT_EQ(bytes.size(), 12u + 2 * 16u);
    int32_t header[3];
    std::memcpy(header, bytes.data(), sizeof(header));
    EXPECT_EQ(header[0], 0x4E454353);
    EXPECT_EQ(header[1], 3);
    EXPECT_EQ(header[2], 32);

    CReader reader(bytes);
    CFileChunkEx outer(*reader, 0x4E454353, 3);
    EXPECT_EQ(outer.GetVersion(), 3);
    EXPECT_EQ(outer.GetStart(), 0);
    for (int32_t expected : {11, 22}) {
        CFileChunkEx inner(*reader, 0x10, 1);
        EXPECT_EQ(reader->SerializeIntValue(0), expected);
        inner.Check();
    }
    // Passes only because both inner chunks were read to their end; the reader must then stand
    // exactly where the outer size says.
    outer.Check();
}

TEST(ArchiveChunkTest, ReadingChecksIdsAndByteCounts)
{
    CMemoryFile file;
    CArchive writer(file, true);
    {
        CFileChunkEx chunk(writer, 2, 0);
        writer.SerializeIntValue(5);
        writer.SerializeIntValue(6);
    }
    const std::vector<uint8_t> bytes = Bytes(file);

    CReader wrongId(bytes);
    EXPECT_EQ(Thrown([&] { CFileChunkEx chunk(*wrongId, 1, 0); }), "Wrong Chunk ID. Expected '1', Receive: '2'");
    CReader expected(bytes);
    CFileChunk header;
    // The plain header read reports a different id by returning false, where the scoped chunk
    // throws. The header is filled in all the same, so a caller can see which id was found.
    EXPECT_FALSE(expected->ReadChunkHeader(header, 1));
    EXPECT_EQ(header.GetId(), 2);

    CReader partly(bytes);
    CFileChunkEx chunk(*partly, 2, 0);
    partly->ReadUInt32();
    EXPECT_EQ(Thrown([&] { chunk.Check(); }), "FileChunk::Check : ERROR") << "4 bytes left unread";
}

TEST(ArchiveChunkTest, TheEndOfTheStreamAndShortReads)
{
    CReader reader({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    // Given its own id up front, which shows that a header read on too short a stream leaves the
    // object untouched, with its start still at -1.
    CFileChunk chunk(7, 1);
    EXPECT_FALSE(reader->ReadChunkHeader(chunk, 0));
    EXPECT_EQ(chunk.GetId(), 7);
    EXPECT_EQ(chunk.GetStart(), -1);
    CFileChunkEx scoped(*reader, 9, 0);
    EXPECT_EQ(scoped.GetId(), 9) << "fewer than 12 bytes: no header, no exception";
    reader->GetStream().Seek(9, SEEK_ORIGIN_BEGIN);
    EXPECT_EQ(Thrown([&] { reader->ReadUInt32(); }), "Serialization ERROR: Cannot write 4 bytes, 2 readed");
    bool flag = false;
    // Nothing is left now: the failed 4-byte read before it had already taken the last two bytes.
    EXPECT_EQ(Thrown([&] { reader->ReadBool(flag); }), "Serialization ERROR: Cannot write 1 bytes, 0 readed");
}

// Counts and sizes from a file are checked against the bytes left before a reader trusts them.
TEST(ArchiveChunkTest, CountsAndSizesMustFitTheBytesLeft)
{
    struct SCase {
        uint32_t count;
        int64_t itemBytes;
        const char* message;
    };
    // Each stream holds 12 bytes, and the count itself uses 4, so 8 are left for the items. Two
    // items of 4 fit exactly and two of 5 do not. A count of zero passes whatever the item size,
    // and the largest product still fits a signed 64-bit integer.
    const SCase cases[] = {
        {2, 4, nullptr},
        {2, 5, "Serialization ERROR: Cannot write 10 bytes, 8 readed"},
        {0, 1000, nullptr},
        // No overflow of count x size.
        {0xFFFFFFFFu, 0x7FFFFFFF, "Serialization ERROR: Cannot write 9223372030412324865 bytes, 8 readed"},
    };
    for (const SCase& item : cases) {
        std::vector<uint8_t> bytes(12, 0);
        std::memcpy(bytes.data(), &item.count, 4);
        CReader reader(bytes);
        if (item.message == nullptr) {
            EXPECT_EQ(reader->ReadCount(item.itemBytes), item.count);
        } else {
            EXPECT_EQ(Thrown([&] { reader->ReadCount(item.itemBytes); }), item.message) << item.count;
        }
    }
    CReader reader({1, 2, 3});
    EXPECT_EQ(Thrown([&] { reader->RequireBytes(-1); }), "Serialization ERROR: Cannot write -1 bytes, 3 readed");
    EXPECT_EQ(Thrown([&] { reader->RequireBytes(4); }), "Serialization ERROR: Cannot write 4 bytes, 3 readed");
    // Asking for exactly what is left is allowed. RequireBytes only checks and takes nothing, so
    // all three calls see the same 3 bytes.
    reader->RequireBytes(3);
}

TEST(ArchiveChunkTest, ChunkSizesThatCannotFitAreRefused)
{
    // Behind the header 4 bytes remain, so 5 is the smallest size that is too large. -1 tests the
    // sign, and 0x7FFFFFFF would overflow a 32-bit end position once the header's 12 bytes were
    // added.
    for (int32_t size : {-1, 5, 0x7FFFFFFF}) {
        std::vector<uint8_t> bytes(16, 0);
        const int32_t header[3] = {4, 0, size};
        std::memcpy(bytes.data(), header, sizeof(header));
        CReader reader(bytes);
        EXPECT_EQ(Thrown([&] { CFileChunkEx chunk(*reader, 4, 0); }), "FileChunk::Check : ERROR") << size;
        CReader probe(bytes);
        CFileChunk chunk;
        // The plain header read looks at the id alone and accepts such a size. Whoever uses it
        // instead of CFileChunkEx has to call Check to have the size refused.
        EXPECT_TRUE(probe->ReadChunkHeader(chunk, 4));
        EXPECT_EQ(Thrown([&] { chunk.Check(*probe); }), "FileChunk::Check : ERROR") << size;
    }
}

TEST(ArchiveChunkTest, MisuseThrows)
{
    CReader reader({});
    EXPECT_EQ(Thrown([&] { reader->BeginChunk(CFileChunk(1)); }), "Archive::FAILED : File must be opened for writing");
    EXPECT_EQ(Thrown([&] { reader->EndChunk(); }), "Archive::FAILED : File must be opened for writing");

    CMemoryFile file;
    CArchive writer(file, true);
    EXPECT_EQ(Thrown([&] { writer.EndChunk(); }), "FAILED : No opened chunks in stack");
    writer.BeginChunk(CFileChunk(1));
    // The archive keeps a stack of open chunks and the file keeps a count. Setting the count back
    // by hand makes the two disagree, which EndChunk must notice.
    file.SetOpenChunkCount(0);
    EXPECT_EQ(Thrown([&] { writer.EndChunk(); }), "Number of File Chunks FAILED!");

    char target[6] = {};
    // The 6 bytes would have room for the 4 written below, so the failure comes from the file
    // refusing writes and not from a lack of space.
    CMemoryFile readOnly(target, 6);
    CArchive failing(readOnly, true);
    EXPECT_EQ(Thrown([&] { failing.SerializeIntValue(1); }), "Serialization ERROR: Cannot write 4 bytes, 0 writed");
}

TEST(ArchiveChunkTest, AnExceptionInsideAScopedChunkLeavesTheProgramRunning)
{
    char target[14] = {};
    CMemoryFile small(target, 14);
    CMemoryFile file;
    CArchive writer(file, true);
    CArchive failing(small, true);
    // The failing archive throws while a chunk is open on the other one, so the chunk's destructor
    // runs during unwinding. An exception leaving it there would end the program through
    // std::terminate. The open count of 0 afterwards shows that the destructor still closed the
    // chunk.
    EXPECT_EQ(Thrown([&] {
                  CFileChunkEx chunk(writer, 1, 0);
                  failing.SerializeIntValue(1);
              }),
              "Serialization ERROR: Cannot write 4 bytes, 0 writed");
    EXPECT_EQ(file.GetOpenChunkCount(), 0);
}

TEST(ArchiveFieldTest, BoolsEnumsAndSubstitutedBytes)
{
    const SEnumName kinds[] = {{"None", 0}, {"Farm", 1}, {"Market", 2}};
    CMemoryFile plain;
    CMemoryFile substituted;
    for (CMemoryFile* file : {&plain, &substituted}) {
        CArchive writer(*file, true, file == &substituted);
        int32_t farm = 1;
        int32_t unnamed = 9;
        EXPECT_TRUE(writer.SerializeEnumByName(farm, kinds));
        EXPECT_TRUE(writer.SerializeEnumByName(unnamed, kinds));
        writer.WriteText("Harbour");
        const uint8_t seven = 7;
        writer.Write(&seven, 1);
    }
    const std::vector<uint8_t> plainBytes = Bytes(plain);
    std::vector<uint8_t> expected = plainBytes;
    for (uint8_t& byte : expected) {
        // Substitution works byte by byte after encoding, on length prefixes as well as on text,
        // so mapping the plain stream through the table must give the substituted one.
        byte = PackTables::SUBSTITUTE[byte];
    }
    EXPECT_EQ(Bytes(substituted), expected);
    // "Farm" takes one length byte and four letters, bytes 0 to 4, so byte 5 is the length of the
    // next name.
    EXPECT_EQ(plainBytes[5], 0) << "a value without a name is written as the empty string";

    for (bool substitute : {false, true}) {
        CReader reader(substitute ? expected : plainBytes, substitute);
        int32_t kind = 0;
        EXPECT_TRUE(reader->SerializeEnumByName(kind, kinds));
        EXPECT_EQ(kind, 1);
        // Set to a value the stream does not hold, so the check after the two failed lookups shows
        // that an unknown name leaves the variable alone. Each failed lookup still consumes its
        // name, or ReadBool would not arrive at the 7.
        kind = 2;
        EXPECT_FALSE(reader->SerializeEnumByName(kind, kinds)) << "the empty name is unknown";
        EXPECT_FALSE(reader->SerializeEnumByName(kind, kinds)) << "so is Harbour";
        EXPECT_EQ(kind, 2);
        bool flag = false;
        reader->ReadBool(flag);
        EXPECT_TRUE(flag) << "any non-zero byte reads as true";
    }
}

// The same fields through a memory file (copied, and substituted, in place) and through another
// stream give the same bytes, the same values read back and the same failures.
TEST(ArchiveFieldTest, AMemoryFileTakesTheSameBytesAsAnyOtherStream)
{
    for (const bool substitute : {false, true}) {
        SCOPED_TRACE(substitute ? "substituted" : "plain");
        const auto writeAll = [substitute](CAbstractFile& stream) {
            CArchive writer(stream, true, substitute);
            for (int round = 0; round < 40; ++round) {
                CFileChunkEx outer(writer, 0x100 + round, 1);
                int32_t value = round * 7919;
                writer.SerializeInt(value);
                const uint8_t flag = static_cast<uint8_t>(round & 1);
                writer.Write(&flag, 1);
                // Lengths grow by 9 each round: round 28 gives 252, still a one-byte prefix, and
                // round 29 gives 261, which needs three bytes. After 297 they wrap, and round 0
                // writes an empty text.
                writer.WriteText(std::string(static_cast<size_t>(round * 9 % 300), 'a' + round % 26).c_str());
                // Declared after outer and therefore destroyed before it, which closes the chunks
                // in the order they must nest.
                CFileChunkEx inner(writer, 7, 0);
                writer.WriteString(CString("inner"));
                writer.SerializeOptionalInt(value, round % 3 == 0);
            }
            // A null text still takes up a place in the stream; readAll reads a string here before
            // it comes to the gap.
            writer.WriteText(nullptr);
            // Past the end: the gap is zeroed either way.
            stream.Seek(stream.GetSize() + 5, SEEK_ORIGIN_BEGIN);
            int32_t last = -1;
            writer.SerializeInt(last);
        };
        CMemoryFile direct;
        writeAll(direct);
        CMemoryFile behind;
        OstrelTest::CForwardingFile forwarding(behind);
        writeAll(forwarding);
        ASSERT_GT(direct.GetSize(), 128 * 8) << "the writes must cross several capacity steps";
        ASSERT_EQ(Bytes(direct), Bytes(behind));

        const std::vector<uint8_t> bytes = Bytes(direct);
        // Has to mirror writeAll field by field. Every value is turned into text, so one
        // comparison of two lists covers values, failures and the final position.
        const auto readAll = [substitute](CAbstractFile& stream) {
            CArchive reader(stream, false, substitute);
            std::vector<std::string> seen;
            for (int round = 0; round < 40; ++round) {
                CFileChunkEx outer(reader, 0x100 + round, 1);
                int32_t value = 0;
                reader.SerializeInt(value);
                bool flag = false;
                reader.ReadBool(flag);
                CString text;
                reader.ReadString(text);
                CFileChunkEx inner(reader, 7, 0);
                CString innerText;
                reader.ReadString(innerText);
                int32_t optional = 0;
                reader.SerializeOptionalInt(optional, false);
                // Inner is the last thing in outer, so both chunks end at the same position and
                // both checks run there.
                inner.Check();
                outer.Check();
                seen.push_back(std::to_string(value) + (flag ? "+" : "-") + text.c_str() + innerText.c_str() +
                               std::to_string(optional));
            }
            CString empty;
            reader.ReadString(empty);
            // Filled with ones, so zeros in the result must have come from the stream.
            uint8_t gap[5] = {1, 1, 1, 1, 1};
            reader.Read(gap, 5);
            seen.push_back(std::to_string(gap[0] + gap[4]) + "/" + std::to_string(reader.ReadInt32()));
            // The stream is used up here; the exception's text is recorded like a value, so both
            // routes must fail with the same words.
            seen.push_back(Thrown([&] { reader.ReadInt32(); }));
            seen.push_back(std::to_string(stream.Tell()));
            return seen;
        };
        CMemoryFile view(bytes.data(), static_cast<int>(bytes.size()));
        const std::vector<std::string> viaMemory = readAll(view);
        CMemoryFile viewBehind(bytes.data(), static_cast<int>(bytes.size()));
        OstrelTest::CForwardingFile forwardingView(viewBehind);
        EXPECT_EQ(viaMemory, readAll(forwardingView));
        // Entries 0 to 39 are the rounds, 40 is the gap with the last integer, 41 the failed read
        // and 42 the position. Round 0 reads as value 0, flag off, an empty text, the inner text
        // and an optional 0.
        EXPECT_EQ(viaMemory[0], "0-inner0");
        // The gap's zeros are no written bytes: they read back through the inverse substitution.
        EXPECT_EQ(viaMemory[40], std::to_string(substitute ? 2 * PackTables::RESTORE[0] : 0) + "/-1");
        EXPECT_EQ(viaMemory[41], "Serialization ERROR: Cannot write 4 bytes, 0 readed");

        // A view takes no writes either way.
        CMemoryFile readOnly(bytes.data(), 8);
        CArchive failing(readOnly, true, substitute);
        EXPECT_EQ(Thrown([&] { failing.SerializeIntValue(1); }), "Serialization ERROR: Cannot write 4 bytes, 0 writed");
    }
}

TEST(ChunkFuzzCorpusTest, SeedsReplayThroughTheFuzzEntry)
{
    int seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/chunk")) {
        const std::string bytes = OstrelTest::ReadText(entry.path());
        // The replay compares nothing by itself: a seed counts as passed when the call returns
        // without an exception or a crash.
        OstrelFuzz::RunChunkFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++seeds;
    }
    // An empty corpus folder would let the loop pass without running anything, so at least one
    // seed is demanded.
    EXPECT_GT(seeds, 0);

    const std::string bytes = OstrelTest::ReadText(std::string(OSTREL_SOURCE_DIR) + "/fuzz/corpus/chunk/sample.bin");
    // The file works on the string's own bytes, so the string has to stay alive and unchanged
    // while the sample is read. This part checks that the stored sample still decodes to known
    // values, which the replay above cannot show.
    CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    CArchive reader(file, false);
    OstrelFuzz::SChunkSample sample;
    OstrelFuzz::SerializeSample(reader, sample);
    EXPECT_EQ(sample.count, 7);
    EXPECT_EQ(sample.name, "nnnnn");
    EXPECT_EQ(sample.kind, 2);
    ASSERT_EQ(sample.timers.size(), 2u);
    EXPECT_FLOAT_EQ(sample.timers[0].time, 1.0f);
    ASSERT_EQ(sample.labels.size(), 2u);
    EXPECT_EQ(sample.labels[1], "label 1");
}

} // namespace
} // namespace Ostrel
