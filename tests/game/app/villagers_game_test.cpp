// The program's own new game on the demo data set, headless under SDL's offscreen driver: the three
// villagers are drawn every frame as paper dolls from the demo sprite file (every layer looked up
// by name must exist), their needs drain on fast defines, their heads wander, and one pushed below
// a hundredth of health dies and is drawn no more.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/VillagerLooks.h"
#include "tests/engine/app/app_test_support.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CKXUnitRender;

class CVillagerProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        if (game == nullptr && m_killed && GetEngine() != nullptr) {
            // The dead villager's announcement holds the desktop; the level goes on below it.
            game = dynamic_cast<CKXGamePart*>(GetEngine()->GetPart(PART_SLOT_GAME));
        }
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level != nullptr && !m_done) {
            Step(*level);
        }
        if (time > 120.0) {
            report += "timed out\n";
            RequestQuit();
        }
    }

    void Step(CKXLevel& level)
    {
        if (m_villagers.empty()) {
            for (Ostrel::ref_ptr<KXObjects::IGameObject> unit = level.GetUnitsList()->GetFirst(); unit != nullptr;
                 unit = level.GetUnitsList()->GetNext()) {
                if (auto* villager = dynamic_cast<CKXUnit*>(unit.get())) {
                    m_villagers.emplace_back(villager);
                    m_traces.emplace_back();
                    villager->GetRender()->SetTrace(&m_traces.back());
                }
            }
            // The level ran behind the opening talk, and the decision maker may have sent the
            // villagers off: they are watched idle, where they look around.
            ScreenTest::HoldDecisionMaker(level);
            for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
                villager->CancelCommand();
            }
            // A fast clock for the needs: full in twenty seconds.
            CDef::Get(KXDef::NEEDS_HUNGRY_FULL_IN_SEC).floatValue = 20.0f;
            CDef::Get(KXDef::NEEDS_FUN_FULL_SEC).floatValue = 20.0f;
            report += "villagers " + std::to_string(m_villagers.size()) + "\n";
            m_startTime = level.GetGameTime();
            for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
                m_startHunger.push_back(villager->GetNeed(EUnitNeed::HUNGRY));
            }
            return;
        }
        ++m_frames;
        for (size_t index = 0; index < m_villagers.size(); ++index) {
            const CKXUnit& villager = *m_villagers[index];
            m_lookAngles[index].insert(static_cast<int>(std::lround(villager.GetLookAngle() * 100.0f)));
            for (const CKXUnitRender::SLayerDraw& layer : m_traces[index]) {
                m_drawn[index].insert(layer.sprite.substr(0, layer.sprite.find('_', layer.sprite.find('_') + 1)));
            }
            if (m_frames > m_deathFrame && index == 0) {
                // On the map, by where it is drawn: the announcement's portrait draws through the
                // same render, at the dialog's own coordinates.
                const auto at = villager.GetPosition();
                const Ostrel::Geometry::CPoint screen =
                    level.MapToScreen(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
                const bool onMap = std::any_of(m_traces[index].begin(), m_traces[index].end(), [&](const auto& draw) {
                    return std::abs(draw.x - static_cast<float>(screen.x)) < 150.0f &&
                           std::abs(draw.y - static_cast<float>(screen.y)) < 150.0f;
                });
                m_drawnAfterDeath += onMap ? 1 : 0;
            }
            m_traces[index].clear();
        }
        // Watched alive by game time, which the frames cover unevenly (a look-around turn comes
        // every 0.5 to 2.5 s), then for some frames after the death, whose announcement may pause
        // the level.
        if (!m_killed && level.GetGameTime() - m_startTime >= kWatchedAliveFor) {
            // The first one fails in health: it dies on its next update.
            m_villagers[0]->SetNeed(EUnitNeed::HEALTH, 0.0f);
            m_villagers[0]->SetShownNeed(EUnitNeed::HEALTH, 0.005f);
            m_deathFrame = m_frames + 1;
            m_killed = true;
        }
        if (m_frames == m_deathFrame + kFramesAfterDeath) {
            Describe();
            m_done = true;
            for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
                villager->GetRender()->SetTrace(nullptr);
            }
            m_villagers.clear();
            RequestQuit();
        }
    }

    void Describe()
    {
        for (size_t index = 0; index < m_villagers.size(); ++index) {
            const CKXUnit& villager = *m_villagers[index];
            report += "villager " + std::to_string(villager.GetId()) + ":";
            for (const std::string& layer : m_drawn[index]) {
                report += " " + layer;
            }
            report += "\n";
            report += "  hunger " +
                      std::string(villager.GetNeed(EUnitNeed::HUNGRY) < m_startHunger[index] - 0.05f ? "drained" : "kept") +
                      ", look angles " + (m_lookAngles[index].size() > 3 ? "many" : "few") + ", activity " +
                      std::to_string(villager.GetActivity()) + "\n";
        }
        report += "drawn after death " + std::to_string(m_drawnAfterDeath) + "\n";
    }

    std::string report;

private:
    static constexpr float kWatchedAliveFor = 5.0f;
    static constexpr int kFramesAfterDeath = 40;

    bool m_done = false;
    float m_startTime = 0.0f;
    int m_frames = 0;
    int m_deathFrame = 1 << 30;
    bool m_killed = false;
    int m_drawnAfterDeath = 0;
    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    std::vector<float> m_startHunger;
    // A trace per villager; reserved so that the addresses stay.
    std::vector<std::vector<CKXUnitRender::SLayerDraw>> m_traces = [] {
        std::vector<std::vector<CKXUnitRender::SLayerDraw>> traces;
        traces.reserve(16);
        return traces;
    }();
    std::map<size_t, std::set<int>> m_lookAngles;
    std::map<size_t, std::set<std::string>> m_drawn;
};

TEST(VillagersGameTest, TheNewGamesVillagersLiveAndAreDrawnAsPaperDolls)
{
    const auto& [code, log, report] = ScreenTest::RunLevelProbe<CVillagerProbe>();
    EXPECT_EQ(code, 0) << log;
    EXPECT_NE(report.find("villagers 3\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("timed out"), std::string::npos) << report;
    // Shadow, body, trousers, shirt, head and hair of each sex, from the demo sprite file.
    EXPECT_NE(report.find("villager 5001: female_body female_hair female_head female_pants female_shirt unit_shadow\n"
                          "  hunger drained, look angles many, activity 8\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("villager 5002: female_body female_hair female_head female_pants female_shirt unit_shadow\n"
                          "  hunger drained, look angles many, activity 0\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("villager 5003: male_body male_hair male_head male_pants male_shirt unit_shadow\n"
                          "  hunger drained, look angles many, activity 0\n"),
              std::string::npos)
        << report;
    EXPECT_NE(report.find("drawn after death 0\n"), std::string::npos) << report;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
