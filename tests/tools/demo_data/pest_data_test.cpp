// The pests' and the birds' data: the worms' bodies and the bird with its shadow in four rows of
// ten, the five sounds, and the demo script sending three moles and then four worms of type 0 after
// the house task. The generator reads the files back through the engine (mole layout, map layers,
// sprite frames) before it installs them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/demo_data/DemoPests.h"
#include "tools/demo_data/DemoScript.h"

namespace {

using namespace DemoData;

TEST(DemoPestDataTest, TheSpritesSoundsAndScriptOfThePests)
{
    for (const char* sprite : {"worm_0", "worm_1", "worm_2", "bird_1", "bird_1_shadow"}) {
        EXPECT_EQ(MakePestFrames(sprite).size(), 40u) << sprite;
    }
    EXPECT_TRUE(MakePestFrames("worm_smash").empty());
    std::set<std::string> ids;
    for (const SSoundEntry& entry : GetPestSoundEntries()) {
        ids.insert(entry.id);
        EXPECT_FALSE(MakePestSound(entry.file).empty()) << entry.file;
    }
    EXPECT_EQ(ids, (std::set<std::string>{"MOLE_ADD", "MOLE_DIE", "WORM_HIT", "WORM_DIE", "WORM_EAT"}));

    const std::string script = MakeLevelScript();
    const size_t house = script.find("DEMO_TASK_HOUSE");
    const size_t moles = script.find("<mole count=\"3\"");
    const size_t worms = script.find("<invaders count=\"4\" speed=\"1.0\" type=\"0\"");
    ASSERT_NE(house, std::string::npos);
    ASSERT_NE(moles, std::string::npos);
    ASSERT_NE(worms, std::string::npos);
    EXPECT_LT(house, moles);
    EXPECT_LT(moles, worms);
}

} // namespace
