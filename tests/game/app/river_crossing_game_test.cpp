// The program's own new game on the demo data set, headless: walkers at the villagers' start points
// are told to move to the river's far bank. Their paths arrive as telegram 61 from the next level
// update on, and they walk over the bridge, never into a blocked cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/MovementCommands.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/BitMask2D.h"
#include "game/world/units/KXBaseUnit.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::Geometry::CVector2;

// The demo map's layer "Block" draws the river between x 2830 and 3000, so that x 2900 lies in it
// on every row but the bridge's; east of 3000 is the far bank.
constexpr float kRiverMiddle = 2900.0f;
constexpr float kRiverEast = 3000.0f;
constexpr float kBridgeTop = 960.0f;
constexpr float kBridgeBottom = 1040.0f;

// A unit that notes when the answer to the request it waits for arrives.
class CCrossingWalker final : public KXObjects::CKXBaseUnit {
public:
    explicit CCrossingWalker(CKXLevel* level) : KXObjects::CKXBaseUnit(level) {}
    bool HandleTelegram(KXObjects::CTelegram* telegram) override
    {
        const Ostrel::ref_ptr<KXObjects::CUserData> payload = telegram->GetUserData();
        if (telegram->GetId() == KXObjects::ETelegramID::PATH_FOUND && payload != nullptr &&
            payload->GetKind() == KXObjects::CUserData::kInt && payload->GetInt() == GetPathRequest() &&
            arrivedAt < 0) {
            arrivedAt = *updates;
        }
        return KXObjects::CKXBaseUnit::HandleTelegram(telegram);
    }

    int askedAt = 0;
    int arrivedAt = -1;
    const int* updates = nullptr;
    std::string blockedAt;
    bool crossedOffTheBridge = false;
    bool crossed = false;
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

class CCrossingProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level != nullptr) {
            Step(*level);
        }
        if (time > 240.0) {
            report += "timed out\n";
            Describe();
            RequestQuit();
        }
    }

    void Step(CKXLevel& level)
    {
        ++m_updates;
        if (m_walkers.empty()) {
            const std::vector<CVector2> starts = {{1500, 1000}, {1560, 1020}, {1620, 1000}};
            for (size_t i = 0; i < starts.size(); ++i) {
                Ostrel::ref_ptr<CCrossingWalker> walker(new CCrossingWalker(&level));
                walker->Init(&level, nullptr, 5950 + static_cast<int32_t>(i));
                walker->PlaceAt(starts[i]);
                // Eight times a villager's pace: the way is the same, the run shorter.
                walker->SetSpeeds(400.0f, 800.0f, 40.0f);
                walker->SetVisible(true);
                level.AddObject(walker);
                walker->updates = &m_updates;
                walker->askedAt = m_updates;
                auto* pattern = new KXPatterns::CBasePattern(0);
                pattern->AddCommand(new KXCommands::MoveCmd(
                    CGameObjectTarget(3030.0f, 1700.0f + 60.0f * static_cast<float>(i)), false));
                walker->SetCommand(pattern);
                m_walkers.push_back(walker);
            }
            return;
        }
        const CBitMask2D* walk = level.GetWalkGrid();
        for (const Ostrel::ref_ptr<CCrossingWalker>& walker : m_walkers) {
            const CVector2 at = walker->GetPosition();
            if (IsInsideBlocked(*walk, at) && walker->blockedAt.empty()) {
                walker->blockedAt = std::to_string(at.x) + "," + std::to_string(at.y);
            }
            if (!walker->crossed && at.x > kRiverMiddle) {
                walker->crossed = true;
                walker->crossedOffTheBridge = at.y < kBridgeTop || at.y > kBridgeBottom;
            }
        }
        const bool done = std::all_of(m_walkers.begin(), m_walkers.end(),
                                      [](const Ostrel::ref_ptr<CCrossingWalker>& walker) { return walker->IsIdle(); });
        if (done) {
            Describe();
            RequestQuit();
        }
    }

    void Describe()
    {
        for (const Ostrel::ref_ptr<CCrossingWalker>& walker : m_walkers) {
            const CVector2 at = walker->GetPosition();
            report += "walker: ";
            report += walker->arrivedAt < 0 ? "no answer" : walker->arrivedAt > walker->askedAt ? "answer later" : "answer at once";
            report += at.x > kRiverEast ? ", on the far bank" : ", short of the far bank";
            report += walker->crossedOffTheBridge ? ", off the bridge" : "";
            report += walker->blockedAt.empty() ? "" : ", into a blocked cell at " + walker->blockedAt;
            report += " at " + std::to_string(static_cast<int>(at.x)) + "," + std::to_string(static_cast<int>(at.y)) + "\n";
        }
    }

    std::string report;

private:
    std::vector<Ostrel::ref_ptr<CCrossingWalker>> m_walkers;
    int m_updates = 0;
};

TEST(RiverCrossingGameTest, WalkersOfANewGameCrossTheDemoRiverOverItsBridge)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.folder.xml", folder / "Settings.xml");
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {});
    const int code = ScreenTest::RunNewGameInChild<CCrossingProbe>(folder, [&](CCrossingProbe& application) {
        OstrelTest::WriteBytes(folder / "crossing.txt", OstrelTest::Bytes(application.report));
    });
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    const std::string report = fs::exists(folder / "crossing.txt") ? OstrelTest::ReadText(folder / "crossing.txt") : "none";
    EXPECT_EQ(report.find("timed out"), std::string::npos) << report;
    size_t crossed = 0;
    for (size_t at = report.find("walker: answer later, on the far bank at"); at != std::string::npos;
         at = report.find("walker: answer later, on the far bank at", at + 1)) {
        ++crossed;
    }
    EXPECT_EQ(crossed, 3u) << report;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
