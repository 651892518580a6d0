#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/StartupTypes.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "fuzz/file_system_root.h"
#include "fuzz/memory_path.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/trash/LotteryTicketManager.h"
#include "tools/placetool/PlaceLayout.h"

// A level loaded in its three steps from a small map written in memory (terrain, the new game's
// camera and villager places, two map objects), a game played on it, and a save read into it from
// memory. Whatever the save holds, the load answers, the level stays whole enough to be saved
// again, and the process-wide tables a load lays its values over are put back. Shared by the
// libFuzzer target, the test that replays its corpus, the seed writer and the level's save tests.
namespace OstrelFuzz {

inline void RegisterSaveGameTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Ostrel::Scene::EnsureSceneReadingTypes();
        Ostrel::RunRegistrationLists(Ostrel::GetEngineRegistrationLists());
        const Ostrel::StartupRegistrationList world[] = {KXObjects::GetObjectTypeRegistrations(),
                                                         KXObjects::GetTelegramTypeRegistrations()};
        Ostrel::RunRegistrationLists(world);
    });
}

inline PlaceTool::SObject SaveFixtureBox(const char* name, uint32_t savedId, float x, float y, float width,
                                         float height)
{
    PlaceTool::SObject object = PlaceTool::Placed(5, name, savedId, x, y);
    object.size[0] = width;
    object.size[1] = height;
    return object;
}

inline PlaceTool::SLayer SaveFixtureLayer(uint32_t savedId, const char* name, std::vector<PlaceTool::SObject> objects)
{
    PlaceTool::SLayer layer;
    layer.savedId = savedId;
    layer.name = name;
    layer.objects = std::move(objects);
    return layer;
}

// The place files' definition of the "class" property the map's farm objects carry.
inline constexpr int32_t kSaveFixtureClassDefinition = 1;

inline void SetSaveFixtureClass(PlaceTool::SObject& object, const char* className)
{
    PlaceTool::SValue value;
    value.definitionId = kSaveFixtureClassDefinition;
    value.name = "class";
    value.typeName = "String";
    value.type = 0;
    value.text = className;
    object.values.values.push_back(value);
}

// The cow house a save holds records of (the level makes the egg manager itself), with its three
// places, each a cow's view and the ground where it is milked.
inline PlaceTool::SObject SaveFixtureCowHouse()
{
    PlaceTool::SObject cows = PlaceTool::Placed(4, "KOROVNIK", 7, 2000, 600);
    cows.flags = 0;
    cows.size[0] = 240;
    cows.size[1] = 120;
    SetSaveFixtureClass(cows, "KXObjects::CKXKorovnik");
    uint32_t savedId = 8;
    for (int place = 0; place < 3; ++place) {
        const float x = 1920.0f + 80.0f * static_cast<float>(place);
        const std::string number = std::to_string(place);
        cows.members.push_back(SaveFixtureBox(("COW_" + number).c_str(), savedId++, x, 620, 60, 40));
        cows.members.push_back(SaveFixtureBox(("COW_LOC_" + number).c_str(), savedId++, x, 660, 40, 20));
    }
    for (PlaceTool::SObject& member : cows.members) {
        member.parentId = cows.savedId;
    }
    return cows;
}

// An open line of two points from (x, y) to (x, y + 100), handles on the line.
inline PlaceTool::SObject SaveFixtureLine(const char* name, uint32_t savedId, float x, float y)
{
    PlaceTool::SObject line = PlaceTool::Placed(2, name, savedId, 0, 0);
    line.size[0] = line.size[1] = 0;
    line.pivot[0] = line.pivot[1] = 0;
    line.shape.closed = false;
    for (const float at : {y, y + 100.0f}) {
        PlaceTool::SSplinePoint point;
        point.position[0] = point.in[0] = point.out[0] = x;
        point.position[1] = point.in[1] = point.out[1] = at;
        line.shape.points.push_back(point);
    }
    return line;
}

// The market with its view, and the well's heap of four pieces with the area it blocks: the
// records of the market's trays, of the heap's progress and of the random trash.
inline std::vector<PlaceTool::SObject> SaveFixtureMarketAndHeap()
{
    PlaceTool::SObject market = PlaceTool::Placed(4, "MARKET", 30, 1200, 600);
    market.flags = 0;
    market.size[0] = 200;
    market.size[1] = 120;
    SetSaveFixtureClass(market, "KXObjects::CMarket");
    market.members = {SaveFixtureBox("VIEW", 31, 1200, 600, 200, 120), SaveFixtureBox("HIT_TEST", 32, 1200, 600, 200, 120)};
    PlaceTool::SObject heap = PlaceTool::Placed(4, "WELL_TRASH", 40, 700, 900);
    heap.flags = 0;
    heap.size[0] = 160;
    heap.size[1] = 80;
    SetSaveFixtureClass(heap, "KXObjects::CTrashOnObjectCom");
    PlaceTool::SObject pieces = PlaceTool::Placed(4, "TRASH", 41, 700, 900);
    pieces.flags = 0;
    pieces.size[0] = 160;
    pieces.size[1] = 60;
    for (uint32_t piece = 0; piece < 4; ++piece) {
        pieces.members.push_back(SaveFixtureBox("piece", 42 + piece, 640.0f + 40.0f * static_cast<float>(piece), 900, 30, 20));
        pieces.members.back().parentId = pieces.savedId;
    }
    heap.members = {SaveFixtureBox("HIT_TEST", 50, 700, 900, 160, 70), SaveFixtureBox("LOCATION", 51, 700, 950, 60, 20),
                    std::move(pieces)};
    for (PlaceTool::SObject* group : {&market, &heap}) {
        for (PlaceTool::SObject& member : group->members) {
            member.parentId = group->savedId;
        }
    }
    return {std::move(market), std::move(heap)};
}

// The crops a save holds records of: the garden bed (its cells are the sprites of its own layer),
// the vineyard with its berries and the two fruit trees with their fruit.
inline std::vector<PlaceTool::SObject> SaveFixtureCrops()
{
    struct SCrop {
        const char* name;
        const char* className;
        const char* child;
        uint32_t savedId;
        float x;
    };
    const SCrop crops[] = {{"GRADKA_1", "KXObjects::CKXGradka", "VIEW", 140, 1200},
                           {"VINEYARD_1", "KXObjects::CKXGrapeVineyard", "BERRY", 142, 1400},
                           {"APPLE_TREE_1", "KXObjects::CAppleTree", "FRUITS", 144, 1600},
                           {"ORANGE_TREE", "KXObjects::COrangeTree", "FRUITS", 146, 1800}};
    std::vector<PlaceTool::SObject> objects;
    for (const SCrop& crop : crops) {
        PlaceTool::SObject group = PlaceTool::Placed(4, crop.name, crop.savedId, crop.x, 900);
        group.flags = 0;
        group.size[0] = 120;
        group.size[1] = 80;
        SetSaveFixtureClass(group, crop.className);
        group.members.push_back(SaveFixtureBox(crop.child, crop.savedId + 1, crop.x, 900, 100, 60));
        group.members.back().parentId = group.savedId;
        objects.push_back(std::move(group));
    }
    return objects;
}

inline std::vector<PlaceTool::SObject> SaveFixtureBedCells()
{
    std::vector<PlaceTool::SObject> cells;
    for (uint32_t cell = 0; cell < 3; ++cell) {
        PlaceTool::SObject object = PlaceTool::Placed(1, "cell", 150 + cell, 1160.0f + 40.0f * static_cast<float>(cell), 900);
        object.size[0] = 32;
        object.size[1] = 32;
        cells.push_back(std::move(object));
    }
    return cells;
}

// The map: the layers every frame draws, the helpers of a new game with the market's tray lines,
// a market area under its fixed id, a bush under a new id, the cow house, the market, the well's
// heap, the places of random trash and the crops.
inline std::vector<uint8_t> WriteSaveFixtureMap()
{
    PlaceTool::SObject places = PlaceTool::Placed(2, "NewGameUnitPlaces", 3, 0, 0);
    places.size[0] = places.size[1] = 0;
    places.pivot[0] = places.pivot[1] = 0;
    places.shape.closed = false;
    for (const auto& [x, y] : {std::pair{1500.0f, 1000.0f}, {1560.0f, 1020.0f}, {1620.0f, 1000.0f}}) {
        PlaceTool::SSplinePoint point;
        point.position[0] = point.in[0] = point.out[0] = x;
        point.position[1] = point.in[1] = point.out[1] = y;
        places.shape.points.push_back(point);
    }
    PlaceTool::SLayout layout;
    layout.layers = {
        SaveFixtureLayer(1, "Terra", {SaveFixtureBox("terra", 1, 1536, 1024, 3072, 2048)}),
        SaveFixtureLayer(2, "Waterfall", {}),
        SaveFixtureLayer(3, "AfterAllRender", {}),
        SaveFixtureLayer(4, "Helper", {SaveFixtureBox("StartCameraPosition", 2, 1536, 1024, 1, 1), places}),
        SaveFixtureLayer(6, "HintObjects", {}),
        SaveFixtureLayer(5, "Objects",
                         {SaveFixtureBox("AREA_MARKET", 4, 900, 700, 120, 80), SaveFixtureBox("bush", 5, 400, 300, 30, 20)}),
    };
    layout.definitions.push_back({kSaveFixtureClassDefinition, "class", 0});
    layout.layers.back().objects.push_back(SaveFixtureCowHouse());
    for (PlaceTool::SObject& object : SaveFixtureMarketAndHeap()) {
        layout.layers.back().objects.push_back(std::move(object));
    }
    for (uint32_t tray = 0; tray < 5; ++tray) {
        const std::string name = "TRAY_SPLINE_" + std::to_string(tray + 1);
        layout.layers[3].objects.push_back(
            SaveFixtureLine(name.c_str(), 60 + tray, 1120.0f + 40.0f * static_cast<float>(tray), 680.0f));
    }
    for (PlaceTool::SObject& crop : SaveFixtureCrops()) {
        layout.layers.back().objects.push_back(std::move(crop));
    }
    // Random trash lies on sprite objects, here without a picture.
    PlaceTool::SLayer trashPlaces = SaveFixtureLayer(80, "RandomTrash", {});
    for (uint32_t place = 0; place < 3; ++place) {
        PlaceTool::SObject sprite =
            PlaceTool::Placed(1, ("place_" + std::to_string(place)).c_str(), 70 + place,
                              300.0f + 200.0f * static_cast<float>(place), 1200.0f);
        sprite.size[0] = sprite.size[1] = 90.0f;
        trashPlaces.objects.push_back(std::move(sprite));
    }
    layout.layers.push_back(std::move(trashPlaces));
    layout.layers.push_back(SaveFixtureLayer(7, "GRADKA_1", SaveFixtureBedCells()));
    // The pests' and the birds' layers.
    layout.layers.push_back(SaveFixtureLayer(97, "MolePlaces", {SaveFixtureBox("moles", 900, 1200, 400, 500, 300)}));
    layout.layers.push_back(SaveFixtureLayer(98, "WormsAppear", {SaveFixtureBox("worms", 901, 700, 1300, 200, 100)}));
    layout.layers.push_back(SaveFixtureLayer(99, "ParrotsFly", {}));
    return PlaceTool::WritePlaceFile(layout);
}

// The fixture's renderer, place-file manager and loaded map; a level made on it is loaded by
// LoadLevel. The map stays loaded while the fixture lives.
class CSaveFixture {
public:
    CSaveFixture() : m_mapBytes(WriteSaveFixtureMap()), m_mapPath(m_mapBytes.data(), m_mapBytes.size())
    {
        RegisterSaveGameTypes();
        m_root.emplace(m_mapPath);
        m_graphics = std::make_unique<Ostrel::Graphics::CRecordingGraphics>();
        m_graphics->SetRecording(false);
        m_manager = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(*m_graphics);
        if (m_root->IsReady()) {
            m_map = m_manager->LoadPlaceFile(m_root->GetName().c_str(), false);
        }
    }
    ~CSaveFixture()
    {
        m_map = nullptr;
        m_manager = nullptr;
        m_graphics->SetFileManagers(nullptr, nullptr, nullptr);
        m_graphics.reset();
        m_root.reset();
    }
    CSaveFixture(const CSaveFixture&) = delete;
    CSaveFixture& operator=(const CSaveFixture&) = delete;

    bool IsReady() const noexcept { return m_map != nullptr; }

    // The level's three load steps on the map, and a lottery ticket of its own. The fixture has no
    // script, so the ticket is offered by code; every level loaded here offers the same one, which
    // is how a saved ticket is found again by a fresh level.
    void LoadLevel(CKXLevel& level) const
    {
        level.SetLevelMap(m_map.get());
        level.Load(0);
        level.Load(1);
        level.Load(2);
        if (KXObjects::CLotteryTicketManager* tickets = level.GetTicketManager()) {
            tickets->AddTicket(Ostrel::ref_ptr<CLotteryTicket>(new CLotteryTicket(&level)));
        }
    }

private:
    std::vector<uint8_t> m_mapBytes;
    CMemoryPath m_mapPath;
    std::optional<CFuzzFileSystemRoot> m_root;
    std::unique_ptr<Ostrel::Graphics::CRecordingGraphics> m_graphics;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> m_manager;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile> m_map;
};

// A new game and some play on a loaded fixture level: money and tech points, flags (one timed),
// a food flag, a value slot, a hidden map object, a subscription of a villager to it (counted
// twice, aged 3.5 s), an object made during play under a new id, the last selected villager and
// the fixture's lottery ticket waiting to be shown.
inline void PlaySaveFixtureGame(CKXLevel& level)
{
    level.StartNewGame();
    // The clock alone: the villagers' first patterns have no save form yet.
    level.GetDateTime().Update(0.5f, 1.0f);
    level.GetDateTime().Update(1.5f, 2.5f);
    level.SetMoney(1234);
    level.SetTechpoints(77.5f);
    level.SetEventFlag(ELevelEvent::ALLOW_RAIN, 1);
    level.SetEventFlagFor(ELevelEvent::ON_ADS_RADIO, 50.0f);
    level.SetFoodEnabled(5, true);
    level.SetUserDataValue(3, 42);
    const Ostrel::ref_ptr<KXObjects::IGameObject> market = level.GetObjectByID(AREA_MARKET);
    if (market != nullptr) {
        market->SetVisible(false);
    }
    if (auto* listener = dynamic_cast<KXObjects::CTelegramListner*>(level.GetTelegramListenerPtr())) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> villager = level.GetObjectByID(5002);
        listener->AddListener(villager.get(), market.get());
        listener->AddListener(villager.get(), market.get());
        listener->Update(3.5f, 0.0f);
    }
    const Ostrel::ref_ptr<KXObjects::IGameObject> cart = CreateObjectByClassName("KXObjects::CGamePlaceObject");
    cart->Init(&level, nullptr, 7100);
    cart->SetName("cart");
    cart->Start();
    level.AddObject(cart);
    if (const Ostrel::ref_ptr<KXObjects::IGameObject> selected = level.GetObjectByID(5003)) {
        selected->SetSelectable(true);
        level.SelectUnit(selected);
    }
    if (KXObjects::CLotteryTicketManager* tickets = level.GetTicketManager(); tickets != nullptr && !tickets->GetTickets().empty()) {
        tickets->GetTickets().front()->Activate();
    }
}

// The save of a level, built in memory; empty when it could not be built.
inline std::vector<uint8_t> BuildSave(CKXLevel& level)
{
    std::vector<uint8_t> bytes;
    if (!level.BuildSaveImage(bytes)) {
        bytes.clear();
    }
    return bytes;
}

inline int RunSaveGameInput(const uint8_t* data, size_t size)
{
    const CDefineTable defines = CDef::GetTable();
    const CFoodTables foods = GetFoodTables();
    {
        CSaveFixture fixture;
        if (!fixture.IsReady()) {
            std::abort();
        }
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        const bool loaded = level.LoadSaveImage(data, size);
        if (loaded != level.IsRunning()) {
            std::abort();
        }
        // Whatever was read, the level can be saved again.
        if (loaded && BuildSave(level).empty()) {
            std::abort();
        }
    }
    CDef::GetTable() = defines;
    GetFoodTables() = foods;
    return 0;
}

} // namespace OstrelFuzz
