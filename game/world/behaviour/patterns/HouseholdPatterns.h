#pragma once

#include <cstdint>

#include "game/world/behaviour/Command.h"
#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXPatterns {

// A coffee at the coffee machine: paid from the village's money, it rests the villager and speeds
// it up for a while.
class DrinkCoffe : public CBasePattern {
public:
    DrinkCoffe();

    void Start() override;

    // Pays for the coffee and applies it; a customer is served free and only speeds up.
    class CoffeDrinkCmd : public KXCommands::CBaseComand {
    public:
        // How much rest a paid coffee gives.
        static constexpr float kTiredGain = 0.5f;

        CoffeDrinkCmd() : CBaseComand(0.0f) {}

        void Start() override;
    };
};

// Strolls to the river at half speed and watches it, gaining fun from the arrival to the end.
class WatchingOnRiver : public CBasePattern {
public:
    WatchingOnRiver();

    void Start() override;
    bool Update(float dt, float t) override;
    // Walking speed back to normal.
    void Stop() override;
};

// Four games and a tune at the game machine, each second of them fun and rest.
class PlayOnGameMachine : public CBasePattern {
public:
    explicit PlayOnGameMachine(float funRate);

    void Start() override;
    bool Update(float dt, float t) override;

    float GetFunRate() const noexcept { return m_funRate; }

private:
    float m_funRate;
};

// Fetches the palace's laundry, washes it at the water place and brings it back.
class LaunderWashingPtr : public CBasePattern {
public:
    LaunderWashingPtr();

    void Start() override;
    // The wash is dropped at once when the work is called off.
    void Stop() override;
};

// The registry's factories: coffee only while the machine is active; the game machine only while
// it is shown, else its id is blocked for two minutes. A missing machine is named once in the log.
CBasePattern* CreateDrinkCoffePattern(CKXLevel* level);
CBasePattern* CreateWatchRiverPattern(CKXLevel* level);
CBasePattern* CreatePlayOnGameMachinePattern(CKXLevel* level);
CBasePattern* CreateLaunderWashingPattern(CKXLevel* level);

} // namespace KXPatterns
