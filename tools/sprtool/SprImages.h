#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/sprtool/SprWriter.h"

// Images for sprite files: PNG encoding of pixels made by a program, image files read from disk,
// and the documents the command line builds from them.
namespace SprTool {

// Width x height pixels, rows top to bottom, of 4 bytes R, G, B, A or (channels 1) one grey byte;
// zlib level 0 to 9.
CBytes EncodePng(int width, int height, const uint8_t* pixels, int channels = 4, int compressionLevel = 6);

struct SImage {
    std::string title;
    CBytes bytes;
    int32_t width = 0;
    int32_t height = 0;
};

// Reads an image file whole and finds its size by decoding it; false with a message on stderr
// when it cannot be read or is no image the engine decodes.
bool ReadImageFile(const std::string& path, SImage& image);

// One bitmap per image and one single-frame sprite per image, named by the image's title.
SDocument MakeSpritePerImage(const std::vector<SImage>& images);
// One sprite with a frame per image, at the frame rate.
SDocument MakeAnimation(const std::string& name, float frameRate, const std::vector<SImage>& images);

bool WriteBytesToFile(const std::string& path, const CBytes& bytes);

} // namespace SprTool
