#include "game/world/objects/TelegramDispatcher.h"

#include <limits>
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
    // A delivered telegram leaves an empty slot, and the slots are closed up once the outermost
    // pass ends: one sweep per pass rather than a shift per telegram, and handlers that flush (the
    // level unloading) or post meanwhile find the queue whole.
    struct SPassDepth {
        explicit SPassDepth(CTelegramDispatcher& dispatcher) : owner(dispatcher) { ++owner.m_passDepth; }
        ~SPassDepth()
        {
            if (--owner.m_passDepth == 0 && owner.m_emptySlots > 0) {
                std::erase(owner.m_queue, nullptr);
                owner.m_emptySlots = 0;
            }
        }
        CTelegramDispatcher& owner;
    } depth(*this);

    // The length is read at every position: what handlers post joins this same pass.
    for (size_t position = 0; position < m_queue.size(); ++position) {
        const CTelegram* queued = m_queue[position].get();
        if (queued == nullptr || queued->GetDueTime() > now) {
            continue;
        }
        const Ostrel::ref_ptr<CTelegram> telegram = std::move(m_queue[position]);
        ++m_emptySlots;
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
    // Nothing new is taken from here on, so one pass delivers everything due within the horizon;
    // what lies beyond it is then delivered once, in queue order, rather than waited for.
    Update(GetLevelTime() + kFlushHorizon, 0.0f);
    Update(std::numeric_limits<float>::infinity(), 0.0f);
}

void DispatchTelegram(CTelegramDispatcher& dispatcher, IGameObject* sender, IGameObject* receiver, int32_t id,
                      Ostrel::ref_ptr<CUserData> payload, float delay)
{
    dispatcher.Post(Ostrel::ref_ptr<CTelegram>(new CTelegram(sender, receiver, id, std::move(payload), delay)));
}

} // namespace KXObjects
