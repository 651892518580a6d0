#pragma once

// The three kinds of box a value holds its datum in: a value box owning a copy of the datum, a
// pointer box that never owns what it points at, and a counted box holding one strong reference.

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/Value.h"

#include <memory>
#include <type_traits>
#include <typeinfo>

namespace Ostrel::Reflection {

namespace Detail {
// The record of the run-time class of the object pointed at; the record of T itself for types
// without a run-time type. Asked once, when the box is made, while the object is known alive.
template <typename T>
CTypeInfo* DynamicTypeOf(T* pointer)
{
    if (pointer == nullptr) {
        return nullptr;
    }
    if constexpr (std::is_polymorphic_v<T>) {
        return CReflection::GetTypeInfo(typeid(*pointer));
    } else {
        return CReflection::GetTypeInfo(typeid(T));
    }
}

// Whether a T* box may make counted boxes: T is counted by its class and its registration
// linked it with its ref_ptr record.
template <typename T>
bool IsRegisteredCounted()
{
    if constexpr (std::is_base_of_v<CReferenced, T>) {
        return CReflection::GetTypeInfo(typeid(T))->hasRefPtrType;
    } else {
        return false;
    }
}
} // namespace Detail

template <typename T>
struct CValue::CInstanceBox : CValue::CInstanceBoxBase {
    explicit CInstanceBox(const T& value)
    {
        auto* instance = new CInstance<T>(value);
        valueInstance = instance;
        referenceView = new CInstance<T&>(instance->datum);
        constReferenceView = new CInstance<const T&>(instance->datum);
    }

    CInstanceBox* Clone() const override
    {
        auto* clone = new CInstanceBox(static_cast<CInstance<T>*>(valueInstance)->datum);
        clone->isNull = isNull;
        return clone;
    }
    CTypeInfo* GetStaticType() const override { return CReflection::GetTypeInfo(typeid(T)); }
    bool IsNull() const override { return isNull; }

    bool isNull = false;
};

// P is T* or const T*.
template <typename P>
struct CValue::CPtrInstanceBox : CValue::CInstanceBoxBase {
    static_assert(std::is_pointer_v<P>);
    using Pointee = std::remove_const_t<std::remove_pointer_t<P>>;

    explicit CPtrInstanceBox(const P& pointer) : CPtrInstanceBox(pointer, Detail::DynamicTypeOf(pointer)) {}

    CPtrInstanceBox* Clone() const override { return new CPtrInstanceBox(GetHeldPointer(), dynamicType); }
    CTypeInfo* GetStaticType() const override { return CReflection::GetTypeInfo(typeid(P)); }
    // Taken when the box was made, so it never looks at an object that may be gone.
    CTypeInfo* GetDynamicType() const override { return dynamicType; }
    bool IsNull() const override { return GetHeldPointer() == nullptr; }
    void* GetPointer() const override { return const_cast<Pointee*>(GetHeldPointer()); }
    CInstanceBoxBase* MakeRefPtrBox() const override
    {
        if constexpr (std::is_const_v<std::remove_pointer_t<P>>) {
            return nullptr;
        } else if constexpr (std::is_base_of_v<CReferenced, Pointee>) {
            return Detail::IsRegisteredCounted<Pointee>() ? new CRefPtrInstanceBox<Pointee>(GetHeldPointer())
                                                          : nullptr;
        } else {
            return nullptr;
        }
    }

    P GetHeldPointer() const { return static_cast<CInstance<P>*>(valueInstance)->datum; }

    CTypeInfo* dynamicType;

private:
    CPtrInstanceBox(const P& pointer, CTypeInfo* dynamic) : dynamicType(dynamic)
    {
        auto* instance = new CInstance<P>(pointer);
        valueInstance = instance;
        referenceView = new CInstance<P&>(instance->datum);
        constReferenceView = new CInstance<P const&>(instance->datum);
    }
};

template <typename T>
struct CValue::CRefPtrInstanceBox : CValue::CInstanceBoxBase {
    explicit CRefPtrInstanceBox(T* object) { valueInstance = new CInstance<ref_ptr<T>>(ref_ptr<T>(object)); }

    CRefPtrInstanceBox* Clone() const override
    {
        auto* clone = new CRefPtrInstanceBox(GetHeld().get());
        clone->isNull = isNull;
        return clone;
    }
    CTypeInfo* GetStaticType() const override { return CReflection::GetTypeInfo(typeid(ref_ptr<T>)); }
    bool IsNull() const override { return isNull; }
    void* GetPointer() const override { return GetHeld().get(); }

    const ref_ptr<T>& GetHeld() const { return static_cast<CInstance<ref_ptr<T>>*>(valueInstance)->datum; }

    bool isNull = false;
};

// A new value holding the datum: a pointer box for pointers, a value box for everything else.
template <typename T>
CValue MakeValue(const T& datum)
{
    if constexpr (std::is_pointer_v<T>) {
        return CValue(std::make_unique<CValue::CPtrInstanceBox<T>>(datum));
    } else {
        return CValue(std::make_unique<CValue::CInstanceBox<T>>(datum));
    }
}

// A counted value of the object a T* value points at; the empty value when its box makes none.
CValue MakeRefPtrValue(const CValue& pointerValue);

} // namespace Ostrel::Reflection
