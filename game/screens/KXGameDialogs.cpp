#include "game/screens/KXGameDialogs.h"

#include "engine/controls/ControlsManager.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/screens/CustomerTicketPanel.h"
#include "game/screens/KXCheatWnd.h"
#include "game/screens/NewShopItemDlg.h"
#include "game/screens/PersonTalkDlg.h"
#include "game/screens/TaskListCtrl.h"
#include "game/screens/TelephoneDlg.h"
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

namespace {

// The signs fly to the middle of the counter's bottom edge, in the dialog's own coordinates, so
// that they follow the bar wherever the desktop puts it.
void AimAtCounter(CKXShowTrafficBase* signs, const Ostrel::Controls::CBaseControl& dialog, int32_t counterId)
{
    const Ostrel::Controls::CBaseControl* counter = dialog.FindChildByID(counterId);
    if (signs == nullptr || counter == nullptr) {
        return;
    }
    const Ostrel::Controls::CRect& rect = counter->GetWindowRect();
    signs->SetTarget(static_cast<float>(dialog.GetFrameMarginLeft() + (rect.left + rect.right) / 2),
                     static_cast<float>(dialog.GetFrameMarginTop() + rect.bottom));
}

} // namespace

void CKXGameTopDlg::Draw(Ostrel::Controls::CDrawContext& context)
{
    Ostrel::Controls::CDialog::Draw(context);
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    CKXShowTrafficBase* money = level->GetSignList(CKXLevel::SIGNS_MONEY_COUNTER);
    CKXShowTrafficBase* techpoints = level->GetSignList(CKXLevel::SIGNS_TECH_COUNTER);
    AimAtCounter(money, *this, ID_MONEY_COUNTER);
    AimAtCounter(techpoints, *this, ID_TECHPOINTS_COUNTER);
    for (const CKXShowTrafficBase* signs : {money, techpoints}) {
        if (signs != nullptr) {
            signs->Draw(context);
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
        {"KXMenu::CKXTaskListCtrl", &KXMenu::RegisterTaskListCtrlClass},
        {"KXMenu::CTaskListPageBtn", &KXMenu::RegisterTaskListPageBtnClass},
        {"KXMenu::CTaskControlBase", &KXMenu::RegisterTaskControlBaseClass},
        {"KXMenu::CTaskStaticBoxCtrl", &KXMenu::RegisterTaskStaticBoxCtrlClass},
    };
    return kRegistrations;
}

} // namespace KXScreens
