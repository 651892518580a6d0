// The weather and decorations the generator puts on the level map: every object a level object of
// its class, the statues and vase models hidden, the rain's sprites with their frames and its
// sounds in the game's part.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "game/world/level/LevelObjectID.h"
#include "tools/demo_data/DemoDecor.h"

namespace {

using namespace DemoData;

// Gives the text of the first value named "class", or an empty string when the object has none,
// which can't equal any of the class names expected below.
std::string ClassOf(const PlaceTool::SObject& object)
{
    for (const PlaceTool::SValue& value : object.values.values) {
        if (value.name == "class") {
            return value.text;
        }
    }
    return "";
}

// The answer for an object without the flag is -1, not 0. A statue that lacks bVisible then fails
// the check for 0 instead of passing as hidden.
int VisibleFlagOf(const PlaceTool::SObject& object)
{
    for (const PlaceTool::SValue& value : object.values.values) {
        if (value.name == "bVisible") {
            return value.boolByte;
        }
    }
    return -1;
}

TEST(DemoDecorDataTest, TheObjectsAreLevelObjectsOfTheirClassesAndTheBoughtOnesStartHidden)
{
    PlaceTool::SLayout layout;
    // The layout gets an empty sprite library and an "Objects" layer before the call. The loops
    // below read the results from these same two places, by index 0.
    layout.spriteFiles = {{"spr/objects.spr", {}}};
    layout.layers.resize(1);
    layout.layers[0].name = "Objects";
    AddDecorObjects(layout);
    std::map<std::string, std::string> classes;
    for (const PlaceTool::SObject& object : layout.layers[0].objects) {
        int32_t id = 0;
        // Only the lookup's success matters: the name must be in the level's own table of object
        // names. The id it yields is not used.
        EXPECT_TRUE(GetLevelObjectIdNameMap().FindValue(object.name.c_str(), id)) << object.name;
        // Collected by name for the checks after the loop. Asking the map for a name that was
        // never placed gives an empty string, so a missing object fails its class comparison.
        classes[object.name] = ClassOf(object);
        // rfind with position 0 tests for a prefix: "STATUE_CAT" matches at 0, while
        // "OLD_STATUE_1" does not, since no later position is tried.
        const bool hidden = object.name.rfind("STATUE_", 0) == 0 || object.name.rfind("VAZON_", 0) == 0;
        if (hidden) {
            EXPECT_EQ(VisibleFlagOf(object), 0) << object.name;
        }
    }
    for (const char* river : {"RIVER_WATER_1", "RIVER_WATER_2", "RIVER_WATER_3"}) {
        EXPECT_EQ(classes[river], "KXObjects::CKXRiverWater");
    }
    EXPECT_EQ(classes["STATUE_CAT"], "KXObjects::CKXStatueStatic");
    EXPECT_EQ(classes["STATUE_FLAMINGO_LEFT"], "KXObjects::CKXStatueStatic");
    EXPECT_EQ(classes["BEACH_KRAKODILE"], "KXObjects::CKXStatue");
    EXPECT_EQ(classes["VAZON_7"], "KXObjects::CKXFlowersVazon");
    EXPECT_EQ(classes["SQUARE_FLOWERS"], "KXObjects::CKXDecorObj");
    EXPECT_EQ(classes["FENCE_FLOWERS"], "KXObjects::CKXDecorObj");
    EXPECT_EQ(classes["BEACH_DUCK"], "KXObjects::CKXDummyObject");
    // The rain's sprites are drawn by the rain, not by the layout.
    for (const PlaceTool::SLibrarySprite& sprite : layout.spriteFiles[0].sprites) {
        EXPECT_EQ(sprite.name.rfind("rain_", 0), std::string::npos) << sprite.name;
    }
}

TEST(DemoDecorDataTest, TheRainsSpritesAndSoundsAreThere)
{
    EXPECT_EQ(MakeDecorFrames("rain_spot").size(), 2u);
    EXPECT_EQ(MakeDecorFrames("rain_splash").size(), 17u);
    // An unknown name gives an empty list, not an exception, so a misspelt sprite name shows up
    // only as missing frames.
    EXPECT_TRUE(MakeDecorFrames("no_such_sprite").empty());
    std::map<std::string, std::string> files;
    for (const SSoundEntry& entry : GetDecorSoundEntries()) {
        EXPECT_STREQ(entry.part, "game");
        files[entry.id] = entry.file;
        EXPECT_FALSE(MakeDecorSound(entry.file).empty()) << entry.file;
    }
    // A size of three together with the three ids found below means that these ids are present and
    // no other is.
    EXPECT_EQ(files.size(), 3u);
    EXPECT_EQ(files.count("RAIN"), 1u);
    EXPECT_EQ(files.count("RAIN_THUNDER"), 1u);
    EXPECT_EQ(files.count("RIVER_WATER_CLICK_SPLASH"), 1u);
}

} // namespace
