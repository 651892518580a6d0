#pragma once

#include <cstdint>

#include "engine/controls/Slider.h"
#include "game/menu/KXBaseControl.h"

// The game's volume slider: the engine slider's position 0..100 without arrow buttons, drawn from
// one sprite (frame 0 the track fill, frame 1 the thumb, frame 2 the thumb under the mouse). Its
// geometry is its own: the controls manager's scroll metrics, which lists and combo boxes share,
// stay as they are.
class CMenuSlider : public CKXBaseControl<Ostrel::Controls::CSlider> {
public:
    // How far the thumb picture reaches left of the thumb's hit area.
    static constexpr int32_t THUMB_OVERHANG = 14;

    // Takes the thumb length from the sprite; no arrow buttons.
    void PostCreate() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    int32_t HitTest(int32_t x, int32_t y) override;
    bool ProcessMessage(Ostrel::Controls::CControlMessage& message) override;

    // Frame 1's width less the overhang, else the manager's thumb length.
    int32_t GetThumbLength() const noexcept { return m_thumbLength; }
    // The client width less the thumb, at least 0.
    int32_t GetTrackSpan() const noexcept;
    // Where the thumb's hit area starts for the current position.
    int32_t GetThumbStart() const noexcept;

private:
    // Moves the thumb to the offset (clamped to the track) and the position with it.
    void MoveThumb(int32_t offset);

    int32_t m_thumbLength = 16;
    bool m_dragging = false;
    int32_t m_grip = 0;
};

// A slider of the game's own, built from a layout group holding a "thumb" and a "bar": its value
// runs from 0 at the bar's left edge to 1 at its right edge, and the thumb's active part (between
// its paddings) sits on the end of the bar's fill.
class CMenuSliderGroup : public CKXBaseControl<Ostrel::Controls::CBaseControl> {
public:
    static constexpr uint32_t DEFAULT_STYLE = 0x32000000u;

    // Binds the thumb and the bar; throws CException for a layout object that is not a group or a
    // group without them.
    void PostCreate() override;
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    bool OnMouseMove(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    float GetValue() const noexcept { return m_value; }
    // Nothing for the current value exactly, or for a value that is not a number; else clamped to
    // 0..1, stored, and the parent notified (code 0) even when the clamped value is the old one.
    void SetValue(float value);

    // The thumb's left edge for a fill of that many pixels and a thumb picture that wide.
    int32_t GetThumbX(int32_t fill, int32_t thumbWidth) const noexcept;
    int32_t GetBarX() const noexcept { return m_barX; }
    int32_t GetBarWidth() const noexcept { return m_barWidth; }
    bool IsDragging() const noexcept { return m_dragging; }

private:
    // The pointer's x as a value; a bar without width takes no pointer.
    void SetValueFromPointer(int32_t x);

    float m_value = 0.0f;
    Ostrel::Controls::CPlaceObject* m_thumb = nullptr;
    Ostrel::Controls::CPlaceObject* m_bar = nullptr;
    int32_t m_barX = 0;
    int32_t m_barY = 0;
    int32_t m_barWidth = 0;
    int32_t m_barHeight = 0;
    bool m_dragging = false;
    int32_t m_thumbDrop = 0;
    int32_t m_paddingLeft = 0;
    int32_t m_paddingRight = 0;
};
