#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "tests/support/LogCapture.h"

// Test doubles for what the renderer needs of its neighbours: sprites (the sprite library's part of
// drawing), the application's hooks and the sprite-file manager, and a capture of the log.
namespace Ostrel::Graphics::Testing {

using OstrelTest::CLogCapture;

// A sprite whose frame is a w x h rectangle of its texture. Its quad is the item's rectangle at
// (x + translation, y + translation), scaled, with the corner colours (red and blue exchanged when the
// graphics does not keep engine colour order) and texture coordinates 0..1. Items with flag 0x400 are
// composite and expand into two items side by side.
class CStubSprite final : public ISprite {
public:
    CStubSprite(float frameWidth, float frameHeight, ref_ptr<CTexture> texture = nullptr, bool opaqueFrame = false);

    CSpriteDrawItem& DefaultItem() noexcept { return m_defaultItem; }
    const std::vector<CSpriteDrawItem>& GetEmitted() const noexcept { return m_emitted; }
    // Items whose x is below this are clipped away.
    void SetClipLeft(float left) noexcept { m_clipLeft = left; }

    const CSpriteDrawItem& GetDefaultItem() const override { return m_defaultItem; }
    bool IsComposite(const CSpriteDrawItem& item) const override;
    bool ResolveFrame(CSpriteDrawItem& item) const override;
    bool EmitQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const override;
    void DrawItem(CSpriteBatch& batch, const CSpriteDrawItem& item) override;

    // The quad EmitQuad writes for the item, for comparisons.
    std::vector<SSpriteVertex> ExpectedQuad(const CGraphics& graphics, const CSpriteDrawItem& item) const;

private:
    float m_frameWidth;
    float m_frameHeight;
    ref_ptr<CTexture> m_texture;
    bool m_opaqueFrame;
    float m_clipLeft = -1.0e9f;
    CSpriteDrawItem m_defaultItem;
    mutable std::vector<CSpriteDrawItem> m_emitted;
};

// Writes every hook call to the graphics' call log.
class CRecordingApplication final : public IGraphicsApplication {
public:
    void Attach(CRecordingGraphics* graphics) noexcept { m_graphics = graphics; }
    void SetOrientation(int turns) noexcept { m_orientation = turns; }
    // The hook changes every texture-format request to this one when set.
    void SetFormatOverride(const CPixelFormat* format) noexcept { m_formatOverride = format; }

    void OnTextureFormat(CPixelFormat& request, CHardwareTexture* texture) override;
    void DrawProgress(int total, int done) override;
    void OnSprFilesReloaded() override;
    bool OnGraphicsCreate() override;
    void OnGraphicsDestroy() override;
    void AdjustFloatVideoModes(CDisplayMode& mode, const CGraphics& graphics) override;
    int GetOrientation() const override { return m_orientation; }

private:
    CRecordingGraphics* m_graphics = nullptr;
    int m_orientation = 0;
    const CPixelFormat* m_formatOverride = nullptr;
};

// Reloads "images" one by one, writing each pass and each progress step to the call log.
class CStubSprFileManager final : public ISprFileReloader {
public:
    CStubSprFileManager(CRecordingGraphics& graphics, int flaggedImages, int otherImages);

    int ReloadBitmaps(int flagValue, ProgressCallback callback, void* context) override;
    int CountReloadBitmaps() const override { return m_otherImages; }

private:
    CRecordingGraphics& m_graphics;
    int m_flaggedImages;
    int m_otherImages;
};

// A recording graphics at 1024 x 768 (display and game), with the quad vertex buffer, the sprite
// queue and the line batch created and the record cleared.
class CGraphicsFixtureBase {
protected:
    CGraphicsFixtureBase();

    ref_ptr<CTexture> MakeTexture(const char* name = nullptr);
    // The name the call log gives the texture's hardware texture.
    static std::string NameOf(const ref_ptr<CTexture>& texture);
    std::string QuadBufferName() const { return RecordNameOf(m_graphics.GetQuadVertexBuffer()); }
    std::string LineBufferName() { return RecordNameOf(m_graphics.GetLineBatch().GetVertexBuffer()); }

    CRecordingApplication m_application;
    CRecordingGraphics m_graphics;
};

// The calls of the record that start with the prefix.
std::vector<std::string> CallsStartingWith(const CRecordingGraphics& graphics, const std::string& prefix);
std::vector<SSpriteVertex> VerticesOf(const std::vector<uint8_t>& bytes);
std::vector<SLineVertex> LineVerticesOf(const std::vector<uint8_t>& bytes);
bool SameVertices(const std::vector<SSpriteVertex>& left, const std::vector<SSpriteVertex>& right);

} // namespace Ostrel::Graphics::Testing
