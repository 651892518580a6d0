// The program's own new game on the demo data set, headless: walkers ask the level for paths across
// the map built from its layer "Block"; the answers arrive as telegram 61 from the next level update
// on, each route keeps to walkable ground, and a rebuild of the walk grid in the middle of a search
// still delivers to its requester.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/AStarThread.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/LinearVehicle.h"
#include "tests/game/app/LevelProbeRun.h"

namespace {

using Ostrel::Geometry::CPoint;

// A unit that notes when the answer to the request it waits for arrives.
class CProbeWalker final : public KXObjects::CKXBaseUnit {
public:
    explicit CProbeWalker(CKXLevel* level) : KXObjects::CKXBaseUnit(level) {}
    // The answer is recorded first and the telegram then always goes on to the base unit, so the
    // walker still behaves like an ordinary unit.
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        const Ostrel::ref_ptr<KXObjects::CUserData> payload = telegram->GetUserData();
        // The payload carries a request number, so an answer to some other request leaves this
        // walker's record untouched.
        if (telegram->GetId() == KXObjects::ETelegramID::PATH_FOUND && payload != nullptr &&
            payload->GetInt() == GetPathRequest()) {
            arrivedAt = *updates;
            for (const Ostrel::Geometry::CVector2& point : GetVehicle()->path.points) {
                route.push_back({static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)});
            }
        } else if (telegram->GetId() == KXObjects::ETelegramID::PATH_NOT_FOUND) {
            arrivedAt = -2;
        }
        return KXObjects::CKXBaseUnit::HandleTelegram(telegram);
    }

    int askedAt = 0;
    // Holds -1 while waiting and -2 after a failed search, otherwise the update number at which
    // the path came.
    int arrivedAt = -1;
    // Points at the probe's own counter; it must be set before an answer can arrive, since the
    // handler dereferences it unchecked.
    const int* updates = nullptr;
    std::vector<CPoint> route;
};

// Once the game screen runs, sets walkers off from the villagers' start across the map, rebuilds
// the walk grid while the first search is under way, and writes what arrived.
class CPathProbe final : public ScreenTest::CLevelProbe {
protected:
    // The first call sends out the walkers, later calls wait for a search to interrupt once, and
    // the call that finds every walker answered writes the report and quits.
    void Step(CKXLevel& level) override
    {
        ++m_updates;
        CAStarThread& queue = *level.GetPathRequests();
        if (m_walkers.empty()) {
            const std::vector<std::pair<float, float>> destinations = {
                {200, 1900}, {2700, 1900}, {2750, 400}, {300, 600}, {1300, 1950}, {2300, 1300}};
            for (const auto& [x, y] : destinations) {
                Ostrel::ref_ptr<CProbeWalker> walker(new CProbeWalker(&level));
                // The size is read before the walker is appended, so the six ids run from 5900 to
                // 5905 without a clash.
                walker->Init(&level, nullptr, 5900 + static_cast<int32_t>(m_walkers.size()));
                walker->PlaceAt({1500, 1000});
                level.AddObject(walker);
                walker->updates = &m_updates;
                walker->askedAt = m_updates;
                // The handler compares payloads with the number stored here, so it has to be in
                // place before the answer is delivered.
                walker->SetPathRequest(level.FindPathAsync(walker, 0, x, y));
                m_walkers.push_back(walker);
            }
            return;
        }
        if (!m_rebuilt && queue.GetCurrent() != nullptr) {
            m_rebuilt = true;
            // The id is noted before the rebuild so that the queue's current search can be
            // compared with it afterwards.
            m_rebuiltFor = queue.GetCurrent()->id;
            level.RebuildWalkGrid();
            report += std::string("rebuild keeps the search: ") +
                      (queue.GetCurrent() != nullptr && queue.GetCurrent()->id == m_rebuiltFor ? "yes" : "no") + "\n";
        }
        // A failed search counts as answered too, so it ends the run with a "no path" line instead
        // of leaving it waiting.
        const bool done = std::all_of(m_walkers.begin(), m_walkers.end(),
                                      [](const Ostrel::ref_ptr<CProbeWalker>& walker) { return walker->arrivedAt != -1; });
        if (done) {
            Describe(level);
            RequestQuit();
        }
    }

    // Routes are checked against the grid as it stands at the end, which is the rebuilt one if a
    // search was interrupted.
    void Describe(CKXLevel& level)
    {
        const CBitMask2D* walk = level.GetWalkGrid();
        CAStarPathFinder& finder = *level.GetPathRequests()->GetPathFinder();
        report += "blocked " + std::to_string(walk->CountBlocked()) + "\n";
        for (const Ostrel::ref_ptr<CProbeWalker>& walker : m_walkers) {
            report += "walker " + std::to_string(walker->GetPathRequest()) + ": ";
            if (walker->arrivedAt < 0) {
                report += "no path\n";
                continue;
            }
            // Asked at update 1 and answered at 2 gives "later"; answered at 1 gives "same
            // update", which the test rejects.
            report += walker->arrivedAt > walker->askedAt ? "later" : "same update";
            if (walker->GetPathRequest() == m_rebuiltFor) {
                report += ", searched across the rebuild";
            }
            // Without the size check an empty or single-point route would pass, because the loop
            // below would have no leg to test.
            bool walkable = walker->route.size() >= 2;
            for (size_t leg = 0; leg + 1 < walker->route.size(); ++leg) {
                // A grid cell spans 16 map units, so the start at (1500, 1000) falls in cell (93,
                // 62).
                const CPoint a{walker->route[leg].x / 16, walker->route[leg].y / 16};
                const CPoint b{walker->route[leg + 1].x / 16, walker->route[leg + 1].y / 16};
                // The longer axis sets the step count: from cell (93, 62) to (90, 60) it is 3. Two
                // points in one cell give 0, which is raised to 1 for the call below.
                const int32_t steps = std::max(std::abs(a.x - b.x), std::abs(a.y - b.y));
                walkable = walkable && !walk->IsBlocked(a.x, a.y) && !walk->IsBlocked(b.x, b.y) &&
                           finder.IsStraightWalkable(a, b, std::max(steps, 1));
            }
            report += walkable ? ", on walkable ground\n" : ", crossing blocked cells\n";
        }
    }

private:
    std::vector<Ostrel::ref_ptr<CProbeWalker>> m_walkers;
    int m_updates = 0;
    bool m_rebuilt = false;
    int32_t m_rebuiltFor = 0;
};

TEST(PathRequestsGameTest, WalkersOfANewGameGetTheirPathsAcrossTheDemoMap)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CPathProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    const std::string& report = run.report;
    EXPECT_NE(report.find("rebuild keeps the search: yes\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("timed out"), std::string::npos) << report;
    EXPECT_EQ(report.find("no path"), std::string::npos) << report;
    EXPECT_EQ(report.find("same update"), std::string::npos) << report;
    EXPECT_EQ(report.find("crossing"), std::string::npos) << report;
    // The comma joins both phrases into one walker's line, so the very request that was
    // interrupted must have ended in a good route.
    EXPECT_NE(report.find(", searched across the rebuild, on walkable ground\n"), std::string::npos) << report;
    // One for each destination; the checks for absent phrases alone would also pass on a report
    // that lacks walkers.
    EXPECT_EQ(ScreenTest::CountOf(report, "on walkable ground"), 6u) << report;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
