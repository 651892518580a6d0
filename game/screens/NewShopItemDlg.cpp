/*
 * Runs the dialogs that present a new receipt, shop item or interior item and then let its picture
 * fly off. Each OnShow starts the pop animation, fills picture and name, plays the jingle and
 * clears the click flag. A click that comes late enough sets that flag and hides the dialog. The
 * derived OnHide reads the flag to launch the item's sprite towards the bottom panel or an object
 * on the map, and afterwards calls the base, which removes the dialog's menu state if no click
 * closed it.
 */
#include "game/screens/NewShopItemDlg.h"

#include <algorithm>
#include <iterator>

#include "engine/controls/ControlTypes.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuStateStack.h"
#include "game/menu/MenuStatic.h"
#include "game/screens/MarketControls.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelScreen.h"
#include "game/world/level/SoundID.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/objects/GameObject.h"
#include "game/world/shop/KXShop.h"

namespace KXMenu {

using Ostrel::Geometry::CVector2;

namespace {

constexpr const char* kSignFile = "spr/game_menus.spr";

void ShowIf(Ostrel::Controls::CBaseControl& control, bool shown)
{
    control.ModifyStyle(Ostrel::Controls::StyleVisible, shown ? Ostrel::Controls::StyleVisible : 0u);
}

// A price label shows its sign and its value; the value marks the label changed only when it
// differs.
void SetPrice(Ostrel::Controls::CBaseControl& label, Ostrel::Graphics::CSprite* sign, int32_t value)
{
    // A label of another type is left as it is. The sign may be null, as it is when the dialog has
    // no level.
    if (auto* price = dynamic_cast<CMenuMoneyBaseStaticInt*>(&label)) {
        price->SetSign(sign);
        price->SetValue(value);
    }
}

// Multiplying by 0.5 as float keeps half pixels: edges 10 and 15 give 12.5.
CVector2 CentreOf(const Ostrel::Controls::CRect& rect)
{
    return {static_cast<float>(rect.left + rect.right) * 0.5f, static_cast<float>(rect.top + rect.bottom) * 0.5f};
}

} // namespace

// --- The base ---------------------------------------------------------------------------------------

bool CNewItemBaseDlg::OnShow()
{
    // The derived dialogs call CMenuDialog::OnShow directly and therefore clear this flag
    // themselves; a new one has to do the same or call this method.
    m_closedByClick = false;
    return CMenuDialog::OnShow();
}

bool CNewItemBaseDlg::OnHide()
{
    const int32_t state = GetMenuStateTag();
    // Closed by something other than a click, the dialog takes its own menu state off the parent's
    // stack. A tag of zero or below means there is no state to remove.
    if (!m_closedByClick && state > 0) {
        if (auto* stack = dynamic_cast<IMenuStateStack*>(GetParent().get())) {
            stack->RemoveMenuState(state, true);
        }
    }
    return CMenuDialog::OnHide();
}

bool CNewItemBaseDlg::OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    if (GetVisibleTime() >= CLICK_AFTER_SECONDS) {
        // Set before Hide, because OnHide decides from this flag whether to launch the flight and
        // whether to remove the menu state. A click that comes too early is swallowed without
        // effect.
        m_closedByClick = true;
        Hide();
    }
    return true;
}

// The bend of the flight lies a quarter of the way across and three quarters of the way down. From
// (100, 100) to (500, 300) it is (200, 250).
CVector2 CNewItemBaseDlg::ControlPoint(const CVector2& start, const CVector2& target) noexcept
{
    return {start.x + 0.25f * (target.x - start.x), start.y + 0.75f * (target.y - start.y)};
}

void CNewItemBaseDlg::StartPop()
{
    auto* picture = dynamic_cast<CMarketReceiptImage*>(GetChildByID(ID_PICTURE));
    // The level's data comes first; the dialog's own is the fallback when there is no level or the
    // level has none.
    KXData::CKXData* data = GetLevel() != nullptr && GetLevel()->GetData() != nullptr ? GetLevel()->GetData() : GetData();
    const auto places = data != nullptr ? data->GetPlaceFileManager() : nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceFile* helper = places != nullptr ? places->GetPlaceFile(HELPER_FILE) : nullptr;
    // A missing helper file throws even when the layout has no receipt image to animate.
    if (helper == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", HELPER_FILE);
    }
    const Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CSceneObject> pop = helper->CreateScenecObject(POP_SCENE);
    if (picture != nullptr) {
        picture->SetZoomAnimation(pop.get());
    }
}

// Silent when the dialog has no level.
void CNewItemBaseDlg::PlayJingle()
{
    if (CKXLevel* level = GetLevel()) {
        level->PlayObjectSound(KXData::JING_ON_NEW_SHOP_ITEM, nullptr);
    }
}

// In screen coordinates. The layout must contain the picture child, whose pointer is used
// directly.
CVector2 CNewItemBaseDlg::PictureCentre()
{
    return CentreOf(GetChildByID(ID_PICTURE)->GetScreenRect());
}

// On false the centre is left untouched, so callers must test the result before using it.
bool CNewItemBaseDlg::DownPanelCentre(int32_t controlId, CVector2& centre) const
{
    const ILevelScreen* screen = GetLevel() != nullptr ? GetLevel()->GetScreen() : nullptr;
    ILevelScreen::SRect rect;
    if (screen == nullptr || !screen->GetDownPanelRect(controlId, rect)) {
        return false;
    }
    centre = {static_cast<float>(rect.left + rect.right) * 0.5f, static_cast<float>(rect.top + rect.bottom) * 0.5f};
    return true;
}

// Start, target and bend share one coordinate system: the map's when mapCoordinates is true, the
// screen's otherwise. Returns null without a level or an item sprite, so a dialog that found no
// picture starts no flight.
CFlySpriteObj* CNewItemBaseDlg::Launch(const CVector2& start, const CVector2& target, bool mapCoordinates)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || m_itemSprite == nullptr) {
        return nullptr;
    }
    CFlySpriteObj* flight = level->CreateFlySprite();
    flight->SetInLevelCoordinates(mapCoordinates);
    flight->Launch(FLIGHT_SECONDS, start, target);
    flight->SetControl(ControlPoint(start, target));
    flight->SetImage(m_itemSprite);
    flight->SetFrame(0);
    return flight;
}

void CNewItemBaseDlg::LaunchToDownPanel(int32_t controlId)
{
    // The item flies only after a closing click; hiding for another reason launches nothing.
    if (!m_closedByClick || m_itemSprite == nullptr) {
        return;
    }
    CVector2 target;
    if (!DownPanelCentre(controlId, target)) {
        // A panel without the target control costs only the flight: the caller goes on to close
        // the dialog.
        Ostrel::LogError("WARNING: the bottom panel has no control %d; the new item does not fly", controlId);
        return;
    }
    Launch(PictureCentre(), target, false);
}

// --- Receipt ----------------------------------------------------------------------------------------

bool CNewReceiptDlg::OnShow()
{
    StartPop();
    // The id is checked against the receipts' range before the lookup, so an id outside it never
    // reaches GetReceipt.
    const Ostrel::ref_ptr<EFoodItem::CReceipt> receipt =
        m_receipt >= EFoodItem::RC_APPLE_CAKE && m_receipt <= EFoodItem::RC_YOGURT ? ::GetReceipt(m_receipt) : nullptr;
    KXData::CKXData* data = GetLevel() != nullptr && GetLevel()->GetData() != nullptr ? GetLevel()->GetData() : GetData();
    if (receipt != nullptr && data != nullptr) {
        Ostrel::Graphics::CSprite* sprite = receipt->GetSprite(*data);
        SetItemSprite(sprite);
        GetChildByID(ID_PICTURE)->SetSprite(sprite);
    }
    const auto& foods = GetFoodTables().foodItems;
    Ostrel::CString name;
    // The name is looked up by the food table's size, a different range from the receipts' above.
    // An id outside the receipts can therefore still show a name, while a negative one or one past
    // the table's end shows an empty name.
    if (m_receipt >= 0 && static_cast<size_t>(m_receipt) < foods.size()) {
        name = foods[static_cast<size_t>(m_receipt)].displayName;
    }
    GetChildByID(ID_NAME)->SetText(name);
    PlayJingle();
    SetClosedByClick(false);
    return CMenuDialog::OnShow();
}

bool CNewReceiptDlg::OnHide()
{
    // A receipt id outside the receipts has no picture of its own to fly.
    if (m_receipt >= EFoodItem::RC_APPLE_CAKE && m_receipt <= EFoodItem::RC_YOGURT) {
        // Launched before the base call, while the picture's place on the screen is still that of
        // the shown dialog.
        LaunchToDownPanel(TARGET_CONTROL);
    }
    return CNewItemBaseDlg::OnHide();
}

// --- Shop item --------------------------------------------------------------------------------------

bool CNewShopItemDlg::HasBuildingMark(int32_t item) noexcept
{
    // The list must stay in ascending order for the binary search, and the assertion checks only
    // the number of entries, not their order. For example 15 is marked and 14 is not.
    static constexpr int32_t kMarked[] = {10, 11, 12, 13, 15, 16, 18, 33, 35, 37, 39, 43, 44, 45, 46, 47, 48,
                                          49, 50, 51, 55, 56, 61, 62, 63, 64, 65, 67, 68, 69, 70, 71, 73, 74,
                                          75, 76, 77, 82, 83, 84, 86, 87, 88, 89, 90, 91, 92, 99, 100, 101};
    static_assert(std::size(kMarked) == 50);
    return std::binary_search(std::begin(kMarked), std::end(kMarked), item);
}

bool CNewShopItemDlg::OnShow()
{
    StartPop();
    CKXLevel* level = GetLevel();
    const CKXShop* shop = level != nullptr ? level->GetShop() : nullptr;
    // Item 0 stands for no item. Without a record the dialog still opens, with no picture, an
    // empty name and a price of 0.
    const CShopBaseItem* record = shop != nullptr && m_item != 0 ? shop->GetItem(m_item) : nullptr;
    Ostrel::Graphics::CSprite* sprite = nullptr;
    KXData::CKXData* data = level != nullptr && level->GetData() != nullptr ? level->GetData() : GetData();
    if (record != nullptr && data != nullptr) {
        Ostrel::Graphics::SprFile::CSprFile* sprites = data->GetSprFile(SHOP_SPRITES);
        sprite = sprites->GetSprite(record->sprite.c_str(), false);
        if (sprite == nullptr) {
            // The buy popup shows such an item without a picture too; the game goes on.
            Ostrel::LogError("CNewShopItemDlg::OnShow() : WARNING: Sprite '%s' not found in '%s'",
                             record->sprite.c_str(), SHOP_SPRITES);
        }
    }
    // Stored even when null: this clears the sprite of an earlier item, and OnHide then starts no
    // flight.
    SetItemSprite(sprite);
    GetChildByID(ID_PICTURE)->SetSprite(sprite);
    // The shop keeps its items' names in the active language.
    GetChildByID(ID_NAME)->SetText(record != nullptr ? record->name : Ostrel::CString());
    GetChildByID(ID_TITLE)->SetText(CKXLocaleManager::GetInstance().GetString("DLG_NEW_SHOP_ITEM_TITLE"));

    const int32_t money = record != nullptr ? record->price : 0;
    const int32_t techPoints = record != nullptr ? record->techPrice : 0;
    Ostrel::Controls::CBaseControl* single = GetChildByID(ID_PRICE);
    Ostrel::Controls::CBaseControl* moneyPart = GetChildByID(ID_MONEY);
    Ostrel::Controls::CBaseControl* techPart = GetChildByID(ID_TECHPOINTS);
    // An item without tech points uses the single label; one with them uses the pair. A price of
    // 500 with no tech price fills the single label with 500; with a tech price of 3 the money
    // part shows 500 and the tech part 3.
    ShowIf(*single, techPoints == 0);
    ShowIf(*moneyPart, techPoints != 0);
    ShowIf(*techPart, techPoints != 0);
    if (techPoints != 0) {
        SetPrice(*techPart, level != nullptr ? level->FindSignSprite("sign_techpoint") : nullptr, techPoints);
    }
    // Money goes to whichever label was made visible above, so this choice has to match the ShowIf
    // conditions.
    SetPrice(techPoints == 0 ? *single : *moneyPart, level != nullptr ? level->FindSignSprite("sign_money") : nullptr,
             money);
    ShowIf(*GetChildByID(ID_BUILDING_MARK), HasBuildingMark(m_item));

    PlayJingle();
    SetClosedByClick(false);
    return CMenuDialog::OnShow();
}

bool CNewShopItemDlg::OnHide()
{
    CKXLevel* level = GetLevel();
    // This dialog aims at the item's object on the map rather than at the bottom panel, so it
    // checks the click flag itself instead of going through LaunchToDownPanel.
    if (IsClosedByClick() && GetItemSprite() != nullptr && level != nullptr && m_item != 0) {
        const CKXShop* shop = level->GetShop();
        const CShopBaseItem* record = shop != nullptr ? shop->GetItem(m_item) : nullptr;
        // An object id of 0, or an object the level does not find, means no flight; the dialog
        // closes just the same.
        const Ostrel::ref_ptr<KXObjects::IGameObject> object =
            record != nullptr && record->objectId != 0 ? level->GetObjectByID(record->objectId) : nullptr;
        if (object != nullptr) {
            const KXObjects::SObjectRect& bounds = object->GetBounds();
            const CVector2 target{static_cast<float>(bounds.left + bounds.right) * 0.5f,
                                  static_cast<float>(bounds.top + bounds.bottom) * 0.5f};
            const CVector2 screen = PictureCentre();
            // Converts the picture's screen centre to map coordinates, to match the object's
            // bounds. The map begins below the top bar, so its height is taken off y before the
            // camera is added. With the centre at (512, 300) and the camera at (1000, 800), the
            // start is x = 1512 and y = 1100 less the bar's height.
            const CVector2 start{screen.x + static_cast<float>(level->GetCameraX()),
                                 screen.y - static_cast<float>(CKXLevel::kTopBarHeight) +
                                     static_cast<float>(level->GetCameraY())};
            Launch(start, target, true);
        }
    }
    return CNewItemBaseDlg::OnHide();
}

// --- Interior item ----------------------------------------------------------------------------------

void CNewInterierItemDlg::SetScriptItem(const KXXMLScript::SScriptDialogItem& item)
{
    m_item = item.item;
    // A script item without a sprite leaves the one set before in place.
    if (item.sprite != nullptr) {
        SetItemSprite(item.sprite);
    }
    m_name = Ostrel::CString(item.name.c_str());
}

bool CNewInterierItemDlg::OnShow()
{
    StartPop();
    // With no sprite the picture keeps what the layout or an earlier showing gave it.
    if (GetItemSprite() != nullptr) {
        GetChildByID(ID_PICTURE)->SetSprite(GetItemSprite());
    }
    GetChildByID(ID_NAME)->SetText(m_name);
    PlayJingle();
    SetClosedByClick(false);
    return CMenuDialog::OnShow();
}

bool CNewInterierItemDlg::OnHide()
{
    // Has to precede the base call, as in the receipt dialog; the click flag and the sprite are
    // checked inside.
    LaunchToDownPanel(TARGET_CONTROL);
    return CNewItemBaseDlg::OnHide();
}

// --- Registration -----------------------------------------------------------------------------------

void RegisterNewShopItemDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CNewShopItemDlg>("KXMenu::CNewShopItemDlg");
    // Reflection is told of CMenuDialog as the base here; CNewItemBaseDlg gets no registration of
    // its own in these functions. The receipt and interior dialogs are registered the same way.
    RegisterBase<CNewShopItemDlg, CMenuDialog>();
    AddDefaultConstructor<CNewShopItemDlg>();
}

void RegisterNewReceiptDlgClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CNewReceiptDlg>("KXMenu::CNewReceiptDlg");
    RegisterBase<CNewReceiptDlg, CMenuDialog>();
    AddDefaultConstructor<CNewReceiptDlg>();
}

void RegisterNewInterierItemDlgClass()
{
    using namespace Ostrel::Reflection;
    // The registered name includes the namespace and must match the spelling used wherever the
    // class is looked up by name.
    InitClass<CNewInterierItemDlg>("KXMenu::CNewInterierItemDlg");
    RegisterBase<CNewInterierItemDlg, CMenuDialog>();
    AddDefaultConstructor<CNewInterierItemDlg>();
}

} // namespace KXMenu
