#pragma once

// The standard controller: the base of every key-frame controller. Its Evaluate decides how a
// time outside the keys is treated before the concrete controller's Interpolate gives the value
// inside them. It owns an ease curve list, which warps time, and a multiplier curve list.

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Value.h"
#include "engine/scene/Controller.h"
#include "engine/scene/CurveLists.h"
#include "engine/scene/TimeRange.h"

namespace Ostrel::Scene {

// Marks a controller that computes its whole value, the out-of-range behaviour included, in
// GetORTValue.
class ISupportGetORTControllerValue {
public:
    virtual ~ISupportGetORTControllerValue() = default;
};

// Value-kind markers of the controllers; each is registered with the value type it names.
class IFloatController {
public:
    virtual ~IFloatController() = default;
};
class IBoolController {
public:
    virtual ~IBoolController() = default;
};
class IStringController {
public:
    virtual ~IStringController() = default;
};

// Controllers edited as one line of text.
class IParamStringTextBox {
public:
    virtual ~IParamStringTextBox() = default;
    virtual CStringBase GetText() const = 0;
    // Whether the text held anything.
    virtual bool SetText(const CStringBase& text) = 0;
};

// The time c in [start, end) that a cycling time x maps to, on either side of the range; x itself
// when the range has no length.
double CycleTime(const CTimeRange& range, double x);
// How many whole lengths of the range x lies beyond its nearer end, plus one; 0 inside, 1 for a
// range without length. A whole number kept as a double: it can be far beyond any integer.
double PingPongCount(const CTimeRange& range, double x);

class CStdController : public CController {
public:
    CStdController();
    ~CStdController() override;

    // Gives up both curve lists, then releases as every animatable does.
    void ReleaseSubAnims() override;
    // The controller chunk, then both curve lists. Lists that cannot be read are replaced by
    // empty ones and reading goes on after their chunk.
    bool Serialize(CArchive& archive, int32_t version) override;

    // The own parameters, then the ease curves, then the multiplier curves.
    int32_t GetNumParams() const override;
    ref_ptr<CAnimatable> GetSubAnim(int32_t index) const override;
    // A curve is named by its class.
    CStringBase GetParamName(int32_t index) const override;
    void RemoveParamController(int32_t index) override;
    // Every index past the parameters reads as float.
    SParamType GetParamType(int32_t index) const override;
    void SetParamController(CAnimatable* controller, int32_t index) override;

    // A key controller without keys first gets the keys (0, 0) and (100, 100).
    void AddEaseCurve(ref_ptr<CController> curve) override;
    // The value type named by the class's value-type attribute, found in the class or its bases.
    SParamType GetValueType() const override;
    void Evaluate(double time, Reflection::CValue& value) override;
    void SetValueAtTime(double time, const Reflection::CValue& value, int32_t flags) override;

    // The value at a time inside the keys.
    virtual void Interpolate(double time, Reflection::CValue& value) = 0;
    virtual void SetKeyValue(double /*time*/, const Reflection::CValue& /*value*/, int32_t /*flags*/) {}
    // The whole value of a controller marked with ISupportGetORTControllerValue.
    virtual void GetORTValue(double /*time*/, Reflection::CValue& /*value*/) {}
    // The slopes that extrapolation continues with before and after the keys.
    virtual float GetStartSlope() const { return 0.0f; }
    virtual float GetEndSlope() const { return 0.0f; }
    // The time through the ease curves; the time itself once the list is gone.
    virtual void WarpTime(double& warped, double time) const;
    virtual void Extrapolate(const CTimeRange& /*range*/, double /*time*/, Reflection::CValue& /*value*/,
                             int32_t /*type*/)
    {
    }

    CEaseCurveList* GetEaseCurves() const { return m_easeCurves.get(); }
    CMultCurveList* GetMultCurves() const { return m_multCurves.get(); }
    // For the reader of the stored form: drops the present lists and takes these (either may be
    // null).
    void ReplaceCurveLists(const ref_ptr<CEaseCurveList>& easeCurves, const ref_ptr<CMultCurveList>& multCurves);

private:
    // Which list an index past the own parameters falls in, and the index inside it.
    CCurveList* FindCurveList(int32_t index, int32_t& inList) const;
    template <typename List>
    void DropCurveList(ref_ptr<List>& field);
    void DropCurveLists();
    bool SupportsORTValue() const;

    ref_ptr<CEaseCurveList> m_easeCurves;
    ref_ptr<CMultCurveList> m_multCurves;
    // Whether the run-time class has the ORT marker; asked once, as the class never changes.
    mutable int8_t m_supportsORT = -1;
};

} // namespace Ostrel::Scene
