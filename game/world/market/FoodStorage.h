#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/level/FoodItems.h"
#include "game/world/script/ScriptRandom.h"

class CKXLevel;
class CKXShop;

namespace KXObjects {
class CCustomerUnit;
}

namespace Ostrel {
class CArchive;
}

// A store of food: a short ordered list of entries, each one product with its count of pieces and
// the room they take (pieces x the product's "size"). The village's stock and the market's trays
// share the list, the sizes, the queries and the saved record; they differ in how adding uses the
// room, in what sets their sizes every frame and in what a new kind of food sets off.
class CFoodStorageBase {
public:
    static constexpr int32_t kSaveChunkId = 0x1A02;
    // What a receipt without ingredients can be cooked from any stock.
    static constexpr int32_t kUnlimitedCookable = 1000;

    struct CEntry {
        int32_t food = EFoodItem::NONE;
        int32_t count = 0;
        float amount = 0.0f;

        // Adds delta pieces into `room` (takes them away when delta is 0 or below) and answers the
        // remainder: the pieces that did not fit, or minus the pieces that were missing. A piece
        // of size 0 or less takes no room.
        int32_t Change(float room, int32_t delta);
    };

    virtual ~CFoodStorageBase() = default;

    // --- The operations the two stores answer in their own ways --------------------------------
    // A positive count adds, a negative one removes; the remainder as CEntry::Change gives it.
    virtual int32_t Add(int32_t food, int32_t count) = 0;
    // How many of count pieces Add would leave over, nothing changed.
    virtual int32_t GetOverflow(int32_t food, int32_t count) const = 0;
    // Add made an entry at the index.
    virtual void OnEntryAdded(int32_t /*index*/) {}
    // Chunk 0x1A02: capacity, slot limit, slot size, the entries. Reading replaces the list only
    // once the whole record has read, without OnEntryAdded; a damaged record throws CException
    // naming it, with the stream at the record's end.
    virtual void Serialize(Ostrel::CArchive& archive);
    // The per-frame step that sets the sizes.
    virtual void Update(float dt) = 0;

    // --- Queries ---------------------------------------------------------------------------------
    // Whether one more piece of the food fits: a free slot or one holding the food, and room for
    // the piece's size taken as a whole number.
    bool CanAdd(int32_t food) const noexcept;
    // The food of the entry at the index; -1 past the list.
    int32_t GetItemAt(int32_t index) const noexcept;
    int32_t CountOf(int32_t food) const noexcept;
    float GetUsedAmount() const noexcept;
    // Appends {taste + bonus, food} for each entry with pieces whose weight is above 0; without a
    // bonus, foods a task holds and tasteless foods are left out.
    void CollectByTaste(std::vector<KXXMLScript::SWeightedIndex>& out, int32_t bonus) const;
    // A stored food drawn by taste with the global random generator; -1 when none can be.
    int32_t PickByTaste() const;
    // How many times the receipt can be cooked from the stock: 1000 without ingredients; with
    // holdBackReserved the pieces tasks still need stay out, unless a task needs the product itself.
    int32_t CountCookable(const Ostrel::ref_ptr<EFoodItem::CReceipt>& receipt, bool holdBackReserved) const;
    // {product, times} for each learned receipt that can be cooked, in the table's order.
    void ListCookable(std::vector<EFoodItem::CFoodPair>& out, bool holdBackReserved) const;

    const std::vector<CEntry>& GetEntries() const noexcept { return m_entries; }
    int32_t GetCapacity() const noexcept { return m_capacity; }
    int32_t GetSlotLimit() const noexcept { return m_slotLimit; }
    int32_t GetSlotSize() const noexcept { return m_slotSize; }
    // The sizes until the next Update replaces them.
    void SetSizes(int32_t capacity, int32_t slotLimit, int32_t slotSize) noexcept;
    // The slot limit is compared as unsigned: a negative one is no limit.
    bool IsSlotLimitReached() const noexcept;

    CKXLevel* GetOwner() const noexcept { return m_owner; }
    void SetOwner(CKXLevel* owner) noexcept { m_owner = owner; }
    void Clear() noexcept
    {
        m_entries.clear();
        m_usedKnown = false;
    }

protected:
    // The list for changing: the used amount is summed again at its next query.
    std::vector<CEntry>& Entries() noexcept
    {
        m_usedKnown = false;
        return m_entries;
    }

private:
    CKXLevel* m_owner = nullptr;
    std::vector<CEntry> m_entries;
    // The dialogs ask for the room many times a frame between changes, so the sum is kept until
    // the list is handed out for changing.
    mutable float m_used = 0.0f;
    mutable bool m_usedKnown = false;
    int32_t m_capacity = 0;
    int32_t m_slotLimit = 0;
    int32_t m_slotSize = 0;
};

// The "size" of a food in the table in force; 0 for an id outside it.
float FoodSizeOf(int32_t food) noexcept;

// The village's stock: one pool of room, at most one entry per food, the sizes following the
// storage upgrades bought in the shop.
class CFoodStorage : public CFoodStorageBase {
public:
    // A full store refuses at once; a food without an entry needs a free slot.
    int32_t Add(int32_t food, int32_t count) override;
    int32_t GetOverflow(int32_t /*food*/, int32_t /*count*/) const override { return 0; }
    // The upgrade level's FOOD_STORAGE_SLOTS_n and FOOD_STORAGE_SLOT_SIZE_n; dt is not read.
    void Update(float dt) override;

    // The highest of 1 to 3 whose SHOP_STORAGE_UPGRADE_n the shop has sold or does not hold, else
    // 0; without a shop every item counts as missing.
    static int32_t GetUpgradeLevel(const CKXShop* shop) noexcept;
};

// The market's trays, from which villagers eat and customers buy: each entry is one slot of
// G_MARKET_SLOT_SIZE room, several slots of one food kept side by side. The prices are the product
// table's.
class CMarketStorage : public CFoodStorageBase {
public:
    // A receipt whose dish is new on the trays may sell for this long at once.
    static constexpr float kNewDishSaleSeconds = 10.0f;
    // A slot limit past this is taken as this: the empty slots an oversized piece leaves behind
    // must not grow the list without bound.
    static constexpr int32_t kMaxSlots = 4096;

    // Fills the slots of the food from the last, then new slots beside its first; a removal takes
    // from the last slot of the food first.
    int32_t Add(int32_t food, int32_t count) override;
    // Add on a copy of the entries, without the new dish's sale time.
    int32_t GetOverflow(int32_t food, int32_t count) const override;
    // A food new on the trays gives its receipt kNewDishSaleSeconds of sale time.
    void OnEntryAdded(int32_t index) override;
    // The sizes from the defines, and dt of sale time for the receipt of every food on offer.
    void Update(float dt) override;

    // The food's "price" in the product table; 0 for a food outside it.
    int32_t GetPrice(int32_t food) const noexcept;
    // Through the product table's price rule, which never keeps a price below 1.
    void SetPrice(int32_t food, int32_t price);
    // The sum over the records of price times count.
    int64_t GetTotalValue() const noexcept;
    // The customer spends its money on the trays as far as the prices and the receipts' sale
    // periods allow; the village earns what it spent with a money sign. True when it spent any.
    bool SellToCustomer(KXObjects::CCustomerUnit& customer);

    // The receipt's sale period in seconds per piece from its food's prices and demand: A at the
    // nominal price, 3A at the maximum one, never below 0; single precision throughout.
    static float ComputeSalePeriod(const CFoodItemInfo& record, float globalDemand, float globalPriceMul) noexcept;
    // How many pieces the sale time covers: 1000 for a period below 0.001, none for a period that is
    // no number, else floor(saleTime / period) kept within the int range.
    static int32_t ReadyPieces(float saleTime, float period) noexcept;

private:
    // The slot limit Add works to: a negative define counts as no slot.
    int32_t SlotLimitForAdd() const noexcept;
    // Add's walk over the entries given; a new slot is reported to `notify` when there is one.
    int32_t AddTo(std::vector<CEntry>& entries, int32_t food, int32_t count, CMarketStorage* notify) const;

    // GetOverflow's copy of the entries, kept so that the receipt panels' checks each frame reuse
    // its storage.
    mutable std::vector<CEntry> m_trial;
};
