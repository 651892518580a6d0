// A villager of the level ordered to a registered pattern by telegram, saved in the middle of the
// pattern's list and brought back into another level.
#include <gtest/gtest.h>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/behaviour/BehaviourFixtures.h"

namespace {

using BehaviourTest::CCallLog;
using BehaviourTest::CFixedCondition;
using BehaviourTest::CLoggedCommand;
using BehaviourTest::CTestPattern;

// Orders a villager to a pattern by telegram, saves it midway and loads it into a second level,
// checking that it goes on at the same step. SetUp registers MakeOrderedPattern under number 3,
// and that factory builds the pattern both when the order arrives and when the save is read. The
// steps write what they do to the log this pointer leads to, so it must be set before a factory
// runs. It is a global because the factory is registered as a plain function and cannot carry the
// log itself.
CCallLog* g_steps = nullptr;

// Timed steps, an if-command and a pattern runner.
KXPatterns::CBasePattern* MakeOrderedPattern(CKXLevel* /*level*/)
{
    // Top-level indexes are 0 for the walk, 1 for the if-command and 2 for the pattern runner.
    return new CTestPattern([](CTestPattern& pattern) {
        pattern.AddCommand(new CLoggedCommand(*g_steps, "walk", 1.0f));
        auto* thenList = new KXCommands::CCommandList();
        thenList->AddCommand(new CLoggedCommand(*g_steps, "work", 1.5f));
        // The condition is fixed to true, so the work step is reached on each run.
        pattern.AddCommand(new KXCommands::CIfCommand(new CFixedCondition(*g_steps, "able", true), thenList));
        pattern.AddPattern(
            new CTestPattern([](CTestPattern& inner) { inner.AddCommand(new CLoggedCommand(*g_steps, "rest", 1.0f)); }));
    });
}

class VillagerOrderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_steps = &m_steps;
        CPatternRegistry::Instance().Clear();
        RegisterAllPatterns();
        // Comes after RegisterAllPatterns so that number 3 ends up with the factory of this test.
        CPatternRegistry::Instance().Register(3, &MakeOrderedPattern, 0, -1);
    }
    void TearDown() override
    {
        // The registry is emptied before the pointer is cleared, so no registered factory is left
        // that would follow a null log.
        CPatternRegistry::Instance().Clear();
        g_steps = nullptr;
    }

    static Ostrel::ref_ptr<CKXUnit> AddVillager(CKXLevel& level)
    {
        Ostrel::ref_ptr<CKXUnit> villager(new CKXUnit(&level));
        villager->Init(&level, nullptr, 5001);
        villager->SetVisible(true);
        level.AddObject(villager);
        return villager;
    }

    static std::vector<uint8_t> Save(KXObjects::CKXBaseUnit& villager)
    {
        Ostrel::CMemoryFile file;
        Ostrel::CArchive archive(file, true);
        villager.Serialize(archive);
        // Copies the bytes into the returned vector before the memory file goes out of scope. The
        // braces hold two pointers, which selects the range constructor.
        return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
    }

    static void Load(KXObjects::CKXBaseUnit& villager, const std::vector<uint8_t>& bytes)
    {
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive archive(file, false);
        villager.Serialize(archive);
    }

    CCallLog m_steps;
};

TEST_F(VillagerOrderTest, AnOrderedVillagerSavedMidListGoesOnAtTheSameStep)
{
    CKXLevel level(nullptr, nullptr);
    const Ostrel::ref_ptr<CKXUnit> villager = AddVillager(level);
    level.PostTelegram(nullptr, villager.get(), KXObjects::ETelegramID::ASSIGN_PATTERN,
                       new KXObjects::CUserDataEx<EPatternID::EPatternID>(static_cast<EPatternID::EPatternID>(3)), 0.0f);
    // A delay of 0 does not mean delivery at once: the villager stays idle until the dispatcher's
    // update hands the telegram over.
    EXPECT_TRUE(villager->IsIdle());
    level.GetTelegramDispatcher().Update(level.GetGameTime(), 0.1f);
    auto* pattern = dynamic_cast<KXPatterns::CBasePattern*>(villager->GetCommand());
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetPatternId(), 3);

    // Into the if-command's work step, a quarter second done.
    for (int tick = 0; tick < 7; ++tick) {
        static_cast<KXObjects::CKXBaseUnit&>(*villager).Update(0.25f, 0.0f);
    }
    // Makes sure the save is really taken inside the if-command; at another index the counts below
    // would mean nothing.
    ASSERT_EQ(pattern->GetCurrentIndex(), 1);
    const std::vector<uint8_t> saved = Save(*villager);
    villager->Shutdown();

    CKXLevel next(nullptr, nullptr);
    const Ostrel::ref_ptr<CKXUnit> restored(new CKXUnit(&next));
    // Set up in its new level but given no command, so the pattern found after loading comes from
    // the save.
    restored->Init(&next, nullptr, 5001);
    Load(*restored, saved);
    EXPECT_EQ(restored->GetId(), 5001);
    auto* again = dynamic_cast<KXPatterns::CBasePattern*>(restored->GetCommand());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetCurrentIndex(), 1);
    // Saving right after loading gives the same bytes, so nothing the archive holds was lost or
    // changed on the way.
    EXPECT_EQ(Save(*restored), saved);

    // What is left: the work step's 1.25 s, then the rest inside the runner.
    m_steps.clear();
    int ticks = 0;
    // About 1.25 + 1.0 s remain, roughly nine ticks of 0.25 s, so 20 leaves room and still stops a
    // pattern that hangs.
    while (!restored->IsIdle() && ticks < 20) {
        static_cast<KXObjects::CKXBaseUnit&>(*restored).Update(0.25f, 0.0f);
        ++ticks;
    }
    // 1.25 s in ticks of 0.25 s are five updates. A work step begun anew would need six, and a
    // list begun anew would also log a start of the walk.
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "work.Update=1"), 5);
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "rest.Start"), 1);
    EXPECT_EQ(std::count(m_steps.begin(), m_steps.end(), "walk.Start"), 0);
    restored->Shutdown();
}

// Waiting is not carried over: the loaded villager is idle. The second save is therefore compared
// with a third one made after reading it back, and not with the first.
TEST_F(VillagerOrderTest, AVillagerSavedWaitingComesBackIdleAndSavesAlike)
{
    CKXLevel level(nullptr, nullptr);
    const Ostrel::ref_ptr<CKXUnit> villager = AddVillager(level);
    villager->SetCommand(new KXPatterns::WaitingPtr(3, 300.0f));
    const std::vector<uint8_t> first = Save(*villager);
    villager->Shutdown();

    CKXLevel next(nullptr, nullptr);
    const Ostrel::ref_ptr<CKXUnit> restored(new CKXUnit(&next));
    restored->Init(&next, nullptr, 5001);
    Load(*restored, first);
    EXPECT_TRUE(restored->IsIdle());
    const std::vector<uint8_t> second = Save(*restored);
    Load(*restored, second);
    EXPECT_EQ(Save(*restored), second);
    restored->Shutdown();
}

} // namespace
