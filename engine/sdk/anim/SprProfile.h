#pragma once

#include <cstdint>

#include "engine/foundation/String.h"

namespace AnimSDK {

// How the images of a sprite file were packed, and how their textures are made. The engine uses
// the texture format code and the two dither modes; the other values are kept as read.
struct CSprProfile {
    // Given when the profile is made (legacy records store it); 1001 and up.
    int32_t m_id = 1001;
    Ostrel::CString m_name = "Default Profile";
    uint32_t m_sizeValue1 = 512;
    uint32_t m_sizeValue2 = 512;
    uint32_t m_colorPacking = 5;
    uint32_t m_alphaPacking = 8;
    // JPEG qualities of the image and of its alpha image.
    uint32_t m_colorQuality = 95;
    uint32_t m_alphaQuality = 90;
    uint32_t m_value7 = 0;
    uint32_t m_value8 = 0;
    // The texture format code of the textures made from this profile's bitmaps.
    uint16_t m_TextureFormat = 8;
    int32_t m_value10 = 128;
    uint32_t m_value11 = 1;
    // Dither modes for colour and for alpha when a texture's pixels are converted.
    uint32_t m_TextureDitherColor = 0;
    uint32_t m_TextureDitherAlpha = 0;
    // Pixel format of raw packing: 0 A8B8G8R8, 1 B8G8R8, 2 A4B4G4R4, 3 A1B5G5R5, 4 B5G6R5.
    uint32_t m_rawFormat = 0;
    bool m_optionA = false;
    bool m_optionB = true;
    bool m_optionC = false;
};

// A named id of the sprite-file editor, kept as read.
struct CSprNameEntry {
    int32_t m_id = 0;
    Ostrel::CString m_name;
};

} // namespace AnimSDK
