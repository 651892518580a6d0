#include "engine/foundation/File.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/PackTables.h"

namespace Ostrel {

namespace {

constexpr int MEMORY_FILE_FIRST_CAPACITY = 128;
constexpr int COPY_BLOCK_SIZE = 1024;

int ToStdioOrigin(int origin)
{
    switch (origin) {
    case SEEK_ORIGIN_BEGIN:
        return SEEK_SET;
    case SEEK_ORIGIN_CURRENT:
        return SEEK_CUR;
    case SEEK_ORIGIN_END:
        return SEEK_END;
    default:
        return -1;
    }
}

} // namespace

int CAbstractFile::GetSize()
{
    const int position = Tell();
    Seek(0, SEEK_ORIGIN_END);
    const int size = Tell();
    Seek(position, SEEK_ORIGIN_BEGIN);
    return size;
}

// ---- CStdioFile ----

CStdioFile::~CStdioFile()
{
    Close();
}

bool CStdioFile::Open(const char* name, const char* mode)
{
    Close();
    if (name == nullptr || mode == nullptr) {
        return false;
    }
    m_name = name;
    m_stream = std::fopen(name, mode);
    return m_stream != nullptr;
}

int CStdioFile::Read(void* buffer, int count)
{
    if (m_stream == nullptr) {
        return -1;
    }
    if (count <= 0) {
        return 0;
    }
    const size_t read = std::fread(buffer, 1, static_cast<size_t>(count), m_stream);
    if (read == 0 && std::ferror(m_stream) != 0) {
        return -1;
    }
    return static_cast<int>(read);
}

int CStdioFile::Write(const void* buffer, int count)
{
    if (m_stream == nullptr || count <= 0) {
        return 0;
    }
    return static_cast<int>(std::fwrite(buffer, 1, static_cast<size_t>(count), m_stream));
}

int CStdioFile::Seek(int offset, int origin)
{
    const int stdioOrigin = ToStdioOrigin(origin);
    if (m_stream == nullptr || stdioOrigin < 0) {
        return -1;
    }
    return std::fseek(m_stream, offset, stdioOrigin);
}

int CStdioFile::Tell()
{
    if (m_stream == nullptr) {
        return -1;
    }
    const long position = std::ftell(m_stream);
    if (position < 0 || position > INT_MAX) {
        return -1;
    }
    return static_cast<int>(position);
}

void CStdioFile::Close()
{
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
}

// ---- CMemoryFile ----

CMemoryFile::CMemoryFile(CAbstractFile& source, int size)
{
    if (size < 0) {
        ThrowException("CMemoryFile: Can't allocate \"%d\" bytes", size);
    }
    if (size == 0) {
        return;
    }
    m_buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (m_buffer == nullptr) {
        ThrowException("CMemoryFile: Can't allocate \"%d\" bytes", size);
    }
    int filled = 0;
    while (filled < size) {
        const int read = source.Read(m_buffer + filled, size - filled);
        if (read <= 0) {
            break;
        }
        filled += read;
    }
    std::memset(m_buffer + filled, 0, static_cast<size_t>(size - filled));
    m_length = size;
    m_capacity = size;
}

CMemoryFile::CMemoryFile(const void* buffer, int size) noexcept
    : m_buffer(static_cast<uint8_t*>(const_cast<void*>(buffer))),
      m_length(buffer != nullptr ? std::max(size, 0) : 0),
      m_owned(false)
{
}

CMemoryFile::~CMemoryFile()
{
    if (m_owned) {
        std::free(m_buffer);
    }
}

int CMemoryFile::Read(void* buffer, int count)
{
    if (count <= 0 || m_position >= m_length) {
        return 0;
    }
    const int read = std::min(count, m_length - m_position);
    std::memcpy(buffer, m_buffer + m_position, static_cast<size_t>(read));
    m_position += read;
    return read;
}

bool CMemoryFile::Reserve(int64_t required)
{
    if (required <= m_capacity) {
        return true;
    }
    int64_t capacity = m_capacity != 0 ? m_capacity : MEMORY_FILE_FIRST_CAPACITY;
    while (capacity < required) {
        capacity *= 2;
    }
    capacity = std::min<int64_t>(capacity, INT_MAX);
    void* grown = std::realloc(m_buffer, static_cast<size_t>(capacity));
    if (grown == nullptr) {
        return false;
    }
    m_buffer = static_cast<uint8_t*>(grown);
    m_capacity = static_cast<int>(capacity);
    return true;
}

int CMemoryFile::Write(const void* buffer, int count)
{
    if (!m_owned || count <= 0) {
        return 0;
    }
    const int64_t end = int64_t{m_position} + count;
    if (end > INT_MAX || !Reserve(end)) {
        return 0;
    }
    if (m_position > m_length) {
        std::memset(m_buffer + m_length, 0, static_cast<size_t>(m_position - m_length));
    }
    std::memcpy(m_buffer + m_position, buffer, static_cast<size_t>(count));
    m_position = static_cast<int>(end);
    m_length = std::max(m_length, m_position);
    return count;
}

int CMemoryFile::Seek(int offset, int origin)
{
    int64_t target = 0;
    switch (origin) {
    case SEEK_ORIGIN_BEGIN:
        target = offset;
        break;
    case SEEK_ORIGIN_CURRENT:
        target = int64_t{m_position} + offset;
        break;
    case SEEK_ORIGIN_END:
        target = m_length;
        break;
    default:
        return -1;
    }
    if (target < 0 || target > INT_MAX) {
        return -1;
    }
    m_position = static_cast<int>(target);
    return m_position;
}

// ---- CInFile ----

CInFile::CInFile(CAbstractFile& inner, int offset, int size)
    : m_inner(inner), m_start(offset), m_size(size), m_position(offset)
{
    if (offset < 0) {
        ThrowException("CInFile : Requested offset is invalid (%d)", offset);
    }
    const int64_t available = int64_t{inner.GetSize()} - offset;
    if (available < 0 || available < size) {
        ThrowException("CInFile : Requested size is invalid (%d < %d)", static_cast<int>(available), size);
    }
    if (size < 0) {
        m_size = static_cast<int>(available);
    }
    m_inner.Seek(offset, SEEK_ORIGIN_BEGIN);
}

int CInFile::Read(void* buffer, int count)
{
    const int wanted = std::min(count, Remaining());
    if (wanted <= 0) {
        return 0;
    }
    const int read = m_inner.Read(buffer, wanted);
    if (read > 0) {
        m_position += read;
    }
    return read;
}

int CInFile::Write(const void* buffer, int count)
{
    const int wanted = std::min(count, Remaining());
    if (wanted <= 0) {
        return 0;
    }
    const int written = m_inner.Write(buffer, wanted);
    if (written > 0) {
        m_position += written;
    }
    return written;
}

int CInFile::Seek(int offset, int origin)
{
    int64_t target = 0;
    switch (origin) {
    case SEEK_ORIGIN_BEGIN:
        target = int64_t{m_start} + offset;
        break;
    case SEEK_ORIGIN_CURRENT:
        target = int64_t{m_position} + offset;
        break;
    case SEEK_ORIGIN_END:
        target = int64_t{m_start} + m_size;
        break;
    default:
        return -1;
    }
    target = std::clamp<int64_t>(target, m_start, int64_t{m_start} + m_size);
    m_position = static_cast<int>(target);
    m_inner.Seek(m_position, SEEK_ORIGIN_BEGIN);
    return m_position - m_start;
}

int CInFile::Tell()
{
    return m_inner.Tell() - m_start;
}

// ---- CFile ----

CFile::CFile() = default;

CFile::~CFile()
{
    Close();
}

bool CFile::Open(const char* name)
{
    Close();
    if (name == nullptr || !CFileSystem::GetInstance().OpenFile(*this, name)) {
        CLog::PrintLine("File::Open() : Unable to open file '%s'", name != nullptr ? name : "");
        return false;
    }
    m_name = name;
    return true;
}

int CFile::Read(void* buffer, int count)
{
    if (m_window == nullptr) {
        return 0;
    }
    const int read = m_window->Read(buffer, count);
    if (m_substituted && read > 0) {
        uint8_t* bytes = static_cast<uint8_t*>(buffer);
        for (int i = 0; i < read; ++i) {
            bytes[i] = PackTables::RESTORE[bytes[i]];
        }
    }
    return read;
}

int CFile::Write(const void* /*buffer*/, int /*count*/)
{
    return 0;
}

int CFile::Seek(int offset, int origin)
{
    return m_window != nullptr ? m_window->Seek(offset, origin) : -1;
}

int CFile::Tell()
{
    return m_window != nullptr ? m_window->Tell() : -1;
}

int CFile::GetSize()
{
    return m_window != nullptr ? m_window->GetSize() : 0;
}

void CFile::Close()
{
    m_name = CString();
    m_substituted = false;
    m_window.reset();
    if (m_stdio != nullptr) {
        m_stdio->Close();
        m_stdio.reset();
    }
}

void CFile::AttachDiskFile(FILE* stream)
{
    AttachPakEntry(stream, 0, -1, false);
}

void CFile::AttachPakEntry(FILE* stream, int offset, int size, bool substituted)
{
    Close();
    m_stdio = std::make_unique<CStdioFile>(stream);
    try {
        m_window = std::make_unique<CInFile>(*m_stdio, offset, size);
    } catch (...) {
        m_stdio.reset();
        throw;
    }
    m_substituted = substituted;
}

// ---- helpers ----

bool CopyFileContents(CAbstractFile& source, CAbstractFile& destination)
{
    uint8_t block[COPY_BLOCK_SIZE];
    for (;;) {
        const int read = source.Read(block, COPY_BLOCK_SIZE);
        if (read < 0) {
            return false;
        }
        if (read == 0) {
            return true;
        }
        if (destination.Write(block, read) < read) {
            return false;
        }
    }
}

CString AppendPathSeparator(const CString& folder)
{
    return folder + "/";
}

} // namespace Ostrel
