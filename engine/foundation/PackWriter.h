#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/foundation/File.h"

// Builds pack archives that CPakFile mounts (the pack tool, tests and the demo data use it).
namespace Ostrel {

class CPakWriter {
public:
    // `flags` may hold CPakFile::FLAG_TRANSFORMED_INDEX and CPakFile::FLAG_SUBSTITUTED_CONTENTS.
    explicit CPakWriter(uint32_t flags = 0, uint32_t version = 1) noexcept
        : m_flags(flags), m_version(version)
    {
    }

    // Adds a file under `name` (1 to 64 characters, relative, no ".." component). False, and
    // nothing added, for a name that a reader would refuse or that the archive already holds.
    bool AddFile(const std::string& name, std::vector<uint8_t> contents);

    // Writes the archive. False when a write fails or the archive would pass 2 GB.
    bool Write(CAbstractFile& output) const;
    bool WriteFile(const char* path) const;

    int GetCount() const noexcept { return static_cast<int>(m_files.size()); }

private:
    struct SFile {
        std::string name;
        std::vector<uint8_t> contents;
    };

    uint32_t m_flags;
    uint32_t m_version;
    std::vector<SFile> m_files;
    // Normalised names, so that no two files differ only in case or slashes.
    std::unordered_set<std::string> m_names;
};

} // namespace Ostrel
