// Placed objects, each beside its floor on the same data.
// HitTest of 300 placed objects (a sprite view and an eight-point "HIT_TEST" outline each) at 256
// map points against the bounds check and crossing-number test run directly over the same outlines
// kept as contiguous point arrays; Draw of the 300 objects into the recording renderer against
// pushing the sprite items their views make into one batch (only the views on the 1024 x 768 screen
// make items); and one frame's buy-button update of 100 objects tied to shop items, in
// microseconds per frame.
// Run: build/bench/bench/bench_world_place_objects_bench
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/WorldBenchSupport.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/GeometryMath.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "fuzz/place_file_entry.h"
#include "game/menu/GameScreenControls.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelShells.h"
#include "game/world/objects/GamePlaceObject.h"
#include "tests/engine/place/PlaceSamples.h"
#include "tools/demo_data/DemoLayouts.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/sprtool/SprWriter.h"

#include "ControlsBenchSupport.h"

namespace {

using namespace Ostrel;
using KXObjects::CGamePlaceObject;
using Ostrel::Geometry::CVector3;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

// 300 objects in 20 columns give 15 rows, with centres from (80, 80) to (2930, 1900). The map
// overlay's size and the spread of the query points both have to cover that area, so a change to
// the count or the spacing affects them too.
constexpr int kObjects = 300;
// The first 100 indices are the five top rows. MakeLayout, the world's constructor and
// BM_BuyButtonUpdate each take the shop objects to be the ones with the lowest indices.
constexpr int kShopObjects = 100;
constexpr int kColumns = 20;
// Both spacings are wider than an outline's 60 units across, so the outlines never overlap and a
// map point can hit at most one of them.
constexpr float kSpacingX = 150.0f;
constexpr float kSpacingY = 130.0f;
constexpr int kQueries = 256;

// The kinds passed in below are 1 for the sprite view, 2 for the outline, 4 for the group and 5
// for the buy point. The pivot keeps its default here; callers whose points or members are given
// in map coordinates set it to zero themselves.
PlaceTool::SObject Placed(int32_t kind, const std::string& name, uint32_t savedId, float x, float y, float width,
                          float height)
{
    PlaceTool::SObject object;
    object.kind = kind;
    object.name = name;
    object.savedId = savedId;
    object.size[0] = width;
    object.size[1] = height;
    object.position[0] = x;
    object.position[1] = y;
    return object;
}

// An octagon of map points around (x, y): no size and no pivot leave the points as given.
PlaceTool::SObject Octagon(uint32_t savedId, float x, float y, float radius)
{
    PlaceTool::SObject object = Placed(2, "HIT_TEST", savedId, 0, 0, 0, 0);
    object.pivot[0] = 0;
    object.pivot[1] = 0;
    // Joins the eighth corner back to the first, so the outline has eight edges and an inside to
    // test.
    object.shape.closed = true;
    for (int corner = 0; corner < 8; ++corner) {
        // The step is a quarter of pi, so corner 0 lies at (x + radius, y) and corner 2 at (x, y +
        // radius).
        const float angle = static_cast<float>(corner) * 0.7853982f;
        PlaceTool::SSplinePoint point;
        // Both handles sit on the corner itself, which keeps the edges straight: the octagon is
        // then the same polygon that the crossing-number floor tests.
        point.position[0] = point.in[0] = point.out[0] = x + radius * std::cos(angle);
        point.position[1] = point.in[1] = point.out[1] = y + radius * std::sin(angle);
        point.inKind = point.outKind = 0;
        object.shape.points.push_back(point);
    }
    return object;
}

// Layer "Objects": 300 groups on a 20-column grid, each with a 48 x 48 sprite "VIEW", an
// octagonal "HIT_TEST" and, for the first 100, a "MENU_BUY" point above the view.
PlaceTool::SLayout MakeLayout()
{
    PlaceTool::SLayout layout;
    layout.spriteFiles = {{"sheet.spr", {{1, "block"}, {2, "still"}}}};
    PlaceTool::SLayer objects;
    objects.savedId = 1;
    objects.name = "Objects";
    // Ids run on across groups and members, so no two objects share one. Group 0 takes 10 to 13,
    // having a buy point; group 100, the first without one, takes 410 to 412. The layer keeps id
    // 1, below the range.
    uint32_t nextId = 10;
    for (int index = 0; index < kObjects; ++index) {
        const float x = 80.0f + kSpacingX * static_cast<float>(index % kColumns);
        // The integer division picks the row: index 45 is column 5, row 2, and lands at (830,
        // 340).
        const float y = 80.0f + kSpacingY * static_cast<float>(index / kColumns);
        PlaceTool::SObject group = Placed(4, "OBJECT_" + std::to_string(index), nextId++, 0, 0, 0, 0);
        group.pivot[0] = 0;
        group.pivot[1] = 0;
        PlaceTool::SObject view = Placed(1, "VIEW", nextId++, x, y, 48, 48);
        // Alternates between the sheet's two sprite ids, 1 and 2, which must both be listed in
        // spriteFiles above.
        view.spriteId = 1 + static_cast<uint32_t>(index % 2);
        group.members.push_back(view);
        group.members.push_back(Octagon(nextId++, x, y, 30.0f));
        if (index < kShopObjects) {
            group.members.push_back(Placed(5, "MENU_BUY", nextId++, x, y - 50.0f, 40, 20));
        }
        // The push copies the group, so its members have to be complete by now. The same holds for
        // the layer when it goes into the layout.
        objects.objects.push_back(group);
    }
    layout.layers.push_back(objects);
    return layout;
}

// The buy button's layer as the game's menus layout has it, without a picture.
DemoData::SLayoutFile MakeMenus()
{
    DemoData::SLayoutObject button{"buy", "", "", 0, 0, 72, 40, {{"class", 0, "KXMenu::CTerraShopBuyButton", 0, false}}};
    // The constructor repeats this path twice, once to write the bytes and once to load them; the
    // three must agree.
    return {"place/GameMenus.place", {{"TerraBuyBtn", true, {button}}}};
}

// A data folder of its own for the whole run, the recording renderer as a 1024 x 768 screen, a
// level on the bench's set with a map overlay in a controls tree, and the 300 placed objects.
class CBenchWorld {
public:
    CBenchWorld() : m_particles(m_graphics), m_application(m_graphics), m_controlsApplication(m_graphics)
    {
        OstrelFuzz::EnsurePlaceFileTypes();
        Reflection::CReflection* registry = Reflection::CReflection::Instance();
        // CImage stands for the whole set of controls types: if it is already known, they are not
        // registered a second time.
        if (registry->FindType("Ostrel::Controls::CImage") == nullptr) {
            Controls::RegisterControlsTypes();
        }
        Reflection::RunStartupRegistrations(KXObjects::GetObjectTypeRegistrations());
        // The process id in the name keeps two runs at the same time from writing into, or
        // deleting, each other's folder.
        m_folder = std::filesystem::temp_directory_path() / ("ostrel_place_objects_bench_" + std::to_string(::getpid()));
        // Makes the outer folder as well as "place". It has to come before the writes, since
        // opening an output file does not create missing folders.
        std::filesystem::create_directories(m_folder / "place");
        Write("sheet.spr", SprTool::WriteSprFile(PlaceFileTest::MakeSheet()));
        Write("bench.place", PlaceTool::WritePlaceFile(MakeLayout()));
        Write("place/GameMenus.place", DemoData::WritePlaceFile(MakeMenus(), {}));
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
        PlaceFile::GetPlaceFileManager(m_graphics)->SetParticleFiles(m_particles.GetManager());

        m_data = new OstrelBench::CBenchWorldData(&m_application, {"sheet.spr"}, {"bench.place", "place/GameMenus.place"}, {});
        m_data->Load();
        m_level = std::make_unique<CKXLevel>(nullptr, m_data.get());
        m_manager = std::make_unique<Controls::CControlsManager>(&m_controlsApplication);
        m_manager->OnCreate(&m_controlsApplication);
        m_overlay = new CTerraMenuDesktop();
        // 3072 x 2048 covers the whole grid: the last outline, around (2930, 1900), reaches 2960
        // and 1930.
        m_overlay->Create(m_manager.get(), m_manager->GetRootDesktop(), 0, 0, 3072, 2048, CString(),
                          Controls::StyleChild | Controls::StyleVisible, 0);
        m_level->SetMapOverlay(m_overlay.get());

        PlaceFile::CPlaceLayer* layer = m_data->GetPlaceFileManager()->GetPlaceFile("bench.place")->GetLayer("Objects");
        int32_t id = 300;
        // Relies on the layer giving its objects in the order MakeLayout pushed them, so that the
        // first 100, which get shop items here, are the ones that have a "MENU_BUY" point.
        for (PlaceSDK::CPlaceObject* object : layer->m_layer->GetObjects()) {
            const ref_ptr<CGamePlaceObject> placed(new CGamePlaceObject);
            if (id - 300 < kShopObjects) {
                auto item = std::make_unique<CShopBaseItem>();
                item->objectId = id;
                // Prices cycle through 0, 100 and 200: id 300 costs 0, 301 costs 100 and 302 costs
                // 200. With the money set to 100 below, 67 of the 100 items are affordable.
                item->price = 100 * (id % 3);
                item->enabled = true;
                // Ids 300 to 399 go to shop places 1 to 100. The item carries the same id that
                // Init gets below, because id is only raised after that call has taken its value.
                m_level->GetShop()->SetItem(id - 299, std::move(item));
            }
            placed->Init(m_level.get(), PlaceFile::CPlaceObject::ViewOf(object), id++);
            m_objects.push_back(placed);
        }
        m_level->SetMoney(100);
    }
    ~CBenchWorld()
    {
        // Users go before what they use: the objects were set up with the level, the level was
        // given the data and the overlay as plain pointers, and the overlay was created in the
        // manager's tree.
        m_objects.clear();
        m_level.reset();
        m_overlay = nullptr;
        m_manager.reset();
        m_data = nullptr;
        m_graphics.SetFileManagers(nullptr, nullptr, nullptr);
        std::error_code error;
        // The overload with an error code reports a failed delete there instead of throwing; an
        // exception leaving a destructor would end the program.
        std::filesystem::remove_all(m_folder, error);
    }

    Graphics::CRecordingGraphics& GetGraphics() { return m_graphics; }
    const std::vector<ref_ptr<CGamePlaceObject>>& GetObjects() const { return m_objects; }

private:
    // The name is relative to the data folder, and any subfolder in it must already exist. Binary
    // mode keeps the bytes from newline translation.
    void Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        std::ofstream file(m_folder / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path m_folder;
    // Declared ahead of the particle system and the two applications because they take it in their
    // constructors: members are built in declaration order and destroyed in reverse, so it
    // outlives them.
    Graphics::CRecordingGraphics m_graphics;
    Particles::CParticleSystem m_particles;
    OstrelBench::CGraphicsDataApplication m_application;
    OstrelBench::CBenchApplication m_controlsApplication;
    ref_ptr<OstrelBench::CBenchWorldData> m_data;
    std::unique_ptr<CKXLevel> m_level;
    std::unique_ptr<Controls::CControlsManager> m_manager;
    ref_ptr<CTerraMenuDesktop> m_overlay;
    std::vector<ref_ptr<CGamePlaceObject>> m_objects;
};

// Built on the first call and shared by the benchmarks, so any one of them can be run alone. Each
// calls it before its timed loop, which keeps the setup out of the measurement.
CBenchWorld& World()
{
    static CBenchWorld world;
    return world;
}

// Points spread over the map; about one in seven falls inside an outline.
std::vector<Geometry::CPoint> Queries()
{
    std::vector<Geometry::CPoint> points;
    for (int index = 0; index < kQueries; ++index) {
        // The multipliers share no factor with the ranges, so no point repeats: index 10 gives
        // (1030, 190). Coordinates stay within 60 to 3059 and 60 to 2039, inside the overlay.
        points.push_back({60 + (index * 397) % 3000, 60 + (index * 211) % 1980});
    }
    return points;
}

void BM_PlaceObjectsHitTest(benchmark::State& state)
{
    const std::vector<ref_ptr<CGamePlaceObject>>& objects = World().GetObjects();
    const std::vector<Geometry::CPoint> points = Queries();
    int hits = 0;
    for (auto _ : state) {
        // Restarted on each pass, so the counter shows the hits of one pass whatever the iteration
        // count. The floor does the same over the same points, which lets the two "hits" values be
        // compared.
        hits = 0;
        for (const Geometry::CPoint& point : points) {
            for (const ref_ptr<CGamePlaceObject>& object : objects) {
                hits += object->HitTest(point.x, point.y) ? 1 : 0;
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    // One item is one point tested against one object, 76,800 a pass.
    state.SetItemsProcessed(state.iterations() * kQueries * kObjects);
}
BENCHMARK(BM_PlaceObjectsHitTest);

// The floor: the same outlines as contiguous arrays with their bounds, tested directly.
void BM_CrossingNumberDirect(benchmark::State& state)
{
    struct SOutline {
        KXObjects::SObjectRect bounds;
        std::vector<CVector3> points;
    };
    std::vector<SOutline> outlines;
    for (const ref_ptr<CGamePlaceObject>& object : World().GetObjects()) {
        // front() needs at least one shape, which the "HIT_TEST" in each group provides.
        const KXObjects::CPlaceObjectShape& shape = object->GetCurrentStatePtr()->hitTestShapes.front();
        // Copies the points into a vector of the outline's own before timing starts, so the loop
        // reads plain arrays and no object state.
        outlines.push_back({shape.GetBounds(), {shape.GetPoints().begin(), shape.GetPoints().end()}});
    }
    const std::vector<Geometry::CPoint> points = Queries();
    int hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const Geometry::CPoint& point : points) {
            for (const SOutline& outline : outlines) {
                const KXObjects::SObjectRect& b = outline.bounds;
                // Left and top count as inside, right and bottom as outside. With outlines this
                // far apart a point passes the bounds of at most one, so a pass makes at most 256
                // polygon tests for its 76,800 pairs.
                if (point.x >= b.left && point.x < b.right && point.y >= b.top && point.y < b.bottom &&
                    Geometry::IsPointInPolygon(outline.points, static_cast<float>(point.x),
                                               static_cast<float>(point.y))) {
                    ++hits;
                }
            }
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kQueries * kObjects);
}
BENCHMARK(BM_CrossingNumberDirect);

void BM_PlaceObjectsDraw(benchmark::State& state)
{
    const std::vector<ref_ptr<CGamePlaceObject>>& objects = World().GetObjects();
    for (auto _ : state) {
        for (const ref_ptr<CGamePlaceObject>& object : objects) {
            object->Draw();
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlaceObjectsDraw)->Unit(benchmark::kMicrosecond);

// The floor: the sprite items the views make, pushed into one batch and flushed.
void BM_SpritePushesDirect(benchmark::State& state)
{
    Graphics::CRecordingGraphics& graphics = World().GetGraphics();
    std::vector<Graphics::CSpriteDrawItem> prepared;
    {
        // This batch only serves to collect the items. The inner scope ends it before the timed
        // batch is opened on the same graphics.
        Graphics::CSpriteBatch batch(graphics, true);
        for (const ref_ptr<CGamePlaceObject>& object : World().GetObjects()) {
            object->GetFirstViewShape()->GetObject()->DrawToBatch(batch, 0.0f, 66.0f, false, 1.0f);
            for (int index = 0; index < graphics.GetQueuedSpriteCount(); ++index) {
                prepared.push_back(graphics.GetQueuedSprite(index));
            }
            // Emptied after each object; otherwise the next round would copy the earlier objects'
            // items again.
            graphics.GetSpriteQueue().Clear();
        }
    }
    Graphics::CSpriteBatch batch(graphics, true);
    for (auto _ : state) {
        for (const Graphics::CSpriteDrawItem& item : prepared) {
            batch.ReserveItem() = item;
        }
        batch.Flush(true);
    }
    state.counters["items"] = static_cast<double>(prepared.size());
    // Counts the 300 objects, not the prepared items, so that the rate stands beside that of
    // BM_PlaceObjectsDraw. The "items" counter tells how many sprites were really pushed.
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_SpritePushesDirect)->Unit(benchmark::kMicrosecond);

// One frame of the buy buttons of 100 objects tied to shop items, two in three of them affordable.
void BM_BuyButtonUpdate(benchmark::State& state)
{
    const std::vector<ref_ptr<CGamePlaceObject>>& objects = World().GetObjects();
    for (auto _ : state) {
        for (int index = 0; index < kShopObjects; ++index) {
            // Indexing works because the constructor fills the object list in id order, so places
            // 0 to 99 hold the objects with shop items.
            objects[static_cast<size_t>(index)]->UpdateBuyPanel();
        }
    }
    state.SetItemsProcessed(state.iterations() * kShopObjects);
}
BENCHMARK(BM_BuyButtonUpdate)->Unit(benchmark::kMicrosecond);

} // namespace
