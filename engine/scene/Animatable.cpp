#include "engine/scene/Animatable.h"

#include <atomic>
#include <string_view>

#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/reflection/Member.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/Controller.h"
#include "engine/scene/SceneAttributes.h"
#include "engine/scene/UpdateFlag_local.h"

namespace Ostrel::Scene {

using Reflection::CPropertyInfo;
using Reflection::CReflection;
using Reflection::CTypeInfo;
using Reflection::CValue;

namespace {
// Unsigned: a file may raise it to any 32-bit value, and it wraps rather than overflows. Atomic:
// scenes may be read on several threads at once.
std::atomic<uint32_t> g_objectIdCounter{1001};
bool g_updateFlag = false;

// Values that cannot be compared count as different: capturing then sets the key.
bool ValuesEqual(const CValue& left, const CValue& right)
{
    try {
        return left.Equals(right);
    } catch (const Reflection::CReflectionException&) {
        return false;
    }
}
} // namespace

int32_t GetObjectIdCounter()
{
    return static_cast<int32_t>(g_objectIdCounter.load());
}

void SetObjectIdCounter(int32_t next)
{
    g_objectIdCounter = static_cast<uint32_t>(next);
}

int32_t TakeObjectId()
{
    return static_cast<int32_t>(g_objectIdCounter.fetch_add(1));
}

void RaiseObjectIdCounter(uint32_t atLeast)
{
    uint32_t current = g_objectIdCounter.load();
    while (atLeast > current && !g_objectIdCounter.compare_exchange_weak(current, atLeast)) {
    }
}

bool IsUpdateFlagSet()
{
    return g_updateFlag;
}

void SetUpdateFlag(bool set)
{
    g_updateFlag = set;
}

CAnimatable::CAnimatable() : m_objectId(TakeObjectId()) {}

CAnimatable::~CAnimatable()
{
    NotifyDependents(REFMSG_REMOVED, false);
    ClearParams();
}

int32_t CAnimatable::NotifyRefChanged(CReferenceTarget* /*source*/, int32_t message)
{
    if (message != REFMSG_CHANGED) {
        return REF_CONTINUE;
    }
    m_flags |= FLAG_CHANGE_PENDING;
    return (m_flags & FLAG_HOLD_NOTIFICATIONS) != 0 ? REF_STOP : REF_CONTINUE;
}

void CAnimatable::ReleaseSubAnims()
{
    // Index by index: releasing a controller can reach back into this object.
    for (size_t index = 0; index < m_params.size(); ++index) {
        const ref_ptr<CAnimatable> controller = m_params[index].controller;
        if (!IsAlive(controller.get())) {
            continue;
        }
        if (!RemoveReference(controller.get())) {
            controller->ReleaseSubAnims();
        }
        if (index < m_params.size()) {
            StoreController(m_params[index], nullptr);
        }
    }
}

CStringBase CAnimatable::GetDisplayName() const
{
    const CTypeInfo* targetType = m_target.GetDynamicType();
    const CTypeInfo* animObjectType = CReflection::GetTypeInfo(typeid(IReflectionAnimObject));
    if (targetType == nullptr || !targetType->IsDerivedFrom(animObjectType)) {
        return {};
    }
    try {
        const IReflectionAnimObject* object = m_target.Get<IReflectionAnimObject*>();
        // An object that animates itself and keeps this operation would ask itself forever.
        if (object == nullptr || object == this) {
            return {};
        }
        return object->GetDisplayName();
    } catch (const Reflection::CReflectionException&) {
        return {};
    }
}

ref_ptr<CAnimatable> CAnimatable::GetParamController(int32_t index) const
{
    if (index < 0 || index >= GetNumOwnParams()) {
        return nullptr;
    }
    return m_params[static_cast<size_t>(index)].controller;
}

void CAnimatable::BuildParams()
{
    std::vector<CPropertyInfo*> properties;
    CReflection::GetTypeInfo(typeid(*this))->CollectProperties(properties);
    ClearParams();
    m_params.reserve(properties.size());
    for (CPropertyInfo* property : properties) {
        AppendParam(nullptr, property);
    }
    CaptureTargetValues(0.0, true);
}

int32_t CAnimatable::GetNumParams() const
{
    return GetNumOwnParams();
}

ref_ptr<CAnimatable> CAnimatable::GetSubAnim(int32_t index) const
{
    return GetParamController(index);
}

CStringBase CAnimatable::GetParamName(int32_t index) const
{
    const CPropertyInfo* property = GetParamDesc(index);
    return property != nullptr ? CStringBase(property->GetName().c_str()) : CStringBase();
}

void CAnimatable::Update(double time)
{
    const CReentryScope scope(*this, REENTRY_UPDATE);
    if (!scope.IsFirst()) {
        return;
    }
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        if (const ref_ptr<CAnimatable> sub = GetSubAnim(index); IsAlive(sub.get())) {
            sub->Update(time);
        }
    }
    // One argument list for all parameters, the value moved into it: a frame applies thousands of
    // values, and SetValue would copy each into a new list.
    Reflection::ArgumentList arguments;
    for (size_t index = 0; index < m_params.size(); ++index) {
        CController* evaluator = m_params[index].evaluator;
        if (evaluator == nullptr || !IsAlive(evaluator) || evaluator->IsConstant()) {
            continue;
        }
        CValue value;
        evaluator->Evaluate(time, value);
        const CPropertyInfo* property = GetParamDesc(static_cast<int32_t>(index));
        if (value.IsEmpty() || property == nullptr) {
            continue;
        }
        const Reflection::CMethodInfo* setter = property->GetSetter();
        if (setter == nullptr) {
            property->SetValue(m_target, value);
            continue;
        }
        arguments.resize(1);
        arguments.front() = std::move(value);
        setter->Invoke(m_target, arguments);
    }
}

void CAnimatable::RemoveParamController(int32_t index)
{
    const ref_ptr<CAnimatable> controller = GetParamController(index);
    if (!IsAlive(controller.get())) {
        return;
    }
    SetParamController(nullptr, index);
    NotifyDependents(REFMSG_REMOVED, true);
    if (!RemoveReference(controller.get())) {
        controller->ReleaseSubAnims();
    }
}

CPropertyInfo* CAnimatable::GetParamDesc(int32_t index) const
{
    if (index < 0 || index >= GetNumOwnParams()) {
        return nullptr;
    }
    return m_params[static_cast<size_t>(index)].desc;
}

CStringBase CAnimatable::GetClassName() const
{
    return CStringBase(CReflection::GetTypeInfo(typeid(*this))->name.c_str());
}

SParamType CAnimatable::GetParamType(int32_t index) const
{
    const CPropertyInfo* property = GetParamDesc(index);
    if (property == nullptr) {
        return {};
    }
    return {property->GetValueType(), true};
}

void CAnimatable::SetParamController(CAnimatable* controller, int32_t index)
{
    if (index >= 0 && index < GetNumOwnParams()) {
        StoreController(m_params[static_cast<size_t>(index)], controller);
    }
}

bool CAnimatable::CanRenameSubAnim(int32_t /*index*/) const
{
    return false;
}

void CAnimatable::RenameSubAnim(int32_t /*index*/, const char* /*name*/) {}

bool CAnimatable::IsConstant() const
{
    // A parameter without a controller holds its value: it counts as constant.
    for (const SParam& param : m_params) {
        if (IsAlive(param.controller.get()) && !param.controller->IsConstant()) {
            return false;
        }
    }
    if (IsUpdateFlagSet()) {
        return false;
    }
    return GetNumKeys() <= 1;
}

IKey* CAnimatable::AddKey(double /*time*/, int32_t /*flags*/)
{
    return nullptr;
}

int32_t CAnimatable::GetNumSelectedKeys() const
{
    int32_t selected = 0;
    const int32_t count = GetNumKeys();
    for (int32_t index = 0; index < count; ++index) {
        if (IsKeySelected(index)) {
            ++selected;
        }
    }
    return selected;
}

int32_t CAnimatable::GetNumKeys() const
{
    return 0;
}

double CAnimatable::GetKeyTime(int32_t /*index*/) const
{
    return 0.0;
}

IKey* CAnimatable::GetKey(int32_t /*index*/) const
{
    return nullptr;
}

int32_t CAnimatable::GetNextSelectedKey(int32_t index) const
{
    const int32_t count = GetNumKeys();
    for (int32_t next = index + 1; next < count; ++next) {
        if (next >= 0 && IsKeySelected(next)) {
            return next;
        }
    }
    return -1;
}

int32_t CAnimatable::FindKeyAtTime(double /*time*/) const
{
    return -1;
}

bool CAnimatable::GetNearKeyTime(double /*time*/, double& /*nearTime*/, int32_t /*direction*/) const
{
    return false;
}

void CAnimatable::DeleteKeysAtTime(double /*time*/) {}

bool CAnimatable::HasKeyAtTime(double /*time*/, int32_t /*flags*/) const
{
    return false;
}

void CAnimatable::SetKeyValueAt(int32_t /*index*/, const CValue& /*value*/) {}

void CAnimatable::SetKeyTime(int32_t /*index*/, double /*time*/) {}

void CAnimatable::DeleteKeys(int32_t /*flags*/) {}

void CAnimatable::DeleteKey(int32_t /*index*/) {}

int32_t CAnimatable::FindKeysInRegion(KeyRefList& /*found*/, double /*firstTime*/, double /*lastTime*/,
    float /*lowValue*/, float /*highValue*/, int32_t /*flags*/)
{
    return 2;
}

bool CAnimatable::IsKeySelected(int32_t /*index*/) const
{
    return false;
}

void CAnimatable::SelectKey(int32_t /*index*/, bool /*selected*/) {}

void CAnimatable::SelectKeys(int32_t /*mode*/, const KeyRefList* /*keys*/) {}

bool CAnimatable::CaptureTargetValues(double time, bool asKeys)
{
    {
        const CUpdateFlagScope updating;
        for (size_t index = 0; index < m_params.size(); ++index) {
            const CPropertyInfo* property = m_params[index].desc;
            const ref_ptr<CAnimatable> held = m_params[index].controller;
            CController* controller = m_params[index].evaluator;
            if (property == nullptr || controller == nullptr || !IsAlive(controller)
                || property->GetGetter() == nullptr) {
                continue;
            }
            const CValue current = property->GetValue(m_target);
            CValue controllerValue;
            controller->Evaluate(time, controllerValue);
            if (asKeys) {
                // The first key is set even when the values agree: until then the controller
                // only agrees by chance.
                if (!ValuesEqual(current, controllerValue) || controller->GetKeyCount() == 0) {
                    controller->SetValueAtTime(time, current, 1);
                }
            } else if (!controllerValue.IsEmpty()) {
                CValue delta;
                try {
                    delta = current.Subtract(controllerValue);
                } catch (const Reflection::CCalculationNotPermittedException&) {
                    continue;
                }
                controller->OffsetKeyValues(delta, false);
                controller->RoundKeyValues(false);
            }
        }
    }
    NotifyDependents(REFMSG_CHANGED, false);
    return true;
}

void CAnimatable::OffsetKeyValues(const CValue& /*delta*/, bool /*selectedOnly*/) {}

void CAnimatable::RoundKeyValues(bool /*selectedOnly*/) {}

void CAnimatable::MapKeyTimes(const ITimeMapper& /*mapper*/, int32_t /*flags*/) {}

void CAnimatable::RemoveDuplicateKeys()
{
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        if (const ref_ptr<CAnimatable> sub = GetSubAnim(index); IsAlive(sub.get())) {
            sub->RemoveDuplicateKeys();
        }
    }
}

int32_t CAnimatable::FindParam(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    const std::string_view wanted(name);
    const int32_t count = GetNumParams();
    for (int32_t index = 0; index < count; ++index) {
        const CStringBase paramName = GetParamName(index);
        if (!paramName.IsEmpty() && paramName.View() == wanted) {
            return index;
        }
    }
    return -1;
}

int32_t CAnimatable::FindParamByPropertyName(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    const std::string_view wanted(name);
    for (size_t index = 0; index < m_params.size(); ++index) {
        if (m_params[index].desc != nullptr && m_params[index].desc->GetName() == wanted) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

int32_t CAnimatable::FindParamIndexByDesc(const CPropertyInfo* property) const
{
    for (size_t index = 0; index < m_params.size(); ++index) {
        if (m_params[index].desc == property) {
            return static_cast<int32_t>(index);
        }
    }
    return -1;
}

ref_ptr<CAnimatable> CAnimatable::GetTimeParam() const
{
    const int32_t index = FindParam("Time");
    return index < 0 ? nullptr : GetSubAnim(index);
}

bool CAnimatable::AppendParam(CAnimatable* controller, CPropertyInfo* property)
{
    const bool refused = controller != nullptr && WouldCloseCycle(controller);
    m_params.push_back(SParam{property, nullptr, nullptr});
    if (refused) {
        return false;
    }
    StoreController(m_params.back(), controller);
    // Held by its entry, a new controller counts as alive from here on.
    if (IsAlive(controller)) {
        AddReference(controller, 0);
    }
    return true;
}

bool CAnimatable::SetParamControllerAt(CAnimatable* controller, int32_t index)
{
    if (index < 0 || index >= GetNumOwnParams() || (controller != nullptr && WouldCloseCycle(controller))) {
        return false;
    }
    // Held across the removal, which may release the last other reference to it.
    const ref_ptr<CAnimatable> held = controller;
    RemoveParamController(index);
    SetParamController(controller, index);
    if (IsAlive(controller)) {
        AddReference(controller, index);
    }
    return true;
}

void CAnimatable::CreateDefaultControllers()
{
    const CClassDir* directory = CClassDir::GetInstance();
    for (size_t index = 0; index < m_params.size(); ++index) {
        const CPropertyInfo* property = m_params[index].desc;
        if (property == nullptr) {
            continue;
        }
        const CTypeInfo* valueType = property->GetValueType();
        const CTypeInfo* controllerClass = directory != nullptr ? directory->FindDefaultController(valueType) : nullptr;
        if (controllerClass == nullptr) {
            ThrowException("Can't find default controller for type '%s'",
                valueType != nullptr ? valueType->GetFullName().c_str() : "");
        }
        const ref_ptr<CAnimatable> controller = CreateAnimatable(controllerClass);
        SetParamControllerAt(controller.get(), static_cast<int32_t>(index));
    }
    CaptureTargetValues(0.0, true);
}

void CAnimatable::UpdateSubAnims(double time)
{
    for (int32_t index = 0; index < GetNumParams(); ++index) {
        if (const ref_ptr<CAnimatable> sub = GetSubAnim(index); IsAlive(sub.get())) {
            sub->Update(time);
        }
    }
}

void CAnimatable::HoldNotifications()
{
    m_flags = (m_flags & ~FLAG_CHANGE_PENDING) | FLAG_HOLD_NOTIFICATIONS;
}

void CAnimatable::ReleaseNotifications()
{
    m_flags &= ~FLAG_HOLD_NOTIFICATIONS;
    if ((m_flags & FLAG_CHANGE_PENDING) != 0) {
        m_flags &= ~FLAG_CHANGE_PENDING;
        NotifyDependents(REFMSG_CHANGED, true);
    }
}

CAnimatable::CReentryScope::CReentryScope(const CAnimatable& object, EReentry operation)
    : m_object(object), m_operation(operation), m_first((object.m_operationsUnderWay & operation) == 0)
{
    if (m_first) {
        object.m_operationsUnderWay |= operation;
    } else if (!object.m_reentryReported) {
        object.m_reentryReported = true;
        LogError("WARNING: animatable %d reaches itself through its own parameters or curves; "
                 "the repeated call is skipped", object.m_objectId);
    }
}

CAnimatable::CReentryScope::~CReentryScope()
{
    if (m_first) {
        m_object.m_operationsUnderWay &= static_cast<uint8_t>(~m_operation);
    }
}

CController* CAnimatable::GetParamEvaluator(int32_t index) const
{
    if (index < 0 || index >= GetNumOwnParams()) {
        return nullptr;
    }
    CController* evaluator = m_params[static_cast<size_t>(index)].evaluator;
    return IsAlive(evaluator) ? evaluator : nullptr;
}

void CAnimatable::ClearParams()
{
    m_params.clear();
}

void CAnimatable::StoreController(SParam& param, CAnimatable* controller)
{
    param.controller = controller;
    param.evaluator = dynamic_cast<CController*>(controller);
}

} // namespace Ostrel::Scene
