#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"
#include "game/world/trash/LotteryTicket.h"

namespace Ostrel {
class CArchive;
}

namespace KXObjects {

// The level object that holds the level's lottery tickets: one per content, so that script
// elements alike share a ticket and its state. It advances the tickets that wait, show or answer,
// and saves their progress, which a load puts back onto the tickets the script has built again.
class CLotteryTicketManager : public IGameObject {
public:
    static constexpr int32_t kTicketsChunkId = 0xCA55;
    static constexpr int32_t kTicketChunkId = 0x2345;
    static constexpr int32_t kReferenceChunkId = 0xCA56;
    static constexpr int32_t kPathKeyChunkId = 0x375C;

    CLotteryTicketManager();
    ~CLotteryTicketManager() override;

    // The ticket the command must use: a kept ticket of the same content, else this one, kept.
    Ostrel::ref_ptr<CLotteryTicket> AddTicket(const Ostrel::ref_ptr<CLotteryTicket>& ticket);
    const std::vector<Ostrel::ref_ptr<CLotteryTicket>>& GetTickets() const noexcept { return m_tickets; }

    void Update(float dt, float time) override;
    void Serialize(Ostrel::CArchive& archive) override;
    void OnShutdown() override;

    // Record 0xCA56 of a reference to a ticket: its id, its creator's place in the script and, the
    // first time in a save, the ticket's own record. Reading gives the ticket the script built for
    // it, or null; an error in the ticket's own record leaves that ticket as it was.
    Ostrel::ref_ptr<CLotteryTicket> SerializeTicketRef(Ostrel::CArchive& archive,
                                                       const Ostrel::ref_ptr<CLotteryTicket>& ticket);
    // A kept ticket of that id: the one whose creator sits at that place, else the nearest one.
    Ostrel::ref_ptr<CLotteryTicket> FindTicketForLoad(uint32_t id, const std::vector<int32_t>& pathKey);

private:
    std::vector<Ostrel::ref_ptr<CLotteryTicket>> m_tickets;
};

// The same through the level's manager; a level without one writes the ticket and reads nothing.
Ostrel::ref_ptr<CLotteryTicket> SerializeTicketRef(CKXLevel* level, Ostrel::CArchive& archive,
                                                   const Ostrel::ref_ptr<CLotteryTicket>& ticket);

void RegisterLotteryTicketManagerClass();

} // namespace KXObjects
