// The villager's life: needs and their shown values, skills, death, illness, the hold, spells, its
// own orders (activity switch, direction frames, look-around), and its save record with damaged
// records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/Command.h"
#include "game/world/behaviour/ConditionCommands.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/LinearVehicle.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/game/world/units/UnitGeometry.h"
#include "tests/support/ExceptionText.h"

namespace {

using Ostrel::ref_ptr;
using OstrelTest::Thrown;
using UnitsTest::kPi;

// A pattern that keeps running and counts its ticks.
class CTickingPattern final : public KXPatterns::CBasePattern {
public:
    // The counter is borrowed and must outlive the pattern; with the default null the pattern runs
    // uncounted.
    explicit CTickingPattern(int32_t id, int* ticks = nullptr) : CBasePattern(id), m_ticks(ticks) {}
    bool Update(float /*dt*/, float /*t*/) override
    {
        if (m_ticks != nullptr) {
            ++*m_ticks;
        }
        // True means not finished, so the pattern stays the villager's command until something
        // else drops it.
        return true;
    }

private:
    int* m_ticks;
};

// MakeDeath is registered as a plain function and has no fixture to write to, so its calls are
// counted here. The count outlives a test, so whoever reads it sets it to 0 first.
int g_deaths = 0;
KXPatterns::CBasePattern* MakeDeath(CKXLevel* /*level*/)
{
    ++g_deaths;
    // The id matches the one the function is registered under, which lets the death test recognise
    // the pattern by GetPatternId.
    return new CTickingPattern(1);
}

class VillagerTest : public ::testing::Test {
protected:
    // The order matters: the define table is saved before it is zeroed, and the level and the
    // villager are made only after the defines and the registry have been reset.
    void SetUp() override
    {
        WorldTest::RegisterWorldTypes();
        // A full copy, because GetTable hands out the one table that all tests share; TearDown
        // writes the copy back.
        m_defines = CDef::GetTable();
        // Every define the villager reads is 0 unless a test sets it.
        CDef::GetTable() = CDefineTable{};
        CPatternRegistry::Instance().Clear();
        m_level.Load(0);
        m_unit = MakeVillager(5001);
    }
    void TearDown() override
    {
        // Every villager made during the test is shut down here, also those a test made only for
        // itself, while the level they were made on still exists.
        for (ref_ptr<CKXUnit>& unit : m_made) {
            unit->Shutdown();
        }
        CPatternRegistry::Instance().Clear();
        CDef::GetTable() = m_defines;
    }

    // Makes a villager with known values: age 30, well below the 86 at which the death test
    // expects old age to kill, and personality 1 for each need, so that losses are not scaled
    // unless a test asks for it.
    ref_ptr<CKXUnit> MakeVillager(int32_t id)
    {
        ref_ptr<CKXUnit> unit(new CKXUnit(&m_level));
        unit->Init(&m_level, nullptr, id);
        unit->SetAge(30.0f);
        for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
            unit->SetPersonality(need, 1.0f);
        }
        // The list keeps a reference until TearDown, so a test may let go of its own pointer
        // without the villager missing its shutdown.
        m_made.push_back(unit);
        return unit;
    }

    // Writes the float member of a define. One that is read through another member, such as the
    // coffee time, has to be set through CDef::Get directly.
    static void Set(KXDef::EDefine id, float value) { CDef::Get(id).floatValue = value; }

    CDefineTable m_defines;
    // Declared before the villagers so that it is destroyed after them: members go in reverse
    // order, and each villager was built with this level's address.
    CKXLevel m_level{nullptr, nullptr};
    std::vector<ref_ptr<CKXUnit>> m_made;
    ref_ptr<CKXUnit> m_unit;
};

// A loss is multiplied by the personality, and a hunger loss also by a quarter while the shown
// hunger is low: -0.1 * 2 * 0.25 takes 1.0 to 0.95 at a shown 0.2, but -0.1 * 2 takes it to 0.8 at
// a shown 0.3. Fun at a shown 0.2 gets no such relief and drops to 0.8.
TEST_F(VillagerTest, NeedChangesScaleByPersonalityAndHungerQuarterAndStayInBounds)
{
    const struct {
        int32_t need;
        float personality;
        float shown;
        float start;
        float delta;
        // Lets a gain pass the upper bound of 1: 1.0 + 0.3 stays 1.3 with it and is cut to 1.0
        // without it.
        bool above;
        float expected;
    } cases[] = {
        {EUnitNeed::HUNGRY, 2.0f, 0.2f, 1.0f, -0.1f, false, 0.95f},
        {EUnitNeed::HUNGRY, 2.0f, 0.3f, 1.0f, -0.1f, false, 0.8f},
        {EUnitNeed::FUN, 2.0f, 0.2f, 1.0f, -0.1f, false, 0.8f},
        // Gains are not scaled.
        {EUnitNeed::FUN, 2.0f, 0.2f, 0.5f, 0.1f, false, 0.6f},
        {EUnitNeed::TIRED, 1.0f, 1.0f, 1.0f, 0.3f, true, 1.3f},
        {EUnitNeed::TIRED, 1.0f, 1.0f, 1.0f, 0.3f, false, 1.0f},
        {EUnitNeed::HEALTH, 1.0f, 1.0f, 0.1f, -0.5f, false, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.need << " " << c.shown << " " << c.delta);
        // One villager serves all the rows, so personality, shown value and start are set anew
        // before each change.
        m_unit->SetPersonality(c.need, c.personality);
        m_unit->SetShownNeed(c.need, c.shown);
        m_unit->SetNeed(c.need, c.start);
        m_unit->ChangeNeed(c.need, c.delta, c.above);
        EXPECT_NEAR(m_unit->GetNeed(c.need), c.expected, 1e-6);
    }
    // Setting a need directly is bounded as well: 3.0 is stored as 1.0.
    m_unit->SetNeed(EUnitNeed::FUN, 3.0f);
    EXPECT_FLOAT_EQ(m_unit->GetNeed(EUnitNeed::FUN), 1.0f);
    // Unknown needs read 0 and take nothing.
    m_unit->ChangeNeed(7, 1.0f);
    EXPECT_EQ(m_unit->GetNeed(-1), 0.0f);
}

TEST_F(VillagerTest, ShownNeedsFollowTheTargetsAtATenthASecondAndTheDrainsFollowTheDefines)
{
    Set(KXDef::NEEDS_HUNGRY_FULL_IN_SEC, 100.0f);
    Set(KXDef::NEEDS_FUN_FULL_SEC, 50.0f);
    Set(KXDef::NEEDS_THIRST_FULL_SEC, 0.0f);
    m_unit->SetActivity(EUnitActivity::STAND_STILL);
    // Only the target drops to 0. The shown value starts at 1 and has far to go, so its speed can
    // be measured without it arriving.
    m_unit->SetNeed(EUnitNeed::TIRED, 0.0f);
    for (int tick = 0; tick < 10; ++tick) {
        m_unit->Update(0.1f, 0.0f);
    }
    // One second: the shown value moved by 0.1, the targets drained by dt / seconds.
    EXPECT_NEAR(m_unit->GetShownNeed(EUnitNeed::TIRED), 0.9f, 1e-5);
    // One second out of 100 costs 0.01 of hunger, and one out of 50 costs 0.02 of fun.
    EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::HUNGRY), 0.99f, 1e-5);
    EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::FUN), 0.98f, 1e-5);
    // A define of 0 turns its drain off rather than dividing by it.
    EXPECT_FLOAT_EQ(m_unit->GetNeed(EUnitNeed::THIRST), 1.0f);
    // The shown hunger follows within the tick's drain and never passes its target.
    EXPECT_GE(m_unit->GetShownNeed(EUnitNeed::HUNGRY), m_unit->GetNeed(EUnitNeed::HUNGRY));
    // One tick drains 0.1 / 100 = 0.001, which is as far as the shown value may lag behind; the
    // rest of the tolerance is for rounding.
    EXPECT_NEAR(m_unit->GetShownNeed(EUnitNeed::HUNGRY), m_unit->GetNeed(EUnitNeed::HUNGRY), 0.0011f);
    EXPECT_GT(m_unit->GetNeed(EUnitNeed::HEALTH), 0.99f);
}

TEST_F(VillagerTest, RainDrainsFunAndTiredFasterAndOnlyWhileItRains)
{
    Set(KXDef::NEEDS_HUNGRY_FULL_IN_SEC, 0.0f);
    Set(KXDef::NEEDS_THIRST_FULL_SEC, 0.0f);
    Set(KXDef::NEEDS_FUN_FULL_SEC, 100.0f);
    Set(KXDef::NEEDS_TIRED_FULL_SEC, 50.0f);
    // With no drain from standing, the dry second leaves tiredness at exactly 1.0, and whatever is
    // lost later comes from the rain.
    Set(KXDef::TIRED_STAY_PER_SEC, 0.0f);
    m_unit->SetActivity(EUnitActivity::STAND_STILL);
    m_unit->SetPersonality(EUnitNeed::TIRED, 2.0f);
    m_unit->Update(1.0f, 0.0f);
    EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::FUN), 0.99f, 1e-5);
    EXPECT_FLOAT_EQ(m_unit->GetNeed(EUnitNeed::TIRED), 1.0f);
    // One rainy update of the weather: the state reads raining until its next update.
    m_level.SetEventFlag(ELevelEvent::RAIN_START, 1);
    // The flag alone does not make it rain; the weather has to be updated once to take it up. A
    // step of 0 is enough and lets no time pass.
    m_level.GetRain().Update(0.0f);
    ASSERT_TRUE(m_level.GetRain().IsRaining());
    m_unit->Update(1.0f, 0.0f);
    // The dry second and the rainy one each cost 1 / 100 = 0.01, and the rain adds 1.3 / 100 =
    // 0.013, leaving 0.967.
    EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::FUN), 0.99f - 0.01f - 0.013f, 1e-5);
    // The personality scales the rain's drain too.
    EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::TIRED), 1.0f - 2.0f * 1.2f / 50.0f, 1e-5);
}

TEST_F(VillagerTest, AVillagerBelowAHundredthOfHealthDiesInTheSameTickAndOnlyOnce)
{
    // Registered before the update because the death pattern is made through the registry during
    // the tick in which the villager dies. The -1 stands for no skill.
    CPatternRegistry::Instance().Register(1, &MakeDeath, 0, -1);
    g_deaths = 0;
    m_unit->SetNeed(EUnitNeed::HEALTH, 0.0f);
    // Just above the limit. The shown value falls by a tenth a second, so a tick of 0.01 takes
    // 0.001 off and leaves 0.0091, below a hundredth. The death therefore has to be noticed after
    // the shown values have moved, within the same update.
    m_unit->SetShownNeed(EUnitNeed::HEALTH, 0.0101f);
    m_unit->Update(0.01f, 0.0f);
    EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::DEAD);
    EXPECT_EQ(g_deaths, 1);
    EXPECT_FALSE(m_unit->IsActive());
    EXPECT_FALSE(m_unit->IsDraggable());
    // Given at once, the death pattern is the command by the end of the tick.
    const auto* death = dynamic_cast<const KXPatterns::CBasePattern*>(m_unit->GetCommand());
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(death->GetPatternId(), 1);
    // Dying empties all the needs, also those that were full a moment before.
    for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
        EXPECT_EQ(m_unit->GetNeed(need), 0.0f);
    }
    // The shown health is still below the limit here, so this update would order a second death if
    // the dead were not left out.
    m_unit->Update(0.5f, 0.0f);
    EXPECT_EQ(g_deaths, 1);
    // A gone villager takes no orders.
    m_unit->SetPattern(new CTickingPattern(40), false, true);
    EXPECT_EQ(m_unit->GetRequestedPattern(), nullptr);

    // Old age too.
    const ref_ptr<CKXUnit> old = MakeVillager(5002);
    // Health is untouched on this villager, which leaves age as the only cause of death.
    old->SetAge(86.0f);
    old->Update(0.01f, 0.0f);
    EXPECT_EQ(old->GetActivity(), EUnitActivity::DEAD);
}

TEST_F(VillagerTest, ASickVillagerCoughsAtMostEveryFortyFiveSecondsAndSlowsDown)
{
    m_unit->SetActivity(EUnitActivity::STAND_STILL);
    m_unit->SetSick(true);
    m_unit->SetNeed(EUnitNeed::HEALTH, 0.7f);
    // Shown value and target are set alike, so the shown health does not drift from another level
    // while the coughs are counted.
    m_unit->SetShownNeed(EUnitNeed::HEALTH, 0.7f);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_TRUE(m_unit->IsRunning(2));
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::FIRST_UNIT_SICK), 1);
    EXPECT_FLOAT_EQ(m_unit->GetSpeedModifiers()[7].factor, 0.6f);
    // Each cough raises this flag, so the test uses it as a bell: cleared here after the first
    // cough and again after each one counted.
    m_level.SetEventFlag(ELevelEvent::FIRST_UNIT_SICK, 0);
    int coughs = 0;
    for (int second = 0; second < 100; ++second) {
        m_unit->Update(1.0f, 0.0f);
        if (m_level.GetEventFlag(ELevelEvent::FIRST_UNIT_SICK) != 0) {
            ++coughs;
            m_level.SetEventFlag(ELevelEvent::FIRST_UNIT_SICK, 0);
        }
    }
    // The first cough came before the loop. With at least 45 seconds between coughs, 100 seconds
    // have room for two more, near 45 and 90; a third would need 135.
    EXPECT_EQ(coughs, 2);
    m_unit->SetSick(false);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_FLOAT_EQ(m_unit->GetSpeedModifiers()[7].factor, 1.0f);
    // Cough sounds by sex and seed.
    EXPECT_GE(m_unit->GetCoughSound(), m_unit->IsMale() ? 73 : 35);
    EXPECT_LE(m_unit->GetCoughSound(), m_unit->IsMale() ? 75 : 37);
}

TEST_F(VillagerTest, AHoldFreezesTheActivityDrainAndTheCommandWhileNeedsStillDrain)
{
    Set(KXDef::NEEDS_HUNGRY_FULL_IN_SEC, 100.0f);
    Set(KXDef::TIRED_STAY_PER_SEC, -0.01f);
    int ticks = 0;
    m_unit->SetActivity(EUnitActivity::STAND);
    // The last argument asks for the pattern at once, so the next update already makes it the
    // command instead of waiting two seconds.
    m_unit->SetPattern(new CTickingPattern(12, &ticks), false, true);
    m_unit->Update(0.1f, 0.0f);
    ASSERT_NE(m_unit->GetCommand(), nullptr);
    KXObjects::CTelegram hold(nullptr, m_unit.get(), KXObjects::ETelegramID::PURSUIT_TIMER, nullptr, 0.0f);
    m_unit->HandleTelegram(&hold);
    EXPECT_FLOAT_EQ(m_unit->GetHoldTime(), 5.0f);
    const float tired = m_unit->GetNeed(EUnitNeed::TIRED);
    const float hungry = m_unit->GetNeed(EUnitNeed::HUNGRY);
    // Reset so that only ticks reaching the pattern after the hold began are counted.
    ticks = 0;
    // 49 steps of 0.1 are 4.9 seconds, which leaves about a tenth of the five-second hold.
    for (int step = 0; step < 49; ++step) {
        m_unit->Update(0.1f, 0.0f);
    }
    EXPECT_EQ(ticks, 0);
    EXPECT_FLOAT_EQ(m_unit->GetNeed(EUnitNeed::TIRED), tired);
    // Hunger goes on draining at 1 / 100 a second: 4.9 seconds cost about 0.049, more than the
    // 0.04 asked for.
    EXPECT_LT(m_unit->GetNeed(EUnitNeed::HUNGRY), hungry - 0.04f);
    // Runs past the end of the hold, with room for rounding. This update is still spent on the
    // hold, so of these two only the next one ticks the pattern, which is why the count is 1.
    m_unit->Update(0.2f, 0.0f);
    m_unit->Update(0.1f, 0.0f);
    EXPECT_EQ(ticks, 1);
    EXPECT_LT(m_unit->GetNeed(EUnitNeed::TIRED), tired);
}

TEST_F(VillagerTest, ANewOrderEndsAHoldWithTheNoticeToEveryone)
{
    m_unit->SetHoldTime(3.0f);
    // The request itself ends the hold, before any update. The order still waits its usual two
    // seconds, because it was not asked for at once.
    m_unit->SetPattern(new CTickingPattern(12), false, false);
    EXPECT_EQ(m_unit->GetHoldTime(), 0.0f);
    EXPECT_EQ(m_unit->GetPatternDelay(), 2.0f);
    // A hold that has all but run out ends without a notice.
    m_unit->SetHoldTime(0.0005f);
    m_unit->EndHold();
    EXPECT_EQ(m_unit->GetHoldTime(), 0.0f);
}

TEST_F(VillagerTest, SkillsGrowWithWorkCountsAndTheirFactorsFollowTheCurves)
{
    m_unit->AddSkillPoints(ESkill::SKILL_APPLE, 50);
    // Work counts stop at 0: 50 - 80 gives 0, not -30.
    m_unit->AddSkillPoints(ESkill::SKILL_APPLE, -80);
    EXPECT_EQ(m_unit->GetWorkCount(ESkill::SKILL_APPLE), 0);
    m_unit->AddSkillPoints(ESkill::SKILL_BUILDER, 50);
    // Skills outside 0..20 are ignored and work at factor 0.
    m_unit->AddSkillPoints(-1, 10);
    m_unit->AddSkillPoints(21, 10);
    EXPECT_EQ(m_unit->GetSkillWorkFactor(-1), 0.0f);
    EXPECT_EQ(m_unit->GetSkillWorkFactor(21), 0.0f);
    // Points only raise the work count; the level follows when this is called. Here 50 points
    // become level 0.5, and the work factor is read from that.
    m_unit->UpdateSkillLevels();
    EXPECT_NEAR(m_unit->GetSkillLevel(ESkill::SKILL_BUILDER), 0.5f, 1e-6);
    EXPECT_NEAR(m_unit->GetSkillWorkFactor(ESkill::SKILL_BUILDER), 0.5f, 1e-6);
    // A coffee raises the work factor by a quarter.
    KXObjects::CTelegram coffee(nullptr, m_unit.get(), KXObjects::ETelegramID::COFFEE_EFFECT, nullptr, 0.0f);
    // Set before the telegram is handled, as all defines are 0 in these tests and the coffee would
    // otherwise have no duration.
    CDef::Get(KXDef::COFFE_ACTIVITY_TIME).time = 30.0f;
    EXPECT_TRUE(m_unit->HandleTelegram(&coffee));
    EXPECT_NEAR(m_unit->GetSkillWorkFactor(ESkill::SKILL_BUILDER), 0.625f, 1e-6);

    // Recent skills: most recent first, each once; work without a skill changes nothing.
    CPatternRegistry& registry = CPatternRegistry::Instance();
    // No function to make the pattern is needed here, since noting work only looks up which skill
    // an id trains.
    registry.Register(20, nullptr, 1, ESkill::SKILL_APPLE);
    registry.Register(21, nullptr, 1, ESkill::SKILL_CORN);
    registry.Register(22, nullptr, 1, -1);
    // Step by step: 20 gives apple; 21 gives corn, apple; 20 moves apple back to the front; the
    // repeated 20 changes nothing; 22 trains no skill and leaves the list alone.
    for (const int32_t id : {20, 21, 20, 20, 22}) {
        m_unit->NoteWorkSkill(id);
    }
    EXPECT_EQ(m_unit->GetRecentSkills(), (std::deque<int32_t>{ESkill::SKILL_APPLE, ESkill::SKILL_CORN}));
    // The current work is noted even when it trains no skill.
    EXPECT_EQ(m_unit->GetCurrentWorkPattern(), 22);
}

TEST_F(VillagerTest, SpellsTakeEffectAndEnd)
{
    Set(KXDef::SPELL_RAISE_FUN, 0.5f);
    Set(KXDef::SPELL_DRUNK_DURATION, 2.0f);
    m_unit->SetActivity(EUnitActivity::STAND_STILL);
    m_unit->SetNeed(EUnitNeed::FUN, 0.2f);
    m_unit->ApplySpell(6, true);
    EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::FUN), 0.7f, 1e-6);
    m_unit->Update(0.1f, 0.0f);
    // This spell works in the moment it is applied, here 0.2 + 0.5 = 0.7, and is gone after the
    // next update.
    EXPECT_EQ(m_unit->GetSpell(), 0);
    m_unit->ApplySpell(8, true);
    EXPECT_FLOAT_EQ(m_unit->GetSpeedModifiers()[6].factor, 1.5f);
    // Replaces the spell before it. This one lasts for its define's two seconds: still there after
    // the first second, gone after the second.
    m_unit->ApplySpell(1, true);
    m_unit->Update(1.0f, 0.0f);
    EXPECT_EQ(m_unit->GetSpell(), 1);
    m_unit->Update(1.0f, 0.0f);
    EXPECT_EQ(m_unit->GetSpell(), 0);
}

TEST_F(VillagerTest, TheActivitySwitchStopsTurnsAndDropsTheLoad)
{
    m_unit->GetVehicle()->speed = 40.0f;
    // Speed and route are both set, to show that the switch to work clears the two together and
    // leaves no route to walk on later.
    m_unit->GetVehicle()->path.points = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    m_unit->SetActivity(EUnitActivity::WORK_FIRST);
    EXPECT_EQ(m_unit->GetVehicle()->speed, 0.0f);
    EXPECT_TRUE(m_unit->GetVehicle()->path.points.empty());
    EXPECT_NEAR(m_unit->GetLookDirection().y, -1.0f, 1e-6);
    m_unit->SetActivity(EUnitActivity::REST);
    EXPECT_NEAR(m_unit->GetLookDirection().y, 1.0f, 1e-6);
    m_unit->SetCarry(ECarryItem::CARRY_APPLE, 3.0f);
    m_unit->SetActivity(EUnitActivity::DEAD);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);
    // Dropping the load puts the amount back to 1, not to 0.
    EXPECT_EQ(m_unit->GetCarryAmount(), 1.0f);
    // Work on a dead villager does nothing; dying again stops it again.
    m_unit->SetActivity(EUnitActivity::WORK_SECOND);
    EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::DEAD);
    m_unit->SetCarry(ECarryItem::CARRY_APPLE, 3.0f);
    // The activity is already DEAD, so this only works if setting the same activity again still
    // runs the steps that stop the villager and drop the load.
    m_unit->SetActivity(EUnitActivity::DEAD);
    EXPECT_EQ(m_unit->GetCarryItem(), ECarryItem::CARRY_NOTHING);

    // The speed factors by kind of motion.
    EXPECT_EQ(m_unit->GetSpeedFactor(1), (std::pair<int32_t, float>{0, 0.4f}));
    EXPECT_EQ(m_unit->GetSpeedFactor(2), (std::pair<int32_t, float>{0, 1.5f}));
    // A kind of motion without a factor of its own keeps the normal speed.
    EXPECT_EQ(m_unit->GetSpeedFactor(9), (std::pair<int32_t, float>{0, 1.0f}));
}

TEST_F(VillagerTest, AFlickeringDirectionUnderATenthOfASecondNeverChangesTheShownFrame)
{
    m_unit->SetActivity(EUnitActivity::STAND);
    // Settle on sector 0.
    for (int tick = 0; tick < 3; ++tick) {
        m_unit->Update(0.05f, 0.0f);
        m_unit->GetDirectionFrame(0.1f);
    }
    for (int flicker = 0; flicker < 20; ++flicker) {
        m_unit->Update(0.04f, 0.0f);
        // The heading changes on each step of 0.04, so neither direction is ever held for a tenth,
        // although the whole run takes 0.8 seconds.
        const float heading = flicker % 2 == 0 ? -2.0f : 0.1f;
        EXPECT_EQ(m_unit->GetDirectionFrame(heading), (std::pair<int32_t, bool>{0, false}));
    }
    // Held for a tenth, the new frame shows; sectors by heading.
    const struct {
        float heading;
        int32_t sector;
        bool mirrored;
    } cases[] = {{-2.0f, 2, true}, {kPi, 3, false}, {0.9f, 1, false}, {-0.1f, 0, true}};
    for (const auto& c : cases) {
        // Asking has a side effect: the first call notes the new direction, the update lets its
        // tenth of a second pass, and the second call shows it. The sector grows with the size of
        // the heading, and a negative heading is shown mirrored: -0.1 gives sector 0 mirrored, 0.9
        // gives sector 1 plain.
        m_unit->GetDirectionFrame(c.heading);
        m_unit->Update(0.1f, 0.0f);
        EXPECT_EQ(m_unit->GetDirectionFrame(c.heading), (std::pair<int32_t, bool>{c.sector, c.mirrored}));
    }
    // A snapped heading shows at once.
    m_unit->SetHeading(kPi, true);
    // The frame shown last was sector 0, and no update lies in between, so the snap has to skip
    // the wait.
    EXPECT_EQ(m_unit->GetDirectionFrame(kPi), (std::pair<int32_t, bool>{3, false}));
}

TEST_F(VillagerTest, TheHeadWandersAroundTheHeadingAndIsFreeOnlyWithoutOrders)
{
    // A fixed seed makes the wandering the same on every run, which the check on its smallest
    // spread relies on.
    Ostrel::GetRandomGenerator().Seed(7);
    m_unit->SetActivity(EUnitActivity::STAND);
    m_unit->SetHeading(1.0f, true);
    m_unit->Draw();
    // Both start outside the possible range, so the first offset replaces them.
    float smallest = 10.0f;
    float largest = -10.0f;
    for (int tick = 0; tick < 400; ++tick) {
        m_unit->UpdateLookAround(0.05f);
        EXPECT_LE(m_unit->GetLookTimer(), 2.5f);
        const float offset = m_unit->GetLookOffset();
        smallest = std::min(smallest, offset);
        largest = std::max(largest, offset);
        const Ostrel::Geometry::CVector2 look = m_unit->GetLookDirection();
        // Angle 0 looks along negative y, hence the minus sign. The heading of 1 plus at most pi /
        // 6 stays well below pi, so the angle never wraps and can be compared directly.
        EXPECT_NEAR(std::atan2(look.x, -look.y), offset + m_unit->GetHeading(), 1e-4);
    }
    EXPECT_GE(smallest, -kPi / 6.0f);
    EXPECT_LT(largest, kPi / 6.0f);
    EXPECT_LT(largest - smallest, kPi / 3.0f);
    // The upper limits would also hold for a head that never moved; this shows that it does.
    EXPECT_GT(largest - smallest, 0.2f);

    EXPECT_TRUE(m_unit->IsFree());
    m_unit->SetPattern(new CTickingPattern(12), false, false);
    // A request that is still waiting already counts as an order.
    EXPECT_FALSE(m_unit->IsFree());
    // Runs past the two-second delay, so the pattern is now the command and no longer the request;
    // the villager must not be free in either state.
    m_unit->Update(2.1f, 0.0f);
    EXPECT_FALSE(m_unit->IsFree());
    m_unit->CancelCommand();
    EXPECT_TRUE(m_unit->IsFree());
}

TEST_F(VillagerTest, ANotedWorkPatternLiftsTheLevelsBlockOnItsId)
{
    CPatternRegistry::Instance().Register(30, nullptr, 1, ESkill::SKILL_WHEAT);
    // A running timer under a pattern's id is the level's block on that work.
    m_level.GetTimers().StartTimer(30, 60.0f);
    // The second argument marks the pattern as work. Noting it happens with the request, so the
    // block is lifted and the skill listed before any update has run.
    m_unit->SetPattern(new CTickingPattern(30), true, false);
    EXPECT_FALSE(m_level.GetTimers().IsRunning(30));
    EXPECT_EQ(m_unit->GetRecentSkills().front(), ESkill::SKILL_WHEAT);
    // The last dropped id starts at once.
    m_unit->Update(2.1f, 0.0f);
    ASSERT_NE(m_unit->GetCommand(), nullptr);
    // Dropping the command records its id as the last dropped, which is what spares the next
    // request for 30 the two-second delay.
    m_unit->CancelCommand();
    m_unit->SetPattern(new CTickingPattern(30), false, false);
    EXPECT_EQ(m_unit->GetPatternDelay(), 0.0f);
}

TEST_F(VillagerTest, ThePursuitEndsWithTheVillagerStandingWithoutARoute)
{
    const ref_ptr<CKXUnit> target = MakeVillager(5002);
    m_level.AddObject(target);
    auto* owner = new CTickingPattern(5);
    // A command reaches its villager through the pattern that owns it, so the owner needs a unit
    // before the pursuit is stopped.
    owner->SetUnit(m_unit.get());
    auto* pursuit = new KXCommands::PursuitCmd(CGameObjectTarget(target.get(), 0, 0));
    pursuit->SetOwner(owner);
    m_unit->SetActivity(EUnitActivity::WALK);
    m_unit->GetVehicle()->path.points = {{1.0f, 2.0f}};
    pursuit->Stop();
    EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::STAND);
    EXPECT_TRUE(m_unit->GetVehicle()->path.points.empty());
    // The pursuit goes before the pattern it was given as its owner.
    pursuit->Release();
    owner->Release();
}

TEST_F(VillagerTest, TheCarryConditionComparesTheCarriedItem)
{
    const struct {
        int32_t carried;
        int32_t item;
        // Chooses the question: true asks whether the carried item is this one, false whether it
        // is another. Carrying 0 against item 2 is therefore true when asked for unequal.
        bool equal;
        bool expected;
    } cases[] = {{0, 2, false, true}, {0, 0, false, false}, {2, 2, true, true}, {2, 3, true, false}};
    auto* owner = new CTickingPattern(5);
    owner->SetUnit(m_unit.get());
    for (const auto& c : cases) {
        m_unit->SetCarry(c.carried, 1.0f);
        auto* condition = new KXCommands::IsUnitCarry(c.item);
        condition->SetEqual(c.equal);
        condition->SetOwner(owner);
        EXPECT_EQ(condition->Evaluate(), c.expected);
        condition->Release();
    }
    owner->Release();
}

// --- The save record ---------------------------------------------------------------------------

std::vector<uint8_t> Save(CKXUnit& unit)
{
    Ostrel::CMemoryFile file;
    // The flag chooses the direction: true writes, false reads. The same Serialize does both.
    Ostrel::CArchive archive(file, true);
    unit.Serialize(archive);
    // Copies the bytes out, because the buffer belongs to the file, which ends with this function.
    return {file.GetBuffer(), file.GetBuffer() + file.GetSize()};
}

void Load(CKXUnit& unit, const std::vector<uint8_t>& bytes)
{
    Ostrel::CMemoryFile file(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(file, false);
    unit.Serialize(archive);
}

// Finds the first place at or after the start where these integers stand in a row, or npos. It
// moves byte by byte, since the record also has single-byte fields and its integers need not lie
// on multiples of four.
size_t FindInts(const std::vector<uint8_t>& bytes, std::initializer_list<int32_t> values, size_t from = 0)
{
    const std::vector<int32_t> wanted(values);
    for (size_t offset = from; offset + 4 * wanted.size() <= bytes.size(); ++offset) {
        if (std::memcmp(bytes.data() + offset, wanted.data(), 4 * wanted.size()) == 0) {
            return offset;
        }
    }
    return std::string::npos;
}

// Overwrites four bytes in place and never grows the record; the caller makes sure that the offset
// lies inside it.
void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// The villager record's version that carries the reported-gone flag.
constexpr int32_t kRecordVersion = 2;

// Gives one villager values that stand out and keeps its saved bytes. The tests then load these
// bytes, whole or altered, into other villagers.
class VillagerSaveTest : public VillagerTest {
protected:
    void SetUp() override
    {
        // Comes first, because it makes the villager and empties the registry that the patterns
        // below are entered into.
        VillagerTest::SetUp();
        CKXUnit& unit = *m_unit;
        unit.SetSick(true);
        unit.SetChosenFood(7);
        unit.SetAge(10.0f);
        // Two genes on one side and one on the other, so the lists cannot be mixed up and the row
        // 2, 111, 112 can be searched for in the bytes.
        unit.SetGeneA(0, 111);
        unit.SetGeneA(1, 112);
        unit.SetGeneB(0, 121);
        unit.SetNeed(EUnitNeed::FUN, 0.25f);
        unit.SetShownNeed(EUnitNeed::HUNGRY, 0.5f);
        unit.SetPersonality(EUnitNeed::THIRST, 1.75f);
        unit.AddSkillPoints(ESkill::SKILL_FISH, 37);
        // The levels are saved along with the counts, so they have to be brought up to date before
        // saving.
        unit.UpdateSkillLevels();
        unit.SetCarry(ECarryItem::CARRY_FISH, 2.5f);
        unit.SetInside(true);
        unit.SetHoldTime(1.25f);
        unit.SetParents(5005, 5006);
        unit.SetLookAngle(1.0f, true);
        // The registrations are needed for loading too: a recent skill that no registered pattern
        // trains is dropped from the list.
        CPatternRegistry::Instance().Register(20, nullptr, 1, ESkill::SKILL_APPLE);
        CPatternRegistry::Instance().Register(21, nullptr, 1, ESkill::SKILL_CORN);
        unit.NoteWorkSkill(20);
        unit.NoteWorkSkill(21);
        // Set to true because false is what a record without the flag reads as, and the tests
        // could not tell the two apart.
        unit.SetLostReported(true);
        m_bytes = Save(unit);
        m_chunk = FindInts(m_bytes, {CKXUnit::kChunkId, kRecordVersion});
        ASSERT_NE(m_chunk, std::string::npos);
    }

    // A new villager for each load, under another id than the saved one, so nothing carries over
    // from an earlier load.
    ref_ptr<CKXUnit> Fresh() { return MakeVillager(5009); }

    // The record as an older version wrote it: without the reported-gone flag at its end.
    std::vector<uint8_t> Older(int32_t version) const
    {
        // The flag is the last field and takes one byte.
        std::vector<uint8_t> bytes(m_bytes.begin(), m_bytes.end() - 1);
        PutInt(bytes, m_chunk + 4, version);
        int32_t size = 0;
        std::memcpy(&size, m_bytes.data() + m_chunk + 8, 4);
        // The chunk's size has to shrink with it, or the header would promise a byte that is no
        // longer there.
        PutInt(bytes, m_chunk + 8, size - 1);
        return bytes;
    }

    std::vector<uint8_t> m_bytes;
    // Where the villager's own chunk starts: its id here, the version at +4, the size of the
    // content at +8 and the content from +12.
    size_t m_chunk = 0;
};

TEST_F(VillagerSaveTest, TheRecordKeepsLooksNeedsSkillsAgeAndFamilyByteForByte)
{
    const ref_ptr<CKXUnit> loaded = Fresh();
    Load(*loaded, m_bytes);
    // The object's own part keeps the loaded villager's id; the villager's part is the same.
    const std::vector<uint8_t> again = Save(*loaded);
    ASSERT_EQ(again.size(), m_bytes.size());
    // The bytes before this chunk hold the id, 5001 in one record and 5009 in the other, so the
    // comparison starts here.
    const size_t base = FindInts(m_bytes, {KXObjects::CKXBaseUnit::kChunkId, 0});
    ASSERT_NE(base, std::string::npos);
    EXPECT_TRUE(std::equal(again.begin() + static_cast<ptrdiff_t>(base), again.end(), m_bytes.begin() + static_cast<ptrdiff_t>(base)));
    EXPECT_EQ(loaded->IsMale(), m_unit->IsMale());
    EXPECT_EQ(loaded->GetSeed(), m_unit->GetSeed());
    EXPECT_TRUE(loaded->IsSick());
    EXPECT_EQ(loaded->GetChosenFood(), 7);
    EXPECT_EQ(loaded->GetAge(), 10);
    // The villager was made at age 30; the scale shows that loading also fits the appearance to
    // the loaded age of 10.
    EXPECT_EQ(loaded->GetRender()->GetScale(), 0.65f);
    EXPECT_EQ(loaded->GetGenesA(), (std::vector<int32_t>{111, 112}));
    EXPECT_EQ(loaded->GetGenesB(), (std::vector<int32_t>{121}));
    EXPECT_EQ(loaded->GetNeed(EUnitNeed::FUN), 0.25f);
    EXPECT_EQ(loaded->GetShownNeed(EUnitNeed::HUNGRY), 0.5f);
    EXPECT_EQ(loaded->GetPersonality(EUnitNeed::THIRST), 1.75f);
    EXPECT_EQ(loaded->GetWorkCount(ESkill::SKILL_FISH), 37);
    EXPECT_EQ(loaded->GetSkillLevel(ESkill::SKILL_FISH), m_unit->GetSkillLevel(ESkill::SKILL_FISH));
    EXPECT_EQ(loaded->GetCarryItem(), ECarryItem::CARRY_FISH);
    EXPECT_EQ(loaded->GetCarryAmount(), 2.5f);
    EXPECT_TRUE(loaded->IsInside());
    EXPECT_EQ(loaded->GetHoldTime(), 1.25f);
    EXPECT_EQ(loaded->GetMotherId(), 5005);
    EXPECT_EQ(loaded->GetFatherId(), 5006);
    EXPECT_EQ(loaded->GetRecentSkills(), m_unit->GetRecentSkills());
    EXPECT_TRUE(loaded->IsLostReported());
    const KXObjects::CKXUnitRender& looks = *loaded->GetRender();
    EXPECT_EQ(looks.GetHairStyle(), m_unit->GetRender()->GetHairStyle());
    EXPECT_EQ(looks.GetShirtColor(), m_unit->GetRender()->GetShirtColor());
    EXPECT_EQ(looks.GetHairColor(), m_unit->GetRender()->GetHairColor());
    EXPECT_EQ(looks.GetSpareColor(), m_unit->GetRender()->GetTrousersColor());
}

// A record of version 1 ends before the flag: the villager reads as not yet announced, even over
// one that was, and a record of a later version leaves the villager as it was made.
TEST_F(VillagerSaveTest, OnlyAVersionTwoRecordCarriesTheReportedGoneFlag)
{
    const std::vector<uint8_t> older = Older(1);
    const ref_ptr<CKXUnit> loaded = Fresh();
    // Starts from true, so the false below has to come from the loading and not from how the
    // villager was made.
    loaded->SetLostReported(true);
    Load(*loaded, older);
    EXPECT_FALSE(loaded->IsLostReported());
    EXPECT_EQ(loaded->GetMotherId(), 5005);

    std::vector<uint8_t> later = m_bytes;
    PutInt(later, m_chunk + 4, kRecordVersion + 1);
    const ref_ptr<CKXUnit> kept = Fresh();
    Load(*kept, later);
    EXPECT_FALSE(kept->IsLostReported());
    // The saved mother is 5005, so 0 shows that nothing of the later record was taken over.
    EXPECT_EQ(kept->GetMotherId(), 0);
}

TEST_F(VillagerSaveTest, AVersionZeroRecordTruncatesItsFloatWorkCounts)
{
    std::vector<uint8_t> bytes = Older(0);
    // The second array chunk holds the work counts.
    const size_t levels = FindInts(bytes, {CKXUnit::kArrayChunkId, 0}, m_chunk);
    // Starts behind the id just found; otherwise the search would return the first array chunk
    // again.
    const size_t counts = FindInts(bytes, {CKXUnit::kArrayChunkId, 0}, levels + 4);
    ASSERT_NE(counts, std::string::npos);
    const float stored = 3.7f;
    // The chunk opens with four integers, id, version, size and number of entries, which are the
    // 16 bytes; each entry then takes four.
    std::memcpy(bytes.data() + counts + 16 + 4 * ESkill::SKILL_FISH, &stored, 4);
    const ref_ptr<CKXUnit> loaded = Fresh();
    Load(*loaded, bytes);
    // A version 0 count is read as a float and cut, not rounded: 3.7 becomes 3. Apple's zero bytes
    // are 0 in either form.
    EXPECT_EQ(loaded->GetWorkCount(ESkill::SKILL_FISH), 3);
    EXPECT_EQ(loaded->GetWorkCount(ESkill::SKILL_APPLE), 0);
}

TEST_F(VillagerSaveTest, AnArrayChunkOfMoreEntriesFillsWhatTheArrayHoldsAndSkipsTheRest)
{
    // The personality chunk grows from 5 to 30 entries.
    const size_t levels = FindInts(m_bytes, {CKXUnit::kArrayChunkId, 0}, m_chunk);
    const size_t counts = FindInts(m_bytes, {CKXUnit::kArrayChunkId, 0}, levels + 4);
    // The size of 24 is the entry count's 4 bytes plus 5 entries of 4, which tells this chunk from
    // the other arrays.
    const size_t personality = FindInts(m_bytes, {CKXUnit::kArrayChunkId, 0, 24, 5}, counts + 4);
    ASSERT_NE(personality, std::string::npos);
    // The new record is the old one up to this chunk, then the larger chunk, then all that
    // followed the old one.
    std::vector<uint8_t> bytes(m_bytes.begin(), m_bytes.begin() + static_cast<ptrdiff_t>(personality));
    const int32_t header[4] = {CKXUnit::kArrayChunkId, 0, 4 + 30 * 4, 30};
    bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(header), reinterpret_cast<const uint8_t*>(header) + 16);
    for (int index = 0; index < 30; ++index) {
        // Each entry differs from the others, so the 4.5 expected for thirst can only be entry 4.
        const float value = 0.5f + static_cast<float>(index);
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&value), reinterpret_cast<const uint8_t*>(&value) + 4);
    }
    // Skips the old chunk, 16 bytes of header and 5 entries of 4 bytes.
    bytes.insert(bytes.end(), m_bytes.begin() + static_cast<ptrdiff_t>(personality + 16 + 20), m_bytes.end());
    int32_t size = 0;
    std::memcpy(&size, m_bytes.data() + m_chunk + 8, 4);
    // The outer chunk grows by the 25 added entries of four bytes, 100 in all.
    PutInt(bytes, m_chunk + 8, size + 25 * 4);
    const ref_ptr<CKXUnit> loaded = Fresh();
    Load(*loaded, bytes);
    EXPECT_EQ(loaded->GetPersonality(EUnitNeed::THIRST), 4.5f);
    EXPECT_EQ(loaded->GetMotherId(), 5005);
}

TEST_F(VillagerSaveTest, DamagedRecordsThrowTheArchiveErrors)
{
    // Gene counts that are negative or larger than the record.
    const size_t genes = FindInts(m_bytes, {2, 111, 112});
    ASSERT_NE(genes, std::string::npos);
    for (const int32_t count : {-1, INT32_MIN, 1000}) {
        std::vector<uint8_t> bytes = m_bytes;
        PutInt(bytes, genes, count);
        const ref_ptr<CKXUnit> loaded = Fresh();
        // Any error will do here; "(none)" is what Thrown returns when nothing was thrown.
        EXPECT_NE(Thrown([&] { Load(*loaded, bytes); }), "(none)") << count;
    }
    // The needs chunk: another id, or more pairs than the record holds.
    const size_t needs = FindInts(m_bytes, {SkillSmoother::kChunkId, 1});
    ASSERT_NE(needs, std::string::npos);
    {
        std::vector<uint8_t> bytes = m_bytes;
        PutInt(bytes, needs, 17);
        EXPECT_EQ(Thrown([&] { Load(*Fresh(), bytes); }), "SkillSmoother Serialize Error!");
        bytes = m_bytes;
        // Behind id, version and size stands the number of pairs. There are five needs, so 6 is
        // the smallest number that is too many.
        PutInt(bytes, needs + 12, 6);
        EXPECT_EQ(Thrown([&] { Load(*Fresh(), bytes); }), "SkillSmoother: Too Many Skills!");
    }
    // The appearance with another id.
    const size_t looks = FindInts(m_bytes, {KXObjects::CKXUnitRender::kChunkId, 0});
    ASSERT_NE(looks, std::string::npos);
    {
        std::vector<uint8_t> bytes = m_bytes;
        PutInt(bytes, looks, 1);
        EXPECT_EQ(Thrown([&] { Load(*Fresh(), bytes); }), "UnitRender: Serialize Error!");
    }
    // A recent skill no pattern trains is dropped.
    {
        const size_t recent = FindInts(m_bytes, {2, ESkill::SKILL_CORN, ESkill::SKILL_APPLE});
        ASSERT_NE(recent, std::string::npos);
        std::vector<uint8_t> bytes = m_bytes;
        // The list is stored as its length and then the skills, most recent first, so this turns
        // corn into a skill that no pattern trains. Apple behind it still loads.
        PutInt(bytes, recent + 4, 40);
        const ref_ptr<CKXUnit> loaded = Fresh();
        Load(*loaded, bytes);
        EXPECT_EQ(loaded->GetRecentSkills(), (std::deque<int32_t>{ESkill::SKILL_APPLE}));
    }
}

TEST_F(VillagerSaveTest, ARecordCutAtAnyFieldThrowsInsteadOfReadingPastIt)
{
    for (const int32_t version : {2, 1, 0}) {
        // Without the last byte, an older record is whole.
        const size_t whole = version >= 2 ? m_bytes.size() : m_bytes.size() - 1;
        // Starts with an empty content, just behind the chunk's header, and tries each length up
        // to one byte short of the whole record.
        for (size_t length = m_chunk + 12; length < whole; ++length) {
            SCOPED_TRACE(testing::Message() << "version " << version << " cut at " << length);
            std::vector<uint8_t> bytes(m_bytes.begin(), m_bytes.begin() + static_cast<ptrdiff_t>(length));
            PutInt(bytes, m_chunk + 4, version);
            // The villager chunk ends where the record was cut.
            PutInt(bytes, m_chunk + 8, static_cast<int32_t>(length - m_chunk - 12));
            // A load that throws may leave its villager half filled, so each cut gets a new one.
            const ref_ptr<CKXUnit> loaded = Fresh();
            EXPECT_NE(Thrown([&] { Load(*loaded, bytes); }), "(none)");
        }
    }
}

} // namespace
