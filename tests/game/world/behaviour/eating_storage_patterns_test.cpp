// Eating from the storage and at the fast-food stand, paying portion by portion; carrying food to
// the food storage, and what a full storage makes the villager do and say; the what-to-eat dialog's
// pattern; the registry's factories of these ids and their saves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Random.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/PayloadBoxes.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/commands/WorkCommands.h"
#include "game/world/behaviour/patterns/EatingPatterns.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/behaviour/patterns/FoodStoragePatterns.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/XMLScript.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/game/world/script/RecordingScriptDesktop.h"

namespace {

using BehaviourTest::CListeningObject;
using BehaviourTest::CVillagerCommandTest;
using KXPatterns::EatFastFood;
using Ostrel::ref_ptr;
using Ostrel::Geometry::CVector2;

// These ids index the food tables and are what the stock counts and the chosen food use. They are
// separate from the carry items: SetFood in the set-up ties each id to the item a villager holds.
constexpr int32_t kPotato = 5;
constexpr int32_t kOnion = 6;
constexpr int32_t kApple = 7;

// Fixture for the tests below. It supplies three registered foods, some money, a clock of its own
// and helpers that run whole level frames, so that patterns can be driven either alone or as a
// villager's real command.
class EatingStorageTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        CVillagerCommandTest::SetUp();
        RegisterAllPatterns();
        // The registry is a single shared instance, while each test gets a fresh fixture and so a
        // fresh level. It has to be pointed at the current level again here, or it would keep the
        // one from an earlier test.
        CPatternRegistry::Instance().SetLevel(&m_level);
        SetFood(kPotato, ECarryItem::CARRY_POTATO, 0.3f);
        SetFood(kOnion, ECarryItem::CARRY_ONION, 0.2f);
        SetFood(kApple, ECarryItem::CARRY_APPLE, 0.2f);
        for (const int32_t food : {kPotato, kOnion, kApple}) {
            // With size 1 for every food, amounts in the tests read directly as items: three
            // carried potatoes add three to the stock, and a slot of ten holds ten of them.
            GetFoodTables().foodItems[static_cast<size_t>(food)].size = 1.0f;
        }
        // Enough for a whole meal at the stand: at 10 per unit of hunger, going from starving to
        // full costs 4 + 4 + 2 = 10.
        m_level.SetMoney(100);
    }
    void TearDown() override
    {
        // The dialog tests install a desktop that is a local of the test body and is already
        // destroyed when this runs. The script must let go of it before the base class takes the
        // level down.
        m_level.GetScript()->SetDesktop(nullptr);
        CVillagerCommandTest::TearDown();
    }

    void Frame(float step = 0.1f)
    {
        // The clock moves first, so the level is given the time at the end of the step together
        // with the step itself.
        m_time += step;
        m_level.Update(step, m_time);
    }
    // Runs level frames until the condition holds; false when it did not within the frames.
    bool RunUntil(const std::function<bool()>& done, int frames = 1200, float step = 0.1f)
    {
        // The condition is tested before each frame, so one that already holds costs no frame at
        // all. The default limit is 1200 frames of 0.1 s, which is 120 s of game time.
        for (int frame = 0; frame < frames; ++frame) {
            if (done()) {
                return true;
            }
            Frame(step);
        }
        // The last frame may have been the one that met the condition, so it gets one more look.
        return done();
    }
    // Both are needed: between two patterns the villager can be without a command while the next
    // one still waits in the request slot.
    bool IsIdle() const { return m_unit->GetCommand() == nullptr && m_unit->GetRequestedPattern() == nullptr; }
    // The level keeps the object after the returned reference goes. A test that needs the place
    // gone for its next case must call RemoveObject and Shutdown itself.
    ref_ptr<CListeningObject> PlaceListener(int32_t id, int32_t x, int32_t y)
    {
        ref_ptr<CListeningObject> object = AddListener(id);
        object->SetLocation({x, y});
        return object;
    }
    // The action text that the key gives for the test's villager.
    Ostrel::CString TextOf(const char* key)
    {
        // A throwaway pattern turns the key into text through the same SetName and GetName as the
        // pattern under test. The comparisons therefore hold whatever the locale's wording is.
        KXPatterns::CBasePattern reference;
        reference.SetUnit(m_unit.get());
        reference.SetName(key);
        return reference.GetName();
    }
    // Gives an empty string when there is no wish, so "no balloon" can be compared like any other
    // text. The pointer leads into the wish itself, so use it before the next frame can remove the
    // wish.
    static const char* WishText(CKXUnit& unit)
    {
        CBaseWish* wish = unit.GetWishes() != nullptr ? unit.GetWishes()->GetCurrentWish() : nullptr;
        return wish != nullptr ? wish->text.c_str() : "";
    }

    // Grows through the whole test and is not reset between cases, so durations are measured as
    // differences from a remembered value.
    float m_time = 0.0f;
};

// --- The registry --------------------------------------------------------------------------------

TEST_F(EatingStorageTest, TheRegistryMakesEachPatternOnlyWhereItsPlaceAllowsIt)
{
    // kNone means that no object is placed at all. A burning place is active as well, because only
    // kInactive switches the object off, so the burning row tests the fire alone.
    enum EPlace { kNone, kActive, kInactive, kBurning };
    const struct {
        int32_t id;
        int32_t placeId;
        EPlace place;
        bool made;
    } cases[] = {
        {EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, FOOD_STORAGE, kNone, false},
        {EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, FOOD_STORAGE, kBurning, false},
        {EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, FOOD_STORAGE, kActive, true},
        // An inactive storage still takes food: only fire stops it.
        {EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, FOOD_STORAGE, kInactive, true},
        {EPatternID::PATTERN_EAT_FOOD, MARKET, kNone, true},
        {EPatternID::PATTERN_EAT_FAST_FOOD, FAST_FOOD, kNone, false},
        {EPatternID::PATTERN_EAT_FAST_FOOD, FAST_FOOD, kInactive, false},
        {EPatternID::PATTERN_EAT_FAST_FOOD, FAST_FOOD, kActive, true},
        {EPatternID::PATTERN_EAT_FAST_FOOD_ALT, FAST_FOOD, kNone, false},
        {EPatternID::PATTERN_EAT_FAST_FOOD_ALT, FAST_FOOD, kActive, true},
        {EPatternID::PATTERN_CHOOSE_WHAT_EAT, MARKET, kNone, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " place " << c.place);
        ref_ptr<CListeningObject> place;
        if (c.place != kNone) {
            place = PlaceListener(c.placeId, 100, 100);
            place->SetActive(c.place != kInactive);
            if (c.place == kBurning) {
                place->SetOnFire(0);
                place->GetFire()->SetIntensity(1.0f);
            }
        }
        // The registry answers with null when the place does not allow the pattern, which is what
        // the made column expects.
        KXPatterns::CBasePattern* pattern = CPatternRegistry::Instance().CreatePattern(c.id, &m_level, m_unit.get(), 0);
        EXPECT_EQ(pattern != nullptr, c.made);
        if (pattern != nullptr) {
            EXPECT_EQ(pattern->GetPatternId(), c.id);
            // Ids not named in this chain are taken for fast food. That covers both fast-food ids,
            // which share one class; a row with another id needs a branch of its own.
            const bool rightClass = c.id == EPatternID::PATTERN_PUT_FOOD_TO_STORAGE
                                        ? dynamic_cast<KXPatterns::PutFoodToStorage*>(pattern) != nullptr
                                    : c.id == EPatternID::PATTERN_EAT_FOOD
                                        ? dynamic_cast<KXPatterns::EatFoodFromStorage*>(pattern) != nullptr
                                    : c.id == EPatternID::PATTERN_CHOOSE_WHAT_EAT
                                        ? dynamic_cast<KXPatterns::ChooseWhatEat*>(pattern) != nullptr
                                        : dynamic_cast<EatFastFood*>(pattern) != nullptr;
            EXPECT_TRUE(rightClass);
            // The pattern was never given to the villager as a command, so the test still holds it
            // and has to release it.
            pattern->Release();
        }
        if (place != nullptr) {
            // The place must be gone before the next case. The row for the second fast-food id
            // without a stand comes right after one with an active stand, and would find that one
            // if it stayed.
            m_level.RemoveObject(place.get());
            place->Shutdown();
        }
    }
}

// --- Eating at the fast-food stand ---------------------------------------------------------------

TEST_F(EatingStorageTest, TheFastFoodSellsPortionsOfAtMostFourTenthsUntilFullOrOutOfMoney)
{
    // With this value a portion of 0.4 is chewed for 1.6 s and one of 0.2 for 0.8 s, that is four
    // seconds per unit of hunger. The expected update counts below depend on it.
    Set(KXDef::EAT_FULL_HUNGRY_SEC, 8.0f);
    const struct {
        const char* name;
        float hungry;
        float fun;
        int32_t money;
        int32_t pricePerUnit;
        bool stand;
        // Updates that said the command still runs, with steps of 0.5 s.
        int running;
        // The price of each portion in the order of sale. A free portion is listed as 0, because
        // the stand is told of that sale too.
        std::vector<int32_t> paid;
        float eaten;
        // True when the villager ran out of money while still hungry. The command then starts the
        // pattern's timer and requests the pattern that says so; being full ends the meal without
        // either.
        bool refused;
    } cases[] = {
        // 0.4 at 4, chewing 1.6 s; again; then the rest, 0.2 at 2, chewing 0.8 s.
        {"starving", 0.0f, 0.95f, 100, 10, true, 10, {4, 4, 2}, 1.0f, false},
        {"nearly full", 0.995f, 0.5f, 100, 10, true, 0, {}, 0.0f, false},
        {"cannot pay the first", 0.0f, 0.5f, 3, 10, true, 0, {}, 0.0f, true},
        {"pays one, not the second", 0.0f, 0.5f, 4, 10, true, 4, {4}, 0.4f, true},
        {"no money at all", 0.5f, 0.5f, 0, 10, true, 0, {}, 0.0f, true},
        {"a free stand", 0.6f, 0.5f, 0, 0, true, 4, {0}, 0.4f, false},
        // Without the stand nobody hears of the sale, but the villager still pays.
        {"no stand", 0.6f, 0.5f, 100, 10, false, 4, {4}, 0.4f, false},
    };
    int32_t villagerId = 5100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDef::Get(KXDef::FAST_FOOD_MONEY).intValue = c.pricePerUnit;
        m_level.SetMoney(c.money);
        // A refusal in the previous case leaves this timer running, and the check at the end of
        // the case would then see a refusal that did not happen.
        m_level.GetTimers().StopTimer(EPatternID::PATTERN_EAT_FAST_FOOD);
        // A villager of its own for each case: a refusal waits in its request slot.
        m_unit = MakeVillager(++villagerId);
        // The shared pattern still refers to the villager of the previous case, so it is moved to
        // the new one before a command is run under it.
        m_pattern->SetUnit(m_unit.get());
        m_unit->SetNeed(EUnitNeed::HUNGRY, c.hungry);
        m_unit->SetNeed(EUnitNeed::FUN, c.fun);
        ref_ptr<CListeningObject> stand = c.stand ? PlaceListener(FAST_FOOD, 100, 100) : nullptr;
        // The timer that holds the pattern back after a refusal is looked up under this id further
        // down.
        m_pattern->SetPatternId(EPatternID::PATTERN_EAT_FAST_FOOD);
        auto* eat = Own(new EatFastFood::EatFastFoodCmd());

        // Example for the starving villager: portions are bought in updates 1, 5 and 9. The last
        // 0.8 s of chewing are over in update 11, which finds him full and returns false, so ten
        // updates reported running.
        EXPECT_EQ(Run(*eat, 0.5f), c.running);
        // Eating pose for as long as the command runs.
        EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::WORK_SECOND);
        // The sales reach the stand as telegrams, so they have to be delivered before its list is
        // read.
        DeliverTelegrams();

        int32_t total = 0;
        for (int32_t price : c.paid) {
            total += price;
        }
        EXPECT_EQ(m_level.GetMoney(), c.money - total);
        EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::HUNGRY), c.hungry + c.eaten, 1.0e-5f);
        // Fun rises by a fifth of what was eaten, past 1.0 too.
        EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::FUN), c.fun + 0.2f * c.eaten, 1.0e-5f);
        if (stand != nullptr) {
            std::vector<int32_t> sales;
            for (size_t i = 0; i < stand->heard.size(); ++i) {
                ASSERT_EQ(stand->heard[i], KXObjects::ETelegramID::MONEY_EARNED);
                ASSERT_NE(stand->payloads[i], nullptr);
                // The payload carries the price with a minus sign, so a portion sold at 4 arrives
                // as -4 and is turned back here to compare with the paid list.
                sales.push_back(-stand->payloads[i]->GetInt());
            }
            EXPECT_EQ(sales, c.paid);
        }
        EXPECT_EQ(m_level.GetTimers().IsRunning(EPatternID::PATTERN_EAT_FAST_FOOD), c.refused);
        auto* refusal = dynamic_cast<KXPatterns::UnitSayWithFiasco*>(m_unit->GetRequestedPattern());
        EXPECT_EQ(refusal != nullptr, c.refused);
        if (refusal != nullptr) {
            EXPECT_STREQ(refusal->GetText().c_str(),
                         CKXLocaleManager::GetInstance().GetString("SAY_NO_MONEY_FOR_FOOD").c_str());
        }
        // The eating pose outlasts the final update and is ended by Stop, so the check for
        // standing must come after this call.
        eat->Stop();
        EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::STAND);
        if (stand != nullptr) {
            // Takes the stand away so that the next case starts with only what it places. The row
            // without a stand follows one that has it.
            m_level.RemoveObject(stand.get());
            stand->Shutdown();
        }
    }
}

TEST_F(EatingStorageTest, TheNextPortionWaitsForTheChewingTimeAndALoadedCommandBuysAtOnce)
{
    Set(KXDef::EAT_FULL_HUNGRY_SEC, 8.0f);
    CDef::Get(KXDef::FAST_FOOD_MONEY).intValue = 10;
    m_unit->SetNeed(EUnitNeed::HUNGRY, 0.0f);
    auto* eat = Own(new EatFastFood::EatFastFoodCmd());
    eat->Start();
    // Start buys nothing. Both values stay at -1 until the first update, which therefore pays at
    // once instead of waiting.
    EXPECT_FLOAT_EQ(eat->GetWait(), -1.0f);
    EXPECT_FLOAT_EQ(eat->GetPortion(), -1.0f);
    EXPECT_TRUE(eat->Update(0.5f, 0.0f));
    EXPECT_EQ(m_level.GetMoney(), 96);
    EXPECT_FLOAT_EQ(eat->GetWait(), 1.6f);
    // The portion counts as eaten in the same update that pays for it: the need has already risen
    // and only the chewing time is left to pass.
    EXPECT_FLOAT_EQ(eat->GetPortion(), 0.0f);
    // Three steps take 1.5 s off the 1.6 s and leave 0.1 s, so nothing is bought. The next step
    // uses up the rest and pays for the second portion, which brings the money from 96 to 92.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(eat->Update(0.5f, 0.0f));
    }
    EXPECT_EQ(m_level.GetMoney(), 96);
    EXPECT_TRUE(eat->Update(0.5f, 0.0f));
    EXPECT_EQ(m_level.GetMoney(), 92);

    // Only the command base is saved: the loaded command starts over and pays at its first update.
    const std::vector<uint8_t> bytes = BehaviourTest::Write([&](Ostrel::CArchive& archive) { eat->Serialize(archive); });
    // The second portion has already raised the need to 0.8, although its chewing had only begun
    // when the command was saved. The loaded command knows nothing of that wait and sees only the
    // 0.2 still missing.
    auto* loaded = Own(new EatFastFood::EatFastFoodCmd());
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    loaded->Serialize(reading);
    loaded->Start();
    EXPECT_TRUE(loaded->Update(0.1f, 0.0f));
    // The rest of the hunger, 0.2, at 2.
    EXPECT_EQ(m_level.GetMoney(), 90);
}

TEST_F(EatingStorageTest, TheFastFoodPatternWalksToTheStandEatsAndStepsDown)
{
    EatFastFood pattern(EPatternID::PATTERN_EAT_FAST_FOOD_ALT);
    pattern.SetUnit(m_unit.get());
    // Start is enough to build the list of steps. No frame runs, so the order can be checked
    // without a stand in the level.
    pattern.Start();
    ASSERT_EQ(pattern.GetChildCount(), 5u);
    EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(pattern.GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::WorkCmd*>(pattern.GetChild(1)), nullptr);
    EXPECT_NE(dynamic_cast<EatFastFood::EatFastFoodCmd*>(pattern.GetChild(2)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(pattern.GetChild(3)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::LookAtCmd*>(pattern.GetChild(4)), nullptr);
    EXPECT_STREQ(pattern.GetName().c_str(), TextOf("ACT_EAT_FAST_FOOD").c_str());
    pattern.Stop();
}

// --- Eating from the storage ---------------------------------------------------------------------

TEST_F(EatingStorageTest, EatingFromTheStorageUsesTheChosenFoodOnceAndStepsAsideDownTheMap)
{
    const ref_ptr<CListeningObject> market = PlaceListener(MARKET, 300, 200);
    // The step aside is random, so several seeds are tried against the same limits. The villager
    // is put back on the market each time.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        GetUnitRandomGenerator().Seed(seed);
        m_unit->PlaceAt({300.0f, 200.0f});
        m_unit->SetChosenFood(kApple);
        // Full already: the meal ends at once and the step aside follows.
        m_unit->SetShownNeed(EUnitNeed::HUNGRY, 1.0f);
        // The villager has a shown and an actual value for the need, and both are set to full so
        // that neither makes the meal last.
        m_unit->SetNeed(EUnitNeed::HUNGRY, 1.0f);
        auto* pattern = new KXPatterns::EatFoodFromStorage();
        // From here the unit keeps the pattern. The test does not release it and uses the pointer
        // only until the villager is idle again.
        m_unit->SetCommand(pattern);
        // The list of steps is built when the level first updates the command, so one frame is
        // needed before the children can be inspected.
        Frame();
        // Read and forgotten when the list is built, long before the market is reached.
        EXPECT_EQ(m_unit->GetChosenFood(), -1);
        ASSERT_EQ(pattern->GetChildCount(), 6u);
        EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(pattern->GetChild(0)), nullptr);
        EXPECT_NE(dynamic_cast<KXCommands::WorkCmd*>(pattern->GetChild(1)), nullptr);
        auto* meal = dynamic_cast<KXCommands::EatFoodInStorage*>(pattern->GetChild(2));
        ASSERT_NE(meal, nullptr);
        EXPECT_EQ(meal->GetFood(), kApple);
        EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(pattern->GetChild(3)), nullptr);
        EXPECT_NE(dynamic_cast<KXCommands::LookAtCmd*>(pattern->GetChild(4)), nullptr);
        EXPECT_NE(dynamic_cast<KXCommands::WaitCmd*>(pattern->GetChild(5)), nullptr);
        // Index 3 is the step aside, so by now the walk and the meal are over and this position is
        // where that step begins.
        ASSERT_TRUE(RunUntil([&] { return pattern->GetCurrentIndex() >= 3; }));
        const CVector2 before = m_unit->GetPosition();
        ASSERT_TRUE(RunUntil([&] { return pattern->GetCurrentIndex() >= 5; }));
        const CVector2 after = m_unit->GetPosition();
        // The offset is measured from the start position with its fraction cut off. A start at
        // (300.7, 200.2) and an end at (310, 230) give 10 to the side and 30 down, both within the
        // limits.
        const float dx = after.x - std::trunc(before.x);
        const float dy = after.y - std::trunc(before.y);
        EXPECT_GE(dx, -12.0f);
        EXPECT_LE(dx, 21.0f);
        EXPECT_GE(dy, 23.0f);
        EXPECT_LE(dy, 46.0f);
        ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
    }
}

TEST_F(EatingStorageTest, EmptyStoragesMakeTheHungryVillagerFailAndHoldThePatternBack)
{
    const ref_ptr<CListeningObject> market = PlaceListener(MARKET, 300, 200);
    // -1 means that no food was chosen. Nothing was put into the stock in this test either, so the
    // pattern has nothing to offer.
    m_unit->SetChosenFood(-1);
    m_unit->SetShownNeed(EUnitNeed::HUNGRY, 0.1f);
    m_unit->SetNeed(EUnitNeed::HUNGRY, 0.1f);
    m_unit->SetCommand(new KXPatterns::EatFoodFromStorage());
    // The failure takes over as the villager's command, and the timer checked next keeps the
    // eating pattern from being picked again straight away.
    EXPECT_TRUE(RunUntil([&] { return dynamic_cast<KXPatterns::FiascoPtr*>(m_unit->GetCommand()) != nullptr; }));
    EXPECT_TRUE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_EAT_FOOD));
}

// --- Carrying food to the storage ----------------------------------------------------------------

TEST_F(EatingStorageTest, NothingIsCarriedWithoutFoodInHandOrWhileTheStorageBurns)
{
    // Each row lacks just one thing the delivery needs. The item in the second row has no entry in
    // the food tables, so it is carried but cannot be stored.
    const struct {
        const char* name;
        int32_t carry;
        bool storage;
        bool burning;
    } cases[] = {
        {"empty hands", ECarryItem::CARRY_NOTHING, true, false},
        {"no food entry", ECarryItem::CARRY_BUILD_TRASH, true, false},
        {"storage burns", ECarryItem::CARRY_POTATO, true, true},
        {"no storage", ECarryItem::CARRY_POTATO, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ref_ptr<CListeningObject> storage = c.storage ? PlaceListener(FOOD_STORAGE, 100, 200) : nullptr;
        if (c.burning) {
            storage->SetOnFire(0);
            // Half intensity is enough to stop the delivery; the fire need not be at its full
            // strength.
            storage->GetFire()->SetIntensity(0.5f);
        }
        m_unit->SetCarry(c.carry, 3.0f);
        KXPatterns::PutFoodToStorage pattern;
        pattern.SetUnit(m_unit.get());
        // The pattern ends at its first update with an empty list, so the villager neither walks
        // nor loses what is in his hand.
        EXPECT_FALSE(pattern.Update(0.1f, 0.0f));
        EXPECT_EQ(pattern.GetChildCount(), 0u);
        EXPECT_EQ(m_level.GetFoodStorage().CountOf(kPotato), 0);
        if (storage != nullptr) {
            // The last row expects no storage, so the one from this case must not stay in the
            // level.
            m_level.RemoveObject(storage.get());
            storage->Shutdown();
        }
    }
}

TEST_F(EatingStorageTest, FoodGoesIntoTheStorageAndTheVillagerStepsDownEveryTime)
{
    const ref_ptr<CListeningObject> storage = PlaceListener(FOOD_STORAGE, 200, 200);
    for (uint32_t seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        // The delivery draws from the general generator, unlike the meal at the market, which is
        // tested with the units' own generator seeded.
        Ostrel::GetRandomGenerator().Seed(seed);
        m_unit->PlaceAt({300.0f, 200.0f});
        m_unit->SetCarry(ECarryItem::CARRY_POTATO, 3.0f);
        auto* pattern = new KXPatterns::PutFoodToStorage();
        m_unit->SetCommand(pattern);
        Frame();
        ASSERT_EQ(pattern->GetChildCount(), 2u);
        EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(pattern->GetChild(0)), nullptr);
        EXPECT_NE(dynamic_cast<KXCommands::CIfCommand*>(pattern->GetChild(1)), nullptr);
        // Index 1 is the conditional step, so the walk has just ended. The villager began 100 to
        // the right, which shows that he really went to the storage.
        ASSERT_TRUE(RunUntil([&] { return pattern->GetCurrentIndex() >= 1; }));
        EXPECT_NEAR(m_unit->GetPosition().x, 200.0f, 3.0f);
        const CVector2 atStorage = m_unit->GetPosition();
        ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
        EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
        const CVector2 after = m_unit->GetPosition();
        EXPECT_NEAR(after.x, std::trunc(atStorage.x), 2.0f);
        EXPECT_GE(after.y - std::trunc(atStorage.y), 28.0f);
        EXPECT_LE(after.y - std::trunc(atStorage.y), 46.0f);
    }
    // Three deliveries of three potatoes each. The stock is not cleared between the seeds, so the
    // sum also shows that no delivery was lost or cut.
    EXPECT_EQ(m_level.GetFoodStorage().CountOf(kPotato), 9);
    // Each delivery told the storage what came in.
    ASSERT_EQ(storage->heard.size(), 3u);
    EXPECT_EQ(storage->heard[0], KXObjects::ETelegramID::FOOD_STORAGE_CHANGE);
}

TEST_F(EatingStorageTest, WithTriggerBitZeroTheVillagerDoesNotWalkAndAnActiveStageOffersTheNearerSide)
{
    const ref_ptr<CListeningObject> storage = PlaceListener(FOOD_STORAGE, 220, 200);
    const ref_ptr<CListeningObject> stage = PlaceListener(FOOD_STORAGE_STAGE_LEFT, 330, 200);
    m_unit->SetCarry(ECarryItem::CARRY_POTATO, 1.0f);
    {
        KXPatterns::PutFoodToStorage pattern;
        pattern.SetUnit(m_unit.get());
        // Bit zero drops the walk from the list, so only the conditional step is left and it
        // starts where the villager stands.
        pattern.SetTriggers(1u);
        pattern.Start();
        ASSERT_EQ(pattern.GetChildCount(), 1u);
        EXPECT_NE(dynamic_cast<KXCommands::CIfCommand*>(pattern.GetChild(0)), nullptr);
        pattern.Stop();
    }
    // The villager starts at x 300 and the storage stands at 220, 80 away. A stage at 330 is 30
    // away and nearer; one at 390 is 90 away and loses to the storage even when the draw looks for
    // the nearer side.
    const struct {
        const char* name;
        int32_t stageX;
        bool stageActive;
        bool stageSeen;
    } cases[] = {
        {"nearer stage", 330, true, true},
        {"farther stage", 390, true, false},
        {"stage not built", 330, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stage->SetLocation({c.stageX, 200});
        stage->SetActive(c.stageActive);
        int atStage = 0;
        int atStorage = 0;
        for (uint32_t seed = 1; seed <= 8; ++seed) {
            Ostrel::GetRandomGenerator().Seed(seed);
            m_unit->PlaceAt({300.0f, 200.0f});
            m_unit->SetCarry(ECarryItem::CARRY_POTATO, 1.0f);
            auto* pattern = new KXPatterns::PutFoodToStorage();
            m_unit->SetCommand(pattern);
            Frame();
            ASSERT_TRUE(RunUntil([&] { return pattern->GetCurrentIndex() >= 1; }));
            const float x = m_unit->GetPosition().x;
            // The two places are more than 100 apart and the tolerance is 3, so one arrival cannot
            // count for both. A total of eight below means that every walk ended at one of them.
            atStage += std::fabs(x - static_cast<float>(c.stageX)) < 3.0f ? 1 : 0;
            atStorage += std::fabs(x - 220.0f) < 3.0f ? 1 : 0;
            // Only the place of arrival matters here, so the run is broken off and the next seed
            // starts with a free villager.
            m_unit->SetPattern(nullptr, false, true);
            m_unit->CancelCommand();
        }
        EXPECT_EQ(atStage + atStorage, 8);
        EXPECT_EQ(atStage > 0, c.stageSeen);
        if (c.stageSeen) {
            // Only an odd draw looks for the nearer side.
            EXPECT_GT(atStorage, 0);
        }
    }
}

TEST_F(EatingStorageTest, AFullStorageMakesTheVillagerSayWhyAndTheBalloonGoesWithThePattern)
{
    const ref_ptr<CListeningObject> storage = PlaceListener(FOOD_STORAGE, 300, 200);
    // The text about missing slots is worded for a given person, so it needs the villager's name
    // and sex; the text about a full storage is the same for everyone.
    const SUnitTextPerson person{m_unit->GetName(), m_unit->IsMale()};
    const Ostrel::CString isFull = CKXLocaleManager::GetInstance().GetString("SAY_STORAGE_IS_FULL");
    const Ostrel::CString noSlots = CKXLocaleManager::GetInstance().GetUnitText("SAY_STORAGE_NO_SLOTS", &person);
    const struct {
        const char* name;
        // Pairs of food id and count. If a row stores potatoes they must be its first entry,
        // because the final stock check looks only there.
        std::vector<std::pair<int32_t, int32_t>> stock;
        const Ostrel::CString* said;
        // Stopped while waiting after the speech, or left to end by itself.
        bool interrupted;
    } cases[] = {
        {"every slot holds other food", {{kOnion, 3}, {kApple, 3}}, &noSlots, false},
        {"the potato slot is full", {{kPotato, 10}, {kApple, 10}}, &isFull, false},
        {"room in a slot but none left overall", {{kPotato, 4}, {kApple, 16}}, &isFull, true},
        {"every slot holds other food, stopped", {{kOnion, 3}, {kApple, 3}}, &noSlots, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFoodStorage& stock = m_level.GetFoodStorage();
        stock.Clear();
        // Two slots of ten, so twenty items in all. Onions and apples, three each, take both slots
        // and leave none for potatoes. With 4 potatoes and 16 apples the potato slot has room for
        // six more, yet the total of twenty is reached.
        SetStorageSizes(2, 10);
        for (const auto& [food, count] : c.stock) {
            stock.Add(food, count);
        }
        // The timer and the event flag are both left set by the previous case. Cleared here, they
        // show further down that this case set them itself.
        m_level.GetTimers().StopTimer(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE);
        m_level.SetEventFlag(ELevelEvent::_AMBAR_IS_FULL_BTN_FLICK, 0);
        m_unit->PlaceAt({300.0f, 200.0f});
        m_unit->SetCarry(ECarryItem::CARRY_POTATO, 2.0f);
        auto* pattern = new KXPatterns::PutFoodToStorage();
        // Without the walk the villager starts exactly at the point where he was placed, so the
        // later offsets measure only the step aside.
        pattern->SetTriggers(1u);
        m_unit->SetCommand(pattern);

        ASSERT_TRUE(RunUntil([&] { return std::string(WishText(*m_unit)) == c.said->c_str(); }));
        EXPECT_TRUE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE));
        EXPECT_NE(m_level.GetEventFlag(ELevelEvent::_AMBAR_IS_FULL_BTN_FLICK), 0);
        // Stepped aside: right and down.
        const CVector2 at = m_unit->GetPosition();
        EXPECT_GE(at.x - 300.0f, 16.0f);
        EXPECT_LE(at.x - 300.0f, 29.0f);
        EXPECT_GE(at.y - 200.0f, 68.0f);
        EXPECT_LE(at.y - 200.0f, 91.0f);
        // The action text changes in the step after the speech, so one more frame has to pass
        // before it can be compared.
        Frame();
        EXPECT_STREQ(pattern->GetName().c_str(), TextOf("ACT_FOOD_STORAGE_IS_FULL").c_str());
        if (c.interrupted) {
            // Ends the pattern during its 10 s wait. The balloon must go at once and the potatoes
            // must still be in the hand, since the trip to the dump has not begun.
            m_unit->CancelCommand();
        } else {
            // The wait of 10 s, then the food is thrown away where the villager stands: this
            // level has neither a trash can nor a dump.
            ASSERT_TRUE(RunUntil([&] { return IsIdle(); }));
            EXPECT_TRUE(m_level.GetTimers().IsRunning(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE));
        }
        // The balloon would have stayed for 15 s.
        EXPECT_STREQ(WishText(*m_unit), "");
        // What could not go in stays in the hand until the trip to the dump takes it, and the
        // storage is unchanged.
        EXPECT_EQ(m_unit->GetCarryItem(), c.interrupted ? ECarryItem::CARRY_POTATO : ECarryItem::CARRY_NOTHING);
        EXPECT_EQ(stock.CountOf(kPotato), c.stock.front().first == kPotato ? c.stock.front().second : 0);
    }
}

TEST_F(EatingStorageTest, TheSlotTestCountsFreeSlotsThenTheCarriedFoodsOwnSlots)
{
    CFoodStorage& stock = m_level.GetFoodStorage();
    const struct {
        // The number of slots. The total capacity is set to ten times this, so a limit of 2 gives
        // 20 places.
        int32_t limit;
        std::vector<std::pair<int32_t, int32_t>> stored;
        int32_t carry;
        // Whether the carried food has a slot it could go into, and in the next field whether
        // there is also room for it. With 10 onions and 10 potatoes in two slots, the potatoes
        // have a slot of their own but no place is left.
        bool slot;
        bool room;
    } cases[] = {
        {-1, {{kOnion, 50}}, ECarryItem::CARRY_POTATO, true, true},
        {2, {{kOnion, 5}}, ECarryItem::CARRY_POTATO, true, true},
        {2, {{kOnion, 5}, {kApple, 5}}, ECarryItem::CARRY_POTATO, false, false},
        {2, {{kOnion, 5}, {kPotato, 5}}, ECarryItem::CARRY_POTATO, true, true},
        {2, {{kOnion, 10}, {kPotato, 10}}, ECarryItem::CARRY_POTATO, true, false},
        // A carried item that is no food has no slot of its own.
        {2, {{kOnion, 5}, {kPotato, 5}}, ECarryItem::CARRY_BUILD_TRASH, false, false},
        {0, {}, ECarryItem::CARRY_POTATO, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit << " " << c.stored.size() << " " << c.carry);
        stock.Clear();
        // The stock is filled under generous sizes first and the limit under test is set only
        // afterwards, so that limit cannot cut down what the row wants stored.
        stock.SetSizes(1000, 68, 10);
        for (const auto& [food, count] : c.stored) {
            stock.Add(food, count);
        }
        // A negative slot limit, compared as unsigned, is no limit.
        stock.SetSizes(c.limit < 0 ? 1000 : c.limit * 10, c.limit, 10);
        m_unit->SetCarry(c.carry, 1.0f);
        EXPECT_EQ(KXPatterns::HasSlotForCarriedFood(m_unit), c.slot);
        // The command is the condition used when delivering. It gives its answer through the
        // result object, so it has to be run before the result is read.
        auto* ask = Own(new KXCommands::IsFreeSpaceInStorage());
        Run(*ask, 1.0f);
        EXPECT_EQ(ask->GetResult()->GetBool(), c.room);
    }
    // Without a unit there is no carried food, and the function answers false instead of reading
    // through the pointer.
    EXPECT_FALSE(KXPatterns::HasSlotForCarriedFood(nullptr));
}

// --- Choosing what to eat ------------------------------------------------------------------------

TEST_F(EatingStorageTest, ChoosingWhatToEatUnderAnotherModalDialogOnlyShowsTheFailure)
{
    ScriptTest::CRecordingScriptDesktop desktop;
    // Another dialog is already open before the pattern starts, so it must not open its own.
    desktop.states = {SHOW_LOTTERY_DLG};
    m_level.GetScript()->SetDesktop(&desktop);
    KXPatterns::ChooseWhatEat pattern;
    pattern.SetUnit(m_unit.get());
    pattern.Start();
    EXPECT_STREQ(pattern.GetName().c_str(), TextOf("ACT_FOOD_STORAGE_CHOOSE_WHAT_TO_EAT").c_str());
    ASSERT_EQ(pattern.GetChildCount(), 1u);
    auto* fiasco = dynamic_cast<KXCommands::ExecutePattern*>(pattern.GetChild(0));
    ASSERT_NE(fiasco, nullptr);
    // The step creates its pattern only when it starts, so it is started by hand to see which one
    // it would run.
    fiasco->Start();
    EXPECT_NE(dynamic_cast<KXPatterns::FiascoPtr*>(fiasco->GetPattern()), nullptr);
    pattern.Stop();
    EXPECT_FALSE(desktop.HasMenuState(WHAT_EAT_DLG));
}

TEST_F(EatingStorageTest, TheWhatToEatDialogIsAskedAndAChoiceSendsTheVillagerToEat)
{
    ScriptTest::CRecordingScriptDesktop desktop;
    m_level.GetScript()->SetDesktop(&desktop);
    const struct {
        const char* name;
        bool answer;
        // Whether the answering telegram brings the food along. It makes no difference: the second
        // row eats without a payload, and the third does not eat although it has one.
        bool payload;
        // Whether the food is put into user data 4, which is what the pattern goes by once it is
        // answered.
        bool chosen;
        bool eats;
    } cases[] = {
        {"chosen", true, true, true, true},
        {"chosen, answer without payload", true, false, true, true},
        {"closed without a choice", true, true, false, false},
        {"no answer within a minute", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog of the previous case would otherwise still be listed, and the wait below
        // would end before this pattern had asked anything.
        desktop.states.clear();
        // Left over from an earlier choice, of another kind.
        m_level.SetUserData(4, new KXObjects::CUserData(2.5f));
        m_level.SetUserData(3, new KXObjects::CUserData(true));
        auto* pattern = new KXPatterns::ChooseWhatEat();
        m_unit->SetCommand(pattern);
        ASSERT_TRUE(RunUntil([&] { return desktop.HasMenuState(WHAT_EAT_DLG); }, 10));
        // Opening the dialog empties the slot for the choice, so the 2.5 left there cannot be
        // taken for an answer. Slot 3 is overwritten with the id of the villager who asks.
        EXPECT_FALSE(m_level.GetUserData(4)->IsLive());
        const ref_ptr<KXObjects::CUserData> asking = m_level.GetUserData(3);
        ASSERT_NE(asking, nullptr);
        EXPECT_EQ(asking->GetKind(), KXObjects::CUserData::kObject);
        EXPECT_EQ(asking->GetInt(), m_unit->GetId());
        const float asked = m_time;
        // The choice goes into its slot before the telegram is posted, because the telegram is the
        // signal to read it.
        if (c.chosen) {
            m_level.SetUserData(4, new KXObjects::CUserData(kApple));
        }
        if (c.answer) {
            m_level.PostTelegram(nullptr, m_unit.get(), KXPatterns::ChooseWhatEat::kFoodChosenTelegram,
                                 c.payload ? new KXObjects::CUserData(kApple) : nullptr, 0.0f);
        }
        // 700 frames are 70 s, enough for the minute that passes without an answer. The pattern
        // may already be gone when the loop ends, so its pointer is only compared and not
        // followed.
        ASSERT_TRUE(RunUntil([&] { return m_unit->GetCommand() != pattern; }, 700, 0.1f));
        DeliverTelegrams();
        EXPECT_EQ(dynamic_cast<KXPatterns::EatFoodFromStorage*>(m_unit->GetCommand()) != nullptr, c.eats);
        if (!c.answer) {
            // One second of slack below the minute allows for the frames between the question and
            // the moment it was noticed. An answer, by contrast, must end the wait within a
            // second.
            EXPECT_GE(m_time - asked, 59.0f);
        } else {
            EXPECT_LT(m_time - asked, 1.0f);
        }
        // A meal that was started must not run on into the next case, which gives the villager a
        // new command.
        m_unit->CancelCommand();
    }
}

// --- Saves ---------------------------------------------------------------------------------------

TEST_F(EatingStorageTest, ThePatternsAreSavedAsTheirIdAndListStateAndMadeAgainOnLoading)
{
    // The storage, the stand and the carried potatoes have to be there for both halves of the
    // test: the registry asks for the places when it first makes the pattern and again when
    // loading makes it anew.
    const ref_ptr<CListeningObject> storage = PlaceListener(FOOD_STORAGE, 300, 200);
    const ref_ptr<CListeningObject> stand = PlaceListener(FAST_FOOD, 300, 200);
    m_unit->SetCarry(ECarryItem::CARRY_POTATO, 1.0f);
    for (int32_t id : {EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, EPatternID::PATTERN_EAT_FOOD,
                       EPatternID::PATTERN_EAT_FAST_FOOD_ALT, EPatternID::PATTERN_CHOOSE_WHAT_EAT}) {
        SCOPED_TRACE(id);
        KXPatterns::CBasePattern* pattern = CPatternRegistry::Instance().CreatePattern(id, &m_level, m_unit.get(), 0);
        ASSERT_NE(pattern, nullptr);
        pattern->SetUnit(m_unit.get());
        pattern->Start();
        pattern->SetRunning(true);
        // A position other than the first, so that a loaded pattern which merely started over
        // would be noticed.
        pattern->SetCurrentIndex(1);
        const std::vector<uint8_t> bytes = BehaviourTest::Write(
            [&](Ostrel::CArchive& archive) { KXPatterns::SerializeUnitPattern(archive, &m_level, m_unit.get(), pattern); });
        // Taken before the release, since the pattern must not be touched afterwards.
        const size_t children = pattern->GetChildCount();
        pattern->Release();

        Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
        Ostrel::CArchive reading(file, false);
        // The same function serves both directions: with a pattern it writes, and with null and a
        // reading archive it returns a new one that the caller has to release.
        KXPatterns::CBasePattern* read = KXPatterns::SerializeUnitPattern(reading, &m_level, m_unit.get(), nullptr);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetPatternId(), id);
        EXPECT_EQ(read->GetCurrentIndex(), 1);
        // Start was not called on the loaded pattern, so equal counts show that loading itself
        // builds the list of steps again.
        EXPECT_EQ(read->GetChildCount(), children);
        read->Release();
    }
}

} // namespace
