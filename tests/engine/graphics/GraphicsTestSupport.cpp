/*
 * Implements graphics test doubles whose hooks write their calls into the record of a
 * CRecordingGraphics, where tests can look them up. CStubSprite supplies predictable quads:
 * ExpectedQuad feeds the drawing path and can be compared with its outcome. CGraphicsFixtureBase
 * ties application and graphics together, creates the buffers and clears the record so that setup
 * calls do not show. The free functions at the end filter recorded calls and turn raw bytes back
 * into vertices.
 */
#include "GraphicsTestSupport.h"

#include <cstring>

#include "engine/graphics/TextureFormat.h"

namespace Ostrel::Graphics::Testing {

namespace {

uint32_t VertexColor(const CGraphics& graphics, CColor color)
{
    const uint32_t value = color.value;
    if (graphics.HasNativeColorOrder()) {
        return value;
    }
    // Swaps the lowest and the third byte and keeps the other two: 0x11223344 becomes 0x11443322.
    return ((value & 0xFFu) << 16) | ((value >> 16) & 0xFFu) | (value & 0xFF00FF00u);
}

} // namespace

CStubSprite::CStubSprite(float frameWidth, float frameHeight, ref_ptr<CTexture> texture, bool opaqueFrame)
    : m_frameWidth(frameWidth), m_frameHeight(frameHeight), m_texture(std::move(texture)), m_opaqueFrame(opaqueFrame)
{
    // The default item carries this object's address, so the stub has to stay in one place while
    // it is in use.
    m_defaultItem.sprite = this;
    KeepDefaultItemAt(m_defaultItem);
    SetResolvesEveryTexture(true);
}

bool CStubSprite::IsComposite(const CSpriteDrawItem& item) const
{
    return (item.flags & SpriteTileX) != 0;
}

bool CStubSprite::ResolveFrame(CSpriteDrawItem& item) const
{
    // The item gets a bare pointer while the stub keeps the reference, so the stub must outlive
    // the item's use of the texture.
    item.SetTexture(m_texture.get());
    return m_opaqueFrame;
}

std::vector<SSpriteVertex> CStubSprite::ExpectedQuad(const CGraphics& graphics, const CSpriteDrawItem& item) const
{
    // A negative size stands for the frame's own, and scaling comes after: frame width 8, width -1
    // and scaleX 2 give 16. Scaling leaves the top left corner where it is.
    const float width = (item.width < 0.0f ? m_frameWidth : item.width) * item.scaleX;
    const float height = (item.height < 0.0f ? m_frameHeight : item.height) * item.scaleY;
    const float left = item.x + item.translationX;
    const float top = item.y + item.translationY;
    // The corners run round the quad from the top left, while the item's colours are stored row by
    // row; hence colors[3] comes before colors[2].
    return {
        {left, top, 0.0f, VertexColor(graphics, item.colors[0]), 0.0f, 0.0f},
        {left + width, top, 0.0f, VertexColor(graphics, item.colors[1]), 1.0f, 0.0f},
        {left + width, top + height, 0.0f, VertexColor(graphics, item.colors[3]), 1.0f, 1.0f},
        {left, top + height, 0.0f, VertexColor(graphics, item.colors[2]), 0.0f, 1.0f},
    };
}

bool CStubSprite::EmitQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const
{
    // Recorded before the clip test, so an item that is refused, with its quad left unwritten,
    // still shows up in the list.
    m_emitted.push_back(item);
    if (item.x < m_clipLeft) {
        return false;
    }
    const std::vector<SSpriteVertex> vertices = ExpectedQuad(state.graphics, item);
    std::copy(vertices.begin(), vertices.end(), quad);
    return true;
}

void CStubSprite::DrawItem(CSpriteBatch& batch, const CSpriteDrawItem& item)
{
    for (int piece = 0; piece < 2; ++piece) {
        CSpriteDrawItem& tile = batch.ReserveItem();
        tile = item;
        // A piece that kept the flag would count as composite again in IsComposite. With item.x at
        // 10 and a frame width of 8 the pieces lie at 10 and 18.
        tile.flags &= ~static_cast<uint32_t>(SpriteTileX);
        tile.x = item.x + static_cast<float>(piece) * m_frameWidth;
    }
}

void CRecordingApplication::OnTextureFormat(CPixelFormat& request, CHardwareTexture* /*texture*/)
{
    if (m_formatOverride != nullptr) {
        request = *m_formatOverride;
    }
}

void CRecordingApplication::DrawProgress(int total, int done)
{
    // With no graphics attached there is no record to write to, so the call is dropped; the hooks
    // below keep the same rule.
    if (m_graphics != nullptr) {
        m_graphics->RecordCall("DrawProgress(%d, %d)", total, done);
    }
}

void CRecordingApplication::OnSprFilesReloaded()
{
    if (m_graphics != nullptr) {
        m_graphics->RecordCall("OnSprFilesReloaded");
    }
}

bool CRecordingApplication::OnGraphicsCreate()
{
    if (m_graphics != nullptr) {
        m_graphics->RecordCall("OnGraphicsCreate");
    }
    return true;
}

void CRecordingApplication::OnGraphicsDestroy()
{
    if (m_graphics != nullptr) {
        m_graphics->RecordCall("OnGraphicsDestroy");
    }
}

void CRecordingApplication::AdjustFloatVideoModes(CDisplayMode& mode, const CGraphics& /*graphics*/)
{
    if (m_graphics != nullptr) {
        m_graphics->RecordCall("AdjustFloatVideoModes(%dx%d)", mode.displayWidth, mode.displayHeight);
    }
}

CStubSprFileManager::CStubSprFileManager(CRecordingGraphics& graphics, int flaggedImages, int otherImages)
    : m_graphics(graphics), m_flaggedImages(flaggedImages), m_otherImages(otherImages)
{
}

int CStubSprFileManager::ReloadBitmaps(int flagValue, ProgressCallback callback, void* context)
{
    m_graphics.RecordCall("ReloadBitmaps(%d, %s)", flagValue, callback != nullptr ? "progress" : "silent");
    // The callback gets a running count from 1: for 3 images it is called with 1, 2 and 3. For
    // none it is not called, and 0 is returned.
    const int images = flagValue != 0 ? m_flaggedImages : m_otherImages;
    for (int done = 1; done <= images; ++done) {
        if (callback != nullptr) {
            callback(context, done);
        }
    }
    return images;
}

CGraphicsFixtureBase::CGraphicsFixtureBase() : m_graphics(&m_application)
{
    // The graphics object took the application's address in the initialiser; this sets the link
    // back, which the hooks need for recording.
    m_application.Attach(&m_graphics);
    CDisplayMode& mode = m_graphics.EditDisplayMode();
    mode.gameWidth = 1024;
    mode.gameHeight = 768;
    mode.displayWidth = 1024;
    mode.displayHeight = 768;
    m_graphics.CreateQuadVertexBuffer();
    m_graphics.CreateSpriteQueue();
    m_graphics.GetLineBatch().Init();
    m_graphics.ClearRecord();
}

ref_ptr<CTexture> CGraphicsFixtureBase::MakeTexture(const char* name)
{
    STextureRequest request;
    request.name = name;
    ref_ptr<CTexture> texture = m_graphics.GetTextureManager()->Create(nullptr, request);
    // Drops whatever was recorded earlier as well, so make textures before the calls a test wants
    // to check.
    m_graphics.ClearRecord();
    return texture;
}

std::string CGraphicsFixtureBase::NameOf(const ref_ptr<CTexture>& texture)
{
    return RecordNameOf(texture ? texture->GetHardwareTexture() : nullptr);
}

std::vector<std::string> CallsStartingWith(const CRecordingGraphics& graphics, const std::string& prefix)
{
    std::vector<std::string> calls;
    for (const std::string& call : graphics.GetCalls()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; an empty prefix selects every call.
        if (call.rfind(prefix, 0) == 0) {
            calls.push_back(call);
        }
    }
    return calls;
}

std::vector<SSpriteVertex> VerticesOf(const std::vector<uint8_t>& bytes)
{
    // The division drops a trailing partial vertex. Copying avoids reading the bytes through a
    // pointer that may be misaligned for the vertex type.
    std::vector<SSpriteVertex> vertices(bytes.size() / sizeof(SSpriteVertex));
    std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(SSpriteVertex));
    return vertices;
}

std::vector<SLineVertex> LineVerticesOf(const std::vector<uint8_t>& bytes)
{
    std::vector<SLineVertex> vertices(bytes.size() / sizeof(SLineVertex));
    std::memcpy(vertices.data(), bytes.data(), vertices.size() * sizeof(SLineVertex));
    return vertices;
}

bool SameVertices(const std::vector<SSpriteVertex>& left, const std::vector<SSpriteVertex>& right)
{
    // Sizes are compared first, so memcmp stays inside both arrays. Comparing bytes is stricter
    // than comparing floats: 0.0f and -0.0f count as different.
    return left.size() == right.size() &&
           std::memcmp(left.data(), right.data(), left.size() * sizeof(SSpriteVertex)) == 0;
}

} // namespace Ostrel::Graphics::Testing
