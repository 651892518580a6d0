// The work places the generator puts on the level map (the science house, its fire group and
// flames, the river spot for the buckets) and the texts their patterns need: a strings file
// lacking one of the texts is refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoLocale.h"
#include "tools/demo_data/DemoWorkPlaces.h"

namespace {

using namespace DemoData;

std::string WorkPlaceTextRefusalOf(const CStringTable& strings)
{
    try {
        CheckWorkPlaceTexts(strings, "strings.xml");
    } catch (const CGenerationError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(DemoWorkPlacesDataTest, EveryTextIsRequired)
{
    const CStringTable strings = ReadStringTable(ReadWholeFile(std::string(OSTREL_SOURCE_DIR) + "/data/strings.en.xml"),
                                                 "strings.xml");
    EXPECT_EQ(WorkPlaceTextRefusalOf(strings), "accepted");
    for (const std::string& key : GetWorkPlaceTextKeys()) {
        SCOPED_TRACE(key);
        CStringTable lacking = strings;
        std::erase_if(lacking, [&](const auto& entry) { return entry.first == key; });
        EXPECT_EQ(WorkPlaceTextRefusalOf(lacking), "strings.xml: the work place text '" + key + "' is missing");
        CStringTable empty = strings;
        for (auto& entry : empty) {
            if (entry.first == key) {
                entry.second.clear();
            }
        }
        EXPECT_EQ(WorkPlaceTextRefusalOf(empty), "strings.xml: the work place text '" + key + "' is missing");
    }
}

TEST(DemoWorkPlacesDataTest, TheHouseHasItsFireGroupAndFlamesAndThePlacesHaveDistinctIds)
{
    PlaceTool::SLayout layout;
    layout.layers.resize(2);
    layout.layers[0].name = "Terrain";
    layout.layers[1].name = "Objects";
    AddWorkPlaces(layout);
    EXPECT_TRUE(layout.layers[0].objects.empty());
    const auto& objects = layout.layers[1].objects;
    ASSERT_EQ(objects.size(), 5u);
    const PlaceTool::SObject& house = objects[0];
    EXPECT_EQ(house.name, "SCIENCE_HOUSE");
    const auto fire = std::find_if(house.members.begin(), house.members.end(), [](const auto& m) { return m.name == "FIRE"; });
    ASSERT_NE(fire, house.members.end());
    EXPECT_EQ(fire->kind, 4);
    EXPECT_EQ(fire->parentId, house.savedId);
    // The flames are the layer's objects named after the house, which the fire finds by name.
    for (int flame = 0; flame < 3; ++flame) {
        const std::string name = "FIRE_" + std::to_string(flame) + "_SCIENCE_HOUSE";
        EXPECT_EQ(std::count_if(objects.begin(), objects.end(), [&](const auto& o) { return o.name == name; }), 1) << name;
    }
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(), [](const auto& o) { return o.name == "RIVER_FIRE_WATER_1"; }),
              1);
    std::vector<uint32_t> ids;
    for (const auto& object : objects) {
        ids.push_back(object.savedId);
        for (const auto& member : object.members) {
            EXPECT_EQ(member.parentId, object.savedId);
            ids.push_back(member.savedId);
        }
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

} // namespace
