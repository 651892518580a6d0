/*
 * Reads and writes plain values, counted strings and nested chunks over a stream, optionally
 * replacing every byte through a table. A chunk is a header of id, version and size followed by
 * its data; BeginChunk writes the header and remembers where the data starts, and EndChunk goes
 * back to fill in the size, so chunks must close in reverse order. CFileChunkEx ties the pair to a
 * scope. On reading, counts, long text lengths and its chunk sizes are checked against the bytes
 * left.
 */
#include "engine/foundation/Archive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/PackTables.h"

namespace Ostrel {

// Fields are stored as they lie in memory, and the stored formats are little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

constexpr int SUBSTITUTION_BLOCK_SIZE = 1024;
constexpr uint8_t LONG_STRING_MARK = 0xFF;
// 255 is taken by the mark, so 254 is the longest one-byte length. In the two-byte form the reader
// takes any value above 0xFFFD as the sign of a four-byte length.
constexpr int MAX_SHORT_STRING_LENGTH = 254;
constexpr int MAX_MEDIUM_STRING_LENGTH = 0xFFFD;
constexpr uint16_t LONG_LENGTH_MARK = 0xFFFF;

} // namespace

void ThrowShortRead(int64_t wanted, int64_t available)
{
    ThrowException("Serialization ERROR: Cannot write %lld bytes, %lld readed", static_cast<long long>(wanted),
                   static_cast<long long>(available));
}

// Repeats the read because a stream may deliver less than asked. Zero bytes is a no-op and a
// negative count throws; after a short read the target holds the part that did arrive.
void ReadExactly(CAbstractFile& stream, void* bytes, int count)
{
    if (count <= 0) {
        if (count < 0) {
            ThrowShortRead(count, 0);
        }
        return;
    }
    auto* target = static_cast<uint8_t*>(bytes);
    int read = 0;
    while (read < count) {
        const int done = stream.Read(target + read, count - read);
        if (done <= 0) {
            break;
        }
        read += done;
    }
    if (read < count) {
        ThrowShortRead(count, read);
    }
}

void CFileChunk::Check(CArchive& archive) const
{
    // The position must match exactly, so a reader that consumed too little of the chunk fails
    // like one that read past it.
    if (archive.Tell() != GetEnd()) {
        ThrowException("FileChunk::Check : ERROR");
    }
}

void CArchive::WriteToStream(const void* bytes, int count)
{
    if (count <= 0) {
        if (count < 0) {
            ThrowException("Serialization ERROR: Cannot write %d bytes, %d writed", count, 0);
        }
        return;
    }
    int written = 0;
    if (!m_substituteBytes) {
        // A negative result from the stream counts as nothing written, so the message below
        // reports 0.
        written = std::max(m_stream.Write(bytes, count), 0);
    } else {
        const auto* source = static_cast<const uint8_t*>(bytes);
        // The bytes are replaced in a copy, since the caller's data is const. 2500 bytes go out as
        // blocks of 1024, 1024 and 452.
        uint8_t block[SUBSTITUTION_BLOCK_SIZE];
        while (written < count) {
            const int length = std::min(count - written, SUBSTITUTION_BLOCK_SIZE);
            for (int i = 0; i < length; ++i) {
                block[i] = PackTables::SUBSTITUTE[source[written + i]];
            }
            const int done = m_stream.Write(block, length);
            if (done > 0) {
                written += done;
            }
            if (done < length) {
                break;
            }
        }
    }
    if (written < count) {
        ThrowException("Serialization ERROR: Cannot write %d bytes, %d writed", count, written);
    }
}

void CArchive::ReadFromStream(void* bytes, int count)
{
    ReadExactly(m_stream, bytes, count);
    if (m_substituteBytes) {
        auto* target = static_cast<uint8_t*>(bytes);
        for (int i = 0; i < count; ++i) {
            // Restored in place after the whole read. RESTORE has to be the inverse of SUBSTITUTE,
            // or data will not survive a round trip.
            target[i] = PackTables::RESTORE[target[i]];
        }
    }
}

void CArchive::SerializeInt(int32_t& value)
{
    if (m_writing) {
        Write(&value, sizeof(value));
    } else {
        Read(&value, sizeof(value));
    }
}

int32_t CArchive::SerializeIntValue(int32_t value)
{
    SerializeInt(value);
    return value;
}

uint32_t CArchive::ReadUInt32()
{
    uint32_t value = 0;
    Read(&value, sizeof(value));
    return value;
}

int32_t CArchive::ReadInt32()
{
    int32_t value = 0;
    Read(&value, sizeof(value));
    return value;
}

uint16_t CArchive::ReadUInt16()
{
    uint16_t value = 0;
    Read(&value, sizeof(value));
    return value;
}

float CArchive::ReadFloat()
{
    float value = 0.0f;
    Read(&value, sizeof(value));
    return value;
}

void CArchive::ReadBool(bool& value)
{
    // Read as a byte first: any value but 0 means true, while a bool must not hold other bit
    // patterns.
    uint8_t byte = 0;
    Read(&byte, 1);
    value = byte != 0;
}

bool CArchive::SerializeOptionalInt(int32_t& value, bool present)
{
    if (m_writing) {
        const uint8_t flag = present ? 1 : 0;
        Write(&flag, 1);
    } else {
        // When reading, the stored flag replaces the argument; if it is 0, value keeps what the
        // caller put there.
        ReadBool(present);
    }
    if (present) {
        SerializeInt(value);
    }
    return present;
}

namespace {

void WriteCountedText(CArchive& archive, const char* text, int length)
{
    // A text of 10 bytes takes 1 + 10, one of 300 takes 1 + 2 + 300, and one of 70000 takes 1 + 2
    // + 4 + 70000. ReadTextLength mirrors these steps, so both must change together.
    if (length <= MAX_SHORT_STRING_LENGTH) {
        const auto shortLength = static_cast<uint8_t>(length);
        archive.Write(&shortLength, 1);
    } else {
        archive.Write(&LONG_STRING_MARK, 1);
        if (length <= MAX_MEDIUM_STRING_LENGTH) {
            const auto mediumLength = static_cast<uint16_t>(length);
            archive.Write(&mediumLength, 2);
        } else {
            archive.Write(&LONG_LENGTH_MARK, 2);
            const int32_t longLength = length;
            archive.Write(&longLength, 4);
        }
    }
    archive.Write(text, length);
}

} // namespace

void CArchive::WriteString(const CString& text)
{
    WriteCountedText(*this, text.c_str(), text.GetLength());
}

void CArchive::WriteText(const char* text)
{
    // Names and descriptions are written often and are mostly literals: no string is made.
    WriteCountedText(*this, text != nullptr ? text : "", text != nullptr ? static_cast<int>(std::strlen(text)) : 0);
}

int64_t CArchive::ReadTextLength()
{
    uint8_t shortLength = 0;
    Read(&shortLength, 1);
    int64_t length = shortLength;
    if (shortLength == LONG_STRING_MARK) {
        uint16_t mediumLength = 0;
        Read(&mediumLength, 2);
        length = mediumLength;
        if (mediumLength > MAX_MEDIUM_STRING_LENGTH) {
            uint32_t longLength = 0;
            Read(&longLength, 4);
            length = longLength;
        }
    }
    // The length comes from the file: a damaged one must not allocate more than the file holds.
    if (length > MAX_SHORT_STRING_LENGTH) {
        RequireBytes(length);
    }
    return length;
}

std::string_view CArchive::ReadText(STextBuffer& buffer)
{
    // Leaves room for the terminator after the longest short text. The returned view points into
    // the buffer and lasts only until that is reused or destroyed.
    static_assert(sizeof(buffer.bytes) > MAX_SHORT_STRING_LENGTH);
    const int64_t length = ReadTextLength();
    if (length <= MAX_SHORT_STRING_LENGTH) {
        if (length > 0) {
            Read(buffer.bytes, static_cast<int>(length));
        }
        buffer.bytes[length] = '\0';
        return {buffer.bytes, static_cast<size_t>(length)};
    }
    ReadString(buffer.longText, length);
    return buffer.longText.View();
}

void CArchive::ReadString(CString& text)
{
    ReadString(text, ReadTextLength());
}

// Expects the length prefix to be consumed already. Short texts pass through the stack, longer
// ones through a heap block.
void CArchive::ReadString(CString& text, int64_t length)
{
    if (length == 0) {
        text = CString();
        return;
    }
    if (length <= MAX_SHORT_STRING_LENGTH) {
        char bytes[MAX_SHORT_STRING_LENGTH];
        Read(bytes, static_cast<int>(length));
        text.Assign(bytes, static_cast<int>(length));
        return;
    }
    std::vector<char> bytes(static_cast<size_t>(length));
    Read(bytes.data(), static_cast<int>(length));
    text.Assign(bytes.data(), static_cast<int>(length));
}

// Writing a value that is not in the table stores an empty text and still returns true. Reading a
// name that is not in it returns false and leaves value unchanged, though the text has been
// consumed.
bool CArchive::SerializeEnumByName(int32_t& value, std::span<const SEnumName> names)
{
    if (m_writing) {
        for (const SEnumName& name : names) {
            if (name.value == value) {
                WriteText(name.name);
                return true;
            }
        }
        WriteString(CString());
        return true;
    }
    CString text;
    ReadString(text);
    for (const SEnumName& name : names) {
        if (std::strcmp(name.name, text.c_str()) == 0) {
            value = name.value;
            return true;
        }
    }
    return false;
}

void CArchive::WriteChunkHeader(const CFileChunk& chunk)
{
    // The count lives in the stream, so it covers every archive working on that stream.
    m_stream.SetOpenChunkCount(m_stream.GetOpenChunkCount() + 1);
    const int32_t header[3] = {chunk.m_id, chunk.m_version, chunk.m_size};
    Write(header, sizeof(header));
}

void CArchive::BeginChunk(const CFileChunk& chunk)
{
    if (!m_writing) {
        ThrowException("Archive::FAILED : File must be opened for writing");
    }
    WriteChunkHeader(chunk);
    m_openChunks.push_back(Tell());
}

void CArchive::EndChunk()
{
    if (!m_writing) {
        ThrowException("Archive::FAILED : File must be opened for writing");
    }
    if (m_openChunks.empty()) {
        ThrowException("FAILED : No opened chunks in stack");
    }
    const int end = Tell();
    const int32_t dataPosition = m_openChunks.back();
    m_openChunks.pop_back();
    // The size is the last of the header's three fields. With the header at 100 the data starts at
    // 112; ending at 150, the size 38 is written at 108.
    SeekTo(dataPosition - 4);
    const int32_t size = end - dataPosition;
    Write(&size, sizeof(size));
    // Without going back, the next write would overwrite the chunk's data.
    SeekTo(end);
    const int32_t openChunks = m_stream.GetOpenChunkCount() - 1;
    m_stream.SetOpenChunkCount(openChunks);
    if (openChunks < 0) {
        ThrowException("Number of File Chunks FAILED!");
    }
}

bool CArchive::ReadChunkHeader(CFileChunk& chunk, int32_t expectedId)
{
    // False here leaves the chunk and the position untouched; false for a wrong id comes after the
    // header was consumed and the chunk filled in.
    if (GetBytesLeft() < CFileChunk::HEADER_SIZE) {
        return false;
    }
    const int start = Tell();
    int32_t header[3] = {};
    Read(header, sizeof(header));
    chunk.m_id = header[0];
    chunk.m_version = header[1];
    chunk.m_size = header[2];
    chunk.m_start = start;
    return expectedId == 0 || expectedId == chunk.m_id;
}

int64_t CArchive::GetBytesLeft()
{
    const int64_t size = m_memory != nullptr ? m_memory->CMemoryFile::GetSize() : m_stream.GetSize();
    const int64_t left = size - Tell();
    // A position past the end counts as nothing left.
    return left > 0 ? left : 0;
}

void CArchive::RequireBytes(int64_t size)
{
    const int64_t left = GetBytesLeft();
    if (size < 0 || size > left) {
        ThrowShortRead(size, left);
    }
}

uint32_t CArchive::ReadCount(int64_t minimumItemBytes)
{
    // The caller gives the least an item can occupy: a count of 1000000 at 4 bytes each needs
    // 4000000 bytes left, or it throws before anything is allocated for it.
    const uint32_t count = ReadUInt32();
    // A count below 2^32 times an item size far below 2^31 stays well inside 64 bits.
    RequireBytes(int64_t{count} * minimumItemBytes);
    return count;
}

CFileChunkEx::CFileChunkEx(CArchive& archive, int32_t id, int32_t version)
    : CFileChunk(id, version), m_archive(archive), m_uncaughtExceptions(std::uncaught_exceptions())
{
    if (archive.IsWriting()) {
        archive.BeginChunk(*this);
        return;
    }
    // Passing 0 accepts any id, so a wrong one gets its own message below. A stream too short for
    // a header does not throw: the chunk keeps the id and version it was given.
    if (!archive.ReadChunkHeader(*this, 0)) {
        return;
    }
    if (GetId() != id) {
        ThrowException("Wrong Chunk ID. Expected '%i', Receive: '%i'", id, GetId());
    }
    // Readers may skip a chunk by its size: one that cannot fit the stream is a damaged file.
    if (GetSize() < 0 || GetSize() > archive.GetBytesLeft()) {
        ThrowException("FileChunk::Check : ERROR");
    }
}

// A destructor is noexcept by default, and an error from EndChunk would then end the program.
CFileChunkEx::~CFileChunkEx() noexcept(false)
{
    if (!m_archive.IsWriting()) {
        return;
    }
    // Compared with the count at construction, not with zero, so a chunk opened and closed inside
    // a destructor during unwinding still reports its errors.
    if (std::uncaught_exceptions() <= m_uncaughtExceptions) {
        m_archive.EndChunk();
        return;
    }
    // Already unwinding: the output is incomplete anyway, and a second exception would end the
    // program.
    try {
        m_archive.EndChunk();
    } catch (const CException&) {
    }
}

} // namespace Ostrel
