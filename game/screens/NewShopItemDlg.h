#pragma once

#include <cstdint>
#include <string>

#include "engine/foundation/String.h"
#include "engine/reflection/Geometry.h"
#include "game/menu/GameScreenControls.h"
#include "game/menu/MenuDialog.h"
#include "game/world/script/ScriptDesktop.h"

class CFlySpriteObj;

namespace Ostrel::Graphics {
class CSprite;
}

namespace KXMenu {

// Announces something the level script has just made available: its picture pops up with a
// jingle, and a click, once the dialog has been up long enough to be read, closes it and sends the
// picture flying to where the item now lives.
class CNewItemBaseDlg : public CMenuDialog, public CLevelReference, public KXXMLScript::IScriptItemDialog {
public:
    enum EChildId : int32_t {
        ID_NAME = 2000,
        ID_PICTURE = 2001,
        ID_TITLE = 2002,
        ID_PRICE = 2003,
        ID_MONEY = 2013,
        ID_TECHPOINTS = 2014,
        ID_BUILDING_MARK = 3000,
    };
    // A click closes the dialog only once it has been up this long, so that a click meant for
    // the map does not close it unread.
    static constexpr float CLICK_AFTER_SECONDS = 0.75f;
    static constexpr float FLIGHT_SECONDS = 2.5f;
    static constexpr const char* HELPER_FILE = "place/KXPosHelper.place";
    static constexpr const char* POP_SCENE = "NewFlyItem";

    // Clears the closed-by-click flag, then the shown event.
    bool OnShow() override;
    // Without the click, the dialog's own menu state leaves the desktop's stack; then the hidden
    // event.
    bool OnHide() override;
    // Closes the dialog once it has been up long enough; every press is taken.
    bool OnLButtonDown(int32_t x, int32_t y, int32_t flags, int32_t hit) override;

    Ostrel::Graphics::CSprite* GetItemSprite() const noexcept { return m_itemSprite; }
    bool IsClosedByClick() const noexcept { return m_closedByClick; }

    // The flight bends through a quarter of the way across and three quarters of the way down.
    static Ostrel::Geometry::CVector2 ControlPoint(const Ostrel::Geometry::CVector2& start,
                                                   const Ostrel::Geometry::CVector2& target) noexcept;

protected:
    // The picture's pop from the helper layout and the jingle (not again while it plays).
    void StartPop();
    void PlayJingle();
    // The screen centre of the picture.
    Ostrel::Geometry::CVector2 PictureCentre();
    // The screen centre of a control of the bottom panel; false without one.
    bool DownPanelCentre(int32_t controlId, Ostrel::Geometry::CVector2& centre) const;
    // The item sprite from start to target for FLIGHT_SECONDS; null without a level or a sprite.
    CFlySpriteObj* Launch(const Ostrel::Geometry::CVector2& start, const Ostrel::Geometry::CVector2& target,
                          bool mapCoordinates);
    // The flight to the bottom panel's control, in screen coordinates, when the click closed it.
    void LaunchToDownPanel(int32_t controlId);
    void SetItemSprite(Ostrel::Graphics::CSprite* sprite) noexcept { m_itemSprite = sprite; }
    void SetClosedByClick(bool closed) noexcept { m_closedByClick = closed; }

private:
    // Not owned: the sprite library keeps it.
    Ostrel::Graphics::CSprite* m_itemSprite = nullptr;
    bool m_closedByClick = false;
};

// A cooking receipt the script has unlocked; it flies to the receipts button (3024).
class CNewReceiptDlg : public CNewItemBaseDlg {
public:
    static constexpr int32_t TARGET_CONTROL = 3024;

    void SetScriptItem(const KXXMLScript::SScriptDialogItem& item) override { m_receipt = item.item; }
    int32_t GetReceipt() const noexcept { return m_receipt; }

    bool OnShow() override;
    bool OnHide() override;

private:
    int32_t m_receipt = -1;
};

// A shop item the script has put on sale, with its price; it flies to its object on the map.
class CNewShopItemDlg : public CNewItemBaseDlg {
public:
    static constexpr const char* SHOP_SPRITES = "spr/game_shop.spr";

    // The item (EShopItems) the script hands over; it stays until the next one.
    void SetScriptItem(const KXXMLScript::SScriptDialogItem& item) override { m_item = item.item; }
    int32_t GetItem() const noexcept { return m_item; }

    // The item's picture, name, title, prices and building mark. A picture missing from the shop
    // sprites is reported once a showing, and the item then has no picture and no flight.
    bool OnShow() override;
    bool OnHide() override;

    // The items whose announcement carries the building mark (control 3000).
    static bool HasBuildingMark(int32_t item) noexcept;

private:
    int32_t m_item = 0;
};

// An item for the villagers' home; it flies to the interior button (3027).
class CNewInterierItemDlg : public CNewItemBaseDlg {
public:
    static constexpr int32_t TARGET_CONTROL = 3027;

    // The item, its picture and its name; a picture of null keeps the one shown last.
    void SetScriptItem(const KXXMLScript::SScriptDialogItem& item) override;
    int32_t GetItem() const noexcept { return m_item; }
    const Ostrel::CString& GetName() const noexcept { return m_name; }

    bool OnShow() override;
    bool OnHide() override;

private:
    int32_t m_item = -1;
    Ostrel::CString m_name;
};

void RegisterNewShopItemDlgClass();
void RegisterNewReceiptDlgClass();
void RegisterNewInterierItemDlgClass();

} // namespace KXMenu
