#pragma once

#include "engine/controls/Slider.h"
#include "game/menu/KXBaseControl.h"

// The game's progress bar: its position is a share from 0 to 1, shown through the engine bar's
// range of 0 to 1000.
// Stand-in: the game's widgets complete this with its three fills.
class CMenuProgressBar : public CKXBaseControl<Ostrel::Controls::CProgressBar> {
public:
    static constexpr int32_t RANGE = 1000;

    CMenuProgressBar() { SetRange(0, RANGE); }

    // Clamped to 0..1; a value that is not a number counts as 0.
    void SetPosition(float position);
    float GetPosition() const noexcept { return m_position; }

private:
    float m_position = 0.0f;
};
