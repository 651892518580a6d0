/*
 * Checks controllers that build a vector, rotation or colour out of one float controller per
 * component. The tests make a compound, reach its components through Component, give them keys or
 * swap them with SetParamControllerAt, and compare the value composed by Evaluate or Interpolate.
 * Values and keys travel down from the compound to its components, while change messages and key
 * references travel up and are adjusted on the way. Small local controllers take a component's or
 * a dependent's place where a test has to see the calls themselves.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "engine/reflection/Geometry.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/DirectEvaluation.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"
#include "scene_test_support.h"

namespace Ostrel::Scene {
namespace {

using Geometry::CAXYZ;
using Geometry::CVector2;
using Geometry::CVector3;
using Geometry::CVector4;
using Reflection::CReflection;
using Reflection::CValue;
using Reflection::MakeValue;
using SceneTests::CTestFloatCtrl;
using SceneTests::Make;

class CompoundControllerTest : public ::testing::Test {
protected:
    // Runs before each test, so the registration has to bear being asked for again. Compounds made
    // afterwards come up with CTestFloatCtrl components, and Component depends on that.
    void SetUp() override { SceneTests::EnsureSceneTypesRegistered(); }
};

// Answers null when the component has no controller or one of another class. The raw pointer is
// good only as long as the compound or the test still holds that controller.
CTestFloatCtrl* Component(const CAnimatable& compound, int32_t index)
{
    return dynamic_cast<CTestFloatCtrl*>(compound.GetParamController(index).get());
}

// T must be the type the controller writes, since the result is taken out of the value as that
// type. The value starts empty, so what comes back was put there by this call.
template <typename T>
T Evaluated(CController& controller, double time)
{
    CValue value;
    controller.Evaluate(time, value);
    return value.Get<T>();
}

TEST_F(CompoundControllerTest, ComponentsGetDefaultControllersWithAFirstKey)
{
    const auto compound = Make<CVector3Controller>();
    ASSERT_EQ(compound->GetNumParams(), 3);
    for (int32_t index = 0; index < 3; ++index) {
        const CTestFloatCtrl* component = Component(*compound, index);
        ASSERT_NE(component, nullptr);
        ASSERT_EQ(component->keys.size(), 1u);
        // The first key lies at time 0 with value 0, so a new compound is constant and gives zeros
        // at whatever time it is asked.
        EXPECT_EQ(component->keys[0], (std::pair<double, float>{0.0, 0.0f}));
    }
    EXPECT_STREQ(compound->GetParamName(2).c_str(), "Z");
    EXPECT_TRUE(compound->IsConstant());
    EXPECT_EQ(Evaluated<CVector3>(*compound, 3.0), (CVector3{0.0f, 0.0f, 0.0f}));
    EXPECT_EQ(compound->GetValueType().type, CReflection::GetTypeInfo(typeid(CVector3)));
}

TEST_F(CompoundControllerTest, AnimatesPerComponentAndSkipsConstantOnes)
{
    const auto compound = Make<CVector2Controller>();
    CTestFloatCtrl* x = Component(*compound, 0);
    CTestFloatCtrl* y = Component(*compound, 1);
    // Between these keys x rises by 2 for each unit of time, so time 5 gives 10.
    x->keys = {{0.0, 0.0f}, {10.0, 20.0f}};
    compound->SetY(7.0f);
    EXPECT_FALSE(compound->IsConstant());
    // The count is taken after SetY and IsConstant, so only the evaluation below could raise it. A
    // constant y must not be evaluated at all; its 7 comes from the value the compound already
    // holds.
    const int yEvaluations = y->evaluations;
    EXPECT_EQ(Evaluated<CVector2>(*compound, 5.0), (CVector2{10.0f, 7.0f}));
    EXPECT_EQ(y->evaluations, yEvaluations);

    // With x writing no value, the compound keeps the 10 from the evaluation before. Computed from
    // the keys, time 8 would have given 16.
    x->writesNothing = true;
    EXPECT_EQ(Evaluated<CVector2>(*compound, 8.0), (CVector2{10.0f, 7.0f}));

    // A compound keeps no curves: an ease curve changes nothing.
    const auto curve = Make<CTestFloatCtrl>();
    // Used as an ease curve, this constant would turn every time into 3 and x into 6. The 10
    // expected at time 5 therefore shows that the curve has no part in the result.
    curve->keys = {{0.0, 3.0f}};
    compound->AddEaseCurve(curve);
    x->writesNothing = false;
    EXPECT_EQ(Evaluated<CVector2>(*compound, 5.0), (CVector2{10.0f, 7.0f}));
    EXPECT_EQ(curve->GetNumDependents(), 0);
}

TEST_F(CompoundControllerTest, KeysAndOffsetsReachTheComponents)
{
    const auto compound = Make<CVector4Controller>();
    // The vector is split in component order, so component 0 gets 1 and component 3 gets 4. Each
    // new key comes after the default key at time 0, which makes it key 1.
    compound->SetValueAtTime(2.0, MakeValue(CVector4{1.0f, 2.0f, 3.0f, 4.0f}), 0);
    for (int32_t index = 0; index < 4; ++index) {
        const CTestFloatCtrl* component = Component(*compound, index);
        ASSERT_EQ(component->keys.size(), 2u);
        EXPECT_EQ(component->keys[1], (std::pair<double, float>{2.0, static_cast<float>(index + 1)}));
    }

    // An offset moves the stored value as well as the keys. Keying at time 2 left the stored value
    // at zero, so it becomes the offset itself, while the keys go from 1 to 11 and from 4 to 5.
    compound->OffsetKeyValues(MakeValue(CVector4{10.0f, 0.0f, 0.0f, 1.0f}), false);
    EXPECT_EQ(compound->Interpolate(), (CVector4{10.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(Component(*compound, 0)->keys[1].second, 11.0f);
    EXPECT_EQ(Component(*compound, 3)->keys[1].second, 5.0f);

    // A value of another kind fails before anything changes.
    EXPECT_THROW(compound->SetValueAtTime(3.0, MakeValue(CStringBase("red")), 0),
                 Reflection::CReflectionException);
    EXPECT_EQ(compound->Interpolate(), (CVector4{10.0f, 0.0f, 0.0f, 1.0f}));
    // Still two keys: the default one and the one at time 2. A third in any component would mean
    // that the refused value had been partly applied.
    EXPECT_EQ(Component(*compound, 0)->keys.size(), 2u);
    // Notifications are not left held by the failure.
    EXPECT_EQ(compound->GetFlags() & CAnimatable::FLAG_HOLD_NOTIFICATIONS, 0);
}

TEST_F(CompoundControllerTest, EulerAnglesComposeARotation)
{
    const auto euler = Make<CEuler3Controller>();
    // Without a rotation there is no axis to name, and the result is a zero axis with a zero angle
    // rather than an arbitrary unit vector.
    const CAXYZ still = euler->Interpolate();
    EXPECT_EQ(still.angle, 0.0f);
    EXPECT_EQ(still.x, 0.0f);
    EXPECT_EQ(still.y, 0.0f);
    EXPECT_EQ(still.z, 0.0f);

    // Components are in degrees while the composed angle is in radians, so 90 on X alone becomes
    // pi / 2 about the X axis.
    euler->SetX(90.0f);
    const CAXYZ quarter = Evaluated<CAXYZ>(*euler, 0.0);
    EXPECT_FLOAT_EQ(quarter.angle, std::numbers::pi_v<float> / 2.0f);
    EXPECT_FLOAT_EQ(quarter.x, 1.0f);
    EXPECT_EQ(quarter.y, 0.0f);
    EXPECT_EQ(quarter.z, 0.0f);

    // Rotations are not split into angles: keying one leaves the angles as they are.
    euler->SetValueAtTime(1.0, MakeValue(CAXYZ{1.0f, 0.0f, 1.0f, 0.0f}), 0);
    EXPECT_EQ(euler->GetX(), 90.0f);
    // Each component is keyed with the angle it already has, so the key at time 1 holds 90 and
    // nothing taken from the rotation passed in.
    EXPECT_EQ(Component(*euler, 0)->keys.back(), (std::pair<double, float>{1.0, 90.0f}));
}

// Rounding can carry w slightly past 1 or -1, where an arc cosine gives NaN. The loops walk finely
// across those places, with the three angles close to each other but seldom equal.
TEST_F(CompoundControllerTest, EulerAnglesNearZeroNeverGiveNaN)
{
    // Around the angles that give no rotation, where w comes closest to 1 or -1.
    const auto euler = Make<CEuler3Controller>();
    for (const float centre : {0.0f, 180.0f, 360.0f}) {
        // The step is a power of two, so the sums are exact and the loop meets 0 and 1 precisely:
        // 33 values of x for each centre.
        for (float x = -1.0f; x <= 1.0f; x += 0.0625f) {
            for (float y : {-0.5f, 0.03125f, 0.25f}) {
                euler->SetX(centre + x);
                euler->SetY(centre + y);
                euler->SetZ(centre + x * y);
                const CAXYZ rotation = euler->Interpolate();
                ASSERT_FALSE(std::isnan(rotation.angle)) << centre << " " << x << " " << y;
            }
        }
    }
}

TEST_F(CompoundControllerTest, ColourComponentsAreNamedRGBA)
{
    const auto colour = Make<CRGBAController>();
    ASSERT_EQ(colour->GetNumParams(), 4);
    // The last entry belongs to index 4, one past the four components, where the name must come
    // back empty.
    const char* const expected[] = {"r", "g", "b", "a", ""};
    for (int32_t index = 0; index < 5; ++index) {
        EXPECT_STREQ(colour->GetParamName(index).c_str(), expected[index]);
    }
    // Only the shown name is a colour name. The parameter's description keeps the property name W,
    // so code looking for the property must not search for "a".
    EXPECT_STREQ(colour->GetParamDesc(3)->GetName().c_str(), "W");
}

// Reports a change whenever it is evaluated, as a component whose keys move would.
class CChangingCtrl : public CTestFloatCtrl {
public:
    void Evaluate(double time, CValue& value) override
    {
        CTestFloatCtrl::Evaluate(time, value);
        NotifyDependents(REFMSG_CHANGED, true);
    }
    // Constant components are skipped by the compound, so answering false makes sure that Evaluate
    // runs and sends its message.
    bool IsConstant() const override { return false; }
};

// Records the compound's composed value at every change message.
class CWatcher : public CAnimatable {
public:
    int32_t NotifyRefChanged(CReferenceTarget* source, int32_t message) override
    {
        if (message == REFMSG_CHANGED) {
            // The cast is used unchecked, so a watcher may only be attached to a
            // CVector2Controller. Reading the value inside the message shows whether it was
            // already complete when the message went out.
            seen.push_back(dynamic_cast<CVector2Controller*>(source)->Interpolate());
        }
        return REF_CONTINUE;
    }
    std::vector<CVector2> seen;
};

TEST_F(CompoundControllerTest, ComponentChangesBecomeOneNotificationAfterTheValue)
{
    const auto compound = Make<CVector2Controller>();
    for (int32_t index = 0; index < 2; ++index) {
        const auto component = Make<CChangingCtrl>();
        // The end values are 10 and 20, so time 5 gives a different number for each component: 5
        // and 10.
        component->keys = {{0.0, 0.0f}, {10.0, 10.0f * static_cast<float>(index + 1)}};
        ASSERT_TRUE(compound->SetParamControllerAt(component.get(), index));
    }
    const auto watcher = Make<CWatcher>();
    ASSERT_TRUE(watcher->AddReference(compound.get(), 0));

    EXPECT_EQ(Evaluated<CVector2>(*compound, 5.0), (CVector2{5.0f, 10.0f}));
    // Both components send a message while they are evaluated, yet one entry is expected and it
    // holds both new values. A message passed straight through from x would have been recorded
    // before y was in place.
    EXPECT_EQ(watcher->seen, std::vector<CVector2>{(CVector2{5.0f, 10.0f})});

    watcher->DeleteAllRefs();
    compound->ReleaseSubAnims();
}

// Answers key references for every key and records what it is asked to select.
class CKeyedCtrl : public CTestFloatCtrl {
public:
    int32_t FindKeysInRegion(KeyRefList& found, double /*first*/, double /*last*/, float /*low*/,
                             float /*high*/, int32_t /*flags*/) override
    {
        // Clearing the list is what makes this class a useful component: a compound handing over
        // the caller's own list would lose the entries found earlier.
        found.clear();
        for (int32_t index = 0; index < GetNumKeys(); ++index) {
            found.push_back({index, 0, -1});
        }
        return 1;
    }
    void SelectKeys(int32_t mode, const KeyRefList* keys) override
    {
        // A null list is recorded as -1, which keeps it apart from an empty list with size 0.
        selections.push_back({mode, keys != nullptr ? static_cast<int>(keys->size()) : -1});
    }
    std::vector<std::pair<int32_t, int>> selections;
};

TEST_F(CompoundControllerTest, KeyReferencesCarryTheComponentIndex)
{
    const auto compound = Make<CVector3Controller>();
    std::vector<ref_ptr<CKeyedCtrl>> components;
    for (int32_t index = 0; index < 3; ++index) {
        components.push_back(Make<CKeyedCtrl>());
        // Component 0 has no keys, component 1 has one and component 2 has two, so the number of
        // references tells which components contributed.
        components.back()->keys.assign(static_cast<size_t>(index), {0.0, 0.0f});
        ASSERT_TRUE(compound->SetParamControllerAt(components.back().get(), index));
    }
    KeyRefList found{{9, 9, 9}};
    // The entry already in the list stays in front, followed by 0 + 1 + 2 references, which makes
    // four. The answer 2 is thus not the number of references added.
    EXPECT_EQ(compound->FindKeysInRegion(found, 0.0, 1.0, 0.0f, 1.0f, 32), 2);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].key, 9);
    EXPECT_EQ(found[1].component, 1);
    EXPECT_EQ(found[2].component, 2);
    EXPECT_EQ(found[3].key, 1);

    // The third number of a reference picks the component. Component 7 does not exist, so its
    // entry is dropped and component 2 receives a list of one.
    const KeyRefList chosen{{0, 0, 2}, {0, 0, 7}};
    compound->SelectKeys(2, &chosen);
    EXPECT_EQ(components[0]->selections, (std::vector<std::pair<int32_t, int>>{{2, -1}}));
    // The call first arrives with a null list, which component 0 gets too, and only then with the
    // component's own keys.
    EXPECT_EQ(components[2]->selections, (std::vector<std::pair<int32_t, int>>{{2, -1}, {2, 1}}));
    compound->ReleaseSubAnims();
}

TEST_F(CompoundControllerTest, ClassDirectoryAndAttributes)
{
    const auto typeOf = [](const std::type_info& type) { return CReflection::GetTypeInfo(type); };
    const CClassDir* directory = CClassDir::GetInstance();
    ASSERT_NE(directory, nullptr);
    EXPECT_EQ(directory->FindDefaultController(typeOf(typeid(CVector2))), typeOf(typeid(CVector2Controller)));
    EXPECT_EQ(directory->FindDefaultController(typeOf(typeid(CVector3))), typeOf(typeid(CVector3Controller)));
    EXPECT_EQ(directory->FindDefaultController(typeOf(typeid(CAXYZ))), typeOf(typeid(CEuler3Controller)));
    // Two controllers produce a CVector4, but the directory can name one default, and that is the
    // colour one. The plain vector controller therefore carries no default attribute, as checked
    // next.
    EXPECT_EQ(directory->FindDefaultController(typeOf(typeid(CVector4))), typeOf(typeid(CRGBAController)));

    EXPECT_EQ(FindDefaultControllerAttribute(typeOf(typeid(CVector4Controller))), nullptr);
    const IValueTypeAttribute* rotation = FindValueTypeAttribute(typeOf(typeid(CEuler3Controller)));
    ASSERT_NE(rotation, nullptr);
    EXPECT_EQ(rotation->GetValueType(), typeOf(typeid(CAXYZ)));

    const Reflection::CTypeInfo* colourType = typeOf(typeid(CRGBAController));
    ASSERT_EQ(colourType->bases.size(), 1u);
    EXPECT_EQ(colourType->bases[0], typeOf(typeid(CVector4Controller)));
    const ref_ptr<CAnimatable> created = CreateAnimatable(colourType);
    ASSERT_NE(dynamic_cast<CRGBAController*>(created.get()), nullptr);
    EXPECT_EQ(created->GetNumParams(), 4);
}

TEST_F(CompoundControllerTest, SceneObjectAnimatesAVectorThroughACompoundMadeByName)
{
    const auto object = Make<CSceneObject>();
    const int32_t vectorParam = object->FindParamByPropertyName("Vector3Value");
    ASSERT_GE(vectorParam, 0);
    const Reflection::CTypeInfo* type = CReflection::Instance()->FindType("Ostrel::Scene::CVector3Controller");
    const ref_ptr<CAnimatable> compound = CreateAnimatable(type);
    ASSERT_TRUE(object->SetParamControllerAt(compound.get(), vectorParam));
    EXPECT_EQ(Direct::GetSubAnimRaw(*object, vectorParam), compound.get());

    // Only Z is animated: time 1 gives 2, and time 10 lies past the last key and holds its 5. X
    // and Y stay at the 0 of their default keys.
    Component(*compound, 2)->keys = {{0.0, 1.0f}, {4.0, 5.0f}};
    object->Update(1.0);
    EXPECT_EQ(object->GetVector3Value(), (CVector3{0.0f, 0.0f, 2.0f}));
    object->Update(10.0);
    EXPECT_EQ(object->GetVector3Value(), (CVector3{0.0f, 0.0f, 5.0f}));
    object->ReleaseSubAnims();
}

} // namespace
} // namespace Ostrel::Scene
