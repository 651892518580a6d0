/*
 * Brings up the shop's buy popup from buttons and lists the shop classes to register at startup. A
 * map button climbs its parents to the menu desktop and hands it the item id and a point above its
 * panel; an interior button finds the popup among its parent's children and sets it up itself.
 * Both inherit the Update that repeats the request while the pointer is over the button.
 */
#include "game/world/shop/TerraBuyBtn.h"

#include <array>

#include "engine/controls/Button.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/StaticControls.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/shop/ShopGameObject.h"
#include "game/world/shop/TerraMenuDesktop.h"

namespace KXMenu {

namespace {

constexpr uint32_t kOpaque = 255;
constexpr uint32_t kHalf = 127;

// Starts at the control itself and takes the nearest match upwards; a null control gives null.
CTerraMenuDesktop* FindMenuDesktop(Ostrel::Controls::CBaseControl* control)
{
    for (Ostrel::Controls::CBaseControl* at = control; at != nullptr; at = at->GetParent().get()) {
        if (auto* desktop = dynamic_cast<CTerraMenuDesktop*>(at)) {
            return desktop;
        }
    }
    return nullptr;
}

} // namespace

bool CTerraShopBuyButton::OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    ShowPopup();
    return true;
}

bool CTerraShopBuyButton::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    ShowPopup();
    return true;
}

void CTerraShopBuyButton::Update(float dt)
{
    // Repeated on every update, not just on entry: on the map each request marks the popup as just
    // shown, and without a fresh mark the popup's own Update hides it once no fade runs.
    if (IsMouseOver()) {
        ShowPopup();
    }
    CMenuButton::Update(dt);
}

void CTerraShopBuyButton::Draw(Ostrel::Controls::CDrawContext& context)
{
    // The panel's state is copied again at each draw; ShowPopup tests this button's own style and
    // so follows the panel as of the last draw.
    const Ostrel::Controls::CBaseControl* parent = GetParent().get();
    const bool disabled = parent != nullptr && parent->HasStyle(Ostrel::Controls::StyleDisabled);
    ModifyStyle(Ostrel::Controls::StyleDisabled, disabled ? Ostrel::Controls::StyleDisabled : 0u);
    // Only the top byte, the alpha, is replaced: a colour of 0x00FFFFFF becomes 0x7FFFFFFF when
    // disabled and 0xFFFFFFFF otherwise.
    SetColour((GetColour() & 0x00FFFFFFu) | ((disabled ? kHalf : kOpaque) << 24));
    CMenuButton::Draw(context);
}

int32_t CTerraShopBuyButton::GetVisualState() const
{
    const int32_t state = CMenuButton::GetVisualState();
    // Only the normal state 0 gives way to the unaffordable look; other states pass through
    // unchanged.
    return state == 0 && !m_affordable ? LOOK_UNAFFORDABLE : state;
}

void CTerraShopBuyButton::ShowPopup()
{
    if (HasStyle(Ostrel::Controls::StyleDisabled)) {
        return;
    }
    Ostrel::Controls::CBaseControl* panel = GetParent().get();
    CTerraMenuDesktop* desktop = FindMenuDesktop(panel);
    if (panel == nullptr || desktop == nullptr) {
        return;
    }
    // Subtracting the desktop's corner turns screen positions into the desktop's own. With the
    // desktop at -300, 0 and a panel from 100 to 180 with its top at 250, the point is 440, 248,
    // where the popup's bottom edge goes.
    const Ostrel::Controls::CRect origin = desktop->GetScreenRect();
    const Ostrel::Controls::CRect rect = panel->GetScreenRect().Offset(-origin.left, -origin.top);
    desktop->ShowItemPopup(m_itemId, (rect.left + rect.right) / 2, rect.top - 2);
}

bool CInterierShopBuyBtn::OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    // The game's button plays the click, then presses.
    return CMenuButton::OnLButtonDown(x, y, flags, hit);
}

// Calls CMenuButton by name because the direct base's version would just show the popup and end
// the release there.
bool CInterierShopBuyBtn::OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    return CMenuButton::OnLButtonUp(x, y, flags, hit);
}

void CInterierShopBuyBtn::ShowPopup()
{
    Ostrel::Controls::CBaseControl* parent = GetParent().get();
    if (parent == nullptr) {
        return;
    }
    auto* popup = dynamic_cast<CTerraShopPopupDlg*>(parent->GetChildByID(POPUP_ID));
    if (popup == nullptr) {
        return;
    }
    // Has to be compared before the id is overwritten below, or a change of item would go
    // unnoticed.
    if (GetShopItemIndex() != popup->GetItemId()) {
        popup->SetContentDirty();
    }
    popup->SetItemId(GetShopItemIndex());
    const Ostrel::Controls::CRect& screen = parent->GetWindowRect();
    const Ostrel::Controls::CRect& rect = GetWindowRect();
    popup->PlacePopup({0, 0, screen.Width(), screen.Height()}, (rect.left + rect.right) / 2, rect.bottom);
}

} // namespace KXMenu

bool CTerraButtonCtrl::OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit)
{
    CMenuButton::OnLButtonUp(x, y, flags, hit);
    return false;
}

namespace Ostrel::Reflection {

// The type is initialized first because the base and constructor are added to it. The base
// registered is CButton, skipping the CMenuButton in between.
template <>
CTypeInfo** RegisterClass<KXMenu::CTerraShopBuyButton>()
{
    CTypeInfo** type = InitClass<KXMenu::CTerraShopBuyButton>(KXMenu::CTerraShopBuyButton::kClassName);
    RegisterBase<KXMenu::CTerraShopBuyButton, Controls::CButton>();
    AddDefaultConstructor<KXMenu::CTerraShopBuyButton>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CInterierShopBuyBtn>()
{
    CTypeInfo** type = InitClass<KXMenu::CInterierShopBuyBtn>(KXMenu::CInterierShopBuyBtn::kClassName);
    RegisterBase<KXMenu::CInterierShopBuyBtn, Controls::CButton>();
    AddDefaultConstructor<KXMenu::CInterierShopBuyBtn>();
    return type;
}

template <>
CTypeInfo** RegisterClass<CTerraButtonCtrl>()
{
    CTypeInfo** type = InitClass<CTerraButtonCtrl>(CTerraButtonCtrl::kClassName);
    RegisterBase<CTerraButtonCtrl, Controls::CButton>();
    AddDefaultConstructor<CTerraButtonCtrl>();
    return type;
}

template <>
CTypeInfo** RegisterClass<KXMenu::CTerraShopPopupDlg>()
{
    CTypeInfo** type = InitClass<KXMenu::CTerraShopPopupDlg>(KXMenu::CTerraShopPopupDlg::kClassName);
    RegisterBase<KXMenu::CTerraShopPopupDlg, Controls::CDialog>();
    (*type)->AddAttribute(std::make_unique<Controls::CDefaultStyleAttribute>(KXMenu::CTerraShopPopupDlg::DEFAULT_STYLE));
    AddDefaultConstructor<KXMenu::CTerraShopPopupDlg>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

// The span stays valid after the return because the array is static. The map object's row points
// to its own registration function instead of the template.
std::span<const Ostrel::Reflection::SStartupRegistration> GetShopControlRegistrations()
{
    using Ostrel::Reflection::RegisterClassRoutine;
    using Ostrel::Reflection::SStartupRegistration;
    static constexpr std::array kRows = {
        SStartupRegistration{KXMenu::CTerraShopBuyButton::kClassName, &RegisterClassRoutine<KXMenu::CTerraShopBuyButton>},
        SStartupRegistration{KXMenu::CInterierShopBuyBtn::kClassName, &RegisterClassRoutine<KXMenu::CInterierShopBuyBtn>},
        SStartupRegistration{CTerraButtonCtrl::kClassName, &RegisterClassRoutine<CTerraButtonCtrl>},
        SStartupRegistration{KXMenu::CTerraShopPopupDlg::kClassName, &RegisterClassRoutine<KXMenu::CTerraShopPopupDlg>},
        SStartupRegistration{CKXShopGameObject::kClassName, &RegisterShopGameObjectClass},
    };
    return kRows;
}

} // namespace KXObjects
