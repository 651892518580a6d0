// Walking to a point and standing, standing still, running away at a raised speed and the flee of
// a panicking animal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/foundation/Random.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/WaitCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"

namespace {

using BehaviourTest::CVillagerCommandTest;
using Ostrel::Geometry::CPoint;

// Two ways of driving a pattern: given to the unit and stepped by Frame, or bound with SetUnit and
// run by direct Start and Release calls, which lets a test read the state before any update has
// touched it.
class MovementPatternsTest : public CVillagerCommandTest {
protected:
    // Every call adds its step to the level's clock, so frame counts translate to seconds: ten
    // default frames are one second.
    void Frame(float step = 0.1f)
    {
        m_time += step;
        m_level.Update(step, m_time);
    }
    // Sends the key through the same SetName and GetName as the tested pattern, so the comparisons
    // hold whatever wording the key yields.
    Ostrel::CString TextOf(const char* key)
    {
        KXPatterns::CBasePattern reference;
        reference.SetUnit(m_unit.get());
        reference.SetName(key);
        return reference.GetName();
    }
    float MotionFactor() { return m_unit->GetSpeedModifiers().at(0).factor; }
    float m_time = 0.0f;
};

TEST_F(MovementPatternsTest, AWalkShowsMovingThenStandsLookingAheadForItsWait)
{
    auto* walk = new KXPatterns::CMovePattern(15.0f, CGameObjectTarget(360.0f, 200.0f), 1);
    m_unit->SetCommand(walk);
    // The children are counted only after one frame, since the unit starts the pattern in its
    // update.
    Frame();
    ASSERT_EQ(walk->GetChildCount(), 4u);
    EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(walk->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::SetLocaleTextCmd*>(walk->GetChild(1)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::LookAtCmd*>(walk->GetChild(2)), nullptr);
    auto* wait = dynamic_cast<KXCommands::WaitCmd*>(walk->GetChild(3));
    ASSERT_NE(wait, nullptr);
    EXPECT_STREQ(walk->GetName().c_str(), TextOf("ACT_MOVING").c_str());
    int frames = 0;
    // Child 3 is the wait, so reaching it means the move, the text change and the turn are over.
    // The cap of 1200 frames, 120 seconds, turns a walk that never arrives into a failure instead
    // of a hang.
    while (walk->GetCurrentIndex() < 3 && frames < 1200) {
        Frame();
        ++frames;
    }
    ASSERT_EQ(walk->GetCurrentIndex(), 3);
    EXPECT_STREQ(walk->GetName().c_str(), TextOf("ACT_UNIT_STAY").c_str());
    EXPECT_NEAR(m_unit->GetPosition().x, 360.0f, 20.0f);
    // Nearly all of the 15 seconds must be left: the wait starts on arrival, and the walk does not
    // eat into it.
    EXPECT_GT(wait->GetTimeLeft(), 14.0f);
}

TEST_F(MovementPatternsTest, StayingStopsTheActivityAtOnceAndWaitsItsTime)
{
    // Starts from a working activity, so that STAND below can only come from Start.
    m_unit->SetActivity(EUnitActivity::WORK_FIRST);
    auto* stay = new KXPatterns::UnitStayPtr(2.0f);
    stay->SetUnit(m_unit.get());
    stay->Start();
    EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::STAND);
    ASSERT_EQ(stay->GetChildCount(), 2u);
    EXPECT_NE(dynamic_cast<KXCommands::LookAtCmd*>(stay->GetChild(0)), nullptr);
    EXPECT_NE(dynamic_cast<KXCommands::WaitCmd*>(stay->GetChild(1)), nullptr);
    EXPECT_STREQ(stay->GetName().c_str(), TextOf("ACT_UNIT_STAY").c_str());
    stay->Release();

    // Run by the unit, it ends after its time.
    auto* again = new KXPatterns::UnitStayPtr(2.0f);
    m_unit->SetCommand(again);
    int frames = 0;
    // Only the pointer is compared, so nothing is read from the pattern once the unit has dropped
    // it.
    while (m_unit->GetCommand() == again && frames < 100) {
        Frame();
        ++frames;
    }
    // 2 seconds at 0.1 a frame are 20 frames; the few above that allow for starting and ending.
    EXPECT_GE(frames, 20);
    EXPECT_LT(frames, 25);
}

TEST_F(MovementPatternsTest, RunningAwayDrawsDistancesThenSignsAndRunsFasterUntilItStops)
{
    for (const uint32_t seed : {1u, 77u, 4242u, 99999u}) {
        GetUnitRandomGenerator().Seed(seed);
        // A twin generator with the same seed foretells the pattern's draws. It works only while
        // the order stays dx, dy, sign x, sign y and nothing else draws between Seed and Start.
        Ostrel::CRandomGenerator copy(seed);
        // The remainder is 0 to 692, so the distance is 75 to 767: a draw of 700 leaves 7 and
        // gives 82.
        const int32_t dx = 75 + static_cast<int32_t>(copy.Next() % 693u);
        const int32_t dy = 75 + static_cast<int32_t>(copy.Next() % 693u);
        const int32_t sx = (copy.Next() & 1u) != 0 ? -1 : 1;
        const int32_t sy = (copy.Next() & 1u) != 0 ? -1 : 1;

        m_unit->PlaceAt({1000.0f, 1000.0f});
        // Clears what the previous seed's run left in the slot.
        m_unit->GetSpeedModifiers().at(0) = {1.0f, 0.0f};
        auto* run = new KXPatterns::RunAwayPtr();
        EXPECT_EQ(run->GetPatternId(), 115);
        run->SetUnit(m_unit.get());
        run->Start();
        // Start was called directly, so the running flag is set by hand too, before Release is
        // expected to put the factor back.
        run->SetRunning(true);
        const CPoint goal = run->GetGoal();
        EXPECT_EQ(goal.x, 1000 + sx * dx) << seed;
        EXPECT_EQ(goal.y, 1000 + sy * dy) << seed;
        EXPECT_GE(std::abs(goal.x - 1000), 75);
        EXPECT_LE(std::abs(goal.x - 1000), 767);
        ASSERT_EQ(run->GetChildCount(), 1u);
        EXPECT_NE(dynamic_cast<KXCommands::MoveCmd*>(run->GetChild(0)), nullptr);
        EXPECT_FLOAT_EQ(MotionFactor(), 1.5f);
        EXPECT_FLOAT_EQ(m_unit->GetSpeedModifiers().at(0).secondsLeft, 60.0f);
        run->Release();
        // No update has run since Start, so the factor is back because the run stopped, not
        // because its 60 seconds ran out.
        EXPECT_FLOAT_EQ(MotionFactor(), 1.0f) << seed;
    }
}

TEST_F(MovementPatternsTest, TheFleeTurnsAndScalesTheDirectionAwayFromTheDanger)
{
    const float quarter = 1.5707964f;
    const struct {
        CPoint from;
        CPoint danger;
        float angle;
        float distance;
        CPoint offset;
    } cases[] = {
        {{100, 100}, {100, 100}, 0.0f, 120.0f, {0, 0}},      // on the danger: no direction at all
        {{100, 100}, {100, 100}, quarter, 150.0f, {0, 0}},
        {{100, 100}, {50, 100}, 0.0f, 120.0f, {120, 0}},     // straight away
        {{100, 100}, {100, 160}, 0.0f, 100.0f, {0, -100}},
        {{100, 100}, {50, 100}, quarter, 100.0f, {0, 100}},  // turned a quarter
        {{0, 0}, {3, 4}, 0.0f, 10.0f, {-6, -8}},
        {{0, 0}, {3, 4}, 0.1f, 10.0f, {-5, -8}},             // each axis truncated towards zero
    };
    for (const auto& c : cases) {
        // The direction from danger to unit is brought to length one, turned, then scaled. From
        // (0, 0) with danger (3, 4) it is (-0.6, -0.8), times 10 gives (-6, -8); turned by 0.1 it
        // is about (-5.17, -8.56), cut to (-5, -8).
        const CPoint offset = KXPatterns::FleeOffset(c.from, c.danger, c.angle, c.distance);
        EXPECT_EQ(offset.x, c.offset.x) << c.danger.x << "," << c.danger.y << " " << c.angle;
        EXPECT_EQ(offset.y, c.offset.y) << c.danger.x << "," << c.danger.y << " " << c.angle;
    }
}

TEST_F(MovementPatternsTest, APanicOnItsDangerPointStaysWhereItIsButRunsFaster)
{
    const Ostrel::ref_ptr<KXObjects::CKXBaseUnit> owner(new KXObjects::CKXBaseUnit(&m_level));
    KXObjects::CKXBaseUnit& animal = *owner;
    animal.PlaceAt({400.0f, 300.0f});
    // The danger is the animal's own position, so there is no direction to flee in and the goal
    // stays put, yet the move is still added.
    auto* panic = new KXPatterns::PainkPtr(120.0f, 0.2617994f, 400, 300);
    panic->SetUnit(&animal);
    panic->Start();
    EXPECT_EQ(panic->GetGoal(), (CPoint{400, 300}));
    ASSERT_EQ(panic->GetChildCount(), 1u);
    EXPECT_FLOAT_EQ(animal.GetSpeedModifiers().at(0).factor, 1.0f);  // the base unit's own factor
    panic->Release();

    // Away from a danger to the west, within the spread either way.
    m_unit->GetSpeedModifiers().at(0) = {1.0f, 0.0f};
    auto* flee = new KXPatterns::PainkPtr(120.0f, 0.2617994f, 200, 200);
    flee->SetUnit(m_unit.get());
    flee->Start();
    const CPoint goal = flee->GetGoal();
    // The spread of 0.2617994 is split into about 0.131 either side. At distance 120 that leaves
    // at least 118 along x and at most 15 along y, each loosened by one for truncation.
    EXPECT_GE(goal.x - 300, static_cast<int32_t>(120.0f * std::cos(0.131f)) - 1);
    EXPECT_LE(std::abs(goal.y - 200), static_cast<int32_t>(120.0f * std::sin(0.131f)) + 1);
    EXPECT_FLOAT_EQ(MotionFactor(), 1.5f);
    flee->Release();
    // No stop of its own: the modifier stays.
    EXPECT_FLOAT_EQ(MotionFactor(), 1.5f);
}

} // namespace
