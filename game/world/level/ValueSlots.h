#pragma once

#include <array>
#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/UserData.h"

// The level's twelve value slots, where writers and readers that do not know each other leave
// counted values. Slot numbers come from scripts too: one outside 0..11 is logged and ignored
// (reads give null).
class CValueSlots {
public:
    static constexpr int32_t kCount = 12;
    // The chickens counted during the frame, the count of the previous frame, and the per-frame
    // flag the first worm to look sets.
    static constexpr int32_t kChickensCounting = 5;
    static constexpr int32_t kChickensCounted = 6;
    static constexpr int32_t kWormLooked = 10;

    static bool IsValidSlot(int32_t slot) noexcept { return slot >= 0 && slot < kCount; }

    void Set(int32_t slot, Ostrel::ref_ptr<KXObjects::CUserData> value);
    // An empty or dead slot first gets a new empty value, which it keeps and returns.
    Ostrel::ref_ptr<KXObjects::CUserData> Get(int32_t slot);
    // The slot's value, or null, without filling the slot.
    KXObjects::CUserData* Peek(int32_t slot) const noexcept;
    // Stores the four bytes as a kind-2 value in the slot's value, made first when the slot is
    // empty or dead.
    void SetValue(int32_t slot, int32_t value);
    // The per-frame rules: the chickens counted move to the previous frame's count, counting starts
    // again at 0, and the worms' flag is cleared.
    void UpdateFrame();
    void Clear();

private:
    static bool CheckSlot(int32_t slot);

    std::array<Ostrel::ref_ptr<KXObjects::CUserData>, kCount> m_slots;
};
