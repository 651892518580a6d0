// The interior screen's part: its life in slot 0, its items and their frame, its drawing and what
// it offers the world while it lives.
#include "game/app/InterierPart.h"

#include <algorithm>

#include "engine/controls/ControlTypes.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceViews.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/menu/MenuDialog.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"

namespace {

using KXInterier::CInterierItem;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

// Made visible by every layout, whatever the script and the save say before them.
constexpr int32_t kForcedItems[] = {EInterierItemID::BASE, EInterierItemID::LADDER_OLD, EInterierItemID::FLOUR_OLD};

// The preview of a good under the popup: what it switches on comes in slowly, what it switches
// off goes quickly; an item already in the state the purchase gives shows half.
constexpr float kPreviewOnSeconds = 1.5f;
constexpr float kPreviewOffSeconds = 0.5f;
constexpr float kPreviewUnchanged = 0.8f;

} // namespace

CKXInterierPart::CKXInterierPart(CKXEngine* engine) : CKXPart(engine)
{
    SetVisibleFlag(true);
    Register(this);
}

CKXInterierPart::~CKXInterierPart()
{
    Unregister(this);
    // The items hold views of the layout, which goes with the resource set.
    ClearItems();
    m_effects.reset();
    m_desktop.reset();
    m_data.reset();
}

// --- The screen engine's operations ----------------------------------------------------------------

KXData::CKXData* CKXInterierPart::GetData()
{
    return m_data.get();
}

void CKXInterierPart::CreateData()
{
    m_data = std::make_unique<KXData::CKXInterierData>(GetApplication());
    m_data->Load();
}

void CKXInterierPart::Activate()
{
    if (m_data != nullptr) {
        m_layout = m_data->GetPlaceFileManager()->GetPlaceFile(PLACE_FILE);
    }
    CKXGameApplication* application = GetApplication();
    m_effects = std::make_unique<CKXGameGlintManager>(nullptr,
                                                      application != nullptr ? &application->GetDataGraphics() : nullptr);

    DestroyDesktop();
    CKXEngine* engine = GetEngine();
    if (engine != nullptr && engine->GetControlsManager() != nullptr) {
        m_desktop = new CInterDesktop(nullptr);
        m_desktop->Create(engine->GetControlsManager(), engine->GetDesktop().get(), 0, 0, CKXDesktop::DESKTOP_WIDTH,
                          CKXDesktop::DESKTOP_HEIGHT, Ostrel::CString("InterDesktop"), CInterDesktop::DESKTOP_STYLE, 0);
        m_desktop->Init(engine, m_data.get());
        m_desktop->Hide();
        m_desktop->CreateShopButtons();
        OnResize(ScreenWidth, ScreenHeight);
    }
    LoadItems();

    // The built screen waits, switched off, for a desktop to show it.
    if (IsActive()) {
        SetActiveFlag(false);
        OnActiveChanged(false);
    }
    if (IsVisible()) {
        SetVisibleFlag(false);
        OnVisibleChanged(false);
    }
}

bool CKXInterierPart::Update(float step, float time)
{
    if (m_layout != nullptr) {
        m_layout->Animate(WINDOW_SCENE, static_cast<double>(time));
    }
    // The game stands still behind the interior, whatever else unpaused it.
    if (CKXLevel* level = CInterDesktop::GetRunningLevel()) {
        level->SetPaused(true);
    }
    UpdatePreview();
    for (const ref_ptr<CInterierItem>& item : m_items) {
        item->Update(step);
    }
    if (m_effects != nullptr) {
        m_effects->Update(step);
    }
    return true;
}

void CKXInterierPart::Render()
{
    const Ostrel::Geometry::CVector2 origin = GetCanvasOrigin();
    PlaceFile::CPlaceLayer* background = nullptr;
    if (m_data != nullptr) {
        background = &m_data->FindPlaceLayer(PLACE_FILE, BACKGROUND_LAYER);
    } else if (m_layout != nullptr) {
        background = m_layout->GetLayer(BACKGROUND_LAYER);
    }
    if (background != nullptr && m_layout != nullptr) {
        Ostrel::Graphics::CSpriteBatch batch(m_layout->GetGraphics(), false);
        background->DrawToBatch(batch, origin.x, origin.y, 1.0f);
        batch.Flush(batch.IsSorting());
    }
    for (const ref_ptr<CInterierItem>& item : m_items) {
        item->Draw();
    }
    if (m_effects != nullptr) {
        m_effects->ClearDrawnFlags();
        m_effects->Render(origin.x, origin.y);
    }
}

void CKXInterierPart::Deactivate()
{
    m_effects.reset();
    if (IsActive()) {
        SetActiveFlag(false);
        OnActiveChanged(false);
    }
    ClearItems();
    DestroyDesktop();
    m_layout = nullptr;
    m_data.reset();
}

void CKXInterierPart::OnActiveChanged(bool active)
{
    if (m_desktop == nullptr || !CBaseControl::IsAlive(m_desktop.get())) {
        return;
    }
    m_desktop->ModifyStyle(Ostrel::Controls::StyleVisible, active ? uint32_t{Ostrel::Controls::StyleVisible} : 0u);
    if (!active || m_desktop->IsVisibleInTree()) {
        return;
    }
    for (ref_ptr<CBaseControl> at = m_desktop->GetParent(); at != nullptr; at = at->GetParent()) {
        at->ModifyStyle(Ostrel::Controls::StyleVisible, Ostrel::Controls::StyleVisible);
    }
}

void CKXInterierPart::OnVisibleChanged(bool visible)
{
    if (visible) {
        // Whatever faded while the screen was away, it opens as it stands.
        for (const ref_ptr<CInterierItem>& item : m_items) {
            const float alpha = item->IsVisible() ? 1.0f : 0.0f;
            item->SetAlpha(alpha);
            item->SetTargetAlpha(alpha);
        }
        if (m_data != nullptr) {
            m_data->PlaySound(KXData::INTER_FIREPLACE);
        }
        return;
    }
    if (m_data != nullptr) {
        m_data->StopSound(KXData::INTER_FIREPLACE);
    }
    if (m_effects != nullptr) {
        m_effects->Clear();
    }
}

void CKXInterierPart::OnResize(int width, int height)
{
    if (m_desktop != nullptr && CBaseControl::IsAlive(m_desktop.get())) {
        m_desktop->OnResize(width, height);
    }
}

ref_ptr<CBaseControl> CKXInterierPart::GetDesktop()
{
    return m_desktop;
}

void CKXInterierPart::SetActive(bool active)
{
    if (active == IsActive()) {
        return;
    }
    SetActiveFlag(active);
    OnActiveChanged(active);
}

void CKXInterierPart::DestroyDesktop()
{
    if (m_desktop == nullptr) {
        return;
    }
    const ref_ptr<CInterDesktop> desktop = std::move(m_desktop);
    m_desktop = nullptr;
    if (CBaseControl::IsAlive(desktop.get())) {
        desktop->Destroy();
    }
}

// --- Items -----------------------------------------------------------------------------------------

void CKXInterierPart::LoadItems()
{
    ClearItems();
    if (m_layout == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", OBJECTS_LAYER, PLACE_FILE);
    }
    PlaceFile::CPlaceLayer* objects = m_layout->GetLayer(OBJECTS_LAYER);
    for (const PlaceSDK::CPlaceObject* document : objects->m_layer->GetObjects()) {
        PlaceFile::CPlaceObject* object = PlaceFile::CPlaceObject::ViewOf(document);
        if (object == nullptr) {
            continue;
        }
        const ref_ptr<CInterierItem> item = KXInterier::CreateItemFor(*object);
        const int32_t id = KXInterier::ItemIdOfObject(*object);
        item->Init(this, object, id);
        item->PostInit();
        CInterierItem*& slot = m_table[static_cast<size_t>(id)];
        // Of two objects with one name the first stays.
        if (slot == nullptr) {
            slot = item.get();
            m_items.push_back(item);
        }
    }
    for (const int32_t forced : kForcedItems) {
        if (CInterierItem* item = GetItem(forced)) {
            item->SetVisible(true);
        } else {
            Ostrel::LogError("WARNING: the interior layout '%s' has no item '%s'", PLACE_FILE,
                             GetInterierItemTable().FindName(forced));
        }
    }
    RunScript();
}

void CKXInterierPart::RunScript()
{
    if (m_data == nullptr) {
        return;
    }
    KXXMLScript::CXMLScript script;
    script.Bind(nullptr);
    script.LoadFile(SCRIPT_FILE);
    script.Update(0.0f);
    script.Finish();
}

void CKXInterierPart::ClearItems()
{
    m_items.clear();
    m_table.fill(nullptr);
}

const CShopBaseItem* CKXInterierPart::FindGood(int32_t item)
{
    CKXLevel* level = CInterDesktop::GetRunningLevel();
    CKXShop* shop = level != nullptr ? level->GetShop() : nullptr;
    if (shop == nullptr || item < 0 || item >= EShopItems::MAX_COUNT) {
        return nullptr;
    }
    return shop->GetItem(item);
}

void CKXInterierPart::UpdatePreview()
{
    for (const ref_ptr<CInterierItem>& item : m_items) {
        item->SetTargetAlpha(item->IsVisible() ? 1.0f : 0.0f);
    }
    if (CInterDesktop::GetRunningLevel() == nullptr || m_desktop == nullptr) {
        return;
    }
    const KXMenu::CTerraShopPopupDlg* popup = m_desktop->GetPopup();
    if (popup == nullptr || !popup->HasStyle(Ostrel::Controls::StyleVisible) || popup->HasLiveHideCurve()) {
        return;
    }
    const CShopBaseItem* good = popup->GetItemId() >= 0 ? FindGood(popup->GetItemId()) : nullptr;
    if (good == nullptr) {
        return;
    }
    for (const int32_t id : good->interOn) {
        if (CInterierItem* item = GetItem(id)) {
            item->SetTargetAlpha(item->IsVisible() ? 1.0f : kPreviewUnchanged);
            item->SetFadeTime(kPreviewOnSeconds);
        }
    }
    for (const int32_t id : good->interOff) {
        if (CInterierItem* item = GetItem(id)) {
            item->SetTargetAlpha(item->IsVisible() ? 0.0f : kPreviewUnchanged);
            item->SetFadeTime(kPreviewOffSeconds);
        }
    }
}

// --- The world's view ------------------------------------------------------------------------------

bool CKXInterierPart::ApplyShopItem(int32_t item)
{
    const CShopBaseItem* good = FindGood(item);
    if (good == nullptr) {
        return true;
    }
    for (const int32_t id : good->interOn) {
        if (CInterierItem* shown = GetItem(id)) {
            shown->OnBuy();
        }
    }
    for (const int32_t id : good->interOff) {
        if (CInterierItem* hidden = GetItem(id)) {
            hidden->OnBuy();
            hidden->SetVisible(false);
            // It flashes out instead of in.
            if (const ref_ptr<KXObjects::CKXObjectFlicker> flicker = hidden->GetFlicker()) {
                flicker->SetInverted(!flicker->IsInverted());
            }
        }
    }
    return true;
}

bool CKXInterierPart::IsItemVisible(int32_t id) const
{
    const CInterierItem* item = GetItem(id);
    return item != nullptr && item->IsVisible();
}

void CKXInterierPart::SetItemVisible(int32_t id, bool visible)
{
    if (CInterierItem* item = GetItem(id)) {
        item->SetVisible(visible);
    }
}

CInterierItem* CKXInterierPart::GetItem(int32_t id) const
{
    return KXInterier::IsItemSlot(id) ? m_table[static_cast<size_t>(id)] : nullptr;
}

KXInterier::CBaseCollection* CKXInterierPart::GetCollection(int32_t id) const
{
    return KXInterier::GetInterierCollection(m_table, id);
}

Ostrel::Geometry::CVector2 CKXInterierPart::GetCanvasOrigin() const
{
    return {static_cast<float>(CanvasOffsetX), static_cast<float>(CanvasOffsetY)};
}

Ostrel::ref_ptr<CKXPart> MakeInterierPart(CKXEngine* engine)
{
    return Ostrel::ref_ptr<CKXPart>(new CKXInterierPart(engine));
}
