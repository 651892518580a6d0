// Commands, command lists, the if-command and the comparison codes: how they run tick by tick.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/world/behaviour/Command.h"
#include "game/world/objects/Telegram.h"
#include "tests/game/world/behaviour/BehaviourFixtures.h"

namespace {

using BehaviourTest::CCallLog;
using BehaviourTest::CFixedCondition;
using BehaviourTest::CLoggedCommand;
using KXCommands::CBaseComand;
using KXCommands::CCommandList;
using KXCommands::CCommandPtr;
using KXCommands::CIfCommand;

TEST(CommandTest, ABaseCommandRunsWhileTimeIsLeft)
{
    CBaseComand command(1.0f);
    command.Start();
    std::vector<bool> results;
    std::vector<float> remaining;
    for (int tick = 0; tick < 4; ++tick) {
        // The time is read before the update, so entry n is what update n starts from.
        remaining.push_back(command.GetRemaining());
        results.push_back(command.Update(0.4f, 0.0f));
    }
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false}));
    EXPECT_FLOAT_EQ(remaining[0], 1.0f);
    EXPECT_FLOAT_EQ(remaining[1], 0.6f);
    EXPECT_FLOAT_EQ(remaining[2], 0.2f);
    // Repeated subtraction of 0.4f gathers rounding error, hence an absolute tolerance here.
    EXPECT_NEAR(remaining[3], -0.2f, 1e-6f);
}

// The first update only starts the first child. From then on, a child that ends passes the same
// tick on: the next one is started and updated at once, until one still has time left or the list
// runs out.
TEST(CommandListTest, ChildrenThatEndAtOnceHandTheirTickToTheNext)
{
    CCallLog log;
    CCommandPtr list(new CCommandList());
    // The pointer keeps ownership so that the list can be destroyed below; this reference must not
    // be used after that reset.
    auto& children = static_cast<CCommandList&>(*list);
    children.AddCommand(new CLoggedCommand(log, "a", 0.0f));
    children.AddCommand(new CFixedCondition(log, "if", true));
    children.AddCommand(new CLoggedCommand(log, "b", 1.0f));
    children.AddCommand(new CLoggedCommand(log, "c", 0.0f));

    // Step b goes 1.0, 0.6, 0.2, -0.2 over ticks 1 to 3 and fails its update in tick 4, where c
    // with 0 s starts and ends too, so the list itself returns false.
    const std::vector<std::pair<bool, CCallLog>> ticks = {
        {true, {"a.Start"}},
        {true, {"a.Update=0", "a.Stop", "if.Evaluate", "b.Start", "b.Update=1"}},
        {true, {"b.Update=1"}},
        {true, {"b.Update=1"}},
        {false, {"b.Update=0", "b.Stop", "c.Start", "c.Update=0", "c.Stop"}},
    };
    for (size_t tick = 0; tick < ticks.size(); ++tick) {
        log.clear();
        EXPECT_EQ(children.Update(0.4f, 0.0f), ticks[tick].first) << "tick " << tick;
        EXPECT_EQ(log, ticks[tick].second) << "tick " << tick;
    }
    EXPECT_TRUE(children.IsFinished());
    // Finished children stay in the list with their results, so the condition's answer can still
    // be read by index after the end.
    EXPECT_TRUE(children.GetChild(1)->GetResult()->GetBool());

    log.clear();
    list.reset();
    // Destroying the list lets go of its children; counting the entries leaves their order open.
    EXPECT_EQ(std::count(log.begin(), log.end(), "a.Release") + std::count(log.begin(), log.end(), "b.Release") +
                  std::count(log.begin(), log.end(), "c.Release"),
              3);
}

// With no child to start, the list does not spend a tick on starting and reports its end at once.
TEST(CommandListTest, AnEmptyListEndsAtItsFirstUpdate)
{
    CCommandPtr list(new CCommandList());
    EXPECT_FALSE(list->Update(0.1f, 0.0f));
    EXPECT_TRUE(static_cast<CCommandList&>(*list).IsFinished());
}

TEST(CommandListTest, StoppingReleasesTheChildrenAndStopsOnlyTheRunningOne)
{
    CCallLog log;
    CCommandList list;
    list.AddCommand(new CLoggedCommand(log, "a", 1.0f));
    list.AddCommand(new CLoggedCommand(log, "b", 1.0f));
    // One update makes a the running child; b is never started, which is why no b.Stop is expected
    // below.
    list.Update(0.1f, 0.0f);
    log.clear();
    list.Stop();
    EXPECT_EQ(log, (CCallLog{"a.Stop", "a.Release", "b.Release"}));
    EXPECT_EQ(list.GetChildCount(), 0u);
    EXPECT_FALSE(list.IsRunning());
}

TEST(CommandListTest, AListInsideAListStartsItsFirstChildBeforeUpdatingIt)
{
    CCallLog log;
    CCommandList outer;
    auto* inner = new CCommandList();
    inner->AddCommand(new CLoggedCommand(log, "a", 1.0f));
    outer.AddCommand(inner);
    EXPECT_TRUE(outer.Update(0.4f, 0.0f));
    EXPECT_TRUE(outer.Update(0.4f, 0.0f));
    EXPECT_EQ(log, (CCallLog{"a.Start", "a.Update=1"}));
    // Two outer ticks cost the inner step only one: the tick that starts it takes no time, so 1.0
    // - 0.4 = 0.6 is left.
    EXPECT_FLOAT_EQ(inner->GetChild(0)->GetRemaining(), 0.6f);
}

TEST(CommandListTest, TelegramsGoToTheCurrentChildOnly)
{
    CCallLog log;
    CCommandList list;
    list.AddCommand(new CLoggedCommand(log, "a", 0.0f));
    list.AddCommand(new CLoggedCommand(log, "b", 1.0f));
    list.Update(0.1f, 0.0f);
    // The second update ends a and moves on to b, which makes b the current child for the
    // telegram.
    list.Update(0.1f, 0.0f);
    log.clear();
    EXPECT_TRUE(list.OnTelegram(nullptr));
    EXPECT_EQ(log, (CCallLog{"b.OnTelegram"}));
}

// Negation is applied to the condition's answer before the choice, so true with negate takes the
// else list. Without an else list a false answer leaves nothing to run, and the command ends at
// its first update after the start.
TEST(IfCommandTest, TheConditionChoosesTheListAtStart)
{
    struct SCase {
        bool answer;
        bool negate;
        bool withElse;
        CCallLog log;
        std::vector<bool> results;
    };
    // The if-command starts in the first tick, its list in the second, the list's step runs in the third.
    const SCase cases[] = {
        {true, false, true, {"if.Evaluate", "then.Start", "then.Update=1"}, {true, true, true}},
        {false, false, true, {"if.Evaluate", "else.Start", "else.Update=1"}, {true, true, true}},
        {true, true, true, {"if.Evaluate", "else.Start", "else.Update=1"}, {true, true, true}},
        {false, false, false, {"if.Evaluate"}, {true, false, false}},
    };
    for (const SCase& test : cases) {
        CCallLog log;
        auto* condition = new CFixedCondition(log, "if", test.answer);
        // This has to be set before the list runs, because the condition is evaluated only once.
        condition->SetNegate(test.negate);
        auto* thenList = new CCommandList();
        thenList->AddCommand(new CLoggedCommand(log, "then", 0.5f));
        CCommandList* elseList = nullptr;
        if (test.withElse) {
            elseList = new CCommandList();
            elseList->AddCommand(new CLoggedCommand(log, "else", 0.5f));
        }
        CCommandList list;
        list.AddCommand(new CIfCommand(condition, thenList, elseList));
        std::vector<bool> results;
        for (int tick = 0; tick < 3; ++tick) {
            results.push_back(list.Update(0.4f, 0.0f));
        }
        EXPECT_EQ(results, test.results) << test.answer << test.negate << test.withElse;
        EXPECT_EQ(log, test.log) << test.answer << test.negate << test.withElse;
    }
}

TEST(IfCommandTest, TelegramsAndStopGoToTheChosenList)
{
    CCallLog log;
    auto* thenList = new CCommandList();
    thenList->AddCommand(new CLoggedCommand(log, "then", 1.0f));
    auto* elseList = new CCommandList();
    elseList->AddCommand(new CLoggedCommand(log, "else", 1.0f));
    CCommandPtr command(new CIfCommand(new CFixedCondition(log, "if", false), thenList, elseList));
    // Start alone settles the choice: the telegram reaches the else step with no update in between
    // and no second evaluation in the log.
    command->Start();
    log.clear();
    EXPECT_TRUE(command->OnTelegram(nullptr));
    command->Stop();
    // The absence of then.Release shows that Stop leaves the children of the list not chosen
    // alone.
    EXPECT_EQ(log, (CCallLog{"else.OnTelegram", "else.Stop", "else.Release"}));
}

TEST(CompareBySignTest, TheSixCodesAndTheRest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase {
        int32_t code;
        bool less;
        bool equal;
        bool withNan;
    };
    // a = 1 against b = 2 (less) and b = 1 (equal); then NaN against 1.
    const SCase cases[] = {
        {0, false, true, false}, {1, true, false, true}, {2, false, false, false}, {3, true, false, false},
        {4, false, true, false}, {5, true, true, false}, {6, false, false, false}, {-1, false, false, false},
    };
    for (const SCase& test : cases) {
        EXPECT_EQ(KXCommands::CompareIntBySign(1, 2, test.code), test.less) << test.code;
        EXPECT_EQ(KXCommands::CompareIntBySign(1, 1, test.code), test.equal) << test.code;
        EXPECT_EQ(KXCommands::CompareFloatBySign(1.0f, 2.0f, test.code), test.less) << test.code;
        EXPECT_EQ(KXCommands::CompareFloatBySign(1.0f, 1.0f, test.code), test.equal) << test.code;
        EXPECT_EQ(KXCommands::CompareFloatBySign(nan, 1.0f, test.code), test.withNan) << test.code;
        // NaN is unequal even to itself, so two NaN operands must give the same answers as NaN
        // against 1.
        EXPECT_EQ(KXCommands::CompareFloatBySign(nan, nan, test.code), test.withNan) << test.code;
    }
}

} // namespace
