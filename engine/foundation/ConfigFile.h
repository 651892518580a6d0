#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/ConfigFileReplace.h"
#include "engine/foundation/RefCounted.h"

// A configuration stored as one chunk-archive image: magic, version, the subclass's chunks and a
// trailing checksum, everything before the checksum transformed by a reversible byte stream.
namespace Ostrel {

class CConfigFile : public CReferenced {
public:
    // Larger files are refused unread: a configuration holds a few kilobytes.
    static constexpr int MAX_FILE_SIZE = 16 * 1024 * 1024;
    // Magic, version and checksum.
    static constexpr int MIN_FILE_SIZE = 12;

    CConfigFile(uint32_t magic, uint32_t maximumVersion) noexcept
        : m_magic(magic), m_maximumVersion(maximumVersion)
    {
    }

    // Reads the whole file and loads it (LoadConfigFile). False, with a log line, when it cannot be
    // opened, is too small or too large, or is refused.
    bool Load(const char* path);
    // Writes the image through a temporary file, so that the file under `path` keeps its old
    // contents until the new ones are complete on the disk. False, with log lines, on failure.
    bool Save(const char* path, IFileReplaceSteps& steps = GetDiskReplaceSteps());

    // Loads an image in place (it is restored from its transformed form). False, with a log line,
    // for a wrong checksum, magic, a newer version or data the serializer refuses.
    bool LoadConfigFile(std::span<uint8_t> image);
    // The image that Save writes.
    bool BuildImage(std::vector<uint8_t>& image);

    // Over the plain bytes; the file carries it as its last four bytes.
    static uint32_t Checksum(const uint8_t* bytes, size_t length) noexcept;
    // Transforms or restores (the same operation) the bytes in place.
    static void Scramble(uint8_t* bytes, size_t length) noexcept;

    // Writes or reads the configuration's chunks; false when a read chunk is not this one's.
    virtual bool Serialize(CArchive& archive, uint32_t version) = 0;

    uint32_t GetMagic() const noexcept { return m_magic; }
    uint32_t GetMaximumVersion() const noexcept { return m_maximumVersion; }
    bool IsModified() const noexcept { return m_modified; }
    void SetModified(bool modified) noexcept { m_modified = modified; }

private:
    bool ReadImage(const char* path, std::vector<uint8_t>& image);

    uint32_t m_magic;
    uint32_t m_maximumVersion;
    bool m_modified = false;
};

} // namespace Ostrel
