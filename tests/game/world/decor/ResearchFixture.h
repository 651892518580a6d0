#pragma once

// A small level map for the science objects, the figurines, the fountain and the well: in "Objects"
// the trophy, the chest (closed state 1, open state 0), three figurines with their places, the
// fountain with its water upgrade, its scene object playing the 3-s sub-scene "Fireworks" of the
// map's scene on the layer "Fireworks", the well and its trash. A menu stack that can block input
// stands in for the game desktop.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/TelegramListener.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/game/world/objects/MapKindsFixture.h"

namespace ResearchTest {

enum EDefinition : int32_t { DEF_LAYER = 10, DEF_SUB_SCENE };

class CBlockingStack final : public KXMenu::IMenuStateStack {
public:
    bool SetMenuState(int32_t /*state*/, bool /*apply*/) override { return false; }
    bool IsInputBlocked() override { return blocked; }
    bool blocked = false;
};

// A group of the class with a view and a hit area of the same box.
inline PlaceTool::SObject Thing(const char* name, uint32_t id, const char* className, float x, float y)
{
    using GeoTest::Box;
    return MapKinds::Group(name, id, className, x, y, 40, 40,
                           {Box("VIEW", id + 1, x, y, 40, 40), Box("HIT_TEST", id + 2, x, y, 40, 40)});
}

// A member group named "STATE_n" with one view.
inline PlaceTool::SObject State(const char* name, uint32_t id, float x, float y)
{
    PlaceTool::SObject state = MapKinds::Group(name, id, "", x, y, 40, 40, {GeoTest::Box("VIEW", id + 1, x, y, 40, 40)});
    state.values.values.clear();
    return state;
}

// A level whose running flag the test sets.
class CTestLevel final : public CKXLevel {
public:
    using CKXLevel::CKXLevel;
    using CKXLevel::SetRunning;
};

class CResearchTest : public MapKinds::CMapKindsTest {
protected:
    static constexpr float kSceneSeconds = 3.0f;

    void SetUp() override
    {
        MapKinds::CMapKindsTest::SetUp();
        m_defines = CDef::GetTable();
        CDef::Get(KXDef::RESEARCHING_OBJECT_MASTER_TIME_PER_TECHPOINT).floatValue = 5.0f;
    }

    void TearDown() override
    {
        MapKinds::CMapKindsTest::TearDown();
        CDef::GetTable() = m_defines;
    }

    // Writes and loads the map; `subScene` is what the scene object plays.
    void MakeResearchLevel(const char* subScene = "Fireworks", const char* layer = "Fireworks")
    {
        using GeoTest::Box;
        using GeoTest::Layer;
        PlaceTool::SLayout layout;
        layout.definitions = {{MapKinds::DEF_CLASS, "class", 0}, {DEF_LAYER, "layer", 0}, {DEF_SUB_SCENE, "sub_scene", 0}};
        PlaceTool::SObject chest = MapKinds::Group("CHEST", 200, "KXObjects::CKXChestObj", 800, 400, 40, 40,
                                                   {State("STATE_0", 210, 800, 400), State("STATE_1", 220, 800, 410)});
        PlaceTool::SObject water = State("UPG_WATER", 320, 1400, 800);
        PlaceTool::SObject fountain = MapKinds::Group("FOUNTAIN", 300, "KXObjects::CKXFountain", 1400, 800, 100, 100,
                                                      {Box("VIEW", 301, 1400, 800, 100, 100), std::move(water)});
        PlaceTool::SObject scene = Box("SCENE_ANIM_FOUNTAIN", 340, 1400, 800, 10, 10);
        scene.values.values.push_back(MapKinds::Text(MapKinds::DEF_CLASS, "class", "KXObjects::CKXSceneLayerAnim"));
        scene.values.values.push_back(MapKinds::Text(DEF_LAYER, "layer", layer));
        if (subScene != nullptr) {
            scene.values.values.push_back(MapKinds::Text(DEF_SUB_SCENE, "sub_scene", subScene));
        }
        std::vector<PlaceTool::SObject> objects = {Thing("KUBOK_SCIENCE", 100, "KXObjects::CKXKubokScience", 400, 400),
                                                   std::move(chest), std::move(fountain), std::move(scene),
                                                   Thing("WELL", 400, "KXObjects::CKXWell", 1300, 1100),
                                                   Thing("WELL_TRASH", 410, "KXObjects::CKXDummyObject", 1300, 1130)};
        const char* figurines[] = {"FIGURINE_1", "FIGURINE_2", "FIGURINE_3"};
        const char* places[] = {"FIGURINE_1_PLACE", "FIGURINE_2_PLACE", "FIGURINE_3_PLACE"};
        for (uint32_t index = 0; index < 3; ++index) {
            objects.push_back(Thing(figurines[index], 500 + 10 * index, "KXObjects::CKXGrassFigurine",
                                    200.0f + 300.0f * static_cast<float>(index), 1600));
            // The first place lies 600 pixels right of its figurine.
            objects.push_back(Thing(places[index], 600 + 10 * index, "KXObjects::CKXFigurinePlace",
                                    800.0f + 300.0f * static_cast<float>(index), 1600));
        }
        layout.layers = {Layer(1, "Terra", {Box("terra", 1, 1536, 1024, 3072, 2048)}),
                         Layer(2, "Waterfall", {}),
                         Layer(3, "AfterAllRender", {}),
                         Layer(4, "HintObjects", {}),
                         Layer(5, "Fireworks", {Box("spark", 2, 1400, 700, 20, 20)}),
                         Layer(7, "Objects", std::move(objects))};
        const Ostrel::ref_ptr<Ostrel::Scene::CScene> map(new Ostrel::Scene::CScene());
        const Ostrel::ref_ptr<Ostrel::Scene::CSubScene> fireworks(new Ostrel::Scene::CSubScene());
        fireworks->SetName("Fireworks");
        fireworks->SetLength(kSceneSeconds);
        map->AddSubScene(fireworks.get());
        OstrelTest::WriteBytes(m_folder / "LevelMap.place", PlaceTool::WritePlaceFile(layout, map.get()));
        map->DeleteAllRefs();
        map->ReleaseSubAnims();
        m_loaded.push_back(m_manager->LoadPlaceFile("LevelMap.place", false));
        m_map = m_loaded.back().get();
        m_level = std::make_unique<CTestLevel>(nullptr, nullptr);
        m_level->SetLevelMap(m_map);
        m_level->Load(0);
        for (const SSale& sale : m_sales) {
            auto entry = std::make_unique<CShopBaseItem>();
            entry->objectId = sale.objectId;
            entry->techpoints = sale.techpoints;
            m_level->GetShop()->SetItem(sale.item, std::move(entry));
        }
        m_level->SetMenuStateStack(&m_stack);
        Ostrel::ref_ptr<KXObjects::IGameObject> listener(new KXObjects::CTelegramListner(m_level.get()));
        listener->Init(m_level.get(), nullptr, TELEGRAM_LISTNER);
        m_level->AddObject(listener);
        m_level->CreateMapObjects(m_map->FindLayer("Objects"));
        SetRunning(true);
    }

    void SetRunning(bool running) { static_cast<CTestLevel&>(*m_level).SetRunning(running); }

    // The telegrams due by the time.
    void Deliver(float now) { m_level->GetTelegramDispatcher().Update(now, 0.0f); }

    // A shop item placing the object at the tech-point price, put in the shop before the objects
    // are made.
    void Sell(int32_t item, int32_t objectId, int32_t techpoints) { m_sales.push_back({item, objectId, techpoints}); }
    CShopBaseItem& Item(int32_t item) const { return *m_level->GetShop()->GetItem(item); }

    struct SSale {
        int32_t item;
        int32_t objectId;
        int32_t techpoints;
    };
    std::vector<SSale> m_sales;
    CBlockingStack m_stack;
    CDefineTable m_defines{};
};

} // namespace ResearchTest
