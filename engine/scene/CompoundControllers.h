#pragma once

// Compound controllers animate a value of several float components (a vector, a colour or a
// rotation) with one float controller per component. The compound is its own animation target:
// its parameters are its reflected float properties X, Y, Z and W, each driven by a component
// controller; evaluating writes the components into the fields and composes the value from them.

#include <cstdint>

#include "engine/reflection/Geometry.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Value.h"
#include "engine/scene/Controller.h"

namespace Ostrel::Scene {

// Value-kind markers of the compound controllers; each is registered with its value type.
class IVector2Controller {
public:
    virtual ~IVector2Controller() = default;
};
class IVector3Controller {
public:
    virtual ~IVector3Controller() = default;
};
class IVector4Controller {
public:
    virtual ~IVector4Controller() = default;
};
class IAXYZController {
public:
    virtual ~IAXYZController() = default;
};

// What every compound shares: the walk over the component controllers. The out-of-range types are
// kept and reported but not applied by the compound itself.
class CCompoundController : public CController {
public:
    // Evaluates the components that are not constant into the fields, then composes the value.
    // Component changes reported meanwhile reach the dependents as one change, afterwards.
    void Evaluate(double time, Reflection::CValue& value) override;
    // Stores the value's components in the fields, then keys each component at the time.
    // Throws the reflection conversion error for a value of another kind, before changing anything.
    void SetValueAtTime(double time, const Reflection::CValue& value, int32_t flags) override;
    void OffsetKeyValues(const Reflection::CValue& delta, bool selectedOnly) override;
    // Gathers the components' keys, each marked with its parameter index; answers 2.
    int32_t FindKeysInRegion(KeyRefList& found, double firstTime, double lastTime, float lowValue,
                             float highValue, int32_t flags) override;
    void SelectKeys(int32_t mode, const KeyRefList* keys) override;
    void MapKeyTimes(const ITimeMapper& mapper, int32_t flags) override;
    void RoundKeyValues(bool selectedOnly) override;
    // True unless a component is not constant.
    bool IsConstant() const override;
    SParamType GetValueType() const override;

    int32_t InsertKey(IKey* /*key*/) override { return -1; }
    void SortKeys() override {}

protected:
    CCompoundController() = default;

    // Makes the object its own target and gives every component the default float controller.
    template <typename Self>
    void InitializeComponents(Self* self)
    {
        SetTarget(Reflection::MakeValue<Self*>(self));
        BuildParams();
        CreateDefaultControllers();
    }

    // The value composed from the fields, in a new value.
    virtual Reflection::CValue ComposeValue() const = 0;
    // Converts the value to the compound's value type and stores its components.
    virtual void StoreConvertedValue(const Reflection::CValue& value) = 0;

private:
    // The controller of parameter i when it is present and alive; null otherwise.
    CController* GetComponent(int32_t index) const;
};

// The typed half of a compound: Interpolate composes the value, SetKeyValue splits one.
template <typename Derived, typename Value>
class CRefController : public CCompoundController {
public:
    virtual Value Interpolate() const = 0;
    virtual void SetKeyValue(const Value& value) = 0;

protected:
    Reflection::CValue ComposeValue() const override { return Reflection::MakeValue<Value>(Interpolate()); }
    void StoreConvertedValue(const Reflection::CValue& value) override { SetKeyValue(value.Get<Value>()); }
};

// A compound whose fields are the components of its vector value: the value is composed from them
// and split into them as it is.
template <typename Derived, typename Vector>
class CVectorController : public CRefController<Derived, Vector> {
public:
    Vector Interpolate() const override { return m_value; }
    void SetKeyValue(const Vector& value) override { m_value = value; }

protected:
    Vector m_value;
};

class CVector2Controller : public CVectorController<CVector2Controller, Geometry::CVector2>, public IVector2Controller {
public:
    CVector2Controller();
    explicit CVector2Controller(IAnimatableTarget* /*target*/) : CVector2Controller() {}

    float GetX() const { return m_value.x; }
    void SetX(float value) { m_value.x = value; }
    float GetY() const { return m_value.y; }
    void SetY(float value) { m_value.y = value; }
};

class CVector3Controller : public CVectorController<CVector3Controller, Geometry::CVector3>, public IVector3Controller {
public:
    CVector3Controller();
    explicit CVector3Controller(IAnimatableTarget* /*target*/) : CVector3Controller() {}

    float GetX() const { return m_value.x; }
    void SetX(float value) { m_value.x = value; }
    float GetY() const { return m_value.y; }
    void SetY(float value) { m_value.y = value; }
    float GetZ() const { return m_value.z; }
    void SetZ(float value) { m_value.z = value; }
};

class CVector4Controller : public CVectorController<CVector4Controller, Geometry::CVector4>, public IVector4Controller {
public:
    CVector4Controller();
    explicit CVector4Controller(IAnimatableTarget* /*target*/) : CVector4Controller() {}

    float GetX() const { return m_value.x; }
    void SetX(float value) { m_value.x = value; }
    float GetY() const { return m_value.y; }
    void SetY(float value) { m_value.y = value; }
    // Not const: their method records answer only calls on a target that may change.
    float GetZ() { return m_value.z; }
    void SetZ(float value) { m_value.z = value; }
    float GetW() { return m_value.w; }
    void SetW(float value) { m_value.w = value; }

protected:
    struct SDeferInitialization {};
    // For a derived class that initialises the components as itself.
    explicit CVector4Controller(SDeferInitialization /*defer*/) {}
};

// A colour: the components are shown as r, g, b and a.
class CRGBAController : public CVector4Controller {
public:
    CRGBAController();
    explicit CRGBAController(IAnimatableTarget* /*target*/) : CRGBAController() {}

    // "r", "g", "b", "a"; empty for any other index.
    CStringBase GetParamName(int32_t index) const override;
};

// A rotation given as three Euler angles in degrees, composed into an angle and an axis.
class CEuler3Controller : public CRefController<CEuler3Controller, Geometry::CAXYZ>, public IAXYZController {
public:
    CEuler3Controller();
    explicit CEuler3Controller(IAnimatableTarget* /*target*/) : CEuler3Controller() {}

    // Single precision throughout; (0, 0, 0) gives angle 0 about the axis (0, 0, 0).
    Geometry::CAXYZ Interpolate() const override;
    // The angles are not derived from a rotation: the fields keep their angles.
    void SetKeyValue(const Geometry::CAXYZ& /*value*/) override {}

    // Not const: their method records answer only calls on a target that may change.
    float GetX() { return m_x; }
    void SetX(float value) { m_x = value; }
    float GetY() { return m_y; }
    void SetY(float value) { m_y = value; }
    float GetZ() { return m_z; }
    void SetZ(float value) { m_z = value; }

private:
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
};

} // namespace Ostrel::Scene
