// The production buildings the generator puts on the level map: each a level object of its class
// with its stages, upgrade groups and buy buttons, the mill's blades hidden until it stands, the
// flour heap on five frames, the science house given its class, parts and sign point, the shop
// places, and the tool-tip layers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/world/shop/KXShop.h"
#include "tests/tools/demo_data/DemoDataTestSupport.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoProduction.h"

namespace {

using namespace DemoData;
using DemoDataTest::MemberNames;
using DemoDataTest::ValueOf;

// Runs AddProductionObjects on a map that holds just the science house, then looks up the results
// by name and checks their classes, members, flags and values. Find returns the first object of a
// name, or null, as a pointer into the vector it was given, so it must not be kept while that
// vector changes. The same test goes on to the sprite frames, the shop places and the tool-tip
// layers, and ends with a map that has no house.
const PlaceTool::SObject* Find(const std::vector<PlaceTool::SObject>& objects, const std::string& name)
{
    for (const PlaceTool::SObject& object : objects) {
        if (object.name == name) {
            return &object;
        }
    }
    return nullptr;
}

// The house has to be there beforehand: AddProductionObjects completes an existing one and throws
// without it, as the last check of the test shows.
PlaceTool::SLayout MapWithHouse()
{
    PlaceTool::SLayout layout;
    layout.layers.resize(1);
    layout.layers[0].name = "Objects";
    layout.layers[0].objects.push_back(PlaceTool::Placed(4, "SCIENCE_HOUSE", 1, 1680.0f, 1060.0f));
    return layout;
}

TEST(DemoProductionDataTest, TheBuildingsAreLevelObjectsOfTheirClassesWithTheirPartsAndShopPlaces)
{
    PlaceTool::SLayout layout = MapWithHouse();
    AddProductionObjects(layout);
    // Bound after the buildings are added, so the pointers Find takes from it stay good for the
    // rest of the test.
    const auto& objects = layout.layers[0].objects;
    const std::pair<const char*, const char*> classes[] = {
        {"MILL", "KXObjects::CKXMill"},           {"WEAVER", "KXObjects::CKXWeaver"},
        {"FIREPAN", "KXObjects::CKxFirepan"},     {"CREAMERY", "KXObjects::CKXCreamery"},
        {"MILL_FLOUR_HEAP", "KXObjects::CKXMillFlourHeap"}, {"MILL_MATER", "KXObjects::CKXBuildMaterials"},
        {"SCIENCE_HOUSE", "KXObjects::CKXScienceHouse"},
    };
    for (const auto& [name, className] : classes) {
        const PlaceTool::SObject* object = Find(objects, name);
        // This and the next assertion end the test on null, which keeps the dereferences after
        // them valid, also those of the later loops that use the same names.
        ASSERT_NE(object, nullptr) << name;
        ASSERT_NE(ValueOf(*object, "class"), nullptr) << name;
        // The text is compared exactly, including the differing case in "CKxFirepan".
        EXPECT_EQ(ValueOf(*object, "class")->text, className) << name;
    }
    for (const char* name : {"MILL", "WEAVER", "FIREPAN", "CREAMERY"}) {
        // MemberNames gives a set, so the counts below are 0 or 1 and show presence, not how often
        // a member occurs.
        const std::set<std::string> members = MemberNames(*Find(objects, name));
        for (const char* member : {"BUILD", "BUILD_0", "UPG_BUILD", "UPG0_BUILD", "MENU_BUY", "MENU_BAR", "HIT_TEST"}) {
            EXPECT_EQ(members.count(member), 1u) << name << " " << member;
        }
    }
    const PlaceTool::SObject& house = *Find(objects, "SCIENCE_HOUSE");
    const std::set<std::string> parts = MemberNames(house);
    for (const char* part : {"UPG_BUILD", "UPG0_BUILD", "UPG1_BUILD", "UPG2_BUILD", "UPG3_BUILD"}) {
        EXPECT_EQ(parts.count(part), 1u) << part;
    }
    // Must come before the type is read, as ValueOf gives null for a value that is absent.
    ASSERT_NE(ValueOf(house, "ScienceTrafficPos"), nullptr);
    EXPECT_EQ(ValueOf(house, "ScienceTrafficPos")->type, 4);
    // The blades and the platform wait hidden for the mill to stand.
    EXPECT_EQ(Find(objects, "MILL_BLADES")->flags & 1u, 1u);
    // Masking with 1 tests the lowest bit alone: flags of 1 or 3 pass, 2 fails, and other bits are
    // free to change.
    EXPECT_EQ(Find(objects, "MILL_PLATFORM")->flags & 1u, 1u);
    EXPECT_EQ(MakeProductionFrames("flour_heap").size(), 5u);
    // An unknown sprite name yields an empty list instead of an exception.
    EXPECT_TRUE(MakeProductionFrames("no_such").empty());

    EXPECT_STREQ(GetProductionShopPlace(EShopItems::SHOP_MILL_BAKERY), "MILL_BAKERY");
    EXPECT_STREQ(GetProductionShopPlace(EShopItems::SHOP_SCIENCE_BASE), "SCIENCE_HOUSE_BASE");
    // The mill as a shop item has no place in this table, unlike its bakery above, and null says
    // so.
    EXPECT_EQ(GetProductionShopPlace(EShopItems::SHOP_MILL), nullptr);

    std::set<std::string> layers;
    for (const SLayoutLayer& layer : GetProductionToolTipLayers()) {
        layers.insert(layer.name);
        EXPECT_TRUE(layer.dialog) << layer.name;
    }
    // Comparing whole sets catches a missing layer as well as an extra one, while their order does
    // not matter.
    EXPECT_EQ(layers, (std::set<std::string>{"ToolTipMill", "ToolTipWeaver", "ToolTipWinery", "ToolTipFirepan"}));

    PlaceTool::SLayout bare;
    // The "Objects" layer is present but empty, so the refusal comes from the missing house and
    // not from a missing layer.
    bare.layers.resize(1);
    bare.layers[0].name = "Objects";
    EXPECT_THROW(AddProductionObjects(bare), CGenerationError);
}

} // namespace
