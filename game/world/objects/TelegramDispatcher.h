#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/objects/Telegram.h"

class CKXLevel;

namespace KXObjects {

class IGameObject;

// The level's post office. Telegrams wait in posting order (not sorted by due time) and every level
// step delivers those that are due; a negative delay delivers inside the posting call. Handlers may
// post again while a delivery runs: immediate telegrams nest, others join the back of the queue and
// may still be delivered in the same pass.
class CTelegramDispatcher {
public:
    // Seconds past the level's time that a flush still counts as due.
    static constexpr float kFlushHorizon = 60000.0f;

    explicit CTelegramDispatcher(CKXLevel* level);
    // Flushes what is left.
    virtual ~CTelegramDispatcher();
    CTelegramDispatcher(const CTelegramDispatcher&) = delete;
    CTelegramDispatcher& operator=(const CTelegramDispatcher&) = delete;

    // Takes the telegram over. Once the dispatcher has stopped accepting it is dropped unseen.
    void Post(Ostrel::ref_ptr<CTelegram> telegram);
    // One delivery pass: every telegram due by `now`, in posting order, carrying `step`.
    void Update(float now, float step);
    // Hands the telegram to the receiver, or to every object of the level but the sender when the
    // telegram was addressed to nobody. A receiver that has died, or a telegram addressed to an
    // object that was dead already, is dropped with a warning. Answers the OR of the handlers.
    bool Deliver(IGameObject* receiver, CTelegram& telegram);
    // Stops accepting for good and delivers everything queued.
    void Flush();

    bool IsAccepting() const noexcept { return m_accepting; }
    size_t GetQueuedCount() const noexcept { return m_queue.size() - m_emptySlots; }

private:
    bool Broadcast(CTelegram& telegram);
    float GetLevelTime() const;

    // In posting order; a slot is null from its telegram's delivery to the end of the pass.
    std::vector<Ostrel::ref_ptr<CTelegram>> m_queue;
    CKXLevel* m_level;
    bool m_accepting = true;
    int m_passDepth = 0;
    size_t m_emptySlots = 0;
};

// Builds a telegram and posts it; every way of sending ends here.
void DispatchTelegram(CTelegramDispatcher& dispatcher, IGameObject* sender, IGameObject* receiver, int32_t id,
                      Ostrel::ref_ptr<CUserData> payload, float delay);

} // namespace KXObjects
