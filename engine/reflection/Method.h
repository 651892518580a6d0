#pragma once

// Method records over member functions of a class T: CMethodInfo0 for getters without argument and
// CMethodInfo1 for methods of one argument. Each holds a non-const and a const member function,
// either of which may be absent; the target value decides which one runs:
// - a pointer to const T: the const one, required;
// - a pointer to T: the const one when present, else the non-const one;
// - T itself (a value box): Invoke as for a pointer to T, InvokeConst needs the const one.

#include "engine/reflection/Constructor.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Member.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/Value.h"

#include <string>
#include <type_traits>

namespace Ostrel::Reflection {

namespace Detail {
enum class EObjectForm { ConstPointer, Pointer, Value };
enum class EMemberChoice { Const, NonConst };

EObjectForm GetObjectForm(const CValue& object);
// Throws CConstIsConstException or CInvalidFunctionPointerException when no member fits.
// The method's qualified name is formatted only for the exception text: calls that succeed build
// no string.
EMemberChoice ChooseMember(
    EObjectForm form, bool invokeConst, bool hasConst, bool hasNonConst, const CMethodInfo& method);
[[noreturn]] void ThrowNullObject(const CMethodInfo& method);
[[noreturn]] void ThrowMissingArgument(const CMethodInfo& method);

// The member's result in a new value; the empty value for void.
template <typename R, typename Object, typename Member, typename... Arguments>
CValue CallMember(Object& target, Member member, Arguments&... arguments)
{
    if constexpr (std::is_void_v<R>) {
        (target.*member)(arguments...);
        return CValue();
    } else {
        return MakeValue<std::decay_t<R>>((target.*member)(arguments...));
    }
}

// Takes the object out of the value in the form the choice needs and runs the member on it.
template <typename T, typename R, typename Member, typename ConstMember, typename... Arguments>
CValue CallOnObject(const CValue& object, EObjectForm form, EMemberChoice choice, const CMethodInfo& method,
    Member member, ConstMember constMember, Arguments&... arguments)
{
    if (form == EObjectForm::Value) {
        if (choice == EMemberChoice::Const) {
            CValueReader<const T&> target(object);
            return CallMember<R>(target.Get(), constMember, arguments...);
        }
        CValueReader<T&> target(object);
        return CallMember<R>(target.Get(), member, arguments...);
    }
    if (form == EObjectForm::ConstPointer) {
        const T* target = object.Get<const T*>();
        if (target == nullptr) {
            ThrowNullObject(method);
        }
        return CallMember<R>(*target, constMember, arguments...);
    }
    T* target = object.Get<T*>();
    if (target == nullptr) {
        ThrowNullObject(method);
    }
    return choice == EMemberChoice::Const ? CallMember<R>(*target, constMember, arguments...)
                                          : CallMember<R>(*target, member, arguments...);
}
} // namespace Detail

template <typename T, typename R>
class CMethodInfo0 : public CMethodInfo {
public:
    using Method = R (T::*)();
    using ConstMethod = R (T::*)() const;

    CMethodInfo0(const std::string& name, Method method, ConstMethod constMethod)
        : CMethodInfo(name, CReflection::GetTypeInfo(typeid(T)), CReflection::GetTypeInfo(typeid(R)), {}),
          m_method(method), m_constMethod(constMethod)
    {
    }
    CMethodInfo0(const std::string& name, Method method) : CMethodInfo0(name, method, nullptr) {}
    CMethodInfo0(const std::string& name, ConstMethod constMethod) : CMethodInfo0(name, nullptr, constMethod)
    {
    }

    bool HasConstOverload() const override { return m_constMethod != nullptr; }
    bool IsStatic() const override { return false; }
    CValue Invoke(const CValue& object, const ArgumentList& /*arguments*/) const override
    {
        return Run(object, false);
    }
    CValue InvokeConst(const CValue& object, const ArgumentList& /*arguments*/) const override
    {
        return Run(object, true);
    }

private:
    CValue Run(const CValue& object, bool invokeConst) const
    {
        const CMethodInfo& method = *this;
        const Detail::EObjectForm form = Detail::GetObjectForm(object);
        const Detail::EMemberChoice choice
            = Detail::ChooseMember(form, invokeConst, m_constMethod != nullptr, m_method != nullptr, method);
        return Detail::CallOnObject<T, R>(object, form, choice, method, m_method, m_constMethod);
    }

    Method m_method;
    ConstMethod m_constMethod;
};

// A is the declared parameter type; the argument is read as A without reference and const.
template <typename T, typename R, typename A>
class CMethodInfo1 : public CMethodInfo {
public:
    using Method = R (T::*)(A);
    using ConstMethod = R (T::*)(A) const;
    using Argument = std::remove_cvref_t<A>;

    CMethodInfo1(
        const std::string& name, const ParameterList& parameters, Method method, ConstMethod constMethod)
        : CMethodInfo(
            name, CReflection::GetTypeInfo(typeid(T)), CReflection::GetTypeInfo(typeid(R)), parameters),
          m_method(method), m_constMethod(constMethod)
    {
    }
    // The single parameter is named "value", as property setters name it.
    CMethodInfo1(const std::string& name, Method method)
        : CMethodInfo1(name, ValueParameter(), method, nullptr)
    {
    }
    CMethodInfo1(const std::string& name, ConstMethod constMethod)
        : CMethodInfo1(name, ValueParameter(), nullptr, constMethod)
    {
    }

    bool HasConstOverload() const override { return m_constMethod != nullptr; }
    bool IsStatic() const override { return false; }
    CValue Invoke(const CValue& object, const ArgumentList& arguments) const override
    {
        return Run(object, arguments, false);
    }
    CValue InvokeConst(const CValue& object, const ArgumentList& arguments) const override
    {
        return Run(object, arguments, true);
    }

private:
    static ParameterList ValueParameter() { return Detail::OneParameter("value", typeid(Argument)); }

    CValue Run(const CValue& object, const ArgumentList& arguments, bool invokeConst) const
    {
        const CMethodInfo& method = *this;
        const Detail::EObjectForm form = Detail::GetObjectForm(object);
        const Detail::EMemberChoice choice
            = Detail::ChooseMember(form, invokeConst, m_constMethod != nullptr, m_method != nullptr, method);
        if (arguments.empty()) {
            Detail::ThrowMissingArgument(method);
        }
        Argument argument = arguments.front().Get<Argument>();
        return Detail::CallOnObject<T, R>(object, form, choice, method, m_method, m_constMethod, argument);
    }

    Method m_method;
    ConstMethod m_constMethod;
};

} // namespace Ostrel::Reflection
