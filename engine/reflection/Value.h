#pragma once

// CValue: a value of any registered type together with its type record. The datum lives in a box
// (InstanceBox.h) that carries typed views on it, so that it can be read as the type itself, as a
// reference or as a const reference without the reader knowing the box's type. Small boxes live
// inside the value, so that numbers, geometry and pointers are passed around without the heap.

#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"

#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Ostrel::Reflection {
class CTypeInfo;
template <typename X>
class CValueReader;

class CValue {
public:
    struct CInstanceBase;
    template <typename X>
    struct CInstance;
    struct CInstanceBoxBase;
    template <typename T>
    struct CInstanceBox;
    template <typename P>
    struct CPtrInstanceBox;
    template <typename T>
    struct CRefPtrInstanceBox;

    // Boxes of this size or less sit inside the value itself: every built-in and geometry value,
    // pointers and counted pointers need no heap memory.
    static constexpr size_t kInlineBoxSize = 64;
    template <typename Box>
    static constexpr bool kFitsInline = sizeof(Box) <= kInlineBoxSize
        && alignof(Box) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<Box>;

    // The empty value: no box, the root void type.
    CValue();
    // Takes the box over; the static and dynamic types are asked of it.
    explicit CValue(std::unique_ptr<CInstanceBoxBase> box);
    // Makes a box of type Box from the arguments, inside the value when it fits there.
    template <typename Box, typename... Arguments>
    explicit CValue(std::in_place_type_t<Box>, Arguments&&... arguments);
    CValue(const CValue& other);
    CValue(CValue&& other) noexcept;
    CValue& operator=(const CValue& other);
    CValue& operator=(CValue&& other) noexcept;
    ~CValue() { DestroyBox(); }

    bool IsEmpty() const { return m_box == nullptr; }
    CTypeInfo* GetType() const { return m_type; }
    // The record of the run-time class of the object pointed at, taken when the value was made;
    // null for non-pointer values and null pointers.
    CTypeInfo* GetDynamicType() const { return m_dynamicType; }
    CInstanceBoxBase* GetBox() const { return m_box; }

    // A new value of the target type, or the empty value when there is no route. Throws
    // CEmptyValueException for an empty value.
    CValue TryConvertTo(CTypeInfo* target) const;
    // As TryConvertTo, but throws CTypeConversionException when there is no route.
    CValue ConvertTo(CTypeInfo* target) const;

    // The X held in the value, converting it first when the box does not hold an X. References
    // are read through CValueReader, which keeps a converted temporary alive while it is used.
    template <typename X>
    X Get() const;

    // Dispatch to the comparator (calculator) of the left operand's type when it has one, else
    // of the right operand's, converting the other operand first.
    bool Equals(const CValue& other) const;
    CValue Subtract(const CValue& other) const;

private:
    bool HoldsBoxInline() const noexcept
    {
        const void* box = m_box;
        return box >= static_cast<const void*>(m_storage) && box < static_cast<const void*>(m_storage + kInlineBoxSize);
    }
    void DestroyBox() noexcept;
    // Takes the box of `other`, which is left empty.
    void TakeBox(CValue& other) noexcept;
    void AdoptTypes();

    CInstanceBoxBase* m_box = nullptr;
    CTypeInfo* m_type;
    CTypeInfo* m_dynamicType = nullptr;
    alignas(std::max_align_t) unsigned char m_storage[kInlineBoxSize];
};

using ArgumentList = std::vector<CValue>;

// Holders of one datum. The value forms own it; the reference forms designate the datum of
// another instance of the same box. A box holds its instances as members.
struct CValue::CInstanceBase {
};

template <typename X>
struct CValue::CInstance : CValue::CInstanceBase {
    explicit CInstance(const X& value) noexcept(std::is_nothrow_copy_constructible_v<X>) : datum(value) {}
    explicit CInstance(X&& value) noexcept(std::is_nothrow_move_constructible_v<X>) : datum(std::move(value)) {}

    X datum;
};

template <typename X>
struct CValue::CInstance<X&> : CValue::CInstanceBase {
    explicit CInstance(X& value) noexcept : datum(&value) {}

    X* datum;
};

namespace Detail {
// One distinct address per instance form, by which a box answers for the forms it holds.
template <typename X>
inline constexpr char kInstanceForm = 0;
} // namespace Detail

// The box base: the interface of the three kinds of box and the look-up of their instances.
struct CValue::CInstanceBoxBase {
    CInstanceBoxBase() = default;
    CInstanceBoxBase(const CInstanceBoxBase&) = delete;
    CInstanceBoxBase& operator=(const CInstanceBoxBase&) = delete;
    virtual ~CInstanceBoxBase();

    // A counted box on the held object (T* boxes of counted types); null otherwise.
    virtual CInstanceBoxBase* MakeRefPtrBox() const { return nullptr; }
    virtual CInstanceBoxBase* Clone() const = 0;
    // A copy made in `place` (kInlineBoxSize bytes) when the box fits there, else on the heap.
    virtual CInstanceBoxBase* CloneInto(void* place) const = 0;
    // Moves a box that fits inline into `place`; this box is left to be destroyed.
    virtual CInstanceBoxBase* MoveInto(void* place) noexcept = 0;
    virtual CTypeInfo* GetStaticType() const = 0;
    virtual CTypeInfo* GetDynamicType() const { return nullptr; }
    virtual bool IsNull() const = 0;
    virtual void* GetPointer() const { return nullptr; }

    // The value instance, the reference view or the const-reference view, whichever is an X.
    template <typename X>
    CInstance<X>* FindInstance() const
    {
        return static_cast<CInstance<X>*>(FindForm(&Detail::kInstanceForm<X>));
    }

protected:
    // The instance of the form `form` (a kInstanceForm address), or null.
    virtual CInstanceBase* FindForm(const void* form) const = 0;
};

// Reads an X out of a value. When the box does not hold an X the value is converted to X's type
// and the converted temporary lives as long as the reader, so a reference stays valid.
template <typename X>
class CValueReader {
public:
    explicit CValueReader(const CValue& value);
    CValueReader(const CValueReader&) = delete;
    CValueReader& operator=(const CValueReader&) = delete;

    X Get() const;

private:
    static CValue::CInstance<X>* Find(const CValue& value);

    std::optional<CValue> m_converted;
    CValue::CInstance<X>* m_instance;
};

template <typename Box, typename... Arguments>
CValue::CValue(std::in_place_type_t<Box>, Arguments&&... arguments)
{
    if constexpr (kFitsInline<Box>) {
        m_box = new (m_storage) Box(std::forward<Arguments>(arguments)...);
    } else {
        m_box = new Box(std::forward<Arguments>(arguments)...);
    }
    // The box's type is known here, so its records are asked without a virtual call.
    m_type = static_cast<Box*>(m_box)->Box::GetStaticType();
    m_dynamicType = static_cast<Box*>(m_box)->Box::GetDynamicType();
}

template <typename X>
CValue::CInstance<X>* CValueReader<X>::Find(const CValue& value)
{
    if (value.IsEmpty()) {
        throw CEmptyValueException("CValue::Get : the value is empty");
    }
    return value.GetBox()->template FindInstance<X>();
}

template <typename X>
CValueReader<X>::CValueReader(const CValue& value) : m_instance(Find(value))
{
    if (!m_instance) {
        m_converted.emplace(value.ConvertTo(TypeRecordOf<std::remove_cvref_t<X>>()));
        m_instance = Find(*m_converted);
        if (!m_instance) {
            throw CTypeConversionException("CValue::Get : the converted value does not hold the type");
        }
    }
}

template <typename X>
X CValueReader<X>::Get() const
{
    if constexpr (std::is_reference_v<X>) {
        return *m_instance->datum;
    } else {
        return m_instance->datum;
    }
}

template <typename X>
X CValue::Get() const
{
    static_assert(!std::is_reference_v<X>,
        "read references through CValueReader, which keeps a converted temporary alive");
    return CValueReader<X>(*this).Get();
}
} // namespace Ostrel::Reflection
