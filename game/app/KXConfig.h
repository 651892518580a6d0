#pragma once

#include <cstdint>

#include "engine/foundation/Archive.h"
#include "engine/foundation/ConfigStdGame.h"
#include "engine/foundation/Profile.h"

// The game's configuration store ("profiles.cfg"): the engine's data, then the loading screen's
// tip counter in a chunk of its own.
class CKXConfigFile final : public Ostrel::CStdGameConfigFile {
public:
    // "TOLV" in file order, read as one little-endian word.
    static constexpr uint32_t MAGIC = 'T' | ('O' << 8) | ('L' << 16) | (uint32_t{'V'} << 24);
    static constexpr uint32_t MAXIMUM_VERSION = 0x1001;
    static constexpr int32_t TIP_CHUNK_ID = 0xCCAA24;
    static constexpr int32_t TIP_CHUNK_VERSION = 1;

    CKXConfigFile() : CStdGameConfigFile(MAGIC, MAXIMUM_VERSION) {}

    // Reading refuses an image whose engine data is not followed by the tip chunk.
    bool Serialize(Ostrel::CArchive& archive, uint32_t version) override;

    int32_t GetTipCounter() const noexcept { return m_tipCounter; }
    void SetTipCounter(int32_t counter) noexcept { m_tipCounter = counter; }

private:
    int32_t m_tipCounter = 0;
};

// A player's profile: the engine's name and volumes (with the game's defaults), then the
// first-play flag in a chunk of its own.
class CKXPlayerProfile final : public Ostrel::CStdGamePlayerProfile {
public:
    static constexpr int32_t CHUNK_ID = static_cast<int32_t>(0x99AABBCCu);
    static constexpr int32_t CHUNK_VERSION = 1;
    static constexpr float DEFAULT_FIRST_VOLUME = 0.5f;
    static constexpr float DEFAULT_SECOND_VOLUME = 1.0f;

    CKXPlayerProfile();

    // Reading moves on to the chunk's end by its size, so a newer file's longer chunk is read
    // too; a chunk too short for the flag, or one past the end of the data, refuses the image.
    // Volumes read are kept within 0..1, and a volume that is not a number takes its default.
    void Serialize(Ostrel::CArchive& archive, uint32_t version) override;

    bool IsFirstPlay() const noexcept { return m_firstPlay; }
    void SetFirstPlay(bool firstPlay) noexcept { m_firstPlay = firstPlay; }

private:
    bool m_firstPlay = true;
};
