// Patterns, the pattern runner, the waiting pattern and the telegram payload boxes.
#include <gtest/gtest.h>

#include "game/world/behaviour/PayloadBoxes.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/behaviour/BehaviourFixtures.h"
#include "tests/game/world/level/WorldRegistrations.h"

namespace {

using BehaviourTest::CCallLog;
using BehaviourTest::CLoggedCommand;
using BehaviourTest::CTestPattern;
using KXCommands::CCommandPtr;
using KXCommands::ExecutePattern;
using KXObjects::CKXBaseUnit;
using KXPatterns::CBasePattern;

// Gives each test a level and one visible unit, and drives the unit through SetCommand and Update,
// so game time is just the sum of the steps a test passes. A pattern fills its own list when it
// runs, which is why most tests update once before they look at its children. The pattern registry
// is a singleton shared by the whole test program, so it is cleared before and after every test.
class PatternTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before anything else, because a factory left over from another test would answer
        // for an id that a test here expects to be free.
        CPatternRegistry::Instance().Clear();
        m_unit = new CKXBaseUnit(&m_level);
        m_unit->Init(&m_level, nullptr, 5001);
        m_unit->SetVisible(true);
    }
    void TearDown() override
    {
        // The unit is shut down while the level it was initialised with still exists.
        m_unit->Shutdown();
        CPatternRegistry::Instance().Clear();
    }

    // Declared before m_unit on purpose: members are destroyed in reverse order, so the unit
    // reference goes first and the level last.
    CKXLevel m_level{nullptr, nullptr};
    Ostrel::ref_ptr<CKXBaseUnit> m_unit;
};

TEST_F(PatternTest, TheWaitingPatternEndsWhenItsTimeRunsOut)
{
    auto* waiting = new KXPatterns::WaitingPtr(0, 60.0f);
    m_unit->SetCommand(waiting);
    int ticks = 0;
    // The cap keeps a pattern that never ends from hanging the run; ticks would then stop at 100
    // and the check below would fail.
    while (!m_unit->IsIdle() && ticks < 100) {
        m_unit->Update(1.0f, 0.0f);
        ++ticks;
    }
    // Sixty updates of one second cover the 60 seconds, and the unit is idle only after one more,
    // hence 61.
    EXPECT_EQ(ticks, 61);
}

TEST_F(PatternTest, TheWaitingPatternEndsAtTheFirstUpdateAfterItsEvent)
{
    // 300 seconds is far beyond the three updates made here, so only event flag 3 can end the
    // wait.
    m_unit->SetCommand(new KXPatterns::WaitingPtr(3, 300.0f));
    m_unit->Update(1.0f, 0.0f);
    m_unit->Update(1.0f, 0.0f);
    EXPECT_FALSE(m_unit->IsIdle());
    m_level.SetEventFlag(3, 1);
    m_unit->Update(1.0f, 0.0f);
    EXPECT_TRUE(m_unit->IsIdle());
}

TEST_F(PatternTest, ReleaseStopsTheListAndResetsTheUnitsActivity)
{
    CCallLog log;
    m_unit->SetActivity(5);
    m_unit->SetCommand(new CTestPattern([&log](CTestPattern& pattern) {
        pattern.AddCommand(new CLoggedCommand(log, "a", 1.0f));
        pattern.AddCommand(new CLoggedCommand(log, "b", 1.0f));
    }));
    // One update of 0.1 s starts "a" but is too short to finish its 1.0 s, so "b" is still
    // untouched when the cancel comes.
    m_unit->Update(0.1f, 0.0f);
    m_unit->CancelCommand();
    // Only the command that was running gets a Stop, while both get a Release in list order; "b"
    // never started, so it has no Stop.
    EXPECT_EQ(log, (CCallLog{"a.Start", "a.Stop", "a.Release", "b.Release"}));
    EXPECT_EQ(m_unit->GetActivity(), 0);
}

TEST_F(PatternTest, ARunnerWithoutAPatternEndsAtItsFirstUpdate)
{
    // SetUp emptied the registry, so none of these ids has a factory.
    for (const int32_t id : {0, 5, 200}) {
        CCommandPtr runner(new ExecutePattern(id));
        runner->Start();
        EXPECT_FALSE(runner->Update(0.1f, 0.0f)) << id;
        // With no pattern inside, the runner still answers true, even to a null telegram.
        EXPECT_TRUE(runner->OnTelegram(nullptr)) << id;
    }
}

TEST_F(PatternTest, TheRunnerHandsOnItsUnitAndTriggersAndMayShowTheInnerText)
{
    auto* inner = new CTestPattern([](CTestPattern& pattern) { pattern.AddCommand(new KXCommands::CBaseComand(1.0f)); });
    inner->SetActionText("inner text");
    auto* outer = new CTestPattern([inner](CTestPattern& pattern) {
        auto* runner = new ExecutePattern(inner, true);
        pattern.AddCommand(runner);
        // Set once the runner is in the list but before it starts, since the inner pattern
        // receives the triggers from the runner at its start.
        runner->SetTriggers(4);
    });
    m_unit->SetCommand(outer);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(inner->GetPatternUnit(), m_unit);
    EXPECT_EQ(inner->GetTriggers(), 4u);
    // The inner command lasts 1.0 s, so after two updates of 0.1 s the inner pattern still runs
    // and its text can be seen as the outer pattern's name.
    m_unit->Update(0.1f, 0.0f);
    EXPECT_STREQ(outer->GetName().c_str(), "inner text");
    EXPECT_TRUE(inner->IsRunning());
}

TEST_F(PatternTest, TheRunnerCreatesItsPatternByIdForItsUnit)
{
    // Static, so that the factory lambda can write to it without a capture.
    static KXObjects::IGameObject* s_seen = nullptr;
    CPatternRegistry::Instance().Register(
        3,
        [](CKXLevel*) -> CBasePattern* {
            // The factory is handed only the level, so it reads the unit from the registry, which
            // holds it just while a pattern is being created; the last check finds it null again.
            s_seen = CPatternRegistry::Instance().GetCurrentUnit();
            return new CTestPattern([](CTestPattern& pattern) { pattern.AddCommand(new KXCommands::CBaseComand(1.0f)); });
        },
        0, -1);
    auto* outer = new CTestPattern([](CTestPattern& pattern) { pattern.AddCommand(new ExecutePattern(3)); });
    m_unit->SetCommand(outer);
    m_unit->Update(0.1f, 0.0f);
    auto* runner = dynamic_cast<ExecutePattern*>(outer->GetChild(0));
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(runner->GetPattern(), nullptr);
    EXPECT_EQ(runner->GetPattern()->GetPatternId(), 3);
    EXPECT_EQ(s_seen, m_unit.get());
    EXPECT_EQ(CPatternRegistry::Instance().GetCurrentUnit(), nullptr);
}

// Remembers the unit it found when it started.
class CUnitProbe : public KXCommands::CBaseComand {
public:
    explicit CUnitProbe(CKXBaseUnit*& seen) : m_seen(seen) {}
    void Start() override { m_seen = GetUnit().get(); }

private:
    // Refers to the test's own pointer, so that variable has to outlive the command.
    CKXBaseUnit*& m_seen;
};

TEST_F(PatternTest, CommandsOfListsFilledBeforeTheyWereAddedReachTheUnit)
{
    CCallLog log;
    CKXBaseUnit* seen = nullptr;
    m_unit->SetCommand(new CTestPattern([&](CTestPattern& pattern) {
        // Each list is filled before it joins its parent, so no unit is known when the probe is
        // added. The unit has to travel down later, through the condition, thenList and inner,
        // before the probe starts.
        auto* inner = new KXCommands::CCommandList();
        inner->AddCommand(new CUnitProbe(seen));
        auto* thenList = new KXCommands::CCommandList();
        thenList->AddCommand(inner);
        pattern.AddCommand(new KXCommands::CIfCommand(new BehaviourTest::CFixedCondition(log, "if", true), thenList));
    }));
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(seen, m_unit.get());
}

TEST_F(PatternTest, TheTrafficSignStepGoesToTheLevelProvider)
{
    auto* withoutProvider = new CTestPattern([](CTestPattern& pattern) { pattern.AddShowTrafficTelegram(); });
    m_unit->SetCommand(withoutProvider);
    m_unit->Update(0.1f, 0.0f);
    // Nothing was appended: the empty pattern ended at once.
    EXPECT_TRUE(m_unit->IsIdle());

    WorldTest::RegisterWorldTypes();
    m_level.Load(1);
    auto* pattern = new CTestPattern([](CTestPattern& built) { built.AddShowTrafficTelegram(); });
    m_unit->SetCommand(pattern);
    // The list is built in this update, so the provider is asked then and not when the pattern is
    // created.
    m_unit->Update(0.1f, 0.0f);
    ASSERT_EQ(pattern->GetChildCount(), 1u);
    auto* step = dynamic_cast<KXCommands::SendTelegramCmd*>(pattern->GetChild(0));
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->GetTelegramId(), KXObjects::ETelegramID::SHOW_FOOD_TRAFFIC);
}

TEST_F(PatternTest, AStringBoxSharesTheText)
{
    const Ostrel::CStringBase text("Not now!");
    const Ostrel::ref_ptr<KXObjects::CUserData> box = MakeStringUserData(text);
    const auto* typed = dynamic_cast<const CStringBox*>(box.get());
    ASSERT_NE(typed, nullptr);
    // Compares the addresses, not the letters: equal pointers show that the box shares the buffer
    // instead of copying it.
    EXPECT_EQ(typed->Get().c_str(), text.c_str());
}

TEST_F(PatternTest, APatternBoxReleasesWhatNobodyTookExactlyOnce)
{
    int deletions = 0;
    CBasePattern* pattern = new CTestPattern({}, 0, &deletions);
    Ostrel::ref_ptr<KXObjects::CUserData> box = MakePatternUserData(pattern);
    // The maker takes the pointer by reference and clears it, so the caller can't release what the
    // box now owns.
    EXPECT_EQ(pattern, nullptr);
    box = nullptr;
    EXPECT_EQ(deletions, 1);

    CBasePattern* held = new CTestPattern({}, 0, &deletions);
    CPtrAutoDestroy<CBasePattern> holder(held);
    holder.Reset();
    // The second Reset must find nothing left: the count goes from 1 to 2, and a double release
    // would make it 3.
    holder.Reset();
    EXPECT_EQ(deletions, 2);
}

TEST_F(PatternTest, APatternBoxDeliveredTwiceGivesItsPatternOnce)
{
    int deletions = 0;
    CBasePattern* pattern = new CTestPattern({}, 0, &deletions);
    // Kept for comparison only, because the next call sets pattern to null.
    CBasePattern* const expected = pattern;
    Ostrel::ref_ptr<KXObjects::CUserData> box = MakePatternUserData(pattern);
    KXObjects::CTelegram first(nullptr, m_unit.get(), KXObjects::ETelegramID::ASSIGN_COMMAND, box, 0.0f);
    EXPECT_TRUE(m_unit->HandleTelegram(&first));
    EXPECT_EQ(m_unit->GetCommand(), expected);
    // The first delivery moved the pattern out of the box, so the same telegram now carries
    // nothing and is refused, and the running command stays in place.
    EXPECT_FALSE(m_unit->HandleTelegram(&first));
    EXPECT_EQ(m_unit->GetCommand(), expected);
    box = nullptr;
    EXPECT_EQ(deletions, 0);
    // The unit is the owner by now, so the deletion comes with the cancel and not when the box
    // reference was dropped.
    m_unit->CancelCommand();
    EXPECT_EQ(deletions, 1);
}

} // namespace
