// Choosing a child by chance or by weight, the choice in a save, and sub-script sections inserted
// while the script is read.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/Random.h"
#include "game/world/script/ScriptRandom.h"
#include "tests/game/world/script/FlowTestSupport.h"
#include "tests/support/ExceptionText.h"

namespace {

using FlowTest::FloatOf;
using FlowTest::HasMark;
using FlowTest::Step;
using KXXMLScript::RandomCmd;

// Seeds the shared generator with 1234 before every test, so the draws repeat from run to run.
// Tests that need marks, variables or saves load their script through m_world and advance it in
// steps; the sub-script tests build a CXMLScript directly.
class ScriptRandomTest : public ::testing::Test {
protected:
    void SetUp() override { Ostrel::GetRandomGenerator().Seed(1234); }

    FlowTest::CScriptLevel m_world;
};

TEST_F(ScriptRandomTest, WeightedCasesRunByTheirWeightsAndAZeroWeightNever)
{
    // The three counters tally which variant ran. Weights 1, 0 and 3 add up to 4, so about 1000 of
    // the 4000 passes should raise "a", about 3000 "c" and none "b".
    const auto script = m_world.Load("<repeat count='4000'><variant_random>"
                                     "<variant var='1'><var name='a' add='1'/></variant>"
                                     "<variant var='0'><var name='b' add='1'/></variant>"
                                     "<variant var='3'><var name='c' add='1'/></variant>"
                                     "</variant_random></repeat>");
    Step(*script, 4000);
    EXPECT_FALSE(script->Update(1.0f));
    const float a = FloatOf(*script, "a");
    const float c = FloatOf(*script, "c");
    EXPECT_EQ(FloatOf(*script, "b"), 0.0f);
    // An exact sum shows that no pass ended without running a variant.
    EXPECT_EQ(a + c, 4000.0f);
    // With a + c = 4000 this accepts "a" from 931 to 1081. The spread of a fair draw comes near
    // those bounds, so the fixed seed matters here.
    EXPECT_NEAR(c / a, 3.0f, 0.3f);

    // Entries are weight, then index. Roll 0 falls in the first entry's single unit and roll 1 is
    // already past it; the zero weight covers no roll, so the answer jumps to index 2. The largest
    // 32-bit roll must land on an entry too.
    const KXXMLScript::SWeightedIndex weights[] = {{1, 0}, {0, 1}, {3, 2}};
    EXPECT_EQ(KXXMLScript::PickWeightedRandomIndex(weights, 0), 0);
    EXPECT_EQ(KXXMLScript::PickWeightedRandomIndex(weights, 1), 2);
    EXPECT_EQ(KXXMLScript::PickWeightedRandomIndex(weights, 0xFFFFFFFFu), 2);
    // The weights 2 and -2 cancel to a total of 0, which leaves nothing to choose, just like the
    // empty list.
    const KXXMLScript::SWeightedIndex none[] = {{2, 0}, {-2, 1}};
    EXPECT_EQ(KXXMLScript::PickWeightedRandomIndex(none, 5), -1);
    EXPECT_EQ(KXXMLScript::PickWeightedRandomIndex({}, 5), -1);
}

TEST_F(ScriptRandomTest, ARandomChoosesAmongAllowedChildrenWaitsForItsChoiceAndDropsAChoiceNoLongerAllowed)
{
    // Every child's key used: no choice, done at once.
    const auto used = m_world.Load("<random><mark set='a' only_once_id='1'/><mark set='b' only_once_id='2'/></random>");
    used->SetOnceFlag(1, true);
    used->SetOnceFlag(2, true);
    EXPECT_FALSE(used->Update(1.0f));
    EXPECT_FALSE(HasMark(*used, "a") || HasMark(*used, "b"));

    // Only one allowed: always that one, which may wait before it starts.
    for (int i = 0; i < 5; ++i) {
        // The generator is not seeded again between passes, so the five passes need not see the
        // same random state.
        const auto script = m_world.Load("<random><mark set='a' only_once_id='1'/>"
                                         "<scenario from_mark='go'><mark set='b'/></scenario></random>");
        script->SetOnceFlag(1, true);
        EXPECT_TRUE(Step(*script, 2));
        script->SetVariable("go", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
        EXPECT_FALSE(Step(*script, 1));
        EXPECT_TRUE(HasMark(*script, "b"));
        EXPECT_FALSE(HasMark(*script, "a"));
    }

    // Chosen, then its key used before it started: the random ends without running it.
    const auto dropped = m_world.Load("<random><scenario from_mark='go' only_once_id='3'><mark set='b'/></scenario></random>");
    // This update makes the choice and leaves it waiting for "go". It has to come before the key
    // is used, or the random would find no allowed child at all, as in the first case.
    EXPECT_TRUE(dropped->Update(1.0f));
    dropped->SetOnceFlag(3, true);
    // The mark is set as well, so that the used key is the one thing left to hold the scenario
    // back.
    dropped->SetVariable("go", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
    EXPECT_FALSE(dropped->Update(1.0f));
    EXPECT_FALSE(HasMark(*dropped, "b"));
}

TEST_F(ScriptRandomTest, TheChoiceComesBackFromASaveUnlessTheChildrenChanged)
{
    // Both waits last equally long, so the step counts below hold whichever child is chosen.
    const std::string body = "<random id='r'><wait id='x' time='10'/><wait id='y' time='10'/></random>";
    const auto script = m_world.Load(body);
    Step(*script, 4);
    const auto& random = dynamic_cast<RandomCmd&>(*script->GetChild(0));
    const int32_t chosen = random.GetChosen();
    // Without a real choice here, the later comparison would pass with -1 on both sides.
    ASSERT_GE(chosen, 0);
    const std::vector<uint8_t> saved = ScriptTest::Save(*script);

    const auto same = m_world.Load(body);
    ScriptTest::Restore(*same, saved);
    EXPECT_EQ(dynamic_cast<RandomCmd&>(*same->GetChild(0)).GetChosen(), chosen);
    EXPECT_EQ(ScriptTest::Save(*same), saved);
    // The restored wait goes on from its saved time: 4 steps before the save, 5 here and 1 more
    // make the 10.
    EXPECT_TRUE(Step(*same, 5));
    EXPECT_FALSE(Step(*same, 1));

    // The chosen child's id changed: no choice rather than a wrong one.
    const std::string renamed = chosen == 0 ? "<random id='r'><wait id='z' time='10'/><wait id='y' time='10'/></random>"
                                            : "<random id='r'><wait id='x' time='10'/><wait id='z' time='10'/></random>";
    // The child count, types and chosen index still fit the save; the id "z" is the one difference
    // that can reject the choice.
    const auto changed = m_world.Load(renamed);
    ScriptTest::Restore(*changed, saved);
    const auto& restored = dynamic_cast<RandomCmd&>(*changed->GetChild(0));
    EXPECT_EQ(restored.GetChosen(), -1);
    // The random stays started without a choice, so it does not draw again and ends at the next
    // update.
    EXPECT_TRUE(restored.IsStarted());
    EXPECT_FALSE(changed->Update(1.0f));
}

TEST_F(ScriptRandomTest, SubInsertsEveryMatchingSectionInFrontOfItself)
{
    CXMLScript script;
    ScriptTest::LoadText(script, "<level><script><mark set='first'/><sub label='Common'/><sub label='COMMON'/>"
                                 "<block><sub label='none'/></block></script>"
                                 "<sub_script label='common'><var name='n' add='1'/></sub_script>"
                                 "<sub_script label='other'><mark set='other'/></sub_script>"
                                 "<sub_script label='cOmMoN'><var name='n' add='10'/></sub_script></level>");
    // mark, var, var, sub, var, var, sub, block.
    ASSERT_EQ(script.GetChildCount(), 8u);
    // Child 1 is an inserted var and child 3 the sub itself: the sections go in front and the sub
    // keeps its place in the list.
    EXPECT_EQ(script.GetChild(1)->GetType(), 74);
    EXPECT_EQ(script.GetChild(3)->GetType(), 60);
    EXPECT_EQ(dynamic_cast<KXXMLScript::CCommandBlock&>(*script.GetChild(7)).GetChildCount(), 1u);
    EXPECT_FALSE(script.Update(0.1f));
    // Two subs each bring in both "common" sections, whatever the case of the label: 2 * (1 + 10)
    // = 22.
    EXPECT_EQ(FloatOf(script, "n"), 22.0f);
    EXPECT_FALSE(HasMark(script, "other"));
}

TEST_F(ScriptRandomTest, ASectionReachedOnTwoPathsIsNoLoopAndInsertsOnEach)
{
    // outer -> inner -> leaf and outer -> leaf: "leaf" is inserted twice per "outer", never
    // through itself.
    CXMLScript script;
    ScriptTest::LoadText(script, "<level><script><sub label='outer'/><sub label='outer'/></script>"
                                 "<sub_script label='outer'><block><sub label='inner'/></block><sub label='leaf'/></sub_script>"
                                 "<sub_script label='inner'><sub label='leaf'/></sub_script>"
                                 "<sub_script label='leaf'><var name='n' add='1'/></sub_script></level>");
    // (block(var, sub, sub), var, sub, sub) twice.
    ASSERT_EQ(script.GetChildCount(), 8u);
    // "inner" brings in its own sub, which in turn brings in the var, so the block holds var, sub
    // "leaf", sub "inner".
    EXPECT_EQ(dynamic_cast<KXXMLScript::CCommandBlock&>(*script.GetChild(0)).GetChildCount(), 3u);
    EXPECT_FALSE(script.Update(0.1f));
    // Each "outer" reaches "leaf" once through "inner" and once directly, so two of them add 4.
    EXPECT_EQ(FloatOf(script, "n"), 4.0f);
}

} // namespace
