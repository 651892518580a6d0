#pragma once

#include <cstdint>

#include "engine/foundation/String.h"

namespace AnimSDK {

// How the images of a sprite file were packed, and how their textures are made. The engine uses
// the texture format code and the two dither modes; the other values are kept as read.
struct CSprProfile {
    // Given when the profile is made (legacy records store it); 1001 and up.
    int32_t m_Id = 1001;
    Ostrel::CString m_Name = "Default Profile";
    uint32_t m_SizeValue1 = 512;
    uint32_t m_SizeValue2 = 512;
    uint32_t m_ColorPacking = 5;
    uint32_t m_AlphaPacking = 8;
    // JPEG qualities of the image and of its alpha image.
    uint32_t m_ColorQuality = 95;
    uint32_t m_AlphaQuality = 90;
    uint32_t m_Value7 = 0;
    uint32_t m_Value8 = 0;
    // The texture format code of the textures made from this profile's bitmaps.
    uint16_t m_TextureFormat = 8;
    int32_t m_Value10 = 128;
    uint32_t m_Value11 = 1;
    // Dither modes for colour and for alpha when a texture's pixels are converted.
    uint32_t m_TextureDitherColor = 0;
    uint32_t m_TextureDitherAlpha = 0;
    // Pixel format of raw packing: 0 A8B8G8R8, 1 B8G8R8, 2 A4B4G4R4, 3 A1B5G5R5, 4 B5G6R5.
    uint32_t m_RawFormat = 0;
    bool m_OptionA = false;
    bool m_OptionB = true;
    bool m_OptionC = false;
};

// A named id of the sprite-file editor, kept as read.
struct CSprNameEntry {
    int32_t m_Id = 0;
    Ostrel::CString m_Name;
};

} // namespace AnimSDK
