#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/foundation/ConfigFile.h"
#include "engine/foundation/ConfigStdGame.h"
#include "engine/foundation/Profile.h"
#include "engine/foundation/RefCounted.h"

// Arbitrary bytes through the profile store's loader. The bytes are tried twice: as a stored file
// (which random bytes rarely get past the checksum of) and as the plain image, which the entry
// transforms and checksums itself so that the archive and the profile reader see the bytes as
// given. Shared by the libFuzzer target, the test that replays its corpus and the test that
// writes the corpus.
namespace OstrelFuzz {

inline constexpr uint32_t PROFILE_MAGIC = 0x564C4F54u;  // "TOLV"
inline constexpr uint32_t PROFILE_VERSION = 0x1001u;

class CFuzzProfiles : public Ostrel::CStdGamePlayerProfiles {
public:
    std::unique_ptr<Ostrel::CStdGamePlayerProfile> CreateProfile() override
    {
        return std::make_unique<Ostrel::CStdGamePlayerProfile>();
    }
};

// A configuration paired with its profile list, as the application pairs them.
struct SFuzzConfig {
    SFuzzConfig() : config(new Ostrel::CStdGameConfigFile(PROFILE_MAGIC, PROFILE_VERSION))
    {
        config->AttachProfiles(&profiles);
    }

    CFuzzProfiles profiles;
    Ostrel::ref_ptr<Ostrel::CStdGameConfigFile> config;
};

// The stored form of a plain image: transformed, with the checksum appended.
inline std::vector<uint8_t> StoredImage(const uint8_t* plain, size_t size)
{
    std::vector<uint8_t> image(plain, plain + size);
    const uint32_t checksum = Ostrel::CConfigFile::Checksum(image.data(), image.size());
    Ostrel::CConfigFile::Scramble(image.data(), image.size());
    for (int shift = 0; shift < 32; shift += 8) {
        image.push_back(static_cast<uint8_t>(checksum >> shift));
    }
    return image;
}

inline int RunProfileFuzzInput(const uint8_t* data, size_t size)
{
    {
        std::vector<uint8_t> asFile(data, data + size);
        SFuzzConfig target;
        target.config->LoadConfigFile(asFile);
    }
    std::vector<uint8_t> asPlain = StoredImage(data, size);
    SFuzzConfig target;
    if (target.config->LoadConfigFile(asPlain)) {
        // What loaded must save again.
        std::vector<uint8_t> saved;
        target.config->BuildImage(saved);
    }
    return 0;
}

} // namespace OstrelFuzz
