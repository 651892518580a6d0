// The dispatcher: queued, immediate and broadcast delivery in posting order, telegrams posted by
// handlers, telegrams whose receiver has died, the accepting flag and the flush.
#include <gtest/gtest.h>

#include <vector>

#include "support/LogCapture.h"
#include "telegram_fixture.h"

namespace {

using KXObjects::CTelegram;
using Ostrel::ref_ptr;
using TelegramTest::CJournalObject;
using TelegramTest::CTelegramWorld;
using TelegramTest::SDelivery;

TEST(TelegramDispatcherTest, QueuedTelegramsGoWhenDueInPostingOrderWithTheStepLength)
{
    CTelegramWorld world;
    const ref_ptr<CJournalObject> a = world.Add("a");
    const ref_ptr<CJournalObject> b = world.Add("b");

    world.Send(a.get(), b.get(), 5, 5.0f);
    world.Send(a.get(), b.get(), 1, 1.0f);
    world.Send(a.get(), b.get(), 100, 0.0f);
    world.Send(a.get(), b.get(), 101, 0.0f);
    // A delay of 0 waits for the next pass.
    EXPECT_TRUE(world.journal.empty());

    world.Step(0.5f);
    EXPECT_EQ(world.journal, (std::vector<SDelivery>{{"b", 100, 0.5f, "a"}, {"b", 101, 0.5f, "a"}}));
    world.Step(0.5f);
    EXPECT_EQ(world.journal.back(), (SDelivery{"b", 1, 0.5f, "a"}));
    world.Step(3.0f);
    EXPECT_EQ(world.journal.size(), 3u);
    world.Step(1.0f);
    EXPECT_EQ(world.journal.back(), (SDelivery{"b", 5, 1.0f, "a"}));
    EXPECT_EQ(world.Dispatcher().GetQueuedCount(), 0u);

    // Both due in one pass: the one posted first goes first, whatever the due times.
    world.journal.clear();
    world.Send(a.get(), b.get(), 5, 5.0f);
    world.Send(a.get(), b.get(), 1, 1.0f);
    world.Step(10.0f);
    EXPECT_EQ(world.journal, (std::vector<SDelivery>{{"b", 5, 10.0f, "a"}, {"b", 1, 10.0f, "a"}}));
}

TEST(TelegramDispatcherTest, HandlersPostImmediateTelegramsThatNestAndQueuedOnesThatJoinThePass)
{
    CTelegramWorld world;
    const ref_ptr<CJournalObject> a = world.Add("a");
    const ref_ptr<CJournalObject> b = world.Add("b");
    const ref_ptr<CJournalObject> c = world.Add("c");
    b->handler = [&](CTelegram& telegram) {
        if (telegram.GetId() == 1) {
            world.Send(b.get(), c.get(), 2, 0.0f);
            world.Send(b.get(), c.get(), 3, -1.0f);
            world.journal.push_back({"b returns", 0, 0.0f, ""});
        }
        return true;
    };

    world.Send(a.get(), b.get(), 1, 0.0f);
    world.Step(0.1f);
    EXPECT_EQ(world.journal, (std::vector<SDelivery>{{"b", 1, 0.1f, "a"},
                                                      {"c", 3, 0.0f, "b"},
                                                      {"b returns", 0, 0.0f, ""},
                                                      {"c", 2, 0.1f, "b"}}));

    // An immediate telegram posted outside a pass goes inside the posting call, with step 0.
    world.journal.clear();
    world.Send(a.get(), c.get(), 4, -1.0f);
    EXPECT_EQ(world.journal, (std::vector<SDelivery>{{"c", 4, 0.0f, "a"}}));
}

TEST(TelegramDispatcherTest, ABroadcastReachesEveryObjectButItsSenderOverACopyOfTheRegistry)
{
    CTelegramWorld world;
    const ref_ptr<CJournalObject> a = world.Add("a");
    const ref_ptr<CJournalObject> b = world.Add("b");
    const ref_ptr<CJournalObject> c = world.Add("c");
    // b removes c and files a newcomer while the broadcast runs: c still gets it, the newcomer not.
    ref_ptr<CJournalObject> late;
    b->handler = [&](CTelegram&) {
        world.level.RemoveObject(c.get());
        late = world.Add("late");
        return false;
    };

    world.Send(a.get(), nullptr, 7, 0.0f);
    world.Step(0.1f);
    EXPECT_EQ(world.journal, (std::vector<SDelivery>{{"b", 7, 0.1f, "a"}, {"c", 7, 0.1f, "a"}}));

    world.journal.clear();
    b->handler = nullptr;
    world.Send(nullptr, nullptr, 8, -1.0f);
    EXPECT_EQ(world.journal,
              (std::vector<SDelivery>{{"a", 8, 0.0f, ""}, {"b", 8, 0.0f, ""}, {"late", 8, 0.0f, ""}}));
}

TEST(TelegramDispatcherTest, ATelegramToAnObjectThatHasDiedIsDroppedWithAWarningNotBroadcast)
{
    CTelegramWorld world;
    const ref_ptr<CJournalObject> a = world.Add("a");
    ref_ptr<CJournalObject> doomed(new CJournalObject(&world.level, "doomed", world.journal));
    // Its memory stays while the weak link looks at it, but it is dead.
    const Ostrel::weak_ref_ptr<CJournalObject> link(doomed);
    CJournalObject* dead = doomed.get();
    doomed.reset();
    ASSERT_FALSE(link.IsAlive());

    OstrelTest::CLogCapture log;
    world.Send(a.get(), dead, 21, 0.0f);
    world.Send(a.get(), dead, 21, -1.0f);
    world.Step(0.1f);
    EXPECT_TRUE(world.journal.empty());
    EXPECT_FALSE(a->IsPendingRemoval());
    EXPECT_EQ(log.Count("WARNING: "), 2);
    // The telegram did not bring the object back.
    EXPECT_FALSE(link.IsAlive());

    // A forward to a receiver that has died goes the same way.
    CTelegram telegram(a.get(), nullptr, 21, nullptr, -1.0f);
    telegram.SetReceiver(dead);
    EXPECT_FALSE(world.Dispatcher().Deliver(dead, telegram));
    EXPECT_TRUE(world.journal.empty());
    EXPECT_EQ(log.Count("WARNING: "), 3);
}

TEST(TelegramDispatcherTest, FlushDeliversEverythingQueuedWithStepZeroAndThenAcceptsNothing)
{
    CTelegramWorld world;
    const ref_ptr<CJournalObject> a = world.Add("a");
    const ref_ptr<CJournalObject> b = world.Add("b");
    world.Step(1.0f);
    // Handlers may still post while the flush runs: nothing of it is taken.
    b->handler = [&](CTelegram&) {
        world.Send(b.get(), a.get(), 9, 0.0f);
        world.Send(b.get(), a.get(), 9, -1.0f);
        return true;
    };

    world.Send(a.get(), b.get(), 1, 70000.0f);
    world.Send(a.get(), b.get(), 2, 100.0f);
    world.Send(a.get(), b.get(), 3, 0.0f);
    world.Dispatcher().Flush();
    // Beyond the flush's horizon a telegram is still delivered, once, after the others.
    EXPECT_EQ(world.journal, (std::vector<SDelivery>{{"b", 2, 0.0f, "a"}, {"b", 3, 0.0f, "a"}, {"b", 1, 0.0f, "a"}}));
    EXPECT_FALSE(world.Dispatcher().IsAccepting());
    EXPECT_EQ(world.Dispatcher().GetQueuedCount(), 0u);

    world.journal.clear();
    world.Send(a.get(), b.get(), 4, 0.0f);
    world.Send(a.get(), b.get(), 4, -1.0f);
    world.Step(1.0f);
    EXPECT_TRUE(world.journal.empty());
    EXPECT_EQ(world.Dispatcher().GetQueuedCount(), 0u);
}

TEST(TelegramDispatcherTest, AHandlerThatFlushesDuringAPassLeavesEachTelegramDeliveredOnce)
{
    CTelegramWorld world;
    const ref_ptr<CJournalObject> a = world.Add("a");
    const ref_ptr<CJournalObject> b = world.Add("b");
    // b's first telegram unloads the level, as a quit from a handler would.
    b->handler = [&](CTelegram& telegram) {
        if (telegram.GetId() == 2) {
            world.Dispatcher().Flush();
        }
        return true;
    };
    world.Send(a.get(), b.get(), 1, 9.0f);
    world.Send(a.get(), b.get(), 2, 0.0f);
    world.Send(a.get(), b.get(), 3, 0.0f);
    world.Send(a.get(), b.get(), 4, 9.0f);
    world.Step(0.1f);
    EXPECT_EQ(world.journal, (std::vector<SDelivery>{{"b", 2, 0.1f, "a"},
                                                      {"b", 1, 0.0f, "a"},
                                                      {"b", 3, 0.0f, "a"},
                                                      {"b", 4, 0.0f, "a"}}));
    EXPECT_EQ(world.Dispatcher().GetQueuedCount(), 0u);
}

TEST(TelegramDispatcherTest, TheDestructorFlushesAndTheTelegramKeepsItsObjectsAlive)
{
    std::vector<SDelivery> journal;
    Ostrel::weak_ref_ptr<CJournalObject> link;
    {
        CKXLevel level(nullptr, nullptr);
        ref_ptr<CJournalObject> removed(new CJournalObject(&level, "removed", journal));
        link = Ostrel::weak_ref_ptr<CJournalObject>(removed);
        ref_ptr<KXObjects::CUserData> payload(new KXObjects::CUserData(int32_t{6}));
        KXObjects::CTelegramDispatcher dispatcher(&level);
        KXObjects::DispatchTelegram(dispatcher, nullptr, removed.get(), 12, payload, 2.0f);
        removed.reset();
        // Only the telegram holds the receiver and the payload now; both are still there.
        EXPECT_TRUE(link.IsAlive());
        EXPECT_EQ(payload->GetRefCount(), 2);
    }
    EXPECT_EQ(journal, (std::vector<SDelivery>{{"removed", 12, 0.0f, ""}}));
    EXPECT_FALSE(link.IsAlive());
}

} // namespace
