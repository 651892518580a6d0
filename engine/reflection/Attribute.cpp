/*
 * Stores attributes and looks them up by class, searching a provider's own list before it recurses
 * into its parents, which it asks for afresh on each call.
 */
#include "engine/reflection/Attribute.h"

#include <utility>

namespace Ostrel::Reflection {

CCustomAttributeProvider::~CCustomAttributeProvider() = default;

void CCustomAttributeProvider::AddAttribute(std::unique_ptr<CCustomAttribute> attribute)
{
    m_attributes.push_back(std::move(attribute));
}

const CCustomAttribute* CCustomAttributeProvider::FindAttribute(const std::type_info& attributeClass) const
{
    for (const auto& attribute : m_attributes) {
        const CCustomAttribute& candidate = *attribute;
        // Compares run-time classes exactly, so an attribute derived from the requested class does
        // not match.
        if (typeid(candidate) == attributeClass) {
            return attribute.get();
        }
    }
    ProviderList parents;
    GetParentProviders(parents);
    for (const CCustomAttributeProvider* parent : parents) {
        if (const CCustomAttribute* found = parent->FindAttribute(attributeClass)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace Ostrel::Reflection
