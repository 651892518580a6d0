#pragma once

#include <cstdint>

// Render-state codes as OpenGL takes them, for the OpenGL back end and the Direct3D 8 substitute,
// and the driver checks that need no context. The codes are the renderer's own numbers, so the
// OpenGL back end passes its states through unchanged and the substitute maps Direct3D's values
// onto them. GL enums come back as plain integers so that this header does not pull in the GL
// headers.
namespace Ostrel::Platform::GL {

enum EBlendCode : int32_t { BlendZero = 1, BlendOne, BlendDestColor, BlendInvDestColor, BlendSrcAlpha, BlendInvSrcAlpha,
                            BlendDestAlpha, BlendInvDestAlpha, BlendSrcAlphaSaturated, BlendSrcColor, BlendInvSrcColor };
enum ECompareCode : int32_t { CompareNever = 1, CompareLess, CompareLessEqual, CompareEqual, CompareGreater,
                              CompareNotEqual, CompareGreaterEqual, CompareAlways };
enum EFilterCode : int32_t { FilterPoint = 1, FilterLinear, FilterAnisotropic };
inline constexpr int32_t kMipFilterNone = 1;
enum EAddressCode : int32_t { AddressWrap = 1, AddressClamp, AddressMirror };
enum ECullCode : int32_t { CullNone = 0, CullCounterClockwise, CullClockwise };
enum EStencilCode : int32_t { StencilKeep = 1, StencilZero, StencilIncrementSaturated, StencilReplace,
                              StencilDecrementSaturated, StencilInvert, StencilIncrement, StencilDecrement };
enum EPrimitiveCode : int32_t { PrimitivePointList = 1, PrimitiveLineList, PrimitiveLineStrip, PrimitiveTriangleList,
                                PrimitiveTriangleStrip, PrimitiveTriangleFan, PrimitiveQuadList };

// Compare codes 1..8; other codes give 0.
uint32_t MapCompare(int compare) noexcept;
uint32_t MapBlendSource(int factor) noexcept;
uint32_t MapBlendDestination(int factor) noexcept;
// Stencil codes outside 1..8 keep.
uint32_t MapStencilOp(int operation) noexcept;
// Wrap repeats, mirror repeats mirrored, anything else clamps to the edge.
uint32_t MapTextureAddress(int mode) noexcept;
// Minification: mip 2 or 3 selects a mip-mapped filter by min (point or linear) and mag (the mip
// level choice); a min or mag outside 1..3 gives nearest. Magnification is nearest or linear only.
uint32_t MapMinFilter(int minFilter, int magFilter, int mipFilter) noexcept;
uint32_t MapMagFilter(int magFilter) noexcept;
// The cull face for a cull mode and the winding of front faces; 0 for mode 0 (culling off).
uint32_t MapCullFace(int mode, uint32_t frontFace) noexcept;

struct SDrawRange {
    uint32_t mode = 0;
    int64_t firstVertex = 0;
    int64_t vertexCount = 0;
    // Lines are drawn without texture.
    bool untextured = false;
};
// The GL primitive and the vertices (or indices) a draw of `count` primitives from `first` uses.
SDrawRange MapPrimitives(int primitiveType, int first, int count) noexcept;

// True when each of `count` indices from `first` (16-bit when `indexSize` is 2, else 32-bit) names
// one of `vertexCount` vertices: drawing from client memory reads every vertex an index names.
bool AreIndicesWithin(const uint8_t* indices, int32_t indexSize, int64_t first, int64_t count,
                      int64_t vertexCount) noexcept;

// False for a "%d.%d" version below 1.3; a string that does not start with two numbers passes.
bool IsDriverVersionSupported(const char* version) noexcept;

} // namespace Ostrel::Platform::GL
