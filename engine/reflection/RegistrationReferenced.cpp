#include "engine/foundation/RefCounted.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/reflection/StartupRegistration.h"

namespace Ostrel::Reflection {

// The counted base is named so that layouts and saves can hold counted objects by reference; it
// has no bases and is never created by name, so it gets no constructor.
template <>
CTypeInfo** RegisterClass<CReferenced>()
{
    return InitClass<CReferenced>("Ostrel::CReferenced");
}

std::span<const SStartupRegistration> GetFoundationClassRegistrations()
{
    static constexpr SStartupRegistration kRegistrations[] = {
        {"Ostrel::CReferenced", &RegisterClassRoutine<CReferenced>},
    };
    return kRegistrations;
}

} // namespace Ostrel::Reflection
