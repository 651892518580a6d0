#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/trash/LotteryTicket.h"
#include "game/world/units/KXUnit.h"

namespace KXObjects {

// A visitor from outside the village: a unit without a villager's personality, needs or name that
// brings money to the market, strolls about while its patience lasts and sometimes brings the
// player a lottery ticket. The customer manager creates it and hands it its patterns.
class CCustomerUnit : public CKXUnit {
public:
    static constexpr int32_t kSaveChunkId = 0x135B;

    enum ETicketState : int32_t {
        TICKET_NONE = 0,
        TICKET_GIVEN = 1,
        TICKET_SHOWN = 2,
        TICKET_ASKED = 3,
        TICKET_HANDED_OVER = 4,
        TICKET_STATE_COUNT = 5
    };

    // Patterns the customer is given by id.
    static constexpr int32_t kPatternGoAway = 118;
    static constexpr int32_t kPatternGoShopping = 119;
    static constexpr int32_t kPatternTicketWalk = 121;

    explicit CCustomerUnit(CKXLevel* level = nullptr);
    ~CCustomerUnit() override;

    void Init(CKXLevel* level, Ostrel::Graphics::PlaceFile::CPlaceObject* placeObject, int32_t id) override;
    bool IsActive() const override { return true; }
    void Update(float dt, float t) override;
    // 20 shows the ticket; 51 (shopping done) marks it shopped and goes on to the villager's.
    bool HandleTelegram(CTelegram* telegram) override;
    bool OnSelect() override { return false; }
    bool OnMouseOver(bool dragging) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;
    // Customers are not shown on the mini map.
    void AddToMiniMap(CMiniMapPainter& /*painter*/) override {}

    // The ticket in state 1 and shopped; the previous ticket is let go.
    void SetTicket(Ostrel::ref_ptr<CLotteryTicket> ticket);
    Ostrel::ref_ptr<CLotteryTicket> GetTicket() const { return m_ticket; }
    bool HasValidTicket() const noexcept { return m_ticket != nullptr && m_ticket->GetRefCount() > 0; }
    bool HasShownTicket() const noexcept { return HasValidTicket() && m_ticketWishId != 0; }
    // No ticket, or this customer handed it over and its lottery has finished.
    bool IsTicketDone() const;

    // The registry's pattern of the id, given at once with both flags.
    void GivePattern(int32_t id);
    // The id of the running or requested pattern; 0 when none.
    int32_t GetCurrentPatternId() const;

    // The bag a customer carries after spending the amount at the market.
    static int32_t BagForSpent(int32_t spent) noexcept;

    int32_t GetTicketState() const noexcept { return m_ticketState; }
    void SetTicketState(int32_t state) noexcept { m_ticketState = state; }
    int32_t GetTicketWishId() const noexcept { return m_ticketWishId; }
    int32_t GetMoneyAtArrival() const noexcept { return m_moneyAtArrival; }
    int32_t GetMoneyLeft() const noexcept { return m_moneyLeft; }
    void SetMoney(int32_t atArrival, int32_t left) noexcept
    {
        m_moneyAtArrival = atArrival;
        m_moneyLeft = left;
    }
    int32_t GetCustomerType() const noexcept { return m_customerType; }
    void SetCustomerType(int32_t type) noexcept { m_customerType = type; }
    float GetPatience() const noexcept { return m_patience; }
    void SetPatience(float seconds) noexcept { m_patience = seconds; }
    bool HasShopped() const noexcept { return m_shopped; }
    void SetShopped(bool shopped) noexcept { m_shopped = shopped; }

private:
    void HandOverTicket();
    void ShowTicket();

    int32_t m_ticketWishId = 0;
    int32_t m_moneyAtArrival = 0;
    int32_t m_moneyLeft = 0;
    std::vector<int32_t> m_reservedInts;
    int32_t m_customerType = 0;
    float m_patience = 0.0f;
    Ostrel::ref_ptr<CLotteryTicket> m_ticket;
    bool m_shopped = false;
    int32_t m_ticketState = TICKET_NONE;
};

void RegisterCustomerUnitClass();

} // namespace KXObjects
