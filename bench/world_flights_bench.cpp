// Flying sprites: one frame of 50 sprites flying along a three-point layout spline, each updated
// (the spline fitted onto its ends anew, the point evaluated) and drawn at once through
// DrawPlaceSpriteTransformed, against evaluating the same curve points with fits made beforehand
// and pushing the same 50 sprites into one batch flushed once (the floor). Both run on the
// recording renderer without trails. Compare the time per frame with the 16.7 ms of a 60 Hz frame.
// Run: build/bench/bench/bench_world_flights_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceDrawing.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/SplineFit.h"
#include "engine/sdk/base/Spline.h"
#include "engine/sprite/Sprite.h"
#include "fuzz/place_file_entry.h"
#include "game/world/objects/FlyObjects.h"
#include "tests/engine/place/PlaceSamples.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/sprtool/SprWriter.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Graphics::PlaceFile;
using Ostrel::Geometry::CVector2;

constexpr int kSprites = 50;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kDuration = 2.5f;

PlaceTool::SObject Arch()
{
    PlaceTool::SObject path = PlaceTool::Placed(2, "FlySpline2", 10, 0, 0);
    path.shape.closed = false;
    const float points[3][6] = {{0, 0, 0, 0, 60, -140}, {300, -200, 160, -200, 440, -200}, {600, 0, 540, -140, 600, 0}};
    for (const auto& p : points) {
        PlaceTool::SSplinePoint point;
        point.position[0] = p[0];
        point.position[1] = p[1];
        point.in[0] = p[2];
        point.in[1] = p[3];
        point.out[0] = p[4];
        point.out[1] = p[5];
        point.inKind = point.outKind = 0;
        path.shape.points.push_back(point);
    }
    return path;
}

// The spline and an 8 x 8 sprite of three frames in a layout of a data folder of its own, on the
// recording renderer as a 1024 x 768 screen.
class CBenchData {
public:
    CBenchData() : m_particles(m_graphics)
    {
        OstrelFuzz::EnsurePlaceFileTypes();
        m_folder = std::filesystem::temp_directory_path() / ("ostrel_flights_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        Write("sheet.spr", SprTool::WriteSprFile(PlaceFileTest::MakeSheet()));
        PlaceTool::SLayout layout;
        layout.spriteFiles = {{"sheet.spr", {{1, "block"}}}};
        PlaceTool::SLayer splines;
        splines.savedId = 1;
        splines.name = "Splines";
        splines.objects = {Arch()};
        PlaceTool::SLayer sprites;
        sprites.savedId = 2;
        sprites.name = "Sprites";
        PlaceTool::SObject icon = PlaceTool::Placed(1, "icon", 20, 0, 0);
        icon.size[0] = icon.size[1] = 8.0f;
        icon.spriteId = 1;
        sprites.objects = {icon};
        layout.layers = {splines, sprites};
        Write("flights.place", PlaceTool::WritePlaceFile(layout));
        CFileSystem& fileSystem = CFileSystem::GetInstance();
        fileSystem.SetFolderMode(true);
        fileSystem.SetRootFolder(m_folder.string().c_str());
        m_graphics.SetRecording(false);
        CDisplayMode& mode = m_graphics.EditDisplayMode();
        mode.gameWidth = mode.displayWidth = 1024;
        mode.gameHeight = mode.displayHeight = 768;
        m_graphics.CreateQuadVertexBuffer();
        m_graphics.CreateSpriteQueue();
        m_particles.Init();
        m_manager = GetPlaceFileManager(m_graphics);
        m_manager->SetParticleFiles(m_particles.GetManager());
        m_file = m_manager->LoadPlaceFile("flights.place", false);
    }
    ~CBenchData()
    {
        m_file = nullptr;
        m_manager = nullptr;
        m_graphics.SetFileManagers(nullptr, nullptr, nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    Graphics::CRecordingGraphics& GetGraphics() { return m_graphics; }
    CPlaceObject* GetSprite() const { return m_file->FindObject("Sprites", "icon"); }
    const PlaceSDK::CSplinePoints* GetSpline() const
    {
        return &m_file->FindObject("Splines", "FlySpline2")->GetObject()->GetSplineMask()->GetPointData();
    }

private:
    void Write(const char* name, const PlaceTool::CBytes& bytes)
    {
        std::ofstream file(m_folder / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_folder;
    Graphics::CRecordingGraphics m_graphics;
    Particles::CParticleSystem m_particles;
    ref_ptr<CPlaceFileManager> m_manager;
    ref_ptr<CPlaceFile> m_file;
};

CBenchData& Data()
{
    static CBenchData data;
    return data;
}

// Sprite n flies from a point on the left to the bottom panel, its clock n frames ahead.
CVector2 StartOf(int n)
{
    return {static_cast<float>(40 + (n * 37) % 400), static_cast<float>(100 + (n * 53) % 400)};
}
constexpr CVector2 kTarget{732.0f, 718.0f};

void BM_FlyingSpritesUpdateAndDraw(benchmark::State& state)
{
    CBenchData& data = Data();
    std::vector<std::unique_ptr<CFlySpriteObj>> sprites;
    for (int n = 0; n < kSprites; ++n) {
        auto sprite = std::make_unique<CFlySpriteObj>(nullptr);
        sprite->SetSprite(data.GetSprite());
        sprite->SetSpline(data.GetSpline());
        sprite->SetFrame(n);
        sprite->Launch(kDuration, StartOf(n), kTarget);
        for (int frame = 0; frame < n; ++frame) {
            sprite->Update(kFrame);
        }
        sprites.push_back(std::move(sprite));
    }
    for (auto _ : state) {
        for (std::unique_ptr<CFlySpriteObj>& sprite : sprites) {
            if (!sprite->Update(kFrame)) {
                sprite->Launch(kDuration, sprite->GetStart(), kTarget);
                sprite->Update(kFrame);
            }
            sprite->Draw();
        }
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    state.SetLabel("50 sprites a frame");
}
BENCHMARK(BM_FlyingSpritesUpdateAndDraw);

// The same points from fits made once per sprite, the same law, one batch flushed once a frame.
void BM_CurvePointsPushedDirectly(benchmark::State& state)
{
    CBenchData& data = Data();
    const PlaceSDK::CSplinePoints& spline = *data.GetSpline();
    Graphics::CSprite* sprite = data.GetSprite()->GetSprite();
    int width = 0;
    int height = 0;
    sprite->GetFrameSize(width, height);
    struct SFlight {
        CMatrix23 fit;
        float time;
    };
    std::vector<SFlight> flights;
    Geometry::CSplineFitPoints points;
    points.count = static_cast<int>(spline.points.size());
    points.first = {spline.points[0].position.x, spline.points[0].position.y};
    points.middle = {spline.points[1].position.x, spline.points[1].position.y};
    points.last = {spline.points[2].position.x, spline.points[2].position.y};
    for (int n = 0; n < kSprites; ++n) {
        const CVector2 start = StartOf(n);
        const CVector2 control{(start.x + kTarget.x) * 0.5f, kTarget.y - 100.0f};
        flights.push_back({Geometry::GetFitTransform(points, start, control, kTarget), kFrame * static_cast<float>(n)});
    }
    const int segments = points.count - 1;
    Graphics::CSpriteBatch batch(data.GetGraphics(), false);
    for (auto _ : state) {
        for (SFlight& flight : flights) {
            flight.time += kFrame;
            if (flight.time > kDuration) {
                flight.time = 0.0f;
            }
            const float progress = std::min(flight.time / kDuration, 1.0f);
            const int segment = std::min(static_cast<int>(progress * static_cast<float>(segments)), segments - 1);
            const float t = progress * static_cast<float>(segments) - static_cast<float>(segment);
            const Geometry::CVector3 p = spline.EvalSegment(t, segment);
            const CMatrix23& m = flight.fit;
            const CVector2 at{m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2], m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2]};
            const float scale = CFlySpriteObj::ScaleAt(progress);
            const auto alpha = static_cast<uint32_t>(CFlySpriteObj::AlphaAt(progress) * 255.0f);
            batch.AddSpriteTransformed(sprite, at, CFlySpriteObj::RotationAt(flight.time), scale, scale, {0.0f, 0.0f},
                                       0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height),
                                       CColor((alpha << 24) | 0x00FFFFFFu), MakeSpriteFlags(false, false, false, false, false, 0));
        }
        batch.Flush(false);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
    state.SetLabel("50 sprites a frame");
}
BENCHMARK(BM_CurvePointsPushedDirectly);

} // namespace
