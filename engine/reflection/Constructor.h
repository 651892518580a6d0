#pragma once

// Constructor records: default and one-argument constructors of values and heap objects, and the
// constructors of null pointers that every pointer record carries.

#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Member.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

namespace Ostrel::Reflection {

namespace Detail {
// The parameter list of one parameter of that name and type, as one-argument members declare it.
ParameterList OneParameter(const std::string& name, const std::type_info& type);
} // namespace Detail

// T's default value in a new value box.
template <typename T>
struct CValueInstanceCreator {
    static CValue Create() { return MakeValue(T()); }
};

// A new T on the heap, returned in a T* box with the object's class as dynamic type. The caller
// owns the object; a counted object starts without references.
template <typename T>
struct CObjectInstanceCreator {
    template <typename... Arguments>
    static CValue Create(Arguments&&... arguments)
    {
        T* object = new T(std::forward<Arguments>(arguments)...);
        try {
            // The object was made as a T, so T is its run-time class.
            return MakePointerValue(object, TypeRecordOf<T>());
        } catch (...) {
            delete object;
            throw;
        }
    }
};

template <typename T, typename Creator>
class CConstructorInfo0 : public CConstructorInfo {
public:
    explicit CConstructorInfo0(const ParameterList& parameters = {})
        : CConstructorInfo(CReflection::GetTypeInfo(typeid(T)), parameters)
    {
    }

    CValue Invoke(const ArgumentList& /*arguments*/) const override { return Creator::Create(); }
};

// Reads its argument as A1, converting it when needed, and hands it to T's constructor.
template <typename T, typename Creator, typename A1>
class CConstructorInfo1 : public CConstructorInfo {
public:
    explicit CConstructorInfo1(const ParameterList& parameters)
        : CConstructorInfo(CReflection::GetTypeInfo(typeid(T)), parameters)
    {
    }
    explicit CConstructorInfo1(const std::string& parameterName)
        : CConstructorInfo1(Detail::OneParameter(parameterName, typeid(A1)))
    {
    }

    CValue Invoke(const ArgumentList& arguments) const override
    {
        if (arguments.empty()) {
            throw CObjectCreationException("CConstructorInfo1::Invoke : the argument is missing");
        }
        return Creator::Create(arguments.front().template Get<std::remove_cvref_t<A1>>());
    }
};

// What the constructors of pointer records share: no parameters.
class CNullPointerConstructorBase : public CConstructorInfo {
public:
    explicit CNullPointerConstructorBase(CTypeInfo* pointerType);
};

// The constructor of a pointer record: a null P in a new pointer box, whatever the arguments.
template <typename P>
class CNullPointerConstructor : public CNullPointerConstructorBase {
public:
    explicit CNullPointerConstructor(CTypeInfo* pointerType) : CNullPointerConstructorBase(pointerType) {}

    CValue Invoke(const ArgumentList& /*arguments*/) const override { return MakeValue(P(nullptr)); }
};

} // namespace Ostrel::Reflection
