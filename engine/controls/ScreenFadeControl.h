#pragma once

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

// A veil over the screen that fades between two opacities.
class CScreenFadeControl : public CBaseControl {
public:
    CScreenFadeControl() = default;

    // Only its own four keys: the generic ones do not apply to the veil.
    void LoadAttributes() override;

    double GetFadeAmount() const noexcept { return m_fadeAmount; }
    float GetFadeDuration() const noexcept { return m_fadeDuration; }
    float GetFadeInAlpha() const noexcept { return m_fadeInAlpha; }
    float GetFadeOutAlpha() const noexcept { return m_fadeOutAlpha; }

private:
    float m_fadeDuration = 0.5f;
    double m_fadeAmount = 0.0;
    float m_fadeOutAlpha = 1.0f;
    float m_fadeInAlpha = 0.0f;
};

} // namespace Ostrel::Controls
