#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/Desktop.h"
#include "engine/controls/DrawContext.h"

namespace Ostrel::Controls {

namespace {

constexpr uint32_t kNonClientStyles =
    StyleSunkenEdge | StyleCaption | StyleCaptionButtons | StyleRaisedEdge | StyleSizingBorder;
constexpr uint32_t kSizingBorderColour = 0xFFC8D0D4u;
// What the standard drawing measures for a caption button without a symbol font.
constexpr int32_t kDefaultCaptionButtonWidth = 16;
constexpr int32_t kDefaultCaptionButtonHeight = 13;

// The frame insets of the non-client styles: the inset i and the width and height left inside.
struct SFrameInsets {
    int32_t inset = 0;
    int32_t width = 0;
    int32_t height = 0;
};

SFrameInsets FrameInsets(uint32_t style, int32_t width, int32_t height)
{
    SFrameInsets insets{0, width, height};
    const auto shrink = [&insets](int32_t amount) {
        insets.inset += amount;
        insets.width -= amount;
        insets.height -= amount;
    };
    if ((style & StyleSunkenEdge) != 0) {
        shrink(2);
    }
    if ((style & StyleSizingBorder) != 0) {
        shrink(1);
    }
    if ((style & StyleRaisedEdge) != 0) {
        shrink(2);
    }
    return insets;
}

// Left and right of caption button 3, 4 or 5 (index 0, 1, 2), right to left.
void CaptionButtonSpan(int index, int32_t width, int32_t buttonWidth, int32_t& left, int32_t& right)
{
    switch (index) {
    case 0:
        left = width - buttonWidth - 2;
        right = width - 2;
        break;
    case 1:
        left = width - 2 * buttonWidth - 4;
        right = width - buttonWidth - 4;
        break;
    default:
        left = width - 3 * buttonWidth - 4;
        right = width - 2 * buttonWidth - 4;
        break;
    }
}

} // namespace

void CBaseControl::CaptionButtonSize(int32_t& width, int32_t& height) const
{
    CControlsDrawing* drawing = m_manager != nullptr ? m_manager->GetDrawing() : nullptr;
    if (drawing == nullptr) {
        width = kDefaultCaptionButtonWidth;
        height = kDefaultCaptionButtonHeight;
        return;
    }
    CRect size;
    drawing->DrawFrameControl(nullptr, size, CControlsDrawing::C_DFC_CAPTION, CControlsDrawing::C_DFCS_ADJUSTRECT);
    width = size.Width();
    height = size.Height();
}

CBaseControl* CBaseControl::ControlFromPoint(int32_t x, int32_t y)
{
    if (!HasStyle(StyleVisible) || HasStyle(StyleTransparent)) {
        return nullptr;
    }
    const CRect screen = GetScreenRect();
    for (size_t index = m_children.size(); index-- > 0;) {
        CBaseControl* child = m_children[index].get();
        if (!child->HasStyle(StyleVisible) || child->HasStyle(StyleTransparent)) {
            continue;
        }
        if (child->HasStyle(StyleChild) && !child->HasStyle(StylePopup) &&
            !child->m_windowRect.Offset(screen.left, screen.top).Contains(x, y)) {
            continue;
        }
        if (CBaseControl* found = child->ControlFromPoint(x, y); IsAlive(found)) {
            return found;
        }
    }
    return screen.Contains(x, y) ? this : nullptr;
}

int32_t CBaseControl::HitTest(int32_t x, int32_t y)
{
    const SFrameInsets insets = FrameInsets(m_style, m_windowRect.Width(), m_windowRect.Height());
    const int32_t i = insets.inset;
    const int32_t w = insets.width;
    const int32_t h = insets.height;
    if (HasStyle(StyleCaptionButtons)) {
        int32_t buttonWidth = 0;
        int32_t buttonHeight = 0;
        CaptionButtonSize(buttonWidth, buttonHeight);
        const int32_t top = i + 2;
        const int32_t bottom = top + buttonHeight;
        if (top <= y && y < bottom) {
            for (int index = 0; index < 3; ++index) {
                int32_t left = 0;
                int32_t right = 0;
                CaptionButtonSpan(index, w, buttonWidth, left, right);
                if (left <= x && x < right) {
                    return HitCaptionButton3 + index;
                }
            }
        }
    }
    const int32_t captionHeight =
        m_manager != nullptr ? m_manager->GetCaptionHeight() : CControlsManager::CAPTION_HEIGHT;
    if (HasStyle(StyleCaption) && i <= x && x < w && i <= y && y < i + captionHeight) {
        return HitCaption;
    }
    if (HasStyle(StyleSizingBorder)) {
        if (y < i) {
            return x < i ? HitTopLeft : (x >= w ? HitTopRight : HitTop);
        }
        if (y > h) {
            return x < i ? HitBottomLeft : (x >= w ? HitBottomRight : HitBottom);
        }
        return x < i ? HitLeft : (x >= w ? HitRight : HitClient);
    }
    return HitClient;
}

void CBaseControl::Draw(CDrawContext& context)
{
    DrawChildren(context);
}

void CBaseControl::DrawNonClient(CDrawContext& context)
{
    if (!HasStyle(kNonClientStyles)) {
        return;
    }
    CControlsDrawing* drawing = m_manager != nullptr ? m_manager->GetDrawing() : nullptr;
    CRect inner{0, 0, m_windowRect.Width(), m_windowRect.Height()};
    if (HasStyle(StyleSunkenEdge)) {
        if (drawing != nullptr) {
            drawing->DrawFrame3D(context, inner.left, inner.top, inner.right, inner.bottom, true);
        }
        inner = {inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2};
    }
    if (HasStyle(StyleRaisedEdge)) {
        if (drawing != nullptr) {
            drawing->DrawFrame3D(context, inner.left, inner.top, inner.right, inner.bottom, false);
        }
        inner = {inner.left + 2, inner.top + 2, inner.right - 2, inner.bottom - 2};
    }
    if (HasStyle(StyleSizingBorder)) {
        context.FillRect(inner.left, inner.top, inner.Width(), 1, kSizingBorderColour);
        context.FillRect(inner.left, inner.top, 1, inner.Height(), kSizingBorderColour);
        context.FillRect(inner.right - 1, inner.top, 1, inner.Height(), kSizingBorderColour);
        context.FillRect(inner.left, inner.bottom - 1, inner.Width(), 1, kSizingBorderColour);
        inner = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom};
    }
    if (HasStyle(StyleCaption) && drawing != nullptr) {
        const int32_t captionHeight = m_manager->GetCaptionHeight();
        drawing->DrawCaptionBar(context, inner.left, inner.top, inner.right, inner.top + captionHeight, true);
    }
    if (HasStyle(StyleCaptionButtons) && drawing != nullptr) {
        const SFrameInsets insets = FrameInsets(m_style, m_windowRect.Width(), m_windowRect.Height());
        int32_t buttonWidth = 0;
        int32_t buttonHeight = 0;
        CaptionButtonSize(buttonWidth, buttonHeight);
        static constexpr uint32_t kGlyphStates[3] = {0, 2, 3};
        static constexpr uint32_t kPressedBits[3] = {StateCaptionButton3, StateCaptionButton4, StateCaptionButton5};
        for (int index = 0; index < 3; ++index) {
            CRect button;
            CaptionButtonSpan(index, insets.width, buttonWidth, button.left, button.right);
            button.top = insets.inset + 2;
            button.bottom = button.top + buttonHeight;
            const uint32_t pressed = (m_state & kPressedBits[index]) != 0 ? uint32_t{CControlsDrawing::C_DFCS_PUSHED} : 0u;
            drawing->DrawFrameControl(&context, button, CControlsDrawing::C_DFC_CAPTION,
                                      kGlyphStates[index] | pressed);
        }
    }
    context.Flush();
}

void CBaseControl::DrawChildren(CDrawContext& context)
{
    if (!HasStyle(StyleVisible)) {
        return;
    }
    const int32_t savedOriginX = context.originX;
    const int32_t savedOriginY = context.originY;
    const int32_t savedBaseX = context.parentOriginX;
    const int32_t savedBaseY = context.parentOriginY;
    const CRect savedClip = context.clip;
    const CRect absoluteClip = savedClip.Offset(savedOriginX, savedOriginY);
    CControlsManager* manager = m_manager;

    for (size_t index = 0; index < m_children.size(); ++index) {
        const ref_ptr<CBaseControl> child = m_children[index];
        if (!child->HasStyle(StyleVisible) || child->m_skipDraw) {
            continue;
        }
        child->OnPreDraw();

        CRect parentClip = absoluteClip;
        int32_t baseX = 0;
        int32_t baseY = 0;
        if (child->HasStyle(StyleChild)) {
            baseX = savedBaseX + m_windowRect.left + m_frameMarginLeft;
            baseY = savedBaseY + m_windowRect.top + m_frameMarginTop;
        } else if (const CDesktop* root = manager != nullptr ? manager->GetRootDesktop() : nullptr) {
            // Placed on the desktop and not clipped by its parent.
            baseX = root->m_windowRect.left;
            baseY = root->m_windowRect.top;
            parentClip = root->m_windowRect;
            context.clip = root->m_windowRect;
        }
        context.parentOriginX = baseX;
        context.parentOriginY = baseY;

        const CRect window = child->m_windowRect.Offset(baseX, baseY);
        context.originX = window.left;
        context.originY = window.top;
        const CRect visible = window.Intersect(parentClip);
        if (!child->m_noClip && visible.IsEmpty()) {
            context.parentOriginX = savedBaseX;
            context.parentOriginY = savedBaseY;
            context.clip = savedClip;
            continue;
        }

        const bool clipEnabled = context.clipEnabled;
        if (child->m_drawSelf) {
            context.clip = visible.Offset(-context.originX, -context.originY);
            context.DisableBlending();
            context.GetTextTool().Reset();
            context.clipEnabled = !child->m_noClip;
            context.ApplyToDrawers();
            child->DrawNonClient(context);
            context.clipEnabled = clipEnabled;
        }

        context.originX = window.left + child->m_frameMarginLeft;
        context.originY = window.top + child->m_frameMarginTop;
        const CRect client = child->m_clientRect.Offset(context.originX, context.originY);
        context.clip = client.Intersect(parentClip).Offset(-context.originX, -context.originY);
        if (child->m_drawSelf) {
            context.clipEnabled = !child->m_noClip;
            context.ApplyToDrawers();
            context.DisableBlending();
            context.GetTextTool().Reset();
            child->Draw(context);
            context.clipEnabled = clipEnabled;
        } else {
            child->DrawChildren(context);
        }

        if (manager != nullptr && manager->GetKeyboardTarget() == child.get()) {
            context.originX = window.left + child->m_frameMarginLeft;
            context.originY = window.top + child->m_frameMarginTop;
            context.ApplyToDrawers();
            manager->DrawHighlight(context);
        }
        context.parentOriginX = savedBaseX;
        context.parentOriginY = savedBaseY;
        context.clip = savedClip;
    }

    context.originX = savedOriginX;
    context.originY = savedOriginY;
    context.ApplyToDrawers();
}

} // namespace Ostrel::Controls
