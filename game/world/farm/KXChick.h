#pragma once

#include <cstdint>

#include "game/world/units/KXBaseUnit.h"

namespace KXObjects {

// A chicken the player bought: it walks the village as a unit and is counted every frame, so that
// the shop knows how many live.
// Stand-in: the animals complete the chicken with its walking, eggs, drawing and save record.
class CKXChick : public CKXBaseUnit {
public:
    CKXChick() = default;

    // Adds itself to the level's chickens counted this frame, then moves as a unit.
    void Update(float dt, float time) override;
};

void RegisterChickClass();

} // namespace KXObjects
