#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/String.h"

// Files as the readers see them: a disk file, an entry of a pack archive and a block of memory all
// look the same through CAbstractFile. Positions, sizes and counts are 32-bit signed throughout.
namespace Ostrel {

class CPakFile;

// Origins of CAbstractFile::Seek.
enum ESeekOrigin : int {
    SEEK_ORIGIN_BEGIN = 0,
    SEEK_ORIGIN_CURRENT = 1,
    // Seeks to the end; the offset is ignored by every file class but CStdioFile.
    SEEK_ORIGIN_END = 2,
};

class CAbstractFile {
public:
    CAbstractFile() = default;
    CAbstractFile(const CAbstractFile&) = delete;
    CAbstractFile& operator=(const CAbstractFile&) = delete;
    virtual ~CAbstractFile() = default;

    // Bytes read; 0 at the end or for a count of 0 or less; negative after a read error.
    virtual int Read(void* buffer, int count) = 0;
    // Bytes written; fewer than the count when the file cannot take them.
    virtual int Write(const void* buffer, int count) = 0;
    // The result differs by class; callers read the new position with Tell.
    virtual int Seek(int offset, int origin) = 0;
    virtual int Tell() = 0;
    virtual void Close() {}
    // Size in bytes, found by seeking to the end and back.
    virtual int GetSize();
    virtual void Skip(int count) { Seek(count, SEEK_ORIGIN_CURRENT); }

    const CString& GetName() const noexcept { return m_name; }
    void SetName(const CString& name) { m_name = name; }

    // Chunks of a chunk archive open for writing on this file (kept by CArchive).
    int32_t GetOpenChunkCount() const noexcept { return m_openChunkCount; }
    void SetOpenChunkCount(int32_t count) noexcept { m_openChunkCount = count; }

protected:
    CString m_name;

private:
    int32_t m_openChunkCount = 0;
};

// A C stream, owned. Serves the files the program writes itself (configuration, profiles, saves).
class CStdioFile : public CAbstractFile {
public:
    CStdioFile() = default;
    // Takes ownership of an open stream.
    explicit CStdioFile(FILE* stream) noexcept : m_stream(stream) {}
    ~CStdioFile() override;

    // Closes an open stream first. False for a null name or mode, or when fopen fails.
    virtual bool Open(const char* name, const char* mode);

    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    // 0 on success, as fseek.
    int Seek(int offset, int origin) override;
    // -1 when the position is unknown or beyond 32 bits.
    int Tell() override;
    void Close() override;

    bool IsOpen() const noexcept { return m_stream != nullptr; }
    FILE* GetStream() const noexcept { return m_stream; }

private:
    FILE* m_stream = nullptr;
};

// A file in memory. Either owned (read from another file, or empty and grown by writing) or a
// read-only view of a caller's buffer. The position never goes below 0; reading past the end
// gives 0 bytes and writing past the end fills the gap with zeros.
class CMemoryFile : public CAbstractFile {
public:
    // An empty owned file, grown by writing.
    CMemoryFile() = default;
    // Owns `size` bytes read from `source` at its current position (zeros where it has fewer).
    // Throws CException "CMemoryFile: Can't allocate \"%d\" bytes" when they cannot be had.
    CMemoryFile(CAbstractFile& source, int size);
    // A read-only view of `size` bytes that the caller keeps alive.
    CMemoryFile(const void* buffer, int size) noexcept;
    ~CMemoryFile() override;

    int Read(void* buffer, int count) override;
    // Fails (returns 0) on a view of a caller's buffer and when the file would pass 2 GB.
    int Write(const void* buffer, int count) override;
    // Returns the new position, or -1 (position unchanged) for a target below 0 or past 2 GB.
    int Seek(int offset, int origin) override;
    int Tell() override { return m_position; }
    int GetSize() override { return m_length; }

    const uint8_t* GetBuffer() const noexcept { return m_buffer; }
    int GetCapacity() const noexcept { return m_capacity; }

    // What Write and Read do for a count of 1 or more that fits the owned capacity, respectively
    // the bytes left, without a call: the archive's fields are mostly a few bytes each. A table,
    // when given, maps every byte on the way (the archive's byte substitution). False changes
    // nothing and leaves the count to Write or Read.
    bool WriteInPlace(const void* buffer, int count, const uint8_t* table = nullptr) noexcept
    {
        if (!m_owned || m_position > m_length || count > m_capacity - m_position) {
            return false;
        }
        CopyBytes(m_buffer + m_position, static_cast<const uint8_t*>(buffer), count, table);
        m_position += count;
        if (m_position > m_length) {
            m_length = m_position;
        }
        return true;
    }
    bool ReadInPlace(void* buffer, int count, const uint8_t* table = nullptr) noexcept
    {
        if (m_position > m_length || count > m_length - m_position) {
            return false;
        }
        CopyBytes(static_cast<uint8_t*>(buffer), m_buffer + m_position, count, table);
        m_position += count;
        return true;
    }
private:
    static void CopyBytes(uint8_t* target, const uint8_t* source, int count, const uint8_t* table) noexcept
    {
        if (table == nullptr) {
            std::memcpy(target, source, static_cast<size_t>(count));
            return;
        }
        // Four bytes at a time through one store: the fields read are mostly 4-byte values,
        // and a value loaded whole right after four byte stores waits for them to retire.
        static_assert(std::endian::native == std::endian::little);
        int i = 0;
        for (; i + 4 <= count; i += 4) {
            const uint32_t word = uint32_t{table[source[i]]} | uint32_t{table[source[i + 1]]} << 8 |
                                  uint32_t{table[source[i + 2]]} << 16 | uint32_t{table[source[i + 3]]} << 24;
            std::memcpy(target + i, &word, 4);
        }
        if (i + 2 <= count) {
            const auto half = static_cast<uint16_t>(table[source[i]] | table[source[i + 1]] << 8);
            std::memcpy(target + i, &half, 2);
            i += 2;
        }
        if (i < count) {
            target[i] = table[source[i]];
        }
    }
    bool Reserve(int64_t required);

    uint8_t* m_buffer = nullptr;
    int m_length = 0;
    int m_capacity = 0;
    int m_position = 0;
    bool m_owned = true;
};

// A window on the range [start, start + size) of another file, which it does not own.
class CInFile : public CAbstractFile {
public:
    // A negative size takes the rest of the inner file. Throws CException
    // "CInFile : Requested size is invalid (%d < %d)" when the range does not fit the inner file.
    CInFile(CAbstractFile& inner, int offset, int size);

    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    // Clamped to the window; returns the new position within it.
    int Seek(int offset, int origin) override;
    int Tell() override;
    int GetSize() override { return m_size; }

private:
    // Bytes left between the position and the end of the window.
    int Remaining() const noexcept { return m_start + m_size - m_position; }

    CAbstractFile& m_inner;
    int m_start;
    int m_size;
    int m_position;
};

// The read-only file that data readers open by name through CFileSystem.
class CFile : public CAbstractFile {
public:
    CFile();
    ~CFile() override;

    // Finds the name in the mounted pack archives or, in folder mode, under the data folder.
    // Logs "File::Open() : Unable to open file '%s'" and returns false when it is not found.
    bool Open(const char* name);
    bool IsOpen() const noexcept { return m_window != nullptr; }

    int Read(void* buffer, int count) override;
    // A CFile is read-only: writes nothing and returns 0.
    int Write(const void* buffer, int count) override;
    int Seek(int offset, int origin) override;
    int Tell() override;
    int GetSize() override;
    void Close() override;

    // Takes ownership of a disk file's stream and reads all of it.
    void AttachDiskFile(FILE* stream);
    // Takes ownership of an archive's stream and reads [offset, offset + size) of it, mapping each
    // byte back through the inverse substitution table when `substituted` is set. Throws the
    // window's CException when the range does not fit the archive (the stream is closed then).
    void AttachPakEntry(FILE* stream, int offset, int size, bool substituted);

private:
    std::unique_ptr<CStdioFile> m_stdio;
    std::unique_ptr<CInFile> m_window;
    bool m_substituted = false;
};

// The process-wide file system: the mounted pack archives and, in folder mode, the data folder.
class CFileSystem {
public:
    // Longest name or path, in characters, that folder mode opens.
    static constexpr int MAX_PATH_LENGTH = 259;

    CFileSystem();
    ~CFileSystem();
    CFileSystem(const CFileSystem&) = delete;
    CFileSystem& operator=(const CFileSystem&) = delete;

    static CFileSystem& GetInstance();

    // Searches the archives from the last mounted to the first, then (folder mode only) the data
    // folder, where a name matches whatever its letter case and slashes. Names that are absolute,
    // hold ".." or are too long are refused.
    bool OpenFile(CFile& file, const char* name) const;
    // Mounts a pack archive; it is searched before every archive mounted earlier.
    bool MountPak(const char* path);

    bool IsFolderMode() const noexcept { return m_folderMode; }
    void SetFolderMode(bool folderMode) noexcept { m_folderMode = folderMode; }
    const CString& GetRootFolder() const noexcept { return m_rootFolder; }
    // False (root unchanged) for a folder name longer than MAX_PATH_LENGTH.
    bool SetRootFolder(const char* folder);
    int GetPakCount() const noexcept { return static_cast<int>(m_paks.size()); }

private:
    bool OpenDiskFile(CFile& file, const char* name) const;

    std::vector<std::unique_ptr<CPakFile>> m_paks;
    bool m_folderMode = false;
    CString m_rootFolder;
};

// Creates one folder; an existing folder or an empty path is fine. Throws CException
// "Can't create Directory '%s'" otherwise.
void CreateDirectoryPath(const char* path);

// Copies the rest of `source` to `destination` in blocks; false after a read error or a short write.
bool CopyFileContents(CAbstractFile& source, CAbstractFile& destination);

// True for a non-empty relative name (slashes or backslashes) without a ".." component, a drive
// letter or a leading separator: a name from a data file that may be looked up under a folder.
bool IsSafeRelativeName(const char* name);

// The folder with "/" appended.
CString AppendPathSeparator(const CString& folder);

} // namespace Ostrel
