// The real program on the demo data, headless, on a fast scripted clock with seeded generators: a
// new game left alone, its villagers worn out and one of them bored, for ten game minutes after
// their waiting for the start of play. The decision maker's own draws send them to their leisure
// places; the run notes every leisure pattern that starts and ends, and whether one lies down
// while tired.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

constexpr float kGameSeconds = 600.0f;
// Below this a villager counts as tired.
constexpr float kTired = 0.5f;
constexpr float kWornOut = 0.05f;

// The leisure patterns the run looks for, by the place they use.
const char* LeisureName(int32_t id)
{
    switch (id) {
    case EPatternID::PATTERN_WANDER:
        return "wandering";
    case EPatternID::PATTERN_RUN_TO_TOILET:
        return "toilet";
    case EPatternID::PATTERN_DRINK_WATER:
        return "well";
    case EPatternID::PATTERN_WATCH_VENERA_LEFT:
    case EPatternID::PATTERN_WATCH_VENERA_RIGHT:
    case EPatternID::PATTERN_WATCH_EAGLE_LEFT:
    case EPatternID::PATTERN_WATCH_EAGLE_RIGHT:
    case EPatternID::PATTERN_WATCH_CAT:
    case EPatternID::PATTERN_WATCH_SQUARE_FLOWERS:
        return "statue";
    case EPatternID::PATTERN_WATCH_FOUNTAIN:
        return "fountain";
    case EPatternID::PATTERN_WATCH_RIVER:
        return "river";
    case EPatternID::PATTERN_DRINK_COFFEE:
        return "coffee";
    case EPatternID::PATTERN_PLAY_ON_GAME_MACHINE:
        return "game machine";
    default:
        return nullptr;
    }
}

class CLeisureDayProbe final : public ScreenTest::CScriptedClockProbe {
protected:
    void Step(CKXLevel& level) override
    {
        if (m_villagers.empty()) {
            // The two machines stand bought.
            for (const int32_t id : {COFFE_MACHINE, GAME_MACHINE}) {
                if (const auto machine = level.GetObjectByID(id)) {
                    machine->SetVisible(true);
                }
            }
            Begin(level);
            return;
        }
        // The new villagers first wait for the start of play; their own time begins after that.
        if (m_start < 0.0f) {
            if (!StillWaiting()) {
                m_start = level.GetGameTime();
                report << "waiting ended\n";
            }
            return;
        }
        for (SWatched& watched : m_villagers) {
            Watch(level, watched);
        }
        if (level.GetGameTime() - m_start >= kGameSeconds) {
            Finish();
        }
    }
    double TimeOut() const override { return 3000.0; }

private:
    struct SWatched {
        Ostrel::ref_ptr<CKXUnit> villager;
        const KXPatterns::CBasePattern* pattern = nullptr;
        int32_t id = 0;
        int32_t moneyAtStart = 0;
        bool laidDown = false;
        bool played = false;
    };

    void Begin(CKXLevel& level)
    {
        for (const Ostrel::ref_ptr<CKXUnit>& villager : ScreenTest::CollectVillagers(level)) {
            m_villagers.push_back({villager});
        }
        report << "villagers " << m_villagers.size() << "\n";
        if (m_villagers.empty()) {
            Finish();
        }
    }

    bool StillWaiting() const
    {
        for (const SWatched& watched : m_villagers) {
            const CKXUnit& villager = *watched.villager;
            if (dynamic_cast<const KXPatterns::WaitingPtr*>(villager.GetCommand()) != nullptr ||
                dynamic_cast<const KXPatterns::WaitingPtr*>(villager.GetRequestedPattern()) != nullptr) {
                return true;
            }
        }
        return false;
    }

    void Watch(CKXLevel& level, SWatched& watched)
    {
        // Worn out until it has lain down once, and the second villager bored until it has played:
        // the demo data's villagers hardly tire or grow bored by themselves.
        if (!watched.laidDown) {
            watched.villager->SetNeed(EUnitNeed::TIRED, kWornOut);
            watched.villager->SetShownNeed(EUnitNeed::TIRED, kWornOut);
        }
        if (&watched == &m_villagers[1 % m_villagers.size()] && !watched.played) {
            watched.villager->SetNeed(EUnitNeed::FUN, kWornOut);
            watched.villager->SetShownNeed(EUnitNeed::FUN, kWornOut);
        }
        const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(watched.villager->GetCommand());
        if (pattern == watched.pattern) {
            return;
        }
        if (watched.pattern != nullptr) {
            if (const char* name = LeisureName(watched.id)) {
                m_finished.insert(name);
                if (watched.id == EPatternID::PATTERN_DRINK_COFFEE) {
                    const int32_t paid = watched.moneyAtStart - level.GetMoney();
                    const bool price = paid == CDef::Get(KXDef::COFFE_PRICE).intValue;
                    report << "coffee paid " << paid << (price ? " (the price)\n" : " (not the price)\n");
                }
            }
        }
        watched.pattern = pattern;
        watched.id = pattern != nullptr ? pattern->GetPatternId() : 0;
        watched.moneyAtStart = level.GetMoney();
        watched.played = watched.played || watched.id == EPatternID::PATTERN_PLAY_ON_GAME_MACHINE;
        if (const char* name = pattern != nullptr ? LeisureName(watched.id) : nullptr) {
            m_started.insert(name);
        }
        if (watched.id == EPatternID::PATTERN_LAY_ON_GROUND) {
            const float tired = watched.villager->GetShownNeed(EUnitNeed::TIRED);
            m_laidDownTired = m_laidDownTired || tired < kTired;
            watched.laidDown = true;
            report << "lies down, rest " << tired << "\n";
        }
    }

    void Finish()
    {
        int both = 0;
        for (const std::string& name : m_started) {
            if (m_finished.count(name) != 0) {
                ++both;
                report << "started and finished: " << name << "\n";
            }
        }
        report << "leisure patterns " << both << "\n";
        report << (m_laidDownTired ? "a tired villager lay down\n" : "no tired villager lay down\n");
        m_villagers.clear();
        m_done = true;
        RequestQuit();
    }

    float m_start = -1.0f;
    std::vector<SWatched> m_villagers;
    std::set<std::string> m_started;
    std::set<std::string> m_finished;
    bool m_laidDownTired = false;
};

int LeisureCount(const std::string& report)
{
    const std::string key = "leisure patterns ";
    const size_t at = report.find(key);
    return at == std::string::npos ? 0 : std::stoi(report.substr(at + key.size()));
}

TEST(LeisureDayRunTest, LeftAloneTheVillagersGoToTheirLeisurePlacesAndATiredOneLiesDown)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CLeisureDayProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    const std::string& report = run.report;
    EXPECT_EQ(report.find("timed out"), std::string::npos) << report;
    EXPECT_GE(LeisureCount(report), 4) << report;
    EXPECT_NE(report.find("a tired villager lay down\n"), std::string::npos) << report;
    // Coffee is for customers and the villagers the script sends; when one did drink, it paid.
    EXPECT_EQ(report.find("(not the price)"), std::string::npos) << report;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
