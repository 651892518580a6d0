// Picking up trash, eggs and mushrooms from the ground and carrying them away; cleaning the
// littered places one step a run; throwing the load into the can or onto the dump; the registry's
// factories of the cleaning ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/CleaningPatterns.h"
#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/Mushrooms.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/shop/KXShop.h"
#include "game/world/units/KXAI.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CListeningObject;
using BehaviourTest::CVillagerCommandTest;
using Ostrel::ref_ptr;

// SetUp ties these two food numbers to the egg and mushroom carry items, and the tests ask the
// storage for them by the same numbers.
constexpr int32_t kEggFood = 9;
constexpr int32_t kMushroomFood = 10;
// The telegram an item hears when a villager takes it. The tests count it: one for a finished
// pick-up, none when the item was gone first.
constexpr int32_t kTaken = 36;

// Most tests here let the level run until a condition holds and then look at the villager, the
// item and the storage. Listening objects stand in the places of trash, eggs, cans and litter and
// record the telegrams they hear.
class GatheringCleaningTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        CVillagerCommandTest::SetUp();
        RegisterAllPatterns();
        CPatternRegistry::Instance().SetLevel(&m_level);
        SetFood(kEggFood, ECarryItem::CARRY_EGG, 0.1f);
        SetFood(kMushroomFood, ECarryItem::CARRY_MUSHROOM, 0.1f);
        // The age limit for carrying at full speed. The last test sets ages on both sides of it, 8
        // and 30.
        CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = 12.0f;
        KeepDecisionMakerOut();
    }

    // The decision maker hands a free villager whatever its draws make; blocking every candidate
    // but the patterns under test keeps its draws from replacing them mid-test.
    void KeepDecisionMakerOut()
    {
        const CKXAI* ai = m_level.GetDecisionMaker();
        // The last category is included in the loop.
        for (int32_t category = 0; category <= CKXAI::CATEGORY_LAST_WORK; ++category) {
            for (const int32_t id : ai->GetCandidates(category).patterns) {
                // The ids of the gathering and cleaning patterns stay unblocked, so the registry
                // and the villager can still use them.
                const bool underTest = (id >= 86 && id <= 93) || (id >= 99 && id <= 103);
                if (!underTest) {
                    // A running timer under a pattern's id blocks that pattern. A million seconds
                    // is far beyond the 200 s that a default RunUntil can last.
                    m_level.GetTimers().StartTimer(id, 1.0e6f);
                }
            }
        }
    }

    void Frame(float step = 0.1f)
    {
        m_time += step;
        m_level.Update(step, m_time);
    }
    // Checks the condition before each frame, so one that already holds costs no level time, and
    // once more after the last frame. The default of 2000 frames at 0.1 is 200 s. It returns false
    // on running out, which callers assert on, so a stuck villager fails the test and does not
    // hang it.
    bool RunUntil(const std::function<bool()>& done, int frames = 2000)
    {
        for (int frame = 0; frame < frames; ++frame) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }
    // Both slots have to be empty. A requested pattern is not yet the command, so looking at the
    // command alone could call the villager idle between two patterns.
    bool IsIdle() const { return m_unit->GetCommand() == nullptr && m_unit->GetRequestedPattern() == nullptr; }
    ref_ptr<CListeningObject> Place(int32_t id, int32_t x, int32_t y)
    {
        ref_ptr<CListeningObject> object = AddListener(id);
        object->SetLocation({x, y});
        return object;
    }
    // Takes the object off the level only. The test's own ref_ptr keeps it alive, so what it heard
    // can still be read afterwards.
    void Remove(KXObjects::IGameObject& object) { m_level.RemoveObject(&object); }
    // A littered place with all its dirt.
    ref_ptr<CListeningObject> PlaceLitter(int32_t id)
    {
        ref_ptr<CListeningObject> litter = Place(id, 200, 200);
        litter->SetVisible(true);
        // The counter is set up before its remaining dirt is written. A value of 1 is the full
        // litter and 0 is a clean place.
        litter->SetCounter(0);
        litter->GetCounter()->remaining = 1.0f;
        return litter;
    }
    // Makes the shop sell the recycling bin, bought or not.
    void SetBin(bool bought)
    {
        // Each call puts a new item into the shop, replacing the one before. A test that never
        // calls this has no bin in the shop at all, which is a case of its own.
        CShopBaseItem& bin = m_level.GetShop()->SetItem(EShopItems::SHOP_RECYLED_BIN, std::make_unique<CShopBaseItem>());
        bin.bought = bought;
    }
    // The action text that the key gives for the test's villager.
    Ostrel::CString TextOfKey(const char* key)
    {
        KXPatterns::CBasePattern reference;
        reference.SetUnit(m_unit.get());
        reference.SetName(key);
        return reference.GetName();
    }
    // Counts how often the object heard the telegram. Tests expect exactly one or none, so a
    // telegram sent twice would fail them too.
    static int32_t CountOf(const CListeningObject& object, int32_t telegram)
    {
        return static_cast<int32_t>(std::count(object.heard.begin(), object.heard.end(), telegram));
    }

    float m_time = 0.0f;
};

// --- Gathering -----------------------------------------------------------------------------------

TEST_F(GatheringCleaningTest, AVillagerWithTheItemInHandOnlyDeliversIt)
{
    const ref_ptr<CListeningObject> item = Place(4000, 250, 250);
    // Trash goes on by assigning the dump pattern by its id, so that id can be compared. Eggs and
    // mushrooms go on through an ExecutePattern, where the class of the command is what gets
    // checked.
    const struct {
        int32_t carry;
        std::function<KXPatterns::CBasePattern*()> make;
        int32_t next;
        bool assigned;
    } cases[] = {
        {ECarryItem::CARRY_TRASH, [&] { return new KXPatterns::TrashCleanPtr(item.get()); },
         EPatternID::PATTERN_THROW_TRASH_TO_DUMP, true},
        {ECarryItem::CARRY_EGG, [&] { return new KXPatterns::EggPickUpPtr(item.get()); },
         EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false},
        {ECarryItem::CARRY_MUSHROOM, [&] { return new KXPatterns::PickUpMushroom(item.get(), 2.0f); },
         EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        // The load is set before Start, which looks at the hands to choose between picking up and
        // delivering.
        m_unit->SetCarry(c.carry, 1.0f);
        KXPatterns::CBasePattern* pattern = c.make();
        pattern->SetUnit(m_unit.get());
        pattern->Start();
        ASSERT_EQ(pattern->GetChildCount(), 1u);
        if (c.assigned) {
            auto* assign = dynamic_cast<KXCommands::AssignPattern*>(pattern->GetChild(0));
            ASSERT_NE(assign, nullptr);
            EXPECT_EQ(assign->GetPatternId(), c.next);
        } else {
            EXPECT_NE(dynamic_cast<KXCommands::ExecutePattern*>(pattern->GetChild(0)), nullptr);
        }
        pattern->Release();
    }
    // The item was never touched: a villager with full hands must not take a second one.
    EXPECT_TRUE(item->heard.empty());
}

TEST_F(GatheringCleaningTest, TheTrashIsTakenAndThrownIntoTheCanWithTheDumpTextShown)
{
    const ref_ptr<CListeningObject> trash = Place(4001, 250, 200);
    const ref_ptr<CListeningObject> can = Place(TRASH_CAN, 400, 200);
    // The villager starts between the two, with the trash 50 to the left and the can 100 to the
    // right, so the final position shows which of them it went to last.
    m_unit->PlaceAt({300.0f, 200.0f});
    auto* pattern = new KXPatterns::TrashCleanPtr(trash.get());
    m_unit->SetCommand(pattern);
    EXPECT_EQ(pattern->GetPatternId(), EPatternID::PATTERN_FIND_TRASH);
    ASSERT_TRUE(RunUntil([&] { return m_unit->GetCarryItem() == ECarryItem::CARRY_TRASH; }));
    EXPECT_EQ(CountOf(*trash, kTaken), 1);
    // The pattern marks in its triggers that the trash is in hand.
    EXPECT_NE(pattern->GetTriggers() & KXPatterns::TrashCleanPtr::kInHandBit, 0u);
    const Ostrel::CString dumpText = TextOfKey("ACT_THROW_TRASH_TO_DUMP");
    // Within 20 frames, 2 s, the same pattern object must still be the command but show the text
    // of the throwing. The trip to the can runs inside it and does not replace it.
    EXPECT_TRUE(RunUntil([&] { return m_unit->GetCommand() == pattern && pattern->GetName() == dumpText; }, 20));
    ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    EXPECT_NEAR(m_unit->GetPosition().x, 400.0f, 25.0f);
}

TEST_F(GatheringCleaningTest, TrashTakenByAnotherLeavesTheVillagerStandingThere)
{
    const ref_ptr<CListeningObject> trash = Place(4002, 250, 200);
    m_unit->PlaceAt({300.0f, 200.0f});
    auto* pattern = new KXPatterns::TrashCleanPtr(trash.get());
    m_unit->SetCommand(pattern);
    // One frame starts the pattern while the trash is still there. Removed any earlier, it would
    // be gone before the villager set out.
    Frame();
    Remove(*trash);
    ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
    EXPECT_EQ(CountOf(*trash, kTaken), 0);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    // It walks on to where the trash was, 50 to the left, and finds nothing to take.
    EXPECT_NEAR(m_unit->GetPosition().x, 250.0f, 3.0f);
}

TEST_F(GatheringCleaningTest, EggsFollowTheDefineCountTheSkillAndGoToTheStorage)
{
    Place(FOOD_STORAGE, 200, 200);
    // Two counts show that the amount follows the define and is not fixed.
    for (const int32_t count : {1, 3}) {
        SCOPED_TRACE(count);
        CDef::Get(KXDef::COUNT_PER_ITER_EGG).intValue = count;
        // The ids become 4011 and 4013, so the second egg does not share an id with the first.
        const ref_ptr<CListeningObject> egg = Place(4010 + count, 260, 220);
        // The second pass starts with what the first one left in the storage and in the skill, so
        // the checks compare with values read before each trip.
        const int32_t stored = m_level.GetFoodStorage().CountOf(kEggFood);
        const int32_t skill = m_unit->GetWorkCount(ESkill::SKILL_EGG);
        auto* pattern = new KXPatterns::EggPickUpPtr(egg.get());
        m_unit->SetCommand(pattern);
        ASSERT_TRUE(RunUntil([&] { return m_unit->GetCarryItem() == ECarryItem::CARRY_EGG; }));
        EXPECT_FLOAT_EQ(m_unit->GetCarryAmount(), static_cast<float>(count));
        EXPECT_EQ(CountOf(*egg, kTaken), 1);
        ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
        EXPECT_EQ(m_level.GetFoodStorage().CountOf(kEggFood), stored + count);
        // The skill grows by one for the trip, not for each egg: three eggs still add 1.
        EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_EGG), skill + 1);
        Remove(*egg);
    }
}

TEST_F(GatheringCleaningTest, AGoneEggOrMushroomSkipsThePickUpButStillRunsTheStorageTrip)
{
    Place(FOOD_STORAGE, 200, 200);
    const ref_ptr<CListeningObject> egg = Place(4020, 260, 220);
    // The egg is gone before the pattern starts, but the ref_ptr keeps the object valid for the
    // pattern to ask about.
    Remove(*egg);
    auto* eggs = new KXPatterns::EggPickUpPtr(egg.get());
    eggs->SetUnit(m_unit.get());
    eggs->Start();
    // The test of the egg stays in the list as the first command and the storage trip follows it,
    // whatever the test finds.
    ASSERT_EQ(eggs->GetChildCount(), 2u);
    auto* test = dynamic_cast<KXCommands::CIfCommand*>(eggs->GetChild(0));
    ASSERT_NE(test, nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::ExecutePattern*>(eggs->GetChild(1)), nullptr);
    eggs->Release();

    // The mushroom goes while the villager walks: it stands where it was and takes nothing.
    const ref_ptr<CListeningObject> mushroom = Place(4021, 240, 200);
    m_unit->PlaceAt({300.0f, 200.0f});
    auto* pick = new KXPatterns::PickUpMushroom(mushroom.get(), 2.0f);
    m_unit->SetCommand(pick);
    Frame();
    // Three commands show that the full pick-up was built while the mushroom still stood there.
    ASSERT_EQ(pick->GetChildCount(), 3u);
    Remove(*mushroom);
    ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
    EXPECT_EQ(CountOf(*mushroom, kTaken), 0);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    EXPECT_NEAR(m_unit->GetPosition().x, 240.0f, 3.0f);
}

TEST_F(GatheringCleaningTest, AMushroomIsPickedWithItsAmountAndTheEggPatternLeavesThePickingPose)
{
    Place(FOOD_STORAGE, 200, 200);
    const ref_ptr<CListeningObject> mushroom = Place(4030, 260, 200);
    auto* pick = new KXPatterns::PickUpMushroom(mushroom.get(), 2.0f);
    m_unit->SetCommand(pick);
    ASSERT_TRUE(RunUntil([&] { return m_unit->GetCarryItem() == ECarryItem::CARRY_MUSHROOM; }));
    EXPECT_FLOAT_EQ(m_unit->GetCarryAmount(), 2.0f);
    EXPECT_EQ(CountOf(*mushroom, kTaken), 1);
    ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
    EXPECT_EQ(m_level.GetFoodStorage().CountOf(kMushroomFood), 2);
    // No skill for mushrooms.
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_MUSHROOM), 0);

    // Only Stop is under test, so the pattern needs no egg and is never started.
    auto* eggs = new KXPatterns::EggPickUpPtr(nullptr);
    eggs->SetUnit(m_unit.get());
    // Activity 3 stands for a villager cut short while picking. Stop has to set it back to 1, or
    // it would keep the pose after the pattern ended.
    m_unit->SetActivity(3);
    eggs->Stop();
    EXPECT_EQ(m_unit->GetActivity(), 1);
    eggs->Release();
}

TEST_F(GatheringCleaningTest, AMushroomClickedWithTheVillagerIsPickedAndDelivered)
{
    Place(FOOD_STORAGE, 200, 200);
    for (const int32_t kind : {1, 2}) {
        SCOPED_TRACE(kind);
        // A real mushroom here and not a listener, since the click is handled by its own
        // UseByUnit.
        const ref_ptr<KXObjects::CKXMushroom> mushroom(new KXObjects::CKXMushroom());
        mushroom->Init(&m_level, nullptr, 4100 + kind);
        mushroom->SetMushroomKind(kind);
        mushroom->SetPosition(260.0f, 220.0f);
        m_level.AddObject(mushroom);
        m_objects.push_back(mushroom);
        const int32_t stored = m_level.GetFoodStorage().CountOf(kMushroomFood);
        EXPECT_TRUE(mushroom->UseByUnit(m_unit, 0, 0));
        ASSERT_TRUE(RunUntil([&] { return m_unit->GetCarryItem() == ECarryItem::CARRY_MUSHROOM; }));
        // The kind is also the amount: kind 1 gives one mushroom, kind 2 gives two.
        EXPECT_FLOAT_EQ(m_unit->GetCarryAmount(), static_cast<float>(kind));
        ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
        EXPECT_EQ(m_level.GetFoodStorage().CountOf(kMushroomFood), stored + kind);
        // Either state will do: the picked mushroom is waiting to be removed or is no longer
        // active.
        EXPECT_TRUE(mushroom->IsPendingRemoval() || !mushroom->IsActive());
    }
}

TEST_F(GatheringCleaningTest, AVillagerDroppedOnTheDumpThrowsItsLoadAway)
{
    const ref_ptr<CListeningObject> dump = Place(TRASH_DUMP, 320, 200);
    // With the bin in the shop but not bought, the load belongs on the dump.
    SetBin(false);
    m_unit->SetCarry(ECarryItem::CARRY_TRASH, 1.0f);
    m_unit->OnDrop(320, 200, dump);
    // The drop itself has to start the throwing. Nothing else gives the villager a command, and
    // 200 frames leave it 20 s.
    ASSERT_TRUE(RunUntil([&] { return m_unit->GetCarryItem() == ECarryItem::CARRY_NOTHING; }, 200));
    SetBin(true);
}

// --- Cleaning ------------------------------------------------------------------------------------

struct SCleaningCase {
    // One row for each cleaning pattern: the id the registry knows, the littered place it needs,
    // the key of its text and the settings it must be made with.
    int32_t id;
    int32_t objectId;
    const char* key;
    int32_t workPose;
    int32_t carried;
    // Seen in the first work step as the villager's activity: 2 when set, 3 when clear.
    bool standing;
};

// The order matters: the run test below takes the first and the last row by index, because the
// last is the only one with the standing pose clear.
constexpr SCleaningCase kCleaning[] = {
    {EPatternID::PATTERN_CLEAN_CHURCH_TRASH, CHURCH_TRASH, "ACT_CLEAN_CHURCH_TRASH", 3, ECarryItem::CARRY_LEAVES, true},
    {EPatternID::PATTERN_CLEAN_PALACE_TRASH, PALACE_TRASH, "ACT_CLEAN_PALACE_TRASH", 1, ECarryItem::CARRY_LEAVES, true},
    {EPatternID::PATTERN_CLEAN_WELL_TRASH, WELL_TRASH, "ACT_CLEAN_WELL_TRASH", 3, ECarryItem::CARRY_LEAVES, true},
    {EPatternID::PATTERN_CLEAN_SCIENCE_HOUSE_TRASH, SCIENCE_HOUSE_TRASH, "ACT_CLEAN_SCIENCE_HOUSE_TRASH", 0,
     ECarryItem::CARRY_TRASH, true},
    {EPatternID::PATTERN_CLEAN_FOUNTAIN_TRASH, FOUNTAIN_TRASH, "ACT_CLEAN_FOUNTAIN_TRASH", 3, ECarryItem::CARRY_LEAVES,
     true},
    {EPatternID::PATTERN_CLEAN_CAVE_TRASH, CAVE_TRASH, "ACT_CLEAN_CAVE_TRASH", 1, ECarryItem::CARRY_ROCKS, true},
    {EPatternID::PATTERN_CLEAN_RELIEF_TRASH, RELIEF_TRASH, "ACT_CLEAN_RELIEF_TRASH", 3, ECarryItem::CARRY_LEAVES,
     false},
};

TEST_F(GatheringCleaningTest, EachCleaningIdIsMadeOnlyForALiveVisibleDirtyPlaceWithItsSettings)
{
    CPatternRegistry& registry = CPatternRegistry::Instance();
    for (const SCleaningCase& c : kCleaning) {
        SCOPED_TRACE(c.key);
        // Nothing lies at the place yet, so the id gives no pattern.
        EXPECT_EQ(registry.CreatePattern(c.id, &m_level, m_unit.get(), 0), nullptr);
        const ref_ptr<CListeningObject> litter = PlaceLitter(c.objectId);
        // Each row breaks one condition and then repairs it, so every refusal has a single cause.
        // Without the repair, the later rows would be refused because of an earlier one.
        const struct {
            const char* name;
            std::function<void()> spoil;
            std::function<void()> mend;
        } refusals[] = {
            {"clean", [&] { litter->GetCounter()->remaining = 0.0f; }, [&] { litter->GetCounter()->remaining = 1.0f; }},
            {"hidden", [&] { litter->SetVisible(false); }, [&] { litter->SetVisible(true); }},
            {"inactive", [&] { litter->SetActive(false); }, [&] { litter->SetActive(true); }},
        };
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(refusal.name);
            refusal.spoil();
            EXPECT_EQ(registry.CreatePattern(c.id, &m_level, m_unit.get(), 0), nullptr);
            refusal.mend();
        }
        // With everything mended the same call succeeds, which shows that the refusals above came
        // from the spoiled condition alone.
        KXPatterns::CBasePattern* made = registry.CreatePattern(c.id, &m_level, m_unit.get(), 0);
        auto* cleaning = dynamic_cast<KXPatterns::CleanObjectTrashBase*>(made);
        ASSERT_NE(cleaning, nullptr);
        EXPECT_EQ(cleaning->GetPatternId(), c.id);
        EXPECT_EQ(cleaning->GetObjectId(), c.objectId);
        EXPECT_EQ(cleaning->GetWorkPose(), c.workPose);
        EXPECT_EQ(cleaning->GetCarriedItem(), c.carried);
        EXPECT_EQ(cleaning->GetStandingPose(), c.standing);
        // The name is compared for this villager, so the unit is set before it is read.
        cleaning->SetUnit(m_unit.get());
        EXPECT_EQ(cleaning->GetName(), TextOfKey(c.key));
        made->Release();
        Remove(*litter);
    }
    // Throwing the load away has no such conditions: the registry makes it with neither can nor
    // dump on the level.
    auto* dump = registry.CreatePattern(EPatternID::PATTERN_THROW_TRASH_TO_DUMP, &m_level, m_unit.get(), 0);
    EXPECT_NE(dynamic_cast<KXPatterns::ThrowTrashToDump*>(dump), nullptr);
    dump->Release();
}

TEST_F(GatheringCleaningTest, TheScienceHouseHintIsRaisedOnceEvenWithoutLitter)
{
    CPatternRegistry& registry = CPatternRegistry::Instance();
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::HINT_SCIENCE_CLEAN), 0);
    // The request is refused for lack of litter, yet it raises the hint's flag from 0 to 1.
    EXPECT_EQ(registry.CreatePattern(EPatternID::PATTERN_CLEAN_SCIENCE_HOUSE_TRASH, &m_level, m_unit.get(), 0), nullptr);
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::HINT_SCIENCE_CLEAN), 1);
    EXPECT_TRUE(m_level.IsEventPending(ELevelEvent::HINT_SCIENCE_CLEAN));
    const ref_ptr<CListeningObject> litter = PlaceLitter(SCIENCE_HOUSE_TRASH);
    KXPatterns::CBasePattern* pattern =
        registry.CreatePattern(EPatternID::PATTERN_CLEAN_SCIENCE_HOUSE_TRASH, &m_level, m_unit.get(), 0);
    ASSERT_NE(pattern, nullptr);
    // The second request succeeds and leaves the flag at 1, so the hint is not raised again.
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::HINT_SCIENCE_CLEAN), 1);
    pattern->Release();
}

TEST_F(GatheringCleaningTest, ALoadFromOtherWorkIsOnlyThrownAway)
{
    const ref_ptr<CListeningObject> litter = PlaceLitter(CHURCH_TRASH);
    // The first seven loads are waste or material that has to go before the cleaning. Empty hands
    // and an egg do not stand in its way.
    for (const int32_t carry : {ECarryItem::CARRY_TRASH, ECarryItem::CARRY_LEAVES, ECarryItem::CARRY_BUILD_MATER,
                                ECarryItem::CARRY_BUILD_MATER2, ECarryItem::CARRY_BUILD_TRASH, ECarryItem::CARRY_ROCKS,
                                ECarryItem::CARRY_GRASS, ECarryItem::CARRY_NOTHING, ECarryItem::CARRY_EGG}) {
        SCOPED_TRACE(carry);
        m_unit->SetCarry(carry, 1.0f);
        auto* cleaning = new KXPatterns::CleanObjectTrashBase(CHURCH_TRASH);
        cleaning->SetUnit(m_unit.get());
        cleaning->Start();
        const bool throwsOnly = carry != ECarryItem::CARRY_NOTHING && carry != ECarryItem::CARRY_EGG;
        EXPECT_EQ(cleaning->GetChildCount(), throwsOnly ? 1u : 9u);
        // The throwing is an ExecutePattern: the only command when there is a load to get rid of,
        // and the eighth of nine in a full cleaning run.
        EXPECT_NE(dynamic_cast<KXCommands::ExecutePattern*>(cleaning->GetChild(throwsOnly ? 0 : 7)), nullptr);
        cleaning->Release();
    }
}

TEST_F(GatheringCleaningTest, ACleaningRunTakesOneStepWorksInItsPoseAndThrowsTheLitterOut)
{
    // The shop has no bin here, so the can is the place the litter goes to.
    Place(TRASH_CAN, 350, 200);
    for (const SCleaningCase& c : {kCleaning[0], kCleaning[6]}) {
        SCOPED_TRACE(c.key);
        const ref_ptr<CListeningObject> litter = PlaceLitter(c.objectId);
        // Replaces the counter that PlaceLitter set, so the remaining dirt is written again after
        // it.
        litter->SetCounter(4);
        litter->GetCounter()->remaining = 1.0f;
        m_unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
        KXPatterns::CBasePattern* pattern = CPatternRegistry::Instance().CreatePattern(c.id, &m_level, m_unit.get(), 0);
        ASSERT_NE(pattern, nullptr);
        const int32_t skill = m_unit->GetWorkCount(ESkill::SKILL_TRASH);
        m_unit->SetCommand(pattern);
        // Index 3 is the first work step. The limits of RunUntil still apply, so a villager that
        // never reaches the place fails here.
        ASSERT_TRUE(RunUntil([&] { return pattern->GetCurrentIndex() >= 3; }));
        // The first work step: standing pose set is activity 2, clear is 3.
        EXPECT_EQ(m_unit->GetActivity(), c.standing ? 2 : 3);
        ASSERT_TRUE(RunUntil([&] { return m_unit->GetCarryItem() == c.carried; }));
        // One run takes off part of the dirt. The test asks only that some is gone.
        EXPECT_LT(litter->GetCounter()->remaining, 1.0f);
        ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
        EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
        // A whole run counts once for the skill, however many work steps it has.
        EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_TRASH), skill + 1);
        Remove(*litter);
    }
}

TEST_F(GatheringCleaningTest, APlaceCleanedMeanwhileBlocksTheIdAndDropsThePattern)
{
    const ref_ptr<CListeningObject> litter = PlaceLitter(WELL_TRASH);
    KXPatterns::CBasePattern* pattern =
        CPatternRegistry::Instance().CreatePattern(EPatternID::PATTERN_CLEAN_WELL_TRASH, &m_level, m_unit.get(), 0);
    ASSERT_NE(pattern, nullptr);
    // The place was dirty when the registry made the pattern and is clean before the villager
    // starts it. The check at creation is therefore not enough, and the start has to look again.
    litter->GetCounter()->remaining = 0.0f;
    m_unit->SetCommand(pattern);
    ASSERT_TRUE(RunUntil([&] { return IsIdle(); }, 50));
    // The running timer keeps the id from being chosen again straight away.
    EXPECT_TRUE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_CLEAN_WELL_TRASH));
    // The villager has not moved from its starting place, so it dropped the pattern before any
    // walk.
    EXPECT_NEAR(m_unit->GetPosition().x, 300.0f, 1.0f);
}

// --- Throwing the load away ----------------------------------------------------------------------

TEST_F(GatheringCleaningTest, TheLoadGoesToTheCanOnceTheBinIsBoughtOrAbsentElseToTheDump)
{
    enum EBin { kAbsent, kForSale, kBought };
    // An absent or bought bin sends the load to the can, shown as walk 1, and one for sale sends
    // it to the dump, walk 0. There is no falling back: with the bin for sale and only a can
    // there, or bought and only a dump, the villager does not walk at all.
    const struct {
        EBin bin;
        bool can;
        bool dump;
        // -1: no walk.
        int walk;
    } cases[] = {
        {kAbsent, true, true, 1},  {kBought, true, true, 1},   {kForSale, true, true, 0},
        {kForSale, true, false, -1}, {kBought, false, true, -1}, {kAbsent, false, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "bin " << c.bin << " can " << c.can << " dump " << c.dump);
        // An absent bin means that SetItem is not called, so the first row sees a shop without the
        // item.
        if (c.bin != kAbsent) {
            SetBin(c.bin == kBought);
        }
        ref_ptr<CListeningObject> can = c.can ? Place(TRASH_CAN, 400, 200) : nullptr;
        ref_ptr<CListeningObject> dump = c.dump ? Place(TRASH_DUMP, 150, 200) : nullptr;
        m_unit->SetCarry(ECarryItem::CARRY_LEAVES, 1.0f);
        auto* pattern = new KXPatterns::ThrowTrashToDump();
        pattern->SetUnit(m_unit.get());
        pattern->Start();
        // Four commands get rid of the load on the spot, and the walk adds a fifth in front of
        // them.
        ASSERT_EQ(pattern->GetChildCount(), c.walk < 0 ? 4u : 5u);
        if (c.walk == 1) {
            // The kind of the first command tells the targets apart: a pursuit for the can, a
            // plain move for the dump.
            EXPECT_NE(dynamic_cast<KXCommands::PursuitCmd*>(pattern->GetChild(0)), nullptr);
        } else if (c.walk == 0) {
            EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(pattern->GetChild(0)), nullptr);
        }
        pattern->Release();
        // Both places leave the level before the next row, which must find only its own. A place
        // the row did not ask for is null and is skipped.
        for (const ref_ptr<CListeningObject>& placed : {can, dump}) {
            if (placed != nullptr) {
                Remove(*placed);
            }
        }
        if (c.bin != kAbsent) {
            // Bought is what an absent bin means here too.
            SetBin(true);
        }
    }
    // Empty hands: nothing to do.
    m_unit->SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
    // Start looks at the hands first, so with nothing carried it builds no commands, not even the
    // four without a walk.
    auto* empty = new KXPatterns::ThrowTrashToDump();
    empty->SetUnit(m_unit.get());
    empty->Start();
    EXPECT_EQ(empty->GetChildCount(), 0u);
    empty->Release();
}

TEST_F(GatheringCleaningTest, AChildCarriesSlowlyUntilThePatternStopsAndAnAdultIsUntouched)
{
    for (const float age : {8.0f, 30.0f}) {
        SCOPED_TRACE(age);
        m_unit->SetAge(age);
        // Taken by reference, so the checks below see what the pattern writes. The size is
        // asserted because entry 5 is then used directly.
        auto& modifiers = m_unit->GetSpeedModifiers();
        ASSERT_GT(modifiers.size(), 5u);
        // Neither value is one that the pattern sets, so an adult whose entry was rewritten would
        // be noticed.
        modifiers[5] = {1.25f, 7.0f};
        // The load is needed for the pattern to have work, and so a reason to slow the child down.
        m_unit->SetCarry(ECarryItem::CARRY_TRASH, 1.0f);
        auto* pattern = new KXPatterns::ThrowTrashToDump();
        pattern->SetUnit(m_unit.get());
        pattern->Start();
        // The limit itself is not a child's age: with the define at 12, a villager of exactly 12
        // would count as an adult here.
        const bool child = age < 12.0f;
        // A child gets the factor 0.8 for 60 s, while the adult keeps the 1.25 and 7 s put in
        // above.
        EXPECT_FLOAT_EQ(modifiers[5].factor, child ? 0.8f : 1.25f);
        EXPECT_FLOAT_EQ(modifiers[5].secondsLeft, child ? 60.0f : 7.0f);
        pattern->Stop();
        // Stop sets a child's factor to 1, the normal speed, and does not bring back the 1.25 that
        // was there before Start. The slowdown therefore ends with the pattern and does not wait
        // for its 60 s.
        EXPECT_FLOAT_EQ(modifiers[5].factor, child ? 1.0f : 1.25f);
        pattern->Release();
    }
}

} // namespace
