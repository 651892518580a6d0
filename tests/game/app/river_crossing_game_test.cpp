// The program's own new game on the demo data set, headless: each villager the new game made is
// given a move to the river's far bank. The paths arrive as telegram 61 from the next level update
// on, and the villagers walk over the bridge, never into a blocked cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

using Ostrel::Geometry::CVector2;

// The demo map's layer "Block" draws the river between x 2830 and 3000, so that x 2900 lies in it
// on every row but the bridge's; east of 3000 is the far bank.
constexpr float kRiverMiddle = 2900.0f;
constexpr float kRiverEast = 3000.0f;
constexpr float kBridgeTop = 960.0f;
constexpr float kBridgeBottom = 1040.0f;

// What one villager's move went through, as the move reports it.
struct SMoveWatch {
    const int* updates = nullptr;
    int askedAt = -1;
    int arrivedAt = -1;
    bool ended = false;
};

// The move command itself, noting the update in which it asked for its path and the one in which
// the answer to that request (telegram 61) reached it.
class CWatchedMove final : public KXCommands::MoveCmd {
public:
    CWatchedMove(const CGameObjectTarget& target, SMoveWatch& watch) : MoveCmd(target, false), m_watch(watch) {}
    ~CWatchedMove() override { m_watch.ended = true; }

    void Start() override
    {
        MoveCmd::Start();
        m_watch.askedAt = *m_watch.updates;
    }
    bool OnTelegram(KXObjects::CTelegram* telegram) override
    {
        const bool handled = MoveCmd::OnTelegram(telegram);
        if (HasArrived() && m_watch.arrivedAt < 0) {
            m_watch.arrivedAt = *m_watch.updates;
        }
        return handled;
    }

private:
    SMoveWatch& m_watch;
};

// More than a pixel inside a blocked cell: the search cuts corners between free cells, so a walker
// may graze the corner of a blocked one.
bool IsInsideBlocked(const CBitMask2D& walk, CVector2 at)
{
    for (const float dx : {-1.0f, 1.0f}) {
        for (const float dy : {-1.0f, 1.0f}) {
            if (!walk.IsBlocked(static_cast<int>(at.x + dx) / 16, static_cast<int>(at.y + dy) / 16)) {
                return false;
            }
        }
    }
    return true;
}

struct SCrossing {
    Ostrel::ref_ptr<CKXUnit> villager;
    std::unique_ptr<SMoveWatch> watch;
    std::string blockedAt;
    bool crossed = false;
    bool crossedOffTheBridge = false;
};

class CCrossingProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    double TimeOut() const override { return 240.0; }
    void OnTimeOut() override { Describe(); }

    void Step(CKXLevel& level) override
    {
        ++m_updates;
        if (!m_started) {
            m_started = true;
            GiveMoves(level);
            return;
        }
        const CBitMask2D* walk = level.GetWalkGrid();
        for (SCrossing& crossing : m_crossings) {
            const CVector2 at = crossing.villager->GetPosition();
            if (IsInsideBlocked(*walk, at) && crossing.blockedAt.empty()) {
                crossing.blockedAt = std::to_string(at.x) + "," + std::to_string(at.y);
            }
            if (!crossing.crossed && at.x > kRiverMiddle) {
                crossing.crossed = true;
                crossing.crossedOffTheBridge = at.y < kBridgeTop || at.y > kBridgeBottom;
            }
        }
        if (std::all_of(m_crossings.begin(), m_crossings.end(), [](const SCrossing& c) { return c.watch->ended; })) {
            Describe();
            RequestQuit();
        }
    }

private:
    // Every villager of the new game, each to its own point of the far bank.
    void GiveMoves(CKXLevel& level)
    {
        CKXUnitsList& units = *level.GetUnitsList();
        for (Ostrel::ref_ptr<KXObjects::IGameObject> unit = units.GetFirst(); unit != nullptr; unit = units.GetNext()) {
            const Ostrel::ref_ptr<CKXUnit> villager(dynamic_cast<CKXUnit*>(unit.get()));
            if (villager == nullptr) {
                continue;
            }
            SCrossing crossing;
            crossing.villager = villager;
            crossing.watch = std::make_unique<SMoveWatch>();
            crossing.watch->updates = &m_updates;
            // Eight times a villager's pace: the way is the same, the run shorter.
            villager->SetSpeeds(400.0f, 800.0f, 40.0f);
            // Only a villager that is shown walks its route; the new game's may not show yet.
            villager->SetVisible(true);
            auto* pattern = new KXPatterns::CBasePattern(0);
            const float y = 1700.0f + 60.0f * static_cast<float>(m_crossings.size());
            pattern->AddCommand(new CWatchedMove(CGameObjectTarget(3030.0f, y), *crossing.watch));
            villager->SetCommand(pattern);
            report += "villager at " + std::to_string(static_cast<int>(villager->GetPosition().x)) + "," +
                      std::to_string(static_cast<int>(villager->GetPosition().y)) + "\n";
            m_crossings.push_back(std::move(crossing));
        }
    }

    void Describe()
    {
        for (const SCrossing& crossing : m_crossings) {
            const SMoveWatch& watch = *crossing.watch;
            const CVector2 at = crossing.villager->GetPosition();
            report += "crossing: ";
            report += watch.arrivedAt < 0          ? "no answer"
                      : watch.arrivedAt > watch.askedAt ? "answer later"
                                                        : "answer at once";
            report += at.x > kRiverEast ? ", on the far bank" : ", short of the far bank";
            report += crossing.crossedOffTheBridge ? ", off the bridge" : "";
            report += crossing.blockedAt.empty() ? "" : ", into a blocked cell at " + crossing.blockedAt;
            report += " at " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)) + "\n";
        }
    }

    std::vector<SCrossing> m_crossings;
    int m_updates = 0;
    bool m_started = false;
};

TEST(RiverCrossingGameTest, TheVillagersOfANewGameCrossTheDemoRiverOverItsBridge)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CCrossingProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    const std::string& report = run.report;
    EXPECT_EQ(report.find("timed out"), std::string::npos) << report;
    const size_t villagers = ScreenTest::CountOf(report, "villager at ");
    EXPECT_GE(villagers, 1u) << report;
    EXPECT_EQ(ScreenTest::CountOf(report, "crossing: answer later, on the far bank at"), villagers) << report;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
