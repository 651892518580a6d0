// The program's own new game on the demo data set, headless: the level creates an object for every
// layout object of the map's layer "Objects", skips the one marked "dummy", gives the named ones their fixed ids, and counts their
// blocked ground in the walk grid.
#include <gtest/gtest.h>

#include <string>

#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/GlintObject.h"
#include "game/world/units/BitMask2D.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"

namespace {

// What the level built, once the game screen runs.
std::string Describe(CKXLevel& level)
{
    std::string text;
    for (const char* name : {"HOUSE_1", "HOUSE_1_MATER", "HOUSE_2", "FOOD_STORAGE", "MARKET", "GRADKA_1",
                             "GRADKA_HAT_1", "GRADKA_TABL_1", "CROPS_WATER_PLACE", "VINEYARD_1", "APPLE_TREE_1",
                             "tree_1", "fence_1", "HOUSE_1_LIGHT", "makers_note"}) {
        const Ostrel::ref_ptr<KXObjects::IGameObject> object = level.FindObjectByName(name);
        text += name;
        if (object == nullptr) {
            text += " none\n";
            continue;
        }
        const auto* placed = dynamic_cast<const KXObjects::CGamePlaceObject*>(object.get());
        text += " id " + std::to_string(object->GetId() < 7000 ? object->GetId() : 7000);
        text += placed != nullptr ? " placed" : " other";
        text += dynamic_cast<const KXObjects::CKXPlaceGlintObject*>(object.get()) != nullptr ? " effect" : "";
        text += object->IsAvailable() ? " available" : " unavailable";
        text += placed != nullptr ? " states " + std::to_string(placed->GetStates().size()) : "";
        text += "\n";
    }
    const CBitMask2D* block = level.GetBlockMask();
    const CBitMask2D* walk = level.GetWalkGrid();
    if (block == nullptr || walk == nullptr) {
        return text + "no walk grid\n";
    }
    // The food storage's plot is not in the map's "Block" layer: only the object blocks it.
    const int column = 1530 / 16;
    const int row = 900 / 16;
    text += std::string("storage cell ") + (block->IsBlocked(column, row) ? "in the map's blocks" : "free on the map") +
            ", " + (walk->IsBlocked(column, row) ? "blocked" : "walkable") + " in the walk grid\n";
    text += std::string("walk grid ") + (walk->CountBlocked() > block->CountBlocked() ? "adds" : "lacks") +
            " the objects' blocks\n";
    return text;
}

using CMapObjectsProbe = ScreenTest::CLevelReportProbe<&Describe>;

TEST(MapObjectsNewGameTest, ANewGameCreatesTheObjectsOfTheMapAndTheWalkGridCountsTheirBlocks)
{
    const auto& [code, log, report] = ScreenTest::RunLevelProbe<CMapObjectsProbe>();
    EXPECT_EQ(code, 0) << log;
    const std::string expected = "HOUSE_1 id 130 placed available states 5\n"
                                 "HOUSE_1_MATER id 131 placed available states 1\n"
                                 "HOUSE_2 id 133 placed available states 5\n"
                                 "FOOD_STORAGE id 50 placed available states 1\n"
                                 "MARKET id 152 placed available states 1\n"
                                 "GRADKA_1 id 73 placed available states 1\n"
                                 "GRADKA_HAT_1 id 79 placed available states 1\n"
                                 "GRADKA_TABL_1 id 83 placed available states 1\n"
                                 "CROPS_WATER_PLACE id 18 placed available states 1\n"
                                 "VINEYARD_1 id 225 placed available states 1\n"
                                 "APPLE_TREE_1 id 1 placed available states 1\n"
                                 "tree_1 id 7000 placed unavailable states 1\n"
                                 "fence_1 id 7000 placed unavailable states 1\n"
                                 "HOUSE_1_LIGHT id 7000 placed effect unavailable states 1\n"
                                 "makers_note none\n"
                                 "storage cell free on the map, blocked in the walk grid\n"
                                 "walk grid adds the objects' blocks\n";
    EXPECT_EQ(report, expected);
    // The crops are built: none of them stands in as a placeholder.
    for (const char* crop : {"KXObjects::CKXGradka", "KXObjects::CKXGrapeVineyard", "KXObjects::CAppleTree"}) {
        EXPECT_EQ(log.find(std::string(crop) + " is a placeholder"), std::string::npos) << crop;
    }
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
