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
    const std::vector<SEntry>& GetEntries() const noexcept { return m_entries; }
    void Clear() noexcept { m_entries.clear(); }

private:
    std::vector<SEntry> m_entries;
};

// The level's food storage.
class CFoodStorage : public CFoodStorageBase {};

// --- Villager commands
// Whether the storage can take the count of the food: a food id of 0 or more and a count that
// fits beside what is stored.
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
