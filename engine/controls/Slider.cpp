/*
 * Turns arrow clicks, drags and keys into a position within a range, and paints a value's share of
 * its range as a progress bar. The slider stores both a position and a thumb offset in pixels:
 * setting one derives the other, and the Notify variants then tell the parent. Input enters
 * through ProcessMessage, while HitTest and Draw read the same stored offset, so the thumb is hit
 * where it is painted. Arrow, thumb and track sizes come from the manager, so layout must follow
 * creation. The progress bar keeps no pixels and works out its split at each draw.
 */
#include "engine/controls/Slider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/sprite/Sprite.h"

namespace Ostrel::Controls {

namespace {

constexpr uint32_t kTrackColour = 0xFFE3E8E9u;
// Visible child arrows that repeat while held.
constexpr uint32_t kArrowStyle = StyleVisible | StyleChild | CButton::ButtonAutoRepeat;
// Stands in for the arrow length, the thickness and the thumb length while the slider has no
// manager.
constexpr int32_t kDefaultMetric = 16;

enum EKeyCode : int32_t {
    KeyHome = 199,
    KeyLeft = 203,
    KeyRight = 205,
    KeyEnd = 207,
};

// Callers add in 64 bits first, so a step past the limit stops there: 2147483647 + 1 stays
// 2147483647 instead of wrapping to a negative position.
int32_t SaturateToInt32(int64_t value) noexcept
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// a x b / c truncated (c not 0), without overflow for operands of up to 33 bits; saturated to int32.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) noexcept
{
    // Two 33-bit factors can give a product wider than 64 bits, so the multiplication is done in
    // 128 bits before the division brings it down.
    const __int128 result = static_cast<__int128>(a) * b / c;
    const __int128 low = std::numeric_limits<int32_t>::min();
    const __int128 high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(result < low ? low : (result > high ? high : result));
}

// Truncates towards zero; values past int32 (a value far outside its range) saturate.
int32_t TruncateToInt32(double value) noexcept
{
    // std::clamp would hand NaN through, and converting NaN to an integer is undefined.
    if (std::isnan(value)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(value, static_cast<double>(std::numeric_limits<int32_t>::min()),
                                           static_cast<double>(std::numeric_limits<int32_t>::max())));
}

} // namespace

// --- Slider ----------------------------------------------------------------------------------------------------

CSlider::CSlider() : m_firstArrow(new CButton), m_secondArrow(new CButton) {}

// Gives up the first arrow before the second; implicit member destruction would go in the reverse
// order.
CSlider::~CSlider()
{
    m_firstArrow.reset();
    m_secondArrow.reset();
}

int32_t CSlider::ArrowLength() const
{
    return GetManager() != nullptr ? GetManager()->GetScrollBarSize() : kDefaultMetric;
}

int32_t CSlider::Thickness() const
{
    return GetManager() != nullptr ? GetManager()->GetDropDownOffset() : kDefaultMetric;
}

int32_t CSlider::ThumbLength() const
{
    return GetManager() != nullptr ? GetManager()->GetSliderThumbSize() : kDefaultMetric;
}

// With the default metrics a slider 200 pixels long has 200 - 2 * 16 - 16 = 152 pixels of travel.
// The result is negative when the control is shorter than its arrows and thumb, so callers must
// handle values of 0 and below.
int32_t CSlider::GetTrackLength() const
{
    const CRect& client = GetClientRect();
    const int32_t along = IsVertical() ? client.Height() : client.Width();
    return along - 2 * ArrowLength() - ThumbLength();
}

// The arrows sit flush with the two ends and are centred across the axis. For a horizontal 200 x
// 20 client with length and thickness 16, y is 2, giving {0, 2, 16, 18} and {184, 2, 200, 18}. The
// rectangles hold edges, so callers convert them to width and height.
CSlider::SArrowRects CSlider::ArrowRects() const
{
    const int32_t length = ArrowLength();
    const int32_t thickness = Thickness();
    const int32_t width = GetClientRect().Width();
    const int32_t height = GetClientRect().Height();
    if (IsVertical()) {
        const int32_t x = (width - thickness) / 2;
        return {{x, 0, x + thickness, length}, {x, height - length, x + thickness, height}};
    }
    const int32_t y = (height - thickness) / 2;
    return {{0, y, length, y + thickness}, {width - length, y, width, y + thickness}};
}

void CSlider::PostCreate()
{
    const SArrowRects rects = ArrowRects();
    const bool vertical = IsVertical();
    const auto make = [&](CButton& arrow, const CRect& rect, const char* text, int32_t state) {
        // Both arrows get id 0, which is why ProcessMessage tells them apart by pointer.
        arrow.Create(GetManager(), this, rect.left, rect.top, rect.Width(), rect.Height(), CString(text), kArrowStyle,
                     0);
        arrow.SetFrame(CControlsDrawing::C_DFC_SCROLL, state);
    };
    make(*m_firstArrow, rects.first, vertical ? "^" : "<", vertical ? 0 : 2);
    make(*m_secondArrow, rects.second, vertical ? "u" : ">", vertical ? 1 : 3);
}

void CSlider::OnSize(int32_t /*width*/, int32_t /*height*/)
{
    const SArrowRects rects = ArrowRects();
    m_firstArrow->MoveWindow(rects.first.left, rects.first.top, rects.first.Width(), rects.first.Height());
    m_secondArrow->MoveWindow(rects.second.left, rects.second.top, rects.second.Width(), rects.second.Height());
}

// The maximum is settled first because std::clamp needs ordered bounds, and the offset comes last
// because it depends on all three values. With position 80, SetRange(0, 50) leaves position 50 and
// the thumb at the end of the track. The parent is not notified.
void CSlider::SetRange(int32_t minimum, int32_t maximum)
{
    m_minimum = minimum;
    m_maximum = std::max(minimum, maximum);
    m_position = std::clamp(m_position, m_minimum, m_maximum);
    m_thumbOffset = OffsetForPosition();
}

int32_t CSlider::OffsetForPosition() const
{
    const int32_t track = GetTrackLength();
    const int64_t range = int64_t{m_maximum} - m_minimum;
    // An empty range or a slider too short for a track keeps the thumb at the start.
    if (range <= 0 || track <= 0) {
        return 0;
    }
    // Track 152, range 0 to 100 and position 25 give 152 * 25 / 100 = 38 pixels.
    return MulDiv(track, int64_t{m_position} - m_minimum, range);
}

bool CSlider::SetPosition(int32_t position)
{
    const int32_t clamped = position < m_minimum ? m_minimum : std::min(position, m_maximum);
    // An unchanged position also leaves the thumb alone, so a thumb dragged between two exact
    // offsets does not jump back.
    if (clamped == m_position) {
        return false;
    }
    m_position = clamped;
    m_thumbOffset = OffsetForPosition();
    return true;
}

// The inverse of OffsetForPosition, except that the given offset is kept and not snapped to the
// position. With track 152 and range 0 to 100, offsets 38 and 39 both give position 25 (3900 / 152
// truncated). True therefore means that the thumb moved, even if the position is the same.
bool CSlider::SetThumbOffset(int32_t offset)
{
    // A negative track counts as 0, which keeps the clamp bounds ordered and pins the thumb to the
    // start.
    const int32_t track = std::max(GetTrackLength(), 0);
    const int32_t clamped = std::clamp(offset, 0, track);
    if (clamped == m_thumbOffset) {
        return false;
    }
    m_thumbOffset = clamped;
    const int64_t range = int64_t{m_maximum} - m_minimum;
    m_position = track > 0 && range > 0 ? SaturateToInt32(m_minimum + int64_t{clamped} * range / track)
                                        : m_minimum;
    return true;
}

void CSlider::NotifyParent()
{
    // The local reference keeps the parent alive while it handles the message.
    const ref_ptr<CBaseControl> parent = GetParent();
    if (parent != nullptr) {
        SendNotifyMessage(parent.get(), this, 0);
    }
}

bool CSlider::SetPositionNotify(int32_t position)
{
    if (!SetPosition(position)) {
        return false;
    }
    // Sent after position and offset are both stored, so a parent that reads them back in its
    // handler sees the new state.
    NotifyParent();
    return true;
}

bool CSlider::SetThumbOffsetNotify(int32_t offset)
{
    if (!SetThumbOffset(offset)) {
        return false;
    }
    NotifyParent();
    return true;
}

// The thumb's span is half-open: with offset 38 and default metrics it covers 54 up to but not
// including 70. Any other point answers HitTrack, even one outside the client area.
int32_t CSlider::HitTest(int32_t x, int32_t y)
{
    const int32_t start = m_thumbOffset + ArrowLength();
    const int32_t end = start + ThumbLength();
    const CRect& client = GetClientRect();
    if (IsVertical()) {
        return start <= y && y < end && 0 <= x && x < client.Width() ? HitThumb : HitTrack;
    }
    return start <= x && x < end && 0 <= y && y < client.Height() ? HitThumb : HitTrack;
}

// A known key counts as handled even when the position is already at its limit, so it does not go
// on to the base class. Left and right step a vertical slider too.
bool CSlider::OnSliderKey(int32_t key)
{
    switch (key) {
    case KeyHome:
        SetPositionNotify(m_minimum);
        return true;
    case KeyEnd:
        SetPositionNotify(m_maximum);
        return true;
    case KeyLeft:
        SetPositionNotify(SaturateToInt32(int64_t{m_position} - m_smallStep));
        return true;
    case KeyRight:
        SetPositionNotify(SaturateToInt32(int64_t{m_position} + m_smallStep));
        return true;
    default:
        return false;
    }
}

bool CSlider::ProcessMessage(CControlMessage& message)
{
    // A disabled slider, or one inside an inactive window, keeps its value.
    const bool acceptsInput = !HasStyle(StyleDisabled) && !IsInactive();
    CControlsManager* manager = GetManager();
    const int32_t coordinate = IsVertical() ? message.y : message.x;
    switch (message.type) {
    case MsgCommand: {
        const CBaseControl* sender = message.control.get();
        const bool first = sender != nullptr && sender == m_firstArrow.get();
        const bool second = sender != nullptr && sender == m_secondArrow.get();
        if (!first && !second) {
            break;
        }
        if (acceptsInput) {
            // The step is widened before it is negated, because the smallest int32 has no positive
            // counterpart.
            SetPositionNotify(SaturateToInt32(int64_t{m_position} + (first ? -int64_t{m_smallStep} : m_smallStep)));
        }
        // A click on an own arrow is consumed even while input is refused; commands from other
        // senders go to the base class.
        return true;
    }
    case MsgLButtonDown:
        if (!acceptsInput || manager == nullptr) {
            break;
        }
        // Dragging needs the capture: MsgMouseMove moves the thumb only while this control holds
        // it, so giving it up on button release ends the drag.
        manager->SetCaptureControl(this);
        m_dragging = false;
        if (message.hit == HitThumb) {
            m_dragging = true;
            // Remembers where inside the thumb it was grabbed, so it does not jump under the
            // pointer. A press at 60 with offset 38 and arrow length 16 stores 6; a move to 70
            // then gives 70 - 16 - 6 = 48, ten pixels further.
            m_dragOffset = coordinate - ArrowLength() - m_thumbOffset;
        } else if (message.hit == HitTrack) {
            // A press on the track centres the thumb on the pointer, as far as the ends allow, and
            // continues as a drag. At 100 with default metrics the offset becomes 100 - 8 - 16 =
            // 76, which is position 50 of 0 to 100 on a 152 pixel track.
            const int32_t half = ThumbLength() / 2;
            SetThumbOffsetNotify(coordinate - half - ArrowLength());
            m_dragging = true;
            m_dragOffset = half;
        }
        break;
    case MsgMouseMove:
        if (acceptsInput && m_dragging && HasCapture()) {
            SetThumbOffsetNotify(coordinate - ArrowLength() - m_dragOffset);
        }
        break;
    case MsgLButtonUp:
        // Released even when disabled meanwhile, so that the capture cannot stay behind.
        if (manager != nullptr) {
            manager->SetCapture(nullptr, false);
        }
        break;
    case MsgKeyDown:
        // Keys are left to the base class while any control holds the capture, so they cannot move
        // the thumb in the middle of a drag.
        if (acceptsInput && (manager == nullptr || manager->GetCapture() == nullptr) && OnSliderKey(message.key)) {
            return true;
        }
        break;
    default:
        break;
    }
    return CBaseControl::ProcessMessage(message);
}

// The order gives the layers: track between the arrows, thumb frame, then the arrows as children.
// Without a manager or its drawing object the thumb frame is left out.
void CSlider::Draw(CDrawContext& context)
{
    if (!HasStyle(StyleVisible)) {
        return;
    }
    const int32_t length = ArrowLength();
    const int32_t thumb = ThumbLength();
    const int32_t width = GetClientRect().Width();
    const int32_t height = GetClientRect().Height();
    const int32_t thumbStart = m_thumbOffset + length;
    if (IsVertical()) {
        context.FillRect(0, length, width, height - 2 * length, kTrackColour);
    } else {
        context.FillRect(length, 0, width - 2 * length, height, kTrackColour);
    }
    context.Flush();
    if (CControlsDrawing* drawing = GetManager() != nullptr ? GetManager()->GetDrawing() : nullptr) {
        if (IsVertical()) {
            drawing->DrawButtonFrame(context, 0, thumbStart, width, thumbStart + thumb, false);
        } else {
            drawing->DrawButtonFrame(context, thumbStart, 0, thumbStart + thumb, height, false);
        }
    }
    context.Flush();
    DrawChildren(context);
}

// --- Progress bar ----------------------------------------------------------------------------------------------

void CProgressBar::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    static constexpr struct {
        const char* key;
        int32_t mode;
    } kModeKeys[] = {{"pb_oneframe", FillOneFrame}, {"pb_twoframe", FillTwoFrames}, {"pb_resizeable", FillResizeable}};
    for (const auto& key : kModeKeys) {
        bool on = false;
        // A key that is present but false changes nothing, so without a true key the mode set
        // before stays.
        if (ReadPlaceProperty(*object, key.key, on) && on) {
            m_fillMode = key.mode;
        }
    }
}

// Subtracting as doubles keeps extreme int32 limits from overflowing, and the differences are
// exact, so comparing with 0.0 is reliable. The result lies between 0 and 1 only while the value
// lies within its range; SetValue does not clamp.
double CProgressBar::FilledFraction() const noexcept
{
    const double range = static_cast<double>(m_maximum) - m_minimum;
    return range == 0.0 ? 1.0 : (static_cast<double>(m_value) - m_minimum) / range;
}

int32_t CProgressBar::GetFillWidth(int32_t width) const
{
    const int64_t range = int64_t{m_maximum} - m_minimum;
    if (range == 0 || width == 0) {
        return width;
    }
    // Value 25 of 0 to 100 over a width of 200 fills 50 pixels; fractions are cut off.
    return MulDiv(int64_t{m_value} - m_minimum, width, range);
}

void CProgressBar::Draw(CDrawContext& context)
{
    // The cast also yields null when there is no place object. In that case not even the children
    // are drawn, whereas a sprite object without a sprite still draws them.
    if (dynamic_cast<Graphics::PlaceFile::CPlaceSpriteObject*>(GetPlaceObject()) == nullptr) {
        return;
    }
    Graphics::CSprite* sprite = GetSprite();
    if (sprite == nullptr) {
        DrawChildren(context);
        return;
    }
    if (GetPlaceFlag()) {
        context.EnableBlending();
    } else {
        context.DisableBlending();
    }
    Graphics::CSpriteBatch& batch = context.GetSpriteBatch();
    const int32_t width = GetClientRect().Width();
    const int32_t height = GetClientRect().Height();
    switch (m_fillMode) {
    case FillOneFrame:
        batch.AddSpriteSized(sprite, 0, 0, TruncateToInt32(FilledFraction() * width), height, 0xC00);
        context.Flush();
        break;
    case FillTwoFrames: {
        // The split is measured on the current frame; the pieces take frame 0's height.
        int currentWidth = 0;
        int currentHeight = 0;
        sprite->GetFrameSize(currentWidth, currentHeight);
        int filledWidth = 0;
        int filledHeight = 0;
        sprite->GetFrameSize(filledWidth, filledHeight, 1);
        int emptyWidth = 0;
        int emptyHeight = 0;
        sprite->GetFrameSize(emptyWidth, emptyHeight, 0);
        // Rounds to the nearest pixel, halves upwards: a quarter of a 90 pixel frame is 22.5 and
        // splits at 23.
        const int32_t split = TruncateToInt32(std::floor(FilledFraction() * currentWidth + 0.5));
        sprite->SetFrameIndex(1);
        // The filled piece is never wider than frame 1 itself, which may differ in width from the
        // current frame.
        batch.AddSpriteOffsetX(sprite, 0, 0, std::min(split, filledWidth), emptyHeight);
        context.Flush();
        // The sprite is left on frame 0 afterwards, which becomes the current frame for whoever
        // uses it next.
        sprite->SetFrameIndex(0);
        batch.AddSpriteOffsetX(sprite, split, split, emptyWidth - split, emptyHeight);
        context.Flush();
        break;
    }
    case FillResizeable: {
        const int32_t filled = GetFillWidth(width);
        const int frames = sprite->GetFrameCount();
        // The two pieces meet at the filled width and together span the control: 50 and 150 pixels
        // for a quarter of 200. A single frame has no empty part, and any other frame count draws
        // only the children.
        if (frames == 2) {
            sprite->SetFrameIndex(0);
            batch.AddSpriteSized(sprite, 0, 0, filled, height, 0xC00);
            context.Flush();
            sprite->SetFrameIndex(1);
            batch.AddSpriteSized(sprite, filled, 0, width - filled, height, 0xC00);
            context.Flush();
        } else if (frames == 1) {
            sprite->SetFrameIndex(0);
            batch.AddSpriteSized(sprite, 0, 0, filled, height, 8);
            context.Flush();
        }
        break;
    }
    default:
        break;
    }
    DrawChildren(context);
}

} // namespace Ostrel::Controls
