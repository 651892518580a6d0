#pragma once

// A frame probe on a scripted, fast clock: every drawn frame moves the program's clock on by a
// fixed span of several update steps, whatever the machine's speed, and the level and the units
// draw from generators with fixed seeds, so that a run plays the same game each time.

#include <cstdint>

#include "engine/foundation/Clock.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXBaseUnit.h"
#include "tests/game/app/LevelProbeRun.h"

namespace ScreenTest {

inline uint64_t& ScriptedMilliseconds()
{
    static uint64_t milliseconds = 1'000'000;
    return milliseconds;
}

inline uint64_t ReadScriptedMilliseconds()
{
    return ScriptedMilliseconds();
}

inline constexpr uint32_t kProbeSeed = 7707;

inline uint32_t ProbeSeed()
{
    return kProbeSeed;
}

class CScriptedClockProbe : public CFrameProbe {
public:
    // Ten of the game's 100-ms update steps to each drawn frame.
    static constexpr uint64_t kFrameMilliseconds = 1000;

    CScriptedClockProbe()
    {
        SetClock(m_clock);
        CKXLevel::SetSeedSource(&ProbeSeed);
        GetUnitRandomGenerator().Seed(kProbeSeed);
    }

    void MainLoop() override
    {
        while (!IsQuitRequested() && !ProcessMessages(!IsRunInBackground())) {
            ScriptedMilliseconds() += kFrameMilliseconds;
            Tick();
        }
    }

private:
    Ostrel::CSystemClock m_clock{&ReadScriptedMilliseconds};
};

} // namespace ScreenTest
