// The program's own new game on the demo data set, headless: the level builds its walk grid from
// the map's layer "Block", hands it to the path finder, and reads the two position sets it starts
// with; a point drawn from each set lies on walkable ground.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/EntryPoint.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/PositionSets.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/support/ScratchFolder.h"

namespace {

// What the level built, once the game screen runs.
std::string Describe(CKXLevel& level)
{
    std::string text;
    const CBitMask2D* block = level.GetBlockMask();
    const CBitMask2D* walk = level.GetWalkGrid();
    CAStarThread* requests = level.GetPathRequests();
    // With any part absent the report is this one line, so the test's expectations fail and print
    // it instead of a null pointer being followed.
    if (block == nullptr || walk == nullptr || requests == nullptr || level.GetRandomPosManager() == nullptr) {
        return "no walk grid";
    }
    const CBitMask2D& finder = requests->GetPathFinder()->GetGrid();
    text += "blocked " + std::to_string(block->CountBlocked()) + "\n";
    // This compares the numbers of blocked cells, not their places. The walk grid may block more
    // than the map's layer does, but not fewer.
    text += std::string("walk grid ") + (walk->CountBlocked() >= block->CountBlocked() ? "covers" : "lacks") +
            " the blocks\n";
    // The contents are compared, so a finder with its own copy of the grid still counts as the
    // same.
    text += std::string("finder ") +
            (std::equal(finder.GetData().begin(), finder.GetData().end(), walk->GetData().begin()) ? "same"
                                                                                                      : "differs") +
            "\n";
    text += std::string("dirty ") + (level.IsWalkGridDirty() ? "yes" : "no") + "\n";
    for (const char* name : {"VazonDecorPlaces", "WormsAppear"}) {
        CRandomPosManager::SPositionSet* set = level.GetRandomPosManager()->FindSet(name);
        text += std::string(name) + " " + (set != nullptr ? std::to_string(set->entries.size()) : "none");
        if (set != nullptr && !set->entries.empty()) {
            // The draw is random, so the test relies on any position from the set being walkable.
            const Ostrel::Geometry::CPoint point = level.GetRandomPosManager()->GetRandomPosition(*set, 16);
            // Dividing by 16 turns the point into a cell index; x 40 falls in column 2.
            text += requests->GetPathFinder()->IsCellBlocked(point.x / 16, point.y / 16) ? " blocked" : " walkable";
        }
        text += "\n";
    }
    return text;
}

using CWalkGridProbe = ScreenTest::CLevelReportProbe<&Describe>;

TEST(GeoNewGameWalkGridTest, ANewGameBuildsTheWalkGridFromTheMapsBlocksAndReadsItsPositionSets)
{
    const auto& [code, log, report] = ScreenTest::RunLevelProbe<CWalkGridProbe>();
    EXPECT_EQ(code, 0) << log;
    // The number is read only if the report starts with "blocked ", whose 8 characters are
    // skipped; parsing stops at the line break, so "blocked 612" gives 612. Any other report gives
    // 0 and fails the next check without an exception from stoul.
    const size_t blocked = report.rfind("blocked ", 0) == 0 ? std::stoul(report.substr(8)) : 0;
    EXPECT_GT(blocked, 500u) << report;
    // The three lines are matched as one piece, so their order and wording in Describe must stay
    // as they are.
    EXPECT_NE(report.find("walk grid covers the blocks\nfinder same\ndirty no\n"), std::string::npos) << report;
    // The 3 is the number of entries in the set, followed by the verdict on the drawn point.
    EXPECT_NE(report.find("VazonDecorPlaces 3 walkable\n"), std::string::npos) << report;
    EXPECT_NE(report.find("WormsAppear 3 walkable\n"), std::string::npos) << report;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
