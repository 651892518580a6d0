#pragma once

// Step controllers: the value of the key in force at a time, held until the next key. Float,
// whole-number and boolean forms share one strategy over their key tables.

#include <cstdint>

#include "engine/reflection/Value.h"
#include "engine/scene/DirectEvaluation.h"
#include "engine/scene/controllers/KeyTable.h"

namespace Ostrel::Scene {

template <typename Key, typename Value>
class CStepFloatStrategy : public CStdKeyTableCtrl<Key, Value>, public IFloatController {
public:
    // The value of the key in force at the time; 0 without keys.
    float GetStepValue(double time) const { return Direct::GetStepValue(this->GetTableView(), time); }
    // GetStepValue with the key range and the out-of-range types applied.
    float GetValue(double time) const
    {
        return Direct::EvaluateRange(*this, time, [this](double at) { return GetStepValue(at); });
    }

protected:
    // The key at exactly this time gets the value (a new key when there is none); the dependents
    // hear of the change.
    void StoreStepValue(double time, float value)
    {
        if (Key* key = this->FindOrInsertKeyAt(time)) {
            key->value = value;
        }
        this->NotifyDependents(REFMSG_CHANGED, true);
    }
};

class CStepFloatCtrl : public CStepFloatStrategy<ILinFloatKey, float>, public ISupportGetORTControllerValue {
public:
    CStepFloatCtrl() = default;
    explicit CStepFloatCtrl(IAnimatableTarget* /*target*/) {}

    void Interpolate(double time, Reflection::CValue& value) override;
    // Throws the value's conversion exception when it holds no float.
    void SetKeyValue(double time, const Reflection::CValue& value, int32_t flags) override;
    void GetORTValue(double time, Reflection::CValue& value) override;
};

// Keeps its key values whole; its evaluation gives the stored values as they are.
class CStepIntCtrl : public CStepFloatCtrl {
public:
    CStepIntCtrl() = default;
    explicit CStepIntCtrl(IAnimatableTarget* /*target*/) {}

    void Interpolate(double time, Reflection::CValue& value) override;
    void SetKeyValue(double time, const Reflection::CValue& value, int32_t flags) override;
    void OffsetKeyValues(const Reflection::CValue& delta, bool selectedOnly) override;
    void RoundKeyValues(bool selectedOnly) override;
};

// Keys hold 0.0 for false and 1.0 for true.
class CStepBoolCtrl : public CStepFloatStrategy<IBoolFloatKey, float>,
                      public IBoolController,
                      public ISupportGetORTControllerValue {
public:
    CStepBoolCtrl() = default;
    explicit CStepBoolCtrl(IAnimatableTarget* /*target*/) {}

    // True above 0.5.
    void Interpolate(double time, Reflection::CValue& value) override;
    void SetKeyValue(double time, const Reflection::CValue& value, int32_t flags) override;
    // True unless 0.
    void GetORTValue(double time, Reflection::CValue& value) override;
    // A true boolean adds 1 unclamped; a float adds its floor and clamps to [0, 1]; other values
    // change nothing.
    void OffsetKeyValues(const Reflection::CValue& delta, bool selectedOnly) override;
    void RoundKeyValues(bool selectedOnly) override;
};

} // namespace Ostrel::Scene
