#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/foundation/RefCounted.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/world/objects/GameObject.h"

class CKXLevel;

namespace KXObjects {

class CTelegram;

// The level's subscription hub. An object that wants to hear about another subscribes to it here;
// a telegram sent to the hub with that other object as sender then reaches every subscriber, in
// the order they subscribed. A subscription that has forwarded nothing for a while, or whose
// objects are being removed, lapses at the hub's update.
class CTelegramListner : public IGameObject {
public:
    // Seconds without a forward after which a subscription lapses.
    static constexpr float kExpiry = 210.0f;

    CTelegramListner();
    explicit CTelegramListner(CKXLevel* level);
    ~CTelegramListner() override;

    // Subscribes `listener` to `sender`; a pair subscribed again counts up. Objects that have died
    // cannot subscribe or be subscribed to.
    void AddListener(IGameObject* listener, IGameObject* sender);
    // Counts the pair down and drops it at 0. With no sender, or one that has died, every
    // subscription of the listener goes.
    void RemoveListener(IGameObject* listener, IGameObject* sender);

    // Forwards the telegram to the subscribers of its sender; always handled.
    bool HandleTelegram(CTelegram* telegram) override;
    // Ages the subscriptions and drops those that lapsed.
    void Update(float dt, float time) override;
    // No villager can use the hub.
    bool UseByUnit(Ostrel::ref_ptr<IGameObject> unit, int32_t x, int32_t y) override;
    // Drops every subscription first.
    void Shutdown() override;
    // The object record, then chunk 0x0123 with the subscriptions (age, count, listener, sender).
    // Reading subscribes every pair whose objects both came back, keeping the larger count.
    void Serialize(Ostrel::CArchive& archive) override;
    static constexpr int32_t kSubscriptionsChunkId = 0x0123;

    struct SSubscription {
        int32_t count;
        float age;
        Ostrel::ref_ptr<IGameObject> sender;
        Ostrel::ref_ptr<IGameObject> listener;
    };
    const std::vector<SSubscription>& GetSubscriptions() const noexcept { return m_subscriptions; }

private:
    SSubscription* Find(const IGameObject* listener, const IGameObject* sender);

    std::vector<SSubscription> m_subscriptions;
};

// The telegram classes that the level creates by name.
std::span<const Ostrel::Reflection::SStartupRegistration> GetTelegramTypeRegistrations();

} // namespace KXObjects
