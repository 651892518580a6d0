/*
 * Draws small scenes through a Direct3D 8 device and compares the pixels read back with colours
 * worked out by hand, or with a second drawing of the same triangles. Tests built on D3D8Rendering
 * set the states they need, clear, draw and read the back buffer; its helpers turn vertex arrays
 * and texel bytes into device resources and unbind them after the draw. D3D8IndexedQuads adds a
 * shared buffer of three blended quads and an index buffer, so that an indexed frame can be held
 * against the same triangles without indices. Return codes are checked along the way, since a
 * failed call would make the pixel comparison meaningless.
 */
#include "D3D8Fixture.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "platform/d3d8/D3DX8.h"

namespace {

// A vertex already in screen space: Direct3D applies no transform to it. The members must stay in
// the order the FVF code implies, position and rhw before the colour, because the struct is copied
// into the buffer byte for byte.
struct SScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE;

// A vertex that goes through the world, view and projection transforms. As above, the member order
// is the FVF's memory layout: position, diffuse colour, then one pair of texture coordinates.
struct STexturedVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kTexturedFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;

class D3D8Rendering : public CD3D8Fixture {
protected:
    // Fills a vertex buffer with the vertices and draws them as a triangle strip.
    template <class Vertex, size_t Count>
    void DrawStrip(const Vertex (&vertices)[Count], DWORD fvf)
    {
        // The ASSERT macros return from the enclosing function, which must therefore be void. They
        // end this helper, not the test that called it.
        IDirect3DVertexBuffer8* buffer = nullptr;
        ASSERT_EQ(m_device->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &buffer),
                  D3D_OK);
        BYTE* data = nullptr;
        ASSERT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        // The array is passed by reference, so sizeof gives the whole array and not a pointer:
        // four SScreenVertex of 20 bytes copy 80 bytes.
        std::memcpy(data, vertices, sizeof vertices);
        ASSERT_EQ(buffer->Unlock(), D3D_OK);
        // Direct3D 8 takes an FVF code in place of a shader handle, which selects the
        // fixed-function pipeline for this vertex layout.
        EXPECT_EQ(m_device->SetVertexShader(fvf), D3D_OK);
        EXPECT_EQ(m_device->SetStreamSource(0, buffer, sizeof(Vertex)), D3D_OK);
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        // A strip has two triangles fewer than vertices: four corners make 2 triangles, and the
        // three vertices of the culling test make 1.
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, Count - 2), D3D_OK);
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        // A bound stream holds a reference to its buffer. Unbinding first lets the Release below
        // give up the last one, so that no buffer outlives its draw.
        EXPECT_EQ(m_device->SetStreamSource(0, nullptr, 0), D3D_OK);
        buffer->Release();
    }

    // The engine's screen projection: pixel coordinates from the top-left corner, shifted by half
    // a pixel so that texel centres fall on Direct3D's pixel centres.
    void SetScreenProjection()
    {
        // For x = 8 the result is 2 * 8 / w - 1 - 1 / w = 15 / w - 1, which the viewport maps to
        // 7.5. An edge at 8 thus lies halfway between the centres of pixels 7 and 8, and pixel 8
        // is the first one covered. In the same way y = 4 lands on 3.5.
        const float w = static_cast<float>(kWidth);
        const float h = static_cast<float>(kHeight);
        D3DMATRIX projection{};
        projection.m[0][0] = 2.0f / w;
        // Negative because y grows downwards in pixels but upwards in clip space.
        projection.m[1][1] = -2.0f / h;
        projection.m[2][2] = 1.0f;
        // Direct3D multiplies row vectors from the left, so the translation sits in the fourth
        // row, not in the fourth column.
        projection.m[3][0] = (2.0f / w) * (-w / 2.0f - 0.5f);
        projection.m[3][1] = (-2.0f / h) * (-h / 2.0f - 0.5f);
        projection.m[3][3] = 1.0f;
        EXPECT_EQ(m_device->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
        // Lighting is on by default, and these vertices have no normals to light. With it off the
        // vertex colour goes through as written.
        EXPECT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
        // Several tests clear the colour target alone; without the depth test, what the depth
        // buffer holds cannot affect them.
        EXPECT_EQ(m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE), D3D_OK);
    }

    // Makes a texture with a single level and fills it from tightly packed rows of rowBytes bytes.
    // The caller owns the result and must release it. Since the function returns a value it can't
    // use ASSERT macros, so a failed creation is recorded and reported as null, which callers
    // check for.
    IDirect3DTexture8* MakeTexture(D3DFORMAT format, UINT width, UINT height, const void* pixels, size_t rowBytes)
    {
        IDirect3DTexture8* texture = nullptr;
        EXPECT_EQ(m_device->CreateTexture(width, height, 1, 0, format, D3DPOOL_MANAGED, &texture), D3D_OK);
        if (texture == nullptr) {
            return nullptr;
        }
        D3DLOCKED_RECT locked{};
        EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
        for (UINT row = 0; row < height; ++row) {
            // The pitch of a locked texture may be larger than a packed row, so the destination
            // steps by Pitch and the source by rowBytes. A single copy of the whole block would
            // shear the image wherever the two differ.
            std::memcpy(static_cast<BYTE*>(locked.pBits) + row * locked.Pitch,
                        static_cast<const BYTE*>(pixels) + row * rowBytes, rowBytes);
        }
        EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
        return texture;
    }

    // Stretches the whole texture over the rectangle, given in pixels once SetScreenProjection has
    // been called. The white vertex colour leaves texels unchanged when the stage multiplies the
    // two.
    void DrawTexturedQuad(IDirect3DTexture8* texture, float left, float top, float right, float bottom)
    {
        // Top left, top right, bottom left, bottom right: the first triangle runs clockwise, so
        // the quad survives the default cull mode.
        const STexturedVertex quad[] = {{left, top, 0.5f, 0xFFFFFFFF, 0.0f, 0.0f},
                                        {right, top, 0.5f, 0xFFFFFFFF, 1.0f, 0.0f},
                                        {left, bottom, 0.5f, 0xFFFFFFFF, 0.0f, 1.0f},
                                        {right, bottom, 0.5f, 0xFFFFFFFF, 1.0f, 1.0f}};
        EXPECT_EQ(m_device->SetTexture(0, texture), D3D_OK);
        DrawStrip(quad, kTexturedFvf);
        // Drops the device's reference, so that the caller's Release is the last, and keeps the
        // texture out of later draws.
        EXPECT_EQ(m_device->SetTexture(0, nullptr), D3D_OK);
    }
};

// Direct3D puts pixel centres on integer coordinates: a quad from 4.4 to 8.4 covers the centres
// 5..8, where OpenGL's convention would give 4..7. Row 0 of the back buffer is the top row.
TEST_F(D3D8Rendering, ScreenQuadCoversTheDirect3DPixelCentres)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF102030, 1.0f, 0), D3D_OK);
    // An empty block: the whole frame must have the background colour before anything is drawn.
    ExpectBlock(ReadBack(), 0, 0, 0, 0, 0, 0xFF102030);

    const D3DCOLOR red = 0xFFFF0000;
    // With rhw at 1 the positions are used as they stand, and the fractions decide which pixel
    // centres lie inside.
    const SScreenVertex quad[] = {{4.4f, 1.4f, 0.0f, 1.0f, red},
                                  {8.4f, 1.4f, 0.0f, 1.0f, red},
                                  {4.4f, 3.4f, 0.0f, 1.0f, red},
                                  {8.4f, 3.4f, 0.0f, 1.0f, red}};
    EXPECT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
    DrawStrip(quad, kScreenFvf);
    // The right and bottom ends are exclusive. Vertically 1.4 to 3.4 covers the centres 2 and 3,
    // so the block runs from (5, 2) up to, but not including, (9, 4).
    ExpectBlock(ReadBack(), 5, 2, 9, 4, red, 0xFF102030);
}

// Through the engine's projection a 4 × 4 texture drawn at 4 × 4 pixels maps texel to pixel,
// its first row at the top, its bytes read as B, G, R, A.
TEST_F(D3D8Rendering, TexelsMapOneToOneThroughTheScreenProjection)
{
    SetScreenProjection();
    uint8_t texels[4][4][4];
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Blue follows the column and green the row, so no two texels are equal and a flipped,
            // swapped or shifted image fails. The texel at x = 3, y = 2 holds the bytes 48, 32,
            // 205, 255 and must read back as 0xFFCD2030.
            texels[y][x][0] = static_cast<uint8_t>(16 * x);       // blue
            texels[y][x][1] = static_cast<uint8_t>(16 * y);       // green
            texels[y][x][2] = static_cast<uint8_t>(200 + x + y);  // red
            texels[y][x][3] = 0xFF;
        }
    }
    IDirect3DTexture8* texture = MakeTexture(D3DFMT_A8R8G8B8, 4, 4, texels, sizeof texels[0]);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
    DrawTexturedQuad(texture, 8.0f, 4.0f, 12.0f, 8.0f);
    const std::vector<D3DCOLOR> pixels = ReadBack();
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const D3DCOLOR expected = 0xFF000000u | (static_cast<D3DCOLOR>(200 + x + y) << 16) |
                                      static_cast<D3DCOLOR>(16 * y) << 8 | static_cast<D3DCOLOR>(16 * x);
            // The quad's top-left corner is at (8, 4), so texel (x, y) is expected in column 8 + x
            // of row 4 + y.
            EXPECT_EQ(pixels[(4 + y) * kWidth + 8 + x], expected) << "texel " << x << ", " << y;
        }
    }
    // The pixels just above and just left of the quad's first one stay background, so the
    // half-pixel shift has not spread the quad over its edge.
    EXPECT_EQ(pixels[3 * kWidth + 8], 0xFF000000u);
    EXPECT_EQ(pixels[4 * kWidth + 7], 0xFF000000u);
    texture->Release();
}

// Each texture format's memory layout reaches the screen as the colour it means.
TEST_F(D3D8Rendering, TextureFormatsDecodeAsDirect3DDefinesThem)
{
    // One texel in a given format. Its size in bytes also serves as the row length, as the texture
    // is 1 × 1; for the 2-byte formats the rest of the array is unused.
    struct SCase {
        D3DFORMAT format;
        size_t size;
        uint8_t bytes[4];
        D3DCOLOR expected;
    };
    // The 16-bit texels are stored low byte first. {0x00, 0xF8} is 0xF800, the five red bits of
    // R5G6B5; {0xE0, 0x07} is 0x07E0, its six green bits. {0x1F, 0x80} is 0x801F, the alpha bit
    // and full blue. {0xF0, 0xF0} is 0xF0F0, full alpha and green in A4R4G4B4. The X8 case has 0
    // in its unused byte and must still read as opaque.
    const SCase cases[] = {
        {D3DFMT_A8R8G8B8, 4, {0x30, 0x20, 0x10, 0xFF}, 0xFF102030},
        {D3DFMT_X8R8G8B8, 4, {0x30, 0x20, 0x10, 0x00}, 0xFF102030},
        {D3DFMT_R5G6B5, 2, {0x00, 0xF8}, 0xFFFF0000},
        {D3DFMT_R5G6B5, 2, {0xE0, 0x07}, 0xFF00FF00},
        {D3DFMT_A1R5G5B5, 2, {0x1F, 0x80}, 0xFF0000FF},
        {D3DFMT_A4R4G4B4, 2, {0xF0, 0xF0}, 0xFF00FF00},
    };
    SetScreenProjection();
    for (const SCase& testCase : cases) {
        IDirect3DTexture8* texture = MakeTexture(testCase.format, 1, 1, testCase.bytes, testCase.size);
        ASSERT_NE(texture, nullptr);
        ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0), D3D_OK);
        DrawTexturedQuad(texture, 0.0f, 0.0f, 2.0f, 2.0f);
        // Pixel (1, 1) lies inside the 2 × 2 quad that the single texel is stretched over.
        EXPECT_EQ(ReadBack()[kWidth + 1], testCase.expected) << "format " << testCase.format;
        texture->Release();
    }
}

// The sprite path: vertex colour times the stage's texture (white when none is set), blended by
// source alpha over the background.
TEST_F(D3D8Rendering, VertexAlphaBlendsOverTheBackground)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0), D3D_OK);
    SetScreenProjection();
    EXPECT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1), D3D_OK);
    EXPECT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
    EXPECT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
    // Multiplies the stage's first alpha argument, the texture unless set otherwise, by the vertex
    // alpha. With no texture the factor is 1, so 0x80 reaches the blend unchanged.
    EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE), D3D_OK);
    EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
    // A later stage that would read its missing texture ends the cascade instead.
    EXPECT_EQ(m_device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE), D3D_OK);
    EXPECT_EQ(m_device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_DIFFUSE), D3D_OK);
    EXPECT_EQ(m_device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1), D3D_OK);
    // An alpha of 0x80 is 128 / 255. Over opaque blue the blend gives red 255 * 128 / 255 = 128
    // and blue 255 * 127 / 255 = 127. The checks below allow a difference of 1 for rounding.
    const D3DCOLOR halfRed = 0x80FF0000;
    const STexturedVertex quad[] = {{0.0f, 0.0f, 0.5f, halfRed, 0, 0},
                                    {4.0f, 0.0f, 0.5f, halfRed, 0, 0},
                                    {0.0f, 4.0f, 0.5f, halfRed, 0, 0},
                                    {4.0f, 4.0f, 0.5f, halfRed, 0, 0}};
    DrawStrip(quad, kTexturedFvf);
    const D3DCOLOR blended = ReadBack()[kWidth + 1];
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 1);
    EXPECT_EQ((blended >> 8) & 0xFF, 0u);
    EXPECT_NEAR(static_cast<int>(blended & 0xFF), 127, 1);
}

// Clockwise triangles are front faces; the default cull mode removes counter-clockwise ones.
TEST_F(D3D8Rendering, DefaultCullingKeepsClockwiseTriangles)
{
    // No transform is set here, so the positions are clip coordinates: x and y from -1 to 1 span
    // the target, with y = 1 at the top.
    const D3DCOLOR green = 0xFF00FF00;
    EXPECT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0), D3D_OK);
    // Untransformed and counter-clockwise on screen (y down): culled.
    const STexturedVertex counterClockwise[] = {
        {-1.0f, 1.0f, 0.5f, green, 0, 0}, {-1.0f, -1.0f, 0.5f, green, 0, 0}, {1.0f, 1.0f, 0.5f, green, 0, 0}};
    DrawStrip(counterClockwise, kTexturedFvf);
    ExpectBlock(ReadBack(), 0, 0, 0, 0, 0, 0xFF000000);
    // The same three corners with the last two swapped. Nothing but the winding differs from the
    // culled triangle, so the winding alone must decide the result.
    const STexturedVertex clockwise[] = {
        {-1.0f, 1.0f, 0.5f, green, 0, 0}, {1.0f, 1.0f, 0.5f, green, 0, 0}, {-1.0f, -1.0f, 0.5f, green, 0, 0}};
    DrawStrip(clockwise, kTexturedFvf);
    // The triangle fills the upper-left half of the target, and pixel (1, 1) is well inside it.
    EXPECT_EQ(ReadBack()[1 * kWidth + 1], green);
}

// The back buffer keeps its content through Present, whatever the swap effect.
TEST_F(D3D8Rendering, PresentCopiesAndKeepsTheBackBuffer)
{
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF405060, 1.0f, 0), D3D_OK);
    // The first Present copies a 16 × 8 part to another place, the second copies the whole buffer.
    // Neither may alter what is read back afterwards.
    const RECT source{0, 0, 16, 8};
    const RECT destination{8, 4, 24, 12};
    EXPECT_EQ(m_device->Present(&source, &destination, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ExpectBlock(ReadBack(), 0, 0, 0, 0, 0, 0xFF405060);
    // The recorded calls come in the order they were made, so the one with rectangles is first and
    // the one without is second.
    const std::vector<D3D8Testing::SPresentCall> presents = D3D8Testing::TakePresentCalls();
    ASSERT_EQ(presents.size(), 2u);
    EXPECT_TRUE(presents[0].hasSource && presents[0].hasDestination);
    EXPECT_EQ(presents[0].destination.right, 24);
    EXPECT_FALSE(presents[1].hasSource || presents[1].hasDestination);
}

// A render-target texture is drawn into, copied to system memory and back (the save and restore
// of a target around a reset), and the back buffer can be copied into it.
TEST_F(D3D8Rendering, RenderTargetContentSurvivesCopiesThroughSystemMemory)
{
    IDirect3DTexture8* target = nullptr;
    ASSERT_EQ(m_device->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    IDirect3DSurface8* colour = nullptr;
    IDirect3DSurface8* backBuffer = nullptr;
    IDirect3DSurface8* depth = nullptr;
    // The three getters below hand out references that the test owns and releases at its end. The
    // back buffer and depth surface are kept so that they can be bound again.
    ASSERT_EQ(target->GetSurfaceLevel(0, &colour), D3D_OK);
    ASSERT_EQ(m_device->GetRenderTarget(&backBuffer), D3D_OK);
    ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);

    ASSERT_EQ(m_device->SetRenderTarget(colour, nullptr), D3D_OK);
    D3DVIEWPORT8 viewport{};
    EXPECT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    // Setting a render target resets the viewport to the target's full size, here 16 pixels wide
    // instead of the back buffer's width.
    EXPECT_EQ(viewport.Width, 16u);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x80FF8000, 1.0f, 0), D3D_OK);
    // The target was bound without a depth surface, so there is nothing for a depth clear to act
    // on and the call must be refused.
    EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0), D3DERR_INVALIDCALL);

    IDirect3DSurface8* saved = nullptr;
    // An image surface lives in system memory, where it can be locked and read directly; the
    // render target's content gets there through CopyRects.
    ASSERT_EQ(m_device->CreateImageSurface(16, 16, D3DFMT_A8R8G8B8, &saved), D3D_OK);
    const RECT whole{0, 0, 16, 16};
    const POINT origin{0, 0};
    ASSERT_EQ(m_device->CopyRects(colour, &whole, 1, saved, &origin), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(saved->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // The colour is a little-endian 32-bit value, so 0x80FF8000 lies in memory as 00 80 FF 80.
    const auto* bytes = static_cast<const uint8_t*>(locked.pBits);
    EXPECT_EQ(bytes[0], 0x00);  // blue
    EXPECT_EQ(bytes[1], 0x80);  // green
    EXPECT_EQ(bytes[2], 0xFF);  // red
    EXPECT_EQ(bytes[3], 0x80);  // alpha
    EXPECT_EQ(saved->UnlockRect(), D3D_OK);

    // Wipes the target, so that the colour found below can only have come from the copy back.
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->CopyRects(saved, &whole, 1, colour, &origin), D3D_OK);
    std::vector<D3DCOLOR> pixels;
    UINT width = 0;
    UINT height = 0;
    ASSERT_TRUE(D3D8Testing::ReadSurface(colour, pixels, width, height));
    // The last pixel of the 16 × 16 target. A copy that stopped short of the far corner would
    // leave it at 0.
    EXPECT_EQ(pixels[15 * 16 + 15], 0x80FF8000u);

    ASSERT_EQ(m_device->SetRenderTarget(backBuffer, depth), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF112233, 1.0f, 0), D3D_OK);
    // Without destination points the rectangle lands at its own source position, here the top-left
    // corner.
    ASSERT_EQ(m_device->CopyRects(backBuffer, &whole, 1, colour, nullptr), D3D_OK);
    ASSERT_TRUE(D3D8Testing::ReadSurface(colour, pixels, width, height));
    EXPECT_EQ(pixels[0], 0xFF112233u);

    saved->Release();
    depth->Release();
    backBuffer->Release();
    colour->Release();
    target->Release();
}

// Three overlapping half-transparent quads, four corners each, in screen positions.
std::vector<SScreenVertex> OverlappingQuads()
{
    // Different colours and alphas make the blended result depend on the drawing order.
    const D3DCOLOR colours[] = {0xC0FF0000, 0x8000FF00, 0x600000FF};
    std::vector<SScreenVertex> vertices;
    for (int quad = 0; quad < 3; ++quad) {
        // The quads step by (5, 2) and measure 12 × 9: they span x 2 to 14, 7 to 19 and 12 to 24,
        // and y 1 to 10, 3 to 12 and 5 to 14. All three therefore overlap in x 12 to 14, y 5 to
        // 10.
        const float left = 2.0f + 5.0f * static_cast<float>(quad);
        const float top = 1.0f + 2.0f * static_cast<float>(quad);
        const float right = left + 12.0f;
        const float bottom = top + 9.0f;
        const D3DCOLOR colour = colours[quad];
        // The corners run clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3
        // bottom left. The index lists below rely on this numbering.
        vertices.push_back({left, top, 0.0f, 1.0f, colour});
        vertices.push_back({right, top, 0.0f, 1.0f, colour});
        vertices.push_back({right, bottom, 0.0f, 1.0f, colour});
        vertices.push_back({left, bottom, 0.0f, 1.0f, colour});
    }
    return vertices;
}

// The index list the renderer draws quads with: two triangles a quad, 0-2-3 and 0-1-2.
std::vector<uint32_t> QuadPattern(int quads)
{
    std::vector<uint32_t> indices;
    for (int quad = 0; quad < quads; ++quad) {
        // Quad 1 starts at vertex 4 and yields 4, 6, 7, 4, 5, 6.
        const auto first = static_cast<uint32_t>(quad * 4);
        for (const uint32_t corner : {0u, 2u, 3u, 0u, 1u, 2u}) {
            indices.push_back(first + corner);
        }
    }
    return indices;
}

// Holds the twelve vertices of OverlappingQuads in a buffer and sets up alpha blending for them.
// FillIndices must run before DrawIndexed, as SetUp makes no index buffer. DrawWrittenOut gives
// the reference frame: it expands the indices on the CPU and draws without an index buffer.
class D3D8IndexedQuads : public D3D8Rendering {
protected:
    void SetUp() override
    {
        D3D8Rendering::SetUp();
        // The base SetUp can leave no device. Returning here avoids using a null pointer, and
        // TearDown makes the same check.
        if (m_device == nullptr) {
            return;
        }
        const std::vector<SScreenVertex> vertices = OverlappingQuads();
        ASSERT_EQ(m_device->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(SScreenVertex)),
                                               D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_DEFAULT, &m_vertices),
                  D3D_OK);
        BYTE* data = nullptr;
        ASSERT_EQ(m_vertices->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(SScreenVertex));
        ASSERT_EQ(m_vertices->Unlock(), D3D_OK);
        EXPECT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
        // Tests rewrite indices freely; with culling off a triangle can't vanish because of its
        // winding.
        EXPECT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
        EXPECT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1), D3D_OK);
        EXPECT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA), D3D_OK);
        EXPECT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA), D3D_OK);
        // The output alpha is the vertex alpha alone, with no texture involved.
        EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2), D3D_OK);
        EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
    }

    void TearDown() override
    {
        // Unbinds the buffers before releasing them, so the device holds no reference, and does so
        // before the base class takes its own resources down.
        if (m_device != nullptr) {
            EXPECT_EQ(m_device->SetStreamSource(0, nullptr, 0), D3D_OK);
            EXPECT_EQ(m_device->SetIndices(nullptr, 0), D3D_OK);
        }
        if (m_indices != nullptr) {
            m_indices->Release();
        }
        if (m_vertices != nullptr) {
            m_vertices->Release();
        }
        D3D8Rendering::TearDown();
    }

    // Writes the indices into the index buffer, made on first use in the format.
    void FillIndices(const std::vector<uint32_t>& indices, D3DFORMAT format)
    {
        const UINT size = format == D3DFMT_INDEX32 ? 4 : 2;
        // The first list fixes the buffer's size and format. Later calls must keep the format and
        // pass no more indices than the first, or m_indices has to be released and set to null
        // beforehand.
        if (m_indices == nullptr) {
            ASSERT_EQ(m_device->CreateIndexBuffer(static_cast<UINT>(indices.size()) * size, D3DUSAGE_WRITEONLY, format,
                                                  D3DPOOL_DEFAULT, &m_indices),
                      D3D_OK);
        }
        BYTE* data = nullptr;
        ASSERT_EQ(m_indices->Lock(0, 0, &data, 0), D3D_OK);
        for (size_t position = 0; position < indices.size(); ++position) {
            // For 16-bit indices this copies the low two bytes of the value, which come first in
            // little-endian memory. The indices used here are far below 65536, so nothing is lost.
            std::memcpy(data + position * size, &indices[position], size);
        }
        ASSERT_EQ(m_indices->Unlock(), D3D_OK);
    }

    // The frame of an indexed draw of the triangles from startIndex, the indices counted from the
    // base vertex.
    std::vector<D3DCOLOR> DrawIndexed(UINT baseVertex, UINT startIndex, UINT triangles)
    {
        // Starts from the same background as DrawWrittenOut; otherwise the blended frames could
        // not be compared.
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0), D3D_OK);
        EXPECT_EQ(m_device->SetVertexShader(kScreenFvf), D3D_OK);
        EXPECT_EQ(m_device->SetStreamSource(0, m_vertices, sizeof(SScreenVertex)), D3D_OK);
        EXPECT_EQ(m_device->SetIndices(m_indices, baseVertex), D3D_OK);
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        // The 0 and 12 declare the range of the indices: 0 to 11.
        // RewrittenIndicesAreDrawnAsWritten steps outside it on purpose.
        EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 12, startIndex, triangles), D3D_OK);
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        return ReadBack();
    }

    // The frame of the same triangles drawn from their vertices written out in index order.
    std::vector<D3DCOLOR> DrawWrittenOut(const std::vector<uint32_t>& indices, UINT baseVertex, UINT startIndex,
                                         UINT triangles)
    {
        // The corners are computed afresh instead of read from m_vertices, so the reference does
        // not depend on that buffer's content.
        const std::vector<SScreenVertex> quads = OverlappingQuads();
        std::vector<SScreenVertex> vertices;
        // With startIndex 6 and 4 triangles this walks positions 6 to 17, which in the quad
        // pattern are the second and third quads.
        for (UINT position = startIndex; position < startIndex + triangles * 3; ++position) {
            // The base vertex is added to the index, not to the position: index 0 with base 4
            // names vertex 4.
            vertices.push_back(quads[baseVertex + indices[position]]);
        }
        IDirect3DVertexBuffer8* buffer = nullptr;
        EXPECT_EQ(m_device->CreateVertexBuffer(static_cast<UINT>(vertices.size() * sizeof(SScreenVertex)),
                                               D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_DEFAULT, &buffer),
                  D3D_OK);
        BYTE* data = nullptr;
        EXPECT_EQ(buffer->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(SScreenVertex));
        EXPECT_EQ(buffer->Unlock(), D3D_OK);
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0), D3D_OK);
        EXPECT_EQ(m_device->SetVertexShader(kScreenFvf), D3D_OK);
        EXPECT_EQ(m_device->SetStreamSource(0, buffer, sizeof(SScreenVertex)), D3D_OK);
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles), D3D_OK);
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        EXPECT_EQ(m_device->SetStreamSource(0, nullptr, 0), D3D_OK);
        buffer->Release();
        return ReadBack();
    }

    // Made in SetUp and released in TearDown.
    IDirect3DVertexBuffer8* m_vertices = nullptr;
    // Null until FillIndices first runs; TearDown releases whatever buffer is left.
    IDirect3DIndexBuffer8* m_indices = nullptr;
};

// Quad lists in the renderer's index pattern are drawn straight from the vertex stream; other lists
// are drawn index by index. Either way the frame is that of the triangles the indices name, in their
// order: blending shows any quad drawn out of turn.
TEST_F(D3D8IndexedQuads, DrawTheTrianglesTheIndicesName)
{
    // Whole quads in the pattern's corner order, but the last one first: 8, 10, 11, 8, 9, 10, then
    // 4 and on, then 0 and on.
    std::vector<uint32_t> reversed;
    for (int quad = 2; quad >= 0; --quad) {
        for (const uint32_t corner : {0u, 2u, 3u, 0u, 1u, 2u}) {
            reversed.push_back(static_cast<uint32_t>(quad * 4) + corner);
        }
    }
    // Splits each quad along the diagonal from corner 1 to 3 instead of 0 to 2, so the list has
    // the pattern's length but not its corners.
    std::vector<uint32_t> otherDiagonal;
    for (uint32_t quad = 0; quad < 3; ++quad) {
        for (const uint32_t corner : {0u, 1u, 3u, 1u, 2u, 3u}) {
            otherDiagonal.push_back(quad * 4 + corner);
        }
    }
    struct SCase {
        const char* name;
        std::vector<uint32_t> indices;
        D3DFORMAT format;
        UINT baseVertex;
        UINT startIndex;
        UINT triangles;
    };
    // Starting at index 6, or using a base vertex of 4 with two quads, both reach vertices 4 to 11
    // by different routes. Three triangles cover the first quad and end after 4, 6, 7, in the
    // middle of the second.
    const SCase cases[] = {
        {"pattern, 16-bit", QuadPattern(3), D3DFMT_INDEX16, 0, 0, 6},
        {"pattern, 32-bit", QuadPattern(3), D3DFMT_INDEX32, 0, 0, 6},
        {"pattern from the second quad", QuadPattern(3), D3DFMT_INDEX16, 0, 6, 4},
        {"pattern from a base vertex", QuadPattern(2), D3DFMT_INDEX16, 4, 0, 4},
        {"pattern, half a quad", QuadPattern(3), D3DFMT_INDEX16, 0, 0, 3},
        {"quads in reverse order", reversed, D3DFMT_INDEX16, 0, 0, 6},
        {"the other diagonal", otherDiagonal, D3DFMT_INDEX16, 0, 0, 6},
    };
    std::vector<std::vector<D3DCOLOR>> frames;
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The cases differ in format and length, so FillIndices has to make a new buffer for each.
        if (m_indices != nullptr) {
            m_indices->Release();
            m_indices = nullptr;
        }
        FillIndices(testCase.indices, testCase.format);
        const std::vector<D3DCOLOR> drawn =
            DrawIndexed(testCase.baseVertex, testCase.startIndex, testCase.triangles);
        EXPECT_EQ(drawn, DrawWrittenOut(testCase.indices, testCase.baseVertex, testCase.startIndex,
                                        testCase.triangles));
        frames.push_back(drawn);
    }
    // The order of the quads shows in the frame.
    EXPECT_NE(frames[5], frames[0]);
}

// The pattern is looked for again after the buffer is written: indices changed after a pattern
// draw are drawn and checked as they now are, and a pattern written back is found again.
TEST_F(D3D8IndexedQuads, RewrittenIndicesAreDrawnAsWritten)
{
    FillIndices(QuadPattern(3), D3DFMT_INDEX16);
    // Four triangles are the first twelve indices, so this frame shows the first two quads.
    const std::vector<D3DCOLOR> pattern = DrawIndexed(0, 0, 4);
    EXPECT_EQ(pattern, DrawWrittenOut(QuadPattern(3), 0, 0, 4));

    // A corner of the third quad, outside the vertices the first two quads use.
    std::vector<uint32_t> changed = QuadPattern(3);
    // The first triangle becomes 9, 2, 3. Vertex 9 is the third quad's top-right corner at (24,
    // 5), so the triangle reaches far beyond the first quad and the frame must change.
    changed[0] = 9;
    FillIndices(changed, D3DFMT_INDEX16);
    const std::vector<D3DCOLOR> afterChange = DrawIndexed(0, 0, 4);
    EXPECT_EQ(afterChange, DrawWrittenOut(changed, 0, 0, 4));
    EXPECT_NE(afterChange, pattern);

    // One past the last of the twelve vertices, and outside the range of 0 to 11 that the draw
    // below declares.
    changed[0] = 12;
    FillIndices(changed, D3DFMT_INDEX16);
    // Issued directly because DrawIndexed expects its draw to succeed.
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 12, 0, 4), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);

    FillIndices(QuadPattern(3), D3DFMT_INDEX16);
    EXPECT_EQ(DrawIndexed(0, 0, 4), pattern);
}

// The renderer draws each run of quads on its own, with the base vertex moved on to the run.
// Runs that follow one another in the stream under one state are drawn by OpenGL as one draw, and
// the frame is that of the separate draws: blending shows a quad out of turn, twice or missing.
// Whatever the held-back quads depend on draws them first: a change of state, or a write over
// their vertices, which they must still show as they were.
TEST_F(D3D8IndexedQuads, QuadRunsThatFollowOneAnotherAreDrawnAsOne)
{
    FillIndices(QuadPattern(3), D3DFMT_INDEX16);
    // The expected frames come from single draws of three and of two quads. They must differ, or a
    // missing third quad would go unnoticed.
    const std::vector<D3DCOLOR> whole = DrawIndexed(0, 0, 6);
    const std::vector<D3DCOLOR> firstTwo = DrawIndexed(0, 0, 4);
    ASSERT_NE(whole, firstTwo);
    const std::vector<SScreenVertex> original = OverlappingQuads();
    // Moves the first quad sideways by writing its four vertices and no others. A shift of 0 puts
    // the original positions back.
    const auto rewriteFirstQuad = [&](float shift) {
        std::vector<SScreenVertex> moved(original.begin(), original.begin() + 4);
        for (SScreenVertex& vertex : moved) {
            vertex.x += shift;
        }
        BYTE* data = nullptr;
        ASSERT_EQ(m_vertices->Lock(0, 4 * sizeof(SScreenVertex), &data, 0), D3D_OK);
        std::memcpy(data, moved.data(), moved.size() * sizeof(SScreenVertex));
        ASSERT_EQ(m_vertices->Unlock(), D3D_OK);
    };
    // The world transform is the identity by default, so setting this matrix is a call that
    // changes nothing.
    D3DMATRIX identity{};
    for (int axis = 0; axis < 4; ++axis) {
        identity.m[axis][axis] = 1.0f;
    }
    // The expected frame is held by reference to whole or firstTwo, which outlive the cases.
    // glDraws is the number of OpenGL draws the separate calls must end up as.
    struct SCase {
        const char* name;
        int quads;
        // Called before each quad's draw but the first.
        std::function<void(int quad)> between;
        const std::vector<D3DCOLOR>& expected;
        UINT glDraws;
    };
    const SCase cases[] = {
        {"one after another", 3, [](int) {}, whole, 1},
        {"states set again unchanged", 3,
         [&](int) {
             EXPECT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1), D3D_OK);
             EXPECT_EQ(m_device->SetTransform(D3DTS_WORLD, &identity), D3D_OK);
             EXPECT_EQ(m_device->SetVertexShader(kScreenFvf), D3D_OK);
             EXPECT_EQ(m_device->SetStreamSource(0, m_vertices, sizeof(SScreenVertex)), D3D_OK);
         },
         whole, 1},
        // The alpha test is off: a new reference changes no pixel, but it is a change of state.
        {"a state changed between", 3,
         [&](int quad) { EXPECT_EQ(m_device->SetRenderState(D3DRS_ALPHAREF, static_cast<DWORD>(quad)), D3D_OK); },
         whole, 3},
        {"the first quad rewritten after its draw", 2, [&](int) { rewriteFirstQuad(8.0f); }, firstTwo, 2},
    };
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF203040, 1.0f, 0), D3D_OK);
        EXPECT_EQ(m_device->SetVertexShader(kScreenFvf), D3D_OK);
        EXPECT_EQ(m_device->SetStreamSource(0, m_vertices, sizeof(SScreenVertex)), D3D_OK);
        EXPECT_EQ(m_device->BeginScene(), D3D_OK);
        // The returned count is dropped: taking it here leaves out the clears and draws made
        // before this case.
        D3D8Testing::TakeOpenGLDrawCount();
        for (int quad = 0; quad < testCase.quads; ++quad) {
            if (quad > 0) {
                testCase.between(quad);
            }
            // The same six indices, 0 to 3 in value, serve all quads. The base vertex selects the
            // quad: 8 for the third one, vertices 8 to 11.
            EXPECT_EQ(m_device->SetIndices(m_indices, static_cast<UINT>(4 * quad)), D3D_OK);
            EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
        }
        EXPECT_EQ(m_device->EndScene(), D3D_OK);
        // In the rewrite case the first quad needs its own draw before its vertices change, and
        // the second follows, hence 2. In the reference-value case the values 1 and 2 each differ
        // from the one before, which splits three quads into 3 draws.
        EXPECT_EQ(D3D8Testing::TakeOpenGLDrawCount(), testCase.glDraws);
        EXPECT_EQ(ReadBack(), testCase.expected);
        // The cases share m_vertices, so the next one must find the first quad where it was.
        rewriteFirstQuad(0.0f);
    }
}

// An X8R8G8B8 target reads as opaque whatever was cleared, drawn or copied into it: a blend by the
// destination's alpha keeps the full source colour.
TEST_F(D3D8Rendering, SurfacesWithoutAlphaReadAsOpaque)
{
    const D3DCOLOR white = 0xFFFFFFFF;
    const SScreenVertex transparentQuad[] = {{0.0f, 0.0f, 0.0f, 1.0f, 0x00000000},
                                             {8.0f, 0.0f, 0.0f, 1.0f, 0x00000000},
                                             {0.0f, 8.0f, 0.0f, 1.0f, 0x00000000},
                                             {8.0f, 8.0f, 0.0f, 1.0f, 0x00000000}};
    const SScreenVertex whiteQuad[] = {{0.0f, 0.0f, 0.0f, 1.0f, white},
                                       {8.0f, 0.0f, 0.0f, 1.0f, white},
                                       {0.0f, 8.0f, 0.0f, 1.0f, white},
                                       {8.0f, 8.0f, 0.0f, 1.0f, white}};
    EXPECT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
    EXPECT_EQ(m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    // The result is source * destination alpha + destination * 0. A stored alpha of 1 gives white,
    // while an alpha of 0 would give black. Blending is switched off again so that the next plain
    // draw overwrites its pixels.
    const auto drawByDestinationAlpha = [&] {
        EXPECT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1), D3D_OK);
        EXPECT_EQ(m_device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_DESTALPHA), D3D_OK);
        EXPECT_EQ(m_device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO), D3D_OK);
        DrawStrip(whiteQuad, kScreenFvf);
        EXPECT_EQ(m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0), D3D_OK);
        return ReadBack()[kWidth + 1];
    };

    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00102030, 1.0f, 0), D3D_OK);
    EXPECT_EQ(drawByDestinationAlpha(), white) << "after a clear with alpha 0";

    // Passes the vertex alpha through, so that the quad below really outputs alpha 0.
    EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2), D3D_OK);
    EXPECT_EQ(m_device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE), D3D_OK);
    DrawStrip(transparentQuad, kScreenFvf);
    EXPECT_EQ(drawByDestinationAlpha(), white) << "after a draw with alpha 0";

    // A target that does have alpha is needed as the source: it can hold 0 there and carry it into
    // the copy.
    IDirect3DSurface8* transparent = nullptr;
    IDirect3DTexture8* target = nullptr;
    IDirect3DSurface8* backBuffer = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
              D3D_OK);
    ASSERT_EQ(target->GetSurfaceLevel(0, &transparent), D3D_OK);
    ASSERT_EQ(m_device->GetRenderTarget(&backBuffer), D3D_OK);
    IDirect3DSurface8* depth = nullptr;
    ASSERT_EQ(m_device->GetDepthStencilSurface(&depth), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(transparent, nullptr), D3D_OK);
    ASSERT_EQ(m_device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00405060, 1.0f, 0), D3D_OK);
    ASSERT_EQ(m_device->SetRenderTarget(backBuffer, depth), D3D_OK);
    const RECT whole{0, 0, 8, 8};
    ASSERT_EQ(m_device->CopyRects(transparent, &whole, 1, backBuffer, nullptr), D3D_OK);
    // The colour arrives as cleared, while its alpha of 0 reads as 0xFF.
    EXPECT_EQ(ReadBack()[kWidth + 1], 0xFF405060u);
    EXPECT_EQ(drawByDestinationAlpha(), white) << "after a copy from a surface with alpha 0";

    depth->Release();
    backBuffer->Release();
    transparent->Release();
    target->Release();
}

} // namespace
