#include "engine/scene/CompoundControllers.h"

#include <algorithm>
#include <cmath>

#include "engine/reflection/Member.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/scene/SceneAttributes.h"

namespace Ostrel::Scene {

using Reflection::CPropertyInfo;
using Reflection::CValue;

CController* CCompoundController::GetComponent(int32_t index) const
{
    const ref_ptr<CAnimatable> held = GetParamController(index);
    auto* controller = dynamic_cast<CController*>(held.get());
    // The parameter entry keeps holding it after `held` goes.
    return IsAlive(controller) ? controller : nullptr;
}

void CCompoundController::Evaluate(double time, CValue& value)
{
    HoldNotifications();
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        const CPropertyInfo* property = GetParamDesc(index);
        CController* component = GetComponent(index);
        if (component == nullptr || component->IsConstant() || property == nullptr
            || property->GetSetter() == nullptr) {
            continue;
        }
        const ref_ptr<CController> held = component;
        CValue componentValue;
        component->Evaluate(time, componentValue);
        if (componentValue.IsEmpty()) {
            continue;
        }
        try {
            property->SetValue(GetTarget(), componentValue);
        } catch (const Reflection::CReflectionException&) {
            // A component that gives no number leaves its field as it was.
        }
    }
    value = ComposeValue();
    ReleaseNotifications();
}

void CCompoundController::SetValueAtTime(double time, const CValue& value, int32_t /*flags*/)
{
    StoreConvertedValue(value);
    HoldNotifications();
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        const CPropertyInfo* property = GetParamDesc(index);
        CController* component = GetComponent(index);
        if (component == nullptr || property == nullptr || property->GetGetter() == nullptr) {
            continue;
        }
        const ref_ptr<CController> held = component;
        const CValue componentValue = property->GetValue(GetTarget());
        if (!componentValue.IsEmpty()) {
            component->SetValueAtTime(time, componentValue, 1);
        }
    }
    ReleaseNotifications();
}

void CCompoundController::OffsetKeyValues(const CValue& delta, bool selectedOnly)
{
    StoreConvertedValue(delta);
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        const CPropertyInfo* property = GetParamDesc(index);
        CController* component = GetComponent(index);
        if (component == nullptr || property == nullptr || property->GetGetter() == nullptr) {
            continue;
        }
        const ref_ptr<CController> held = component;
        const CValue componentDelta = property->GetValue(GetTarget());
        if (!componentDelta.IsEmpty()) {
            component->OffsetKeyValues(componentDelta, selectedOnly);
        }
    }
    NotifyDependents(REFMSG_CHANGED, true);
}

int32_t CCompoundController::FindKeysInRegion(KeyRefList& found, double firstTime, double lastTime,
                                              float lowValue, float highValue, int32_t flags)
{
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        CController* component = GetComponent(index);
        if (component == nullptr) {
            continue;
        }
        KeyRefList componentKeys;
        component->FindKeysInRegion(componentKeys, firstTime, lastTime, lowValue, highValue, flags);
        for (CKeyRef& key : componentKeys) {
            key.component = index;
            found.push_back(key);
        }
    }
    return 2;
}

void CCompoundController::SelectKeys(int32_t mode, const KeyRefList* keys)
{
    if ((mode & 2) != 0) {
        for (int32_t index = 0; index < GetNumParams(); ++index) {
            if (CController* component = GetComponent(index)) {
                component->SelectKeys(mode, nullptr);
            }
        }
    }
    if (keys == nullptr) {
        return;
    }
    for (const CKeyRef& key : *keys) {
        if (key.component < 0 || key.component >= GetNumParams()) {
            continue;
        }
        if (CController* component = GetComponent(key.component)) {
            const KeyRefList one{key};
            component->SelectKeys(mode, &one);
        }
    }
}

void CCompoundController::MapKeyTimes(const ITimeMapper& mapper, int32_t flags)
{
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        if (CController* component = GetComponent(index)) {
            component->MapKeyTimes(mapper, flags);
        }
    }
}

void CCompoundController::RoundKeyValues(bool selectedOnly)
{
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        if (CController* component = GetComponent(index)) {
            component->RoundKeyValues(selectedOnly);
        }
    }
}

bool CCompoundController::IsConstant() const
{
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        const CController* component = GetComponent(index);
        if (component != nullptr && !component->IsConstant()) {
            return false;
        }
    }
    return true;
}

SParamType CCompoundController::GetValueType() const
{
    return FindRegisteredValueType();
}

CVector2Controller::CVector2Controller()
{
    InitializeComponents(this);
}

CVector3Controller::CVector3Controller()
{
    InitializeComponents(this);
}

CVector4Controller::CVector4Controller()
{
    InitializeComponents(this);
}

CRGBAController::CRGBAController() : CVector4Controller(SDeferInitialization{})
{
    InitializeComponents(this);
}

CStringBase CRGBAController::GetParamName(int32_t index) const
{
    static const char* const names[] = {"r", "g", "b", "a"};
    if (index < 0 || index >= 4) {
        return CStringBase();
    }
    return CStringBase(names[index]);
}

CEuler3Controller::CEuler3Controller()
{
    InitializeComponents(this);
}

Geometry::CAXYZ CEuler3Controller::Interpolate() const
{
    // One unit in the last place below the single nearest to pi/180.
    constexpr float kRadiansPerDegree = 0.0174532905f;
    const float a = m_x * kRadiansPerDegree / 2.0f;
    const float b = m_y * kRadiansPerDegree / 2.0f;
    const float c = m_z * kRadiansPerDegree / 2.0f;
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    const float cb = std::cos(b);
    const float sb = std::sin(b);
    const float cc = std::cos(c);
    const float sc = std::sin(c);
    // Rounding can carry w a hair past 1, where acos has no value.
    const float w = std::clamp(ca * cb * cc + sa * sb * sc, -1.0f, 1.0f);
    const float x = sa * cb * cc - ca * sb * sc;
    const float y = ca * sb * cc + sa * cb * sc;
    const float z = ca * cb * sc - sa * sb * cc;
    const float halfAngle = std::acos(w);
    const float s = std::sin(halfAngle);
    Geometry::CAXYZ rotation;
    rotation.angle = 2.0f * halfAngle;
    if (std::abs(s) > 0.0001f) {
        rotation.x = x / s;
        rotation.y = y / s;
        rotation.z = z / s;
    } else {
        rotation.x = 0.0f;
        rotation.y = 0.0f;
        rotation.z = 0.0f;
    }
    return rotation;
}

} // namespace Ostrel::Scene
