/*
 * Turns a draw call of the software back end into plain views of target, texture, vertex and index
 * memory and passes them to SoftwareDrawPrimitives. Blend mode and pixel path are settled once per
 * call. The views own nothing: counted references hold the target, texture and bitmap until the
 * draw returns, and a lock holds the indices.
 */
#include <cstdint>

#include "engine/foundation/Log.h"
#include "engine/foundation/RefCounted.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/software/DeviceObjectsSFTW.h"
#include "engine/graphics/software/GraphicsSFTW.h"
#include "engine/graphics/software/SoftwareRaster.h"
#include "engine/graphics/software/SoftwareRasterPrimitives.h"
#include "engine/image/Bitmap.h"

namespace Ostrel::Graphics {

namespace {

// The pixels of the stage texture as the rasterisers read them; false when there are none to read.
bool ViewTexture(const CBitmap& bitmap, SSoftwareTexture& view) noexcept
{
    const int32_t width = bitmap.GetWidth();
    const int32_t height = bitmap.GetHeight();
    // The sign tests must precede the division by width. Dividing the byte size avoids an
    // overflowing width x height: a 256 x 256 bitmap passes with 262144 bytes, as 262144 / 4 / 256
    // = 256 rows.
    if (bitmap.GetPixels() == nullptr || width <= 0 || height <= 0 || bitmap.GetFormat().BytesPerPixel() != 4 ||
        bitmap.GetPixelsSize() / 4 / static_cast<size_t>(width) < static_cast<size_t>(height)) {
        return false;
    }
    view.pixels = reinterpret_cast<const uint32_t*>(bitmap.GetPixels());
    view.width = width;
    view.height = height;
    return true;
}

} // namespace

void CGraphics_SFTW::DrawPrimitives(int primitiveType, CVertexBuffer* vertexBuffer, int first, int count,
                                    CIndexBuffer* indexBuffer)
{
    // Comes before the blend fields, target and stage texture are read, so that a change it makes
    // to them counts for this draw.
    Front().ApplyRenderStates(true);
    auto* vertices = dynamic_cast<CVertexBuffer_SFTW*>(vertexBuffer);
    // The counted references keep target and texture alive for the whole draw.
    const ref_ptr<CRenderTarget_SFTW> target = m_pActiveTarget;
    if (vertices == nullptr || target == nullptr || !target->IsDrawable() || count <= 0) {
        return;
    }
    SSoftwareDrawState state;
    state.target = SSoftwareTarget{target->GetPixels(), target->GetWidth(), target->GetHeight(), target->GetPitch()};
    state.mode = SoftwareBlendMode(m_bBlendEnabled, m_SrcBlend, m_DestBlend);
    state.path = ChooseSoftwarePixelPath();

    const ref_ptr<CTexture> texture = GetStageTexture(0);
    const ref_ptr<CHardwareTexture> hardwareTexture = texture != nullptr ? texture->GetHardwareTexture() : nullptr;
    const auto* softwareTexture = dynamic_cast<const CHardwareTexture_SFTW*>(hardwareTexture.get());
    const ref_ptr<CBitmap> bitmap = softwareTexture != nullptr ? softwareTexture->GetSoftwareBitmap() : nullptr;
    // Declared outside the if because state keeps its address until the draw; a texture without
    // usable pixels does not stop the draw.
    SSoftwareTexture textureView;
    if (bitmap != nullptr && ViewTexture(*bitmap, textureView)) {
        state.texture = &textureView;
    }

    const SSoftwareVertexData vertexData{vertices->GetData(), vertices->GetVertexCount(), vertices->GetStride(),
                                         vertices->GetVertexFormat()};
    auto* indices = dynamic_cast<CIndexBuffer_SFTW*>(indexBuffer);
    SSoftwareIndexData indexData;
    if (indices != nullptr) {
        indices->Lock();
        indexData = SSoftwareIndexData{static_cast<const uint8_t*>(indices->GetLockedData()), indices->GetIndexCount(),
                                       indices->GetIndexSize()};
    }
    if (!SoftwareDrawPrimitives(state, primitiveType, vertexData, indices != nullptr ? &indexData : nullptr, first,
                                count)) {
        LogWriteLine("WARNING: DrawPrimitives(%d, %d, %d) leaves the buffer", primitiveType, first, count);
    }
    // Reached after a failed draw too, so each Lock is paired; indexData must not be used past
    // this point.
    if (indices != nullptr) {
        indices->Unlock();
    }
}

} // namespace Ostrel::Graphics
