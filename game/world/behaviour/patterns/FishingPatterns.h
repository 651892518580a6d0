#pragma once

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Command.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXObjects {
class CUserData;
}

namespace KXPatterns {

// A villager fishes from the pier: it asks the rods manager for a rod, casts, waits for the bite
// and carries the catch to the food storage. The manager answers the request in a shared box and
// talks to the villager through telegrams; the rod stays the villager's until Stop gives it back.
class PierRodFishing : public CBasePattern {
public:
    static constexpr float kRefusalSeconds = 5.0f;
    static constexpr float kReadySeconds = 15.0f;
    static constexpr float kBiteSeconds = 60.0f;

    PierRodFishing();

    void Start() override;
    // Hands the rod back on every stop, with or without one, and drops a dummy load.
    void Stop() override;
};

// The fishing time of a villager of this work factor: 4.5 s for a beginner, 3.0 s for a master.
float PierFishingSeconds(float workFactor) noexcept;

// True when the rods manager answered the request with "no free rod" (0); -1 (no answer) and 1
// (a rod) are not refusals.
bool IsRodRefused(const KXObjects::CUserData* box) noexcept;

// The condition of the refusal step: asks IsRodRefused about the box when it runs.
class IsRodRefusedCmd : public KXCommands::BoolConditionBaseCmd {
public:
    explicit IsRodRefusedCmd(Ostrel::ref_ptr<KXObjects::CUserData> box);
    ~IsRodRefusedCmd() override;

    bool Evaluate() override;

private:
    Ostrel::ref_ptr<KXObjects::CUserData> m_box;
};

// The registry's factory of 127: needs the rods manager on the level.
CBasePattern* CreatePierFishingPattern(CKXLevel* level);

} // namespace KXPatterns
