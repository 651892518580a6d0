#pragma once

// The registration block of a reflected class, as every class follows it:
//
//     template <>
//     CTypeInfo** RegisterClass<KXObjects::CKXAmbulance>()
//     {
//         using T = KXObjects::CKXAmbulance;
//         CTypeInfo** type = InitClass<T>("KXObjects::CKXAmbulance");
//         RegisterBase<T, KXObjects::IGameObject>();
//         AddDefaultConstructor<T>();
//         AddProperty<T>("Angle", &T::GetAngle, &T::SetAngle);
//         return type;
//     }
//
// and the class's entry in a start-up list: {"KXObjects::CKXAmbulance", &RegisterClassRoutine<T>}.
// Bases, constructors, methods and properties follow in the order the class lists them.

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/reflection/Constructor.h"
#include "engine/reflection/Converter.h"
#include "engine/reflection/Member.h"
#include "engine/reflection/Method.h"
#include "engine/reflection/ReflectionReflector.h"
#include "engine/reflection/TypeInfo.h"

namespace Ostrel::Reflection {

namespace Detail {
// Appends the constructor to the record's constructors.
void AddConstructorRecord(CTypeInfo* record, std::unique_ptr<CConstructorInfo> constructor);
// Appends the property `name` of the value type over the two entered methods to the record's
// properties.
CPropertyInfo* AddPropertyRecord(CTypeInfo* record, const std::string& name, const std::type_info& valueType,
    CMethodInfo* getter, CMethodInfo* setter);
} // namespace Detail

// The registration routine of one reflected class; each class defines its specialisation.
template <typename T>
CTypeInfo** RegisterClass();

// RegisterClass as a start-up routine.
template <typename T>
void RegisterClassRoutine()
{
    RegisterClass<T>();
}

// Names the class, gives it its pointer forms, enters it by name (a name taken by another type
// throws) and files its void* converter. Counted classes are linked with their ref_ptr record.
template <typename T>
CTypeInfo** InitClass(const std::string& fullName, bool isAbstract = false)
{
    CTypeInfo** type = CReflector<T>::Init(fullName, isAbstract);
    RegisterVoidPtrConverter<T>();
    return type;
}

// Appends B to T's bases and files the six pointer converters between the two.
template <typename T, typename B>
void RegisterBase()
{
    static_assert(std::is_base_of_v<B, T>);
    CReflector<T>::s_type->bases.push_back(CReflection::GetTypeInfo(typeid(B)));
    RegisterConverters<T, B>();
}

// For classes that can be created without arguments: a new T on the heap, as a T* value.
template <typename T>
void AddDefaultConstructor()
{
    Detail::AddConstructorRecord(
        CReflector<T>::s_type, std::unique_ptr<CConstructorInfo>(new CConstructorInfo0<T, CObjectInstanceCreator<T>>()));
}

// A constructor of one argument read as A1, its parameter named as the class declares it.
template <typename T, typename A1>
void AddConstructor(const std::string& parameterName)
{
    Detail::AddConstructorRecord(CReflector<T>::s_type,
        std::unique_ptr<CConstructorInfo>(new CConstructorInfo1<T, CObjectInstanceCreator<T>, A1>(parameterName)));
}

namespace Detail {
// Enters the setter, then the getter (each once per signature), then the property over them.
template <typename T, typename R, typename A, typename Getter>
CPropertyInfo* AddPropertyOver(const std::string& name, Getter getter, void (T::*setter)(A))
{
    CMethodInfo* setterRecord =
        CReflector<T>::AddMethod(std::unique_ptr<CMethodInfo>(new CMethodInfo1<T, void, A>("Set" + name, setter)));
    CMethodInfo* getterRecord =
        CReflector<T>::AddMethod(std::unique_ptr<CMethodInfo>(new CMethodInfo0<T, R>("Get" + name, getter)));
    return AddPropertyRecord(
        CReflector<T>::s_type, name, typeid(std::remove_cvref_t<R>), getterRecord, setterRecord);
}
} // namespace Detail

// The property `name` over the getter "Get<name>" and the setter "Set<name>" (whose parameter is
// named "value"). The two methods are entered once per signature, as every method is.
template <typename T, typename R, typename A>
CPropertyInfo* AddProperty(const std::string& name, R (T::*getter)() const, void (T::*setter)(A))
{
    return Detail::AddPropertyOver<T, R, A>(name, getter, setter);
}

// The same over a getter that is not const: its method record answers only non-const calls.
template <typename T, typename R, typename A>
CPropertyInfo* AddProperty(const std::string& name, R (T::*getter)(), void (T::*setter)(A))
{
    return Detail::AddPropertyOver<T, R, A>(name, getter, setter);
}

} // namespace Ostrel::Reflection
