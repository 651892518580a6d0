// The waiting, telegram and pattern-control commands: pauses and standing waits, waiting for a
// telegram and the exit code it leaves, handing over a pattern by id, trigger bits, blocking the
// pattern's id, aborting, and the go-to step that makes loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/behaviour/BehaviourFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

using BehaviourTest::CCallLog;
using BehaviourTest::CLoggedCommand;
using BehaviourTest::CTestPattern;
using KXObjects::CTelegram;
using KXObjects::CUserData;
using Ostrel::ref_ptr;

// Writes down each telegram that reaches the unit before the base class acts on it. Entry i of the
// three lists belongs to the same telegram as long as they are cleared together; the tests clear
// only `heard`, so `senders` and `payloads` then still begin with the oldest telegram. The
// pointers are raw and meant for comparing addresses, not for use after the telegram is gone.
class CListeningUnit final : public KXObjects::CKXBaseUnit {
public:
    explicit CListeningUnit(CKXLevel* level) : KXObjects::CKXBaseUnit(level) {}
    bool HandleTelegram(CTelegram* telegram) override
    {
        // Recorded before the base class runs, so a telegram that the unit refuses is listed as
        // well.
        heard.push_back(telegram->GetId());
        senders.push_back(telegram->GetSender().get());
        payloads.push_back(telegram->GetUserData().get());
        return KXObjects::CKXBaseUnit::HandleTelegram(telegram);
    }

    std::vector<int32_t> heard;
    std::vector<KXObjects::IGameObject*> senders;
    std::vector<CUserData*> payloads;
};

constexpr int32_t kAssignedPattern = 77;
// Counts the factory's calls, which lets a test tell that a pattern was built at delivery and not
// earlier. SetUp sets it back to 0.
int g_assignedMade = 0;

KXPatterns::CBasePattern* MakeAssigned(CKXLevel* /*level*/)
{
    ++g_assignedMade;
    return new CTestPattern({}, kAssignedPattern);
}

// [telegram 49 to the partner after 3 s, pause 5 s]: the partner is the test's second unit.
constexpr int32_t kTelegramPattern = 78;
// The factory gets nothing but a level, so the receiver reaches it through this global. It must be
// set before the registry builds kTelegramPattern, and stay set while a saved pattern is read
// back, because the list is then built again.
KXObjects::IGameObject* g_partner = nullptr;

KXPatterns::CBasePattern* MakeTelegramPattern(CKXLevel* /*level*/)
{
    return new CTestPattern(
        [](CTestPattern& pattern) {
            pattern.AddCommand(new KXCommands::SendTelegramCmd(g_partner, 49, nullptr, 3.0f));
            pattern.AddCommand(new KXCommands::PauseCmd(5.0f));
        },
        kTelegramPattern);
}

class WaitCommandsTest : public ::testing::Test {
protected:
    // The registry is one instance for the whole process, so factories registered by one test
    // would be seen by the next. That matters here: kAssignedPattern + 1 is 78, the same number as
    // kTelegramPattern, and one test relies on 78 having no factory.
    void SetUp() override
    {
        CPatternRegistry::Instance().Clear();
        g_assignedMade = 0;
        m_level.Load(0);
        m_unit = AddUnit(5001);
        m_other = AddUnit(5002);
    }
    void TearDown() override
    {
        // The units are shut down while the level they point to still exists; the level itself
        // goes later, with the fixture's members.
        m_other->Shutdown();
        m_unit->Shutdown();
        CPatternRegistry::Instance().Clear();
    }
    ref_ptr<CListeningUnit> AddUnit(int32_t id)
    {
        ref_ptr<CListeningUnit> unit(new CListeningUnit(&m_level));
        unit->Init(&m_level, nullptr, id);
        unit->PlaceAt({40, 40});
        unit->SetVisible(true);
        m_level.AddObject(unit);
        return unit;
    }
    // Gives the unit a pattern of the commands, started by its first update.
    CTestPattern* Give(std::vector<KXCommands::CBaseComand*> commands, int32_t patternId = 0)
    {
        // The builder keeps its own copy of the pointer list, because it runs after this
        // function's argument may be gone. A test can go on reading a command through its raw
        // pointer only while the pattern still holds it.
        auto* pattern = new CTestPattern(
            [commands](CTestPattern& built) {
                for (KXCommands::CBaseComand* command : commands) {
                    built.AddCommand(command);
                }
            },
            patternId);
        m_unit->SetCommand(pattern);
        // This update is the first of the run, so a test's own calls to Update come on top of it.
        // It also makes a command with a negative telegram delay deliver before Give returns.
        m_unit->Update(0.1f, 0.0f);
        return pattern;
    }
    // The telegram is handed to m_unit whatever `receiver` says, which lets a test show the unit a
    // telegram addressed to somebody else. The sender is null, and the telegram lives on the
    // stack, so it lasts only for this call. The result is the unit's own answer.
    bool Deliver(KXObjects::IGameObject* receiver, int32_t id, ref_ptr<CUserData> payload = nullptr)
    {
        CTelegram telegram(nullptr, receiver, id, std::move(payload), 0.0f);
        return m_unit->HandleTelegram(&telegram);
    }
    // A million outruns the queued delays of these tests, so the 3 second telegram of
    // MakeTelegramPattern arrives in one call just as one with delay 0 does.
    void DeliverTelegrams() { m_level.GetTelegramDispatcher().Update(1.0e6f, 0.0f); }

    // Outlives the unit's commands, which write to it until the unit lets them go.
    CCallLog m_log;
    CKXLevel m_level{nullptr, nullptr};
    // Declared after the level, so these references are dropped before the level is destroyed.
    ref_ptr<CListeningUnit> m_unit;
    ref_ptr<CListeningUnit> m_other;
};

// With steps of 0.1, a pause of 0.25 leaves 0.15, then 0.05, and ends at the third update, which
// makes two running updates; 0.35 makes three. The durations avoid multiples of the step, where
// float rounding could move the end by one update.
TEST(PauseCmdTest, RunsWhileTimeIsLeftAndAZeroPauseEndsAtItsFirstUpdate)
{
    struct SCase {
        float duration;
        int updatesRunning;
    };
    for (const SCase& c : {SCase{0.0f, 0}, SCase{-1.0f, 0}, SCase{0.25f, 2}, SCase{0.35f, 3},
                           SCase{std::numeric_limits<float>::quiet_NaN(), 0}}) {
        KXCommands::PauseCmd pause(c.duration);
        pause.Start();
        int running = 0;
        // The limit of 100 turns a pause that never ends into a failed comparison instead of a
        // hang. The NaN case needs it: a test for "time left is at most 0" is false for NaN and
        // would go on for ever.
        while (pause.Update(0.1f, 0.0f) && running < 100) {
            ++running;
        }
        EXPECT_EQ(running, c.updatesRunning) << c.duration;
        // Started again, it counts from the full duration.
        pause.Start();
        EXPECT_EQ(pause.GetTimeLeft() > 0.0f, c.updatesRunning > 0) << c.duration;
    }
}

// A pause of 2.0 after one update of 0.5 has 1.5 left, and that is what must come back. It is read
// into a WaitCmd built with 9.0, which shows that the two commands share one record and that the
// value read replaces the constructor's.
TEST(PauseCmdTest, IsSavedAsTheBaseChunkAndTheTimeLeftIn13904)
{
    KXCommands::PauseCmd pause(2.0f);
    pause.Start();
    pause.Update(0.5f, 0.0f);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { pause.Serialize(archive); });
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    KXCommands::WaitCmd read(9.0f);
    ASSERT_NO_THROW(read.Serialize(reading));
    // Ending exactly at the last byte shows that the reader took the whole record, with nothing
    // left over for the next one to trip on.
    EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
    EXPECT_FLOAT_EQ(read.GetTimeLeft(), 1.5f);

    // Another chunk where 13904 belongs is refused.
    KXCommands::CBaseComand plain;
    // The base chunk is written correctly and the second chunk holds a float as usual, so the
    // chunk id is the one thing that can make the reading throw.
    std::vector<uint8_t> wrong = BehaviourTest::Write([&](Ostrel::CArchive& archive) {
        plain.Serialize(archive);
        KXCommands::ChunkIO::BeginPlain(archive, 13905);
        float value = 1.0f;
        KXCommands::ChunkIO::SerializeFloat(archive, value);
        archive.EndChunk();
    });
    Ostrel::CMemoryFile wrongFile(wrong.data(), static_cast<int>(wrong.size()));
    Ostrel::CArchive wrongReading(wrongFile, false);
    EXPECT_THROW(read.Serialize(wrongReading), Ostrel::CException);
}

TEST_F(WaitCommandsTest, AWaitingUnitStandsStillWithNoRouteAndNothingQueued)
{
    // One request for each unit, so the count of 1 further down tells "removed its own" from
    // "cleared the queue".
    m_level.FindPathAsync(m_unit, 0, 300.0f, 40.0f);
    m_level.FindPathAsync(m_other, 0, 300.0f, 40.0f);
    m_unit->SetActivity(1);
    m_unit->GetVehicle()->path.Assign({{40, 40}, {100, 40}});
    Give({new KXCommands::WaitCmd(0.25f)});
    EXPECT_EQ(m_unit->GetActivity(), 0);
    EXPECT_TRUE(m_unit->GetVehicle()->path.points.empty());
    // Only the waiting unit's request is gone.
    EXPECT_EQ(m_level.GetPathRequests()->GetQueuedIds().size(), 1u);
    // Setting the activity again in the middle of the wait shows that the wait puts it back to 0
    // at its updates, not just when it starts.
    m_unit->SetActivity(1);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(m_unit->GetActivity(), 0);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_FALSE(m_unit->IsIdle());
    m_unit->Update(0.1f, 0.0f);
    EXPECT_TRUE(m_unit->IsIdle());
}

TEST_F(WaitCommandsTest, ATelegramStepPostsACopyWhenItStartsAndEndsAtItsFirstUpdate)
{
    const ref_ptr<CUserData> payload(new CUserData(7));
    // This form names the sender first; the shorter form used further down leaves it out. Delay 0
    // queues the telegram, so the partner hears nothing until the dispatcher is updated.
    auto* send = new KXCommands::SendTelegramCmd(m_unit.get(), m_other.get(), 49, payload, 0.0f);
    // The long pause behind the step keeps the pattern alive, so its index can still be read after
    // the step has ended.
    CTestPattern* pattern = Give({send, new KXCommands::PauseCmd(5.0f)});
    EXPECT_TRUE(m_other->heard.empty());
    DeliverTelegrams();
    ASSERT_EQ(m_other->heard, std::vector<int32_t>{49});
    EXPECT_EQ(m_other->senders[0], m_unit.get());
    EXPECT_EQ(m_other->payloads[0], payload.get());
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(pattern->GetCurrentIndex(), 1);

    // A negative delay delivers inside the start; without a receiver every object hears it.
    m_other->heard.clear();
    Give({new KXCommands::SendTelegramCmd(m_other.get(), 50, nullptr, -1.0f), new KXCommands::PauseCmd(5.0f)});
    EXPECT_EQ(m_other->heard, std::vector<int32_t>{50});
    m_other->heard.clear();
    Give({new KXCommands::SendTelegramCmd(nullptr, 51, nullptr, -1.0f), new KXCommands::PauseCmd(5.0f)});
    EXPECT_EQ(m_other->heard, std::vector<int32_t>{51});

    // A receiver that has gone by the start gets nothing, and nobody else does.
    ref_ptr<CListeningUnit> gone(new CListeningUnit(&m_level));
    // The command is made while the receiver exists, and the next line drops the unit's last
    // reference. At the start the receiver is therefore gone, which must not be taken for the null
    // receiver that means a broadcast; otherwise both other units would hear 52.
    auto* late = new KXCommands::SendTelegramCmd(gone.get(), 52, nullptr, -1.0f);
    gone = nullptr;
    m_other->heard.clear();
    // The broadcast of 51 reached this unit too, so its list is emptied before checking that
    // nobody hears 52.
    m_unit->heard.clear();
    Give({late, new KXCommands::PauseCmd(5.0f)});
    DeliverTelegrams();
    EXPECT_TRUE(m_other->heard.empty());
    EXPECT_TRUE(m_unit->heard.empty());
}

// Saves a pattern while its telegram step is running, lets the original go, and reads the record
// into a second unit. As the step writes nothing beyond the base record, its receiver, id and
// delay have to come from the factory.
TEST_F(WaitCommandsTest, ATelegramStepIsSavedAsTheBaseChunkAndPostsAgainWhenRestoredRunning)
{
    // Its record is the base command's, byte for byte.
    KXCommands::SendTelegramCmd alone(m_other.get(), 49, nullptr, 3.0f);
    KXCommands::CBaseComand base(0.0f);
    EXPECT_EQ(BehaviourTest::Write([&](Ostrel::CArchive& archive) { alone.Serialize(archive); }),
              BehaviourTest::Write([&](Ostrel::CArchive& archive) { base.Serialize(archive); }));

    g_partner = m_other.get();
    CPatternRegistry::Instance().Register(kTelegramPattern, &MakeTelegramPattern, 0, -1);
    m_unit->SetCommand(CPatternRegistry::Instance().CreatePattern(kTelegramPattern, &m_level, m_unit.get(), 0));
    m_unit->Update(0.1f, 0.0f);
    auto* saved = dynamic_cast<KXPatterns::CBasePattern*>(m_unit->GetCommand());
    ASSERT_NE(saved, nullptr);
    // The step must be caught while running, since the record then asks for it to be started again
    // on loading.
    ASSERT_TRUE(saved->GetChild(0)->IsRunning());
    const std::vector<uint8_t> bytes = BehaviourTest::Write(
        [&](Ostrel::CArchive& archive) { KXPatterns::SerializeUnitPattern(archive, &m_level, m_unit.get(), saved); });
    // Dropping the pattern does not call back a telegram already posted: the delivery below still
    // brings the first 49.
    m_unit->SetCommand(nullptr);
    DeliverTelegrams();
    ASSERT_EQ(m_other->heard, std::vector<int32_t>{49});

    // The restored step runs again: its telegram, lost with the dispatcher's queue in a real load,
    // is posted anew, and the pattern goes on to its pause at the next update.
    ref_ptr<CListeningUnit> copy = AddUnit(5004);
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    // Passing no pattern makes the call read one and return it; the call above was given the
    // pattern to write.
    KXPatterns::CBasePattern* restored = KXPatterns::SerializeUnitPattern(reading, &m_level, copy.get(), nullptr);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
    copy->SetCommand(restored);
    EXPECT_EQ(restored->GetCurrentIndex(), 0);
    auto* step = dynamic_cast<KXCommands::SendTelegramCmd*>(restored->GetChild(0));
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->IsRunning());
    // The delay is not in the record, so 3.0 proves that the list was built anew by
    // MakeTelegramPattern.
    EXPECT_FLOAT_EQ(step->GetDelay(), 3.0f);
    DeliverTelegrams();
    EXPECT_EQ(m_other->heard, (std::vector<int32_t>{49, 49}));
    copy->Update(0.1f, 0.0f);
    EXPECT_EQ(restored->GetCurrentIndex(), 1);
    // TearDown knows just the fixture's two units, so this one is shut down here.
    copy->Shutdown();
    g_partner = nullptr;
}

TEST_F(WaitCommandsTest, AWaitForATelegramTakesOnlyItsIdSentToAllOrToItsUnit)
{
    constexpr int32_t kAwaited = 70;
    auto* wait = new KXCommands::WaitForTelegram(kAwaited, 10.0f);
    CTestPattern* pattern = Give({wait, new KXCommands::PauseCmd(5.0f)});
    // Right id but addressed to the other unit, then a broadcast with the wrong id: both are
    // refused and the wait goes on.
    EXPECT_FALSE(Deliver(m_other.get(), kAwaited, new CUserData(5)));
    EXPECT_FALSE(Deliver(nullptr, kAwaited + 1, new CUserData(5)));
    EXPECT_FALSE(wait->HasReceived());
    // A broadcast ends the wait; its payload is the command's result.
    EXPECT_TRUE(Deliver(nullptr, kAwaited, new CUserData(42)));
    EXPECT_TRUE(wait->HasReceived());
    EXPECT_EQ(wait->GetResult()->GetInt(), 42);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(pattern->GetCurrentIndex(), 1);
    // A received telegram leaves exit code 1, as against 0 after a time-out.
    EXPECT_EQ(pattern->TakeExitCode(), 1);

    // Addressed to the unit itself also counts.
    auto* second = new KXCommands::WaitForTelegram(kAwaited, 10.0f);
    Give({second});
    // No payload this time: the telegram counts as received without one.
    EXPECT_TRUE(Deliver(m_unit.get(), kAwaited));
    EXPECT_TRUE(second->HasReceived());
}

// The wait of 0.25 outlasts two updates of 0.1 and runs out at the third, counting the one in
// Give. It leaves 0; the first IsExitCode finds that 0 and takes it, so the second finds -1 and
// answers false.
TEST_F(WaitCommandsTest, ATimedOutWaitLeavesExitCode0WhichOnlyTheFirstReadingSees)
{
    auto* first = new KXCommands::IsExitCode();
    auto* second = new KXCommands::IsExitCode();
    // The time-out runs from construction: the pattern's first update already counts.
    CTestPattern* pattern = Give({new KXCommands::WaitForTelegram(70, 0.25f), first, second,
                                  new KXCommands::PauseCmd(5.0f)});
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(pattern->GetCurrentIndex(), 0);
    m_unit->Update(0.1f, 0.0f);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(pattern->GetCurrentIndex(), 3);
    EXPECT_TRUE(first->GetResult()->GetBool());
    EXPECT_FALSE(second->GetResult()->GetBool());
    EXPECT_EQ(pattern->TakeExitCode(), -1);
}

TEST_F(WaitCommandsTest, AnAssignedPatternReplacesTheCurrentOneWhenItsTelegramArrives)
{
    CPatternRegistry::Instance().Register(kAssignedPattern, &MakeAssigned, 0, 0);
    Give({new KXCommands::AssignPattern(kAssignedPattern), new KXCommands::PauseCmd(5.0f)});
    // The step merely posts a telegram. The factory runs at delivery, so the pattern holding the
    // step is not replaced in the middle of its own update.
    EXPECT_EQ(g_assignedMade, 0);
    DeliverTelegrams();
    EXPECT_EQ(g_assignedMade, 1);
    auto* current = dynamic_cast<KXPatterns::CBasePattern*>(m_unit->GetCommand());
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetPatternId(), kAssignedPattern);

    // An id without a factory leaves the unit without a pattern.
    Give({new KXCommands::AssignPattern(kAssignedPattern + 1), new KXCommands::PauseCmd(5.0f)});
    DeliverTelegrams();
    EXPECT_TRUE(m_unit->IsIdle());
}

// The bit number is taken modulo 32: 33 becomes 1 and gives 2, and -1 becomes 31 and gives
// 0x80000000. Without the wrap these would be shifts by an amount that C++ leaves undefined.
// Clearing bit 1 of 3 leaves 1, and clearing a bit that is not set changes nothing.
TEST_F(WaitCommandsTest, TriggerBitsWrapAt32)
{
    struct SCase {
        uint32_t before;
        int32_t bit;
        bool set;
        uint32_t after;
    };
    for (const SCase& c : {SCase{0u, 0, true, 1u}, SCase{0u, 33, true, 2u}, SCase{3u, 1, false, 1u},
                           SCase{0u, -1, true, 0x80000000u}, SCase{0u, 31, false, 0u}}) {
        CTestPattern pattern;
        pattern.SetTriggers(c.before);
        KXCommands::SetPatternTrigCmd command(c.bit, c.set);
        // The command stands in no list here, so it needs its owner before Start, as the bits it
        // changes are the owner's.
        command.SetOwner(&pattern);
        command.Start();
        EXPECT_EQ(pattern.GetTriggers(), c.after) << c.bit;
    }
}

TEST_F(WaitCommandsTest, DisablingBlocksThePatternIdAndAnIdOutsideTheSetIsIgnoredWithAWarning)
{
    Give({new KXCommands::DisableCurrentPattern(30.0f), new KXCommands::PauseCmd(5.0f)}, 12);
    EXPECT_TRUE(m_level.GetTimers().IsRunning(12));
    EXPECT_FLOAT_EQ(m_level.GetTimers().GetTimer(12)->duration, 30.0f);

    // The capture opens after the valid id 12, so the three warnings counted belong to the three
    // ids in the loop.
    OstrelTest::CLogCapture log;
    for (const int32_t id : {152, -1, 100000}) {
        Give({new KXCommands::DisableCurrentPattern(30.0f), new KXCommands::PauseCmd(5.0f)}, id);
    }
    EXPECT_EQ(log.Count("WARNING: timed state"), 3) << log.Text();
    // Goes through every timer, so an id outside the range that was wrapped or clamped onto a
    // neighbour would show up.
    for (int32_t id = 0; id < m_level.GetTimers().GetCount(); ++id) {
        EXPECT_EQ(m_level.GetTimers().IsRunning(id), id == 12) << id;
    }
}

TEST_F(WaitCommandsTest, AnAbortHoldsThePatternAndTellsTheUnitToDropIt)
{
    auto* abort = new KXCommands::Abort();
    // A pause of 0 would end at once, so if the abort let the list go on, the pattern would be
    // over within these updates.
    CTestPattern* pattern = Give({abort, new KXCommands::PauseCmd(0.0f)});
    for (int i = 0; i < 3; ++i) {
        m_unit->Update(0.1f, 0.0f);
    }
    // Read before the delivery, because the pattern may be released once the unit has handled the
    // cancel. The list of one telegram below also shows that the abort posts once, not at each
    // update.
    EXPECT_EQ(pattern->GetCurrentIndex(), 0);
    DeliverTelegrams();
    EXPECT_EQ(m_unit->heard, std::vector<int32_t>{KXObjects::ETelegramID::CANCEL_COMMAND});
}

TEST_F(WaitCommandsTest, AGoToLoopsTheListAndOneOutsideItEndsThePattern)
{
    // A go-to 0 restarts the list from its first child in the same tick.
    CTestPattern* pattern = Give({new CLoggedCommand(m_log, "a", 0.15f), new KXCommands::CGoTo(0)});
    for (int i = 0; i < 7; ++i) {
        m_unit->Update(0.1f, 0.0f);
    }
    // The command lasts about two updates, so eight in all, with the one in Give, restart it
    // several times. A lower bound is enough, and it does not depend on which update each round
    // ends in.
    EXPECT_GE(std::count(m_log.begin(), m_log.end(), "a.Start"), 3);
    EXPECT_EQ(pattern->GetCurrentIndex(), 0);
    EXPECT_FALSE(m_unit->IsIdle());

    // Past the end, or before the start, the list ends.
    for (const int32_t child : {2, 50, -1, std::numeric_limits<int32_t>::min()}) {
        Give({new CLoggedCommand(m_log, "b", 0.0f), new KXCommands::CGoTo(child)});
        m_unit->Update(0.1f, 0.0f);
        EXPECT_TRUE(m_unit->IsIdle()) << child;
    }
    // A go-to 2 skips over the child between.
    Give({new KXCommands::CGoTo(2), new CLoggedCommand(m_log, "skipped", 1.0f), new KXCommands::PauseCmd(1.0f)});
    m_unit->Update(0.1f, 0.0f);
    // The log would hold a Start even if the child had been left at once, so a count of 0 means it
    // was never entered.
    EXPECT_EQ(std::count(m_log.begin(), m_log.end(), "skipped.Start"), 0);
    EXPECT_FALSE(m_unit->IsIdle());
}

} // namespace
