// The program's own new game on the demo data set, headless, played with SDL events and test
// hooks: villager 1, selected by a click, is ordered to a clicked map point and walks there,
// showing its walk and then its standing; dropped on villager 2 it talks with it under the talking
// bubbles until both are done and merrier; villager 3, sent into the palace, is gone inside for
// its time and comes out empty-handed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/commands/SpeechCommands.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/behaviour/patterns/MovementPatterns.h"
#include "game/world/behaviour/patterns/SocialPatterns.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using OstrelTest::PushMouse;

// Builds the text as it reads for this villager, with its name and sex passed in, so that it can
// be compared with the name a running pattern shows.
Ostrel::CString TextOf(const char* key, const CKXUnit& unit)
{
    const SUnitTextPerson person{unit.GetName(), unit.IsMale()};
    return CKXLocaleManager::GetInstance().GetUnitText(key, &person);
}

// Gives null both when the villager has no command and when the command is not a pattern; callers
// need no separate test.
const KXPatterns::CBasePattern* CommandPatternOf(const CKXUnit& unit)
{
    return dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
}

// Plays the scenes one after another as phases, each waiting for its frame count or for a state it
// watches. The watching phases have a frame limit after which they report a failure line and move
// on or finish, so one stuck scene does not hide the results of the next. The report is built in
// phase order and compared as a whole.
class CWalkTalkDoorProbe final : public ScreenTest::CStepClockProbe {
public:
    void Update(double time, double step) override
    {
        // Stored before the base update so that WatchDoor, which runs within Step, measures with
        // the time of the current frame.
        m_clock = time;
        CFrameProbe::Update(time, step);
    }

protected:
    double TimeOut() const override { return 200.0; }

private:
    enum class EPhase { Start, Select, Click, Walking, PickUp, Carry, Drop, Talking, Door, Done };

    // Null when the id is not there or is not a villager. The pointer is not owning, so villagers
    // are looked up anew on each step instead of being kept.
    CKXUnit* Unit(CKXLevel& level, int32_t id) { return dynamic_cast<CKXUnit*>(level.GetObjectByID(id).get()); }

    // Aims at the middle of the villager's bounds. The result holds only for the moment, as the
    // villager may move, so it is asked for again before a later drag.
    Ostrel::Geometry::CPoint ScreenPointOf(CKXLevel& level, CKXUnit& unit)
    {
        const KXObjects::SObjectRect bounds = unit.GetBounds();
        return level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }

    void Next(EPhase phase)
    {
        // Every change of phase goes through here, because Since() counts from the frame stored
        // with it: 0 in the frame of the change, 3 three frames later.
        m_phase = phase;
        m_phaseFrame = m_frame;
    }
    int Since() const { return m_frame - m_phaseFrame; }

    void Step(CKXLevel& level) override
    {
        CKXUnit* first = Unit(level, 5001);
        CKXUnit* second = Unit(level, 5002);
        CKXUnit* third = Unit(level, 5003);
        // Checked on every step before any phase runs, so the phases may use all three without
        // testing them again.
        if (first == nullptr || second == nullptr || third == nullptr) {
            report << "no villagers\n";
            Finish();
            return;
        }
        switch (m_phase) {
        case EPhase::Start:
            CheckData(level);
            // The run gives each villager its orders; a draw of its own would cut in.
            ScreenTest::HoldDecisionMaker(level);
            // Same age and health for all three, so that the scenes do not depend on what the new
            // game happened to give them.
            for (CKXUnit* unit : {first, second, third}) {
                unit->SetAge(30.0f);
                unit->SetSick(false);
            }
            m_at = ScreenPointOf(level, *first);
            PushMouse(SDL_MOUSEMOTION, m_at.x, m_at.y);
            Next(EPhase::Select);
            break;
        case EPhase::Select:
            // Press, release and check fall on different frames so that each event can be handled
            // before the next is sent. The cursor was already moved here at the end of Start.
            if (Since() == 3) {
                PushMouse(SDL_MOUSEBUTTONDOWN, m_at.x, m_at.y);
            } else if (Since() == 4) {
                PushMouse(SDL_MOUSEBUTTONUP, m_at.x, m_at.y);
            } else if (Since() == 6) {
                // Compares the object itself, so selecting another villager reports 0.
                report << "selected " << (level.GetSelectedUnit().get() == first) << "\n";
                // Open ground below the villager.
                m_at = {m_at.x, m_at.y + 110};
                PushMouse(SDL_MOUSEMOTION, m_at.x, m_at.y);
                Next(EPhase::Click);
            }
            break;
        case EPhase::Click:
            if (Since() == 2) {
                PushMouse(SDL_MOUSEBUTTONDOWN, m_at.x, m_at.y);
            } else if (Since() == 3) {
                PushMouse(SDL_MOUSEBUTTONUP, m_at.x, m_at.y);
            } else if (Since() == 5) {
                // The order the click on the map gives the selected villager.
                m_goal = {level.GetMouseMapX(), level.GetMouseMapY()};
                // The order is given directly, to the point the level reports under the cursor.
                // With nothing selected no order is given, and WatchWalk reports the failure at
                // its frame limit.
                if (auto* selected = dynamic_cast<CKXUnit*>(level.GetSelectedUnit().get())) {
                    selected->WalkTo(static_cast<float>(m_goal.x), static_cast<float>(m_goal.y));
                }
                Next(EPhase::Walking);
            }
            break;
        case EPhase::Walking:
            WatchWalk(*first);
            break;
        case EPhase::PickUp:
            // The villager has walked since it was selected, so its screen point is taken afresh.
            // It is then pressed, carried to the second villager, moved one more pixel and
            // released there.
            if (Since() == 1) {
                m_at = ScreenPointOf(level, *first);
                PushMouse(SDL_MOUSEMOTION, m_at.x, m_at.y);
            } else if (Since() == 3) {
                PushMouse(SDL_MOUSEBUTTONDOWN, m_at.x, m_at.y);
            } else if (Since() == 6) {
                m_at = ScreenPointOf(level, *second);
                PushMouse(SDL_MOUSEMOTION, m_at.x, m_at.y);
            } else if (Since() == 8) {
                PushMouse(SDL_MOUSEMOTION, m_at.x + 1, m_at.y);
            } else if (Since() == 11) {
                PushMouse(SDL_MOUSEBUTTONUP, m_at.x + 1, m_at.y);
                // The levels at the moment of the drop are what "fun rose" is measured against, so
                // they must be read before the talk starts.
                m_fun[0] = first->GetShownNeed(EUnitNeed::FUN);
                m_fun[1] = second->GetShownNeed(EUnitNeed::FUN);
                Next(EPhase::Talking);
            }
            break;
        case EPhase::Talking:
            WatchTalk(level, *first, *second);
            break;
        case EPhase::Door:
            WatchDoor(level, *third);
            break;
        default:
            break;
        }
    }

    void CheckData(CKXLevel& level)
    {
        auto* palace = dynamic_cast<KXObjects::CGamePlaceObject*>(level.GetObjectByID(PALACE).get());
        // Empty when the palace is not found or has no door point; the report then says "none".
        // Otherwise the rounded point is reported, and WatchDoor expects the villager near the
        // same 1850,1412.
        const std::optional<Ostrel::Geometry::CVector2> door =
            palace != nullptr ? KXPatterns::GetDoorPoint(*palace) : std::nullopt;
        report << "palace door "
               << (door ? std::to_string(KXPatterns::RoundDoorPoint(*door).x) + "," +
                              std::to_string(KXPatterns::RoundDoorPoint(*door).y)
                        : std::string("none"))
               << "\n";
        int missing = 0;
        for (const char* key : {"ACT_MOVING", "ACT_UNIT_STAY", "ACT_RUN_AWAY_PTR", "ACT_MEET_WITH_TARGET", "ACT_TALK_TO",
                                "ACT_TALK_WITH_UNIT", "ACT_ANSWER_TO"}) {
            // A look-up that hands back the key itself counts as a missing text, so the expected
            // total is 0.
            missing += CKXLocaleManager::GetInstance().GetString(key) == Ostrel::CString(key) ? 1 : 0;
        }
        report << "texts missing " << missing << " talk seconds "
               << (CDef::Get(KXDef::FUN_TALK_WITH_UNIT_DURATION).floatValue > 0.0f) << "\n";
    }

    void WatchWalk(CKXUnit& unit)
    {
        const KXPatterns::CBasePattern* pattern = CommandPatternOf(unit);
        // Walking and standing are told apart by the name the move pattern shows, not by its type.
        if (dynamic_cast<const KXPatterns::CMovePattern*>(pattern) != nullptr) {
            const Ostrel::CString& text = pattern->GetName();
            if (text == TextOf("ACT_MOVING", unit)) {
                m_sawMoving = true;
            } else if (text == TextOf("ACT_UNIT_STAY", unit) && m_sawMoving) {
                const Ostrel::Geometry::CPoint at = unit.GetLocation();
                // Straight-line distance in map pixels: with the goal at (900, 700), a villager
                // standing at (910, 712) is about 15.6 off and counts as near.
                const double off = std::hypot(at.x - m_goal.x, at.y - m_goal.y);
                report << "walked moving 1 then standing 1 near " << (off < 24.0) << "\n";
                Next(EPhase::PickUp);
                return;
            }
        }
        // Goes on to the next scene all the same; the line written here makes the final comparison
        // fail.
        if (Since() > 400) {
            report << "walk moving " << m_sawMoving << " never stood\n";
            Next(EPhase::PickUp);
        }
    }

    void WatchTalk(CKXLevel& level, CKXUnit& talker, CKXUnit& partner)
    {
        const auto* talk = dynamic_cast<const KXPatterns::TalkTo*>(talker.GetCommand());
        const auto* answer = dynamic_cast<const KXPatterns::AnswerToTalkPtr*>(partner.GetCommand());
        // The id is remembered while the talk runs, because the step that knows it can no longer
        // be reached once the talk is over, and the check that the bubbles are gone needs it then.
        if (talk != nullptr && talk->GetTalkEffectStep() != nullptr) {
            m_effect = talk->GetTalkEffectStep()->GetEffect();
        }
        // Both sides must hold in the same frame, and the partner must be answering this very
        // talker. An id of 0 stands for no effect yet, so it is not looked up.
        if (talk != nullptr && answer != nullptr && answer->GetPartner() == &talker) {
            m_answered = true;
            m_effectShown = m_effectShown || (m_effect != 0 && level.GetGlintManager().FindEffect(m_effect) != nullptr);
        }
        m_talked = m_talked || talk != nullptr;
        // Neither villager has a talk command just after the drop either. Requiring m_answered
        // keeps those first frames from being taken for the end of the talk.
        if (m_answered && talk == nullptr && answer == nullptr) {
            report << "talked " << m_talked << " answered " << m_answered << " bubbles " << m_effectShown
                   << " gone " << (level.GetGlintManager().FindEffect(m_effect) == nullptr) << " fun rose "
                   << (talker.GetShownNeed(EUnitNeed::FUN) > m_fun[0]) << " "
                   << (partner.GetShownNeed(EUnitNeed::FUN) > m_fun[1]) << "\n";
            StartDoor(level);
            return;
        }
        if (Since() > 600) {
            report << "talk talked " << m_talked << " answered " << m_answered << " never ended\n";
            StartDoor(level);
        }
    }

    void StartDoor(CKXLevel& level)
    {
        CKXUnit* third = Unit(level, 5003);
        // Something to lose: without it, "carries nothing" at the end would prove nothing.
        third->SetCarry(ECarryItem::CARRY_MILK, 1.0f);
        // The 3.0f is the stay that WatchDoor measures and the test expects as "inside 3 s".
        third->SetPattern(new KXPatterns::DoorEnterPtr(level.GetObjectByID(PALACE).get(), 3.0f), true, true);
        // In view, so that it is drawn (and so posed) while it is inside.
        level.SetCameraTarget(CGameObjectTarget(third, 0, 0), CKXLevel::CAMERA_FOLLOW);
        Next(EPhase::Door);
    }

    void WatchDoor(CKXLevel& level, CKXUnit& unit)
    {
        auto* palace = dynamic_cast<KXObjects::CGamePlaceObject*>(level.GetObjectByID(PALACE).get());
        // The palace keeps its own record of who is inside, looked up here by the villager's
        // pointer. It is read afresh each step, so the same value serves for the entry and for the
        // check that the palace has forgotten the villager.
        const bool recorded =
            palace != nullptr && palace->GetUnitsInside().count(Ostrel::ref_ptr<KXObjects::IGameObject>(&unit)) != 0;
        // The clock starts when the villager and the palace agree that it is inside. The negative
        // start value keeps later frames from setting it again.
        if (unit.IsInside() && recorded && m_enteredAt < 0.0) {
            m_enteredAt = m_clock;
        }
        if (unit.IsInside()) {
            m_hiddenPose = m_hiddenPose || (unit.GetRender() != nullptr && unit.GetRender()->Pose().inside);
        }
        // The first frame outside after a recorded entry; a villager that has not gone in yet does
        // not get here.
        if (m_enteredAt >= 0.0 && !unit.IsInside()) {
            const Ostrel::Geometry::CPoint at = unit.GetLocation();
            // Rounding to whole seconds absorbs the frame length: 3.04 gives 3, 3.6 gives 4. Near
            // the door means x from 1838 to 1862 and y from 1400 to 1424.
            report << "inside " << std::lround(m_clock - m_enteredAt) << " s hidden " << m_hiddenPose
                   << " forgotten "
                   << !recorded << " at door " << (std::abs(at.x - 1850) <= 12 && std::abs(at.y - 1412) <= 12)
                   << " carries nothing " << (unit.GetCarryItem() == ECarryItem::CARRY_NOTHING) << "\n";
            Finish();
            return;
        }
        // Also covers a villager that never went in, since the clock then never started.
        if (Since() > 900) {
            report << "never came out of the palace\n";
            Finish();
        }
    }

    EPhase m_phase = EPhase::Start;
    int m_phaseFrame = 0;
    Ostrel::Geometry::CPoint m_at{};
    Ostrel::Geometry::CPoint m_goal{};
    bool m_sawMoving = false;
    bool m_talked = false;
    bool m_answered = false;
    bool m_effectShown = false;
    uint32_t m_effect = 0;
    // Index 0 is the villager that was dropped, index 1 the one it was dropped on.
    float m_fun[2] = {0.0f, 0.0f};
    double m_enteredAt = -1.0;
    double m_clock = 0.0;
    bool m_hiddenPose = false;
};

TEST(VillagerWalkTalkDoorRunTest, WalkingTalkingAndAVisitToThePalaceOnTheDemoGame)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CWalkTalkDoorProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    // The whole text must match, so a missing, extra or reordered line fails the test, as does any
    // line written at a frame limit.
    EXPECT_EQ(run.report, "palace door 1850,1412\n"
                          "texts missing 0 talk seconds 1\n"
                          "selected 1\n"
                          "walked moving 1 then standing 1 near 1\n"
                          "talked 1 answered 1 bubbles 1 gone 1 fun rose 1 1\n"
                          "inside 3 s hidden 1 forgotten 1 at door 1 carries nothing 1\n")
        << run.log;
    // A run can end with code 0 and still have logged an exception, so the log is searched as
    // well.
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
