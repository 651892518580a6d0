#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"
#include "engine/controls/Button.h"

// The value controls: slider and progress bar.
namespace Ostrel::Controls {

// A horizontal or vertical slider: two repeating arrow buttons at the ends, a track between them
// and a thumb on the track. Every change of the position is told to the parent by notify code 0.
class CSlider : public CBaseControl {
public:
    // Class bit of the style word; the slider has no layout key for it.
    enum ESliderStyle : uint32_t {
        SliderVertical = 0x1u,
    };
    // HitTest answers over the client area.
    enum ESliderHit : int32_t {
        HitThumb = 11,
        HitTrack = 12,
    };

    CSlider();
    ~CSlider() override;

    // Creates the arrows as children.
    void PostCreate() override;
    void Draw(CDrawContext& context) override;
    int32_t HitTest(int32_t x, int32_t y) override;
    // Places the arrows at the ends again.
    void OnSize(int32_t width, int32_t height) override;
    bool ProcessMessage(CControlMessage& message) override;

    // Clamped to the range; false when nothing changed. The thumb follows the position.
    bool SetPosition(int32_t position);
    // Clamped to the track; false when nothing changed. The position follows the thumb.
    bool SetThumbOffset(int32_t offset);
    // The same, and the parent hears of a change.
    bool SetPositionNotify(int32_t position);
    bool SetThumbOffsetNotify(int32_t offset);
    // The pixels the thumb can travel: the length along the axis less both arrows and the thumb.
    int32_t GetTrackLength() const;

    // A maximum below the minimum is taken as the minimum; the position is clamped into the new range.
    void SetRange(int32_t minimum, int32_t maximum);
    void SetSmallStep(int32_t step) noexcept { m_smallStep = step; }
    void SetLargeStep(int32_t step) noexcept { m_largeStep = step; }

    int32_t GetMinimum() const noexcept { return m_minimum; }
    int32_t GetMaximum() const noexcept { return m_maximum; }
    int32_t GetPosition() const noexcept { return m_position; }
    int32_t GetThumbOffset() const noexcept { return m_thumbOffset; }
    bool IsDragging() const noexcept { return m_dragging; }
    int32_t GetSmallStep() const noexcept { return m_smallStep; }
    int32_t GetLargeStep() const noexcept { return m_largeStep; }
    CButton* GetFirstArrow() const noexcept { return m_firstArrow.get(); }
    CButton* GetSecondArrow() const noexcept { return m_secondArrow.get(); }

private:
    struct SArrowRects {
        CRect first;
        CRect second;
    };

    bool IsVertical() const noexcept { return HasStyle(SliderVertical); }
    int32_t ArrowLength() const;
    int32_t Thickness() const;
    int32_t ThumbLength() const;
    SArrowRects ArrowRects() const;
    // The thumb offset that shows the current position.
    int32_t OffsetForPosition() const;
    void NotifyParent();
    bool OnSliderKey(int32_t key);

    int32_t m_minimum = 0;
    int32_t m_maximum = 100;
    int32_t m_position = 0;
    int32_t m_thumbOffset = 0;
    bool m_dragging = false;
    int32_t m_dragOffset = 0;
    int32_t m_smallStep = 1;
    int32_t m_largeStep = 10;
    ref_ptr<CButton> m_firstArrow;
    ref_ptr<CButton> m_secondArrow;
};

// A value between a minimum and a maximum, shown with the sprite of the control's place object.
class CProgressBar : public CBaseControl {
public:
    enum EFillMode : int32_t {
        // The current frame stretched to the filled width.
        FillOneFrame = 0,
        // Frame 1 (filled) and frame 0 (empty) at the sprite's own size, split at the value.
        FillTwoFrames = 1,
        // Frame 0 (filled) and frame 1 (empty) stretched over the control.
        FillResizeable = 2,
    };

    CProgressBar() = default;

    // The generic keys, then the fill mode: the last of the "pb_*" keys that is true.
    void LoadAttributes() override;
    void Draw(CDrawContext& context) override;

    // The part of w that the value fills; all of it when the range is empty.
    int32_t GetFillWidth(int32_t width) const;

    void SetRange(int32_t minimum, int32_t maximum) noexcept
    {
        m_minimum = minimum;
        m_maximum = maximum;
    }
    void SetValue(int32_t value) noexcept { m_value = value; }
    void SetFillMode(int32_t mode) noexcept { m_fillMode = mode; }

    int32_t GetMinimum() const noexcept { return m_minimum; }
    int32_t GetMaximum() const noexcept { return m_maximum; }
    int32_t GetValue() const noexcept { return m_value; }
    int32_t GetFillMode() const noexcept { return m_fillMode; }

private:
    // (value - minimum) / (maximum - minimum); 1 when the range is empty.
    double FilledFraction() const noexcept;

    int32_t m_minimum = 0;
    int32_t m_maximum = 100;
    int32_t m_value = 0;
    int32_t m_fillMode = FillOneFrame;
};

} // namespace Ostrel::Controls
