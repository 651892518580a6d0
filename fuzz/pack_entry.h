#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"

// Mounts the bytes as a pack archive and reads its entries back, as the game does. Shared by the
// libFuzzer target and the test that replays its corpus.
namespace OstrelFuzz {

inline constexpr int MAX_FUZZ_ENTRIES = 64;

inline void ReadPackEntry(const Ostrel::CPakFile& pak, int index)
{
    Ostrel::CFile file;
    if (!pak.OpenEntry(file, index)) {
        return;
    }
    uint8_t block[4096];
    while (file.Read(block, sizeof(block)) > 0) {
    }
    file.Seek(-7, Ostrel::SEEK_ORIGIN_CURRENT);
    file.Read(block, 16);
    file.Seek(3, Ostrel::SEEK_ORIGIN_BEGIN);
    file.Read(block, 1);
}

inline int RunPackFuzzInput(const uint8_t* data, size_t size)
{
    // The archive reader opens entries by path, so the bytes go to an anonymous in-memory file.
    const int descriptor = ::memfd_create("pack_fuzz", 0);
    if (descriptor < 0) {
        return 0;
    }
    size_t written = 0;
    while (written < size) {
        const ssize_t done = ::write(descriptor, data + written, size - written);
        if (done <= 0) {
            break;
        }
        written += static_cast<size_t>(done);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    Ostrel::CPakFile pak;
    if (written == size && pak.Open(path.c_str())) {
        for (int i = 0; i < pak.GetCount() && i < MAX_FUZZ_ENTRIES; ++i) {
            pak.FindEntry(pak.GetEntry(i).name);
            ReadPackEntry(pak, i);
        }
    }
    ::close(descriptor);
    return 0;
}

} // namespace OstrelFuzz
