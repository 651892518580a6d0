#pragma once

#include "engine/foundation/File.h"
#include "engine/foundation/RefCounted.h"
#include "engine/image/BitmapIO.h"
#include "engine/image/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Ostrel::Graphics {

// An image in memory, shared through ref_ptr: rows top to bottom without gaps, in the format its
// descriptor names (32-bit R, G, B, A unless it was loaded from a DDS or PVR file kept compressed or
// from the engine's own image format).
class CBitmap : public CReferenced, public CRefCounter<CBitmap>
{
public:
    // Lets the image readers read an engine file; the file stays the caller's.
    class CBitmapFile final : public CBitmapIO::CFile
    {
    public:
        explicit CBitmapFile(CAbstractFile& file)
            : m_file(file)
        {
        }

        size_t Read(void* buffer, size_t count) override;
        // The readers never write: nothing is written.
        size_t Write(const void* buffer, size_t count) override;
        int64_t GetSize() override;
        int64_t Seek(int64_t offset, int origin) override;
        int64_t Tell() override;

    private:
        CAbstractFile& m_file;
    };

    CBitmap() = default;

    // Replaces the pixels by width x height 32-bit pixels set to zero; the format stays. A size of
    // 2^30 pixels or more, or a negative one, throws std::bad_alloc and leaves the bitmap unchanged.
    bool Create(int32_t width, int32_t height);
    // Decodes an image file, keeping DDS and PVR blocks compressed. On failure nothing changes.
    bool Load(CAbstractFile& file);
    // Decodes a JPEG or PNG file into the alpha of the 32-bit pixels held, which must be of the same
    // size; the format stays. Any other file is refused. On failure the bitmap is left empty.
    bool LoadAlpha(CAbstractFile& file);
    // Exchanges red and blue of every 32-bit pixel and records that it did.
    void SwapRedBlue();

    // Takes over the decoded image, pixels and format, leaving the decoder empty.
    void TakeImage(CBitmapIO& image);
    // Frees the pixels; width, height and format stay.
    void FreePixels();
    // Frees the pixels and makes the size 0 x 0.
    void Clear();

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const uint8_t* GetPixels() const { return m_Pixels.get(); }
    uint8_t* GetPixels() { return m_Pixels.get(); }
    size_t GetPixelsSize() const { return m_pixelsSize; }
    const CPixelFormat& GetFormat() const { return m_Format; }
    void SetFormat(const CPixelFormat& format) { m_Format = format; }
    bool IsRedBlueSwapped() const { return m_RedBlueSwapped; }
    void SetRedBlueSwapped(bool swapped) { m_RedBlueSwapped = swapped; }

private:
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::unique_ptr<uint8_t[]> m_Pixels;
    size_t m_pixelsSize = 0;
    bool m_RedBlueSwapped = false;
    CPixelFormat m_Format = PixelFormatA8B8G8R8;
};

} // namespace Ostrel::Graphics
