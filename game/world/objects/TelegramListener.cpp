#include "game/world/objects/TelegramListener.h"

#include <algorithm>
#include <utility>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/ClassRegistration.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TelegramDispatcher.h"

namespace Ostrel::Reflection {

template <>
CTypeInfo** RegisterClass<KXObjects::CTelegramListner>()
{
    using T = KXObjects::CTelegramListner;
    CTypeInfo** type = InitClass<T>("KXObjects::CTelegramListner");
    RegisterBase<T, KXObjects::IGameObject>();
    AddDefaultConstructor<T>();
    return type;
}

} // namespace Ostrel::Reflection

namespace KXObjects {

namespace {

bool IsLiveObject(const IGameObject* object)
{
    return object != nullptr && object->GetRefCount() > 0;
}

} // namespace

CTelegramListner::CTelegramListner() : CTelegramListner(nullptr) {}

CTelegramListner::CTelegramListner(CKXLevel* level) : IGameObject(level)
{
    SetVisible(false);
    SetHoverAble(false);
}

CTelegramListner::~CTelegramListner()
{
    // Released outside the list: a subscriber that goes with its last reference may unsubscribe.
    std::vector<SSubscription> released = std::move(m_subscriptions);
    m_subscriptions.clear();
}

CTelegramListner::SSubscription* CTelegramListner::Find(const IGameObject* listener, const IGameObject* sender)
{
    const auto found = std::find_if(m_subscriptions.begin(), m_subscriptions.end(), [&](const SSubscription& entry) {
        return entry.listener == listener && entry.sender == sender;
    });
    return found != m_subscriptions.end() ? &*found : nullptr;
}

void CTelegramListner::AddListener(IGameObject* listener, IGameObject* sender)
{
    // A counted reference to a dead object would bring it back.
    if (!IsLiveObject(listener) || !IsLiveObject(sender)) {
        return;
    }
    if (SSubscription* entry = Find(listener, sender)) {
        ++entry->count;
        return;
    }
    m_subscriptions.push_back({1, 0.0f, sender, listener});
}

void CTelegramListner::RemoveListener(IGameObject* listener, IGameObject* sender)
{
    std::vector<SSubscription> released;
    if (IsLiveObject(sender)) {
        SSubscription* entry = Find(listener, sender);
        if (entry == nullptr || --entry->count >= 1) {
            return;
        }
        const auto position = m_subscriptions.begin() + (entry - m_subscriptions.data());
        released.push_back(std::move(*position));
        m_subscriptions.erase(position);
        return;
    }
    for (auto entry = m_subscriptions.begin(); entry != m_subscriptions.end();) {
        if (entry->listener == listener) {
            released.push_back(std::move(*entry));
            entry = m_subscriptions.erase(entry);
        } else {
            ++entry;
        }
    }
}

bool CTelegramListner::HandleTelegram(CTelegram* telegram)
{
    const Ostrel::ref_ptr<IGameObject> sender = telegram->GetSender();
    CKXLevel* level = GetLevel();
    if (!IsLiveObject(sender.get()) || level == nullptr) {
        return true;
    }
    // Handlers subscribe and unsubscribe while the telegram goes round: the subscribers are taken
    // first, and each still gets it only while it is still subscribed.
    std::vector<Ostrel::ref_ptr<IGameObject>> listeners;
    for (const SSubscription& entry : m_subscriptions) {
        if (entry.sender == sender) {
            listeners.push_back(entry.listener);
        }
    }
    CTelegramDispatcher& dispatcher = level->GetTelegramDispatcher();
    for (const Ostrel::ref_ptr<IGameObject>& listener : listeners) {
        SSubscription* entry = Find(listener.get(), sender.get());
        if (entry == nullptr) {
            continue;
        }
        entry->age = 0.0f;
        telegram->SetReceiver(listener.get());
        dispatcher.Deliver(listener.get(), *telegram);
    }
    return true;
}

void CTelegramListner::Update(float dt, float time)
{
    IGameObject::Update(dt, time);
    std::vector<SSubscription> released;
    for (auto entry = m_subscriptions.begin(); entry != m_subscriptions.end();) {
        entry->age += dt;
        if (entry->age > kExpiry || entry->listener->IsPendingRemoval() || entry->sender->IsPendingRemoval()) {
            released.push_back(std::move(*entry));
            entry = m_subscriptions.erase(entry);
        } else {
            ++entry;
        }
    }
}

bool CTelegramListner::UseByUnit(Ostrel::ref_ptr<IGameObject> unit, int32_t /*x*/, int32_t /*y*/)
{
    unit.reset();
    return false;
}

void CTelegramListner::Serialize(Ostrel::CArchive& archive)
{
    IGameObject::Serialize(archive);
    CKXLevel* level = GetLevel();
    if (level == nullptr) {
        Ostrel::ThrowException("CTelegramListner: Serialize Error!");
    }
    Ostrel::CFileChunkEx chunk(archive, kSubscriptionsChunkId, 0);
    if (archive.IsWriting()) {
        // A copy: writing an object's record must not reach into the list being walked.
        const std::vector<SSubscription> subscriptions = m_subscriptions;
        archive.SerializeIntValue(static_cast<int32_t>(subscriptions.size()));
        for (SSubscription entry : subscriptions) {
            archive.Write(&entry.age, 4);
            archive.SerializeInt(entry.count);
            level->SerializeObjectPtr(archive, entry.listener);
            level->SerializeObjectPtr(archive, entry.sender);
        }
        return;
    }
    if (chunk.GetStart() < 0) {
        Ostrel::ThrowShortRead(Ostrel::CFileChunk::HEADER_SIZE, archive.GetBytesLeft());
    }
    // Age, count and two references of at least a chunk header and a flag each.
    constexpr int64_t kEntryBytes = 4 + 4 + 2 * (Ostrel::CFileChunk::HEADER_SIZE + 1);
    const int32_t count = archive.ReadInt32();
    if (count < 0 || int64_t{count} * kEntryBytes > chunk.GetEnd() - archive.Tell()) {
        Ostrel::ThrowException("CTelegramListner: Serialize Error!");
    }
    for (int32_t index = 0; index < count; ++index) {
        const float age = archive.ReadFloat();
        const int32_t saved = archive.ReadInt32();
        const Ostrel::ref_ptr<IGameObject> listener = level->SerializeObjectPtr(archive, nullptr);
        const Ostrel::ref_ptr<IGameObject> sender = level->SerializeObjectPtr(archive, nullptr);
        if (listener == nullptr || sender == nullptr || !(listener->GetRefCount() > 0) ||
            !(sender->GetRefCount() > 0)) {
            continue;
        }
        AddListener(listener.get(), sender.get());
        if (SSubscription* entry = Find(listener.get(), sender.get())) {
            entry->age = age;
            entry->count = std::max(entry->count, saved);
        }
    }
    chunk.Check();
}

void CTelegramListner::Shutdown()
{
    std::vector<SSubscription> released = std::move(m_subscriptions);
    m_subscriptions.clear();
    released.clear();
    IGameObject::Shutdown();
}

std::span<const Ostrel::Reflection::SStartupRegistration> GetTelegramTypeRegistrations()
{
    static const Ostrel::Reflection::SStartupRegistration kRegistrations[] = {
        {"KXObjects::CTelegramListner", &Ostrel::Reflection::RegisterClassRoutine<CTelegramListner>},
    };
    return kRegistrations;
}

} // namespace KXObjects
