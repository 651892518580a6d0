/*
 * Turns the packed bytes of a sprite file into RGBA pixels held by a CAnimBitmap. Loading reads
 * and decodes the colour image, converts it into a newly allocated CAnimImage, lets the document
 * clamp its pieces to the real size, and then merges the separate alpha image if there is one. The
 * pack sizes and positions must be set before loading.
 */
#include "engine/sdk/anim/AnimBitmap.h"

#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/image/BitmapIO.h"
#include "engine/image/ConvertPixels.h"
#include "engine/image/PixelFormat.h"
#include "engine/sdk/anim/SprDocument.h"
#include "engine/sdk/anim/SprPacked.h"

namespace AnimSDK {

namespace {

constexpr int32_t ALPHA_FROM_THIRD_COMPONENT = 2;

bool ReadPackedBytes(Ostrel::CAbstractFile& file, int32_t position, int32_t size, std::vector<uint8_t>& bytes)
{
    // Checked before the resize, so a range that fails the check never sets the buffer's size.
    if (!IsPackedRangeInFile(file, position, size)) {
        return false;
    }
    file.Seek(position, Ostrel::SEEK_ORIGIN_BEGIN);
    bytes.resize(static_cast<size_t>(size));
    int done = 0;
    // One read may give fewer bytes than asked for, so it repeats until all have come; a result of
    // 0 or less means failure.
    while (done < size) {
        const int read = file.Read(bytes.data() + done, size - done);
        if (read <= 0) {
            return false;
        }
        done += read;
    }
    return true;
}

} // namespace

// The sizes are widened before multiplying: 30000 x 30000 x 4 is 3,600,000,000, more than an
// int32_t holds.
CAnimBitmap::CAnimImage::CAnimImage(int32_t width, int32_t height)
    : m_Width(width), m_Height(height),
      m_Pixels(std::make_unique<uint8_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4))
{
}

bool CAnimBitmap::AllocImage(int32_t width, int32_t height)
{
    // Dropping the old image first avoids holding two at once on its account. If the allocation
    // throws, the bitmap has no image and keeps its old rectangle.
    m_image.reset();
    m_image = new CAnimImage(width, height);
    m_left = 0;
    m_top = 0;
    m_right = width;
    m_bottom = height;
    m_alphaKind = -1;
    return true;
}

void CAnimBitmap::SetPrivateProfile(const CSprProfile& profile)
{
    // The copy is made before the old one is freed, so the argument may be the bitmap's current
    // private profile.
    m_privateProfile = std::make_unique<CSprProfile>(profile);
    m_profile = m_privateProfile.get();
}

void CAnimBitmap::LoadImageFromSprFile(Ostrel::CAbstractFile& file)
{
    if (m_ImagePackSize <= 0 || m_imagePosition <= 0) {
        throw Ostrel::CException("AnimSDK::CAnimBitmap::LoadImageFromSprFile - m_ImagePackSize < 0");
    }
    std::vector<uint8_t> packed;
    Ostrel::CBitmapIO decoded;
    if (!ReadPackedBytes(file, m_imagePosition, m_ImagePackSize, packed) ||
        !decoded.LoadFromMemory(packed.data(), packed.size(), false, 0)) {
        throw Ostrel::CException("AnimSDK::CAnimBitmap::LoadImageFromSprFile - BitmapIO.Load Error");
    }
    const int32_t width = decoded.GetWidth();
    const int32_t height = decoded.GetHeight();
    AllocImage(width, height);
    Ostrel::ConvertPixels(width, height, decoded.GetFormat(), decoded.GetPixels(),
                          width * decoded.GetFormat().BytesPerPixel(), Ostrel::PixelFormatA8B8G8R8,
                          m_image->GetPixels(), width * 4, Ostrel::DitherNone, Ostrel::DitherNone);
    decoded.Clear();
    if (m_document != nullptr) {
        m_document->ClampPiecesToBitmap(*this, width, height);
    }

    if (m_alphaPackSize <= 0) {
        return;
    }
    // The decoder works on the image's own pixels and gives them back only when it succeeds.
    Ostrel::CBitmapIO alpha;
    // Taken before the move, because GetPixelsSize gives 0 once the pixels are gone.
    const size_t pixelsSize = m_image->GetPixelsSize();
    alpha.SetImage(m_right - m_left, m_bottom - m_top, std::move(m_image->m_Pixels), pixelsSize,
                   Ostrel::PixelFormatA8B8G8R8);
    // Failure here throws nothing: the image stays in place with null pixels, so callers must
    // check GetPixels.
    if (ReadPackedBytes(file, m_alphaPosition, m_alphaPackSize, packed) &&
        alpha.LoadFromMemory(packed.data(), packed.size(), true, ALPHA_FROM_THIRD_COMPONENT)) {
        m_image->m_Pixels = alpha.TakePixels();
    }
}

} // namespace AnimSDK
