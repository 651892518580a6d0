#include "engine/graphics/Graphics.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"

namespace Ostrel::Graphics {

namespace {

constexpr uint32_t kNotReported = 0xFFFFFFFFu;

uint32_t PackComponent(float component) noexcept
{
    const float scaled = component * 255.5f;
    // NaN fails both comparisons and counts as 0, like a negative value.
    if (!(scaled > 0.0f)) {
        return 0;
    }
    if (scaled >= 255.0f) {
        return 255;
    }
    return static_cast<uint32_t>(scaled);
}

} // namespace

CColor PackFloatColor(const float components[4]) noexcept
{
    return CColor(PackComponent(components[0]) | (PackComponent(components[1]) << 8) |
                  (PackComponent(components[2]) << 16) | (PackComponent(components[3]) << 24));
}

CGraphics::CGraphics(IGraphicsApplication* application, const DeviceFactory& makeDevice)
    : m_application(application), m_lineBatch(*this)
{
    m_transform.m[0][0] = 1.0f;
    m_transform.m[1][1] = 1.0f;
    m_inverseTransform = m_transform;
    m_worldMatrix.SetIdentity();
    m_viewMatrix.SetIdentity();
    m_textureManager = new CTextureManager(*this);
    if (makeDevice) {
        m_device = makeDevice(*this);
    }
    if (m_device == nullptr) {
        throw CException("CGraphics : no device");
    }
}

CGraphics::~CGraphics()
{
    // What the front holds goes first, so that the device's shutdown (the application's destroy hook,
    // then the release of the device objects) finds only the objects others still hold.
    ReleaseSpriteQueue();
    m_spriteQueue.ReleaseQuadVertexBuffer();
    m_lineBatch.Release();
    m_placeFileManager.reset();
    m_mapFileManager.reset();
    m_sprFileManager.reset();
    // Recorded quads hold textures: they go before the device objects are counted.
    DisableDirtyRects();
    if (m_textureManager) {
        m_textureManager->ReleaseAll();
        m_textureManager.reset();
    }
    // Deleted in place rather than reset: reset would clear the pointer first, and the device's
    // objects reach it through the front while the device shuts down.
    delete m_device.get();
    (void)m_device.release();
    m_displayModes.Forget();
    m_textureFormats.Clear();
    if (!m_deviceObjects.empty()) {
        LogError("DeviceObjectManager : Undeleted device objects found!");
        // The survivors must not reach back into a graphics that no longer exists.
        for (CDeviceObject* object : m_deviceObjects) {
            object->m_owner = nullptr;
        }
        m_deviceObjects.clear();
    }
}

void CGraphics::RegisterDeviceObject(CDeviceObject* object)
{
    m_deviceObjects.push_back(object);
}

void CGraphics::UnregisterDeviceObject(CDeviceObject* object) noexcept
{
    const auto found = std::find(m_deviceObjects.begin(), m_deviceObjects.end(), object);
    if (found != m_deviceObjects.end()) {
        m_deviceObjects.erase(found);
    }
}

template <typename Action>
void CGraphics::ForEachDeviceObject(Action action)
{
    // The action may create objects (appended behind) or let the last owner of one go (it leaves the
    // list), so the walk re-reads the list after every call.
    for (size_t index = 0; index < m_deviceObjects.size();) {
        CDeviceObject* object = m_deviceObjects[index];
        // An object not owned yet, or on its way out, is not touched: a reference would end it.
        if (object->GetRefCount() > 0) {
            const ref_ptr<CDeviceObject> hold(object);
            action(*object);
        }
        if (index < m_deviceObjects.size() && m_deviceObjects[index] == object) {
            ++index;
        }
    }
}

void CGraphics::ReleaseDeviceObjects()
{
    ForEachDeviceObject([](CDeviceObject& object) { object.ReleaseDeviceResources(); });
}

void CGraphics::RestoreDeviceObjects(bool early)
{
    ForEachDeviceObject([early](CDeviceObject& object) {
        if (object.IsRestoreEarly() == early) {
            object.Restore();
        }
    });
}

void CGraphics::ReloadSprFiles()
{
    if (m_sprFileManager) {
        const ref_ptr<ISprFileReloader> manager = m_sprFileManager;
        manager->ReloadBitmaps(1, nullptr, nullptr);
        if (m_loadingProgressOnReload && m_application != nullptr) {
            struct SProgress {
                IGraphicsApplication* application;
                int total;
            } progress{m_application, manager->CountReloadBitmaps()};
            manager->ReloadBitmaps(
                0,
                [](void* context, int done) {
                    const auto* state = static_cast<SProgress*>(context);
                    state->application->DrawProgress(state->total, done);
                },
                &progress);
        } else {
            manager->ReloadBitmaps(0, nullptr, nullptr);
        }
    }
    if (m_application != nullptr) {
        m_application->OnSprFilesReloaded();
    }
}

void CGraphics::SetFileManagers(ref_ptr<ISprFileReloader> sprFiles, ref_ptr<CReferenced> placeFiles,
                                ref_ptr<CReferenced> mapFiles)
{
    m_sprFileManager = std::move(sprFiles);
    m_placeFileManager = std::move(placeFiles);
    m_mapFileManager = std::move(mapFiles);
}

void CGraphics::SetTextures(int stage, CTexture* texture)
{
    if (stage == 0) {
        m_stageZeroTexture = texture;
    }
    m_device->BindTextures(stage, texture);
}

void CGraphics::SetTransform(const CMatrix23& transform)
{
    m_transform = transform;
    m_inverseTransform = transform.Inverse();
    const auto& m = transform.m;
    m_transformIdentity = m[0][0] == 1.0f && m[0][1] == 0.0f && m[0][2] == 0.0f && m[1][0] == 0.0f &&
                          m[1][1] == 1.0f && m[1][2] == 0.0f;
    m_transformAxisAligned = m[0][1] == 0.0f && m[1][0] == 0.0f && m[0][0] > 0.0f && m[1][1] > 0.0f;
}

void CGraphics::DrawBufferedQuads(CVertexBuffer* vertexBuffer, int firstQuad, int quadCount,
                                  CIndexBuffer* indexBuffer)
{
    if (!IsTracking()) {
        m_device->DrawPrimitives(PrimitiveQuadList, vertexBuffer, firstQuad, quadCount, indexBuffer);
        return;
    }
    m_dirtyRects.RecordQuads(vertexBuffer, firstQuad, quadCount, m_stageZeroTexture.get(), GetTrackingBlendState());
}

bool CGraphics::ChangeResolution(int width, int height)
{
    CDisplayMode mode = m_displayMode;
    if (width >= 1) {
        mode.gameWidth = width;
    }
    if (height >= 1) {
        mode.gameHeight = height;
    }
    mode.fullscreen = false;
    return ChangeVideoMode(mode);
}

void CGraphics::GetOrientedDisplaySize(int32_t& width, int32_t& height) const
{
    width = m_displayMode.displayWidth;
    height = m_displayMode.displayHeight;
    TurnSize(m_application != nullptr ? m_application->GetOrientation() : 0, width, height);
}

void CGraphics::ResetViewport()
{
    int32_t width = 0;
    int32_t height = 0;
    GetOrientedDisplaySize(width, height);
    SetViewport(0, 0, width, height);
}

void CGraphics::SetClearColor(float red, float green, float blue, float alpha) noexcept
{
    m_clearColor[0] = red;
    m_clearColor[1] = green;
    m_clearColor[2] = blue;
    m_clearColor[3] = alpha;
}

void CGraphics::SetTotalVideoMemory(uint32_t bytes) noexcept
{
    if (m_videoMemoryReport == nullptr) {
        return;
    }
    uint32_t& total = m_videoMemoryReport[0];
    if (total == kNotReported || (bytes != 0 && total != 0 && total < bytes)) {
        total = bytes;
    }
}

void CGraphics::SetFreeVideoMemory(uint32_t bytes) noexcept
{
    if (m_videoMemoryReport == nullptr) {
        return;
    }
    uint32_t& free = m_videoMemoryReport[1];
    if (free == kNotReported || (bytes != kNotReported && free < bytes)) {
        free = bytes;
    }
}

void CGraphics::CreateQuadVertexBuffer()
{
    m_spriteQueue.SetQuadVertexBuffer(
        CreateVertexBuffer(kQuadVertexCapacity, sizeof(SSpriteVertex), kSpriteVertexFormat, true), kQuadVertexCapacity);
}

void CGraphics::CreateSpriteQueue()
{
    m_spriteQueue.Create(kSpriteQueueCapacity);
}

void CGraphics::ReleaseSpriteQueue()
{
    m_spriteQueue.Release();
}

} // namespace Ostrel::Graphics
