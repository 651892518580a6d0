#pragma once

#include <cstdint>

#include "game/world/behaviour/Command.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXPatterns {

// Goes to the market and eats from the village's storage the food the villager chose (or one the
// storage picks), then steps aside and waits a moment.
class EatFoodFromStorage : public CBasePattern {
public:
    EatFoodFromStorage();

    // The chosen food is read and forgotten here, before the villager reaches the market.
    void Start() override;
};

// Buys portion after portion at the fast-food stand until full or out of money.
class EatFastFood : public CBasePattern {
public:
    // Ids 106 and 107 give the same pattern.
    explicit EatFastFood(int32_t patternId);

    void Start() override;

    // Pays for a portion, eats it at once and chews for a while before the next one. Only the
    // command base is saved: a loaded command starts over and buys a new portion.
    class EatFastFoodCmd : public KXCommands::CBaseComand {
    public:
        // The most of the hunger scale one portion fills.
        static constexpr float kMaxPortion = 0.4f;
        // Below this much hunger left the villager counts as full.
        static constexpr float kFullMargin = 0.01f;
        // How long the decision maker holds the pattern back after the money ran out.
        static constexpr float kNoMoneyBlockSeconds = 60.0f;

        EatFastFoodCmd() : CBaseComand(0.0f) {}

        void Start() override;
        bool Update(float dt, float t) override;
        void Stop() override;

        float GetWait() const noexcept { return m_wait; }
        float GetPortion() const noexcept { return m_portion; }

    private:
        // Chooses and pays for the next portion; false when the villager is full or cannot pay.
        bool BuyPortion();

        float m_wait = -1.0f;
        float m_portion = -1.0f;
    };
};

// The registry's factories: 105 always gives a pattern; 106 and 107 only while the fast-food stand
// is in the level and active, and a missing stand is named once in the log.
CBasePattern* CreateEatFoodFromStoragePattern(CKXLevel* level);
CBasePattern* CreateEatFastFoodPattern(CKXLevel* level);

} // namespace KXPatterns
