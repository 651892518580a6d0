#pragma once

#include <cstdint>
#include <vector>

// The village's stock of food: a list of {food, count} records in the order the foods came in.
// Stand-in: the market completes this with the storage's capacity, the item sizes and distinct-item
// limit behind CanAdd, the receipts' ingredient test, the market storage and the save record.
class CFoodStorageBase {
public:
    struct SEntry {
        int32_t food;
        int32_t count;
    };

    virtual ~CFoodStorageBase() = default;

    // Adds delta of the food (takes it away when negative, never below 0) and answers the part of
    // delta that was not applied: 0 when done. A record whose count reaches 0 goes.
    virtual int32_t AddFood(int32_t food, int32_t delta);

    // The sum of the counts of the food over every record.
    int32_t GetCount(int32_t food) const noexcept;
    // Whether the slots have room for the count of the food; always without slots.
    virtual bool HasRoomFor(int32_t /*food*/, int32_t /*count*/) const noexcept { return true; }
    const std::vector<SEntry>& GetEntries() const noexcept { return m_entries; }
    void Clear() noexcept { m_entries.clear(); }

private:
    std::vector<SEntry> m_entries;
};

// The level's food storage.
class CFoodStorage : public CFoodStorageBase {
public:
    // No limit on the slots or their size.
    static constexpr int32_t kNoLimit = -1;

    // A food that has no slot yet needs a free one, and what comes in never passes the capacity
    // (slot limit x slot size, one unit of space per piece); the part that does not fit is answered.
    int32_t AddFood(int32_t food, int32_t delta) override;
    // A food without a record needs a free slot, and the count must fit into the room left.
    bool HasRoomFor(int32_t food, int32_t count) const noexcept override;

    // Stand-in: the market completes this, setting both from the storage upgrades' defines every
    // frame; until then the storage has no limit unless they are set by hand.
    void SetSlots(int32_t slotLimit, int32_t slotSize) noexcept;
    int32_t GetSlotLimit() const noexcept { return m_slotLimit; }
    int32_t GetSlotSize() const noexcept { return m_slotSize; }
    // Every record takes one slot.
    int32_t GetUsedSlots() const noexcept { return static_cast<int32_t>(GetEntries().size()); }
    // The pieces the storage can still take; INT32_MAX without a limit.
    int32_t GetRoom() const noexcept;

private:
    int32_t m_slotLimit = kNoLimit;
    int32_t m_slotSize = kNoLimit;
};

// --- Villager commands
// Whether the storage can take the count of the food: a food id of 0 or more, a count that fits
// beside what is stored, and room for it in the storage's slots.
// Stand-in: the market completes this with the storage's capacity, item sizes and distinct-item limit.
bool CanAddFood(const CFoodStorageBase& storage, int32_t food, int32_t count) noexcept;

// The market's trays, from which villagers eat.
// Stand-in: the market completes this with its slots, its price list from the market's screen and
// its save record; until then prices are set by hand and the sale goes through the trays in order.
class CMarketStorage : public CFoodStorageBase {
public:
    // A food on offer, each record weighted by its count, drawn with r in [0, 1); -1 when the
    // trays are empty.
    int32_t ChooseFoodOnOffer(float r) const noexcept;

    // The price of one portion; 0 (not for sale) for a food without one or outside the table.
    int32_t GetPrice(int32_t food) const noexcept;
    void SetPrice(int32_t food, int32_t price);
    // The sum over the records of price times count.
    int64_t GetTotalValue() const noexcept;
    // Sells one portion after another while the money covers one: the money spent, the goods gone.
    // A food without a price is not for sale.
    int32_t SellFor(int32_t money);

private:
    std::vector<int32_t> m_prices;
};
