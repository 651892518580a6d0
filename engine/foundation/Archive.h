#pragma once

#include <cstdint>
#include <exception>
#include <span>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/foundation/ByteOrder.h"
#include "engine/foundation/File.h"
#include "engine/foundation/PackTables.h"
#include "engine/foundation/String.h"

// The chunk archive: the engine's binary serialization. One serializer serves both directions:
// it asks the archive whether it writes, and each field operation writes the value or reads it
// back. Records nest as chunks {id, version, size} whose sizes are patched in when they close.
namespace Ostrel {

class CArchive;

// The short read of every binary reader: CException "Serialization ERROR: Cannot write %d bytes,
// %d readed" with the bytes wanted and the bytes there were.
[[noreturn]] void ThrowShortRead(int64_t wanted, int64_t available);

// Reads `count` bytes from the stream, else the short read.
void ReadExactly(CAbstractFile& stream, void* bytes, int count);

// A chunk header as read or written: id, version, size of the bytes after the 12-byte header and
// the stream position of the header (-1 before it is read or written).
class CFileChunk {
public:
    static constexpr int HEADER_SIZE = 12;

    CFileChunk(int32_t id = 0, int32_t version = 0) noexcept : m_id(id), m_version(version) {}
    // Not noexcept: a scoped chunk closes itself in its destructor, and closing writes.
    virtual ~CFileChunk() noexcept(false) {}

    // The reader must have consumed the whole chunk, else CException "FileChunk::Check : ERROR".
    void Check(CArchive& archive) const;

    int32_t GetId() const noexcept { return m_id; }
    int32_t GetVersion() const noexcept { return m_version; }
    int32_t GetSize() const noexcept { return m_size; }
    int32_t GetStart() const noexcept { return m_start; }
    // Stream position just past the chunk (64-bit: sizes read from a file may be anything).
    int64_t GetEnd() const noexcept { return int64_t{m_start} + HEADER_SIZE + m_size; }

    void SetId(int32_t id) noexcept { m_id = id; }
    void SetVersion(int32_t version) noexcept { m_version = version; }

private:
    friend class CArchive;

    int32_t m_id;
    int32_t m_version;
    int32_t m_size = 0;
    int32_t m_start = -1;
};

// A name of an enumeration value, as the archive stores enumerations by name.
struct SEnumName {
    const char* name;
    int32_t value;
};

// What one read or write pass keeps beside its stream: the state of the readers and writers of
// that pass, reached through the archive so that two passes (on two threads, or one inside the
// other) never share it. Owned by whoever runs the pass.
class CArchiveContext {
public:
    virtual ~CArchiveContext() = default;
};

class CArchive {
public:
    // Works on an open stream that the caller keeps open; `substituteBytes` passes every byte
    // through the fixed substitution table (writing) or its inverse (reading).
    CArchive(CAbstractFile& stream, bool writing, bool substituteBytes = false) noexcept
        : m_stream(stream), m_writing(writing), m_substituteBytes(substituteBytes),
          m_memory(typeid(stream) == typeid(CMemoryFile) ? static_cast<CMemoryFile*>(&stream) : nullptr),
          m_writeTable(substituteBytes ? PackTables::SUBSTITUTE.data() : nullptr),
          m_readTable(substituteBytes ? PackTables::RESTORE.data() : nullptr)
    {
    }
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsWriting() const noexcept { return m_writing; }
    bool IsReading() const noexcept { return !m_writing; }
    bool SubstitutesBytes() const noexcept { return m_substituteBytes; }
    CAbstractFile& GetStream() const noexcept { return m_stream; }
    // The stream's position, without a virtual call on a memory file.
    int Tell() { return m_memory != nullptr ? m_memory->CMemoryFile::Tell() : m_stream.Tell(); }
    // Moves to `position` from the stream's start, as Seek with SEEK_ORIGIN_BEGIN.
    void SeekTo(int position)
    {
        if (m_memory != nullptr) {
            m_memory->CMemoryFile::Seek(position, SEEK_ORIGIN_BEGIN);
        } else {
            m_stream.Seek(position, SEEK_ORIGIN_BEGIN);
        }
    }

    // Throw CException "Serialization ERROR: Cannot write %d bytes, %d writed" / "... %d readed"
    // when fewer bytes pass.
    void Write(const void* bytes, int count)
    {
        if (m_memory == nullptr || count <= 0 || !m_memory->WriteInPlace(bytes, count, m_writeTable)) {
            WriteToStream(bytes, count);
        }
    }
    void Read(void* bytes, int count)
    {
        if (m_memory == nullptr || count <= 0 || !m_memory->ReadInPlace(bytes, count, m_readTable)) {
            ReadFromStream(bytes, count);
        }
    }

    void SerializeInt(int32_t& value);
    void SerializeIntRef(int32_t& value) { SerializeInt(value); }
    // Writes the value and returns it, or reads and returns one.
    int32_t SerializeIntValue(int32_t value);
    uint32_t ReadUInt32();
    int32_t ReadInt32();
    uint16_t ReadUInt16();
    float ReadFloat();
    void ReadBool(bool& value);
    // An optional value: one byte (1 present, 0 absent), then the value when present. Reading
    // ignores `present`: the value is read only when the stored byte is not 0. Returns whether a
    // value was written or read.
    bool SerializeOptionalInt(int32_t& value, bool present);

    void WriteString(const CString& text);
    void WriteText(const char* text);
    // Throws CException when a length is larger than the bytes left in the stream.
    void ReadString(CString& text);
    // A text field as ReadString reads it, kept in `buffer` without making a string when it is
    // short, as names are: a load reads two for every object reference. The view ends in a NUL
    // and lives as long as the buffer and its next read.
    struct STextBuffer {
        char bytes[256];
        CString longText;
    };
    std::string_view ReadText(STextBuffer& buffer);

    // Writing stores the name of `value` ("" for a value without a name) and returns true.
    // Reading looks the name up case-sensitively: true and `value` set when found, else false
    // and `value` unchanged.
    bool SerializeEnumByName(int32_t& value, std::span<const SEnumName> names);
    template <typename Enum>
        requires std::is_enum_v<Enum>
    bool SerializeEnumByName(Enum& field, std::span<const SEnumName> names)
    {
        int32_t value = static_cast<int32_t>(field);
        const bool found = SerializeEnumByName(value, names);
        field = static_cast<Enum>(value);
        return found;
    }

    // Writing only: opens a chunk (its header gets size 0 until EndChunk patches it).
    void BeginChunk(const CFileChunk& chunk);
    void EndChunk();
    // Reads a header into `chunk`. False, with the chunk unchanged, when fewer than 12 bytes are
    // left; false too when `expectedId` is not 0 and differs from the id read.
    bool ReadChunkHeader(CFileChunk& chunk, int32_t expectedId);
    // Writes the header of `chunk` and counts it as open on the stream.
    void WriteChunkHeader(const CFileChunk& chunk);

    // Bytes between the position and the end of the stream (0 when the position is past it).
    int64_t GetBytesLeft();
    // Checks of sizes and counts that come from the stream, made before anything is allocated,
    // skipped or looped over: the short read unless `size` bytes are left (a negative size too),
    // and an unsigned count of items taking at least `minimumItemBytes` each that the rest of the
    // stream must be able to hold.
    void RequireBytes(int64_t size);
    uint32_t ReadCount(int64_t minimumItemBytes);
    int GetOpenChunkDepth() const noexcept { return static_cast<int>(m_openChunks.size()); }

    // The context of the pass under way, null when none is attached; not owned.
    CArchiveContext* GetContext() const noexcept { return m_context; }
    void SetContext(CArchiveContext* context) noexcept { m_context = context; }

private:
    // The length of a stored text, checked against the bytes left when it is not short.
    int64_t ReadTextLength();
    void ReadString(CString& text, int64_t length);
    void WriteToStream(const void* bytes, int count);
    void ReadFromStream(void* bytes, int count);

    // Stream positions just past the headers of the chunks open for writing, innermost last.
    std::vector<int32_t> m_openChunks;
    CAbstractFile& m_stream;
    bool m_writing;
    bool m_substituteBytes;
    CArchiveContext* m_context = nullptr;
    // The stream when it is a memory file: every save and content hash goes to memory, a few
    // bytes at a time, so those bytes are copied (and substituted) in place rather than through
    // the stream's virtual calls.
    CMemoryFile* m_memory;
    // The substitution and its inverse, null without substitution.
    const uint8_t* m_writeTable;
    const uint8_t* m_readTable;
};

// Attaches a context to an archive for its lifetime and puts back the one it found.
class CArchiveContextScope {
public:
    CArchiveContextScope(CArchive& archive, CArchiveContext* context) noexcept
        : m_archive(archive), m_previous(archive.GetContext())
    {
        archive.SetContext(context);
    }
    ~CArchiveContextScope() { m_archive.SetContext(m_previous); }
    CArchiveContextScope(const CArchiveContextScope&) = delete;
    CArchiveContextScope& operator=(const CArchiveContextScope&) = delete;

private:
    CArchive& m_archive;
    CArchiveContext* m_previous;
};

// A chunk open for the lifetime of the object. Writing: opens on construction, closes (patching
// its size) on destruction. Reading: reads the header on construction and throws CException
// "Wrong Chunk ID. Expected '%i', Receive: '%i'" for another id; readers call Check themselves.
class CFileChunkEx : public CFileChunk {
public:
    CFileChunkEx(CArchive& archive, int32_t id, int32_t version);
    ~CFileChunkEx() noexcept(false) override;
    CFileChunkEx(const CFileChunkEx&) = delete;
    CFileChunkEx& operator=(const CFileChunkEx&) = delete;

    using CFileChunk::Check;
    void Check() const { CFileChunk::Check(m_archive); }

private:
    CArchive& m_archive;
    int m_uncaughtExceptions;
};

} // namespace Ostrel
