#include "game/world/objects/Telephone.h"

#include "engine/foundation/Archive.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/menu/MenuStateStack.h"
#include "game/world/level/KXLevel.h"
#include "game/world/shop/KXShop.h"

namespace KXObjects {

namespace {

constexpr int32_t kShowTelephoneMenuState = 26;

} // namespace

CKXTelephone::CKXTelephone()
{
    SetHoverAble(true);
}

void CKXTelephone::OnBuy()
{
    CGamePlaceObject::OnBuy();
    CKXLevel* level = GetLevel();
    CKXShop* shop = level != nullptr ? level->GetShop() : nullptr;
    if (CShopBaseItem* call = shop != nullptr ? shop->GetItem(EShopItems::SHOP_ADS_CALL) : nullptr) {
        CShopBaseItem::Unlock(*call);
    }
}

bool CKXTelephone::UseByUnit(Ostrel::ref_ptr<IGameObject> /*villager*/, int32_t /*x*/, int32_t /*y*/)
{
    CKXLevel* level = GetLevel();
    KXMenu::IMenuStateStack* stack = level != nullptr ? level->GetMenuStateStack() : nullptr;
    if (stack != nullptr && !stack->IsInputBlocked()) {
        stack->SetMenuState(kShowTelephoneMenuState, true);
    }
    return true;
}

void CKXTelephone::Serialize(Ostrel::CArchive& archive)
{
    CGamePlaceObject::Serialize(archive);
    const Ostrel::CFileChunkEx chunk(archive, kSaveChunkId, 0);
}

void RegisterTelephoneClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CKXTelephone>("KXObjects::CKXTelephone");
    RegisterBase<CKXTelephone, IGameObject>();
    AddDefaultConstructor<CKXTelephone>();
}

} // namespace KXObjects
