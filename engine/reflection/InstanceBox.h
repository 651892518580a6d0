#pragma once

// The three kinds of box a value holds its datum in: a value box owning a copy of the datum, a
// pointer box that never owns what it points at, and a counted box holding one strong reference.

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/reflection/Value.h"

#include <exception>
#include <memory>
#include <new>
#include <type_traits>
#include <typeinfo>
#include <utility>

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
        return TypeRecordOf<std::remove_cv_t<T>>();
    }
}

// Whether a T* box may make counted boxes: T is counted by its class and its registration
// linked it with its ref_ptr record.
template <typename T>
bool IsRegisteredCounted()
{
    if constexpr (std::is_base_of_v<CReferenced, T>) {
        return TypeRecordOf<T>()->hasRefPtrType;
    } else {
        return false;
    }
}

// The copy or move of a box into the place a value offers, or onto the heap when it does not fit.
template <typename Box>
CValue::CInstanceBoxBase* CloneBoxInto(const Box& box, void* place)
{
    if constexpr (CValue::kFitsInline<Box>) {
        return new (place) Box(box);
    } else {
        return new Box(box);
    }
}

template <typename Box>
CValue::CInstanceBoxBase* MoveBoxInto(Box& box, void* place) noexcept
{
    if constexpr (CValue::kFitsInline<Box>) {
        return new (place) Box(std::move(box));
    } else {
        // Values move boxes that do not fit by their pointer; this is never called for them.
        std::terminate();
    }
}
} // namespace Detail

template <typename T>
struct CValue::CInstanceBox : CValue::CInstanceBoxBase {
    explicit CInstanceBox(const T& value) : m_value(value), m_reference(m_value.datum), m_constReference(m_value.datum)
    {
    }
    CInstanceBox(const CInstanceBox& other)
        : CInstanceBoxBase(), isNull(other.isNull), m_value(other.m_value.datum), m_reference(m_value.datum),
          m_constReference(m_value.datum)
    {
    }
    CInstanceBox(CInstanceBox&& other) noexcept(std::is_nothrow_move_constructible_v<T>)
        : CInstanceBoxBase(), isNull(other.isNull), m_value(std::move(other.m_value.datum)),
          m_reference(m_value.datum), m_constReference(m_value.datum)
    {
    }

    CInstanceBox* Clone() const override { return new CInstanceBox(*this); }
    CInstanceBoxBase* CloneInto(void* place) const override { return Detail::CloneBoxInto(*this, place); }
    CInstanceBoxBase* MoveInto(void* place) noexcept override { return Detail::MoveBoxInto(*this, place); }
    CTypeInfo* GetStaticType() const override { return TypeRecordOf<T>(); }
    bool IsNull() const override { return isNull; }

    bool isNull = false;

protected:
    CInstanceBase* FindForm(const void* form) const override
    {
        if (form == &Detail::kInstanceForm<T>) {
            return const_cast<CInstance<T>*>(&m_value);
        }
        if (form == &Detail::kInstanceForm<T&>) {
            return const_cast<CInstance<T&>*>(&m_reference);
        }
        if (form == &Detail::kInstanceForm<const T&>) {
            return const_cast<CInstance<const T&>*>(&m_constReference);
        }
        return nullptr;
    }

private:
    CInstance<T> m_value;
    CInstance<T&> m_reference;
    CInstance<const T&> m_constReference;
};

// P is T* or const T*.
template <typename P>
struct CValue::CPtrInstanceBox : CValue::CInstanceBoxBase {
    static_assert(std::is_pointer_v<P>);
    using Pointee = std::remove_const_t<std::remove_pointer_t<P>>;

    explicit CPtrInstanceBox(const P& pointer) : CPtrInstanceBox(pointer, Detail::DynamicTypeOf(pointer)) {}
    // For a pointer whose object's record the caller knows already (null for a null pointer).
    CPtrInstanceBox(const P& pointer, CTypeInfo* dynamic) noexcept
        : dynamicType(dynamic), m_value(pointer), m_reference(m_value.datum), m_constReference(m_value.datum)
    {
    }
    CPtrInstanceBox(const CPtrInstanceBox& other) noexcept
        : CPtrInstanceBox(other.GetHeldPointer(), other.dynamicType)
    {
    }

    CPtrInstanceBox* Clone() const override { return new CPtrInstanceBox(*this); }
    CInstanceBoxBase* CloneInto(void* place) const override { return Detail::CloneBoxInto(*this, place); }
    CInstanceBoxBase* MoveInto(void* place) noexcept override { return Detail::MoveBoxInto(*this, place); }
    CTypeInfo* GetStaticType() const override { return TypeRecordOf<P>(); }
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

    P GetHeldPointer() const { return m_value.datum; }

    CTypeInfo* dynamicType;

protected:
    CInstanceBase* FindForm(const void* form) const override
    {
        if (form == &Detail::kInstanceForm<P>) {
            return const_cast<CInstance<P>*>(&m_value);
        }
        if (form == &Detail::kInstanceForm<P&>) {
            return const_cast<CInstance<P&>*>(&m_reference);
        }
        if (form == &Detail::kInstanceForm<P const&>) {
            return const_cast<CInstance<P const&>*>(&m_constReference);
        }
        return nullptr;
    }

private:
    CInstance<P> m_value;
    CInstance<P&> m_reference;
    CInstance<P const&> m_constReference;
};

template <typename T>
struct CValue::CRefPtrInstanceBox : CValue::CInstanceBoxBase {
    explicit CRefPtrInstanceBox(T* object) : m_value(ref_ptr<T>(object)) {}
    CRefPtrInstanceBox(const CRefPtrInstanceBox& other) : CInstanceBoxBase(), isNull(other.isNull), m_value(other.m_value.datum) {}
    CRefPtrInstanceBox(CRefPtrInstanceBox&& other) noexcept
        : CInstanceBoxBase(), isNull(other.isNull), m_value(std::move(other.m_value.datum))
    {
    }

    CRefPtrInstanceBox* Clone() const override { return new CRefPtrInstanceBox(*this); }
    CInstanceBoxBase* CloneInto(void* place) const override { return Detail::CloneBoxInto(*this, place); }
    CInstanceBoxBase* MoveInto(void* place) noexcept override { return Detail::MoveBoxInto(*this, place); }
    CTypeInfo* GetStaticType() const override { return TypeRecordOf<ref_ptr<T>>(); }
    bool IsNull() const override { return isNull; }
    void* GetPointer() const override { return GetHeld().get(); }

    const ref_ptr<T>& GetHeld() const { return m_value.datum; }

    bool isNull = false;

protected:
    CInstanceBase* FindForm(const void* form) const override
    {
        return form == &Detail::kInstanceForm<ref_ptr<T>> ? const_cast<CInstance<ref_ptr<T>>*>(&m_value) : nullptr;
    }

private:
    CInstance<ref_ptr<T>> m_value;
};

// A new value holding the datum: a pointer box for pointers, a value box for everything else.
template <typename T>
CValue MakeValue(const T& datum)
{
    if constexpr (std::is_pointer_v<T>) {
        return CValue(std::in_place_type<CValue::CPtrInstanceBox<T>>, datum);
    } else {
        return CValue(std::in_place_type<CValue::CInstanceBox<T>>, datum);
    }
}

// A pointer value whose object's record is known already: the record is not asked again.
template <typename P>
CValue MakePointerValue(P pointer, CTypeInfo* dynamicType)
{
    return CValue(std::in_place_type<CValue::CPtrInstanceBox<P>>, pointer, pointer != nullptr ? dynamicType : nullptr);
}

// A counted value of the object a T* value points at; the empty value when its box makes none.
CValue MakeRefPtrValue(const CValue& pointerValue);

} // namespace Ostrel::Reflection
