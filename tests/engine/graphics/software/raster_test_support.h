/*
 * Supplies the rasteriser tests with pixel memory that they can inspect word by word. A test
 * passes the View of a target and of a texture to the rasteriser, then reads the target back
 * through At, CoverageMap and GuardsIntact. Because texel values encode their own column and row,
 * a pixel shows which texel it was drawn from.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/software/SoftwareRaster.h"

// In-memory targets and textures for the rasteriser tests. A target row is followed by guard words
// that no drawing may touch, so that a rasteriser using the wrong pitch or width shows at once.
namespace Ostrel::Graphics::RasterTest {

inline constexpr uint32_t kBackground = 0x11223344u;
inline constexpr uint32_t kGuard = 0xDEADBEEFu;
inline constexpr int32_t kGuardWords = 3;

class CTestTarget {
public:
    CTestTarget(int32_t width, int32_t height, uint32_t fill = kBackground)
        : m_width(width), m_height(height), m_words(static_cast<size_t>((width + kGuardWords) * height), kGuard)
    {
        // The storage starts out as guard words throughout; Fill then overwrites just the visible
        // pixels.
        Fill(fill);
    }

    SSoftwareTarget View()
    {
        // The pitch is in bytes and counts the guard words: 28 for a target 4 pixels wide. The
        // view borrows the storage, so the target must outlive it.
        return SSoftwareTarget{reinterpret_cast<uint8_t*>(m_words.data()), m_width, m_height,
                               (m_width + kGuardWords) * 4};
    }

    void Fill(uint32_t value)
    {
        for (int32_t y = 0; y < m_height; ++y) {
            for (int32_t x = 0; x < m_width; ++x) {
                At(x, y) = value;
            }
        }
    }

    // There is no range check, and x equal to the width reaches the first guard word.
    uint32_t& At(int32_t x, int32_t y) { return m_words[static_cast<size_t>(y * (m_width + kGuardWords) + x)]; }

    bool GuardsIntact() const
    {
        for (int32_t y = 0; y < m_height; ++y) {
            for (int32_t g = 0; g < kGuardWords; ++g) {
                // With a 4-pixel row, a rasteriser that took the pitch as 16 bytes would start row
                // 1 at word 4, which is a guard.
                if (m_words[static_cast<size_t>(y * (m_width + kGuardWords) + m_width + g)] != kGuard) {
                    return false;
                }
            }
        }
        return true;
    }

    // One character a pixel, rows separated by '|': '.' for the background, '#' for anything else.
    std::string CoverageMap()
    {
        std::string map;
        for (int32_t y = 0; y < m_height; ++y) {
            for (int32_t x = 0; x < m_width; ++x) {
                // A pixel drawn in exactly the background value counts as untouched, so test
                // colours must differ from it. The opaque texels do, as their top byte is 0xFF and
                // not 0x11.
                map += At(x, y) == kBackground ? '.' : '#';
            }
            map += y + 1 < m_height ? "|" : "";
        }
        return map;
    }

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint32_t> m_words;
};

// Every texel is distinct and opaque: 0xFF000000 | row << 8 | column.
class CTestTexture {
public:
    CTestTexture(int32_t width, int32_t height) : m_width(width), m_height(height)
    {
        m_texels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                m_texels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = Texel(x, y);
            }
        }
    }

    static uint32_t Texel(int32_t column, int32_t row)
    {
        // Columns must stay below 256 to keep texels distinct. Larger rows carry into the third
        // byte: row 5000 is 0x1388 and gives 0xFF138800.
        return 0xFF000000u | (static_cast<uint32_t>(row) << 8) | static_cast<uint32_t>(column);
    }

    SSoftwareTexture View() const { return SSoftwareTexture{m_texels.data(), m_width, m_height}; }
    // Texels may be overwritten, but the vector must keep its size, because View reports the
    // stored width and height.
    std::vector<uint32_t>& Texels() { return m_texels; }

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint32_t> m_texels;
};

inline const char* PathName(ESoftwarePixelPath path)
{
    return path == ESoftwarePixelPath::Packed ? "Packed" : "Table";
}

} // namespace Ostrel::Graphics::RasterTest
