#pragma once

// Custom attributes: objects that registrations attach to type, constructor, method and property
// records. A record inherits the attributes of its parent providers (a type's bases, and the
// members that the bases declare with the same signature).

#include <memory>
#include <typeinfo>
#include <vector>

namespace Ostrel::Reflection {

class CCustomAttribute {
public:
    virtual ~CCustomAttribute() = default;
};

class CCustomAttributeProvider;
using ProviderList = std::vector<const CCustomAttributeProvider*>;

class CCustomAttributeProvider {
public:
    CCustomAttributeProvider() = default;
    CCustomAttributeProvider(const CCustomAttributeProvider&) = delete;
    CCustomAttributeProvider& operator=(const CCustomAttributeProvider&) = delete;
    virtual ~CCustomAttributeProvider();

    // Appends the providers whose attributes this one inherits, in order.
    virtual void GetParentProviders(ProviderList& parents) const = 0;

    // Takes the attribute over; attributes keep their order.
    void AddAttribute(std::unique_ptr<CCustomAttribute> attribute);
    const std::vector<std::unique_ptr<CCustomAttribute>>& GetAttributes() const { return m_attributes; }

    // The first attribute of exactly that run-time class among this provider's own, else the
    // first found in the parent providers, depth first in their order; null when none.
    const CCustomAttribute* FindAttribute(const std::type_info& attributeClass) const;

    template <typename A>
    const A* FindAttribute() const
    {
        return static_cast<const A*>(FindAttribute(typeid(A)));
    }

private:
    std::vector<std::unique_ptr<CCustomAttribute>> m_attributes;
};

} // namespace Ostrel::Reflection
