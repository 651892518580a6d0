#include "game/world/market/FoodStorage.h"

#include <algorithm>
#include <limits>

int32_t CFoodStorageBase::AddFood(int32_t food, int32_t delta)
{
    if (delta == 0) {
        return 0;
    }
    auto entry = std::find_if(m_entries.begin(), m_entries.end(), [food](const SEntry& e) { return e.food == food; });
    if (delta > 0) {
        if (entry == m_entries.end()) {
            m_entries.push_back({food, delta});
            return 0;
        }
        // A count never wraps: what does not fit is not applied.
        const int32_t room = std::numeric_limits<int32_t>::max() - entry->count;
        const int32_t applied = std::min(delta, room);
        entry->count += applied;
        return delta - applied;
    }
    if (entry == m_entries.end()) {
        return delta;
    }
    // delta is negative here; -delta of INT32_MIN would overflow, so compare without negating.
    int32_t missing = 0;
    if (entry->count + delta < 0) {
        missing = entry->count + delta;
        entry->count = 0;
    } else {
        entry->count += delta;
    }
    if (entry->count == 0) {
        m_entries.erase(entry);
    }
    return missing;
}

int32_t CFoodStorageBase::GetCount(int32_t food) const noexcept
{
    int64_t sum = 0;
    for (const SEntry& entry : m_entries) {
        if (entry.food == food) {
            sum += entry.count;
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

// --- Villager commands

bool CanAddFood(const CFoodStorageBase& storage, int32_t food, int32_t count) noexcept
{
    if (food < 0 || count < 0) {
        return false;
    }
    return static_cast<int64_t>(storage.GetCount(food)) + count <= std::numeric_limits<int32_t>::max() &&
           storage.HasRoomFor(food, count);
}

// --- Food storage slots

void CFoodStorage::SetSlots(int32_t slotLimit, int32_t slotSize) noexcept
{
    // A negative value from the defines means no limit rather than a storage that owes space.
    m_slotLimit = slotLimit < 0 ? kNoLimit : slotLimit;
    m_slotSize = slotSize < 0 ? kNoLimit : slotSize;
}

int32_t CFoodStorage::GetRoom() const noexcept
{
    if (m_slotLimit == kNoLimit || m_slotSize == kNoLimit) {
        return std::numeric_limits<int32_t>::max();
    }
    int64_t used = 0;
    for (const SEntry& entry : GetEntries()) {
        used += std::max(entry.count, 0);
    }
    const int64_t capacity = static_cast<int64_t>(m_slotLimit) * m_slotSize;
    return static_cast<int32_t>(std::clamp<int64_t>(capacity - used, 0, std::numeric_limits<int32_t>::max()));
}

bool CFoodStorage::HasRoomFor(int32_t food, int32_t count) const noexcept
{
    if (m_slotLimit != kNoLimit && GetUsedSlots() >= m_slotLimit && GetCount(food) < 1) {
        return false;
    }
    return count <= GetRoom();
}

int32_t CFoodStorage::AddFood(int32_t food, int32_t delta)
{
    if (delta <= 0) {
        return CFoodStorageBase::AddFood(food, delta);
    }
    if (m_slotLimit != kNoLimit && GetUsedSlots() >= m_slotLimit && GetCount(food) < 1) {
        return delta;
    }
    const int32_t applied = std::min(delta, GetRoom());
    if (applied <= 0) {
        return delta;
    }
    return delta - applied + CFoodStorageBase::AddFood(food, applied);
}

int32_t CMarketStorage::ChooseFoodOnOffer(float r) const noexcept
{
    int64_t total = 0;
    for (const SEntry& entry : GetEntries()) {
        total += std::max(entry.count, 0);
    }
    if (total <= 0) {
        return -1;
    }
    // A NaN draw counts as 0: it must not reach the conversion below.
    const double clamped = r > 0.0f ? std::min(static_cast<double>(r), 1.0) : 0.0;
    auto pick = static_cast<int64_t>(clamped * static_cast<double>(total));
    pick = std::min(pick, total - 1);
    for (const SEntry& entry : GetEntries()) {
        pick -= std::max(entry.count, 0);
        if (pick < 0) {
            return entry.food;
        }
    }
    return -1;
}

int32_t CMarketStorage::GetPrice(int32_t food) const noexcept
{
    return food >= 0 && static_cast<size_t>(food) < m_prices.size() ? m_prices[static_cast<size_t>(food)] : 0;
}

void CMarketStorage::SetPrice(int32_t food, int32_t price)
{
    // Food ids are table indices: a negative or absurd id has no price to keep.
    constexpr int32_t kFoodIdLimit = 4096;
    if (food < 0 || food >= kFoodIdLimit) {
        return;
    }
    if (static_cast<size_t>(food) >= m_prices.size()) {
        m_prices.resize(static_cast<size_t>(food) + 1, 0);
    }
    m_prices[static_cast<size_t>(food)] = std::max(price, 0);
}

int64_t CMarketStorage::GetTotalValue() const noexcept
{
    int64_t total = 0;
    for (const SEntry& entry : GetEntries()) {
        total += static_cast<int64_t>(GetPrice(entry.food)) * std::max(entry.count, 0);
    }
    return total;
}

int32_t CMarketStorage::SellFor(int32_t money)
{
    int32_t spent = 0;
    for (bool sold = true; sold;) {
        sold = false;
        for (const SEntry& entry : GetEntries()) {
            const int32_t price = GetPrice(entry.food);
            if (entry.count > 0 && price > 0 && price <= money - spent) {
                spent += price;
                // Taking one away may drop the record: start over on the changed list.
                AddFood(entry.food, -1);
                sold = true;
                break;
            }
        }
    }
    return spent;
}
