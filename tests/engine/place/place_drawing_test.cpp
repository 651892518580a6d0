// Layers and sprite objects drawn into the sprite batch of a recording renderer: the fields of each
// item, frames, hidden objects, the layer's sort flag and its flushes, and a sprite drawn turned and
// scaled at once.
#include "PlaceDrawTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"
#include "engine/sprite/Sprite.h"

using namespace PlaceFileTest;
using Ostrel::ref_ptr;
using Ostrel::Graphics::CSpriteBatch;
using Ostrel::Graphics::CSpriteDrawItem;

TEST(MakeSpriteFlags, TilingMirroringFilterAndBlendKinds)
{
    struct SCase {
        bool tileX, tileY, flipX, flipY, flag4;
        int32_t blend;
        uint32_t flags;
    };
    const SCase cases[] = {
        {false, false, false, false, false, 0, 0x100 | 0x8},
        {true, false, false, false, false, 1, 0x400 | 0x40},
        {false, true, false, false, false, 2, 0x800 | 0x10},
        {true, true, true, false, false, 3, 0xC00 | 0x1 | 0x20},
        {false, false, false, true, true, 4, 0x100 | 0x2 | 0x4 | 0x80},
        // Other blend kinds leave the batch's default blending.
        {false, false, false, false, false, 7, 0x100},
        {false, false, false, false, false, -1, 0x100},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(MakeSpriteFlags(c.tileX, c.tileY, c.flipX, c.flipY, c.flag4, c.blend), c.flags) << c.blend;
    }
}

class PlaceDrawingTest : public CPlaceDrawTest {};

// A sprite of a file is expanded into its pieces as it is queued: to see the item the object
// pushes, the view draws a bare 40 x 20 texture sprite for a while.
class CBareSpriteSwap {
public:
    CBareSpriteSwap(Ostrel::Graphics::CRecordingGraphics& graphics, CPlaceSpriteObject& view) : m_view(view)
    {
        const ref_ptr<Ostrel::Graphics::CBitmap> bitmap = new Ostrel::Graphics::CBitmap;
        bitmap->Create(40, 20);
        Ostrel::Graphics::STextureDescription description;
        description.image = bitmap;
        description.name = "bare";
        m_texture = new Ostrel::Graphics::CTexture(graphics.CreateHardwareTexture(description), nullptr);
        m_sprite = Ostrel::Graphics::CreateTextureSprite(*m_texture);
        m_own = std::exchange(view.m_sprite, m_sprite.get());
    }
    ~CBareSpriteSwap() { m_view.m_sprite = m_own; }
    CBareSpriteSwap(const CBareSpriteSwap&) = delete;
    CBareSpriteSwap& operator=(const CBareSpriteSwap&) = delete;

private:
    CPlaceSpriteObject& m_view;
    ref_ptr<Ostrel::Graphics::CTexture> m_texture;
    std::unique_ptr<Ostrel::Graphics::CSprite> m_sprite;
    Ostrel::Graphics::CSprite* m_own = nullptr;
};

TEST_F(PlaceDrawingTest, SpriteItemsCarryScaleTilingPivotColourAndFlags)
{
    const ref_ptr<CPlaceFile> file = Load(MakeDrawLayout());
    CPlaceSpriteObject& view = SpriteView(*file, "Sprites", "Wide");
    PlaceSDK::CPlaceSpriteObject& object = Document(view);
    const CBareSpriteSwap bare(*m_graphics, view);

    struct SCase {
        const char* what;
        bool tileX;
        float tileCountX;
        float pivotX, pivotY;
        float opacity;
        uint32_t color;
        float scaleX, width;
        float x, y, pivotOutX, pivotOutY;
        uint32_t drawnColor;
    };
    // Object 80 x 20 at (100, 50) on a 40 x 20 frame, drawn at offset (5, 7).
    const SCase cases[] = {
        {"stretched", false, 1.0f, 0.5f, 0.5f, 1.0f, 0xFF112233u, 2.0f, 40.0f, 105, 57, 0, 0, 0xFF112233u},
        {"tiled once", true, 1.0f, 0.5f, 0.5f, 1.0f, 0xFF112233u, 1.0f, 80.0f, 105, 57, 0, 0, 0xFF112233u},
        {"tiled twice", true, 2.0f, 0.5f, 0.5f, 1.0f, 0xFF112233u, 0.5f, 160.0f, 105, 57, 0, 0, 0xFF112233u},
        {"top-left pivot", false, 1.0f, 0.0f, 0.0f, 1.0f, 0xFF112233u, 2.0f, 40.0f, 145, 67, -40, -10, 0xFF112233u},
        {"half opacity", false, 1.0f, 0.5f, 0.5f, 0.5f, 0xFF112233u, 2.0f, 40.0f, 105, 57, 0, 0, 0x80112233u},
        {"full opacity keeps alpha", false, 1.0f, 0.5f, 0.5f, 1.0f, 0x40112233u, 2.0f, 40.0f, 105, 57, 0, 0,
         0x40112233u},
        {"opacity above one clamps", false, 1.0f, 0.5f, 0.5f, 4.0f, 0x80112233u, 2.0f, 40.0f, 105, 57, 0, 0,
         0xFF112233u},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        object.m_tileX = c.tileX;
        object.m_tileCountX = c.tileCountX;
        object.GetRect().m_pivotX = c.pivotX;
        object.GetRect().m_pivotY = c.pivotY;
        object.m_color = c.color;
        object.m_spriteOffsetX = 0.25f;
        object.m_flipY = true;
        object.m_blendKind = 2;
        CSpriteBatch batch(*m_graphics, false);
        view.DrawToBatch(batch, 5.0f, 7.0f, false, c.opacity);
        ASSERT_EQ(m_graphics->GetQueuedSpriteCount(), 1);
        const CSpriteDrawItem& item = m_graphics->GetQueuedSprite(0);
        EXPECT_EQ(item.sprite, view.m_sprite);
        EXPECT_FLOAT_EQ(item.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(item.scaleY, 1.0f);
        EXPECT_FLOAT_EQ(item.width, c.width);
        EXPECT_FLOAT_EQ(item.height, 20.0f);
        EXPECT_FLOAT_EQ(item.x, c.x);
        EXPECT_FLOAT_EQ(item.y, c.y);
        EXPECT_FLOAT_EQ(item.pivotX, c.pivotOutX);
        EXPECT_FLOAT_EQ(item.pivotY, c.pivotOutY);
        EXPECT_FLOAT_EQ(item.sourceX, 10.0f);
        EXPECT_EQ(item.colors[0].value, c.drawnColor);
        EXPECT_EQ(item.colors[3].value, c.drawnColor);
        EXPECT_EQ(item.flags, (c.tileX ? 0x400u : 0x100u) | 0x2u | 0x10u);
        m_graphics->GetSpriteQueue().Clear();
    }
}

TEST_F(PlaceDrawingTest, DegenerateSizesPushNothing)
{
    const ref_ptr<CPlaceFile> file = Load(MakeDrawLayout());
    CPlaceSpriteObject& wide = SpriteView(*file, "Sprites", "Wide");
    PlaceSDK::CPlaceSpriteObject& object = Document(wide);
    const std::pair<const char*, void (*)(PlaceSDK::CPlaceSpriteObject&)> cases[] = {
        {"width 0", [](PlaceSDK::CPlaceSpriteObject& o) { o.GetRect().m_Width = 0.0f; }},
        {"scale y 0", [](PlaceSDK::CPlaceSpriteObject& o) { o.GetRect().m_scaleY = 0.0f; }},
        {"tile count 0", [](PlaceSDK::CPlaceSpriteObject& o) {
             o.m_tileY = true;
             o.m_tileCountY = 0.0f;
         }},
        {"NaN position", [](PlaceSDK::CPlaceSpriteObject& o) { o.GetRect().m_x = std::nanf(""); }},
    };
    const PlaceSDK::CPlaceRect saved = object.GetRect();
    for (const auto& [what, damage] : cases) {
        object.GetRect() = saved;
        object.m_tileY = false;
        damage(object);
        CSpriteBatch batch(*m_graphics, false);
        wide.DrawToBatch(batch, 0.0f, 0.0f, false, 1.0f);
        EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0) << what;
    }
    // A frame of 0 x 0.
    CSpriteBatch batch(*m_graphics, false);
    SpriteView(*file, "Sprites", "Empty").DrawToBatch(batch, 0.0f, 0.0f, false, 1.0f);
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
}

TEST_F(PlaceDrawingTest, FramesWrapIntoRangeAndStayThere)
{
    const ref_ptr<CPlaceFile> file = Load(MakeDrawLayout());
    CPlaceSpriteObject& view = SpriteView(*file, "Sprites", "Wide");
    const std::pair<int, int> cases[] = {{-1, 4}, {-6, 4}, {7, 2}, {3, 3}};
    for (const auto& [stored, drawn] : cases) {
        // The sprite holds the frame once it exists; set it past the clamp the sprite applies.
        view.m_sprite->GetDefaultItem().animation = stored;
        CSpriteBatch batch(*m_graphics, false);
        view.DrawToBatch(batch, 0.0f, 0.0f, false, 1.0f);
        EXPECT_EQ(view.m_sprite->GetFrameIndex(), drawn) << stored;
        EXPECT_EQ(Document(view).GetFrameIndex(), drawn) << stored;
        m_graphics->GetSpriteQueue().Clear();
    }
}

TEST_F(PlaceDrawingTest, HiddenObjectsDrawOnlyWhenForced)
{
    const ref_ptr<CPlaceFile> file = Load(MakeDrawLayout());
    CPlaceSpriteObject& view = SpriteView(*file, "Sprites", "Wide");
    Document(view).m_hidden = true;
    CSpriteBatch batch(*m_graphics, false);
    view.DrawToBatch(batch, 0.0f, 0.0f, false, 1.0f);
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
    view.DrawToBatch(batch, 0.0f, 0.0f, true, 1.0f);
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 1);
    m_graphics->GetSpriteQueue().Clear();

    // Drawn by itself, the object flushes its own batch.
    m_graphics->SetRecording(true);
    view.Draw(0.0f, 0.0f, true, 1.0f);
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
    EXPECT_EQ(DrawCount(), 1);
}

// The quads of each draw call, in order.
std::vector<int> QuadsPerDraw(const Ostrel::Graphics::CRecordingGraphics& graphics)
{
    std::vector<int> quads;
    for (const auto& draw : graphics.GetDraws()) {
        quads.push_back(draw.count);
    }
    return quads;
}

TEST_F(PlaceDrawingTest, LayersSkipHiddenTopLevelGroupsAndFlushAroundParticleObjects)
{
    const ref_ptr<CPlaceFile> file = Load(MakeDrawLayout());
    CPlaceLayer* mixed = file->GetLayer("Mixed");
    m_graphics->SetRecording(true);
    CSpriteBatch batch(*m_graphics, true);
    mixed->DrawToBatch(batch, 0.0f, 0.0f, 1.0f);
    // "A" alone before the particle object; then "B" and "Deep" (in a hidden group inside a visible
    // one) together; "Skipped" (in a hidden top-level group) is not drawn.
    EXPECT_EQ(QuadsPerDraw(*m_graphics), (std::vector<int>{1, 2}));
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
    EXPECT_TRUE(batch.IsSorting());
}

TEST_F(PlaceDrawingTest, ALayerWithAnotherSortFlagFlushesOnEntryAndRestoresTheFlag)
{
    for (const bool layerSorts : {false, true}) {
        for (const bool batchSorts : {false, true}) {
            PlaceTool::SLayout layout = MakeDrawLayout();
            layout.layers[0].firstWord = layerSorts ? 0x4u : 0u;
            const std::string name = "place/sort" + std::to_string(layerSorts) + std::to_string(batchSorts) + ".place";
            const ref_ptr<CPlaceFile> file = Load(layout, name.c_str());
            CPlaceLayer* sprites = file->GetLayer("Sprites");
            ASSERT_EQ(sprites->m_layer->m_sortedDrawing, layerSorts);
            CPlaceSpriteObject& wide = SpriteView(*file, "Sprites", "Wide");

            m_graphics->SetRecording(true);
            m_graphics->ClearRecord();
            CSpriteBatch batch(*m_graphics, batchSorts);
            // An item of the same texture queued before the layer.
            wide.DrawToBatch(batch, 0.0f, 300.0f, false, 1.0f);
            sprites->DrawToBatch(batch, 0.0f, 0.0f, 1.0f);
            const std::vector<int> expected =
                layerSorts == batchSorts ? std::vector<int>{2} : std::vector<int>{1, 1};
            EXPECT_EQ(QuadsPerDraw(*m_graphics), expected) << layerSorts << batchSorts;
            EXPECT_EQ(batch.IsSorting(), batchSorts);
            EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
        }
    }
}

TEST_F(PlaceDrawingTest, LayerDrawnByItselfUsesABatchOfItsOwn)
{
    const ref_ptr<CPlaceFile> file = Load(MakeDrawLayout());
    m_graphics->SetRecording(true);
    file->GetLayer("Sprites")->Draw(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(QuadsPerDraw(*m_graphics), (std::vector<int>{1}));
    EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
}

TEST_F(PlaceDrawingTest, ASpriteDrawnTransformedIsCentredTurnedScaledAndTintedAtOnce)
{
    const ref_ptr<CPlaceFile> file = Load(MakeDrawLayout());
    CPlaceSpriteObject& wide = SpriteView(*file, "Sprites", "Wide");
    m_graphics->SetRecording(true);

    struct SCase {
        const char* what;
        float rotation;
        // The drawn box: left, top, right, bottom.
        float box[4];
    };
    // The 40 x 20 frame at (200, 100), twice as wide and half as high.
    const SCase cases[] = {
        {"upright", 0.0f, {160.0f, 95.0f, 240.0f, 105.0f}},
        {"a quarter turn", 1.5707963f, {195.0f, 60.0f, 205.0f, 140.0f}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = DrawCount();
        EXPECT_TRUE(DrawPlaceSpriteTransformed(wide, c.rotation, 2.0f, {200.0f, 100.0f}, 0.5f,
                                               Ostrel::CColor(0x80FFFFFFu)));
        ASSERT_EQ(DrawCount(), before + 1) << "drawn at once";
        EXPECT_EQ(m_graphics->GetQueuedSpriteCount(), 0);
        const auto& bytes = m_graphics->GetDraws().back().vertexBytes;
        ASSERT_EQ(bytes.size(), 4 * sizeof(Ostrel::Graphics::SSpriteVertex));
        float box[4] = {1e9f, 1e9f, -1e9f, -1e9f};
        for (int corner = 0; corner < 4; ++corner) {
            Ostrel::Graphics::SSpriteVertex vertex;
            std::memcpy(&vertex, bytes.data() + corner * sizeof(vertex), sizeof(vertex));
            box[0] = std::min(box[0], vertex.x);
            box[1] = std::min(box[1], vertex.y);
            box[2] = std::max(box[2], vertex.x);
            box[3] = std::max(box[3], vertex.y);
            EXPECT_EQ(vertex.color >> 24, 0x80u);
        }
        for (int side = 0; side < 4; ++side) {
            EXPECT_NEAR(box[side], c.box[side], 0.01f) << side;
        }
    }

    // Nothing for a frame of no size, values that are not finite, or an object without a sprite.
    const int before = DrawCount();
    EXPECT_FALSE(DrawPlaceSpriteTransformed(SpriteView(*file, "Sprites", "Empty"), 0.0f, 1.0f, {0.0f, 0.0f}, 1.0f,
                                            Ostrel::CColor(0xFFFFFFFFu)));
    EXPECT_FALSE(DrawPlaceSpriteTransformed(wide, std::nanf(""), 1.0f, {0.0f, 0.0f}, 1.0f, Ostrel::CColor(0xFFFFFFFFu)));
    EXPECT_FALSE(DrawPlaceSpriteTransformed(wide, 0.0f, 1.0f, {INFINITY, 0.0f}, 1.0f, Ostrel::CColor(0xFFFFFFFFu)));
    EXPECT_FALSE(DrawPlaceSpriteTransformed(*file->FindObject("Mixed", "Outer"), 0.0f, 1.0f, {0.0f, 0.0f}, 1.0f,
                                            Ostrel::CColor(0xFFFFFFFFu)));
    EXPECT_EQ(DrawCount(), before);
}
