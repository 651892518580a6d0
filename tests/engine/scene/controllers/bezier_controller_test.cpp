/*
 * Checks the float controller whose keys carry a tangent, a length and a type on each side. The
 * tests write those fields straight into the keys and compare the curve from InterpolateKeys,
 * EvaluateRange or Evaluate, which add out-of-range handling and ease curves step by step. The
 * same key data is also seen as handles, points in time and value that GetHandles derives and
 * SetHandles turns back into lengths and tangents. Hit testing, selection, offsets and time
 * mapping are checked on both views, because a handle can be selected and moved without its key.
 * Many expected numbers rest on a length being a share of the span to the neighbouring key.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "controllers_test_support.h"
#include "tests/support/LogCapture.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/controllers/BezierController.h"

namespace Ostrel::Scene {
namespace {

using ControllerTests::Evaluated;
using ControllerTests::Make;
using ControllerTests::SetKeys;
using Reflection::MakeValue;

class BezierControllerTest : public ::testing::Test {
protected:
    void SetUp() override { ControllerTests::EnsureRegistered(); }

    // Keys (0, 0) and (1, 10) with the new-key defaults.
    static ref_ptr<CBezierFloatCtrl> Ramp()
    {
        const auto controller = Make<CBezierFloatCtrl>();
        SetKeys(*controller, {{0.0, 0.0f}, {1.0, 10.0f}});
        return controller;
    }
};

// Scales first and shifts afterwards: scale 2 with offset 0 takes 1.5 to 3, and scale 1 with
// offset 0.1 takes 0 to 0.1.
class CScaleAndShift : public ITimeMapper {
public:
    CScaleAndShift(double scale, double offset) : m_scale(scale), m_offset(offset) {}
    double MapTime(double time) const override { return time * m_scale + m_offset; }

private:
    double m_scale;
    double m_offset;
};

TEST_F(BezierControllerTest, SegmentsFollowTheirTangentKinds)
{
    struct Case {
        const char* name;
        std::function<void(CBezierFloatCtrl&)> shape;
        double time;
        float expected;
        float tolerance;
    };
    // A segment is shaped by the out side of its first key and the in side of its second, so both
    // are set here.
    const auto straight = [](CBezierFloatCtrl& c) {
        c.GetKey(0)->outType = IBezFloatKey::TANGENT_LINEAR;
        c.GetKey(1)->inType = IBezFloatKey::TANGENT_LINEAR;
    };
    // The step type holds the first key's value until the next key's time is reached, so 0.999
    // still gives 0 and 1.0 gives 10.
    const auto hold = [](CBezierFloatCtrl& c) { c.GetKey(0)->outType = IBezFloatKey::TANGENT_STEP; };
    const auto tangent = [](CBezierFloatCtrl& c) {
        // With both keys at 0, whatever the curve shows comes from the tangent. The out-handle
        // lies about 160 / 3 * 0.01 = 0.533 high, and a quarter of the way along its share is 3 *
        // 0.75 * 0.75 * 0.25 = 0.42, which gives 0.225.
        c.GetKey(1)->value = 0.0f;
        c.GetKey(0)->outTangent = 0.01f;
    };
    const auto free = [](CBezierFloatCtrl&) {};
    // Flat tangents give nearly 10 * (3u^2 - 2u^3), which is 1.5625 at 0.25 and 5 at 0.5. The
    // expected numbers are slightly off these because the curve parameter is found by a search
    // that stops close to the answer.
    const Case cases[] = {
        {"ease in and out", free, 0.25, 1.5626f, 2e-4f},
        {"ease middle", free, 0.5, 4.99995f, 2e-5f},
        {"ease late", free, 0.75, 8.4374f, 2e-4f},
        {"at the key", free, 1.0, 10.0f, 0.0f},
        {"past the keys", free, 2.0, 10.0f, 0.0f},
        {"before the keys", free, -1.0, 0.0f, 0.0f},
        {"straight", straight, 0.25, 2.50006f, 2e-5f},
        {"hold just before", hold, 0.999, 0.0f, 0.0f},
        {"hold at the next key", hold, 1.0, 10.0f, 0.0f},
        {"tangent lifts the flat segment", tangent, 0.25, 0.2250f, 2e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reshapes the keys, so each starts from a fresh ramp.
        const auto controller = Ramp();
        c.shape(*controller);
        EXPECT_NEAR(controller->InterpolateKeys(c.time), c.expected, c.tolerance);
        // Evaluate takes the same route, the out-of-range types included (hold by default).
        EXPECT_NEAR(Evaluated(*controller, c.time).Get<float>(), c.expected, c.tolerance);
    }
    EXPECT_EQ(Make<CBezierFloatCtrl>()->InterpolateKeys(3.0), 0.0f);
    const auto empty = Make<CBezierFloatCtrl>();
    // A new controller already has one key, so it must be emptied to reach the case without keys.
    // That case gives 0 as well.
    empty->DeleteKeys(0);
    EXPECT_EQ(empty->EvaluateRange(1.0), 0.0f);
}

TEST_F(BezierControllerTest, OutOfRangeTypesRepeatTheCurve)
{
    const auto controller = Ramp();
    // Cases are compared with the controller's own values inside the range. The small error of the
    // parameter search is then on both sides, which allows a tolerance of 1e-5.
    const float inside = controller->InterpolateKeys(0.25);
    const float late = controller->InterpolateKeys(0.75);
    struct Case {
        int32_t type;
        double time;
        float expected;
    };
    // Time 1.25 is a quarter into the second pass: cycling reads 0.25, ping-pong runs backwards
    // and reads 0.75, and the relative cycle adds the rise of 10 from the first pass. At time 3
    // extrapolation stays at 10, as the last key's tangent is 0, while the time offset adds the 2
    // units past the end.
    const Case cases[] = {
        {ORT_CYCLE, 1.25, inside},
        {ORT_PING_PONG, 1.25, late},
        {ORT_RELATIVE_CYCLE, 1.25, 10.0f + inside},
        {ORT_EXTRAPOLATE, 3.0, 10.0f},
        {ORT_TIME_OFFSET, 3.0, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        controller->SetOutOfRangeType(c.type, ORT_AFTER);
        EXPECT_NEAR(controller->EvaluateRange(c.time), c.expected, 1e-5f);
        EXPECT_NEAR(Evaluated(*controller, c.time).Get<float>(), c.expected, 1e-5f);
    }
}

TEST_F(BezierControllerTest, TheSearchStaysInsideTheUnitInterval)
{
    // Equal weights of one third make the time curve the identity.
    for (const double u : {0.1, 0.5, 0.9}) {
        // The arguments are the times of the two inner control points within a unit segment, so
        // the second is one minus the in-weight. With 1/3 and 2/3 the time polynomial reduces to s
        // itself.
        EXPECT_NEAR(CBezierFloatCtrl::SolveCurveParameter(1.0 / 3.0, 2.0 / 3.0, u), u, 5e-6);
    }
    // Extreme weights bend the curve; the answer still solves it within the step.
    const double a = 0.95;
    // These points lie in reverse order, yet time still rises along the curve, with a slope of
    // only 0.075 at s = 0.5. That nearly level stretch is the hard part for a search.
    const double b = 0.05;
    const double s = CBezierFloatCtrl::SolveCurveParameter(a, b, 0.3);
    const double h = 1.0 - s;
    // Putting s back into the time polynomial must return the time asked for, so no known value of
    // s is needed.
    EXPECT_NEAR(3 * h * h * s * a + 3 * h * s * s * b + s * s * s, 0.3, 1e-5);
    EXPECT_EQ(CBezierFloatCtrl::SolveCurveParameter(a, b, 0.0), 0.0);
    EXPECT_EQ(CBezierFloatCtrl::SolveCurveParameter(a, b, 1.0), 1.0);
    // Weights or times that are not numbers end the search too.
    const double odd = CBezierFloatCtrl::SolveCurveParameter(std::nan(""), 0.5, 0.5);
    EXPECT_TRUE(std::isnan(odd) || (odd >= 0.0 && odd <= 1.0));
}

TEST_F(BezierControllerTest, HandlesGoBackToTheWeightsAndTangentsTheyCameFrom)
{
    const auto controller = Make<CBezierFloatCtrl>();
    // Unequal spans of 2 and 1 around the middle key show whether each side is measured against
    // its own neighbour.
    SetKeys(*controller, {{0.0, 1.0f}, {2.0, 4.0f}, {3.0, -2.0f}});
    IBezFloatKey& middle = *controller->GetKey(1);
    middle.inTangent = 0.4f;
    middle.inLength = 0.25f;
    middle.outTangent = -1.5f;
    middle.outLength = 0.6f;

    const SBezierHandles handles = controller->GetHandles(1);
    // The in-handle lies a quarter of the 2-unit span before the key, at 1.5, and the out-handle
    // 0.6 of the 1-unit span after it, at 2.6.
    EXPECT_DOUBLE_EQ(handles.inTime, 2.0 - 0.25 * 2.0);
    EXPECT_DOUBLE_EQ(handles.outTime, 2.0 + 0.6f * 1.0f);
    // A handle's height grows with length, span and tangent together: 0.25 * 160 * 2 * 1.077 * 0.4
    // is about 34.5, which added to the key's 4 gives 38.5. A positive tangent lifts the in-handle
    // above its key.
    EXPECT_NEAR(handles.inValue, 0.25 * 160 * 2 * std::sqrt(1 + 0.16) * 0.4 + 4.0, 1e-3);
    controller->SetHandles(1, handles.inTime, handles.outTime, handles.inValue, handles.outValue);
    EXPECT_NEAR(middle.inTangent, 0.4f, 1e-5f);
    EXPECT_NEAR(middle.inLength, 0.25f, 1e-6f);
    EXPECT_NEAR(middle.outTangent, -1.5f, 1e-5f);
    EXPECT_NEAR(middle.outLength, 0.6f, 1e-6f);

    // The ends have no span on their outer side: weight one third, tangent 0.
    IBezFloatKey& first = *controller->GetKey(0);
    first.inTangent = 3.0f;
    // These values cannot survive the trip through the handles, because the first key has no
    // earlier neighbour to measure them by.
    first.inLength = 0.9f;
    const SBezierHandles firstHandles = controller->GetHandles(0);
    controller->SetHandles(0, firstHandles.inTime, firstHandles.outTime, firstHandles.inValue, firstHandles.outValue);
    EXPECT_EQ(first.inLength, 1.0f / 3.0f);
    EXPECT_EQ(first.inTangent, 0.0f);
    IBezFloatKey& last = *controller->GetKey(2);
    last.outTangent = 3.0f;
    const SBezierHandles lastHandles = controller->GetHandles(2);
    controller->SetHandles(2, lastHandles.inTime, lastHandles.outTime, lastHandles.inValue, lastHandles.outValue);
    EXPECT_EQ(last.outLength, 1.0f / 3.0f);
    EXPECT_EQ(last.outTangent, 0.0f);

    // A handle dragged onto its key's time fixes no tangent: 0, never a NaN.
    controller->SetHandles(1, 2.0, handles.outTime, 9.0f, handles.outValue);
    EXPECT_EQ(middle.inLength, 0.0f);
    EXPECT_EQ(middle.inTangent, 0.0f);
    // One key alone is left as it is.
    const auto single = Make<CBezierFloatCtrl>();
    single->GetKey(0)->outTangent = 2.0f;
    single->SetHandles(0, -1.0, 1.0, 5.0f, 5.0f);
    EXPECT_EQ(single->GetKey(0)->outTangent, 2.0f);
}

TEST_F(BezierControllerTest, SetKeyValueAddsAFlatKeyWithTheDefaults)
{
    const auto controller = Ramp();
    controller->GetKey(1)->inTangent = 0.5f;
    // A key already sits at time 1, so only its value changes and the tangent set above must stay.
    controller->SetKeyValue(1.0, MakeValue(7.0f), 0);
    EXPECT_EQ(controller->GetKey(1)->value, 7.0f);
    EXPECT_EQ(controller->GetKey(1)->inTangent, 0.5f);
    // No key lies at 0.5, so one is inserted in time order. It becomes index 1 and the key at time
    // 1 moves on to index 2.
    controller->SetKeyValue(0.5, MakeValue(3.0f), 0);
    ASSERT_EQ(controller->GetNumKeys(), 3);
    const IBezFloatKey& added = *controller->GetKey(1);
    EXPECT_EQ(added.time, 0.5);
    EXPECT_EQ(added.value, 3.0f);
    EXPECT_EQ(added.inLength, IBezFloatKey::DEFAULT_LENGTH);
    EXPECT_EQ(added.outLength, IBezFloatKey::DEFAULT_LENGTH);
    EXPECT_EQ(added.inType, 0);
    EXPECT_EQ(added.outTangent, 0.0f);
    // Flat through the new key: a straight line through it would change by 0.012 here.
    EXPECT_NEAR(controller->InterpolateKeys(0.501), controller->InterpolateKeys(0.499), 0.001f);
}

TEST_F(BezierControllerTest, HandlesAreHitSelectedAndMovedInValue)
{
    const auto controller = Make<CBezierFloatCtrl>();
    SetKeys(*controller, {{0.0, 0.0f}, {3.0, 0.0f}});
    // The handle lies a third of the 3-unit span after the key, at time 1, and its height is 160 *
    // 3 / 3 * 0.01 = 1.6.
    controller->GetKey(0)->outTangent = 0.01f;

    // The list starts with an entry to show that it is cleared even when hit testing is not
    // enabled; the answer is then 2, and 1 once something is hit.
    KeyRefList found{CKeyRef{}};
    EXPECT_EQ(controller->FindKeysInRegion(found, -10, 10, -10, 10, 0), 2);
    EXPECT_TRUE(found.empty());

    // The first key's out-handle lies at (1, 1.6); value bounds in either order.
    EXPECT_EQ(controller->FindKeysInRegion(found, 0.5, 1.5, 2.0f, 1.0f, HIT_ENABLED), 1);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].key, 0);
    EXPECT_EQ(found[0].subIndex, KEY_PART_OUT_HANDLE);
    EXPECT_EQ(found[0].component, -1);
    // Keys come first, then handles; stopping at the first hit applies to keys only.
    controller->FindKeysInRegion(found, -10, 10, -10, 10, HIT_ENABLED | HIT_FIRST_ONLY);
    // Two keys and four handles lie in the region. Stopping at the first key leaves one key and
    // all four handles.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[0].subIndex, KEY_PART_KEY);
    EXPECT_EQ(found[1].subIndex, KEY_PART_IN_HANDLE);

    const KeyRefList outHandle{CKeyRef{0, KEY_PART_OUT_HANDLE, -1}};
    controller->SelectKeys(0, &outHandle);
    // Exact equality matters here: selecting a handle must not select its key as well.
    EXPECT_EQ(controller->GetKey(0)->flags, KEY_OUT_HANDLE_SELECTED);
    controller->FindKeysInRegion(found, -10, 10, -10, 10, HIT_ENABLED | HIT_SELECTED_ONLY);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].subIndex, KEY_PART_OUT_HANDLE);
    controller->FindKeysInRegion(found, -10, 10, -10, 10, HIT_ENABLED | HIT_UNSELECTED_ONLY);
    // Both keys and the three other handles are left once the selected out-handle is excluded.
    EXPECT_EQ(found.size(), 5u);

    // The selected handle of an unselected key follows a value offset; the key does not.
    const float before = controller->GetHandles(0).outValue;
    // A handle has no stored position, so moving it from 1.6 to 2.6 has to end up as a steeper
    // out-tangent. The true limits the offset to what is selected.
    controller->OffsetKeyValues(MakeValue(1.0f), true);
    EXPECT_EQ(controller->GetKey(0)->value, 0.0f);
    EXPECT_NEAR(controller->GetHandles(0).outValue, before + 1.0f, 1e-4f);
    EXPECT_NEAR(controller->GetHandles(0).inValue, 0.0f, 1e-6f);

    // Entries naming no key are skipped; clearing takes the handle flags too.
    const KeyRefList stray{CKeyRef{7, KEY_PART_IN_HANDLE, -1}};
    controller->SelectKeys(0, &stray);
    // Mode 0 adds to the selection and mode 1 takes away, so the flag set earlier is gone after
    // this call.
    controller->SelectKeys(1, &outHandle);
    EXPECT_EQ(controller->GetKey(0)->flags, 0);
    controller->SelectKeys(0, &outHandle);
    controller->SelectKeys(SELECT_CLEAR_ALL, nullptr);
    EXPECT_EQ(controller->GetKey(0)->flags, 0);
}

TEST_F(BezierControllerTest, MovingEveryKeyKeepsTheCurveShape)
{
    struct Case {
        const char* name;
        double scale;
        double offset;
    };
    for (const Case c : {Case{"shift", 1.0, 1.0}, Case{"stretch", 2.0, 0.0}}) {
        SCOPED_TRACE(c.name);
        const auto controller = Make<CBezierFloatCtrl>();
        SetKeys(*controller, {{0.0, 0.0f}, {1.0, 10.0f}, {2.0, 4.0f}});
        controller->GetKey(1)->inLength = 0.2f;
        controller->GetKey(1)->outTangent = 0.05f;
        const SBezierHandles before = controller->GetHandles(1);
        const float early = controller->InterpolateKeys(0.5);
        const float late = controller->InterpolateKeys(1.5);
        controller->MapKeyTimes(CScaleAndShift(c.scale, c.offset), MAP_ALL);
        EXPECT_NEAR(controller->GetKey(1)->inLength, 0.2f, 1e-6f);
        EXPECT_NEAR(controller->GetKey(1)->outLength, IBezFloatKey::DEFAULT_LENGTH, 1e-6f);
        const SBezierHandles after = controller->GetHandles(1);
        // A handle's height depends on the span, so a stretch to double the span must roughly
        // halve the tangent, from 0.05 to 0.025, to leave the handle at about 12.67. The lengths
        // are shares of the span and stay as they were.
        EXPECT_NEAR(after.outValue, before.outValue, 1e-3f);
        EXPECT_NEAR(after.outTime, before.outTime * c.scale + c.offset, 1e-6);
        EXPECT_NEAR(controller->InterpolateKeys(0.5 * c.scale + c.offset), early, 1e-3f);
        EXPECT_NEAR(controller->InterpolateKeys(1.5 * c.scale + c.offset), late, 1e-3f);
    }

    // A selected handle of an unselected key is dragged by the mapping; its key stays.
    const auto controller = Make<CBezierFloatCtrl>();
    SetKeys(*controller, {{0.0, 0.0f}, {1.0, 10.0f}});
    controller->GetKey(0)->flags = KEY_OUT_HANDLE_SELECTED;
    // The handle moves 0.1 later while the span stays 1, so the length grows by exactly 0.1.
    controller->MapKeyTimes(CScaleAndShift(1.0, 0.1), MAP_SELECTED);
    EXPECT_EQ(controller->GetKeyTime(0), 0.0);
    EXPECT_NEAR(controller->GetKey(0)->outLength, IBezFloatKey::DEFAULT_LENGTH + 0.1f, 1e-6f);
    // The in side of the first key has no span, so writing the handles back gives it a weight of
    // one third.
    EXPECT_NEAR(controller->GetKey(0)->inLength, 1.0f / 3.0f, 1e-7f);
}

TEST_F(BezierControllerTest, AnEaseCurveThatIsItsOwnControllerIsSkippedOrDropped)
{
    const auto controller = Ramp();
    const auto ease = Make<CLinearFloatCtrl>();
    controller->AddEaseCurve(ease);
    // Linking the controller into its own list is refused; the stored entry made directly here
    // stands for any other way of getting it there.
    controller->GetEaseCurves()->SetParamController(controller.get(), 0);
    {
        const OstrelTest::CLogCapture log;
        EXPECT_NEAR(Evaluated(*controller, 0.5).Get<float>(), 4.99995f, 2e-5f);
        EXPECT_NEAR(Evaluated(*controller, 0.25).Get<float>(), 1.5626f, 2e-4f);
        // Two evaluations leave a single warning, so a controller met every frame does not flood
        // the log. Both values equal those of the plain ramp.
        EXPECT_EQ(log.Count("WARNING: animatable"), 1);
    }
    // Scene data naming it there loses the curve lists, not the controller.
    const ref_ptr<CScene> scene = ControllerTests::SceneDriving(controller.get());
    const ControllerTests::CSceneRelease keep(scene);
    const ControllerTests::Bytes bytes = ControllerTests::WriteScene(*scene);
    // The bytes already hold the self-reference, so the list in memory gets its proper curve back
    // and the controller no longer refers to itself.
    controller->GetEaseCurves()->SetParamController(ease.get(), 0);
    const ref_ptr<CScene> read = ControllerTests::ReadScene(bytes);
    const ControllerTests::CSceneRelease release(read);
    auto* bezier = dynamic_cast<CBezierFloatCtrl*>(ControllerTests::DrivingController(*read).get());
    ASSERT_NE(bezier, nullptr);
    EXPECT_EQ(bezier->GetEaseCurves()->GetNumCurves(), 0);
    EXPECT_NEAR(Evaluated(*bezier, 0.5).Get<float>(), 4.99995f, 2e-5f);
}

} // namespace
} // namespace Ostrel::Scene
