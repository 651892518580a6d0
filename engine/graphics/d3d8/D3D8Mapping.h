#pragma once

#include <cstdint>

#include "platform/d3d8/D3D8.h"

// The engine's render-state values as Direct3D 8 takes them. Every function is a plain table so that
// the translation is checked without a device.
namespace Ostrel::Graphics::Direct3D8 {

// Compare codes 1..8 (never .. always); other codes give 0.
DWORD MapCompare(int compare) noexcept;
DWORD MapBlendSource(int factor) noexcept;
DWORD MapBlendDestination(int factor) noexcept;
// Stencil codes 1..8: keep, zero, increment (saturating), replace, decrement (saturating), invert,
// increment (wrapping), decrement (wrapping); other codes give 0.
DWORD MapStencilOp(int operation) noexcept;
// 1 wrap, 2 clamp, 3 mirror; other modes give 0.
DWORD MapTextureAddress(int mode) noexcept;
// Minification and magnification: 1 point, 2 linear, 3 anisotropic, anything else none.
DWORD MapFilter(int filter) noexcept;
// Mip filter: 2 linear, 3 anisotropic, anything else none.
DWORD MapMipFilter(int filter) noexcept;
// 0 none, 1 counter-clockwise, 2 clockwise; other modes give 0.
DWORD MapCullMode(int mode) noexcept;
// 1 linear, 2 exponential, 3 exponential squared, anything else none.
DWORD MapFogMode(int mode) noexcept;
// Texture-stage operations 0..12; above 12 (or negative) 0.
DWORD MapTextureOp(int operation) noexcept;
// Argument kinds: 1 current, 2 texture, 3 factor, 5 specular, anything else diffuse.
DWORD MapTextureArgument(int kind) noexcept;

// The FVF of an engine vertex-format bit set.
DWORD GetFVF(int32_t vertexFormat) noexcept;

// 255 at 1 or more, 0 at 0 or less (NaN too), else (value × 255 + 0.5) truncated.
uint32_t FactorByte(float value) noexcept;
// Value × 255.5, truncated and limited to 0..255 (NaN counts as 0).
uint32_t PackByte(float value) noexcept;
// 0xAARRGGBB from floats in 0..1, each packed with PackByte.
D3DCOLOR PackColor(float red, float green, float blue, float alpha) noexcept;

// The primitive and the first vertex of a draw of engine primitives. Lines draw untextured.
struct SPrimitive {
    D3DPRIMITIVETYPE type = static_cast<D3DPRIMITIVETYPE>(0);
    int64_t firstVertex = 0;
    bool untextured = false;
};
SPrimitive MapPrimitive(int primitiveType, int first) noexcept;

// One indexed draw of the quad list: the base vertex and the quads it draws.
struct SQuadDraw {
    int64_t baseVertex = 0;
    int32_t quads = 0;
};
// How `count` quads from quad `first` split into draws of at most `capacity` quads.
template <typename Visitor>
void SplitQuadDraws(int first, int count, int capacity, Visitor visit)
{
    if (capacity <= 0) {
        return;
    }
    int64_t baseVertex = static_cast<int64_t>(first) * 4;
    for (int remaining = count; remaining > 0; remaining -= capacity) {
        visit(SQuadDraw{baseVertex, remaining < capacity ? remaining : capacity});
        baseVertex += static_cast<int64_t>(capacity) * 4;
    }
}

} // namespace Ostrel::Graphics::Direct3D8
