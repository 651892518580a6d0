// Resting on a bench: the seat, its hold and the save chunk of the rest step; and the customer's
// steps at the market.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "game/world/behaviour/commands/RestCommands.h"
#include "game/world/decor/KXBench.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CVillagerCommandTest;
using KXObjects::CKXBench;
using Ostrel::ref_ptr;

class BenchTest : public CVillagerCommandTest {
protected:
    ref_ptr<CKXBench> AddBench(int32_t id)
    {
        ref_ptr<CKXBench> bench(new CKXBench());
        bench->Init(&m_level, nullptr, id);
        m_level.AddObject(bench);
        m_objects.push_back(bench);
        return bench;
    }
};

TEST_F(BenchTest, TheHoldKeepsOtherUnitsOffForThirtySecondsOrUntilItsHolderIsGone)
{
    const ref_ptr<CKXBench> bench = AddBench(800);
    const ref_ptr<CKXUnit> other = MakeVillager(5002);
    EXPECT_TRUE(bench->Reserve(m_unit.get()));
    EXPECT_TRUE(bench->Reserve(m_unit.get()));
    EXPECT_FALSE(bench->Reserve(other.get()));
    bench->Update(29.0f, 0.0f);
    EXPECT_FALSE(bench->Reserve(other.get()));
    bench->Update(1.5f, 0.0f);
    EXPECT_TRUE(bench->Reserve(other.get()));
    EXPECT_EQ(bench->GetHolderId(), 5002);

    // The holder leaves the level: the bench is free before the hold runs out.
    other->SetPendingRemoval(true);
    EXPECT_TRUE(bench->Reserve(m_unit.get()));
    EXPECT_FALSE(bench->Reserve(nullptr));
}

TEST_F(BenchTest, RestingRunsSpellsOfThePeriodUntilRestedOrTheBenchIsLost)
{
    enum ELoss { NONE, TAKEN, REMOVED };
    const struct {
        float period;
        float dt;
        float tired;
        float restedAfter;
        ELoss loss;
        int running;
    } cases[] = {
        {5.0f, 1.0f, 0.9f, 0.0f, NONE, 4},
        {5.0f, 0.4f, 0.9f, 0.0f, NONE, 12},
        // Rested during the second spell: up at its end.
        {5.0f, 1.0f, 0.5f, 7.0f, NONE, 9},
        // Lost after the third update: the fourth ends the step.
        {5.0f, 1.0f, 0.5f, 0.0f, TAKEN, 3},
        {5.0f, 1.0f, 0.5f, 0.0f, REMOVED, 3},
        // A period of 0 looks at the need every update.
        {0.0f, 1.0f, 0.9f, 0.0f, NONE, 0},
    };
    int32_t id = 810;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " " << c.dt << " " << c.tired << " " << c.loss);
        const ref_ptr<CKXBench> bench = AddBench(++id);
        const ref_ptr<CKXUnit> other = MakeVillager(6000 + id);
        m_unit->SetShownNeed(EUnitNeed::TIRED, c.tired);
        auto* seat = Own(new KXCommands::CmdBenchSeat(bench.get(), c.period));
        seat->Start();
        EXPECT_EQ(bench->GetSeatedId(), m_unit->GetId());
        int running = 0;
        float elapsed = 0.0f;
        while (running < 100 && seat->Update(c.dt, 0.0f)) {
            ++running;
            elapsed += c.dt;
            if (c.restedAfter > 0.0f && elapsed >= c.restedAfter) {
                m_unit->SetShownNeed(EUnitNeed::TIRED, 0.85f);
            }
            if (running == 3 && c.loss == TAKEN) {
                EXPECT_TRUE(bench->SitDown(other.get()));
                EXPECT_EQ(bench->GetSeatedId(), other->GetId());
            }
            if (running == 3 && c.loss == REMOVED) {
                bench->SetPendingRemoval(true);
            }
        }
        EXPECT_EQ(running, c.running);
        std::vector<int32_t> used;
        seat->CollectUsedObjects(used);
        EXPECT_EQ(used, c.loss == REMOVED ? std::vector<int32_t>{} : std::vector<int32_t>{id});
        seat->Stop();
        // Standing up leaves a seat taken by another unit to it.
        EXPECT_EQ(bench->GetSeatedId(), c.loss == TAKEN ? other->GetId() : (c.loss == REMOVED ? m_unit->GetId() : 0));
    }
}

TEST_F(BenchTest, TheRestStateRoundTripsAndABenchMissingOnReadingThrows)
{
    const ref_ptr<CKXBench> bench = AddBench(820);
    auto* seat = Own(new KXCommands::CmdBenchSeat(bench.get(), 5.0f));
    seat->Start();
    seat->Update(1.5f, 0.0f);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { seat->Serialize(archive); });

    const struct {
        bool benchThere;
    } cases[] = {{true}, {false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.benchThere);
        bench->SetPendingRemoval(!c.benchThere);
        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive reading(file, false);
        auto* read = Own(new KXCommands::CmdBenchSeat(nullptr, 5.0f));
        read->Start();
        if (c.benchThere) {
            ASSERT_NO_THROW(read->Serialize(reading));
            EXPECT_FLOAT_EQ(read->GetTimer(), 3.5f);
            EXPECT_EQ(read->GetBench(), bench.get());
            EXPECT_TRUE(read->Update(1.0f, 0.0f));
        } else {
            EXPECT_THROW(read->Serialize(reading), Ostrel::CException);
            EXPECT_EQ(read->GetBench(), nullptr);
            EXPECT_FALSE(read->Update(1.0f, 0.0f));
        }
    }
}

TEST_F(BenchTest, AListReadWithTheSavedBenchGoneKeepsItsFreshRestStep)
{
    const ref_ptr<CKXBench> saved = AddBench(830);
    const ref_ptr<CKXBench> fresh = AddBench(831);
    auto* list = Own(new KXCommands::CCommandList());
    list->AddCommand(new KXCommands::CmdBenchSeat(saved.get(), 5.0f));
    list->Start();
    list->Update(2.0f, 0.0f);
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { list->Serialize(archive); });

    saved->SetPendingRemoval(true);
    auto* readList = Own(new KXCommands::CCommandList());
    auto* seat = new KXCommands::CmdBenchSeat(fresh.get(), 5.0f);
    readList->AddCommand(seat);
    readList->Start();
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    ASSERT_NO_THROW(readList->Serialize(reading));
    EXPECT_EQ(file.Tell(), static_cast<int>(bytes.size()));
    EXPECT_EQ(seat->GetBench(), fresh.get());
    EXPECT_FLOAT_EQ(seat->GetTimer(), 5.0f);
    EXPECT_TRUE(readList->Update(1.0f, 0.0f));
    EXPECT_EQ(fresh->GetSeatedId(), m_unit->GetId());
}

} // namespace
