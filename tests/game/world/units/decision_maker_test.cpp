// The villagers' decision maker on a seeded generator: the candidate lists, the weighted draw, the
// category weights from the needs, the carried items' fixed patterns, blocked ids, the last-work
// replacement, the need wishes, the fed event, gone villagers and the empty save record.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/KXAI.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitWishes.h"
#include "tests/support/ExceptionText.h"

namespace {

using KXXMLScript::SWeightedIndex;
using Ostrel::ref_ptr;

// What the recording factories saw: the ids asked for, in order; whether they make a pattern.
struct SFactoryLog {
    std::vector<int32_t> asked;
    bool decline = false;
    // Called from a factory while the decision runs (a telegram delivered at once would).
    void (*during)(int32_t id) = nullptr;
};
// Factories are registered as plain function pointers and cannot carry state of their own, so they
// share this one log. SetUp and TearDown reset it, which keeps one test's requests and hooks out
// of the next.
SFactoryLog g_factories;

// The level is the only argument, so the factory reads its id from the registry while the registry
// is creating the pattern. The id is logged before the hook runs and before the decline, so a
// refused request counts as asked too.
KXPatterns::CBasePattern* RecordingFactory(CKXLevel* /*level*/)
{
    const int32_t id = CPatternRegistry::Instance().GetCurrentId();
    g_factories.asked.push_back(id);
    if (g_factories.during != nullptr) {
        g_factories.during(id);
    }
    // The new pattern belongs to whoever asked for it. Tests that receive one directly, without a
    // villager taking it, have to Release it themselves.
    return g_factories.decline ? nullptr : new KXPatterns::CBasePattern(id);
}

// A screen that records the gone villagers handed to it.
class CLostScreen final : public ILevelScreen {
public:
    SMouse GetMouse() const override { return {}; }
    bool IsKeyDown(int32_t /*scanCode*/) const override { return false; }
    bool WasKeyDown(int32_t /*scanCode*/) const override { return false; }
    int32_t GetScreenWidth() const override { return 1024; }
    int32_t GetScreenHeight() const override { return 765; }
    int32_t GetCanvasOffsetX() const override { return 0; }
    int32_t GetCanvasOffsetY() const override { return 0; }
    bool IsFpsOn() const override { return false; }
    void SetCursorMode(int /*kind*/) override {}
    bool IsMouseOverPersonTalk() const override { return false; }
    bool IsPauseMenuShown() const override { return false; }
    void DrawMapOverlay(int32_t /*x*/, int32_t /*y*/) override {}
    void ResizeDesktop(int32_t /*width*/, int32_t /*height*/) override {}
    bool GetTopPanelRect(int32_t /*controlId*/, SRect& /*rect*/) const override { return false; }
    // Ids are appended without removing duplicates, so a villager reported on two updates appears
    // twice. The test of the gone villagers depends on that.
    void ShowUnitLost(KXObjects::IGameObject* unit) override { lost.push_back(unit->GetId()); }

    std::vector<int32_t> lost;
};

// A level object with a fixed id, active or not.
class CPlainObject final : public KXObjects::IGameObject {
public:
    explicit CPlainObject(int32_t id) { SetId(id); }
};

class DecisionMakerTest : public ::testing::Test {
protected:
    // The pattern registry, the factory log, the random generator and the CHILD_CAN_WORK
    // definition outlive a single test, so each is put into a known state here before a villager
    // is made.
    void SetUp() override
    {
        CPatternRegistry::Instance().Clear();
        g_factories = {};
        // A fixed seed makes the draws the same on every run, so the tests that count outcomes
        // cannot fail by chance.
        Ostrel::GetRandomGenerator().Seed(1234);
        // The old age limit has to be read before the next line overwrites it, because TearDown
        // puts it back. With the limit at 14 a villager aged 20 counts as grown and one aged 5 as
        // a child.
        m_childAge = CDef::Get(KXDef::CHILD_CAN_WORK).floatValue;
        CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = 14.0f;
        m_level.SetScreen(&m_screen);
    }
    void TearDown() override
    {
        // The villagers are shut down while the level and the screen still exist; only afterwards
        // are the fixture's references dropped.
        for (const ref_ptr<CKXUnit>& unit : m_units) {
            unit->Shutdown();
        }
        m_units.clear();
        CPatternRegistry::Instance().Clear();
        g_factories = {};
        CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = m_childAge;
    }

    // A villager at age 20 with every need satisfied, entered in the level.
    CKXUnit& AddVillager()
    {
        ref_ptr<CKXUnit> unit(new CKXUnit(&m_level));
        // Ids run from 5001 in the order of adding, so the second villager is 5002. The test that
        // removes units during an update looks them up by these numbers.
        unit->Init(&m_level, nullptr, 5001 + static_cast<int32_t>(m_units.size()));
        unit->SetAge(20.0f);
        // The level and the shown level are stored separately and both start full. The tests then
        // lower just the shown one, which is what the decisions and the wishes are checked
        // against.
        for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
            unit->SetNeed(need, 1.0f);
            unit->SetShownNeed(need, 1.0f);
        }
        m_level.AddObject(unit);
        // This reference keeps the villager alive until TearDown, even when a test takes it off
        // the level, so the returned C++ reference stays valid for the whole test.
        m_units.push_back(unit);
        return *unit;
    }

    // The last argument is the skill the pattern is filed under. With -1, noting the pattern as
    // work adds no recent skill.
    static void RecordIds(std::initializer_list<int32_t> ids)
    {
        for (const int32_t id : ids) {
            CPatternRegistry::Instance().Register(id, &RecordingFactory, 0, -1);
        }
    }
    static void RecordEveryId()
    {
        // Id 0 is left out because the helpers below use 0 to mean no pattern. The last id
        // registered is kEntryCount - 1.
        for (int32_t id = 1; id < CPatternRegistry::kEntryCount; ++id) {
            CPatternRegistry::Instance().Register(id, &RecordingFactory, 0, -1);
        }
    }
    // A pattern drawn by weight is first held as a request until its delay has passed, while a
    // fixed one may already be the running command. Both places are looked at, the request first,
    // and 0 means neither holds a pattern.
    int32_t GivenPattern(const CKXUnit& unit) const
    {
        const KXPatterns::CBasePattern* pattern = unit.GetRequestedPattern();
        if (pattern == nullptr) {
            pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
        }
        return pattern != nullptr ? pattern->GetPatternId() : 0;
    }
    // The kind of the one need wish the unit shows, 0 for none.
    static int32_t NeedWish(const CKXUnit& unit)
    {
        // Just the front wish is examined. A wish of another type gives -1 instead of 0, so a
        // spoken wish cannot pass for an empty list.
        const auto& wishes = unit.GetWishes()->GetWishes();
        if (wishes.empty()) {
            return 0;
        }
        const auto* need = dynamic_cast<const CWishToUnitNeed*>(wishes.front().get());
        return need != nullptr ? need->GetKind() : -1;
    }

    CKXAI& Ai() { return *m_level.GetDecisionMaker(); }

    float m_childAge = 0.0f;
    // Members are destroyed in reverse order, so the screen has to stand before the level that
    // holds a pointer to it, and the villagers after the level they were built with.
    CLostScreen m_screen;
    CKXLevel m_level{nullptr, nullptr};
    std::vector<ref_ptr<CKXUnit>> m_units;
};

// Covers the lists that cannot be drawn from first: an empty one, a total of 0 and a total of -2
// (-5 + 3) all give -1. Then 400 draws are compared with a prediction.
TEST(WeightedRandomIndexTest, DrawsTheUnsignedRemainderOfTheEnginesNextNumber)
{
    EXPECT_EQ(WeightedRandomIndex({}), -1);
    const std::vector<SWeightedIndex> none = {{0, 0}, {0, 1}};
    EXPECT_EQ(WeightedRandomIndex(none), -1);
    const std::vector<SWeightedIndex> negative = {{-5, 0}, {3, 1}};
    EXPECT_EQ(WeightedRandomIndex(negative), -1);

    // Numbers at or above 2^31 come up often: taken as signed they would give a negative remainder.
    const std::vector<SWeightedIndex> entries = {{3, 0}, {0, 1}, {5, 2}, {2, 3}};
    Ostrel::GetRandomGenerator().Seed(77);
    // The copy has the same seed as the engine's generator and predicts its numbers. The two stay
    // in step as long as a call to WeightedRandomIndex takes exactly one number; a second one
    // would break the comparison from the next draw on.
    Ostrel::CRandomGenerator copy(77);
    std::map<int32_t, int> seen;
    for (int draw = 0; draw < 400; ++draw) {
        const uint32_t r = copy.Next() % 10u;
        // The weights 3, 0, 5, 2 add up to 10. Remainders 0 to 2 fall to entry 0, 3 to 7 to entry
        // 2, and 8 and 9 to entry 3. A remainder of 3 is already past entry 0 and skips the
        // weightless entry 1.
        const int32_t expected = r < 3 ? 0 : (r < 8 ? 2 : 3);
        const int32_t index = WeightedRandomIndex(entries);
        ASSERT_EQ(index, expected) << "draw " << draw;
        ++seen[index];
    }
    EXPECT_EQ(seen.count(1), 0u);
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(DecisionMakerTest, TheCandidateListsHoldTheirPatternsInOrder)
{
    // The order matters as well as the contents, because a given random number is turned into a
    // position in the list. Categories -1 and 14 lie outside the range and have to give an empty
    // list.
    const struct {
        int32_t category;
        std::vector<int32_t> patterns;
        std::vector<int32_t> weights;
    } cases[] = {
        {0, {131, 110, 137, 142, 143, 149, 147, 148, 145, 146}, {15, 2, 10, 5, 20, 20, 20, 20, 20, 20}},
        {1, {}, {}},
        {2, {105, 107}, {10, 50}},
        {3, {110}, {10}},
        {4, {137, 131}, {10, 10}},
        {5, {137, 116}, {10, 20}},
        {6, {}, {}},
        {7, {18, 19, 20, 33, 34, 35, 22, 23, 24, 25, 43, 44, 45, 46, 37, 38, 39, 36, 31, 32}, std::vector<int32_t>(20, 5)},
        {8, {}, {}},
        {9, {113, 137}, {10, 10}},
        {10, {134, 117, 149, 147, 148, 145, 146}, {10, 60, 20, 20, 20, 20, 20}},
        {11, {102}, {10}},
        {12, {150, 120, 151, 124, 147, 148, 125, 123, 117, 122}, {40, 80, 30, 20, 10, 10, 10, 5, 3, 2}},
        {13, {}, {}},
        {-1, {}, {}},
        {14, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.category);
        const CKXAI::SCandidates& list = Ai().GetCandidates(c.category);
        EXPECT_EQ(list.patterns, c.patterns);
        std::vector<int32_t> weights;
        for (size_t index = 0; index < list.weights.size(); ++index) {
            weights.push_back(list.weights[index].weight);
            // Each weight carries its own position, so a drawn index points to the pattern at the
            // same place in the other list.
            EXPECT_EQ(list.weights[index].index, static_cast<int32_t>(index));
        }
        EXPECT_EQ(weights, c.weights);
    }
}

// One villager goes through all the cases, so a weight left over from the case before would show
// up as a failure in the next.
TEST_F(DecisionMakerTest, CategoryWeightsFollowTheShownNeedsAgeAndSickness)
{
    // Comparisons with a value that is no number are false. The last case requires such levels to
    // add no weight at all, leaving idle with its 1.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Weights of categories 0, 1, 2, 3, 5, 9, 10 and 13 (the others stay 0).
    const struct {
        // Hunger weighs 80 at 0.05, half of that at 0.2 and nothing at 0.3. Tiredness gives 10 at
        // 0 and 5 at 0.05. Sickness needs both the illness and low health: 0.5 gives 5000, while
        // 0.9, or 0.5 without illness, gives nothing.
        const char* what;
        float health, hungry, tired, fun, thirst;
        bool sick;
        float age;
        std::vector<int32_t> weights;
    } cases[] = {
        {"satisfied", 1, 1, 1, 1, 1, false, 20, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"starving", 1, 0.05f, 1, 1, 1, false, 20, {1, 0, 80, 0, 0, 0, 0, 0}},
        {"hungry at the curve's middle", 1, 0.2f, 1, 1, 1, false, 20, {1, 0, 40, 0, 0, 0, 0, 0}},
        {"fed at 0.3", 1, 0.3f, 1, 1, 1, false, 20, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"exhausted and parched", 1, 1, 0, 1, 0, false, 20, {1, 10, 0, 10, 0, 0, 0, 0}},
        {"half tired", 1, 1, 0.05f, 1, 1, false, 20, {1, 5, 0, 0, 0, 0, 0, 0}},
        {"bored", 1, 1, 1, 0.1f, 1, false, 20, {1, 0, 0, 0, 0, 0, 70, 0}},
        {"entertained at 0.4", 1, 1, 1, 0.4f, 1, false, 20, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"child", 1, 1, 1, 1, 1, false, 5, {1, 0, 0, 0, 10, 0, 0, 0}},
        {"sick in poor health", 0.5f, 1, 1, 1, 1, true, 20, {1, 0, 0, 0, 0, 5000, 0, 0}},
        {"sick in good health", 0.9f, 1, 1, 1, 1, true, 20, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"poor health without illness", 0.5f, 1, 1, 1, 1, false, 20, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"levels that are no number", 1, nan, nan, nan, nan, false, 20, {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    CKXUnit& unit = AddVillager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The array is indexed by the need's number, so the values have to stand in the order of
        // EUnitNeed.
        const float levels[EUnitNeed::COUNT] = {c.health, c.hungry, c.tired, c.fun, c.thirst};
        for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
            unit.SetShownNeed(need, levels[need]);
        }
        unit.SetSick(c.sick);
        unit.SetAge(c.age);
        // The weights are worked out inside ChooseCategory, so it has to run before they are read.
        // The category it draws is of no interest here.
        Ai().ChooseCategory(unit);
        std::vector<int32_t> weights;
        for (const int32_t category : {0, 1, 2, 3, 5, 9, 10, 13}) {
            weights.push_back(Ai().GetCategoryWeight(category));
        }
        EXPECT_EQ(weights, c.weights);
        for (const int32_t never : {4, 6, 7, 8, 11, 12}) {
            EXPECT_EQ(Ai().GetCategoryWeight(never), 0);
        }
    }
}

TEST_F(DecisionMakerTest, DrawsIdleAlwaysWhenSatisfiedAndSicknessNearlyAlways)
{
    CKXUnit& unit = AddVillager();
    // Idle is the sole category with a weight, so the result is 0 whatever number comes up.
    for (int draw = 0; draw < 200; ++draw) {
        ASSERT_EQ(Ai().ChooseCategory(unit), 0);
    }
    unit.SetSick(true);
    unit.SetShownNeed(EUnitNeed::HEALTH, 0.7f);
    unit.SetShownNeed(EUnitNeed::HUNGRY, 0.0f);
    unit.SetShownNeed(EUnitNeed::FUN, 0.0f);
    int sick = 0;
    for (int draw = 0; draw < 1000; ++draw) {
        sick += Ai().ChooseCategory(unit) == CKXAI::CATEGORY_SICK ? 1 : 0;
    }
    // 5000 against 1 + 80 + 70.
    EXPECT_GE(sick, 950);
    // The expected share is 5000 of 5151, about 971 in 1000. The lower bound leaves room for
    // scatter, and this upper one makes sure the other categories are still drawn now and then.
    EXPECT_LT(sick, 1000);
}

TEST_F(DecisionMakerTest, CarriedItemsGetTheirFixedPatternsOrTheWeightedChoice)
{
    // With a factory behind every id the first weighted draw already yields a pattern, so a
    // missing one cannot be put down to an empty registry.
    RecordEveryId();
    constexpr int32_t kNoObject = 0;
    const struct {
        // Sunflowers, wheat and wool get their pattern only while the matching object stands in
        // the level and is active. Wheat with an active mill gives 76; with an inactive mill, or
        // none, the villager goes through the weighted choice. The other carried items listed need
        // no object.
        int32_t carry;
        int32_t object;
        bool active;
        bool weighted;
        int32_t pattern;
    } cases[] = {
        {ECarryItem::CARRY_CORN, kNoObject, false, false, 67},
        {ECarryItem::CARRY_WASH, kNoObject, false, false, 142},
        {ECarryItem::CARRY_SUNFLOWER, FIREPAN, true, false, 83},
        {ECarryItem::CARRY_SUNFLOWER, FIREPAN, false, true, 0},
        {ECarryItem::CARRY_SUNFLOWER, kNoObject, false, true, 0},
        {ECarryItem::CARRY_WHEAT, MILL, true, false, 76},
        {ECarryItem::CARRY_WHEAT, MILL, false, true, 0},
        {ECarryItem::CARRY_WHEAT, kNoObject, false, true, 0},
        {ECarryItem::CARRY_WOOL, WEAVER, true, false, 85},
        {ECarryItem::CARRY_WOOL, kNoObject, false, true, 0},
        {ECarryItem::CARRY_BUILD_MATER, kNoObject, false, false, 103},
        {ECarryItem::CARRY_BUILD_MATER2, kNoObject, false, false, 103},
        {ECarryItem::CARRY_BUILD_TRASH, kNoObject, false, false, 103},
        {ECarryItem::CARRY_GRASS, kNoObject, false, false, 103},
        {ECarryItem::CARRY_LEAVES, kNoObject, false, false, 103},
        {ECarryItem::CARRY_ROCKS, kNoObject, false, false, 103},
        {ECarryItem::CARRY_TRASH, kNoObject, false, false, 103},
        {ECarryItem::CARRY_NOTHING, kNoObject, false, true, 0},
    };
    // The villagers made here have no needs and are grown, so their weighted choice can come only
    // from the idle list.
    const std::vector<int32_t>& idle = Ai().GetCandidates(CKXAI::CATEGORY_IDLE).patterns;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "carry " << c.carry << " object " << c.object << " active " << c.active);
        CKXUnit& unit = AddVillager();
        unit.SetCarry(c.carry, 2.0f);
        ref_ptr<CPlainObject> object;
        if (c.object != kNoObject) {
            object = new CPlainObject(c.object);
            object->SetActive(c.active);
            m_level.AddObject(object);
        }
        Ai().ThinkForUnit(unit);
        const int32_t given = GivenPattern(unit);
        if (c.weighted) {
            EXPECT_NE(std::find(idle.begin(), idle.end(), given), idle.end()) << given;
        } else {
            // Pattern 142, given for the washing, is an idle candidate as well, so its id alone
            // does not prove that the fixed rule chose it. The delay of 0 does, since a drawn
            // pattern would still be waiting.
            EXPECT_EQ(given, c.pattern);
            // A fixed pattern starts at once.
            EXPECT_FLOAT_EQ(unit.GetPatternDelay(), 0.0f);
        }
        // Handing out a pattern leaves the load in the villager's hands, in the fixed and in the
        // weighted cases.
        EXPECT_EQ(unit.GetCarryItem(), c.carry);
        if (object != nullptr) {
            // Without this the object would still be in the level for the next case, and the rows
            // that expect none would find it.
            m_level.RemoveObject(object.get());
        }
    }
}

TEST_F(DecisionMakerTest, FoodGoesToTheStorageOrIsDroppedWithTheLastWorkForgotten)
{
    RecordEveryId();
    CFoodTables& tables = GetFoodTables();
    // The food tables are shared by the whole program, so they are copied here and put back at the
    // end of the test.
    const std::vector<CFoodItemInfo> saved = tables.foodItems;
    // Three blank entries are made so that index 2 exists; only that one is filled in, with an id
    // equal to its index.
    tables.foodItems.assign(3, CFoodItemInfo{});
    tables.foodItems[2].id = 2;
    tables.foodItems[2].carryItem = ECarryItem::CARRY_TRASH;
    tables.foodItems[2].size = 1.0f;
    m_level.GetFoodStorage().SetSizes(10, 4, 10);
    const struct {
        const char* what;
        // Ten units fill the storage to its limit, while an empty one takes the load of 3.
        int32_t stored;
        bool blocked;
        int32_t pattern;
    } cases[] = {
        {"room in the storage", 0, false, 99},
        {"a full storage", 10, false, 0},
        {"storing blocked", 0, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_level.GetFoodStorage().Clear();
        m_level.GetFoodStorage().Add(2, c.stored);
        // A running timer with a pattern's id blocks that pattern. Stopping it first keeps each
        // case independent of the order of the rows.
        m_level.GetTimers().StopTimer(99);
        if (c.blocked) {
            m_level.GetTimers().StartTimer(99, 100.0f);
        }
        CKXUnit& unit = AddVillager();
        // A food that is also trash: the food test comes first.
        unit.SetCarry(ECarryItem::CARRY_TRASH, 3.0f);
        // Gives the villager a last work to lose; otherwise the 0 expected after the drop would
        // prove nothing.
        unit.NoteWorkSkill(75);
        Ai().ThinkForUnit(unit);
        // If the trash rule came first this villager would get 103, as the carried trash does in
        // the test above. The 99 shows that the food rule was applied.
        EXPECT_EQ(GivenPattern(unit), c.pattern);
        if (c.pattern == 0) {
            EXPECT_EQ(unit.GetCarryItem(), ECarryItem::CARRY_NOTHING);
            // An empty-handed villager has an amount of 1, not 0.
            EXPECT_FLOAT_EQ(unit.GetCarryAmount(), 1.0f);
            EXPECT_EQ(unit.GetCurrentWorkPattern(), 0);
            // Dropping the food ends the decision: nothing is asked for, neither the storing
            // pattern nor a weighted one.
            EXPECT_TRUE(g_factories.asked.empty());
            EXPECT_EQ(NeedWish(unit), 0);
        }
        // The log is emptied for each row, since the check that nothing was asked would otherwise
        // see the pattern of the row before.
        g_factories.asked.clear();
    }
    m_level.GetTimers().StopTimer(99);
    m_level.GetFoodStorage().Clear();
    tables.foodItems = saved;
}

TEST_F(DecisionMakerTest, BlockedCandidatesAreNeverStartedAndOtherIndicesGiveNone)
{
    RecordEveryId();
    const CKXAI::SCandidates& idle = Ai().GetCandidates(CKXAI::CATEGORY_IDLE);
    // Only 143 is left free. It weighs 20 of the list's 152, so about 6 or 7 of the 50 draws below
    // can be expected to reach it, and the rest fall on blocked patterns.
    for (const int32_t id : idle.patterns) {
        if (id != 143) {
            m_level.GetTimers().StartTimer(id, 100.0f);
        }
    }
    CKXUnit& unit = AddVillager();
    for (int decision = 0; decision < 50; ++decision) {
        KXPatterns::CBasePattern* pattern = Ai().PickPatternFromCategory(CKXAI::CATEGORY_IDLE, &unit);
        // A draw that falls on a blocked candidate gives null and is not repeated here, so null is
        // an allowed result.
        if (pattern != nullptr) {
            EXPECT_EQ(pattern->GetPatternId(), 143);
            pattern->Release();
        }
    }
    // The set has to hold exactly 143: the free pattern was asked for at least once, and the block
    // is tested before a factory is called.
    EXPECT_EQ(std::set<int32_t>(g_factories.asked.begin(), g_factories.asked.end()), std::set<int32_t>{143});
    // Index 0 is pattern 131, which is blocked. The next two lie just outside the list, whose ten
    // entries run from 0 to 9.
    EXPECT_EQ(Ai().StartCandidate(idle, 0, &unit), nullptr);
    EXPECT_EQ(Ai().StartCandidate(idle, -1, &unit), nullptr);
    EXPECT_EQ(Ai().StartCandidate(idle, 10, &unit), nullptr);
    // Categories without a list give none without asking any factory.
    g_factories.asked.clear();
    for (const int32_t category : {1, 6, 8, 13, 14, -3}) {
        EXPECT_EQ(Ai().PickPatternFromCategory(category, &unit), nullptr);
    }
    EXPECT_TRUE(g_factories.asked.empty());
    for (const int32_t id : idle.patterns) {
        m_level.GetTimers().StopTimer(id);
    }
}

// The decision looks at the last work before drawing. If it is blocked, the first pattern of the
// most recent skill takes its place, provided that one is free.
TEST_F(DecisionMakerTest, ABlockedLastWorkIsReplacedThroughTheMostRecentSkill)
{
    CPatternRegistry& registry = CPatternRegistry::Instance();
    const struct {
        const char* what;
        // The skill the last work pattern (75) is filed with once noted, and whether it is blocked.
        int32_t lastSkill;
        bool lastBlocked;
        // The first pattern of the recent skill (13) and whether it is blocked.
        bool replacementBlocked;
        int32_t workAfter;
        int32_t weight;
        std::vector<int32_t> list;
    } cases[] = {
        {"last work free", 9, false, false, 75, 150, {75}},
        {"blocked, its skill the recent one", 13, true, false, 75, 0, {}},
        {"blocked, replaced", 9, true, false, 128, 150, {128}},
        {"blocked, the replacement blocked too", 9, true, true, 75, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        registry.Clear();
        // All three share skill 13 while the work is noted, which puts 13 at the front of the
        // villager's recent skills.
        registry.Register(75, &RecordingFactory, 1, 13);
        registry.Register(128, &RecordingFactory, 1, 13);
        registry.Register(140, &RecordingFactory, 1, 13);
        CKXUnit& unit = AddVillager();
        unit.NoteWorkSkill(75);
        ASSERT_EQ(unit.GetRecentSkills().front(), 13);
        // Registering 75 again moves it to another skill, but the villager's list still holds 13.
        // With 9 here, 128 becomes the first pattern of skill 13.
        registry.Register(75, &RecordingFactory, 1, c.lastSkill);
        m_level.GetTimers().StopTimer(75);
        m_level.GetTimers().StopTimer(128);
        if (c.lastBlocked) {
            m_level.GetTimers().StartTimer(75, 100.0f);
        }
        if (c.replacementBlocked) {
            m_level.GetTimers().StartTimer(128, 100.0f);
        }
        Ai().ChooseCategory(unit);
        // A replacement is written back to the villager, so 128 becomes the last work. If none is
        // found, 75 stays noted although it cannot run now.
        EXPECT_EQ(unit.GetCurrentWorkPattern(), c.workAfter);
        // The category weighs 150 when it has a pattern to offer and 0 when its list is empty.
        // With 128 blocked too, 140 is free but is not tried.
        EXPECT_EQ(Ai().GetCategoryWeight(CKXAI::CATEGORY_LAST_WORK), c.weight);
        EXPECT_EQ(Ai().GetCandidates(CKXAI::CATEGORY_LAST_WORK).patterns, c.list);
    }
    m_level.GetTimers().StopTimer(75);
    m_level.GetTimers().StopTimer(128);
    // Without a recent skill nothing replaces a blocked last work.
    registry.Clear();
    // Skill -1 means that noting this work leaves the recent skills empty.
    registry.Register(103, &RecordingFactory, 0, -1);
    CKXUnit& unit = AddVillager();
    unit.NoteWorkSkill(103);
    ASSERT_TRUE(unit.GetRecentSkills().empty());
    m_level.GetTimers().StartTimer(103, 100.0f);
    Ai().ChooseCategory(unit);
    EXPECT_EQ(unit.GetCurrentWorkPattern(), 103);
    EXPECT_EQ(Ai().GetCategoryWeight(CKXAI::CATEGORY_LAST_WORK), 0);
    m_level.GetTimers().StopTimer(103);
}

TEST_F(DecisionMakerTest, DrawingTheTiredCategorySpendsAnAttempt)
{
    // Every idle candidate declines: each factory call is one attempt that drew category 0.
    RecordIds({131, 110, 137, 142, 143, 149, 147, 148, 145, 146});
    // As no pattern is ever made, each decision goes through all its attempts, and the villager is
    // free again for the next one.
    g_factories.decline = true;
    CKXUnit& unit = AddVillager();
    unit.SetShownNeed(EUnitNeed::TIRED, 0.0f);
    // Seeded after the villager is made, so numbers used up while setting it up cannot shift the
    // two generators apart.
    Ostrel::GetRandomGenerator().Seed(99);
    Ostrel::CRandomGenerator copy(99);
    size_t expectedCalls = 0;
    constexpr int kDecisions = 40;
    for (int decision = 0; decision < kDecisions; ++decision) {
        // This repeats the decision's use of random numbers. With a total of 11, a remainder of 0
        // is idle and 1 to 10 are tired. The tired category has no candidates, so such an attempt
        // takes one number and calls no factory.
        for (int attempt = 0; attempt < CKXAI::kAttempts; ++attempt) {
            // Idle weighs 1 and tired 10; an idle draw takes one more number for its candidate.
            if (copy.Next() % 11u < 1u) {
                copy.Next();
                ++expectedCalls;
            }
        }
        Ai().ThinkForUnit(unit);
        ASSERT_EQ(GivenPattern(unit), 0);
    }
    EXPECT_EQ(g_factories.asked.size(), expectedCalls);
    EXPECT_GT(expectedCalls, 0u);
    // Fewer calls than attempts shows that the tired draws used up attempts instead of being drawn
    // again.
    EXPECT_LT(expectedCalls, static_cast<size_t>(kDecisions * CKXAI::kAttempts));
}

TEST_F(DecisionMakerTest, TheFirstPatternDrawnIsRequestedAndTheAttemptsEnd)
{
    RecordEveryId();
    CKXUnit& unit = AddVillager();
    unit.SetShownNeed(EUnitNeed::HUNGRY, 0.1f);
    Ai().ThinkForUnit(unit);
    // The factories accept every request, so a single entry means the decision stopped at its
    // first pattern.
    ASSERT_EQ(g_factories.asked.size(), 1u);
    ASSERT_NE(unit.GetRequestedPattern(), nullptr);
    EXPECT_EQ(unit.GetRequestedPattern()->GetPatternId(), g_factories.asked.front());
    // Not at once: the request waits its delay, and a requested villager is not free.
    EXPECT_FLOAT_EQ(unit.GetPatternDelay(), CKXUnit::kPatternDelay);
    EXPECT_EQ(NeedWish(unit), EWish::WISH_TO_EAT);
    // The waiting request already makes the villager busy, so thinking again must not ask for
    // another pattern or replace this one.
    Ai().ThinkForUnit(unit);
    EXPECT_EQ(g_factories.asked.size(), 1u);
}

TEST_F(DecisionMakerTest, NeedWishesShowTheMostUrgentNeedOnlyWhenNoWishShows)
{
    // The limits are strict: 0.79 health shows the medikit and 0.8 does not; 0.19 food shows
    // hunger and 0.2 does not; 0.09 fun shows sadness and 0.1 does not. Sickness comes before
    // hunger and hunger before boredom, and low health alone shows nothing.
    const struct {
        bool sick;
        float health, hungry, fun;
        int32_t wish;
    } cases[] = {
        {true, 0.79f, 0.1f, 0.0f, EWish::WISH_MEDIKIT},
        {true, 0.8f, 0.1f, 0.0f, EWish::WISH_TO_EAT},
        {false, 0.1f, 0.19f, 0.0f, EWish::WISH_TO_EAT},
        {false, 1.0f, 0.2f, 0.09f, EWish::WISH_SAD},
        {false, 1.0f, 0.5f, 0.1f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sick << " " << c.health << " " << c.hungry << " " << c.fun);
        // Each row needs a new villager, because a wish already showing would keep the next one
        // away.
        CKXUnit& unit = AddVillager();
        unit.SetSick(c.sick);
        unit.SetShownNeed(EUnitNeed::HEALTH, c.health);
        unit.SetShownNeed(EUnitNeed::HUNGRY, c.hungry);
        unit.SetShownNeed(EUnitNeed::FUN, c.fun);
        CKXAI::ShowNeedWish(unit);
        EXPECT_EQ(NeedWish(unit), c.wish);
        if (c.wish != 0) {
            EXPECT_FLOAT_EQ(unit.GetWishes()->GetWishes().front()->duration, CKXUnitWishes::kNeedWishSeconds);
        }
    }
    CKXUnit& talking = AddVillager();
    // A spoken wish occupies the villager, so even complete hunger adds no second one.
    talking.GetWishes()->SayWish(5.0f, "hello");
    talking.SetShownNeed(EUnitNeed::HUNGRY, 0.0f);
    CKXAI::ShowNeedWish(talking);
    EXPECT_EQ(talking.GetWishes()->GetWishes().size(), 1u);
}

TEST_F(DecisionMakerTest, BusyOrInactiveVillagersOnlyGetTheNeedWish)
{
    RecordEveryId();
    CKXUnit& busy = AddVillager();
    busy.SetPattern(new KXPatterns::CBasePattern(42), false, false);
    busy.SetShownNeed(EUnitNeed::HUNGRY, 0.1f);
    // A free villager carrying corn would get pattern 67. This one keeps 42, which shows that the
    // carried items are not considered for a busy villager.
    busy.SetCarry(ECarryItem::CARRY_CORN, 1.0f);
    CKXUnit& inactive = AddVillager();
    inactive.SetActive(false);
    inactive.SetShownNeed(EUnitNeed::FUN, 0.0f);
    Ai().ThinkForUnit(busy);
    Ai().ThinkForUnit(inactive);
    EXPECT_TRUE(g_factories.asked.empty());
    EXPECT_EQ(GivenPattern(busy), 42);
    EXPECT_EQ(GivenPattern(inactive), 0);
    EXPECT_EQ(NeedWish(busy), EWish::WISH_TO_EAT);
    EXPECT_EQ(NeedWish(inactive), EWish::WISH_SAD);
}

TEST_F(DecisionMakerTest, AllUnitsHungryFullFollowsTheHungriestVillager)
{
    // An empty village is fed.
    m_level.SetEventFlag(ELevelEvent::ALL_UNITS_HUNGRY_FULL, 0);
    Ai().Update();
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::ALL_UNITS_HUNGRY_FULL), 1);
    CKXUnit& first = AddVillager();
    CKXUnit& second = AddVillager();
    // The flag needs every villager at 0.92 or more: 0.92 beside 1.0 counts as fed, while 0.919
    // beside 1.0 does not, so the lowest level decides and not the average.
    const struct {
        float first, second;
        uint8_t fed;
    } cases[] = {{1.0f, 1.0f, 1}, {0.92f, 1.0f, 1}, {1.0f, 0.919f, 0}, {0.95f, 0.93f, 1}, {0.1f, 0.5f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " " << c.second);
        first.SetShownNeed(EUnitNeed::HUNGRY, c.first);
        second.SetShownNeed(EUnitNeed::HUNGRY, c.second);
        Ai().Update();
        EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::ALL_UNITS_HUNGRY_FULL), c.fed);
    }
}

TEST_F(DecisionMakerTest, GoneVillagersAreReportedUntilTheyArePendingRemoval)
{
    RecordEveryId();
    CKXUnit& alive = AddVillager();
    CKXUnit& dead = AddVillager();
    CKXUnit& skeleton = AddVillager();
    dead.SetActivity(EUnitActivity::DEAD);
    skeleton.SetActivity(EUnitActivity::SKELETON);
    // On a living villager this level would show the wish to eat, so the missing wish below shows
    // that the decision ended after the report.
    dead.SetShownNeed(EUnitNeed::HUNGRY, 0.0f);
    Ai().Update();
    // The second update checks that the report is repeated each time and not made once per
    // villager.
    Ai().Update();
    EXPECT_EQ(m_screen.lost, (std::vector<int32_t>{dead.GetId(), skeleton.GetId(), dead.GetId(), skeleton.GetId()}));
    // Nothing else happens for them.
    EXPECT_EQ(GivenPattern(dead), 0);
    EXPECT_EQ(NeedWish(dead), 0);
    EXPECT_NE(GivenPattern(alive), 0);
    m_screen.lost.clear();
    // Pending removal ends the reports for this villager alone; the skeleton, which is not marked,
    // is still reported.
    dead.SetPendingRemoval(true);
    Ai().ThinkForUnit(dead);
    Ai().ThinkForUnit(skeleton);
    EXPECT_EQ(m_screen.lost, std::vector<int32_t>{skeleton.GetId()});
}

TEST_F(DecisionMakerTest, AUnitRemovedDuringTheUpdateLeavesTheOthersConsidered)
{
    RecordEveryId();
    // The hook is a plain function pointer, so its lambda cannot capture the fixture. A static
    // variable can be used without capturing it.
    static CKXLevel* level = nullptr;
    level = &m_level;
    for (int count = 0; count < 4; ++count) {
        AddVillager();
    }
    // The first decision takes the villager being decided and the next one off the level.
    g_factories.during = [](int32_t /*id*/) {
        // The hook clears itself first so that it runs for the first decision only.
        g_factories.during = nullptr;
        for (const int32_t id : {5001, 5002}) {
            // The reference held here keeps the object alive while it is being taken off the
            // level.
            if (const ref_ptr<KXObjects::IGameObject> object = level->FindObjectByID(id)) {
                level->UnregisterObject(object.get());
            }
        }
    };
    Ai().Update();
    // The third and fourth villagers still have to get their patterns, so the update must cope
    // with entries leaving the list while it goes through it.
    EXPECT_NE(GivenPattern(*m_units[2]), 0);
    EXPECT_NE(GivenPattern(*m_units[3]), 0);
    level = nullptr;
}

TEST_F(DecisionMakerTest, TheAnyBuildPatternTakesTheFirstBuildCandidateThatYieldsOne)
{
    // This registers the build pattern itself, so it has to come first; the registrations below
    // then replace single ids.
    RegisterAllPatterns();
    CPatternRegistry& registry = CPatternRegistry::Instance();
    CKXUnit& unit = AddVillager();
    // 18 has no factory, 19 is blocked, 20 declines; 33 makes one.
    registry.Register(18, nullptr, 1, 1);
    RecordIds({19, 20, 33, 34});
    m_level.GetTimers().StartTimer(19, 100.0f);
    static bool declineTwenty = false;
    declineTwenty = true;
    // Replaces the recording factory just given to 20. It declines without writing to the log,
    // which is why 20 is missing from the ids checked below.
    registry.Register(20, [](CKXLevel* level) -> KXPatterns::CBasePattern* {
        return declineTwenty ? nullptr : RecordingFactory(level);
    }, 1, 1);
    KXPatterns::CBasePattern* pattern = registry.CreatePattern(EPatternID::PATTERN_ANY_BUILD, &m_level, &unit, 0);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetPatternId(), 33);
    // Neither 18 nor 19 reached a factory, and 34 was not tried once 33 had given a pattern.
    EXPECT_EQ(g_factories.asked, std::vector<int32_t>{33});
    pattern->Release();
    // None after the last entry.
    g_factories.decline = true;
    EXPECT_EQ(registry.CreatePattern(EPatternID::PATTERN_ANY_BUILD, &m_level, &unit, 0), nullptr);
    m_level.GetTimers().StopTimer(19);
    declineTwenty = false;
}

std::vector<uint8_t> Written(const std::function<void(Ostrel::CArchive&)>& write)
{
    Ostrel::CMemoryFile file;
    {
        // The archive lives in a scope of its own, so it is closed before the buffer is read. The
        // bytes are then copied, as the file goes away on return.
        Ostrel::CArchive archive(file, true);
        write(archive);
    }
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

TEST_F(DecisionMakerTest, TheSaveRecordIsAnEmptyChunkAndABodyIsReadToItsEnd)
{
    const std::vector<uint8_t> empty = Written([&](Ostrel::CArchive& archive) {
        Ai().Serialize(archive);
        // A marker behind the record. Reading it back below shows that Serialize stopped exactly
        // at the end of its chunk; a read too short or too long would give another number.
        archive.SerializeIntValue(0x5AFE);
    });
    EXPECT_EQ(std::vector<uint8_t>(empty.begin(), empty.begin() + 12), (std::vector<uint8_t>{0x33, 0x11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const std::vector<uint8_t> withBody = Written([](Ostrel::CArchive& archive) {
        archive.BeginChunk(Ostrel::CFileChunk(CKXAI::kSaveChunkId, 3));
        // The body holds two numbers that the decision maker does not store. Loading has to step
        // over them to the end of the chunk.
        archive.SerializeIntValue(11);
        archive.SerializeIntValue(12);
        archive.EndChunk();
        archive.SerializeIntValue(0x5AFE);
    });
    for (const std::vector<uint8_t>* record : {&empty, &withBody}) {
        Ostrel::CMemoryFile file(record->data(), static_cast<int>(record->size()));
        Ostrel::CArchive archive(file, false);
        Ai().Serialize(archive);
        EXPECT_EQ(archive.ReadInt32(), 0x5AFE);
    }
    // Cut short inside the body, or another chunk in its place.
    std::vector<uint8_t> cut(withBody.begin(), withBody.end() - 8);
    // The cut record above loses its last 8 bytes, the marker and the second number, so its chunk
    // promises more than is there. This one keeps its length and gets another first byte, which
    // changes the chunk's id.
    std::vector<uint8_t> foreign = empty;
    foreign[0] = 0x34;
    for (const std::vector<uint8_t>* record : {&cut, &foreign}) {
        Ostrel::CMemoryFile file(record->data(), static_cast<int>(record->size()));
        Ostrel::CArchive archive(file, false);
        // The helper gives the text (none) when nothing was thrown, so any other text means that
        // loading refused the record.
        EXPECT_NE(OstrelTest::Thrown([&] { Ai().Serialize(archive); }), "(none)");
    }
}

} // namespace
