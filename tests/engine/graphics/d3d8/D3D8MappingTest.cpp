#include <gtest/gtest.h>

#include <vector>

#include "engine/graphics/d3d8/D3D8Mapping.h"
#include "engine/graphics/d3d8/GraphicsD3D8.h"

namespace Ostrel::Graphics {
namespace {

using namespace Direct3D8;

TEST(D3D8Mapping, VertexFormatsBecomeFvfCodes)
{
    struct SCase {
        int32_t format;
        DWORD fvf;
    };
    const SCase cases[] = {
        {kSpriteVertexFormat, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1},
        {kLineVertexFormat, D3DFVF_XYZ | D3DFVF_DIFFUSE},
        // The device test's format: the transformed position wins over the plain one.
        {43, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1},
        {VertexPosition | VertexNormal | VertexSpecular, D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_SPECULAR},
        {VertexTexCoord4, D3DFVF_TEX4},
        {VertexTexCoord1 | VertexTexCoord2, D3DFVF_TEX1 | D3DFVF_TEX2},
    };
    for (const SCase& item : cases) {
        EXPECT_EQ(GetFVF(item.format), item.fvf) << item.format;
    }
}

TEST(D3D8Mapping, EngineCodesMapByName)
{
    EXPECT_EQ(MapCompare(CompareLessEqual), D3DCMP_LESSEQUAL);
    EXPECT_EQ(MapCompare(CompareEqual), D3DCMP_EQUAL);
    EXPECT_EQ(MapCompare(9), 0u);
    EXPECT_EQ(MapBlendSource(BlendDestColor), D3DBLEND_DESTCOLOR);
    EXPECT_EQ(MapBlendSource(BlendSrcAlphaSaturated), D3DBLEND_SRCALPHASAT);
    EXPECT_EQ(MapBlendSource(BlendSrcColor), 0u);
    EXPECT_EQ(MapBlendDestination(BlendInvSrcColor), D3DBLEND_INVSRCCOLOR);
    EXPECT_EQ(MapBlendDestination(BlendDestColor), 0u);
    EXPECT_EQ(MapStencilOp(3), D3DSTENCILOP_INCRSAT);
    EXPECT_EQ(MapStencilOp(4), D3DSTENCILOP_REPLACE);
    EXPECT_EQ(MapStencilOp(0), 0u);
    EXPECT_EQ(MapTextureAddress(AddressClamp), D3DTADDRESS_CLAMP);
    EXPECT_EQ(MapTextureAddress(AddressMirror), D3DTADDRESS_MIRROR);
    EXPECT_EQ(MapFilter(7), D3DTEXF_NONE);
    EXPECT_EQ(MapMipFilter(FilterPoint), D3DTEXF_NONE);
    EXPECT_EQ(MapMipFilter(FilterLinear), D3DTEXF_LINEAR);
    EXPECT_EQ(MapCullMode(CullNone), D3DCULL_NONE);
    EXPECT_EQ(MapCullMode(CullCounterClockwise), D3DCULL_CCW);
    EXPECT_EQ(MapFogMode(1), D3DFOG_LINEAR);
    EXPECT_EQ(MapTextureOp(0), D3DTOP_DISABLE);
    EXPECT_EQ(MapTextureOp(2), D3DTOP_SELECTARG1);
    EXPECT_EQ(MapTextureOp(12), D3DTOP_DOTPRODUCT3);
    EXPECT_EQ(MapTextureOp(13), 0u);
    EXPECT_EQ(MapTextureArgument(4), D3DTA_DIFFUSE);
    EXPECT_EQ(MapTextureArgument(5), D3DTA_SPECULAR);
}

TEST(D3D8Mapping, FloatsBecomeBytes)
{
    // The alpha reference and colours: x 255.5, truncated, limited.
    EXPECT_EQ(PackByte(0.5f), 127u);
    EXPECT_EQ(PackByte(1.0f), 255u);
    EXPECT_EQ(PackByte(-0.1f), 0u);
    EXPECT_EQ(PackColor(1.0f, 0.0f, 0.5f, 1.0f), 0xFFFF007Fu);
    // The texture factor: rounded.
    EXPECT_EQ(FactorByte(0.5f), 128u);
    EXPECT_EQ(FactorByte(2.0f), 255u);
    EXPECT_EQ(FactorByte(-1.0f), 0u);
}

TEST(D3D8Mapping, PrimitivesStartAtTheirFirstVertex)
{
    EXPECT_EQ(MapPrimitive(PrimitiveLineList, 3).firstVertex, 6);
    EXPECT_TRUE(MapPrimitive(PrimitiveLineStrip, 3).untextured);
    EXPECT_EQ(MapPrimitive(PrimitiveTriangleList, 3).firstVertex, 9);
    EXPECT_EQ(MapPrimitive(PrimitiveTriangleFan, 3).firstVertex, 3);
    EXPECT_EQ(MapPrimitive(99, 3).type, static_cast<D3DPRIMITIVETYPE>(0));
}

TEST(D3D8Mapping, QuadRunsSplitAtTheIndexBufferCapacity)
{
    std::vector<SQuadDraw> draws;
    SplitQuadDraws(1, 5000, 2048, [&](const SQuadDraw& draw) { draws.push_back(draw); });
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].baseVertex, 4);
    EXPECT_EQ(draws[1].baseVertex, 8196);
    EXPECT_EQ(draws[2].baseVertex, 16388);
    EXPECT_EQ(draws[0].quads, 2048);
    EXPECT_EQ(draws[2].quads, 904);
}

TEST(D3D8PresentParameters, FollowTheDisplayMode)
{
    struct SCase {
        const char* name;
        bool fullscreen;
        bool verticalSync;
        bool widescreen;
        int colourBits;
        int alphaBits;
        int depthBits;
        int stencilBits;
        D3DFORMAT backBuffer;
        BOOL depthBuffer;
        D3DFORMAT depthFormat;
        D3DSWAPEFFECT swap;
        UINT interval;
    };
    const SCase cases[] = {
        {"window", false, false, false, 32, 8, 0, 0, D3DFMT_A8R8G8B8, 0, D3DFMT_UNKNOWN, D3DSWAPEFFECT_DISCARD,
         D3DPRESENT_INTERVAL_DEFAULT},
        {"16-bit fullscreen", true, true, false, 16, 0, 16, 0, D3DFMT_R5G6B5, 1, D3DFMT_D16, D3DSWAPEFFECT_DISCARD,
         D3DPRESENT_INTERVAL_DEFAULT},
        {"alpha bits win", true, false, false, 16, 8, 24, 0, D3DFMT_X8R8G8B8, 1, D3DFMT_D24X8,
         D3DSWAPEFFECT_DISCARD, D3DPRESENT_INTERVAL_IMMEDIATE},
        {"stencil", true, false, true, 32, 0, 0, 8, D3DFMT_X8R8G8B8, 1, D3DFMT_D24S8, D3DSWAPEFFECT_COPY,
         D3DPRESENT_INTERVAL_IMMEDIATE},
    };
    for (const SCase& item : cases) {
        CDisplayMode mode;
        mode.fullscreen = item.fullscreen;
        mode.verticalSync = item.verticalSync;
        mode.widescreen = item.widescreen;
        mode.colourBits = item.colourBits;
        mode.alphaBits = item.alphaBits;
        mode.depthBits = item.depthBits;
        mode.stencilBits = item.stencilBits;
        mode.displayWidth = 800;
        mode.displayHeight = 600;
        D3DPRESENT_PARAMETERS parameters{};
        CGraphics_D3D8::FillPresentParameters(parameters, mode, D3DFMT_A8R8G8B8);
        EXPECT_EQ(parameters.BackBufferWidth, 800u) << item.name;
        EXPECT_EQ(parameters.BackBufferCount, 1u) << item.name;
        EXPECT_EQ(parameters.Windowed, item.fullscreen ? 0 : 1) << item.name;
        EXPECT_EQ(parameters.BackBufferFormat, item.backBuffer) << item.name;
        EXPECT_EQ(parameters.EnableAutoDepthStencil, item.depthBuffer) << item.name;
        EXPECT_EQ(parameters.AutoDepthStencilFormat, item.depthFormat) << item.name;
        EXPECT_EQ(parameters.SwapEffect, item.swap) << item.name;
        EXPECT_EQ(parameters.FullScreen_PresentationInterval, item.interval) << item.name;
        EXPECT_EQ(parameters.hDeviceWindow, nullptr) << item.name;
    }
}

} // namespace
} // namespace Ostrel::Graphics
