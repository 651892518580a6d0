#pragma once

#include <cstdint>

#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuDialog.h"
#include "game/world/script/ScriptDesktop.h"

namespace KXMenu {

// Announces a shop item the level script has just put on sale: its name, until the player clicks
// the dialog away.
// Stand-in: the full new-item dialog completes it with the item's popping picture, its prices, the jingle and the picture's flight to the item on the map.
class CNewShopItemDlg : public CMenuDialog, public CLevelReference, public KXXMLScript::IScriptItemDialog {
public:
    static constexpr int32_t ID_NAME = 2000;
    // A click closes the dialog only once it has been up this long, so that a click meant for
    // the map does not close it unread.
    static constexpr float CLICK_AFTER_SECONDS = 0.75f;

    // The item (EShopItems) the script hands over; it stays until the next one.
    void SetScriptItem(const KXXMLScript::SScriptDialogItem& item) override { m_item = item.item; }
    int32_t GetItem() const noexcept { return m_item; }

    // The item's name from the level's shop (empty for an item the shop lacks), then the shown
    // event. True.
    bool OnShow() override;
    // Closes the dialog once it has been up long enough; every press is taken.
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;

private:
    int32_t m_item = 0;
};

void RegisterNewShopItemDlgClass();

} // namespace KXMenu
