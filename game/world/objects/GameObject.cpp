#include "game/world/objects/GameObject.h"

#include "engine/reflection/ClassRegistration.h"

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXObjects::IGameObject>()
{
    using T = KXObjects::IGameObject;
    CTypeInfo** type = InitClass<T>("KXObjects::IGameObject");
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

std::span<const Ostrel::Reflection::SStartupRegistration> GetObjectTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"KXObjects::IGameObject", &Ostrel::Reflection::RegisterClassRoutine<IGameObject>},
    };
    return kRegistrations;
}

} // namespace KXObjects
