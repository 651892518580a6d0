#pragma once

#include <cstdint>

#include "platform/d3d8/D3D8.h"

namespace D3D8Substitute {

// What the substitute knows of a Direct3D format: its memory layout and how OpenGL takes it.
struct SFormatInfo {
    D3DFORMAT format = D3DFMT_UNKNOWN;
    // Bytes of one pixel; 0 for block-compressed formats.
    uint32_t bytesPerPixel = 0;
    // Bytes of one 4 × 4 block of a compressed format; 0 otherwise.
    uint32_t blockBytes = 0;
    bool hasAlpha = false;
    bool depth = false;
    // OpenGL's internal format and, for uncompressed colour formats, the format and type of the
    // memory layout.
    uint32_t glInternalFormat = 0;
    uint32_t glFormat = 0;
    uint32_t glType = 0;

    bool IsCompressed() const noexcept { return blockBytes != 0; }
    bool IsColour() const noexcept { return !depth && glInternalFormat != 0; }
    // Colour formats whose pixels convert to and from D3DCOLOR.
    bool IsConvertible() const noexcept { return IsColour() && !IsCompressed(); }
};

// Null for formats the substitute does not support.
const SFormatInfo* FindFormat(D3DFORMAT format) noexcept;

// Bytes of one row of pixels (of blocks, for compressed formats) and of a whole surface; 0 when
// the size does not fit in 32 bits.
uint32_t RowPitch(const SFormatInfo& info, uint32_t width) noexcept;
uint32_t SurfaceBytes(const SFormatInfo& info, uint32_t width, uint32_t height) noexcept;
// Rows of memory a surface has: its height, or its rows of blocks.
uint32_t MemoryRows(const SFormatInfo& info, uint32_t height) noexcept;

// Pixels of a convertible format to and from D3DCOLOR (0xAARRGGBB); formats without alpha read as
// opaque.
void DecodePixels(const SFormatInfo& info, const uint8_t* source, uint32_t count, D3DCOLOR* colours) noexcept;
void EncodePixels(const SFormatInfo& info, const D3DCOLOR* colours, uint32_t count, uint8_t* destination) noexcept;

} // namespace D3D8Substitute
