#pragma once

// Image files made by our own code: PNG and JPEG through libpng and libjpeg, the other
// formats as byte arrays laid out field by field.

#include "engine/image/BitmapIO.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ImageFixtures {

using CBytes = std::vector<uint8_t>;

void AppendLE16(CBytes& bytes, uint32_t value);
void AppendLE32(CBytes& bytes, uint32_t value);
void AppendBE16(CBytes& bytes, uint32_t value);
void AppendBE32(CBytes& bytes, uint32_t value);
void PutLE32(CBytes& bytes, size_t offset, uint32_t value);

struct CPngOptions
{
    int width = 1;
    int height = 1;
    int colourType = 0;
    int bitDepth = 8;
    bool interlaced = false;
    // Rows as PNG stores them: packed samples, 16-bit ones big-endian.
    CBytes rows;
    // For palette images: R, G, B triples; transparency gives per-entry alpha.
    CBytes palette;
    CBytes paletteAlpha;
    // For grey or RGB images: the transparent colour (grey uses the first value).
    bool transparentColour = false;
    uint16_t transparent[3] = {0, 0, 0};
};
CBytes MakePng(const CPngOptions& options);

// Samples row by row, 1 (grey) or 3 (RGB) per pixel.
CBytes MakeJpeg(int width, int height, int components, const CBytes& samples, int quality = 100,
                bool progressive = false);

CBytes MakeTgaHeader(uint8_t imageType, int width, int height, uint8_t depth, uint8_t descriptor,
                     uint8_t idLength = 0, uint16_t colourMapLength = 0, uint8_t colourMapEntryBits = 0);

struct CPsdOptions
{
    uint16_t channels = 3;
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t depth = 8;
    uint16_t mode = 3;
    CBytes colourData;
    bool packBits = false;
    // Channel data as stored: planes one after another (PackBits-coded when packBits is set).
    CBytes channelData;
};
CBytes MakePsd(const CPsdOptions& options);

struct CDdsOptions
{
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t flags = 0x1007;
    uint32_t linearSize = 0;
    uint32_t pixelFormatFlags = 0x4;
    const char* fourCC = "DXT1";
    uint32_t bitCount = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    CBytes data;
};
CBytes MakeDds(const CDdsOptions& options);

CBytes MakePvr(uint32_t width, uint32_t height, uint32_t pixelType, uint32_t dataSize, const CBytes& data);

struct CEngineImageOptions
{
    uint32_t version = 0x10000;
    uint32_t kind = 1;
    uint32_t secondVersion = 0x10000;
    uint32_t bitsPerPixel = 16;
    uint32_t bits[4] = {5, 6, 5, 0};
    uint32_t shifts[4] = {11, 5, 0, 0};
    uint32_t width = 1;
    uint32_t height = 1;
    CBytes pixels;
};
CBytes MakeEngineImage(const CEngineImageOptions& options);

// One 8-byte DXT colour block: two R5G6B5 endpoints and sixteen 2-bit indices.
CBytes MakeDXTColourBlock(uint16_t c0, uint16_t c1, uint32_t indices);

// A valid, small file of each format, named after it; the truncation tests and the fuzz corpora use them.
struct CNamedFixture
{
    std::string name;
    Ostrel::EImageFileFormat format;
    CBytes bytes;
};
std::vector<CNamedFixture> AllCodecFixtures();

} // namespace ImageFixtures
