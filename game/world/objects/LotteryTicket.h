#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

class CKXLevel;

namespace Ostrel {
class CArchive;
class CXMLNode;
}

namespace Ostrel::Graphics {
class CSprite;
}

namespace KXObjects {

// A lottery ticket that a customer brings: its own state (0 idle, 1 the lottery runs, 4 finished),
// the unit it was handed to, a wait-for-desktop flag and an optional picture of its own.
// Stand-in: the lottery tickets complete this with their definition, reels, texts and outcomes.
class CLotteryTicket : public Ostrel::CReferenced, public Ostrel::CRefCounter<CLotteryTicket> {
public:
    enum EState : int32_t { STATE_IDLE = 0, STATE_RUNNING = 1, STATE_ANSWERED = 3, STATE_DONE = 4 };

    explicit CLotteryTicket(CKXLevel* level = nullptr);
    ~CLotteryTicket() override;

    // The ticket can be played now: no modal dialog, counter or block is on the game desktop's
    // menu states, and when it waits for the desktop the desktop allows a script dialog.
    bool IsReady() const;
    // A finished ticket is reset first; an idle or finished one starts.
    void Activate();
    // No owner, idle.
    void Reset();

    void SetOwner(IGameObject* owner) { m_owner = owner; }
    Ostrel::ref_ptr<IGameObject> GetOwner() const { return Ostrel::ref_ptr<IGameObject>(m_owner.get()); }
    int32_t GetState() const noexcept { return m_state; }
    void SetState(int32_t state) noexcept { m_state = state; }
    bool IsWaitingForDesktop() const noexcept { return m_waitForDesktop; }
    void SetWaitingForDesktop(bool wait) noexcept { m_waitForDesktop = wait; }
    Ostrel::Graphics::CSprite* GetSprite() const noexcept { return m_sprite; }
    int32_t GetFrame() const noexcept { return m_frame; }
    void SetPicture(Ostrel::Graphics::CSprite* sprite, int32_t frame) noexcept
    {
        m_sprite = sprite;
        m_frame = frame;
    }
    // The ticket's number within this run, by which saves refer to it.
    int32_t GetSerial() const noexcept { return m_serial; }
    CKXLevel* GetLevel() const noexcept { return m_level; }

    // The live ticket of that number, or null.
    static Ostrel::ref_ptr<CLotteryTicket> FindBySerial(int32_t serial);

    // --- What the level script's ticket commands use
    // Reads the ticket's definition from the command's element: the outcome lists "default", "yes"
    // and "no" (one of each at most) and the attribute "picture". Any other child is the script
    // error "ticket: ERROR: Child is not recognized!". The content key follows from what was read.
    // Stand-in: the lottery tickets complete this with the outcomes' own reading, the reels and
    // the ticket's command block.
    void ReadDefinition(const Ostrel::CXMLNode& element);
    // The same for two tickets whose lists, answer flag and picture are alike.
    uint32_t GetContentKey() const noexcept { return m_contentKey; }
    bool HasAnswers() const noexcept { return m_hasAnswers; }
    // Each frame while a script command holds the ticket.
    // Stand-in: the lottery tickets complete this with the reels and the lottery dialog.
    void Update(float dt);
    // Frees what the definition made when the command lets the ticket go.
    void Teardown();
    bool IsCustomerTicket() const noexcept { return m_customerTicket; }
    void SetCustomerTicket(bool customer) noexcept { m_customerTicket = customer; }

private:
    CKXLevel* m_level;
    int32_t m_state = STATE_IDLE;
    Ostrel::weak_ref_ptr<IGameObject> m_owner;
    bool m_waitForDesktop = false;
    Ostrel::Graphics::CSprite* m_sprite = nullptr;
    int32_t m_frame = 0;
    int32_t m_serial = 0;
    // The three outcome lists as read, in the order default, yes, no.
    std::vector<std::string> m_lists{3};
    std::string m_picture;
    bool m_hasAnswers = false;
    bool m_customerTicket = false;
    uint32_t m_contentKey = 0;
};

// The level's tickets by content key, so that script commands describing the same ticket share it.
// Stand-in: the lottery tickets make this the level object TICKET_MANAGER with its save record.
class CLotteryTicketManager {
public:
    // A ticket read from the element; when one with the same content key is kept already, that one
    // instead. A level of null makes a ticket that is not kept (a script read without a level).
    Ostrel::ref_ptr<CLotteryTicket> CreateTicket(const Ostrel::CXMLNode& element, CKXLevel* level);
    size_t GetTicketCount() const noexcept { return m_tickets.size(); }

private:
    std::vector<Ostrel::ref_ptr<CLotteryTicket>> m_tickets;
};

// A ticket reference in a save record, as the level's ticket manager keeps it: chunk 0xCA56 with a
// valid flag and the ticket's number. Reading answers the live ticket of that number, else null.
// Stand-in: the lottery-ticket manager completes this with the ticket's own data and its list.
constexpr int32_t kTicketReferenceChunkId = 0xCA56;
Ostrel::ref_ptr<CLotteryTicket> SerializeTicketRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CLotteryTicket> ticket);

} // namespace KXObjects
