// The patterns a villager runs for itself: wandering, benches, the ambulance, parents, statues and
// the fountain, coffee, the river, the game machine and the laundry; the registry's factories of
// their ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/CarryCommands.h"
#include "game/world/behaviour/patterns/HouseholdPatterns.h"
#include "game/world/behaviour/patterns/LeisurePatterns.h"
#include "game/world/buildings/KXBench.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/UserData.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CListeningObject;
using BehaviourTest::CVillagerCommandTest;
using KXObjects::CKXBench;
using Ostrel::ref_ptr;

// Drives the villager's own patterns at three depths. Factory tests ask the registry for a pattern
// and look at whether it came, what it holds and which timer was left running. Rate and payment
// tests call Update or Start directly, with the arrival trigger set by hand where one is needed.
// The remaining tests give a whole pattern to the villager and advance level frames until a
// condition holds. Effects sent as telegrams are seen only after DeliverTelegrams, so that call
// stands between an action and the checks on it. A pattern from Create or new is released by the
// test unless SetCommand has taken it.
class LeisurePatternsTest : public CVillagerCommandTest {
protected:
    void SetUp() override
    {
        CVillagerCommandTest::SetUp();
        RegisterAllPatterns();
        // The shared registry is pointed at this fixture's level before any factory is asked.
        CPatternRegistry::Instance().SetLevel(&m_level);
        m_level.SetMoney(100);
        // The rest place that lying down walks to.
        const ref_ptr<KXObjects::CGamePlaceObject> place(new KXObjects::CGamePlaceObject());
        place->Init(&m_level, nullptr, GROUND_REST_PLACE);
        m_level.AddObject(place);
        m_objects.push_back(place);
    }

    // Advances the clock before the update, so the level gets a step and a total time that agree.
    void Frame(float step = 0.1f)
    {
        m_time += step;
        m_level.Update(step, m_time);
    }
    // Asks the condition before each frame, so one that already holds costs no time. The default
    // limit is 3000 frames of 0.1, or 300 seconds of game time.
    bool RunUntil(const std::function<bool()>& done, int frames = 3000, float step = 0.1f)
    {
        for (int frame = 0; frame < frames; ++frame) {
            if (done()) {
                return true;
            }
            Frame(step);
        }
        // Catches a condition that came true in the very last frame.
        return done();
    }
    // The object is shown explicitly, because several factories refuse one that is hidden.
    ref_ptr<CListeningObject> Place(int32_t id, int32_t x, int32_t y)
    {
        ref_ptr<CListeningObject> object = AddListener(id);
        object->SetLocation({x, y});
        object->SetVisible(true);
        return object;
    }
    // Makes a real bench and not a listening object, since the bench tests depend on its
    // reservation.
    ref_ptr<CKXBench> AddBench(int32_t id, int32_t x, int32_t y)
    {
        ref_ptr<CKXBench> bench(new CKXBench());
        bench->Init(&m_level, nullptr, id);
        bench->SetLocation({x, y});
        bench->SetVisible(true);
        m_level.AddObject(bench);
        m_objects.push_back(bench);
        return bench;
    }
    // Without a unit the pattern is made for the fixture's villager. The result may be null;
    // otherwise the caller releases it or hands it to SetCommand.
    KXPatterns::CBasePattern* Create(int32_t id, KXObjects::IGameObject* unit = nullptr)
    {
        return CPatternRegistry::Instance().CreatePattern(id, &m_level, unit != nullptr ? unit : m_unit.get(), 0);
    }
    // Runs the pattern as the villager's command until it ends.
    bool RunPattern(KXPatterns::CBasePattern* pattern, int frames = 3000)
    {
        m_unit->SetCommand(pattern);
        return RunUntil([&] { return m_unit->GetCommand() == nullptr; }, frames);
    }

    float m_time = 0.0f;
};

// Refusals come in two kinds. Water and coffee are simply not given, while the game machine, the
// statues and the square flowers also leave a timer running under the pattern's id. The well works
// the other way round from the rest: water is given while the well is missing or hidden and
// refused once it shows.
TEST_F(LeisurePatternsTest, FactoriesGiveAPatternOnlyWhereTheirObjectAllowsIt)
{
    // kHidden is active but not visible, kInactive is visible but not active, kShown is both, and
    // kMissing puts no object on the level.
    enum EState { kMissing, kShown, kHidden, kInactive };
    const struct {
        int32_t id;
        int32_t objectId;
        EState state;
        bool made;
        // Whether a timer under the pattern's id must be running after the request.
        bool blocked;
    } cases[] = {
        {EPatternID::PATTERN_DRINK_WATER, WELL_TRASH, kMissing, true, false},
        {EPatternID::PATTERN_DRINK_WATER, WELL_TRASH, kHidden, true, false},
        {EPatternID::PATTERN_DRINK_WATER, WELL_TRASH, kShown, false, false},
        {EPatternID::PATTERN_DRINK_COFFEE, COFFE_MACHINE, kMissing, false, false},
        {EPatternID::PATTERN_DRINK_COFFEE, COFFE_MACHINE, kInactive, false, false},
        {EPatternID::PATTERN_DRINK_COFFEE, COFFE_MACHINE, kShown, true, false},
        {EPatternID::PATTERN_PLAY_ON_GAME_MACHINE, GAME_MACHINE, kMissing, false, true},
        {EPatternID::PATTERN_PLAY_ON_GAME_MACHINE, GAME_MACHINE, kHidden, false, true},
        {EPatternID::PATTERN_PLAY_ON_GAME_MACHINE, GAME_MACHINE, kShown, true, false},
        {EPatternID::PATTERN_WATCH_CAT, STATUE_CAT, kMissing, false, true},
        {EPatternID::PATTERN_WATCH_CAT, STATUE_CAT, kHidden, false, true},
        {EPatternID::PATTERN_WATCH_CAT, STATUE_CAT, kShown, true, false},
        {EPatternID::PATTERN_WATCH_VENERA_LEFT, STATUE_VENERA_LEFT, kShown, true, false},
        {EPatternID::PATTERN_WATCH_SQUARE_FLOWERS, SQUARE_FLOWERS, kHidden, false, true},
        // The fountain is not asked whether it shows.
        {EPatternID::PATTERN_WATCH_FOUNTAIN, FOUNTAIN, kHidden, true, false},
        {EPatternID::PATTERN_WANDER, THINK_PLACE, kMissing, true, false},
        {EPatternID::PATTERN_RUN_TO_TOILET, TOILET_PLACE, kMissing, true, false},
        {EPatternID::PATTERN_WATCH_RIVER, RIVER_WATER_1, kMissing, true, false},
        {EPatternID::PATTERN_LAUNDER_WASHING, PALACE, kMissing, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " state " << c.state);
        // Rows repeat ids, so a timer left by an earlier refusal has to go first. The game
        // machine's hidden row starts one, and the shown row after it expects none.
        m_level.GetTimers().StopTimer(c.id);
        ref_ptr<CListeningObject> object;
        if (c.state != kMissing) {
            object = Place(c.objectId, 100, 100);
            object->SetVisible(c.state != kHidden);
            object->SetActive(c.state != kInactive);
        }
        KXPatterns::CBasePattern* pattern = Create(c.id);
        EXPECT_EQ(pattern != nullptr, c.made);
        if (pattern != nullptr) {
            EXPECT_EQ(pattern->GetPatternId(), c.id);
            pattern->Release();
        }
        // Checked for refused and granted patterns alike, so a factory that blocks an id it has
        // just served would be noticed.
        EXPECT_EQ(m_level.GetTimers().IsRunning(c.id), c.blocked);
        if (object != nullptr) {
            // Takes the object off the level before the next row, which may place another with the
            // same id or expect none at all.
            m_level.RemoveObject(object.get());
            object->Shutdown();
        }
    }
}

TEST_F(LeisurePatternsTest, WatchingFactoriesSetTheRateAndKey)
{
    // Set before the patterns are made, because the factory hands the rate over to the pattern.
    Set(KXDef::FUN_STATUE_WATCH_PER_SEC, 0.03f);
    Place(STATUE_EAGLE_RIGHT, 100, 100);
    Place(FOUNTAIN, 200, 100);
    auto* statue = dynamic_cast<KXPatterns::CuriousingAbout*>(Create(EPatternID::PATTERN_WATCH_EAGLE_RIGHT));
    auto* fountain = dynamic_cast<KXPatterns::CuriousingAbout*>(Create(EPatternID::PATTERN_WATCH_FOUNTAIN));
    ASSERT_NE(statue, nullptr);
    ASSERT_NE(fountain, nullptr);
    EXPECT_FLOAT_EQ(statue->GetFunRate(), 0.03f);
    EXPECT_EQ(statue->GetVariant(), 1);
    EXPECT_EQ(statue->GetObject()->GetId(), STATUE_EAGLE_RIGHT);
    // The fountain gets no fun rate even while the statues' rate is 0.03, so watching it can only
    // give rest.
    EXPECT_FLOAT_EQ(fountain->GetFunRate(), 0.0f);
    EXPECT_EQ(fountain->GetObject()->GetId(), FOUNTAIN);
    statue->Release();
    fountain->Release();

    // A vase's own watching pattern: only while it shows, at the statues' rate, under no id.
    const ref_ptr<CListeningObject> vase = Place(VAZON_1, 300, 100);
    // Made by a function of its own and not through the registry, which is why the pattern's id is
    // 0.
    auto* watch = dynamic_cast<KXPatterns::CuriousingAbout*>(KXPatterns::CreateVaseWatchPattern(vase.get()));
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->GetPatternId(), 0);
    EXPECT_EQ(watch->GetObject(), vase.get());
    EXPECT_FLOAT_EQ(watch->GetFunRate(), 0.03f);
    EXPECT_EQ(watch->GetVariant(), 1);
    watch->Release();
    vase->SetVisible(false);
    EXPECT_EQ(KXPatterns::CreateVaseWatchPattern(vase.get()), nullptr);
    // A null vase is accepted and answered with null, just like a hidden one.
    EXPECT_EQ(KXPatterns::CreateVaseWatchPattern(nullptr), nullptr);
}

TEST_F(LeisurePatternsTest, TheBenchChoiceTakesTheNearestHeldBenchTheLaterOnATie)
{
    // The age limit for using a bench: a villager of age 6 is sent to lie on the ground under this
    // same value.
    CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = 12.0f;
    // The distances to the benches are 100, 100 and 400. The first two tie, and the second wins
    // because it is looked at later.
    m_unit->PlaceAt({300.0f, 200.0f});
    const ref_ptr<CKXBench> first = AddBench(BENCH_1, 300, 100);
    const ref_ptr<CKXBench> second = AddBench(BENCH_2, 300, 300);
    const ref_ptr<CKXBench> third = AddBench(BENCH_3, 300, 600);
    auto* sit = dynamic_cast<KXPatterns::PtrBenchSit*>(Create(EPatternID::PATTERN_BENCH));
    ASSERT_NE(sit, nullptr);
    EXPECT_EQ(sit->GetBench(), second.get());
    EXPECT_EQ(sit->GetSpareId(), EPatternID::PATTERN_BENCH);
    // Every bench asked keeps the hold, chosen or not.
    for (const CKXBench* bench : {first.get(), second.get(), third.get()}) {
        EXPECT_EQ(bench->GetReservedBy(), m_unit.get());
    }
    sit->Release();

    // Held for someone else or away: the remaining bench, however far.
    const ref_ptr<CKXUnit> other = MakeVillager(5002);
    // A second villager is turned away while the bench is held. The hold stays with the first one,
    // who gets this bench in the next request.
    ASSERT_TRUE(first->Reserve(other.get()) == false);
    // This leaves the first bench at distance 100 and the third at 400. Both are already held for
    // the asking villager, so its own hold must not shut it out.
    second->SetActive(false);
    sit = dynamic_cast<KXPatterns::PtrBenchSit*>(Create(EPatternID::PATTERN_BENCH_ANY));
    ASSERT_NE(sit, nullptr);
    EXPECT_EQ(sit->GetBench(), first.get());
    // Releasing the pattern does not free the benches, and the next case relies on that: the other
    // villager must still find them held.
    sit->Release();
    // Puts the other villager on the same spot, so that distance cannot be why it gets no bench.
    other->PlaceAt({300.0f, 200.0f});
    // Every active bench is held for the first villager: the other lies down.
    KXPatterns::CBasePattern* lying = Create(EPatternID::PATTERN_BENCH_ANY, other.get());
    ASSERT_NE(lying, nullptr);
    EXPECT_EQ(lying->GetPatternId(), EPatternID::PATTERN_LAY_ON_GROUND);
    lying->Release();
}

// The pattern keeps working with a bench that leaves the level under it. Success means that the
// villager's command ends by itself.
TEST_F(LeisurePatternsTest, ABenchRemovedWhileHeldEndsTheSittingWithoutHarm)
{
    const ref_ptr<CKXBench> bench = AddBench(BENCH_1, 320, 220);
    auto* sit = dynamic_cast<KXPatterns::PtrBenchSit*>(Create(EPatternID::PATTERN_BENCH));
    ASSERT_NE(sit, nullptr);
    EXPECT_EQ(bench->GetReservedBy(), m_unit.get());
    m_unit->SetCommand(sit);
    // Half a second of game time, so the pattern is already running when the bench goes.
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
    }
    // The test's own reference keeps the bench object alive, so the pattern meets a bench that is
    // shut down and off the level, not freed memory.
    m_level.RemoveObject(bench.get());
    bench->Shutdown();
    // Allows 600 frames, or 60 seconds, for the villager to give up.
    EXPECT_TRUE(RunUntil([&] { return m_unit->GetCommand() == nullptr; }, 600));
}

TEST_F(LeisurePatternsTest, WithoutAUsableBenchAVillagerLiesDownAndACustomerGetsNothing)
{
    CDef::Get(KXDef::CHILD_CAN_WORK).floatValue = 12.0f;
    AddBench(BENCH_1, 300, 100);
    const ref_ptr<CKXUnit> child = MakeVillager(5002);
    // Age 6 is under the limit of 12, so the child gets the ground although the only bench is
    // active and free.
    child->SetAge(6.0f);
    KXPatterns::CBasePattern* pattern = Create(EPatternID::PATTERN_BENCH, child.get());
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetPatternId(), EPatternID::PATTERN_LAY_ON_GROUND);
    pattern->Release();

    // From here on there is no active bench, so the next two requests differ only in who asks.
    m_level.FindObjectByID(BENCH_1)->SetActive(false);
    const ref_ptr<CKXUnit> customer = MakeVillager(5003, true);
    // Makes sure the unit really is a customer; otherwise the null below would prove nothing about
    // customers.
    ASSERT_EQ(customer->GetKind(), KXObjects::IGameObject::KIND_CUSTOMER);
    // Customers have no ground to fall back on, so the same request that sends a villager to lie
    // down gives them null.
    EXPECT_EQ(Create(EPatternID::PATTERN_BENCH_ANY, customer.get()), nullptr);
    pattern = Create(EPatternID::PATTERN_BENCH_ANY);
    ASSERT_NE(pattern, nullptr);
    EXPECT_EQ(pattern->GetPatternId(), EPatternID::PATTERN_LAY_ON_GROUND);
    pattern->Release();
}

// The health value decides, not the sick flag: 0.96 is turned away even when sick, and 0.9 is
// treated even when not.
TEST_F(LeisurePatternsTest, OnlyAnUnhealthyVillagerIsTreatedAndStoppingLetsItGo)
{
    const ref_ptr<CListeningObject> ambulance = Place(AMBULANCE, 300, 200);
    const struct {
        float health;
        bool sick;
        bool treated;
    } cases[] = {{0.96f, false, false}, {0.9f, false, true}, {0.96f, true, false}, {0.7f, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.health << " sick " << c.sick);
        ambulance->heard.clear();
        m_unit->SetNeed(EUnitNeed::HEALTH, c.health);
        // The shown value is set along with the real one, so both tell the same story whichever is
        // read.
        m_unit->SetShownNeed(EUnitNeed::HEALTH, c.health);
        m_unit->SetSick(c.sick);
        auto* healing = new KXPatterns::HealingMedicalPomost();
        healing->SetUnit(m_unit.get());
        m_unit->SetCommand(healing);
        // Stops when the villager has dropped the pattern or when its first trigger is set, within
        // 30 seconds of game time. The command is compared first because a dropped pattern may
        // already be gone and must not be asked for its triggers.
        RunUntil([&] { return m_unit->GetCommand() != healing || (healing->GetTriggers() & 1u) != 0; }, 300);
        const bool waiting = m_unit->GetCommand() == healing && (healing->GetTriggers() & 1u) != 0;
        EXPECT_EQ(waiting, c.treated);
        // The ambulance hears HEAL_TAKE only once the telegrams are delivered.
        DeliverTelegrams();
        EXPECT_EQ(std::count(ambulance->heard.begin(), ambulance->heard.end(), KXObjects::ETelegramID::HEAL_TAKE),
                  c.treated ? 1 : 0);
        // Switched off by hand so that the check after the cancel can tell who switched it on: a
        // cancelled treatment does, while for an untreated villager it stays off.
        m_unit->SetHoverAble(false);
        // Cleared again so that the next count covers only what the cancel itself sends.
        ambulance->heard.clear();
        m_unit->CancelCommand();
        DeliverTelegrams();
        EXPECT_EQ(m_unit->IsHoverAble(), c.treated);
        if (c.treated) {
            EXPECT_EQ(std::count(ambulance->heard.begin(), ambulance->heard.end(), KXObjects::ETelegramID::HEAL_STEP), 1);
        }
        // Restored for the next row, because an untreated villager is left with it off.
        m_unit->SetHoverAble(true);
    }
}

// A villager's pattern is read back before the villager's own record: the fresh villager then
// looks healthy, yet a treatment saved in its wait goes on waiting for the ambulance's end.
TEST_F(LeisurePatternsTest, ATreatmentReadBackIntoAVillagerNotYetReadGoesOnWaiting)
{
    const ref_ptr<CListeningObject> ambulance = Place(AMBULANCE, 300, 200);
    m_unit->SetNeed(EUnitNeed::HEALTH, 0.7f);
    m_unit->SetShownNeed(EUnitNeed::HEALTH, 0.7f);
    m_unit->SetSick(true);
    auto* healing = new KXPatterns::HealingMedicalPomost();
    healing->SetUnit(m_unit.get());
    m_unit->SetCommand(healing);
    RunUntil([&] { return m_unit->GetCommand() != healing || (healing->GetTriggers() & 1u) != 0; }, 300);
    ASSERT_EQ(m_unit->GetCommand(), healing);
    // The trigger alone is not enough. The pattern must stand on the command that waits for a
    // telegram, since that is the state to be saved.
    RunUntil([&] { return dynamic_cast<const KXCommands::WaitForTelegram*>(
                              healing->GetChild(static_cast<size_t>(healing->GetCurrentIndex()))) != nullptr; },
             50);
    // The position and the number of steps are noted before saving, to compare with the pattern
    // read back.
    const int32_t waitIndex = healing->GetCurrentIndex();
    const size_t steps = healing->GetChildCount();
    const std::vector<uint8_t> bytes = BehaviourTest::Write(
        [&](Ostrel::CArchive& archive) { KXPatterns::SerializeUnitPattern(archive, &m_level, m_unit.get(), healing); });

    // Makes the villager look healthy before reading, as a freshly made one would. A plan built
    // anew from these values would find nobody to treat.
    m_unit->SetNeed(EUnitNeed::HEALTH, 1.0f);
    m_unit->SetShownNeed(EUnitNeed::HEALTH, 1.0f);
    m_unit->SetSick(false);
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive reading(file, false);
    // With no pattern passed in, reading creates one and returns it, and the test has to release
    // it.
    KXPatterns::CBasePattern* read = KXPatterns::SerializeUnitPattern(reading, &m_level, m_unit.get(), nullptr);
    ASSERT_NE(read, nullptr);
    // Equal steps and an equal index show that the plan came from the saved bytes and not from the
    // villager's present health.
    EXPECT_EQ(read->GetChildCount(), steps);
    EXPECT_EQ(read->GetCurrentIndex(), waitIndex);
    EXPECT_NE(dynamic_cast<const KXCommands::WaitForTelegram*>(read->GetChild(static_cast<size_t>(waitIndex))), nullptr);
    // True means the pattern still wants to run, so the healthy look has not ended the wait.
    EXPECT_TRUE(read->Update(0.1f, 0.0f));
    read->Release();
}

TEST_F(LeisurePatternsTest, AChildSeeksALivingParent)
{
    const ref_ptr<CKXUnit> mother = MakeVillager(5002);
    const ref_ptr<CKXUnit> father = MakeVillager(5003);
    const struct {
        bool motherLives;
        bool fatherLives;
        const char* key;
    } cases[] = {{true, false, "ACT_SEEK_PARENT_MOTHER"}, {false, true, "ACT_SEEK_PARENT_FATHER"}, {false, false, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // A parent who is not alive is given as an id, 9001 or 9002, under which the test makes no
        // villager.
        m_unit->SetParents(c.motherLives ? mother->GetId() : 9001, c.fatherLives ? father->GetId() : 9002);
        KXPatterns::ChildSeekParents seek;
        seek.SetUnit(m_unit.get());
        seek.Start();
        // A plain pattern gets its name from the same key and for the same villager. Comparing the
        // two names works whatever text the key turns into.
        KXPatterns::CBasePattern reference;
        reference.SetUnit(m_unit.get());
        if (c.key[0] != '\0') {
            reference.SetName(c.key);
            EXPECT_EQ(std::string(seek.GetName().c_str()), std::string(reference.GetName().c_str()));
            EXPECT_EQ(seek.GetChildCount(), 3u);
        } else {
            // With neither parent to be found the plan stays empty, where a living parent gives
            // three steps.
            EXPECT_EQ(seek.GetChildCount(), 0u);
        }
    }
}

TEST_F(LeisurePatternsTest, WatchersGainFunFromArrivalAtTheirRateAndTireSlowly)
{
    Set(KXDef::FUN_CURIOUSING_PER_SEC, 0.01f);
    Place(RIVER_WATER_1, 300, 200);
    const ref_ptr<CListeningObject> fountain = Place(FOUNTAIN, 300, 200);
    // The river: 20 s of watching, a little fun per second.
    {
        m_unit->SetNeed(EUnitNeed::FUN, 0.3f);
        auto* river = new KXPatterns::WatchingOnRiver();
        river->SetUnit(m_unit.get());
        // Sets the arrival trigger by hand, so the gain is measured without a walk.
        river->SetTriggers(1u);
        for (int step = 0; step < 200; ++step) {
            river->KXPatterns::WatchingOnRiver::Update(0.1f, 0.0f);
        }
        // 200 steps of 0.1 are 20 seconds; at 0.01 a second that is 0.2, which takes FUN from 0.3
        // to 0.5. The tolerance absorbs the rounding of 200 small additions.
        EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::FUN), 0.5f, 1e-3f);
        river->Release();
    }
    // The fountain: rest only, however long.
    {
        m_unit->SetNeed(EUnitNeed::FUN, 0.3f);
        m_unit->SetNeed(EUnitNeed::TIRED, 0.3f);
        // The last argument is the fun rate. Zero matches what the registry's factory gives the
        // fountain.
        auto* watch = new KXPatterns::CuriousingAbout(fountain.get(), 1, 0.0f);
        watch->SetUnit(m_unit.get());
        watch->SetTriggers(1u);
        for (int step = 0; step < 180; ++step) {
            watch->KXPatterns::CuriousingAbout::Update(1.0f, 0.0f);
        }
        EXPECT_FLOAT_EQ(m_unit->GetNeed(EUnitNeed::FUN), 0.3f);
        // TIRED rises with rest, so 1.0 is fully rested. The 180 seconds are enough to get there
        // from 0.3, while FUN has not moved.
        EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::TIRED), 1.0f, 1e-3f);
        watch->Release();
    }
}

// Three outcomes: a customer gets the effect for nothing, a villager short of the price is
// refused, and a villager with exactly the price pays and is left with 0.
TEST_F(LeisurePatternsTest, ACoffeeIsPaidOnlyByVillagersThatCanAffordIt)
{
    CDef::Get(KXDef::COFFE_PRICE).intValue = 10;
    const ref_ptr<CListeningObject> machine = Place(COFFE_MACHINE, 300, 200);
    const ref_ptr<CKXUnit> customer = MakeVillager(5002, true);
    const struct {
        bool customer;
        int32_t money;
        bool paid;
        int32_t told;
    } cases[] = {
        {true, 0, false, KXObjects::ETelegramID::COFFEE_EFFECT},
        {false, 9, false, KXObjects::ETelegramID::SAY_REFUSAL},
        {false, 10, true, KXObjects::ETelegramID::COFFEE_EFFECT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.customer << " money " << c.money);
        CKXUnit* drinker = c.customer ? customer.get() : m_unit.get();
        m_level.SetMoney(c.money);
        drinker->SetNeed(EUnitNeed::TIRED, 0.8f);
        // Eleven neutral entries, so that slot 10, where the coffee's speed-up is looked for,
        // exists and holds no factor from an earlier row.
        drinker->GetSpeedModifiers().assign(11, {1.0f, 0.0f});
        machine->heard.clear();
        // Cleared in each row, so that a set flag can only come from this drink.
        m_level.SetEventFlag(ELevelEvent::UNIT_DRINK_COFFE, 0);
        KXPatterns::CBasePattern owner;
        owner.SetUnit(drinker);
        auto* cmd = new KXPatterns::DrinkCoffe::CoffeDrinkCmd();
        // The command reaches its villager through the owning pattern, so it must be added before
        // it is started. The owner itself is never started, which leaves out the walk to the
        // machine.
        owner.AddCommand(cmd);
        cmd->Start();
        EXPECT_EQ(m_level.GetMoney(), c.paid ? 0 : c.money);
        // Rest is given at once to the paying villager alone. The customer stays at 0.8 although
        // the speed-up reaches it later by telegram.
        EXPECT_FLOAT_EQ(drinker->GetNeed(EUnitNeed::TIRED), c.paid ? 1.0f : 0.8f);
        EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::UNIT_DRINK_COFFE) != 0, c.paid);
        DeliverTelegrams();
        // The coffee's speed-up reaches the customer and the paying villager only.
        const auto& modifiers = drinker->GetSpeedModifiers();
        // The size is checked before slot 10 is read. A factor of 1.5 there must go together with
        // the COFFEE_EFFECT telegram, and a refusal must leave it neutral.
        EXPECT_EQ(modifiers.size() > 10 && modifiers[10].factor == 1.5f, c.told == KXObjects::ETelegramID::COFFEE_EFFECT);
        // The machine hears of a sale only when money changes hands. The assertion also protects
        // the reads at index 0 below.
        ASSERT_EQ(machine->heard.size(), c.paid ? 1u : 0u);
        if (c.paid) {
            EXPECT_EQ(machine->heard[0], KXObjects::ETelegramID::MONEY_EARNED);
            // The payload is the change in the level's money, so a price of 10 arrives as -10.
            EXPECT_EQ(machine->payloads[0]->GetInt(), -10);
        }
    }
}

TEST_F(LeisurePatternsTest, CancelledPatternsUndoTheirSpeedAndEmptyTheHands)
{
    // Two speed slots are used here: 0 for the run to the toilet and 1 for the river.
    m_unit->GetSpeedModifiers().resize(2, {1.0f, 0.0f});
    // The toilet run: normal speed again at once.
    {
        auto* run = new KXPatterns::RunToToilet();
        run->SetUnit(m_unit.get());
        m_unit->SetCommand(run);
        // Waits until the speed-up has really been applied, since cancelling earlier would prove
        // nothing. The assertion after it catches a wait that ran out.
        RunUntil([&] { return m_unit->GetSpeedModifiers()[0].factor > 1.0f; }, 100);
        ASSERT_GT(m_unit->GetSpeedModifiers()[0].factor, 1.0f);
        m_unit->CancelCommand();
        // The normal speed is read only after the telegrams caused by the cancel have been
        // delivered.
        DeliverTelegrams();
        EXPECT_FLOAT_EQ(m_unit->GetSpeedModifiers()[0].factor, 1.0f);
    }
    // The laundry: the wash is dropped.
    {
        auto* laundry = new KXPatterns::LaunderWashingPtr();
        laundry->SetUnit(m_unit.get());
        // The wash is put in the villager's hands directly, so the pattern need not get as far as
        // picking it up.
        m_unit->SetCarry(ECarryItem::CARRY_WASH, 1.0f);
        m_unit->SetCommand(laundry);
        // One frame lets the pattern begin before it is cancelled.
        Frame();
        m_unit->CancelCommand();
        DeliverTelegrams();
        EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    }
    // The river: slot 1 back to full speed.
    {
        auto* river = new KXPatterns::WatchingOnRiver();
        river->SetUnit(m_unit.get());
        m_unit->SetCommand(river);
        RunUntil([&] { return m_unit->GetSpeedModifiers()[1].factor < 1.0f; }, 100);
        // The river slows the villager to half speed in its own slot, and the cancel has to undo
        // exactly that.
        ASSERT_FLOAT_EQ(m_unit->GetSpeedModifiers()[1].factor, 0.5f);
        m_unit->CancelCommand();
        DeliverTelegrams();
        EXPECT_FLOAT_EQ(m_unit->GetSpeedModifiers()[1].factor, 1.0f);
    }
}

TEST_F(LeisurePatternsTest, WanderingGivesFunAndRestAtTheRateAndNothingAtZero)
{
    // Zero must be taken as it is, with no other rate in its place. At 0.02, ten steps of one
    // second add 0.2, so both needs go from 0.5 to 0.7.
    for (const float rate : {0.0f, 0.02f}) {
        SCOPED_TRACE(rate);
        Set(KXDef::FUN_CURIOUSING_PER_SEC, rate);
        m_unit->SetNeed(EUnitNeed::FUN, 0.5f);
        m_unit->SetNeed(EUnitNeed::TIRED, 0.5f);
        auto* wander = new KXPatterns::WanderPtr();
        wander->SetUnit(m_unit.get());
        for (int step = 0; step < 10; ++step) {
            // Update is called on a pattern that was never started and has no trigger set, so
            // wandering gives its gain from the first step, without any arrival.
            wander->KXPatterns::WanderPtr::Update(1.0f, 0.0f);
        }
        EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::FUN), 0.5f + 10.0f * rate, 1e-4f);
        // Rest grows by the same define as fun, so one rate accounts for both expected values.
        EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::TIRED), 0.5f + 10.0f * rate, 1e-4f);
        wander->Release();
    }
}

} // namespace
