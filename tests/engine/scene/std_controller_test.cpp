/*
 * Checks how a standard controller turns a requested time into a value. Evaluate first lets the
 * ease curves warp the time, then folds it into the key range by the out-of-range type, and passes
 * the result to Interpolate. The small controllers defined here record or fix one stage of that
 * path, so a test can see which time arrived. The remaining tests cover the curve lists as
 * parameters, their release and the origin of a key range. Each test registers the types first,
 * because the controllers depend on reflection.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/foundation/String.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/CurveLists.h"
#include "engine/scene/Keys.h"
#include "engine/scene/StdController.h"
#include "scene_test_support.h"

namespace Ostrel::Scene {
namespace {

using Reflection::CValue;
using Reflection::MakeValue;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

void EnsureRegistered()
{
    SceneTests::EnsureSceneTypesRegistered();
}

// A standard controller with a fixed key range whose value at a time inside it is the time
// itself: what reaches Interpolate is what Evaluate decided.
class CRangeCtrl : public CStdController {
public:
    CTimeRange GetKeyRange(int32_t /*flags*/) const override { return range; }
    void Interpolate(double time, CValue& value) override
    {
        // The recorded list separates a call with the wrong time from no call at all, which the
        // value alone could not do.
        interpolated.push_back(time);
        value = MakeValue(static_cast<float>(time));
    }
    int32_t InsertKey(IKey* /*key*/) override { return -1; }
    void SortKeys() override {}

    CTimeRange range;
    std::vector<double> interpolated;
};

// Computes its whole value itself.
class CORTCtrl : public CRangeCtrl, public ISupportGetORTControllerValue {
public:
    void GetORTValue(double time, CValue& value) override
    {
        // Keeps the time as it was passed in, to show that no range handling was applied to it.
        ortTimes.push_back(time);
        value = MakeValue(1.5f);
    }
    std::vector<double> ortTimes;
};

// A key controller of linear float keys, as an ease curve.
class CKeyCurve : public CStdController {
public:
    // The returned pointer stays valid while more keys are added, because the vector moves the
    // unique_ptrs and not the keys. The controller keeps ownership.
    IKey* AddKey(double time, int32_t flags) override
    {
        auto key = std::make_unique<ILinFloatKey>();
        key->time = time;
        key->flags = flags;
        keys.push_back(std::move(key));
        return keys.back().get();
    }
    int32_t GetNumKeys() const override { return static_cast<int32_t>(keys.size()); }
    CTimeRange GetKeyRange(int32_t /*flags*/) const override
    {
        // Takes the first and last key as added, and SortKeys does nothing, so keys have to be
        // added in ascending order of time.
        return keys.empty() ? CTimeRange{} : CTimeRange{keys.front()->time, keys.back()->time};
    }
    void Interpolate(double time, CValue& value) override
    {
        const ILinFloatKey& first = *keys.front();
        const ILinFloatKey& last = *keys.back();
        // Needs at least two keys at different times: an empty list has no front, and equal times
        // would divide by zero. Keys between the first and the last are ignored.
        const double u = (time - first.time) / (last.time - first.time);
        value = MakeValue(static_cast<float>(first.value + (last.value - first.value) * u));
    }
    int32_t InsertKey(IKey* /*key*/) override { return -1; }
    void SortKeys() override {}

    std::vector<std::unique_ptr<ILinFloatKey>> keys;
};

// A curve whose value is fixed, possibly nothing or no number.
class CFixedCurve : public CRangeCtrl {
public:
    explicit CFixedCurve(CValue fixed) : value(std::move(fixed)) {}
    // Replaces the whole evaluation, so neither the range nor the out-of-range types affect the
    // fixed value.
    void Evaluate(double /*time*/, CValue& out) override { out = value; }
    CValue value;
};

std::vector<double> EvaluateAt(CRangeCtrl& controller, double time, bool* empty = nullptr)
{
    // Clears what earlier calls recorded, so the result holds the times of this evaluation alone.
    // An empty result means that Interpolate was not reached.
    controller.interpolated.clear();
    CValue value;
    controller.Evaluate(time, value);
    if (empty != nullptr) {
        *empty = value.IsEmpty();
    }
    return controller.interpolated;
}

TEST(StdControllerTest, OutOfRangeTypesDecideTheInterpolatedTime)
{
    EnsureRegistered();
    struct SCase {
        int32_t type;
        double time;
        std::vector<double> interpolated; // empty: no value
    };
    // The range is 2 to 6, so a lap is 4 long. Type 1 wraps 7 to 7 - 4 = 3 and 1 to 5, while the
    // ends 2 and 6 stay as they are. Type 3 reflects: 7 is one past the end and becomes 5, and 11
    // has turned twice and runs forward again, giving 3. Infinite times can be clamped by type 0
    // but have no place in a lap, so types 1 and 3 give no value.
    const std::vector<SCase> cases = {
        {0, 7.0, {6.0}},  {0, 1.0, {2.0}},  {0, kInf, {6.0}}, {0, -kInf, {2.0}},
        {1, 7.0, {3.0}},  {1, 1.0, {5.0}},  {1, 2.0, {2.0}},  {1, 6.0, {6.0}},
        {1, 11.0, {3.0}}, {1, 0.5, {4.5}},  {2, 7.0, {3.0}},  {2, 1.0, {5.0}},
        {3, 7.0, {5.0}},  {3, 11.0, {3.0}}, {3, 1.0, {3.0}},  {3, 4.0, {4.0}},
        {4, 7.0, {}},     {5, 7.0, {}},     {6, 7.0, {}},     {7, 7.0, {}},
        {-1, 7.0, {}},    {1, kInf, {}},    {3, -kInf, {}},
    };
    ref_ptr<CRangeCtrl> controller(new CRangeCtrl);
    controller->range = {2.0, 6.0};
    for (const SCase& c : cases) {
        // Both sides get the same type, so one table can hold times before and after the range.
        controller->SetOutOfRangeType(c.type, ORT_BEFORE);
        controller->SetOutOfRangeType(c.type, ORT_AFTER);
        bool empty = false;
        EXPECT_EQ(EvaluateAt(*controller, c.time, &empty), c.interpolated) << "type " << c.type << " at " << c.time;
        EXPECT_EQ(empty, c.interpolated.empty()) << "type " << c.type << " at " << c.time;
    }
    for (int32_t type = 0; type <= 6; ++type) {
        controller->SetOutOfRangeType(type, ORT_AFTER);
        // NaN is neither before nor after the range, and with none of these types may it reach
        // Interpolate.
        EXPECT_TRUE(EvaluateAt(*controller, kNaN).empty()) << type;
        // Far-off times still give a time, without undefined conversions on the way.
        controller->SetOutOfRangeType(type, ORT_BEFORE);
        EvaluateAt(*controller, 1e300);
        EvaluateAt(*controller, -1e300);
    }
}

TEST(StdControllerTest, PingPongOverTenSeconds)
{
    EnsureRegistered();
    ref_ptr<CRangeCtrl> controller(new CRangeCtrl);
    controller->range = {0.0, 10.0};
    controller->SetOutOfRangeType(ORT_PING_PONG, ORT_BEFORE);
    controller->SetOutOfRangeType(ORT_PING_PONG, ORT_AFTER);
    // With a lap of 10, 13 runs back to 7, 23 is in its third lap and runs forward to 3, -3 is
    // reflected to 3, and 20 has just come back to the start.
    for (const auto& [time, expected] : std::vector<std::pair<double, double>>{{13, 7}, {23, 3}, {-3, 3}, {20, 0}}) {
        EXPECT_EQ(EvaluateAt(*controller, time), std::vector<double>{expected}) << time;
    }
    // The count has to be a floating-point number, since 1e300 / 10 is far beyond any integer
    // type.
    EXPECT_EQ(PingPongCount({0.0, 10.0}, 1e300), std::trunc(1e300 / 10.0 + 1.0));
    // A range without length counts as one turn instead of dividing by zero, and a time inside the
    // range counts as none.
    EXPECT_EQ(PingPongCount({3.0, 3.0}, 50.0), 1.0);
    EXPECT_EQ(PingPongCount({0.0, 10.0}, 5.0), 0.0);
}

TEST(StdControllerTest, WithoutARangeEveryTimeIsInterpolated)
{
    EnsureRegistered();
    ref_ptr<CRangeCtrl> controller(new CRangeCtrl);
    // A cycling type is set on both sides to show that it is ignored when there is no lap to cycle
    // through.
    controller->SetOutOfRangeType(ORT_RELATIVE_CYCLE, ORT_AFTER);
    controller->SetOutOfRangeType(ORT_RELATIVE_CYCLE, ORT_BEFORE);
    for (const CTimeRange range : {CTimeRange{}, CTimeRange{3.0, 3.0}}) {
        controller->range = range;
        for (double time : {-5.0, 3.0, 50.0}) {
            EXPECT_EQ(EvaluateAt(*controller, time), std::vector<double>{time});
        }
    }
}

TEST(StdControllerTest, MarkedControllersComputeEverythingThemselves)
{
    EnsureRegistered();
    ref_ptr<CORTCtrl> controller(new CORTCtrl);
    controller->range = {2.0, 6.0};
    controller->SetOutOfRangeType(ORT_RELATIVE_CYCLE, ORT_AFTER);
    CValue value;
    // Time 9 lies outside the range 2 to 6 and still arrives unchanged: with this interface
    // present, both the folding and Interpolate are bypassed.
    controller->Evaluate(9.0, value);
    EXPECT_EQ(controller->ortTimes, std::vector<double>{9.0});
    EXPECT_TRUE(controller->interpolated.empty());
    EXPECT_EQ(value.Get<float>(), 1.5f);
}

TEST(StdControllerTest, OutOfRangeSelectors)
{
    EnsureRegistered();
    ref_ptr<CRangeCtrl> controller(new CRangeCtrl);
    EXPECT_EQ(controller->GetOutOfRangeType(ORT_BEFORE), 0);
    EXPECT_EQ(controller->GetOutOfRangeType(ORT_AFTER), 0);
    controller->SetOutOfRangeType(3, ORT_BEFORE);
    controller->SetOutOfRangeType(5, ORT_AFTER);
    // The selector 7 names neither side, so this call must change nothing, as the two checks below
    // confirm.
    controller->SetOutOfRangeType(6, 7);
    EXPECT_EQ(controller->GetOutOfRangeType(ORT_BEFORE), 3);
    EXPECT_EQ(controller->GetOutOfRangeType(ORT_AFTER), 5);
    // Reading with a selector that names neither side gives -1, which cannot be confused with the
    // default type 0.
    EXPECT_EQ(controller->GetOutOfRangeType(0), -1);
    EXPECT_STREQ(controller->GetDisplayName().c_str(), "Controller");
}

TEST(StdControllerTest, EaseCurvesWarpTimeAndTheLastOneDecides)
{
    EnsureRegistered();
    ref_ptr<CRangeCtrl> controller(new CRangeCtrl);
    double warped = 0.0;
    controller->WarpTime(warped, 0.1);
    // Without curves the time passes through as a double, with no loss of precision.
    EXPECT_EQ(warped, 0.1);

    ref_ptr<CKeyCurve> identity(new CKeyCurve);
    controller->AddEaseCurve(identity);
    // A curve without keys is given two when it is added, (0, 0) and (100, 100), which map each
    // time to itself. The test stops here if they are missing, since the lines below index them.
    ASSERT_EQ(identity->GetNumKeys(), 2);
    EXPECT_EQ(identity->keys[0]->time, 0.0);
    EXPECT_EQ(identity->keys[0]->value, 0.0f);
    EXPECT_EQ(identity->keys[1]->time, 100.0);
    EXPECT_EQ(identity->keys[1]->value, 100.0f);
    controller->WarpTime(warped, 0.1);
    EXPECT_EQ(warped, static_cast<double>(0.1f)); // unchanged but for single precision
    // Adding the same curve again is ignored; the list holds a curve once.
    controller->AddEaseCurve(identity);
    EXPECT_EQ(controller->GetEaseCurves()->GetNumCurves(), 1);

    // Curves that give nothing or no number are passed over, as a curve that is gone is.
    CEaseCurveList& list = *controller->GetEaseCurves();
    ASSERT_TRUE(list.AddCurve(ref_ptr<CController>(new CFixedCurve(MakeValue(42.0f)))));
    ASSERT_TRUE(list.AddCurve(ref_ptr<CController>(new CFixedCurve(CValue()))));
    ASSERT_TRUE(list.AddCurve(ref_ptr<CController>(new CFixedCurve(MakeValue(CStringBase("soon"))))));
    controller->WarpTime(warped, 0.1);
    // The empty value and the string come after the fixed 42 in the list and are skipped, so the
    // last curve that gives a number decides.
    EXPECT_EQ(warped, 42.0);
    controller->range = {0.0, 100.0};
    // The warped time is what reaches Interpolate. The range is wide enough to contain 42, so no
    // folding gets in the way.
    EXPECT_EQ(EvaluateAt(*controller, 0.1), std::vector<double>{42.0});

    controller->ReleaseSubAnims();
    controller->WarpTime(warped, 0.1);
    // With its curves released the controller returns the exact time again, no longer rounded to
    // single precision.
    EXPECT_EQ(warped, 0.1);
}

TEST(StdControllerTest, CurvesFollowTheParametersAsSubAnimatables)
{
    EnsureRegistered();
    ref_ptr<CRangeCtrl> controller(new CRangeCtrl);
    ref_ptr<CKeyCurve> easeA(new CKeyCurve);
    ref_ptr<CKeyCurve> easeB(new CKeyCurve);
    ref_ptr<CRangeCtrl> multiplier(new CRangeCtrl);
    controller->AddEaseCurve(easeA);
    controller->AddEaseCurve(easeB);
    controller->AddMultCurve(multiplier); // dropped: only files bring multiplier curves
    EXPECT_EQ(controller->GetMultCurves()->GetNumCurves(), 0);
    ASSERT_TRUE(controller->GetMultCurves()->AddCurve(multiplier));

    // Ease curves are numbered first and multiplier curves follow: 0 and 1 are the ease curves, 2
    // is the multiplier.
    ASSERT_EQ(controller->GetNumParams(), 3);
    EXPECT_EQ(controller->GetSubAnim(0).get(), easeA.get());
    EXPECT_EQ(controller->GetSubAnim(1).get(), easeB.get());
    EXPECT_EQ(controller->GetSubAnim(2).get(), multiplier.get());
    EXPECT_EQ(controller->GetSubAnim(3).get(), nullptr);
    EXPECT_EQ(controller->GetSubAnim(-1).get(), nullptr);
    EXPECT_STREQ(controller->GetParamName(2).c_str(), multiplier->GetClassName().c_str());
    const SParamType type = controller->GetParamType(1);
    EXPECT_TRUE(type.found);
    EXPECT_EQ(type.type, Reflection::CReflection::GetTypeInfo(typeid(float)));

    // Setting a parameter replaces the curve in that slot, even with one that the other list
    // already holds.
    controller->SetParamController(multiplier.get(), 0);
    EXPECT_EQ(controller->GetSubAnim(0).get(), multiplier.get());
    controller->SetParamController(easeA.get(), 0);
    // Removes easeB and closes the gap, so the multiplier moves from index 2 to index 1.
    controller->RemoveParamController(1);
    ASSERT_EQ(controller->GetNumParams(), 2);
    EXPECT_EQ(controller->GetSubAnim(1).get(), multiplier.get());
    controller->RemoveParamController(7); // outside: nothing

    controller->ReleaseSubAnims();
    EXPECT_EQ(controller->GetNumParams(), 0);
    // The release drops the list itself, not just its curves, so callers have to expect null here.
    EXPECT_EQ(controller->GetEaseCurves(), nullptr);
}

TEST(StdControllerTest, ControllerWithCurvesIsFreedWhenLetGo)
{
    EnsureRegistered();
    ref_ptr<CRangeCtrl> controller(new CRangeCtrl);
    ref_ptr<CKeyCurve> curve(new CKeyCurve);
    controller->AddEaseCurve(curve);
    CCurveList* list = controller->GetEaseCurves();
    ASSERT_EQ(curve->GetNumDependents(), 1);
    // The curve depends on the list and not on the controller, so freeing the controller has to
    // free the list for this link to go.
    EXPECT_EQ(curve->GetDependent(0).get(), list);
    controller = nullptr;
    // The list let its curve go with the controller; LeakSanitizer checks the rest.
    EXPECT_EQ(curve->GetNumDependents(), 0);
}

TEST(StdControllerTest, KeyRangeComesFromTheFirstParameter)
{
    EnsureRegistered();
    const ref_ptr<CRangeCtrl> withoutParameters(new CRangeCtrl);
    // The qualified call skips the override in CRangeCtrl and runs the base version, which has no
    // parameter to ask and returns the empty marker.
    EXPECT_TRUE(withoutParameters->CController::GetKeyRange(1).IsEmptyMarker());

    const ref_ptr<CVector2Controller> compound(new CVector2Controller);
    const ref_ptr<CRangeCtrl> first(new CRangeCtrl);
    first->range = {2.0, 6.0};
    ASSERT_TRUE(compound->SetParamControllerAt(first.get(), 0));
    const CTimeRange range = compound->GetKeyRange(1);
    EXPECT_EQ(range.start, 2.0);
    EXPECT_EQ(range.end, 6.0);
    // A range of zero length in the first parameter is not passed on: 3 to 3 comes back as 0 to 0.
    first->range = {3.0, 3.0};
    const CTimeRange single = compound->GetKeyRange(1);
    EXPECT_EQ(single.start, 0.0);
    EXPECT_EQ(single.end, 0.0);
    // The compound and its parameter hold each other through counted links, so they are cut before
    // the pointers go.
    compound->ReleaseSubAnims();
}

} // namespace
} // namespace Ostrel::Scene
