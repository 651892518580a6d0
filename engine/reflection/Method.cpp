#include "engine/reflection/Method.h"

#include "engine/foundation/String.h"
#include "engine/reflection/ReflectionException.h"

namespace Ostrel::Reflection::Detail {

EObjectForm GetObjectForm(const CValue& object)
{
    const CTypeInfo* type = object.GetType();
    if (type == nullptr || !type->IsPointer()) {
        return EObjectForm::Value;
    }
    return type->isConst ? EObjectForm::ConstPointer : EObjectForm::Pointer;
}

EMemberChoice ChooseMember(
    EObjectForm form, bool invokeConst, bool hasConst, bool hasNonConst, const CMethodInfo& method)
{
    const bool needsConst = form == EObjectForm::ConstPointer || (form == EObjectForm::Value && invokeConst);
    if (hasConst) {
        return EMemberChoice::Const;
    }
    if (needsConst && hasNonConst) {
        throw CConstIsConstException(
            FormatString("%s : a non-const method can't be called through a const object", method.GetQualifiedName().c_str()));
    }
    if (!hasNonConst) {
        throw CInvalidFunctionPointerException(
            FormatString("%s : the method has no member function", method.GetQualifiedName().c_str()));
    }
    return EMemberChoice::NonConst;
}

void ThrowNullObject(const CMethodInfo& method)
{
    throw CReflectionException(FormatString("%s : called on a null object", method.GetQualifiedName().c_str()));
}

void ThrowMissingArgument(const CMethodInfo& method)
{
    throw CReflectionException(FormatString("%s : the argument is missing", method.GetQualifiedName().c_str()));
}

} // namespace Ostrel::Reflection::Detail
