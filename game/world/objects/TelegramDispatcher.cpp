#include "game/world/objects/TelegramDispatcher.h"

#include <vector>

#include "engine/foundation/Log.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"

namespace KXObjects {

CTelegramDispatcher::CTelegramDispatcher(CKXLevel* level) : m_level(level) {}

CTelegramDispatcher::~CTelegramDispatcher()
{
    Flush();
}

float CTelegramDispatcher::GetLevelTime() const
{
    return m_level != nullptr ? m_level->GetGameTime() : 0.0f;
}

void CTelegramDispatcher::Post(Ostrel::ref_ptr<CTelegram> telegram)
{
    if (telegram == nullptr || !m_accepting) {
        return;
    }
    if (telegram->GetDelay() < 0.0f) {
        Deliver(telegram->GetReceiver().get(), *telegram);
        return;
    }
    telegram->SetDueTime(GetLevelTime() + telegram->GetDelay());
    m_queue.push_back(std::move(telegram));
}

void CTelegramDispatcher::Update(float now, float step)
{
    // The length is read at every position: what handlers post joins this same pass.
    size_t position = 0;
    while (position < m_queue.size()) {
        if (m_queue[position]->GetDueTime() > now) {
            ++position;
            continue;
        }
        // Taken out before its handlers run: they may flush (the level unloading), and the queue
        // grows meanwhile. The next telegram then stands at this same position.
        const Ostrel::ref_ptr<CTelegram> telegram = std::move(m_queue[position]);
        m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(position));
        telegram->SetStep(step);
        const Ostrel::ref_ptr<IGameObject> receiver = telegram->GetReceiver();
        Deliver(receiver.get(), *telegram);
    }
}

bool CTelegramDispatcher::Deliver(IGameObject* receiver, CTelegram& telegram)
{
    if (receiver == nullptr && !telegram.IsAddressed()) {
        return Broadcast(telegram);
    }
    if (receiver == nullptr || receiver->GetRefCount() <= 0) {
        // Broadcasting instead would hand, say, a removal to every object of the level.
        Ostrel::LogError("WARNING: telegram %d: its receiver is gone; dropped", telegram.GetId());
        return false;
    }
    const Ostrel::ref_ptr<IGameObject> held(receiver);
    return held->HandleTelegram(&telegram);
}

bool CTelegramDispatcher::Broadcast(CTelegram& telegram)
{
    if (m_level == nullptr) {
        return false;
    }
    // A copy, so that handlers may add and remove objects meanwhile.
    std::vector<Ostrel::ref_ptr<IGameObject>> objects;
    m_level->CollectObjects(objects);
    const Ostrel::ref_ptr<IGameObject> sender = telegram.GetSender();
    bool handled = false;
    for (const Ostrel::ref_ptr<IGameObject>& object : objects) {
        if (object != sender.get()) {
            handled = object->HandleTelegram(&telegram) || handled;
        }
    }
    return handled;
}

void CTelegramDispatcher::Flush()
{
    m_accepting = false;
    // Passes as long as something within the horizon is left (handlers may queue more, which is
    // dropped from now on); whatever lies beyond it is delivered once, in queue order, at the end
    // rather than waited for.
    while (!m_queue.empty()) {
        const float horizon = GetLevelTime() + kFlushHorizon;
        const size_t before = m_queue.size();
        Update(horizon, 0.0f);
        if (m_queue.size() == before) {
            break;
        }
    }
    while (!m_queue.empty()) {
        const Ostrel::ref_ptr<CTelegram> telegram = std::move(m_queue.front());
        m_queue.pop_front();
        telegram->SetStep(0.0f);
        const Ostrel::ref_ptr<IGameObject> receiver = telegram->GetReceiver();
        Deliver(receiver.get(), *telegram);
    }
}

void DispatchTelegram(CTelegramDispatcher& dispatcher, IGameObject* sender, IGameObject* receiver, int32_t id,
                      Ostrel::ref_ptr<CUserData> payload, float delay)
{
    dispatcher.Post(Ostrel::ref_ptr<CTelegram>(new CTelegram(sender, receiver, id, std::move(payload), delay)));
}

} // namespace KXObjects
