#pragma once

#include <array>

#include "engine/foundation/RefCounted.h"
#include "game/app/KXPart.h"
#include "game/app/ScreenSlot.h"

class CKXEngine;

// The engine's screen slots, one part or none in each, and the screen state with the one before
// it and whether a switch between them is still to be performed. What a switch does to the slots
// is the engine's business; this keeps the table and the bookkeeping.
class CScreenSlots {
public:
    // The state before the first request, and the state of a program that shows no screen.
    static constexpr int NO_STATE = -1;

    static bool IsSlot(int slot) noexcept { return slot >= 0 && slot < SCREEN_SLOT_COUNT; }

    // A new part of the slot's kind in the slot, from the factory table in use, made for `owner`;
    // null for a slot outside the table or a row without a factory.
    CKXPart* Create(int slot, CKXEngine* owner);
    // Slot operations: a slot outside the table, or an empty one, does nothing. A part hears of a
    // change of its flags only when the flag changes.
    void Destroy(int slot);
    void SetActive(int slot, bool active);
    void SetVisible(int slot, bool visible);
    // The part in the slot, not counted; null for an empty slot or one outside the table.
    CKXPart* Get(int slot) const noexcept { return IsSlot(slot) ? m_parts[slot].get() : nullptr; }
    CKXPart* Get(EScreenSlot slot) const noexcept { return Get(SlotIndex(slot)); }
    // The part in the slot, counted: held across calls that may change the slots.
    Ostrel::ref_ptr<CKXPart> Hold(int slot) const { return IsSlot(slot) ? m_parts[slot] : nullptr; }

    // The state becomes `state` and a switch is pending; false, and nothing changes, when it is
    // the current state.
    bool Request(int state) noexcept;
    // Back to the previous state when `state` is the current one and the previous one differs;
    // false otherwise.
    bool ReturnFrom(int state) noexcept;
    // The pending switch has been performed.
    void EndSwitch() noexcept { m_switchPending = false; }

    int GetState() const noexcept { return m_state; }
    int GetPreviousState() const noexcept { return m_previousState; }
    bool IsSwitchPending() const noexcept { return m_switchPending; }

private:
    std::array<Ostrel::ref_ptr<CKXPart>, SCREEN_SLOT_COUNT> m_parts;
    int m_state = NO_STATE;
    int m_previousState = NO_STATE;
    bool m_switchPending = false;
};
