#pragma once

#include <cstdint>
#include <vector>

// A small RGBA drawing surface for the generated art: shapes, gradients and noise, blended over
// what is already there, and the encoders that store the result.
namespace DemoData {

struct SColor {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 255;
};

struct SPoint {
    float x = 0.0f;
    float y = 0.0f;
};

class CCanvas {
public:
    CCanvas(int width, int height, SColor fill = {0, 0, 0, 0});

    int GetWidth() const noexcept { return m_width; }
    int GetHeight() const noexcept { return m_height; }
    const std::vector<uint8_t>& GetPixels() const noexcept { return m_pixels; }
    SColor GetPixel(int x, int y) const;

    // Blends `color` over the pixel with `coverage` 0..1; outside the canvas nothing happens.
    void Blend(int x, int y, SColor color, float coverage = 1.0f);
    // Overwrites the pixel, alpha included.
    void Set(int x, int y, SColor color);

    void FillRect(int left, int top, int right, int bottom, SColor color);
    void FillRoundRect(int left, int top, int right, int bottom, float radius, SColor color);
    void FillEllipse(float centerX, float centerY, float radiusX, float radiusY, SColor color);
    // Even-odd fill of a closed polygon, sampled at pixel centres.
    void FillPolygon(const std::vector<SPoint>& points, SColor color);
    void DrawLine(float x0, float y0, float x1, float y1, float thickness, SColor color);
    void FrameRect(int left, int top, int right, int bottom, int thickness, SColor color);
    // Top to bottom from `top` to `bottom` colour over the rectangle.
    void VerticalGradient(int left, int top, int right, int bottom, SColor topColor, SColor bottomColor);
    // Brightness noise of up to +-`amount` from a hash of the position and the seed: the same
    // picture on every run.
    void HashedNoise(int left, int top, int right, int bottom, int amount, uint32_t seed);
    // A disc whose alpha falls off from the centre to the rim.
    void SoftDisc(float centerX, float centerY, float radius, SColor color);

    // Copies a part of another canvas onto this one, pixels as they are.
    void CopyFrom(const CCanvas& source, int sourceX, int sourceY, int width, int height, int x, int y);
    // The alpha channel alone, one byte a pixel.
    std::vector<uint8_t> ExtractAlpha() const;
    bool IsOpaque() const;

private:
    int m_width;
    int m_height;
    std::vector<uint8_t> m_pixels;
};

uint32_t HashPosition(int x, int y, uint32_t seed) noexcept;

// PNG with alpha (zlib level 9), and a grey PNG of the alpha channel alone.
std::vector<uint8_t> EncodeCanvasPng(const CCanvas& canvas);
std::vector<uint8_t> EncodeAlphaPng(const CCanvas& canvas);
// Baseline JPEG of the colour channels at a fixed quality.
std::vector<uint8_t> EncodeCanvasJpeg(const CCanvas& canvas, int quality = 88);

} // namespace DemoData
