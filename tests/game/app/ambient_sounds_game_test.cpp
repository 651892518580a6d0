// The program's own new game on the demo data set, headless, with the real sound driver over SDL's
// silent output and the demo sample bank: the well's ambient source plays its water while the
// camera is near it, and as the camera scrolls away the sound fades and pans until it stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/AmbientSounds.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The well of the demo map and where its sound is heard.
constexpr int32_t kWellX = 1350;
constexpr int32_t kWellY = 1180;
// How far right of the well the centre of the play area is, frame after frame.
constexpr int32_t kSteps[] = {0, 150, 300, 450, 600, 750};

// Once the game runs, the camera is put with the well under the centre of the play area and then
// scrolled right, one step a frame; each frame after a move notes the well's record and whether
// its sound plays.
class CAmbientProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        // A frame that covers several update steps runs them all, also those after the quit.
        if (IsQuitRequested()) {
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        // From the level's first update on: the screen shows the game a few frames before it runs.
        if (level != nullptr && level->GetGameTime() > 0.0f) {
            Probe(*level);
        }
        if (time > 60.0) {
            RequestQuit();
        }
    }

    std::string report = "never ran\n";

private:
    void Probe(CKXLevel& level)
    {
        if (m_next == 0) {
            report.clear();
        } else {
            Note(level, kSteps[m_next - 1]);
        }
        if (m_next == static_cast<int>(std::size(kSteps))) {
            RequestQuit();
            return;
        }
        // The listener is the camera plus (512, 277) on the 1024 x 765 canvas.
        level.SetCameraPosition(static_cast<float>(kWellX + kSteps[m_next] - 512), static_cast<float>(kWellY - 277));
        ++m_next;
    }

    void Note(CKXLevel& level, int32_t offset)
    {
        const auto* well = dynamic_cast<KXObjects::CAmbientSoundObj*>(level.FindObjectByName("AMB_WELL").get());
        const CAmbientSound* record = well != nullptr ? well->GetRecord() : nullptr;
        char line[160];
        if (record == nullptr) {
            std::snprintf(line, sizeof(line), "%d: no record\n", offset);
        } else {
            const bool playing = level.GetData()->IsSoundPlaying(KXData::AMB_RIVER_WATER);
            std::snprintf(line, sizeof(line), "%d: level %.2f pan %.2f %s\n", offset, record->GetMixLevel(),
                          std::fabs(record->GetPan()) < 0.005f ? 0.0f : record->GetPan(),
                          playing ? "playing" : "silent");
        }
        report += line;
    }

    int m_next = 0;
};

TEST(AmbientSoundsGameTest, TheWellsWaterPlaysNearItAndFadesAsTheCameraScrollsAway)
{
    const auto& [code, log, report] = ScreenTest::RunLevelProbe<CAmbientProbe>();
    EXPECT_EQ(code, 0) << log;
    // Radius 600 at full volume: the level falls by a quarter each 150 pixels, the pan leans left
    // as the well drops behind to that side, and at the radius the sound stops.
    EXPECT_EQ(report, "0: level 1.00 pan 0.00 playing\n"
                      "150: level 0.75 pan -0.25 playing\n"
                      "300: level 0.50 pan -0.50 playing\n"
                      "450: level 0.25 pan -0.75 playing\n"
                      "600: level 0.00 pan -1.00 silent\n"
                      "750: level 0.00 pan -1.00 silent\n");
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
    EXPECT_EQ(log.find("has no entry in \"xml/sounds.xml\""), std::string::npos) << log;
}

} // namespace
