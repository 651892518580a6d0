#pragma once

// A level whose resource set holds a position-helper layout written by the test (its "Splines"
// and a layer "Sprites" with a sprite of four frames and one without frames) and the trail effect,
// on a recording renderer that can queue and draw sprites.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/graphics/GraphicsTypes.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "tests/game/world/level/RecordingDataApplication.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/sprtool/SprSamples.h"
#include "tools/sprtool/SprWriter.h"

namespace FlyTest {

namespace fs = std::filesystem;

using CGraphicsApplication = WorldTest::CRecordingDataApplication;

class CFlyData final : public KXData::CKXData {
public:
    explicit CFlyData(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override
    {
        AddPlaceFile("place/KXPosHelper.place");
        AddGlintFile("particles/hog_snake.pfx");
    }
};

// An open spline object through the points, its handles on the points (straight segments).
inline PlaceTool::SObject Path(const char* name, uint32_t savedId, const std::vector<std::pair<float, float>>& points)
{
    PlaceTool::SObject object = PlaceTool::Placed(2, name, savedId, 0, 0);
    object.shape.closed = false;
    for (const auto& [x, y] : points) {
        PlaceTool::SSplinePoint point;
        point.position[0] = point.in[0] = point.out[0] = x;
        point.position[1] = point.in[1] = point.out[1] = y;
        object.shape.points.push_back(point);
    }
    return object;
}

inline PlaceTool::SObject SpriteObject(const char* name, uint32_t savedId, uint32_t spriteId)
{
    PlaceTool::SObject object = PlaceTool::Placed(1, name, savedId, 0, 0);
    object.size[0] = 40.0f;
    object.size[1] = 20.0f;
    object.spriteId = spriteId;
    return object;
}

// "FlySpline2": an arch of three points, 600 wide and 200 high.
inline std::vector<PlaceTool::SObject> ArchSplines()
{
    return {Path("FlySpline2", 10, {{0, 0}, {300, -200}, {600, 0}})};
}

class CFlyFixture : public ::testing::Test {
protected:
    void TearDown() override
    {
        level.reset();
        data = nullptr;
        app.graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }

    // Writes the files with the given "Splines" objects and loads the set; the error text of the
    // load, "(none)" when it worked.
    std::string Open(std::vector<PlaceTool::SObject> splines = ArchSplines())
    {
        Ostrel::Scene::EnsureSceneReadingTypes();
        root.emplace(folder.Path());
        WriteSprites();
        WriteTrail();
        PlaceTool::SLayout layout;
        layout.spriteFiles = {{"spr/fly.spr", {{1, "four"}, {2, "none"}}}};
        PlaceTool::SLayer paths;
        paths.savedId = 1;
        paths.name = "Splines";
        paths.objects = std::move(splines);
        PlaceTool::SLayer sprites;
        sprites.savedId = 2;
        sprites.name = "Sprites";
        sprites.objects = {SpriteObject("four", 20, 1), SpriteObject("none", 21, 2)};
        layout.layers = {paths, sprites};
        OstrelTest::WriteBytes(folder / "place/KXPosHelper.place", PlaceTool::WritePlaceFile(layout));

        app.graphics.SetRecording(false);
        Ostrel::CDisplayMode& mode = app.graphics.EditDisplayMode();
        mode.gameWidth = 1024;
        mode.gameHeight = 768;
        mode.displayWidth = 1024;
        mode.displayHeight = 768;
        app.graphics.CreateQuadVertexBuffer();
        app.graphics.CreateSpriteQueue();
        particles.Init();
        Ostrel::Graphics::PlaceFile::GetPlaceFileManager(app.graphics)->SetParticleFiles(particles.GetManager());
        data = new CFlyData(&app);
        const std::string error = OstrelTest::Thrown([&] { data->Load(); });
        level = std::make_unique<CKXLevel>(nullptr, data.get());
        return error;
    }

    Ostrel::Graphics::PlaceFile::CPlaceObject* Sprite(const char* name) const
    {
        return data->FindPlaceLayer("place/KXPosHelper.place", "Sprites").GetObject(name);
    }

    // The corners of every quad drawn since the last call.
    std::vector<Ostrel::Graphics::SSpriteVertex> TakeDrawnVertices()
    {
        std::vector<Ostrel::Graphics::SSpriteVertex> vertices;
        const auto& draws = app.graphics.GetDraws();
        for (size_t index = m_drawsSeen; index < draws.size(); ++index) {
            const auto& bytes = draws[index].vertexBytes;
            const size_t count = bytes.size() / sizeof(Ostrel::Graphics::SSpriteVertex);
            const size_t first = vertices.size();
            vertices.resize(first + count);
            std::memcpy(vertices.data() + first, bytes.data(), count * sizeof(Ostrel::Graphics::SSpriteVertex));
        }
        m_drawsSeen = draws.size();
        return vertices;
    }

    OstrelTest::CScratchFolder folder;
    std::optional<OstrelTest::CFileSystemRoot> root;
    CGraphicsApplication app;
    Ostrel::Particles::CParticleSystem particles{app.graphics};
    Ostrel::ref_ptr<CFlyData> data;
    std::unique_ptr<CKXLevel> level;

private:
    void WriteSprites()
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
        SprTool::SSprite four;
        four.name = "four";
        four.frames = {frame, frame, frame, frame};
        SprTool::SSprite none;
        none.name = "none";
        SprTool::SDocument document;
        document.bitmaps = {sheet};
        document.sprites = {four, none};
        OstrelTest::WriteBytes(folder / "spr/fly.spr", SprTool::WriteSprFile(document));
    }

    void WriteTrail()
    {
        PfxGen::Emitter emitter;
        emitter.name = "HOGSnake";
        emitter.layers.push_back(PfxGen::MakePlainLayer(10.0f, 1000.0f));
        PfxGen::Effect effect;
        effect.emitters.push_back(emitter);
        OstrelTest::WriteBytes(folder / "particles/hog_snake.pfx", PfxGen::WriteEffect(effect));
    }

    size_t m_drawsSeen = 0;
};

} // namespace FlyTest
