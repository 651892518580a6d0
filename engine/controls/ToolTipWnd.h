#pragma once

#include <cstdint>

#include "engine/controls/BaseControl.h"

namespace Ostrel::Controls {

// The window that shows a control's tool tip. It sizes itself to its text before it is drawn and
// keeps a point of itself (the anchor) on the position it was given. The engine window draws no
// text; the game's tool tip does.
class CToolTipWnd : public CBaseControl {
public:
    CToolTipWnd() = default;
    ~CToolTipWnd() override;

    // A different text is measured again before the next drawing.
    void SetText(const CString& text) override;
    // Without a live parent the manager's root desktop is the parent.
    void Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                const CString& text, uint32_t style, int32_t id) override;
    // Hides the tip once its owner, or a window around the owner, is hidden.
    void Update(float dt) override;
    // Measures a changed text, then places the window by its anchor.
    void OnPreDraw() override;
    // The text wrapped at the maximum width less the padding (200 pixels when that is negative).
    void GetContentSize(int32_t& width, int32_t& height) override;
    // Sizes the window to the measured text and the padding.
    virtual void AdjustSize();

    // In the coordinates of the parent's parent (those of the parent's window rectangle); ignored
    // without a live parent.
    void SetPosition(int32_t x, int32_t y);
    // Shows the tip for the control, taking it from any other owner.
    void ShowFor(CBaseControl* control);
    // Hides the window and forgets its owner.
    void HideTip();
    // Fractions of the window's size: the point of it that lies on the position.
    void SetAnchor(float x, float y) noexcept
    {
        m_anchorX = x;
        m_anchorY = y;
    }

    CBaseControl* GetOwner() const noexcept { return m_owner.get(); }
    int32_t GetPositionX() const noexcept { return m_positionX; }
    int32_t GetPositionY() const noexcept { return m_positionY; }
    float GetAnchorX() const noexcept { return m_anchorX; }
    float GetAnchorY() const noexcept { return m_anchorY; }
    int32_t GetContentWidth() const noexcept { return m_contentWidth; }
    int32_t GetContentHeight() const noexcept { return m_contentHeight; }
    bool IsSizeDirty() const noexcept { return m_sizeDirty; }

private:
    ref_ptr<CBaseControl> m_owner;
    int32_t m_positionX = 0;
    int32_t m_positionY = 0;
    float m_anchorX = 0.0f;
    float m_anchorY = 0.0f;
    int32_t m_contentWidth = 0;
    int32_t m_contentHeight = 0;
    bool m_sizeDirty = false;
};

} // namespace Ostrel::Controls
