#include "game/screens/NewShopItemDlg.h"

#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXLevel.h"
#include "game/world/shop/KXShop.h"

namespace KXMenu {

bool CNewShopItemDlg::OnShow()
{
    CKXLevel* level = GetLevel();
    const CKXShop* shop = level != nullptr ? level->GetShop() : nullptr;
    const CShopBaseItem* record = shop != nullptr ? shop->GetItem(m_item) : nullptr;
    // The shop keeps its items' names in the active language.
    GetChildByID(ID_NAME)->SetText(record != nullptr ? record->name : Ostrel::CString());
    return CMenuDialog::OnShow();
}

bool CNewShopItemDlg::OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    if (GetVisibleTime() >= CLICK_AFTER_SECONDS) {
        Hide();
    }
    return true;
}

void RegisterNewShopItemDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CNewShopItemDlg>("KXMenu::CNewShopItemDlg");
    RegisterBase<CNewShopItemDlg, CMenuDialog>();
    AddDefaultConstructor<CNewShopItemDlg>();
}

} // namespace KXMenu
