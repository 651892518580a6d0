// The program's own new game on the demo data set, headless: a villager told a refusal says it in
// its balloon, steps down the map, shakes its head saying "no" and pauses; a sick villager given
// the lying-down pattern walks to the rest place and lies down under the sick text.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

// Both inclusive ranges and the two single ids count, so the refusal is recognised whichever voice
// the villager at index 0 happens to have.
bool IsNoSound(int32_t sound)
{
    return sound == KXData::BOY_NO || sound == KXData::GIRL_NO ||
           (sound >= KXData::FEMALE_NO_1 && sound <= KXData::FEMALE_NO_3) ||
           (sound >= KXData::MALE_NO_1 && sound <= KXData::MALE_NO_3);
}

// Plays two independent scenes at once: the villager at index 0 is refused, the one at index 2 is
// sick. Each watcher sets its own done flag, and the run quits when both are set. Findings go into
// the report as text lines, each guarded by a flag so that it is written once, and the test looks
// for them afterwards.
class CFailureRestProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    void Step(CKXLevel& level) override
    {
        // The first step only gives the orders; the watchers start on the next one.
        if (!m_begun) {
            m_begun = true;
            Begin(level);
            return;
        }
        WatchRefusal(level);
        WatchRest(level);
        if (m_refusalDone && m_restDone) {
            // The villagers go with the level: the probe must not hold them past it.
            m_villagers.clear();
            RequestQuit();
        }
    }

    void Begin(CKXLevel& level)
    {
        m_villagers = ScreenTest::CollectVillagers(level);
        report += "villagers " + std::to_string(m_villagers.size()) + "\n";
        // Index 2 is used below, so three villagers are the least that will do. With fewer, both
        // scenes are marked done, the next step quits, and the test fails on the lines that were
        // never reported.
        if (m_villagers.size() < 3) {
            m_refusalDone = m_restDone = true;
            return;
        }
        CKXUnit& talker = *m_villagers[0];
        // Taken before the refusal is posted, so that the step down the map is measured from where
        // the villager stood.
        m_start = talker.GetPosition();
        m_text = CKXLocaleManager::GetInstance().GetString("SAY_NO_TECHPOINTS");
        // The villager is given as both unit arguments. The text sent is kept in m_text, which the
        // balloon is later compared with.
        level.PostTelegram(&talker, &talker, KXObjects::ETelegramID::SAY_REFUSAL,
                           new KXObjects::CUserDataEx<Ostrel::CString>(m_text), 0.0f);

        CKXUnit& sick = *m_villagers[2];
        sick.SetSick(true);
        sick.SetShownNeed(EUnitNeed::HEALTH, 0.5f);
        sick.SetNeed(EUnitNeed::TIRED, 0.1f);
        sick.SetShownNeed(EUnitNeed::TIRED, 0.1f);
        sick.AssignPatternById(EPatternID::PATTERN_LAY_ON_GROUND, 0, false);
    }

    void WatchRefusal(CKXLevel& level)
    {
        if (m_refusalDone) {
            return;
        }
        CKXUnit& talker = *m_villagers[0];
        auto* fiasco = dynamic_cast<KXPatterns::FiascoPtr*>(talker.GetCommand());
        if (dynamic_cast<KXPatterns::UnitSayWithFiasco*>(talker.GetCommand()) != nullptr && !m_said) {
            m_said = true;
            report += "says first\n";
        }
        if (fiasco != nullptr) {
            m_inFiasco = true;
            // The wish list or the current wish may be absent, so this is looked at again on each
            // step of the scene until the text matches.
            CBaseWish* wish = talker.GetWishes() != nullptr ? talker.GetWishes()->GetCurrentWish() : nullptr;
            if (!m_balloonSeen && wish != nullptr && wish->text == m_text) {
                m_balloonSeen = true;
                report += "balloon shows the text\n";
            }
            // A sound can be noticed only while it plays, hence the poll on every step. The
            // m_noHeard test in the condition ends the loop at the first hit and skips it on later
            // steps.
            for (int32_t sound = 0; sound < KXData::SOUND_ID_COUNT && level.GetData() != nullptr && !m_noHeard; ++sound) {
                if (IsNoSound(sound) && level.GetData()->IsSoundPlaying(static_cast<KXData::ESoundID>(sound))) {
                    m_noHeard = true;
                    report += "says no\n";
                }
            }
            // The pause is timed from the first step that sees index 4. A negative m_pauseStart
            // means that has not happened yet, so time and place are taken once.
            if (fiasco->GetCurrentIndex() == 4 && m_pauseStart < 0.0) {
                // Level time: a loaded machine stretches the program's frames, not the level's steps.
                m_pauseStart = level.GetGameTime();
                // The walk ends within a pixel or two of its point.
                const Ostrel::Geometry::CVector2 at = talker.GetPosition();
                // The start is truncated before the 50 is added. From (812.7, 640.9) the expected
                // point is (812, 690), so a villager at (813.5, 691.2) is 1.5 and 1.2 away and
                // passes.
                const bool below = std::fabs(at.x - std::trunc(m_start.x)) <= 2.0f &&
                                   std::fabs(at.y - (std::trunc(m_start.y) + 50.0f)) <= 2.0f;
                report += std::string("stepped ") + (below ? "50 px down" : "elsewhere") + "\n";
            }
        } else if (m_inFiasco) {
            // Reached when the scene was seen earlier and is no longer the villager's command. Had
            // index 4 never been seen, m_pauseStart would still be -1, and an end at 20 s would be
            // reported as a pause of 21.
            m_refusalDone = true;
            const double paused = level.GetGameTime() - m_pauseStart;
            // The window allows for the pause being seen only at whole steps: 3.1 is reported as
            // "3 s", while 3.6 is written out as a number and fails the test.
            report += std::string("paused ") + (paused > 2.8 && paused < 3.5 ? "3 s" : std::to_string(paused)) + "\n";
        }
    }

    void WatchRest(CKXLevel& level)
    {
        if (m_restDone) {
            return;
        }
        CKXUnit& sick = *m_villagers[2];
        const Ostrel::ref_ptr<KXObjects::IGameObject> place = level.GetObjectByID(GROUND_REST_PLACE);
        // Ends only this scene; the refusal is still watched to its end.
        if (place == nullptr) {
            report += "no rest place\n";
            m_restDone = true;
            return;
        }
        auto* pattern = dynamic_cast<KXPatterns::LayOnGroundPtr*>(sick.GetCommand());
        // The pattern alone is not enough, as it is already in force during the walk. The activity
        // tells that the villager has lain down.
        if (pattern != nullptr && sick.GetActivity() == EUnitActivity::SAND_REST) {
            // The walk goes to a random point of the place's shape, and every look-up of the
            // place's position draws another: the place's bounds are what the point must lie in.
            // The walk ends within the vehicle's arrival distance of its point.
            const Ostrel::Geometry::CVector2 at = sick.GetPosition();
            const KXObjects::SObjectRect& bounds = place->GetBounds();
            constexpr float kArrival = 2.0f;
            // The arrival distance widens each side: bounds from 100 to 180 accept 98 to 182.
            const bool inside = at.x >= static_cast<float>(bounds.left) - kArrival &&
                                at.x <= static_cast<float>(bounds.right) + kArrival &&
                                at.y >= static_cast<float>(bounds.top) - kArrival &&
                                at.y <= static_cast<float>(bounds.bottom) + kArrival;
            report += std::string("lies down ") + (inside ? "at the rest place" : "elsewhere") + "\n";
            // The expected text comes from a plain pattern given the same villager and the key, so
            // the comparison does not depend on the villager's name or the language of the texts.
            KXPatterns::CBasePattern reference;
            reference.SetUnit(&sick);
            reference.SetName("ACT_SICK");
            report += std::string("shows ") + (pattern->GetName() == reference.GetName() ? "the sick text" : "another text") + "\n";
            m_restDone = true;
        }
    }

private:
    double TimeOut() const override { return 90.0; }
    // The counted references must be dropped on this way out too, as Step does at the normal end.
    void OnTimeOut() override { m_villagers.clear(); }

    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    Ostrel::CString m_text;
    Ostrel::Geometry::CVector2 m_start;
    bool m_begun = false;
    double m_pauseStart = -1.0;
    bool m_said = false;
    bool m_inFiasco = false;
    bool m_balloonSeen = false;
    bool m_noHeard = false;
    bool m_refusalDone = false;
    bool m_restDone = false;
};

TEST(VillagerFailureRestGameTest, ARefusedVillagerPlaysTheFailureSceneAndASickOneLiesDownAtTheRestPlace)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CFailureRestProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    // The first line also fixes the number of villagers at exactly three, where Begin would accept
    // more.
    ScreenTest::ExpectReported(run, {"villagers 3\n", "says first\n", "balloon shows the text\n", "says no\n", "stepped 50 px down\n",
                                     "paused 3 s\n", "lies down at the rest place\n", "shows the sick text\n"});
}

} // namespace
