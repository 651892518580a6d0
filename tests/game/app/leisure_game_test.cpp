// The real program on the demo data: the leisure and customer places are on the map (the well's
// litter hidden, the cloakroom with its door), and villagers sent to the coffee machine, the cat
// statue and the game machine go there, finish, and the coffee is paid.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/DoorPatterns.h"
#include "game/world/behaviour/patterns/HouseholdPatterns.h"
#include "game/world/behaviour/patterns/LeisurePatterns.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

// Sends three villagers to one leisure pattern each and turns what they do into report lines that
// the test searches afterwards. The first Step calls Begin, which checks the map, shows the hidden
// objects and assigns the patterns; later Steps compare each villager's current command with its
// watch. The lists of villagers and watches run in parallel, so index i means the same pair in
// both. When all watches have finished, Step reports the money spent and asks to quit.
class CLeisureProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    void Step(CKXLevel& level) override
    {
        if (!m_begun) {
            m_begun = true;
            Begin(level);
            return;
        }
        // Done: a busy machine may run further update steps before the quit takes effect.
        if (m_villagers.empty()) {
            // The list is emptied together with the quit request, so this return keeps the paid
            // line from being written twice.
            return;
        }
        bool allDone = true;
        for (size_t i = 0; i < m_watches.size(); ++i) {
            SWatch& watch = m_watches[i];
            const KXCommands::CBaseComand* command = m_villagers[i]->GetCommand();
            // The cast gives null for no command as well as for a command that is not a pattern;
            // both count as not running.
            const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(command);
            const bool running = pattern != nullptr && pattern->GetPatternId() == watch.id;
            if (running && !watch.started) {
                watch.started = true;
                report += "started " + std::to_string(watch.id) + "\n";
            } else if (!running && watch.started && !watch.finished) {
                // Not running counts as finished only after a start was seen, so a villager that
                // has yet to take up its pattern is not mistaken for one that is done.
                watch.finished = true;
                report += "finished " + std::to_string(watch.id) + "\n";
            }
            allDone = allDone && watch.finished;
        }
        if (allDone) {
            // Money at the start minus money now: 100 falling to 95 gives 5. A gain during the run
            // would lower the figure.
            const int32_t paid = m_money - level.GetMoney();
            report += "paid " + std::to_string(paid) + "\n";
            m_villagers.clear();
            RequestQuit();
        }
    }
    double TimeOut() const override { return 240.0; }

private:
    // A watch only moves forward, from waiting to started to finished, so repeating the pattern
    // adds no further lines.
    struct SWatch {
        int32_t id;
        bool started = false;
        bool finished = false;
    };

    void Begin(CKXLevel& level)
    {
        m_villagers = ScreenTest::CollectVillagers(level);
        for (const int32_t id : {THINK_PLACE, TOILET_PLACE, WELL, WELL_TRASH, COFFE_MACHINE, RIVER_WATER_1,
                                 GAME_MACHINE, FOUNTAIN, STATUE_CAT, CUST_MARKET_WALK, CUST_MARKET_EXIT, CLOAKROOM}) {
            if (level.GetObjectByID(id) == nullptr) {
                report += "missing object " + std::to_string(id) + "\n";
            }
        }
        // The well starts clean, and the cloakroom, once built, is a building with a door.
        if (const auto litter = level.GetObjectByID(WELL_TRASH); litter != nullptr && litter->IsVisible()) {
            report += "the well's litter shows\n";
        }
        auto* cloakroom = dynamic_cast<KXObjects::CKXBuilding*>(level.FindObjectByID(CLOAKROOM));
        if (cloakroom != nullptr) {
            cloakroom->BeginConstruction(1.0f);
            cloakroom->UpdateStageView();
        }
        // The null test has to come first, because the other two use the pointer. An absent object
        // and one that is not a building both end here.
        if (cloakroom == nullptr || !cloakroom->IsActive() || !KXPatterns::GetDoorPoint(*cloakroom).has_value()) {
            report += "missing the cloakroom's door\n";
        }
        // One villager is needed for each of the three watches; the indexing and the resize below
        // rely on it.
        if (m_villagers.size() < 3) {
            report += "too few villagers\n";
            RequestQuit();
            return;
        }
        // Read before the patterns are assigned, so that the coffee's price falls within the
        // measured difference.
        m_money = level.GetMoney();
        // The cat and the two machines wait hidden until they are bought; using them needs them shown.
        for (const int32_t id : {STATUE_CAT, COFFE_MACHINE, GAME_MACHINE}) {
            if (const auto shown = level.GetObjectByID(id)) {
                shown->SetVisible(true);
            }
        }
        // The order decides who goes where: the first villager drinks coffee, the second watches
        // the cat, the third plays.
        m_watches = {{EPatternID::PATTERN_DRINK_COFFEE}, {EPatternID::PATTERN_WATCH_CAT},
                     {EPatternID::PATTERN_PLAY_ON_GAME_MACHINE}};
        for (size_t i = 0; i < m_watches.size(); ++i) {
            m_villagers[i]->AssignPatternById(m_watches[i].id, 0, false);
        }
        // Drops the villagers without a watch, so five become three. The list can only shrink
        // here, as fewer than three returned above.
        m_villagers.resize(m_watches.size());
    }

    bool m_begun = false;
    int32_t m_money = 0;
    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    std::vector<SWatch> m_watches;
};

TEST(LeisureGameTest, VillagersDrinkCoffeeWatchTheStatueAndPlayOnTheMachine)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CLeisureProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    const std::string& report = run.report;
    EXPECT_EQ(report.find("missing"), std::string::npos) << report;
    EXPECT_EQ(report.find("litter shows"), std::string::npos) << report;
    // These numbers must equal the pattern ids that Begin puts in the watches, since Step writes
    // those ids into the report.
    for (const int32_t id : {109, 149, 117}) {
        EXPECT_NE(report.find("started " + std::to_string(id) + "\n"), std::string::npos) << id << report;
        EXPECT_NE(report.find("finished " + std::to_string(id) + "\n"), std::string::npos) << id << report;
    }
    // The line break belongs to the match: without it, "paid 50" would pass too.
    EXPECT_NE(report.find("paid 5\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("timed out"), std::string::npos) << report;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
