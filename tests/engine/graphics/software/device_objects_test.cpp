/*
 * Checks the objects a software device creates: textures, render targets, vertex and index
 * buffers, and texture stages. The graphics object is used without calling Create, so no window is
 * involved. Textures get most of the attention: each has a system image and a software bitmap made
 * from it, and the tests follow pixels from one to the other through creation, upload, release and
 * restore, in both colour orders. Test images use a formula that gives each byte its own value, so
 * a misplaced or stale pixel shows up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/software/GraphicsSFTW.h"
#include "engine/image/Bitmap.h"

namespace Ostrel::Graphics {
namespace {

// Width and height differ so that mixing them up would show. They also keep the byte formula below
// within range.
constexpr int kWidth = 4;
constexpr int kHeight = 3;

// Bytes R, G, B, A of the system image at (x, y) for a generation of the picture.
uint8_t Channel(int x, int y, int channel, int generation)
{
    // No two bytes of an image are equal, since x * 4 + channel stays below 16 and rows are 20
    // apart. Generation 0 ends at 55 and generation 1 runs from 100 to 155, so the two never share
    // a value and nothing wraps. Red at (1, 0) is 4 in generation 0 and 104 in generation 1.
    return static_cast<uint8_t>(generation * 100 + y * 20 + x * 4 + channel);
}

ref_ptr<CBitmap> MakeImage(int generation)
{
    ref_ptr<CBitmap> image = new CBitmap();
    image->Create(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                // Rows follow each other without padding, which the comparisons over kWidth *
                // kHeight * 4 bytes also rely on.
                image->GetPixels()[(y * kWidth + x) * 4 + channel] = Channel(x, y, channel, generation);
            }
        }
    }
    return image;
}

// The pixel of the software bitmap as bytes R, G, B, A, whatever its order.
std::vector<uint8_t> TexelRgba(const CBitmap& bitmap, int x, int y)
{
    const uint8_t* texel = bitmap.GetPixels() + (y * bitmap.GetWidth() + x) * 4;
    // The bitmap itself tells its order, so the same expectation serves textures made before and
    // after a change of order.
    if (bitmap.IsRedBlueSwapped()) {
        return {texel[2], texel[1], texel[0], texel[3]};
    }
    return {texel[0], texel[1], texel[2], texel[3]};
}

std::vector<uint8_t> ExpectedRgba(int x, int y, int generation)
{
    return {Channel(x, y, 0, generation), Channel(x, y, 1, generation), Channel(x, y, 2, generation),
            Channel(x, y, 3, generation)};
}

// Gives each test a fresh graphics object, so a native order set in one test does not carry over
// to the next.
class SoftwareDeviceObjects : public ::testing::Test {
protected:
    // The discard flag is on by default, the case where losing the system copy would matter.
    // Dithering is off so that bytes arrive unchanged apart from their order.
    ref_ptr<CHardwareTexture_SFTW> MakeTexture(const ref_ptr<CBitmap>& image, bool discardSystemCopy = true)
    {
        STextureDescription description;
        description.image = image;
        description.freeAfterUpload = discardSystemCopy;
        description.colorDither = DitherNo;
        ref_ptr<CHardwareTexture> texture = m_graphics.CreateHardwareTexture(description);
        // The second pointer shares the object with the first and keeps it alive once the local
        // one goes.
        return ref_ptr<CHardwareTexture_SFTW>(static_cast<CHardwareTexture_SFTW*>(texture.get()));
    }

    CGraphicsWithDevice<CGraphics_SFTW> m_graphics{nullptr};
};

TEST_F(SoftwareDeviceObjects, TexturesFollowTheNativeOrderBeforeAndAfterTheyAreMade)
{
    ref_ptr<CHardwareTexture_SFTW> early = MakeTexture(MakeImage(0));
    EXPECT_FALSE(early->GetSoftwareBitmap()->IsRedBlueSwapped());
    // Switching the order must also convert the texture made earlier, and the loop below holds
    // both textures to the same layout.
    m_graphics.BackEnd().SetNativeOrder(true);
    // The order is a matter for the back end alone: the graphics object above it goes on answering
    // false.
    EXPECT_FALSE(m_graphics.HasNativeColorOrder());
    ref_ptr<CHardwareTexture_SFTW> late = MakeTexture(MakeImage(0));
    for (const CHardwareTexture_SFTW* texture : {early.get(), late.get()}) {
        const CBitmap& bitmap = *texture->GetSoftwareBitmap();
        ASSERT_TRUE(bitmap.IsRedBlueSwapped());
        uint32_t word = 0;
        // Offset 4 is pixel (1, 0), with red 4 and blue 6. Exchanged, its bytes are 6, 5, 4, 7,
        // which a little-endian word shows as red in bits 16-23.
        std::memcpy(&word, bitmap.GetPixels() + 4, 4);
        EXPECT_EQ((word >> 16) & 0xFFu, Channel(1, 0, 0, 0)) << "red in bits 16-23";
        EXPECT_EQ(word & 0xFFu, Channel(1, 0, 2, 0)) << "blue in bits 0-7";
    }
}

TEST_F(SoftwareDeviceObjects, ReleaseAndRestoreBringBackTheSamePixelsEvenWithTheDiscardFlag)
{
    m_graphics.BackEnd().SetNativeOrder(true);
    ref_ptr<CBitmap> image = MakeImage(0);
    ref_ptr<CHardwareTexture_SFTW> texture = MakeTexture(image, true);
    ASSERT_NE(image->GetPixels(), nullptr) << "the system copy is what rebuilds the texture";
    const CBitmap& bitmap = *texture->GetSoftwareBitmap();
    // A copy is needed because the release below frees the pixels it would otherwise point to.
    const std::vector<uint8_t> before(bitmap.GetPixels(), bitmap.GetPixels() + kWidth * kHeight * 4);

    m_graphics.ReleaseDeviceObjects();
    // The bitmap object outlives its pixels, so the reference taken earlier stays valid and reads
    // as an empty 0 x 0 image.
    EXPECT_EQ(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetWidth(), 0);
    EXPECT_EQ(bitmap.GetHeight(), 0);

    m_graphics.RestoreDeviceObjects(false);
    ASSERT_NE(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(std::vector<uint8_t>(bitmap.GetPixels(), bitmap.GetPixels() + kWidth * kHeight * 4), before);
    EXPECT_TRUE(bitmap.IsRedBlueSwapped());
}

TEST_F(SoftwareDeviceObjects, RestoreLeavesALiveTextureAloneAndReleaseKeepsTheOnlyCopy)
{
    ref_ptr<CBitmap> image = MakeImage(0);
    ref_ptr<CHardwareTexture_SFTW> texture = MakeTexture(image);
    CBitmap& bitmap = *texture->GetSoftwareBitmap();
    // The marker goes into the software bitmap only, while the system image still holds 0 there. A
    // rebuild from the image would wipe it out, so its survival shows that Restore did nothing.
    bitmap.GetPixels()[0] = 0xEE;
    texture->Restore();
    EXPECT_EQ(bitmap.GetPixels()[0], 0xEE);

    // Someone else freed the system copy: a mode change must not lose the texture.
    image->FreePixels();
    // With the image's pixels gone there is nothing to rebuild from, so the release has to keep
    // the bitmap. The marker confirms that these are the old pixels.
    texture->ReleaseDeviceResources();
    texture->Restore();
    ASSERT_NE(bitmap.GetPixels(), nullptr);
    EXPECT_EQ(bitmap.GetPixels()[0], 0xEE);
}

TEST_F(SoftwareDeviceObjects, UploadOfTheWholeImageMatchesRestore)
{
    m_graphics.BackEnd().SetNativeOrder(true);
    ref_ptr<CBitmap> image = MakeImage(0);
    ref_ptr<CHardwareTexture_SFTW> uploaded = MakeTexture(image, false);
    ref_ptr<CBitmap> changed = MakeImage(1);
    // Writing to the image leaves the texture as it was until Upload is called. The second
    // texture, made straight from the changed picture, is the standard to compare with.
    std::memcpy(image->GetPixels(), changed->GetPixels(), kWidth * kHeight * 4);
    uploaded->Upload(0, 0, kWidth, kHeight);
    ref_ptr<CHardwareTexture_SFTW> restored = MakeTexture(changed, false);
    const CBitmap& left = *uploaded->GetSoftwareBitmap();
    const CBitmap& right = *restored->GetSoftwareBitmap();
    EXPECT_EQ(left.IsRedBlueSwapped(), right.IsRedBlueSwapped());
    EXPECT_EQ(0, std::memcmp(left.GetPixels(), right.GetPixels(), kWidth * kHeight * 4));
}

TEST_F(SoftwareDeviceObjects, UploadOfARectangleConvertsOnlyThatRectangleAtItsPlace)
{
    for (const bool native : {false, true}) {
        SCOPED_TRACE(native ? "native order" : "bitmap order");
        m_graphics.BackEnd().SetNativeOrder(native);
        ref_ptr<CBitmap> image = MakeImage(0);
        ref_ptr<CHardwareTexture_SFTW> texture = MakeTexture(image, false);
        ref_ptr<CBitmap> changed = MakeImage(1);
        std::memcpy(image->GetPixels(), changed->GetPixels(), kWidth * kHeight * 4);

        // The arguments are left, top, right and bottom, the last two exclusive, so only (1, 1)
        // and (2, 1) are converted. The whole image has changed by now, so a wider copy would
        // show: red at (1, 1) becomes 124 while red at (0, 1) stays 20.
        texture->Upload(1, 1, 3, 2);
        const CBitmap& bitmap = *texture->GetSoftwareBitmap();
        EXPECT_EQ(bitmap.IsRedBlueSwapped(), native);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= 1 && x < 3 && y == 1;
                EXPECT_EQ(TexelRgba(bitmap, x, y), ExpectedRgba(x, y, inside ? 1 : 0)) << x << "," << y;
            }
        }
        // A rectangle reaching past the image is cut to it.
        texture->Upload(-5, -5, 100, 100);
        // The far corner (3, 2) was outside the first rectangle. Its red goes from 52 to 152 only
        // if the cut rectangle still reaches the last row and column.
        EXPECT_EQ(TexelRgba(bitmap, kWidth - 1, kHeight - 1), ExpectedRgba(kWidth - 1, kHeight - 1, 1));
    }
}

TEST_F(SoftwareDeviceObjects, RenderTargetsRecordTheirSizeAndPitch)
{
    ref_ptr<CRenderTarget> target = m_graphics.CreateRenderTarget(30, 20, nullptr);
    ASSERT_NE(target, nullptr);
    const auto* software = static_cast<const CRenderTarget_SFTW*>(target.get());
    EXPECT_TRUE(software->IsDrawable());
    EXPECT_FALSE(software->IsBorrowed());
    EXPECT_EQ(software->GetWidth(), 30);
    EXPECT_EQ(software->GetHeight(), 20);
    // 30 pixels of 4 bytes each.
    EXPECT_EQ(software->GetPitch(), 120);
    const SRectF texCoords = target->GetTexCoordRect();
    // A right and bottom edge of 1 means the picture fills its surface, with no rounding up of 30
    // x 20 to a larger size.
    EXPECT_EQ(texCoords.right, 1.0f);
    EXPECT_EQ(texCoords.bottom, 1.0f);

    EXPECT_EQ(m_graphics.CreateRenderTarget(0, 20, nullptr), nullptr);
    // A zero size answers null, but a size that cannot be allocated throws: 32768 x 32768 pixels
    // of 4 bytes come to 4 GiB.
    EXPECT_THROW(m_graphics.CreateRenderTarget(1 << 15, 1 << 15, nullptr), std::bad_alloc);

    m_graphics.SetActiveRenderTarget(target.get());
    EXPECT_EQ(m_graphics.BackEnd().GetActiveTarget(), software);
    m_graphics.SetActiveRenderTarget(nullptr);
    // Null does not leave the device without a target; it selects the default one.
    EXPECT_EQ(m_graphics.GetActiveRenderTarget(), m_graphics.GetDefaultRenderTarget());
}

TEST_F(SoftwareDeviceObjects, BuffersHandOutOnlyTheirOwnBytes)
{
    // Four vertices of 24 bytes make a buffer of 96 bytes, the limit for the locks below.
    ref_ptr<CVertexBuffer> vertices = m_graphics.CreateVertexBuffer(4, 24, 0x49, true);
    auto* base = static_cast<uint8_t*>(vertices->Lock(0, 96, true));
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(vertices->GetLockedData(), base);
    vertices->Unlock();
    EXPECT_EQ(vertices->GetLockedData(), nullptr);
    // Offset and size are in bytes, and 24 + 72 ends exactly at 96, which is allowed. Starting at
    // 48 the same size would end at 120 and gives null, as does a negative offset.
    EXPECT_EQ(vertices->Lock(24, 72, false), base + 24);
    vertices->Unlock();
    EXPECT_EQ(vertices->Lock(48, 72, false), nullptr) << "past the end";
    EXPECT_EQ(vertices->Lock(-4, 8, false), nullptr);

    ref_ptr<CIndexBuffer> shortIndices = m_graphics.CreateIndexBuffer(Index16, 6, 0);
    ref_ptr<CIndexBuffer> longIndices = m_graphics.CreateIndexBuffer(Index32, 6, 0);
    EXPECT_EQ(shortIndices->GetIndexSize(), 2);
    EXPECT_EQ(longIndices->GetIndexSize(), 4);
    EXPECT_TRUE(shortIndices->Lock());
    EXPECT_NE(shortIndices->GetLockedData(), nullptr);
    shortIndices->Unlock();
}

TEST_F(SoftwareDeviceObjects, TextureStagesKeepTheirTexturesAlive)
{
    ref_ptr<CTexture> texture = new CTexture(MakeTexture(MakeImage(0)), nullptr);
    weak_ref_ptr<CTexture> watch = texture;
    m_graphics.SetTextures(0, texture.get());
    // From here the stage holds the only reference. The weak pointer can look at the texture
    // without keeping it alive, so clearing the stage has to destroy it.
    texture.reset();
    ASSERT_TRUE(watch.IsAlive());
    EXPECT_EQ(m_graphics.BackEnd().GetStageTexture(0), watch.get());
    m_graphics.SetTextures(0, nullptr);
    EXPECT_FALSE(watch.IsAlive());
    EXPECT_EQ(m_graphics.BackEnd().GetStageTexture(0), nullptr);
}

} // namespace
} // namespace Ostrel::Graphics
