#pragma once

// A level whose resource set holds what the gain signs and the mini map draw, written by the test:
// "spr/game_menus.spr" with the 24 x 24 signs, "place/mini_map.place" with 4 x 4 icons in "MiniMap",
// "place/KXPosHelper.place" with one 8 x 8 picture in each of "RedCross" and "Invaders", and the
// three sign fonts (glyphs 7 pixels wide, 12 high), on a recording renderer that draws.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/Locale.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/menu/FontRegistry.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/world/level/RecordingDataApplication.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace SignTest {

class CSignData final : public KXData::CKXData {
public:
    explicit CSignData(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override
    {
        AddSprFile("spr/game_menus.spr");
        AddPlaceFile("place/mini_map.place");
        AddPlaceFile("place/KXPosHelper.place");
    }
};

// The corners of a drawn quad and its first corner's colour.
struct SQuad {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    uint32_t colour = 0;
};

inline PlaceTool::SObject Picture(const char* name, uint32_t savedId, uint32_t spriteId, float x, float y, float size)
{
    PlaceTool::SObject object = PlaceTool::Placed(1, name, savedId, x, y);
    object.size[0] = size;
    object.size[1] = size;
    object.spriteId = spriteId;
    return object;
}

class CSignFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        Ostrel::Scene::EnsureSceneReadingTypes();
        root.emplace(folder.Path());
        WriteSprites();
        WriteLayouts();
        app.graphics.SetRecording(false);
        Ostrel::CDisplayMode& mode = app.graphics.EditDisplayMode();
        mode.gameWidth = mode.displayWidth = 1024;
        mode.gameHeight = mode.displayHeight = 768;
        app.graphics.CreateQuadVertexBuffer();
        app.graphics.CreateSpriteQueue();
        app.graphics.GetLineBatch().Init();
        data = new CSignData(&app);
        ASSERT_EQ(OstrelTest::Thrown([&] { data->Load(); }), "(none)");
        for (const char* name : {"small_font", "numeric_font", "numeric_font_small"}) {
            KXMenu::GetFontCache()[Ostrel::CString(name)] = ControlsTest::MakeSquareFont(app.graphics, u"+-0123456789/");
        }
        level = std::make_unique<CKXLevel>(nullptr, data.get());
    }
    void TearDown() override
    {
        level.reset();
        KXMenu::ClearFontCache();
        data = nullptr;
        app.graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }

    // Every quad drawn since the last call, in drawing order.
    std::vector<SQuad> TakeQuads()
    {
        std::vector<SQuad> quads;
        const auto& draws = app.graphics.GetDraws();
        for (size_t index = m_drawsSeen; index < draws.size(); ++index) {
            const auto& bytes = draws[index].vertexBytes;
            const size_t count = bytes.size() / sizeof(Ostrel::Graphics::SSpriteVertex);
            std::vector<Ostrel::Graphics::SSpriteVertex> vertices(count);
            std::memcpy(vertices.data(), bytes.data(), count * sizeof(Ostrel::Graphics::SSpriteVertex));
            for (size_t first = 0; first + 3 < count; first += 4) {
                quads.push_back({vertices[first].x, vertices[first].y, vertices[first + 2].x, vertices[first + 2].y,
                                 vertices[first].color});
            }
        }
        m_drawsSeen = draws.size();
        return quads;
    }
    void StartRecording()
    {
        app.graphics.SetRecording(true);
        TakeQuads();
    }

    OstrelTest::CScratchFolder folder;
    std::optional<OstrelTest::CFileSystemRoot> root;
    WorldTest::CRecordingDataApplication app;
    Ostrel::ref_ptr<CSignData> data;
    std::unique_ptr<CKXLevel> level;

private:
    static SprTool::SSprite Square(const char* name, int size)
    {
        SprTool::SPiece piece;
        piece.right = size;
        piece.bottom = size;
        piece.alphaKind = 2;
        SprTool::SFrame frame;
        frame.width = size;
        frame.height = size;
        frame.pieces = {piece};
        SprTool::SSprite sprite;
        sprite.name = name;
        sprite.frames = {frame};
        return sprite;
    }
    void WriteSprite(const char* file, std::vector<SprTool::SSprite> sprites)
    {
        SprTool::SBitmap sheet;
        sheet.image = SprTool::MakeSamplePng(24, 24, 3);
        SprTool::SDocument document;
        document.bitmaps = {sheet};
        document.sprites = std::move(sprites);
        OstrelTest::WriteBytes(folder / file, SprTool::WriteSprFile(document));
    }
    void WriteSprites()
    {
        WriteSprite("spr/game_menus.spr", {Square("sign_money", 24), Square("sign_techpoint", 24)});
        WriteSprite("spr/mini_map.spr", {Square("icon", 4), Square("cross", 8)});
    }
    static PlaceTool::SLayer Layer(uint32_t savedId, const char* name, std::vector<PlaceTool::SObject> objects)
    {
        PlaceTool::SLayer layer;
        layer.savedId = savedId;
        layer.name = name;
        layer.objects = std::move(objects);
        return layer;
    }
    void WriteLayouts()
    {
        PlaceTool::SLayout miniMap;
        miniMap.spriteFiles = {{"spr/mini_map.spr", {{1, "icon"}}}};
        miniMap.layers = {Layer(1, "MiniMap",
                                {Picture("MARKET", 1, 1, 10, 20, 4), Picture("HOUSE_1", 2, 1, 30, 40, 4),
                                 Picture("fence", 3, 1, 50, 60, 4)})};
        OstrelTest::WriteBytes(folder / "place/mini_map.place", PlaceTool::WritePlaceFile(miniMap));
        PlaceTool::SLayout helper;
        helper.spriteFiles = {{"spr/mini_map.spr", {{1, "cross"}}}};
        helper.layers = {Layer(1, "RedCross", {Picture("cross", 1, 1, 0, 0, 8)}),
                         Layer(2, "Invaders", {Picture("pest", 2, 1, 0, 0, 8)})};
        OstrelTest::WriteBytes(folder / "place/KXPosHelper.place", PlaceTool::WritePlaceFile(helper));
    }

    size_t m_drawsSeen = 0;
};

} // namespace SignTest
