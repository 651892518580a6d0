// The condition commands: each answers one question about the level, an object or the owner
// pattern when it starts, negated on request, and ends in that tick.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/world/behaviour/Command.h"
#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXBaseUnit.h"
#include "tests/game/world/behaviour/BehaviourFixtures.h"

namespace {

using BehaviourTest::CTestPattern;
using KXCommands::BoolConditionBaseCmd;
using Ostrel::ref_ptr;

// Starts the condition as its runner would, first as built, then negated; both answers.
std::pair<bool, bool> Answers(BoolConditionBaseCmd& condition, KXPatterns::CBasePattern* owner = nullptr)
{
    // The owner is set before each pair of starts, because a condition reads its owner while
    // starting. The default null also clears an owner left by an earlier call.
    condition.SetOwner(owner);
    condition.Start();
    const bool plain = condition.GetResult()->GetBool();
    // False from Update means the condition has already finished, so it never holds up its runner
    // for a second tick.
    EXPECT_FALSE(condition.Update(0.1f, 0.0f));
    // The same object is started again with the answer reversed, so one call here evaluates the
    // condition twice. Negation is switched off afterwards because several tests ask the same
    // condition again after changing the object.
    condition.SetNegate(true);
    condition.Start();
    const bool negated = condition.GetResult()->GetBool();
    condition.SetNegate(false);
    return {plain, negated};
}

// The condition takes plain function pointers, which cannot capture anything, so the two functions
// below report through these globals. SetUp resets them, as they would otherwise carry over from
// test to test.
int g_calls = 0;
KXObjects::IGameObject* g_seenA = nullptr;
KXObjects::IGameObject* g_seenB = nullptr;

bool OneObject(ref_ptr<KXObjects::IGameObject> a)
{
    ++g_calls;
    g_seenA = a.get();
    return a != nullptr;
}
bool TwoObjects(ref_ptr<KXObjects::IGameObject> a, ref_ptr<KXObjects::IGameObject> b)
{
    ++g_calls;
    g_seenA = a.get();
    g_seenB = b.get();
    return a != nullptr && b != nullptr;
}

// Gives every test a loaded level with one registered object, 6001. That object has no crops, dirt
// counter or progress until a test creates them, which lets the tests check the missing part
// first.
class ConditionCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_level.Load(0);
        m_object = new KXObjects::IGameObject(&m_level);
        m_object->Init(&m_level, nullptr, 6001);
        m_level.AddObject(m_object);
        g_calls = 0;
        g_seenA = g_seenB = nullptr;
    }
    void TearDown() override { m_object->Shutdown(); }

    // Declared before the object, so the fixture's reference to the object is dropped before the
    // level is destroyed.
    CKXLevel m_level{nullptr, nullptr};
    ref_ptr<KXObjects::IGameObject> m_object;
};

TEST_F(ConditionCommandsTest, ACallMethodAsksItsFunctionAndWithoutOneAnswersNo)
{
    ref_ptr<KXObjects::IGameObject> other(new KXObjects::IGameObject(&m_level));
    KXCommands::IsCallMethod one(m_object.get(), &OneObject);
    EXPECT_EQ(Answers(one), std::make_pair(true, false));
    EXPECT_EQ(g_seenA, m_object.get());
    KXCommands::IsCallMethod two(m_object.get(), &TwoObjects, other.get());
    EXPECT_EQ(Answers(two), std::make_pair(true, false));
    EXPECT_EQ(g_seenB, other.get());
    // A null second object does not stop the call: the function still runs and itself answers no.
    // The call count below depends on this.
    KXCommands::IsCallMethod missingB(m_object.get(), &TwoObjects, nullptr);
    EXPECT_EQ(Answers(missingB), std::make_pair(false, true));
    // The cast selects the form that takes one object, since a bare nullptr carries no signature
    // to choose by.
    KXCommands::IsCallMethod none(m_object.get(), static_cast<KXCommands::IsCallMethod::COneObjectFunction>(nullptr));
    EXPECT_EQ(Answers(none), std::make_pair(false, true));
    // Three conditions with a function, each started twice by the helper, make 6 calls. The one
    // without a function adds none.
    EXPECT_EQ(g_calls, 6);
    std::vector<int32_t> ids;
    // The condition holds object 6001 but does not name it as used, unlike the crop, dirt and work
    // conditions.
    one.CollectUsedObjects(ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(ConditionCommandsTest, CropCountsCompareByCodeAndAnObjectWithoutCropsAnswersNo)
{
    m_object->InitCrops();
    // The object's count stands on the left of each comparison and the condition's count on the
    // right, so the rows below read as 3 against c.count.
    m_object->GetCrop()->current = 3;
    struct SCase {
        int32_t count;
        int32_t code;
        bool answer;
    };
    // Codes 0 to 5 are equal, not equal, greater, less, at least and at most. For example {2, 2}
    // asks 3 > 2 and holds, while {2, 5} asks 3 <= 2 and fails. A code outside that range, here 6
    // and -1, answers no.
    for (const SCase& c : {SCase{3, 0, true}, SCase{3, 1, false}, SCase{2, 2, true}, SCase{4, 3, true},
                           SCase{0, 4, true}, SCase{3, 5, true}, SCase{2, 5, false}, SCase{3, 6, false},
                           SCase{3, -1, false}}) {
        KXCommands::IsCropsRemains condition(m_object.get(), c.count, c.code);
        EXPECT_EQ(Answers(condition).first, c.answer) << c.count << " " << c.code;
    }
    KXCommands::IsCropsRemains crops(m_object.get(), 0, 4);
    std::vector<int32_t> ids;
    crops.CollectUsedObjects(ids);
    EXPECT_EQ(ids, std::vector<int32_t>{m_object->GetId()});

    ref_ptr<KXObjects::IGameObject> bare(new KXObjects::IGameObject(&m_level));
    // At least 0 would hold for any crop count, even an empty one, so the no can come only from
    // the missing crops.
    KXCommands::IsCropsRemains noCrops(bare.get(), 0, 4);
    EXPECT_EQ(Answers(noCrops), std::make_pair(false, true));
    KXCommands::IsCropsRemains noObject(nullptr, 0, 4);
    EXPECT_EQ(Answers(noObject), std::make_pair(false, true));
    ids.clear();
    noObject.CollectUsedObjects(ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(ConditionCommandsTest, AnObjectIsActiveUntilItIsSwitchedOffOrLeaving)
{
    KXCommands::IsActiveObject active(m_object.get());
    EXPECT_EQ(Answers(active), std::make_pair(true, false));
    m_object->SetActive(false);
    EXPECT_FALSE(Answers(active).first);
    // Switched on again first, so that the next no is due to the pending removal alone.
    m_object->SetActive(true);
    m_object->SetPendingRemoval(true);
    EXPECT_FALSE(Answers(active).first);
    KXCommands::IsActiveObject none(nullptr);
    EXPECT_FALSE(Answers(none).first);
}

TEST_F(ConditionCommandsTest, ACustomVariableIsSetWhileItsSlotHoldsAValue)
{
    CTestPattern pattern;
    pattern.SetUnit(nullptr);
    // The level is reached through the pattern's unit; a unit of the test's level carries it.
    KXObjects::CKXBaseUnit* unit = new KXObjects::CKXBaseUnit(&m_level);
    // This unit is not added to the level, so the test keeps its own reference and shuts it down
    // itself at the end.
    ref_ptr<KXObjects::CKXBaseUnit> held(unit);
    unit->Init(&m_level, nullptr, 6002);
    pattern.SetUnit(unit);
    KXCommands::IsSetCustomVarCmd slot3(3);
    EXPECT_EQ(Answers(slot3, &pattern), std::make_pair(false, true));
    // The stored value is 0 on purpose: the condition asks whether the slot holds something, not
    // whether that value is nonzero.
    m_level.SetUserDataValue(3, 0);
    EXPECT_EQ(Answers(slot3, &pattern), std::make_pair(true, false));
    // Indices below and far above the slots must answer no instead of reaching outside the
    // storage.
    for (const int32_t outside : {-1, 1 << 30}) {
        KXCommands::IsSetCustomVarCmd bad(outside);
        EXPECT_FALSE(Answers(bad, &pattern).first) << outside;
    }
    // Without a level there is nothing set.
    KXCommands::IsSetCustomVarCmd orphan(3);
    // Slot 3 is filled in the level by now, so this no comes from the missing owner.
    EXPECT_FALSE(Answers(orphan).first);
    unit->Shutdown();
}

TEST_F(ConditionCommandsTest, DirtRemainsCompareByCodeAndAnObjectWithoutDirtAnswersNo)
{
    // Built while the object has no dirt counter and asked again at the end with 0 remaining. It
    // asks for more than 0, so both times the answer is no, for different reasons.
    KXCommands::IsDirtsRemains before(m_object.get(), 0.0f, 2);
    EXPECT_EQ(Answers(before), std::make_pair(false, true));
    m_object->SetCounter(500);
    m_object->GetCounter()->remaining = 0.25f;
    struct SCase {
        float amount;
        int32_t code;
        bool answer;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The codes match those for crops, with the remaining 0.25 on the left. A NaN amount follows
    // the floating point rules: it equals nothing and is greater or less than nothing, so just the
    // not-equal code answers yes.
    for (const SCase& c : {SCase{0.25f, 0, true}, SCase{0.25f, 1, false}, SCase{0.0f, 2, true}, SCase{0.5f, 3, true},
                           SCase{0.25f, 4, true}, SCase{0.2f, 5, false}, SCase{0.0f, 6, false}, SCase{nan, 0, false},
                           SCase{nan, 1, true}, SCase{nan, 2, false}}) {
        KXCommands::IsDirtsRemains condition(m_object.get(), c.amount, c.code);
        EXPECT_EQ(Answers(condition).first, c.answer) << c.amount << " " << c.code;
    }
    // Clean: nothing left above 0.
    m_object->GetCounter()->remaining = 0.0f;
    EXPECT_FALSE(Answers(before).first);
    std::vector<int32_t> ids;
    before.CollectUsedObjects(ids);
    EXPECT_EQ(ids, std::vector<int32_t>{m_object->GetId()});
    KXCommands::IsDirtsRemains none(nullptr, 0.0f, 4);
    EXPECT_EQ(Answers(none), std::make_pair(false, true));
    ids.clear();
    none.CollectUsedObjects(ids);
    EXPECT_TRUE(ids.empty());
}

TEST_F(ConditionCommandsTest, WorkEndsWhenTheProgressReachesARequiredTotal)
{
    KXCommands::IsTimeWorkEnd work(m_object.get());
    EXPECT_EQ(Answers(work), std::make_pair(false, true));
    m_object->CreateProgress();
    // The reference changes the object's live progress, and the one condition built above must see
    // the new numbers at every start.
    KXObjects::CObjectProgress& progress = *m_object->GetProgress();
    struct SCase {
        float current;
        float target;
        bool done;
    };
    // No total (-1 or 0) is never done, however far the work went.
    for (const SCase& c : {SCase{0.0f, -1.0f, false}, SCase{5.0f, 0.0f, false}, SCase{29.9f, 30.0f, false},
                           SCase{30.0f, 30.0f, true}, SCase{31.0f, 30.0f, true}}) {
        progress.current = c.current;
        progress.target = c.target;
        EXPECT_EQ(Answers(work).first, c.done) << c.current << " of " << c.target;
    }
    std::vector<int32_t> ids;
    work.CollectUsedObjects(ids);
    EXPECT_EQ(ids, std::vector<int32_t>{m_object->GetId()});
    KXCommands::IsTimeWorkEnd none(nullptr);
    EXPECT_FALSE(Answers(none).first);
}

TEST_F(ConditionCommandsTest, FoodInStorageSumsTheFoodsRecordsAndNamesTheStorage)
{
    CTestPattern pattern;
    KXObjects::CKXBaseUnit* unit = new KXObjects::CKXBaseUnit(&m_level);
    ref_ptr<KXObjects::CKXBaseUnit> held(unit);
    unit->Init(&m_level, nullptr, 6002);
    pattern.SetUnit(unit);

    // Pieces of no size in a store of every room; the food table as it was afterwards.
    struct SFoodsBack {
        // The food table is shared by the whole process. Restoring it in a destructor also covers
        // a test that leaves early.
        ~SFoodsBack() { GetFoodTables() = saved; }
        CFoodTables saved = GetFoodTables();
    } foodsBack;
    // Sized to the full record count first, so that the food ids used as indices below are in
    // range.
    GetFoodTables().foodItems.resize(CFoodTables::FOOD_RECORD_COUNT);
    CFoodStorage& storage = m_level.GetFoodStorage();
    storage.SetSizes(std::numeric_limits<int32_t>::max(), 68, 1);
    for (const int32_t food : {EFoodItem::FOOD_APPLE, EFoodItem::FOOD_FISH, EFoodItem::FOOD_EGG}) {
        GetFoodTables().foodItems[static_cast<size_t>(food)].size = 0.0f;
    }
    // Add answers the part it could not carry out, so 0 means that everything went in.
    EXPECT_EQ(storage.Add(EFoodItem::FOOD_APPLE, 4), 0);
    EXPECT_EQ(storage.Add(EFoodItem::FOOD_FISH, 2), 0);
    EXPECT_EQ(storage.Add(EFoodItem::FOOD_APPLE, 3), 0);
    struct SCase {
        int32_t food;
        int32_t count;
        bool answer;
    };
    // The apples add up to 4 + 3 = 7, enough for 7 but not for 8. Milk has no record and counts as
    // 0, which still satisfies a request for 0.
    for (const SCase& c : {SCase{EFoodItem::FOOD_APPLE, 7, true}, SCase{EFoodItem::FOOD_APPLE, 8, false},
                           SCase{EFoodItem::FOOD_FISH, 2, true}, SCase{EFoodItem::FOOD_MILK, 1, false},
                           SCase{EFoodItem::FOOD_MILK, 0, true}}) {
        KXCommands::IsHasFoodInStorage condition(c.food, c.count);
        EXPECT_EQ(Answers(condition, &pattern), std::make_pair(c.answer, !c.answer)) << c.food << " " << c.count;
    }
    // Taking more than there is empties the record and answers the part not taken.
    EXPECT_EQ(storage.Add(EFoodItem::FOOD_FISH, -5), -3);
    // The fish record is gone, and the apples added in two goes share the one record left.
    EXPECT_EQ(storage.GetEntries().size(), 1u);
    EXPECT_EQ(storage.Add(EFoodItem::FOOD_MILK, -1), -1);
    // The lowest int32 has no positive counterpart, so it cannot simply be negated. Seven apples
    // are taken and -2147483641 is left over.
    EXPECT_EQ(storage.Add(EFoodItem::FOOD_APPLE, std::numeric_limits<int32_t>::min()),
              std::numeric_limits<int32_t>::min() + 7);
    EXPECT_TRUE(storage.GetEntries().empty());
    EXPECT_EQ(storage.Add(EFoodItem::FOOD_EGG, std::numeric_limits<int32_t>::max()), 0);
    // The count stops at the int32 maximum instead of wrapping, and the 5 that do not fit are
    // returned.
    EXPECT_EQ(storage.Add(EFoodItem::FOOD_EGG, 5), 5);
    EXPECT_EQ(storage.CountOf(EFoodItem::FOOD_EGG), std::numeric_limits<int32_t>::max());

    KXCommands::IsHasFoodInStorage fish(EFoodItem::FOOD_FISH, 1);
    std::vector<int32_t> ids;
    fish.CollectUsedObjects(ids);
    EXPECT_EQ(ids, std::vector<int32_t>{FOOD_STORAGE});
    // Without a level there is no storage to hold anything.
    KXCommands::IsHasFoodInStorage orphan(EFoodItem::FOOD_FISH, 0);
    EXPECT_FALSE(Answers(orphan).first);
    unit->Shutdown();
}

TEST_F(ConditionCommandsTest, AnExitCodeIsConsumedByItsReading)
{
    CTestPattern pattern;
    KXCommands::IsExitCode expected0;
    pattern.SetExitCode(0);
    expected0.SetOwner(&pattern);
    // Started by hand and not through the helper, whose second start would find the code already
    // taken. The first start matches 0 and takes it; the second finds nothing.
    expected0.Start();
    EXPECT_TRUE(expected0.GetResult()->GetBool());
    expected0.Start();
    EXPECT_FALSE(expected0.GetResult()->GetBool());

    KXCommands::IsExitCode expected1;
    expected1.SetExpectedCode(1);
    expected1.SetOwner(&pattern);
    pattern.SetExitCode(1);
    expected1.SetNegate(true);
    expected1.Start();
    // The code matches, so the negated answer is no. The reading has still used the code up, and
    // -1 is what the pattern gives when none is left.
    EXPECT_FALSE(expected1.GetResult()->GetBool());
    EXPECT_EQ(pattern.TakeExitCode(), -1);
    KXCommands::IsExitCode orphan;
    EXPECT_FALSE(Answers(orphan).first);
}

} // namespace
