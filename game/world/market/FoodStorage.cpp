/*
 * Keeps counts of food pieces in an ordered list of entries and works out what fits, what can be
 * cooked and what a customer buys. Both stores change an entry through CEntry::Change, whose
 * signed remainder travels back to the caller of Add: positive for pieces that did not fit,
 * negative for pieces that were missing. The village stock shares one pool of room among its
 * entries, while the market gives each entry a slot of its own. Update refreshes the sizes from
 * the defines, and in the market it also builds up the sale time that SellToCustomer later spends.
 * The used amount is cached, so a change to the list has to go through Entries() or reset the
 * cache itself.
 */
#include "game/world/market/FoodStorage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/Random.h"
#include "game/world/behaviour/ChunkIO.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/KXShop.h"
#include "game/world/tasks/KXTaskManager.h"

namespace {

// One saved entry is three 4-byte values: food, count and amount. Serialize hands this to
// ReadCount together with the chunk, so it has to change along with the entry layout.
constexpr int64_t kEntryBytes = 12;
constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();
constexpr int32_t kMinCount = std::numeric_limits<int32_t>::min();

// The gate between a food id and the product table: an id below 0 or past the table gives null,
// and callers turn that into a neutral answer such as size 0, price 0 or a skipped entry.
const CFoodItemInfo* RecordOf(int32_t food) noexcept
{
    const CFoodTables& tables = GetFoodTables();
    if (food < 0 || static_cast<size_t>(food) >= tables.foodItems.size()) {
        return nullptr;
    }
    return &tables.foodItems[static_cast<size_t>(food)];
}

int32_t TaskCountOf(int32_t food) noexcept
{
    const CFoodItemInfo* record = RecordOf(food);
    return record != nullptr ? record->taskCount : 0;
}

// Narrows a 64-bit result by clamping instead of wrapping: 3,000,000,000 becomes 2,147,483,647,
// not a negative number.
int32_t Saturate(int64_t value) noexcept
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, kMinCount, kMaxCount));
}

} // namespace

float FoodSizeOf(int32_t food) noexcept
{
    const CFoodItemInfo* record = RecordOf(food);
    return record != nullptr ? record->size : 0.0f;
}

// --- CEntry ------------------------------------------------------------------------------------

int32_t CFoodStorageBase::CEntry::Change(float room, int32_t delta)
{
    // A piece of size 0 or less takes no room, and so never divides either.
    const float listed = FoodSizeOf(food);
    // The comparison also turns a NaN size into 0, so the arithmetic below sees only sizes of 0 or
    // above.
    const float size = listed > 0.0f ? listed : 0.0f;
    int32_t result = 0;
    // Adding works against the room; removing, in the other branch, ignores the room altogether.
    if (delta > 0) {
        const float need = static_cast<float>(delta) * size;
        int32_t rest = 0;
        // What does not fit is worked out only when the room is short.
        if (size > 0.0f && !(room >= need)) {
            // Pieces left out are rounded up, since part of a piece cannot be stored. With room 5,
            // size 2 and delta 4, need is 8, the quotient is 1.5 and rest is 2, so two pieces go
            // in and take 4 of the 5.
            const float quotient = (need - room) / size;
            const double whole = std::ceil(static_cast<double>(quotient));
            // A room below 0 would ask back more than was offered; a non-finite quotient keeps
            // every piece out.
            rest = std::isfinite(whole) ? static_cast<int32_t>(std::clamp(whole, 0.0, static_cast<double>(delta)))
                                        : delta;
        }
        // Summed in 64 bits because the count and the pieces together can pass the int32 limit.
        const int64_t sum = int64_t{count} + (delta - rest);
        // Pieces past the int32 limit are handed back as the room's remainder is.
        if (sum > kMaxCount) {
            // With 2,147,483,640 pieces held and 10 that fit, the sum is 3 over the limit, so 3
            // more are handed back.
            rest += static_cast<int32_t>(sum - kMaxCount);
        }
        count = static_cast<int32_t>(std::min<int64_t>(sum, kMaxCount));
        result = rest;
    } else {
        // Here delta is 0 or negative. Taking 5 from 3 leaves -2: the count stops at 0 and the
        // result -2 says that two pieces were missing.
        const int64_t left = int64_t{count} + delta;
        if (left < 0) {
            result = Saturate(left);
            count = 0;
        } else {
            count = static_cast<int32_t>(left);
        }
    }
    // Worked out afresh from the count rather than adjusted by the change, so rounding errors do
    // not build up over many calls. The test for 0 keeps an infinite size from giving 0 times
    // infinity, which is NaN.
    amount = count != 0 ? static_cast<float>(count) * size : 0.0f;
    return result;
}

// --- CFoodStorageBase --------------------------------------------------------------------------

void CFoodStorageBase::SetSizes(int32_t capacity, int32_t slotLimit, int32_t slotSize) noexcept
{
    // Only the limits change; entries already stored stay even when they exceed the new ones. The
    // used amount can therefore be above the capacity, and code that computes room must cope with
    // a negative result.
    m_capacity = capacity;
    m_slotLimit = slotLimit;
    m_slotSize = slotSize;
}

bool CFoodStorageBase::IsSlotLimitReached() const noexcept
{
    return m_entries.size() >= static_cast<size_t>(static_cast<uint32_t>(m_slotLimit));
}

bool CFoodStorageBase::CanAdd(int32_t food) const noexcept
{
    if (food == EFoodItem::NONE || RecordOf(food) == nullptr) {
        return false;
    }
    const float size = FoodSizeOf(food);
    // A size of 1.8 counts as 1 here. A size that is not finite becomes infinity, which no int32
    // capacity can hold, so the food is refused.
    const float whole = std::isfinite(size) ? std::trunc(size) : std::numeric_limits<float>::infinity();
    // Written as a negated comparison so that a NaN on either side refuses the piece instead of
    // letting it through.
    if (!(whole <= static_cast<float>(m_capacity) - GetUsedAmount())) {
        return false;
    }
    // Counts are never below 0, so one entry with pieces is enough for a full list to take more.
    return !IsSlotLimitReached() ||
           std::any_of(m_entries.begin(), m_entries.end(), [food](const CEntry& entry) { return entry.food == food && entry.count > 0; });
}

int32_t CFoodStorageBase::GetItemAt(int32_t index) const noexcept
{
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) {
        return EFoodItem::NONE;
    }
    return m_entries[static_cast<size_t>(index)].food;
}

// Several entries can hold the same food in the market, so this adds them all up, in 64 bits, and
// clamps the total.
int32_t CFoodStorageBase::CountOf(int32_t food) const noexcept
{
    int64_t sum = 0;
    for (const CEntry& entry : m_entries) {
        if (entry.food == food) {
            sum += entry.count;
        }
    }
    return Saturate(sum);
}

// Sums on the first query after a change and answers from the cache afterwards. A reference from
// Entries() must not be used for further changes once this has run, because the cached sum would
// then be stale.
float CFoodStorageBase::GetUsedAmount() const noexcept
{
    if (!m_usedKnown) {
        float used = 0.0f;
        for (const CEntry& entry : m_entries) {
            used += entry.amount;
        }
        m_used = used;
        m_usedKnown = true;
    }
    return m_used;
}

// Adds to what out already holds. Each entry is a choice of its own, so a food of taste 5 in two
// market slots weighs 10 in total.
void CFoodStorageBase::CollectByTaste(std::vector<KXXMLScript::SWeightedIndex>& out, int32_t bonus) const
{
    for (const CEntry& entry : m_entries) {
        const CFoodItemInfo* record = RecordOf(entry.food);
        if (entry.count == 0 || record == nullptr) {
            continue;
        }
        // Applies only without a bonus. With any other bonus, foods flagged for a task and foods
        // of taste 0 can be chosen as long as the summed weight is above 0.
        if (bonus == 0 && (record->taskFlag != 0 || record->taste == 0)) {
            continue;
        }
        const int64_t weight = int64_t{record->taste} + bonus;
        if (weight > 0) {
            out.push_back({Saturate(weight), entry.food});
        }
    }
}

int32_t CFoodStorageBase::PickByTaste() const
{
    std::vector<KXXMLScript::SWeightedIndex> choices;
    CollectByTaste(choices, 0);
    // Returning before the draw means that an empty choice does not advance the global random
    // generator.
    if (choices.empty()) {
        return EFoodItem::NONE;
    }
    return KXXMLScript::PickWeightedRandomIndex(choices, Ostrel::GetRandomGenerator().Next());
}

namespace {

// How many times the receipt can be cooked, with the stock's count of a food from countOf.
template <typename CountOfFood>
int32_t CookableTimes(const EFoodItem::CReceipt& receipt, bool holdBackReserved, const CountOfFood& countOf)
{
    // A receipt's id is also the food id of its product. When a task wants that product, its
    // ingredients are not held back, so the dish can still be cooked for the task.
    const bool productReserved = TaskCountOf(receipt.id) > 0;
    // Starting from the cap means a receipt with ingredients is also limited to 1000 times,
    // however large the stock.
    int32_t result = CFoodStorageBase::kUnlimitedCookable;
    for (const EFoodItem::CFoodPair& ingredient : receipt.ingredients) {
        // A needed count of 0 or less takes nothing from the stock, so it does not limit.
        if (ingredient.count <= 0) {
            continue;
        }
        // With 7 pieces in stock, 2 wanted by tasks and 2 needed per dish, 5 remain and give 2
        // times; without the hold-back it would be 3. More pieces reserved than stocked makes this
        // negative, which ends in the return of 0 below.
        int64_t have = countOf(ingredient.food);
        if (holdBackReserved && !productReserved) {
            have -= TaskCountOf(ingredient.food);
        }
        const int64_t times = have / ingredient.count;
        if (times < 1) {
            return 0;
        }
        // The scarcest ingredient decides: 5 times for one and 2 for another gives 2.
        result = static_cast<int32_t>(std::min<int64_t>(result, times));
    }
    return result;
}

} // namespace

int32_t CFoodStorageBase::CountCookable(const Ostrel::ref_ptr<EFoodItem::CReceipt>& receipt,
                                        bool holdBackReserved) const
{
    if (receipt == nullptr) {
        return 0;
    }
    return CookableTimes(*receipt, holdBackReserved, [this](int32_t food) { return CountOf(food); });
}

void CFoodStorageBase::ListCookable(std::vector<EFoodItem::CFoodPair>& out, bool holdBackReserved) const
{
    out.clear();
    // The stock summed per food once, rather than once per ingredient of every receipt.
    std::array<int64_t, EFoodItem::COUNT> counts{};
    for (const CEntry& entry : m_entries) {
        if (entry.food >= 0 && entry.food < EFoodItem::COUNT) {
            counts[static_cast<size_t>(entry.food)] += entry.count;
        }
    }
    const auto countOf = [&](int32_t food) -> int64_t {
        if (food >= 0 && food < EFoodItem::COUNT) {
            // Clamped just as CountOf clamps, so this list and CountCookable agree on the same
            // stock.
            return Saturate(counts[static_cast<size_t>(food)]);
        }
        // Foods outside the array were not summed above, so they are counted from the entries
        // directly.
        return CountOf(food);
    };
    for (const Ostrel::ref_ptr<EFoodItem::CReceipt>& receipt : GetFoodTables().receipts.InOrder()) {
        if (receipt == nullptr || !receipt->visible) {
            continue;
        }
        const int32_t times = CookableTimes(*receipt, holdBackReserved, countOf);
        if (times > 0) {
            out.push_back({receipt->id, times});
        }
    }
}

void CFoodStorageBase::Serialize(Ostrel::CArchive& archive)
{
    namespace ChunkIO = KXCommands::ChunkIO;
    // The order of the writes here must match the reads below: three sizes, the entry count, then
    // food, count and amount for each entry.
    if (archive.IsWriting()) {
        ChunkIO::BeginPlain(archive, kSaveChunkId);
        archive.SerializeIntValue(m_capacity);
        archive.SerializeIntValue(m_slotLimit);
        archive.SerializeIntValue(m_slotSize);
        archive.SerializeIntValue(static_cast<int32_t>(m_entries.size()));
        for (CEntry& entry : m_entries) {
            archive.SerializeInt(entry.food);
            archive.SerializeInt(entry.count);
            ChunkIO::SerializeFloat(archive, entry.amount);
        }
        archive.EndChunk();
        return;
    }
    const Ostrel::CFileChunk chunk = ChunkIO::ReadChunkIn(archive, kSaveChunkId, std::numeric_limits<int64_t>::max());
    try {
        const int32_t capacity = archive.ReadInt32();
        const int32_t slotLimit = archive.ReadInt32();
        const int32_t slotSize = archive.ReadInt32();
        const int32_t count = ChunkIO::ReadCount(archive, chunk, kEntryBytes);
        // Entries are gathered in a local list and the members stay untouched until the record has
        // passed every check, so a failed load leaves the store as it was.
        std::vector<CEntry> entries;
        entries.reserve(static_cast<size_t>(count));
        for (int32_t i = 0; i < count; ++i) {
            CEntry entry;
            entry.food = archive.ReadInt32();
            entry.count = archive.ReadInt32();
            entry.amount = archive.ReadFloat();
            if (RecordOf(entry.food) == nullptr) {
                Ostrel::ThrowException("entry %d names food %d, which the food table does not hold", i, entry.food);
            }
            // The rest of the code relies on counts of 0 or above, for instance CanAdd and the
            // sale's choice of pieces, so a negative one is rejected here.
            if (entry.count < 0) {
                Ostrel::ThrowException("entry %d holds %d pieces", i, entry.count);
            }
            // Rebuilt by the same rule as in Change. A finite amount is kept as saved, until the
            // next Change on the entry works it out again from the table's size.
            if (!std::isfinite(entry.amount)) {
                entry.amount = entry.count != 0 ? static_cast<float>(entry.count) * std::max(FoodSizeOf(entry.food), 0.0f) : 0.0f;
            }
            entries.push_back(entry);
        }
        // The entries must not have read beyond their own chunk. This throw lands in the catch
        // below like the others, so the caller sees the same kind of message for each.
        if (archive.Tell() > chunk.GetEnd()) {
            Ostrel::ThrowException("%s", "FileChunk::Check : ERROR");
        }
        m_capacity = capacity;
        m_slotLimit = slotLimit;
        m_slotSize = slotSize;
        m_entries = std::move(entries);
        // The list was replaced without going through Entries(), so the cached sum has to be
        // dropped by hand.
        m_usedKnown = false;
    } catch (const Ostrel::CException& exception) {
        // Moves to the end of the record before throwing again, so that a caller who catches the
        // error can go on with what follows.
        ChunkIO::SkipToEnd(archive, chunk);
        Ostrel::ThrowException("the food storage record 0x1A02 is damaged: %s", exception.What());
    }
    ChunkIO::SkipToEnd(archive, chunk);
}

// --- CFoodStorage ------------------------------------------------------------------------------

int32_t CFoodStorage::Add(int32_t food, int32_t count)
{
    // Must be read before Entries() is called. The other way round, this query would mark the sum
    // as known again and the changes below would leave it outdated.
    const float room = static_cast<float>(GetCapacity()) - GetUsedAmount();
    if (room <= 0.0f && count > 0) {
        return count;
    }
    std::vector<CEntry>& entries = Entries();
    for (size_t i = 0; i < entries.size();) {
        // Entries can be left without pieces, for example when a new one found too little room for
        // even one. The walk drops those it passes; i stays put after an erase because the next
        // entry has moved into its place.
        if (entries[i].count == 0) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (entries[i].food == food) {
            const int32_t result = entries[i].Change(room, count);
            if (entries[i].count == 0) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
            }
            return result;
        }
        ++i;
    }
    // Removing a food that has no entry returns the whole negative count, the same answer Change
    // gives for an empty entry. A full list hands back everything offered.
    if (count < 0 || IsSlotLimitReached()) {
        return count;
    }
    CEntry entry;
    entry.food = food;
    const int32_t result = entry.Change(room, count);
    entries.push_back(entry);
    OnEntryAdded(static_cast<int32_t>(entries.size()) - 1);
    return result;
}

// Tries the upgrades from the highest down. If the third is listed but not bought and the second
// is bought, the answer is 2.
int32_t CFoodStorage::GetUpgradeLevel(const CKXShop* shop) noexcept
{
    constexpr int32_t kUpgrades[] = {EShopItems::SHOP_STORAGE_UPGRADE_3, EShopItems::SHOP_STORAGE_UPGRADE_2,
                                     EShopItems::SHOP_STORAGE_UPGRADE_1};
    int32_t level = 3;
    for (const int32_t id : kUpgrades) {
        const CShopBaseItem* item = shop != nullptr ? shop->GetItem(id) : nullptr;
        if (item == nullptr || item->bought) {
            return level;
        }
        --level;
    }
    return 0;
}

void CFoodStorage::Update(float /*dt*/)
{
    const CKXLevel* owner = GetOwner();
    const int32_t level = GetUpgradeLevel(owner != nullptr ? owner->GetShop() : nullptr);
    // The level is added to the first define's id, so the defines for levels 0 to 3 must stay
    // consecutive and in order. The same holds for the slot counts below.
    const int32_t slotSize = CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOT_SIZE_0 + level)).intValue;
    const int32_t slotLimit = CDef::Get(static_cast<KXDef::EDefine>(KXDef::FOOD_STORAGE_SLOTS_0 + level)).intValue;
    // Defines large enough to overflow the product give the most an int32 holds.
    SetSizes(Saturate(int64_t{slotSize} * slotLimit), slotLimit, slotSize);
}

// --- CMarketStorage ----------------------------------------------------------------------------

int32_t CMarketStorage::SlotLimitForAdd() const noexcept
{
    return std::clamp(GetSlotLimit(), 0, kMaxSlots);
}

// The signed remainder runs through all slots of the food. With slots of 10, pieces of size 2 and
// one slot holding 4 pieces, adding 7 puts 1 there, 5 in a new slot and 1 in another. Taking 4
// from slots of 5 and 3 empties and drops the last, then takes the missing 1 from the first.
int32_t CMarketStorage::AddTo(std::vector<CEntry>& entries, int32_t food, int32_t count, CMarketStorage* notify) const
{
    const float slotSize = static_cast<float>(GetSlotSize());
    int32_t remainder = count;
    // From the last entry down, so that the indices still to visit stay where they are.
    for (size_t at = entries.size(); at-- > 0;) {
        CEntry& entry = entries[at];
        if (entry.count == 0) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
            continue;
        }
        if (entry.food != food) {
            continue;
        }
        // The room is what is left in this one slot, not in the whole store. It is negative if the
        // slot size has shrunk below the amount held, and Change then adds nothing.
        remainder = entry.Change(slotSize - entry.amount, remainder);
        if (entry.count == 0) {
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (remainder == 0) {
            return 0;
        }
    }
    const size_t limit = static_cast<size_t>(SlotLimitForAdd());
    // Runs only when adding; a negative remainder goes straight to the return. Each pass inserts
    // an entry, even one that took no pieces, so the slot limit ends the loop at the latest.
    while (remainder > 0 && entries.size() < limit) {
        CEntry fresh;
        fresh.food = food;
        remainder = fresh.Change(slotSize, remainder);
        const auto first = std::find_if(entries.begin(), entries.end(), [food](const CEntry& e) { return e.food == food; });
        // Placing the new slot right behind the first one of its food keeps that food's slots
        // together; a food without a slot goes to the end.
        const auto placed = first == entries.end() ? entries.insert(entries.end(), fresh) : entries.insert(first + 1, fresh);
        if (notify != nullptr) {
            // The entry is already in the list at this point, which OnEntryAdded needs because it
            // looks the entry up by index. The used amount must not be queried in that call, as
            // the loop may still change the list.
            notify->OnEntryAdded(static_cast<int32_t>(placed - entries.begin()));
        }
    }
    return remainder;
}

int32_t CMarketStorage::Add(int32_t food, int32_t count)
{
    return AddTo(Entries(), food, count, this);
}

int32_t CMarketStorage::GetOverflow(int32_t food, int32_t count) const
{
    // The trial runs on a copy and passes no store to notify, so neither the entries nor any
    // receipt's sale time changes.
    m_trial.assign(GetEntries().begin(), GetEntries().end());
    return AddTo(m_trial, food, count, nullptr);
}

void CMarketStorage::OnEntryAdded(int32_t index)
{
    const std::vector<CEntry>& entries = GetEntries();
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) {
        return;
    }
    const CEntry& entry = entries[static_cast<size_t>(index)];
    // Equal counts mean that no other slot holds pieces of this food. Adding 12 to an empty market
    // with 5 pieces to a slot gives the bonus for the first slot only: 5 equals 5, but the second
    // slot's 5 is not the total of 10.
    if (entry.count != CountOf(entry.food)) {
        return;
    }
    if (const Ostrel::ref_ptr<EFoodItem::CReceipt> receipt = GetReceipt(entry.food)) {
        receipt->marketCounter += kNewDishSaleSeconds;
    }
}

void CMarketStorage::Update(float dt)
{
    const int32_t slotSize = CDef::Get(KXDef::G_MARKET_SLOT_SIZE).intValue;
    const int32_t slotLimit = CDef::Get(KXDef::G_MARKET_SLOTS).intValue;
    // Foods are marked first so that each receipt gets dt once per call, no matter how many slots
    // its food fills.
    std::array<bool, CFoodTables::FOOD_RECORD_COUNT> present{};
    for (const CEntry& entry : GetEntries()) {
        if (entry.count > 0 && entry.food >= 0 && entry.food < CFoodTables::FOOD_RECORD_COUNT) {
            present[static_cast<size_t>(entry.food)] = true;
        }
    }
    for (int32_t food = 0; food < CFoodTables::FOOD_RECORD_COUNT; ++food) {
        if (!present[static_cast<size_t>(food)]) {
            continue;
        }
        if (const Ostrel::ref_ptr<EFoodItem::CReceipt> receipt = GetReceipt(food)) {
            receipt->marketCounter += dt;
        }
    }
    SetSizes(Saturate(int64_t{slotSize} * slotLimit), slotLimit, slotSize);
}

int32_t CMarketStorage::GetPrice(int32_t food) const noexcept
{
    const CFoodItemInfo* record = RecordOf(food);
    return record != nullptr ? record->price : 0;
}

void CMarketStorage::SetPrice(int32_t food, int32_t price)
{
    CFoodTables& tables = GetFoodTables();
    if (food < 0 || static_cast<size_t>(food) >= tables.foodItems.size()) {
        return;
    }
    SetFoodPrice(tables.foodItems[static_cast<size_t>(food)], price, CDef::Get(KXDef::GLOBAL_PRICE_MUL).floatValue);
}

int64_t CMarketStorage::GetTotalValue() const noexcept
{
    int64_t total = 0;
    for (const CEntry& entry : GetEntries()) {
        total += static_cast<int64_t>(GetPrice(entry.food)) * std::max(entry.count, 0);
    }
    return total;
}

// Puts the price on a straight line between the nominal price at period a and the maximum price at
// 3a, both prices scaled by b. With a = 10, b = 1, nominal 20 and maximum 40, the slope is 1: a
// price of 30 gives a period of 20, and a price of 5 gives -5, returned as 0.
float CMarketStorage::ComputeSalePeriod(const CFoodItemInfo& record, float globalDemand, float globalPriceMul) noexcept
{
    const float a = record.demand * globalDemand;
    const float b = record.priceScale * globalPriceMul;
    const float a3 = 3.0f * a;
    // The two ends of the line nearly coincide when a is close to 0, and the slope would divide by
    // almost nothing. The period 0 returned here lets ReadyPieces answer with its cap of 1000.
    if (std::fabs(a - a3) < 0.001f) {
        return 0.0f;
    }
    const float slope = static_cast<float>(record.nominalPrice - record.maximumPrice) * b / (a - a3);
    const float period = (static_cast<float>(record.price) - (static_cast<float>(record.maximumPrice) * b - slope * a3)) / slope;
    // Minus infinity is below 0 as well; NaN is left for the caller to refuse.
    return period < 0.0f ? 0.0f : period;
}

int32_t CMarketStorage::ReadyPieces(float saleTime, float period) noexcept
{
    constexpr int32_t kUnlimited = 1000;
    if (period < 0.001f) {
        return kUnlimited;
    }
    // A sale time of 25 with a period of 10 gives 2 pieces. A negative sale time gives a negative
    // number, which SellToCustomer treats as nothing ready.
    const double ready = std::floor(static_cast<double>(saleTime) / static_cast<double>(period));
    if (std::isnan(ready)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(ready, static_cast<double>(kMinCount), static_cast<double>(kMaxCount)));
}

bool CMarketStorage::SellToCustomer(KXObjects::CCustomerUnit& customer)
{
    CKXLevel* level = GetOwner();
    const int32_t start = customer.GetMoneyLeft();
    int32_t budget = start;
    const float globalDemand = CDef::Get(KXDef::GLOBAL_DEMAND).floatValue;
    const float globalPriceMul = CDef::Get(KXDef::GLOBAL_PRICE_MUL).floatValue;
    // Every sale starts another walk from the first entry, and the loop ends after a walk that
    // sells nothing. It must end, since each sale takes at least 1 from the budget.
    for (bool sold = true; sold;) {
        sold = false;
        for (const CEntry& entry : GetEntries()) {
            const CFoodItemInfo* record = RecordOf(entry.food);
            if (entry.count == 0 || record == nullptr || record->taskFlag != 0) {
                continue;
            }
            // Copied because Add below can erase the entry, after which the reference must not be
            // read.
            const int32_t food = entry.food;
            const Ostrel::ref_ptr<EFoodItem::CReceipt> receipt = GetReceipt(food);
            // A food without a receipt has no sale time to wait for: it sells one piece per walk,
            // for as long as budget and stock last.
            int32_t ready = 1;
            float period = 0.0f;
            if (receipt != nullptr) {
                period = ComputeSalePeriod(*record, globalDemand, globalPriceMul);
                receipt->marketTime = period;
                ready = ReadyPieces(receipt->marketCounter, period);
            }
            // A price below 1 would divide the budget by zero or, negative, pay the customer.
            const int32_t price = record->price;
            if (price < 1 || ready <= 0 || budget < price) {
                continue;
            }
            // The tightest of money, sale time and this slot's stock decides. A budget of 50 at
            // price 12 pays for 4, a sale time of 25 at period 10 allows 2 and the slot holds 6,
            // so 2 are sold for 24.
            const int32_t pieces = std::min({budget / price, ready, entry.count});
            budget -= pieces * price;
            // Takes the pieces from the food's last slot first, which need not be this entry. The
            // remainder can be ignored because this entry alone holds enough.
            Add(food, -pieces);
            if (receipt != nullptr) {
                // Only the time of the pieces sold is used up, so the rest counts towards the next
                // piece: 25 less 2 times 10 leaves 5.
                receipt->marketCounter -= static_cast<float>(pieces) * period;
            }
            if (level != nullptr) {
                if (const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level->GetTaskManager()) {
                    // The task manager is told the pieces sold as a positive count, while the
                    // message to the customer below carries the same count negated.
                    level->PostTelegram(nullptr, tasks.get(), KXObjects::ETelegramID::MARKET_SALE,
                                        new KXObjects::CUserDataEx<EFoodItem::CFoodPair>(EFoodItem::CFoodPair{food, pieces}),
                                        0.0f);
                }
                level->SendTelegramToId(&customer, MARKET, KXObjects::ETelegramID::MARKET_TRAFFIC,
                                        new KXObjects::CUserDataEx<EFoodItem::CFoodPair>(EFoodItem::CFoodPair{food, -pieces}));
            }
            // The sale may have dropped the entry: the walk starts over on the changed list.
            sold = true;
            break;
        }
    }
    // The money is settled once, after all the sales: the customer keeps what is left of the
    // budget and the level earns exactly the difference. If nothing was sold, neither is touched.
    const int32_t spent = start - budget;
    if (spent < 1) {
        return false;
    }
    customer.SetMoney(customer.GetMoneyAtArrival(), budget);
    if (level != nullptr) {
        level->AddMoney(spent, true);
    }
    return true;
}
