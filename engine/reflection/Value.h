#pragma once

// CValue: a value of any registered type together with its type record. The datum lives in a box
// (InstanceBox.h) that carries typed views on it, so that it can be read as the type itself, as a
// reference or as a const reference without the reader knowing the box's type.

#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"

#include <memory>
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

    // The empty value: no box, the root void type.
    CValue();
    // Takes the box over; the static and dynamic types are asked of it.
    explicit CValue(std::unique_ptr<CInstanceBoxBase> box);
    CValue(const CValue& other);
    CValue(CValue&& other) noexcept;
    CValue& operator=(const CValue& other);
    CValue& operator=(CValue&& other) noexcept;
    ~CValue();

    bool IsEmpty() const { return !m_box; }
    CTypeInfo* GetType() const { return m_type; }
    // The record of the run-time class of the object pointed at, taken when the value was made;
    // null for non-pointer values and null pointers.
    CTypeInfo* GetDynamicType() const { return m_dynamicType; }
    CInstanceBoxBase* GetBox() const { return m_box.get(); }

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
    std::unique_ptr<CInstanceBoxBase> m_box;
    CTypeInfo* m_type;
    CTypeInfo* m_dynamicType = nullptr;
};

using ArgumentList = std::vector<CValue>;

// Holders of one datum. The value forms own it; the reference forms designate the datum of
// another instance of the same box.
struct CValue::CInstanceBase {
    virtual CInstanceBase* Clone() const = 0;
    virtual ~CInstanceBase() = default;
};

template <typename X>
struct CValue::CInstance : CValue::CInstanceBase {
    explicit CInstance(const X& value) : datum(value) {}
    explicit CInstance(X&& value) : datum(std::move(value)) {}
    CInstance* Clone() const override { return new CInstance(datum); }

    X datum;
};

template <typename X>
struct CValue::CInstance<X&> : CValue::CInstanceBase {
    explicit CInstance(X& value) : datum(&value) {}
    CInstance* Clone() const override { return new CInstance(*datum); }

    X* datum;
};

// The box base owns the value instance and its two views.
struct CValue::CInstanceBoxBase {
    CInstanceBoxBase() = default;
    CInstanceBoxBase(const CInstanceBoxBase&) = delete;
    CInstanceBoxBase& operator=(const CInstanceBoxBase&) = delete;
    virtual ~CInstanceBoxBase();

    // A counted box on the held object (T* boxes of counted types); null otherwise.
    virtual CInstanceBoxBase* MakeRefPtrBox() const { return nullptr; }
    virtual CInstanceBoxBase* Clone() const = 0;
    virtual CTypeInfo* GetStaticType() const = 0;
    virtual CTypeInfo* GetDynamicType() const { return nullptr; }
    virtual bool IsNull() const = 0;
    virtual void* GetPointer() const { return nullptr; }

    // Tries the value instance, the reference view and the const-reference view, in that order.
    template <typename X>
    CInstance<X>* FindInstance() const
    {
        for (CInstanceBase* instance : {valueInstance, referenceView, constReferenceView}) {
            if (auto* found = dynamic_cast<CInstance<X>*>(instance)) {
                return found;
            }
        }
        return nullptr;
    }

    CInstanceBase* valueInstance = nullptr;
    CInstanceBase* referenceView = nullptr;
    CInstanceBase* constReferenceView = nullptr;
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

    CValue m_converted;
    CValue::CInstance<X>* m_instance;
};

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
        m_converted = value.ConvertTo(CReflection::GetTypeInfo(typeid(std::remove_cvref_t<X>)));
        m_instance = Find(m_converted);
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
