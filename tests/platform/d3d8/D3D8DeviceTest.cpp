#include "D3D8Fixture.h"

#include <cstring>

#include "platform/d3d8/D3DX8.h"

namespace {

using D3D8Device = CD3D8Fixture;

// Lost for two checks, then waiting for a reset that only succeeds once the application has let go
// of its default-pool resources; managed textures keep their pixels and the states are reset.
TEST_F(D3D8Device, LostDeviceRecoversThroughReset)
{
    IDirect3DTexture8* managed = nullptr;
    ASSERT_EQ(m_device->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(managed->LockRect(0, &locked, nullptr, 0), D3D_OK);
    std::memset(locked.pBits, 0xAB, 4);
    ASSERT_EQ(managed->UnlockRect(0), D3D_OK);
    IDirect3DVertexBuffer8* dynamic = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(64, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_DEFAULT,
                                           &dynamic),
              D3D_OK);
    IDirect3DSurface8* backBuffer = nullptr;
    ASSERT_EQ(m_device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
    EXPECT_EQ(m_device->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
    EXPECT_EQ(m_device->SetTexture(0, managed), D3D_OK);

    D3D8Testing::LoseDevice(2);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);

    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_INVALIDCALL);  // vertex buffer and back buffer held
    dynamic->Release();
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_INVALIDCALL);  // back buffer still held
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    backBuffer->Release();
    ASSERT_EQ(m_device->Reset(&m_parameters), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(D3D8Testing::GetResetCount(), 1u);

    DWORD lighting = 0;
    EXPECT_EQ(m_device->GetRenderState(D3DRS_LIGHTING, &lighting), D3D_OK);
    EXPECT_EQ(lighting, 1u);
    IDirect3DBaseTexture8* bound = reinterpret_cast<IDirect3DBaseTexture8*>(1);
    EXPECT_EQ(m_device->GetTexture(0, &bound), D3D_OK);
    EXPECT_EQ(bound, nullptr);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(managed->GetSurfaceLevel(0, &level), D3D_OK);
    std::vector<D3DCOLOR> pixels;
    UINT width = 0;
    UINT height = 0;
    ASSERT_TRUE(D3D8Testing::ReadSurface(level, pixels, width, height));
    EXPECT_EQ(pixels[0], 0xABABABABu);
    level->Release();
    managed->Release();
}

TEST_F(D3D8Device, FailedResetsLeaveTheDeviceWaitingForAnother)
{
    D3D8Testing::FailResets(2);
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(m_device->Reset(&m_parameters), D3DERR_INVALIDCALL);
    D3DPRESENT_PARAMETERS larger = WindowedParameters();
    larger.BackBufferWidth = 64;
    ASSERT_EQ(m_device->Reset(&larger), D3D_OK);
    EXPECT_EQ(m_device->TestCooperativeLevel(), D3D_OK);
    D3DVIEWPORT8 viewport{};
    EXPECT_EQ(m_device->GetViewport(&viewport), D3D_OK);
    EXPECT_EQ(viewport.Width, 64u);
}

TEST_F(D3D8Device, RefusedCapabilitiesAndFormatsAreReported)
{
    D3D8Testing::SetCapsFilter([](D3DCAPS8& caps) {
        caps.SrcBlendCaps &= ~D3DPBLENDCAPS_SRCALPHA;
        caps.Caps2 &= ~D3DCAPS2_CANRENDERWINDOWED;
    });
    D3D8Testing::RefuseFormat(D3DFMT_A8R8G8B8);
    D3DCAPS8 fromObject{};
    D3DCAPS8 fromDevice{};
    ASSERT_EQ(m_d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &fromObject), D3D_OK);
    ASSERT_EQ(m_device->GetDeviceCaps(&fromDevice), D3D_OK);
    for (const D3DCAPS8& caps : {fromObject, fromDevice}) {
        EXPECT_EQ(caps.SrcBlendCaps & D3DPBLENDCAPS_SRCALPHA, 0u);
        EXPECT_NE(caps.SrcBlendCaps & D3DPBLENDCAPS_ONE, 0u);
        EXPECT_EQ(caps.Caps2 & D3DCAPS2_CANRENDERWINDOWED, 0u);
    }
    EXPECT_EQ(m_d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                       D3DFMT_A8R8G8B8),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(m_d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE,
                                       D3DFMT_DXT5),
              D3D_OK);

    // The utility library fits the request to the device: another alpha format, a full chain.
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(D3DXCreateTexture(m_device, 64, 32, D3DX_DEFAULT, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture),
              D3D_OK);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(texture->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_A4R4G4B4);
    EXPECT_EQ(desc.Width, 64u);
    EXPECT_EQ(desc.Height, 32u);
    EXPECT_EQ(texture->GetLevelCount(), 7u);
    texture->Release();
}

TEST_F(D3D8Device, CreationFailuresFollowTheHooks)
{
    D3D8Testing::FailCreateDevice(D3DCREATE_HARDWARE_VERTEXPROCESSING, 1);
    D3DPRESENT_PARAMETERS parameters = WindowedParameters();
    IDirect3DDevice8* second = nullptr;
    EXPECT_EQ(m_d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_window.get(),
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &second),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(second, nullptr);
    D3D8Testing::FailDirect3DCreate(true);
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
    D3D8Testing::FailDirect3DCreate(false);
    EXPECT_EQ(Direct3DCreate8(120), nullptr);
}

TEST_F(D3D8Device, BufferLocksStayInsideTheBuffer)
{
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(m_device->CreateIndexBuffer(24, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices), D3D_OK);
    BYTE* whole = nullptr;
    BYTE* part = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &whole, 0), D3D_OK);
    ASSERT_EQ(indices->Lock(8, 16, &part, 0), D3D_OK);
    EXPECT_EQ(part, whole + 8);
    EXPECT_EQ(indices->Unlock(), D3D_OK);
    EXPECT_EQ(indices->Unlock(), D3D_OK);
    EXPECT_EQ(indices->Unlock(), D3DERR_INVALIDCALL);
    EXPECT_EQ(indices->Lock(8, 17, &part, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(indices->Lock(25, 0, &part, 0), D3DERR_INVALIDCALL);
    D3DINDEXBUFFER_DESC desc{};
    ASSERT_EQ(indices->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Format, D3DFMT_INDEX16);
    EXPECT_EQ(desc.Size, 24u);
    indices->Release();

    // A texture level locked by rectangle starts at that pixel; compressed levels lock whole blocks.
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(8, 8, 0, 0, D3DFMT_R5G6B5, D3DPOOL_MANAGED, &texture), D3D_OK);
    EXPECT_EQ(texture->GetLevelCount(), 4u);
    D3DLOCKED_RECT lockedWhole{};
    D3DLOCKED_RECT lockedPart{};
    ASSERT_EQ(texture->LockRect(0, &lockedWhole, nullptr, 0), D3D_OK);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    const RECT rect{2, 3, 4, 5};
    ASSERT_EQ(texture->LockRect(0, &lockedPart, &rect, 0), D3D_OK);
    EXPECT_EQ(lockedPart.Pitch, 16);
    EXPECT_EQ(static_cast<BYTE*>(lockedPart.pBits), static_cast<BYTE*>(lockedWhole.pBits) + 3 * 16 + 2 * 2);
    EXPECT_EQ(texture->LockRect(0, &lockedPart, nullptr, 0), D3DERR_INVALIDCALL);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    const RECT outside{6, 6, 9, 8};
    EXPECT_EQ(texture->LockRect(0, &lockedPart, &outside, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(texture->LockRect(4, &lockedPart, nullptr, 0), D3DERR_INVALIDCALL);
    texture->Release();
    ASSERT_EQ(m_device->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &texture), D3D_OK);
    ASSERT_EQ(texture->LockRect(0, &lockedWhole, nullptr, 0), D3D_OK);
    EXPECT_EQ(lockedWhole.Pitch, 16);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    const RECT unaligned{2, 0, 4, 4};
    EXPECT_EQ(texture->LockRect(0, &lockedPart, &unaligned, 0), D3DERR_INVALIDCALL);
    texture->Release();
}

// Draws are recorded with their arguments; a draw whose indices reach past the vertex buffer is
// refused instead of reading outside it.
TEST_F(D3D8Device, IndexedDrawsAreCountedAndChecked)
{
    constexpr DWORD kFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;
    IDirect3DVertexBuffer8* vertices = nullptr;
    IDirect3DIndexBuffer8* indices = nullptr;
    ASSERT_EQ(m_device->CreateVertexBuffer(8 * 16, D3DUSAGE_WRITEONLY, kFvf, D3DPOOL_DEFAULT, &vertices), D3D_OK);
    ASSERT_EQ(m_device->CreateIndexBuffer(12 * 2, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices),
              D3D_OK);
    BYTE* data = nullptr;
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const uint16_t quads[12] = {0, 2, 3, 0, 1, 2, 4, 6, 7, 4, 5, 6};
    std::memcpy(data, quads, sizeof quads);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    ASSERT_EQ(m_device->SetVertexShader(kFvf), D3D_OK);
    ASSERT_EQ(m_device->SetStreamSource(0, vertices, 16), D3D_OK);

    ASSERT_EQ(m_device->SetIndices(indices, 0), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 0, 4), D3DERR_INVALIDCALL);  // no scene
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 0, 4), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(indices, 4), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 0, 4), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 6, 4), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 2, 4), D3D_OK);
    EXPECT_EQ(m_device->DrawPrimitive(D3DPT_TRIANGLESTRIP, 3, 4), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);

    const std::vector<D3D8Testing::SDrawCall> draws = D3D8Testing::TakeDrawCalls();
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_TRUE(draws[0].indexed);
    EXPECT_EQ(draws[0].primitiveCount, 4u);
    EXPECT_EQ(draws[1].baseVertexIndex, 4u);
    EXPECT_EQ(draws[1].numVertices, 4u);
    EXPECT_FALSE(draws[2].indexed);
    EXPECT_EQ(draws[2].start, 2u);
    EXPECT_TRUE(D3D8Testing::TakeDrawCalls().empty());

    // Lists out of the quad pattern are checked index by index, the same way.
    ASSERT_EQ(indices->Lock(0, 0, &data, 0), D3D_OK);
    const uint16_t strips[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
    std::memcpy(data, strips, sizeof strips);
    ASSERT_EQ(indices->Unlock(), D3D_OK);
    ASSERT_EQ(m_device->BeginScene(), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 4, 0, 2), D3D_OK);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 0, 4), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 8, 6, 2), D3DERR_INVALIDCALL);
    ASSERT_EQ(m_device->EndScene(), D3D_OK);
    EXPECT_EQ(D3D8Testing::TakeDrawCalls().size(), 1u);

    ASSERT_EQ(m_device->SetStreamSource(0, nullptr, 0), D3D_OK);
    ASSERT_EQ(m_device->SetIndices(nullptr, 0), D3D_OK);
    indices->Release();
    vertices->Release();
}

// Resources may outlive the device: released later, they free only their memory.
TEST_F(D3D8Device, ResourcesOutliveTheirDevice)
{
    IDirect3DTexture8* texture = nullptr;
    ASSERT_EQ(m_device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
    IDirect3DSurface8* level = nullptr;
    ASSERT_EQ(texture->GetSurfaceLevel(0, &level), D3D_OK);
    EXPECT_EQ(m_device->Release(), 0u);
    m_device = nullptr;
    D3DLOCKED_RECT locked{};
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL);
    IDirect3DDevice8* device = nullptr;
    EXPECT_EQ(level->GetDevice(&device), D3DERR_INVALIDCALL);
    level->Release();
    EXPECT_EQ(texture->Release(), 0u);
}

TEST(D3DX8, ProjectionMatricesMapTheirVolumesToDirect3DClipSpace)
{
    D3DXMATRIX ortho;
    ASSERT_EQ(D3DXMatrixOrthoLH(&ortho, 200.0f, 100.0f, 1.0f, 11.0f), &ortho);
    EXPECT_FLOAT_EQ(ortho.m[0][0], 0.01f);
    EXPECT_FLOAT_EQ(ortho.m[1][1], 0.02f);
    EXPECT_FLOAT_EQ(ortho.m[2][2], 0.1f);
    EXPECT_FLOAT_EQ(ortho.m[3][2], -0.1f);
    EXPECT_FLOAT_EQ(ortho.m[3][3], 1.0f);

    // The near face's corners land on the clip-space corners at depth 0, the far plane at depth 1.
    D3DXMATRIX perspective;
    D3DXMatrixPerspectiveOffCenterLH(&perspective, -2.0f, 6.0f, -1.0f, 3.0f, 2.0f, 10.0f);
    const auto project = [&](float x, float y, float z, float (&out)[3]) {
        float clip[4];
        for (int column = 0; column < 4; ++column) {
            clip[column] = x * perspective.m[0][column] + y * perspective.m[1][column] + z * perspective.m[2][column] +
                           perspective.m[3][column];
        }
        for (int axis = 0; axis < 3; ++axis) {
            out[axis] = clip[axis] / clip[3];
        }
    };
    float corner[3];
    project(6.0f, 3.0f, 2.0f, corner);
    EXPECT_FLOAT_EQ(corner[0], 1.0f);
    EXPECT_FLOAT_EQ(corner[1], 1.0f);
    EXPECT_NEAR(corner[2], 0.0f, 1e-6f);
    project(-10.0f, -5.0f, 10.0f, corner);
    EXPECT_FLOAT_EQ(corner[0], -1.0f);
    EXPECT_FLOAT_EQ(corner[1], -1.0f);
    EXPECT_FLOAT_EQ(corner[2], 1.0f);
}

} // namespace
