#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

// A black veil over its parent whose opacity is animated between two alphas. Callers write a
// command; the next Update starts, reverses or stops the fade from where it stands.
class CScreenFadeControl : public CBaseControl {
public:
    enum ECommand : int32_t {
        CommandNone = 0,
        // The amount falls towards 0.
        CommandFadeIn = 1,
        // The amount rises towards 1.
        CommandFadeOut = 2,
        CommandStop = 3,
    };

    CScreenFadeControl() = default;
    ~CScreenFadeControl() override;

    // Only its own four keys: the generic ones do not apply to the veil.
    void LoadAttributes() override;
    void Update(float dt) override;
    void Draw(CDrawContext& context) override;
    // Creates the veil hidden over the client area of its parent (the root desktop without one).
    virtual void CreateFullScreen(CControlsManager* manager, CBaseControl* parent, int32_t id);
    // The blend factor of a fade amount; derived veils shape the fade here.
    virtual float Ease(float t) { return t; }

    void SetCommand(int32_t command) noexcept { m_command = command; }
    int32_t GetCommand() const noexcept { return m_command; }
    bool IsRunning() const noexcept { return m_running != 0; }
    // 1 while rising, 0 while falling.
    uint8_t GetDirection() const noexcept { return m_direction; }
    double GetFadeAmount() const noexcept { return m_fadeAmount; }
    // Moves the fade to the amount at once; a running fade goes on from there.
    void SetFadeAmount(double amount) noexcept { m_fadeAmount = amount; }
    float GetFadeDuration() const noexcept { return m_fadeDuration; }
    float GetFadeInAlpha() const noexcept { return m_fadeInAlpha; }
    float GetFadeOutAlpha() const noexcept { return m_fadeOutAlpha; }
    // Screens that veil only part of the way, or take longer, set these in code.
    void SetFadeDuration(float seconds) noexcept { m_fadeDuration = seconds; }
    void SetFadeOutAlpha(float alpha) noexcept { m_fadeOutAlpha = alpha; }
    // The veil's opacity at the current amount, before it is clamped for drawing.
    float GetVeilAlpha();

    // Fired with the veil as sender when a fade reaches its end (not when stopped).
    CControlEventBase m_onFinished;

private:
    float m_fadeDuration = 0.5f;
    double m_fadeAmount = 0.0;
    float m_fadeOutAlpha = 1.0f;
    float m_fadeInAlpha = 0.0f;
    uint8_t m_direction = 0;
    uint8_t m_running = 0;
    int32_t m_command = CommandNone;
};

} // namespace Ostrel::Controls
