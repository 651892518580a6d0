#pragma once

#include <array>
#include <cstdint>

#include "game/world/units/KXBaseUnit.h"
#include "game/world/units/TimedStates.h"

// A villager's needs, each kept within 0..1.
namespace EUnitNeed {
enum EUnitNeed : int32_t { HEALTH = 0, HUNGRY = 1, TIRED = 2, FUN = 3, THIRST = 4, COUNT = 5 };
}

// A villager: a game object of kind 1 (or 3 for a customer) with its needs and the need values
// shown, which follow the needs at a limited rate.
// Stand-in: the villagers complete this with patterns, walking, skills, looks and the save record.
class CKXUnit : public KXObjects::CKXBaseUnit, public CTimedStates {
public:
    static constexpr int32_t kTimedStateCount = 4;

    explicit CKXUnit(CKXLevel* level = nullptr, bool customer = false);

    float GetNeed(int32_t need) const noexcept { return ValidNeed(need) ? m_needs[static_cast<size_t>(need)] : 0.0f; }
    // Adds the amount to one need, kept within 0..1.
    void ChangeNeed(int32_t need, float amount) noexcept;
    float GetShownNeed(int32_t need) const noexcept
    {
        return ValidNeed(need) ? m_shownNeeds[static_cast<size_t>(need)] : 0.0f;
    }
    void SetShownNeed(int32_t need, float value) noexcept
    {
        if (ValidNeed(need)) {
            m_shownNeeds[static_cast<size_t>(need)] = value;
        }
    }

private:
    static bool ValidNeed(int32_t need) noexcept { return need >= 0 && need < EUnitNeed::COUNT; }

    std::array<float, EUnitNeed::COUNT> m_needs{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, EUnitNeed::COUNT> m_shownNeeds{1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};
