#pragma once

// CTypeInfo: the one record of a native type (a class, a built-in, a pointer to a class, or a
// ref_ptr of a class), completed by the type's registration.

#include "engine/reflection/Attribute.h"
#include "engine/reflection/Member.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/Value.h"

#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace Ostrel::Reflection {

class CComparator;
class CCalculator;
class CTypeFormatter;
class CTypeParser;

class CTypeInfo : public CCustomAttributeProvider {
public:
    explicit CTypeInfo(const std::type_info& nativeType);
    ~CTypeInfo() override;

    // The bases, in registration order.
    void GetParentProviders(ProviderList& parents) const override;

    // "const " for const pointers, the namespace with "::", the name, " *" for pointers.
    std::string GetFullName() const;
    // True for the type itself and along the registered bases.
    bool IsDerivedFrom(const CTypeInfo* other) const;
    bool IsPointer() const { return pointee != nullptr; }

    // The best-matching constructor: highest score, then first registered; null when none fits.
    CConstructorInfo* FindConstructor(const ArgumentList& arguments) const;
    // Arguments against parameters; the score is the share of exact type matches.
    static bool MatchArguments(const ArgumentList& arguments, const ParameterList& parameters, float& score);

    // A new value holding the created object. Throws CObjectCreationException naming the type when
    // the type is abstract or no constructor fits.
    CValue CreateInstance(const ArgumentList& arguments = {}) const;
    // A new object of this type as a B*, the pointer moved to the B part through the registered
    // converters; the caller owns the object. Throws CObjectCreationException when the type is not
    // B or derived from it, as CreateInstance does.
    template <typename B>
    B* CreateObject(const ArgumentList& arguments = {}) const;

    // Search this type's own members, then, when asked, the bases in order.
    CMethodInfo* FindMethod(const std::string& name, const ParameterList& parameters, bool searchBases) const;
    CPropertyInfo* FindProperty(const std::string& name, const CTypeInfo* valueType, bool searchBases) const;
    // The bases' properties first (deepest first), then the type's own, in order.
    void CollectProperties(std::vector<CPropertyInfo*>& properties) const;

    // Set once the registration has completed the pointer forms.
    bool registered = false;
    bool isRefPtrType = false;
    bool hasRefPtrType = false;
    // On ref_ptr<X>: the record of X; on X: the record of its ref_ptr.
    CTypeInfo* refPtrLink = nullptr;
    std::unique_ptr<CTypeFormatter> formatter;
    std::unique_ptr<CTypeParser> parser;
    const std::type_info* const typeId;
    std::vector<std::unique_ptr<CMethodInfo>> methods;
    std::unique_ptr<CComparator> comparator;
    std::unique_ptr<CCalculator> calculator;
    std::string name;
    std::string namespaceName;
    // Further names of later registrations; stored only, never looked up.
    std::vector<std::string> aliases;
    std::map<std::string, int> enumerators;
    bool isConst = false;
    bool isAbstract = false;
    // On T* and const T*: the record of T; null on every other record.
    CTypeInfo* pointee = nullptr;
    CTypeInfo* pointerType = nullptr;
    CTypeInfo* constPointerType = nullptr;
    std::vector<CTypeInfo*> bases;
    std::vector<std::unique_ptr<CConstructorInfo>> constructors;
    std::vector<std::unique_ptr<CPropertyInfo>> properties;

private:
    // The new object as a pointer to the base part; nothing is created when the check fails.
    void* CreateObjectAs(CTypeInfo* base, CTypeInfo* basePointerType, const ArgumentList& arguments) const;
};

template <typename B>
B* CTypeInfo::CreateObject(const ArgumentList& arguments) const
{
    CTypeInfo* base = CReflection::GetTypeInfo(typeid(B));
    return static_cast<B*>(CreateObjectAs(base, CReflection::GetTypeInfo(typeid(B*)), arguments));
}

} // namespace Ostrel::Reflection
