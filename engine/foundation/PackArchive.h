#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/foundation/String.h"

// Pack archives: one file holding many named files. The 16-byte header {magic "DATA", version,
// flags, count} is followed by the index of 73-byte entries {name[65], offset, size} and then the
// contents. All integers are 32-bit little-endian.
namespace Ostrel {

struct SPakEntry {
    // Zero-terminated, at most MAX_NAME_LENGTH characters; slashes or backslashes, any case.
    char name[65];
    int32_t offset;
    int32_t size;
};

// One mounted archive: its header and index. Entries are read through windows on the archive file.
class CPakFile {
public:
    static constexpr uint32_t MAGIC = 0x41544144; // "DATA"
    static constexpr uint32_t FLAG_TRANSFORMED_INDEX = 0x08000000;
    static constexpr uint32_t FLAG_SUBSTITUTED_CONTENTS = 0x10000000;
    static constexpr int HEADER_SIZE = 16;
    static constexpr int ENTRY_SIZE = 73;
    static constexpr int NAME_FIELD_SIZE = 65;
    static constexpr int MAX_NAME_LENGTH = NAME_FIELD_SIZE - 1;

    // Opens the archive, reads its header and index and remembers its path.
    bool Open(const char* path);
    // Reads and checks the header and the whole index (every entry must lie within the file and
    // have a terminated, non-empty name without control characters); a damaged one is refused
    // with "Corrupted file index!" in the log.
    bool ReadHeader(CAbstractFile& file);
    // Index of the first entry of that name (case and slashes aside), or -1.
    int FindEntry(const char* name) const;
    // Attaches the entry to `file` through a stream of its own; false when that cannot be done.
    bool OpenEntry(CFile& file, int index) const;

    // Transforms the index bytes in place; the same call restores them.
    static void TransformIndex(uint8_t* bytes, int length) noexcept;
    // Whether the name is free of control characters (bytes below 0x20, and 0x7F); other names
    // are neither written nor mounted.
    static bool IsPrintableEntryName(std::string_view name) noexcept;
    // The name as the index is searched: lower case with slashes. Returns its length, or -1 when
    // it cannot be an entry's name (longer than MAX_NAME_LENGTH).
    static int NormalizeEntryName(const char* name, char (&normalized)[NAME_FIELD_SIZE]) noexcept;

    int GetCount() const noexcept { return static_cast<int>(m_entries.size()); }
    const SPakEntry& GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }
    uint32_t GetVersion() const noexcept { return m_version; }
    uint32_t GetFlags() const noexcept { return m_flags; }
    const CString& GetPath() const noexcept { return m_path; }

private:
    bool ReadIndex(CAbstractFile& file, int32_t count);
    bool CheckIndex(int64_t dataStart, int64_t archiveSize);

    uint32_t m_version = 0;
    uint32_t m_flags = 0;
    std::vector<SPakEntry> m_entries;
    struct SNameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const noexcept { return std::hash<std::string_view>{}(name); }
    };

    // Normalised name -> first entry of that name, so that look-ups need not scan the index.
    std::unordered_map<std::string, int, SNameHash, std::equal_to<>> m_lookup;
    CString m_path;
};

} // namespace Ostrel
