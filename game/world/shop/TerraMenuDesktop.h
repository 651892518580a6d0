#pragma once

#include <cstdint>

#include "engine/controls/ControlTypes.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuDialog.h"

namespace KXMenu {

// The buy popup: an item's title, picture and prices, each coloured by whether the player can pay
// it, and a buy button (2005) enabled only while the item can be bought and paid. It fades out
// over half a second once nobody asks for it.
class CTerraShopPopupDlg : public CMenuDialog, public CLevelReference {
public:
    static constexpr const char* kClassName = "KXMenu::CTerraShopPopupDlg";
    static constexpr uint32_t DEFAULT_STYLE = Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild;
    static constexpr float FADE_SECONDS = 0.5f;
    static constexpr uint32_t COLOUR_MET = 0xFFFFFFFFu;
    static constexpr uint32_t COLOUR_UNMET = 0xFF74B5FEu;
    static constexpr uint32_t COLOUR_GREYED = 0xA0808080u;
    enum EChild : int32_t {
        ID_TITLE = 2000,
        ID_PICTURE = 2001,
        ID_MONEY = 2003,
        ID_TECHPOINTS = 2004,
        ID_BUY = 2005,
        ID_FRAME = 2006,
        ID_MONEY_ICON = 2013,
        ID_TECHPOINTS_ICON = 2014,
    };

    // Buys the item and hides at once, whatever the purchase's outcome.
    bool OnCommand(int32_t id, Ostrel::Controls::CBaseControl* sender) override;
    // A running fade-out turns round; a first appearance has no fade-in.
    void Show() override;
    void Update(float dt) override;
    void OnPreDraw() override;
    // Background and children at alpha v squared.
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    void StartShowAnimation() override;
    void StartHideAnimation() override;
    // The show message starts no curve of its own.
    bool ProcessMessage(Ostrel::Controls::CControlMessage& message) override;

    // Fills the children from the item; a picture missing from the sprite file leaves none.
    void UpdateContent();
    // Puts the popup's bottom centre on the point, pushed inside the bounds at the top, left and
    // right, and shows it.
    void PlacePopup(const Ostrel::Controls::CRect& bounds, int32_t x, int32_t y);

    int32_t GetItemId() const noexcept { return m_itemId; }
    void SetItemId(int32_t id) noexcept { m_itemId = id; }
    bool IsContentDirty() const noexcept { return m_contentDirty; }
    void SetContentDirty() noexcept { m_contentDirty = true; }
    bool IsJustShown() const noexcept { return m_justShown; }
    void SetJustShown() noexcept { m_justShown = true; }

private:
    int32_t m_itemId = 0;
    bool m_contentDirty = false;
    bool m_justShown = false;
};

} // namespace KXMenu

// The control over the whole map that holds the placed objects' buy panels and the buy popup, in
// map coordinates. It is made by the game desktop, not by name.
class CTerraMenuDesktop : public CMenuDialog, public KXMenu::CLevelReference {
public:
    // The game screen's bars take this much of its height from the map.
    static constexpr int32_t BARS_HEIGHT = 211;

    KXMenu::CTerraShopPopupDlg* GetPopup() const noexcept { return m_popup.get(); }
    void SetPopup(KXMenu::CTerraShopPopupDlg* popup);
    // Shows the popup for the item near the map point; the same item while the popup shows
    // changes nothing.
    void ShowItemPopup(int32_t id, int32_t x, int32_t y);
    // The popup's item; 0 without a popup.
    int32_t GetPopupItem() const noexcept { return m_popup != nullptr ? m_popup->GetItemId() : 0; }

    // The mouse on the bare map: the popup fades out.
    bool OnMouseEnter() override;
    bool OnLButtonUp(int32_t x, int32_t y, int32_t flags, int32_t hit) override;
    // Draws only while the gate is open.
    void Draw(Ostrel::Controls::CDrawContext& context) override;
    // The level's pass over the map: the desktop drawn where the control tree would draw it, with
    // the gate open for this call only, so the tree's own pass later skips it and the dialogs lie
    // over it.
    void DrawOnMap();

    bool IsDrawGateClosed() const noexcept { return m_drawGate != 0; }
    void SetDrawGate(bool closed) noexcept { m_drawGate = closed ? 1 : 0; }

private:
    uint8_t m_drawGate = 1;
    Ostrel::ref_ptr<KXMenu::CTerraShopPopupDlg> m_popup;
};
