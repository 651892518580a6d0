// The subscription hub: forwarding in subscription order, counts, lapsing, subscribers that change
// the subscriptions while a telegram goes round, and objects that go away.
#include <gtest/gtest.h>

#include <vector>

#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "game/world/objects/TelegramListener.h"
#include "telegram_fixture.h"

namespace {

using KXObjects::CTelegram;
using KXObjects::CTelegramListner;
using Ostrel::ref_ptr;
using TelegramTest::CJournalObject;
using TelegramTest::CTelegramWorld;
using TelegramTest::SDelivery;

struct SHubWorld : CTelegramWorld {
    SHubWorld() : hub(new CTelegramListner(&level))
    {
        hub->Init(&level, nullptr, 224);
        level.AddObject(hub);
    }
    // A telegram to the hub from `sender`, at once.
    void Forward(KXObjects::IGameObject* sender, int32_t id) { Send(sender, hub.get(), id, -1.0f); }

    ref_ptr<CTelegramListner> hub;
};

TEST(TelegramListenerTest, SubscribersOfTheSenderGetTheTelegramOnceEachInSubscriptionOrder)
{
    SHubWorld world;
    const ref_ptr<CJournalObject> building = world.Add("building");
    const ref_ptr<CJournalObject> other = world.Add("other");
    const ref_ptr<CJournalObject> first = world.Add("first");
    const ref_ptr<CJournalObject> second = world.Add("second");
    world.hub->AddListener(first.get(), building.get());
    world.hub->AddListener(second.get(), other.get());
    world.hub->AddListener(second.get(), building.get());
    world.hub->AddListener(first.get(), building.get());
    ASSERT_EQ(world.hub->GetSubscriptions().size(), 3u);
    EXPECT_EQ(world.hub->GetSubscriptions()[0].count, 2);

    ref_ptr<KXObjects::IGameObject> lastReceiver;
    second->handler = [&](CTelegram& telegram) {
        lastReceiver = telegram.GetReceiver();
        return true;
    };
    world.Forward(building.get(), 9);
    EXPECT_EQ(world.journal,
              (std::vector<SDelivery>{{"first", 9, 0.0f, "building"}, {"second", 9, 0.0f, "building"}}));
    EXPECT_EQ(lastReceiver.get(), second.get());
    // The level's unload telegram reaches every object after this scope's locals are gone.
    second->handler = nullptr;

    // Counted twice, removed twice; the other pair stays.
    world.hub->RemoveListener(first.get(), building.get());
    world.hub->RemoveListener(first.get(), building.get());
    world.hub->RemoveListener(first.get(), building.get());
    EXPECT_EQ(world.hub->GetSubscriptions().size(), 2u);
    // Without a sender every subscription of the listener goes.
    world.hub->RemoveListener(second.get(), nullptr);
    EXPECT_TRUE(world.hub->GetSubscriptions().empty());

    // A telegram without a live sender is swallowed.
    world.journal.clear();
    world.hub->AddListener(first.get(), building.get());
    EXPECT_TRUE(world.hub->HandleTelegram(ref_ptr<CTelegram>(new CTelegram(nullptr, world.hub.get(), 9, nullptr, -1.0f)).get()));
    EXPECT_TRUE(world.journal.empty());
}

TEST(TelegramListenerTest, ASubscriberThatUnsubscribesItselfAndSubscribesAnotherGetsItButTheNewcomerDoesNot)
{
    SHubWorld world;
    const ref_ptr<CJournalObject> bed = world.Add("bed");
    const ref_ptr<CJournalObject> gardener = world.Add("gardener");
    const ref_ptr<CJournalObject> dropped = world.Add("dropped");
    const ref_ptr<CJournalObject> kept = world.Add("kept");
    const ref_ptr<CJournalObject> newcomer = world.Add("newcomer");
    world.hub->AddListener(gardener.get(), bed.get());
    world.hub->AddListener(dropped.get(), bed.get());
    world.hub->AddListener(kept.get(), bed.get());
    gardener->handler = [&](CTelegram&) {
        world.hub->RemoveListener(gardener.get(), bed.get());
        world.hub->RemoveListener(dropped.get(), bed.get());
        world.hub->AddListener(newcomer.get(), bed.get());
        for (int more = 0; more < 16; ++more) {
            world.hub->AddListener(world.Add("crowd").get(), bed.get());
        }
        return true;
    };

    world.Forward(bed.get(), 32);
    EXPECT_EQ(world.journal, (std::vector<SDelivery>{{"gardener", 32, 0.0f, "bed"}, {"kept", 32, 0.0f, "bed"}}));

    world.journal.clear();
    gardener->handler = nullptr;
    world.Forward(bed.get(), 32);
    ASSERT_GE(world.journal.size(), 2u);
    EXPECT_EQ(world.journal[0].receiver, "kept");
    EXPECT_EQ(world.journal[1].receiver, "newcomer");
}

TEST(TelegramListenerTest, SubscriptionsLapseAfter210SecondsWithoutAForwardOrWhenAnObjectIsRemoved)
{
    SHubWorld world;
    const ref_ptr<CJournalObject> sender = world.Add("sender");
    const ref_ptr<CJournalObject> quiet = world.Add("quiet");
    const ref_ptr<CJournalObject> busy = world.Add("busy");
    for (int times = 0; times < 3; ++times) {
        world.hub->AddListener(quiet.get(), world.hub.get());
    }
    world.hub->AddListener(busy.get(), sender.get());

    world.hub->Update(200.0f, 0.0f);
    world.Forward(sender.get(), 25);
    world.hub->Update(10.0f, 0.0f);
    EXPECT_EQ(world.hub->GetSubscriptions().size(), 2u);
    world.hub->Update(0.5f, 0.0f);
    ASSERT_EQ(world.hub->GetSubscriptions().size(), 1u);
    EXPECT_EQ(world.hub->GetSubscriptions()[0].listener.get(), busy.get());

    // A sender on its way out takes its subscriptions with it; the last reference then goes.
    Ostrel::weak_ref_ptr<CJournalObject> link;
    {
        ref_ptr<CJournalObject> leaving = world.Add("leaving");
        link = Ostrel::weak_ref_ptr<CJournalObject>(leaving);
        world.hub->AddListener(busy.get(), leaving.get());
        world.level.RemoveObject(leaving.get());
        leaving->SetPendingRemoval(true);
    }
    EXPECT_TRUE(link.IsAlive());
    world.hub->Update(0.1f, 0.0f);
    EXPECT_FALSE(link.IsAlive());
    EXPECT_EQ(world.hub->GetSubscriptions().size(), 1u);

    // An object that has died cannot subscribe, nor be subscribed to.
    ref_ptr<CJournalObject> dying(new CJournalObject(&world.level, "dying", world.journal));
    const Ostrel::weak_ref_ptr<CJournalObject> dyingLink(dying);
    CJournalObject* dead = dying.get();
    dying.reset();
    world.hub->AddListener(dead, sender.get());
    world.hub->AddListener(busy.get(), dead);
    world.hub->AddListener(nullptr, sender.get());
    world.hub->AddListener(busy.get(), nullptr);
    EXPECT_EQ(world.hub->GetSubscriptions().size(), 1u);
    EXPECT_FALSE(dyingLink.IsAlive());
    // Unsubscribing from an object that has died drops every subscription of the listener.
    world.hub->RemoveListener(busy.get(), dead);
    EXPECT_TRUE(world.hub->GetSubscriptions().empty());
    world.hub->AddListener(busy.get(), sender.get());

    world.hub->Shutdown();
    EXPECT_TRUE(world.hub->GetSubscriptions().empty());
}

TEST(TelegramListenerTest, TheHubRegistersByNameAndNoVillagerCanUseIt)
{
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    if (registry->FindType("KXObjects::IGameObject") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetObjectTypeRegistrations());
    }
    if (registry->FindType("KXObjects::CTelegramListner") == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetTelegramTypeRegistrations());
    }
    Ostrel::Reflection::CTypeInfo* type = registry->FindType("KXObjects::CTelegramListner");
    ASSERT_NE(type, nullptr);
    const ref_ptr<KXObjects::IGameObject> hub(type->CreateObject<KXObjects::IGameObject>());
    ASSERT_NE(dynamic_cast<CTelegramListner*>(hub.get()), nullptr);
    EXPECT_FALSE(hub->IsVisible());

    CTelegramWorld world;
    const ref_ptr<CJournalObject> villager = world.Add("villager");
    const int32_t references = villager->GetRefCount();
    EXPECT_FALSE(hub->UseByUnit(villager, 0, 0));
    EXPECT_EQ(villager->GetRefCount(), references);
}

} // namespace
