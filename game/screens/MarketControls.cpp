/*
 * Keeps the market dialog's controls in step with the goods, prices and receipts, and turns clicks
 * on them into picks and price changes. A goods cell edits the pick in the entry it looks up
 * through its dialog, and a receipt panel reads what that pick leaves through the same lookup, so
 * both work on one set of numbers. Price buttons write through the level's market storage, while
 * the prices shown come from the product table. OnPreDraw gathers these values, sets visibility
 * and stores frame numbers; Draw then puts the frames on the sprites right before they are drawn.
 */
#include "game/screens/MarketControls.h"

#include <algorithm>
#include <cstdio>

#include "engine/controls/ControlPlaceObject.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/foundation/Exception.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceViews.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuStatic.h"
#include "game/menu/PlaceLayerBuild.h"
#include "game/screens/MarketDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"

namespace KXMenu {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;

namespace {

constexpr uint32_t kDisabled = Ostrel::Controls::StyleDisabled;

// Touches the style only on a real change, because OnPreDraw asks for the same state again and
// again. The control must not be null; callers pass results of GetChildByID, which throws for a
// missing child.
void SetVisible(CBaseControl* control, bool visible)
{
    if (control->HasStyle(Ostrel::Controls::StyleVisible) != visible) {
        control->ModifyStyle(Ostrel::Controls::StyleVisible, visible ? Ostrel::Controls::StyleVisible : 0u);
    }
}

// A control of another type, or null, fails the cast and is left alone.
void SetNumber(CBaseControl* control, int32_t value)
{
    if (auto* label = dynamic_cast<CMenuStaticInt*>(control)) {
        label->SetValue(value);
    }
}

// std::clamp hands a NaN through unchanged, so callers put a computed share through Clamp01 first.
void SetBar(CBaseControl* control, float value)
{
    if (auto* bar = dynamic_cast<CMenuProgressBar*>(control)) {
        bar->SetPosition(std::clamp(value, 0.0f, 1.0f));
    }
}

float Clamp01(float value)
{
    // A NaN (a storage of no room) counts as empty.
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}

// The layer of the control's own layout file, built into the control.
void BuildOwnLayer(CBaseControl& control, const char* layer)
{
    // A control that was not placed from a layout has no file to build from and stays without
    // these children.
    Ostrel::Controls::CPlaceObject* object = control.GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    Ostrel::Graphics::PlaceFile::CPlaceFile* file = object->FindPlaceFile();
    if (file == nullptr) {
        Ostrel::ThrowException("Can't find layer '%s' in place file '%s'", layer, "");
    }
    BuildControlsIntoDesktop(layer, *file, &control, 0);
}

// Looks at the direct parent only, so a control nested any deeper gets null. The pointer is
// borrowed: fetch it anew for each use instead of storing it.
CMarketDlg* MarketDialogOf(const CBaseControl& control)
{
    return dynamic_cast<CMarketDlg*>(control.GetParent().get());
}

} // namespace

// --- Goods entries -----------------------------------------------------------------------------

void CMarketGoodsEntry::ApplyReserve()
{
    // Cuts the pick so that at least the reserve stays in stock. With stock 10, reserve 3 and a
    // pick of 8, 2 units would remain, so the pick drops to 7. With stock 2 and reserve 5 it drops
    // to 0.
    const int32_t reserve = GetTaskReserve(product);
    if (reserve <= 0) {
        return;
    }
    // Stock may have shrunk below an earlier pick, so the pick is first cut to the stock and the
    // comparison below never sees a negative remainder.
    int32_t remaining = stock - selected;
    if (remaining < 0) {
        selected = stock;
        remaining = 0;
    }
    if (reserve >= remaining) {
        selected = std::max(stock - reserve, 0);
    }
}

void CMarketGoodsEntry::SelectOne()
{
    // The stock caps the pick first, then the reserve may lower it again, so at the limit a
    // further click changes nothing.
    selected = std::min(selected + 1, stock);
    ApplyReserve();
}

void CMarketGoodsEntry::SetSelected(int32_t n)
{
    selected = std::min(n, stock);
    ApplyReserve();
}

// Not a plain getter: when the stock has fallen below the pick, the call lowers the stored pick as
// well. With stock 4 and a pick of 6 it returns 0 and leaves the pick at 4.
int32_t CMarketGoodsEntry::GetRemaining()
{
    const int32_t remaining = stock - selected;
    if (remaining < 0) {
        selected = stock;
        return 0;
    }
    return remaining;
}

// The product number is the index into the table, so -1 for "no product" yields null. The result
// points into the table's vector and holds only as long as that vector is not resized.
const CFoodItemInfo* FindProductRecord(int32_t product) noexcept
{
    const std::vector<CFoodItemInfo>& items = GetFoodTables().foodItems;
    return product >= 0 && static_cast<size_t>(product) < items.size() ? &items[static_cast<size_t>(product)] : nullptr;
}

int32_t GetTaskReserve(int32_t product) noexcept
{
    const CFoodItemInfo* record = FindProductRecord(product);
    return record != nullptr ? record->taskCount : 0;
}

bool HasTaskReserveFlag(int32_t product) noexcept
{
    const CFoodItemInfo* record = FindProductRecord(product);
    return record != nullptr && record->taskFlag != 0;
}

int32_t PriceLevelFrame(float level) noexcept
{
    // The bounds are exclusive: exactly 1.0 gives frame 2, exactly 0.5 gives 1, and 0 or less
    // gives 0.
    return level > 1.0f ? 3 : level > 0.5f ? 2 : level > 0.0f ? 1 : 0;
}

void SetImageFrame(CBaseControl* image, int32_t frame)
{
    // Null is accepted so that Draw methods can pass the result of FindChildByID directly.
    if (image == nullptr) {
        return;
    }
    // The control's own sprite wins; the layout object's frame is touched only when there is none.
    if (Ostrel::Graphics::CSprite* sprite = image->GetOwnSprite()) {
        sprite->SetFrameIndex(frame);
    } else if (Ostrel::Controls::CPlaceObject* object = image->GetPlaceObject(); object != nullptr) {
        if (auto* placed = dynamic_cast<PlaceSDK::CPlaceSpriteObject*>(object->GetObject())) {
            placed->SetFrameIndex(frame);
        }
    }
}

void SetControlAlpha(CBaseControl* control, uint32_t alpha)
{
    // Keeps the low 24 colour bits and puts alpha on top: 0xFF4869B4 with 127 becomes 0x7F4869B4.
    // Alpha has to be within 0 to 255, as higher bits are shifted out.
    control->SetColour((control->GetColour() & 0x00FFFFFFu) | (alpha << 24));
}

void RequireChildren(const CBaseControl& control, const std::vector<int32_t>& ids)
{
    // The lookup is made only for its throw; the child itself is not used.
    for (const int32_t id : ids) {
        (void)control.GetChildByID(id);
    }
}

void LetMouseThrough(CBaseControl& control, const std::vector<int32_t>& ids)
{
    for (const int32_t id : ids) {
        // Unlike RequireChildren this skips ids that are not there, so it must run after the layer
        // is built or it silently does nothing.
        if (CBaseControl* child = control.FindChildByID(id)) {
            child->ModifyStyle(Ostrel::Controls::StyleTransparent, Ostrel::Controls::StyleTransparent);
        }
    }
}

// --- Goods cell --------------------------------------------------------------------------------

const std::vector<int32_t>& CMarketItem::RequiredChildren()
{
    // Built on first use and shared by all cells.
    static const std::vector<int32_t> ids = {ID_PICTURE, ID_FILL, ID_STOCK, ID_PRICE, ID_ADD_ONE, ID_SELECTED};
    return ids;
}

CMarketItem::~CMarketItem()
{
    m_repeatTimer.reset();
}

void CMarketItem::PostCreate()
{
    // The order matters: the layer's children have to exist before LetMouseThrough can find and
    // mark them.
    CMenuDialog::PostCreate();
    BuildOwnLayer(*this, LAYER);
    // A press anywhere on the cell but its add-one button picks.
    LetMouseThrough(*this, {ID_PICTURE, ID_FILL, ID_STOCK, ID_PRICE, ID_SELECTED});
}

// Looked up by product on each use, so the cell holds no pointer to an entry. Null when the parent
// is not the market dialog or the dialog has no entry for the product.
CMarketGoodsEntry* CMarketItem::FindEntry() const
{
    CMarketDlg* dialog = MarketDialogOf(*this);
    return dialog != nullptr ? dialog->FindGoodsEntry(m_fields.product) : nullptr;
}

void CMarketItem::SelectOne()
{
    // OnPreDraw disables the button once no more may be picked, and testing it here stops both
    // clicks and timer repeats. A missing button does not block the pick.
    CBaseControl* button = FindChildByID(ID_ADD_ONE);
    if (button != nullptr && button->HasStyle(kDisabled)) {
        return;
    }
    if (KXData::CKXData* data = GetData()) {
        data->PlaySound(KXData::ESoundID::BUTTON_CLICK);
    }
    if (CMarketGoodsEntry* entry = FindEntry()) {
        entry->SelectOne();
    }
}

// The manager is told to forget the timer while the reference still keeps it alive; resetting
// first would leave no pointer to remove it by. Calling this without a timer is harmless.
void CMarketItem::DropTimer()
{
    if (m_repeatTimer == nullptr) {
        return;
    }
    if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
        manager->RemoveTimer(m_repeatTimer.get());
    }
    m_repeatTimer.reset();
}

bool CMarketItem::OnLButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    // The capture marks the press as still held: OnTimer and OnMouseEnter go on picking only while
    // the cell has it.
    SetCapture();
    SelectOne();
    // Drops a timer left from an earlier press, so two never repeat at once. The new one starts
    // with the longer-lived setup of a press: the manager's initial delay, which OnTimer replaces
    // with the repeat interval after the first tick.
    DropTimer();
    if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
        m_repeatTimer = manager->AddTimer(this, manager->GetAutoRepeatDelay());
    }
    return true;
}

bool CMarketItem::OnTimer(Ostrel::Controls::CTimer* timer)
{
    // Only the cell's current timer may pick; a tick from one already dropped is ignored.
    if (timer == nullptr || timer != m_repeatTimer.get()) {
        return true;
    }
    if (HasCapture()) {
        SelectOne();
        if (Ostrel::Controls::CControlsManager* manager = GetManager()) {
            timer->SetPeriod(manager->GetAutoRepeatInterval());
        }
    } else {
        // The capture went away without a button release reaching the cell, so the repeat ends
        // here instead.
        DropTimer();
    }
    return true;
}

bool CMarketItem::OnMouseEnter()
{
    Ostrel::Controls::CControlsManager* manager = GetManager();
    // Applies when the mouse returns to the cell during a held press. One unit is picked at once,
    // and setting the last expiry to now makes the next tick come a full interval later instead of
    // right behind it.
    if (HasCapture() && !HasStyle(kDisabled) && m_repeatTimer != nullptr && manager != nullptr) {
        m_repeatTimer->SetPeriod(manager->GetAutoRepeatInterval());
        m_repeatTimer->SetLastExpiry(manager->GetCurrentTime());
        SelectOne();
    }
    return true;
}

bool CMarketItem::OnLButtonUp(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    ReleaseCapture();
    DropTimer();
    return true;
}

bool CMarketItem::OnRButtonDown(int32_t /*x*/, int32_t /*y*/, int32_t /*flags*/, int32_t /*hit*/)
{
    if (CMarketGoodsEntry* entry = FindEntry()) {
        // A pick of 0 passes through the reserve rule unchanged, so this clears it even for goods
        // the tasks need.
        entry->SetSelected(0);
    }
    return true;
}

void CMarketItem::OnPreDraw()
{
    CMenuDialog::OnPreDraw();
    const bool shown = !m_fields.empty;
    // True when what is left is needed by tasks: 3 left with a reserve of 3 blocks further picks.
    // Without any reserve the test still holds at 0 left, so a used-up product blocks too.
    const bool reserved = m_fields.product != -1 && GetTaskReserve(m_fields.product) >= m_fields.stockLeft;
    CBaseControl* picture = GetChildByID(ID_PICTURE);
    CBaseControl* stock = GetChildByID(ID_STOCK);
    CBaseControl* price = GetChildByID(ID_PRICE);
    CBaseControl* fill = GetChildByID(ID_FILL);
    CBaseControl* selected = GetChildByID(ID_SELECTED);
    for (CBaseControl* control : {picture, stock, price, fill}) {
        SetVisible(control, shown);
    }
    SetVisible(selected, shown && m_fields.selected > 0);
    // This style is what SelectOne checks. An empty cell keeps the button enabled, as there is
    // nothing to hold back.
    GetChildByID(ID_ADD_ONE)->ModifyStyle(kDisabled, reserved && shown ? kDisabled : 0u);
    // Goods that cannot be picked further are drawn at about half opacity.
    const uint32_t alpha = reserved || m_fields.stockLeft == 0 ? 127u : 255u;
    SetControlAlpha(picture, alpha);
    SetControlAlpha(stock, alpha);
    if (!shown) {
        return;
    }
    SetNumber(stock, m_fields.stockLeft);
    // Shown negated, as units taken off the stock: a pick of 4 reads -4.
    SetNumber(selected, -m_fields.selected);
    SetNumber(price, m_fields.price);
    if (auto* image = dynamic_cast<CProductImage*>(picture)) {
        image->SetData(GetData());
        image->SetProductIndex(m_fields.product);
    }
    CKXLevel* level = GetLevel();
    const int32_t capacity = level != nullptr ? level->GetFoodStorage().GetCapacity() : 0;
    const CFoodItemInfo* record = FindProductRecord(m_fields.product);
    // The bar starts at 5 percent and the used share fills the other 95. With 10 units of size 2
    // in a capacity of 100 that is 0.2 * 0.95 + 0.05 = 0.24. An unknown product counts as size 0
    // and shows the bare 5 percent.
    const float size = record != nullptr ? record->size : 0.0f;
    // A storage without room shows an empty bar rather than dividing by nothing.
    const float share = capacity > 0 ? static_cast<float>(m_fields.stockLeft) * size / static_cast<float>(capacity) * 0.95f +
                                           0.05f
                                     : 0.0f;
    SetBar(fill, Clamp01(share));
}

void CMarketItem::Draw(Ostrel::Controls::CDrawContext& context)
{
    // Set on every draw because cells can share one sprite, and the cell drawn before may have
    // left the other frame on it.
    SetImageFrame(this, m_fields.available ? 0 : 1);
    if (m_fields.available) {
        CMenuDialog::Draw(context);
        return;
    }
    // Only the background: the children of a locked cell stay undrawn. Hiding the cell for the
    // drawing would tell the tree it went and came back on every frame.
    context.EnableBlending();
    if (Ostrel::Controls::CPlaceObject* object = GetPlaceObject(); object != nullptr) {
        context.DrawPlaceObject(*object, 1.0f);
        context.Flush();
    }
}

// --- Tray slot ---------------------------------------------------------------------------------

const std::vector<int32_t>& CMarketMarketSlot::RequiredChildren()
{
    static const std::vector<int32_t> ids = {ID_BACKGROUND, ID_PICTURE,  ID_COUNT,      ID_FILL,  ID_PRICE,
                                             ID_GOODS_MARK, ID_PRICE_UP, ID_PRICE_DOWN, ID_LEVEL, ID_GOODS_MARK2};
    return ids;
}

void CMarketMarketSlot::PostBuild()
{
    // The base class goes first, so that the slot's children are there to be marked. The two price
    // buttons are left out on purpose, since they must receive clicks.
    CMenuPanelLayer::PostBuild();
    // The slot counts as hovered only when the mouse is over it or its price buttons.
    LetMouseThrough(*this, {ID_BACKGROUND, ID_PICTURE, ID_COUNT, ID_FILL, ID_PRICE, ID_GOODS_MARK, ID_LEVEL,
                            ID_GOODS_MARK2});
}

bool CMarketMarketSlot::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    // An empty slot reports the command as not handled. A slot with a dish reports it as handled,
    // even for an id that changes nothing.
    if (product == -1) {
        return false;
    }
    const CFoodItemInfo* record = FindProductRecord(product);
    CKXLevel* level = GetLevel();
    if (record != nullptr && level != nullptr && (id == ID_PRICE_UP || id == ID_PRICE_DOWN)) {
        level->GetMarketStorage().SetPrice(product, id == ID_PRICE_UP ? record->price + 1 : record->price - 1);
    }
    return true;
}

void CMarketMarketSlot::OnPreDraw()
{
    CMenuPanelLayer::OnPreDraw();
    // A dish on a locked slot is not shown, and such a slot can never become active further down.
    const bool filled = product != -1 && unlocked;
    for (const int32_t id : {ID_PICTURE, ID_COUNT, ID_FILL, ID_PRICE, ID_GOODS_MARK, ID_LEVEL, ID_GOODS_MARK2}) {
        SetVisible(GetChildByID(id), filled);
    }
    const ref_ptr<EFoodItem::CReceipt> receipt = product != -1 ? GetReceipt(product) : nullptr;
    // A dish without a receipt keeps the frame it showed.
    if (receipt != nullptr) {
        m_levelFrame = PriceLevelFrame(receipt->priceLevel);
    }
    if (filled) {
        if (receipt != nullptr && GetData() != nullptr) {
            GetChildByID(ID_PICTURE)->SetSprite(receipt->GetSprite(*GetData()));
        }
        SetNumber(GetChildByID(ID_COUNT), count);
        const CFoodItemInfo* record = FindProductRecord(product);
        SetNumber(GetChildByID(ID_PRICE), record != nullptr ? record->price : 0);
        const CMarketStorage* trays = GetLevel() != nullptr ? &GetLevel()->GetMarketStorage() : nullptr;
        const int32_t slotSize = trays != nullptr ? trays->GetSlotSize() : 0;
        const float size = record != nullptr ? record->size : 0.0f;
        // The share is the units' total size over the slot size: 5 units of size 4 in a slot of 50
        // fill 0.4.
        SetBar(GetChildByID(ID_FILL),
               slotSize > 0 ? Clamp01(static_cast<float>(count) * size / static_cast<float>(slotSize)) : 0.0f);
    }
    ModifyStyle(Ostrel::Controls::StylePopup, Ostrel::Controls::StylePopup);

    CMarketDlg* dialog = MarketDialogOf(*this);
    // At most one slot shows its price buttons, agreed through the dialog's active slot id, where
    // 0 means none. Each slot first gives up its own claim, then claims again if it is still
    // hovered and no other slot holds it. When the mouse moves to a slot that prepares earlier
    // than the old one, the claim succeeds one pass later.
    m_active = false;
    if (dialog != nullptr) {
        if (dialog->GetActiveTraySlot() == GetID()) {
            dialog->SetActiveTraySlot(0);
        }
        if (filled) {
            Ostrel::Controls::CControlsManager* manager = GetManager();
            CBaseControl* hover = manager != nullptr ? manager->GetHover() : nullptr;
            // The buttons take the mouse themselves, so hovering them has to count as well;
            // otherwise they would vanish as soon as the mouse reached them.
            const bool hovered = hover != nullptr && (hover == this || hover == FindChildByID(ID_PRICE_UP) ||
                                                      hover == FindChildByID(ID_PRICE_DOWN));
            if (hovered && (dialog->GetActiveTraySlot() == 0 || dialog->GetActiveTraySlot() == GetID())) {
                dialog->SetActiveTraySlot(GetID());
                m_active = true;
            }
        }
    }
    // Frame 2 is a locked slot, 1 the active one and 0 the rest; locked wins over active.
    m_backgroundFrame = !unlocked ? 2 : m_active ? 1 : 0;
    SetVisible(GetChildByID(ID_PRICE_UP), m_active);
    SetVisible(GetChildByID(ID_PRICE_DOWN), m_active);
}

void CMarketMarketSlot::Draw(Ostrel::Controls::CDrawContext& context)
{
    // The frames were chosen in OnPreDraw but are applied only here, since another slot may have
    // changed a shared sprite in between.
    SetImageFrame(FindChildByID(ID_BACKGROUND), m_backgroundFrame);
    SetImageFrame(FindChildByID(ID_LEVEL), m_levelFrame);
    CMenuPanelLayer::Draw(context);
}

// --- Ingredient panel --------------------------------------------------------------------------

const std::vector<int32_t>& CMarketReceiptIngridsPanel::RequiredChildren()
{
    static const std::vector<int32_t> ids = {ID_ICON, ID_COUNT, ID_MARK};
    return ids;
}

void CMarketReceiptIngridsPanel::PostCreate()
{
    CMenuDialog::PostCreate();
    BuildOwnLayer(*this, LAYER);
}

void CMarketReceiptIngridsPanel::SetIngredient(int32_t product, int32_t count, KXData::CKXData* data)
{
    CBaseControl* icon = GetChildByID(ID_ICON);
    if (auto* image = dynamic_cast<CProductImage*>(icon)) {
        image->SetProductIndex(product);
        image->SetData(data);
    }
    // Holds only until the next OnPreDraw, which sets 255 or 191 according to the enough flag.
    SetControlAlpha(icon, 127u);
    SetNumber(GetChildByID(ID_COUNT), count);
}

void CMarketReceiptIngridsPanel::OnPreDraw()
{
    CMenuDialog::OnPreDraw();
    // The enough flag is not worked out here; the receipt panel writes it from its own OnPreDraw.
    SetControlAlpha(GetChildByID(ID_ICON), enough ? 255u : 191u);
    GetChildByID(ID_COUNT)->SetColour(enough ? ENOUGH_COLOUR : LACKING_COLOUR);
}

void CMarketReceiptIngridsPanel::Draw(Ostrel::Controls::CDrawContext& context)
{
    SetImageFrame(FindChildByID(ID_MARK), enough ? 1 : 0);
    CMenuDialog::Draw(context);
}

// --- Receipt picture ---------------------------------------------------------------------------

void CMarketReceiptImage::SetZoomAnimation(Ostrel::Graphics::PlaceFile::CSceneObject* zoom)
{
    // The image shares ownership of the zoom, and null stops a running one. A start time of -1
    // means not started: the next Update takes its own time as the start.
    m_zoom = zoom;
    m_startTime = -1.0f;
}

bool CMarketReceiptImage::OnShow()
{
    m_startTime = -1.0f;
    return false;
}

bool CMarketReceiptImage::OnHide()
{
    m_startTime = -1.0f;
    // Hiding ends the zoom for good, while OnShow only rewinds the clock of one that is already
    // set.
    m_zoom.reset();
    return CMenuImage::OnHide();
}

void CMarketReceiptImage::Update(float /*dt*/)
{
    if (m_zoom == nullptr || m_zoom->GetRefCount() <= 0) {
        return;
    }
    Ostrel::Controls::CControlsManager* manager = GetManager();
    const float now = manager != nullptr ? manager->GetCurrentTime() : 0.0f;
    if (m_startTime < 0.0f) {
        m_startTime = now;
    }
    // Zoom time is counted from its first Update: started at 12.0, it stands at 0.25 when the
    // clock reads 12.25.
    m_zoom->m_time = static_cast<double>(now - m_startTime);
    // Without a sub-scene the length is 0, so the zoom ends in its first Update and the picture is
    // drawn at normal size.
    const double end = m_zoom->m_subScene != nullptr ? m_zoom->m_subScene->GetLength() : 0.0;
    if (m_zoom->m_time >= end) {
        m_zoom.reset();
        m_startTime = -1.0f;
    }
}

float CMarketReceiptImage::GetZoomScale() const
{
    if (m_zoom == nullptr || m_zoom->m_placeFile == nullptr) {
        return 1.0f;
    }
    // Moves the sub-scene to the current time before its value is read; without this the scale
    // would be that of an earlier moment. Though the method is const, it changes the state of the
    // shared scene.
    m_zoom->m_placeFile->AnimateSubScene(m_zoom->m_index, m_zoom->m_time);
    const auto* values = dynamic_cast<const Ostrel::Scene::CSceneObject*>(m_zoom->m_subScene.get());
    // The scene holds the scale in percent, so 120 becomes 1.2.
    return values != nullptr ? values->GetFloatValue() * 0.01f : 1.0f;
}

void CMarketReceiptImage::DrawSprite(Ostrel::Controls::CDrawContext& context, bool filtered)
{
    context.EnableBlending();
    if (Ostrel::Graphics::CSprite* sprite = GetSprite()) {
        const CRect& window = GetWindowRect();
        int width = 0;
        int height = 0;
        sprite->GetFrameSize(width, height, -1);
        // Centres the sprite in the window. A sprite 60 wide in a window of 100 starts at 20, and
        // one 140 wide starts at -20, reaching out equally on both sides.
        const int32_t centreX = window.Width() / 2;
        const int32_t centreY = window.Height() / 2;
        context.GetSpriteBatch().AddSpriteWithFlags(sprite, centreX - width / 2, centreY - height / 2, 1.0f, 1.0f,
                                                    Ostrel::CColor{GetColour()},
                                                    filtered ? Ostrel::Graphics::SpriteLinearFilter : 0u);
    }
    // Sends the sprite out while the transform and clipping chosen by Draw still apply, because
    // Draw puts both back right after this returns.
    context.Flush();
}

void CMarketReceiptImage::Draw(Ostrel::Controls::CDrawContext& context)
{
    const bool clipped = context.clipEnabled;
    if (clipped) {
        // The swelling dish may reach past the panel.
        context.Flush();
        context.clipEnabled = false;
        context.ApplyToDrawers();
    }
    if (m_zoom == nullptr || m_zoom->GetRefCount() <= 0) {
        DrawSprite(context, false);
    } else {
        const CRect screen = GetScreenRect();
        const float cx = static_cast<float>(screen.left + screen.right) * 0.5f;
        const float cy = static_cast<float>(screen.top + screen.bottom) * 0.5f;
        const float s = GetZoomScale();
        Ostrel::Graphics::CGraphics& graphics = context.GetGraphics();
        const Ostrel::CMatrix23 saved = graphics.GetTransform();
        // Scales about the screen centre of the picture: x becomes s * x + (1 - s) * cx. With cx
        // 200 and s 1.5, 200 stays at 200 while 210 moves to 215.
        Ostrel::CMatrix23 local;
        local.m[0][0] = s;
        local.m[0][2] = (1.0f - s) * cx;
        local.m[1][1] = s;
        local.m[1][2] = (1.0f - s) * cy;
        graphics.SetTransform(saved.Multiply(local));
        DrawSprite(context, true);
        // Restored so that controls drawn later are not scaled as well.
        graphics.SetTransform(saved);
    }
    if (clipped) {
        context.clipEnabled = true;
        context.ApplyToDrawers();
    }
}

// --- Particle button ---------------------------------------------------------------------------

void CMarketRCParticleBtn::Draw(Ostrel::Controls::CDrawContext& /*context*/)
{
    // Cleared first, so each early return below leaves the button marked as not glowing.
    m_glowing = false;
    if (!IsHighlighted() || IsDisabledInTree()) {
        return;
    }
    // The level comes from the receipt panel that is the direct parent; under any other parent the
    // effect is not played. The reference keeps the parent alive while its level is read.
    const ref_ptr<CBaseControl> parent = GetParent();
    const auto* panel = dynamic_cast<const CMarketReceiptPanel*>(parent.get());
    CKXLevel* level = panel != nullptr ? panel->GetLevel() : nullptr;
    if (level == nullptr) {
        return;
    }
    m_glowing = true;
    const CRect screen = GetScreenRect();
    // The base Draw is not called, so the effect is all this method shows. It is requested again
    // on each draw for as long as the button stays highlighted and usable.
    level->GetGlintManager().PlayEffect(EFFECT_FILE, EFFECT, false, static_cast<float>(screen.left + screen.right) * 0.5f,
                                        static_cast<float>(screen.top + screen.bottom) * 0.5f);
}

// --- Receipt panel -----------------------------------------------------------------------------

const std::vector<int32_t>& CMarketReceiptPanel::RequiredChildren()
{
    static const std::vector<int32_t> ids = {ID_INGREDIENT,     ID_INGREDIENT + 1, ID_INGREDIENT + 2, ID_INGREDIENT + 3,
                                             ID_PICTURE,        ID_PRICE,          ID_TASK_COUNT,     ID_COOK,
                                             ID_PRICE_UP,       ID_PRICE_DOWN,     ID_LEVEL,          ID_CAN_COOK};
    return ids;
}

void CMarketReceiptPanel::PostCreate()
{
    CMenuDialog::PostCreate();
    BuildOwnLayer(*this, LAYER);
}

void CMarketReceiptPanel::SetReceipt(const ref_ptr<EFoodItem::CReceipt>& receipt, KXData::CKXData* data)
{
    // Stored even when the receipt is refused below, in which case the former receipt stays.
    m_data = data;
    if (receipt == nullptr || receipt->GetRefCount() <= 0) {
        return;
    }
    // Compared before the assignment, which would otherwise make the two equal. Setting the same
    // receipt again lets a running zoom go on; a different one stops it.
    const bool changed = receipt != m_receipt;
    m_receipt = receipt;
    // Ingredients past the fourth have no panel and are left out. Panels beyond a shorter list are
    // not hidden here but in OnPreDraw.
    const size_t shown = std::min<size_t>(receipt->ingredients.size(), MAX_INGREDIENTS);
    for (size_t i = 0; i < shown; ++i) {
        auto* ingredient = dynamic_cast<CMarketReceiptIngridsPanel*>(GetChildByID(ID_INGREDIENT + static_cast<int32_t>(i)));
        if (ingredient != nullptr) {
            ingredient->Show();
            ingredient->SetIngredient(receipt->ingredients[i].food, receipt->ingredients[i].count, data);
        }
    }
    if (changed) {
        if (auto* picture = dynamic_cast<CMarketReceiptImage*>(GetChildByID(ID_PICTURE))) {
            picture->SetZoomAnimation(nullptr);
        }
    }
}

Ostrel::Geometry::CVector2 CMarketReceiptPanel::GetIngredientCenter(int32_t index) const
{
    // The index runs from 0 to MAX_INGREDIENTS - 1, and the result is in screen coordinates.
    const CRect screen = GetChildByID(ID_INGREDIENT + index)->GetScreenRect();
    return {static_cast<float>(screen.left + screen.right) * 0.5f, static_cast<float>(screen.top + screen.bottom) * 0.5f};
}

bool CMarketReceiptPanel::IsHovered() const
{
    Ostrel::Controls::CControlsManager* manager = GetManager();
    const CBaseControl* hover = manager != nullptr ? manager->GetHover() : nullptr;
    return hover != nullptr && hover->IsChildOf(this);
}

bool CMarketReceiptPanel::OnCommand(int32_t id, CBaseControl* /*sender*/)
{
    // The cook button's command also gets false here, so this panel does not act on it.
    if (m_receipt == nullptr || m_receipt->id == EFoodItem::NONE || (id != ID_PRICE_UP && id != ID_PRICE_DOWN)) {
        return false;
    }
    const CFoodItemInfo* record = FindProductRecord(m_receipt->id);
    if (record == nullptr || m_level == nullptr) {
        return true;
    }
    if (id == ID_PRICE_UP) {
        m_level->GetMarketStorage().SetPrice(m_receipt->id, record->price + 1);
        // Raising the price also sets the receipt's market counter back to 0, while lowering it
        // leaves the counter as it is.
        FindReceipt(m_receipt->id)->marketCounter = 0.0f;
    } else {
        // The price stops at 0.
        m_level->GetMarketStorage().SetPrice(m_receipt->id, std::max(record->price - 1, 0));
    }
    return true;
}

void CMarketReceiptPanel::OnPreDraw()
{
    CMenuDialog::OnPreDraw();
    // Without a receipt the children, the level frame and the can-cook state all stay as they
    // were.
    if (m_receipt == nullptr) {
        return;
    }
    const EFoodItem::CReceipt& receipt = *m_receipt;
    const bool hasProduct = receipt.id != EFoodItem::NONE;
    auto* picture = dynamic_cast<CMarketReceiptImage*>(GetChildByID(ID_PICTURE));
    if (picture != nullptr && m_data != nullptr) {
        picture->SetSprite(receipt.GetSprite(*m_data));
    }
    bool neededByTask = false;
    if (m_level != nullptr) {
        for (const KXTasks::STaskNeed& need : m_level->GetTaskNeeds()) {
            // Compares receipt objects, not product numbers. The result decides below whether this
            // dish may use units held back for tasks.
            neededByTask = neededByTask || need.receipt.get() == &receipt;
        }
    }
    const CFoodItemInfo* record = hasProduct ? FindProductRecord(receipt.id) : nullptr;
    CBaseControl* price = GetChildByID(ID_PRICE);
    CBaseControl* taskCount = GetChildByID(ID_TASK_COUNT);
    bool taskCountShown = false;
    if (record != nullptr) {
        SetNumber(price, record->price);
        // The count of units the tasks need appears only on the recommended page, as "x3" for 3.
        if (m_dialog != nullptr && m_dialog->GetCurrentPage() == CMarketDlg::ID_RECOMMENDED_PAGE && record->taskCount > 0) {
            char text[32];
            std::snprintf(text, sizeof(text), "x%i", record->taskCount);
            taskCount->SetText(Ostrel::CString(text));
            taskCountShown = true;
        }
    }
    SetVisible(price, hasProduct);
    SetVisible(taskCount, taskCountShown);
    const bool hovered = IsHovered();
    SetVisible(GetChildByID(ID_COOK), hasProduct && hovered);
    SetVisible(GetChildByID(ID_PRICE_UP), hovered);
    SetVisible(GetChildByID(ID_PRICE_DOWN), hovered);
    if (hasProduct) {
        m_levelFrame = PriceLevelFrame(receipt.priceLevel);
    }

    // Starts true, and each shown ingredient that falls short clears it; hidden panels have no
    // say.
    bool canCook = true;
    for (int32_t i = 0; i < MAX_INGREDIENTS; ++i) {
        CBaseControl* child = GetChildByID(ID_INGREDIENT + i);
        const bool shown = static_cast<size_t>(i) < receipt.ingredients.size() && hasProduct;
        SetVisible(child, shown);
        if (!shown) {
            continue;
        }
        const EFoodItem::CFoodPair& ingredient = receipt.ingredients[static_cast<size_t>(i)];
        CMarketGoodsEntry* entry = m_dialog != nullptr ? m_dialog->FindGoodsEntry(ingredient.food) : nullptr;
        // Units already picked for sale do not count, as the entry returns stock less pick. A
        // product without an entry counts as 0.
        int32_t available = entry != nullptr ? entry->GetRemaining() : 0;
        // A dish no task asks for must leave the reserve alone: with 10 remaining and a reserve of
        // 3, it may use 7.
        if (entry != nullptr && !neededByTask) {
            available -= GetTaskReserve(ingredient.food);
        }
        if (HasTaskReserveFlag(ingredient.food)) {
            available -= GetTaskReserve(ingredient.food);
        }
        const bool enough = available >= ingredient.count;
        if (auto* panel = dynamic_cast<CMarketReceiptIngridsPanel*>(child)) {
            panel->enough = enough;
        }
        canCook = canCook && enough;
    }
    if (canCook && !neededByTask && hasProduct && m_level != nullptr) {
        const CMarketStorage& trays = m_level->GetMarketStorage();
        // No room means that all slots are taken and one more unit of this dish would overflow as
        // well; a dish that still fits on the trays passes. The limit is raised to 0 first,
        // because a negative one cast to size_t would become huge and never be reached.
        const bool noRoom = trays.GetEntries().size() >= static_cast<size_t>(std::max(trays.GetSlotLimit(), 0)) &&
                            trays.GetOverflow(receipt.id, 1) != 0;
        // Full trays count against the dish on the recommended page only; elsewhere it still shows
        // as cookable.
        if (noRoom && m_dialog != nullptr && m_dialog->GetCurrentPage() == CMarketDlg::ID_RECOMMENDED_PAGE) {
            canCook = false;
        }
    }
    if (picture != nullptr) {
        SetControlAlpha(picture, canCook ? 255u : 229u);
    }
    // Written last, after stock and tray room have both been weighed; Draw and CanCook report this
    // value until the next OnPreDraw.
    m_canCook = canCook;
}

void CMarketReceiptPanel::Draw(Ostrel::Controls::CDrawContext& context)
{
    SetImageFrame(FindChildByID(ID_LEVEL), m_levelFrame);
    SetImageFrame(FindChildByID(ID_CAN_COOK), m_canCook ? 1 : 0);
    CMenuDialog::Draw(context);
}

// --- Registration ------------------------------------------------------------------------------

namespace {

// Makes T known to the reflection system under the given name, with a default constructor, so T
// must be constructible without arguments. InitClass comes first, since it returns the type record
// that the style attribute is attached to.
template <typename T, typename Base>
void Register(const char* name, uint32_t defaultStyle)
{
    using namespace Ostrel::Reflection;
    CTypeInfo** type = InitClass<T>(name);
    if (defaultStyle != 0) {
        (*type)->AddAttribute(std::make_unique<Ostrel::Controls::CDefaultStyleAttribute>(defaultStyle));
    }
    RegisterBase<T, Base>();
    AddDefaultConstructor<T>();
}

} // namespace

void RegisterMarketItemClass()
{
    Register<CMarketItem, CMenuDialog>("KXMenu::CMarketItem", CMarketItem::DEFAULT_STYLE);
}

// A style of 0 means that no default-style attribute is attached at all.
void RegisterMarketMarketSlotClass()
{
    Register<CMarketMarketSlot, CMenuPanelLayer>("KXMenu::CMarketMarketSlot", 0);
}

void RegisterMarketReceiptPanelClass()
{
    Register<CMarketReceiptPanel, CMenuDialog>("KXMenu::CMarketReceiptPanel", CMarketReceiptPanel::DEFAULT_STYLE);
}

void RegisterMarketReceiptIngridsPanelClass()
{
    Register<CMarketReceiptIngridsPanel, CBaseControl>("KXMenu::CMarketReceiptIngridsPanel",
                                                       CMarketReceiptIngridsPanel::DEFAULT_STYLE);
}

void RegisterMarketReceiptImageClass()
{
    Register<CMarketReceiptImage, CMenuImage>("KXMenu::CMarketReceiptImage", 0);
}

void RegisterMarketRCParticleBtnClass()
{
    Register<CMarketRCParticleBtn, Ostrel::Controls::CButton>("KXMenu::CMarketRCParticleBtn", 0);
}

} // namespace KXMenu
