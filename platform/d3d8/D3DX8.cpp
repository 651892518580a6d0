/*
 * Adjusts a texture request to what the device reports it can take before creating the texture,
 * and builds two left-handed projection matrices. The format is settled first, because whether it
 * is compressed affects how the sides are rounded, and the final sides then give the longest
 * possible mip chain. Nothing is kept between calls.
 */
#include "platform/d3d8/D3DX8.h"

#include "platform/d3d8/D3D8Device_local.h"
#include "platform/d3d8/D3D8Formats_local.h"

#include <algorithm>

namespace {

inline constexpr UINT kDefaultSide = 256;

UINT FitSide(UINT side, DWORD maximum, bool powerOfTwo, bool blocks)
{
    side = side == 0 || side == D3DX_DEFAULT ? kDefaultSide : side;
    // Limiting the side before the doubling loop also bounds that loop. With powers of two
    // required and a maximum of 2048, 300 becomes 512 and 5000 becomes 2048.
    side = std::min<UINT>(side, std::max<DWORD>(maximum, 1));
    if (powerOfTwo) {
        UINT rounded = 1;
        while (rounded < side) {
            rounded *= 2;
        }
        side = std::min<UINT>(rounded, std::max<DWORD>(maximum, 1));
    }
    // Compressed formats store blocks of 4 × 4 texels, so a side of 1 or 2 grows to 4.
    if (blocks) {
        side = (side + 3) / 4 * 4;
    }
    return side;
}

bool IsUsable(D3DFORMAT format, DWORD usage)
{
    const D3D8Substitute::SFormatInfo* info = D3D8Substitute::FindFormat(format);
    if (info == nullptr || !info->IsColour() || !D3D8Substitute::IsTextureFormatAvailable(format)) {
        return false;
    }
    // A render target must be renderable as well as sampled.
    return (usage & D3DUSAGE_RENDERTARGET) == 0 || D3D8Substitute::RenderableInternalFormat(format) != 0;
}

// The nearest format the device can take: alpha stays alpha where possible.
D3DFORMAT FitFormat(D3DFORMAT format, DWORD usage)
{
    if (IsUsable(format, usage)) {
        return format;
    }
    const D3D8Substitute::SFormatInfo* info = D3D8Substitute::FindFormat(format);
    // An unknown format counts as having alpha. Both lists hold the same six formats in different
    // orders, so alpha is dropped or added only when no format of the preferred kind is usable.
    const bool alpha = info == nullptr || info->hasAlpha;
    static const D3DFORMAT kWithAlpha[] = {D3DFMT_A8R8G8B8, D3DFMT_A4R4G4B4, D3DFMT_A1R5G5B5,
                                           D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5};
    static const D3DFORMAT kWithoutAlpha[] = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5,   D3DFMT_X1R5G5B5,
                                              D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
    for (D3DFORMAT candidate : alpha ? kWithAlpha : kWithoutAlpha) {
        if (IsUsable(candidate, usage)) {
            return candidate;
        }
    }
    return D3DFMT_UNKNOWN;
}

} // namespace

HRESULT D3DXCreateTexture(IDirect3DDevice8* device, UINT width, UINT height, UINT mipLevels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture)
{
    D3DCAPS8 caps{};
    if (device == nullptr || texture == nullptr || FAILED(device->GetDeviceCaps(&caps))) {
        return D3DERR_INVALIDCALL;
    }
    // The result can differ from the request in format and size, so code that fills the texture
    // must ask the texture for both.
    const D3DFORMAT fitted = FitFormat(format, usage);
    const D3D8Substitute::SFormatInfo* info = D3D8Substitute::FindFormat(fitted);
    if (info == nullptr) {
        return D3DERR_NOTAVAILABLE;
    }
    const bool powerOfTwo = (caps.TextureCaps & D3DPTEXTURECAPS_POW2) != 0;
    width = FitSide(width, caps.MaxTextureWidth, powerOfTwo, info->IsCompressed());
    height = FitSide(height, caps.MaxTextureHeight, powerOfTwo, info->IsCompressed());
    if ((caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) != 0) {
        width = height = std::max(width, height);
    }
    // Counts the halvings of the longer side down to 1, plus the top level: 256 × 64 gives 9.
    // Larger level requests are cut to this.
    UINT fullChain = 1;
    for (UINT side = std::max(width, height); side > 1; side /= 2) {
        ++fullChain;
    }
    const UINT levels = mipLevels == 0 || mipLevels == D3DX_DEFAULT ? fullChain : std::min(mipLevels, fullChain);
    return device->CreateTexture(width, height, levels, usage, fitted, pool, texture);
}

D3DXMATRIX* D3DXMatrixOrthoLH(D3DXMATRIX* out, float width, float height, float nearPlane, float farPlane)
{
    *out = {};
    out->m[0][0] = 2.0f / width;
    out->m[1][1] = 2.0f / height;
    out->m[2][2] = 1.0f / (farPlane - nearPlane);
    // Points are row vectors, so the offset sits in the last row. With planes 1 and 101, z = 1
    // gives 0.01 - 0.01 = 0 and z = 101 gives 1.01 - 0.01 = 1.
    out->m[3][2] = nearPlane / (nearPlane - farPlane);
    out->m[3][3] = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveOffCenterLH(D3DXMATRIX* out, float left, float right, float bottom, float top,
                                             float nearPlane, float farPlane)
{
    *out = {};
    out->m[0][0] = 2.0f * nearPlane / (right - left);
    out->m[1][1] = 2.0f * nearPlane / (top - bottom);
    out->m[2][0] = (left + right) / (left - right);
    out->m[2][1] = (top + bottom) / (bottom - top);
    out->m[2][2] = farPlane / (farPlane - nearPlane);
    // Copies the view depth into w, so the later division by w shrinks distant points.
    out->m[2][3] = 1.0f;
    out->m[3][2] = nearPlane * farPlane / (nearPlane - farPlane);
    return out;
}
