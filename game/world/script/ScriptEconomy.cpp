/*
 * Runs the script commands that change shop items, food prices, receipts, stored food, interior
 * items and lottery tickets. Constructors read the XML attributes, CanStart holds back a command
 * that needs a free dialog or enough money, and Start applies the change to the level, the shop,
 * the food tables or the interior host. Commands that announce something compare the old state
 * with the wanted one first and store the new state afterwards, so an already visible item is not
 * announced again. Ticket commands go on past Start: Update ticks the ticket until IsApplied
 * reports the end, and Finish lets it go.
 */
#include "game/world/script/ScriptEconomy.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Locale.h"
#include "engine/foundation/Log.h"
#include "engine/foundation/XmlNode.h"
#include "engine/sprite/SprFile.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerManager.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/trash/LotteryTicketManager.h"
#include "game/world/objects/UserData.h"
#include "game/world/script/CommandTable.h"
#include "game/world/script/ScriptDialogs.h"
#include "game/world/script/XMLScript.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXShop.h"

namespace KXXMLScript {

namespace ChunkIO = KXCommands::ChunkIO;

namespace {

constexpr const char* kShopSprites = "spr/game_shop.spr";

// A dialog the desktop lacks is reported once per control id.
void GiveItem(IScriptDesktop& desktop, int32_t dialog, const SScriptDialogItem& item)
{
    // A true result means the desktop took the item; what follows only handles a refusal.
    if (desktop.GiveItemToDialog(dialog, item)) {
        return;
    }
    static bool s_reported[3] = {};
    // The dialog ids are consecutive, so the offset picks the flag: 11011 gives slot 0, 11012 slot
    // 1 and 11013 slot 2. The clamp keeps any other id inside the array, sharing an end slot.
    const int slot = std::clamp(dialog - kNewReceiptDialogId, 0, 2);
    if (!s_reported[slot]) {
        s_reported[slot] = true;
        Ostrel::LogMessage("WARNING: the game desktop has no item dialog (control %i)", dialog);
    }
}

// Gives null for a missing level, a missing shop or a negative item, the value m_item holds until
// an attribute is read. A non-null result therefore also proves that the command has a level,
// which callers rely on when they use GetLevel() without a check.
CShopBaseItem* FindShopRecord(const CBaseCmd& command, int32_t item)
{
    CKXShop* shop = command.GetLevel() != nullptr ? command.GetLevel()->GetShop() : nullptr;
    return shop != nullptr && item >= 0 ? shop->GetItem(item) : nullptr;
}

// Without a locale manager every key counts as missing.
bool HasLocaleKey(const std::string& key)
{
    const Ostrel::CLocaleManager* locales = CKXLocaleManager::GetInstance().GetLocaleManager();
    return locales != nullptr && locales->HasString(key.c_str());
}

} // namespace

// --- shop_item

ShopItemCmd::ShopItemCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    // Prices are kept as expressions and worked out in Start, so a formula sees the state of the
    // game at that moment and not at load time.
    m_item = ReadShopItemAttribute(*element, "item");
    m_visible = OptionalBool(*element, "visible", true);
    m_showMenu = OptionalBool(*element, "show_menu", true);
    m_price.Read(*element, "price", GetScript());
    m_techpoints.Read(*element, "techpoints", GetScript());
}

// Waits for the dialog even if the item turns out to be enabled already, because the record is
// looked at only in Start. Hiding an item, or showing it with show_menu off, starts at once.
bool ShopItemCmd::CanStart()
{
    return !(m_visible && m_showMenu) || CanShowDialog(*this);
}

void ShopItemCmd::Start()
{
    CShopBaseItem* record = FindShopRecord(*this, m_item);
    if (record == nullptr) {
        Ostrel::LogMessage("WARNING: shop_item (line %i): the shop has no item %i", GetLine(), m_item);
        return;
    }
    // An attribute that was absent leaves the shop's own price in place. Prices are written
    // whether the item is being shown or hidden.
    if (m_price.IsRead()) {
        record->price = ScriptFloatToInt(m_price.Evaluate());
    }
    if (m_techpoints.IsRead()) {
        record->techPrice = ScriptFloatToInt(m_techpoints.Evaluate());
    }
    IScriptDesktop* desktop = GetScriptDesktop(*this);
    // Tests the state from before this command: a dialog is due only if the item was locked or not
    // yet enabled. Debug mode skips the announcement but not the price and visibility changes.
    if (m_visible && m_showMenu && !IsScriptDebugMode() && desktop != nullptr && (record->locked || !record->enabled)) {
        GiveItem(*desktop, kNewShopItemDialogId, SScriptDialogItem{m_item, nullptr, {}});
        // An objectId of 0 means there is no place to show; otherwise the camera goes to the
        // object's centre before the dialog's menu state is pushed.
        if (record->objectId != 0) {
            const Ostrel::ref_ptr<KXObjects::IGameObject> place = GetLevel()->GetObjectByID(record->objectId);
            if (place != nullptr) {
                int32_t x = 0;
                int32_t y = 0;
                place->GetCenterXY(x, y);
                GetLevel()->ScrollMapTo(x, y, CKXLevel::CAMERA_GO_TO);
            }
        }
        desktop->PushAndApplyMenuState(SHOW_NEW_SHOP_ITEM_DLG);
    }
    // Must stay after the dialog test, which reads the old value. Set earlier, an unlocked item
    // would look enabled already and its dialog would be skipped.
    record->enabled = m_visible;
}

// --- force_buy

AutoForceBuyCmd::AutoForceBuyCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element != nullptr) {
        m_item = ReadShopItemAttribute(*element, "item");
    }
}

// The price is read from the record at each call, so a shop_item command that changes it also
// moves the sum waited for. With no record the answer is false and the command keeps waiting.
bool AutoForceBuyCmd::CanStart()
{
    const CShopBaseItem* record = FindShopRecord(*this, m_item);
    return record != nullptr && GetLevel()->GetMoney() >= record->price;
}

// Makes no check of its own: CanStart returning true is what establishes that the level exists and
// that the money covered the price.
void AutoForceBuyCmd::Start()
{
    GetLevel()->BuyShopItem(m_item);
}

// --- food_price

int32_t ClampScriptFoodPrice(const CFoodItemInfo& entry, int32_t price, float globalDemand, float globalPriceMul)
{
    const float demand = entry.demand * globalDemand;
    // The global multiplier scales the cap but not the bottom. The added 1 allows one unit above
    // the maximum: a maximum of 100 with multiplier 1 gives a cap of 101, so a price of 500
    // becomes 101.
    const int32_t cap = ScriptFloatToInt(static_cast<float>(entry.maximumPrice) * globalPriceMul + 1.0f);
    price = std::min(price, cap);
    // The product is tested, so a global demand of 0 removes the bottom just as the entry's own 0
    // does.
    if (demand == 0.0f) {
        // 0 / 0 has no value: no bottom, as for a demand too small to give one.
        return price;
    }
    const float top = static_cast<float>(entry.maximumPrice);
    const float range = static_cast<float>(entry.nominalPrice - entry.maximumPrice);
    // With maximum 100, nominal 60 and demand 1, range is -40 and the quotient is -120 / -2 = 60,
    // so bottom is 40 and a price of 10 is raised to 40. Demand stands above and below the line
    // and cancels out, which leaves the maximum plus 1.5 times range.
    int32_t bottom = ScriptFloatToInt(top - range * 3.0f * demand / (demand - 3.0f * demand));
    // Keeps a computed bottom of 0 from allowing a free item: maximum 120 with nominal 40 gives
    // 120 - 120 = 0, so 1 is used. A negative bottom stays as it is and does not limit a price of
    // 0 or more.
    if (bottom == 0) {
        bottom = 1;
    }
    return std::max(bottom, price);
}

FoodPriceCmd::FoodPriceCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_food = ReadFoodItemAttribute(*element, "food");
    // Here -1 stands for "not given". Start takes any negative value that way, while 0 is a real
    // value and is written to the table.
    m_price = OptionalInt(*element, "food_price", -1);
    m_maxPrice = OptionalInt(*element, "max_price", -1);
    m_nomPrice = OptionalInt(*element, "nom_price", -1);
    m_demand = OptionalFloat(*element, "demand", -1.0f);
    m_priceMul = OptionalFloat(*element, "price_mul", -1.0f);
}

void FoodPriceCmd::Start()
{
    std::vector<CFoodItemInfo>& table = GetFoodTables().foodItems;
    // An index inside the table is not enough: a row whose loaded flag is off is refused too, and
    // nothing is changed.
    if (m_food < 0 || static_cast<size_t>(m_food) >= table.size() || !table[static_cast<size_t>(m_food)].loaded) {
        Ostrel::LogMessage("WARNING: food_price (line %i): food %i has no table entry", GetLine(), m_food);
        return;
    }
    CFoodItemInfo& entry = table[static_cast<size_t>(m_food)];
    // The price is clamped before the fields below are written, so it obeys the old range. With an
    // old maximum of 100 and multiplier 1, a command giving food_price 150 and max_price 200
    // stores a price of 101 and then a maximum of 200.
    if (m_price >= 0) {
        entry.price = ClampScriptFoodPrice(entry, m_price, CDef::Get(KXDef::GLOBAL_DEMAND).floatValue,
                                           CDef::Get(KXDef::GLOBAL_PRICE_MUL).floatValue);
    }
    if (m_maxPrice >= 0) {
        entry.maximumPrice = m_maxPrice;
    }
    if (m_nomPrice >= 0) {
        entry.nominalPrice = m_nomPrice;
    }
    if (m_demand >= 0.0f) {
        entry.demand = m_demand;
    }
    if (m_priceMul >= 0.0f) {
        entry.priceScale = m_priceMul;
    }
}

// --- product

EnableFoodProd::EnableFoodProd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_item = ReadFoodItemAttribute(*element, "item");
    m_visible = OptionalBool(*element, "visible", true);
    m_showMenu = OptionalBool(*element, "show_menu", true);
}

// Relies on the enum order: receipts must stay one unbroken run from RC_APPLE_CAKE to RC_YOGURT,
// both included. A receipt placed outside that run would be enabled as plain food, with no
// announcement.
bool EnableFoodProd::IsReceipt(int32_t food) noexcept
{
    return food >= EFoodItem::RC_APPLE_CAKE && food <= EFoodItem::RC_YOGURT;
}

// Only a receipt that is to be shown with its menu waits for a dialog; other foods start at once.
bool EnableFoodProd::CanStart()
{
    return !(IsReceipt(m_item) && m_visible && m_showMenu) || CanShowDialog(*this);
}

void EnableFoodProd::Start()
{
    if (GetLevel() == nullptr) {
        return;
    }
    if (IsReceipt(m_item)) {
        const Ostrel::ref_ptr<EFoodItem::CReceipt> receipt = GetReceipt(m_item);
        if (receipt != nullptr) {
            // The old state is saved before it is overwritten, because the label and the dialog
            // belong to the change from hidden to visible. Enabling a visible receipt again brings
            // up neither.
            const bool wasEnabled = receipt->visible;
            receipt->visible = m_visible;
            if (m_visible && !wasEnabled) {
                GetLevel()->SetEventFlag(ELevelEvent::NEW_LABEL_ON_FOOD_STORAGE_BTN, 1);
                if (IScriptDesktop* desktop = GetScriptDesktop(*this)) {
                    // The desktop gets the item even with show_menu off or in debug mode; those
                    // two hold back only the menu state that opens the dialog.
                    GiveItem(*desktop, kNewReceiptDialogId, SScriptDialogItem{m_item, nullptr, {}});
                    if (!IsScriptDebugMode() && m_showMenu) {
                        desktop->PushAndApplyMenuState(SHOW_NEW_RECEIPT_DLG);
                    }
                }
            }
        }
    }
    // Runs for receipts and plain foods alike, and also when no receipt record was found.
    GetLevel()->SetFoodEnabled(m_item, m_visible);
}

// --- food_storage

FoodStorageCmd::FoodStorageCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : GetSetParamCmd(element, parent)
{
    if (element != nullptr) {
        m_food = ReadFoodItemAttribute(*element, "food");
    }
}

void FoodStorageCmd::Start()
{
    if (GetLevel() == nullptr) {
        return;
    }
    CFoodStorage& storage = GetLevel()->GetFoodStorage();
    int32_t wanted = 0;
    // "add" wins if both attributes are present. With neither, wanted stays 0 and the command ends
    // without a telegram.
    if (m_hasAdd) {
        wanted = ScriptFloatToInt(m_add.Evaluate());
    } else if (m_hasSet) {
        // "set" is turned into a change against the current count: 10 wanted with 14 stored gives
        // -4. The subtraction is done in 64 bits, since the difference of two 32-bit values can
        // overflow, and is then clamped back.
        const int64_t change = static_cast<int64_t>(ScriptFloatToInt(m_set.Evaluate())) - storage.CountOf(m_food);
        wanted = static_cast<int32_t>(std::clamp<int64_t>(change, INT32_MIN, INT32_MAX));
    }
    if (wanted == 0) {
        return;
    }
    // Only what the storage took reaches the tasks that count stored food.
    const int32_t applied = wanted - storage.Add(m_food, wanted);
    if (applied == 0) {
        return;
    }
    GetLevel()->SendTelegramToId(nullptr, FOOD_STORAGE, kStoredTelegram,
                                 Ostrel::ref_ptr<KXObjects::CUserData>(new KXObjects::CUserDataEx<EFoodItem::CFoodPair>(
                                     EFoodItem::CFoodPair{m_food, applied})));
}

// --- interier

InterierObj::InterierObj(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    m_item = ReadInterierItemAttribute(*element);
    // Unlike in the other commands, "visible" has no default here: a missing or unreadable value
    // becomes a script error with the element's line.
    try {
        m_visible = element->GetAttributes().GetBoolValue("visible") ? 1 : 0;
    } catch (const Ostrel::CException&) {
        ThrowScriptError(element->GetLine(), "shop_item 'visible' attribute not set!");
    }
    m_showMenu = OptionalBool(*element, "show_menu", true);
    const Ostrel::CString sprite = element->GetAttributes().GetValue("sprite");
    // A script read without a level (the interior screen's) finds the library through the common
    // set's look-ups, which reach every loaded sprite file; with neither (a data check) it keeps
    // no picture.
    KXData::CKXData* data = GetLevel() != nullptr ? GetLevel()->GetData() : nullptr;
    if (data == nullptr) {
        data = KXData::g_CommonData;
    }
    if (!sprite.IsEmpty() && data != nullptr) {
        // A failed look-up that throws and one that returns null end in the same script error
        // below.
        try {
            m_sprite = data->GetSprFile(kShopSprites)->GetSprite(sprite.c_str(), false);
        } catch (const Ostrel::CException&) {
            m_sprite = nullptr;
        }
        if (m_sprite == nullptr) {
            ThrowScriptError(element->GetLine(), "Interior Sprite not exist in spr/game_shop.spr");
        }
    }
    // The dialog's text is checked at load, so a missing translation stops the script from loading
    // instead of surfacing when the item is announced. An item that will open no dialog needs no
    // key.
    if (m_visible == 1 && m_showMenu) {
        const std::string key = std::string("INTER_") + GetInterierItemTable().FindName(m_item);
        if (!HasLocaleKey(key)) {
            ThrowScriptError(element->GetLine(), "%s - locale not found", key.c_str());
        }
    }
}

bool InterierObj::CanStart()
{
    return !(m_visible == 1 && m_showMenu) || GetLevel() == nullptr || CanShowDialog(*this);
}

void InterierObj::Start()
{
    KXInterier::IInterierHost* host = KXInterier::IInterierHost::GetCurrent();
    // Read before SetItemVisible below, so that only an item not yet on show is announced. Without
    // a host the item counts as not shown.
    const bool shown = host != nullptr && host->IsItemVisible(m_item);
    IScriptDesktop* desktop = GetScriptDesktop(*this);
    if (!shown && m_visible == 1 && m_showMenu && GetLevel() != nullptr && !IsScriptDebugMode() && desktop != nullptr) {
        const std::string key = std::string("INTER_") + GetInterierItemTable().FindName(m_item);
        GiveItem(*desktop, kNewInterierItemDialogId,
                 SScriptDialogItem{m_item, m_sprite, CKXLocaleManager::GetInstance().GetString(key.c_str()).c_str()});
        desktop->PushAndApplyMenuState(SHOW_NEW_INTERIER_ITEM_DLG);
    }
    if (host != nullptr) {
        // Applied whether or not a dialog was shown. The comparison with 1 makes the unset value
        // -1 count as hidden.
        host->SetItemVisible(m_item, m_visible == 1);
    }
}

// --- ticket

LotteryTicketCmd::LotteryTicketCmd(const Ostrel::CXMLNode* element, CCommandBlock* parent) : CBaseCmd(element, parent)
{
    if (element == nullptr) {
        return;
    }
    const Ostrel::ref_ptr<CLotteryTicket> ticket(new CLotteryTicket(this, *element));
    KXObjects::CLotteryTicketManager* manager = GetLevel() != nullptr ? GetLevel()->GetTicketManager() : nullptr;
    // The manager may hand back an equal ticket it already holds, so m_ticket can have another
    // command as its creator. Without a manager the command keeps its own ticket.
    m_ticket = manager != nullptr ? manager->AddTicket(ticket) : ticket;
}

LotteryTicketCmd::~LotteryTicketCmd()
{
    // A tree let go without its teardown: the ticket must not keep pointing at this command.
    if (HasLiveTicket() && m_ticket->GetCreator() == this) {
        m_ticket->Clear();
    }
}

bool LotteryTicketCmd::HasLiveTicket() const
{
    return m_ticket != nullptr && m_ticket->GetRefCount() > 0;
}

void LotteryTicketCmd::Start()
{
    if (HasLiveTicket()) {
        m_ticket->Activate();
    }
}

// True means the command is still running. Without the wait option it ends after its first update.
// IsApplied is virtual, so a customer command ends by its customer's state, though the ticket is
// ticked here as well.
bool LotteryTicketCmd::Update(float /*dt*/)
{
    if (HasLiveTicket()) {
        m_ticket->Tick();
    }
    return GetWaitForApply() && !IsApplied();
}

// Having no ticket counts as done, so a command without one cannot block the script.
bool LotteryTicketCmd::IsApplied() const
{
    return !HasLiveTicket() || m_ticket->GetState() == CLotteryTicket::STATE_DONE;
}

void LotteryTicketCmd::Finish()
{
    if (HasLiveTicket()) {
        // Clear has to come before the reference is dropped; afterwards Update and Reset find no
        // ticket and skip it.
        m_ticket->Clear();
    }
    m_ticket = nullptr;
    CBaseCmd::Finish();
}

void LotteryTicketCmd::Reset()
{
    CBaseCmd::Reset();
    if (HasLiveTicket()) {
        m_ticket->Reset();
    }
}

// The ticket's state is not stored: the chunk is written empty, and reading skips whatever it
// holds. Reading must follow the writing order, base data first and then this chunk.
void LotteryTicketCmd::Serialize(Ostrel::CArchive& archive)
{
    CBaseCmd::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kTicketChunk);
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kTicketChunk);
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- customer_task, customer_decor

CustomerTicketTask::CustomerTicketTask(const Ostrel::CXMLNode* element, CCommandBlock* parent)
    : LotteryTicketCmd(element, parent)
{
}

CustomerTicketTask::~CustomerTicketTask() = default;

void CustomerTicketTask::Start()
{
    // The cast also gives null if the object under that id is of another type, which is handled
    // like a missing manager.
    auto* manager = GetLevel() != nullptr
                        ? dynamic_cast<KXObjects::CCustomerManager*>(GetLevel()->FindObjectByID(CUSTOMER_MANAGER))
                        : nullptr;
    if (manager == nullptr) {
        Ostrel::LogMessage("WARNING: %s (line %i): the level has no customer manager", FindCommandName(GetType()),
                           GetLine());
        // m_customer stays null here, so IsApplied is true and the command ends instead of waiting
        // for a customer who will not come.
        return;
    }
    m_customer = manager->CreateCustomer(ECustomerType::CUSTOMER_WHITH_TICKET);
    if (m_customer == nullptr) {
        return;
    }
    // The base Start is not called, so this command does not activate the ticket itself; the
    // customer receives it before being given the walking pattern.
    m_customer->SetTicket(GetTicket());
    m_customer->GivePattern(KXObjects::CCustomerUnit::kPatternTicketWalk);
}

// A customer that was not created, or is about to be removed, counts as finished. Otherwise the
// script would wait on a ticket nobody can complete.
bool CustomerTicketTask::IsApplied() const
{
    if (m_customer == nullptr || m_customer->GetRefCount() <= 0 || m_customer->IsPendingRemoval()) {
        return true;
    }
    return m_customer->IsTicketDone();
}

void CustomerTicketTask::Serialize(Ostrel::CArchive& archive)
{
    LotteryTicketCmd::Serialize(archive);
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kCustomerChunk);
        // Without a level the chunk is still opened and closed, so the reader finds the same
        // sequence of chunks.
        if (GetLevel() != nullptr) {
            GetLevel()->SerializeObjectPtr(archive, m_customer);
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadPlain(archive, kCustomerChunk);
    Ostrel::ref_ptr<KXObjects::IGameObject> restored;
    if (GetLevel() != nullptr) {
        restored = GetLevel()->SerializeObjectPtr(archive, nullptr);
    }
    // Moves to the end of the chunk even if no pointer was read, so that the data after it is read
    // from the right place.
    ChunkIO::SkipToEnd(archive, chunk);
    m_customer = Ostrel::ref_ptr<KXObjects::CCustomerUnit>(dynamic_cast<KXObjects::CCustomerUnit*>(restored.get()));
    // The chunk holds just the customer reference, so the link to the ticket made by this
    // command's constructor is set up again by hand.
    if (m_customer != nullptr && HasLiveTicket()) {
        m_customer->SetTicket(GetTicket());
    }
}

} // namespace KXXMLScript
