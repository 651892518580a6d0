// The work places the generator puts on the level map (the science house with its flames, the
// river spot for the buckets) and the texts their patterns need: a strings file lacking one of the
// texts is refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoLocale.h"
#include "tools/demo_data/DemoWorkPlaces.h"

namespace {

using namespace DemoData;

std::string RefusalOf(const CStringTable& strings)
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
    EXPECT_EQ(RefusalOf(strings), "accepted");
    for (const std::string& key : GetWorkPlaceTextKeys()) {
        SCOPED_TRACE(key);
        CStringTable lacking = strings;
        std::erase_if(lacking, [&](const auto& entry) { return entry.first == key; });
        EXPECT_EQ(RefusalOf(lacking), "strings.xml: the work place text '" + key + "' is missing");
        CStringTable empty = strings;
        for (auto& entry : empty) {
            if (entry.first == key) {
                entry.second.clear();
            }
        }
        EXPECT_EQ(RefusalOf(empty), "strings.xml: the work place text '" + key + "' is missing");
    }
}

TEST(DemoWorkPlacesDataTest, TheHouseHoldsItsFlamesAndThePlacesHaveDistinctIds)
{
    PlaceTool::SLayout layout;
    layout.layers.resize(2);
    layout.layers[0].name = "Terrain";
    layout.layers[1].name = "Objects";
    AddWorkPlaces(layout);
    EXPECT_TRUE(layout.layers[0].objects.empty());
    const auto& objects = layout.layers[1].objects;
    ASSERT_EQ(objects.size(), 2u);
    const PlaceTool::SObject& house = objects[0];
    EXPECT_EQ(house.name, "SCIENCE_HOUSE");
    EXPECT_EQ(objects[1].name, "RIVER_FIRE_WATER_1");
    const auto fire = std::find_if(house.members.begin(), house.members.end(), [](const auto& m) { return m.name == "FIRE"; });
    ASSERT_NE(fire, house.members.end());
    EXPECT_EQ(fire->kind, 4);
    EXPECT_EQ(fire->parentId, house.savedId);
    EXPECT_EQ(fire->members.size(), 3u);
    std::vector<uint32_t> ids = {house.savedId, objects[1].savedId};
    for (const auto& member : house.members) {
        ids.push_back(member.savedId);
        for (const auto& flame : member.members) {
            EXPECT_EQ(flame.parentId, member.savedId);
            ids.push_back(flame.savedId);
        }
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
}

} // namespace
