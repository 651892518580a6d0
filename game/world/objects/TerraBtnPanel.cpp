#include "game/world/objects/TerraBtnPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/controls/ControlsBuilder.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/PlaceViews.h"
#include "game/menu/FitToChildren.h"
#include "game/menu/GameScreenControls.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/menu/MenuButton.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraBuyBtn.h"

namespace KXObjects {

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

constexpr const char* kMenusPlaceFile = "place/GameMenus.place";
constexpr const char* kBuyLayer = "TerraBuyBtn";
constexpr const char* kBarLayer = "TerraBuildIcon";
constexpr float kBuyBlinkPeriod = 0.25f;


SObjectRect ToObjectRect(const CRect& rect) noexcept
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

// The control's rectangle in the map overlay's coordinates, which are the map's.
CRect RectInOverlay(const CBaseControl& control, const CBaseControl* overlay)
{
    const CRect screen = control.GetScreenRect();
    if (overlay == nullptr) {
        return screen;
    }
    const CRect origin = overlay->GetScreenRect();
    return screen.Offset(-origin.left, -origin.top);
}

CGamePlaceObject* LivePlacedParent(const IGameObject& object)
{
    const ref_ptr<IGameObject> parent = object.GetParent();
    if (parent == nullptr || parent->GetRefCount() <= 0) {
        return nullptr;
    }
    return dynamic_cast<CGamePlaceObject*>(parent.get());
}

bool IsLiveControl(const CBaseControl* control) noexcept
{
    return CBaseControl::IsAlive(control);
}

// The controls of the layer under the panel; a missing layer builds nothing.
void BuildLayerInto(PlaceFile::CPlaceFile& placeFile, const char* layerName, CTerraBtnPanel& panel)
{
    PlaceFile::CPlaceLayer* layer = placeFile.FindLayer(layerName);
    if (layer == nullptr) {
        return;
    }
    Ostrel::Controls::CControlsBuilder builder(panel.GetManager());
    builder.BuildLayer(*layer, &panel, 0);
}

} // namespace

// --- The panel ----------------------------------------------------------------------------------

bool CTerraBtnPanel::OnCommand(int32_t /*id*/, CBaseControl* sender)
{
    CTerraMenuDesktop* overlay = m_level != nullptr ? m_level->GetMapOverlay() : nullptr;
    if (m_owner == nullptr || overlay == nullptr || sender == nullptr) {
        return true;
    }
    const CRect button = RectInOverlay(*sender, overlay);
    overlay->ShowItemPopup(m_owner->GetShopItemIndex(), (button.left + button.right) / 2, button.top - 2);
    return true;
}

void CTerraBtnPanel::Draw(Ostrel::Controls::CDrawContext& context)
{
    DrawChildren(context);
}

// --- The placed object's panels -----------------------------------------------------------------

CTerraBtnPanel* CGamePlaceObject::FindTerraPanel() const
{
    if (m_terraPanel != nullptr) {
        return m_terraPanel.get();
    }
    const CGamePlaceObject* parent = LivePlacedParent(*this);
    return parent != nullptr ? parent->FindTerraPanel() : nullptr;
}

CTerraBtnPanel* CGamePlaceObject::GetTerraPanel()
{
    if (CTerraBtnPanel* panel = FindTerraPanel()) {
        return panel;
    }
    if (CGamePlaceObject* parent = LivePlacedParent(*this)) {
        return parent->CreateTerraPanel();
    }
    return CreateTerraPanel();
}

CTerraBtnPanel* CGamePlaceObject::CreateTerraPanel()
{
    CKXLevel* level = GetLevel();
    CTerraMenuDesktop* overlay = level != nullptr ? level->GetMapOverlay() : nullptr;
    if (!IsLiveControl(overlay)) {
        return nullptr;
    }
    const SObjectRect& bounds = GetBounds();
    const ref_ptr<CTerraBtnPanel> panel(new CTerraBtnPanel(this, level));
    panel->Create(overlay->GetManager(), overlay, bounds.left, bounds.top, bounds.right - bounds.left,
                  bounds.bottom - bounds.top, GetName(), Ostrel::Controls::StyleChild, GetId());
    m_terraPanel = panel;
    return panel.get();
}

void CGamePlaceObject::CreateMenuPanel(PlaceFile::CPlaceObject* member, SMenuPanelRecord& record)
{
    CKXLevel* level = GetLevel();
    if (member == nullptr || level == nullptr) {
        return;
    }
    const Ostrel::Geometry::CVector2 topLeft = member->GetTopLeft();
    const Ostrel::Geometry::CVector2 size = member->GetSize();
    const auto left = static_cast<int32_t>(std::floor(topLeft.x + 0.5f));
    const auto top = static_cast<int32_t>(std::floor(topLeft.y + 0.5f));
    CTerraBtnPanel* terraPanel = GetTerraPanel();
    if (terraPanel == nullptr) {
        return;
    }
    KXData::CKXData* data = level->GetData();
    const ref_ptr<PlaceFile::CPlaceFileLocalManager> placeFiles =
        data != nullptr ? data->GetPlaceFileManager() : nullptr;
    if (placeFiles == nullptr) {
        return;
    }
    PlaceFile::CPlaceFile& menus = *placeFiles->GetPlaceFile(kMenusPlaceFile);

    const CRect terraRect = terraPanel->GetWindowRect();
    const Ostrel::CString& name = member->GetObject()->m_name;
    const ref_ptr<CTerraBtnPanel> panel(new CTerraBtnPanel(this, level));
    panel->Create(terraPanel->GetManager(), terraPanel, left - terraRect.left, top - terraRect.top,
                  static_cast<int32_t>(size.x), static_cast<int32_t>(size.y), name, Ostrel::Controls::StyleChild, 0);

    if (name == "MENU_BUY") {
        BuildLayerInto(menus, kBuyLayer, *panel);
        if (const ref_ptr<CBaseControl> button = panel->GetChildAt(0)) {
            button->SetID(kBuyButtonId);
            if (auto* buyButton = dynamic_cast<CTerraBuyBtn*>(button.get())) {
                buyButton->SetShopItemIndex(m_shopItemIndex);
            }
        }
    } else if (name == "MENU_BAR") {
        panel->ModifyStyle(Ostrel::Controls::StyleTransparent, Ostrel::Controls::StyleTransparent);
        const char* layer = kBarLayer;
        const PlaceSDK::CCustomPropertyValue* custom = member->GetCustomPropertyValues().FindProperty("menu_layer");
        if (custom != nullptr && custom->definition != nullptr &&
            custom->definition->type == PlaceSDK::PropertyString && !custom->stringValue.IsEmpty()) {
            layer = custom->stringValue.c_str();
        }
        BuildLayerInto(menus, layer, *panel);
    }
    FitControlToChildren(*panel);
    FitControlToChildren(*terraPanel);

    // Kept in map coordinates, which the overlay's own are, so that the bounds can take it.
    const CRect rect = RectInOverlay(*panel, level->GetMapOverlay());
    panel->Hide();
    panel->SetFittedRect(rect);
    record.controlId = panel->GetID();
    record.panel = panel;
    record.rect = ToObjectRect(rect);
}

void CGamePlaceObject::UpdateBuyPanel()
{
    CKXLevel* level = GetLevel();
    CTerraBtnPanel* buyPanel = m_buyPanel.panel.get();
    if (level != nullptr && m_shopItemIndex != 0 && IsLiveControl(buyPanel)) {
        const CShopBaseItem* item = GetShopItem();
        if (item != nullptr && CShopBaseItem::IsAvailable(*item)) {
            SetDrawnWhileHidden(true);
            buyPanel->Show();
            // A "MENU_BUY" member in another letter case built no button: nothing to mark then.
            if (auto* button = dynamic_cast<CMenuButton*>(buyPanel->FindChildByID(kBuyButtonId))) {
                auto* buyButton = dynamic_cast<CTerraBuyBtn*>(button);
                const bool affordable = level->GetMoney() >= item->price &&
                                        level->GetTechpoints() >= static_cast<float>(item->techPrice);
                if (affordable) {
                    const ref_ptr<CMenuControlFlicker> blink = button->GetFlicker();
                    if (!item->unlimited && (blink == nullptr || blink->GetRefCount() <= 0)) {
                        StartControlFlicker(*button, kBuyBlinkPeriod);
                    }
                } else {
                    button->SetFlicker(nullptr);
                }
                if (buyButton != nullptr) {
                    buyButton->SetAffordable(affordable);
                }
            }
            const bool disabled = level->IsMouseDragging() || item->mapDisable;
            buyPanel->ModifyStyle(Ostrel::Controls::StyleDisabled, disabled ? Ostrel::Controls::StyleDisabled : 0u);
        } else {
            SetDrawnWhileHidden(false);
            buyPanel->Hide();
        }
    }
    if (IsLiveControl(m_terraPanel.get())) {
        if (m_terraPanel->AnyChildVisible()) {
            m_terraPanel->Show();
        } else {
            m_terraPanel->Hide();
        }
    }
}

void CGamePlaceObject::ReleasePanels(bool destroy)
{
    // Once the desktop has gone, so have the controls: they are only forgotten then.
    const bool controlsLive = destroy && GetLevel() != nullptr && GetLevel()->GetMapOverlay() != nullptr;
    for (SMenuPanelRecord* record : {&m_buyPanel, &m_barPanel}) {
        if (record->panel != nullptr) {
            record->panel->ForgetOwner();
            if (controlsLive && IsLiveControl(record->panel.get())) {
                record->panel->Destroy();
            }
        }
        *record = SMenuPanelRecord();
    }
    if (m_terraPanel != nullptr) {
        m_terraPanel->ForgetOwner();
        if (controlsLive && IsLiveControl(m_terraPanel.get())) {
            m_terraPanel->Destroy();
        }
        m_terraPanel = nullptr;
    }
}

} // namespace KXObjects

void CKXLevel::SetMapOverlay(CTerraMenuDesktop* overlay)
{
    m_mapOverlayReference = Ostrel::ref_ptr<Ostrel::CReferenced>(overlay);
    m_mapOverlay = overlay;
}
