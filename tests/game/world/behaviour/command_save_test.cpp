// The save chunks of commands, lists, if-commands, pattern runners and a unit's current pattern,
// written and read back, and read from damaged bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/Exception.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/behaviour/BehaviourFixtures.h"
#include "tests/support/LogCapture.h"

namespace {

using BehaviourTest::Bytes;
using BehaviourTest::CCallLog;
using BehaviourTest::CFixedCondition;
using BehaviourTest::CLoggedCommand;
using BehaviourTest::CTestPattern;
using BehaviourTest::Write;
using KXCommands::CBaseComand;
using KXCommands::CCommandList;
using KXPatterns::CBasePattern;

constexpr int32_t kScriptedId = 3;
// A pattern whose first step runs the inner pattern by its id: [run (x 1 s, y 0.4 s)].
constexpr int32_t kRunnerId = 8;
// The runner pattern refers to the inner one by this id, so both must be registered before the
// runner is used.
constexpr int32_t kInnerId = 9;
// Written straight after a record, this value reads back intact only if the reader consumed
// exactly the record's bytes.
constexpr int32_t kMarker = 0x5EEDF00D;

// The registry takes plain factory functions that receive only a level, so the log reaches them
// through this pointer. It is valid from SetUp to TearDown, and patterns may be created only in
// between.
CCallLog* g_log = nullptr;

// Timed steps, an if-command and a pattern runner: [a 0 s, b 1 s, if (then t 2 s), run (x 1 s)].
CBasePattern* MakeScriptedPattern(CKXLevel* /*level*/)
{
    // The tests address these steps by index: a is 0, b is 1, the if-command is 2 and the pattern
    // runner is 3. Loading builds the pattern anew through this factory and then lays the saved
    // state over it, so the order here must match the saved one.
    return new CTestPattern([](CTestPattern& pattern) {
        pattern.AddCommand(new CLoggedCommand(*g_log, "a", 0.0f));
        pattern.AddCommand(new CLoggedCommand(*g_log, "b", 1.0f));
        auto* thenList = new CCommandList();
        thenList->AddCommand(new CLoggedCommand(*g_log, "t", 2.0f));
        pattern.AddCommand(new KXCommands::CIfCommand(new CFixedCondition(*g_log, "if", true), thenList));
        // AddPattern wraps the given pattern in an ExecutePattern step, which is why child 3 can
        // be cast to that type. This inner pattern is handed over directly and has no registered
        // id of its own.
        pattern.AddPattern(new CTestPattern(
            [](CTestPattern& inner) { inner.AddCommand(new CLoggedCommand(*g_log, "x", 1.0f)); }));
    });
}

CBasePattern* MakeInnerPattern(CKXLevel* /*level*/)
{
    return new CTestPattern([](CTestPattern& pattern) {
        pattern.AddCommand(new CLoggedCommand(*g_log, "x", 1.0f));
        pattern.AddCommand(new CLoggedCommand(*g_log, "y", 0.4f));
    });
}

CBasePattern* MakeRunnerPattern(CKXLevel* /*level*/)
{
    return new CTestPattern(
        [](CTestPattern& pattern) { pattern.AddCommand(new KXCommands::ExecutePattern(kInnerId)); });
}

// Two units with the same setup share one log: the first runs and saves patterns, the second loads
// them, and the tests compare their state, their bytes and their log entries.
class CommandSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log = &m_log;
        // The registry is a single instance shared by the whole process, so entries left by other
        // tests are dropped first.
        CPatternRegistry::Instance().Clear();
        CPatternRegistry::Instance().Register(kScriptedId, &MakeScriptedPattern, 0, -1);
        CPatternRegistry::Instance().Register(kRunnerId, &MakeRunnerPattern, 0, -1);
        CPatternRegistry::Instance().Register(kInnerId, &MakeInnerPattern, 0, -1);
        for (Ostrel::ref_ptr<KXObjects::CKXBaseUnit>* unit : {&m_unit, &m_copy}) {
            *unit = new KXObjects::CKXBaseUnit();
            (*unit)->Init(nullptr, nullptr, 5001);
            (*unit)->SetVisible(true);
        }
    }
    void TearDown() override
    {
        // The units are shut down while the log and the registry are still in place, since
        // stopping and releasing their commands writes to the log.
        m_unit->Shutdown();
        m_copy->Shutdown();
        CPatternRegistry::Instance().Clear();
        g_log = nullptr;
    }

    // The unit's pattern after `ticks` updates of 0.4 s.
    CBasePattern* RunScripted(int ticks, int32_t id = kScriptedId)
    {
        // Creating the pattern through the registry gives it the id that the save stores and that
        // loading needs to build it again.
        m_unit->SetCommand(CPatternRegistry::Instance().CreatePattern(id, nullptr, m_unit.get(), 0));
        // With zero ticks the pattern is set but has not had an update.
        for (int tick = 0; tick < ticks; ++tick) {
            m_unit->Update(0.4f, 0.0f);
        }
        // The unit keeps the pattern; the returned pointer is good only until another command is
        // set.
        return dynamic_cast<CBasePattern*>(m_unit->GetCommand());
    }

    std::vector<uint8_t> SavePattern(KXObjects::CKXBaseUnit& unit)
    {
        auto* pattern = dynamic_cast<CBasePattern*>(unit.GetCommand());
        // One function serves both directions: it is given the pattern when writing, and null when
        // reading, where it returns the pattern it built.
        return Write([&](Ostrel::CArchive& archive) { KXPatterns::SerializeUnitPattern(archive, nullptr, &unit, pattern); });
    }

    // Reads a unit pattern into the copy; the bytes after the record must be the marker.
    CBasePattern* LoadPattern(std::vector<uint8_t> bytes, bool withMarker = true)
    {
        if (withMarker) {
            const auto* marker = reinterpret_cast<const uint8_t*>(&kMarker);
            // The bytes were taken by value, so the caller's save stays unchanged and can be
            // compared again later.
            bytes.insert(bytes.end(), marker, marker + 4);
        }
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        CBasePattern* pattern = KXPatterns::SerializeUnitPattern(archive, nullptr, m_copy.get(), nullptr);
        // A null pattern is passed on too and leaves the unit idle.
        m_copy->SetCommand(pattern);
        if (withMarker) {
            EXPECT_EQ(archive.ReadInt32(), kMarker);
        }
        return pattern;
    }

    // Declared before the units so that it is destroyed after them; their commands write to it as
    // they are released.
    CCallLog m_log;
    Ostrel::ref_ptr<KXObjects::CKXBaseUnit> m_unit;
    Ostrel::ref_ptr<KXObjects::CKXBaseUnit> m_copy;
};

// The offset of the n-th (0-based) chunk header with the id, or -1.
int FindChunk(const std::vector<uint8_t>& bytes, int32_t id, int nth)
{
    // Each byte offset is tried because single-byte fields put headers at unaligned positions,
    // which is also why the value is copied out. Any four equal bytes count as a match, in data as
    // well as in headers.
    for (size_t offset = 0; offset + 4 <= bytes.size(); ++offset) {
        int32_t value = 0;
        std::memcpy(&value, bytes.data() + offset, 4);
        // The counter goes down only on a match, as the second operand is skipped otherwise: with
        // nth = 1 the first match lowers it to 0 and the second one returns.
        if (value == id && nth-- == 0) {
            return static_cast<int>(offset);
        }
    }
    return -1;
}

TEST_F(CommandSaveTest, TheBaseRecordKeepsItsFieldsByteForByteAndAppliesTheTriggers)
{
    CBaseComand command(1.5f);
    command.Start();
    command.Update(0.5f, 0.0f);
    command.SetRunning(true);
    command.SetTriggers(5);
    command.SetResult(new KXObjects::CUserData(int32_t{7}));
    const std::vector<uint8_t> bytes = Write([&](Ostrel::CArchive& archive) { command.Serialize(archive); });

    std::vector<uint8_t> expected;
    // The width written follows the argument's type, so the braced types below matter: uint8_t{1}
    // adds one byte, int32_t{5} four.
    const auto put = [&expected](const auto& value) {
        const auto* raw = reinterpret_cast<const uint8_t*>(&value);
        expected.insert(expected.end(), raw, raw + sizeof(value));
    };
    put(int32_t{44800});
    put(int32_t{0});
    // The payload length in bytes: running flag 1, duration 4, time left 4, triggers 4, result
    // flag 1, result kind 4 and value 4 make 22.
    put(int32_t{22});
    put(uint8_t{1});
    put(1.5f);
    put(1.0f);
    put(int32_t{5});
    put(uint8_t{1});
    put(int32_t{KXObjects::CUserData::kInt});
    put(int32_t{7});
    EXPECT_EQ(bytes, expected);

    // The copy is never started, so its running flag and its 1.0 s left out of 1.5 can come only
    // from the record.
    CBaseComand copy(1.5f);
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    copy.Serialize(archive);
    EXPECT_TRUE(copy.IsRunning());
    EXPECT_FLOAT_EQ(copy.GetRemaining(), 1.0f);
    EXPECT_EQ(copy.GetTriggers(), 5u);
    EXPECT_EQ(copy.GetResult()->GetKind(), KXObjects::CUserData::kInt);
    EXPECT_EQ(copy.GetResult()->GetInt(), 7);
}

TEST_F(CommandSaveTest, APatternSavedMidListContinuesAtTheSameStepWithTheSameTimeLeft)
{
    CBasePattern* pattern = RunScripted(3);
    ASSERT_NE(pattern, nullptr);
    // Step a lasts 0 s and is over by now, so the save falls in the middle of b.
    ASSERT_EQ(pattern->GetCurrentIndex(), 1);
    const std::vector<uint8_t> saved = SavePattern(*m_unit);

    CBasePattern* restored = LoadPattern(saved);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetPatternId(), kScriptedId);
    EXPECT_EQ(restored->GetCurrentIndex(), 1);
    EXPECT_FLOAT_EQ(restored->GetChild(1)->GetRemaining(), pattern->GetChild(1)->GetRemaining());
    // Saving the copy again and comparing bytes also covers state that the getters do not reach.
    EXPECT_EQ(SavePattern(*m_copy), saved);

    // Both run on in step, through the if-command and into the pattern runner, and save alike there.
    for (int tick = 0; tick < 3; ++tick) {
        // Both units write to the same log, so it is emptied before each of them and the first
        // result is kept aside.
        m_log.clear();
        m_unit->Update(0.4f, 0.0f);
        const CCallLog original = m_log;
        m_log.clear();
        m_copy->Update(0.4f, 0.0f);
        EXPECT_EQ(m_log, original) << "tick " << tick;
    }
    EXPECT_EQ(pattern->GetCurrentIndex(), 2);
    EXPECT_EQ(SavePattern(*m_copy), SavePattern(*m_unit));
    // The limit of 20 ticks, or 8 s, is far more than the 2 s step needs and keeps a stuck pattern
    // from looping forever.
    for (int tick = 0; tick < 20 && pattern->GetCurrentIndex() < 3; ++tick) {
        m_unit->Update(0.4f, 0.0f);
    }
    // This tick goes to the runner, which stays current because its inner step lasts 1 s.
    m_unit->Update(0.4f, 0.0f);
    ASSERT_EQ(pattern->GetCurrentIndex(), 3);
    const std::vector<uint8_t> inRunner = SavePattern(*m_unit);
    // Loading replaces the copy's command, so the earlier restored pointer must not be used from
    // here on.
    CBasePattern* second = LoadPattern(inRunner);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(SavePattern(*m_copy), inRunner);
    auto* runner = dynamic_cast<KXCommands::ExecutePattern*>(second->GetChild(3));
    ASSERT_NE(runner, nullptr);
    ASSERT_NE(runner->GetPattern(), nullptr);
    EXPECT_FLOAT_EQ(runner->GetPattern()->GetChild(0)->GetRemaining(),
                    dynamic_cast<KXCommands::ExecutePattern*>(pattern->GetChild(3))->GetPattern()->GetChild(0)->GetRemaining());
}

TEST_F(CommandSaveTest, APatternSavedBeforeItsFirstUpdateRunsItsStepsOnceAfterLoading)
{
    // The unit's pattern itself before its first tick, and a pattern run by a step, saved in the
    // tick its runner started, before its own first update.
    const struct {
        int32_t id;
        int ticks;
    } cases[] = {{kScriptedId, 0}, {kRunnerId, 1}};
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.id);
        ASSERT_NE(RunScripted(entry.ticks, entry.id), nullptr);
        ASSERT_NE(LoadPattern(SavePattern(*m_unit)), nullptr);
        // Both run alike to their ends, which come in the same tick.
        for (int tick = 0; tick < 40 && !m_unit->IsIdle(); ++tick) {
            m_log.clear();
            m_unit->Update(0.4f, 0.0f);
            const CCallLog original = m_log;
            m_log.clear();
            m_copy->Update(0.4f, 0.0f);
            ASSERT_EQ(m_log, original) << "tick " << tick;
            ASSERT_EQ(m_copy->IsIdle(), m_unit->IsIdle()) << "tick " << tick;
        }
        // Tells a pattern that really ended from a loop that ran out of ticks.
        EXPECT_TRUE(m_unit->IsIdle());
    }
}

TEST_F(CommandSaveTest, AChildWhoseRecordCannotBeReadStartsFreshAndTheRestIsRestored)
{
    RunScripted(3);
    std::vector<uint8_t> saved = SavePattern(*m_unit);
    // The pattern's own record comes first, the current child's second.
    const int childRecord = FindChunk(saved, 44800, 1);
    // The search gives -1 when nothing matches, so this must hold before the offset is written to.
    ASSERT_GT(childRecord, 0);
    const int32_t otherId = 44801;
    // Only the id changes. The length stays, so the reader can step over the record it does not
    // recognise and carry on with what follows.
    std::memcpy(saved.data() + childRecord, &otherId, 4);

    CBasePattern* restored = LoadPattern(saved);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->GetCurrentIndex(), 1);
    EXPECT_TRUE(restored->GetChild(1)->IsRunning());
    // The index still comes from the list's record, but b has its full 1.0 s again because its own
    // record was not applied.
    EXPECT_FLOAT_EQ(restored->GetChild(1)->GetRemaining(), 1.0f);
}

TEST_F(CommandSaveTest, AnInvalidChildIndexStillLeavesTheListAtItsEnd)
{
    CCallLog log;
    CCommandList list;
    list.AddCommand(new CLoggedCommand(log, "a", 1.0f));
    list.AddCommand(new CLoggedCommand(log, "b", 1.0f));
    list.Update(0.1f, 0.0f);
    std::vector<uint8_t> bytes = Write([&](Ostrel::CArchive& archive) { list.Serialize(archive); });
    // The index follows the list record's header and its finished byte.
    const int index = FindChunk(bytes, CCommandList::kChunkId, 0) + Ostrel::CFileChunk::HEADER_SIZE + 1;
    // The list has two children, so valid positions end well below 7.
    const int32_t outside = 7;
    std::memcpy(bytes.data() + index, &outside, 4);
    const auto* marker = reinterpret_cast<const uint8_t*>(&kMarker);
    bytes.insert(bytes.end(), marker, marker + 4);

    CCommandList copy;
    // The record holds the state of the children, not the children themselves, so the copy needs
    // the same ones before it reads.
    copy.AddCommand(new CLoggedCommand(log, "a", 1.0f));
    copy.AddCommand(new CLoggedCommand(log, "b", 1.0f));
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    EXPECT_NO_THROW(copy.Serialize(archive));
    EXPECT_EQ(archive.ReadInt32(), kMarker);
    EXPECT_TRUE(copy.IsAtEnd());
    // At its end the list has no child to run, so an update returns false at once.
    EXPECT_FALSE(copy.Update(0.1f, 0.0f));
}

TEST_F(CommandSaveTest, StoredIdsWithoutAPatternLeaveTheUnitIdle)
{
    OstrelTest::CLogCapture capture;
    // Only the ids 3, 8 and 9 are registered, so none of these leads to a factory.
    for (const int32_t id : {0, -1, 152, 1000000, 5}) {
        const std::vector<uint8_t> bytes = Write([&](Ostrel::CArchive& archive) {
            KXCommands::ChunkIO::BeginPlain(archive, 44821);
            const uint8_t present = 1;
            archive.Write(&present, 1);
            // SerializeInt reads or writes through a reference, so the constant id needs a
            // modifiable copy.
            int32_t stored = id;
            archive.SerializeInt(stored);
            KXCommands::SerializeCommandObjects(archive, nullptr);
            {
                // State for a pattern that cannot be built still has to be skipped: the marker
                // check in LoadPattern fails if these bytes are left unread. The braces end this
                // nested chunk before the outer one is closed.
                Ostrel::CFileChunkEx state(archive, 44822, 0);
                int32_t junk = 123;
                archive.SerializeInt(junk);
            }
            archive.EndChunk();
        });
        EXPECT_EQ(LoadPattern(bytes), nullptr) << id;
        EXPECT_TRUE(m_copy->IsIdle()) << id;
    }
    EXPECT_EQ(capture.Count("WARNING: "), 3);
}

TEST_F(CommandSaveTest, ObjectCountsThatCannotFitTheirChunkArePassedOver)
{
    // The chunk holds just the presence byte and the count, with no objects behind them. The
    // reader must neither take a negative count as a size nor read on past the chunk for 1000
    // entries; the marker must come next.
    for (const int32_t count : {-1, INT32_MIN, 1000}) {
        std::vector<uint8_t> bytes = Write([&](Ostrel::CArchive& archive) {
            Ostrel::CFileChunkEx chunk(archive, 44859, 0);
            const uint8_t present = 1;
            archive.Write(&present, 1);
            int32_t stored = count;
            archive.SerializeInt(stored);
        });
        const auto* marker = reinterpret_cast<const uint8_t*>(&kMarker);
        bytes.insert(bytes.end(), marker, marker + 4);
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        EXPECT_NO_THROW(KXCommands::SerializeCommandObjects(archive, nullptr)) << count;
        EXPECT_EQ(archive.ReadInt32(), kMarker) << count;
    }
}

TEST_F(CommandSaveTest, EveryCutOfASaveReadsToADefinedEnd)
{
    RunScripted(12);
    const std::vector<uint8_t> saved = SavePattern(*m_unit);
    // Lengths run from 0 to one byte short of the whole save, so a cut falls inside each field and
    // between them.
    for (size_t length = 0; length < saved.size(); ++length) {
        const std::vector<uint8_t> cut(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(length));
        try {
            // No marker is added, as a cut record has no known end to line it up with. Either a
            // normal return or a CException is accepted; another exception type would fail the
            // test.
            LoadPattern(cut, false);
        } catch (const Ostrel::CException&) {
        }
        // A throw leaves LoadPattern before it sets the command, so the copy is cleared here for
        // both outcomes and each cut begins with an idle unit.
        m_copy->SetCommand(nullptr);
    }
}

} // namespace
