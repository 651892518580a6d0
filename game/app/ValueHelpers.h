#pragma once

#include "game/world/level/MaskedAmount.h"

// Floats that follow a target at a fixed rate, for counters and fades of the game's dialogs.

// Moves `current` toward `target`, one unit per `durationPerUnit` seconds.
struct ApproachFloat {
    float current = 0.0f;
    float target = 0.0f;
    float durationPerUnit = 0.0f;

    void Update(float dt) noexcept;
};

// A displayed value (money on a counter, say) that follows a masked amount at `rate` units per
// second, without ever passing it.
struct CMaskedCounterFollower {
    const IMaskedAmount* amount = nullptr;
    float displayed = 0.0f;
    float rate = 0.0f;

    // Nothing happens without an amount.
    void ApproachMaskedValue(float dt) noexcept;
};
