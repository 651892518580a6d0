// The chickens and their eggs: the chicken's cycle on a level clock (stand, walk, peck, nest, lay),
// the nesting walk's stages, the scare, its sprite and frame, its record; the egg's fade and its
// renewal by a drag, the cap on the eggs, the second villager at a taken egg and the records.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/farm/ChickenPatterns.h"
#include "game/world/farm/KXChick.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "tests/game/world/farm/FarmFixture.h"
#include "tests/support/LogCapture.h"

namespace {

using KXObjects::CKXChick;
using KXObjects::CKXEgg;
using Ostrel::ref_ptr;

// The set-up it inherits seeds the random generator, so walks, nest points and waits drawn here
// repeat from run to run as long as the order of the draws stays the same.
class ChickensTest : public FarmTest::CFarmTest {
protected:
    ref_ptr<CKXChick> Chick(float x, float y, int32_t id = 0)
    {
        const ref_ptr<CKXChick> chick = Make(new CKXChick(), nullptr, id);
        chick->PlaceAt({x, y});
        return chick;
    }
    // The nesting pattern's steps as the chicken would run them from where it stands.
    static std::vector<KXCommands::CBaseComand*> NestingSteps(KXPatterns::ChinckenNestingEggPtr& pattern, CKXChick& chick)
    {
        // The unit has to be set before the steps are built, because their number and targets
        // depend on where the chicken stands.
        pattern.SetUnit(&chick);
        pattern.BuildSteps();
        std::vector<KXCommands::CBaseComand*> steps;
        // The pattern keeps the steps it built; the vector holds plain pointers to them, good
        // until the pattern is released.
        for (size_t index = 0; index < pattern.GetChildCount(); ++index) {
            steps.push_back(pattern.GetChild(index));
        }
        return steps;
    }
};

// Follows one chicken through two rounds on the level clock: the first ends in standing because
// the egg timer still has time, the second in a laid egg.
TEST_F(ChickensTest, AChickenStandsWalksPecksAndNestsOnceItsEggTimerHasRunOut)
{
    // The area is four pixels wide and high around (1502, 702), so the place of the egg can be
    // checked closely.
    const auto manager = EggManager({{1500, 700, 1504, 704}});
    const ref_ptr<CKXChick> chick = Chick(1400.0f, 700.0f);
    // The fixture sets both ends of the interval to 20, which leaves 20 as the one value that can
    // be drawn.
    EXPECT_FLOAT_EQ(chick->GetEggTimer(), 20.0f);
    EXPECT_EQ(chick->GetBounds().right - chick->GetBounds().left, CKXChick::kWidth);

    // A second of standing, then a walk of 20 to 99 pixels each way.
    ASSERT_TRUE(RunUntil([&] { return chick->GetState() == CKXChick::STATE_WALK; }, 2.0f));
    // The condition is looked at between frames of 0.1 seconds, so one second of standing shows up
    // at about 1.0 or 1.1, depending on float rounding.
    EXPECT_NEAR(m_time, 1.05f, 0.1f);
    EXPECT_NE(dynamic_cast<KXPatterns::ChickenWalkPtr*>(chick->GetCommand()), nullptr);
    // The peck comes once the walk has ended and five seconds have passed.
    ASSERT_TRUE(RunUntil([&] { return chick->GetState() == CKXChick::STATE_PECK; }, 10.0f));
    // One second of standing plus five of the walk's wait give 6 seconds on the clock.
    EXPECT_GE(m_time, 6.0f);
    const Ostrel::Geometry::CVector2 walked = chick->GetPosition();
    // Five pixels of slack on both sides of the 20 to 99 drawn give the limits 15 and 104, checked
    // for each axis on its own.
    EXPECT_GE(std::fabs(walked.x - 1400.0f), 15.0f);
    EXPECT_LE(std::fabs(walked.x - 1400.0f), 104.0f);
    EXPECT_GE(std::fabs(walked.y - 700.0f), 15.0f);
    EXPECT_LE(std::fabs(walked.y - 700.0f), 104.0f);
    // With time left on the egg timer the peck ends in standing.
    ASSERT_TRUE(RunUntil([&] { return chick->GetState() == CKXChick::STATE_STAND; }, 2.0f));
    // The runs so far are limited to about 14 seconds together, less than the 20 on the egg timer,
    // so no egg can be due.
    EXPECT_EQ(manager->GetEggCount(), 0u);

    // The timer runs out meanwhile: the next peck leads to the nest, with a fresh timer.
    chick->SetEggTimer(-1.0f);
    ASSERT_TRUE(RunUntil([&] { return chick->GetState() == CKXChick::STATE_NEST; }, 12.0f));
    // The new time is drawn on the way to the nest, before the egg is laid, not after it.
    EXPECT_FLOAT_EQ(chick->GetEggTimer(), 20.0f);
    EXPECT_NE(dynamic_cast<KXPatterns::ChinckenNestingEggPtr*>(chick->GetCommand()), nullptr);
    ASSERT_TRUE(RunUntil([&] { return manager->GetEggCount() == 1u; }, 30.0f));
    const ref_ptr<KXObjects::IGameObject> egg = manager->GetAutoFinder()->GetItems().front();
    // The area reaches 2 pixels to either side of its centre; the rest of the 6 is slack.
    EXPECT_NEAR(egg->GetPosition().x, 1502.0f, 6.0f);
    EXPECT_NEAR(egg->GetPosition().y, 702.0f, 6.0f);
    ASSERT_TRUE(RunUntil([&] { return chick->GetState() == CKXChick::STATE_STAND; }, 1.0f));
    EXPECT_EQ(chick->GetAnimationMode(), CKXChick::MODE_STAND);
}

// A nest 100 pixels away takes three steps: move, stay, lay. One 250 pixels away puts two pairs of
// move and peck before these three, which makes seven.
TEST_F(ChickensTest, ANestCloseByIsReachedDirectlyAndAFarOneInStagesWithAPeckAfterEach)
{
    // An area one pixel wide leaves 1600 as the one whole x that can be drawn, so the last target
    // can be compared exactly.
    EggManager({{1600, 500, 1601, 501}});
    struct SCase {
        float startX;
        size_t steps;
    };
    for (const SCase& test : {SCase{1500.0f, 3u}, SCase{1350.0f, 7u}}) {
        const ref_ptr<CKXChick> chick = Chick(test.startX, 500.0f);
        // The pattern is not handed to the chicken as its command, so the test holds the reference
        // and gives it up at the end of the round.
        auto* pattern = new KXPatterns::ChinckenNestingEggPtr();
        const std::vector<KXCommands::CBaseComand*> steps = NestingSteps(*pattern, *chick);
        ASSERT_EQ(steps.size(), test.steps) << test.startX;
        if (test.steps == 7u) {
            // Stops at a third and two thirds of the 250 pixels: about 120 pixels apart.
            for (size_t stage = 0; stage < 2; ++stage) {
                const auto* move = dynamic_cast<KXCommands::MoveCmd*>(steps[2 * stage]);
                ASSERT_NE(move, nullptr);
                // The moves sit at the even indices 0 and 2 and their targets are expected at 1470
                // and 1590, which leaves ten pixels for the last move.
                EXPECT_NEAR(move->GetTarget().GetStoredPoint().x, 1350.0f + 120.0f * static_cast<float>(stage + 1), 1.5f);
                EXPECT_NE(dynamic_cast<KXCommands::ChickenKluvCmd*>(steps[2 * stage + 1]), nullptr);
            }
        }
        // Counting from the back finds the final move in both cases: index 0 of three steps and
        // index 4 of seven.
        const auto* last = dynamic_cast<KXCommands::MoveCmd*>(steps[steps.size() - 3]);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->GetTarget().GetStoredPoint().x, 1600);
        EXPECT_NE(dynamic_cast<KXCommands::ChickenStayCmd*>(steps[steps.size() - 2]), nullptr);
        EXPECT_NE(dynamic_cast<KXCommands::ChickinNestEgg*>(steps.back()), nullptr);
        pattern->Release();
    }
}

TEST_F(ChickensTest, AScaredChickenRunsFourTimesAsFastAndAFleeingOneKeepsItsRun)
{
    const ref_ptr<CKXChick> chick = Chick(1000.0f, 1000.0f);
    const ref_ptr<CKXUnit> villager = Builder(1.0f);
    EXPECT_TRUE(chick->UseByUnit(ref_ptr<KXObjects::IGameObject>(villager.get()), 0, 0));
    // Dropping a villager on a chicken counts as used, yet the villager gets no pattern from it;
    // the chicken alone reacts.
    EXPECT_EQ(PatternOf(*villager), 0);
    EXPECT_EQ(chick->GetState(), CKXChick::STATE_FLEE);
    EXPECT_EQ(chick->GetAnimationMode(), CKXChick::MODE_WALK);
    KXCommands::CBaseComand* run = chick->GetCommand();
    ASSERT_NE(dynamic_cast<KXPatterns::PainkPtr*>(run), nullptr);
    // A second scare during the run must leave the same command object in place; a new one would
    // start the run over with a new distance.
    chick->Scare();
    EXPECT_EQ(chick->GetCommand(), run);
    Frame();
    EXPECT_FLOAT_EQ(chick->GetSpeedModifiers().at(0).factor, 4.0f);
    // With the factor of 4 the speed is 80, so the rest of the calculation contributes 20.
    EXPECT_FLOAT_EQ(chick->ComputeSpeed(), 80.0f);
    // The run ends in standing; the distance drawn is 100 to 150 pixels.
    ASSERT_TRUE(RunUntil([&] { return chick->GetState() == CKXChick::STATE_STAND; }, 10.0f));
    const Ostrel::Geometry::CVector2 end = chick->GetPosition();
    const float distance = std::hypot(end.x - 1000.0f, end.y - 1000.0f);
    // The distance is measured in a straight line from the start, with 10 pixels of slack below
    // the 100 and 5 above the 150.
    EXPECT_GE(distance, 90.0f);
    EXPECT_LE(distance, 155.0f);
    // Asked once the run is over, the answers are 1 and 1.5; the run's factor of 4 does not show
    // up in them.
    EXPECT_EQ(chick->GetSpeedFactor(0), (std::pair<int32_t, float>{0, 1.0f}));
    EXPECT_EQ(chick->GetSpeedFactor(1), (std::pair<int32_t, float>{0, 1.5f}));
}

TEST_F(ChickensTest, TheSpriteFollowsTheIdTheModeAndTheHeadingRow)
{
    const ref_ptr<CKXChick> odd = Chick(500.0f, 500.0f, 7001);
    const ref_ptr<CKXChick> even = Chick(500.0f, 500.0f, 7002);
    // Parity of the id picks the sprite set: 7001 gets the plain one, 7002 the one with the W.
    EXPECT_STREQ(odd->GetSpriteName(), "chick_walk");
    EXPECT_STREQ(even->GetSpriteName(), "chickW_walk");
    EXPECT_EQ(odd->GetSpriteFrame(), 0);
    odd->SetAnimationMode(CKXChick::MODE_PECK);
    odd->SetPeckFrame(5);
    EXPECT_STREQ(odd->GetSpriteName(), "chick_kluv");
    EXPECT_EQ(odd->GetSpriteFrame(), 5);
    odd->SetAnimationMode(CKXChick::MODE_BROOD);
    EXPECT_STREQ(odd->GetSpriteName(), "chick_walk");
    // The peck frame of 5 is still set, but brooding shows frame 7 of the walking sprite instead.
    EXPECT_EQ(odd->GetSpriteFrame(), 7);

    // The layout's value in percent of the four rows of nine; one past the row keeps its last frame.
    struct SPeck {
        float value;
        int32_t frame;
    };
    // Four rows of nine are 36 frames: 12 percent is 4.32 and gives 4, 24 percent is 8.64 and
    // gives 8, 60 percent is 21.6 and is cut to 8. Negative values give 0.
    for (const SPeck& peck : {SPeck{0.0f, 0}, SPeck{12.0f, 4}, SPeck{24.0f, 8}, SPeck{60.0f, 8}, SPeck{-5.0f, 0}}) {
        EXPECT_EQ(KXCommands::ChickenKluvCmd::PeckFrameOf(peck.value), peck.frame) << peck.value;
    }
    // The setter cuts to the row as well, so a frame that did not come through the conversion
    // cannot leave it.
    odd->SetPeckFrame(30);
    EXPECT_EQ(odd->GetPeckFrame(), 8);
}

TEST_F(ChickensTest, ABoughtChickenStandsInANestingAreaAndWithoutOneStaysWhereItIs)
{
    {
        OstrelTest::CLogCapture log;
        const ref_ptr<CKXChick> lost = Chick(1400.0f, 760.0f);
        lost->OnBuy();
        lost->SetEggTimer(-1.0f);
        ASSERT_TRUE(RunUntil([&] { return lost->GetState() == CKXChick::STATE_PECK; }, 12.0f));
        // The egg timer has run out, but with no nesting area the peck ends in standing, and the
        // timer is drawn anew all the same.
        ASSERT_TRUE(RunUntil([&] { return lost->GetState() == CKXChick::STATE_STAND; }, 2.0f));
        // No nest to go to: it goes on with its cycle.
        EXPECT_FLOAT_EQ(lost->GetEggTimer(), 20.0f);
    }
    EggManager({{200, 300, 260, 340}});
    const ref_ptr<CKXChick> chick = Chick(1400.0f, 760.0f);
    chick->OnBuy();
    const Ostrel::Geometry::CVector2 at = chick->GetPosition();
    EXPECT_GE(at.x, 200.0f);
    // The left and top edges belong to the area, the right and bottom ones do not.
    EXPECT_LT(at.x, 260.0f);
    EXPECT_GE(at.y, 300.0f);
    EXPECT_LT(at.y, 340.0f);
}

TEST_F(ChickensTest, AChickenSavedWhilePeckingLoadsStandingWithItsEggTimer)
{
    const ref_ptr<CKXChick> chick = Chick(600.0f, 600.0f);
    chick->SetEggTimer(7.25f);
    chick->SetState(CKXChick::STATE_PECK);
    const std::vector<uint8_t> bytes = Save(*chick);
    const ref_ptr<CKXChick> loaded = Make(new CKXChick(), nullptr, 0);
    EXPECT_EQ(Load(*loaded, bytes), "(none)");
    EXPECT_FLOAT_EQ(loaded->GetEggTimer(), 7.25f);
    EXPECT_EQ(loaded->GetState(), CKXChick::STATE_STAND);
    EXPECT_TRUE(loaded->IsIdle());
    EXPECT_NEAR(loaded->GetPosition().x, 600.0f, 0.5f);

    // The chicken's chunk is the last four bytes before its 12-byte header: a wrong id is refused.
    std::vector<uint8_t> wrong = bytes;
    // Sixteen bytes from the end is the first byte of that chunk; flipping its lowest bit is
    // enough to change the id.
    wrong[wrong.size() - 16] ^= 0x01;
    // An empty text still means a refusal here; an accepted record gives "(none)".
    EXPECT_EQ(Load(*Make(new CKXChick(), nullptr, 0), wrong), "");
}

class EggsTest : public FarmTest::CFarmTest {
protected:
    void SetUp() override
    {
        // The level and the defines must be there before the manager is made.
        FarmTest::CFarmTest::SetUp();
        m_manager = EggManager({{800, 800, 900, 900}});
    }
    ref_ptr<KXObjects::CKXEggManager> m_manager;
};

// The times trace the whole curve: alpha rises for 1.5 seconds, stays at 1 until 9.5 and falls to
// 0 at 10, the disappear time set by the fixture.
TEST_F(EggsTest, AnEggFadesInLiesAndFadesOutAndAHoverStartRenewsItsTime)
{
    const ref_ptr<CKXEgg> egg = m_manager->AddEgg(850, 850);
    ASSERT_NE(egg, nullptr);
    EXPECT_EQ(egg->GetBounds().right - egg->GetBounds().left, CKXEgg::kSize);
    // The hit area reaches 54 pixels to the right of the centre, that pixel included.
    EXPECT_TRUE(egg->HitTest(850 + 54, 850));
    EXPECT_FALSE(egg->HitTest(850 + 55, 850));
    const auto step = [&](float seconds) {
        // Rounding keeps the count of ticks right where a product such as 0.6 times 10 lands just
        // beside a whole number.
        for (int tick = 0; tick < static_cast<int>(std::lround(seconds * 10.0f)); ++tick) {
            egg->Update(0.1f, 0.0f);
        }
    };
    step(0.6f);
    // 0.6 of the 1.5 seconds of fade-in is 0.4.
    EXPECT_NEAR(egg->GetAlpha(), 0.4f, 0.01f);
    // A hover that starts in the fade-in changes nothing.
    egg->OnMouseOver(true);
    // The hover has to end here, or the later one would not count as a new start.
    egg->OnMouseLeave();
    step(0.9f);
    EXPECT_NEAR(egg->GetAlpha(), 1.0f, 0.01f);
    step(8.2f);
    // The clock is at 9.7, so 0.2 of the last 0.5 seconds are gone and 0.6 of the alpha is left.
    EXPECT_NEAR(egg->GetAlpha(), 0.6f, 0.02f);
    // A hover that starts while it fades makes it whole again, with its whole time to lie; staying
    // over it renews nothing.
    egg->OnMouseOver(false);
    // The clock goes back to the end of the fade-in, so the egg is whole at once and does not fade
    // in again.
    EXPECT_FLOAT_EQ(egg->GetFadeCurve()->GetTime(), 1.5f);
    step(8.0f);
    EXPECT_TRUE(egg->IsVisible());
    EXPECT_NEAR(egg->GetAlpha(), 1.0f, 0.01f);
    egg->OnMouseOver(true);
    // There was no leave since the last hover, so nothing is renewed and the clock goes from 9.5
    // to 10.1, past the end.
    step(0.6f);
    EXPECT_FALSE(egg->IsVisible());
    EXPECT_FLOAT_EQ(egg->GetAlpha(), 0.0f);
}

TEST_F(EggsTest, NoMoreEggsThanTheCapUntilOneIsTaken)
{
    // The manager already exists, so this also shows that it reads the cap when an egg is added.
    CDef::Get(KXDef::CHICKEN_EGGS_MAX).intValue = 2;
    const ref_ptr<CKXEgg> first = m_manager->AddEgg(820, 820);
    ASSERT_NE(m_manager->AddEgg(880, 880), nullptr);
    EXPECT_EQ(m_manager->AddEgg(850, 850), nullptr);
    EXPECT_EQ(m_manager->GetEggCount(), 2u);
    first->OnTaken(nullptr);
    EXPECT_TRUE(first->IsPendingRemoval());
    // A taken egg keeps its place under the cap until the manager's next update has removed it.
    EXPECT_EQ(m_manager->AddEgg(850, 850), nullptr);
    m_manager->Update(0.1f, 0.0f);
    EXPECT_EQ(m_manager->GetEggCount(), 1u);
    EXPECT_NE(m_manager->AddEgg(850, 850), nullptr);
}

TEST_F(EggsTest, TheSecondVillagerAtATakenEggLosesItsPatternAndItsLoad)
{
    const ref_ptr<CKXEgg> egg = m_manager->AddEgg(850, 850);
    const ref_ptr<CKXUnit> first = Builder(1.0f);
    const ref_ptr<CKXUnit> second = Builder(1.0f);
    EXPECT_TRUE(egg->UseByUnit(ref_ptr<KXObjects::IGameObject>(first.get()), 0, 0));
    EXPECT_NE(dynamic_cast<KXPatterns::EggPickUpPtr*>(first->GetRequestedPattern()), nullptr);
    egg->OnTaken(ref_ptr<KXObjects::IGameObject>(first.get()));
    EXPECT_FALSE(egg->IsVisible());
    EXPECT_TRUE(egg->IsPendingRemoval());
    second->SetCarry(ECarryItem::CARRY_EGG, 3.0f);
    const ref_ptr<BuildingsTest::CListener> listener = Listener();
    egg->OnTaken(ref_ptr<KXObjects::IGameObject>(second.get()));
    EXPECT_EQ(second->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    // The load is reset to nothing with an amount of 1, not 0.
    EXPECT_FLOAT_EQ(second->GetCarryAmount(), 1.0f);
    // Being taken does not put the egg into the villager's hands: the first one still carries
    // nothing.
    EXPECT_EQ(first->GetCarryItem(), ECarryItem::CARRY_NOTHING);
}

TEST_F(EggsTest, TheEggAndTheManagerRecordsAndTheirWrongIds)
{
    const ref_ptr<CKXEgg> egg = m_manager->AddEgg(850, 850);
    const std::vector<uint8_t> eggBytes = Save(*egg);
    const ref_ptr<CKXEgg> copy = Make(new CKXEgg(), nullptr, 0);
    EXPECT_EQ(Load(*copy, eggBytes), "(none)");
    EXPECT_FLOAT_EQ(copy->GetPosition().x, 850.0f);
    std::vector<uint8_t> wrong = eggBytes;
    // One flipped bit twelve bytes from the end turns the record into one that is refused with the
    // egg's own text.
    wrong[wrong.size() - 12] ^= 0x01;
    EXPECT_EQ(Load(*Make(new CKXEgg(), nullptr, 0), wrong), "KXEgg:: Serialize Error");

    const std::vector<uint8_t> managerBytes = Save(*m_manager);
    EXPECT_EQ(Load(*m_manager, managerBytes), "(none)");
    // Loading the record into the manager that wrote it leaves one egg, not two.
    EXPECT_EQ(m_manager->GetEggCount(), 1u);
    std::vector<uint8_t> wrongManager = managerBytes;
    wrongManager[wrongManager.size() - 12] ^= 0x01;
    EXPECT_NE(Load(*m_manager, wrongManager), "(none)");
}

} // namespace
