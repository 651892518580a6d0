/*
 * Makes placed objects that start hidden and ignore hovering until something else turns these on,
 * and registers their class for creation through reflection.
 */
#include "game/world/shop/ShopGameObject.h"

#include "engine/reflection/ClassRegistration.h"

namespace KXObjects {

CKXShopGameObject::CKXShopGameObject()
{
    SetVisible(false);
    SetHoverAble(false);
}

bool CKXShopGameObject::OnMouseOver(bool /*dragging*/)
{
    return false;
}

void RegisterShopGameObjectClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXShopGameObject>(CKXShopGameObject::kClassName);
    RegisterBase<CKXShopGameObject, IGameObject>();
    AddDefaultConstructor<CKXShopGameObject>();
}

} // namespace KXObjects
