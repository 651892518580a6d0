#include "engine/foundation/RefCounted.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

namespace Ostrel {
namespace {

// Counts its own destructions, so that a test sees when and how often an object goes.
class CTracked : public CReferenced, public CRefCounter<CTracked> {
public:
    explicit CTracked(int& destroyed)
        : m_destroyed(&destroyed)
    {
    }
    ~CTracked() override { ++*m_destroyed; }

private:
    int* m_destroyed;
};

class CDerivedTracked : public CTracked {
public:
    using CTracked::CTracked;
};

// Both counted bases follow the same release rules; each gets a class that counts its own
// destructions.
template <typename TBase>
class TTracked : public TBase {
public:
    explicit TTracked(std::atomic<int>& destroyed)
        : m_destroyed(&destroyed)
    {
    }
    ~TTracked() override { ++*m_destroyed; }

private:
    std::atomic<int>* m_destroyed;
};

template <typename TBase>
class CountedObject : public ::testing::Test {
protected:
    using Tracked = TTracked<TBase>;
};
using CountedBases = ::testing::Types<CReferenced, CThreadSafeReferenced>;
TYPED_TEST_SUITE(CountedObject, CountedBases);

TYPED_TEST(CountedObject, LastStrongReferenceDestroysTheObjectOnce)
{
    using Tracked = typename TestFixture::Tracked;
    std::atomic<int> destroyed = 0;
    auto* object = new Tracked(destroyed);
    EXPECT_EQ(object->GetRefCount(), 0);
    EXPECT_EQ(object->GetWeakCount(), 0);

    ref_ptr<Tracked> first(object);
    EXPECT_EQ(object->GetRefCount(), 1);
    {
        ref_ptr<Tracked> second = first;
        EXPECT_EQ(object->GetRefCount(), 2);
    }
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(destroyed, 0);

    first.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(first);
    first.reset();
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(CountedObject, AWeakReferenceKeepsTheMemoryOfADeadObjectUntilItIsReleased)
{
    using Tracked = typename TestFixture::Tracked;
    std::atomic<int> destroyed = 0;
    ref_ptr<Tracked> strong(new Tracked(destroyed));
    Tracked* object = strong.get();
    weak_ref_ptr<Tracked> weak(strong);
    EXPECT_EQ(object->GetWeakCount(), 1);
    EXPECT_TRUE(weak.IsAlive());
    EXPECT_EQ(weak.get(), object);

    strong.reset();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(object->GetRefCount(), 0);  // dead: only the counts may still be read
    EXPECT_EQ(object->GetWeakCount(), 1);
    EXPECT_FALSE(weak.IsAlive());
    EXPECT_EQ(weak.get(), nullptr);

    weak.reset();
    EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(CountedObject, WeakReferencesReleasedFirstLeaveTheStrongReleaseToDestroy)
{
    using Tracked = typename TestFixture::Tracked;
    std::atomic<int> destroyed = 0;
    ref_ptr<Tracked> strong(new Tracked(destroyed));
    weak_ref_ptr<Tracked> weak(strong);
    weak_ref_ptr<Tracked> secondWeak = weak;
    EXPECT_EQ(strong->GetWeakCount(), 2);

    weak.reset();
    secondWeak.reset();
    EXPECT_EQ(strong->GetWeakCount(), 0);
    EXPECT_EQ(destroyed, 0);

    strong.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(RefPtr, NullPointersTouchNoCount)
{
    ref_ptr<CTracked> empty;
    ref_ptr<CTracked> copy = empty;
    ref_ptr<CTracked> moved = std::move(copy);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(moved.get(), nullptr);
    EXPECT_TRUE(moved == nullptr);
    moved.reset();
    EXPECT_FALSE(moved);
}

TEST(RefPtr, MovesHandOverTheReferenceAndAssignmentsReleaseTheOldOne)
{
    int destroyed = 0;
    ref_ptr<CTracked> source(new CTracked(destroyed));
    CTracked* object = source.get();

    ref_ptr<CTracked> target = std::move(source);
    EXPECT_EQ(source.get(), nullptr);
    EXPECT_EQ(object->GetRefCount(), 1);

    const ref_ptr<CTracked>& alias = target;
    target = alias;  // a self-assignment keeps the object and its count
    EXPECT_EQ(object->GetRefCount(), 1);

    int otherDestroyed = 0;
    target = new CTracked(otherDestroyed);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(target->GetRefCount(), 1);

    target = nullptr;
    EXPECT_EQ(otherDestroyed, 1);
}

TEST(RefPtr, ConvertsFromDerivedClasses)
{
    int destroyed = 0;
    ref_ptr<CDerivedTracked> derived(new CDerivedTracked(destroyed));
    ref_ptr<CTracked> copied = derived;
    ref_ptr<CReferenced> base = copied;
    EXPECT_EQ(derived->GetRefCount(), 3);

    ref_ptr<CReferenced> moved = std::move(derived);
    EXPECT_EQ(moved->GetRefCount(), 3);
    EXPECT_EQ(derived.get(), nullptr);

    copied.reset();
    base.reset();
    EXPECT_EQ(destroyed, 0);
    moved.reset();  // the last reference, held through the base class, still runs the derived destructor
    EXPECT_EQ(destroyed, 1);
}

TEST(RefPtr, ComparesByAddress)
{
    int destroyed = 0;
    ref_ptr<CTracked> first(new CTracked(destroyed));
    ref_ptr<CTracked> second(new CTracked(destroyed));
    ref_ptr<CTracked> sameAsFirst = first;
    ref_ptr<CReferenced> firstAsBase = first;

    EXPECT_TRUE(first == sameAsFirst);
    EXPECT_TRUE(first == firstAsBase);
    EXPECT_TRUE(first == first.get());
    EXPECT_FALSE(first == second);
    EXPECT_FALSE(first == nullptr);
    EXPECT_EQ(first < second, std::less<CTracked*>{}(first.get(), second.get()));
    EXPECT_EQ(first <=> sameAsFirst, std::strong_ordering::equal);
    EXPECT_EQ(&*first, first.get());
}

TEST(RefPtr, VectorsCopyAndReleaseTheirElements)
{
    int destroyed = 0;
    ref_ptr<CTracked> object(new CTracked(destroyed));
    {
        std::vector<ref_ptr<CTracked>> list(3, object);
        std::vector<ref_ptr<CTracked>> copy = list;
        EXPECT_EQ(object->GetRefCount(), 7);
    }
    EXPECT_EQ(object->GetRefCount(), 1);
    object.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(Referenced, ACopyStartsWithoutReferences)
{
    int destroyed = 0;
    ref_ptr<CTracked> original(new CTracked(destroyed));
    weak_ref_ptr<CTracked> observer(original);
    ref_ptr<CTracked> copy(new CTracked(*original));
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(copy->GetWeakCount(), 0);

    *copy = *original;  // assigning the contents keeps each object's own counts
    EXPECT_EQ(copy->GetRefCount(), 1);
    EXPECT_EQ(original->GetWeakCount(), 1);
}

TEST(WeakRefPtr, CopiesMovesAndConversionsCountTheirOwnReferences)
{
    int destroyed = 0;
    ref_ptr<CDerivedTracked> strong(new CDerivedTracked(destroyed));
    weak_ref_ptr<CDerivedTracked> weak(strong);
    weak_ref_ptr<CTracked> converted = weak;
    weak_ref_ptr<CReferenced> moved = std::move(weak);
    EXPECT_EQ(strong->GetWeakCount(), 2);
    EXPECT_FALSE(weak.IsAlive());

    moved = converted;
    EXPECT_EQ(strong->GetWeakCount(), 2);
    moved = nullptr;
    EXPECT_EQ(strong->GetWeakCount(), 1);

    strong.reset();
    weak_ref_ptr<CTracked> copyOfDead = converted;  // a dead object's memory may still be observed
    EXPECT_EQ(copyOfDead.get(), nullptr);
    converted.reset();
    EXPECT_EQ(destroyed, 0);
    copyOfDead.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(ThreadSafeReferenced, LastReleasesOnTwoThreadsAtOnceDestroyExactlyOnce)
{
    constexpr int kRounds = 500;
    std::atomic<int> destroyed = 0;
    for (int round = 0; round < kRounds; ++round) {
        ref_ptr<TTracked<CThreadSafeReferenced>> strong(new TTracked<CThreadSafeReferenced>(destroyed));
        weak_ref_ptr<TTracked<CThreadSafeReferenced>> weak(strong);
        std::latch start(2);
        std::thread other([&weak, &start] {
            start.arrive_and_wait();
            weak.reset();
        });
        start.arrive_and_wait();
        strong.reset();
        other.join();
    }
    EXPECT_EQ(destroyed, kRounds);
}

} // namespace
} // namespace Ostrel
