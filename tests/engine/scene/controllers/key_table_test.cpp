/*
 * Checks how a table of timed keys behaves when keys are added, searched, selected, deleted, hit
 * tested, moved in time and thinned out. A test makes its own step float table, fills it, mostly
 * through SetKeys, which replaces what was there, and then acts on it. Times and Values copy the
 * whole table out, so one comparison covers count, order and content. Two tests add a string table
 * to show where the same call treats text differently.
 */
#include <vector>

#include <gtest/gtest.h>

#include "controllers_test_support.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/scene/controllers/StringController.h"

namespace Ostrel::Scene {
namespace {

using ControllerTests::Make;
using ControllerTests::SetKeys;
using Reflection::MakeValue;

class KeyTableTest : public ::testing::Test {
protected:
    // GoogleTest runs SetUp before each test, so EnsureRegistered is called repeatedly in one
    // process and has to stand that.
    void SetUp() override { ControllerTests::EnsureRegistered(); }
};

std::vector<double> Times(const CAnimatable& table)
{
    std::vector<double> times;
    for (int32_t index = 0; index < table.GetNumKeys(); ++index) {
        times.push_back(table.GetKeyTime(index));
    }
    return times;
}

// Needs the concrete table, where Times makes do with CAnimatable, because the value is read
// through the typed GetKey. The index stays below GetNumKeys, so the pointer is not null here.
std::vector<float> Values(const CStepFloatCtrl& table)
{
    std::vector<float> values;
    for (int32_t index = 0; index < table.GetNumKeys(); ++index) {
        values.push_back(table.GetKey(index)->value);
    }
    return values;
}

// Adding 1.0, 3.0 and 2.0 gives 1.0, 2.0, 3.0. A second key at 2.0 then lands at index 1 and
// pushes the older one to index 2: among equal times the newest comes first.
TEST_F(KeyTableTest, NewKeysGoInTimeOrderInFrontOfTheirTime)
{
    const auto table = Make<CStepFloatCtrl>();
    for (const auto& [time, value] : {std::pair{1.0, 1.0f}, {3.0, 3.0f}, {2.0, 2.0f}}) {
        // AddKey returns the key that lives in the table, so setting its value after the insert
        // changes the table itself.
        static_cast<ILinFloatKey*>(table->AddKey(time, 0))->value = value;
    }
    EXPECT_EQ(Times(*table), (std::vector<double>{1.0, 2.0, 3.0}));

    auto* second = static_cast<ILinFloatKey*>(table->AddKey(2.0, 0));
    ASSERT_NE(second, nullptr);
    second->value = 20.0f;
    EXPECT_EQ(table->GetKey(1), second);
    // Index 1 now holds 20 and index 2 holds 2, both at time 2.0. The step at 2.5 takes the first
    // of the equal keys, not the last one passed.
    EXPECT_EQ(table->GetStepValue(2.5), 20.0f);
    EXPECT_EQ(table->FindKeyAtTime(2.0), 1);
    // The search wants an exact time: 2.25 has a step value but no key of its own.
    EXPECT_EQ(table->FindKeyAtTime(2.25), -1);
    EXPECT_TRUE(table->HasKeyAtTime(3.0, 0));
    // A key of another kind is refused and stays the caller's.
    IStringKey foreign;
    EXPECT_EQ(table->InsertKey(&foreign), -1);
    EXPECT_EQ(table->GetNumKeys(), 4);
}

TEST_F(KeyTableTest, NearKeyTimesAndKeyRange)
{
    const auto table = Make<CStepFloatCtrl>();
    double near = -1.0;
    // Starting from -1.0 shows that a failed search still writes the output, setting it to 0.0.
    EXPECT_FALSE(table->GetNearKeyTime(3.0, near, 0));
    EXPECT_EQ(near, 0.0);
    const CTimeRange empty = table->GetKeyRange(1);
    // An empty table reports the same number for both ends. A table with one key does too, as 5.0
    // shows below, so equal ends alone do not tell the two apart.
    EXPECT_EQ(empty.start, -2147483392.0);
    EXPECT_EQ(empty.end, -2147483392.0);

    SetKeys(*table, {{5.0, 1.0f}});
    // With a single key neither the direction nor the time matters: even 7 is accepted, although
    // direction 2 is refused below once there are three keys.
    for (const int direction : {0, 1, 7}) {
        EXPECT_TRUE(table->GetNearKeyTime(-100.0, near, direction));
        EXPECT_EQ(near, 5.0);
    }
    EXPECT_EQ(table->GetKeyRange(1).start, 5.0);
    EXPECT_EQ(table->GetKeyRange(1).end, 5.0);

    SetKeys(*table, {{1.0, 0.0f}, {2.0, 0.0f}, {4.0, 0.0f}});
    struct Case {
        double time;
        int direction;
        bool found;
        double near;
    };
    // Direction 0 finds the last key at or before the time, so 2.0 finds itself and 3.0 finds 2.0.
    // Direction 1 looks forward, so 3.0 finds 4.0. Beyond the ends the nearest end key is given:
    // 0.0 yields 1.0 and 9.0 yields 4.0.
    for (const Case& c : {Case{0.0, 0, true, 1.0}, Case{3.0, 0, true, 2.0}, Case{2.0, 0, true, 2.0},
                          Case{3.0, 1, true, 4.0}, Case{9.0, 1, true, 4.0}, Case{3.0, 2, false, 0.0}}) {
        EXPECT_EQ(table->GetNearKeyTime(c.time, near, c.direction), c.found) << c.time << " " << c.direction;
        EXPECT_EQ(near, c.near) << c.time << " " << c.direction;
    }
    // The range reads the ends of the table, even when a key time breaks the order.
    table->SetKeyTime(0, 10.0);
    // SetKeyTime does not reorder, so the table reads 10, 2, 4 and its range starts after it ends
    // until SortKeys is called.
    EXPECT_EQ(table->GetKeyRange(1).start, 10.0);
    EXPECT_EQ(table->GetKeyRange(1).end, 4.0);
    table->SortKeys();
    EXPECT_EQ(Times(*table), (std::vector<double>{2.0, 4.0, 10.0}));
}

TEST_F(KeyTableTest, IndexesOutsideTheTableAreHarmless)
{
    const auto table = Make<CStepFloatCtrl>();
    SetKeys(*table, {{1.0, 1.0f}});
    // The indexes are one below the table, one past its single key, and far out. GetKeyTime
    // answers 0.0, which is also a valid key time, so a caller has to check the index itself.
    for (const int32_t index : {-1, 1, 1000}) {
        EXPECT_EQ(table->GetKey(index), nullptr);
        EXPECT_EQ(table->GetKeyTime(index), 0.0);
        EXPECT_FALSE(table->IsKeySelected(index));
        table->SetKeyTime(index, 9.0);
        table->SetKeyValueAt(index, MakeValue(9.0f));
        table->SelectKey(index, true);
        table->DeleteKey(index);
    }
    EXPECT_EQ(Times(*table), std::vector<double>{1.0});
    EXPECT_EQ(Values(*table), std::vector<float>{1.0f});
    // Selection stops at the first entry outside the table.
    SetKeys(*table, {{1.0, 0.0f}, {2.0, 0.0f}, {3.0, 0.0f}});
    // Key 1 is named with sub index 1 and stays unselected. Key 2 is named correctly but follows
    // the entry for key 7, so it is never reached.
    const KeyRefList keys{{0, 0, -1}, {1, 1, -1}, {7, 0, -1}, {2, 0, -1}};
    table->SelectKeys(0, &keys);
    EXPECT_TRUE(table->IsKeySelected(0));
    EXPECT_FALSE(table->IsKeySelected(1));
    EXPECT_FALSE(table->IsKeySelected(2));
}

TEST_F(KeyTableTest, DeletingKeys)
{
    const auto table = Make<CStepFloatCtrl>();
    SetKeys(*table, {{0.0, 0.0f}, {1.0, 1.0f}, {1.0, 2.0f}, {2.0, 3.0f}});
    table->SelectKey(0, true);
    table->SelectKey(3, true);
    // The argument picks the keys: 2 removes nothing, 1 the selected ones, 0 the whole table.
    // Dropping indexes 0 and 3 leaves the two keys at 1.0, which DeleteKeysAtTime then removes
    // together.
    table->DeleteKeys(2);
    EXPECT_EQ(table->GetNumKeys(), 4);
    table->DeleteKeys(1);
    EXPECT_EQ(Values(*table), (std::vector<float>{1.0f, 2.0f}));
    table->DeleteKeysAtTime(1.0);
    EXPECT_EQ(table->GetNumKeys(), 0);
    SetKeys(*table, {{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 2.0f}});
    table->DeleteKey(1);
    EXPECT_EQ(Values(*table), (std::vector<float>{0.0f, 2.0f}));
    table->DeleteKeys(0);
    EXPECT_EQ(table->GetNumKeys(), 0);
}

TEST_F(KeyTableTest, HitTestingKeys)
{
    const auto table = Make<CStepFloatCtrl>();
    SetKeys(*table, {{0.0, 5.0f}, {1.0, 1.0f}, {2.0, 3.0f}, {3.0, 4.0f}});
    table->SelectKey(2, true);
    KeyRefList found{{9, 9, 9}};
    // Without 0x20 in the flags the answer is 2 and no hits, although all four keys lie in the
    // window. The old entry in the list is cleared even then.
    EXPECT_EQ(table->FindKeysInRegion(found, 0.0, 10.0, 0.0f, 10.0f, 0), 2);
    EXPECT_TRUE(found.empty());

    struct Case {
        double t0, t1;
        float va, vb;
        int32_t flags;
        std::vector<int32_t> keys;
    };
    const Case cases[] = {
        {0.0, 10.0, 0.0f, 10.0f, 0x20, {0, 1, 2, 3}},
        {0.0, 10.0, 4.0f, 2.0f, 0x20, {2, 3}},          // the value window high to low
        {1.0, 2.0, 0.0f, 10.0f, 0x20, {1, 2}},          // both time ends inside
        {0.0, 10.0, 0.0f, 10.0f, 0x20 | 0x40, {0}},     // the first only
        {0.0, 10.0, 0.0f, 10.0f, 0x20 | 0x01, {2}},     // selected only
        {0.0, 10.0, 0.0f, 10.0f, 0x20 | 0x02, {0, 1, 3}}, // unselected only
    };
    // The list is reused from case to case, so each call has to replace the earlier hits. The
    // window from 4 to 2 also shows that its edge counts: key 3 has the value 4 exactly.
    for (const Case& c : cases) {
        EXPECT_EQ(table->FindKeysInRegion(found, c.t0, c.t1, c.va, c.vb, c.flags), 1);
        std::vector<int32_t> indexes;
        for (const CKeyRef& hit : found) {
            indexes.push_back(hit.key);
            EXPECT_EQ(hit.subIndex, 0);
            EXPECT_EQ(hit.component, -1);
        }
        EXPECT_EQ(indexes, c.keys) << "flags " << c.flags;
    }
    // The string table tests a key's index, not its text.
    const auto strings = Make<CStringControl>();
    for (int32_t index = 0; index < 3; ++index) {
        strings->AddKey(index, 0);
    }
    EXPECT_EQ(strings->FindKeysInRegion(found, 0.0, 10.0, 1.0f, 2.0f, 0x20), 1);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].key, 1);
}

TEST_F(KeyTableTest, SelectingClearsHandlesToo)
{
    const auto table = Make<CStepFloatCtrl>();
    SetKeys(*table, {{0.0, 0.0f}, {1.0, 0.0f}});
    // The flags become 0x161. Mode 2 of SelectKeys needs no list and clears the 0x61 part, leaving
    // 0x100, so flags unrelated to selection survive.
    table->GetKey(0)->flags = 0x61 | 0x100;
    const KeyRefList second{{1, 0, -1}};
    table->SelectKeys(0, &second);
    EXPECT_TRUE(table->IsKeySelected(1));
    table->SelectKeys(1, &second);
    EXPECT_FALSE(table->IsKeySelected(1));
    table->SelectKeys(2, nullptr);
    EXPECT_EQ(table->GetKey(0)->flags, 0x100);
}

TEST_F(KeyTableTest, OffsettingValues)
{
    const auto table = Make<CStepFloatCtrl>();
    SetKeys(*table, {{0.0, 1.0f}, {1.0, 2.0f}});
    table->SelectKey(1, true);
    // With true the offset reaches selected keys alone, so 2.0 becomes 2.5 and 1.0 stays.
    table->OffsetKeyValues(MakeValue(0.5f), true);
    EXPECT_EQ(Values(*table), (std::vector<float>{1.0f, 2.5f}));
    table->OffsetKeyValues(MakeValue(1.0f), false);
    EXPECT_EQ(Values(*table), (std::vector<float>{2.0f, 3.5f}));

    const auto strings = Make<CStringControl>();
    strings->SetKeyValue(0.0, MakeValue(CStringBase("T")), 1);
    // For text an offset is appended, so the order of the operands matters: "T" with "D" gives
    // "TD".
    strings->OffsetKeyValues(MakeValue(CStringBase("D")), false);
    EXPECT_STREQ(strings->GetKey(0)->value.c_str(), "TD");
}

// Adds a fixed time.
class CShift : public ITimeMapper {
public:
    explicit CShift(double by) : m_by(by) {}
    double MapTime(double time) const override { return time + m_by; }

private:
    double m_by;
};

TEST_F(KeyTableTest, MappingKeyTimes)
{
    const auto table = Make<CStepFloatCtrl>();
    struct Case {
        int32_t flags;
        std::vector<double> times;
    };
    // Keys at 0, 1, 2, 3 with the key at 1 selected, shifted by 10.
    const Case cases[] = {
        {0x00, {0.0, 1.0, 2.0, 3.0}},
        {0x02, {10.0, 11.0, 12.0, 13.0}},
        {0x01, {0.0, 2.0, 3.0, 11.0}},
        {0x01 | 0x04, {0.0, 11.0, 12.0, 13.0}},        // ripple: later keys follow
        {0x01 | 0x04 | 0x08, {2.0, 3.0, 10.0, 11.0}},  // walked backwards the earlier keys follow
    };
    // Keys are set anew for each case because mapping changes them. The results come out sorted:
    // with 0x01 the key at 1 moves to 11 and ends up last. Adding 0x04 and 0x08 moves the keys at
    // 0 and 1 to 10 and 11, behind the untouched 2 and 3.
    for (const Case& c : cases) {
        SetKeys(*table, {{0.0, 0.0f}, {1.0, 1.0f}, {2.0, 2.0f}, {3.0, 3.0f}});
        table->SelectKey(1, true);
        table->MapKeyTimes(CShift(10.0), c.flags);
        EXPECT_EQ(Times(*table), c.times) << "flags " << c.flags;
    }
}

TEST_F(KeyTableTest, DuplicatesKeepTheFirstKeyOfEachTime)
{
    const auto table = Make<CStepFloatCtrl>();
    // Time 1.0 occurs with the values 1, 2 and 4, the last of them listed after the key at 2.0.
    // Only the value 1 remains.
    SetKeys(*table, {{0.0, 0.0f}, {1.0, 1.0f}, {1.0, 2.0f}, {2.0, 3.0f}, {1.0, 4.0f}});
    table->RemoveDuplicateKeys();
    EXPECT_EQ(Times(*table), (std::vector<double>{0.0, 1.0, 2.0}));
    EXPECT_EQ(Values(*table), (std::vector<float>{0.0f, 1.0f, 3.0f}));
}

} // namespace
} // namespace Ostrel::Scene
