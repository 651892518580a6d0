#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"
#include "fuzz/memory_path.h"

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
    // The archive reader opens entries by path.
    const CMemoryPath bytes(data, size);
    Ostrel::CPakFile pak;
    if (!bytes.GetPath().empty() && pak.Open(bytes.GetPath().c_str())) {
        for (int i = 0; i < pak.GetCount() && i < MAX_FUZZ_ENTRIES; ++i) {
            pak.FindEntry(pak.GetEntry(i).name);
            ReadPackEntry(pak, i);
        }
    }
    return 0;
}

} // namespace OstrelFuzz
