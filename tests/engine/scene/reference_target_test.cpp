/*
 * Tests the two-sided links between objects: a holder lists its references, and each referenced
 * object lists the holder among its dependents. Adding, removing and deleting must keep both lists
 * in step, and a refused call must leave them unchanged. Messages travel the other way, from an
 * object to its dependents, and the probes write what they receive into a shared log that shows
 * the order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_test_support.h"

#include "engine/scene/ReferenceTarget.h"

namespace SceneTests {
namespace {

using Ostrel::Scene::CReferenceTarget;

// Collects the references in index order for comparison. The plain pointers keep nothing alive, so
// the holder must still have its references when the list is used.
std::vector<const CReferenceTarget*> References(const CReferenceTarget& holder)
{
    std::vector<const CReferenceTarget*> list;
    for (int32_t index = 0; index < holder.GetNumReferences(); ++index) {
        list.push_back(holder.GetReference(index).get());
    }
    return list;
}

TEST(ReferenceTargetTest, AddReferenceClampsTheIndexAndRecordsBothSides)
{
    // Declared before the probes, which keep its address, so it is destroyed after them.
    std::vector<SReceived> log;
    auto holder = Make<CProbe>("holder", &log);
    auto a = Make<CProbe>("a", &log);
    auto b = Make<CProbe>("b", &log);
    auto c = Make<CProbe>("c", &log);
    auto x = Make<CProbe>("x", &log);
    auto other = Make<CProbe>("other", &log);

    // Into an empty list any index gives position 0; an index at the count goes before the last.
    ASSERT_TRUE(holder->AddReference(c.get(), 7));
    // Index 1 on [c] is clamped to 0 and gives [a, c]; on [a, c] it is in range, and b goes
    // between them.
    ASSERT_TRUE(holder->AddReference(a.get(), 1));
    ASSERT_TRUE(holder->AddReference(b.get(), 1));
    EXPECT_EQ(References(*holder), (std::vector<const CReferenceTarget*>{a.get(), b.get(), c.get()}));

    // x already has another dependent; index 5 on [a, b, c] becomes 2.
    ASSERT_TRUE(other->AddReference(x.get(), 0));
    ASSERT_TRUE(holder->AddReference(x.get(), 5));
    EXPECT_EQ(References(*holder), (std::vector<const CReferenceTarget*>{a.get(), b.get(), x.get(), c.get()}));
    // The holder goes to the same (clamped) position of x's dependents: the last place is never taken.
    EXPECT_EQ(x->GetDependent(0).get(), holder.get());
    EXPECT_EQ(x->GetDependent(1).get(), other.get());

    // A negative index becomes 0.
    auto first = Make<CProbe>("first", &log);
    ASSERT_TRUE(holder->AddReference(first.get(), -4));
    EXPECT_EQ(holder->GetReference(0).get(), first.get());

    holder->DeleteAllRefs();
    other->DeleteAllRefs();
}

TEST(ReferenceTargetTest, RefusesDeadDuplicateAndCyclicTargets)
{
    auto holder = Make<CProbe>("holder", nullptr);
    auto x = Make<CProbe>("x", nullptr);

    ASSERT_TRUE(holder->AddReference(x.get(), 0));
    // The second attempt must not add a second entry on either side, hence the two counts.
    EXPECT_FALSE(holder->AddReference(x.get(), 0));
    EXPECT_EQ(holder->GetNumReferences(), 1);
    EXPECT_EQ(x->GetNumDependents(), 1);

    EXPECT_FALSE(holder->AddReference(nullptr, 0));
    // This object is on the stack and no ref_ptr holds it, so it is refused like a dead one.
    CProbe unheld("unheld", nullptr);
    EXPECT_FALSE(holder->AddReference(&unheld, 0));

    // Itself, or an object that already reaches it, would close a cycle.
    EXPECT_FALSE(holder->AddReference(holder.get(), 0));
    EXPECT_FALSE(x->AddReference(holder.get(), 0));
    auto y = Make<CProbe>("y", nullptr);
    ASSERT_TRUE(x->AddReference(y.get(), 0));
    // The chain holder, x, y already exists, so the check has to follow more than one link to see
    // that y would close it.
    EXPECT_FALSE(y->AddReference(holder.get(), 0));
    EXPECT_EQ(y->GetNumReferences(), 0);
    // The refused attempts from x and y must not have entered either of them as a dependent.
    EXPECT_EQ(holder->GetNumDependents(), 0);

    holder->DeleteAllRefs();
    x->DeleteAllRefs();
}

TEST(ReferenceTargetTest, RemovingFromEitherSideClearsThePair)
{
    for (const bool fromDependent : {false, true}) {
        SCOPED_TRACE(fromDependent ? "removed by the referenced object" : "removed by the holder");
        auto holder = Make<CProbe>("holder", nullptr);
        // Gives the holder a dependent of its own, so that losing x does not make it release
        // anything.
        auto keeper = Make<CProbe>("keeper", nullptr);
        auto x = Make<CProbe>("x", nullptr);
        ASSERT_TRUE(holder->AddReference(x.get(), 0));
        ASSERT_TRUE(keeper->AddReference(holder.get(), 0));

        EXPECT_TRUE(fromDependent ? x->RemoveDependent(holder.get()) : holder->RemoveReference(x.get()));
        EXPECT_EQ(holder->GetNumReferences(), 0);
        EXPECT_EQ(x->GetNumDependents(), 0);
        // The pair is gone from both lists, so a second removal from either side finds nothing and
        // answers false.
        EXPECT_FALSE(holder->RemoveReference(x.get()));
        EXPECT_FALSE(x->RemoveDependent(holder.get()));
        // x lost its last dependent: it released what it holds; the holder still has one.
        EXPECT_EQ(x->releases, 1);
        EXPECT_EQ(holder->releases, 0);
        keeper->DeleteAllRefs();
    }
}

TEST(ReferenceTargetTest, LastReferenceHeldOnlyByThePairSurvivesItsRemoval)
{
    auto holder = Make<CProbe>("holder", nullptr);
    {
        auto x = Make<CProbe>("x", nullptr);
        ASSERT_TRUE(holder->AddReference(x.get(), 0));
    }
    // The inner handle is gone by now, so only the link with the holder keeps x alive.
    const int alive = CProbe::s_alive;
    CReferenceTarget* x = holder->GetReference(0).get();
    // The removal drops the last hold on x while still working on it, so x must last until the
    // call is done. The pointer must not be used afterwards.
    EXPECT_TRUE(holder->RemoveReference(x));
    EXPECT_EQ(CProbe::s_alive, alive - 1);
    EXPECT_EQ(holder->GetNumReferences(), 0);
}

// holder -> {first, second, third} as dependents of `source`; first has a dependent of its own.
struct SNotifyGraph {
    // The two answers are what the second and the deep probe return when notified; the others keep
    // the default.
    explicit SNotifyGraph(int32_t secondAnswer, int32_t deepAnswer)
        : source(Make<CProbe>("source", &log)),
          first(Make<CProbe>("first", &log)),
          deep(Make<CProbe>("deep", &log, deepAnswer)),
          second(Make<CProbe>("second", &log, secondAnswer)),
          third(Make<CProbe>("third", &log))
    {
        // A holder's first reference puts it in front of the source's dependents.
        third->AddReference(source.get(), 0);
        // Linking in reverse order builds the list from the back: [third], [second, third], then
        // [first, second, third].
        second->AddReference(source.get(), 0);
        first->AddReference(source.get(), 0);
        deep->AddReference(first.get(), 0);
    }
    // Runs while the log still exists, which matters because deleting the references sends
    // messages to the dependents, and they write to it.
    ~SNotifyGraph() { source->DeleteAllRefs(); first->DeleteAllRefs(); }

    std::vector<std::string> Receivers() const
    {
        std::vector<std::string> names;
        for (const SReceived& received : log) {
            names.push_back(received.receiver);
        }
        return names;
    }

    // Must stay ahead of the probes, so that it is created before them and destroyed after them.
    std::vector<SReceived> log;
    ref_ptr<CProbe> source, first, deep, second, third;
};

TEST(ReferenceTargetTest, NotifyDependentsWalksInOrderAndStopsOnThree)
{
    struct SCase {
        const char* name;
        int32_t secondAnswer;
        int32_t deepAnswer;
        bool propagate;
        int32_t result;
        std::vector<std::string> receivers;
    };
    // With propagation the walk goes deep first: deep hears the message right after first and
    // before second. An answer of 3 ends only the list it was given in, so from second it keeps
    // third from hearing and becomes the result, while from deep it leaves the outer result at 1.
    const SCase cases[] = {
        {"flat walk", 1, 1, false, 1, {"first", "second", "third"}},
        {"propagated walk", 1, 1, true, 1, {"first", "deep", "second", "third"}},
        {"a 3 stops the walk", 3, 1, true, 3, {"first", "deep", "second"}},
        {"a deeper 3 does not stop the outer walk", 1, 3, true, 1, {"first", "deep", "second", "third"}},
    };
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        SNotifyGraph graph(testCase.secondAnswer, testCase.deepAnswer);
        EXPECT_EQ(graph.source->NotifyDependents(18, testCase.propagate), testCase.result);
        EXPECT_EQ(graph.Receivers(), testCase.receivers);
        // Stops the test here if nothing was received, since front on an empty vector is
        // undefined.
        ASSERT_FALSE(graph.log.empty());
        EXPECT_EQ(graph.log.front().source, graph.source.get());
        EXPECT_EQ(graph.log.front().message, 18);
    }
}

TEST(ReferenceTargetTest, DeleteAllRefsAnnouncesRemovalAndEmptiesBothLists)
{
    std::vector<SReceived> log;
    auto middle = Make<CProbe>("middle", &log);
    auto top = Make<CProbe>("top", &log);
    auto bottom = Make<CProbe>("bottom", &log);
    ASSERT_TRUE(top->AddReference(middle.get(), 0));
    ASSERT_TRUE(middle->AddReference(bottom.get(), 0));

    // Only top hears of the deletion, because it depends on middle. Bottom is merely referenced by
    // middle, so it loses its dependent without a message.
    EXPECT_EQ(middle->DeleteAllRefs(), 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].receiver, "top");
    EXPECT_EQ(log[0].message, 18);
    EXPECT_EQ(middle->GetNumReferences(), 0);
    EXPECT_EQ(middle->GetNumDependents(), 0);
    // The neighbours' lists must be cleared as well, or they would still name an object that has
    // let go of them.
    EXPECT_EQ(top->GetNumReferences(), 0);
    EXPECT_EQ(bottom->GetNumDependents(), 0);
}

TEST(ReferenceTargetTest, IndexLookupsOutOfRangeAnswerNull)
{
    auto holder = Make<CProbe>("holder", nullptr);
    // Both lists are empty, so even 0 is out of range; -1 checks the lower side and 3 lies well
    // past the end.
    for (const int32_t index : {-1, 0, 3}) {
        EXPECT_EQ(holder->GetDependent(index), nullptr);
        EXPECT_EQ(holder->GetReference(index), nullptr);
    }
}

} // namespace
} // namespace SceneTests
