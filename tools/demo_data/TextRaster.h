#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"

// Text for the generated art, rasterised with FreeType from the DejaVu faces that Debian's
// fonts-dejavu-core installs. Only the generator reads TrueType; the engine sees the bitmaps.
namespace DemoData {

enum class EFace { Sans, SansBold, Serif, SerifBold, Mono, MonoBold };

struct SGlyphImage {
    int width = 0;
    int height = 0;
    // From the pen position to the bitmap's left edge, and from the baseline up to its top.
    int left = 0;
    int top = 0;
    int advance = 0;
    // One coverage byte a pixel, rows top to bottom.
    std::vector<uint8_t> coverage;
};

struct SFaceMetrics {
    int ascent = 0;
    int descent = 0;
};

class CTextRasterizer {
public:
    // Throws std::runtime_error naming the face file that is missing or unreadable.
    CTextRasterizer();
    ~CTextRasterizer();
    CTextRasterizer(const CTextRasterizer&) = delete;
    CTextRasterizer& operator=(const CTextRasterizer&) = delete;

    SGlyphImage RenderGlyph(EFace face, int pixelSize, char32_t character);
    SFaceMetrics GetMetrics(EFace face, int pixelSize);
    int MeasureText(EFace face, int pixelSize, const std::string& text);
    // ASCII text with its baseline at `baselineY`.
    void DrawText(CCanvas& canvas, EFace face, int pixelSize, int x, int baselineY, const std::string& text,
                  SColor color);
    // Centred in the rectangle, shrunk until it fits its width.
    void DrawCentredText(CCanvas& canvas, EFace face, int pixelSize, int left, int top, int right, int bottom,
                         const std::string& text, SColor color);

private:
    struct SLibrary;
    std::unique_ptr<SLibrary> m_library;
};

// Where the faces are looked for: /usr/share/fonts/truetype/dejavu.
std::string GetFacePath(EFace face);

} // namespace DemoData
