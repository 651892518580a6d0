#pragma once

#include <cstdint>
#include <utility>

#include "engine/foundation/RefCounted.h"
#include "game/world/behaviour/Command.h"

namespace KXObjects {
class CUserData;
class IGameObject;
} // namespace KXObjects

namespace KXCommands {

// Counts its time down from its start and runs while some is left.
class PauseCmd : public CBaseComand {
public:
    static constexpr int32_t kChunkId = 13904;

    explicit PauseCmd(float duration) : CBaseComand(0.0f), m_duration(duration) {}

    // Chunk 44800, then chunk 13904 with the time left.
    void Serialize(Ostrel::CArchive& archive) override;
    void Start() override;
    bool Update(float dt, float t) override;

    float GetTimeLeft() const noexcept { return m_timeLeft; }
    float GetDuration() const noexcept { return m_duration; }

private:
    float m_timeLeft = 0.0f;
    float m_duration;
};

// A pause in which the unit stands still: no activity, no route and no path asked for.
class WaitCmd : public PauseCmd {
public:
    explicit WaitCmd(float duration) : PauseCmd(duration) {}

    void Start() override;
    bool Update(float dt, float t) override;
};

// Posts a copy of its telegram when it starts and ends at its first update. The sender and the
// receiver are held weakly: a queued step keeps neither alive, and a receiver that has gone by the
// start sends nothing rather than a telegram to every object.
class SendTelegramCmd : public CBaseComand {
public:
    SendTelegramCmd(KXObjects::IGameObject* sender, KXObjects::IGameObject* receiver, int32_t id,
                    Ostrel::ref_ptr<KXObjects::CUserData> payload, float delay);
    // No sender.
    SendTelegramCmd(KXObjects::IGameObject* receiver, int32_t id, Ostrel::ref_ptr<KXObjects::CUserData> payload,
                    float delay)
        : SendTelegramCmd(nullptr, receiver, id, std::move(payload), delay)
    {
    }

    // Only chunk 44800: the owner pattern rebuilds the telegram, and a restored running step is
    // started again, so a telegram that was still queued when the game was saved (the dispatcher's
    // queue is not saved) reaches its receiver after loading.
    void Serialize(Ostrel::CArchive& archive) override;
    void Start() override;

    int32_t GetTelegramId() const noexcept { return m_id; }
    float GetDelay() const noexcept { return m_delay; }

private:
    Ostrel::weak_ref_ptr<KXObjects::IGameObject> m_sender;
    Ostrel::weak_ref_ptr<KXObjects::IGameObject> m_receiver;
    bool m_addressed;
    int32_t m_id;
    Ostrel::ref_ptr<KXObjects::CUserData> m_payload;
    float m_delay;
};

// Waits for a telegram of one id sent to every unit or to this one, or for its time-out, which
// runs from construction. The owner pattern's exit code tells which came first (1 received, 0
// timed out); the telegram's payload stays in the command's result box.
class WaitForTelegram : public CBaseComand {
public:
    WaitForTelegram(int32_t telegramId, float timeOut) : CBaseComand(0.0f), m_telegramId(telegramId), m_timeOut(timeOut)
    {
    }

    bool OnTelegram(KXObjects::CTelegram* telegram) override;
    // The time-out is not restarted: a restarted pattern builds the command anew.
    void Start() override {}
    bool Update(float dt, float t) override;
    void Stop() override {}

    bool HasReceived() const noexcept { return m_received; }
    float GetTimeOut() const noexcept { return m_timeOut; }

private:
    int32_t m_telegramId;
    float m_timeOut;
    bool m_received = false;
};

// Hands the unit another pattern by id; the new pattern replaces the current one (this one) when
// the telegram arrives.
class AssignPattern : public CBaseComand {
public:
    explicit AssignPattern(int32_t patternId) : CBaseComand(0.0f), m_patternId(patternId) {}

    void Start() override;

    int32_t GetPatternId() const noexcept { return m_patternId; }

private:
    int32_t m_patternId;
};

// Sets or clears one of the owner pattern's 32 trigger bits; the bit number wraps at 32.
class SetPatternTrigCmd : public CBaseComand {
public:
    SetPatternTrigCmd(int32_t bit, bool set) : CBaseComand(0.0f), m_bit(bit), m_set(set) {}

    void Start() override;

private:
    int32_t m_bit;
    bool m_set;
};

// Keeps the decision maker from starting the owner pattern's id again for a while.
class DisableCurrentPattern : public CBaseComand {
public:
    explicit DisableCurrentPattern(float seconds) : CBaseComand(0.0f), m_blockTime(seconds) {}

    void Start() override;

private:
    float m_blockTime;
};

// Makes the unit drop its current pattern: the owner pattern stays on this step until the
// telegram to the unit itself arrives.
class Abort : public CBaseComand {
public:
    Abort() : CBaseComand(0.0f) {}

    void Start() override;
    bool Update(float /*dt*/, float /*t*/) override { return true; }
};

} // namespace KXCommands
