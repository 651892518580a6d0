// Lying down, talking, dying and shaking the head; speaking in the wish balloon, action texts and
// sounds; and the steps that change the level: event flags, menu states, value slots, money, dirt,
// fire and crops.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/menu/MenuState.h"
#include "game/world/behaviour/commands/LevelEffectCommands.h"
#include "game/world/behaviour/commands/RestCommands.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/script/XMLScript.h"
#include "tests/game/world/behaviour/VillagerCommandFixture.h"
#include "tests/game/world/script/RecordingScriptDesktop.h"

namespace {

using BehaviourTest::CVillagerCommandTest;
using Ostrel::ref_ptr;

using RestCommandsTest = CVillagerCommandTest;

// Runs single commands against a villager or the level and checks how long they last and what they
// leave behind. Most tests set up the unit or level, give the command to the fixture and call Run,
// whose result is compared with the number of updates after which the command was still going.
// Commands that end on their first update therefore give 0. Where the effect during each update or
// the clean-up matters, Start, Update and Stop are called by hand.
TEST_F(RestCommandsTest, LyingDownLastsFifteenSecondSpellsUntilRestedAndACustomerGetsUpAfterOne)
{
    const struct {
        bool customer;
        float tired;
        // Seconds after which the need is raised to 0.85, or 0 to leave it alone.
        float restedAfter;
        float dt;
        float seconds;
    } cases[] = {
        {false, 0.9f, 0.0f, 1.0f, 15.0f},
        {false, 0.9f, 0.0f, 0.5f, 15.0f},
        // Rested during the third spell: up at its end.
        {false, 0.5f, 35.0f, 1.0f, 45.0f},
        {true, 0.1f, 0.0f, 1.0f, 15.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.customer << " " << c.tired << " " << c.dt);
        // The number of units made so far goes into the id, so a customer does not share one with
        // an earlier unit.
        const ref_ptr<CKXUnit> unit = c.customer ? MakeVillager(6000 + static_cast<int32_t>(m_made.size()), true) : m_unit;
        m_pattern->SetUnit(unit.get());
        unit->SetShownNeed(EUnitNeed::TIRED, c.tired);
        auto* lie = Own(new KXCommands::CmdLayOnGround());
        lie->Start();
        float elapsed = 0.0f;
        while (elapsed < 1000.0f) {
            const bool running = lie->Update(c.dt, 0.0f);
            // Added before the check for the end, so the total includes the update that returned
            // false.
            elapsed += c.dt;
            // Holds on the last update too; the pose is given up by Stop and not by the end of the
            // spell.
            EXPECT_EQ(unit->GetActivity(), EUnitActivity::SAND_REST);
            if (!running) {
                break;
            }
            // In the third row the need rises at 35 s, between the spell ends at 30 s and 45 s, so
            // the unit lies until 45 s. The customer row stays at 0.1 and still gets up at 15 s.
            if (c.restedAfter > 0.0f && elapsed >= c.restedAfter) {
                unit->SetShownNeed(EUnitNeed::TIRED, 0.85f);
            }
        }
        EXPECT_FLOAT_EQ(elapsed, c.seconds);
        lie->Stop();
        EXPECT_EQ(unit->GetActivity(), EUnitActivity::WALK);
    }
}

// Talking ends on the first update that passes its duration, not the one that reaches it. With 2 s
// and updates of 1 s, two go on and the third ends it; with a duration of 0 the first already
// does.
TEST_F(RestCommandsTest, TalkingRaisesFunAndRestForItsTimeAndAtLeastOneUpdate)
{
    Set(KXDef::FUN_TALK_PER_SEC, 0.1f);
    Set(KXDef::TIRED_REST_PER_SEC, 0.05f);
    const struct {
        float duration;
        float dt;
        int running;
    } cases[] = {{0.0f, 1.0f, 0}, {2.0f, 1.0f, 2}, {1.0f, 0.5f, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.duration << " " << c.dt);
        m_unit->SetNeed(EUnitNeed::FUN, 0.5f);
        // Starts so near the top that one second at 0.05 fills it; the longer rows would overshoot
        // and must stop at 1.
        m_unit->SetNeed(EUnitNeed::TIRED, 0.95f);
        m_unit->SetActivity(EUnitActivity::STAND_STILL);
        const int running = Run(*Own(new KXCommands::TalkingCmd(c.duration)), c.dt);
        EXPECT_EQ(running, c.running);
        // The ending update counts as well, hence running + 1. For the 2 s row that is 3 s, and
        // fun goes from 0.5 to 0.5 + 0.1 * 3 = 0.8.
        const float seconds = static_cast<float>(running + 1) * c.dt;
        EXPECT_NEAR(m_unit->GetNeed(EUnitNeed::FUN), 0.5f + 0.1f * seconds, 1e-5f);
        EXPECT_FLOAT_EQ(m_unit->GetNeed(EUnitNeed::TIRED), 1.0f);
        EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::STAND_STILL);
    }
}

TEST_F(RestCommandsTest, DeathHoldsTheDeathPoseForEver)
{
    auto* death = Own(new KXCommands::CmdDeath());
    // 50 is the limit given to Run, so reaching it means that no update ended the command.
    EXPECT_EQ(Run(*death, 1.0f, 50), 50);
    EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::DEAD);
}

// The adult voice is the number's remainder by 3, brought into 0 to 2 for negative numbers too: 4
// gives 1 and the second voice, while -1 gives 2 and the third. The smallest int32_t leaves -2,
// which becomes 1, without its sign ever being flipped, which would overflow. For a child the
// number has no effect.
TEST(ShakeHeadTest, TheNoIsTheChildsOrOneOfThreeAdultVoicesBySex)
{
    const struct {
        bool child;
        bool male;
        int32_t voice;
        int32_t sound;
    } cases[] = {
        {false, true, 4, KXData::MALE_NO_2},   {false, true, 0, KXData::MALE_NO_1},
        {false, false, 2, KXData::FEMALE_NO_3}, {false, false, -1, KXData::FEMALE_NO_3},
        {true, true, 4, KXData::BOY_NO},       {true, false, 4, KXData::GIRL_NO},
        {false, true, std::numeric_limits<int32_t>::min(), KXData::MALE_NO_2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(KXCommands::NoSoundOf(c.child, c.male, c.voice), c.sound) << c.child << c.male << " " << c.voice;
    }
}

// With updates of 0.25 s the elapsed time is 0.25, 0.5 and 0.75 s while running, and 1.0 s is past
// the end, which makes three.
TEST_F(RestCommandsTest, ShakingTheHeadFollowsItsCurveForEightyFiveHundredths)
{
    auto* shake = Own(new KXCommands::ShakeHeadCmd());
    EXPECT_FLOAT_EQ(shake->GetAngle(0.2f), 1.8151424f);
    // At 0.45 s the head is midway between two angles, so the expected value is their mean, about
    // 3.8048.
    EXPECT_FLOAT_EQ(shake->GetAngle(0.45f), (3.1415927f + 4.4680429f) / 2.0f);
    // Times beyond the curve hold its final angle.
    EXPECT_FLOAT_EQ(shake->GetAngle(2.0f), 3.1415927f);
    // 0.05 s steps: running while the elapsed time is not past 0.85 s.
    EXPECT_EQ(Run(*shake, 0.25f), 3);
    EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::STAND_STILL);
    // Run leaves the unit in the shaking pose; it takes Stop to put it back to standing.
    shake->Stop();
    EXPECT_EQ(m_unit->GetActivity(), EUnitActivity::STAND);
}

using SpeechCommandsTest = CVillagerCommandTest;

TEST_F(SpeechCommandsTest, SayingShowsTheTextAndLeavesTheWishSerialInTheOwnersResultBox)
{
    // The form with a duration and a CString takes the words as they are; the form with one plain
    // string, used further down, looks its argument up as a locale key.
    auto* say = Own(new KXCommands::UnitSayCmd(4.0f, Ostrel::CString("Not today")));
    EXPECT_EQ(Run(*say, 1.0f), 0);
    CBaseWish* wish = m_unit->GetWishes()->GetCurrentWish();
    ASSERT_NE(wish, nullptr);
    EXPECT_STREQ(wish->text.c_str(), "Not today");
    EXPECT_FLOAT_EQ(wish->duration, 4.0f);
    const ref_ptr<KXObjects::CUserData>& result = m_pattern->GetResult();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetKind(), KXObjects::CUserData::kObject);
    // The serial lets later steps of the pattern refer to this very wish instead of whichever one
    // is current by then.
    EXPECT_EQ(result->GetInt(), wish->GetSerial());

    // A key the locale lacks is shown as itself.
    auto* keyed = Own(new KXCommands::UnitSayCmd("SAY_NOT_IN_ANY_LOCALE"));
    EXPECT_STREQ(keyed->GetText().c_str(), "SAY_NOT_IN_ANY_LOCALE");
    // Without a duration the text is shown for 5 s.
    EXPECT_FLOAT_EQ(keyed->GetShowSeconds(), 5.0f);

    Run(*Own(new KXCommands::SetLocaleTextCmd(Ostrel::CString("plain words"))), 1.0f);
    EXPECT_STREQ(m_pattern->GetName().c_str(), "plain words");
}

// A missing effect gives the handle 0 and the command still ends on its first update, so a pattern
// using it carries on.
TEST_F(SpeechCommandsTest, TalkingBubblesMissingFromTheDataSetOnlyLoseTheEffect)
{
    auto* bubbles = Own(new KXCommands::GlintEmitterCreateCmd(CGameObjectTarget(m_unit.get(), 0, 0)));
    EXPECT_NO_THROW(EXPECT_EQ(Run(*bubbles, 1.0f), 0));
    EXPECT_EQ(bubbles->GetEffect(), 0u);
}

using LevelEffectCommandsTest = CVillagerCommandTest;

TEST_F(LevelEffectCommandsTest, AMenuStateIsShownOnlyWithoutAModalOneAndWaitedForWhileShown)
{
    ScriptTest::CRecordingScriptDesktop desktop;
    // The script keeps a bare pointer to a local object, so it is set back to null at the end of
    // the test.
    m_level.GetScript()->SetDesktop(&desktop);
    const struct {
        std::vector<int32_t> open;
        bool wait;
        // How long to wait at most; -1 sets no limit, so such a wait goes on while the state is
        // shown.
        float time;
        int running;
        bool pushed;
    } cases[] = {
        {{}, false, -1.0f, 0, true},
        // A modal state open: nothing pushed, and the state is not there to wait for.
        {{SHOW_HINT_DLG}, true, -1.0f, 0, false},
        {{}, true, 2.0f, 1, true},
        {{SHOW_WORMS_COUNTER_DLG}, true, -1.0f, 5, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open.size() << " " << c.wait << " " << c.time);
        desktop.states = c.open;
        auto* show = Own(new KXCommands::SetMenuStateCmd(SHOW_MARKET_DLG, c.wait));
        show->SetTime(c.time);
        // With a limit of 2 s and updates of 1 s the second update ends the wait, giving 1. The
        // last row has no limit and stops only at Run's cap of 5; the state open there is not
        // modal, so it does not hold the new one back.
        EXPECT_EQ(Run(*show, 1.0f, 5), c.running);
        EXPECT_EQ(desktop.HasMenuState(SHOW_MARKET_DLG), c.pushed);
    }
    // The desktop's table of modal states is the one the script's dialogs are held back by.
    EXPECT_EQ(MODAL_MENU_STATES.size(), 23u);

    // Waiting for the clock: shown only once the level's press timer has run out (a second after a
    // press ends); before that the state is not there to wait for.
    const struct {
        bool waitForClock;
        bool held;
        float frame;
        bool pushed;
    } clockCases[] = {
        {true, true, 2.0f, false},
        {true, false, 0.5f, false},
        {true, false, 1.0f, true},
        {false, true, 2.0f, true},
    };
    for (const auto& c : clockCases) {
        SCOPED_TRACE(testing::Message() << c.waitForClock << " " << c.held << " " << c.frame);
        desktop.states.clear();
        // Setting the opposite first forces a real change, so each row begins with a fresh press
        // or release whatever the row before left.
        m_level.SetMouseHeld(!c.held);
        m_level.SetMouseHeld(c.held);
        m_level.Update(c.frame, c.frame);
        // The timer runs only after a release: 2 s with the button held do not count, 0.5 s are
        // too few and 1.0 s is enough. In the last row it has not run out either, but the command
        // does not ask for it.
        EXPECT_EQ(m_level.GetPressTracker().expired, c.pushed && c.waitForClock);
        auto* show = Own(new KXCommands::SetMenuStateCmd(SHOW_MARKET_DLG, false));
        show->SetWaitForClock(c.waitForClock);
        EXPECT_EQ(Run(*show, 1.0f, 5), 0);
        EXPECT_EQ(desktop.HasMenuState(SHOW_MARKET_DLG), c.pushed);
    }

    m_level.GetScript()->SetDesktop(nullptr);
    // With no desktop there is nothing to show the state or to wait on, so even a waiting command
    // ends on its first update.
    EXPECT_EQ(Run(*Own(new KXCommands::SetMenuStateCmd(SHOW_MARKET_DLG, true)), 1.0f), 0);
}

// One start removes a share of 1 / steps, so 4 steps need four starts. A count of 0 or below
// behaves like 1 and goes out with the first start, which avoids a division by zero.
TEST_F(LevelEffectCommandsTest, FireAndDirtStepsTakeTheirShareAndTheLastFireStepTellsTheListener)
{
    const struct {
        int32_t steps;
        int startsToOut;
    } cases[] = {{4, 4}, {1, 1}, {0, 1}, {-1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const auto burning = AddListener(710 + c.steps);
        burning->SetOnFire(c.steps);
        // Setting the fire again with the same count does not add to it: the number of starts
        // needed stays the same.
        burning->SetOnFire(c.steps);
        burning->SetCounter(c.steps);
        burning->GetCounter()->remaining = 1.0f;
        int starts = 0;
        // The limit of 10 keeps a fire that does not shrink from looping for ever; the count after
        // the loop then fails.
        while (burning->GetFire()->GetIntensity() > 0.0f && starts < 10) {
            Run(*Own(new KXCommands::FireDownCmd(burning.get())), 1.0f);
            Run(*Own(new KXCommands::RemoveOneTrashDirt(burning.get())), 1.0f);
            ++starts;
            // The dirt left must not drop below zero at any point, not only at the end.
            EXPECT_GE(burning->GetCounter()->remaining, 0.0f);
        }
        EXPECT_EQ(starts, c.startsToOut);
        EXPECT_FLOAT_EQ(burning->GetCounter()->remaining, 0.0f);
    }
}

// A maximum above 0 caps the crop, so 4 + 3 becomes 5 with a maximum of 5; 0 or -1 means no cap
// and gives 7. The sum also stops at the largest int32_t instead of wrapping, and taking 5 from 2
// ends at 0.
TEST_F(LevelEffectCommandsTest, CropsAreAddedWithinTheMaximumAndMoneyAndSlotsAndFlagsAreSet)
{
    const auto field = AddListener(702);
    field->InitCrops();
    const struct {
        int32_t current;
        int32_t maximum;
        int32_t add;
        int32_t expected;
    } cases[] = {{1, 5, 3, 4}, {4, 5, 3, 5}, {4, -1, 3, 7}, {4, 0, 3, 7},
                 {std::numeric_limits<int32_t>::max() - 1, -1, 5, std::numeric_limits<int32_t>::max()},
                 {2, -1, -5, 0}};
    for (const auto& c : cases) {
        field->GetCrop()->current = c.current;
        field->GetCrop()->maximum = c.maximum;
        Run(*Own(new KXCommands::AddCropCmd(field.get(), c.add)), 1.0f);
        EXPECT_EQ(field->GetCrop()->current, c.expected) << c.current << " " << c.maximum << " " << c.add;
    }

    m_level.SetMoney(10);
    Run(*Own(new KXCommands::AddMoneyCmd(25, false)), 1.0f);
    EXPECT_EQ(m_level.GetMoney(), 35);

    const ref_ptr<KXObjects::CUserData> value(new KXObjects::CUserData(int32_t{7}));
    Run(*Own(new KXCommands::SetCustomVarCmd(3, value)), 1.0f);
    // The slot holds the same object that was handed in, not a copy with an equal value.
    EXPECT_EQ(m_level.GetUserData(3), value);

    Run(*Own(new KXCommands::SetLevelTrigger(5, 1, 0.0f)), 1.0f);
    EXPECT_EQ(m_level.GetEventFlag(5), 1);
    // Already at the value: no timed span is recorded, so the flag is not cleared later.
    Run(*Own(new KXCommands::SetLevelTrigger(5, 1, 2.0f)), 1.0f);
    // 5.1 s in all, well past the 2 s asked for, so a recorded span would have run out by now.
    m_level.UpdateTimedEvents(5.0f);
    m_level.UpdateTimedEvents(0.1f);
    EXPECT_EQ(m_level.GetEventFlag(5), 1);
    Run(*Own(new KXCommands::SetLevelTrigger(6, 1, 2.0f)), 1.0f);
    EXPECT_EQ(m_level.GetEventFlag(6), 1);
    // The counterpart: flag 6 was not yet at 1, so its 2 s span is recorded, and after 3.1 s the
    // flag is back at 0.
    m_level.UpdateTimedEvents(3.0f);
    m_level.UpdateTimedEvents(0.1f);
    EXPECT_EQ(m_level.GetEventFlag(6), 0);
}

} // namespace
