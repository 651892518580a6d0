#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "D3D8TestSupport.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"
#include "tests/support/GlContext.h"

namespace Ostrel::Graphics {
namespace {

using OstrelTest::CD3D8Hooks;
using OstrelTest::CLogCapture;

class GraphicsD3D8 : public ::testing::Test {
protected:
    void SetUp() override { OSTREL_SKIP_WITHOUT_GL(); }

    void CreateGraphics(int width = 64, int height = 64)
    {
        ASSERT_TRUE(m_graphics.Create("d3d8", OstrelTest::WindowMode(width, height))) << m_log.Text();
        ASSERT_NE(m_graphics.BackEnd().GetDevice(), nullptr);
    }

    ref_ptr<CHardwareTexture_D3D8> MakeTexture(int width, int height, bool freeAfterUpload, bool mipmap = false)
    {
        ref_ptr<CBitmap> bitmap = new CBitmap;
        bitmap->Create(width, height);
        STextureDescription description;
        description.image = bitmap;
        description.freeAfterUpload = freeAfterUpload;
        description.mipmap = mipmap;
        description.name = "test";
        ref_ptr<CHardwareTexture> texture = m_graphics.CreateHardwareTexture(description);
        return ref_ptr<CHardwareTexture_D3D8>(dynamic_cast<CHardwareTexture_D3D8*>(texture.get()));
    }

    ref_ptr<CTextureFormat> FindFormat(D3DFORMAT wanted) const
    {
        for (int index = 0; index < m_graphics.GetTextureFormatCount(); ++index) {
            const auto* format = dynamic_cast<const CTextureFormat_D3D8*>(m_graphics.GetTextureFormat(index).get());
            if (format != nullptr && format->GetD3DFormat() == wanted) {
                return m_graphics.GetTextureFormat(index);
            }
        }
        return nullptr;
    }

    DWORD RenderState(D3DRENDERSTATETYPE state) const
    {
        DWORD value = 0xDEADBEEF;
        m_graphics.BackEnd().GetDevice()->GetRenderState(state, &value);
        return value;
    }

    // The pixels of a texture's top level as 0xAARRGGBB values.
    static std::vector<D3DCOLOR> ReadTexture(const CHardwareTexture_D3D8& texture)
    {
        IDirect3DSurface8* surface = nullptr;
        std::vector<D3DCOLOR> pixels;
        UINT width = 0;
        UINT height = 0;
        if (SUCCEEDED(texture.GetTexture()->GetSurfaceLevel(0, &surface))) {
            D3D8Testing::ReadSurface(surface, pixels, width, height);
            surface->Release();
        }
        return pixels;
    }

    CD3D8Hooks m_hooks;
    CLogCapture m_log;
    CGraphicsWithDevice<CGraphics_D3D8> m_graphics{nullptr, nullptr, OstrelTest::TestServices()};
};

TEST_F(GraphicsD3D8, CreatesTheDeviceAndItsSharedObjects)
{
    CreateGraphics();
    EXPECT_FALSE(m_graphics.HasNativeColorOrder());
    EXPECT_EQ(m_graphics.BackEnd().GetQuadCapacity(), 2048);
    EXPECT_NE(m_graphics.BackEnd().GetQuadIndexBuffer(), nullptr);
    EXPECT_GT(m_graphics.GetTextureFormatCount(), 0);
    EXPECT_TRUE(m_graphics.BackEnd().GetDefaultTargetD3D8()->IsDefault());
    EXPECT_EQ(m_graphics.GetActiveRenderTarget(), m_graphics.GetDefaultRenderTarget());
    int32_t pair[4] = {7, 7, 7, 7};
    m_graphics.BackEnd().GetReservedPair(pair[0], pair[1]);
    m_graphics.BackEnd().GetReservedPair2(pair[2], pair[3]);
    EXPECT_EQ(pair[0] | pair[1] | pair[2] | pair[3], 0);
    EXPECT_TRUE(m_log.Contains("Initialize Direct3D: OK"));
    EXPECT_TRUE(m_log.Contains("D3D8::CreateDevice() : S_OK"));
    EXPECT_TRUE(m_log.Contains("Pass : OK"));
    m_graphics.Destroy();
    EXPECT_EQ(m_graphics.BackEnd().GetDevice(), nullptr);
}

TEST_F(GraphicsD3D8, FailuresOfTheDeviceFailCreate)
{
    struct SCase {
        const char* name;
        void (*arrange)();
        const char* line;
    };
    const SCase cases[] = {
        {"no Direct3D", [] { D3D8Testing::FailDirect3DCreate(true); }, "Initialize Direct3D: FAILED"},
        {"no device", [] { D3D8Testing::FailCreateDevice(D3DCREATE_HARDWARE_VERTEXPROCESSING |
                                                              D3DCREATE_SOFTWARE_VERTEXPROCESSING, 2); },
         "Error : D3DCREATE_HARDWARE_VERTEXPROCESSING : "},
    };
    for (const SCase& item : cases) {
        D3D8Testing::ResetHooks();
        item.arrange();
        CGraphicsWithDevice<CGraphics_D3D8> graphics(nullptr, nullptr, OstrelTest::TestServices());
        EXPECT_FALSE(graphics.Create("d3d8", OstrelTest::WindowMode(64, 64))) << item.name;
        EXPECT_TRUE(m_log.Contains(item.line)) << item.name;
        graphics.Destroy();
    }
    D3D8Testing::ResetHooks();
    EXPECT_EQ(D3D8Testing::GetLiveObjectCount(), 0);
}

TEST_F(GraphicsD3D8, SoftwareVertexProcessingStandsInForHardware)
{
    D3D8Testing::FailCreateDevice(D3DCREATE_HARDWARE_VERTEXPROCESSING, 1);
    CreateGraphics();
    EXPECT_TRUE(m_log.Contains("Error : D3DCREATE_HARDWARE_VERTEXPROCESSING : "));
    EXPECT_TRUE(m_log.Contains("D3D8::CreateDevice() : S_OK"));
}

TEST_F(GraphicsD3D8, QuadRunsAreIndexedDrawsOfAtMostTheCapacity)
{
    CreateGraphics();
    ref_ptr<CVertexBuffer> quads =
        m_graphics.CreateVertexBuffer(5001 * 4, sizeof(SSpriteVertex), kSpriteVertexFormat, true);
    D3D8Testing::TakeDrawCalls();
    ASSERT_TRUE(m_graphics.gBeginScene());
    m_graphics.DrawPrimitives(PrimitiveQuadList, quads.get(), 1, 5000, nullptr);
    const std::vector<D3D8Testing::SDrawCall> draws = D3D8Testing::TakeDrawCalls();
    ASSERT_EQ(draws.size(), 3u);
    const UINT bases[] = {4, 8196, 16388};
    const UINT counts[] = {2048, 2048, 904};
    for (size_t index = 0; index < draws.size(); ++index) {
        EXPECT_TRUE(draws[index].indexed);
        EXPECT_EQ(draws[index].type, D3DPT_TRIANGLELIST);
        EXPECT_EQ(draws[index].baseVertexIndex, bases[index]);
        EXPECT_EQ(draws[index].start, 0u);
        EXPECT_EQ(draws[index].numVertices, counts[index] * 4);
        EXPECT_EQ(draws[index].primitiveCount, counts[index] * 2);
    }
    // Quad 1 is the triangles (4, 6, 7) and (4, 5, 6).
    BYTE* data = nullptr;
    ASSERT_TRUE(SUCCEEDED(m_graphics.BackEnd().GetQuadIndexBuffer()->Lock(0, 0, &data, D3DLOCK_READONLY)));
    const auto* indices = reinterpret_cast<const WORD*>(data);
    EXPECT_EQ(std::vector<WORD>(indices + 6, indices + 12), (std::vector<WORD>{4, 6, 7, 4, 5, 6}));
    m_graphics.BackEnd().GetQuadIndexBuffer()->Unlock();
    // One quad too many for the buffer is refused instead of read past its end.
    m_graphics.DrawPrimitives(PrimitiveQuadList, quads.get(), 2, 5000, nullptr);
    EXPECT_TRUE(D3D8Testing::TakeDrawCalls().empty());
    m_graphics.gEndScene();
}

TEST_F(GraphicsD3D8, OtherPrimitivesDrawFromTheirFirstVertex)
{
    CreateGraphics();
    ref_ptr<CVertexBuffer> lines = m_graphics.CreateVertexBuffer(16, sizeof(SLineVertex), kLineVertexFormat, true);
    ref_ptr<CIndexBuffer> indices = m_graphics.CreateIndexBuffer(Index16, 12, 0);
    D3D8Testing::TakeDrawCalls();
    ASSERT_TRUE(m_graphics.gBeginScene());
    m_graphics.DrawPrimitives(PrimitiveLineList, lines.get(), 2, 3, nullptr);
    m_graphics.DrawPrimitives(PrimitiveTriangleList, lines.get(), 1, 3, indices.get());
    m_graphics.gEndScene();
    const std::vector<D3D8Testing::SDrawCall> draws = D3D8Testing::TakeDrawCalls();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_FALSE(draws[0].indexed);
    EXPECT_EQ(draws[0].type, D3DPT_LINELIST);
    EXPECT_EQ(draws[0].start, 4u);
    EXPECT_EQ(draws[0].primitiveCount, 3u);
    EXPECT_TRUE(draws[1].indexed);
    EXPECT_EQ(draws[1].start, 3u);
    EXPECT_EQ(draws[1].numVertices, 16u);
}

TEST_F(GraphicsD3D8, MissingSourceAlphaBlendingFailsTheDriverCheck)
{
    D3D8Testing::SetCapsFilter([](D3DCAPS8& caps) { caps.SrcBlendCaps &= ~D3DPBLENDCAPS_SRCALPHA; });
    m_graphics.SetHardwareDriver(true);
    EXPECT_FALSE(m_graphics.Create("d3d8", OstrelTest::WindowMode(64, 64)));
    EXPECT_TRUE(m_log.Contains("Checking for SrcBlendCaps : SRCALPHA : FAILED"));
    EXPECT_EQ(m_graphics.BackEnd().GetDevice(), nullptr);
    m_graphics.Destroy();
    EXPECT_EQ(D3D8Testing::GetLiveObjectCount(), 0);
}

TEST_F(GraphicsD3D8, TooLittleFreeVideoMemoryFailsTheDriverCheck)
{
    SD3D8DriverServices services = OstrelTest::TestServices();
    services.readVideoMemory = [](uint32_t& total, uint32_t& free) {
        total = 64u << 20;
        free = 8u << 20;
        return true;
    };
    uint32_t report[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    CGraphicsWithDevice<CGraphics_D3D8> graphics(nullptr, nullptr, services);
    graphics.SetVideoMemoryReport(report);
    graphics.SetHardwareDriver(true);
    graphics.SetMinimumVideoMemory(16 << 20);
    EXPECT_FALSE(graphics.Create("d3d8", OstrelTest::WindowMode(64, 64)));
    EXPECT_EQ(report[1], 8u << 20);
    EXPECT_TRUE(m_log.Contains("Not enough free video memory (Free : 8388608, Minimum : 16777216, Total : 67108864)"));
    graphics.Destroy();
}

TEST_F(GraphicsD3D8, DeviceThatCannotRenderIntoAWindowGoesFullscreen)
{
    D3D8Testing::SetCapsFilter([](D3DCAPS8& caps) { caps.Caps2 &= ~D3DCAPS2_CANRENDERWINDOWED; });
    CreateGraphics();
    EXPECT_TRUE(m_graphics.GetDisplayMode().forceFullscreen);
    EXPECT_TRUE(m_graphics.GetDisplayMode().fullscreen);
    EXPECT_FALSE(m_graphics.BackEnd().GetPresentParameters().Windowed);
}

TEST_F(GraphicsD3D8, TexturesAreSquarePowersOfTwoWithinTheDeviceMaximum)
{
    D3D8Testing::SetCapsFilter([](D3DCAPS8& caps) {
        caps.MaxTextureWidth = 256;
        caps.MaxTextureHeight = 256;
    });
    CreateGraphics();
    struct SCase {
        int width;
        int height;
        int side;
        bool resized;
    };
    const SCase cases[] = {{300, 200, 256, true}, {256, 64, 256, true}, {64, 64, 64, false}, {1, 1, 1, false}};
    for (const SCase& item : cases) {
        const std::string line = "Resizing Bitmap from (" + std::to_string(item.width) + ", " +
                                 std::to_string(item.height) + ") to (" + std::to_string(item.side) + ", " +
                                 std::to_string(item.side) + ")";
        const ref_ptr<CHardwareTexture_D3D8> texture = MakeTexture(item.width, item.height, true);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetTextureWidth(), item.side) << item.width;
        EXPECT_EQ(texture->GetTextureHeight(), item.side) << item.width;
        EXPECT_EQ(m_log.Contains(line), item.resized) << line;
        // The image gave up its pixels once the texture held them.
        EXPECT_EQ(texture->GetBitmap()->GetPixels(), nullptr);
    }
}

TEST_F(GraphicsD3D8, LowerMipLevelsAverageTheLevelAbove)
{
    CreateGraphics();
    ref_ptr<CBitmap> bitmap = new CBitmap;
    bitmap->Create(64, 64);
    auto* texels = reinterpret_cast<uint32_t*>(bitmap->GetPixels());
    for (int index = 0; index < 64 * 64; ++index) {
        texels[index] = index % 64 < 32 ? 0xFFFFFFFFu : 0xFF000000u;
    }
    STextureDescription description;
    description.image = bitmap;
    description.mipmap = true;
    ref_ptr<CHardwareTexture> hardware = m_graphics.CreateHardwareTexture(description);
    IDirect3DTexture8* texture = dynamic_cast<CHardwareTexture_D3D8&>(*hardware).GetTexture();
    ASSERT_EQ(texture->GetLevelCount(), 7u);
    IDirect3DSurface8* smallest = nullptr;
    ASSERT_TRUE(SUCCEEDED(texture->GetSurfaceLevel(6, &smallest)));
    std::vector<D3DCOLOR> pixels;
    UINT width = 0;
    UINT height = 0;
    EXPECT_TRUE(D3D8Testing::ReadSurface(smallest, pixels, width, height));
    smallest->Release();
    ASSERT_EQ(pixels.size(), 1u);
    EXPECT_EQ(pixels[0], 0xFF808080u);
}

TEST_F(GraphicsD3D8, UploadConvertsTheRectangleSizeFromTheTopLeftCornerWithinBothImages)
{
    CreateGraphics();
    ref_ptr<CHardwareTexture_D3D8> texture = MakeTexture(32, 32, false);
    auto* texels = reinterpret_cast<uint32_t*>(texture->GetBitmap()->GetPixels());
    for (int index = 0; index < 32 * 32; ++index) {
        texels[index] = 0xFF00FF00u;
    }
    texture->Upload(10, 10, 20, 20);
    std::vector<D3DCOLOR> pixels = ReadTexture(*texture);
    ASSERT_EQ(pixels.size(), 32u * 32u);
    EXPECT_EQ(pixels[9 * 32 + 9], 0xFF00FF00u);
    EXPECT_EQ(pixels[0], 0xFF00FF00u);
    EXPECT_EQ(pixels[10 * 32 + 10], 0u);
    EXPECT_EQ(pixels[9 * 32 + 10], 0u);

    // A rectangle larger than the image and the texture stops at their edges.
    for (int index = 0; index < 32 * 32; ++index) {
        texels[index] = 0xFFFF0000u;
    }
    texture->Upload(0, 0, 4000, 4000);
    pixels = ReadTexture(*texture);
    EXPECT_EQ(pixels[31 * 32 + 31], 0xFF0000FFu);
}

TEST_F(GraphicsD3D8, RenderTargetsAndBuffersHaveTheirDeviceShapes)
{
    CreateGraphics();
    ref_ptr<CRenderTarget> target = m_graphics.CreateRenderTarget(100, 50, FindFormat(D3DFMT_A8R8G8B8).get());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetTextureWidth(), 128);
    EXPECT_EQ(target->GetTextureHeight(), 128);
    const SRectF used = target->GetTexCoordRect();
    EXPECT_FLOAT_EQ(used.right, 0.78125f);
    EXPECT_FLOAT_EQ(used.bottom, 0.390625f);

    for (const auto& [kind, size, format] : {std::tuple{Index16, 2048u, D3DFMT_INDEX16},
                                             std::tuple{Index32, 4096u, D3DFMT_INDEX32}}) {
        ref_ptr<CIndexBuffer> indices = m_graphics.CreateIndexBuffer(kind, 1024, 0);
        D3DINDEXBUFFER_DESC description{};
        dynamic_cast<CIndexBuffer_D3D8&>(*indices).GetBuffer()->GetDesc(&description);
        EXPECT_EQ(description.Size, size);
        EXPECT_EQ(description.Format, format);
        EXPECT_EQ(description.Pool, D3DPOOL_MANAGED);
    }

    ref_ptr<CVertexBuffer> vertices = m_graphics.CreateVertexBuffer(64, sizeof(SSpriteVertex), kSpriteVertexFormat,
                                                                    false);
    EXPECT_THROW(vertices->Lock(0, 64 * sizeof(SSpriteVertex) + 1, false), CException);
    EXPECT_THROW(vertices->Lock(-4, 4, false), CException);
    void* data = vertices->Lock(24, 24, false);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(vertices->GetLockedData(), data);
    vertices->Unlock();
    EXPECT_EQ(vertices->GetLockedData(), nullptr);
}

TEST_F(GraphicsD3D8, RenderStatesReachTheDevice)
{
    CreateGraphics();
    m_graphics.gSwitch(7, true);
    EXPECT_TRUE(m_log.Contains("D3D8::gSwitch(7) : Undefined value"));
    m_graphics.gSwitch(SwitchAlphaBlend, true);
    EXPECT_EQ(RenderState(D3DRS_ALPHABLENDENABLE), 1u);

    const float constant[4] = {1.0f, 0.5f, 0.0f, 0.0f};
    m_graphics.SetTextureStageOp(0, 3, true, 3, constant, 2, nullptr);
    EXPECT_EQ(RenderState(D3DRS_TEXTUREFACTOR), 0xFFFF8000u);
    m_graphics.SetTextureStageOp(0, 3, false, 3, constant, 3, constant + 1);
    EXPECT_EQ(RenderState(D3DRS_TEXTUREFACTOR), 0x80000000u);

    for (const auto& [reference, expected] : {std::pair{0.5f, 127u}, {1.0f, 255u}, {-0.1f, 0u}}) {
        m_graphics.SetAlphaFunc(CompareGreater, reference);
        EXPECT_EQ(RenderState(D3DRS_ALPHAREF), expected) << reference;
    }
    EXPECT_EQ(RenderState(D3DRS_ALPHAFUNC), static_cast<DWORD>(D3DCMP_GREATER));

    m_graphics.SetBlendFactors(BlendOne, BlendZero, 2);
    EXPECT_EQ(RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_ONE));
    EXPECT_EQ(RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
    m_graphics.SetColorMaterial(3);
    EXPECT_EQ(RenderState(D3DRS_DIFFUSEMATERIALSOURCE), static_cast<DWORD>(D3DMCS_COLOR1));
    EXPECT_EQ(RenderState(D3DRS_EMISSIVEMATERIALSOURCE), static_cast<DWORD>(D3DMCS_MATERIAL));
    m_graphics.SetAmbientColor(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(RenderState(D3DRS_AMBIENT), 0xFFFF0000u);

    CMatrix34 world;
    world.SetIdentity();
    world.m[0][3] = 5.0f;
    m_graphics.SetWorldMatrix(world);
    D3DMATRIX transform{};
    m_graphics.BackEnd().GetDevice()->GetTransform(D3DTS_WORLD, &transform);
    EXPECT_EQ(transform.m[3][0], 5.0f);
    EXPECT_EQ(transform.m[0][3], 0.0f);

    EXPECT_THROW(m_graphics.SetViewport(0, 0, -1, 10), CException);
}

TEST_F(GraphicsD3D8, PresentsOnlyAfterASceneAndKeepsTheFrameForRepaints)
{
    CreateGraphics();
    D3D8Testing::TakePresentCalls();
    m_graphics.gFlipBuffers();
    EXPECT_TRUE(D3D8Testing::TakePresentCalls().empty());
    ASSERT_TRUE(m_graphics.gBeginScene());
    m_graphics.SetClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    m_graphics.gClear(ClearColor);
    m_graphics.gEndScene();
    // A repaint while the game does not draw presents the same frame again.
    m_graphics.gFlipBuffers();
    m_graphics.gFlipBuffers();
    const std::vector<D3D8Testing::SPresentCall> presents = D3D8Testing::TakePresentCalls();
    ASSERT_EQ(presents.size(), 2u);
    EXPECT_FALSE(presents[1].hasSource);
    std::vector<D3DCOLOR> pixels;
    UINT width = 0;
    UINT height = 0;
    ASSERT_TRUE(D3D8Testing::ReadBackBuffer(m_graphics.BackEnd().GetDevice(), pixels, width, height));
    EXPECT_EQ(pixels[0], 0xFFFF0000u);
}

} // namespace
} // namespace Ostrel::Graphics
