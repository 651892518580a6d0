#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"

// The value controls: slider and progress bar.
namespace Ostrel::Controls {

class CSlider : public CBaseControl {
public:
    CSlider() = default;

    int32_t GetMinimum() const noexcept { return m_minimum; }
    int32_t GetMaximum() const noexcept { return m_maximum; }
    int32_t GetPosition() const noexcept { return m_position; }
    int32_t GetSmallStep() const noexcept { return m_smallStep; }
    int32_t GetLargeStep() const noexcept { return m_largeStep; }

private:
    int32_t m_minimum = 0;
    int32_t m_maximum = 100;
    int32_t m_position = 0;
    int32_t m_smallStep = 1;
    int32_t m_largeStep = 10;
};

class CProgressBar : public CBaseControl {
public:
    enum EFillMode : int32_t {
        FillOneFrame = 0,
        FillTwoFrames = 1,
        FillResizeable = 2,
    };

    CProgressBar() = default;

    // The generic keys, then the fill mode: the last of the "pb_*" keys that is true.
    void LoadAttributes() override;

    int32_t GetMinimum() const noexcept { return m_minimum; }
    int32_t GetMaximum() const noexcept { return m_maximum; }
    int32_t GetValue() const noexcept { return m_value; }
    int32_t GetFillMode() const noexcept { return m_fillMode; }

private:
    int32_t m_minimum = 0;
    int32_t m_maximum = 100;
    int32_t m_value = 0;
    int32_t m_fillMode = FillOneFrame;
};

} // namespace Ostrel::Controls
