// The program's own new game on the demo data set with a script of the test's own that allows the
// rain and starts it: the drops fall at their slant and splash, IS_RAINING is raised, the rivers
// ring with circles, a click on the river makes a circle with its splash, after twenty seconds of
// rain the thunder sounds, flashes and shakes the map, the villagers' fun falls faster than in dry
// weather, and once the rainy period is over it is dry again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "game/world/decor/DecorObjects.h"
#include "game/world/decor/KXRain.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/level/SoundID.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushMouse;

constexpr const char* kScript = "<level><script>"
                                "<block offset=\"10\">"
                                "<trigger on=\"ALLOW_RAIN\"/>"
                                "<trigger on=\"RAIN_START\"/>"
                                "</block>"
                                "</script></level>";

// A point on the second stretch of river, in map pixels.
constexpr int32_t kRiverX = 1800;
constexpr int32_t kRiverY = 1333;

float AverageFun(CKXLevel& level)
{
    float sum = 0.0f;
    int count = 0;
    for (const auto& villager : ScreenTest::CollectVillagers(level)) {
        sum += villager->GetNeed(EUnitNeed::FUN);
        ++count;
    }
    return count > 0 ? sum / static_cast<float>(count) : 0.0f;
}

class CRainProbe final : public ScreenTest::CScriptedClockProbe {
protected:
    void Step(CKXLevel& level) override
    {
        CKXRain& rain = level.GetRain();
        const float now = level.GetGameTime();
        if (m_frame == 0) {
            ScreenTest::HoldDecisionMaker(level);
            m_dryFun = AverageFun(level);
            m_dryStart = now;
            level.SetCameraPosition(1300.0f, 900.0f);
        }
        if (!m_rained && rain.IsRaining()) {
            m_rained = true;
            m_rainStart = now;
            m_dryDrain = (m_dryFun - AverageFun(level)) / (now - m_dryStart);
            m_rainFun = AverageFun(level);
        }
        if (!m_rained) {
            return;
        }
        const float rained = now - m_rainStart;
        if (!m_seenRain && rained >= 3.0f) {
            m_seenRain = true;
            int falling = 0;
            int splashing = 0;
            for (const CKXRain::CDrop& drop : rain.GetDrops()) {
                falling += drop.state == CKXRain::CDrop::STATE_FALLING;
                splashing += drop.state == CKXRain::CDrop::STATE_SPLASHING;
            }
            report << "drops falling " << (falling > 0) << " splashing " << (splashing > 0) << " slant "
                   << (std::fabs(rain.GetDirectionX() + 0.258819f) < 1e-4f) << "\n";
            report << "raining flag " << static_cast<int>(level.GetEventFlag(ELevelEvent::IS_RAINING)) << "\n";
            size_t circles = 0;
            for (const int32_t id : {RIVER_WATER_1, RIVER_WATER_2, RIVER_WATER_3}) {
                if (auto* river = dynamic_cast<KXObjects::CKXRiverWater*>(level.FindObjectByID(id))) {
                    circles += river->GetCircles().empty() ? 0 : 1;
                }
            }
            report << "rivers with circles " << circles << "\n";
            m_rainDrain = (m_rainFun - AverageFun(level)) / rained;
            report << "fun falls faster " << (m_rainDrain > m_dryDrain * 1.5f) << "\n";
            const Ostrel::Geometry::CPoint point = level.MapToScreen(kRiverX, kRiverY);
            PushMouse(SDL_MOUSEMOTION, point.x, point.y);
            PushMouse(SDL_MOUSEBUTTONDOWN, point.x, point.y);
            PushMouse(SDL_MOUSEBUTTONUP, point.x, point.y);
            m_clickAt = now;
        }
        if (m_seenRain && !m_seenClick && now - m_clickAt > 1.5f) {
            m_seenClick = true;
            auto* river = dynamic_cast<KXObjects::CKXRiverWater*>(level.FindObjectByID(RIVER_WATER_2));
            bool near = false;
            if (river != nullptr) {
                for (const uint32_t handle : river->GetCircles()) {
                    if (auto* effect = level.GetGlintManager().FindEffect(handle)) {
                        const Ostrel::Geometry::CPoint at = effect->anchor.GetPoint();
                        near = near || (std::abs(at.x - kRiverX) < 8 && std::abs(at.y - kRiverY) < 8);
                    }
                }
            }
            report << "click circle " << near << " splash " << m_sawSplash << "\n";
        }
        KXData::CKXData* data = level.GetData();
        m_sawSplash = m_sawSplash || (data != nullptr && data->IsSoundPlaying(KXData::RIVER_WATER_CLICK_SPLASH));
        if (rain.GetThunderCurve() != nullptr && !m_seenThunder) {
            m_seenThunder = true;
            report << "thunder after twenty " << (rained > 19.5f && rained < 21.5f) << " flash "
                   << rain.GetFlashValue() << "\n";
        }
        if (m_seenThunder && !m_seenShake && rain.GetThunderCurve() != nullptr) {
            const SRenderOffset& offset = level.GetRenderOffset();
            if (offset.x != 0.0f || offset.y != 0.0f) {
                m_seenShake = true;
                report << "shakes within " << (std::fabs(offset.x) <= 10.0f && std::fabs(offset.y) <= 10.0f) << "\n";
            }
        }
        // The update that ends the rain still raises the flag; the next one clears it.
        if (m_dryAt >= 0.0f && now > m_dryAt) {
            report << "dry again " << (m_dryAt - m_rainStart >= 24.0f && m_dryAt - m_rainStart <= 30.5f) << " flag "
                   << static_cast<int>(level.GetEventFlag(ELevelEvent::IS_RAINING)) << "\n";
            Finish();
        } else if (m_seenThunder && m_dryAt < 0.0f && !rain.IsRaining()) {
            m_dryAt = now;
        }
    }
    double TimeOut() const override { return 400.0; }

private:
    bool m_rained = false;
    bool m_seenRain = false;
    bool m_seenClick = false;
    bool m_seenThunder = false;
    bool m_seenShake = false;
    bool m_sawSplash = false;
    float m_dryFun = 0.0f;
    float m_dryStart = 0.0f;
    float m_dryDrain = 0.0f;
    float m_rainFun = 0.0f;
    float m_rainStart = 0.0f;
    float m_rainDrain = 0.0f;
    float m_clickAt = 0.0f;
    float m_dryAt = -1.0f;
};

TEST(RainRiverRunTest, TheScriptsRainFallsRingsTheRiversThundersAndEnds)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.folder.xml", folder / "Settings.xml");
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kScript));
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CRainProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "drops falling 1 splashing 1 slant 1\n"
                          "raining flag 1\n"
                          "rivers with circles 3\n"
                          "fun falls faster 1\n"
                          "click circle 1 splash 1\n"
                          "thunder after twenty 1 flash 1\n"
                          "shakes within 1\n"
                          "dry again 1 flag 0\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
