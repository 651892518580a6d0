#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/foundation/ProfileStore.h"
#include "fuzz/byte_append.h"
#include "fuzz/profile_entry.h"

// The profile store on disk: the bytes become the main file and its backup, which the store loads
// (falling back to the backup) and then saves again, setting refused files aside. The first two
// bytes give the main file's size (little-endian); the rest is the backup, absent when empty.
// Shared by the libFuzzer target and the test that replays its corpus.
namespace OstrelFuzz {

inline constexpr const char* PROFILE_STORE_FILE = "profiles.cfg";

// Main and backup bytes in the layout the entry reads.
inline std::vector<uint8_t> ProfileStoreInput(const std::vector<uint8_t>& main, const std::vector<uint8_t>& backup)
{
    std::vector<uint8_t> input = {static_cast<uint8_t>(main.size()), static_cast<uint8_t>(main.size() >> 8)};
    AppendBytes(input, main);
    AppendBytes(input, backup);
    return input;
}

// One folder for the whole run, emptied before each input and removed at exit.
class CProfileStoreFolder {
public:
    CProfileStoreFolder()
    {
        // Memory-backed where there is such a folder: every save flushes its files to the disk.
        std::error_code error;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "ostrel_profile_store_XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) {
            m_path = pattern;
        }
    }
    ~CProfileStoreFolder()
    {
        std::error_code error;
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path, error);
        }
    }
    CProfileStoreFolder(const CProfileStoreFolder&) = delete;
    CProfileStoreFolder& operator=(const CProfileStoreFolder&) = delete;

    const std::filesystem::path& GetPath() const noexcept { return m_path; }

private:
    std::filesystem::path m_path;
};

inline const std::filesystem::path& ProfileStoreFolder()
{
    static const CProfileStoreFolder folder;
    return folder.GetPath();
}

inline bool WriteWhole(const std::filesystem::path& path, const uint8_t* data, size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Config is a configuration paired with its profile list: the engine's (SFuzzConfig) or a game's.
template <typename Config = SFuzzConfig>
int RunProfileStoreInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path& folder = ProfileStoreFolder();
    if (folder.empty() || size < 2) {
        return 0;
    }
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::filesystem::remove(entry.path(), error);
    }
    const size_t mainSize = std::min<size_t>(size - 2, data[0] | data[1] << 8);
    const std::filesystem::path mainPath = folder / PROFILE_STORE_FILE;
    if (!WriteWhole(mainPath, data + 2, mainSize)) {
        return 0;
    }
    const size_t backupSize = size - 2 - mainSize;
    if (backupSize > 0 && !WriteWhole(folder / (std::string(PROFILE_STORE_FILE) + ".bak"), data + 2 + mainSize, backupSize)) {
        return 0;
    }
    Config target;
    Ostrel::CProfileStore store(Ostrel::CString(mainPath.c_str()));
    store.Load(*target.config);
    if (store.Save(*target.config)) {
        // What was saved loads again.
        Config again;
        Ostrel::CProfileStore reread(Ostrel::CString(mainPath.c_str()));
        if (!reread.Load(*again.config)) {
            std::abort();
        }
    }
    return 0;
}

} // namespace OstrelFuzz
