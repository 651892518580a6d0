// The script's flow commands on a level: blocks with an offset, parallel groups, loops and their
// breaks, comments, scenarios waiting for a mark and a time, deferred scenarios and event blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/script/ScriptFlow.h"
#include "game/world/script/ScriptRandom.h"
#include "tests/game/world/script/FlowTestSupport.h"
#include "tests/support/ExceptionText.h"

namespace {

using FlowTest::FloatOf;
using FlowTest::HasMark;
using FlowTest::Step;
using KXXMLScript::CBaseCmd;
using KXXMLScript::CCommandBlock;

// GoogleTest builds a fresh fixture for each test, so variables and event flags set on one test's
// level do not reach the next. Scripts loaded within one test do share that level, which is how a
// script can be saved and its record restored into a second script loaded from the same text.
class ScriptFlowTest : public ::testing::Test {
protected:
    FlowTest::CScriptLevel m_world;
};

// The offset '0:05' is five seconds. Step advances in one-second updates here, so four leave the
// mark unset, and the fifth both runs the child and ends the script.
TEST_F(ScriptFlowTest, ABlockOffsetHoldsItsFirstChildUntilTheUpdateAtWhichItHasPassed)
{
    const auto script = m_world.Load("<block offset='0:05'><mark set='m'/></block>");
    EXPECT_TRUE(Step(*script, 4));
    EXPECT_FALSE(HasMark(*script, "m"));
    EXPECT_FALSE(Step(*script, 1));
    EXPECT_TRUE(HasMark(*script, "m"));

    // Saved at 3 s, the block waits the 2 s that are left after loading.
    const auto saved = m_world.Load("<block offset='5'><mark set='m'/></block>");
    Step(*saved, 3);
    const auto loaded = m_world.Load("<block offset='5'><mark set='m'/></block>");
    ScriptTest::Restore(*loaded, ScriptTest::Save(*saved));
    // The record carries the time already waited, not the time left: 3 s. One more step makes 4 s,
    // which is below 5, and the next makes 5 s and releases the child.
    EXPECT_FLOAT_EQ(dynamic_cast<KXXMLScript::CmdBlock&>(*loaded->GetChild(0)).GetBlockElapsed(), 3.0f);
    EXPECT_TRUE(Step(*loaded, 1));
    EXPECT_FALSE(Step(*loaded, 1));
    EXPECT_TRUE(HasMark(*loaded, "m"));
}

// A pass whose children all end at once takes one update, so count='3' needs exactly three updates
// and the script ends within the third. Updating a finished script must not start another pass,
// which is why n is read again after three more steps.
TEST_F(ScriptFlowTest, ARepeatRunsItsPassesAndItsMarkEndsItInTheMiddleOfAPass)
{
    const auto counted = m_world.Load("<repeat count='3'><var name='n' add='1'/></repeat>");
    EXPECT_TRUE(Step(*counted, 2));
    EXPECT_FALSE(Step(*counted, 1));
    EXPECT_EQ(FloatOf(*counted, "n"), 3.0f);
    EXPECT_FALSE(Step(*counted, 3));
    EXPECT_EQ(FloatOf(*counted, "n"), 3.0f);

    // Without a limit it loops on; the mark ends it at the next update, the wait still running.
    const auto marked = m_world.Load("<repeat until_mark='stop'><var name='n' add='1'/><wait time='10'/></repeat>");
    // A pass holds its wait for ten updates, so the passes begin at updates 1, 11 and 21. After 25
    // updates the third is under way and n is 3.
    EXPECT_TRUE(Step(*marked, 25));
    EXPECT_EQ(FloatOf(*marked, "n"), 3.0f);
    // The mark carries a false boolean and still ends the loop: until_mark asks only whether the
    // variable exists. A scenario's from_mark is stricter and keeps waiting on a false boolean.
    marked->SetVariable("stop", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(false)));
    EXPECT_FALSE(Step(*marked, 1));
    const auto& loop = dynamic_cast<CCommandBlock&>(*marked->GetChild(0));
    // The wait inside stays started and unfinished while the loop itself counts as finished. Code
    // that looks at the children of a finished loop can't assume that they have all run to their
    // end.
    EXPECT_TRUE(loop.GetChild(1)->IsStarted());
    EXPECT_FALSE(loop.GetChild(1)->IsFinished());
    EXPECT_TRUE(loop.IsFinished());
}

// Pass 1 makes n 1, fails the condition and adds to tail. Pass 2 makes n 2, enters the condition
// and breaks before 'skipped' and before the second addition to tail, so the values end as n 2,
// tail 1 and skipped 0.
TEST_F(ScriptFlowTest, ABreakEndsTheConditionAndTheLoopWhileTheGroupAboveRunsOn)
{
    const auto script = m_world.Load("<together>"
                                     "  <repeat>"
                                     "    <var name='n' add='1'/>"
                                     "    <if_var name='n' value='2' sign='GE'><break_cmd/><var name='skipped' set='1'/></if_var>"
                                     "    <var name='tail' add='1'/>"
                                     "  </repeat>"
                                     "  <wait time='10'/>"
                                     "</together>");
    EXPECT_TRUE(Step(*script, 3));
    EXPECT_EQ(FloatOf(*script, "n"), 2.0f);
    EXPECT_EQ(FloatOf(*script, "tail"), 1.0f);
    EXPECT_EQ(FloatOf(*script, "skipped"), 0.0f);
    const auto& group = dynamic_cast<CCommandBlock&>(*script->GetChild(0));
    const auto& loop = dynamic_cast<CCommandBlock&>(*group.GetChild(0));
    EXPECT_TRUE(loop.IsFinished());
    EXPECT_TRUE(loop.GetChild(1)->IsFinished());
    // The break stops at the nearest loop. The group still has its ten-second wait: 3 + 5 = 8
    // updates leave it running, and three more take it past 10.
    EXPECT_FALSE(group.IsFinished());
    EXPECT_TRUE(Step(*script, 5));
    EXPECT_FALSE(Step(*script, 3));
}

// The remark holds an unknown command and an if_var without attributes. The load succeeds only
// because nothing below the remark is read, and the mark after it is set in the same update, so
// the remark takes no time of its own.
TEST_F(ScriptFlowTest, ARemarkReadsNoneOfItsChildrenAndEndsAtOnce)
{
    const auto script = m_world.Load("<block><rem><no_such_command x='1'><if_var/></no_such_command></rem>"
                                     "<mark set='after'/></block>");
    EXPECT_FALSE(script->Update(0.1f));
    EXPECT_TRUE(HasMark(*script, "after"));
}

// The scenario has two gates in a fixed order, first the mark and then the time. The six updates
// spent before a valid mark do not count towards the two seconds. If they did, 'done' would be set
// in the first update after the mark changes.
TEST_F(ScriptFlowTest, AScenarioWaitsForATrueMarkThenForItsTime)
{
    const auto script = m_world.Load("<scenario from_mark='go' time='2'><mark set='done'/></scenario>");
    EXPECT_TRUE(Step(*script, 3));
    script->SetVariable("go", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(false)));
    EXPECT_TRUE(Step(*script, 3));
    EXPECT_FALSE(script->GetChild(0)->IsStarted());
    // Any value but a false boolean lets it start.
    script->SetVariable("go", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(int32_t{0})));
    EXPECT_TRUE(Step(*script, 1));
    EXPECT_FALSE(HasMark(*script, "done"));
    EXPECT_FALSE(Step(*script, 1));
    EXPECT_TRUE(HasMark(*script, "done"));
}

// Loading splits the delay in two. The command stays in its place in the block, while its children
// move into a scenario under a separate block of the script, which is why the script has two
// children. The two halves are joined only by a variable named after the delay's id with '_DELAY_'
// appended.
TEST_F(ScriptFlowTest, ADelayFilesItsChildrenAsAScenarioThatRunsAfterTheDelayStarts)
{
    const auto script = m_world.Load("<block><wait time='2'/><delay id='later' time='3'><mark set='late'/></delay>"
                                     "</block>");
    ASSERT_EQ(script->GetChildCount(), 2u);
    const auto* delayed = dynamic_cast<CCommandBlock*>(script->FindDelayedBlock());
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(delayed->GetType(), -1);
    ASSERT_EQ(delayed->GetChildCount(), 1u);
    const auto& scenario = dynamic_cast<const KXXMLScript::ScenarioCmd&>(*delayed->GetChild(0));
    EXPECT_EQ(scenario.GetType(), 15);
    EXPECT_EQ(scenario.GetFromMark(), "later_DELAY_");
    // The joining mark exists from the load on and holds false. A scenario does not start on a
    // false boolean, so it stays idle until the delay command is reached and turns the mark true.
    EXPECT_FALSE(script->FindVariable("later_DELAY_")->GetBool());

    // The wait ends in update 2, and the delay turns the mark true in that same update. The three
    // seconds are counted from the next update on, so 'late' appears in update 5 and is still
    // missing after update 4.
    EXPECT_TRUE(Step(*script, 2));
    EXPECT_TRUE(script->FindVariable("later_DELAY_")->GetBool());
    EXPECT_TRUE(Step(*script, 2));
    EXPECT_FALSE(HasMark(*script, "late"));
    EXPECT_FALSE(Step(*script, 1));
    EXPECT_TRUE(HasMark(*script, "late"));
}

TEST_F(ScriptFlowTest, AnUnnamedDelayIsKeyedByWhereItStandsTheSameInEveryLoad)
{
    const std::string body = "<block>\n<delay><mark set='a'/></delay>\n</block>"
                             "<sub label='twice'/><sub label='twice'/>";
    const std::string file = "<level><script>" + body + "</script><sub_script label='twice'><delay/></sub_script></level>";
    CXMLScript first;
    ScriptTest::LoadText(first, file);
    CXMLScript second;
    ScriptTest::LoadText(second, file);
    // The keys name the line and column: the block's delay on line 2, and the section's delay on
    // line 3, inserted twice.
    for (const char* name : {"DSCEN2_0", "DSCEN3_83", "DSCEN3_83_2"}) {
        EXPECT_TRUE(first.HasVariable(name)) << name;
        EXPECT_TRUE(second.HasVariable(name)) << name;
    }
    // Two insertions of one section share a line and column, so the second gets the suffix _2.
    // Without it both would use the same mark, and the count here would be 2.
    EXPECT_EQ(first.GetVariableCount(), 3u);
    // A saved deferred scenario finds its mark in the next run.
    first.Update(0.1f);
    CXMLScript loaded;
    ScriptTest::LoadText(loaded, file);
    ScriptTest::Restore(loaded, ScriptTest::Save(first));
    // A save looks up its marks by name, so the generated names must depend on the text alone. A
    // name taken from a running counter or an address could differ between two loads of the same
    // file.
    EXPECT_EQ(ScriptTest::Save(loaded), ScriptTest::Save(first));
}

// The event names a trigger and then a mark, and the mark replaces the trigger. With the level's
// flag set and no mark, n stays at 0 for two updates. The flag is cleared before the mark is set,
// so the mark alone accounts for the firing.
TEST_F(ScriptFlowTest, AnEventTakesTheLastConditionGivenAndFiresOnceUntilItsLoopResetsIt)
{
    const auto script = m_world.Load("<event on_trigger='ON_ADS_TVSET' on_mark='seen'><var name='n' add='1'/></event>");
    m_world.Level().SetEventFlag(67, 1);
    EXPECT_TRUE(Step(*script, 2));
    EXPECT_EQ(FloatOf(*script, "n"), 0.0f);
    m_world.Level().SetEventFlag(67, 0);
    script->SetVariable("seen", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(false)));
    EXPECT_FALSE(Step(*script, 1));
    EXPECT_EQ(FloatOf(*script, "n"), 1.0f);

    const auto looped = m_world.Load("<repeat count='3'><event on_mark='tick'><var name='n' add='1'/>"
                                     "<mark reset='tick'/></event></repeat>");
    // In each pass the event idles for two updates, fires once the mark is set, and clears the
    // mark as its last child. Without that reset the next pass would find the mark still there and
    // fire at once, and the two idle updates expected at the top would fail.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Step(*looped, 2));
        looped->SetVariable("tick", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
        Step(*looped, 1);
        EXPECT_EQ(FloatOf(*looped, "n"), static_cast<float>(i + 1));
    }
    EXPECT_FALSE(Step(*looped, 1));
}

TEST_F(ScriptFlowTest, EventConditionsReadTheLevel)
{
    const auto house = m_world.AddBuilding(HOUSE_1);
    const Ostrel::ref_ptr<KXObjects::IGameObject> pan(new KXObjects::IGameObject);
    pan->Init(&m_world.Level(), nullptr, FIREPAN);
    m_world.Level().AddObject(pan);

    // Being built needs the finished state and visibility together. The house is first visible but
    // not in the built state, then built but hidden, and only the last update meets both
    // conditions.
    const auto built = m_world.Load("<event on_builded='HOUSE_1'/>");
    house->SetBuildVolume(3);
    house->SetVisible(true);
    EXPECT_TRUE(built->Update(1.0f));
    house->SetConstructionState(KXObjects::CKXBuilding::STATE_BUILT);
    house->SetVisible(false);
    EXPECT_TRUE(built->Update(1.0f));
    house->SetVisible(true);
    EXPECT_FALSE(built->Update(1.0f));

    // Clean: no counter, or one at 0 or below.
    const auto clean = m_world.Load("<event on_clean='FIREPAN'/>");
    // A remainder of 0.5 still counts as dirty, so the comparison has to be made on the fraction
    // and not on a rounded number.
    pan->SetCounter(1);
    pan->GetCounter()->remaining = 0.5f;
    EXPECT_TRUE(clean->Update(1.0f));
    pan->GetCounter()->remaining = 0.0f;
    EXPECT_FALSE(clean->Update(1.0f));

    // A define read by its kind.
    const auto define = m_world.Load("<event define='G_MONEY' value='1000' sign='LT'/>");
    // LT is strict: 1000 against 1000 does not fire, 999 does.
    CDef::Get(KXDef::G_MONEY).intValue = 1000;
    EXPECT_TRUE(define->Update(1.0f));
    CDef::Get(KXDef::G_MONEY).intValue = 999;
    EXPECT_FALSE(define->Update(1.0f));
}

// Six half-second updates leave three kinds of state to save: a scenario 3 s into its five, an
// event that has fired and is still waiting, and a loop with three passes done, as each one-second
// wait takes two updates. All three advance together because the script runs its top-level
// commands side by side.
TEST_F(ScriptFlowTest, SavedFlowStateComesBackAndAChangedScriptKeepsItsFreshState)
{
    const std::string body = "<scenario id='s' from_mark='go' time='5'><wait time='9'/></scenario>"
                             "<event id='e' on_mark='fire'><wait time='9'/></event>"
                             "<repeat id='r' count='9'><wait time='1'/></repeat>";
    const auto script = m_world.Load(body);
    script->SetVariable("go", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
    script->SetVariable("fire", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
    Step(*script, 6, 0.5f);
    const std::vector<uint8_t> saved = ScriptTest::Save(*script);

    const auto same = m_world.Load(body);
    ScriptTest::Restore(*same, saved);
    EXPECT_EQ(ScriptTest::Save(*same), saved);
    EXPECT_FLOAT_EQ(same->GetChild(0)->GetElapsed(), 3.0f);
    EXPECT_TRUE(dynamic_cast<KXXMLScript::EventBlockCmd&>(*same->GetChild(1)).IsFired());
    EXPECT_EQ(dynamic_cast<KXXMLScript::RepeatCmd&>(*same->GetChild(2)).GetPasses(), 3);

    // Another mark, another event condition: those records are not taken; the loop still is.
    OstrelTest::CLogCapture log;
    // The ids are the same as in the saved script, so the refusal comes from the changed
    // conditions alone. The event still has its old on_mark, but the on_trigger after it is now
    // the one in force.
    const auto changed = m_world.Load("<scenario id='s' from_mark='other' time='5'><wait time='9'/></scenario>"
                                      "<event id='e' on_mark='fire' on_trigger='ON_ADS_TVSET'><wait time='9'/></event>"
                                      "<repeat id='r' count='9'><wait time='1'/></repeat>");
    ScriptTest::Restore(*changed, saved);
    // A refused record must leave nothing behind: neither the started flag nor the elapsed time
    // may come from the save, or the command would continue under a condition it never met.
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_FALSE(changed->GetChild(i)->IsStarted()) << i;
        EXPECT_EQ(changed->GetChild(i)->GetElapsed(), 0.0f) << i;
    }
    EXPECT_FALSE(dynamic_cast<KXXMLScript::EventBlockCmd&>(*changed->GetChild(1)).IsFired());
    EXPECT_EQ(dynamic_cast<KXXMLScript::RepeatCmd&>(*changed->GetChild(2)).GetPasses(), 3);
    EXPECT_EQ(log.Count("not restored"), 2);
}

} // namespace

namespace {

// The offset of the first chunk header with the id in a saved record.
size_t FindChunk(const std::vector<uint8_t>& bytes, int32_t id)
{
    // The scan moves byte by byte because chunks need not be aligned, and memcpy keeps such reads
    // legal. The limit leaves room for a whole 12-byte header. The first four bytes that match
    // win. With no match the test is marked as failed but goes on with offset 0.
    for (size_t at = 0; at + 12 <= bytes.size(); ++at) {
        int32_t read = 0;
        std::memcpy(&read, bytes.data() + at, 4);
        if (read == id) {
            return at;
        }
    }
    ADD_FAILURE() << "no chunk " << id;
    return 0;
}

// Overwrites four bytes in place without changing the record's length, so chunk sizes stay valid.
// The caller must keep at + 4 within the vector. Relative to a chunk's start, + 4 is its version
// and + 12 its first data.
void Patch(std::vector<uint8_t>& bytes, size_t at, int32_t value)
{
    std::memcpy(bytes.data() + at, &value, 4);
}

TEST_F(ScriptFlowTest, DamagedCountsAndOldRecordVersionsLeaveNoHalfRestoredCommand)
{
    const std::string body = "<repeat id='r'><wait time='1'/></repeat>"
                             "<random id='x'><wait time='9'/></random>"
                             "<event id='e' on_mark='go'><wait time='9'/></event>";
    const auto script = m_world.Load(body);
    script->SetVariable("go", Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserData(true)));
    Step(*script, 3);
    const std::vector<uint8_t> saved = ScriptTest::Save(*script);

    // A negative number of passes or a negative choice would otherwise be used as a count or an
    // index. Both are replaced by the values of a fresh command, 0 passes and choice -1, and the
    // random command must not count as finished because of it.
    for (const int32_t count : {-1, INT32_MIN}) {
        std::vector<uint8_t> bytes = saved;
        // The passes, and the random's choice, both as read from a damaged file.
        Patch(bytes, FindChunk(bytes, KXXMLScript::RepeatCmd::kPassesChunk) + 12, count);
        Patch(bytes, FindChunk(bytes, 0xFDA1) + 12, count);
        const auto loaded = m_world.Load(body);
        ScriptTest::Restore(*loaded, bytes);
        EXPECT_EQ(dynamic_cast<KXXMLScript::RepeatCmd&>(*loaded->GetChild(0)).GetPasses(), 0) << count;
        EXPECT_EQ(dynamic_cast<KXXMLScript::RandomCmd&>(*loaded->GetChild(1)).GetChosen(), -1) << count;
        EXPECT_FALSE(loaded->GetChild(1)->IsFinished());
    }

    // A fired flag of version 0 is refused: the event stays as it was made.
    std::vector<uint8_t> old = saved;
    // Only the version in the header changes and the fired flag in the data stays set. The event
    // must still come out neither fired nor started, so the version has to be checked before any
    // of the record is applied.
    Patch(old, FindChunk(old, KXXMLScript::EventBlockCmd::kFiredChunk) + 4, 0);
    OstrelTest::CLogCapture log;
    const auto loaded = m_world.Load(body);
    ScriptTest::Restore(*loaded, old);
    const auto& event = dynamic_cast<KXXMLScript::EventBlockCmd&>(*loaded->GetChild(2));
    EXPECT_FALSE(event.IsFired());
    EXPECT_FALSE(event.IsStarted());
    EXPECT_EQ(log.Count("not restored"), 1);
}

} // namespace

namespace {

TEST_F(ScriptFlowTest, AnEventsDefineConditionMatchesASaveOnlyWithTheSameValueOfTheSameKind)
{
    // Fills every field from the same two numbers, so the type alone decides which of them count.
    // Two integers of 5 match although their second numbers are 0 and 9, since that number reaches
    // only the Y fields. An integer 5 and a float 5 differ by kind.
    const auto Value = [](int32_t type, float first, float second) {
        CDefValue value;
        value.type = type;
        value.intValue = static_cast<int32_t>(first);
        value.floatValue = first;
        value.time = first;
        value.color = static_cast<uint32_t>(first);
        value.pointX = static_cast<int32_t>(first);
        value.pointY = static_cast<int32_t>(second);
        value.vectorX = first;
        value.vectorY = second;
        return value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(KXXMLScript::SameDefineValue(Value(KXDef::DEF_TYPE_INT, 5, 0), Value(KXDef::DEF_TYPE_INT, 5, 9)));
    EXPECT_FALSE(KXXMLScript::SameDefineValue(Value(KXDef::DEF_TYPE_INT, 5, 0), Value(KXDef::DEF_TYPE_FLOAT, 5, 0)));
    EXPECT_FALSE(KXXMLScript::SameDefineValue(Value(KXDef::DEF_TYPE_TIME, 5, 0), Value(KXDef::DEF_TYPE_TIME, 6, 0)));
    EXPECT_TRUE(KXXMLScript::SameDefineValue(Value(KXDef::DEF_TYPE_POINT, 1, 2), Value(KXDef::DEF_TYPE_POINT, 1, 2)));
    EXPECT_FALSE(KXXMLScript::SameDefineValue(Value(KXDef::DEF_TYPE_POINT, 1, 2), Value(KXDef::DEF_TYPE_POINT, 1, 3)));
    // NaN is unequal to itself, so a condition holding one never matches its own save, and the
    // event starts afresh.
    EXPECT_FALSE(KXXMLScript::SameDefineValue(Value(KXDef::DEF_TYPE_VECTOR, 1, nan), Value(KXDef::DEF_TYPE_VECTOR, 1, nan)));

    // 10 is greater than 5, so the event fires at the first update and is saved while its
    // nine-second wait runs.
    CDef::Get(KXDef::G_MONEY).intValue = 10;
    const auto script = m_world.Load("<event id='e' define='G_MONEY' value='5' sign='GT'><wait time='9'/></event>");
    Step(*script, 2);
    const std::vector<uint8_t> saved = ScriptTest::Save(*script);
    const auto same = m_world.Load("<event id='e' define='G_MONEY' value='5' sign='GT'><wait time='9'/></event>");
    ScriptTest::Restore(*same, saved);
    EXPECT_TRUE(dynamic_cast<KXXMLScript::EventBlockCmd&>(*same->GetChild(0)).IsFired());
    OstrelTest::CLogCapture log;
    // Each variant departs from the saved condition in one way: another value, another define, or
    // a mark in place of a define. The id never changes, so a match by id alone would wrongly
    // bring back the fired state.
    for (const char* other : {"define='G_MONEY' value='6'", "define='G_TECHPOINTS' value='5'", "on_mark='m'"}) {
        const auto changed = m_world.Load(std::string("<event id='e' ") + other + " sign='GT'><wait time='9'/></event>");
        ScriptTest::Restore(*changed, saved);
        EXPECT_FALSE(dynamic_cast<KXXMLScript::EventBlockCmd&>(*changed->GetChild(0)).IsFired()) << other;
        EXPECT_FALSE(changed->GetChild(0)->IsStarted()) << other;
    }
}

} // namespace
