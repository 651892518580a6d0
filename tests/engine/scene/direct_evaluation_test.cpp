/*
 * Checks how a key table is evaluated at a time: finding neighbouring keys, continuing values
 * outside the key range, and turning results into steps, booleans, whole numbers and noise. A
 * small in-memory table supplies the members that the Direct templates call on it. Its Linear and
 * Step hand a callback to EvaluateRange, which applies the rule for times outside the range, and
 * the callback looks keys up through Direct again. Keys must be listed in time order, because the
 * table does not sort them.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reflection/Noise.h"
#include "engine/scene/DirectEvaluation.h"
#include "engine/scene/Keys.h"
#include "engine/scene/TimeRange.h"

namespace Ostrel::Scene {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A key table as the key-table controllers keep one, with their linear key interpolation.
class CTestKeyTable {
public:
    CTestKeyTable(std::initializer_list<std::pair<double, float>> keys)
    {
        for (const auto& [time, value] : keys) {
            auto key = std::make_unique<ILinFloatKey>();
            key->time = time;
            key->value = value;
            m_keys.push_back(std::move(key));
        }
    }

    int GetNumKeys() const { return static_cast<int>(m_keys.size()); }
    const ILinFloatKey* GetKey(int i) const { return m_keys[static_cast<size_t>(i)].get(); }

    CTimeRange GetKeyRange(int /*flags*/) const
    {
        if (m_keys.empty()) {
            return CTimeRange{};
        }
        // The first and last keys bound the range, so a single key gives a range of zero length,
        // which counts as empty.
        return CTimeRange{m_keys.front()->time, m_keys.back()->time};
    }
    int32_t GetOutOfRangeType(int which) const
    {
        // Side 1 is before the range and side 2 after it; any other side answers -1, which is none
        // of the rule numbers tested here.
        return which == 1 ? before : which == 2 ? after : -1;
    }
    float GetStartSlope() const { return 0.0f; }
    float GetEndSlope() const { return 0.0f; }

    float InterpolateKeys(double t) const
    {
        double earlierTime = 0.0;
        double laterTime = 0.0;
        const bool hasEarlier = Direct::GetNearKeyTime(*this, t, Direct::NEAR_AT_OR_BEFORE, earlierTime);
        const bool hasLater = Direct::GetNearKeyTime(*this, t, Direct::NEAR_AT_OR_AFTER, laterTime);
        if (!hasLater) {
            return 0.0f;
        }
        // The time came from a key of this table, so the lookup finds an index; a -1 would turn
        // into a huge subscript in GetKey.
        const float laterValue = GetKey(Direct::FindKeyAtTime(*this, laterTime))->value;
        if (!hasEarlier) {
            return laterValue;
        }
        const float earlierValue = GetKey(Direct::FindKeyAtTime(*this, earlierTime))->value;
        // Both differences are measured from the later key, so the signs cancel: for keys at 0 and
        // 10 and t = 4, u = (4 - 10) / (0 - 10) = 0.6, and the value goes 0.6 of the way back from
        // the later key.
        const double span = earlierTime - laterTime;
        // When t sits on a key, or the table has one key, both neighbours share a time and span is
        // 0; u = 0 then yields the later value instead of dividing by zero.
        const double u = std::abs(span) >= 0.0001 ? (t - laterTime) / span : 0.0;
        return static_cast<float>(laterValue + (earlierValue - laterValue) * u);
    }

    float Linear(double t) const
    {
        return Direct::EvaluateRange(*this, t, [this](double x) { return InterpolateKeys(x); });
    }
    float Step(double t) const
    {
        return Direct::EvaluateRange(*this, t,
                                     [this](double x) { return Direct::GetStepValue(*this, x); });
    }

    int32_t before = 0;
    int32_t after = 0;

private:
    std::vector<std::unique_ptr<ILinFloatKey>> m_keys;
};

TEST(DirectEvaluationTest, NearKeyTimeAndKeyAtTime)
{
    const CTestKeyTable none({});
    const CTestKeyTable one({{3.0, 1.0f}});
    const CTestKeyTable three({{1.0, 0.0f}, {2.0, 0.0f}, {2.0, 5.0f}});
    // Starts at -1 so that the 0 written by a failed search is visible.
    double found = -1.0;

    EXPECT_FALSE(Direct::GetNearKeyTime(none, 1.0, 0, found));
    EXPECT_EQ(found, 0.0);
    // With a single key neither distance nor direction matters, not even direction 2, which fails
    // on the three keys below.
    for (int direction : {0, 1, 2}) {
        EXPECT_TRUE(Direct::GetNearKeyTime(one, 100.0, direction, found));
        EXPECT_EQ(found, 3.0);
    }
    EXPECT_FALSE(Direct::GetNearKeyTime(three, 1.5, 2, found));
    EXPECT_EQ(found, 0.0);

    struct SNear {
        double t;
        int direction;
        double expected;
    };
    // Direction 0 looks back and 1 looks ahead; with no key on that side the end key answers, so
    // 0.5 looking back gives 1. NaN gives the first key looking back and the last looking ahead.
    for (const SNear& c : std::vector<SNear>{{1.5, 0, 1.0}, {0.5, 0, 1.0}, {9.0, 0, 2.0},
                                             {1.5, 1, 2.0}, {9.0, 1, 2.0}, {0.5, 1, 1.0},
                                             {kNaN, 0, 1.0}, {kNaN, 1, 2.0}}) {
        EXPECT_TRUE(Direct::GetNearKeyTime(three, c.t, c.direction, found));
        EXPECT_EQ(found, c.expected) << c.t << " direction " << c.direction;
    }

    // Keys 1 and 2 share the time 2.0 and the lower index wins; a time between keys matches none.
    EXPECT_EQ(Direct::FindKeyAtTime(three, 2.0), 1);
    EXPECT_EQ(Direct::FindKeyAtTime(three, 1.5), -1);
    EXPECT_EQ(Direct::FindKeyAtTime(three, kNaN), -1);
    EXPECT_EQ(Direct::FindKeyAtTime(none, 0.0), -1);
    // Among keys of equal time the first one's value is in force.
    EXPECT_EQ(Direct::GetStepValue(three, 3.0), 0.0f);
    EXPECT_EQ(Direct::GetStepValue(none, 3.0), 0.0f);
}

TEST(DirectEvaluationTest, TimeRangeEmptiness)
{
    EXPECT_TRUE(CTimeRange{}.IsEmpty());
    // The extra parentheses keep the comma inside the braces from splitting the macro argument.
    EXPECT_TRUE((CTimeRange{2.0, 2.0}.IsEmpty()));
    EXPECT_FALSE((CTimeRange{2.0, 6.0}.IsEmpty()));
    // Only both ends at the marker mark the empty range.
    EXPECT_FALSE((CTimeRange{EMPTY_RANGE_TIME, 6.0}.IsEmpty()));
}

TEST(DirectEvaluationTest, RangeRulesOverLinearKeys)
{
    // Between 0 and 10 the value equals the time, so each expected number shows the position that
    // was read. At 12, types 1 and 2 wrap to 2, type 3 runs back to 8, types 5 and 6 go on to 12,
    // and 4 and 0 hold 10.
    const std::vector<double> times = {10.0, 12.0, 20.0, 25.0, -3.0};
    struct SRow {
        int32_t type;
        std::vector<float> expected;
    };
    const std::vector<SRow> rows = {
        {1, {0.0f, 2.0f, 0.0f, 5.0f, 7.0f}},
        {2, {0.0f, 2.0f, 0.0f, 5.0f, 7.0f}},
        {3, {10.0f, 8.0f, 0.0f, 5.0f, 3.0f}},
        {5, {10.0f, 12.0f, 20.0f, 25.0f, -3.0f}},
        {6, {10.0f, 12.0f, 20.0f, 25.0f, -3.0f}},
        {4, {10.0f, 10.0f, 10.0f, 10.0f, 0.0f}},
        {0, {10.0f, 10.0f, 10.0f, 10.0f, 0.0f}},
    };
    CTestKeyTable table({{0.0, 0.0f}, {10.0, 10.0f}});
    for (const SRow& row : rows) {
        table.before = row.type;
        table.after = row.type;
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_EQ(table.Linear(times[i]), row.expected[i])
                << "type " << row.type << " at " << times[i];
        }
        EXPECT_EQ(table.Linear(4.0), 4.0f) << "type " << row.type << " inside";
    }
}

TEST(DirectEvaluationTest, TimesThatCannotBePlacedHoldTheEndValues)
{
    CTestKeyTable table({{0.0, 0.0f}, {10.0, 10.0f}});
    // Runs to 7, past the numbers in the rule table above, so a type without a row there must hold
    // the end values too.
    for (int32_t type = 0; type <= 7; ++type) {
        table.before = type;
        table.after = type;
        EXPECT_EQ(table.Linear(kNaN), 0.0f) << type;
        EXPECT_EQ(table.Linear(kInf), 10.0f) << type;
        EXPECT_EQ(table.Linear(-kInf), 0.0f) << type;
        // Far-off times still land somewhere; only the continuations that grow with the time
        // (shifted repetition and slope 1) leave the single range, as infinities.
        const bool grows = type == 5 || type == 6;
        // 1e300 fits a double but exceeds the largest float, about 3.4e38, so a value that grows
        // with the time becomes infinite when narrowed.
        EXPECT_EQ(std::isfinite(table.Linear(1e300)), !grows) << type;
        EXPECT_EQ(std::isfinite(table.Linear(-1e300)), !grows) << type;
    }
}

TEST(DirectEvaluationTest, SingleKeyRangeIsEmptySoTheInnerValueDecides)
{
    CTestKeyTable table({{3.0, 7.0f}});
    table.before = 5;
    table.after = 6;
    // Both types make the value grow outside a real range; here it stays 7 because the range from
    // 3 to 3 is empty.
    for (double t : {-10.0, 3.0, 100.0}) {
        EXPECT_EQ(table.Linear(t), 7.0f);
        EXPECT_EQ(table.Step(t), 7.0f);
    }
    const CTestKeyTable none({});
    EXPECT_EQ(none.Linear(5.0), 0.0f);
}

TEST(DirectEvaluationTest, BooleanAndIntegerForms)
{
    const CTestKeyTable steps({{0.0, 1.0f}, {2.0, 0.0f}});
    struct SCase {
        double t;
        bool expected;
    };
    for (const SCase& c : std::vector<SCase>{{-1.0, true}, {0.0, true}, {1.999, true}, {2.0, false}, {9.0, false}}) {
        EXPECT_EQ(Direct::IsTrueValue(steps.Step(c.t)), c.expected) << c.t;
    }
    // NaN counts as true because it does not equal zero, while negative zero does equal zero.
    EXPECT_TRUE(Direct::IsTrueValue(std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE(Direct::IsTrueValue(-0.0f));

    const CTestKeyTable linear({{0.0, 0.0f}, {10.0, 5.0f}, {20.0, -5.0f}});
    // Halves round up, toward positive infinity: 2.5 gives 3 but -2.5 gives -2, where std::round
    // would give -3.
    EXPECT_EQ(Direct::RoundToWhole(linear.Linear(5.0)), 3.0f);   // 2.5
    EXPECT_EQ(Direct::RoundToWhole(linear.Linear(17.5)), -2.0f); // -2.5
    EXPECT_EQ(Direct::RoundToWhole(2.49f), 2.0f);
}

TEST(DirectEvaluationTest, NoiseRampsIn)
{
    Direct::SNoiseSettings settings;
    settings.offset = 3.0f;
    settings.rampIn = 2.0f;
    // The undamped noise, computed in float steps that must keep their rounding, since the checks
    // outside the ramp compare exactly.
    const auto raw = [&](double t) {
        return GradientNoise1D(static_cast<float>(t) * settings.frequency + settings.phase);
    };
    // t = 1 is half-way up the ramp, where the smooth step is one half.
    EXPECT_FLOAT_EQ(Direct::NoiseValue(settings, 1.0), 3.0f + 0.5f * settings.strength * raw(1.0));
    // Before time 0 and from rampIn on, the noise has its full strength.
    for (double t : {-1.0, 2.0, 2.7}) {
        EXPECT_EQ(Direct::NoiseValue(settings, t), 3.0f + settings.strength * raw(t)) << t;
    }
    // The positive form adds 0.5 to the noise before scaling. With rampIn at 0 there is no ramp,
    // which would otherwise damp the value at 0.3.
    settings.positive = true;
    settings.rampIn = 0.0f;
    EXPECT_EQ(Direct::NoiseValue(settings, 0.3), 3.0f + settings.strength * (raw(0.3) + 0.5f));
    (void)Direct::NoiseValue(settings, kNaN); // no undefined conversion on the way
}

} // namespace
} // namespace Ostrel::Scene
