#pragma once

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Geometry.h"
#include "engine/scene/KeyFramer.h"

class CKXLevel;

namespace PlaceSDK {
class CSplinePoints;
}

// A point that travels from a start to an end in a given time along a layout spline, bent so that
// the spline's first point lies on the start, its middle point on the control point and its last
// point on the end. The level updates every flyer of its list once a step and draws them above the
// controls; a flyer whose update answers false has arrived and is deleted.
class CKXFlyBase : public Ostrel::CReferenced {
public:
    // Where the control point lies until a launch chooses one.
    static constexpr float kDefaultControl = 512.0f;
    // The launch bends the spline's middle this far above the end.
    static constexpr float kControlRise = 100.0f;

    explicit CKXFlyBase(CKXLevel* level = nullptr) noexcept : m_level(level) {}
    ~CKXFlyBase() override = default;
    CKXFlyBase(const CKXFlyBase&) = delete;
    CKXFlyBase& operator=(const CKXFlyBase&) = delete;

    // Called first by every launch.
    virtual void OnLaunch() {}
    // Advances the flight by the step; the clock lags one step behind the steps given. False once
    // the clock has passed the duration (and on every later call).
    virtual bool Update(float dt);
    // A bare flight shows nothing.
    virtual void Draw() {}

    // Starts or restarts the flight: the point is at the start, the control point halfway between
    // start and end across and kControlRise above the end.
    void Launch(float duration, const Ostrel::Geometry::CVector2& start, const Ostrel::Geometry::CVector2& end);

    // The shape of the path, kept by the layout. Null, or a spline of fewer than two points, has no
    // shape to follow: the point then moves straight from start to end.
    void SetSpline(const PlaceSDK::CSplinePoints* spline) noexcept { m_spline = spline; }
    const PlaceSDK::CSplinePoints* GetSpline() const noexcept { return m_spline; }
    void SetControl(const Ostrel::Geometry::CVector2& control) noexcept { m_control = control; }

    CKXLevel* GetLevel() const noexcept { return m_level; }
    bool IsFlying() const noexcept { return m_flying; }
    const Ostrel::Geometry::CVector2& GetStart() const noexcept { return m_start; }
    const Ostrel::Geometry::CVector2& GetEnd() const noexcept { return m_end; }
    const Ostrel::Geometry::CVector2& GetControl() const noexcept { return m_control; }
    const Ostrel::Geometry::CVector2& GetCurrent() const noexcept { return m_current; }
    float GetProgress() const noexcept { return m_progress; }
    float GetTime() const noexcept { return m_clock.time; }
    float GetDuration() const noexcept { return m_clock.duration; }

    // The point of the fitted path at a progress in [0, 1].
    static Ostrel::Geometry::CVector2 EvaluatePath(const PlaceSDK::CSplinePoints* spline,
                                                   const Ostrel::Geometry::CVector2& start,
                                                   const Ostrel::Geometry::CVector2& control,
                                                   const Ostrel::Geometry::CVector2& end, float progress);

private:
    CKXLevel* m_level;
    Ostrel::KeyFramer::CBaseTimeSpan<float> m_clock{nullptr, 0.0f, 0.0f};
    const PlaceSDK::CSplinePoints* m_spline = nullptr;
    bool m_flying = false;
    Ostrel::Geometry::CVector2 m_start{0.0f, 0.0f};
    Ostrel::Geometry::CVector2 m_end{0.0f, 0.0f};
    Ostrel::Geometry::CVector2 m_control{kDefaultControl, kDefaultControl};
    Ostrel::Geometry::CVector2 m_current{0.0f, 0.0f};
    float m_progress = 0.0f;
};
