#include "game/world/shop/TerraBuyBtn.h"

#include <array>

#include "engine/controls/Button.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/shop/ShopGameObject.h"

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<CTerraBuyBtn>()
{
    CTypeInfo** type = InitClass<CTerraBuyBtn>(CTerraBuyBtn::kClassName);
    RegisterBase<CTerraBuyBtn, Controls::CButton>();
    AddDefaultConstructor<CTerraBuyBtn>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

std::span<const Ostrel::Reflection::SStartupRegistration> GetShopControlRegistrations()
{
    static constexpr std::array kRows = {
        Ostrel::Reflection::SStartupRegistration{CTerraBuyBtn::kClassName,
                                                 &Ostrel::Reflection::RegisterClassRoutine<CTerraBuyBtn>},
        Ostrel::Reflection::SStartupRegistration{CKXShopGameObject::kClassName, &RegisterShopGameObjectClass},
    };
    return kRows;
}

} // namespace KXObjects
