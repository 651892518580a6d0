#include "tools/demo_data/Canvas.h"

#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdlib>
#include <stdexcept>

#include "tools/sprtool/SprImages.h"

namespace DemoData {

namespace {

uint8_t Mix(uint8_t from, uint8_t to, float amount)
{
    return static_cast<uint8_t>(std::lround(from + (to - from) * amount));
}

struct SJpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<SJpegError*>(info->err)->jump, 1);
}

} // namespace

uint32_t HashPosition(int x, int y, uint32_t seed) noexcept
{
    uint32_t hash = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    hash ^= hash >> 13;
    hash *= 0x5BD1E995u;
    hash ^= hash >> 15;
    return hash;
}

CCanvas::CCanvas(int width, int height, SColor fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
{
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("canvas size must be positive");
    }
    for (size_t index = 0; index < m_pixels.size(); index += 4) {
        m_pixels[index] = fill.r;
        m_pixels[index + 1] = fill.g;
        m_pixels[index + 2] = fill.b;
        m_pixels[index + 3] = fill.a;
    }
}

SColor CCanvas::GetPixel(int x, int y) const
{
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    return {m_pixels[offset], m_pixels[offset + 1], m_pixels[offset + 2], m_pixels[offset + 3]};
}

void CCanvas::Set(int x, int y, SColor color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    m_pixels[offset] = color.r;
    m_pixels[offset + 1] = color.g;
    m_pixels[offset + 2] = color.b;
    m_pixels[offset + 3] = color.a;
}

// Straight (not premultiplied) alpha "over".
void CCanvas::Blend(int x, int y, SColor color, float coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || coverage <= 0.0f) {
        return;
    }
    const float sourceAlpha = std::min(coverage, 1.0f) * color.a / 255.0f;
    if (sourceAlpha <= 0.0f) {
        return;
    }
    const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    uint8_t* pixel = &m_pixels[offset];
    const float destinationAlpha = pixel[3] / 255.0f;
    const float outAlpha = sourceAlpha + destinationAlpha * (1.0f - sourceAlpha);
    const uint8_t channels[3] = {color.r, color.g, color.b};
    for (int channel = 0; channel < 3; ++channel) {
        const float value =
            (channels[channel] * sourceAlpha + pixel[channel] * destinationAlpha * (1.0f - sourceAlpha)) / outAlpha;
        pixel[channel] = static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    }
    pixel[3] = static_cast<uint8_t>(std::clamp(std::lround(outAlpha * 255.0f), 0L, 255L));
}

void CCanvas::FillRect(int left, int top, int right, int bottom, SColor color)
{
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, m_width); ++x) {
            Blend(x, y, color);
        }
    }
}

void CCanvas::FrameRect(int left, int top, int right, int bottom, int thickness, SColor color)
{
    FillRect(left, top, right, top + thickness, color);
    FillRect(left, bottom - thickness, right, bottom, color);
    FillRect(left, top + thickness, left + thickness, bottom - thickness, color);
    FillRect(right - thickness, top + thickness, right, bottom - thickness, color);
}

void CCanvas::FillRoundRect(int left, int top, int right, int bottom, float radius, SColor color)
{
    radius = std::min({radius, (right - left) / 2.0f, (bottom - top) / 2.0f});
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, m_width); ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            const float cx = std::clamp(px, left + radius, right - radius);
            const float cy = std::clamp(py, top + radius, bottom - radius);
            const float distance = std::hypot(px - cx, py - cy);
            Blend(x, y, color, std::clamp(radius - distance + 0.5f, 0.0f, 1.0f));
        }
    }
}

void CCanvas::FillEllipse(float centerX, float centerY, float radiusX, float radiusY, SColor color)
{
    if (radiusX <= 0.0f || radiusY <= 0.0f) {
        return;
    }
    const int top = static_cast<int>(std::floor(centerY - radiusY));
    const int bottom = static_cast<int>(std::ceil(centerY + radiusY));
    const int left = static_cast<int>(std::floor(centerX - radiusX));
    const int right = static_cast<int>(std::ceil(centerX + radiusX));
    const float scale = std::min(radiusX, radiusY);
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const float dx = (x + 0.5f - centerX) / radiusX;
            const float dy = (y + 0.5f - centerY) / radiusY;
            const float edge = (1.0f - std::sqrt(dx * dx + dy * dy)) * scale;
            Blend(x, y, color, std::clamp(edge + 0.5f, 0.0f, 1.0f));
        }
    }
}

void CCanvas::FillPolygon(const std::vector<SPoint>& points, SColor color)
{
    if (points.size() < 3) {
        return;
    }
    float minY = points[0].y;
    float maxY = points[0].y;
    for (const SPoint& point : points) {
        minY = std::min(minY, point.y);
        maxY = std::max(maxY, point.y);
    }
    for (int y = std::max(0, static_cast<int>(std::floor(minY))); y < std::min(m_height, static_cast<int>(std::ceil(maxY)));
         ++y) {
        const float sampleY = y + 0.5f;
        std::vector<float> crossings;
        for (size_t index = 0; index < points.size(); ++index) {
            const SPoint& a = points[index];
            const SPoint& b = points[(index + 1) % points.size()];
            if ((a.y <= sampleY) != (b.y <= sampleY)) {
                crossings.push_back(a.x + (sampleY - a.y) * (b.x - a.x) / (b.y - a.y));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t index = 0; index + 1 < crossings.size(); index += 2) {
            for (int x = static_cast<int>(std::lround(crossings[index])); x < std::lround(crossings[index + 1]); ++x) {
                Blend(x, y, color);
            }
        }
    }
}

void CCanvas::DrawLine(float x0, float y0, float x1, float y1, float thickness, SColor color)
{
    const float half = thickness / 2.0f;
    const int left = static_cast<int>(std::floor(std::min(x0, x1) - half - 1));
    const int right = static_cast<int>(std::ceil(std::max(x0, x1) + half + 1));
    const int top = static_cast<int>(std::floor(std::min(y0, y1) - half - 1));
    const int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + half + 1));
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float lengthSquared = dx * dx + dy * dy;
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const float px = x + 0.5f;
            const float py = y + 0.5f;
            float t = lengthSquared > 0.0f ? ((px - x0) * dx + (py - y0) * dy) / lengthSquared : 0.0f;
            t = std::clamp(t, 0.0f, 1.0f);
            const float distance = std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
            Blend(x, y, color, std::clamp(half - distance + 0.5f, 0.0f, 1.0f));
        }
    }
}

void CCanvas::VerticalGradient(int left, int top, int right, int bottom, SColor topColor, SColor bottomColor)
{
    const int span = std::max(bottom - top - 1, 1);
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y) {
        const float amount = static_cast<float>(y - top) / span;
        const SColor color{Mix(topColor.r, bottomColor.r, amount), Mix(topColor.g, bottomColor.g, amount),
                           Mix(topColor.b, bottomColor.b, amount), Mix(topColor.a, bottomColor.a, amount)};
        for (int x = std::max(left, 0); x < std::min(right, m_width); ++x) {
            Blend(x, y, color);
        }
    }
}

void CCanvas::HashedNoise(int left, int top, int right, int bottom, int amount, uint32_t seed)
{
    for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y) {
        for (int x = std::max(left, 0); x < std::min(right, m_width); ++x) {
            const int delta = static_cast<int>(HashPosition(x, y, seed) % static_cast<uint32_t>(2 * amount + 1)) - amount;
            const size_t offset = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
            for (int channel = 0; channel < 3; ++channel) {
                m_pixels[offset + channel] = static_cast<uint8_t>(std::clamp(m_pixels[offset + channel] + delta, 0, 255));
            }
        }
    }
}

void CCanvas::SoftDisc(float centerX, float centerY, float radius, SColor color)
{
    const int top = static_cast<int>(std::floor(centerY - radius));
    const int bottom = static_cast<int>(std::ceil(centerY + radius));
    const int left = static_cast<int>(std::floor(centerX - radius));
    const int right = static_cast<int>(std::ceil(centerX + radius));
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const float distance = std::hypot(x + 0.5f - centerX, y + 0.5f - centerY) / radius;
            if (distance < 1.0f) {
                const float falloff = 1.0f - distance;
                Blend(x, y, color, falloff * falloff);
            }
        }
    }
}

void CCanvas::CopyFrom(const CCanvas& source, int sourceX, int sourceY, int width, int height, int x, int y)
{
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const int fromX = sourceX + column;
            const int fromY = sourceY + row;
            if (fromX >= 0 && fromY >= 0 && fromX < source.m_width && fromY < source.m_height) {
                Set(x + column, y + row, source.GetPixel(fromX, fromY));
            }
        }
    }
}

std::vector<uint8_t> CCanvas::ExtractAlpha() const
{
    std::vector<uint8_t> alpha(m_pixels.size() / 4);
    for (size_t index = 0; index < alpha.size(); ++index) {
        alpha[index] = m_pixels[index * 4 + 3];
    }
    return alpha;
}

bool CCanvas::IsOpaque() const
{
    for (size_t index = 3; index < m_pixels.size(); index += 4) {
        if (m_pixels[index] != 255) {
            return false;
        }
    }
    return true;
}

std::vector<uint8_t> EncodeCanvasPng(const CCanvas& canvas)
{
    return SprTool::EncodePng(canvas.GetWidth(), canvas.GetHeight(), canvas.GetPixels().data(), 4, 9);
}

std::vector<uint8_t> EncodeAlphaPng(const CCanvas& canvas)
{
    const std::vector<uint8_t> alpha = canvas.ExtractAlpha();
    return SprTool::EncodePng(canvas.GetWidth(), canvas.GetHeight(), alpha.data(), 1, 9);
}

std::vector<uint8_t> EncodeCanvasJpeg(const CCanvas& canvas, int quality)
{
    jpeg_compress_struct info{};
    SJpegError error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnJpegError;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    std::vector<uint8_t> rgb(static_cast<size_t>(canvas.GetWidth()) * 3);
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        throw std::runtime_error("JPEG encoding failed");
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(canvas.GetWidth());
    info.image_height = static_cast<JDIMENSION>(canvas.GetHeight());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const std::vector<uint8_t>& pixels = canvas.GetPixels();
    while (info.next_scanline < info.image_height) {
        const size_t row = info.next_scanline;
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            const size_t from = (row * static_cast<size_t>(canvas.GetWidth()) + static_cast<size_t>(x)) * 4;
            rgb[static_cast<size_t>(x) * 3] = pixels[from];
            rgb[static_cast<size_t>(x) * 3 + 1] = pixels[from + 1];
            rgb[static_cast<size_t>(x) * 3 + 2] = pixels[from + 2];
        }
        JSAMPROW rows[1] = {rgb.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

} // namespace DemoData
