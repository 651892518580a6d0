#pragma once

#include <cstdint>

// Decoders of block-compressed texture data into 32-bit pixels, bytes R, G, B, A, rows top to bottom
// without gaps. The callers size the input with GetDXTDataSize / GetPVRTCDataSize before decoding.

namespace Ostrel {

// Bytes of DXT data that cover a width x height image: ceil(width / 4) x ceil(height / 4) blocks of
// 8 bytes for DXT1 (variant 0) and 16 bytes for the others; 0 for an unknown variant or an empty size.
uint64_t GetDXTDataSize(int32_t width, int32_t height, int32_t variant);

// True for a positive power of two: the only sizes PVRTC data can have.
bool IsPVRTCSizeValid(int32_t width, int32_t height);

// Bytes of PVRTC data that the decoder reads: max(2, width / block width) x max(2, height / 4) blocks
// of 8 bytes, the block width being 8 in two-bit mode and 4 otherwise; 0 when the size is not valid.
uint64_t GetPVRTCDataSize(int32_t width, int32_t height, bool twoBitMode);

// Decodes DXT1 .. DXT5 (variant 0 .. 4) into width x height pixels. Returns false, writing nothing,
// for an unknown variant or an empty size.
bool DecodeDXT(int32_t width, int32_t height, const uint8_t* blocks, int32_t variant, uint8_t* out);

// Decodes PVRTC at 2 (twoBitMode) or 4 bits per pixel into width x height pixels. Returns false,
// writing nothing, when the size is not valid.
bool DecodePVRTC(const uint8_t* data, bool twoBitMode, int32_t width, int32_t height, uint8_t* out);

} // namespace Ostrel
