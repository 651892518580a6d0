// Reloading the level as a player does with the debug keys, on the program's own run on the demo
// data set with "Settings.keys.xml": Ctrl+S saves once, then Ctrl+L brings the saved game back ten
// times. Every reload leaves the shared file managers, the textures, the level's effects, its queued
// telegrams and its timers as the first reload left them; what a reload kept of the level before
// would show here as a count that grows. The run also prints the resident memory per reload.
#include <gtest/gtest.h>

#include <SDL.h>
#include <malloc.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/foundation/Clock.h"
#include "engine/graphics/Graphics.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/sprite/SprFileManager.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/TelegramDispatcher.h"
#include "game/world/objects/UserData.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;

using OstrelTest::PushKey;

// The process's resident memory in kB, from the kernel's status of the process; 0 when unknown.
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// The bytes the allocator has handed out and not had back; 0 under the sanitizers, whose allocator
// does not answer this.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

uint64_t& ProbeMilliseconds()
{
    static uint64_t milliseconds = 1'000'000;
    return milliseconds;
}

uint64_t ReadProbeMilliseconds()
{
    return ProbeMilliseconds();
}

uint32_t ProbeSeed()
{
    return 4242;
}

constexpr int kReloads = 10;
// A value slot that the save does not hold: a level that carries it is the one before the reload.
constexpr int32_t kMarkSlot = 11;
constexpr int32_t kMark = 9157;

// Saves once, then reloads the saved game kReloads times; on the first running frame of every
// reloaded level it writes one line of counts into `counts` and the resident memory into `memory`.
class CReloadProbe final : public CKXGameApplication {
public:
    CReloadProbe()
    {
        // One 100-ms update step per frame and fixed seeds: every reload plays the same frames.
        SetClock(m_clock);
        CKXLevel::SetSeedSource(&ProbeSeed);
    }

    void MainLoop() override
    {
        while (!IsQuitRequested() && !ProcessMessages(!IsRunInBackground())) {
            ProbeMilliseconds() += 100;
            Tick();
        }
    }

    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (time > 900.0) {
            counts << "timed out after " << m_reloads << " reloads\n";
            RequestQuit();
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || !level->IsRunning() || level->GetGameTime() <= 0.0f) {
            return;
        }
        const Ostrel::ref_ptr<KXObjects::CUserData> mark = level->GetUserData(kMarkSlot);
        const bool marked = mark != nullptr && mark->GetInt() == kMark;
        if (m_frame < 0) {
            if (marked) {
                return;
            }
            // The first running frame of a level that came in by a reload (or of the new game).
            if (m_saved) {
                ++m_reloads;
                Count(*level);
                if (m_reloads == kReloads) {
                    RequestQuit();
                    return;
                }
            }
            m_frame = 0;
        }
        Keys(*level);
        ++m_frame;
    }

    std::ostringstream counts;
    std::ostringstream memory;

private:
    void Keys(CKXLevel& level)
    {
        // Ctrl+S on the new game once; every level then leaves by Ctrl+L.
        const SDL_Scancode key = m_saved ? SDL_SCANCODE_L : SDL_SCANCODE_S;
        if (m_frame == 2) {
            PushKey(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
            PushKey(SDL_KEYDOWN, key);
            if (m_saved) {
                level.SetUserDataValue(kMarkSlot, kMark);
            }
        } else if (m_frame == 4) {
            PushKey(SDL_KEYUP, key);
            PushKey(SDL_KEYUP, SDL_SCANCODE_LCTRL);
            if (!m_saved) {
                m_saved = true;
                m_frame = 0;
            } else {
                m_frame = -2;
            }
        }
    }

    void Count(CKXLevel& level)
    {
        Ostrel::Graphics::CGraphics& graphics = *level.GetGraphics();
        const auto places = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(graphics);
        size_t emitters = 0;
        int particleFiles = 0;
        if (Ostrel::Particles::CGlintFileManager* particles = places->GetParticleFiles()) {
            particleFiles = particles->GetCount();
            for (int index = 0; index < particleFiles; ++index) {
                emitters += particles->GetObjectAt(index)->GetEmitters().size();
            }
        }
        int timers = 0;
        for (CTimedStates* states : {&level.GetTimers(), &level.GetTimers2()}) {
            for (int32_t index = 0; index < states->GetCount(); ++index) {
                timers += states->IsRunning(index) ? 1 : 0;
            }
        }
        counts << "sprite files " << Ostrel::Graphics::GetSprFileManager(graphics)->GetCount() << ", textures "
               << graphics.GetTextureManager()->GetEntryCount() << ", device objects " << graphics.GetDeviceObjectCount()
               << ", place files "
               << places->GetCount() << ", particle files " << particleFiles << ", emitters " << emitters
               << ", effects " << level.GetGlintManager().GetEffectCount() << ", telegrams "
               << level.GetTelegramDispatcher().GetQueuedCount() << ", timers " << timers << ", objects "
               << level.GetObjectCount() << "\n";
        memory << "reload " << m_reloads << ": VmRSS " << ResidentKilobytes() << " kB, heap in use " << HeapInUse()
               << " bytes\n";
    }

    Ostrel::CSystemClock m_clock{&ReadProbeMilliseconds};
    // Frames of the current level since its first running frame; negative while the reload runs.
    int m_frame = -1;
    int m_reloads = 0;
    bool m_saved = false;
};

TEST(LevelReloadRunTest, TenReloadsByKeysLeaveTheLevelsCountsAsTheFirstReloadLeftThem)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* pack : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / pack, folder / pack);
    }
    const int code = ScreenTest::RunNewGameInChild<CReloadProbe>(folder, [&](CReloadProbe& application) {
        OstrelTest::WriteBytes(folder / "counts.txt", OstrelTest::Bytes(application.counts.str()));
        OstrelTest::WriteBytes(folder / "memory.txt", OstrelTest::Bytes(application.memory.str()));
    }, ScreenTest::ProgramScreensFromNewGame());
    const std::string log = ScreenTest::LogOf(folder);
    EXPECT_EQ(code, 0) << log;
    const std::string counts = fs::exists(folder / "counts.txt") ? OstrelTest::ReadText(folder / "counts.txt") : "";
    // Resident memory is the machine's business (the sanitizers' above all): shown, not checked.
    if (fs::exists(folder / "memory.txt")) {
        std::cout << OstrelTest::ReadText(folder / "memory.txt") << counts;
    }
    std::vector<std::string> lines;
    std::istringstream text(counts);
    for (std::string line; std::getline(text, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), static_cast<size_t>(kReloads)) << counts << log;
    for (const std::string& line : lines) {
        EXPECT_EQ(line, lines.front()) << counts;
    }
    // Every Ctrl+L brought the saved game back, not a new one.
    EXPECT_EQ(ScreenTest::CountOf(log, "Load Saved Game"), static_cast<size_t>(kReloads)) << log;
    EXPECT_EQ(log.find("EXCEPTION"), std::string::npos) << log;
}

} // namespace
