#pragma once

// The controller base: an animatable that produces a value for a time. Key-frame and compound
// controllers derive from it; IKeyControl is the key-table side of the key-frame ones.

#include <cstdint>

#include "engine/reflection/Value.h"
#include "engine/scene/Animatable.h"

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

class CController : public CAnimatable, public IKeyControl {
public:
    // The value at the time into `value`, which the caller hands over empty; a controller that
    // has no value there leaves it empty.
    virtual void Evaluate(double time, Reflection::CValue& value) = 0;
    // Makes the controller hold the value at the time (a key controller sets or adds a key).
    virtual void SetValueAtTime(double time, const Reflection::CValue& value, int32_t flags) = 0;
    // The value type the controller produces.
    virtual SParamType GetValueType() const = 0;

    int32_t GetKeyCount() const override { return GetNumKeys(); }

protected:
    // Out-of-range types before and after the keys; 0 holds the end values.
    int32_t m_ortBefore = 0;
    int32_t m_ortAfter = 0;
};

} // namespace Ostrel::Scene
