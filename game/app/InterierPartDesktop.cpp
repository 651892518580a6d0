// The interior screen's desktop: its close dialog, the interior goods' buy buttons and popup, the
// counters' tool tips and leaving the screen.
#include "game/app/InterierPart.h"

#include <cmath>
#include <set>

#include "engine/controls/ControlTypes.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/ToolTipWnd.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/String.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "engine/sprite/SprFile.h"
#include "game/app/KXEngine.h"
#include "game/app/ScreenLayout.h"
#include "game/menu/MenuToolTip.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "game/world/shop/TerraMenuDesktop.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

bool IsGood(int32_t id) noexcept
{
    return id >= CKXInterierPart::FIRST_GOOD && id <= CKXInterierPart::LAST_GOOD;
}

// The layout's file of the set; CException "Couldn't find place file '%s'" without it.
PlaceFile::CPlaceFile& PlaceFileOf(KXData::CKXData* data, const char* name)
{
    PlaceFile::CPlaceFile* file = nullptr;
    if (data != nullptr && data->GetPlaceFileManager() != nullptr) {
        file = data->GetPlaceFileManager()->GetPlaceFile(name);
    }
    if (file == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", name);
    }
    return *file;
}

// A picture of the icons' file; none while that file is not loaded (over the main menu).
Ostrel::Graphics::CSprite* FindIcon(KXData::CKXData* data, const char* name)
{
    if (data == nullptr) {
        return nullptr;
    }
    try {
        return data->GetSprFile(CInterDesktop::ICON_FILE)->GetSprite(name, false);
    } catch (const Ostrel::CException&) {
        return nullptr;
    }
}

} // namespace

CKXLevel* CInterDesktop::GetRunningLevel() noexcept
{
    CKXLevel* level = CKXLevel::GetCurrentLevel();
    return level != nullptr && level->IsRunning() ? level : nullptr;
}

CKXInterierPart* CInterDesktop::GetPart() const noexcept
{
    if (m_engine == nullptr) {
        // A desktop outside the engine's slots shows the interior that lives.
        return dynamic_cast<CKXInterierPart*>(KXInterier::IInterierHost::GetCurrent());
    }
    return dynamic_cast<CKXInterierPart*>(m_engine->GetPart(PART_SLOT_INTERIOR));
}

void CInterDesktop::HidePopup()
{
    // At once: a fading popup under the mouse would come back.
    if (auto* popup = GetPopup()) {
        popup->ModifyStyle(Ostrel::Controls::StyleVisible, 0u);
    }
}

KXMenu::CTerraShopPopupDlg* CInterDesktop::GetPopup() const
{
    return dynamic_cast<KXMenu::CTerraShopPopupDlg*>(FindChildByID(POPUP_ID));
}

void CInterDesktop::Init(CKXEngine* engine, KXData::CKXData* data)
{
    m_engine = engine;
    SetData(data);
    const ref_ptr<CBaseControl> close = LoadDialog(CLOSE_LAYER, this, PLACE_FILE);
    close->SetID(CLOSE_DIALOG_ID);
}

void CInterDesktop::CreateShopButtons()
{
    PlaceFile::CPlaceFile& layout = PlaceFileOf(GetData(), PLACE_FILE);
    PlaceFile::CPlaceLayer& places = GetPlaceLayer(SHOP_LAYER, layout);
    PlaceFile::CPlaceLayer& buttons = GetPlaceLayer(BUY_BUTTON_LAYER, layout);
    Ostrel::Controls::CControlsBuilder& builder = GetScreenControlsBuilder(this);
    for (const PlaceSDK::CPlaceObject* document : places.m_layer->GetObjects()) {
        const PlaceFile::CPlaceObject* place = PlaceFile::CPlaceObject::ViewOf(document);
        if (place == nullptr) {
            continue;
        }
        const int32_t good = GetShopItemTable().ValueOf(document->m_name.c_str());
        const std::set<const CBaseControl*> before = [this] {
            std::set<const CBaseControl*> children;
            for (const ref_ptr<CBaseControl>& child : GetChildren()) {
                children.insert(child.get());
            }
            return children;
        }();
        builder.BuildLayer(buttons, this, 0);
        CBaseControl* built = nullptr;
        for (const ref_ptr<CBaseControl>& child : GetChildren()) {
            if (!before.contains(child.get())) {
                built = child.get();
                break;
            }
        }
        if (built == nullptr) {
            Ostrel::ThrowException("Layer '%s' of place file '%s' has no object to build", BUY_BUTTON_LAYER,
                                   layout.GetFileName().c_str());
        }
        if (auto* button = dynamic_cast<KXMenu::CTerraShopBuyButton*>(built)) {
            button->SetShopItemIndex(good);
        }
        built->SetID(good);
        const Ostrel::Geometry::CVector2 topLeft = place->GetTopLeft();
        const int32_t left = static_cast<int32_t>(std::floor(topLeft.x + 0.5f));
        const int32_t top = static_cast<int32_t>(std::floor(topLeft.y + 0.5f));
        const CRect& rect = built->GetWindowRect();
        const CRect moved{left, top, left + rect.Width(), top + rect.Height()};
        if (!(moved == rect)) {
            built->SetRect(moved);
        }
    }
    const ref_ptr<CBaseControl> popup = LoadDialog(POPUP_LAYER, this, MENUS_PLACE_FILE);
    popup->SetID(POPUP_ID);
    HidePopup();
}

bool CInterDesktop::OnCommand(int32_t /*id*/, CBaseControl* /*sender*/)
{
    CKXLevel* level = GetRunningLevel();
    if (level == nullptr) {
        Hide();
        return true;
    }
    if (level->GetEventFlag(EVENT_DENY_CLOSE) != 0) {
        return true;
    }
    level->SetEventFlag(EVENT_CLOSE, 1);
    Hide();
    return true;
}

bool CInterDesktop::OnShowToolTip(const Ostrel::CString& text, CBaseControl* control)
{
    Ostrel::Controls::CControlsManager* manager = GetManager();
    auto* window =
        manager != nullptr ? dynamic_cast<Ostrel::Controls::CToolTipWnd*>(manager->GetToolTipWnd()) : nullptr;
    if (window == nullptr || !IsAlive(window) || control == nullptr) {
        return false;
    }
    const CRect screen = control->GetScreenRect();
    int32_t x = (screen.left + screen.right) / 2;
    int32_t y = screen.top;
    if (const ref_ptr<CBaseControl> parent = window->GetParent()) {
        const CRect parentScreen = parent->GetScreenRect();
        x += parent->GetWindowRect().left - parentScreen.left;
        y += parent->GetWindowRect().top - parentScreen.top;
    }
    window->SetPosition(x, y);
    window->SetAnchor(0.5f, 1.0f);

    Ostrel::CString shown = text;
    const char* iconName = nullptr;
    const CKXInterierPart* part = GetPart();
    const auto counter = [&](int32_t found, int32_t total) { shown = Ostrel::FormatString("%i / %i", found, total); };
    switch (control->GetID()) {
    case VITRAZH_COUNTER_ID: {
        const auto* glass = part != nullptr ? dynamic_cast<const KXInterier::CInterVitrazh*>(
                                                   part->GetItem(EInterierItemID::VITRAZH))
                                             : nullptr;
        if (glass == nullptr || !glass->IsHuntStarted()) {
            return true;
        }
        counter(glass->GetShownPieceCount() - KXInterier::CInterVitrazh::kFixedPieces,
                glass->GetLayerPieceCount() - KXInterier::CInterVitrazh::kFixedPieces);
        iconName = "VITRAZH_STATE";
        break;
    }
    case COLLECTIONS_COUNTER_ID:
    case BUTTERFLIES_COUNTER_ID:
    case COINS_COUNTER_ID: {
        struct SCounter {
            int32_t collection;
            int32_t condition;
            bool conditionVisible;
            const char* icon;
        };
        static constexpr SCounter kCounters[] = {
            {EInterierItemID::COLLECTIONS, EInterierItemID::OLD_BOOKS, false, "COLLECTION_STATE"},
            {EInterierItemID::BUTTERFLIES, EInterierItemID::BF_PANNEL, true, "BUTTERFLY_STATE"},
            {EInterierItemID::COINS, EInterierItemID::MARK_BOOK, true, "COINS_STATE"},
        };
        const SCounter& row = kCounters[control->GetID() - COLLECTIONS_COUNTER_ID];
        const KXInterier::CBaseCollection* collection = part != nullptr ? part->GetCollection(row.collection) : nullptr;
        if (collection == nullptr || part->IsItemVisible(row.condition) != row.conditionVisible) {
            return true;
        }
        counter(collection->GetFoundCount(), collection->GetEntryCount());
        iconName = row.icon;
        break;
    }
    default:
        break;
    }
    if (auto* tip = dynamic_cast<CMenuToolTip*>(window)) {
        // The tip lays itself out again only when the icon changed.
        tip->SetIcon(iconName != nullptr ? FindIcon(GetData(), iconName) : nullptr);
    }
    window->SetText(shown);
    window->ShowFor(control);
    return true;
}

bool CInterDesktop::OnShow()
{
    CKXDesktop::OnShow();
    OnPreDraw();
    HidePopup();
    return true;
}

bool CInterDesktop::OnHide()
{
    if (m_engine != nullptr && m_engine->GetState() == SCREEN_STATE_INTERIOR) {
        m_engine->ReturnToPreviousState(SCREEN_STATE_INTERIOR);
    }
    CKXDesktop::OnHide();
    return true;
}

void CInterDesktop::OnPreDraw()
{
    CKXLevel* level = GetRunningLevel();
    CKXShop* shop = level != nullptr ? level->GetShop() : nullptr;
    for (const ref_ptr<CBaseControl>& child : GetChildren()) {
        if (!IsGood(child->GetID())) {
            continue;
        }
        const CShopBaseItem* good = shop != nullptr ? shop->GetItem(child->GetID()) : nullptr;
        const bool available = good != nullptr && CShopBaseItem::IsAvailable(*good);
        const bool affordable = available && good->price <= level->GetMoney() &&
                                !(static_cast<float>(good->techPrice) > level->GetTechpoints());
        if (auto* button = dynamic_cast<KXMenu::CTerraShopBuyButton*>(child.get())) {
            button->SetAffordable(affordable);
        }
        child->ModifyStyle(Ostrel::Controls::StyleVisible, available ? uint32_t{Ostrel::Controls::StyleVisible} : 0u);
    }
    if (auto* popup = GetPopup()) {
        popup->SetLevel(level);
    }
    if (level != nullptr && level->GetEventFlag(EVENT_OPEN) == 0) {
        level->SetEventFlag(EVENT_OPEN, 1);
    }
}

void CInterDesktop::OnResize(int32_t width, int32_t height)
{
    const int32_t dx = (width - DESKTOP_WIDTH) / 2;
    const int32_t dy = (height - DESKTOP_HEIGHT) / 2;
    CBaseControl* close = FindChildByID(CLOSE_DIALOG_ID);
    CBaseControl* stretched = close != nullptr ? close->FindChildByID(STRETCHED_ID) : nullptr;
    if (stretched != nullptr) {
        stretched->SetRect({-dx, -dy, width - dx, height - dy});
    }
}
