#include "engine/reflection/Value.h"

#include "engine/foundation/String.h"
#include "engine/reflection/Calculator.h"
#include "engine/reflection/Comparator.h"
#include "engine/reflection/Converter.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/TypeInfo.h"

#include <utility>

namespace Ostrel::Reflection {

namespace {
CTypeInfo* VoidType()
{
    return CReflection::Instance()->GetDatabase()->voidType;
}

// Converters leave their source alone, so the first one reads the value itself.
CValue ConvertAlong(const CValue& value, const std::vector<CConverter*>& route)
{
    if (route.size() == 1) {
        return route.front()->Convert(value);
    }
    CValue converted = route.front()->Convert(value);
    for (size_t step = 1; step + 1 < route.size(); ++step) {
        converted = route[step]->Convert(converted);
    }
    return route.back()->Convert(converted);
}

CStringBase TypeName(const CTypeInfo* type)
{
    return type != nullptr ? CStringBase(type->GetFullName().c_str()) : CStringBase("(none)");
}
} // namespace

CValue::CValue() : m_type(VoidType()) {}

CValue::CValue(std::unique_ptr<CInstanceBoxBase> box) : m_box(box.release())
{
    AdoptTypes();
}

void CValue::AdoptTypes()
{
    m_type = m_box != nullptr ? m_box->GetStaticType() : VoidType();
    m_dynamicType = m_box != nullptr ? m_box->GetDynamicType() : nullptr;
}

CValue::CValue(const CValue& other)
    : m_box(other.m_box != nullptr ? other.m_box->CloneInto(m_storage) : nullptr), m_type(other.m_type),
      m_dynamicType(other.m_dynamicType)
{
}

CValue::CValue(CValue&& other) noexcept : m_type(other.m_type), m_dynamicType(other.m_dynamicType)
{
    TakeBox(other);
}

CValue& CValue::operator=(const CValue& other)
{
    if (this != &other) {
        CValue copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CValue& CValue::operator=(CValue&& other) noexcept
{
    if (this != &other) {
        DestroyBox();
        m_type = other.m_type;
        m_dynamicType = other.m_dynamicType;
        TakeBox(other);
    }
    return *this;
}

void CValue::DestroyBox() noexcept
{
    if (HoldsBoxInline()) {
        m_box->~CInstanceBoxBase();
    } else {
        delete m_box;
    }
    m_box = nullptr;
}

void CValue::TakeBox(CValue& other) noexcept
{
    if (other.HoldsBoxInline()) {
        m_box = other.m_box->MoveInto(m_storage);
        other.DestroyBox();
    } else {
        m_box = std::exchange(other.m_box, nullptr);
    }
    other.m_type = nullptr;
    other.m_dynamicType = nullptr;
}

CValue CValue::TryConvertTo(CTypeInfo* target) const
{
    if (m_type == nullptr || !m_box) {
        throw CEmptyValueException(
            FormatString("ConvertTo : an empty value can't become '%s'", TypeName(target).c_str()));
    }
    if (m_type == target) {
        return *this;
    }
    const SConversionRoute& route = CReflection::Instance()->FindConversionRoute(m_type, target);
    if (route.sameType) {
        return *this;
    }
    // A pointer to const never becomes a pointer to non-const, whatever converters exist.
    if (m_type->isConst && m_type->IsPointer() && !target->isConst && target->IsPointer()) {
        return CValue();
    }
    if (route.converters.empty()) {
        return CValue();
    }
    return ConvertAlong(*this, route.converters);
}

CValue CValue::ConvertTo(CTypeInfo* target) const
{
    CValue converted = TryConvertTo(target);
    if (converted.IsEmpty()) {
        throw CTypeConversionException(FormatString("ConvertTo : no conversion from '%s' to '%s'",
            TypeName(m_type).c_str(), TypeName(target).c_str()));
    }
    return converted;
}

bool CValue::Equals(const CValue& other) const
{
    if (IsEmpty() || other.IsEmpty()) {
        return IsEmpty() && other.IsEmpty();
    }
    const CComparator* left = m_type->comparator.get();
    const CComparator* right = other.m_type->comparator.get();
    if (left == nullptr && right == nullptr) {
        throw CComparisonNotPermittedException(FormatString("Equals : neither '%s' nor '%s' can compare",
            TypeName(m_type).c_str(), TypeName(other.m_type).c_str()));
    }
    if (left == right) {
        return left->Equal(*this, other);
    }
    if (left != nullptr) {
        return left->Equal(*this, other.ConvertTo(m_type));
    }
    return right->Equal(ConvertTo(other.m_type), other);
}

CValue CValue::Subtract(const CValue& other) const
{
    const CCalculator* left = m_type != nullptr ? m_type->calculator.get() : nullptr;
    const CCalculator* right = other.m_type != nullptr ? other.m_type->calculator.get() : nullptr;
    if (left == nullptr && right == nullptr) {
        throw CCalculationNotPermittedException(FormatString("Subtract : neither '%s' nor '%s' can calculate",
            TypeName(m_type).c_str(), TypeName(other.m_type).c_str()));
    }
    if (left == right) {
        return left->Subtract(*this, other);
    }
    if (left != nullptr) {
        return left->Subtract(*this, other.ConvertTo(m_type));
    }
    return right->Subtract(ConvertTo(other.m_type), other);
}

CValue::CInstanceBoxBase::~CInstanceBoxBase() = default;

CValue MakeRefPtrValue(const CValue& pointerValue)
{
    if (pointerValue.IsEmpty()) {
        return CValue();
    }
    return CValue(std::unique_ptr<CValue::CInstanceBoxBase>(pointerValue.GetBox()->MakeRefPtrBox()));
}

} // namespace Ostrel::Reflection
