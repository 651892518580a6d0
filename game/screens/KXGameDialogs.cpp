#include "game/screens/KXGameDialogs.h"

#include "engine/controls/ControlsManager.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/screens/CustomerTicketPanel.h"
#include "game/screens/HintDialogs.h"
#include "game/screens/KXCheatWnd.h"
#include "game/screens/KXGameUnitDlg.h"
#include "game/screens/MarketDlg.h"
#include "game/screens/MiniMapCtrl.h"
#include "game/screens/CloackRoomDlg.h"
#include "game/screens/MenuLotteryDlg.h"
#include "game/screens/NewShopItemDlg.h"
#include "game/screens/PersonTalkDlg.h"
#include "game/screens/TaskListCtrl.h"
#include "game/screens/TaskPanels.h"
#include "game/screens/TelephoneDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/screens/NewUnitDlg.h"
#include "game/screens/UnitsListDlg.h"
#include "game/screens/WhatEatDlg.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/TrafficShow.h"

bool CKXGameBaseDlg::TakeCapture()
{
    if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
        manager->SetCapture(this, false);
    }
    return true;
}

bool CKXGameBaseDlg::EndCapture()
{
    if (HasCapture()) {
        ReleaseCapture();
    }
    return true;
}

bool CKXGameBaseDlg::OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return TakeCapture();
}

bool CKXGameBaseDlg::OnRButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return TakeCapture();
}

bool CKXGameBaseDlg::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return EndCapture();
}

bool CKXGameBaseDlg::OnRButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    return EndCapture();
}

void CKXGameTopDlg::Draw(Ostrel::Controls::CDrawContext& context)
{
    Ostrel::Controls::CDialog::Draw(context);
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    for (const CKXLevel::ESignList list : {CKXLevel::SIGNS_MONEY_COUNTER, CKXLevel::SIGNS_TECH_COUNTER}) {
        if (CKXShowTrafficBase* show = level->GetSignList(list)) {
            show->DrawItems();
        }
    }
}

namespace Ostrel::Reflection {

namespace {

template <typename T, typename B>
CTypeInfo** RegisterDialogClass(const char* name)
{
    CTypeInfo** type = InitClass<T>(name);
    RegisterBase<T, B>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace

template <>
CTypeInfo** RegisterClass<CKXGameBaseDlg>()
{
    return RegisterDialogClass<CKXGameBaseDlg, CMenuDialog>("CKXGameBaseDlg");
}

template <>
CTypeInfo** RegisterClass<CKXGameLevelDlg>()
{
    return RegisterDialogClass<CKXGameLevelDlg, CKXGameBaseDlg>("CKXGameLevelDlg");
}

template <>
CTypeInfo** RegisterClass<CKXGameTopDlg>()
{
    return RegisterDialogClass<CKXGameTopDlg, CKXGameBaseDlg>("CKXGameTopDlg");
}

template <>
CTypeInfo** RegisterClass<KXMenu::CKXCheatWnd>()
{
    return RegisterDialogClass<KXMenu::CKXCheatWnd, Controls::CDialog>("KXMenu::CKXCheatWnd");
}

} // namespace Ostrel::Reflection

namespace KXScreens {

std::span<const Ostrel::Reflection::SStartupRegistration> GetScreensTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"CKXGameBaseDlg", &Ostrel::Reflection::RegisterClassRoutine<CKXGameBaseDlg>},
        {"CKXGameLevelDlg", &Ostrel::Reflection::RegisterClassRoutine<CKXGameLevelDlg>},
        {"CKXGameTopDlg", &Ostrel::Reflection::RegisterClassRoutine<CKXGameTopDlg>},
        {"KXMenu::CKXCheatWnd", &Ostrel::Reflection::RegisterClassRoutine<KXMenu::CKXCheatWnd>},
        {"KXMenu::CTelephoneDlg", &KXMenu::RegisterTelephoneDlgClass},
        {"KXMenu::CCustomerTicketPanel", &KXMenu::RegisterCustomerTicketPanelClass},
        {"KXMenu::CPersonTalkDlg", &KXMenu::RegisterPersonTalkDlgClass},
        {"KXMenu::CNewShopItemDlg", &KXMenu::RegisterNewShopItemDlgClass},
        {"KXMenu::CNewReceiptDlg", &KXMenu::RegisterNewReceiptDlgClass},
        {"KXMenu::CNewInterierItemDlg", &KXMenu::RegisterNewInterierItemDlgClass},
        {"KXMenu::CCloackRoomDlg", &KXMenu::RegisterCloackRoomDlgClass},
        {"KXMenu::CMenuLotteryDlg", &KXMenu::RegisterMenuLotteryDlgClass},
        {"CMiniMapCtrl", &RegisterMiniMapCtrlClass},
        {"CMenuTrafficWrapper", &RegisterMenuTrafficWrapperClass},
        {"KXMenu::CHintMenuDlg", &KXMenu::RegisterHintMenuDlgClass},
        {"KXMenu::CHintSubDlg", &KXMenu::RegisterHintSubDlgClass},
        {"KXMenu::CHintTwistMenuControl", &KXMenu::RegisterHintTwistMenuControlClass},
        {"KXMenu::CKXTaskListCtrl", &KXMenu::RegisterTaskListCtrlClass},
        {"KXMenu::CTaskListPageBtn", &KXMenu::RegisterTaskListPageBtnClass},
        {"KXMenu::CTaskControlBase", &KXMenu::RegisterTaskControlBaseClass},
        {"KXMenu::CTaskStaticBoxCtrl", &KXMenu::RegisterTaskStaticBoxCtrlClass},
        // The bottom panel and its villager controls.
        {"KXMenu::CProductImage", &KXMenu::RegisterProductImageClass},
        {"KXMenu::CUnitImage", &KXMenu::RegisterUnitImageClass},
        {"KXMenu::CSkillBarCtrl", &KXMenu::RegisterSkillBarCtrlClass},
        {"KXMenu::CKXGameUnitDlg", &KXMenu::RegisterGameUnitDlgClass},
        {"KXMenu::CUnitAvatarButton", &KXMenu::RegisterUnitAvatarButtonClass},
        // The market dialog and its cells, tray slots and receipt panels.
        {"KXMenu::CMarketItem", &KXMenu::RegisterMarketItemClass},
        {"KXMenu::CMarketMarketSlot", &KXMenu::RegisterMarketMarketSlotClass},
        {"KXMenu::CMarketReceiptIngridsPanel", &KXMenu::RegisterMarketReceiptIngridsPanelClass},
        {"KXMenu::CMarketReceiptImage", &KXMenu::RegisterMarketReceiptImageClass},
        {"KXMenu::CMarketRCParticleBtn", &KXMenu::RegisterMarketRCParticleBtnClass},
        {"KXMenu::CMarketReceiptPanel", &KXMenu::RegisterMarketReceiptPanelClass},
        {"KXMenu::CMarketDlg", &KXMenu::RegisterMarketDlgClass},
        {"KXMenu::CMarketPageBtn", &KXMenu::RegisterMarketPageBtnClass},
        // The food tasks' panels and the task complete dialog.
        {"KXMenu::CTaskFoodSellCtrl", &KXMenu::RegisterTaskFoodSellCtrlClass},
        {"KXMenu::CTaskContractCtrl", &KXMenu::RegisterTaskContractCtrlClass},
        {"KXMenu::CTaskCompleteDlg", &KXMenu::RegisterTaskCompleteDlgClass},
        // The villager dialogs: the list, the new and leaving villagers, what to eat.
        {"KXMenu::CUnitsListDlg", &KXMenu::RegisterUnitsListDlgClass},
        {"KXMenu::CUnitsListDlg::CUnitPhotoPanel", &KXMenu::RegisterUnitPhotoPanelClass},
        {"KXMenu::CNewUnitDlg", &KXMenu::RegisterNewUnitDlgClass},
        {"KXMenu::CUnitGoOffDlg", &KXMenu::RegisterUnitGoOffDlgClass},
        {"KXMenu::CWhatEatDlg", &KXMenu::RegisterWhatEatDlgClass},
        {"KXMenu::CWhatEatDlg::CEatButton", &KXMenu::RegisterEatButtonClass},
    };
    return kRegistrations;
}

} // namespace KXScreens
