/*
 * Holds the non-template part of class registration: it looks up type records and appends
 * constructors and properties to a class's record, which takes ownership of them.
 */
#include "engine/reflection/ClassRegistration.h"

#include <utility>

namespace Ostrel::Reflection {

CNullPointerConstructorBase::CNullPointerConstructorBase(CTypeInfo* pointerType) : CConstructorInfo(pointerType, {}) {}

} // namespace Ostrel::Reflection

namespace Ostrel::Reflection::Detail {

ParameterList OneParameter(const std::string& name, const std::type_info& type)
{
    return {CParameterInfo(name, CReflection::GetTypeInfo(type))};
}

void AddConstructorRecord(CTypeInfo* record, std::unique_ptr<CConstructorInfo> constructor)
{
    record->constructors.push_back(std::move(constructor));
}

CPropertyInfo* AddPropertyRecord(CTypeInfo* record, const std::string& name, const std::type_info& valueType,
    CMethodInfo* getter, CMethodInfo* setter)
{
    auto property
        = std::make_unique<CPropertyInfo>(name, record, CReflection::GetTypeInfo(valueType), getter, setter);
    // Taken before the move, which leaves the local pointer null. The record owns the property, so
    // the caller must not delete it.
    CPropertyInfo* added = property.get();
    record->properties.push_back(std::move(property));
    return added;
}

} // namespace Ostrel::Reflection::Detail
