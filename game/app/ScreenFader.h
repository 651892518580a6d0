#pragma once

#include <cstdint>

// The black veil between two screen states. A fade out rises from clear to black and names the
// state to switch to once black; a fade in falls from black to clear after a switch. The owner
// advances it each frame and draws the veil in OverlayColour while it is active.
class CScreenFader {
public:
    // The target of a fade with no state to switch to.
    static constexpr int NO_TARGET = -1;

    void SetDuration(float seconds) noexcept { m_duration = seconds; }
    // From clear towards black; `target` is switched to once black.
    void FadeOutTo(int target) noexcept;
    // From black towards clear, with no target.
    void FadeIn() noexcept;
    // Stops any fade where it is and forgets its target.
    void Cancel() noexcept;
    // One step of an active fade; true when the fade ended with this step.
    bool Advance(float step) noexcept;
    void SetColour(uint32_t colour) noexcept { m_colour = colour; }
    // The veil's colour at the current alpha; it becomes the fader's colour.
    uint32_t OverlayColour() noexcept;

    float GetProgress() const noexcept { return m_progress; }
    float GetDuration() const noexcept { return m_duration; }
    float GetAlpha() const noexcept { return m_alpha; }
    bool IsRising() const noexcept { return m_rising; }
    bool IsActive() const noexcept { return m_active; }
    uint32_t GetColour() const noexcept { return m_colour; }
    int GetTarget() const noexcept { return m_target; }

private:
    float m_progress = 0.0f;
    float m_duration = 1.0f;
    float m_start = 0.0f;
    float m_end = 1.0f;
    float m_alpha = 0.0f;
    bool m_rising = false;
    bool m_active = false;
    uint32_t m_colour = 0xFF000000u;
    int m_target = NO_TARGET;
};
