#pragma once

// Run probes on a scripted clock: every drawn frame moves the program's clock on by a fixed span,
// whatever the machine's speed, and the level and the units draw from generators with fixed seeds,
// so that a run plays the same game each time and covers its game time as fast as the frames are
// drawn. On a loaded machine a frame then still covers the same game time: a run that paces its
// input by frames sees the same game between its events.

#include <cstdint>

#include "engine/foundation/Clock.h"
#include "engine/foundation/Random.h"
#include "engine/particles/GlintParticle.h"
#include "game/world/level/PositionSets.h"
#include "game/world/objects/ObjectShape.h"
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

// One of the game's update steps in milliseconds.
inline constexpr uint64_t kStepMilliseconds = 100;
// Ten update steps: a frame span for a probe that only watches the game.
inline constexpr uint64_t kWatchFrameMilliseconds = 1000;

// `TApplication` (the game's application or a probe made from it) on the scripted clock, each
// frame covering `FrameMilliseconds()`. The default is one update step, so that each update has a
// frame of its own and SDL events pushed in one update are read before the next; a probe that
// pushes no events covers its game time faster with `kWatchFrameMilliseconds`. The game's updates
// are the same 100-ms steps either way.
template <typename TApplication, uint64_t FrameSpan = kStepMilliseconds>
class CFixedStepClock : public TApplication {
public:
    CFixedStepClock()
    {
        this->SetClock(m_clock);
        CKXLevel::SetSeedSource(&ProbeSeed);
        GetUnitRandomGenerator().Seed(kProbeSeed);
        Ostrel::GetRandomGenerator().Seed(kProbeSeed);
        GetPositionSetRandom().Seed(kProbeSeed);
        KXObjects::GetShapeRandom().Seed(kProbeSeed);
        GlintParticles::GetGlintRandom().Seed(kProbeSeed);
    }

    void MainLoop() override
    {
        while (!this->IsQuitRequested() && !this->ProcessMessages(!this->IsRunInBackground())) {
            ScriptedMilliseconds() += FrameMilliseconds();
            this->Tick();
        }
    }

protected:
    virtual uint64_t FrameMilliseconds() const { return FrameSpan; }

private:
    Ostrel::CSystemClock m_clock{&ReadScriptedMilliseconds};
};

// A frame probe on the scripted clock at ten update steps a frame.
class CScriptedClockProbe : public CFixedStepClock<CFrameProbe, kWatchFrameMilliseconds> {
public:
    // Ten of the game's 100-ms update steps to each drawn frame.
    static constexpr uint64_t kFrameMilliseconds = kWatchFrameMilliseconds;
};

// A frame probe on the scripted clock at one update step a frame: a probe that counts its frames
// counts game time.
using CStepClockProbe = CFixedStepClock<CFrameProbe>;

} // namespace ScreenTest
