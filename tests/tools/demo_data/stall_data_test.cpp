// The service places the generator puts on the level map: each a level object of its class, the two
// buildings with their stages, piles and buy buttons, the stall's counter point, the machines with
// their buy buttons; their shop items on the map, and the texts their villagers say.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/VillagerLooks.h"
#include "tests/support/FileSystemRoot.h"
#include "game/world/shop/KXShop.h"
#include "tests/tools/demo_data/DemoDataTestSupport.h"
#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoStalls.h"

namespace {

using namespace DemoData;
using DemoDataTest::MemberNames;
using DemoDataTest::ValueOf;

TEST(DemoStallDataTest, ThePlacesAreLevelObjectsOfTheirClassesWithTheirMembers)
{
    PlaceTool::SLayout layout;
    layout.spriteFiles = {{"spr/objects.spr", {}}};
    layout.layers.resize(1);
    layout.layers[0].name = "Objects";
    AddStallObjects(layout);
    std::map<std::string, const PlaceTool::SObject*> objects;
    std::set<uint32_t> ids;
    for (const PlaceTool::SObject& object : layout.layers[0].objects) {
        int32_t id = 0;
        EXPECT_TRUE(GetLevelObjectIdNameMap().FindValue(object.name.c_str(), id)) << object.name;
        objects[object.name] = &object;
        EXPECT_TRUE(ids.insert(object.savedId).second) << object.name;
    }
    const std::map<std::string, std::string> classes = {
        {"CLOAKROOM", "KXObjects::CKXCloakroom"},          {"CLOAKROOM_MATER", "KXObjects::CKXBuildMaterials"},
        {"FAST_FOOD", "KXObjects::CKXFastFood"},           {"FAST_FOOD_MATER", "KXObjects::CKXBuildMaterials"},
        {"COFFE_MACHINE", "KXObjects::CKXCoffeMachine"},   {"GAME_MACHINE", "KXObjects::CKXGameMachine"},
        {"WELL", "KXObjects::CKXWaterDrinkPlace"},
    };
    ASSERT_EQ(objects.size(), classes.size());
    for (const auto& [name, className] : classes) {
        ASSERT_EQ(objects.count(name), 1u) << name;
        const PlaceTool::SValue* value = ValueOf(*objects[name], "class");
        ASSERT_NE(value, nullptr) << name;
        EXPECT_EQ(value->text, className);
    }
    for (const char* building : {"CLOAKROOM", "FAST_FOOD"}) {
        const std::set<std::string> members = MemberNames(*objects[building]);
        for (const char* member : {"VIEW", "HIT_TEST", "BUILD", "BUILD_0", "BUILD_1", "BUILD_2", "MENU_BUY", "MENU_BAR"}) {
            EXPECT_EQ(members.count(member), 1u) << building << " " << member;
        }
    }
    // The finished cloakroom keeps its door; the stall's signs rise inside its box.
    for (const PlaceTool::SObject& member : objects["CLOAKROOM"]->members) {
        if (member.name == "BUILD") {
            EXPECT_EQ(MemberNames(member).count("DOOR"), 1u);
        }
    }
    const PlaceTool::SValue* counter = ValueOf(*objects["FAST_FOOD"], "traffic_pos");
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->type, 4);
    EXPECT_GE(counter->point[0], 0.0f);
    EXPECT_LE(counter->point[1], 1.0f);
    for (const char* machine : {"COFFE_MACHINE", "GAME_MACHINE"}) {
        EXPECT_EQ(MemberNames(*objects[machine]).count("MENU_BUY"), 1u) << machine;
        EXPECT_EQ(ValueOf(*objects[machine], "bVisible"), nullptr) << machine;
    }
    EXPECT_EQ(layout.spriteFiles[0].sprites.size(), GetStallSpriteNames().size());
    for (const std::string& sprite : GetStallSpriteNames()) {
        EXPECT_EQ(MakeStallFrames(sprite).size(), 1u) << sprite;
    }
    EXPECT_TRUE(MakeStallFrames("no_such_sprite").empty());

    PlaceTool::SLayout bare;
    EXPECT_THROW(AddStallObjects(bare), CGenerationError);
}

TEST(DemoStallDataTest, TheFourItemsStandOnTheirPlacesAndTheTextsAreChecked)
{
    EXPECT_STREQ(GetStallShopPlace(EShopItems::SHOP_COFFE_MACHINE), "COFFE_MACHINE");
    EXPECT_STREQ(GetStallShopPlace(EShopItems::SHOP_GAME_MACHINE), "GAME_MACHINE");
    EXPECT_STREQ(GetStallShopPlace(EShopItems::SHOP_FAST_FOOD), "FAST_FOOD");
    EXPECT_STREQ(GetStallShopPlace(EShopItems::SHOP_CLOAKROOM), "CLOAKROOM");
    EXPECT_EQ(GetStallShopPlace(EShopItems::SHOP_BENCH_1), nullptr);
    EXPECT_FALSE(MakeStallShopMotif("SHOP_CLOAKROOM").empty());
    EXPECT_TRUE(MakeStallShopMotif("SHOP_BENCH_1").empty());

    CStringTable strings;
    for (const std::string& key : GetStallTextKeys()) {
        strings.emplace_back(key, "text");
    }
    EXPECT_NO_THROW(CheckStallTexts(strings, "strings.xml"));
    strings.front().second.clear();
    try {
        CheckStallTexts(strings, "strings.xml");
        ADD_FAILURE() << "an empty text is taken";
    } catch (const CGenerationError& error) {
        EXPECT_NE(std::string(error.what()).find("SAY_I_DONT_NEED_THIS"), std::string::npos) << error.what();
    }
}

// The define is an age in whole years: the demo's value makes the villagers drawn at a child's size
// the ones that count as children, so a ten-year-old is turned away from the cloakroom and from
// work while a grown-up is not.
TEST(DemoStallDataTest, TheVillagersDrawnAsChildrenAreTheOnesBelowTheChildAge)
{
    const OstrelTest::CFileSystemRoot root(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
    ASSERT_TRUE(root.IsSet());
    CFoodTables saved;
    CommitFoodTables(saved);
    OpenDefineFile();
    const float childAge = CDef::Get(KXDef::CHILD_CAN_WORK).floatValue;
    for (int32_t age = 0; age <= 40; ++age) {
        EXPECT_EQ(static_cast<float>(age) < childAge, KXObjects::BodyScaleForAge(age) < 1.0f) << "age " << age;
    }
    CommitFoodTables(saved);
}

} // namespace
