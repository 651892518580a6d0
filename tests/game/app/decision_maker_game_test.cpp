// The program's own new game on the demo data set, headless under SDL's offscreen driver, on a fast
// clock: once the new villagers' waiting ends the decision maker considers every one of them at
// every update, a pattern registered under the wander id is chosen and run, a villager going
// hungry shows the WISH_TO_EAT balloon and clears ALL_UNITS_HUNGRY_FULL, and a villager the test
// kills opens the "UnitGoOff" dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "game/app/GameDesktop.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/units/KXAI.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitWishes.h"
#include "tests/game/app/LevelProbeRun.h"

namespace {

// What the idle candidates' factories saw, by villager id; the wander id makes a pattern once
// `makeWander` is set, the others always decline.
struct SDecisions {
    // Counts factory calls, not updates: one update can ask several times for the same villager.
    std::map<int32_t, int> asked;
    bool makeWander = false;
    int wanderMade = 0;
    int wanderRuns = 0;
};
// A global because the factory is registered as a plain function pointer and has no other way to
// reach the probe's data.
SDecisions g_decisions;

// Runs for a few updates, then ends and leaves the villager free again.
class CRecordedWander final : public KXPatterns::CBasePattern {
public:
    CRecordedWander() : CBasePattern(EPatternID::PATTERN_WANDER) {}
    // Runs 1 to 4 return true and the fifth returns false, which ends the pattern. The count is
    // shared, so with two villagers wandering at once, one may end after fewer than five runs of
    // its own.
    bool Update(float /*dt*/, float /*t*/) override { return ++g_decisions.wanderRuns % 5 != 0; }
};

// One function serves every idle id and learns from the registry which villager and which id it is
// being asked for. Null declines; a new pattern is handed over to the caller.
KXPatterns::CBasePattern* IdleFactory(CKXLevel* /*level*/)
{
    CPatternRegistry& registry = CPatternRegistry::Instance();
    if (const KXObjects::IGameObject* unit = registry.GetCurrentUnit()) {
        ++g_decisions.asked[unit->GetId()];
    }
    if (registry.GetCurrentId() == EPatternID::PATTERN_WANDER && g_decisions.makeWander) {
        ++g_decisions.wanderMade;
        return new CRecordedWander();
    }
    return nullptr;
}

// The game part whatever its desktop shows.
CKXGamePart* GamePart(CKXGameApplication& application)
{
    CKXEngine* engine = application.GetEngine();
    auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
    return game != nullptr && game->IsActive() ? game : nullptr;
}

class CDecisionProbe final : public CKXGameApplication {
public:
    void OnGameInit() override
    {
        CKXGameApplication::OnGameInit();
        // Makes the clock run twenty times as fast, so the waiting and the slow fall of hunger
        // pass quickly.
        GetClock().SetSpeedFactor(20.0);
    }

    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        // Finish sets the phase to kDone, so the check below ends this update too. The number is
        // the position in EPhase: 3 means the run was stuck waiting for hunger.
        if (time > 900.0) {
            report << "timed out in phase " << m_phase << "\n";
            Finish();
        }
        CKXGamePart* game = GamePart(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (m_phase == kDone || level == nullptr) {
            return;
        }
        // The dying phase is let through because the dialog it waits for takes the screen out of
        // its plain state; with this check applied, the dialog would never be seen.
        if (m_phase != kDying && ScreenTest::RunningGameScreen(*this) == nullptr) {
            return;
        }
        Step(*level, *game);
    }

    std::ostringstream report;

private:
    enum EPhase { kWaiting, kConsidered, kWander, kHunger, kDying, kDone };

    // Empties the registry, which still points at the test's factory, and releases the villagers
    // before the quit is asked for.
    void Finish()
    {
        m_phase = kDone;
        m_villagers.clear();
        CPatternRegistry::Instance().Clear();
        RequestQuit();
    }

    void Step(CKXLevel& level, CKXGamePart& game)
    {
        // An empty list means the run has not begun. Begin fills it, so later updates go on to the
        // phases.
        if (m_villagers.empty()) {
            Begin(level);
            return;
        }
        // Refilled before each phase's check, so only the villager picked by m_hungry can run low.
        // At -1 it matches no index and every living villager is kept content. The dead one is
        // left alone.
        for (size_t index = 0; index < m_villagers.size(); ++index) {
            if (static_cast<int>(index) != m_hungry && m_villagers[index]->GetActivity() != EUnitActivity::DEAD) {
                Satisfy(*m_villagers[index]);
            }
        }
        switch (m_phase) {
        case kWaiting:
            if (AllFree()) {
                report << "waiting ended\n";
                // Drops what was counted while the villagers were still becoming free, so the
                // first check starts from zero.
                g_decisions.asked.clear();
                m_phase = kConsidered;
            }
            break;
        case kConsidered:
            WatchConsidered();
            break;
        case kWander:
            WatchWander();
            break;
        case kHunger:
            WatchHunger(level);
            break;
        case kDying:
            WatchDying(game);
            break;
        case kDone:
            break;
        }
    }

    void Begin(CKXLevel& level)
    {
        m_villagers = ScreenTest::CollectVillagers(level);
        report << "villagers " << m_villagers.size() << "\n";
        // Three are needed because the second villager is made hungry and the third is killed.
        if (m_villagers.size() < 3) {
            Finish();
            return;
        }
        // Puts the same factory behind every idle candidate, so each idle choice is counted and,
        // until the wander is switched on, declined.
        for (const int32_t id : level.GetDecisionMaker()->GetCandidates(CKXAI::CATEGORY_IDLE).patterns) {
            CPatternRegistry::Instance().Register(id, &IdleFactory, 0, -1);
        }
        for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
            // Waiting for the start of play, with nothing else to do.
            const bool waiting = dynamic_cast<KXPatterns::WaitingPtr*>(villager->GetCommand()) != nullptr ||
                                 dynamic_cast<KXPatterns::WaitingPtr*>(villager->GetRequestedPattern()) != nullptr;
            m_waitingAtStart += waiting ? 1 : 0;
        }
        report << "waiting at start " << m_waitingAtStart << "\n";
    }

    // Every need met, and no wish left from before.
    static void Satisfy(CKXUnit& villager)
    {
        // The shown value follows the real one only gradually, so both are set; otherwise the
        // shown one could lag and keep a wish alive.
        for (int32_t need = 0; need < EUnitNeed::COUNT; ++need) {
            villager.SetNeed(need, 1.0f);
            villager.SetShownNeed(need, 1.0f);
        }
    }

    bool AllFree() const
    {
        for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
            if (!villager->IsFree()) {
                return false;
            }
        }
        return true;
    }

    // With every idle candidate declining, a villager considered once asks five factories.
    void WatchConsidered()
    {
        std::string counts;
        bool even = true;
        // Indexing the map adds a zero for a villager that was not asked, so a skipped one shows
        // up as a difference and not as a missing entry.
        const int first = g_decisions.asked[m_villagers[0]->GetId()];
        for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
            const int asked = g_decisions.asked[villager->GetId()];
            even = even && asked == first;
            counts += " " + std::to_string(asked);
        }
        // Cleared every time, so each check covers only the calls made since the last one.
        g_decisions.asked.clear();
        // With five attempts, counts of 5 5 5 or 10 10 10 pass. Counts of 5 5 0 are uneven and 4 4
        // 4 is no multiple of five, so either adds a line to the report.
        if (first == 0 || first % CKXAI::kAttempts != 0 || !even) {
            report << "frame " << m_frames << " asked" << counts << "\n";
        }
        // The closing line is written after thirty checks whatever they found. It is the absence
        // of "frame" lines before it that shows the counts were right.
        if (++m_frames == 30) {
            report << "considered every update\n";
            g_decisions.makeWander = true;
            m_phase = kWander;
        }
    }

    void WatchWander()
    {
        for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
            // Being the current command is not enough: the pattern must also have been updated at
            // least once to count as run.
            if (dynamic_cast<CRecordedWander*>(villager->GetCommand()) != nullptr && g_decisions.wanderRuns > 0) {
                report << "wander chosen and run\n";
                g_decisions.makeWander = false;
                // Set together with the low need: without it the next update would fill the need
                // again before hunger could show.
                m_hungry = 1;
                m_villagers[1]->SetNeed(EUnitNeed::HUNGRY, 0.05f);
                m_phase = kHunger;
                return;
            }
        }
    }

    void WatchHunger(CKXLevel& level)
    {
        CKXUnit& villager = *m_villagers[1];
        // The need itself drops to 0.05 at once, while the shown value sinks towards it. Both
        // thresholds below are tested on the shown value.
        const float hunger = villager.GetShownNeed(EUnitNeed::HUNGRY);
        const uint8_t fed = level.GetEventFlag(ELevelEvent::ALL_UNITS_HUNGRY_FULL);
        if (!m_fedSeen && fed != 0) {
            m_fedSeen = true;
            report << "all fed\n";
        }
        // The flag must have been seen raised first, so a zero from before it was ever set is not
        // taken for a drop. A shown value of 0.90 reports "below 0.92", and 0.95 reports "too
        // early".
        if (m_fedSeen && !m_fedDropped && fed == 0) {
            m_fedDropped = true;
            report << "fed flag dropped " << (hunger < 0.92f ? "below 0.92" : "too early") << "\n";
        }
        bool eatWish = false;
        // The wish alone does not count; it must be the one for eating and already have its
        // balloon.
        for (const Ostrel::ref_ptr<CBaseWish>& wish : villager.GetWishes()->GetWishes()) {
            const auto* need = dynamic_cast<const CWishToUnitNeed*>(wish.get());
            eatWish = eatWish || (need != nullptr && need->GetKind() == EWish::WISH_TO_EAT && wish->GetBalloon() != nullptr);
        }
        if (eatWish) {
            report << "eat balloon " << (hunger < 0.2f ? "under 0.2" : "too early") << "\n";
            // The third villager was kept content until now, so its death is the test's doing and
            // not hunger's. From here on the plain-screen check no longer applies.
            m_villagers[2]->Die();
            m_phase = kDying;
        }
    }

    void WatchDying(CKXGamePart& game)
    {
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game.GetGameDesktop();
        // Polled at each update until the desktop takes on the state for a lost villager; if it
        // never does, the time limit ends the run.
        if (desktop == nullptr || !desktop->HasMenuState(SHOW_UNIT_LOST_DLG)) {
            return;
        }
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog = desktop->GetDialogById(CKXGameDesktop::ID_UNIT_GO_OFF);
        const bool shown = dialog != nullptr && dialog->HasStyle(Ostrel::Controls::StyleVisible);
        report << "UnitGoOff " << (shown ? "shown" : "hidden") << "\n";
        // A missing dialog makes each child print as missing, so the report still has its full
        // shape and shows what was absent.
        for (const int32_t child : {1001, 1002, 1004}) {
            report << "  child " << child << (dialog != nullptr && dialog->GetChildByID(child) != nullptr ? "" : " missing")
                   << "\n";
        }
        Finish();
    }

    EPhase m_phase = kWaiting;
    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    int m_waitingAtStart = 0;
    int m_frames = 0;
    int m_hungry = -1;
    bool m_fedSeen = false;
    bool m_fedDropped = false;
};

TEST(DecisionMakerGameTest, TheVillageRunsItselfOnTheDemoData)
{
    const auto& [code, log, report] = ScreenTest::RunLevelProbe<CDecisionProbe>();
    EXPECT_EQ(code, 0) << log;
    // The order of the lines is part of the test: as the shown value sinks it passes 0.92 before
    // 0.2, so the flag drops ahead of the balloon.
    EXPECT_EQ(report, "villagers 3\n"
                      "waiting at start 3\n"
                      "waiting ended\n"
                      "considered every update\n"
                      "wander chosen and run\n"
                      "all fed\n"
                      "fed flag dropped below 0.92\n"
                      "eat balloon under 0.2\n"
                      "UnitGoOff shown\n"
                      "  child 1001\n"
                      "  child 1002\n"
                      "  child 1004\n")
        << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
