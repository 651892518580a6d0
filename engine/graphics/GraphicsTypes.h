#pragma once

#include <cstdint>

#include "engine/foundation/DisplayMode.h"

// The values that travel through the renderer interface: the engine's own render-state enumerations
// (each back end maps them onto its platform), the vertex layouts of sprites and lines, and the
// records of lights, materials, fog and display modes.
namespace Ostrel::Graphics {

enum EBlendFactor : int32_t {
    BlendZero = 1,
    BlendOne = 2,
    BlendDestColor = 3,
    BlendInvDestColor = 4,
    BlendSrcAlpha = 5,
    BlendInvSrcAlpha = 6,
    BlendDestAlpha = 7,
    BlendInvDestAlpha = 8,
    BlendSrcAlphaSaturated = 9,
    BlendSrcColor = 10,
    BlendInvSrcColor = 11,
};

enum ECompareFunc : int32_t {
    CompareNever = 1,
    CompareLess = 2,
    CompareLessEqual = 3,
    CompareEqual = 4,
    CompareGreater = 5,
    CompareNotEqual = 6,
    CompareGreaterEqual = 7,
    CompareAlways = 8,
};

// Minification and magnification: point, linear, anisotropic. Mip: 1 none, 2 and 3 mip-mapping on.
enum ETextureFilter : int32_t {
    FilterPoint = 1,
    FilterLinear = 2,
    FilterAnisotropic = 3,
};
inline constexpr int32_t kMipFilterNone = 1;

enum ETextureAddress : int32_t {
    AddressWrap = 1,
    AddressClamp = 2,
    AddressMirror = 3,
};

enum ECullMode : int32_t {
    CullNone = 0,
    CullCounterClockwise = 1,
    CullClockwise = 2,
};

enum ESwitch : int32_t {
    SwitchDepthTest = 1,
    SwitchDepthWrite = 2,
    SwitchAlphaBlend = 3,
    SwitchLighting = 4,
    SwitchFog = 5,
    SwitchVertexColorMaterial = 8,
};
// Switch ids 0 to 10 are cached; the back ends say which of them they know.
inline constexpr int kSwitchCount = 11;

enum EClearFlags : int32_t {
    ClearColor = 1,
    ClearDepth = 2,
    ClearStencil = 4,
};

enum EPrimitiveType : int32_t {
    PrimitivePointList = 1,
    PrimitiveLineList = 2,
    PrimitiveLineStrip = 3,
    PrimitiveTriangleList = 4,
    PrimitiveTriangleStrip = 5,
    PrimitiveTriangleFan = 6,
    // Four vertices a quad, drawn as two triangles through a shared index buffer.
    PrimitiveQuadList = 7,
};

// Bit set describing the fields of one vertex, in memory order.
enum EVertexFormat : int32_t {
    VertexPosition = 0x1,
    VertexTransformedPosition = 0x2,
    VertexNormal = 0x4,
    VertexDiffuse = 0x8,
    VertexSpecular = 0x10,
    VertexTexCoord1 = 0x20,
    VertexTexCoord2 = 0x40,
    VertexTexCoord3 = 0x80,
    VertexTexCoord4 = 0x100,
};
inline constexpr int32_t kSpriteVertexFormat = VertexPosition | VertexDiffuse | VertexTexCoord1;
inline constexpr int32_t kLineVertexFormat = VertexPosition | VertexDiffuse;

// One corner of a sprite quad as the quad vertex buffer holds it.
struct SSpriteVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    // Red in the low byte when the back end keeps engine colour order, else red and blue exchanged.
    uint32_t color = 0;
    float u = 0.0f;
    float v = 0.0f;
};
static_assert(sizeof(SSpriteVertex) == 24);
inline constexpr int kVerticesPerQuad = 4;
inline constexpr int kQuadBytes = kVerticesPerQuad * static_cast<int>(sizeof(SSpriteVertex));

// One end of a line segment as the line vertex buffer holds it.
struct SLineVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;
};
static_assert(sizeof(SLineVertex) == 16);

struct SRectF {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct SRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    friend bool operator==(const SRect&, const SRect&) = default;
};

struct SLight {
    bool directional = false;
    float spotExponent = 0.0f;
    // Half-angles in radians; an outer angle of exactly pi makes a point light.
    float outerAngle = 0.0f;
    float innerAngle = 0.0f;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
    float ambient[4] = {};
    float diffuse[4] = {};
    float specular[4] = {};
    float position[3] = {};
    float direction[3] = {};
};

struct SMaterial {
    float ambient[4] = {};
    float diffuse[4] = {};
    float specular[4] = {};
    float emissive[4] = {};
    float power = 0.0f;
};

// Fog modes: 1 linear, 2 exponential, 3 exponential squared, any other value off.
struct SFog {
    int32_t mode = 0;
    float density = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

// One display mode the system offers, and the form of the desktop mode.
struct CVideoMode {
    int32_t width = 0;
    int32_t height = 0;
    // 0 when the system gives none.
    int32_t refreshRate = 0;
    int32_t bitsPerPixel = 0;
    int32_t flags = 0;
    CAspectRatio aspect;

    // The same mode: everything but the aspect, which follows from the size.
    bool IsSameMode(const CVideoMode& other) const noexcept
    {
        return width == other.width && height == other.height && refreshRate == other.refreshRate &&
               bitsPerPixel == other.bitsPerPixel && flags == other.flags;
    }
};

// Window styles as the window layer applies them.
enum EWindowStyle : uint32_t {
    WindowStylePopup = 0x1,
    WindowStyleVisible = 0x2,
    WindowStyleCaption = 0x4,
    WindowStyleSystemMenu = 0x8,
    WindowStyleMinimizeBox = 0x10,
};

enum EWindowExStyle : uint32_t {
    WindowExStyleAppWindow = 0x1,
    WindowExStyleTopmost = 0x2,
};

struct SWindowPlacement {
    SRect rect;
    uint32_t style = 0;
    uint32_t exStyle = 0;
};

} // namespace Ostrel::Graphics
