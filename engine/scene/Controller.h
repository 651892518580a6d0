#pragma once

// The controller base: an animatable that produces a value for a time. Key-frame and compound
// controllers derive from it; IKeyControl is the key-table side of the key-frame ones.

#include <cstdint>

#include "engine/reflection/Value.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/TimeRange.h"

namespace Ostrel::Scene {

class IKey;

class IKeyControl {
public:
    virtual int32_t GetKeyCount() const = 0;
    // Takes the key over and answers its index, or -1 when the key was refused (not taken).
    virtual int32_t InsertKey(IKey* key) = 0;
    virtual void SortKeys() = 0;
    virtual ~IKeyControl() = default;
};

// Out-of-range types: what a controller gives for a time outside its keys. Files store the numbers.
enum EOutOfRangeType : int32_t {
    ORT_HOLD = 0,
    ORT_CYCLE = 1,
    ORT_LOOP = 2,
    ORT_PING_PONG = 3,
    ORT_EXTRAPOLATE = 4,
    ORT_RELATIVE_CYCLE = 5,
    ORT_TIME_OFFSET = 6,
};

// Selectors of SetOutOfRangeType and GetOutOfRangeType.
enum EOutOfRangeSide : int32_t {
    ORT_BEFORE = 1,
    ORT_AFTER = 2,
};

class CController : public CAnimatable, public IKeyControl {
public:
    CStringBase GetDisplayName() const override;
    // The animatable record, then the out-of-range types; the compound controllers' whole form.
    bool Serialize(CArchive& archive, int32_t version) override;

    // True in the key-table controllers.
    virtual bool HasKeyTable() const { return false; }
    virtual void EaseTime(double& eased, double time, int32_t /*flags*/) const { eased = time; }
    // Controllers without curve lists drop the curve.
    virtual void AddEaseCurve(ref_ptr<CController> curve);
    // Asked before every evaluation and every key set; no controller scales its value by it.
    virtual double GetMultiplier(double /*time*/) const { return 1.0; }
    virtual void AddMultCurve(ref_ptr<CController> curve);
    // The value type the controller produces.
    virtual SParamType GetValueType() const = 0;
    // The first parameter's key range when its controller has one that is not empty; {0, 0}
    // otherwise, and the empty range without parameters.
    virtual CTimeRange GetKeyRange(int32_t flags) const;
    // `which` is ORT_BEFORE or ORT_AFTER; other selectors are ignored (and read as -1).
    virtual void SetOutOfRangeType(int32_t type, int32_t which);
    virtual int32_t GetOutOfRangeType(int32_t which) const;
    // The value at the time into `value`, which the caller hands over empty; a controller that
    // has no value there leaves it empty.
    virtual void Evaluate(double time, Reflection::CValue& value) = 0;
    // Makes the controller hold the value at the time (a key controller sets or adds a key).
    virtual void SetValueAtTime(double time, const Reflection::CValue& value, int32_t flags) = 0;

    int32_t GetKeyCount() const override { return GetNumKeys(); }

protected:
    // The value type named by the value-type attribute of the run-time class or its registered
    // bases; not found when there is none.
    SParamType FindRegisteredValueType() const;

    // Out-of-range types before and after the keys; 0 holds the end values.
    int32_t m_ortBefore = 0;
    int32_t m_ortAfter = 0;
};

} // namespace Ostrel::Scene
