#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/GameTimer.h"
#include "engine/foundation/RefCounted.h"
#include "game/world/objects/CustomerUnit.h"
#include "game/world/objects/GameObject.h"

namespace KXObjects {

// The level's customers: when they arrive and of which type, which pattern an idle one gets next,
// who complains about trash, how many show a ticket (the level's value slot 9, which the ticket
// panel reads), and their list in the save.
class CCustomerManager : public IGameObject {
public:
    static constexpr int32_t kSaveChunkId = 0x0C23;
    static constexpr int32_t kTicketCountSlot = 9;
    static constexpr int32_t kCustomerCategory = 12;
    static constexpr float kArrivalX = 3172.0f;
    static constexpr float kArrivalY = 2148.0f;
    static constexpr float kMinimumCountdown = 2.0f;
    static constexpr float kShortenedCountdown = 1.5f;
    static constexpr float kComplaintSeconds = 15.0f;
    static constexpr float kNoTrashPeriod = 18000.0f;
    // Patterns a customer may complain from: shopping, wandering, resting on a bench.
    static constexpr int32_t kPatternWander = 120;
    static constexpr int32_t kPatternBenchSit = 124;

    CCustomerManager();
    ~CCustomerManager() override;

    // Draws the first arrival countdown.
    void Start() override;
    // Trash complaints, the sweep over the customers, slot 9, and arrivals.
    void Update(float dt, float time) override;
    void Serialize(Ostrel::CArchive& archive) override;

    // A customer of the type, registered with the level, outside the map on its way to shop.
    Ostrel::ref_ptr<CCustomerUnit> CreateCustomer(int32_t type);
    // A type by the weights of the table in force, or -1 when no weight is positive.
    int32_t PickCustomerType() const;
    // A random value in the define's interval, at least 2 seconds.
    void ResetSpawnCountdown();
    // The ticket panel's button of that index: the customer at that place among those showing a
    // ticket (the last when there are fewer) is asked for it.
    void SelectTicketCustomer(int32_t index);
    // The shopped customer nearest to the unit, other than the unit itself; null when none.
    Ostrel::ref_ptr<CCustomerUnit> FindNearestShoppedCustomer(const IGameObject* unit) const;

    // The complaint period for a trash count.
    static float ComplaintPeriod(int32_t trashCount) noexcept;

    const std::vector<Ostrel::ref_ptr<CCustomerUnit>>& GetCustomers() const noexcept { return m_customers; }
    float GetCountdown() const noexcept { return m_countdown; }
    void SetCountdown(float seconds) noexcept { m_countdown = seconds; }
    const Ostrel::CGameTimer& GetComplaintTimer() const noexcept { return m_complaintTimer; }

private:
    void UpdateComplaints(float dt);
    // The customers' count of shown tickets and of those on their way to shop.
    void Sweep(int32_t& tickets, int32_t& shoppers);
    void UpdateArrivals(float dt, int32_t shoppers);
    void SendLeastPatientAway();
    bool CanComplain(const CCustomerUnit& customer) const;

    int32_t m_reservedValue = 0;
    std::vector<float> m_reservedFloats{1.0f, 1.0f};
    float m_countdown = 0.0f;
    float m_lastIntervalMin = 0.0f;
    float m_lastIntervalMax = 0.0f;
    std::vector<Ostrel::ref_ptr<CCustomerUnit>> m_customers;
    Ostrel::CGameTimer m_complaintTimer;
    int32_t m_lastTrashCount = -1;
};

void RegisterCustomerManagerClass();

} // namespace KXObjects
