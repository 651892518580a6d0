#pragma once

// A small level map for the trash: in "Objects" the well's heap of eight pieces and the fountain's
// of two (each a "TRASH" group) and the trash can; the layer "RandomTrash" with three places (sprite
// objects without pictures) and "Extra" with two more. The defines the heaps read are set here and
// put back after each test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/TelegramListener.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/objects/GeoPlaceFixture.h"
#include "tests/game/world/objects/MapKindsFixture.h"

namespace TrashTest {

// A sprite object without a picture, centred on (x, y).
inline PlaceTool::SObject Piece(const char* name, uint32_t id, float x, float y)
{
    PlaceTool::SObject object = PlaceTool::Placed(1, name, id, x, y);
    object.size[0] = 40;
    object.size[1] = 40;
    return object;
}

// A heap centred on (x, y): its view, hit area and a "TRASH" group of `pieces` pieces in a row.
inline PlaceTool::SObject Heap(const char* name, uint32_t id, float x, float y, int pieces)
{
    using GeoTest::Box;
    std::vector<PlaceTool::SObject> members;
    for (int index = 0; index < pieces; ++index) {
        members.push_back(Piece("piece", id + 10 + static_cast<uint32_t>(index), x - 80.0f + 20.0f * static_cast<float>(index), y));
    }
    PlaceTool::SObject trash = MapKinds::Group("TRASH", id + 1, "", x, y, 200, 60, std::move(members));
    trash.values.values.clear();
    return MapKinds::Group(name, id, "KXObjects::CTrashOnObjectCom", x, y, 200, 60,
                           {Box("HIT_TEST", id + 2, x, y, 200, 60), std::move(trash)});
}

class CTrashTest : public MapKinds::CMapKindsTest {
protected:
    void SetUp() override
    {
        MapKinds::CMapKindsTest::SetUp();
        m_defines = CDef::GetTable();
        CDef::Get(KXDef::TRASH_CLEAN_ITERS_WELL).intValue = 4;
        CDef::Get(KXDef::TRASH_CLEAN_ITERS_FOUNTAIN).intValue = 4;
        CDef::Get(KXDef::TRASH_CLEAN_ITERS_PALACE).intValue = 0;
        CDef::Get(KXDef::RANDOM_TRASH_INTERVAL).pointX = 60;
        CDef::Get(KXDef::RANDOM_TRASH_INTERVAL).pointY = 120;
    }

    void TearDown() override
    {
        MapKinds::CMapKindsTest::TearDown();
        CDef::GetTable() = m_defines;
    }

    void MakeTrashLevel()
    {
        using GeoTest::Box;
        using GeoTest::Layer;
        PlaceTool::SLayout layout;
        layout.definitions = {{MapKinds::DEF_CLASS, "class", 0}};
        PlaceTool::SObject can = MapKinds::Group("TRASH_CAN", 300, "KXObjects::CKXTrashCan", 600, 1200, 64, 64,
                                                 {Box("VIEW", 301, 600, 1200, 64, 64), Box("HIT_TEST", 302, 600, 1200, 64, 64)});
        layout.layers = {Layer(1, "Terra", {Box("terra", 1, 1536, 1024, 3072, 2048)}),
                         Layer(6, "Waterfall", {}),
                         Layer(7, "AfterAllRender", {}),
                         Layer(8, "HintObjects", {}),
                         Layer(2, "Objects", {Heap("WELL_TRASH", 100, 800, 800, 8), Heap("FOUNTAIN_TRASH", 200, 1400, 800, 2),
                                              std::move(can)}),
                         Layer(3, "RandomTrash", {Piece("RT_1", 400, 300, 300), Piece("RT_2", 401, 500, 300),
                                                  Piece("RT_3", 402, 700, 300)}),
                         Layer(4, "Extra", {Piece("RT_1", 410, 300, 500), Piece("EXTRA", 411, 500, 500)}),
                         Layer(5, "Points", {Box("POINT", 420, 900, 500, 20, 20)})};
        OstrelTest::WriteBytes(m_folder / "LevelMap.place", PlaceTool::WritePlaceFile(layout));
        m_loaded.push_back(m_manager->LoadPlaceFile("LevelMap.place", false));
        m_map = m_loaded.back().get();
        m_level = std::make_unique<CKXLevel>(nullptr, nullptr);
        m_level->SetLevelMap(m_map);
        m_level->Load(0);
        // The level's managers, the random trash's among them, with the map in place.
        m_level->Load(1);
        m_level->CreateMapObjects(m_map->FindLayer("Objects"));
        m_level->RebuildWalkGrid();
    }

    CDefineTable m_defines{};
};

} // namespace TrashTest
