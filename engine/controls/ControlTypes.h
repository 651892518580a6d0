#pragma once

#include <algorithm>
#include <cstdint>

// Rectangles and the style and state bits that every control shares.
namespace Ostrel::Controls {

// Left, top, right, bottom; containment is half-open (left <= x < right, top <= y < bottom).
struct CRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const noexcept { return right - left; }
    int32_t Height() const noexcept { return bottom - top; }
    bool IsEmpty() const noexcept { return left >= right || top >= bottom; }
    bool Contains(int32_t x, int32_t y) const noexcept { return left <= x && x < right && top <= y && y < bottom; }
    CRect Offset(int32_t dx, int32_t dy) const noexcept { return {left + dx, top + dy, right + dx, bottom + dy}; }
    CRect Intersect(const CRect& other) const noexcept
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
    bool operator==(const CRect&) const = default;
};

// Generic style bits live in the upper half of the style word, class bits in the lower.
enum EControlStyle : uint32_t {
    StyleSunkenEdge = 0x40000000u,
    StyleVisible = 0x20000000u,
    StyleChild = 0x10000000u,
    StyleTransparent = 0x08000000u,
    StyleChecked = 0x04000000u,
    StyleTabStop = 0x02000000u,
    StyleGroup = 0x01000000u,
    StyleDisabled = 0x00800000u,
    StylePopup = 0x00400000u,
    StyleCaption = 0x00200000u,
    StyleCaptionButtons = 0x00100000u,
    StyleRaisedEdge = 0x00080000u,
    StyleSizingBorder = 0x00040000u,
    StyleInactive = 0x00020000u,
    StyleToolTip = 0x00010000u,
    StyleResizeable = 0x00008000u,
};

// The layout's redistribution flags (stored for layout code; the controls do not read them).
enum ERedistribution : uint32_t {
    RedistCenter = 0x01u,
    RedistLeft = 0x02u,
    RedistRight = 0x04u,
    RedistVCenter = 0x08u,
    RedistTop = 0x10u,
    RedistBottom = 0x20u,
};

// State bits: which caption button looks pressed, and whether the tool tip shows.
enum EControlState : uint32_t {
    StateCaptionButton3 = 0x1u,
    StateCaptionButton4 = 0x2u,
    StateCaptionButton5 = 0x4u,
    StateToolTipShown = 0x8u,
};

// HitTest answers.
enum EHitCode : int32_t {
    HitClient = 1,
    HitCaption = 2,
    HitCaptionButton3 = 3,
    HitCaptionButton4 = 4,
    HitCaptionButton5 = 5,
    HitLeft = 13,
    HitRight = 14,
    HitTop = 15,
    HitTopLeft = 16,
    HitTopRight = 17,
    HitBottom = 18,
    HitBottomLeft = 19,
    HitBottomRight = 20,
};

// Button bits of a mouse message's flags, and modifier bits of a key message's flags.
enum EInputFlags : int32_t {
    MouseFlagLeft = 0x8,
    MouseFlagRight = 0x10,
    MouseFlagMiddle = 0x20,
    KeyFlagShift = 0x1,
    KeyFlagAlt = 0x2,
    KeyFlagCtrl = 0x4,
};

} // namespace Ostrel::Controls
