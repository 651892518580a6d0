#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Command.h"

namespace KXObjects {
class IGameObject;
}

namespace KXCommands {

// Puts the item with the amount in the unit's hand and ends at once.
class CmdSetCarry : public CBaseComand {
public:
    CmdSetCarry(int32_t item, float amount) : CBaseComand(0.0f), m_item(item), m_amount(amount) {}

    void Start() override;

    int32_t GetItem() const noexcept { return m_item; }
    float GetAmount() const noexcept { return m_amount; }

protected:
    int32_t m_item;
    float m_amount;
};

// Takes the item up in a two-second work pose; nothing to take (amount 0 or less) ends it at once.
class PickUpCarry : public CmdSetCarry {
public:
    PickUpCarry(int32_t item, float amount) : CmdSetCarry(item, amount) {}

    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    float GetTimeLeft() const noexcept { return m_timeLeft; }

protected:
    float m_timeLeft = 0.0f;
};

// Picks up to the amount from an object's crop count; an empty count leaves the hand empty and
// tells the unit there was nothing to pick.
class PickupCropCmd : public PickUpCarry {
public:
    PickupCropCmd(KXObjects::IGameObject* cropObject, int32_t item, int32_t amount);

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    void Start() override;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_crop;
};

// Puts the carried thing down: the hand empties after one second, the step ends after two.
class PutCarryItem : public CBaseComand {
public:
    PutCarryItem() : CBaseComand(0.0f) {}

    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

private:
    float m_timeLeft = 0.0f;
    float m_elapsed = 0.0f;
};

// Delivers carried food to the level's food storage and ends at once. Only what the storage took
// is reported to the task manager and the storage building, and the hand empties only then.
class PutCarryToStorage : public CBaseComand {
public:
    PutCarryToStorage() : CBaseComand(0.0f) {}

    void Start() override;
};

// Takes food out of the storage after a short work pose; the owner's exit code says whether there
// was enough (1) or not (0).
class TakeFoodFromStorage : public CBaseComand {
public:
    static constexpr float kBlockSeconds = 60.0f;

    TakeFoodFromStorage(int32_t food, int32_t count, bool blockOnFailure)
        : CBaseComand(0.0f), m_food(food), m_count(count), m_block(blockOnFailure)
    {
    }

    void Start() override;
    bool Update(float dt, float t) override;

private:
    int32_t m_food;
    int32_t m_count;
    bool m_block;
};

// Eats portion after portion from the market trays (or cooks one from the storage by its receipt)
// until the unit is full or nothing is left.
class EatFoodInStorage : public CBaseComand {
public:
    static constexpr int32_t kStateChunkId = 64023;
    static constexpr float kBlockSeconds = 45.0f;

    // -1: the level chooses a food on offer.
    explicit EatFoodInStorage(int32_t food) : CBaseComand(0.0f), m_food(food) {}

    // Chunk 44800, then chunk 64023 with the time left and the food.
    void Serialize(Ostrel::CArchive& archive) override;
    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    int32_t GetFood() const noexcept { return m_food; }
    float GetTimeLeft() const noexcept { return m_timeLeft; }

private:
    // A food on offer, or -1 with the unit told there is none.
    void Choose();
    // False when there is nothing left to eat.
    bool EatPortion();

    int32_t m_food;
    float m_timeLeft = 0.0f;
};

// Answers in the result box whether the food storage can take one of what the unit carries.
class IsFreeSpaceInStorage : public CBaseComand {
public:
    IsFreeSpaceInStorage() : CBaseComand(0.0f) {}

    void Start() override;
};

// Drinks for four seconds, or on while the amount is not yet drunk.
class DrinkWaterCmd : public CBaseComand {
public:
    explicit DrinkWaterCmd(float amount) : CBaseComand(0.0f), m_amount(amount) {}

    void Start() override;
    bool Update(float dt, float t) override;
    void Stop() override;

    float GetAmount() const noexcept { return m_amount; }

private:
    float m_amount;
    int32_t m_soundKey = 0;
};

// The food whose carry item the item is, -1 for none (CARRY_NOTHING is never food).
int32_t FoodOfCarryItem(int32_t carryItem) noexcept;

} // namespace KXCommands
