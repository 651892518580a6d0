/*
 * Checks which values the linear, step, constant and string key controllers give inside and
 * outside their key range, and what setting, offsetting and rounding do to stored keys. A test
 * makes a controller, fills its table, picks an out-of-range type for each side and reads the
 * result. Evaluate is the full path, with ease curves and out-of-range handling, while calls such
 * as EvaluateRange, InterpolateKeys and GetStepValue read more directly and may differ from it.
 * Expected floats are mostly compared exactly, so a change in rounding or in the order of
 * arithmetic shows up here.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "controllers_test_support.h"
#include "engine/foundation/Archive.h"
#include "engine/foundation/File.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/scene/controllers/StringController.h"

namespace Ostrel::Scene {
namespace {

using ControllerTests::Evaluated;
using ControllerTests::Make;
using ControllerTests::SetKeys;
using Reflection::CValue;
using Reflection::MakeValue;

class ControllerValuesTest : public ::testing::Test {
protected:
    // Runs before every test, so the registration has to bear being called many times in one
    // process.
    void SetUp() override { ControllerTests::EnsureRegistered(); }
};

// Out-of-range types before and after the keys, a time and the value expected there.
struct SRangeCase {
    int32_t before;
    int32_t after;
    double time;
    float expected;
};

// Sets both sides on every call: the rows of a case table share one controller, and a type left
// over from the row before would change the result.
template <typename Controller>
void SetTypes(Controller& controller, const SRangeCase& c)
{
    controller.SetOutOfRangeType(c.before, ORT_BEFORE);
    controller.SetOutOfRangeType(c.after, ORT_AFTER);
}

TEST_F(ControllerValuesTest, LinearOutOfRangeTypes)
{
    const auto linear = Make<CLinearFloatCtrl>();
    SetKeys(*linear, {{0.0, 0.0f}, {1.0, 10.0f}});
    // The keys rise by 10 over a range of length 1. At 1.25 type 1 wraps to 0.25 and gives 2.5,
    // type 3 mirrors to 0.75 and gives 7.5, and type 5 wraps but adds the rise of each finished
    // pass, so 2.25 gives 2 * 10 + 2.5 = 22.5. Type 6 goes on by one per unit of time, whatever
    // the slope of the keys: 2.0 gives 10 + 1 = 11.
    const SRangeCase cases[] = {
        {0, 0, 0.25, 2.5f},  {0, 0, 2.0, 10.0f},  {0, 4, 2.0, 10.0f},   {0, 6, 2.0, 11.0f},
        {0, 1, 1.25, 2.5f},  {0, 2, 1.25, 2.5f},  {0, 3, 1.25, 7.5f},   {0, 5, 1.25, 12.5f},
        {0, 5, 2.25, 22.5f}, {0, 7, 1.25, 2.5f},  {1, 0, -0.75, 2.5f},  {0, 0, -1.0, 0.0f},
        {6, 0, -2.0, -2.0f}, {5, 0, -0.75, -7.5f}, {3, 0, -0.25, 2.5f}, {4, 4, -3.0, 0.0f},
        // Cycling reaches the end time as the start: the last key is never given.
        {1, 1, 1.0, 0.0f},   {1, 1, 0.0, 0.0f},   {5, 5, 0.5, 5.0f},
    };
    for (const SRangeCase& c : cases) {
        SetTypes(*linear, c);
        EXPECT_EQ(linear->EvaluateRange(c.time), c.expected) << c.before << " " << c.after << " " << c.time;
        EXPECT_EQ(Evaluated(*linear, c.time).Get<float>(), c.expected) << c.before << " " << c.after << " " << c.time;
    }
}

TEST_F(ControllerValuesTest, LinearKeysCloseTogetherAndOfOneTime)
{
    const auto linear = Make<CLinearFloatCtrl>();
    // A new linear controller is not empty: it starts with one key of value 0, which holds at all
    // the times tried.
    EXPECT_EQ(linear->GetNumKeys(), 1);
    for (const double time : {-5.0, 0.0, 100.0}) {
        EXPECT_EQ(Evaluated(*linear, time).Get<float>(), 0.0f);
    }
    SetKeys(*linear, {{0.0, 0.0f}, {0.00005, 4.0f}});
    // These keys are only 0.00005 apart, and the later value is given as it is; blending would
    // have given 1.6.
    EXPECT_EQ(linear->InterpolateKeys(0.00002), 4.0f);
    SetKeys(*linear, {{0.0, 0.0f}, {0.0, 7.0f}});
    // Two keys at one time make a range of no length. The earlier key's value comes back, not the
    // NaN that dividing by that length would yield.
    EXPECT_EQ(linear->EvaluateRange(0.0), 0.0f);
    // One rounding, from double: 1/3 of the way from 0 to 1 is the float nearest to 1/3.
    SetKeys(*linear, {{0.0, 0.0f}, {3.0, 1.0f}});
    EXPECT_EQ(linear->InterpolateKeys(1.0), static_cast<float>(1.0 / 3.0));
    // A NaN key time (a damaged file) finds no key and gives the key found before it.
    SetKeys(*linear, {{0.0, 2.0f}, {std::numeric_limits<double>::quiet_NaN(), 9.0f}});
    EXPECT_EQ(linear->InterpolateKeys(5.0), 2.0f);
    // The 0 is not an index. The whole table goes, which SetKeys relies on too, and an empty table
    // evaluates to 0.
    linear->DeleteKeys(0);
    EXPECT_EQ(linear->EvaluateRange(3.0), 0.0f);
}

TEST_F(ControllerValuesTest, EvaluateWarpsTimeThroughTheEaseCurves)
{
    const auto linear = Make<CLinearFloatCtrl>();
    SetKeys(*linear, {{0.0, 0.0f}, {1.0, 10.0f}});
    const auto ease = Make<CLinearFloatCtrl>();
    SetKeys(*ease, {{0.0, 0.0f}, {1.0, 0.5f}});
    linear->AddEaseCurve(ease);
    // The ease curve turns 0.5 into 0.25, and the keys give 2.5 there.
    EXPECT_EQ(Evaluated(*linear, 0.5).Get<float>(), 2.5f);
    // The direct read passes the ease curves by.
    EXPECT_EQ(linear->EvaluateRange(0.5), 5.0f);
    linear->ReleaseSubAnims();
}

TEST_F(ControllerValuesTest, LinearIntRoundsAndKeepsWholeKeys)
{
    const auto whole = Make<CLinearIntCtrl>();
    SetKeys(*whole, {{0.0, 0.0f}, {1.0, 3.0f}});
    // Halves round upward: 1.5 becomes 2 here, and -1.5 becomes -1 further down. Interpolate skips
    // this step and still gives 1.5.
    EXPECT_EQ(Evaluated(*whole, 0.5).Get<float>(), 2.0f);
    EXPECT_EQ(Evaluated(*whole, 0.1).Get<float>(), 0.0f);
    EXPECT_EQ(whole->EvaluateRounded(0.5), 2.0f);
    CValue unrounded;
    whole->Interpolate(0.5, unrounded);
    EXPECT_EQ(unrounded.Get<float>(), 1.5f);
    SetKeys(*whole, {{0.0, 0.0f}, {1.0, -3.0f}});
    EXPECT_EQ(Evaluated(*whole, 0.5).Get<float>(), -1.0f);

    // Setting a key takes the floor, unlike evaluation, which rounds: 2.7 is stored as 2, and -0.5
    // as -1.
    whole->SetKeyValue(2.0, MakeValue(2.7f), 1);
    whole->SetKeyValue(3.0, MakeValue(-0.5f), 1);
    EXPECT_EQ(whole->GetKey(2)->value, 2.0f);
    EXPECT_EQ(whole->GetKey(3)->value, -1.0f);
    // SetKeys writes the key's value field directly, so 2.5 gets into the integer table without
    // being floored.
    SetKeys(*whole, {{0.0, 1.0f}, {1.0, 2.5f}});
    whole->SelectKey(0, true);
    // With true only selected keys move. Key 0 goes from 1 to 1.5 and is rounded to 2, while the
    // unselected key 1 keeps its fraction.
    whole->OffsetKeyValues(MakeValue(0.5f), true);
    EXPECT_EQ(whole->GetKey(0)->value, 2.0f);
    EXPECT_EQ(whole->GetKey(1)->value, 2.5f);
    // This takes the floor in spite of its name: 2.5 becomes 2, where rounding halves upward would
    // give 3.
    whole->RoundKeyValues(false);
    EXPECT_EQ(whole->GetKey(1)->value, 2.0f);
}

// Records the change messages of what it references.
class CListener : public CAnimatable {
public:
    int32_t NotifyRefChanged(CReferenceTarget* /*source*/, int32_t message) override
    {
        messages.push_back(message);
        return REF_CONTINUE;
    }
    std::vector<int32_t> messages;
};

TEST_F(ControllerValuesTest, SettingValuesAddsOrChangesOneKeyAndTells)
{
    const auto linear = Make<CLinearFloatCtrl>();
    SetKeys(*linear, {{0.0, 0.0f}, {1.0, 10.0f}});
    const auto listener = ref_ptr<CListener>(new CListener);
    ASSERT_TRUE(listener->AddReference(linear.get(), 0));
    // No key stands at 0.5, so one is added between the two. The next call finds the key at 1.0
    // and changes it, which leaves three keys.
    linear->SetValueAtTime(0.5, MakeValue(3.0f), 0);
    linear->SetKeyValue(1.0, MakeValue(4.0f), 1);
    ASSERT_EQ(linear->GetNumKeys(), 3);
    EXPECT_EQ(linear->GetKeyTime(1), 0.5);
    EXPECT_EQ(linear->GetKey(1)->value, 3.0f);
    EXPECT_EQ(linear->GetKey(2)->value, 4.0f);
    // The whole list is compared, so a second message for one change would fail as surely as a
    // missing one.
    EXPECT_EQ(listener->messages, (std::vector<int32_t>{REFMSG_CHANGED, REFMSG_CHANGED}));
    listener->DeleteAllRefs();
}

TEST_F(ControllerValuesTest, StepOutOfRangeTypes)
{
    const auto step = Make<CStepFloatCtrl>();
    SetKeys(*step, {{0.0, 5.0f}, {6.0, 6.0f}, {10.0, 7.0f}});
    // The range is 10 long and the values rise by 2 across it. Type 1 takes 17 to 7, giving 6;
    // type 3 mirrors 12 to 8, giving 6. Type 5 takes 27 to 7 after two full passes and gives 6 + 2
    // * 2 = 10. Type 6 gives 7 + 3 = 10 at 13. Type 9, not used elsewhere in these tests, wraps as
    // type 1 does.
    const SRangeCase cases[] = {
        {0, 0, -1.0, 5.0f}, {0, 0, 4.9, 5.0f},  {0, 0, 10.0, 7.0f}, {0, 0, 12.0, 7.0f},
        {0, 1, 12.0, 5.0f}, {0, 1, 17.0, 6.0f}, {0, 1, 20.0, 5.0f}, {1, 0, -3.0, 6.0f},
        {0, 3, 12.0, 6.0f}, {0, 3, 15.0, 5.0f}, {0, 3, 21.0, 5.0f}, {0, 3, 27.0, 6.0f},
        {0, 5, 12.0, 7.0f}, {0, 5, 27.0, 10.0f}, {0, 6, 13.0, 10.0f}, {6, 0, -2.0, 3.0f},
        {0, 4, 13.0, 7.0f}, {0, 9, 17.0, 6.0f},
    };
    for (const SRangeCase& c : cases) {
        SetTypes(*step, c);
        EXPECT_EQ(step->GetValue(c.time), c.expected) << c.before << " " << c.after << " " << c.time;
        EXPECT_EQ(Evaluated(*step, c.time).Get<float>(), c.expected) << c.before << " " << c.after << " " << c.time;
    }
    SetKeys(*step, {{4.0, 2.0f}});
    // One key makes a range of length zero, which cannot be repeated or mirrored. Type 6 does not
    // run on either: 30.0 gives 2, not 28.
    for (const int32_t type : {0, 1, 3, 5, 6}) {
        step->SetOutOfRangeType(type, ORT_BEFORE);
        step->SetOutOfRangeType(type, ORT_AFTER);
        for (const double time : {-10.0, 4.0, 30.0}) {
            EXPECT_EQ(Evaluated(*step, time).Get<float>(), 2.0f);
        }
    }
    // Of two keys of one time, the one earlier in the table is in force.
    SetKeys(*step, {{1.0, 8.0f}, {1.0, 9.0f}});
    EXPECT_EQ(step->GetStepValue(1.0), 8.0f);
    step->DeleteKeys(0);
    EXPECT_EQ(Evaluated(*step, 1.0).Get<float>(), 0.0f);
}

TEST_F(ControllerValuesTest, StepIntAndBoolKeepTheirKeyValues)
{
    const auto whole = Make<CStepIntCtrl>();
    whole->SetKeyValue(0.0, MakeValue(2.7f), 1);
    EXPECT_EQ(whole->GetKey(0)->value, 2.0f);
    // Offsets round to the nearest whole number, while setting a key takes the floor: 2 + 0.6
    // gives 3, then 3 - 1.6 = 1.4 gives 1.
    whole->OffsetKeyValues(MakeValue(0.6f), false);
    EXPECT_EQ(whole->GetKey(0)->value, 3.0f);
    whole->OffsetKeyValues(MakeValue(-1.6f), false);
    EXPECT_EQ(whole->GetKey(0)->value, 1.0f);
    // Written straight into the key, so the fraction stays and shows which reads and edits remove
    // it.
    whole->GetKey(0)->value = 1.75f;
    // Evaluate gives the stored value; Interpolate its floor.
    EXPECT_EQ(Evaluated(*whole, 0.0).Get<float>(), 1.75f);
    CValue floored;
    whole->Interpolate(0.0, floored);
    EXPECT_EQ(floored.Get<float>(), 1.0f);
    whole->RoundKeyValues(false);
    EXPECT_EQ(whole->GetKey(0)->value, 1.0f);

    const auto boolean = Make<CStepBoolCtrl>();
    EXPECT_FALSE(Evaluated(*boolean, 0.0).Get<bool>());
    boolean->SetKeyValue(0.0, MakeValue(true), 1);
    EXPECT_EQ(boolean->GetKey(0)->value, 1.0f);
    // A fraction between the two states tells the reads apart: 0.25 is true through Evaluate but
    // false through Interpolate.
    boolean->GetKey(0)->value = 0.25f;
    EXPECT_TRUE(Evaluated(*boolean, 0.0).Get<bool>());
    CValue interpolated;
    boolean->Interpolate(0.0, interpolated);
    EXPECT_FALSE(interpolated.Get<bool>());

    struct Case {
        float held;
        CValue delta;
        float expected;
    };
    // A bool delta of true adds 1 with no upper limit, so 1 becomes 2. The number deltas here end
    // at 0 or 1: 0 + 1.7 gives 1, and 1 - 0.5 gives 0, although RoundKeyValues turns a held 0.5
    // into 1.
    const Case offsets[] = {
        {1.0f, MakeValue(true), 2.0f},  {1.0f, MakeValue(false), 1.0f}, {0.0f, MakeValue(1.7f), 1.0f},
        {1.0f, MakeValue(-0.5f), 0.0f}, {0.0f, MakeValue(5.0f), 1.0f},  {1.0f, MakeValue(3), 1.0f},
    };
    for (const Case& c : offsets) {
        boolean->GetKey(0)->value = c.held;
        boolean->OffsetKeyValues(c.delta, false);
        EXPECT_EQ(boolean->GetKey(0)->value, c.expected) << c.held;
    }
    // The last pair brings back to 1 the 2.0 that a bool offset can leave.
    for (const auto& [held, rounded] : {std::pair{0.5f, 1.0f}, {0.4f, 0.0f}, {2.0f, 1.0f}}) {
        boolean->GetKey(0)->value = held;
        boolean->RoundKeyValues(false);
        EXPECT_EQ(boolean->GetKey(0)->value, rounded);
    }
}

// Fills a constant controller's table as a stored form does.
void LoadKeys(CLinearFloatCtrl& target, std::initializer_list<std::pair<double, float>> keys)
{
    // A constant controller refuses inserted keys, so SetKeys cannot fill it. A linear controller
    // writes the same chunk instead, and the target reads it.
    const auto source = Make<CLinearFloatCtrl>();
    SetKeys(*source, keys);
    CMemoryFile file;
    CArchive writer(file, true);
    source->SerializeKeyTable(writer);
    // Writer and reader share the file's one position, so it has to go back to the start before
    // reading.
    file.Seek(0, SEEK_ORIGIN_BEGIN);
    CArchive reader(file, false);
    target.SerializeKeyTable(reader);
}

TEST_F(ControllerValuesTest, ConstantControllerGivesItsFirstKey)
{
    const auto constant = Make<CConstFloatController>();
    EXPECT_EQ(constant->GetNumKeys(), 1);
    EXPECT_EQ(Evaluated(*constant, 50.0).Get<float>(), 0.0f);
    EXPECT_EQ(constant->AddKey(1.0, 0), nullptr);
    // SetKeys hands over keys made with new, but this one is on the stack; that works only because
    // the insertion is refused.
    ILinFloatKey refused;
    EXPECT_EQ(constant->InsertKey(&refused), -1);
    // No key stands at 2.0 and none may be added, so nothing changes. The call at 0.0 below finds
    // the single key and sets it.
    constant->SetKeyValue(2.0, MakeValue(9.0f), 1);
    EXPECT_EQ(constant->GetNumKeys(), 1);
    constant->SetKeyValue(0.0, MakeValue(4.0f), 1);
    EXPECT_EQ(Evaluated(*constant, -3.0).Get<float>(), 4.0f);

    LoadKeys(*constant, {{0.0, 3.0f}, {5.0, 8.0f}});
    constant->SetOutOfRangeType(ORT_CYCLE, ORT_AFTER);
    const auto ease = Make<CLinearFloatCtrl>();
    // This ease curve turns every time into 5, where the second key holds 8. Getting 3 throughout
    // shows that neither ease curves nor cycling affect the constant value.
    SetKeys(*ease, {{0.0, 5.0f}, {1.0, 5.0f}});
    constant->AddEaseCurve(ease);
    for (const double time : {-1.0, 0.0, 5.0, 100.0}) {
        EXPECT_EQ(Evaluated(*constant, time).Get<float>(), 3.0f);
    }
    // A stored form without keys.
    LoadKeys(*constant, {});
    EXPECT_EQ(constant->GetNumKeys(), 0);
    EXPECT_EQ(Evaluated(*constant, 1.0).Get<float>(), 0.0f);
    constant->ReleaseSubAnims();
}

TEST_F(ControllerValuesTest, StringControllerSteps)
{
    const auto strings = Make<CStringControl>();
    EXPECT_STREQ(Evaluated(*strings, 1.0).Get<CStringBase>().c_str(), "");
    EXPECT_STREQ(strings->GetDisplayName().c_str(), "String Controller");
    strings->SetKeyValue(0.0, MakeValue(CStringBase("A")), 1);
    strings->SetKeyValue(2.0, MakeValue(CStringBase("C")), 1);
    // Added after the key at 2.0 but sorted before it. The next call replaces "x" with "B" rather
    // than adding a second key at 1.0.
    strings->SetKeyValue(1.0, MakeValue(CStringBase("x")), 1);
    strings->SetKeyValue(1.0, MakeValue(CStringBase("B")), 1);
    ASSERT_EQ(strings->GetNumKeys(), 3);

    struct Case {
        int32_t after;
        double time;
        const char* expected;
    };
    // The range is 2 long: type 1 takes 3.5 to 1.5, giving "B", and 4.0 to the start, giving "A".
    // Type 3 mirrors 2.5 to 1.5.
    for (const Case& c : {Case{0, 0.9, "A"}, Case{0, 1.0, "B"}, Case{0, 2.0, "C"}, Case{0, 10.0, "C"},
                          Case{1, 3.5, "B"}, Case{1, 4.0, "A"}, Case{3, 2.5, "B"}}) {
        strings->SetOutOfRangeType(c.after, ORT_AFTER);
        EXPECT_STREQ(Evaluated(*strings, c.time).Get<CStringBase>().c_str(), c.expected) << c.time;
    }
    // Types without a time rule leave the output as it was.
    for (const int32_t type : {4, 5, 6}) {
        strings->SetOutOfRangeType(type, ORT_AFTER);
        // Filled beforehand, because Evaluated starts from a fresh value and could not show that
        // the output was left alone.
        CValue value = MakeValue(CStringBase("kept"));
        strings->Evaluate(9.0, value);
        EXPECT_STREQ(value.Get<CStringBase>().c_str(), "kept");
    }
}

} // namespace
} // namespace Ostrel::Scene
