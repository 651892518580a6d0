// The OpenGL back end's kept frame against frames drawn whole: a small animated menu drawn frame by
// frame both ways in one context, read back after each frame's end, must give the same pixels; while
// only the animation moves, the kept frame redraws a fraction of the screen.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/PrimitiveBatch.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/image/Bitmap.h"
#include "engine/reflection/Geometry.h"
#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace Ostrel::Graphics {
namespace {

constexpr int kWidth = 512;
constexpr int kHeight = 384;
constexpr int kResizedWidth = 640;
constexpr int kResizedHeight = 480;

// A frame of w x h texels of its texture, at the item's place and scale, in the item's colours.
class CPictureSprite final : public ISprite {
public:
    CPictureSprite(ref_ptr<CTexture> texture, float width, float height)
        : m_texture(std::move(texture)), m_width(width), m_height(height)
    {
        m_item.sprite = this;
    }

    const CSpriteDrawItem& GetDefaultItem() const override { return m_item; }
    bool IsComposite(const CSpriteDrawItem& /*item*/) const override { return false; }
    bool ResolveFrame(CSpriteDrawItem& item) const override
    {
        item.texture = m_texture;
        return false;
    }
    bool EmitQuad(const SSpriteQuadState& state, const CSpriteDrawItem& item, SSpriteVertex* quad) const override
    {
        const float left = item.x + item.translationX;
        const float top = item.y + item.translationY;
        const float right = left + m_width * item.scaleX;
        const float bottom = top + m_height * item.scaleY;
        const float corners[4][4] = {
            {left, top, 0.0f, 0.0f}, {right, top, 1.0f, 0.0f}, {right, bottom, 1.0f, 1.0f}, {left, bottom, 0.0f, 1.0f}};
        const int colourOfCorner[4] = {0, 1, 3, 2};
        for (int corner = 0; corner < kVerticesPerQuad; ++corner) {
            uint32_t colour = item.colors[colourOfCorner[corner]].value;
            if (!state.nativeColorOrder) {
                colour = (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
            }
            quad[corner] = SSpriteVertex{corners[corner][0], corners[corner][1], 0.0f, colour, corners[corner][2],
                                         corners[corner][3]};
        }
        return true;
    }
    void DrawItem(CSpriteBatch& /*batch*/, const CSpriteDrawItem& /*item*/) override {}

private:
    ref_ptr<CTexture> m_texture;
    float m_width;
    float m_height;
    CSpriteDrawItem m_item;
};

// A size x size texture of a pattern that shows every texel (so that filtering and placement show);
// `seed` varies it.
ref_ptr<CTexture> MakePattern(CGraphics& graphics, int size, uint32_t seed, ref_ptr<CBitmap>& bitmap)
{
    bitmap = new CBitmap;
    bitmap->Create(size, size);
    auto* texels = reinterpret_cast<uint32_t*>(bitmap->GetPixels());
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const uint32_t r = static_cast<uint32_t>(x * 255 / size) ^ seed;
            const uint32_t g = static_cast<uint32_t>(y * 255 / size);
            const uint32_t b = static_cast<uint32_t>(((x / 4 + y / 4) % 2) * 200) ^ (seed >> 8);
            const uint32_t a = static_cast<uint32_t>(128 + (x + y) % 128);
            texels[y * size + x] = (a << 24) | ((b & 0xFFu) << 16) | (g << 8) | (r & 0xFFu);
        }
    }
    STextureDescription description;
    description.image = bitmap;
    description.freeAfterUpload = false;
    description.name = "pattern";
    return ref_ptr<CTexture>(new CTexture(graphics.CreateHardwareTexture(description), nullptr));
}

// What happens in a frame besides the idle animation.
enum class EEvent {
    None,
    OrderSwap,
    Line,
    LineMoves,
    TextureUpload,
    TextureGivenBack,
    UnusedTexture,
    Scatter,
    Dialog,
    SceneSwitch,
    Resize
};

struct SFrame {
    EEvent event;
    // Whether the kept frame redraws the whole game in this frame.
    bool whole;
};

// The first frame, the menu idle but for its animation, and each change once, with the frames after.
const SFrame kFrames[] = {
    {EEvent::None, true},           {EEvent::None, true},         {EEvent::None, false},
    {EEvent::OrderSwap, false},     {EEvent::None, false},        {EEvent::Line, false},
    {EEvent::None, false},          {EEvent::LineMoves, false},   {EEvent::None, false},
    {EEvent::UnusedTexture, false}, {EEvent::None, false},        {EEvent::Scatter, true},
    {EEvent::None, true},           {EEvent::None, false},        {EEvent::TextureUpload, true},
    {EEvent::TextureGivenBack, true}, {EEvent::None, true},      {EEvent::None, false},
    {EEvent::None, false},          {EEvent::Dialog, true},       {EEvent::None, false},
    {EEvent::None, false},          {EEvent::SceneSwitch, true},  {EEvent::None, false},
    {EEvent::Resize, true},         {EEvent::None, true},         {EEvent::None, false},
};

// Where the game lies in the window: drawn at the window's own size, scaled up by its projection, or
// letterboxed into a viewport inside the window with black bars around it.
enum class EPlacement { Window, Scaled, Letterboxed };

struct SCapture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    int64_t redrawn = -1;
};

class KeptFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSTREL_SKIP_WITHOUT_GL();
        CDisplayMode mode;
        mode.gameWidth = kWidth;
        mode.gameHeight = kHeight;
        mode.colourBits = 32;
        ASSERT_TRUE(m_graphics.Create("kept frame", mode));
        m_graphics.CreateQuadVertexBuffer();
        m_graphics.CreateSpriteQueue();
        m_graphics.GetLineBatch().Init();
    }

    void TearDown() override { m_graphics.Destroy(); }

    // The whole run of frames, with the frames kept or drawn whole; each frame read back after its
    // scene's end.
    std::vector<SCapture> Run(bool keep, EPlacement placement, bool trustWindow)
    {
        CDisplayMode mode = m_graphics.GetDisplayMode();
        mode.gameWidth = kWidth;
        mode.gameHeight = kHeight;
        EXPECT_TRUE(m_graphics.ChangeVideoMode(mode));
        m_graphics.BackEnd().SetKeptFrameTrustsWindow(trustWindow);
        m_graphics.BackEnd().SetKeepFrames(keep);
        EXPECT_EQ(m_graphics.BackEnd().GetKeptFrame() != nullptr, keep);
        ref_ptr<CBitmap> backdropBits;
        ref_ptr<CBitmap> panelBits;
        ref_ptr<CBitmap> otherBits;
        CPictureSprite backdrop(MakePattern(m_graphics, 64, 0, backdropBits), 64.0f, 64.0f);
        const ref_ptr<CTexture> panelTexture = MakePattern(m_graphics, 32, 0x5A5A, panelBits);
        CPictureSprite panel(panelTexture, 32.0f, 32.0f);
        CPictureSprite other(MakePattern(m_graphics, 16, 0xC3C3, otherBits), 16.0f, 16.0f);
        CPictureSprite plain(nullptr, 8.0f, 8.0f);
        bool swapped = false;
        bool lines = false;
        float lineShift = 0.0f;
        bool dialog = false;
        bool switched = false;
        std::vector<SCapture> captures;
        int frame = 0;
        for (const SFrame& step : kFrames) {
            if (step.event == EEvent::Resize) {
                CDisplayMode resized = m_graphics.GetDisplayMode();
                resized.gameWidth = kResizedWidth;
                resized.gameHeight = kResizedHeight;
                EXPECT_TRUE(m_graphics.ChangeVideoMode(resized));
            }
            if (step.event == EEvent::TextureUpload) {
                auto* texels = reinterpret_cast<uint32_t*>(panelBits->GetPixels());
                for (int index = 0; index < 32 * 8; ++index) {
                    texels[index] = 0xFF20C040u;
                }
                panelTexture->GetHardwareTexture()->Upload(0, 0, 32, 8);
            }
            swapped = swapped != (step.event == EEvent::OrderSwap);
            lines = lines || step.event == EEvent::Line;
            lineShift += step.event == EEvent::LineMoves ? 9.0f : 0.0f;
            if (step.event == EEvent::UnusedTexture) {
                // A texture made and given back between frames without being drawn, as the loading
                // screen's steps make theirs.
                CTextureList list(m_graphics);
                ref_ptr<CBitmap> image = new CBitmap;
                image->Create(16, 16);
                list.Remove(list.Create(image, STextureRequest{}).get());
            }
            dialog = dialog || step.event == EEvent::Dialog;
            switched = switched || step.event == EEvent::SceneSwitch;

            EXPECT_TRUE(m_graphics.gBeginScene());
            const CDisplayMode& shown = m_graphics.GetDisplayMode();
            const auto shownWidth = static_cast<float>(shown.displayWidth);
            const auto shownHeight = static_cast<float>(shown.displayHeight);
            if (placement == EPlacement::Letterboxed) {
                m_graphics.SetViewport(shown.displayWidth / 8, shown.displayHeight / 10, shown.displayWidth * 3 / 4,
                                       shown.displayHeight * 4 / 5);
            } else {
                m_graphics.SetViewport(0, 0, shown.displayWidth, shown.displayHeight);
            }
            // Scaled: 0.8 of the window's size fills it, so that each texel covers 1.25 pixels.
            const float orthoScale = placement == EPlacement::Scaled ? 0.8f : 1.0f;
            m_graphics.SetOrtho2D(shownWidth * orthoScale, shownHeight * orthoScale, -1.0f, 1.0f);
            m_graphics.RequestSwitch(SwitchDepthTest, false);
            m_graphics.RequestSwitch(SwitchLighting, false);
            m_graphics.RequestSwitch(SwitchAlphaBlend, false);
            m_graphics.SetAlphaBlendFactors();
            // The bars of a letterboxed game are the window's clear.
            if (switched || placement == EPlacement::Letterboxed) {
                if (switched) {
                    m_graphics.SetClearColor(0.2f, 0.3f, 0.6f, 1.0f);
                } else {
                    m_graphics.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                }
                m_graphics.gClear(ClearColor);
            }
            {
                CSpriteBatch batch(m_graphics, true);
                const float tiles = switched ? 7.0f : 8.0f;
                batch.AddSpriteWithFlags(&backdrop, 0, 0, tiles * 1.25f, tiles, CColor(0xFFFFFFFFu), SpriteBlendOpaque);
                // Each layer is a flush of its own: a flush sorts its sprites by texture.
                batch.Flush(true);
                batch.AddSpriteWithFlags(&panel, 40, 30, 2.0f, 2.0f, CColor(0xFFFFFFFFu), SpriteBlendAlpha);
                for (int button = 0; button < 3; ++button) {
                    batch.AddSpriteWithFlags(&other, 150, 40 + button * 30, 4.0f, 1.5f, CColor(0xFFC0E0FFu),
                                             SpriteBlendAlpha);
                }
                batch.Flush(true);
                // The two sprites that trade places in the draw order, overlapping.
                const uint32_t firstColour = swapped ? 0xFF3060FFu : 0xFFFF6030u;
                const uint32_t secondColour = swapped ? 0xFFFF6030u : 0xFF3060FFu;
                batch.AddSpriteWithFlags(&plain, 20, 140, 3.0f, 3.0f, CColor(firstColour), SpriteBlendOpaque);
                batch.AddSpriteWithFlags(&plain, 30, 150, 3.0f, 3.0f, CColor(0xFFFFFFFFu), SpriteBlendOpaque);
                batch.AddSpriteWithFlags(&plain, 20, 140, 3.0f, 3.0f, CColor(secondColour), SpriteBlendOpaque);
                // The animation: a filtered sprite sliding by a fraction of a pixel, and its glow.
                const Geometry::CVector2 at{180.0f + 1.37f * static_cast<float>(frame % 7), 130.0f};
                batch.AddSpriteScaled(&other, at, 1.5f, 1.5f, CColor(0xE0FFFFFFu), SpriteBlendAlpha | SpriteLinearFilter);
                batch.AddSpriteScaled(&other, at, 1.0f, 1.0f, CColor(0x60406080u), SpriteBlendAdditive);
                batch.Flush(true);
                if (dialog) {
                    batch.AddSpriteWithFlags(&plain, 0, 0, 50.0f, 40.0f, CColor(0x80000000u), SpriteBlendAlpha);
                    batch.AddSpriteWithFlags(&panel, 90, 60, 2.5f, 2.0f, CColor(0xFFFFFFFFu), SpriteBlendAlpha);
                }
                batch.Flush(true);
            }
            if (step.event == EEvent::TextureGivenBack) {
                // A texture that goes back to the manager in the frame it is drawn in, as an effect's do
                // when it ends.
                CTextureList list(m_graphics);
                ref_ptr<CBitmap> image = new CBitmap;
                image->Create(16, 16);
                auto* texels = reinterpret_cast<uint32_t*>(image->GetPixels());
                std::fill(texels, texels + 16 * 16, 0xFF2080F0u);
                const ref_ptr<CTexture> given = list.Create(image, STextureRequest{});
                CPictureSprite goneSprite(given, 16.0f, 16.0f);
                CSpriteBatch late(m_graphics, true);
                late.AddSpriteWithFlags(&goneSprite, 300, 200, 3.0f, 3.0f, CColor(0xFFFFFFFFu), SpriteBlendOpaque);
                late.Flush(true);
                list.Remove(given.get());
            }
            if (step.event == EEvent::Scatter) {
                // Specks all over the game, as falling rain's drops are, each in a window cell of its
                // own with none beside it: too many rectangles to redraw one by one.
                const bool boxed = placement == EPlacement::Letterboxed;
                const float left = boxed ? shownWidth / 8.0f : 0.0f;
                const float top = boxed ? shownHeight / 10.0f : 0.0f;
                const float scaleX = boxed ? 0.75f : 1.0f / orthoScale;
                const float scaleY = boxed ? 0.8f : 1.0f / orthoScale;
                CSpriteBatch specks(m_graphics, true);
                for (float y = top + 4.0f; y < shownHeight - top - 8.0f; y += 32.0f) {
                    for (float x = left + 4.0f; x < shownWidth - left - 8.0f; x += 32.0f) {
                        specks.AddSpriteWithFlags(&plain, static_cast<int>((x - left) / scaleX),
                                                  static_cast<int>((y - top) / scaleY), 0.25f, 0.25f,
                                                  CColor(0xFF40A0F0u), SpriteBlendOpaque);
                    }
                }
                specks.Flush(true);
            }
            if (lines) {
                // A frame through the pixels' centres, as the mini map's view frame is drawn, and a
                // slanting line between them, over the sprites and under a sprite drawn after them.
                CPrimitiveBatch batch(m_graphics);
                batch.SetOffset(0.5f, 0.5f + lineShift, 0.0f);
                batch.AddRectOutline(10.0f, 100.0f, 240.0f, 170.0f);
                const float from[3] = {15.3f, 180.0f, 0.0f};
                const float to[3] = {130.0f, 231.7f, 0.0f};
                batch.AddSegment(from, CColor(0xFF00FFFFu), to, CColor(0x80FF4000u));
                batch.Flush();
                CSpriteBatch over(m_graphics, true);
                over.AddSpriteWithFlags(&plain, 100, 95, 2.0f, 2.0f, CColor(0xFF808080u), SpriteBlendOpaque);
                over.Flush(true);
            }
            m_graphics.gEndScene();
            SCapture capture;
            capture.width = m_graphics.GetDisplayMode().displayWidth;
            capture.height = m_graphics.GetDisplayMode().displayHeight;
            capture.pixels = ReadBack(capture.width, capture.height);
            const CKeptFrame_OGL* kept = m_graphics.BackEnd().GetKeptFrame();
            capture.redrawn = kept != nullptr ? kept->GetLastRedrawnPixels() : -1;
            captures.push_back(std::move(capture));
            m_graphics.gFlipBuffers();
            ++frame;
        }
        return captures;
    }

    static std::vector<uint32_t> ReadBack(int width, int height)
    {
        glFinish();
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }

#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    CGraphicsWithDevice<CGraphics_OGL> m_graphics{nullptr};
};

TEST_F(KeptFrameTest, KeptFramesGiveThePixelsOfFramesDrawnWholeAndRedrawOnlyWhatMovedWhileIdle)
{
    // The kept frame copied through its frame buffer, and kept in the window's back buffer where
    // that keeps its pixels across a swap (as SDL's off-screen surfaces do).
    const struct {
        EPlacement placement;
        bool trustWindow;
        const char* name;
    } kCases[] = {
        {EPlacement::Window, false, "at the window's size, copied"},
        {EPlacement::Scaled, false, "scaled into the window, copied"},
        {EPlacement::Letterboxed, false, "letterboxed into the window, copied"},
        {EPlacement::Window, true, "at the window's size, the window trusted"},
        {EPlacement::Scaled, true, "scaled into the window, the window trusted"},
        {EPlacement::Letterboxed, true, "letterboxed into the window, the window trusted"},
    };
    for (const auto& [placement, trustWindow, name] : kCases) {
        SCOPED_TRACE(name);
        const std::vector<SCapture> kept = Run(true, placement, trustWindow);
        const bool windowKept = m_graphics.BackEnd().GetKeptFrame()->IsWindowKept();
        if (trustWindow) {
            std::cout << "the window's back buffer " << (windowKept ? "keeps" : "does not keep")
                      << " its pixels across a swap\n";
        } else {
            EXPECT_FALSE(windowKept);
        }
        const std::vector<SCapture> whole = Run(false, placement, trustWindow);
        ASSERT_EQ(kept.size(), std::size(kFrames));
        ASSERT_EQ(whole.size(), kept.size());
        for (size_t frame = 0; frame < kept.size(); ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            ASSERT_EQ(kept[frame].width, whole[frame].width);
            ASSERT_EQ(kept[frame].height, whole[frame].height);
            int differences = 0;
            for (size_t index = 0; index < kept[frame].pixels.size(); ++index) {
                if (kept[frame].pixels[index] != whole[frame].pixels[index] && ++differences <= 5) {
                    ADD_FAILURE() << "pixel (" << index % static_cast<size_t>(kept[frame].width) << ", "
                                  << index / static_cast<size_t>(kept[frame].width) << " from the bottom) is "
                                  << std::hex << kept[frame].pixels[index] << ", drawn whole "
                                  << whole[frame].pixels[index];
                }
            }
            EXPECT_EQ(differences, 0);
            const int64_t area = static_cast<int64_t>(kept[frame].width) * kept[frame].height;
            if (kFrames[frame].whole) {
                EXPECT_EQ(kept[frame].redrawn, area);
            } else {
                // The animation's cells and the swapped sprites' cells: a small part of the game.
                EXPECT_GT(kept[frame].redrawn, 0);
                EXPECT_LE(kept[frame].redrawn * 4, area);
            }
        }
    }
}

} // namespace
} // namespace Ostrel::Graphics
