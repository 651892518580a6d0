/*
 * Exercises the key framer's clocks, timed spans and curves. Clocks form a tree: a parent holds
 * its children, passes time changes down to them and hears when one leaves, while a child only
 * knows its parent as long as that parent lives. A span adds a start and a duration to a clock and
 * can be saved and read back. Curves are evaluated either at a given position or, through
 * GetValue, at their own current time, so the later tests set that time first.
 */
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/scene/KeyFramer.h"

namespace Ostrel::KeyFramer {
namespace {

using Clock = CBaseTimeObject<float>;
using Span = CBaseTimeSpan<float>;

TEST(KeyFramerClockTest, TimeLagsOneStepBehindAndSetTimeRestarts)
{
    ref_ptr<Clock> clock(new Clock(nullptr, 0.0f));
    std::vector<float> times;
    for (int i = 0; i < 3; ++i) {
        // Advance adds the step kept from the previous call and then keeps the new one. The first
        // call therefore adds 0 and leaves the time at 0; the second adds the first 0.1.
        clock->Advance(0.1f);
        times.push_back(clock->time);
    }
    EXPECT_EQ(times, (std::vector<float>{0.0f, 0.1f, 0.1f + 0.1f}));

    // SetTime also sets the step, so the very next Advance moves by 0.1 without the lag seen
    // above.
    clock->SetTime(5.0f, 0.1f);
    clock->Advance(0.1f);
    EXPECT_FLOAT_EQ(clock->time, 5.1f);
}

TEST(KeyFramerClockTest, ChildTakesParentTimeAndStepsAndFollowsIt)
{
    ref_ptr<Clock> parent(new Clock(nullptr, 0.0f));
    parent->SetTime(4.0f, 0.5f);
    ref_ptr<Span> child(new Span(parent.get(), 1.0f, 2.0f));
    // The start is given relative to the parent's time: 4 + 1 = 5.
    EXPECT_EQ(child->start, 5.0f);
    EXPECT_EQ(child->step, 0.5f);
    EXPECT_EQ(child->GetParent(), parent.get());
    ASSERT_EQ(parent->GetChildren().size(), 1u);

    // The child's own time began at 0, not at the parent's 4. It moves by the step it took over,
    // 0.5, and only then keeps 0.25 for the next call.
    parent->Advance(0.25f);
    EXPECT_EQ(child->time, 0.5f);
    EXPECT_EQ(child->step, 0.25f);
    // Setting the parent's time gives the child the same time, without adding the child's start.
    parent->SetTime(9.0f, 1.0f);
    EXPECT_EQ(child->time, 9.0f);
}

// Counts destructions, so that a test sees a parent and its children really go.
template <typename Base>
class CCounted : public Base {
public:
    // The counter comes first and is kept here; the remaining arguments go on to the base
    // constructor.
    template <typename... Args>
    explicit CCounted(int* destroyed, Args... args) : Base(args...), m_destroyed(destroyed)
    {
    }
    ~CCounted() override { ++*m_destroyed; }

private:
    // Not owned: the counter must outlive the object, whose destructor writes through it.
    int* m_destroyed;
};

TEST(KeyFramerClockTest, ParentAndChildrenAreFreedWhenTheOwnerLetsGo)
{
    int destroyed = 0;
    ref_ptr<Clock> parent(new CCounted<Clock>(&destroyed, nullptr, 0.0f));
    ref_ptr<Clock> child(new CCounted<Clock>(&destroyed, parent.get(), 0.0f));
    new CCounted<Clock>(&destroyed, parent.get(), 0.0f); // held by its parent alone
    // The parent still holds this child, so dropping the local handle destroys nothing; releasing
    // the parent later takes all three.
    child = nullptr;
    EXPECT_EQ(destroyed, 0);
    parent = nullptr;
    EXPECT_EQ(destroyed, 3);
}

TEST(KeyFramerClockTest, ChildOutlivingItsParentForgetsIt)
{
    ref_ptr<Clock> parent(new Clock(nullptr, 0.0f));
    ref_ptr<Clock> child(new Clock(parent.get(), 0.0f));
    Span copy(nullptr, 0.0f, 1.0f);
    // The cast assigns the clock part alone, since the source is a plain clock without a start or
    // duration.
    static_cast<Clock&>(copy) = *child; // a copy shares the parent link
    EXPECT_EQ(copy.GetParent(), parent.get());
    parent = nullptr;
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(copy.GetParent(), nullptr);
    // A child without a parent must still be able to advance.
    child->Advance(1.0f);
}

TEST(KeyFramerClockTest, ParentHearsOfAChildThatLeaves)
{
    class CParent : public Clock {
    public:
        CParent() : Clock(nullptr, 0.0f) {}
        // Keeps the bare address for comparison; the child is on its way out and must not be used
        // through this list later.
        void OnChildRemoved(CBaseObject* child) override { removed.push_back(child); }
        std::vector<CBaseObject*> removed;
    };
    ref_ptr<CParent> parent(new CParent);
    ref_ptr<Clock> first(new Clock(parent.get(), 0.0f));
    Clock* second = nullptr;
    {
        // An object that does not live by its count still leaves its parent cleanly.
        Clock onStack(parent.get(), 0.0f);
        second = &onStack;
        ASSERT_EQ(parent->GetChildren().size(), 2u);
    }
    ASSERT_EQ(parent->removed.size(), 1u);
    EXPECT_EQ(parent->removed[0], second);
    ASSERT_EQ(parent->GetChildren().size(), 1u);
    EXPECT_EQ(parent->GetChildren()[0].get(), first.get());
}

TEST(KeyFramerSpanTest, ExpiresStrictlyAfterItsEnd)
{
    Span span(nullptr, 1.0f, 2.0f);
    // The end is 1 + 2 = 3. Exactly 3 still counts as running, and these values are exact in
    // binary, so rounding cannot blur the limit.
    span.time = 3.0f;
    EXPECT_FALSE(span.IsExpired());
    span.time = 3.25f;
    EXPECT_TRUE(span.IsExpired());
}

TEST(KeyFramerSpanTest, SavedAsThreeFloatsAndReadBackWithStepZero)
{
    Span span(nullptr, 1.5f, 4.0f);
    span.SetTime(2.25f, 0.5f);
    CMemoryFile file;
    {
        CArchive writer(file, true);
        span.Serialize(writer);
    }
    // Start, time and duration are stored in that order at four bytes each; the step is not saved.
    ASSERT_EQ(file.GetSize(), 12);
    float stored[3];
    std::memcpy(stored, file.GetBuffer(), sizeof(stored));
    EXPECT_EQ(stored[0], 1.5f);
    EXPECT_EQ(stored[1], 2.25f);
    EXPECT_EQ(stored[2], 4.0f);

    // Writing left the position at the end, so the reader needs it back at the start.
    file.Seek(0, SEEK_ORIGIN_BEGIN);
    CArchive reader(file, false);
    // Begins with values unlike the saved ones, so each field checked below must really have been
    // replaced, including the step of 3.
    Span read(nullptr, 9.0f, 9.0f);
    read.SetTime(7.0f, 3.0f);
    read.Serialize(reader);
    EXPECT_EQ(read.start, 1.5f);
    EXPECT_EQ(read.time, 2.25f);
    EXPECT_EQ(read.duration, 4.0f);
    EXPECT_EQ(read.step, 0.0f);
    // With a step of 0 the first Advance after loading leaves the time alone and only takes in the
    // new step.
    read.Advance(0.1f);
    EXPECT_EQ(read.time, 2.25f);

    CArchive shortReader(file, false); // nothing left to read
    EXPECT_THROW(read.Serialize(shortReader), CException);
}

TEST(KeyFramerSpanTest, AssignmentRestartsATimedEvent)
{
    Span event(nullptr, 0.0f, 3.0f);
    event.SetTime(2.0f, 0.5f);
    // The fresh span's time and step of 0 replace the running ones along with the duration, so the
    // event begins again.
    event = Span(nullptr, 0.0f, 6.0f);
    EXPECT_EQ(event.time, 0.0f);
    EXPECT_EQ(event.step, 0.0f);
    EXPECT_EQ(event.duration, 6.0f);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Keys are pairs of time and value, and the name identifies the failing case in the message.
struct SCurveCase {
    const char* name;
    std::vector<std::pair<float, float>> keys;
    float x;
    float expected;
};

TEST(KeyFramerCurveTest, LinearCurveValues)
{
    const std::vector<SCurveCase> cases = {
        {"between keys", {{0, 10}, {2, 20}}, 1.0f, 15.0f},
        {"at the last key", {{0, 10}, {2, 20}}, 2.0f, 20.0f},
        {"after the last key", {{0, 10}, {2, 20}}, 5.0f, 20.0f},
        {"before the first key", {{0, 10}, {2, 20}}, -1.0f, 10.0f},
        {"single key before", {{3, 7}}, -4.0f, 7.0f},
        {"single key after", {{3, 7}}, 40.0f, 7.0f},
        {"no keys", {}, 1.0f, 0.0f},
        // The last value holds from the last key on, wherever the keys start.
        {"keys not starting at 0", {{5, 0}, {6, 10}}, 5.5f, 5.0f},
        {"negative first key, after the last", {{-2, 1}, {1, 4}}, 2.0f, 4.0f},
        {"negative first key, between", {{-2, 1}, {1, 4}}, -1.0f, 2.0f},
        {"NaN holds the first value", {{0, 10}, {2, 20}}, kNaN, 10.0f},
        {"infinity holds the last value", {{0, 10}, {2, 20}}, kInf, 20.0f},
        {"minus infinity holds the first value", {{0, 10}, {2, 20}}, -kInf, 10.0f},
    };
    for (const SCurveCase& c : cases) {
        // A new curve for each case, because AddKey adds to the keys already there.
        CLinearCurve<float, float> curve;
        for (const auto& [time, value] : c.keys) {
            curve.AddKey(time, value);
        }
        EXPECT_EQ(curve.Evaluate(c.x), c.expected) << c.name;
    }
}

TEST(KeyFramerCurveTest, StepCurveValuesAndKeyIndex)
{
    CStepCurve<int, float> curve;
    EXPECT_EQ(curve.Evaluate(1.0f), 0);
    // -1 means that there are no keys; a position before the first key gives index 0, as checked
    // below.
    EXPECT_EQ(curve.FindKeyIndex(1.0f), -1);
    curve.AddKey(0.0f, 1);
    curve.AddKey(1.0f, 2);
    curve.AddKey(3.0f, 5);
    EXPECT_EQ(curve.GetNumKeys(), 3);
    const std::vector<std::pair<float, int>> cases = {
        {0.5f, 1}, {1.0f, 2}, {2.9f, 2}, {10.0f, 5}, {-1.0f, 1}, {kNaN, 1}, {kInf, 5}};
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(curve.Evaluate(x), expected) << x;
    }
    EXPECT_EQ(curve.FindKeyIndex(-1.0f), 0);
    EXPECT_EQ(curve.FindKeyIndex(1.0f), 1);
    EXPECT_EQ(curve.FindKeyIndex(2.0f), 1);
    EXPECT_EQ(curve.FindKeyIndex(30.0f), 2);

    // GetValue reads the curve at its own time: 1.5 lies between the keys at 1 and 3, so the value
    // is 2.
    curve.time = 1.5f;
    EXPECT_EQ(curve.GetValue(), 2);
}

TEST(KeyFramerCurveTest, AddKeyPutsTheNewestOfEqualTimesFirst)
{
    CLinearCurve<float, float> curve;
    curve.AddKey(0.0f, 1.0f);
    curve.AddKey(4.0f, 2.0f);
    EXPECT_EQ(curve.duration, 4.0f);
    // A key inside the curve leaves the duration at the last key's time. The values now run 1, 4,
    // 3, 2.
    curve.AddKey(2.0f, 3.0f);
    curve.AddKey(2.0f, 4.0f);
    EXPECT_EQ(curve.duration, 4.0f);
    ASSERT_EQ(curve.GetNumKeys(), 4);
    EXPECT_EQ(curve.GetKeys()[1].value, 4.0f);
    EXPECT_EQ(curve.GetKeys()[2].value, 3.0f);
    // Among equal times the index found is the last one, here the older key, unlike
    // Direct::FindKeyAtTime, which gives the first.
    EXPECT_EQ(curve.FindKeyIndex(2.0f), 2);
}

TEST(KeyFramerCurveTest, EasyCurveRunsFromStartToEnd)
{
    // The arguments after the parent are the start value, end value, start time and duration; half
    // of 0.25 therefore gives 0.5.
    CBaseOneTimeEasyCurve<float, float> curve(nullptr, 0.0f, 1.0f, 0.0f, 0.25f);
    const std::vector<std::pair<float, float>> cases = {
        {0.0f, 0.0f}, {0.125f, 0.5f}, {0.25f, 1.0f}, {0.3f, 1.0f}, {-1.0f, 0.0f},
        {kNaN, 0.0f}, {kInf, 1.0f}, {-kInf, 0.0f}};
    for (const auto& [time, expected] : cases) {
        curve.time = time;
        EXPECT_EQ(curve.GetValue(), expected) << time;
    }
    // Evaluate does not follow the easing: GetValue gave 0.5 for this time, Evaluate gives 0.
    EXPECT_EQ(curve.Evaluate(0.125f), 0.0f);

    // A duration of 0 makes a jump: the start time itself still has the first value, and any later
    // time has the second.
    CBaseOneTimeEasyCurve<float, float> instant(nullptr, 2.0f, 8.0f, 1.0f, 0.0f);
    instant.time = 1.0f;
    EXPECT_EQ(instant.GetValue(), 2.0f);
    instant.time = 1.001f;
    EXPECT_EQ(instant.GetValue(), 8.0f);
}

} // namespace
} // namespace Ostrel::KeyFramer
