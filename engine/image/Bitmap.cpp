/*
 * Fills an in-memory image with zeroed pixels, from a decoded file, or from a file that supplies
 * only its alpha. Decoding runs in a local CBitmapIO that reads the engine file through the
 * CBitmapFile adapter and then gives up its buffer by move, so the pixels have one owner at a
 * time. The byte size travels with the buffer and drops to zero when the buffer is freed.
 */
#include "engine/image/Bitmap.h"

#include <algorithm>
#include <climits>
#include <new>
#include <utility>

namespace Ostrel::Graphics {

namespace {

constexpr int64_t kMaxCreatedPixels = int64_t{1} << 30;

} // namespace

size_t CBitmap::CBitmapFile::Read(void* buffer, size_t count)
{
    auto* target = static_cast<uint8_t*>(buffer);
    size_t total = 0;
    // The file's Read takes an int, so a larger request is split into chunks of at most INT_MAX
    // bytes. An error and the end of the file both end the loop and show only as a short total.
    while (total < count) {
        const int chunk = static_cast<int>(std::min<size_t>(count - total, INT_MAX));
        const int read = m_file.Read(target + total, chunk);
        if (read <= 0) {
            break;
        }
        total += static_cast<size_t>(read);
    }
    return total;
}

size_t CBitmap::CBitmapFile::Write(const void*, size_t)
{
    return 0;
}

int64_t CBitmap::CBitmapFile::GetSize()
{
    return m_file.GetSize();
}

int64_t CBitmap::CBitmapFile::Seek(int64_t offset, int origin)
{
    const int64_t clamped = std::clamp<int64_t>(offset, INT_MIN, INT_MAX);
    m_file.Seek(static_cast<int>(clamped), origin);
    return m_file.Tell();
}

int64_t CBitmap::CBitmapFile::Tell()
{
    return m_file.Tell();
}

bool CBitmap::Create(int32_t width, int32_t height)
{
    // The product is formed in 64 bits, so it cannot wrap: 32768 x 32768 is exactly 2^30 and is
    // refused.
    if (width < 0 || height < 0 || static_cast<int64_t>(width) * height >= kMaxCreatedPixels) {
        throw std::bad_alloc();
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::unique_ptr<uint8_t[]> pixels = bytes > 0 ? std::make_unique<uint8_t[]>(bytes) : nullptr;
    // The members change only after the allocation, which may throw.
    m_Pixels = std::move(pixels);
    m_pixelsSize = bytes;
    m_Width = width;
    m_Height = height;
    return true;
}

bool CBitmap::Load(CAbstractFile& file)
{
    CBitmapIO image;
    CBitmapFile reader(file);
    if (!image.Load(reader, false, 0, false, false)) {
        return false;
    }
    TakeImage(image);
    return true;
}

bool CBitmap::LoadAlpha(CAbstractFile& file)
{
    // The pixels move into the decoder and come back only on success: no one is left holding a
    // pointer to a buffer the decoder has freed.
    CBitmapIO image;
    image.SetImage(m_Width, m_Height, std::move(m_Pixels), m_pixelsSize, m_Format);
    // Clear must follow SetImage, which still needs the old size. It leaves m_Format alone, so the
    // format is not copied back below.
    Clear();
    CBitmapFile reader(file);
    if (!image.Load(reader, true, 0, true, true)) {
        return false;
    }
    m_Width = image.GetWidth();
    m_Height = image.GetHeight();
    m_pixelsSize = image.GetPixelsSize();
    m_Pixels = image.TakePixels();
    return true;
}

void CBitmap::SwapRedBlue()
{
    // After FreePixels the width and height remain but m_pixelsSize is 0, so taking the smaller
    // count keeps the loop off the null buffer.
    const size_t pixelCount = std::min(m_pixelsSize / 4, static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height));
    uint8_t* pixel = m_Pixels.get();
    for (size_t i = 0; i < pixelCount; ++i, pixel += 4) {
        std::swap(pixel[0], pixel[2]);
    }
    m_RedBlueSwapped = !m_RedBlueSwapped;
}

void CBitmap::TakeImage(CBitmapIO& image)
{
    m_Width = image.GetWidth();
    m_Height = image.GetHeight();
    m_Format = image.GetFormat();
    m_pixelsSize = image.GetPixelsSize();
    // This comes last because TakePixels also resets the decoder's size and format.
    m_Pixels = image.TakePixels();
}

void CBitmap::FreePixels()
{
    m_Pixels.reset();
    m_pixelsSize = 0;
}

void CBitmap::Clear()
{
    FreePixels();
    m_Width = 0;
    m_Height = 0;
}

} // namespace Ostrel::Graphics
