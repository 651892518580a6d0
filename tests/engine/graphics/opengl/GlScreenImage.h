#pragma once

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/graphics/opengl/GraphicsOGL.h"

// The screenshot tests' pictures: what the OpenGL back buffer holds, and what it should hold.
namespace OstrelTest {

// A Size x Size image of 0xAABBGGRR pixels (the RGBA bytes glReadPixels gives), top row first.
template <int Size>
struct TScreenImage {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(Size * Size, 0xFF000000u);

    void Fill(int left, int top, int right, int bottom, uint32_t colour)
    {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                pixels[static_cast<size_t>(y * Size + x)] = colour;
            }
        }
    }
};

// The top-left size x size pixels of the current context's back buffer once drawing finished, top row
// first.
inline std::vector<uint32_t> ReadGlBackBuffer(int size)
{
    glFinish();
    std::vector<uint32_t> rows(static_cast<size_t>(size * size));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    std::vector<uint32_t> image(static_cast<size_t>(size * size));
    for (int y = 0; y < size; ++y) {
        std::memcpy(&image[static_cast<size_t>(y * size)], &rows[static_cast<size_t>((size - 1 - y) * size)],
                    static_cast<size_t>(size) * sizeof(uint32_t));
    }
    return image;
}

template <int Size>
TScreenImage<Size> ReadGlScreenImage()
{
    TScreenImage<Size> image;
    image.pixels = ReadGlBackBuffer(Size);
    return image;
}

// Names the first ten pixels that differ and expects none to.
template <int Size>
void ExpectSameImage(const TScreenImage<Size>& actual, const TScreenImage<Size>& expected)
{
    int differences = 0;
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            const uint32_t got = actual.pixels[static_cast<size_t>(y * Size + x)];
            const uint32_t want = expected.pixels[static_cast<size_t>(y * Size + x)];
            if (got != want && ++differences <= 10) {
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << ", expected " << want;
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

// Opens an OpenGL renderer of size x size pixels at 32 bits, ready to draw sprites.
inline bool OpenSpriteRenderer(Ostrel::Graphics::CGraphics& gl, const char* caption, int size)
{
    Ostrel::CDisplayMode mode;
    mode.gameWidth = size;
    mode.gameHeight = size;
    mode.colourBits = 32;
    if (!gl.Create(caption, mode)) {
        return false;
    }
    gl.CreateQuadVertexBuffer();
    gl.CreateSpriteQueue();
    return true;
}

} // namespace OstrelTest
