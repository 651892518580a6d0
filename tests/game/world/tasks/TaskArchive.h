/*
 * Runs a serializer over an in-memory archive: Save writes and copies the bytes out, Load reads
 * them back so that a full read gives 0, and PutInt builds expected or damaged bytes by hand.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"

namespace TaskTest {

inline std::vector<uint8_t> Save(const std::function<void(Ostrel::CArchive&)>& write)
{
    Ostrel::CMemoryFile file;
    Ostrel::CArchive archive(file, true);
    write(archive);
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

// Reads the bytes and answers how many were left unread.
inline int64_t Load(const std::vector<uint8_t>& bytes, const std::function<void(Ostrel::CArchive&)>& read)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    read(archive);
    return archive.GetBytesLeft();
}

// Little-endian pieces for golden records.
inline void PutInt(std::vector<uint8_t>& bytes, int32_t value)
{
    // Lowest byte first: 0x33B3 becomes B3 33 00 00, and -1 becomes four FF bytes.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(value) >> shift));
    }
}

} // namespace TaskTest
