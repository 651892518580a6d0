#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/foundation/PackArchive.h"
#include "fuzz/byte_append.h"
#include "fuzz/memory_path.h"

// Two pack archives mounted as the game mounts its data and its language pack ("data.dat", then
// "data.en.dat"): every name either holds is opened through the file system, which must serve the
// language pack's entry when it has one and the base pack's otherwise. Shared by the libFuzzer
// target, its seeds and the test that replays its corpus.
//
// Input: the base archive's length (32-bit little-endian), the base archive, the language archive.
namespace OstrelFuzz {

inline constexpr size_t PACK_ORDER_HEADER = 4;
inline constexpr int MAX_PACK_ORDER_NAMES = 64;

inline std::vector<uint8_t> PackOrderInput(const std::vector<uint8_t>& base, const std::vector<uint8_t>& language)
{
    const auto length = static_cast<uint32_t>(base.size());
    std::vector<uint8_t> input = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                                  static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    AppendBytes(input, base);
    AppendBytes(input, language);
    return input;
}

// The whole contents of an opened file, or nothing when it does not open.
inline bool ReadWhole(Ostrel::CFile& file, std::vector<uint8_t>& contents)
{
    contents.clear();
    uint8_t block[4096];
    for (int read = file.Read(block, sizeof(block)); read > 0; read = file.Read(block, sizeof(block))) {
        contents.insert(contents.end(), block, block + read);
    }
    return true;
}

// What the mounted archives must answer for one name: the entry of the last mounted archive that
// holds the name, read straight from that archive.
inline bool ExpectedContents(const std::vector<const Ostrel::CPakFile*>& mounted, const char* name,
                             std::vector<uint8_t>& contents)
{
    for (auto pak = mounted.rbegin(); pak != mounted.rend(); ++pak) {
        const int index = (*pak)->FindEntry(name);
        if (index >= 0) {
            Ostrel::CFile file;
            return (*pak)->OpenEntry(file, index) && ReadWhole(file, contents);
        }
    }
    return false;
}

inline int RunPackOrderInput(const uint8_t* data, size_t size)
{
    if (size < PACK_ORDER_HEADER) {
        return 0;
    }
    uint32_t baseLength = 0;
    for (size_t i = 0; i < PACK_ORDER_HEADER; ++i) {
        baseLength |= static_cast<uint32_t>(data[i]) << (8 * i);
    }
    const size_t rest = size - PACK_ORDER_HEADER;
    const size_t split = baseLength <= rest ? baseLength : rest;
    const CMemoryPath base(data + PACK_ORDER_HEADER, split);
    const CMemoryPath language(data + PACK_ORDER_HEADER + split, rest - split);
    if (base.GetPath().empty() || language.GetPath().empty()) {
        return 0;
    }

    // The same archives opened alone, to know what each holds.
    Ostrel::CPakFile basePak;
    Ostrel::CPakFile languagePak;
    std::vector<const Ostrel::CPakFile*> mounted;
    Ostrel::CFileSystem fileSystem;
    if (fileSystem.MountPak(base.GetPath().c_str())) {
        basePak.Open(base.GetPath().c_str());
        mounted.push_back(&basePak);
    }
    if (fileSystem.MountPak(language.GetPath().c_str())) {
        languagePak.Open(language.GetPath().c_str());
        mounted.push_back(&languagePak);
    }
    if (fileSystem.GetPakCount() != static_cast<int>(mounted.size())) {
        std::abort();
    }

    std::vector<std::string> names = {"spr/loading.spr", "SPR\\Loading.SPR", "xml/locale.xml", "missing.bin"};
    for (const Ostrel::CPakFile* pak : mounted) {
        for (int i = 0; i < pak->GetCount() && i < MAX_PACK_ORDER_NAMES; ++i) {
            const Ostrel::SPakEntry& entry = pak->GetEntry(i);
            names.emplace_back(entry.name, strnlen(entry.name, sizeof(entry.name)));
        }
    }
    std::vector<uint8_t> served;
    std::vector<uint8_t> expected;
    for (const std::string& name : names) {
        Ostrel::CFile file;
        const bool opened = fileSystem.OpenFile(file, name.c_str()) && ReadWhole(file, served);
        const bool found = ExpectedContents(mounted, name.c_str(), expected);
        if (opened != found || (opened && served != expected)) {
            std::abort();
        }
    }
    return 0;
}

} // namespace OstrelFuzz
