#pragma once

#include <cstdint>

#include "game/world/behaviour/Command.h"

namespace KXCommands {

// A worm at the food storage eats one unit after another: a stored food drawn by taste, its
// eating time, then one unit taken out of the village's stock and shown as a sign at the storage
// building. It ends when the stock offers nothing edible. Its choice and timers are not saved.
class WormEatCmd : public CBaseComand {
public:
    static constexpr int32_t kTasteBonus = 10;
    static constexpr float kSecondsPerHunger = 5.0f;
    static constexpr float kBaseSeconds = 2.0f;

    WormEatCmd() : CBaseComand(0.0f) {}

    bool Update(float dt, float t) override;

    int32_t GetFood() const noexcept { return m_food; }
    float GetTimer() const noexcept { return m_timer; }
    float GetEatingTime() const noexcept { return m_eatingTime; }
    bool IsStarted() const noexcept { return m_started; }
    bool IsDone() const noexcept { return m_done; }

    // The eating time of a food with that hunger value.
    static float EatingTimeOf(float hunger) noexcept { return hunger * kSecondsPerHunger + kBaseSeconds; }

private:
    int32_t m_food = -1;
    float m_timer = 0.0f;
    float m_eatingTime = 0.0f;
    bool m_started = false;
    bool m_done = false;
};

} // namespace KXCommands
