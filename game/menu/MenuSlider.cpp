#include "game/menu/MenuSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceViews.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuImage.h"

using Ostrel::Controls::CControlMessage;
using Ostrel::Controls::CDrawContext;
using Ostrel::Controls::CRect;
using Ostrel::Graphics::CSprite;

namespace {

constexpr uint32_t kTiled = 0x400u | 0x800u;
constexpr uint32_t kSnapped = 0x1000u;
// Scan codes of the slider's keys.
constexpr int32_t kKeyHome = 199;
constexpr int32_t kKeyLeft = 203;
constexpr int32_t kKeyRight = 205;
constexpr int32_t kKeyEnd = 207;

bool FrameSize(const CSprite& sprite, int32_t frame, int& width, int& height)
{
    width = 0;
    height = 0;
    if (!HasSpriteFrame(sprite, frame)) {
        return false;
    }
    sprite.GetFrameSize(width, height, frame);
    return true;
}

} // namespace

void CMenuSlider::PostCreate()
{
    // Not the engine slider's: no arrow buttons.
    CBaseControl::PostCreate();
    Ostrel::Controls::CControlsManager* manager = GetManager();
    m_thumbLength = manager != nullptr ? manager->GetSliderThumbSize() : m_thumbLength;
    Ostrel::Controls::CPlaceObject* object = GetPlaceObject();
    const CSprite* sprite = object != nullptr && object->GetObject()->GetKind() == PlaceSDK::PlaceObjectSprite
                                ? object->GetSprite()
                                : nullptr;
    int width = 0;
    int height = 0;
    if (sprite != nullptr && FrameSize(*sprite, 1, width, height)) {
        m_thumbLength = std::max(width - THUMB_OVERHANG, 0);
    }
}

int32_t CMenuSlider::GetTrackSpan() const noexcept
{
    return std::max(GetClientRect().Width() - m_thumbLength, 0);
}

int32_t CMenuSlider::GetThumbStart() const noexcept
{
    const int64_t range = int64_t{GetMaximum()} - GetMinimum();
    if (range <= 0) {
        return 0;
    }
    return static_cast<int32_t>(int64_t{GetTrackSpan()} * (int64_t{GetPosition()} - GetMinimum()) / range);
}

void CMenuSlider::MoveThumb(int32_t offset)
{
    const int32_t span = GetTrackSpan();
    const int32_t clamped = std::clamp(offset, 0, span);
    if (span <= 0 || clamped == GetThumbStart()) {
        return;
    }
    const int64_t range = int64_t{GetMaximum()} - GetMinimum();
    SetPositionNotify(static_cast<int32_t>(GetMinimum() + int64_t{clamped} * range / span));
}

int32_t CMenuSlider::HitTest(int32_t x, int32_t y)
{
    const int32_t start = GetThumbStart();
    const CRect& client = GetClientRect();
    if (x < 0 || y < 0 || x >= client.Width() || y >= client.Height()) {
        return CBaseControl::HitTest(x, y);
    }
    return start <= x && x < start + m_thumbLength ? HitThumb : HitTrack;
}

bool CMenuSlider::ProcessMessage(CControlMessage& message)
{
    const bool acceptsInput = !HasStyle(Ostrel::Controls::StyleDisabled) && !IsInactive();
    Ostrel::Controls::CControlsManager* manager = GetManager();
    switch (message.type) {
    case Ostrel::Controls::MsgLButtonDown:
        if (!acceptsInput || manager == nullptr) {
            break;
        }
        manager->SetCaptureControl(this);
        if (message.hit == HitThumb) {
            m_grip = message.x - GetThumbStart();
        } else {
            m_grip = m_thumbLength / 2;
            MoveThumb(message.x - m_grip);
        }
        m_dragging = true;
        break;
    case Ostrel::Controls::MsgMouseMove:
        if (acceptsInput && m_dragging && HasCapture()) {
            MoveThumb(message.x - m_grip);
        }
        break;
    case Ostrel::Controls::MsgLButtonUp:
        m_dragging = false;
        if (manager != nullptr) {
            manager->SetCapture(nullptr, false);
        }
        break;
    case Ostrel::Controls::MsgKeyDown:
        if (acceptsInput && (manager == nullptr || manager->GetCapture() == nullptr)) {
            switch (message.key) {
            case kKeyHome:
                SetPositionNotify(GetMinimum());
                return true;
            case kKeyLeft:
                SetPositionNotify(GetPosition() > INT32_MIN ? GetPosition() - GetSmallStep() : GetPosition());
                return true;
            case kKeyRight:
                SetPositionNotify(GetPosition() < INT32_MAX ? GetPosition() + GetSmallStep() : GetPosition());
                return true;
            case kKeyEnd:
                SetPositionNotify(GetMaximum());
                return true;
            default:
                break;
            }
        }
        break;
    default:
        break;
    }
    return CBaseControl::ProcessMessage(message);
}

void CMenuSlider::Draw(CDrawContext& context)
{
    Ostrel::Controls::CPlaceObject* object = GetPlaceObject();
    CSprite* sprite = object != nullptr && object->GetObject()->GetKind() == PlaceSDK::PlaceObjectSprite
                          ? object->GetSprite()
                          : nullptr;
    if (sprite == nullptr) {
        return;
    }
    context.EnableBlending();
    const CRect& client = GetClientRect();
    const int32_t start = GetThumbStart();
    int trackWidth = 0;
    int trackHeight = 0;
    const bool hasTrack = FrameSize(*sprite, 0, trackWidth, trackHeight);
    if (hasTrack && start > 0) {
        sprite->SetFrameIndex(0);
        context.GetSpriteBatch().AddSpriteSized(sprite, client.left, client.top, start, trackHeight, kTiled);
        context.Flush();
    }
    const int32_t thumbFrame = IsHovered() ? 2 : 1;
    int thumbWidth = 0;
    int thumbHeight = 0;
    if (FrameSize(*sprite, thumbFrame, thumbWidth, thumbHeight)) {
        sprite->SetFrameIndex(thumbFrame);
        const int32_t y = client.top + 3 - (thumbHeight - trackHeight) / 2;
        context.GetSpriteBatch().AddSprite(sprite, start - THUMB_OVERHANG, y, 1.0f, 1.0f, Ostrel::CColor(0xFFFFFFFFu));
        context.Flush();
    }
}

void CMenuSliderGroup::PostCreate()
{
    CKXBaseControl<Ostrel::Controls::CBaseControl>::PostCreate();
    Ostrel::Controls::CPlaceObject* group = GetPlaceObject();
    if (group == nullptr || !Ostrel::Controls::IsGroupObject(*group)) {
        Ostrel::ThrowException("Incompatible region type in '%s', GroupObject requested",
                               group != nullptr ? Ostrel::Controls::GetPlaceObjectName(*group).c_str() : "");
    }
    const auto child = [group](const char* name) {
        for (PlaceSDK::CPlaceObject* member : group->GetObject()->GetChildren()) {
            if (Ostrel::Graphics::PlaceFile::PlaceNamesMatch(member->m_name, name)) {
                if (Ostrel::Controls::CPlaceObject* view = Ostrel::Controls::CPlaceObject::ViewOf(member)) {
                    return view;
                }
            }
        }
        Ostrel::ThrowException("Can't find child object '%s' in Group '%s'", name,
                               Ostrel::Controls::GetPlaceObjectName(*group).c_str());
    };
    m_thumb = child("thumb");
    m_bar = child("bar");
    const CRect groupRect = Ostrel::Controls::GetPlaceObjectRect(*group);
    const CRect barRect = Ostrel::Controls::GetPlaceObjectRect(*m_bar);
    const CRect thumbRect = Ostrel::Controls::GetPlaceObjectRect(*m_thumb);
    m_barX = barRect.left - groupRect.left;
    m_barY = barRect.top - groupRect.top;
    m_barWidth = barRect.Width();
    m_barHeight = barRect.Height();
    m_thumbDrop = barRect.top - thumbRect.top;
    // Only whole-number paddings count; any other kind of property leaves them at 0.
    const auto padding = [this](const char* name) {
        const PlaceSDK::CCustomPropertyValue* value = m_thumb->GetObject()->GetPropertyValues().FindProperty(name);
        return value != nullptr && value->definition != nullptr && value->definition->type == PlaceSDK::PropertyInt
                   ? value->intValue
                   : 0;
    };
    m_paddingLeft = padding("padding-left");
    m_paddingRight = padding("padding-right");
}

void CMenuSliderGroup::SetValue(float value)
{
    if (std::isnan(value) || value == m_value) {
        return;
    }
    m_value = value < 0.0f ? 0.0f : (value >= 1.0f ? 1.0f : value);
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> parent = GetParent();
    if (CBaseControl::IsAlive(parent.get())) {
        Ostrel::Controls::SendNotifyMessage(parent.get(), this, 0);
    }
}

void CMenuSliderGroup::SetValueFromPointer(int32_t x)
{
    if (m_barWidth <= 0) {
        return;
    }
    SetValue((static_cast<float>(x) - static_cast<float>(m_barX)) / static_cast<float>(m_barWidth));
}

bool CMenuSliderGroup::OnLButtonDown(int32_t x, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    const Ostrel::ref_ptr<CMenuSliderGroup> self(this);
    SetValueFromPointer(x);
    if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
        manager->SetCaptureControl(this);
    }
    m_dragging = true;
    return true;
}

bool CMenuSliderGroup::OnMouseMove(int32_t x, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    if (m_dragging) {
        SetValueFromPointer(x);
    }
    return true;
}

bool CMenuSliderGroup::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    ReleaseCapture();
    m_dragging = false;
    return true;
}

int32_t CMenuSliderGroup::GetThumbX(int32_t fill, int32_t thumbWidth) const noexcept
{
    // Centred on the fill end at the right end too.
    const int64_t active = int64_t{thumbWidth} - m_paddingLeft - m_paddingRight;
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_barX} + fill - active / 2 - m_paddingLeft, INT32_MIN, INT32_MAX));
}

void CMenuSliderGroup::Draw(CDrawContext& context)
{
    context.EnableBlending();
    const float value = std::isnan(m_value) ? 0.0f : std::clamp(m_value, 0.0f, 1.0f);
    const auto fill = static_cast<int32_t>(std::floor(static_cast<float>(m_barWidth) * value + 0.5f));
    if (CSprite* bar = m_bar != nullptr ? m_bar->GetSprite() : nullptr) {
        context.GetSpriteBatch().AddSpriteSized(bar, m_barX, m_barY, fill, m_barHeight, kTiled | kSnapped);
        context.Flush();
    }
    CSprite* thumb = m_thumb != nullptr ? m_thumb->GetSprite() : nullptr;
    if (thumb == nullptr) {
        return;
    }
    const int32_t frame = IsHovered() ? 1 : 0;
    int width = 0;
    int height = 0;
    if (!FrameSize(*thumb, frame, width, height)) {
        return;
    }
    thumb->SetFrameIndex(frame);
    context.GetSpriteBatch().AddSprite(thumb, GetThumbX(fill, width), m_barY - m_thumbDrop, 1.0f, 1.0f,
                                       Ostrel::CColor(0xFFFFFFFFu));
    context.Flush();
}
