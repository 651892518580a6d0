#pragma once

#include "engine/controls/Slider.h"
#include "game/menu/KXBaseControl.h"

// The game's progress bar: its owner writes the filled share, 0 to 1, and the bar repeats its
// layout sprite's current frame over the filled part. The share is drawn clamped to 0..1, a share
// that is not a number as 0.
class CMenuProgressBar : public CKXBaseControl<Ostrel::Controls::CProgressBar> {
public:
    // The engine bar's range, which the share is also written into.
    static constexpr int32_t RANGE = 1000;

    CMenuProgressBar() { SetRange(0, RANGE); }

    // Clamped to 0..1; a value that is not a number counts as 0.
    void SetPosition(float position);
    float GetPosition() const noexcept { return fraction; }

    void LoadAttributes() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    // Made at the layout object's place without its colour, opacity or attributes.
    void CreateAtPlaceObject(Ostrel::Controls::CControlsManager* manager, Ostrel::Controls::CBaseControl* parent,
                             Ostrel::Controls::CPlaceObject* placeObject, Ostrel::Controls::CPlaceObject* container,
                             const Ostrel::CString& text, uint32_t style, int32_t id);

    // The filled share, written by the owner.
    float fraction = 0.5f;

protected:
    // The share as drawn.
    float DrawnFraction() const noexcept;
    // Blending by the layout object's opacity; false without a layout object.
    bool SwitchBlending(Ostrel::Controls::CDrawContext& context) const;

private:
    bool m_skipAttributes = false;
};

// An "empty" picture (frame 0) right of the fill point and a "full" picture (frame 1) left of it,
// both stretched over the bar at frame 0's size.
class CMenuTwoFrameBar : public CMenuProgressBar {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override;
};

// The fill from a left cap, a stretched middle and a right cap (the layout frame and the two after
// it); a fill narrower than both caps shows the outer parts of the caps.
class CMenuScalebleProgressBar : public CMenuProgressBar {
public:
    // The base frame is the layout object's; throws CException for an object that is not a sprite.
    void PostCreate() override;
    void Draw(Ostrel::Controls::CDrawContext& context) override;

    int32_t GetBaseFrame() const noexcept { return m_baseFrame; }

private:
    int32_t m_baseFrame = 0;
};
