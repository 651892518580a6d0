/*
 * Moves a point along a bent path in a given time and draws a spinning, fading sprite or image on
 * it, with a particle trail. The base flight keeps the clock and position, the sprite flight adds
 * the look, and a variant reads the position as map coordinates. CKXFlyObject wraps such a flight
 * as a game object, advances it by the game clock, and reports to the level's listener before
 * asking to be removed. The picture and spline are set before the launch, but a control point of
 * one's own has to be set after it, since Launch computes a new one.
 */
#include "game/world/objects/FlyObjects.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceDrawing.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/SplineFit.h"
#include "engine/sdk/base/Spline.h"
#include "engine/sprite/Sprite.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"

namespace {

using Ostrel::Geometry::CVector2;

constexpr float kMapWidth = 3072.0f;
constexpr float kMapHeight = 2048.0f;

// A map coordinate as the effect manager takes it: truncated, and kept inside int32 (NaN as 0).
int32_t TruncatedCoordinate(float value) noexcept
{
    // The negated comparison also catches NaN, which fails every ordered comparison. The bounds
    // are the outermost floats inside the int32 range, so the cast below cannot overflow: 12.9
    // gives 12 and -12.9 gives -12.
    if (!(value > -2147483520.0f)) {
        return value != value ? 0 : INT32_MIN;
    }
    return value < 2147483520.0f ? static_cast<int32_t>(value) : INT32_MAX;
}

CVector2 Lerp(const CVector2& a, const CVector2& b, float t) noexcept
{
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

CVector2 ToVector2(const Ostrel::Geometry::CVector3& point) noexcept
{
    return {point.x, point.y};
}

} // namespace

// --- The flight ----------------------------------------------------------------------------------

void CKXFlyBase::Launch(float duration, const CVector2& start, const CVector2& end)
{
    // The hook runs before any member changes, so an override still sees the values of the
    // previous flight.
    OnLaunch();
    m_clock.duration = duration;
    m_clock.time = 0.0f;
    m_start = start;
    m_end = end;
    m_current = start;
    m_flying = true;
    // A flight from (100, 500) to (300, 200) gets its control point at (200, 100). This overwrites
    // whatever SetControl stored earlier.
    m_control = {(start.x + end.x) * 0.5f, end.y - kControlRise};
}

bool CKXFlyBase::Update(float dt)
{
    // The check comes before the clock moves, so the call in which the clock passes the duration
    // still answers true, with the point on the end. Only the call after it answers false, which
    // gives the arrival a frame of its own.
    if (m_clock.time > m_clock.start + m_clock.duration) {
        m_flying = false;
        return false;
    }
    m_clock.Advance(dt);
    // A duration of zero would divide by zero; the progress is then 0 and the point stays at the
    // start.
    m_progress = m_clock.duration == 0.0f ? 0.0f : (m_clock.time - m_clock.start) / m_clock.duration;
    if (m_progress >= 1.0f) {
        m_progress = 1.0f;
    }
    m_current = EvaluatePath(m_spline, m_start, m_control, m_end, m_progress);
    return true;
}

CVector2 CKXFlyBase::EvaluatePath(const PlaceSDK::CSplinePoints* spline, const CVector2& start,
                                  const CVector2& control, const CVector2& end, float progress)
{
    const size_t count = spline != nullptr ? spline->points.size() : 0;
    // Fewer than two points give no shape to bend between the two ends.
    if (count < 2) {
        return Lerp(start, end, progress);
    }
    const auto& points = spline->points;
    Ostrel::Geometry::CSplineFitPoints fit;
    fit.count = static_cast<int>(count);
    fit.first = ToVector2(points.front().position);
    // Integer division picks the middle: index 2 of five points, index 1 of four.
    fit.middle = ToVector2(points[(count - 1) / 2].position);
    fit.last = ToVector2(points.back().position);
    // The transform is worked out from the layout's three reference points and applied to the
    // evaluated point at the end, so the shared spline itself is never altered.
    const Ostrel::CMatrix23 m = Ostrel::Geometry::GetFitTransform(fit, start, control, end);

    const int segments = static_cast<int>(count) - 1;
    const auto scaled = static_cast<float>(segments) * progress;
    // Progress is spread evenly over the segments, whatever their length. With five points there
    // are four segments: progress 0.6 scales to 2.4 and falls in segment 2, while progress 1 gives
    // 4 and takes the branch for the last point. NaN ends up in segment 0.
    const int segment = scaled > 0.0f ? static_cast<int>(std::min(scaled, static_cast<float>(segments))) : 0;
    CVector2 p;
    if (segment >= segments) {
        // The end of the last segment, whether or not the spline closes back to its first point.
        p = ToVector2(points.back().position);
    } else {
        // The position within the segment, from 0 to 1: for progress 0.6 and segment 2 of 4 it is
        // (0.6 - 0.5) * 4 = 0.4.
        const float t = (progress - static_cast<float>(segment) / static_cast<float>(segments)) *
                        static_cast<float>(segments);
        p = ToVector2(spline->EvalSegment(t, segment));
    }
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.m[0][2], m.m[1][0] * p.x + m.m[1][1] * p.y + m.m[1][2]};
}

// --- The paths ------------------------------------------------------------------------------------

const PlaceSDK::CSplinePoints* FlightPaths::Find(CKXLevel& level, const char* name)
{
    KXData::CKXData* data = level.GetData();
    if (data == nullptr) {
        return nullptr;
    }
    Ostrel::Graphics::PlaceFile::CPlaceObject* object = data->FindPlaceLayer(kPlaceFile, kLayer).GetObject(name);
    const PlaceSDK::CSpline* spline = object->GetObject()->GetSplineMask();
    // Both the kind and the mask must fit. A wrong object only costs the curve, because
    // EvaluatePath goes straight when it is given no spline.
    if (object->GetObject()->GetKind() != PlaceSDK::PlaceObjectSpline || spline == nullptr) {
        Ostrel::LogError("WARNING: '%s' of layer '%s' in '%s' is not a spline: its flights go straight", name, kLayer,
                         kPlaceFile);
        return nullptr;
    }
    // This points into the layout's own data. The flight keeps the bare pointer and owns nothing,
    // so the layout must outlive it.
    return &spline->GetPointData();
}

// --- The sprite flight ----------------------------------------------------------------------------

CFlySpriteObj::CFlySpriteObj(CKXLevel* level) : CKXFlyBase(level)
{
    StartTrailEffect();
}

CFlySpriteObj::~CFlySpriteObj()
{
    // A flight deleted before it arrives takes its trail out of the manager here.
    if (m_trail != 0) {
        StopTrailEffect();
    }
}

void CFlySpriteObj::StartTrailEffect()
{
    // Removes a trail that is already running, so that a second start does not leave the first
    // without an owner.
    StopTrailEffect();
    if (GetLevel() != nullptr) {
        m_trail = GetLevel()->GetGlintManager().CreateEffect(kTrailFile, kTrailEffect, CGameObjectTarget(), false, 0.0f);
    }
}

void CFlySpriteObj::StopTrailEffect()
{
    if (m_trail != 0 && GetLevel() != nullptr) {
        GetLevel()->GetGlintManager().RemoveEffect(m_trail);
    }
    // An id of 0 means that there is no trail; clearing it makes repeated stops harmless.
    m_trail = 0;
}

bool CFlySpriteObj::Update(float dt)
{
    if (m_trail != 0 && GetLevel() != nullptr) {
        CKXGameGlintManager::CEffect* effect = GetLevel()->GetGlintManager().FindEffect(m_trail);
        // The manager may have dropped the effect by itself; forgetting the id ends the lookups.
        if (effect == nullptr) {
            m_trail = 0;
        } else if (effect->emitter != nullptr) {
            // Set before the flight advances, so the trail follows one step behind the sprite.
            effect->SetPosition(TruncatedCoordinate(GetCurrent().x), TruncatedCoordinate(GetCurrent().y));
        }
    }
    const bool flying = CKXFlyBase::Update(dt);
    if (!flying && m_trail != 0) {
        StopTrailEffect();
    }
    return flying;
}

CVector2 CFlySpriteObj::GetScreenPosition() const
{
    CVector2 position = GetCurrent();
    // Map coordinates are shifted by the camera and the manager's row offset; without the flag the
    // position is taken as screen coordinates already.
    if (m_levelCoordinates && GetLevel() != nullptr) {
        position.x -= static_cast<float>(GetLevel()->GetCameraX());
        position.y += CKXGameGlintManager::kScreenRowOffset - static_cast<float>(GetLevel()->GetCameraY());
    }
    return position;
}

float CFlySpriteObj::ScaleAt(float progress) noexcept
{
    const float q = progress - 1.0f;
    // Grows from 0.1 at the start past its resting size, to about 1.2 near progress 0.58, and
    // settles towards 1.1. From 0.75 on a second factor falls from 1 to 0.3, so the sprite arrives
    // at about 0.33.
    float scale = (q * 2.70158f + 1.70158f) * q * q + 1.0f + 0.1f;
    if (progress - 0.75f > 0.0f) {
        scale *= 1.0f - (progress - 0.75f) * 4.0f * 0.7f;
    }
    return scale;
}

float CFlySpriteObj::AlphaAt(float progress) noexcept
{
    // Opaque up to progress 0.9, then fading in a straight line: about 0.5 at 0.95 and almost 0 at
    // 1. The drawing code clamps the result.
    return progress - 0.9f > 0.0f ? 1.0f - (progress - 0.9f) * 9.999998f : 1.0f;
}

float CFlySpriteObj::RotationAt(float time) noexcept
{
    // The turn depends on the time flown, not on the progress, so a longer flight spins further.
    return time * 0.63661975f * 5.0f;
}

int32_t CFlySpriteObj::ChooseFrame(int32_t frame, int32_t count) noexcept
{
    const int64_t n = std::max(count, 1);
    const int64_t f = frame;
    // Wraps in both directions: with four frames, 6 gives 2 and -1 gives 3. The 64-bit arithmetic
    // keeps the subtraction from overflowing for the smallest int32, and a count below 1 is
    // treated as 1.
    return static_cast<int32_t>(f >= 0 ? f % n : n - ((n - f - 1) % n) - 1);
}

void CFlySpriteObj::Draw()
{
    // The placed sprite takes precedence; the plain image is drawn only when there is none.
    if (m_sprite == nullptr) {
        DrawImage();
        return;
    }
    Ostrel::Graphics::CSprite* sprite = m_sprite->GetSprite();
    const int32_t count = sprite != nullptr ? sprite->GetFrameCount() : 1;
    // A frame list without frames has nothing to pick from.
    if (count <= 0) {
        return;
    }
    const float progress = GetProgress();
    const float rotation = RotationAt(GetTime());
    const float alpha = std::clamp(AlphaAt(progress), 0.0f, 1.0f);
    const float scale = ScaleAt(progress);
    const CVector2 position = GetScreenPosition();
    if (m_trail != 0 && GetLevel() != nullptr) {
        GetLevel()->GetGlintManager().StartEffectAt(m_trail, m_levelCoordinates, 0.0f, 0.0f);
    }
    const int32_t shown = ChooseFrame(m_frame, count);
    PlaceSDK::CPlaceObject* placed = m_sprite->GetObject();
    // The cast is valid only for this kind. Other kinds have no frame index of their own, so the
    // frame is set on the sprite they show.
    if (placed->GetKind() == PlaceSDK::PlaceObjectSprite) {
        static_cast<PlaceSDK::CPlaceSpriteObject*>(placed)->SetFrameIndex(shown);
    } else if (sprite != nullptr) {
        sprite->SetFrameIndex(shown);
    }
    // The clamped alpha fills the top byte over white, so only the opacity changes: 0.5 becomes
    // 127, or 0x7FFFFFFF.
    const auto alphaByte = static_cast<uint32_t>(alpha * 255.0f);
    Ostrel::Graphics::PlaceFile::DrawPlaceSpriteTransformed(*m_sprite, rotation, scale, position, scale,
                                                            Ostrel::CColor((alphaByte << 24) | 0x00FFFFFFu));
}

void CFlySpriteObj::DrawImage()
{
    if (m_image == nullptr || m_image->GetFrameCount() <= 0) {
        return;
    }
    const float progress = GetProgress();
    const float alpha = std::clamp(AlphaAt(progress), 0.0f, 1.0f);
    const float scale = ScaleAt(progress);
    const CVector2 position = GetScreenPosition();
    if (m_trail != 0 && GetLevel() != nullptr) {
        GetLevel()->GetGlintManager().StartEffectAt(m_trail, m_levelCoordinates, 0.0f, 0.0f);
    }
    m_image->SetFrameIndex(ChooseFrame(m_frame, m_image->GetFrameCount()));
    int width = 0;
    int height = 0;
    m_image->GetFrameSize(width, height);
    // An image without area, or with a scale or position that is not finite, is skipped before it
    // reaches the drawing call.
    if (width <= 0 || height <= 0 || !std::isfinite(scale) || !std::isfinite(position.x) ||
        !std::isfinite(position.y)) {
        return;
    }
    const auto alphaByte = static_cast<uint32_t>(alpha * 255.0f);
    Ostrel::Graphics::DrawSpriteTransformed(*m_image, position.x, position.y, RotationAt(GetTime()), scale, scale,
                                            Ostrel::CColor((alphaByte << 24) | 0x00FFFFFFu));
}

CFlyLevelObjects::CFlyLevelObjects(CKXLevel* level) : CFlySpriteObj(level)
{
    SetInLevelCoordinates(true);
}

// --- The fly object -------------------------------------------------------------------------------

namespace KXObjects {

CKXFlyObject::CKXFlyObject() : IGameObject(nullptr)
{
    SetHoverAble(false);
    SetVisible(true);
}

CKXFlyObject::~CKXFlyObject()
{
    m_flight = nullptr;
}

void CKXFlyObject::Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id)
{
    IGameObject::Init(level, placeObject, id);
    // The bounds span the whole map, as the flight can cross any part of it, and they do not move
    // with the sprite.
    SetBounds({0, 0, static_cast<int32_t>(kMapWidth), static_cast<int32_t>(kMapHeight)});
}

void CKXFlyObject::Draw()
{
    if (m_flight != nullptr) {
        m_flight->Draw();
    }
}

void CKXFlyObject::Update(float /*dt*/, float /*time*/)
{
    if (m_flight != nullptr) {
        // The game clock's own step of this frame: a paused or sped-up game moves the flight so.
        const float step = GetLevel() != nullptr ? GetLevel()->GetDateTime().GetScaledStep() : 0.0f;
        // The step that ends the flight only drops it; the listener is told in the following
        // update. An object that was never given a flight goes straight to that ending, so Fly or
        // FlyImage has to come before the first update.
        if (!m_flight->Update(step)) {
            m_flight = nullptr;
        }
        return;
    }
    // Keeps the listener from being told again if updates go on after the removal was requested.
    if (IsPendingRemoval()) {
        return;
    }
    // Without a listener there is nobody to tell: a null receiver would reach every object.
    if (IGameObject* listener = GetLevel() != nullptr ? GetLevel()->GetTelegramListenerPtr() : nullptr) {
        SendTelegram(listener, kFlightEndedTelegram, nullptr, -1.0f);
    }
    SetPendingRemoval(true);
}

bool CKXFlyObject::OnMouseOver(bool /*dragging*/)
{
    return false;
}

bool CKXFlyObject::UseByUnit(Ostrel::ref_ptr<IGameObject> villager, int32_t /*x*/, int32_t /*y*/)
{
    villager = nullptr;
    return false;
}

void CKXFlyObject::UpdateSortKey()
{
    // A constant key at the map's lower edge, so the draw order does not change as the sprite
    // moves.
    SetSortKey(kMapHeight);
}

void CKXFlyObject::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    // An empty chunk of its own: the flight is not saved.
    const Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
    // A loaded object has no flight, so its first update reports the end and asks for removal.
    if (!archive.IsWriting()) {
        chunk.Check();
    }
}

void CKXFlyObject::OnShutdown()
{
    m_flight = nullptr;
}

void CKXFlyObject::Fly(Ostrel::Graphics::PlaceFile::CPlaceObject* sprite, const CVector2& start, const CVector2& end,
                       float duration)
{
    // Without a sprite nothing changes, and a flight already under way goes on.
    if (sprite == nullptr) {
        return;
    }
    m_flight = new CFlyLevelObjects(GetLevel());
    m_flight->SetSprite(sprite);
    if (sprite->GetObject()->GetKind() == PlaceSDK::PlaceObjectSprite) {
        // The flight shows the frame the placed sprite has at this moment.
        m_flight->SetFrame(static_cast<PlaceSDK::CPlaceSpriteObject*>(sprite->GetObject())->GetFrameIndex());
    }
    if (GetLevel() != nullptr) {
        m_flight->SetSpline(FlightPaths::Find(*GetLevel(), FlightPaths::kIconPath));
    }
    // A negative duration asks for the default speed: a path 300 across and 400 down is 500 long,
    // and its time is 500 / kDefaultSpeed. Zero is kept as it is.
    if (duration < 0.0f) {
        duration = std::hypot(end.x - start.x, end.y - start.y) / kDefaultSpeed;
    }
    m_flight->Launch(duration, start, end);
}

void CKXFlyObject::FlyImage(Ostrel::Graphics::CSprite* image, const CVector2& start, const CVector2& end,
                            float duration)
{
    // Written as a negation so that NaN is refused along with zero and negative durations; unlike
    // Fly, this method derives no time from the distance.
    if (image == nullptr || !(duration > 0.0f)) {
        return;
    }
    m_flight = new CFlyLevelObjects(GetLevel());
    m_flight->SetImage(image);
    if (GetLevel() != nullptr) {
        m_flight->SetSpline(FlightPaths::Find(*GetLevel(), FlightPaths::kIconPath));
    }
    m_flight->Launch(duration, start, end);
}

} // namespace KXObjects

namespace Ostrel::Reflection {

// This specialization must stand before the call below, because C++ does not allow a template to
// be specialized after a use that would instantiate it.
template <>
CTypeInfo** RegisterClass<KXObjects::CKXFlyObject>()
{
    using T = KXObjects::CKXFlyObject;
    CTypeInfo** type = InitClass<T>("KXObjects::CKXFlyObject");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

void KXObjects::RegisterFlyObjectClass()
{
    Ostrel::Reflection::RegisterClass<KXObjects::CKXFlyObject>();
}
