/*
 * Translates the engine's integer render-state codes, vertex-format bits, colour floats and
 * primitive kinds into Direct3D 8 values. Tables for codes counted from 1 are read through
 * FromTable, where an entry's position is its code, so inserting or reordering entries changes
 * what existing codes mean. The functions keep no state and touch no device, so they can be called
 * in any order. PackColor builds on PackByte, which rounds differently from FactorByte; the two
 * are not interchangeable.
 */
#include "engine/graphics/d3d8/D3D8Mapping.h"

#include <cstddef>

#include "engine/graphics/GraphicsTypes.h"

namespace Ostrel::Graphics::Direct3D8 {

namespace {

// The value at code `index` of a table indexed from 1; 0 outside it.
template <size_t Count>
DWORD FromTable(const DWORD (&table)[Count], int index) noexcept
{
    // The lower bound is tested first, so the cast to size_t sees no negative index. With
    // kCompare, 3 reads table[2], D3DCMP_LESSEQUAL, while 0 and 9 both give 0.
    return index >= 1 && static_cast<size_t>(index) <= Count ? table[index - 1] : 0;
}

} // namespace

DWORD MapCompare(int compare) noexcept
{
    static const DWORD kCompare[] = {D3DCMP_NEVER,   D3DCMP_LESS,     D3DCMP_LESSEQUAL,    D3DCMP_EQUAL,
                                     D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_ALWAYS};
    return FromTable(kCompare, compare);
}

DWORD MapBlendSource(int factor) noexcept
{
    static const DWORD kSource[] = {D3DBLEND_ZERO,        D3DBLEND_ONE,         D3DBLEND_DESTCOLOR,
                                    D3DBLEND_INVDESTCOLOR, D3DBLEND_SRCALPHA,    D3DBLEND_INVSRCALPHA,
                                    D3DBLEND_DESTALPHA,   D3DBLEND_INVDESTALPHA, D3DBLEND_SRCALPHASAT};
    return FromTable(kSource, factor);
}

DWORD MapBlendDestination(int factor) noexcept
{
    // The zeros are placeholders that keep later codes in position: 3, 4 and 9 are accepted by
    // MapBlendSource but give 0 here, and 10 and 11 exist only for the destination.
    static const DWORD kDestination[] = {D3DBLEND_ZERO,      D3DBLEND_ONE,          0, 0,
                                         D3DBLEND_SRCALPHA,  D3DBLEND_INVSRCALPHA,  D3DBLEND_DESTALPHA,
                                         D3DBLEND_INVDESTALPHA, 0,                  D3DBLEND_SRCCOLOR,
                                         D3DBLEND_INVSRCCOLOR};
    return FromTable(kDestination, factor);
}

DWORD MapStencilOp(int operation) noexcept
{
    static const DWORD kOperations[] = {D3DSTENCILOP_KEEP,    D3DSTENCILOP_ZERO,   D3DSTENCILOP_INCRSAT,
                                        D3DSTENCILOP_REPLACE, D3DSTENCILOP_DECRSAT, D3DSTENCILOP_INVERT,
                                        D3DSTENCILOP_INCR,    D3DSTENCILOP_DECR};
    return FromTable(kOperations, operation);
}

DWORD MapTextureAddress(int mode) noexcept
{
    static const DWORD kModes[] = {D3DTADDRESS_WRAP, D3DTADDRESS_CLAMP, D3DTADDRESS_MIRROR};
    return FromTable(kModes, mode);
}

DWORD MapFilter(int filter) noexcept
{
    static const DWORD kFilters[] = {D3DTEXF_POINT, D3DTEXF_LINEAR, D3DTEXF_ANISOTROPIC};
    const DWORD mapped = FromTable(kFilters, filter);
    return mapped != 0 ? mapped : static_cast<DWORD>(D3DTEXF_NONE);
}

DWORD MapMipFilter(int filter) noexcept
{
    if (filter == 2) {
        return D3DTEXF_LINEAR;
    }
    if (filter == 3) {
        return D3DTEXF_ANISOTROPIC;
    }
    // Code 1, which MapFilter turns into point sampling, also ends here, and D3DTEXF_NONE switches
    // mipmapping off.
    return D3DTEXF_NONE;
}

DWORD MapCullMode(int mode) noexcept
{
    switch (mode) {
    case CullNone:
        return D3DCULL_NONE;
    case CullCounterClockwise:
        return D3DCULL_CCW;
    case CullClockwise:
        return D3DCULL_CW;
    default:
        // D3DCULL_NONE is 1, so 0 stays distinct from each valid cull mode.
        return 0;
    }
}

DWORD MapFogMode(int mode) noexcept
{
    static const DWORD kModes[] = {D3DFOG_LINEAR, D3DFOG_EXP, D3DFOG_EXP2};
    const DWORD mapped = FromTable(kModes, mode);
    return mapped != 0 ? mapped : static_cast<DWORD>(D3DFOG_NONE);
}

DWORD MapTextureOp(int operation) noexcept
{
    static const DWORD kOperations[] = {
        D3DTOP_DISABLE,           D3DTOP_SELECTARG1,        D3DTOP_SELECTARG1, D3DTOP_MODULATE,
        D3DTOP_MODULATE2X,        D3DTOP_MODULATE4X,        D3DTOP_ADD,        D3DTOP_ADDSIGNED,
        D3DTOP_SUBTRACT,          D3DTOP_BLENDDIFFUSEALPHA, D3DTOP_BLENDTEXTUREALPHA,
        D3DTOP_BLENDCURRENTALPHA, D3DTOP_DOTPRODUCT3};
    // This table is indexed from 0, so it cannot use FromTable. The bound 12 is the last of 13
    // entries and has to grow with the table.
    return operation >= 0 && operation <= 12 ? kOperations[operation] : 0;
}

DWORD MapTextureArgument(int kind) noexcept
{
    switch (kind) {
    case 1:
        return D3DTA_CURRENT;
    case 2:
        return D3DTA_TEXTURE;
    case 3:
        return D3DTA_TFACTOR;
    case 5:
        return D3DTA_SPECULAR;
    default:
        return D3DTA_DIFFUSE;
    }
}

DWORD GetFVF(int32_t vertexFormat) noexcept
{
    DWORD fvf = 0;
    // An FVF holds one position type, so transformed positions win when both bits are set.
    if ((vertexFormat & VertexTransformedPosition) != 0) {
        fvf |= D3DFVF_XYZRHW;
    } else if ((vertexFormat & VertexPosition) != 0) {
        fvf |= D3DFVF_XYZ;
    }
    if ((vertexFormat & VertexDiffuse) != 0) {
        fvf |= D3DFVF_DIFFUSE;
    }
    if ((vertexFormat & VertexSpecular) != 0) {
        fvf |= D3DFVF_SPECULAR;
    }
    if ((vertexFormat & VertexNormal) != 0) {
        fvf |= D3DFVF_NORMAL;
    }
    static const DWORD kTexCoords[] = {D3DFVF_TEX1, D3DFVF_TEX2, D3DFVF_TEX3, D3DFVF_TEX4};
    // The shift picks the table entry: VertexTexCoord1 << 2 selects D3DFVF_TEX3.
    for (int pair = 0; pair < 4; ++pair) {
        if ((vertexFormat & (VertexTexCoord1 << pair)) != 0) {
            fvf |= kTexCoords[pair];
        }
    }
    return fvf;
}

uint32_t FactorByte(float value) noexcept
{
    if (value >= 1.0f) {
        return 255;
    }
    // Written as a negation because comparisons with NaN are false; NaN then leaves here instead
    // of reaching the integer cast.
    if (!(value > 0.0f)) {
        return 0;
    }
    // Rounds to nearest: 0.5 gives 127.5 + 0.5, so 128.
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
}

uint32_t PackByte(float value) noexcept
{
    // Here 0.5 gives 127.75, truncated to 127, where FactorByte gives 128.
    const float scaled = value * 255.5f;
    if (!(scaled > 0.0f)) {
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<uint32_t>(scaled);
}

D3DCOLOR PackColor(float red, float green, float blue, float alpha) noexcept
{
    // For example, red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF7F00.
    return (PackByte(alpha) << 24) | (PackByte(red) << 16) | (PackByte(green) << 8) | PackByte(blue);
}

SPrimitive MapPrimitive(int primitiveType, int first) noexcept
{
    SPrimitive primitive;
    // Points, strips, fans and unknown kinds keep `first` as a vertex index; the two list kinds
    // below scale it.
    primitive.firstVertex = first;
    switch (primitiveType) {
    case PrimitivePointList:
        primitive.type = D3DPT_POINTLIST;
        break;
    case PrimitiveLineList:
        primitive.type = D3DPT_LINELIST;
        primitive.firstVertex = static_cast<int64_t>(first) * 2;
        primitive.untextured = true;
        break;
    case PrimitiveLineStrip:
        primitive.type = D3DPT_LINESTRIP;
        primitive.untextured = true;
        break;
    case PrimitiveTriangleList:
        primitive.type = D3DPT_TRIANGLELIST;
        primitive.firstVertex = static_cast<int64_t>(first) * 3;
        break;
    case PrimitiveTriangleStrip:
        primitive.type = D3DPT_TRIANGLESTRIP;
        break;
    case PrimitiveTriangleFan:
        primitive.type = D3DPT_TRIANGLEFAN;
        break;
    default:
        // An unknown kind leaves the type at 0, which is no Direct3D primitive.
        break;
    }
    return primitive;
}

} // namespace Ostrel::Graphics::Direct3D8
