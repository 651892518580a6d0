#pragma once

// A layout for drawing and particle tests, loaded on a recording renderer that can queue and draw
// sprites: sprites of a 40 x 20 image with five frames, an empty-framed sprite, groups and particle
// objects of the "spark" effect.

#include "PlaceFileTestSupport.h"

#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceDrawing.h"

namespace PlaceFileTest {

// "wide": five frames of 40 x 20; "empty": one frame of 0 x 0.
inline SprTool::SDocument MakeDrawSheet()
{
    SprTool::SBitmap sheet;
    sheet.image = SprTool::MakeSamplePng(40, 20, 3);
    SprTool::SPiece piece;
    piece.right = 40;
    piece.bottom = 20;
    piece.alphaKind = 2;
    SprTool::SFrame frame;
    frame.width = 40;
    frame.height = 20;
    frame.pieces = {piece};
    SprTool::SSprite wide;
    wide.name = "wide";
    wide.frames = {frame, frame, frame, frame, frame};
    SprTool::SFrame nothing;
    SprTool::SSprite empty;
    empty.name = "empty";
    empty.frames = {nothing};
    SprTool::SDocument document;
    document.bitmaps = {sheet};
    document.sprites = {wide, empty};
    return document;
}

inline PlaceTool::SObject PlacedSprite(const char* name, uint32_t savedId, float x, float y, uint32_t spriteId = 1)
{
    PlaceTool::SObject object = Placed(1, name, savedId, x, y);
    object.size[0] = 80.0f;
    object.size[1] = 20.0f;
    object.spriteId = spriteId;
    return object;
}

inline PlaceTool::SObject PlacedParticles(const char* name, uint32_t savedId, float x, float y, uint32_t flags)
{
    PlaceTool::SObject object = Placed(6, name, savedId, x, y);
    object.emitterId = 5;
    object.glintFlags = flags;
    return object;
}

// Layer "Sprites": "Wide" (80 x 20 at 100, 50) and "Empty". Layer "Mixed": sprite "A", particle
// object "Fx", sprite "B", a hidden group "Hidden" with sprite "Skipped", and a group "Outer" holding
// a hidden group "Inner" with sprite "Deep" and a particle object "Nested".
inline PlaceTool::SLayout MakeDrawLayout()
{
    PlaceTool::SLayout layout;
    layout.spriteFiles = {{"draw.spr", {{1, "wide"}, {2, "empty"}}}};
    layout.emitters = {{5, "fx/spark.pfx", "spark"}};
    layout.particleFiles = {"fx/spark.pfx"};

    PlaceTool::SLayer sprites;
    sprites.savedId = 1;
    sprites.name = "Sprites";
    sprites.objects = {PlacedSprite("Wide", 2, 100, 50), PlacedSprite("Empty", 3, 10, 10, 2)};

    PlaceTool::SLayer mixed;
    mixed.savedId = 2;
    mixed.name = "Mixed";
    PlaceTool::SObject hidden = Placed(4, "Hidden", 20, 0, 0);
    hidden.flags = 0x1;
    PlaceTool::SObject skipped = PlacedSprite("Skipped", 21, 300, 300);
    skipped.parentId = 20;
    hidden.members = {skipped};
    PlaceTool::SObject outer = Placed(4, "Outer", 30, 0, 0);
    outer.flags = 0;
    PlaceTool::SObject inner = Placed(4, "Inner", 31, 0, 0);
    inner.flags = 0x1;
    inner.parentId = 30;
    PlaceTool::SObject deep = PlacedSprite("Deep", 32, 400, 400);
    deep.parentId = 31;
    inner.members = {deep};
    PlaceTool::SObject nested = PlacedParticles("Nested", 33, 200, 200, 0x1);
    nested.parentId = 30;
    outer.members = {inner, nested};
    mixed.objects = {PlacedSprite("A", 10, 100, 100), PlacedParticles("Fx", 11, 200, 100, 0x1),
                     PlacedSprite("B", 12, 300, 100), hidden, outer};
    layout.layers = {sprites, mixed};
    return layout;
}

inline CBytes WriteLayout(const PlaceTool::SLayout& layout)
{
    const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene = MakeScene();
    CBytes bytes = PlaceTool::WritePlaceFile(layout, scene.get());
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    return bytes;
}

// The renderer can queue and draw sprites on a 1024 x 768 display.
class CPlaceDrawTest : public CPlaceFileTest {
protected:
    void SetUp() override
    {
        CPlaceFileTest::SetUp();
        ASSERT_TRUE(SprTool::WriteBytesToFile((m_folder / "draw.spr").string(), SprTool::WriteSprFile(MakeDrawSheet())));
        Ostrel::CDisplayMode& mode = m_graphics->EditDisplayMode();
        mode.gameWidth = 1024;
        mode.gameHeight = 768;
        mode.displayWidth = 1024;
        mode.displayHeight = 768;
        m_graphics->CreateQuadVertexBuffer();
        m_graphics->CreateSpriteQueue();
    }

    Ostrel::ref_ptr<CPlaceFile> Load(const PlaceTool::SLayout& layout, const char* name = "place/draw.place")
    {
        WriteData(name, WriteLayout(layout));
        return m_manager->LoadPlaceFile(name, false);
    }

    CPlaceSpriteObject& SpriteView(CPlaceFile& file, const char* layer, const char* name)
    {
        auto* view = dynamic_cast<CPlaceSpriteObject*>(file.FindObject(layer, name));
        EXPECT_NE(view, nullptr) << name;
        EXPECT_NE(view != nullptr ? view->m_sprite : nullptr, nullptr) << name;
        return *view;
    }

    static PlaceSDK::CPlaceSpriteObject& Document(CPlaceSpriteObject& view)
    {
        return *static_cast<PlaceSDK::CPlaceSpriteObject*>(view.GetObject());
    }

    int DrawCount() const { return static_cast<int>(m_graphics->GetDraws().size()); }
};

} // namespace PlaceFileTest
