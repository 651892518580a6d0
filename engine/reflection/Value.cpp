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

CStringBase TypeName(const CTypeInfo* type)
{
    return type != nullptr ? CStringBase(type->GetFullName().c_str()) : CStringBase("(none)");
}
} // namespace

CValue::CValue() : m_type(VoidType()) {}

CValue::CValue(std::unique_ptr<CInstanceBoxBase> box) : m_box(std::move(box))
{
    m_type = m_box ? m_box->GetStaticType() : VoidType();
    m_dynamicType = m_box ? m_box->GetDynamicType() : nullptr;
}

CValue::CValue(const CValue& other)
    : m_box(other.m_box ? other.m_box->Clone() : nullptr), m_type(other.m_type),
      m_dynamicType(other.m_dynamicType)
{
}

CValue::CValue(CValue&& other) noexcept
    : m_box(std::move(other.m_box)), m_type(std::exchange(other.m_type, nullptr)),
      m_dynamicType(std::exchange(other.m_dynamicType, nullptr))
{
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
    m_box = std::move(other.m_box);
    m_type = std::exchange(other.m_type, nullptr);
    m_dynamicType = std::exchange(other.m_dynamicType, nullptr);
    return *this;
}

CValue::~CValue() = default;

CValue CValue::TryConvertTo(CTypeInfo* target) const
{
    if (m_type == nullptr || !m_box) {
        throw CEmptyValueException(
            FormatString("ConvertTo : an empty value can't become '%s'", TypeName(target).c_str()));
    }
    if (m_type == target || *m_type->typeId == *target->typeId) {
        return *this;
    }
    // A pointer to const never becomes a pointer to non-const, whatever converters exist.
    if (m_type->isConst && m_type->IsPointer() && !target->isConst && target->IsPointer()) {
        return CValue();
    }
    std::vector<CConverter*> route;
    if (!CReflection::Instance()->FindConversionPath(m_type, target, route)) {
        return CValue();
    }
    return CCompositeConverter(std::move(route)).Convert(*this);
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

CValue::CInstanceBoxBase::~CInstanceBoxBase()
{
    delete valueInstance;
    delete referenceView;
    delete constReferenceView;
}

CValue MakeRefPtrValue(const CValue& pointerValue)
{
    if (pointerValue.IsEmpty()) {
        return CValue();
    }
    return CValue(std::unique_ptr<CValue::CInstanceBoxBase>(pointerValue.GetBox()->MakeRefPtrBox()));
}

} // namespace Ostrel::Reflection
