#pragma once

// Stand-in: the telegrams (payloads, the telegram record, the dispatcher and its sending
// operation) replace this file; it holds only what the object base and the level call.

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"

namespace KXObjects {

class CUserData : public Ostrel::CReferenced, public Ostrel::CRefCounter<CUserData> {};

class CTelegram {
public:
    CTelegram(IGameObject* sender, IGameObject* receiver, int32_t id, Ostrel::ref_ptr<CUserData> payload, float delay)
        : m_delay(delay), m_payload(std::move(payload)), m_id(id), m_sender(sender), m_receiver(receiver)
    {
    }
    int32_t GetId() const noexcept { return m_id; }
    float GetDelay() const noexcept { return m_delay; }
    Ostrel::ref_ptr<IGameObject> GetSender() const { return m_sender; }
    Ostrel::ref_ptr<IGameObject> GetReceiver() const { return m_receiver; }
    Ostrel::ref_ptr<CUserData> GetUserData() const { return m_payload; }

private:
    float m_delay;
    Ostrel::ref_ptr<CUserData> m_payload;
    int32_t m_id;
    Ostrel::ref_ptr<IGameObject> m_sender;
    Ostrel::ref_ptr<IGameObject> m_receiver;
};

inline int32_t TelegramIdOf(const CTelegram& telegram)
{
    return telegram.GetId();
}

class CTelegramDispatcher {
public:
    explicit CTelegramDispatcher(CKXLevel* level) noexcept : m_level(level) {}
    virtual ~CTelegramDispatcher() { Flush(); }

    void Post(std::unique_ptr<CTelegram> telegram)
    {
        if (!m_accepting) {
            return;
        }
        if (telegram->GetDelay() < 0.0f) {
            Deliver(telegram->GetReceiver().get(), *telegram);
            return;
        }
        m_queue.push_back(std::move(telegram));
    }

    void Flush()
    {
        m_accepting = false;
        while (!m_queue.empty()) {
            std::unique_ptr<CTelegram> telegram = std::move(m_queue.front());
            m_queue.pop_front();
            Deliver(telegram->GetReceiver().get(), *telegram);
        }
    }

private:
    void Deliver(IGameObject* receiver, CTelegram& telegram)
    {
        if (receiver != nullptr) {
            if (receiver->IsAlive()) {
                receiver->HandleTelegram(&telegram);
            }
            return;
        }
        std::vector<Ostrel::ref_ptr<IGameObject>> objects;
        m_level->CollectObjects(objects);
        const Ostrel::ref_ptr<IGameObject> sender = telegram.GetSender();
        for (const Ostrel::ref_ptr<IGameObject>& object : objects) {
            if (object != sender) {
                object->HandleTelegram(&telegram);
            }
        }
    }

    CKXLevel* m_level;
    bool m_accepting = true;
    std::deque<std::unique_ptr<CTelegram>> m_queue;
};

inline void DispatchTelegram(CTelegramDispatcher& dispatcher, IGameObject* sender, IGameObject* receiver, int32_t id,
                             Ostrel::ref_ptr<CUserData> payload, float delay)
{
    dispatcher.Post(std::make_unique<CTelegram>(sender, receiver, id, std::move(payload), delay));
}

} // namespace KXObjects
