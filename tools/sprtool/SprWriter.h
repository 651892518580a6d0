#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/sdk/base/Spline.h"

// Writes `.spr` sprite files: the current layout by default, and every older layout the engine
// reads (headerless sprites, legacy profiles and frame grids) when a record asks for it. Fields
// that a reader must refuse (wrong ids, sizes that do not match) can be set on purpose.
namespace SprTool {

using CBytes = std::vector<uint8_t>;

inline constexpr uint32_t SPR_MAGIC = 0x6D696E61;  // "anim"
inline constexpr uint32_t CURRENT_FILE_VERSION = 0x1060;
inline constexpr int32_t CURRENT_DATA_VERSION = 0x1020;
inline constexpr int32_t CURRENT_RESOURCES_VERSION = 0x1005;
inline constexpr int32_t CURRENT_PROFILES_VERSION = 0x1002;
inline constexpr int32_t CURRENT_PROFILE_VERSION = 0x1020;
inline constexpr int32_t CURRENT_FRAME_VERSION = 8;

struct SProfile {
    // The record of id 0xE071, which stores the profile's id and no version rules.
    bool legacy = false;
    int32_t version = CURRENT_PROFILE_VERSION;
    std::optional<int32_t> chunkId;
    int32_t legacyId = 1001;
    std::string name = "Default Profile";
    uint32_t sizeValue1 = 512;
    uint32_t sizeValue2 = 512;
    uint32_t colorPacking = 5;
    uint32_t alphaPacking = 8;
    uint32_t colorQuality = 95;
    uint32_t alphaQuality = 90;
    uint32_t value7 = 0;
    uint32_t value8 = 0;
    uint16_t textureFormat = 8;
    // As stored: the value + 1.
    uint16_t storedValue10 = 129;
    // Value 11 from version 0x101A on; before it the flag stored in its place.
    uint32_t value11 = 1;
    uint32_t ditherColor = 0;
    uint32_t ditherAlpha = 0;
    uint32_t rawFormat = 0;
    // Bit 0 option A, bit 1 clears option B, bit 2 option C.
    uint32_t optionBits = 0;
};

struct SNameEntry {
    int32_t id = 0;
    std::string name;
    int32_t chunkId = 0x1301;
};

struct SBitmap {
    int32_t profileId = 1001;
    CBytes image;
    CBytes alpha;
    uint32_t textureFormat = 8;
    // Stored in place of the real byte counts when set.
    std::optional<uint32_t> storedImageSize;
    std::optional<uint32_t> storedAlphaSize;
};

struct SPiece {
    int32_t bitmap = 0;
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
    int32_t x = 0;
    int32_t y = 0;
    // As stored (frame version 6 and up).
    uint32_t alphaKind = 1;
};

struct SGridEntry {
    int32_t bitmap = 0;
    int32_t top = 0;
    int32_t left = 0;
    int32_t bottom = 0;
    int32_t right = 0;
};

struct SFrame {
    // Chunk version of the frame record; frames of headerless sprite data are version 1.
    int32_t version = CURRENT_FRAME_VERSION;
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<SPiece> pieces;
    uint32_t maskKey = 0;
    // Version 1 and older: a grid of columns x rows entries, row by row.
    uint32_t gridColumns = 0;
    uint32_t gridRows = 0;
    std::vector<SGridEntry> grid;
};

struct SSprite {
    std::string name;
    float frameRate = 15.0f;
    int32_t repeatCount = 0;
    bool reverse = false;
    bool pingPong = false;
    uint32_t optionBits = 1;
    std::vector<SFrame> frames;
    int32_t chunkId = 0x1202;
};

struct SMask {
    int32_t id = 0;
    std::string name;
    bool closed = false;
    std::vector<PlaceSDK::CSplinePoint> points;
};

struct SMaskReference {
    int32_t key = 0;
    int32_t selectedIndex = 0;
    std::vector<int32_t> maskIds;
};

struct SDocument {
    uint32_t magic = SPR_MAGIC;
    uint32_t fileVersion = CURRENT_FILE_VERSION;
    int32_t editorChunkId = 0x1500;
    CBytes editorData;
    int32_t dataChunkId = 0x00727073;
    int32_t dataVersion = CURRENT_DATA_VERSION;
    int32_t resourcesChunkId = 0x1413;
    int32_t resourcesVersion = CURRENT_RESOURCES_VERSION;
    int32_t profilesVersion = CURRENT_PROFILES_VERSION;
    std::vector<SProfile> profiles{SProfile{}};
    std::vector<SNameEntry> nameEntries;
    std::vector<SBitmap> bitmaps;
    int32_t maskManagerChunkId = 0xACDE;
    uint32_t maskValueA = 0;
    uint32_t maskValueB = 0;
    std::vector<SMask> masks;
    std::vector<SMaskReference> maskReferences;
    std::vector<SSprite> sprites;
};

CBytes WriteSprFile(const SDocument& document);

} // namespace SprTool
