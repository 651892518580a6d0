// The leisure places the generator puts on the level map and the texts their patterns need: a
// strings file lacking one of the texts is refused by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoLeisure.h"
#include "tools/demo_data/DemoLocale.h"

namespace {

using namespace DemoData;

std::string LeisureTextRefusalOf(const CStringTable& strings)
{
    try {
        CheckLeisureTexts(strings, "strings.xml");
    } catch (const CGenerationError& error) {
        return error.what();
    }
    return "accepted";
}

TEST(DemoLeisureDataTest, EveryTextIsRequired)
{
    const CStringTable strings = ReadStringTable(ReadWholeFile(std::string(OSTREL_SOURCE_DIR) + "/data/strings.en.xml"),
                                                 "strings.xml");
    EXPECT_EQ(LeisureTextRefusalOf(strings), "accepted");
    for (const std::string& key : GetLeisureTextKeys()) {
        SCOPED_TRACE(key);
        CStringTable lacking = strings;
        std::erase_if(lacking, [&](const auto& entry) { return entry.first == key; });
        EXPECT_EQ(LeisureTextRefusalOf(lacking), "strings.xml: the leisure text '" + key + "' is missing");
    }
}

TEST(DemoLeisureDataTest, ThePlacesGoIntoTheObjectsLayerWithDistinctIds)
{
    PlaceTool::SLayout layout;
    layout.layers.resize(2);
    layout.layers[0].name = "Terrain";
    layout.layers[1].name = "Objects";
    AddLeisurePlaces(layout);
    EXPECT_TRUE(layout.layers[0].objects.empty());
    const auto& objects = layout.layers[1].objects;
    // The well and the machines are the service places'.
    for (const char* name : {"THINK_PLACE", "TOILET_PLACE", "FOUNTAIN", "WELL_TRASH"}) {
        EXPECT_EQ(std::count_if(objects.begin(), objects.end(), [&](const auto& o) { return o.name == name; }), 1)
            << name;
    }
    // The well's litter starts hidden, under the definition the layout then holds.
    const auto litter =
        std::find_if(objects.begin(), objects.end(), [](const auto& o) { return o.name == "WELL_TRASH"; });
    ASSERT_NE(litter, objects.end());
    ASSERT_EQ(litter->values.values.size(), 1u);
    EXPECT_EQ(litter->values.values[0].name, "bVisible");
    EXPECT_EQ(litter->values.values[0].boolByte, 0);
    ASSERT_EQ(layout.definitions.size(), 1u);
    EXPECT_EQ(layout.definitions[0].id, litter->values.values[0].definitionId);
    for (size_t i = 0; i < objects.size(); ++i) {
        for (size_t j = i + 1; j < objects.size(); ++j) {
            EXPECT_NE(objects[i].savedId, objects[j].savedId);
        }
    }
}

} // namespace
