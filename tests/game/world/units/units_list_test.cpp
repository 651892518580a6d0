// The units list as the level's registry fills it: units by id in the order entered, iteration
// while units go, the living count and its save chunk.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Random.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/VillagerLooks.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::IGameObject;
using Ostrel::ref_ptr;

// A bare game object with just an id and a kind, enough for the list to hold, walk and count it
// without a level, a pattern or drawn genes.
class CUnit final : public IGameObject {
public:
    CUnit(int32_t id, int32_t kind)
    {
        SetId(id);
        SetKind(kind);
    }
    // The bounds are a box reaching 2 pixels to each side of the point: x 1000 gives 998 to 1002.
    // All such boxes are the same size, so the distance between two of them equals the distance
    // between their points, which lets the talk partner cases state plain coordinates.
    CUnit(int32_t id, int32_t kind, int32_t x, int32_t y) : CUnit(id, kind)
    {
        SetHoverAble(true);
        SetBounds({x - 2, y - 2, x + 2, y + 2});
    }
};

// A null entry becomes 0, which no unit in these tests has as its id, so a null shows up as a
// readable mismatch instead of a crash.
std::vector<int32_t> Ids(const std::vector<ref_ptr<IGameObject>>& units)
{
    std::vector<int32_t> ids;
    for (const ref_ptr<IGameObject>& unit : units) {
        ids.push_back(unit != nullptr ? unit->GetId() : 0);
    }
    return ids;
}

// The shared generator's state, restored when the test ends.
class CSavedRandom {
public:
    // The generator is copied whole, so the restore brings back its position in the sequence and
    // not only a seed. Tests that seed the shared generator declare one of these first, so later
    // tests see the sequence they would have seen anyway.
    CSavedRandom() : m_saved(Ostrel::GetRandomGenerator()) {}
    ~CSavedRandom() { Ostrel::GetRandomGenerator() = m_saved; }
    // A copy would restore the same state a second time at its own end, undoing draws made in
    // between.
    CSavedRandom(const CSavedRandom&) = delete;
    CSavedRandom& operator=(const CSavedRandom&) = delete;

private:
    Ostrel::CRandomGenerator m_saved;
};

// Moves the shared generator on until its next draw, masked to 7 bits, is the value.
void SetNextDraw(uint32_t masked)
{
    Ostrel::CRandomGenerator& random = Ostrel::GetRandomGenerator();
    // The fixed seed makes the search repeatable: the same masked value leaves the generator in
    // the same state on each run.
    random.Seed(7);
    for (int step = 0; step < 100000; ++step) {
        // The draw is tried on a copy, so on a match the shared generator still stands just before
        // the wanted value and the code under test draws it. Without a match the real generator
        // moves on by one and the next value is tried.
        Ostrel::CRandomGenerator probe = random;
        if ((probe.Next() & 127u) == masked) {
            return;
        }
        random.Next();
    }
    // FAIL returns from this helper alone. The calling test is marked as failed but runs on with
    // whatever the generator gives next.
    FAIL() << "no draw of " << masked;
}

// Walks with the list's own cursor, so it restarts any walk already under way on that list, and
// leaves the cursor at the end.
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
    // The ids are out of order on purpose, to show that a walk follows the order of entry and not
    // the ids. 7002 and 130 go into the level as well but lie outside the unit range, so three of
    // the five reach the list.
    for (const int32_t id : {5005, 5001, 7002, 5999, 130}) {
        level.AddObject(ref_ptr<IGameObject>(new CUnit(id, IGameObject::KIND_UNIT)));
    }
    EXPECT_EQ(units.GetCount(), 3);
    EXPECT_EQ(Walk(units), (std::vector<int32_t>{5005, 5001, 5999}));
    // Both ends are checked just outside the range: 5000 and 6000 are refused. 5999 passes, as the
    // walk above shows, although the id search in the registry tests never hands it out.
    EXPECT_TRUE(CKXUnitsList::IsUnitId(5001));
    EXPECT_FALSE(CKXUnitsList::IsUnitId(5000));
    EXPECT_FALSE(CKXUnitsList::IsUnitId(6000));

    // Removing the unit under the cursor keeps the walk on the next one.
    EXPECT_EQ(units.GetFirst()->GetId(), 5005);
    // The unit is removed through the level, so this also checks that the level passes the removal
    // on to its list.
    level.UnregisterObject(level.FindObjectByID(5005));
    EXPECT_EQ(units.GetNext()->GetId(), 5001);
    EXPECT_EQ(units.GetNext()->GetId(), 5999);
    // Asked twice, because a finished walk must stay finished and not start over at the first
    // unit.
    EXPECT_EQ(units.GetNext(), nullptr);
    EXPECT_EQ(units.GetNext(), nullptr);
}

// A walk in which, after the unit at one step was handed out, one unit goes (by RemoveUnit or by
// Refresh, as a telegram delivered during a decision may cause): every unit still present is
// visited once, in order; a unit already visited is not visited again.
TEST(UnitsListTest, AWalkSurvivesRemovalOfAnyUnitAtAnyStep)
{
    // Two ways of removal, five steps and five victims make 50 walks, each on a fresh list so that
    // no cursor or gap carries over. They cover a victim before, at and after the cursor, and the
    // first and last places.
    constexpr int32_t kCount = 5;
    for (const bool byRefresh : {false, true}) {
        for (int32_t step = 0; step < kCount; ++step) {
            for (int32_t victim = 0; victim < kCount; ++victim) {
                SCOPED_TRACE(testing::Message() << "refresh " << byRefresh << " step " << step << " victim " << victim);
                CKXUnitsList units(nullptr);
                // Keeps a reference to each unit, so the victim can still be named after the list
                // has dropped it.
                std::vector<ref_ptr<CUnit>> all;
                for (int32_t i = 0; i < kCount; ++i) {
                    all.emplace_back(new CUnit(5001 + i, IGameObject::KIND_UNIT));
                    units.AddUnit(all.back().get());
                }
                std::vector<int32_t> seen;
                int32_t at = 0;
                // The counter moves together with the cursor, so it is the index of the unit just
                // handed out. The removal below therefore happens between handing out one unit and
                // asking for the next.
                for (ref_ptr<IGameObject> unit = units.GetFirst(); unit != nullptr; unit = units.GetNext(), ++at) {
                    seen.push_back(unit->GetId());
                    if (at == step) {
                        if (byRefresh) {
                            // Refresh takes out the units that are flagged, so the flag has to be
                            // set first.
                            all[static_cast<size_t>(victim)]->SetPendingRemoval(true);
                            units.Refresh();
                        } else {
                            units.RemoveUnit(all[static_cast<size_t>(victim)].get());
                        }
                    }
                }
                std::vector<int32_t> expected;
                for (int32_t i = 0; i < kCount; ++i) {
                    // A victim at or before the step had already been handed out and stays in the
                    // expected list; a later one must be missing. With step 1, victim 3 gives
                    // 5001, 5002, 5003, 5005, while victim 1 gives all five.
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
    // Both calls must give null on an empty list, even GetNext with no walk started.
    EXPECT_EQ(units.GetFirst(), nullptr);
    EXPECT_EQ(units.GetNext(), nullptr);
    units.AddUnit(a.get());
    EXPECT_EQ(units.GetFirst(), a);
    // The second unit is added when the cursor already stands on the last one. The walk must still
    // reach it, so the end may not be fixed when the walk begins.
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
    // The replacement takes over the place of the old unit, not a new one at the back, which is
    // why it comes first in the walk below.
    units.AddUnit(replacement.get());
    EXPECT_EQ(units.GetFirst(), replacement);
    leaving->SetPendingRemoval(true);
    units.Refresh();
    // Four units were added, but two shared the id 5001 and 5003 was pending removal, so 5001 and
    // 5002 remain. 5002 is a customer: it counts as an entry but not among the living.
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
        // The archive's life ends with this block, before the bytes of the file are compared
        // below.
        Ostrel::CArchive archive(file, true);
        units.Serialize(archive);
    }
    const std::vector<uint8_t> expected = {0xAA, 0xCC, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(file.GetBuffer(), file.GetBuffer() + file.GetSize()), expected);

    // This list holds no units, so a living count of 1 after reading can come only from the chunk.
    // Reading does not recount.
    CKXUnitsList read(nullptr);
    Ostrel::CMemoryFile in(expected.data(), static_cast<int>(expected.size()));
    Ostrel::CArchive archive(in, false);
    read.Serialize(archive);
    EXPECT_EQ(read.GetLivingCount(), 1);
    EXPECT_EQ(read.GetListSortMode(), 6);

    std::vector<uint8_t> foreign = expected;
    // One changed byte at the front of the chunk must make the read throw. The text "(none)"
    // stands for no exception, so anything else passes.
    foreign[0] = 0xAB;
    Ostrel::CMemoryFile foreignFile(foreign.data(), static_cast<int>(foreign.size()));
    Ostrel::CArchive foreignArchive(foreignFile, false);
    EXPECT_NE(OstrelTest::Thrown([&] { read.Serialize(foreignArchive); }), "(none)");
}

} // namespace

namespace {

TEST(UnitsRegistryTest, NextFreeUnitIdStartsAtTheNextIdSkipsTakenOnesAndWraps)
{
    struct SCase {
        const char* name;
        std::vector<int32_t> taken;
        int32_t nextId;
        int32_t answer;
    };
    // The ids taken, where the search starts and the id it must find. In "wraps past the start
    // too" the search meets 5997 and 5998, both taken, goes back to 5001, also taken, and ends at
    // 5002. The last two rows start outside the ids that may be handed out and so begin again at
    // 5001.
    const SCase cases[] = {
        {"two taken at the start", {5001, 5002}, 5001, 5003},
        {"free at once", {5002}, 5001, 5001},
        {"the last one taken wraps", {5998}, 5998, 5001},
        {"wraps past the start too", {5997, 5998, 5001}, 5997, 5002},
        {"a next id out of range starts over", {}, 6000, 5001},
        {"5999 is never handed out", {}, 5999, 5001},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CKXUnitsList units(nullptr, c.nextId);
        std::vector<ref_ptr<CUnit>> holders;
        for (const int32_t id : c.taken) {
            holders.emplace_back(new CUnit(id, IGameObject::KIND_UNIT));
            units.AddUnit(holders.back().get());
        }
        EXPECT_EQ(units.NextFreeUnitId(), c.answer);
        // The id is only taken when a unit with it is added: asking again gives the same one.
        EXPECT_EQ(units.NextFreeUnitId(), c.answer);
        // The search leaves the next id on the id it found, not one past it, so repeated calls
        // agree until a unit takes that id.
        EXPECT_EQ(units.GetNextId(), c.answer);
        holders.emplace_back(new CUnit(c.answer, IGameObject::KIND_UNIT));
        units.AddUnit(holders.back().get());
        // With the answer now held by a unit, the same call has to move on.
        EXPECT_NE(units.NextFreeUnitId(), c.answer);
    }
}

TEST(UnitsRegistryTest, WithEveryIdTakenTheSearchStopsAfterOneRoundAndNoVillagerIsMade)
{
    WorldTest::RegisterWorldTypes();
    CKXLevel level(nullptr, nullptr);
    CKXUnitsList& units = *level.GetUnitsList();
    // The last id is exclusive here: 5001 up to 5998 are filled, which makes the 998 units counted
    // below. Plain game objects are enough, as the search asks only whether an id is taken.
    for (int32_t id = CKXUnitsList::kFirstUnitId; id < CKXUnitsList::kLastUnitId; ++id) {
        ref_ptr<IGameObject> holder(new IGameObject(&level));
        holder->Init(&level, nullptr, id);
        level.AddObject(holder);
    }
    // Zero means no id was found. The search must end after one round, or a full list would loop
    // forever.
    EXPECT_EQ(units.NextFreeUnitId(), 0);
    OstrelTest::CLogCapture log;
    // An id of 0 asks CreateUnit to pick a free one. With none left it returns null, logs the
    // reason and adds nothing to the list.
    EXPECT_EQ(units.CreateUnit(0, nullptr, nullptr, 20.0f, 1), nullptr);
    EXPECT_TRUE(log.Contains("CreateUnit: every unit id from 5001 to 5998 is taken"));
    EXPECT_EQ(units.GetCount(), 998);
    // One id freed is found again wherever the search stands.
    level.UnregisterObject(level.FindObjectByID(5444));
    EXPECT_EQ(units.NextFreeUnitId(), 5444);
}

// The comparison must be a strict weak ordering for every value a villager can hold, or the sort
// may run past its range: checked over every pair and triple of a set of awkward values.
TEST(UnitsRegistryTest, EverySortTypeIsAStrictWeakOrderingEvenForNearAndNaNLevels)
{
    using Values = CKXUnitsList::SSortValues;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Values> values;
    int32_t id = 5001;
    for (const int32_t skill : {-1, 3, 4}) {
        // The levels 0.0004 apart catch a compare that treats close values as equal: with a
        // tolerance of 0.001, 0.5 would match 0.5008 and 0.5008 would match 0.5016, yet 0.5 and
        // 0.5016 would differ. The two zeros must count as equal, NaN compares false with
        // everything, and 1e300 does not fit an integer if a level is scaled and converted.
        for (const double level : {0.5, 0.5004, 0.5008, 0.5012, 0.5016, -0.0, 0.0, nan, inf, -inf, 1e300}) {
            values.push_back({id++, skill, level});
        }
    }
    // Repeats the id of the first entry with another skill, so two different values tie wherever
    // the order goes by id alone.
    values.push_back({5001, 3, 0.5});
    for (const int32_t type : {-5, 0, 1, 2, 3, 4, 5, 6, 7, 8, 1000}) {
        SCOPED_TRACE(type);
        // Failures are counted and checked once per type: 34 values make 39,304 triples, too many
        // for a check of their own.
        int failures = 0;
        const auto less = [type](const Values& a, const Values& b) { return CKXUnitsList::SortLess(a, b, type); };
        const auto equivalent = [&](const Values& a, const Values& b) { return !less(a, b) && !less(b, a); };
        for (const Values& a : values) {
            // No value may come before itself.
            failures += less(a, a) ? 1 : 0;
            for (const Values& b : values) {
                // Two values may not each come before the other.
                failures += less(a, b) && less(b, a) ? 1 : 0;
                for (const Values& c : values) {
                    // The order must carry over: if a comes before b and b before c, then a comes
                    // before c. The next line asks the same of ties, the part that a tolerance or
                    // a careless NaN breaks.
                    failures += less(a, b) && less(b, c) && !less(a, c) ? 1 : 0;
                    failures += equivalent(a, b) && equivalent(b, c) && !equivalent(a, c) ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(failures, 0);
    }
}

TEST(UnitsRegistryTest, SortLessReadsLevelsToTheThousandthAndBreaksTiesById)
{
    using Values = CKXUnitsList::SSortValues;
    struct SCase {
        const char* name;
        Values a;
        Values b;
        int32_t type;
        bool less;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each value is an id, a skill and a level, and the level slot holds a need or an age for the
    // types that sort by those. In "the next thousandth counts" 0.5011 reads as 501 thousandths
    // and 0.5009 as 500, so under type 1 the higher level goes first although its id, 5002, is the
    // larger.
    const SCase cases[] = {
        {"no skill first", {5009, -1, 0.0}, {5001, 0, 0.0}, 1, true},
        {"higher level first", {5009, 2, 0.7}, {5001, 2, 0.6}, 1, true},
        {"lower level first", {5009, 2, 0.6}, {5001, 2, 0.7}, 7, true},
        {"the same thousandth goes by id", {5001, 2, 0.5009}, {5002, 2, 0.5001}, 1, true},
        {"the same thousandth goes by id, low first", {5001, 2, 0.5001}, {5002, 2, 0.5009}, 7, true},
        {"the next thousandth counts", {5002, 2, 0.5011}, {5001, 2, 0.5009}, 1, true},
        {"type 2 ignores the level", {5001, 2, 0.1}, {5002, 2, 0.9}, 2, true},
        {"NaN below every level", {5001, 2, nan}, {5002, 2, -1.0}, 7, true},
        {"NaN need first", {5002, -1, nan}, {5001, -1, 0.0}, 6, true},
        {"need ascending", {5002, -1, 0.2}, {5001, -1, 0.3}, 3, true},
        {"age ascending", {5002, -1, 20.0}, {5001, -1, 30.0}, 4, true},
        {"ids only", {5002, 1, 0.0}, {5001, 0, 0.9}, 0, false},
        {"another type orders by id", {5001, 5, 0.9}, {5002, 0, 0.1}, 9, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CKXUnitsList::SortLess(c.a, c.b, c.type), c.less);
    }
}

// Villagers with their own skills, needs and ages, a gone one among them.
class UnitsRegistryVillagerTest : public ::testing::Test {
protected:
    static constexpr int32_t kApplePattern = 20;
    static constexpr int32_t kCornPattern = 21;

    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        // The pattern registry is one shared instance, so it is emptied before and after each
        // test; otherwise patterns would leak from one test into another.
        CPatternRegistry::Instance().Clear();
        CPatternRegistry::Instance().Register(kApplePattern, nullptr, 1, ESkill::SKILL_APPLE);
        CPatternRegistry::Instance().Register(kCornPattern, nullptr, 1, ESkill::SKILL_CORN);
    }
    void TearDown() override
    {
        // The villagers are shut down while the patterns are still registered, and the registry is
        // cleared after that.
        for (const ref_ptr<CKXUnit>& unit : m_made) {
            unit->Shutdown();
        }
        CPatternRegistry::Instance().Clear();
    }

    // Makes a male villager with the given needs. CreateUnit has already entered it in the list,
    // so no AddUnit follows. A pattern of 0 leaves it without a skill, which sorts ahead of all
    // skills.
    ref_ptr<CKXUnit> Make(int32_t id, int32_t pattern, int32_t points, float health, int32_t age, float fun,
                          float hungry)
    {
        ref_ptr<CKXUnit> unit = m_units.CreateUnit(id, nullptr, nullptr, static_cast<float>(age), 1);
        if (pattern != 0) {
            // The order matters: noting the work puts the pattern's skill at the front of the
            // recent skills, the points go to that front entry, and only then are levels worked
            // out from the points.
            unit->NoteWorkSkill(pattern);
            unit->AddSkillPoints(unit->GetRecentSkills().front(), points);
            unit->UpdateSkillLevels();
        }
        unit->SetShownNeed(EUnitNeed::HEALTH, health);
        unit->SetShownNeed(EUnitNeed::FUN, fun);
        unit->SetShownNeed(EUnitNeed::HUNGRY, hungry);
        m_made.push_back(unit);
        return unit;
    }

    CKXUnitsList m_units{nullptr};
    std::vector<ref_ptr<CKXUnit>> m_made;
};

TEST_F(UnitsRegistryVillagerTest, SortUnitsOrdersByEachTypeAndKeepsTheType)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // SKILL_APPLE comes before SKILL_CORN.
    ASSERT_LT(ESkill::SKILL_APPLE, ESkill::SKILL_CORN);
    Make(5004, kCornPattern, 5, 0.9f, 40, 0.1f, 0.5f);
    Make(5002, kApplePattern, 50, 0.2f, 30, 0.6f, nan);
    Make(5005, 0, 0, 0.5f, 20, 0.4f, 0.3f);
    Make(5001, kApplePattern, 5, 0.7f, 50, 0.3f, 0.2f);
    const ref_ptr<CKXUnit> gone = Make(5003, kCornPattern, 50, 0.1f, 60, 0.9f, 0.9f);
    gone->SetActivity(8);
    // The orders for types 1 and 7 rest on 50 points giving a higher level than 5. Should the
    // level rule change, the test stops here instead of failing with puzzling orders.
    ASSERT_GT(m_made[1]->GetSkillLevel(ESkill::SKILL_APPLE), m_made[3]->GetSkillLevel(ESkill::SKILL_APPLE));
    ASSERT_GT(gone->GetSkillLevel(ESkill::SKILL_CORN), m_made[0]->GetSkillLevel(ESkill::SKILL_CORN));

    struct SCase {
        int32_t type;
        std::vector<int32_t> order;
    };
    // Type 6 shows the awkward case: 5002 has a NaN hunger and goes first, then 0.2, 0.3, 0.5 and
    // 0.9. The gone villager 5003 is in each order, since SortUnits sorts what it is given and
    // filters nothing. Types 8 and -1 fall back to the id.
    const SCase cases[] = {
        {0, {5001, 5002, 5003, 5004, 5005}},
        {1, {5005, 5002, 5001, 5003, 5004}},
        {2, {5005, 5001, 5002, 5003, 5004}},
        {3, {5003, 5002, 5005, 5001, 5004}},
        {4, {5005, 5002, 5004, 5001, 5003}},
        {5, {5004, 5001, 5005, 5002, 5003}},
        {6, {5002, 5001, 5005, 5004, 5003}},
        {7, {5005, 5001, 5002, 5004, 5003}},
        {8, {5001, 5002, 5003, 5004, 5005}},
        {-1, {5001, 5002, 5003, 5004, 5005}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        // Each type starts from the order of creation, so no result leans on the sort before it.
        std::vector<ref_ptr<IGameObject>> list(m_made.begin(), m_made.end());
        m_units.SortUnits(list, c.type);
        EXPECT_EQ(Ids(list), c.order);
        // The type is kept as passed, even one outside the known range.
        EXPECT_EQ(m_units.GetSortType(), c.type);
    }
}

TEST_F(UnitsRegistryVillagerTest, NextAndPreviousWrapInTheOrderOfTheTypeOverTheLivingVillagers)
{
    // Entered out of id order; a customer and a gone villager are never stepped to.
    const ref_ptr<CKXUnit> c = Make(5007, kApplePattern, 5, 1.0f, 30, 1.0f, 0.1f);
    const ref_ptr<CKXUnit> a = Make(5002, kApplePattern, 5, 1.0f, 30, 1.0f, 0.9f);
    const ref_ptr<CKXUnit> gone = Make(5003, 0, 0, 1.0f, 30, 1.0f, 0.5f);
    const ref_ptr<CKXUnit> b = Make(5005, 0, 0, 1.0f, 30, 1.0f, 0.5f);
    gone->SetActivity(9);
    const ref_ptr<CUnit> customer(new CUnit(5004, IGameObject::KIND_CUSTOMER));
    m_units.AddUnit(customer.get());
    // This unit is never added to the list, so it stands for a current unit that the list does not
    // know.
    const ref_ptr<CUnit> stranger(new CUnit(5100, IGameObject::KIND_UNIT));

    struct SCase {
        const char* name;
        const IGameObject* current;
        int32_t type;
        const IGameObject* next;
        const IGameObject* previous;
    };
    // By id the living villagers are 5002, 5005, 5007. By hunger they are 5007 at 0.1, 5005 at 0.5
    // and 5002 at 0.9, so stepping on from 5002 wraps to 5007. A current unit that is null or not
    // among the living gives the first for next and the last for previous.
    const SCase cases[] = {
        {"by id in the middle", b.get(), 0, c.get(), a.get()},
        {"by id at the end wraps", c.get(), 0, a.get(), b.get()},
        {"by id at the start wraps", a.get(), 0, b.get(), c.get()},
        {"none current", nullptr, 0, a.get(), c.get()},
        {"not among them", stranger.get(), 0, a.get(), c.get()},
        {"a gone current", gone.get(), 0, a.get(), c.get()},
        {"a customer current", customer.get(), 0, a.get(), c.get()},
        {"by hunger", b.get(), 6, a.get(), c.get()},
        {"by hunger at the end", a.get(), 6, c.get(), b.get()},
        {"by skill, no skill first", b.get(), 2, a.get(), c.get()},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(m_units.GetNextUnit(test.current, test.type).get(), test.next);
        EXPECT_EQ(m_units.GetPrevUnit(test.current, test.type).get(), test.previous);
        // Stepping also stores the type it was asked with, as sorting does.
        EXPECT_EQ(m_units.GetSortType(), test.type);
    }

    // One villager steps to itself; none gives null.
    CKXUnitsList one(nullptr);
    EXPECT_EQ(one.GetNextUnit(nullptr, 0), nullptr);
    EXPECT_EQ(one.GetPrevUnit(a.get(), 1), nullptr);
    // A list holding only a gone villager must answer like an empty one.
    one.AddUnit(gone.get());
    EXPECT_EQ(one.GetNextUnit(nullptr, 0), nullptr);
    one.AddUnit(a.get());
    for (const int32_t type : {0, 1, 7}) {
        EXPECT_EQ(one.GetNextUnit(a.get(), type), a);
        EXPECT_EQ(one.GetPrevUnit(a.get(), type), a);
    }
}

TEST_F(UnitsRegistryVillagerTest, TheGoneAreWalkedButNeitherCountedNorActive)
{
    const ref_ptr<CKXUnit> a = Make(5001, 0, 0, 1.0f, 30, 1.0f, 1.0f);
    const ref_ptr<CKXUnit> dead = Make(5002, 0, 0, 1.0f, 30, 1.0f, 1.0f);
    const ref_ptr<CKXUnit> b = Make(5003, 0, 0, 1.0f, 30, 1.0f, 1.0f);
    const ref_ptr<CUnit> customer(new CUnit(5004, IGameObject::KIND_CUSTOMER));
    m_units.AddUnit(customer.get());
    dead->SetActivity(8);
    m_units.Refresh();
    EXPECT_EQ(m_units.GetLivingCount(), 2);
    // The vector starts with the customer in it, to show that GetActiveUnits replaces the contents
    // instead of adding to them.
    std::vector<ref_ptr<IGameObject>> active{customer};
    m_units.GetActiveUnits(active);
    EXPECT_EQ(Ids(active), (std::vector<int32_t>{5001, 5003}));
    EXPECT_EQ(Walk(m_units), (std::vector<int32_t>{5001, 5002, 5003, 5004}));
    // Being gone does not take a villager out of the list. It leaves the walk only once it is
    // pending removal and Refresh has run; the living count stays 2 because it was not counted
    // before.
    dead->SetPendingRemoval(true);
    m_units.Refresh();
    EXPECT_EQ(Walk(m_units), (std::vector<int32_t>{5001, 5003, 5004}));
    EXPECT_EQ(m_units.GetLivingCount(), 2);
}

TEST_F(UnitsRegistryVillagerTest, CreateUnitShowsOnlyAVillagerWithAnAgeAndDrawsItsGenes)
{
    const CSavedRandom saved;
    Ostrel::GetRandomGenerator().Seed(71);
    // An age of 0 keeps the villager hidden. The id of 0 takes the first free one, 5001, and
    // CreateUnit has entered the unit in the list by the time it returns.
    const ref_ptr<CKXUnit> baby = m_units.CreateUnit(0, nullptr, nullptr, 0.0f, 0);
    m_made.push_back(baby);
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(baby->GetId(), 5001);
    EXPECT_FALSE(baby->IsVisible());
    EXPECT_FALSE(baby->IsMale());
    EXPECT_EQ(m_units.GetFirst(), baby);

    const ref_ptr<CKXUnit> grown = m_units.CreateUnit(0, nullptr, nullptr, 20.0f, 1);
    m_made.push_back(grown);
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(grown->GetId(), 5002);
    EXPECT_TRUE(grown->IsVisible());
    EXPECT_TRUE(grown->IsMale());
    EXPECT_EQ(grown->GetAge(), 20);
    EXPECT_EQ(grown->GetRender()->GetScale(), 1.0f);

    // NaN is not greater than 0, so this villager stays hidden like one without an age. A nonzero
    // id is used as given, with no search.
    const ref_ptr<CKXUnit> nanAge = m_units.CreateUnit(5100, nullptr, nullptr, std::numeric_limits<float>::quiet_NaN(), -1);
    m_made.push_back(nanAge);
    EXPECT_FALSE(nanAge->IsVisible());
    EXPECT_EQ(nanAge->GetId(), 5100);

    // One or two genes of each kind, 7 bits each, over many villagers both counts appear.
    std::set<size_t> countsA;
    std::set<size_t> countsB;
    for (int index = 0; index < 40; ++index) {
        const ref_ptr<CKXUnit> unit = m_units.CreateUnit(0, nullptr, nullptr, 20.0f, -1);
        m_made.push_back(unit);
        for (const std::vector<int32_t>* genes : {&unit->GetGenesA(), &unit->GetGenesB()}) {
            ASSERT_GE(genes->size(), 1u);
            ASSERT_LE(genes->size(), 2u);
            for (const int32_t gene : *genes) {
                EXPECT_GE(gene, 0);
                EXPECT_LT(gene, 128);
            }
        }
        countsA.insert(unit->GetGenesA().size());
        countsB.insert(unit->GetGenesB().size());
    }
    // The sizes were checked to be 1 or 2, so two different sizes mean that both have appeared.
    // The seed at the top of the test keeps this from depending on luck.
    EXPECT_EQ(countsA.size(), 2u);
    EXPECT_EQ(countsB.size(), 2u);
}

TEST_F(UnitsRegistryVillagerTest, TwoLivingParentsAreOrderedMotherFirst)
{
    const ref_ptr<CKXUnit> father = m_units.CreateUnit(5010, nullptr, nullptr, 30.0f, 1);
    const ref_ptr<CKXUnit> mother = m_units.CreateUnit(5011, nullptr, nullptr, 30.0f, 0);
    m_made.insert(m_made.end(), {father, mother});
    struct SCase {
        const char* name;
        ref_ptr<CKXUnit> a;
        ref_ptr<CKXUnit> b;
        bool fatherGone;
        int32_t motherId;
        int32_t fatherId;
    };
    // Each row gives the parents in the order they are passed. When both live, the female one is
    // stored as the mother. With the father gone no swap is made, so the first one passed, 5010,
    // lands in the mother's place, as a lone parent does whatever its sex. An absent parent is
    // stored as 0.
    const SCase cases[] = {
        {"swapped", father, mother, false, 5011, 5010},
        {"in order already", mother, father, false, 5011, 5010},
        {"a gone parent leaves the order", father, mother, true, 5010, 5011},
        {"one parent", father, nullptr, false, 5010, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set on each round, so the row after the gone father has him living again.
        father->SetActivity(c.fatherGone ? 8 : 0);
        const ref_ptr<CKXUnit> child = m_units.CreateUnit(0, c.a, c.b, 0.0f, -1);
        m_made.push_back(child);
        EXPECT_EQ(child->GetMotherId(), c.motherId);
        EXPECT_EQ(child->GetFatherId(), c.fatherId);
    }
}

TEST_F(UnitsRegistryVillagerTest, InheritGeneTakesTheParentsGeneAtTheDrawnIndexIntoSlotZero)
{
    const CSavedRandom saved;
    // Villagers of no genes yet.
    const ref_ptr<CKXUnit> parent(new CKXUnit(nullptr));
    const ref_ptr<CKXUnit> child(new CKXUnit(nullptr));
    struct SCase {
        uint32_t draw;
        std::vector<int32_t> genesA;
        std::vector<int32_t> genesB;
    };
    // The parent holds genes A {11, 12} and genes B {21}; the child starts from {1, 2} and {3}.
    const SCase cases[] = {
        {0, {11, 2}, {3}},
        {1, {12, 2}, {3}},
        {2, {1, 2}, {21}},
        {3, {1, 2}, {3}},
        {127, {1, 2}, {3}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.draw);
        // InheritGene overwrites the child's slot 0, so both villagers get their genes back before
        // each draw.
        for (CKXUnit* unit : {parent.get(), child.get()}) {
            const bool isParent = unit == parent.get();
            unit->SetGeneA(0, isParent ? 11 : 1);
            unit->SetGeneA(1, isParent ? 12 : 2);
            unit->SetGeneB(0, isParent ? 21 : 3);
        }
        ASSERT_EQ(parent->GetGenesA().size(), 2u);
        ASSERT_EQ(parent->GetGenesB().size(), 1u);
        // The generator is set right before the call, so the first draw InheritGene makes is the
        // one from the row.
        SetNextDraw(c.draw);
        CKXUnitsList::InheritGene(*child, parent.get());
        EXPECT_EQ(child->GetGenesA(), c.genesA);
        EXPECT_EQ(child->GetGenesB(), c.genesB);
    }
    // A missing or gone parent gives nothing and draws nothing.
    parent->SetActivity(8);
    Ostrel::GetRandomGenerator().Seed(5);
    CKXUnitsList::InheritGene(*child, parent.get());
    CKXUnitsList::InheritGene(*child, nullptr);
    Ostrel::CRandomGenerator fresh(5);
    // A generator freshly seeded with the same 5 must give the same next value. Had either call
    // above drawn, the shared one would be ahead.
    EXPECT_EQ(Ostrel::GetRandomGenerator().Next(), fresh.Next());
    EXPECT_EQ(child->GetGenesA(), (std::vector<int32_t>{1, 2}));
}

TEST(UnitsRegistryTest, TheTalkPartnerIsTheFirstWithinFiftyPixelsElseTheNearest)
{
    struct SPlaced {
        int32_t id;
        int32_t x;
        int32_t y;
        bool active;
        bool hoverable;
    };
    struct SCase {
        const char* name;
        std::vector<SPlaced> others;
        int32_t partner;
    };
    // The unit asking stands at (1000, 1000).
    const SCase cases[] = {
        {"the first within 50 wins over a nearer one later",
         {{5002, 1040, 1000, true, true}, {5003, 1010, 1000, true, true}},
         5002},
        {"49 pixels is within",
         {{5002, 1100, 1000, true, true}, {5003, 1000, 1049, true, true}, {5004, 1000, 1010, true, true}},
         5003},
        {"50 pixels is not: the nearest",
         {{5002, 1050, 1000, true, true}, {5003, 1000, 1080, true, true}, {5004, 1000, 1060, true, true}},
         5002},
        {"the nearest of the far ones", {{5002, 1300, 1000, true, true}, {5003, 1000, 1200, true, true}}, 5003},
        {"inactive and unhoverable are skipped",
         {{5002, 1001, 1000, false, true}, {5003, 1001, 1000, true, false}, {5004, 1500, 1000, true, true}},
         5004},
        {"nobody", {{5002, 1001, 1000, false, true}}, 0},
        {"alone", {}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CKXUnitsList units(nullptr);
        // The asking unit is first in the list and at distance 0 from itself, so the search has to
        // skip it or it would win in each row.
        const ref_ptr<CUnit> asker(new CUnit(5001, IGameObject::KIND_UNIT, 1000, 1000));
        units.AddUnit(asker.get());
        std::vector<ref_ptr<CUnit>> others;
        for (const SPlaced& placed : c.others) {
            others.emplace_back(new CUnit(placed.id, IGameObject::KIND_UNIT, placed.x, placed.y));
            others.back()->SetActive(placed.active);
            others.back()->SetHoverAble(placed.hoverable);
            units.AddUnit(others.back().get());
        }
        const ref_ptr<IGameObject> partner = units.FindTalkPartner(asker.get());
        EXPECT_EQ(partner != nullptr ? partner->GetId() : 0, c.partner);
    }
    CKXUnitsList empty(nullptr);
    EXPECT_EQ(empty.FindTalkPartner(nullptr), nullptr);
}

TEST(UnitsRegistryTest, TheLevelAsksTheRegistryForTheTalkPartner)
{
    WorldTest::RegisterWorldTypes();
    CKXLevel level(nullptr, nullptr);
    const ref_ptr<CKXUnit> a = level.SpawnUnit(0, nullptr, nullptr, 20.0f, 0);
    const ref_ptr<CKXUnit> b = level.SpawnUnit(0, nullptr, nullptr, 20.0f, 1);
    const ref_ptr<CKXUnit> c = level.SpawnUnit(0, nullptr, nullptr, 20.0f, 1);
    a->PlaceAt({100, 100});
    b->PlaceAt({900, 100});
    c->PlaceAt({130, 100});
    for (CKXUnit* unit : {a.get(), b.get(), c.get()}) {
        // The partner search measures from the bounds, so they are brought up to date after the
        // units are placed.
        unit->UpdateBounds();
    }
    // The third unit is 30 pixels away and the second 800, so the answer is not simply the first
    // other unit entered. Asked the other way round, the search gives the first unit back.
    EXPECT_EQ(level.FindTalkPartner(a.get()), c);
    EXPECT_EQ(level.FindTalkPartner(c.get()), a);
}

TEST(UnitsRegistryTest, TheRandomUnitIsAnActiveNonCustomerOrNoneAfterAHundredPicks)
{
    const CSavedRandom saved;
    CKXUnitsList units(nullptr);
    EXPECT_EQ(units.GetRandomUnit(), nullptr);
    std::vector<ref_ptr<CUnit>> all;
    for (int32_t index = 0; index < 6; ++index) {
        all.emplace_back(new CUnit(5001 + index, index % 3 == 0 ? IGameObject::KIND_CUSTOMER : IGameObject::KIND_UNIT));
        units.AddUnit(all.back().get());
    }
    // 5001 and 5004 are customers; 5003 is inactive.
    all[2]->SetActive(false);
    Ostrel::GetRandomGenerator().Seed(1234);
    std::set<int32_t> picked;
    // 200 picks over three eligible units out of six, so the set below shows both that each of
    // them can come up and that the others do not.
    for (int pick = 0; pick < 200; ++pick) {
        const ref_ptr<IGameObject> unit = units.GetRandomUnit();
        ASSERT_NE(unit, nullptr);
        picked.insert(unit->GetId());
    }
    EXPECT_EQ(picked, (std::set<int32_t>{5002, 5005, 5006}));

    // Where every draw is taken, the pick is the draw's remainder by the count, as a 64-bit one.
    CKXUnitsList plain(nullptr);
    // These ids lie outside the unit range, and AddUnit on the list itself takes them. Counting up
    // from 6001 lets the id show the index picked.
    for (int32_t index = 0; index < 7; ++index) {
        all.emplace_back(new CUnit(6001 + index, IGameObject::KIND_UNIT));
        plain.AddUnit(all.back().get());
    }
    Ostrel::GetRandomGenerator().Seed(77);
    // A twin generator with the same seed stays in step because each pick here takes one draw: all
    // seven units are eligible, so none is rejected and drawn again.
    Ostrel::CRandomGenerator draws(77);
    for (int pick = 0; pick < 50; ++pick) {
        const uint64_t remainder = uint64_t{draws.Next()} % static_cast<uint64_t>(plain.GetCount());
        EXPECT_EQ(plain.GetRandomUnit()->GetId(), 6001 + static_cast<int32_t>(remainder)) << pick;
    }

    // Nobody to pick: exactly a hundred draws, then none.
    for (const int32_t index : {1, 4, 5}) {
        all[static_cast<size_t>(index)]->SetActive(false);
    }
    Ostrel::GetRandomGenerator().Seed(99);
    EXPECT_EQ(units.GetRandomUnit(), nullptr);
    Ostrel::CRandomGenerator expected(99);
    for (int draw = 0; draw < 100; ++draw) {
        expected.Next();
    }
    // Equal next values mean that the failed search used exactly the hundred draws made on the
    // twin above.
    EXPECT_EQ(Ostrel::GetRandomGenerator().Next(), expected.Next());
}

TEST(UnitsRegistryTest, TheChunkIsReadAsItStandsAndACutOrOverlongChunkFails)
{
    // A sort type outside 0..7 is kept, and orders by id.
    const std::vector<uint8_t> odd = {0xAA, 0xCC, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 42, 0, 0, 0, 3, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    {
        CKXUnitsList read(nullptr);
        Ostrel::CMemoryFile in(odd.data(), static_cast<int>(odd.size()));
        Ostrel::CArchive archive(in, false);
        read.Serialize(archive);
        EXPECT_EQ(read.GetSortType(), 42);
        EXPECT_EQ(read.GetLivingCount(), 3);
        EXPECT_EQ(read.GetListSortMode(), -1);
        const ref_ptr<CUnit> b(new CUnit(5002, IGameObject::KIND_UNIT));
        const ref_ptr<CUnit> a(new CUnit(5001, IGameObject::KIND_UNIT));
        read.AddUnit(b.get());
        read.AddUnit(a.get());
        // The unit with id 5001 was entered second and is still the first stepped to, so the kept
        // type 42 orders by id and not by entry.
        EXPECT_EQ(read.GetNextUnit(nullptr, read.GetSortType()), a);
    }
    // Every cut, and a chunk whose size runs past the three values.
    for (size_t length = 0; length < odd.size(); ++length) {
        SCOPED_TRACE(length);
        CKXUnitsList read(nullptr);
        Ostrel::CMemoryFile in(odd.data(), static_cast<int>(length));
        Ostrel::CArchive archive(in, false);
        EXPECT_NE(OstrelTest::Thrown([&] { read.Serialize(archive); }), "(none)");
    }
    std::vector<uint8_t> overlong = odd;
    // The size is raised from 12 to 16 and four more bytes are really supplied. The read therefore
    // does not run out of data, and the error must come from the check that the chunk was used up.
    overlong[8] = 16;
    overlong.insert(overlong.end(), {7, 7, 7, 7});
    CKXUnitsList read(nullptr);
    Ostrel::CMemoryFile in(overlong.data(), static_cast<int>(overlong.size()));
    Ostrel::CArchive archive(in, false);
    EXPECT_EQ(OstrelTest::Thrown([&] { read.Serialize(archive); }), "FileChunk::Check : ERROR");
}

} // namespace
