#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/GameObject.h"

class CKXLevel;

namespace Ostrel {
class CArchive;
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

private:
    CKXLevel* m_level;
    int32_t m_state = STATE_IDLE;
    Ostrel::weak_ref_ptr<IGameObject> m_owner;
    bool m_waitForDesktop = false;
    Ostrel::Graphics::CSprite* m_sprite = nullptr;
    int32_t m_frame = 0;
    int32_t m_serial = 0;
};

// A ticket reference in a save record, as the level's ticket manager keeps it: chunk 0xCA56 with a
// valid flag and the ticket's number. Reading answers the live ticket of that number, else null.
// Stand-in: the lottery-ticket manager completes this with the ticket's own data and its list.
constexpr int32_t kTicketReferenceChunkId = 0xCA56;
Ostrel::ref_ptr<CLotteryTicket> SerializeTicketRef(Ostrel::CArchive& archive, Ostrel::ref_ptr<CLotteryTicket> ticket);

} // namespace KXObjects
