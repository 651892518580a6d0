#include "engine/reflection/TypeInfo.h"

#include "engine/foundation/String.h"
#include "engine/reflection/Calculator.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/reflection/TypeInfoTextForm.h"

#include <algorithm>

namespace Ostrel::Reflection {

CTypeInfo::CTypeInfo(const std::type_info& nativeType) : typeId(&nativeType) {}

CTypeInfo::~CTypeInfo()
{
    properties.clear();
    methods.clear();
    constructors.clear();
    comparator.reset();
    calculator.reset();
    parser.reset();
    formatter.reset();
}

void CTypeInfo::GetParentProviders(ProviderList& parents) const
{
    parents.insert(parents.end(), bases.begin(), bases.end());
}

std::string CTypeInfo::GetFullName() const
{
    std::string fullName;
    if (isConst) {
        fullName += "const ";
    }
    if (!namespaceName.empty()) {
        fullName += namespaceName;
        fullName += "::";
    }
    fullName += name;
    if (pointee != nullptr) {
        fullName += " *";
    }
    return fullName;
}

bool CTypeInfo::IsDerivedFrom(const CTypeInfo* other) const
{
    if (other == nullptr) {
        return false;
    }
    if (*typeId == *other->typeId) {
        return true;
    }
    return std::any_of(bases.begin(), bases.end(), [other](const CTypeInfo* base) {
        return *base->typeId == *other->typeId || base->IsDerivedFrom(other);
    });
}

bool CTypeInfo::MatchArguments(const ArgumentList& arguments, const ParameterList& parameters, float& score)
{
    if (parameters.empty()) {
        score = 1.0f;
        return arguments.empty();
    }
    if (arguments.size() < parameters.size()) {
        return false;
    }
    int exactMatches = 0;
    for (size_t index = 0; index < parameters.size(); ++index) {
        const CValue& argument = arguments[index];
        CTypeInfo* parameterType = parameters[index].type;
        if (argument.GetType() != nullptr && *argument.GetType()->typeId == *parameterType->typeId) {
            ++exactMatches;
        } else if (argument.TryConvertTo(parameterType).IsEmpty()) {
            return false;
        }
    }
    score = static_cast<float>(exactMatches) / static_cast<float>(parameters.size());
    return true;
}

CConstructorInfo* CTypeInfo::FindConstructor(const ArgumentList& arguments) const
{
    CConstructorInfo* best = nullptr;
    float bestScore = 0.0f;
    for (const auto& constructor : constructors) {
        float score = 0.0f;
        // The first of equal scores wins: only a strictly higher score replaces it.
        if (MatchArguments(arguments, constructor->GetParameters(), score)
            && (best == nullptr || score > bestScore)) {
            best = constructor.get();
            bestScore = score;
        }
    }
    return best;
}

CValue CTypeInfo::CreateInstance(const ArgumentList& arguments) const
{
    if (isAbstract) {
        throw CObjectCreationException(
            FormatString("CreateInstance : the type '%s' is abstract", GetFullName().c_str()));
    }
    CConstructorInfo* constructor = FindConstructor(arguments);
    if (constructor == nullptr) {
        throw CObjectCreationException(
            FormatString("CreateInstance : no constructor of '%s' takes %d argument(s)",
                GetFullName().c_str(), static_cast<int>(arguments.size())));
    }
    return constructor->Invoke(arguments);
}

void* CTypeInfo::CreateObjectAs(
    CTypeInfo* base, CTypeInfo* basePointerType, const ArgumentList& arguments) const
{
    if (!IsDerivedFrom(base)) {
        throw CObjectCreationException(FormatString("CreateObject : the type '%s' is not derived from '%s'",
            GetFullName().c_str(), base->GetFullName().c_str()));
    }
    // The route to the base pointer is checked before anything is created, so that a missing
    // converter can never leave an object that nobody can delete.
    if (pointerType == nullptr
        || (pointerType != basePointerType
            && CReflection::Instance()->FindConversionRoute(pointerType, basePointerType).converters.empty())) {
        throw CObjectCreationException(FormatString("CreateObject : no pointer conversion from '%s' to '%s'",
            GetFullName().c_str(), base->GetFullName().c_str()));
    }
    CValue created = CreateInstance(arguments);
    if (created.GetType() == basePointerType) {
        return created.GetBox()->GetPointer();
    }
    return created.ConvertTo(basePointerType).GetBox()->GetPointer();
}

CMethodInfo* CTypeInfo::FindMethod(
    const std::string& methodName, const ParameterList& parameters, bool searchBases) const
{
    for (const auto& method : methods) {
        if (method->GetName() == methodName && SameParameterList(method->GetParameters(), parameters)) {
            return method.get();
        }
    }
    if (searchBases) {
        for (const CTypeInfo* base : bases) {
            if (CMethodInfo* found = base->FindMethod(methodName, parameters, true)) {
                return found;
            }
        }
    }
    return nullptr;
}

CPropertyInfo* CTypeInfo::FindProperty(
    const std::string& propertyName, const CTypeInfo* valueType, bool searchBases) const
{
    for (const auto& property : properties) {
        if (property->GetName() == propertyName && *property->GetValueType()->typeId == *valueType->typeId) {
            return property.get();
        }
    }
    if (searchBases) {
        for (const CTypeInfo* base : bases) {
            if (CPropertyInfo* found = base->FindProperty(propertyName, valueType, true)) {
                return found;
            }
        }
    }
    return nullptr;
}

void CTypeInfo::CollectProperties(std::vector<CPropertyInfo*>& collected) const
{
    for (const CTypeInfo* base : bases) {
        base->CollectProperties(collected);
    }
    for (const auto& property : properties) {
        collected.push_back(property.get());
    }
}

} // namespace Ostrel::Reflection
