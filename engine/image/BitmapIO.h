#pragma once

#include "engine/image/PixelFormat.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Ostrel {

// Image file formats, recognised by content.
enum EImageFileFormat : int32_t
{
    ImageFormatUnknown = 0,
    ImageFormatJPEG = 1,
    ImageFormatJPEG2000 = 2,
    ImageFormatTGA = 3,
    ImageFormatDDS = 4,
    ImageFormatPSD = 5,
    ImageFormatPNG = 6,
    ImageFormatEngine = 7,
    ImageFormatPVR = 8,
};

// Decodes image files into 32-bit pixels (bytes R, G, B, A, rows top to bottom), or keeps the blocks
// of DDS and PVR files and the pixels of the engine's own format as stored. Readers report failure by
// their result, leave the object empty then, and never throw.
class CBitmapIO
{
public:
    enum ESeekOrigin : int
    {
        SeekStart = 0,
        SeekCurrent = 1,
        SeekEnd = 2,
    };

    // What the readers read through: an engine file, a window of a sprite file or a block of memory.
    class CFile
    {
    public:
        virtual ~CFile() = default;
        virtual size_t Read(void* buffer, size_t count) = 0;
        virtual size_t Write(const void* buffer, size_t count) = 0;
        virtual int64_t GetSize() = 0;
        virtual int64_t Seek(int64_t offset, int origin) = 0;
        virtual int64_t Tell() = 0;
    };

    // A file over a block of memory, either borrowed (never written to) or owned.
    class CMemoryFile final : public CFile
    {
    public:
        // An empty file that owns what is written to it.
        CMemoryFile() = default;
        // Serves the bytes without owning or changing them; they must outlive the file.
        CMemoryFile(const void* data, size_t size);
        CMemoryFile(const CMemoryFile&) = delete;
        CMemoryFile& operator=(const CMemoryFile&) = delete;

        size_t Read(void* buffer, size_t count) override;
        // Writes at the position, growing the file; a borrowed block is copied first.
        size_t Write(const void* buffer, size_t count) override;
        int64_t GetSize() override;
        // The position stays within 0 .. size.
        int64_t Seek(int64_t offset, int origin) override;
        int64_t Tell() override;

        const uint8_t* GetData() const { return m_data; }

    private:
        bool MakeOwnedCopy(size_t capacity);

        size_t m_size = 0;
        size_t m_capacity = 0;
        size_t m_position = 0;
        const uint8_t* m_data = nullptr;
        std::unique_ptr<uint8_t[]> m_ownedData;
    };

    CBitmapIO() = default;
    CBitmapIO(const CBitmapIO&) = delete;
    CBitmapIO& operator=(const CBitmapIO&) = delete;
    CBitmapIO(CBitmapIO&&) noexcept = default;
    CBitmapIO& operator=(CBitmapIO&&) noexcept = default;

    // Detects the format and runs its reader. Alpha-only mode (JPEG and PNG only; other formats are
    // refused) writes the decoded image into the alpha of the pixels already held, which must be
    // 32-bit pixels of the same size: see SetImage. alphaChannel (0..2) picks the component of a colour
    // JPEG that becomes alpha. decodeDDS and decodePVR ask for 32-bit pixels instead of the blocks.
    bool Load(CFile& file, bool alphaOnly, int32_t alphaChannel, bool decodeDDS, bool decodePVR);
    // Load over bytes that are not copied, with DDS and PVR decoded.
    bool LoadFromMemory(const void* bytes, size_t size, bool alphaOnly, int32_t alphaChannel);
    // The EImageFileFormat of the file from its first bytes; the file position is left as it was.
    static int32_t DetectFormat(CFile& file);

    // The readers, each from the file's current position.
    bool LoadJPEG(CFile& file, bool alphaOnly, int32_t alphaChannel);
    bool LoadPNG(CFile& file, bool alphaOnly);
    bool LoadTGA(CFile& file);
    bool LoadPSD(CFile& file);
    bool LoadDDS(CFile& file, bool decode);
    bool LoadPVR(CFile& file, bool decode);
    bool LoadEngineImage(CFile& file);

    // Frees the pixels: 0 x 0 in the default format.
    void Clear();
    // Takes over an image, for instance to lend it for an alpha-only load; size is the buffer's bytes.
    void SetImage(int32_t width, int32_t height, std::unique_ptr<uint8_t[]> pixels, size_t size,
                  const CPixelFormat& format);
    // Hands the pixel buffer over to the caller and leaves the object empty.
    std::unique_ptr<uint8_t[]> TakePixels();

    // Area-averaging resize into output as 32-bit pixels. False, with output emptied, for a size that is
    // not positive or too large, an empty image, or a format that cannot be converted.
    bool Resample(int32_t width, int32_t height, CBitmapIO& output) const;
    // Copies size, format and pixels.
    void CopyFrom(const CBitmapIO& source);

    int32_t GetWidth() const { return m_Width; }
    int32_t GetHeight() const { return m_Height; }
    const uint8_t* GetPixels() const { return m_Pixels.get(); }
    uint8_t* GetPixels() { return m_Pixels.get(); }
    size_t GetPixelsSize() const { return m_pixelsSize; }
    const CPixelFormat& GetFormat() const { return m_Format; }

private:
    // Replaces the pixels by an uninitialised buffer; false (and empty) when it cannot be had.
    bool AllocatePixels(int32_t width, int32_t height, size_t bytes, const CPixelFormat& format);
    // True when the object holds 32-bit pixels of exactly this size, as alpha-only loading needs.
    bool HoldsPixelsOf(int64_t width, int64_t height) const;
    bool Fail();

    int32_t m_Width = 0;
    int32_t m_Height = 0;
    std::unique_ptr<uint8_t[]> m_Pixels;
    size_t m_pixelsSize = 0;
    CPixelFormat m_Format = PixelFormatA8B8G8R8;
};

} // namespace Ostrel
