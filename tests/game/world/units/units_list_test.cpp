// The units list as the level's registry fills it: units by id in the order entered, iteration
// while units go, the living count and its save chunk.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXObjects::IGameObject;
using Ostrel::ref_ptr;

class CUnit final : public IGameObject {
public:
    CUnit(int32_t id, int32_t kind)
    {
        SetId(id);
        SetKind(kind);
    }
};

std::vector<int32_t> Walk(CKXUnitsList& units)
{
    std::vector<int32_t> ids;
    for (ref_ptr<IGameObject> unit = units.GetFirst(); unit != nullptr; unit = units.GetNext()) {
        ids.push_back(unit->GetId());
    }
    return ids;
}

TEST(UnitsListTest, TheLevelEntersAndRemovesOnlyUnitIds)
{
    CKXLevel level(nullptr, nullptr);
    CKXUnitsList& units = *level.GetUnitsList();
    for (const int32_t id : {5005, 5001, 7002, 5999, 130}) {
        level.AddObject(ref_ptr<IGameObject>(new CUnit(id, IGameObject::KIND_UNIT)));
    }
    EXPECT_EQ(units.GetCount(), 3);
    EXPECT_EQ(Walk(units), (std::vector<int32_t>{5005, 5001, 5999}));
    EXPECT_TRUE(CKXUnitsList::IsUnitId(5001));
    EXPECT_FALSE(CKXUnitsList::IsUnitId(5000));
    EXPECT_FALSE(CKXUnitsList::IsUnitId(6000));

    // Removing the unit under the cursor keeps the walk on the next one.
    EXPECT_EQ(units.GetFirst()->GetId(), 5005);
    level.UnregisterObject(level.FindObjectByID(5005));
    EXPECT_EQ(units.GetNext()->GetId(), 5001);
    EXPECT_EQ(units.GetNext()->GetId(), 5999);
    EXPECT_EQ(units.GetNext(), nullptr);
    EXPECT_EQ(units.GetNext(), nullptr);
}

// A walk in which, after the unit at one step was handed out, one unit goes (by RemoveUnit or by
// Refresh, as a telegram delivered during a decision may cause): every unit still present is
// visited once, in order; a unit already visited is not visited again.
TEST(UnitsListTest, AWalkSurvivesRemovalOfAnyUnitAtAnyStep)
{
    constexpr int32_t kCount = 5;
    for (const bool byRefresh : {false, true}) {
        for (int32_t step = 0; step < kCount; ++step) {
            for (int32_t victim = 0; victim < kCount; ++victim) {
                SCOPED_TRACE(testing::Message() << "refresh " << byRefresh << " step " << step << " victim " << victim);
                CKXUnitsList units(nullptr);
                std::vector<ref_ptr<CUnit>> all;
                for (int32_t i = 0; i < kCount; ++i) {
                    all.emplace_back(new CUnit(5001 + i, IGameObject::KIND_UNIT));
                    units.AddUnit(all.back().get());
                }
                std::vector<int32_t> seen;
                int32_t at = 0;
                for (ref_ptr<IGameObject> unit = units.GetFirst(); unit != nullptr; unit = units.GetNext(), ++at) {
                    seen.push_back(unit->GetId());
                    if (at == step) {
                        if (byRefresh) {
                            all[static_cast<size_t>(victim)]->SetPendingRemoval(true);
                            units.Refresh();
                        } else {
                            units.RemoveUnit(all[static_cast<size_t>(victim)].get());
                        }
                    }
                }
                std::vector<int32_t> expected;
                for (int32_t i = 0; i < kCount; ++i) {
                    if (i <= step || i != victim) {
                        expected.push_back(5001 + i);
                    }
                }
                EXPECT_EQ(seen, expected);
                EXPECT_EQ(units.GetCount(), kCount - 1);
            }
        }
    }
}

TEST(UnitsListTest, AWalkReachesUnitsAddedMeanwhileAndStopsAtTheEnd)
{
    CKXUnitsList units(nullptr);
    const ref_ptr<CUnit> a(new CUnit(5001, IGameObject::KIND_UNIT));
    const ref_ptr<CUnit> b(new CUnit(5002, IGameObject::KIND_UNIT));
    EXPECT_EQ(units.GetFirst(), nullptr);
    EXPECT_EQ(units.GetNext(), nullptr);
    units.AddUnit(a.get());
    EXPECT_EQ(units.GetFirst(), a);
    units.AddUnit(b.get());
    EXPECT_EQ(units.GetNext(), b);
    EXPECT_EQ(units.GetNext(), nullptr);
    // Everything goes in the middle of a walk; the walk ends.
    EXPECT_EQ(units.GetFirst(), a);
    units.Clear();
    EXPECT_EQ(units.GetNext(), nullptr);
}

TEST(UnitsListTest, RefreshDropsUnitsPendingRemovalAndCountsVillagersButNotCustomers)
{
    CKXUnitsList units(nullptr);
    const ref_ptr<CUnit> villager(new CUnit(5001, IGameObject::KIND_UNIT));
    const ref_ptr<CUnit> customer(new CUnit(5002, IGameObject::KIND_CUSTOMER));
    const ref_ptr<CUnit> leaving(new CUnit(5003, IGameObject::KIND_UNIT));
    for (IGameObject* unit : {villager.get(), customer.get(), leaving.get()}) {
        units.AddUnit(unit);
    }
    // The same id again replaces the entry.
    const ref_ptr<CUnit> replacement(new CUnit(5001, IGameObject::KIND_UNIT));
    units.AddUnit(replacement.get());
    EXPECT_EQ(units.GetFirst(), replacement);
    leaving->SetPendingRemoval(true);
    units.Refresh();
    EXPECT_EQ(units.GetCount(), 2);
    EXPECT_EQ(units.GetLivingCount(), 1);
}

TEST(UnitsListTest, TheSaveChunkHoldsTheSortTypeTheLivingCountAndTheListSortMode)
{
    CKXUnitsList units(nullptr);
    const ref_ptr<CUnit> villager(new CUnit(5001, IGameObject::KIND_UNIT));
    units.AddUnit(villager.get());
    units.Refresh();
    units.SetListSortMode(6);
    Ostrel::CMemoryFile file;
    {
        Ostrel::CArchive archive(file, true);
        units.Serialize(archive);
    }
    const std::vector<uint8_t> expected = {0xAA, 0xCC, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(file.GetBuffer(), file.GetBuffer() + file.GetSize()), expected);

    CKXUnitsList read(nullptr);
    Ostrel::CMemoryFile in(expected.data(), static_cast<int>(expected.size()));
    Ostrel::CArchive archive(in, false);
    read.Serialize(archive);
    EXPECT_EQ(read.GetLivingCount(), 1);
    EXPECT_EQ(read.GetListSortMode(), 6);

    std::vector<uint8_t> foreign = expected;
    foreign[0] = 0xAB;
    Ostrel::CMemoryFile foreignFile(foreign.data(), static_cast<int>(foreign.size()));
    Ostrel::CArchive foreignArchive(foreignFile, false);
    EXPECT_NE(OstrelTest::Thrown([&] { read.Serialize(foreignArchive); }), "(none)");
}

} // namespace
