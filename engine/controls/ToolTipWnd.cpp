/*
 * Shows a tip for one owner control at a time and hides it once that owner can no longer be seen.
 * SetText and SetPosition only record what changed; OnPreDraw then measures a changed text through
 * AdjustSize and moves the window so that its anchor lies on the stored position. Update checks
 * the owner's visibility and its parents', and ends the tip through HideTip, which ShowFor also
 * uses when the owner changes.
 */
#include "engine/controls/ToolTipWnd.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/controls/ControlsManager.h"

namespace Ostrel::Controls {

namespace {

constexpr float kDefaultLayoutWidth = 200.0f;

// Truncated; a measure or anchor that is not a number, or past int32, cannot make a size out of range.
int32_t ToPixels(float value) noexcept
{
    // Clamping would pass a NaN through, and converting that to an integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    // The limits are compared as double because float cannot hold 2147483647: it rounds up to
    // 2147483648, which no longer fits.
    return static_cast<int32_t>(std::clamp(static_cast<double>(value),
                                           static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

} // namespace

CToolTipWnd::~CToolTipWnd()
{
    m_owner.reset();
}

void CToolTipWnd::SetText(const CString& text)
{
    if (text == GetText()) {
        return;
    }
    CBaseControl::SetText(text);
    m_sizeDirty = true;
}

void CToolTipWnd::Create(CControlsManager* manager, CBaseControl* parent, int32_t x, int32_t y, int32_t width,
                         int32_t height, const CString& text, uint32_t style, int32_t id)
{
    if (!IsAlive(parent) && manager != nullptr) {
        parent = manager->GetRootDesktop();
    }
    CBaseControl::Create(manager, parent, x, y, width, height, text, style, id);
}

void CToolTipWnd::SetPosition(int32_t x, int32_t y)
{
    const ref_ptr<CBaseControl> parent = GetParent();
    if (!IsAlive(parent.get())) {
        return;
    }
    // Kept relative to the parent's corner: x = 120 with the parent at 50 is stored as 70. The
    // window itself moves at the next OnPreDraw.
    m_positionX = x - parent->GetWindowRect().left;
    m_positionY = y - parent->GetWindowRect().top;
}

void CToolTipWnd::ShowFor(CBaseControl* control)
{
    // Showing the tip again for the same owner skips the hiding.
    if (IsAlive(m_owner.get()) && m_owner.get() != control) {
        HideTip();
    }
    m_owner = control;
    BringToFront();
    Show();
}

void CToolTipWnd::HideTip()
{
    Hide();
    m_owner.reset();
}

void CToolTipWnd::GetContentSize(int32_t& width, int32_t& height)
{
    const CRect& padding = GetPadding();
    // Computed in 64 bits so that extreme padding cannot overflow.
    const int64_t room = int64_t{GetMaxSizeX()} - padding.right - padding.left;
    const float layoutWidth = room < 0 ? kDefaultLayoutWidth : static_cast<float>(room);
    float measuredWidth = 0.0f;
    float measuredHeight = 0.0f;
    MeasureText(layoutWidth, true, measuredWidth, measuredHeight);
    width = ToPixels(measuredWidth);
    height = ToPixels(measuredHeight);
}

void CToolTipWnd::AdjustSize()
{
    GetContentSize(m_contentWidth, m_contentHeight);
    const CRect& padding = GetPadding();
    SetRect({0, 0, padding.left + padding.right + m_contentWidth, padding.top + padding.bottom + m_contentHeight});
}

void CToolTipWnd::OnPreDraw()
{
    // Sizing must come first, because the anchor offset below depends on the new width and height.
    if (m_sizeDirty) {
        AdjustSize();
        m_sizeDirty = false;
    }
    const CRect& window = GetWindowRect();
    const int32_t width = window.Width();
    const int32_t height = window.Height();
    // A 100 x 40 tip with anchor (0.5, 1) and position (200, 150) gets left 150 and top 110, so
    // its bottom centre lies on the position.
    const int32_t left = m_positionX - ToPixels(static_cast<float>(width) * m_anchorX);
    const int32_t top = m_positionY - ToPixels(static_cast<float>(height) * m_anchorY);
    const CRect placed{left, top, left + width, top + height};
    if (placed != window) {
        SetRect(placed);
    }
}

void CToolTipWnd::Update(float /*dt*/)
{
    if (!IsAlive(m_owner.get())) {
        return;
    }
    // Holds the owner through the message below, whose handler may make this window drop its own
    // reference.
    const ref_ptr<CBaseControl> owner = m_owner;
    if (owner->HasStyle(StyleVisible)) {
        const ref_ptr<CBaseControl> parent = owner->GetParent();
        if (parent == nullptr || parent->IsVisibleInTree()) {
            return;
        }
    }
    if (owner->HasStyle(StyleToolTip) && (owner->GetState() & StateToolTipShown) != 0) {
        CControlMessage hide;
        hide.type = MsgHideToolTip;
        hide.control = owner.get();
        SendControlMessage(owner.get(), hide);
    }
    HideTip();
}

} // namespace Ostrel::Controls
