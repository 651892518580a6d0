// Items that villagers fetch by themselves: nearest free item, reservations and their end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/objects/AutoFinder.h"
#include "telegram_fixture.h"

namespace {

using KXObjects::IAutoFinderObj;
using Ostrel::ref_ptr;
using TelegramTest::CJournalObject;
using TelegramTest::CTelegramWorld;

struct SFinderWorld : CTelegramWorld {
    SFinderWorld() : manager(Add("manager")), finder(manager.get()) {}

    ref_ptr<CJournalObject> Place(const std::string& name, int32_t x, int32_t y, bool item = true)
    {
        ref_ptr<CJournalObject> object = Add(name);
        object->SetLocation({x, y});
        object->SetVisible(true);
        if (item) {
            finder.AddItem(object.get());
        }
        return object;
    }

    ref_ptr<CJournalObject> manager;
    IAutoFinderObj finder;
};

TEST(AutoFinderTest, VillagersGetTheNearestFreeItemAndKeepTheirReservation)
{
    SFinderWorld world;
    const ref_ptr<CJournalObject> near = world.Place("near", 10, 0);
    const ref_ptr<CJournalObject> tie = world.Place("tie", -10, 0);
    const ref_ptr<CJournalObject> far = world.Place("far", 100, 100);
    const ref_ptr<CJournalObject> first = world.Place("first", 0, 0, false);
    const ref_ptr<CJournalObject> second = world.Place("second", 0, 0, false);

    // Of two items at the same distance the one added first; the next villager gets another.
    EXPECT_EQ(world.finder.FindFor(first.get()).get(), near.get());
    EXPECT_EQ(world.finder.FindFor(second.get()).get(), tie.get());
    // Searching again gives the reservation back, even when another item is now nearer.
    first->SetLocation({100, 100});
    EXPECT_EQ(world.finder.FindFor(first.get()).get(), near.get());
    EXPECT_EQ(world.finder.GetReserved(first.get()).get(), near.get());

    // A hidden or removed reservation no longer counts; the next search replaces it.
    near->SetVisible(false);
    EXPECT_EQ(world.finder.GetReserved(first.get()), nullptr);
    EXPECT_EQ(world.finder.FindFor(first.get()).get(), far.get());
    tie->SetPendingRemoval(true);
    EXPECT_EQ(world.finder.FindFor(second.get()), nullptr);
    world.finder.RemoveDeadTargets(0.1f);
    EXPECT_EQ(world.finder.GetItemCount(), 2u);
}

TEST(AutoFinderTest, ACarriedItemShowsAgainOnceItsReservationRunsOutAfter240Seconds)
{
    SFinderWorld world;
    const ref_ptr<CJournalObject> egg = world.Place("egg", 5, 5);
    const ref_ptr<CJournalObject> villager = world.Place("villager", 0, 0, false);
    ASSERT_EQ(world.finder.FindFor(villager.get()).get(), egg.get());
    egg->SetVisible(false);

    world.finder.RemoveDeadTargets(240.0f);
    EXPECT_FALSE(egg->IsVisible());
    world.finder.RemoveDeadTargets(0.5f);
    EXPECT_FALSE(egg->IsVisible());
    world.finder.RemoveDeadTargets(0.1f);
    EXPECT_TRUE(egg->IsVisible());
    EXPECT_EQ(world.finder.FindFor(villager.get()).get(), egg.get());

    // Far apart, the squared distance wraps as it always has, without undefined arithmetic.
    const ref_ptr<CJournalObject> distant = world.Place("distant", 2000000000, -2000000000, false);
    world.finder.RemoveDeadTargets(241.0f);
    EXPECT_EQ(world.finder.FindFor(distant.get()).get(), egg.get());
}

} // namespace
