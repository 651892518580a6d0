#include "game/world/objects/Telegram.h"

namespace KXObjects {

namespace {

// A counted reference to a live object only: taking one to a dead object would bring it back.
Ostrel::ref_ptr<IGameObject> LiveReference(IGameObject* object)
{
    if (object == nullptr || object->GetRefCount() <= 0) {
        return nullptr;
    }
    return object;
}

} // namespace

CTelegram::CTelegram(IGameObject* sender, IGameObject* receiver, int32_t id, Ostrel::ref_ptr<CUserData> payload,
                     float delay)
    : m_delayOrDue(delay), m_payload(std::move(payload)), m_id(id), m_sender(LiveReference(sender))
{
    SetReceiver(receiver);
}

void CTelegram::CopyFrom(const CTelegram& source)
{
    m_delayOrDue = source.m_delayOrDue;
    m_sender = source.m_sender;
    m_receiver = source.m_receiver;
    m_addressed = source.m_addressed;
    m_id = source.m_id;
    m_payload = source.m_payload;
}

void CTelegram::SetReceiver(IGameObject* receiver)
{
    m_addressed = receiver != nullptr;
    m_receiver = LiveReference(receiver);
}

} // namespace KXObjects
