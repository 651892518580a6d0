/*
 * Runs a chain of converters by feeding each step's result to the next, and hands new converters
 * over to the registry. The registrars receive type records ready-made, while FileConverter first
 * looks them up from the language's type information; void pointer converters reach the registry
 * through a separate call.
 */
#include "engine/reflection/Converter.h"

#include <utility>

namespace Ostrel::Reflection {

CCompositeConverter::CCompositeConverter(std::vector<CConverter*>&& path) : m_path(std::move(path)) {}

CValue CCompositeConverter::Convert(const CValue& value) const
{
    // An empty path returns this copy of the source as it is.
    CValue current = value;
    for (const CConverter* converter : m_path) {
        current = converter->Convert(current);
    }
    return current;
}

CConverterRegistrar::CConverterRegistrar(
    CTypeInfo* source, CTypeInfo* target, std::unique_ptr<CConverter> converter)
{
    CReflection::Instance()->AddConverter(source, target, std::move(converter));
}

CVoidPtrConverterRegistrar::CVoidPtrConverterRegistrar(
    CTypeInfo* source, CTypeInfo* target, std::unique_ptr<CConverter> converter)
{
    CReflection::Instance()->AddVoidPtrConverter(source, target, std::move(converter));
}

void Detail::FileConverter(
    const std::type_info& source, const std::type_info& target, std::unique_ptr<CConverter> converter)
{
    CReflection::Instance()->AddConverter(
        CReflection::GetTypeInfo(source), CReflection::GetTypeInfo(target), std::move(converter));
}

} // namespace Ostrel::Reflection
