#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

// Bytes held in an anonymous in-memory file, for readers that open their input by path. Nothing
// touches the disk, so a fuzz run leaves no folders behind and pays no file-system cost per input.
namespace OstrelFuzz {

class CMemoryPath {
public:
    CMemoryPath(const uint8_t* data, size_t size)
    {
        m_descriptor = ::memfd_create("ostrel_fuzz", 0);
        if (m_descriptor < 0) {
            return;
        }
        size_t written = 0;
        while (written < size) {
            const ssize_t done = ::write(m_descriptor, data + written, size - written);
            if (done <= 0) {
                return;
            }
            written += static_cast<size_t>(done);
        }
        m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    }
    ~CMemoryPath()
    {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    CMemoryPath(const CMemoryPath&) = delete;
    CMemoryPath& operator=(const CMemoryPath&) = delete;

    // Empty when the bytes could not be stored.
    const std::string& GetPath() const { return m_path; }

private:
    int m_descriptor = -1;
    std::string m_path;
};

} // namespace OstrelFuzz
