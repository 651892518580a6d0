#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/String.h"

// The primitive fields of a particle-effect file, read through the chunk archive. Every count and
// size is checked against the bytes left before anything is allocated for it.
namespace GlintParticles {

class CGlintReader {
public:
    explicit CGlintReader(Ostrel::CArchive& archive) : m_archive(archive) {}

    uint32_t ReadUInt32();
    int32_t ReadInt32();
    float ReadFloat();
    // A 4-byte flag, nonzero meaning true.
    bool ReadFlag();
    // A 1-byte flag.
    bool ReadByteFlag();
    Ostrel::CString ReadString();
    void Skip(int32_t byteCount);
    // A block of `size` bytes whose size came from the file.
    std::vector<uint8_t> ReadBlock(uint32_t size);
    // A count of records of at least `minimumRecordBytes` each; a count the rest of the file cannot
    // hold is a short read (CException with the archive's message).
    uint32_t ReadCount(uint32_t minimumRecordBytes);

private:
    Ostrel::CArchive& m_archive;
};

} // namespace GlintParticles
