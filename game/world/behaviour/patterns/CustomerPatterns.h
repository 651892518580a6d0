#pragma once

#include <cstdint>

#include "game/world/behaviour/Pattern.h"

class CKXLevel;

namespace KXObjects {
class IGameObject;
}

namespace KXPatterns {

// Leaves the map through the market exit; the removal the customer asks itself for ends it.
class CustomerGoAway : public CBasePattern {
public:
    // Long enough to outlast the removal, which arrives at the dispatcher's next update.
    static constexpr float kRemovalWaitSeconds = 1000.0f;

    CustomerGoAway();

    void Start() override;
};

// Takes the customer's place at the market, waits to be served, buys and steps away. Without an
// answer from the market within a minute the pattern is blocked for a while and dropped.
class CustomerGoShopping : public CBasePattern {
public:
    static constexpr float kAnswerSeconds = 60.0f;
    static constexpr float kNoPlaceBlockSeconds = 15.0f;

    CustomerGoShopping();

    void Start() override;
};

// A stroll to the market walk; the normal walking speed is set again when it stops.
class CustomerWander : public CBasePattern {
public:
    CustomerWander();

    void Start() override;
    void Stop() override;
};

// Strolls up and down the market walk for ever at the strolling speed, showing the lottery ticket
// (when the customer holds one) a little after each round starts.
class CusomerTicketTaskWalk : public CustomerWander {
public:
    static constexpr float kTicketDelaySeconds = 3.0f;

    CusomerTicketTaskWalk();

    void Start() override;
};

// Changes clothes in the cloakroom, pays for it and steps aside for a moment.
class CustomerReDressUp : public CBasePattern {
public:
    static constexpr float kSecondsInside = 5.0f;
    static constexpr int32_t kPrice = 25;
    static constexpr float kStaySeconds = 1.5f;

    CustomerReDressUp();

    void Start() override;
};

// How long a customer's wish from a stroll shows, and how long the bench wish is then kept from
// every customer.
inline constexpr float kCustomerWishSeconds = 10.0f;
inline constexpr float kBenchWishPauseSeconds = 120.0f;
// The level's own timed state that spaces the bench wishes.
inline constexpr int32_t kBenchWishTimer = 1;

// The registry's factories of the customer patterns.
CBasePattern* CreateCustomerGoAwayPattern(CKXLevel* level);
CBasePattern* CreateCustomerGoShoppingPattern(CKXLevel* level);
CBasePattern* CreateCustomerWanderPattern(CKXLevel* level);
CBasePattern* CreateCustomerTicketWalkPattern(CKXLevel* level);
// None unless the cloakroom stands, lives and is active.
CBasePattern* CreateCustomerReDressUp(CKXLevel* level);
// Coffee when the machine gives it, else a stroll with the coffee wish.
CBasePattern* CreateCustomerCoffeeOrWander(CKXLevel* level);
// A stroll with the wish shown over the registry's current unit; the bench wish is shown at most
// once per pause for all customers together.
CBasePattern* CreateCustomerWanderWithWish(CKXLevel* level, int32_t wish);
// The same for a known unit; the factories that nest read the current unit first.
CBasePattern* CreateCustomerWanderWithWish(CKXLevel* level, KXObjects::IGameObject* unit, int32_t wish);

} // namespace KXPatterns
