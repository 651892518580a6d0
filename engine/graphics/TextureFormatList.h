#pragma once

#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/graphics/TextureFormat.h"
#include "engine/image/PixelFormat.h"

// The texture formats a back end offers, in the order it listed them, and the choice of one for a
// requested pixel format.
namespace Ostrel::Graphics {

inline constexpr const char* kNoTextureFormatMessage = "ERROR: Could not adjust right texture format!";

class CTextureFormatList {
public:
    // A null format is not added.
    void Add(ref_ptr<CTextureFormat> format);
    void Clear() noexcept { m_formats.clear(); }
    int GetCount() const noexcept { return static_cast<int>(m_formats.size()); }
    // The format at the index, or null.
    ref_ptr<CTextureFormat> Get(int index) const;
    // The names in columns of four.
    void Log() const;
    // The index of the format for the request: the same compressed kind, else the best plain format
    // for the window's depth and the alpha bits (-1 asks for 8). Throws kNoTextureFormatMessage when
    // none fits.
    int Find(const CPixelFormat& request, int windowBitsPerPixel, int alphaBits) const;

private:
    int FindPlain(const CPixelFormat& request, uint32_t windowBitsPerPixel, uint32_t alphaBits) const;

    std::vector<ref_ptr<CTextureFormat>> m_formats;
};

} // namespace Ostrel::Graphics
