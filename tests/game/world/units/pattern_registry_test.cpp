// The pattern registry: its table, creation by id and by skill, and the ids it refuses.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/level/FoodItems.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/support/LogCapture.h"

namespace {

using KXPatterns::CBasePattern;

// Ids in the order their factories were asked. It is a global because the factories are plain
// function pointers and cannot carry state; SetUp empties it.
std::vector<int32_t> g_created;

// A factory is not told its id, so this one reads the registry's current id, which must therefore
// be set before the factory is called. Returning null makes a search by skill go on to the next
// entry, so one search records every candidate.
CBasePattern* RecordAndDecline(CKXLevel* /*level*/)
{
    g_created.push_back(CPatternRegistry::Instance().GetCurrentId());
    return nullptr;
}

// A pattern that names its own id, as the orange harvest does.
CBasePattern* MakeOwnIdPattern(CKXLevel* /*level*/)
{
    return new CBasePattern(EPatternID::PATTERN_ORANGE_HARVEST);
}

CBasePattern* MakePlainPattern(CKXLevel* /*level*/)
{
    // Id 0 means the pattern has no id yet, which leaves it to the registry to fill in.
    return new CBasePattern(0);
}

class PatternRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_created.clear();
        InitFoodSkillTables(GetFoodTables(), nullptr);
        // The registry is one shared instance, so rows replaced by an earlier test must go before
        // the standard ones are registered.
        CPatternRegistry::Instance().Clear();
        RegisterAllPatterns();
    }
    void TearDown() override { CPatternRegistry::Instance().Clear(); }

    CPatternRegistry& Registry() { return CPatternRegistry::Instance(); }
};

TEST_F(PatternRegistryTest, TheTableHoldsEveryRowWithItsWorkAndSkill)
{
    struct SCase {
        int32_t id;
        int32_t work;
        int32_t skill;
    };
    // Columns are id, work flag and skill; -1 stands for no skill, so {9, 1, 20} is a work row
    // found under skill 20.
    const SCase cases[] = {
        {1, 0, -1},  {9, 1, 20},  {15, 1, -1},  {17, 0, 1},   {20, 1, 1},   {62, 1, 10}, {63, 1, 19},
        {64, 1, 18}, {65, 1, 7},  {69, 1, 2},   {70, 1, -1},  {99, 0, -1},  {127, 1, 14}, {151, 0, -1},
    };
    for (const SCase& test : cases) {
        const CPatternRegistry::SEntry* entry = Registry().GetEntry(test.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->id, test.id);
        EXPECT_EQ(entry->workFlag, test.work) << test.id;
        EXPECT_EQ(entry->skill, test.skill) << test.id;
    }
    // Ids inside the table that have no row. Their entries hold id 0, which is why 0 itself counts
    // as empty.
    const std::set<int32_t> empty = {0,  3,  4,  5,  6,  7,  8,  10, 11,  12,  13,  14,  21,  28,  30,  41,  42,
                                     54, 60, 66, 73, 74, 78, 80, 84, 88, 94,  96,  97,  98,  104, 111, 115, 126,
                                     129, 130, 132, 135, 136, 144};
    int filled = 0;
    for (int32_t id = 0; id < CPatternRegistry::kEntryCount; ++id) {
        const bool isEmpty = Registry().GetEntry(id)->id == 0;
        EXPECT_EQ(isEmpty, empty.count(id) == 1) << id;
        filled += isEmpty ? 0 : 1;
    }
    // Two rows sharing an id would fill one entry, leaving this count below the number of rows.
    EXPECT_EQ(static_cast<size_t>(filled), GetPatternRows().size());
    EXPECT_STREQ(GetPatternIdName(70), "PATTERN_ORANGE_HARVEST_ANY");
    EXPECT_EQ(GetPatternIdName(3), nullptr);
}

TEST_F(PatternRegistryTest, IdsWithoutAPatternGiveNone)
{
    OstrelTest::CLogCapture capture;
    // 15, 17 and 18 have rows and 3 and 0 have none, yet all five decline without a warning.
    for (const int32_t id : {15, 17, 18, 3, 0}) {
        EXPECT_EQ(Registry().CreatePattern(id, nullptr, nullptr, 0), nullptr) << id;
    }
    EXPECT_EQ(capture.Count("WARNING: "), 0);
    for (const int32_t id : {-1, 152, 1000000}) {
        EXPECT_EQ(Registry().CreatePattern(id, nullptr, nullptr, 0), nullptr) << id;
    }
    EXPECT_EQ(capture.Count("WARNING: "), 3);
    // Neither 0 nor the ids outside the table replace the current id, so it stays at 3 from the
    // first loop.
    EXPECT_EQ(Registry().GetCurrentId(), 3);
}

TEST_F(PatternRegistryTest, TheIdIsFilledInOnlyWhenThePatternHasNone)
{
    Registry().Register(70, &MakeOwnIdPattern, 1, -1);
    Registry().Register(72, &MakePlainPattern, 1, -1);
    CBasePattern* own = Registry().CreatePattern(70, nullptr, nullptr, 0);
    CBasePattern* plain = Registry().CreatePattern(72, nullptr, nullptr, 0);
    ASSERT_NE(own, nullptr);
    ASSERT_NE(plain, nullptr);
    // Registered under 70, the pattern keeps the 69 it was built with, while the plain one goes
    // from 0 to 72.
    EXPECT_EQ(own->GetPatternId(), 69);
    EXPECT_EQ(plain->GetPatternId(), 72);
    EXPECT_EQ(own->GetPatternUnit(), nullptr);
    // The created patterns are held by raw pointer, so the test gives up its references by hand.
    own->Release();
    plain->Release();
}

TEST_F(PatternRegistryTest, BySkillTheEntriesAreTriedInIdOrder)
{
    for (int32_t id = 0; id < CPatternRegistry::kEntryCount; ++id) {
        CPatternRegistry::SEntry* entry = Registry().GetEntry(id);
        if (entry->id != 0) {
            // Only the factory is swapped; id and skill stay, so the search still picks its
            // candidates from the real table.
            entry->factory = &RecordAndDecline;
        }
    }
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> unit(new KXObjects::CKXBaseUnit());
    EXPECT_EQ(Registry().CreatePatternBySkill(20, unit.get()), nullptr);
    EXPECT_EQ(g_created, (std::vector<int32_t>{9, 52, 53, 55, 56, 57, 58, 59}));
    EXPECT_EQ(Registry().GetCurrentFlag(), 1);
}

TEST_F(PatternRegistryTest, ClearEmptiesTheTableUntilItIsFilledAgain)
{
    // The standard row 18 gives no pattern anyway, so a factory that does is registered first;
    // only then does the null below show that Clear removed it.
    Registry().Register(18, &MakePlainPattern, 1, 1);
    Registry().Clear();
    EXPECT_EQ(Registry().CreatePattern(18, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(Registry().GetEntry(18)->skill, -1);
    RegisterAllPatterns();
    EXPECT_EQ(Registry().GetEntry(18)->id, 18);
}

} // namespace
