// The program's own new game on the demo data set with a script of the test's own that allows the
// rain and starts it: the drops fall at their slant and splash, IS_RAINING is raised, the rivers
// ring with circles, a click on the river makes a circle with its splash, after twenty seconds of
// rain the thunder sounds, flashes and shakes the map, the villagers' fun falls faster than in dry
// weather. Ctrl+S in the rain before the thunder and a quit: a second start's Continue brings back
// the weather's period, state and thunder countdown, and there, after twenty seconds of rain in
// all, the thunder sounds, flashes and shakes the map, and once the rainy period is over it is dry
// again.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <sstream>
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

using OstrelTest::PushKey;
using OstrelTest::PushMouse;

constexpr const char* kRainRiverScript = "<level><script>"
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

// The weather a save keeps: the state and its period on one line, the time into the period and the
// thunder countdown on the next.
std::string WeatherSummary(CKXLevel& level)
{
    const CKXRain& rain = level.GetRain();
    std::ostringstream text;
    text << "state " << rain.GetState() << " period " << rain.GetTimer().period << "\n"
         << "time " << rain.GetTimer().time << " thunder in " << rain.GetThunderCountdown() << "\n";
    return text.str();
}

// Plays the new game up to the save and the quit; made for the continued game, it waits there for
// the thunder and the dry weather.
class CRainProbe : public ScreenTest::CScriptedClockProbe {
public:
    explicit CRainProbe(bool continued = false) : m_continued(continued) {}

protected:
    void Step(CKXLevel& level) override
    {
        CKXRain& rain = level.GetRain();
        const float now = level.GetGameTime();
        if (m_continued) {
            Continued(level, rain);
            return;
        }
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
        if (m_seenClick && !m_saved && rained >= 8.0f) {
            m_saved = true;
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
            m_saveFrame = m_frame;
        } else if (m_saved && m_frame == m_saveFrame + 1) {
            PushKey(SDL_KEYUP, SDL_SCANCODE_S);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            // The quit saves once more as it leaves.
            OstrelTest::WriteBytes(fs::current_path() / "saved.txt", OstrelTest::Bytes(WeatherSummary(level)));
            Finish();
        }
        KXData::CKXData* data = level.GetData();
        m_sawSplash = m_sawSplash || (data != nullptr && data->IsSoundPlaying(KXData::RIVER_WATER_CLICK_SPLASH));
    }

    // The continued game: the weather as saved, then the thunder twenty seconds into the rain,
    // its shake, and the dry weather after the period.
    void Continued(CKXLevel& level, CKXRain& rain)
    {
        const float rained = rain.GetTimer().time;
        if (m_frame == 0) {
            report << WeatherSummary(level);
            m_period = rain.GetTimer().period;
        }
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
        if (m_dryFrame >= 0 && m_frame > m_dryFrame) {
            report << "dry again " << (m_period >= 24.0f && m_period <= 30.5f) << " flag "
                   << static_cast<int>(level.GetEventFlag(ELevelEvent::IS_RAINING)) << "\n";
            Finish();
        } else if (m_seenThunder && m_dryFrame < 0 && !rain.IsRaining()) {
            m_dryFrame = m_frame;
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
    const bool m_continued;
    bool m_saved = false;
    int m_saveFrame = 0;
    int m_dryFrame = -1;
    float m_period = 0.0f;
    float m_dryFun = 0.0f;
    float m_dryStart = 0.0f;
    float m_dryDrain = 0.0f;
    float m_rainFun = 0.0f;
    float m_rainStart = 0.0f;
    float m_rainDrain = 0.0f;
    float m_clickAt = 0.0f;
};

// The rain probe on the continued game.
class CContinuedRainProbe final : public CRainProbe {
public:
    CContinuedRainProbe() : CRainProbe(true) {}
};

float NumberAfter(const std::string& text, const std::string& label)
{
    const size_t at = text.find(label);
    return at == std::string::npos ? -1.0e6f : std::stof(text.substr(at + label.size()));
}

TEST(RainRiverRunTest, TheScriptsRainFallsRingsTheRiversThundersAndEnds)
{
    const OstrelTest::CScratchFolder folder;
    ScreenTest::UseFolderSettingsWithKeys(folder);
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data", folder / "data", {"xml"});
    ScreenTest::LinkEntries(ScreenTest::DemoFolder() / "data" / "xml", folder / "data" / "xml", {"tasks.xml"});
    OstrelTest::WriteBytes(folder / "data" / "xml" / "tasks.xml", OstrelTest::Bytes(kRainRiverScript));
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbeIn<CRainProbe>(folder);
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "drops falling 1 splashing 1 slant 1\n"
                          "raining flag 1\n"
                          "rivers with circles 3\n"
                          "fun falls faster 1\n"
                          "click circle 1 splash 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;

    ASSERT_TRUE(fs::exists(folder / "saved.txt")) << run.log;
    const std::string saved = OstrelTest::ReadText(folder / "saved.txt");
    EXPECT_EQ(saved.rfind("state 1 ", 0), 0u) << saved;
    const ScreenTest::SProbeRun continued =
        ScreenTest::RunFromMenuProbeIn<CContinuedRainProbe>(folder, SCREEN_STATE_CONTINUE);
    EXPECT_EQ(continued.code, 0) << continued.log;
    const size_t summaryEnd = continued.report.find('\n', continued.report.find("thunder in "));
    ASSERT_NE(summaryEnd, std::string::npos) << continued.report << continued.log;
    EXPECT_EQ(continued.report.substr(0, continued.report.find('\n')), saved.substr(0, saved.find('\n')))
        << continued.log;
    // The last steps of the quitting frame and the continued game's first one move the clocks on
    // by a step or two of the scripted second.
    EXPECT_NEAR(NumberAfter(continued.report, "time "), NumberAfter(saved, "time "), 2.1f) << continued.report << saved;
    EXPECT_NEAR(NumberAfter(continued.report, "thunder in "), NumberAfter(saved, "thunder in "), 2.1f)
        << continued.report << saved;
    EXPECT_EQ(continued.report.substr(summaryEnd + 1), "thunder after twenty 1 flash 1\n"
                                                       "shakes within 1\n"
                                                       "dry again 1 flag 0\n")
        << continued.log;
    EXPECT_EQ(continued.log.find("EXCEPTION"), std::string::npos) << continued.log;
}

} // namespace
