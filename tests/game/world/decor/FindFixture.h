/*
 * Builds a small map file for the find-and-clear tests, loads it back and puts a running level on
 * it. MakeFindLevel() lays out the layers and sub-scenes, writes them to the scratch folder, loads
 * the result, then connects the level to the test screen and the coins to the interior host. The
 * host registers itself for the whole life of the fixture but has no coins until that call.
 * Changes to the global defines last for one test: SetUp() copies the table and TearDown() puts it
 * back.
 */
#pragma once

// A small level map for the things to find and clear: the layers "HiddenCoins" (four pictures, the
// first two overlapping), "HiddenCollections" (one), "HiddenButterfly" (none) and "LostRings" (five
// places); in "Objects" the cave, its block of three stones, the tree branch, the waterfall cave
// and the fifth figurine; the layers and the 2-s sub-scenes "CaveExplosion" and "TreeBranchScene".
// A test screen gives the mouse; the interior's coins are a group of four.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXInterier.h"
#include "tests/game/world/level/LevelTestScreen.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/game/world/objects/MapKindsFixture.h"

namespace FindTest {

// Length of both sub-scenes, shared so that tests can step time past their end without repeating
// the number.
inline constexpr float kSceneSeconds = 2.0f;

// The interior's coins, and no other collection.
class CCoinsHost final : public KXInterier::IInterierHost {
public:
    // Registers itself on construction and unregisters on destruction. It is not copyable, since
    // only the registered object may undo its registration.
    CCoinsHost() { Register(this); }
    ~CCoinsHost() { Unregister(this); }
    CCoinsHost(const CCoinsHost&) = delete;
    CCoinsHost& operator=(const CCoinsHost&) = delete;
    void SerializeRecord(Ostrel::CArchive&, int64_t) override {}
    bool ApplyShopItem(int32_t) override { return false; }
    bool IsItemVisible(int32_t) const override { return false; }
    void SetItemVisible(int32_t, bool) override {}
    KXInterier::CInterierItem* GetItem(int32_t) const override { return nullptr; }
    KXInterier::CBaseCollection* GetCollection(int32_t id) const override
    {
        // Null before the level is made, and also when the map was made without its "Interior"
        // layer.
        return id == EInterierItemID::COINS ? coins.get() : nullptr;
    }
    Ostrel::ref_ptr<KXInterier::CBaseCollection> coins;
};

// A level whose running flag the test sets.
class CFindLevel final : public CKXLevel {
public:
    using CKXLevel::CKXLevel;
    using CKXLevel::SetRunning;
};

class CFindTest : public MapKinds::CMapKindsTest {
protected:
    void SetUp() override
    {
        MapKinds::CMapKindsTest::SetUp();
        // Taken after the base set-up, so the copy includes any define the base may have changed.
        m_defines = CDef::GetTable();
    }

    void TearDown() override
    {
        // The coins were initialised from an object of the map, so they are released before the
        // base tears down. The defines are restored last, after whatever the base still does with
        // them.
        m_host.coins = nullptr;
        MapKinds::CMapKindsTest::TearDown();
        CDef::GetTable() = m_defines;
    }

    // Writes and loads the map; a layer named in `without` is left out.
    void MakeFindLevel(const std::string& without = "")
    {
        using GeoTest::Box;
        using GeoTest::Layer;
        using MapKinds::Group;
        PlaceTool::SLayout layout;
        layout.definitions = {{MapKinds::DEF_CLASS, "class", 0}};
        std::vector<PlaceTool::SObject> stones;
        for (uint32_t index = 0; index < 3; ++index) {
            // Boxes are given by centre and size. The stones have centres at 1000, 1020 and 1040
            // and are 20 wide, so they touch and cover x from 990 to 1050.
            stones.push_back(Box("stone", 130 + index, 1000.0f + 20.0f * static_cast<float>(index), 600, 20, 20));
        }
        PlaceTool::SObject trash = Group("TRASH", 120, "", 1020, 600, 100, 40, std::move(stones));
        // The trash is a part inside the block and not an object of its own class, so it carries
        // no values at all.
        trash.values.values.clear();
        std::vector<PlaceTool::SObject> objects = {
            Group("CAVE", 100, "KXObjects::CKXDummyObject", 1020, 560, 100, 60, {Box("VIEW", 101, 1020, 560, 100, 60)}),
            Group("CAVE_TRASH", 110, "KXObjects::CKXCaveBlock", 1020, 600, 100, 40,
                  {Box("HIT_TEST", 111, 1020, 600, 100, 40), std::move(trash)}),
            Group("TREE_BRANCH", 200, "KXObjects::CKXTreeBranch", 1500, 600, 100, 40,
                  {Box("VIEW", 201, 1500, 600, 100, 40), Box("HIT_TEST", 202, 1500, 600, 100, 40)}),
            Group("WATERFALL_CAVE", 210, "KXObjects::CKXDummyObject", 1500, 560, 60, 60, {Box("VIEW", 211, 1500, 560, 60, 60)}),
            Group("FIGURINE_5", 220, "KXObjects::CKXDummyObject", 1600, 560, 40, 40, {Box("VIEW", 221, 1600, 560, 40, 40)}),
        };
        std::vector<PlaceTool::SObject> coinPieces;
        for (uint32_t index = 0; index < 4; ++index) {
            // Centres at 100, 130, 160 and 190 with a width of 20 leave a gap of 10 between
            // neighbours, so no two coins overlap.
            coinPieces.push_back(Box("coin", 410 + index, 100.0f + 30.0f * static_cast<float>(index), 100, 20, 20));
        }
        std::vector<PlaceTool::SObject> rings;
        for (uint32_t index = 0; index < 5; ++index) {
            // The five places have their centres at x = 400, 500, 600, 700 and 800, all at y =
            // 1400.
            rings.push_back(Box("ring", 500 + index, 400.0f + 100.0f * static_cast<float>(index), 1400, 20, 20));
        }
        std::vector<PlaceTool::SLayer> layers = {
            Layer(1, "Terra", {Box("terra", 1, 1536, 1024, 3072, 2048)}),
            Layer(2, "Waterfall", {}),
            Layer(3, "AfterAllRender", {}),
            Layer(4, "HintObjects", {}),
            Layer(5, "HiddenCoins", {Box("coin_1", 300, 300, 300, 40, 40), Box("coin_2", 301, 310, 310, 40, 40),
                                     Box("coin_3", 302, 800, 300, 40, 40), Box("coin_4", 303, 900, 300, 40, 40)}),
            Layer(6, "HiddenCollections", {Box("piece", 310, 1200, 300, 40, 40)}),
            Layer(7, "HiddenButterfly", {}),
            Layer(8, "LostRings", std::move(rings)),
            Layer(9, "CaveExplosion", {Box("smoke", 320, 1020, 580, 40, 40)}),
            Layer(10, "TreeBranchScene", {}),
            Layer(11, "Interior", {Group("COINS", 400, "", 200, 100, 200, 40, std::move(coinPieces))}),
            Layer(12, "Objects", std::move(objects)),
        };
        for (PlaceTool::SLayer& layer : layers) {
            // No layer has an empty name, so the default argument keeps them all. A kept layer is
            // moved out of the list, which is not used again.
            if (layer.name != without) {
                layout.layers.push_back(std::move(layer));
            }
        }
        const Ostrel::ref_ptr<Ostrel::Scene::CScene> scene(new Ostrel::Scene::CScene());
        for (const char* name : {"CaveExplosion", "TreeBranchScene"}) {
            // The two sub-scenes bear the names of layers, so leaving out such a layer leaves out
            // its sub-scene as well.
            if (without == name) {
                continue;
            }
            const Ostrel::ref_ptr<Ostrel::Scene::CSubScene> sub(new Ostrel::Scene::CSubScene());
            sub->SetName(name);
            sub->SetLength(kSceneSeconds);
            scene->AddSubScene(sub.get());
        }
        OstrelTest::WriteBytes(m_folder / "LevelMap.place", PlaceTool::WritePlaceFile(layout, scene.get()));
        // The scene serves only to be written. It may be taken apart once the file exists, because
        // the level plays the copy that is loaded from it.
        scene->DeleteAllRefs();
        scene->ReleaseSubAnims();
        m_loaded.push_back(m_manager->LoadPlaceFile("LevelMap.place", false));
        // A plain pointer; the entry in `m_loaded` keeps the map alive.
        m_map = m_loaded.back().get();
        m_level = std::make_unique<CFindLevel>(nullptr, nullptr);
        // The level gets its map before Load().
        m_level->SetLevelMap(m_map);
        m_level->Load(0);
        m_level->SetScreen(&m_screen);
        // The mouse starts inside both the window and the play area, so a test that wants it
        // outside has to say so.
        m_screen.mouse.insideWindow = true;
        m_level->SetMouseInPlayArea(true);
        // A map made without "Interior" has no "COINS" object to start from, so the host then goes
        // on answering null.
        if (m_map->FindLayer("Interior") != nullptr) {
            m_host.coins = new KXInterier::CCoinsCollection();
            m_host.coins->Init(nullptr, m_map->FindObject("Interior", "COINS"), EInterierItemID::COINS);
            m_host.coins->PostInit();
        }
        // The cast holds because `m_level` was made as a CFindLevel above. Running is switched on
        // last, when the map, the mouse and the coins are in place.
        static_cast<CFindLevel&>(*m_level).SetRunning(true);
    }

    // A press since the last poll, or none.
    void Press(bool pressed) { m_screen.mouse.leftEvents = pressed ? std::vector<bool>{true} : std::vector<bool>{}; }

    LevelDouble::CTestScreen m_screen;
    CCoinsHost m_host;
    // The define table as it was before the test, written back whole in TearDown().
    CDefineTable m_defines{};
};

} // namespace FindTest
