#include "engine/graphics/TextureFormatList.h"

#include <algorithm>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"

namespace Ostrel::Graphics {

namespace {

constexpr int kFormatColumns = 4;

uint32_t TotalBits(const CPixelFormat& format) noexcept
{
    return static_cast<uint32_t>(GetTotalColorBits(format));
}

uint32_t AlphaBits(const CPixelFormat& format) noexcept
{
    return static_cast<uint32_t>(format.m_ABits);
}

} // namespace

void CTextureFormatList::Add(ref_ptr<CTextureFormat> format)
{
    if (format) {
        m_formats.push_back(std::move(format));
    }
}

ref_ptr<CTextureFormat> CTextureFormatList::Get(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return m_formats[static_cast<size_t>(index)];
}

void CTextureFormatList::Log() const
{
    CLogSection section("Texture Formats", 2);
    const size_t count = m_formats.size();
    const size_t rows = (count + kFormatColumns - 1) / kFormatColumns;
    for (size_t row = 0; row < rows; ++row) {
        CString line;
        for (size_t index = row; index < count; index += rows) {
            line += FormatString("%10s ", m_formats[index]->GetName().c_str());
        }
        LogWriteLine("%s", line.c_str());
    }
}

int CTextureFormatList::Find(const CPixelFormat& request, int windowBitsPerPixel, int alphaBits) const
{
    for (size_t index = 0; index < m_formats.size(); ++index) {
        const CPixelFormat& format = m_formats[index]->GetPixelFormat();
        const bool sameDXT = request.m_Kind == PixelKindDXT && format.m_Kind == PixelKindDXT &&
                             format.m_DXTVariant == request.m_DXTVariant;
        const bool samePVRTC = request.m_Kind == PixelKindPVRTC && format.m_Kind == PixelKindPVRTC &&
                               (format.m_PVRTC4 != 0) == (request.m_PVRTC4 != 0);
        if (sameDXT || samePVRTC) {
            return static_cast<int>(index);
        }
    }
    const uint32_t wantedAlpha = static_cast<uint32_t>(alphaBits < 0 ? 8 : alphaBits);
    const int found = FindPlain(request, static_cast<uint32_t>(windowBitsPerPixel), wantedAlpha);
    if (found < 0) {
        // Only compressed formats: none of them can hold pixels of another kind.
        throw CException(kNoTextureFormatMessage);
    }
    return found;
}

int CTextureFormatList::FindPlain(const CPixelFormat& request, uint32_t windowBitsPerPixel,
                                  uint32_t alphaBits) const
{
    std::vector<int> plain;
    for (size_t index = 0; index < m_formats.size(); ++index) {
        if (m_formats[index]->GetPixelFormat().m_Kind == PixelKindPlain) {
            plain.push_back(static_cast<int>(index));
        }
    }
    const auto formatAt = [&](int index) -> const CPixelFormat& {
        return m_formats[static_cast<size_t>(index)]->GetPixelFormat();
    };
    const auto firstWhere = [&](auto predicate) {
        const auto found = std::find_if(plain.begin(), plain.end(),
                                        [&](int index) { return predicate(formatAt(index)); });
        return found == plain.end() ? -1 : *found;
    };
    // The plain format with the most alpha bits among those that pass, the first of equals.
    const auto mostAlphaWhere = [&](auto predicate) {
        int best = -1;
        for (int index : plain) {
            if (predicate(formatAt(index)) && (best < 0 || AlphaBits(formatAt(index)) > AlphaBits(formatAt(best)))) {
                best = index;
            }
        }
        return best;
    };

    int found = firstWhere([&](const CPixelFormat& format) {
        const bool fits = TotalBits(format) <= windowBitsPerPixel;
        const bool same = format.IsEqual(request) && AlphaBits(format) <= alphaBits;
        const bool alike = format.m_BitsPerPixel == request.m_BitsPerPixel && AlphaBits(format) >= AlphaBits(request);
        return fits && (same || alike);
    });
    if (found >= 0) {
        return found;
    }
    if (windowBitsPerPixel > 16) {
        found = firstWhere([&](const CPixelFormat& format) {
            return TotalBits(format) > 16 && AlphaBits(format) == alphaBits;
        });
        if (found < 0) {
            found = firstWhere([&](const CPixelFormat& format) {
                return TotalBits(format) > 16 && AlphaBits(format) > alphaBits;
            });
        }
    } else {
        found = firstWhere([&](const CPixelFormat& format) {
            return TotalBits(format) <= 16 && AlphaBits(format) == alphaBits;
        });
    }
    if (found >= 0) {
        return found;
    }
    found = mostAlphaWhere([](const CPixelFormat& format) { return TotalBits(format) >= 16; });
    if (found >= 0) {
        return found;
    }
    found = mostAlphaWhere([](const CPixelFormat& format) { return TotalBits(format) < 16; });
    if (found >= 0 && AlphaBits(formatAt(found)) > 0) {
        return found;
    }
    // None with alpha: the first with the fewest alpha bits is the first of them; -1 without any.
    return firstWhere([](const CPixelFormat& format) { return TotalBits(format) < 16; });
}

} // namespace Ostrel::Graphics
