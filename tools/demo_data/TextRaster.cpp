#include "tools/demo_data/TextRaster.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <stdexcept>

namespace DemoData {

namespace {

constexpr const char* kFaceFolder = "/usr/share/fonts/truetype/dejavu/";
constexpr std::array<const char*, 6> kFaceFiles = {"DejaVuSans.ttf",   "DejaVuSans-Bold.ttf",    "DejaVuSerif.ttf",
                                                   "DejaVuSerif-Bold.ttf", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf"};

} // namespace

std::string GetFacePath(EFace face)
{
    return std::string(kFaceFolder) + kFaceFiles[static_cast<size_t>(face)];
}

struct CTextRasterizer::SLibrary {
    FT_Library library = nullptr;
    std::array<FT_Face, 6> faces{};

    ~SLibrary()
    {
        for (FT_Face face : faces) {
            if (face != nullptr) {
                FT_Done_Face(face);
            }
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }

    FT_Face Sized(EFace which, int pixelSize)
    {
        FT_Face face = faces[static_cast<size_t>(which)];
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
            throw std::runtime_error("cannot size face '" + GetFacePath(which) + "'");
        }
        return face;
    }
};

CTextRasterizer::CTextRasterizer() : m_library(std::make_unique<SLibrary>())
{
    if (FT_Init_FreeType(&m_library->library) != 0) {
        throw std::runtime_error("FreeType does not start");
    }
    for (size_t index = 0; index < kFaceFiles.size(); ++index) {
        const std::string path = GetFacePath(static_cast<EFace>(index));
        if (FT_New_Face(m_library->library, path.c_str(), 0, &m_library->faces[index]) != 0) {
            m_library->faces[index] = nullptr;
            throw std::runtime_error("cannot read the font face '" + path +
                                     "' (Debian package fonts-dejavu-core)");
        }
    }
}

CTextRasterizer::~CTextRasterizer() = default;

SGlyphImage CTextRasterizer::RenderGlyph(EFace which, int pixelSize, char32_t character)
{
    FT_Face face = m_library->Sized(which, pixelSize);
    if (FT_Load_Char(face, character, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        throw std::runtime_error("cannot render character " + std::to_string(static_cast<uint32_t>(character)) +
                                 " of '" + GetFacePath(which) + "'");
    }
    const FT_GlyphSlot slot = face->glyph;
    SGlyphImage image;
    image.width = static_cast<int>(slot->bitmap.width);
    image.height = static_cast<int>(slot->bitmap.rows);
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    image.coverage.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        const unsigned char* row = slot->bitmap.buffer + static_cast<ptrdiff_t>(y) * slot->bitmap.pitch;
        for (int x = 0; x < image.width; ++x) {
            image.coverage[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = row[x];
        }
    }
    return image;
}

SFaceMetrics CTextRasterizer::GetMetrics(EFace which, int pixelSize)
{
    FT_Face face = m_library->Sized(which, pixelSize);
    SFaceMetrics metrics;
    metrics.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    metrics.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    return metrics;
}

int CTextRasterizer::MeasureText(EFace face, int pixelSize, const std::string& text)
{
    int width = 0;
    for (const char character : text) {
        width += RenderGlyph(face, pixelSize, static_cast<unsigned char>(character)).advance;
    }
    return width;
}

void CTextRasterizer::DrawText(CCanvas& canvas, EFace face, int pixelSize, int x, int baselineY,
                               const std::string& text, SColor color)
{
    int pen = x;
    for (const char character : text) {
        const SGlyphImage glyph = RenderGlyph(face, pixelSize, static_cast<unsigned char>(character));
        for (int row = 0; row < glyph.height; ++row) {
            for (int column = 0; column < glyph.width; ++column) {
                const uint8_t coverage =
                    glyph.coverage[static_cast<size_t>(row) * static_cast<size_t>(glyph.width) + static_cast<size_t>(column)];
                canvas.Blend(pen + glyph.left + column, baselineY - glyph.top + row, color, coverage / 255.0f);
            }
        }
        pen += glyph.advance;
    }
}

void CTextRasterizer::DrawCentredText(CCanvas& canvas, EFace face, int pixelSize, int left, int top, int right,
                                      int bottom, const std::string& text, SColor color)
{
    int size = pixelSize;
    int width = MeasureText(face, size, text);
    while (size > 6 && width > right - left - 2) {
        --size;
        width = MeasureText(face, size, text);
    }
    const SFaceMetrics metrics = GetMetrics(face, size);
    const int baseline = top + (bottom - top - metrics.ascent - metrics.descent) / 2 + metrics.ascent;
    DrawText(canvas, face, size, left + (right - left - width) / 2, baseline, text, color);
}

} // namespace DemoData
