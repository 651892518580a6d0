#pragma once

// What the sprite benchmarks share: a sprite that writes plain quads, the recording renderer set up
// as a 1024 x 768 screen, and the 10,000-sprite scene that the window back ends draw.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "engine/foundation/File.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"

namespace OstrelBench {

using Ostrel::CColor;
using Ostrel::ref_ptr;
using Ostrel::Graphics::CGraphics;
using Ostrel::Graphics::CTexture;
using Ostrel::Graphics::SSpriteVertex;

// A width x height quad at (x, y), texture coordinates 0..1, with the corner colours in the order a
// quad builder takes them from an item.
inline void WriteBenchQuad(float x, float y, float width, float height, const CColor (&colors)[4], SSpriteVertex* quad)
{
    const float right = x + width;
    const float bottom = y + height;
    quad[0] = {x, y, 0.0f, colors[0].value, 0.0f, 0.0f};
    quad[1] = {right, y, 0.0f, colors[1].value, 1.0f, 0.0f};
    quad[2] = {right, bottom, 0.0f, colors[3].value, 1.0f, 1.0f};
    quad[3] = {x, bottom, 0.0f, colors[2].value, 0.0f, 1.0f};
}

// One square frame of a texture, scaled by the item: the least work a sprite can do for the batch.
class CBenchSprite final : public Ostrel::Graphics::ISprite {
public:
    CBenchSprite(ref_ptr<CTexture> texture, float frameSide) : m_texture(std::move(texture)), m_frameSide(frameSide)
    {
        m_item.sprite = this;
        KeepDefaultItemAt(m_item);
        SetResolvesEveryTexture(true);
    }

    const Ostrel::Graphics::CSpriteDrawItem& GetDefaultItem() const override { return m_item; }
    bool IsComposite(const Ostrel::Graphics::CSpriteDrawItem& /*item*/) const override { return false; }
    bool ResolveFrame(Ostrel::Graphics::CSpriteDrawItem& item) const override
    {
        item.SetTexture(m_texture.get());
        return false;
    }
    bool EmitQuad(const Ostrel::Graphics::SSpriteQuadState& /*state*/, const Ostrel::Graphics::CSpriteDrawItem& item,
                  SSpriteVertex* quad) const override
    {
        WriteBenchQuad(item.x + item.translationX, item.y + item.translationY, m_frameSide * item.scaleX,
                       m_frameSide * item.scaleY, item.colors, quad);
        return true;
    }
    void DrawItem(Ostrel::Graphics::CSpriteBatch& /*batch*/, const Ostrel::Graphics::CSpriteDrawItem& /*item*/) override
    {
    }

private:
    ref_ptr<CTexture> m_texture;
    float m_frameSide;
    Ostrel::Graphics::CSpriteDrawItem m_item;
};

// The recording renderer as a 1024 x 768 screen with the quad ring and the sprite queue, recording
// off so that it only moves the bytes.
inline void PrepareRecordingScreen(Ostrel::Graphics::CRecordingGraphics& graphics)
{
    Ostrel::CDisplayMode& mode = graphics.EditDisplayMode();
    mode.gameWidth = mode.displayWidth = 1024;
    mode.gameHeight = mode.displayHeight = 768;
    graphics.SetRecording(false);
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
}

// The demo data set's pack (from OSTREL_DEMO_DIR, else build/bench/demo) mounted once for the whole
// run; false when it is not there.
inline bool MountDemoData()
{
    static const bool mounted = [] {
        const char* demoSetting = std::getenv("OSTREL_DEMO_DIR");
        const std::filesystem::path demo =
            std::filesystem::absolute(demoSetting != nullptr ? demoSetting : "build/bench/demo");
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(false);
        return fileSystem.MountPak((demo / "data.dat").c_str());
    }();
    return mounted;
}

// The window scene: kSprites 8 x 8 sprites of one white texture, half transparent, spread over a
// 256 x 256 window.
namespace Scene {

constexpr int kSprites = 10000;
constexpr int kScreenSide = 256;
constexpr float kSpriteSide = 8.0f;
constexpr uint32_t kColour = 0xC0FFFFFFu;

inline float SpriteX(int item)
{
    return static_cast<float>((item * 7) % (kScreenSide - 8));
}

inline float SpriteY(int item)
{
    return static_cast<float>((item * 13) % (kScreenSide - 8));
}

// Creates the back end's window for the scene with the quad ring and the sprite queue; false when
// the back end cannot be created.
inline bool CreateSceneGraphics(CGraphics& graphics, const char* caption)
{
    Ostrel::CDisplayMode mode;
    mode.gameWidth = kScreenSide;
    mode.gameHeight = kScreenSide;
    mode.colourBits = 32;
    if (!graphics.Create(caption, mode)) {
        return false;
    }
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    return true;
}

inline ref_ptr<CTexture> MakeSceneTexture(CGraphics& graphics)
{
    ref_ptr<Ostrel::Graphics::CBitmap> bitmap = new Ostrel::Graphics::CBitmap;
    bitmap->Create(8, 8);
    for (size_t byte = 0; byte < bitmap->GetPixelsSize(); ++byte) {
        bitmap->GetPixels()[byte] = 0xFF;
    }
    Ostrel::Graphics::STextureRequest request;
    request.name = "bench";
    return graphics.GetTextureManager()->Create(bitmap, request);
}

// The states of a frame of the scene, then the clear.
inline void BeginSceneFrame(CGraphics& graphics)
{
    graphics.SetOrtho2D(kScreenSide, kScreenSide, -1.0f, 1.0f);
    graphics.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
    graphics.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
    graphics.SetNormalAlphaBlend();
    graphics.gClear(Ostrel::Graphics::ClearColor);
}

} // namespace Scene

} // namespace OstrelBench
