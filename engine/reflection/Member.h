#pragma once

// Member records of a type: constructors, methods and properties. Concrete constructors are in
// Constructor.h, concrete methods in Method.h.

#include "engine/reflection/Attribute.h"
#include "engine/reflection/Value.h"

#include <string>
#include <vector>

namespace Ostrel::Reflection {

class CTypeInfo;

// One declared parameter of a constructor or method.
struct CParameterInfo {
    CParameterInfo(const std::string& parameterName, CTypeInfo* parameterType)
        : name(parameterName), type(parameterType)
    {
    }

    std::string name;
    CTypeInfo* type;
    // Taken into account by signature comparisons; every registered parameter has 0.
    int kind = 0;
};

using ParameterList = std::vector<CParameterInfo>;

// Same length, and at every position the same native type and kind.
bool SameParameterList(const ParameterList& first, const ParameterList& second);

class CConstructorInfo : public CCustomAttributeProvider {
public:
    CConstructorInfo(CTypeInfo* createdType, const ParameterList& parameters);

    // For each base of the created type, its first constructor with the same parameter list.
    void GetParentProviders(ProviderList& parents) const override;
    // A new value holding the created object or value. The caller has matched the arguments.
    virtual CValue Invoke(const ArgumentList& arguments) const = 0;

    CTypeInfo* GetCreatedType() const { return m_createdType; }
    const ParameterList& GetParameters() const { return m_parameters; }

private:
    CTypeInfo* m_createdType;
    ParameterList m_parameters;
};

class CMethodInfo : public CCustomAttributeProvider {
public:
    CMethodInfo(const std::string& name, CTypeInfo* declaringType, CTypeInfo* returnType,
        const ParameterList& parameters);

    // For each base of the declaring type, the method it declares itself with the same name and
    // parameter list.
    void GetParentProviders(ProviderList& parents) const override;

    // True when the method can be called through a const object.
    virtual bool HasConstOverload() const = 0;
    virtual bool IsStatic() const = 0;
    // The base throws CInvokeNotImplementedException from all three.
    virtual CValue InvokeStatic(const ArgumentList& arguments) const;
    virtual CValue Invoke(const CValue& object, const ArgumentList& arguments) const;
    virtual CValue InvokeConst(const CValue& object, const ArgumentList& arguments) const;

    // InvokeConst without arguments: how property getters are called.
    CValue Call(const CValue& object) const;
    // Same const-ness, declaring and return type, name and parameter types.
    bool IsSameSignature(const CMethodInfo& other) const;

    ParameterList GetParameters() const { return m_parameters; }
    const std::string& GetName() const { return m_name; }
    CTypeInfo* GetDeclaringType() const { return m_declaringType; }
    CTypeInfo* GetReturnType() const { return m_returnType; }

    // Text for the exceptions of the invoke operations: "Type::Method".
    std::string GetQualifiedName() const;

private:
    ParameterList m_parameters;
    std::string m_name;
    CTypeInfo* m_declaringType;
    CTypeInfo* m_returnType;
};

// A named value of a type, read and written through a getter and a setter method. The methods
// belong to the declaring type's method list.
class CPropertyInfo : public CCustomAttributeProvider {
public:
    CPropertyInfo(const std::string& name, CTypeInfo* declaringType, CTypeInfo* valueType,
        CMethodInfo* getter, CMethodInfo* setter);

    // For each base of the declaring type, the property it declares itself with the same name and
    // value type.
    void GetParentProviders(ProviderList& parents) const override;
    virtual const std::string& GetName() const { return m_name; }

    CValue GetValue(const CValue& object) const;
    void SetValue(const CValue& object, const CValue& value) const;

    CMethodInfo* GetGetter() const { return m_getter; }
    CMethodInfo* GetSetter() const { return m_setter; }
    CTypeInfo* GetDeclaringType() const { return m_declaringType; }
    CTypeInfo* GetValueType() const { return m_valueType; }

private:
    CMethodInfo* m_setter;
    CMethodInfo* m_getter;
    CTypeInfo* m_declaringType;
    CTypeInfo* m_valueType;
    std::string m_name;
};

} // namespace Ostrel::Reflection
