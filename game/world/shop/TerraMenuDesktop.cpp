/*
 * Runs the popup that sells an item and the desktop that places it over the map. A request enters
 * at ShowItemPopup, which stores the id, marks the content stale and positions the popup; the
 * popup fills its children just before drawing, and its buy command goes to the level. Two curves,
 * one for showing and one for hiding, carry the fade, and starting either drops the other. The
 * desktop paints only while its draw gate is 0, which DrawOnMap arranges for its own pass.
 */
#include "game/world/shop/TerraMenuDesktop.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/sprite/SprFile.h"
#include "game/menu/MenuStatic.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/shop/KXShop.h"

namespace KXMenu {

namespace {

constexpr const char* kShopSprites = "spr/game_shop.spr";

// The label shows the number; a plain label gets it as text.
void ShowNumber(Ostrel::Controls::CBaseControl& label, int32_t value)
{
    if (auto* number = dynamic_cast<CMenuStaticInt*>(&label)) {
        number->SetValue(value);
    } else {
        label.SetText(Ostrel::CString(std::to_string(value).c_str()));
    }
}

// The first argument picks the style bits and the second gives their new value, so 0 hides the
// control.
void ShowIf(Ostrel::Controls::CBaseControl& control, bool shown)
{
    control.ModifyStyle(Ostrel::Controls::StyleVisible, shown ? Ostrel::Controls::StyleVisible : 0u);
}

} // namespace

bool CTerraShopPopupDlg::OnCommand(int32_t /*id*/, Ostrel::Controls::CBaseControl* /*sender*/)
{
    if (m_itemId != 0) {
        CKXLevel* level = GetLevel();
        CKXShop* shop = level != nullptr ? level->GetShop() : nullptr;
        const CShopBaseItem* item = shop != nullptr ? shop->GetItem(m_itemId) : nullptr;
        // A second click before the item's panel hides must not pay again.
        if (item != nullptr && CShopBaseItem::IsAvailable(*item)) {
            level->BuyShopItem(m_itemId);
        }
        // Both fades are dropped so that the popup vanishes at once, even when nothing was bought.
        // A hide curve left running could make Update show it again, as the pointer may still be
        // over it.
        m_showCurve.reset();
        m_hideCurve.reset();
        ModifyStyle(Ostrel::Controls::StyleVisible, 0);
    }
    return true;
}

void CTerraShopPopupDlg::Show()
{
    // A fade is started here only to reverse one that is hiding the popup; otherwise just the
    // style changes.
    if (HasLiveHideCurve()) {
        StartShowAnimation();
    }
    ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
}

void CTerraShopPopupDlg::Update(float dt)
{
    // Pointing at the popup reverses its fade-out. The just-shown mark lasts for one update, so a
    // popup that gets no new request is hidden at the next update that finds no fade running.
    if (IsMouseOver() && HasLiveHideCurve()) {
        Show();
    } else if (!m_justShown && !HasLiveShowCurve() && !HasLiveHideCurve()) {
        Hide();
    }
    m_justShown = false;
    CMenuDialog::Update(dt);
}

void CTerraShopPopupDlg::OnPreDraw()
{
    if (HasLiveHideCurve() && IsMouseOver()) {
        StartShowAnimation();
        Show();
    }
    if (m_contentDirty) {
        UpdateContent();
    }
}

void CTerraShopPopupDlg::Draw(Ostrel::Controls::CDrawContext& context)
{
    DrawFaded(context);
}

void CTerraShopPopupDlg::StartShowAnimation()
{
    float from = 0.0f;
    float seconds = FADE_SECONDS;
    if (HasLiveHideCurve()) {
        from = std::clamp(m_hideCurve->GetValue(), 0.0f, 1.0f);
        seconds = from * FADE_SECONDS;
    }
    // Dropped only after its value was read, so the popup brightens from its present opacity
    // without a jump.
    m_hideCurve.reset();
    m_showCurve = MakeCurve(from, 1.0f, seconds);
}

void CTerraShopPopupDlg::StartHideAnimation()
{
    // Turning back halfway starts at the opacity reached: a show curve at 0.6 gives a fade from
    // 0.6 to 0, and with no live show curve it starts at 1.
    const float from = HasLiveShowCurve() ? std::min(m_showCurve->GetValue(), 1.0f) : 1.0f;
    m_showCurve.reset();
    m_hideCurve = MakeCurve(from, 0.0f, FADE_SECONDS);
}

bool CTerraShopPopupDlg::ProcessMessage(Ostrel::Controls::CControlMessage& message)
{
    return CKXBaseControl<Ostrel::Controls::CDialog>::ProcessMessage(message);
}

void CTerraShopPopupDlg::UpdateContent()
{
    CKXLevel* level = GetLevel();
    CKXShop* shop = level != nullptr ? level->GetShop() : nullptr;
    const CShopBaseItem* item = shop != nullptr ? shop->GetItem(m_itemId) : nullptr;
    // An item that was found implies a shop and a level, so the level needs no further null check
    // below.
    if (m_itemId == 0 || item == nullptr) {
        return;
    }
    Ostrel::Graphics::CSprite* picture = nullptr;
    if (KXData::CKXData* data = level->GetData()) {
        if (Ostrel::Graphics::SprFile::CSprFile* sprites = data->GetSprFile(kShopSprites)) {
            // A missing picture was reported when the level preloaded the pictures.
            picture = sprites->GetSprite(item->sprite.c_str(), false);
        }
    }
    GetChildByID(ID_PICTURE)->SetSprite(picture);
    GetChildByID(ID_TITLE)->SetText(item->name);

    const bool moneyMet = level->GetMoney() >= item->price;
    Ostrel::Controls::CBaseControl* money = GetChildByID(ID_MONEY);
    ShowNumber(*money, item->price);
    money->SetColour(moneyMet ? COLOUR_MET : COLOUR_UNMET);
    ShowIf(*money, item->price > 0);
    ShowIf(*GetChildByID(ID_MONEY_ICON), item->price > 0);

    // Compared as floats so that fractions are not rounded up: 9.5 points do not meet a price of
    // 10.
    const bool techMet = level->GetTechpoints() >= static_cast<float>(item->techPrice);
    Ostrel::Controls::CBaseControl* tech = GetChildByID(ID_TECHPOINTS);
    ShowNumber(*tech, item->techPrice);
    tech->SetColour(techMet ? COLOUR_MET : COLOUR_UNMET);
    ShowIf(*tech, item->techPrice > 0);
    ShowIf(*GetChildByID(ID_TECHPOINTS_ICON), item->techPrice > 0);

    // Disabled too while the item cannot be bought, as between its purchase and its panel hiding.
    const bool buyable = moneyMet && techMet && CShopBaseItem::IsAvailable(*item);
    GetChildByID(ID_BUY)->ModifyStyle(Ostrel::Controls::StyleDisabled, buyable ? 0u : Ostrel::Controls::StyleDisabled);
    // The frame follows the prices alone: an affordable item that is not available keeps the met
    // colour while its buy button is disabled.
    GetChildByID(ID_FRAME)->SetColour(moneyMet && techMet ? COLOUR_MET : COLOUR_GREYED);
}

void CTerraShopPopupDlg::PlacePopup(const Ostrel::Controls::CRect& bounds, int32_t x, int32_t y)
{
    const Ostrel::Controls::CRect& current = GetWindowRect();
    const int32_t width = current.Width();
    const int32_t height = current.Height();
    // The point is the middle of the bottom edge. Adding the full width to the left edge keeps odd
    // widths exact: width 201 at x 300 spans 200 to 401. With height 180 and y 150 the top is -30,
    // so bounds starting at 0 push the popup down by 30.
    Ostrel::Controls::CRect rect{x - width / 2, y - height, x - width / 2 + width, y};
    const bool fits = rect.left >= bounds.left && rect.top >= bounds.top && rect.right < bounds.right &&
                      rect.bottom < bounds.bottom;
    if (!fits) {
        if (rect.top < bounds.top) {
            rect = rect.Offset(0, bounds.top - rect.top);
        }
        if (rect.left < bounds.left) {
            rect = rect.Offset(bounds.left - rect.left, 0);
        } else if (rect.right > bounds.right) {
            rect = rect.Offset(bounds.right - rect.right, 0);
        }
    }
    MoveWindow(rect.left, rect.top, -1, -1);
    if (!HasStyle(Ostrel::Controls::StyleVisible) || HasLiveHideCurve()) {
        Show();
        BringToFront();
    }
}

} // namespace KXMenu

void CTerraMenuDesktop::SetPopup(KXMenu::CTerraShopPopupDlg* popup)
{
    m_popup = popup;
    if (popup != nullptr) {
        popup->SetLevel(GetLevel());
    }
}

void CTerraMenuDesktop::ShowItemPopup(int32_t id, int32_t x, int32_t y)
{
    // The popup can be gone while the desktop still refers to it, so it must be alive before use.
    if (m_popup == nullptr || !IsAlive(m_popup.get())) {
        return;
    }
    CKXLevel* level = GetLevel();
    Ostrel::Controls::CRect bounds;
    if (level != nullptr) {
        // The visible part of the map, from the camera position rounded to the nearest pixel:
        // 120.6 gives 121, and -2.3 gives -2. The height of the bars is left out at the bottom.
        bounds.left = static_cast<int32_t>(std::floor(level->GetCameraPositionX() + 0.5f));
        bounds.top = static_cast<int32_t>(std::floor(level->GetCameraPositionY() + 0.5f));
        bounds.right = bounds.left + level->GetScreenWidth();
        bounds.bottom = bounds.top + level->GetScreenHeight() - BARS_HEIGHT;
    }
    m_popup->SetLevel(level);
    // Must come before the early return: a hovered button asks again on every update, and this
    // mark alone keeps an already open popup from being hidden.
    m_popup->SetJustShown();
    if (id == m_popup->GetItemId() && m_popup->HasStyle(Ostrel::Controls::StyleVisible)) {
        return;
    }
    if (id != m_popup->GetItemId()) {
        m_popup->SetContentDirty();
        m_popup->SetItemId(id);
    }
    m_popup->PlacePopup(bounds, x, y);
}

bool CTerraMenuDesktop::OnMouseEnter()
{
    if (m_popup != nullptr && IsAlive(m_popup.get())) {
        m_popup->Hide();
    }
    return true;
}

bool CTerraMenuDesktop::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    if (m_popup != nullptr && IsAlive(m_popup.get()) && m_popup->HasStyle(Ostrel::Controls::StyleVisible)) {
        m_popup->Hide();
    }
    return true;
}

void CTerraMenuDesktop::Draw(Ostrel::Controls::CDrawContext& context)
{
    if (m_drawGate == 0) {
        Ostrel::Controls::CDialog::Draw(context);
    }
}

void CTerraMenuDesktop::DrawOnMap()
{
    using Ostrel::Controls::CRect;
    Ostrel::Controls::CControlsManager* manager = GetManager();
    Ostrel::Controls::IControlsApplication* application = manager != nullptr ? manager->GetApplication() : nullptr;
    Ostrel::Graphics::CGraphics* graphics = application != nullptr ? application->GetControlsGraphics() : nullptr;
    if (graphics == nullptr || !IsVisibleInTree()) {
        return;
    }
    // The origins and clip the parent's drawing gives its child: the window on the screen (its
    // place in the root desktop, which stands where the window centres the canvas), the client
    // inside it, clipped to the root desktop.
    const Ostrel::Controls::CDesktop* root = manager->GetRootDesktop();
    const CRect bounds = root != nullptr ? root->GetWindowRect() : CRect{};
    const CRect window = GetScreenRect().Offset(bounds.left, bounds.top);
    Ostrel::Controls::CDrawContext context(*graphics);
    // Takes the window's own offset back out: a window at -120 on the screen and at -200 in its
    // parent gives a parent origin of 80.
    context.parentOriginX = window.left - GetWindowRect().left;
    context.parentOriginY = window.top - GetWindowRect().top;
    context.originX = window.left + GetFrameMarginLeft();
    context.originY = window.top + GetFrameMarginTop();
    // Clipped in screen coordinates, then moved back relative to the origin. With the origin at
    // -116, a client 1000 wide spans -116 to 884; a root from 80 to 1104 leaves 80 to 884, stored
    // as 196 to 1000.
    const CRect client = GetClientRect().Offset(context.originX, context.originY);
    context.clip = (root != nullptr ? client.Intersect(bounds) : client).Offset(-context.originX, -context.originY);
    context.clipEnabled = true;
    context.DisableBlending();
    context.GetTextTool().Reset();
    context.ApplyToDrawers();
    OnPreDraw();
    // Open for this one call; closing it again turns a Draw from elsewhere into a no-op.
    m_drawGate = 0;
    Draw(context);
    m_drawGate = 1;
    // Batched drawing is sent out before the local context ends.
    context.GetPrimitiveBatch().Flush();
    context.Flush();
}
