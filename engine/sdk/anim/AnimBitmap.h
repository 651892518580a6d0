#pragma once

#include <cstdint>
#include <memory>

#include "engine/foundation/File.h"
#include "engine/foundation/RefCounted.h"
#include "engine/sdk/anim/SprProfile.h"

namespace AnimSDK {

class CSprFile;

// A bitmap of a sprite-file document: where its packed image and its separate alpha image lie in
// the file, the profile it was packed with, and the decoded image once someone decodes it.
class CAnimBitmap : public Ostrel::CReferenced {
public:
    // Width x height pixels in PixelFormatA8B8G8R8 (bytes R, G, B, A), zeroed when made.
    class CAnimImage : public Ostrel::CReferenced {
    public:
        CAnimImage(int32_t width, int32_t height);

        int32_t GetWidth() const noexcept { return m_Width; }
        int32_t GetHeight() const noexcept { return m_Height; }
        // Null when an alpha image could not be merged.
        uint8_t* GetPixels() noexcept { return m_Pixels.get(); }
        const uint8_t* GetPixels() const noexcept { return m_Pixels.get(); }
        size_t GetPixelsSize() const noexcept { return m_Pixels ? static_cast<size_t>(m_Width) * m_Height * 4 : 0; }

    private:
        friend class CAnimBitmap;

        int32_t m_Width;
        int32_t m_Height;
        std::unique_ptr<uint8_t[]> m_Pixels;
    };

    explicit CAnimBitmap(CSprFile* document) noexcept : m_document(document) {}

    // A new zeroed image; the rectangle becomes (0, 0, width, height).
    bool AllocImage(int32_t width, int32_t height);
    void ReleaseImage() noexcept { m_image.reset(); }
    // Decodes the packed image, and the alpha image when there is one, from the open sprite file.
    // Throws CException when the bitmap has no packed image or it cannot be decoded; an alpha
    // image that cannot be decoded leaves the image without pixels.
    void LoadImageFromSprFile(Ostrel::CAbstractFile& file);

    // The profile to use: the document's, or the bitmap's own copy when its stored id named none.
    void SetPrivateProfile(const CSprProfile& profile);

    CSprFile* m_document;
    CSprProfile* m_profile = nullptr;
    Ostrel::ref_ptr<CAnimImage> m_image;
    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;
    // Bytes of the packed image and of the packed alpha image, and their positions in the file.
    int32_t m_ImagePackSize = -1;
    int32_t m_alphaPackSize = -1;
    int32_t m_imagePosition = -1;
    int32_t m_alphaPosition = -1;
    int32_t m_alphaKind = -1;

private:
    std::unique_ptr<CSprProfile> m_privateProfile;
};

} // namespace AnimSDK
