#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Command.h"

namespace KXObjects {
class CUserData;
class IGameObject;
} // namespace KXObjects

namespace KXCommands {

// Raises or clears a level event flag, plainly or for a time.
class SetLevelTrigger : public CBaseComand {
public:
    SetLevelTrigger(int32_t eventId, uint8_t value, float seconds)
        : CBaseComand(0.0f), m_event(eventId), m_value(value), m_seconds(seconds)
    {
    }

    void Start() override;

private:
    int32_t m_event;
    uint8_t m_value;
    float m_seconds;
};

// Shows a menu state once no modal state is open, and with wait set runs while it stays shown (or
// for its time). Without a game desktop nothing is shown and the step ends.
class SetMenuStateCmd : public CBaseComand {
public:
    SetMenuStateCmd(int32_t state, bool wait) : CBaseComand(0.0f), m_state(state), m_wait(wait) {}

    void Start() override { CBaseComand::Start(); }
    bool Update(float dt, float t) override;
    void Stop() override {}

    void SetTime(float seconds) noexcept { m_time = seconds; }
    void SetWaitForClock(bool wait) noexcept { m_waitForClock = wait; }
    bool IsApplied() const noexcept { return m_applied; }

private:
    int32_t m_state;
    bool m_wait;
    bool m_applied = false;
    float m_time = -1.0f;
    bool m_waitForClock = false;
};

// Stores a value in one of the level's value slots.
class SetCustomVarCmd : public CBaseComand {
public:
    SetCustomVarCmd(int32_t slot, Ostrel::ref_ptr<KXObjects::CUserData> value);

    void Start() override;

private:
    int32_t m_slot;
    Ostrel::ref_ptr<KXObjects::CUserData> m_value;
};

class AddMoneyCmd : public CBaseComand {
public:
    AddMoneyCmd(int32_t amount, bool show) : CBaseComand(0.0f), m_amount(amount), m_show(show) {}

    void Start() override;

private:
    int32_t m_amount;
    bool m_show;
};

// One cleaning step off the object's dirt counter.
class RemoveOneTrashDirt : public CBaseComand {
public:
    explicit RemoveOneTrashDirt(KXObjects::IGameObject* object);

    void Start() override;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
};

// One extinguishing step off the object's fire; the last one tells the level's listener.
class FireDownCmd : public CBaseComand {
public:
    explicit FireDownCmd(KXObjects::IGameObject* object);

    void CollectUsedObjects(std::vector<int32_t>& ids) override;
    void Start() override;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
};

// Adds crops to the object's count, within its maximum.
class AddCropCmd : public CBaseComand {
public:
    AddCropCmd(KXObjects::IGameObject* object, int32_t count);

    void Start() override;

private:
    Ostrel::ref_ptr<KXObjects::IGameObject> m_object;
    int32_t m_count;
};

// A customer's new clothes: three fresh colour draws, hair, bag and clothes.
class CustomerDressUpCmd : public CBaseComand {
public:
    CustomerDressUpCmd() : CBaseComand(0.0f) {}

    void Start() override;
};

// A customer buys at the market with the money it has left and carries a bag by what it had spent
// before; with nothing bought it wishes for lower prices, or for goods when the trays are empty.
class CustomerMarketBuy : public CBaseComand {
public:
    static constexpr float kWishSeconds = 5.0f;

    CustomerMarketBuy() : CBaseComand(0.0f) {}

    void Start() override;

    // The wish the customer was given; -1 when none.
    int32_t GetWish() const noexcept { return m_wish; }

private:
    int32_t m_wish = -1;
};

// What one step takes off an amount of 1 done in `steps` steps: all of it for 0 or fewer steps.
float StepShare(int32_t steps) noexcept;

} // namespace KXCommands
