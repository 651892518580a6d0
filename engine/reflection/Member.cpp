#include "engine/reflection/Member.h"

#include "engine/foundation/String.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfo.h"

namespace Ostrel::Reflection {

bool SameParameterList(const ParameterList& first, const ParameterList& second)
{
    if (first.size() != second.size()) {
        return false;
    }
    for (size_t index = 0; index < first.size(); ++index) {
        if (*first[index].type->typeId != *second[index].type->typeId
            || first[index].kind != second[index].kind) {
            return false;
        }
    }
    return true;
}

CConstructorInfo::CConstructorInfo(CTypeInfo* createdType, const ParameterList& parameters)
    : m_createdType(createdType), m_parameters(parameters)
{
}

void CConstructorInfo::GetParentProviders(ProviderList& parents) const
{
    for (const CTypeInfo* base : m_createdType->bases) {
        for (const auto& constructor : base->constructors) {
            if (SameParameterList(constructor->GetParameters(), m_parameters)) {
                parents.push_back(constructor.get());
                break;
            }
        }
    }
}

CMethodInfo::CMethodInfo(
    const std::string& name, CTypeInfo* declaringType, CTypeInfo* returnType, const ParameterList& parameters)
    : m_parameters(parameters), m_name(name), m_declaringType(declaringType), m_returnType(returnType)
{
}

void CMethodInfo::GetParentProviders(ProviderList& parents) const
{
    for (const CTypeInfo* base : m_declaringType->bases) {
        if (const CMethodInfo* method = base->FindMethod(m_name, m_parameters, false)) {
            parents.push_back(method);
        }
    }
}

CValue CMethodInfo::InvokeStatic(const ArgumentList& /*arguments*/) const
{
    throw CInvokeNotImplementedException(FormatString("%s : no static invoke", GetQualifiedName().c_str()));
}

CValue CMethodInfo::Invoke(const CValue& /*object*/, const ArgumentList& /*arguments*/) const
{
    throw CInvokeNotImplementedException(FormatString("%s : no invoke", GetQualifiedName().c_str()));
}

CValue CMethodInfo::InvokeConst(const CValue& /*object*/, const ArgumentList& /*arguments*/) const
{
    throw CInvokeNotImplementedException(FormatString("%s : no const invoke", GetQualifiedName().c_str()));
}

CValue CMethodInfo::Call(const CValue& object) const
{
    return InvokeConst(object, {});
}

bool CMethodInfo::IsSameSignature(const CMethodInfo& other) const
{
    if (HasConstOverload() != other.HasConstOverload()
        || *m_declaringType->typeId != *other.m_declaringType->typeId
        || *m_returnType->typeId != *other.m_returnType->typeId || m_name != other.m_name
        || m_parameters.size() != other.m_parameters.size()) {
        return false;
    }
    for (size_t index = 0; index < m_parameters.size(); ++index) {
        if (m_parameters[index].type != other.m_parameters[index].type) {
            return false;
        }
    }
    return true;
}

std::string CMethodInfo::GetQualifiedName() const
{
    return m_declaringType->GetFullName() + "::" + m_name;
}

CPropertyInfo::CPropertyInfo(const std::string& name, CTypeInfo* declaringType, CTypeInfo* valueType,
    CMethodInfo* getter, CMethodInfo* setter)
    : m_setter(setter), m_getter(getter), m_declaringType(declaringType), m_valueType(valueType), m_name(name)
{
}

void CPropertyInfo::GetParentProviders(ProviderList& parents) const
{
    for (const CTypeInfo* base : m_declaringType->bases) {
        if (const CPropertyInfo* property = base->FindProperty(m_name, m_valueType, false)) {
            parents.push_back(property);
        }
    }
}

CValue CPropertyInfo::GetValue(const CValue& object) const
{
    if (m_getter == nullptr) {
        throw CInvalidFunctionPointerException(FormatString("Property %s : no getter", m_name.c_str()));
    }
    return m_getter->Call(object);
}

void CPropertyInfo::SetValue(const CValue& object, const CValue& value) const
{
    if (m_setter == nullptr) {
        throw CInvalidFunctionPointerException(FormatString("Property %s : no setter", m_name.c_str()));
    }
    m_setter->Invoke(object, ArgumentList{value});
}

} // namespace Ostrel::Reflection
