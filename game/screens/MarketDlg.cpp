/*
 * Runs the market screen, where stored goods are picked for sale and receipts are cooked into
 * dishes that land on the market trays. Before each draw the level's food storage is mirrored into
 * m_goods, which also carries the player's picks, and the cells, trays, money and storage bar are
 * filled from it. Button presses arrive in OnCommand, which sells the picks, switches the receipt
 * page or cooks from a panel. Cooking settles the pending sale first, then moves units between the
 * two stores, and on success starts flying icons and a zoom animation that Update advances and
 * Draw paints on top. The level can be null nearly everywhere, so each step guards for it.
 */
#include "game/screens/MarketDlg.h"

#include <algorithm>
#include <cmath>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/controls/ToolTipWnd.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Log.h"
#include "engine/graphics/SpriteBatch.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/reflection/ClassRegistration.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuStatic.h"
#include "game/world/level/HintTwists.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/FlyObjects.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/ScriptDesktop.h"
#include "game/world/tasks/KXTaskManager.h"

namespace KXMenu {

using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using Ostrel::Geometry::CVector2;

namespace {

// The edges are summed as integers and halved as floats, so an odd width keeps its half pixel:
// left 10 and right 31 give 20.5.
CVector2 CentreOf(const CBaseControl& control)
{
    const CRect screen = control.GetScreenRect();
    return {static_cast<float>(screen.left + screen.right) * 0.5f, static_cast<float>(screen.top + screen.bottom) * 0.5f};
}

// Both ends count as cooked. The test relies on the cooked dishes sitting side by side in the
// enum, so a dish added outside this span would get no tooltip from its receipt panel.
bool IsCookedProduct(int32_t product)
{
    return product >= EFoodItem::RC_APPLE_CAKE && product <= EFoodItem::RC_YOGURT;
}

// Gives null when there is no level, when the object is absent or of another class, or when its
// reference count has dropped to zero. Callers test for null and skip the hint.
KXObjects::CGamePlaceObject* MarketSlotsHint(CKXLevel* level)
{
    if (level == nullptr) {
        return nullptr;
    }
    auto* hint = dynamic_cast<KXObjects::CGamePlaceObject*>(level->FindObjectByID(HINT_MARKET_MARKET_SLOTS));
    return hint != nullptr && hint->GetRefCount() > 0 ? hint : nullptr;
}

} // namespace

// --- Flights -----------------------------------------------------------------------------------

CMarketFoodFly::~CMarketFoodFly()
{
    m_flight.reset();
}

// Starts a new flight from one screen point to another, replacing any earlier one. The spline
// comes from the level, so without a level the flight is launched with no spline set.
void CMarketFoodFly::Launch(const CVector2& from, const CVector2& to)
{
    m_flight = ref_ptr<CKXFlyBase>(new CKXFlyBase(m_level));
    if (m_level != nullptr) {
        m_flight->SetSpline(FlightPaths::Find(*m_level, FlightPaths::kSourceToDestPath));
    }
    m_flight->Launch(DURATION, from, to);
    // The control point lies midway in x and kControlRise less than the target in y. From x 100 to
    // x 300 it sits at x 200, whatever the starting height.
    m_flight->SetControl({(from.x + to.x) * 0.5f, to.y - CKXFlyBase::kControlRise});
}

// Returns true while the icon is still travelling. Once the flight ends it is released, so later
// calls keep returning false; the dialog uses that result to drop the entry from its list.
bool CMarketFoodFly::Update(float dt)
{
    if (m_flight != nullptr && m_flight->GetRefCount() > 0 && m_flight->Update(dt)) {
        return true;
    }
    m_flight.reset();
    return false;
}

void CMarketFoodFly::Draw(Ostrel::Graphics::CSpriteBatch& batch)
{
    // The icon is looked up by product at each draw, so product must be set after NewFoodFly. An
    // unknown product or one without an icon draws nothing, yet the flight still runs its course.
    const CFoodItemInfo* record = FindProductRecord(product);
    if (m_flight == nullptr || record == nullptr || record->icon == nullptr) {
        return;
    }
    const CVector2& at = m_flight->GetCurrent();
    int width = 0;
    int height = 0;
    record->icon->GetFrameSize(width, height, -1);
    // The flight position is the centre of the icon, so half the frame size is taken off: a 64 by
    // 48 frame at (200, 100) is placed at (168, 76).
    batch.AddSprite(record->icon, at.x - static_cast<float>(width) * 0.5f, at.y - static_cast<float>(height) * 0.5f, 1.0f,
                    1.0f, Ostrel::CColor{0xFFFFFFFFu});
}

// --- The dialog --------------------------------------------------------------------------------

CMarketDlg::~CMarketDlg()
{
    m_noRoomBox.reset();
    m_flights.clear();
    m_recommended.clear();
    m_pageReceipts.clear();
    m_zoomPanel.reset();
    m_goods.clear();
}

// The reference to the zooming panel and the flights are let go before the base class runs its own
// destruction.
bool CMarketDlg::OnDestroy()
{
    SetZoomPanel(nullptr);
    m_flights.clear();
    return CMenuDialog::OnDestroy();
}

// Checks the layout once, when the dialog has been built: the cells, trays, panels and their inner
// controls are looked up by ID here rather than at first use. IDs within a group must be
// consecutive, since the loops count up from the first one.
void CMarketDlg::PostBuild()
{
    CMenuDialog::PostBuild();
    for (int32_t i = 0; i < CELL_COUNT; ++i) {
        RequireChildren(*GetChildByID(ID_FIRST_CELL + i), CMarketItem::RequiredChildren());
    }
    // The results are dropped on purpose; the lookup itself is the point. The same goes for the
    // single controls at the end of this method.
    for (int32_t page = ID_RECOMMENDED_PAGE; page <= ID_LAST_PAGE; ++page) {
        (void)GetChildByID(page);
    }
    for (int32_t i = 0; i < SLOT_COUNT; ++i) {
        CBaseControl* slot = GetChildByID(ID_FIRST_SLOT + i);
        RequireChildren(*slot, CMarketMarketSlot::RequiredChildren());
        // Trays receive their data here, once. Goods cells get theirs in OnPreDraw, where the
        // level's data takes precedence over the dialog's.
        if (auto* game = dynamic_cast<CMarketMarketSlot*>(slot)) {
            game->SetData(GetData());
        }
    }
    for (int32_t i = 0; i < PANEL_COUNT; ++i) {
        CBaseControl* panel = GetChildByID(ID_FIRST_PANEL + i);
        RequireChildren(*panel, CMarketReceiptPanel::RequiredChildren());
        for (int32_t j = 0; j < CMarketReceiptPanel::MAX_INGREDIENTS; ++j) {
            RequireChildren(*panel->GetChildByID(CMarketReceiptPanel::ID_INGREDIENT + j),
                            CMarketReceiptIngridsPanel::RequiredChildren());
        }
    }
    for (const int32_t id : {ID_OK, ID_CLOSE, ID_MONEY, ID_STORAGE_BAR}) {
        (void)GetChildByID(id);
    }
}

// Like Slot and Panel below, yields null if the control with that ID is of another class, so
// callers test the result before using it.
CMarketItem* CMarketDlg::Cell(int32_t index) const
{
    return dynamic_cast<CMarketItem*>(GetChildByID(ID_FIRST_CELL + index));
}

CMarketMarketSlot* CMarketDlg::Slot(int32_t index) const
{
    return dynamic_cast<CMarketMarketSlot*>(GetChildByID(ID_FIRST_SLOT + index));
}

CMarketReceiptPanel* CMarketDlg::Panel(int32_t index) const
{
    return dynamic_cast<CMarketReceiptPanel*>(GetChildByID(ID_FIRST_PANEL + index));
}

// The pointer points into m_goods and goes stale as soon as an entry is added or erased, so it
// must not be kept across SyncGoods.
CMarketDlg::CGoodsEntry* CMarketDlg::FindGoodsEntry(int32_t product)
{
    for (CGoodsEntry& entry : m_goods) {
        if (entry.product == product) {
            return &entry;
        }
    }
    return nullptr;
}

// Brings m_goods in line with the food storage while keeping the picks. Every entry is first
// marked absent, those found in storage are updated and marked present, and the rest are erased. A
// good that runs out therefore loses its pick, and if it returns later it starts again at the end
// of the list with nothing selected.
void CMarketDlg::SyncGoods()
{
    for (CGoodsEntry& entry : m_goods) {
        entry.present = false;
    }
    CKXLevel* level = GetLevel();
    if (level != nullptr) {
        for (const CFoodStorageBase::CEntry& stored : level->GetFoodStorage().GetEntries()) {
            CGoodsEntry* entry = FindGoodsEntry(stored.food);
            if (entry == nullptr) {
                m_goods.push_back({stored.food, 0, 0, false});
                // The address is taken after push_back, because adding an element may move the
                // whole vector.
                entry = &m_goods.back();
            }
            entry->stock = stored.count;
            entry->present = true;
            // Picking enough oranges opens selling for good as far as this dialog goes, since the
            // flag is set here and not cleared; OnCommand reads it before it sells. The pick is
            // capped by the stock because the stock was refreshed just above and the pick has not
            // been clamped yet.
            if (level->GetEventFlag(ELevelEvent::_10_BERRYS_SELLED) == 0 && entry->product == EFoodItem::FOOD_ORANGE &&
                std::min(entry->selected, entry->stock) >= ORANGES_TO_OPEN_SELLING) {
                level->SetEventFlag(ELevelEvent::_10_BERRYS_SELLED, 1);
            }
        }
    }
    std::erase_if(m_goods, [](const CGoodsEntry& entry) { return !entry.present; });
}

// One flag serves both goods and trays, so after the first message nothing more is logged. Without
// it the warning would repeat on every draw.
void CMarketDlg::WarnBeyondGrid(const char* what, size_t count, int32_t cells)
{
    if (m_warnedBeyondGrid) {
        return;
    }
    m_warnedBeyondGrid = true;
    Ostrel::LogError("WARNING: the market shows %d of %d %s; the rest have no cell", cells, static_cast<int32_t>(count),
                     what);
}

// Copies the state of the level into the controls, so changes made elsewhere show up at the next
// draw. The picks are shown as if already sold: they raise the money figure and lower the storage
// bar, while the stores themselves stay untouched until SellSelection.
void CMarketDlg::OnPreDraw()
{
    SyncGoods();
    CKXLevel* level = GetLevel();
    int64_t pickValue = 0;
    float pickAmount = 0.0f;
    if (m_goods.size() > static_cast<size_t>(CELL_COUNT)) {
        WarnBeyondGrid("goods", m_goods.size(), CELL_COUNT);
    }
    const int32_t shownGoods = std::min(static_cast<int32_t>(m_goods.size()), CELL_COUNT);
    // Goes through all goods, not just those with a cell, so the money and storage totals also
    // cover picks that have no place on the grid.
    for (int32_t i = 0; i < static_cast<int32_t>(m_goods.size()); ++i) {
        CGoodsEntry& entry = m_goods[static_cast<size_t>(i)];
        // The stock may have shrunk since the pick was made. With 5 picked and 3 left the pick
        // becomes 3, which keeps stockLeft from going below zero.
        entry.selected = std::min(entry.selected, entry.stock);
        const CFoodItemInfo* record = FindProductRecord(entry.product);
        const int32_t price = record != nullptr ? record->price : 0;
        pickValue += static_cast<int64_t>(entry.selected) * price;
        pickAmount += static_cast<float>(entry.selected) * (record != nullptr ? record->size : 0.0f);
        if (i >= shownGoods) {
            continue;
        }
        CMarketItem* cell = Cell(i);
        if (cell == nullptr) {
            continue;
        }
        cell->SetData(level != nullptr ? level->GetData() : GetData());
        CMarketItem::SFields& fields = cell->Fields();
        fields.product = entry.product;
        fields.stockLeft = entry.stock - entry.selected;
        fields.selected = entry.selected;
        fields.price = price;
        fields.empty = false;
        fields.available = true;
        cell->SetLevel(level);
    }
    const int32_t slotLimit = level != nullptr ? level->GetFoodStorage().GetSlotLimit() : 0;
    for (int32_t i = shownGoods; i < CELL_COUNT; ++i) {
        if (CMarketItem* cell = Cell(i)) {
            // Compared as unsigned, so a negative limit turns into a huge number and makes every
            // remaining cell available. With a limit of 6, cells 0 to 5 are open and cell 6 is
            // not.
            cell->Fields().available = static_cast<uint32_t>(i) < static_cast<uint32_t>(slotLimit);
            cell->Fields().empty = true;
        }
    }
    if (auto* money = dynamic_cast<CMenuStaticInt*>(GetChildByID(ID_MONEY))) {
        // Summed in 64 bits and clamped afterwards, so a large pick cannot wrap the displayed
        // amount. Money of 100 with 3 picks priced 5 shows 115.
        const int64_t total = (level != nullptr ? level->GetMoney() : 0) + pickValue;
        money->SetValue(static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX)));
    }
    if (auto* bar = dynamic_cast<CMenuProgressBar*>(GetChildByID(ID_STORAGE_BAR))) {
        const CFoodStorage* storage = level != nullptr ? &level->GetFoodStorage() : nullptr;
        const int32_t capacity = storage != nullptr ? storage->GetCapacity() : 0;
        float fill = 0.0f;
        // Guards the division when there is no level or no capacity; the bar then stays at zero.
        // Otherwise 40 used, 10 picked and a capacity of 100 give 0.3.
        if (capacity > 0) {
            fill = (storage->GetUsedAmount() - pickAmount) / static_cast<float>(capacity);
        }
        // Written so that a fill that is negative or not a number ends up as 0, because the
        // comparison fails for both.
        bar->SetPosition(fill >= 0.0f ? std::min(fill, 1.0f) : 0.0f);
    }
    const std::vector<CFoodStorageBase::CEntry>* trays =
        level != nullptr ? &level->GetMarketStorage().GetEntries() : nullptr;
    const int32_t trayLimit = level != nullptr ? level->GetMarketStorage().GetSlotLimit() : 0;
    if (trays != nullptr && trays->size() > static_cast<size_t>(SLOT_COUNT)) {
        WarnBeyondGrid("tray slots", trays->size(), SLOT_COUNT);
    }
    for (int32_t j = 0; j < SLOT_COUNT; ++j) {
        CMarketMarketSlot* slot = Slot(j);
        if (slot == nullptr) {
            continue;
        }
        slot->SetLevel(level);
        if (trays != nullptr && static_cast<size_t>(j) < trays->size()) {
            slot->product = (*trays)[static_cast<size_t>(j)].food;
            slot->count = (*trays)[static_cast<size_t>(j)].count;
        } else {
            // The value -1 marks a tray with nothing on it. The count is left as it was, so
            // readers should check product first.
            slot->product = -1;
        }
        // Set for filled and empty trays alike, with the same unsigned comparison as the goods
        // cells: a negative limit unlocks them all.
        slot->unlocked = static_cast<uint32_t>(j) < static_cast<uint32_t>(trayLimit);
    }
}

// Tells the task manager about a product and a count with no delay. Without a level or a task
// manager nothing is sent.
void CMarketDlg::PostToTasks(int32_t telegram, int32_t product, int32_t count)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    if (const ref_ptr<KXObjects::CKXTaskManager> tasks = level->GetTaskManager()) {
        level->PostTelegram(nullptr, tasks.get(), telegram,
                            new KXObjects::CUserDataEx<EFoodItem::CFoodPair>(EFoodItem::CFoodPair{product, count}), 0.0f);
    }
}

// Sells everything picked and clears the picks. The loop walks m_goods, which storage changes do
// not touch, so entries that run out stay valid until the closing SyncGoods removes them.
void CMarketDlg::SellSelection()
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return;
    }
    int64_t earned = 0;
    for (CGoodsEntry& entry : m_goods) {
        const int32_t n = std::min(entry.selected, entry.stock);
        if (n <= 0) {
            continue;
        }
        // A negative remainder counts the units that were missing: only those taken out are paid.
        const int32_t missing = level->GetFoodStorage().Add(entry.product, -n);
        // With 5 picked but 3 in storage, Add returns -2 and 3 units are paid for. A positive
        // result is ignored by the min, so taken cannot exceed n.
        const int32_t taken = n + std::min(missing, 0);
        const CFoodItemInfo* record = FindProductRecord(entry.product);
        earned += static_cast<int64_t>(taken) * (record != nullptr ? record->price : 0);
        entry.SetSelected(0);
        PostToTasks(KXObjects::ETelegramID::MARKET_SALE, entry.product, n);
    }
    // When nothing was earned, no money is added and no sound plays. The sum is kept in 64 bits
    // and capped at INT32_MAX before it is paid out.
    if (earned > 0) {
        level->AddMoney(static_cast<int32_t>(std::min<int64_t>(earned, INT32_MAX)), true);
        if (KXData::CKXData* data = level->GetData()) {
            data->PlaySound(KXData::ESoundID::MARKET_SELL);
        }
    }
    SyncGoods();
}

// Picked units count as gone, because CookReceipt sells them first, and units reserved for tasks
// may not be used. With 8 in stock, 3 picked and 2 reserved, 3 are available, so an ingredient
// needing 4 fails. A product that is not in storage counts as 0.
bool CMarketDlg::CanCook(const EFoodItem::CReceipt& receipt)
{
    for (const EFoodItem::CFoodPair& ingredient : receipt.ingredients) {
        int32_t available = 0;
        if (CGoodsEntry* entry = FindGoodsEntry(ingredient.food)) {
            entry->selected = std::min(entry->selected, entry->stock);
            available = entry->stock - entry->selected;
        }
        if (HasTaskReserveFlag(ingredient.food)) {
            available -= GetTaskReserve(ingredient.food);
        }
        if (available < ingredient.count) {
            return false;
        }
    }
    return true;
}

// Returns true when a dish has reached the trays, and CookFromPanel starts its sound and
// animations on that result alone. A receipt whose id is NONE yields no dish: its ingredients are
// sold as a set and the method returns false even though the sale went through.
bool CMarketDlg::CookReceipt(const EFoodItem::CReceipt& receipt)
{
    CKXLevel* level = GetLevel();
    if (level == nullptr || !CanCook(receipt)) {
        return false;
    }
    // The picks go first, and CanCook has already left them out of its count. With 8 in stock, 3
    // picked and 5 needed, the sale leaves exactly the 5 that the loop below takes.
    SellSelection();
    CFoodStorage& storage = level->GetFoodStorage();
    for (const EFoodItem::CFoodPair& ingredient : receipt.ingredients) {
        storage.Add(ingredient.food, -ingredient.count);
        if (receipt.id == EFoodItem::NONE) {
            PostToTasks(KXObjects::ETelegramID::MARKET_SALE, ingredient.food, ingredient.count);
        }
    }
    if (receipt.id == EFoodItem::NONE) {
        level->AddMoney(ReceiptValue(receipt), true);
        return false;
    }
    level->SetEventFlag(ELevelEvent::ON_FIRST_RECEIPT_COOKED, 1);
    // A result of 0 means the dish found room. The ingredients have already left storage by now,
    // so the other outcome has to hand them back.
    if (level->GetMarketStorage().Add(receipt.id, 1) == 0) {
        PostToTasks(KXObjects::ETelegramID::FOOD_COUNTED, receipt.id, 1);
        // Selecting the page that is already open does not change m_previousPage; it just refills
        // the panels with the new stock in place.
        SelectPage(m_currentPage);
        SyncGoods();
        return true;
    }
    // Undoes the withdrawal after the trays refused the dish. A positive result is the number of
    // units that did not fit: if 4 are returned and 1 is lost, the log says 3 of 4.
    for (const EFoodItem::CFoodPair& ingredient : receipt.ingredients) {
        // The store's limits may have changed since the ingredients left it.
        if (const int32_t lost = storage.Add(ingredient.food, ingredient.count); lost > 0) {
            Ostrel::LogError("WARNING: the market could give back only %d of %d of food %d: the storage is full",
                             ingredient.count - lost, ingredient.count, ingredient.food);
        }
    }
    level->SetEventFlag(ELevelEvent::MARKET_IS_FULL, 1);
    if (KXObjects::CGamePlaceObject* hint = MarketSlotsHint(level)) {
        hint->SetHint(true, NO_ROOM_HINT_SECONDS);
    }
    if (KXXMLScript::IScriptDesktop* desktop = GetHintDesktop(level)) {
        const Ostrel::CString text = CKXLocaleManager::GetInstance().GetString("MSGBOX_NO_ROOM_IN_MARKET");
        m_noRoomBox = desktop->ShowMessageBox(std::string(text.c_str()), 0);
        // Remembers that a box was really opened, so that Update can tell a box that has gone from
        // one that was not there to begin with.
        m_noRoomBoxShown = m_noRoomBox.get() != nullptr;
    }
    SyncGoods();
    return false;
}

// Switches the receipt page and rebuilds its panels. Calling it with the current page is a plain
// refresh, as CookReceipt does.
void CMarketDlg::SelectPage(int32_t page)
{
    if (page != m_currentPage) {
        m_previousPage = m_currentPage;
        m_currentPage = page;
    }
    m_pageReceipts.clear();
    // The previous page is zero or less until a page has been left, and then there is no button to
    // uncheck.
    if (m_previousPage != m_currentPage && m_previousPage > 0) {
        if (CBaseControl* previous = FindChildByID(m_previousPage)) {
            previous->ModifyStyle(Ostrel::Controls::StyleChecked, 0);
        }
    }
    if (CBaseControl* button = FindChildByID(page)) {
        button->ModifyStyle(Ostrel::Controls::StyleChecked, Ostrel::Controls::StyleChecked);
    }
    if (page == ID_RECOMMENDED_PAGE) {
        ShowRecommendedPage();
        return;
    }
    if (page >= ID_FIRST_PAGE && page <= ID_LAST_PAGE) {
        // The page number is the distance from the recommended button's ID, so the page button IDs
        // must follow that one without gaps.
        GetPageReceipts(page - ID_RECOMMENDED_PAGE, m_pageReceipts);
        FillReceiptPanels(m_pageReceipts);
    }
}

// Fills the panels with suggestions and tells whether there are any. If another page is open it
// leaves the panels alone and just reports. The list is built when it is empty and otherwise kept,
// so suggestions hold their places while the player cooks; OnShow clears it to force a new one.
bool CMarketDlg::ShowRecommendedPage()
{
    if (m_currentPage != ID_RECOMMENDED_PAGE) {
        return !m_recommended.empty();
    }
    CKXLevel* level = GetLevel();
    if (m_recommended.empty() && level != nullptr) {
        for (const KXTasks::STaskNeed& need : level->GetTaskNeeds()) {
            const EFoodItem::CReceipt* receipt = need.receipt.get();
            if (receipt == nullptr || receipt->GetRefCount() <= 0 || receipt->id == EFoodItem::NONE || need.count < 1) {
                continue;
            }
            // A need that the stored goods already cover is left out: with 2 wanted and 2 in stock
            // there is nothing to suggest. This reads m_goods, so SyncGoods has to run first.
            if (const CGoodsEntry* entry = FindGoodsEntry(receipt->id); entry != nullptr && entry->stock >= need.count) {
                continue;
            }
            const bool listed = std::any_of(m_recommended.begin(), m_recommended.end(),
                                            [&](const ref_ptr<EFoodItem::CReceipt>& r) { return SameReceipt(r.get(), receipt); });
            if (!listed) {
                m_recommended.push_back(need.receipt);
            }
        }
        m_cookable.clear();
        level->GetFoodStorage().ListCookable(m_cookable, true);
        // Dearest dishes come first, by maximumPrice, and a product without a record counts as 0.
        // The stable sort keeps equal prices in the order ListCookable gave them.
        std::stable_sort(m_cookable.begin(), m_cookable.end(), [](const EFoodItem::CFoodPair& a, const EFoodItem::CFoodPair& b) {
            const CFoodItemInfo* left = FindProductRecord(a.food);
            const CFoodItemInfo* right = FindProductRecord(b.food);
            return (left != nullptr ? left->maximumPrice : 0) > (right != nullptr ? right->maximumPrice : 0);
        });
        const CMarketStorage& trays = level->GetMarketStorage();
        for (const EFoodItem::CFoodPair& cookable : m_cookable) {
            // Task receipts added above count towards this limit but are not cut by it. If they
            // already reach it, no further cookable dish is added.
            if (m_recommended.size() >= static_cast<size_t>(RECOMMENDED_SIZE)) {
                break;
            }
            const bool made = std::any_of(m_recommended.begin(), m_recommended.end(),
                                          [&](const ref_ptr<EFoodItem::CReceipt>& r) { return r->id == cookable.food; });
            if (made) {
                continue;
            }
            // Leaves out dishes that could not be put on sale. While a tray is free any dish
            // passes; with all taken, it passes if GetOverflow reports 0 for one more unit. A
            // negative limit is treated as 0 here, so the overflow check then decides alone.
            if (trays.GetEntries().size() >= static_cast<size_t>(std::max(trays.GetSlotLimit(), 0)) &&
                trays.GetOverflow(cookable.food, 1) != 0) {
                continue;
            }
            m_recommended.push_back(FindReceipt(cookable.food));
        }
    }
    FillReceiptPanels(m_recommended);
    return !m_recommended.empty();
}

// Shows one panel for each receipt and hides the others, so an empty list hides them all, which is
// how OnHide uses it. Receipts beyond PANEL_COUNT are not shown.
void CMarketDlg::FillReceiptPanels(const std::vector<ref_ptr<EFoodItem::CReceipt>>& receipts)
{
    CKXLevel* level = GetLevel();
    for (int32_t i = 0; i < PANEL_COUNT; ++i) {
        CMarketReceiptPanel* panel = Panel(i);
        if (panel == nullptr) {
            continue;
        }
        if (static_cast<size_t>(i) < receipts.size()) {
            panel->Show();
            panel->SetLevel(level);
            panel->SetDialog(this);
            panel->SetReceipt(receipts[static_cast<size_t>(i)], level != nullptr ? level->GetData() : GetData());
        } else {
            panel->Hide();
        }
    }
}

void CMarketDlg::ResetReceiptZooms()
{
    for (int32_t i = 0; i < PANEL_COUNT; ++i) {
        if (CMarketReceiptPanel* panel = Panel(i)) {
            if (auto* picture = dynamic_cast<CMarketReceiptImage*>(panel->GetChildByID(CMarketReceiptPanel::ID_PICTURE))) {
                picture->SetZoomAnimation(nullptr);
            }
        }
    }
}

void CMarketDlg::SetZoomPanel(CMarketReceiptPanel* panel)
{
    m_zoomPanel = panel;
}

// The returned pointer is borrowed: m_flights holds the reference, and Update drops it when the
// flight ends. The caller sets product and launches it straight away.
CMarketFoodFly* CMarketDlg::NewFoodFly()
{
    m_flights.push_back(ref_ptr<CMarketFoodFly>(new CMarketFoodFly(GetLevel())));
    return m_flights.back().get();
}

// The product's position in the storage list selects the cell. A product that is not stored, or a
// missing level, gives the point (0, 0).
CVector2 CMarketDlg::GoodsCellCenter(int32_t product) const
{
    const CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return {0.0f, 0.0f};
    }
    const std::vector<CFoodStorageBase::CEntry>& entries = level->GetFoodStorage().GetEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].food == product) {
            // A good past the grid has no cell to fly from.
            return i < static_cast<size_t>(CELL_COUNT) ? CentreOf(*GetChildByID(ID_FIRST_CELL + static_cast<int32_t>(i)))
                                                       : CVector2{0.0f, 0.0f};
        }
    }
    return {0.0f, 0.0f};
}

// Works as GoodsCellCenter does, but over the market storage and the trays. CookFromPanel calls it
// after the dish was added, so the tray that received it can be found.
CVector2 CMarketDlg::TraySlotCenter(int32_t product) const
{
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        return {0.0f, 0.0f};
    }
    const std::vector<CFoodStorageBase::CEntry>& entries = level->GetMarketStorage().GetEntries();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].food == product) {
            return i < static_cast<size_t>(SLOT_COUNT) ? CentreOf(*GetChildByID(ID_FIRST_SLOT + static_cast<int32_t>(i)))
                                                       : CVector2{0.0f, 0.0f};
        }
    }
    return {0.0f, 0.0f};
}

void CMarketDlg::CookFromPanel(CMarketReceiptPanel& panel)
{
    // Held by a reference of its own, because CookReceipt refills the panels and clears
    // m_pageReceipts while the receipt is still needed below.
    const ref_ptr<EFoodItem::CReceipt> receipt = panel.GetReceipt();
    if (receipt == nullptr || !panel.CanCook() || !CookReceipt(*receipt)) {
        return;
    }
    CKXLevel* level = GetLevel();
    if (KXData::CKXData* data = level != nullptr ? level->GetData() : nullptr) {
        data->PlaySound(KXData::ESoundID::COOKING);
    }
    // With 6 ingredients and 4 panels, shown is 4 and the fifth and sixth fly to index 3. An empty
    // list does not enter the loop, so shown - 1 is not evaluated for it.
    const size_t shown = std::min<size_t>(receipt->ingredients.size(), CMarketReceiptPanel::MAX_INGREDIENTS);
    for (size_t i = 0; i < receipt->ingredients.size(); ++i) {
        const int32_t food = receipt->ingredients[i].food;
        CMarketFoodFly* flight = NewFoodFly();
        flight->product = food;
        // An ingredient past the fourth has no panel of its own: it flies to the last one.
        flight->Launch(GoodsCellCenter(food), panel.GetIngredientCenter(static_cast<int32_t>(std::min(i, shown - 1))));
    }
    KXData::CKXData* data = level != nullptr ? level->GetData() : GetData();
    Ostrel::Graphics::PlaceFile::CPlaceFile* helper =
        data != nullptr && data->GetPlaceFileManager() != nullptr ? data->GetPlaceFileManager()->GetPlaceFile(HELPER_FILE)
                                                                  : nullptr;
    if (helper == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", HELPER_FILE);
    }
    if (auto* picture = dynamic_cast<CMarketReceiptImage*>(panel.GetChildByID(CMarketReceiptPanel::ID_PICTURE))) {
        picture->SetZoomAnimation(helper->CreateScenecObject(ZOOM_SCENE).get());
    }
    CMarketFoodFly* dish = NewFoodFly();
    dish->product = receipt->id;
    dish->Launch(CentreOf(panel), TraySlotCenter(receipt->id));
    // State 1 means a zoom is running. Update sets it back to 0 once the picture's animation is
    // gone, and on the following call lets go of the panel.
    m_zoomState = 1;
    SetZoomPanel(&panel);
    // Does nothing to the panels if another page is open; on the recommended page it refills them
    // and builds a new list if the old one is empty.
    ShowRecommendedPage();
}

// Page buttons are recognised by their own ID, while buttons inside cells and panels repeat the
// same IDs and are told apart by the ID of their parent.
bool CMarketDlg::OnCommand(int32_t id, CBaseControl* sender)
{
    CKXLevel* level = GetLevel();
    if (id == ID_OK) {
        // Until selling has been opened by picking oranges in SyncGoods, or debug keys are on, OK
        // just closes the dialog and the picks are not sold.
        if (level != nullptr && (level->GetEventFlag(ELevelEvent::_10_BERRYS_SELLED) != 0 || level->IsDebugKeysOn())) {
            SellSelection();
        }
        Hide();
        return true;
    }
    if (id == ID_CLOSE) {
        Hide();
        return true;
    }
    if (id >= ID_RECOMMENDED_PAGE && id <= ID_LAST_PAGE) {
        SelectPage(id);
    }
    const ref_ptr<CBaseControl> parent = sender != nullptr ? sender->GetParent() : nullptr;
    const int32_t parentId = parent != nullptr ? parent->GetID() : 0;
    if (parentId >= ID_FIRST_CELL && parentId < ID_FIRST_CELL + CELL_COUNT) {
        const auto* cell = dynamic_cast<const CMarketItem*>(parent.get());
        // The null test on cell also protects sender: without a sender there is no parent, so the
        // cast gives null and the rest is not evaluated.
        if (cell != nullptr && cell->Fields().product != -1 && sender->GetID() == CMarketItem::ID_ADD_ONE) {
            if (CGoodsEntry* entry = FindGoodsEntry(cell->Fields().product)) {
                entry->SelectOne();
            }
        }
        return true;
    }
    if (parentId >= ID_FIRST_PANEL && parentId < ID_FIRST_PANEL + PANEL_COUNT) {
        auto* panel = dynamic_cast<CMarketReceiptPanel*>(parent.get());
        if (panel != nullptr && sender->GetID() == CMarketReceiptPanel::ID_COOK) {
            CookFromPanel(*panel);
        }
        return false;
    }
    return false;
}

// Shows the product name for a filled goods cell or for a panel whose receipt makes a cooked dish.
// Anything else leaves product at -1, and a lookup that finds no record ends without showing a
// window. The result is true on every path.
bool CMarketDlg::OnShowToolTip(const Ostrel::CString& /*text*/, CBaseControl* control)
{
    Ostrel::Controls::CControlsManager* manager = GetManager();
    auto* window = manager != nullptr ? dynamic_cast<Ostrel::Controls::CToolTipWnd*>(manager->GetToolTipWnd()) : nullptr;
    const ref_ptr<CBaseControl> parent = control != nullptr ? control->GetParent() : nullptr;
    if (window == nullptr || !IsAlive(window) || parent == nullptr) {
        return true;
    }
    int32_t product = -1;
    float anchorY = 0.0f;
    int32_t x = 0;
    int32_t y = 0;
    const CRect rect = parent->GetScreenRect();
    if (const auto* cell = dynamic_cast<const CMarketItem*>(parent.get()); cell != nullptr && !cell->Fields().empty) {
        product = cell->Fields().product;
        x = (rect.left + rect.right) / 2;
        y = rect.top + 10;
        anchorY = 1.0f;
    } else if (const auto* panel = dynamic_cast<const CMarketReceiptPanel*>(parent.get());
               panel != nullptr && panel->GetReceipt() != nullptr && IsCookedProduct(panel->GetReceipt()->id)) {
        product = panel->GetReceipt()->id;
        x = (rect.left + rect.right) / 2;
        y = rect.top - 8;
        anchorY = 0.0f;
    }
    const CFoodItemInfo* record = FindProductRecord(product);
    if (record == nullptr) {
        return true;
    }
    if (const ref_ptr<CBaseControl> windowParent = window->GetParent()) {
        const CRect parentScreen = windowParent->GetScreenRect();
        // Turns screen coordinates into those of the tooltip's parent. If that parent starts at
        // 100 on screen and its window rectangle at 0, an x of 300 becomes 200.
        x += windowParent->GetWindowRect().left - parentScreen.left;
        y += windowParent->GetWindowRect().top - parentScreen.top;
    }
    window->SetText(record->displayName);
    window->SetPosition(x, y);
    window->SetAnchor(0.5f, anchorY);
    window->ShowFor(control);
    return true;
}

// Starts each visit afresh: picks from the last visit are dropped and the suggestions rebuilt. The
// goods are synced before the page is selected, because the suggestions compare task needs with
// them.
bool CMarketDlg::OnShow()
{
    m_goods.clear();
    m_activeTraySlot = 0;
    SyncGoods();
    ResetReceiptZooms();
    m_recommended.clear();
    SelectPage(ID_RECOMMENDED_PAGE);
    // SelectPage has just tried to build the suggestions, so an empty list here means there are
    // none, and the first ordinary page opens instead.
    if (m_recommended.empty()) {
        SelectPage(ID_FIRST_PAGE);
    }
    std::vector<ref_ptr<EFoodItem::CReceipt>> listed;
    for (int32_t page = 2; page <= 4; ++page) {
        GetPageReceipts(page, listed);
        if (CBaseControl* button = FindChildByID(ID_RECOMMENDED_PAGE + page)) {
            // The first argument names the style bits to change and the second their new value, so
            // a page with receipts has its disabled bit cleared again. The first page is not
            // tested and keeps its state.
            button->ModifyStyle(Ostrel::Controls::StyleDisabled, listed.empty() ? Ostrel::Controls::StyleDisabled : 0u);
        }
    }
    if (CKXLevel* level = GetLevel()) {
        level->SetEventFlag(ELevelEvent::_MARKET_OPEN_, 1);
        level->SetEventFlag(ELevelEvent::_MARKET_CLOSE_, 0);
        level->SetEventFlag(ELevelEvent::NEW_LABEL_ON_FOOD_STORAGE_BTN, 0);
    }
    return true;
}

void CMarketDlg::TurnHintOff()
{
    if (KXObjects::CGamePlaceObject* hint = MarketSlotsHint(GetLevel())) {
        hint->SetHint(false, HINT_OFF_SECONDS);
    }
}

bool CMarketDlg::OnHide()
{
    if (CKXLevel* level = GetLevel()) {
        level->SetEventFlag(ELevelEvent::_MARKET_CLOSE_, 1);
    }
    TurnHintOff();
    // The temporary empty list hides every receipt panel.
    FillReceiptPanels({});
    m_flights.clear();
    m_activeTraySlot = 0;
    return CMenuDialog::OnHide();
}

// Advances what moves while the dialog is visible; a hidden dialog leaves flights and zoom where
// they stand.
void CMarketDlg::Update(float dt)
{
    if (!HasStyle(Ostrel::Controls::StyleVisible)) {
        return;
    }
    // The box has gone since CookReceipt opened it, so the tray hint goes too. Clearing the flag
    // makes this happen once for each box.
    if (m_noRoomBox.get() == nullptr && m_noRoomBoxShown) {
        m_noRoomBoxShown = false;
        TurnHintOff();
    }
    // The predicate both moves a flight and decides its removal. It runs once for each element, so
    // every flight gets exactly one step of dt.
    std::erase_if(m_flights, [dt](const ref_ptr<CMarketFoodFly>& flight) { return !flight->Update(dt); });
    if (m_zoomState == 0) {
        SetZoomPanel(nullptr);
    } else if (m_zoomPanel != nullptr) {
        auto* picture = dynamic_cast<CMarketReceiptImage*>(m_zoomPanel->FindChildByID(CMarketReceiptPanel::ID_PICTURE));
        const ref_ptr<Ostrel::Graphics::PlaceFile::CSceneObject> zoom = picture != nullptr ? picture->GetZoomAnimation() : nullptr;
        if (zoom == nullptr || zoom->GetRefCount() <= 0) {
            m_zoomState = 0;
        }
    } else {
        m_zoomState = 0;
    }
}

void CMarketDlg::Draw(Ostrel::Controls::CDrawContext& context)
{
    CMenuDialog::Draw(context);
    if (m_flights.empty()) {
        return;
    }
    context.EnableBlending();
    // The flights fly in screen coordinates, above every child, in one batch.
    Ostrel::Graphics::CSpriteBatch& batch = context.GetSpriteBatch();
    const float offsetX = batch.GetOffsetX();
    const float offsetY = batch.GetOffsetY();
    // The batch offset is zeroed because flight positions are already in screen coordinates. Flush
    // comes before the old offset is put back, so the icons are submitted while it is still zero.
    batch.SetOffset(0.0f, 0.0f);
    for (const ref_ptr<CMarketFoodFly>& flight : m_flights) {
        flight->Draw(batch);
    }
    context.Flush();
    batch.SetOffset(offsetX, offsetY);
}

// Besides the same object, two receipts match if they have the same id and the same ingredients
// with equal counts in the same order. A null on either side never matches.
bool CMarketDlg::SameReceipt(const EFoodItem::CReceipt* a, const EFoodItem::CReceipt* b)
{
    if (b == nullptr || b->GetRefCount() <= 0 || a == nullptr) {
        return false;
    }
    if (a == b) {
        return true;
    }
    if (a->id != b->id || a->ingredients.size() != b->ingredients.size()) {
        return false;
    }
    for (size_t i = 0; i < a->ingredients.size(); ++i) {
        if (a->ingredients[i].food != b->ingredients[i].food || a->ingredients[i].count != b->ingredients[i].count) {
            return false;
        }
    }
    return true;
}

// A dish is worth its own price, and an unknown one 0. A receipt with id NONE is worth the sum of
// its ingredients: 2 units at 30 and 3 at 10 give 90. CookReceipt pays this amount for such a set.
int32_t CMarketDlg::ReceiptValue(const EFoodItem::CReceipt& receipt)
{
    if (receipt.id != EFoodItem::NONE) {
        const CFoodItemInfo* record = FindProductRecord(receipt.id);
        return record != nullptr ? record->price : 0;
    }
    int64_t value = 0;
    for (const EFoodItem::CFoodPair& ingredient : receipt.ingredients) {
        const CFoodItemInfo* record = FindProductRecord(ingredient.food);
        value += static_cast<int64_t>(record != nullptr ? record->price : 0) * ingredient.count;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// --- Registration ------------------------------------------------------------------------------

void RegisterMarketDlgClass()
{
    using namespace Ostrel::Reflection;
    // The default constructor is registered too, so that the dialog can be created through
    // reflection without arguments.
    InitClass<CMarketDlg>("KXMenu::CMarketDlg");
    RegisterBase<CMarketDlg, CMenuDialog>();
    AddDefaultConstructor<CMarketDlg>();
}

// Page buttons are registered as a class of their own on top of CButton, also with a constructor
// that takes no arguments.
void RegisterMarketPageBtnClass()
{
    using namespace Ostrel::Reflection;
    InitClass<CMarketPageBtn>("KXMenu::CMarketPageBtn");
    RegisterBase<CMarketPageBtn, Ostrel::Controls::CButton>();
    AddDefaultConstructor<CMarketPageBtn>();
}

} // namespace KXMenu
