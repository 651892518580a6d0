// The level map's blocked ground as the generator checks it: the demo map leaves its walkable
// middle in one piece, and a wall across the map, or a block over its centre, is refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/demo_data/DemoGameSet.h"
#include "tools/demo_data/Generator.h"

namespace {

// Runs the demo level map, as generated or with one extra wall, through CheckLevelLayout and
// compares the outcome as text. LayoutRefusalOf gathers the sprite names of each file, hands the
// checker the layout together with its written form, and turns a CGenerationError into its
// message, so acceptance and refusal can be compared the same way. The tests work on their own
// copies of the first level layout, so a wall added to one copy does not reach the next.
std::string LayoutRefusalOf(const DemoData::SLevelLayout& map)
{
    DemoData::CSpriteIndex sprites;
    for (const DemoData::SGameSprites& file : DemoData::GetGameSpriteFiles()) {
        sprites[file.file].insert(file.sprites.begin(), file.sprites.end());
    }
    try {
        DemoData::CheckLevelLayout(map, DemoData::WriteLevelLayout(map), sprites);
    } catch (const DemoData::CGenerationError& error) {
        return error.what();
    }
    return "(accepted)";
}

// Turns edges into a centre and a size: Wall(1000, 0, 1100, 2048) is placed at (1050, 1024) and
// measures 100 by 2048.
PlaceTool::SObject Wall(float left, float top, float right, float bottom)
{
    PlaceTool::SObject wall = PlaceTool::Placed(5, "wall", 90, (left + right) / 2, (top + bottom) / 2);
    wall.size[0] = right - left;
    wall.size[1] = bottom - top;
    return wall;
}

// The map must have a layer named "Block", since the search result is dereferenced without a test
// for the end.
PlaceTool::SLayer& BlockLayer(DemoData::SLevelLayout& map)
{
    return *std::find_if(map.layout.layers.begin(), map.layout.layers.end(),
                         [](const PlaceTool::SLayer& layer) { return layer.name == "Block"; });
}

TEST(GeoLevelBlocksTest, TheDemoMapKeepsItsWalkableMiddleInOnePiece)
{
    DemoData::SLevelLayout map = DemoData::GetLevelLayouts().front();
    ASSERT_EQ(map.name, "place/LevelMap.place");
    EXPECT_EQ(LayoutRefusalOf(map), "(accepted)");
    EXPECT_GE(BlockLayer(map).objects.size(), 5u);
}

TEST(GeoLevelBlocksTest, BlocksThatCutTheMiddleApartOrCoverItsCentreAreRefused)
{
    DemoData::SLevelLayout cut = DemoData::GetLevelLayouts().front();
    BlockLayer(cut).objects.push_back(Wall(1000, 0, 1100, 2048));
    // rfind from position 0 gives 0 only when the message starts with this text, so the cell's
    // coordinates after it are left open.
    EXPECT_EQ(LayoutRefusalOf(cut).rfind("place/LevelMap.place: the layer 'Block' cuts the map's walkable middle apart: cell (", 0),
              0u)
        << LayoutRefusalOf(cut);

    DemoData::SLevelLayout centre = DemoData::GetLevelLayouts().front();
    BlockLayer(centre).objects.push_back(Wall(1500, 1000, 1600, 1100));
    EXPECT_EQ(LayoutRefusalOf(centre), "place/LevelMap.place: the layer 'Block' blocks the map's centre");
}

} // namespace
