/*
 * Checks animatable objects: how reflected properties become numbered parameters, and how
 * controllers attached to them drive the values. Update carries values from controllers to
 * properties, while CaptureTargetValues and CreateDefaultControllers carry them back into keys.
 * Further tests cover the class directory, attribute lookup, creation by type, refused cycles,
 * held notifications and display names. A global environment registers the scene types before the
 * first test, and many tests start from SKeyedLamp, a lamp wired to two test controllers. An
 * installed controller lists its lamp as a dependent, so tests detach controllers and watchers
 * before their objects go away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene_test_support.h"

#include "engine/foundation/Exception.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/ReflectionException.h"
#include "engine/scene/Animatable.h"
#include "engine/scene/ClassDir.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"

namespace SceneTests {
namespace {

using Ostrel::CException;
using Ostrel::Reflection::CReflection;
using Ostrel::Reflection::CTypeInfo;
using Ostrel::Reflection::CValue;
using Ostrel::Reflection::MakeValue;
using Ostrel::Scene::CAnimatable;
using Ostrel::Scene::CClassDir;

// The counter's value before any test made an animatable.
int32_t g_firstObjectId = 0;

// Its SetUp runs once, ahead of all tests in the program.
class CSceneEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        // Read before the registration, so that nothing created during it can shift the value.
        g_firstObjectId = Ostrel::Scene::GetObjectIdCounter();
        EnsureSceneTypesRegistered();
    }
};

// Initializing this constant adds the environment before the tests are started. The test framework
// takes ownership of the object, so nothing here may delete it.
const testing::Environment* const g_environment = testing::AddGlobalTestEnvironment(new CSceneEnvironment);

// Needs the full name with its namespaces; an unknown name gives null, not an error.
CTypeInfo* Registered(const char* name)
{
    return CReflection::Instance()->FindType(name);
}

// A lamp whose two parameters hold test controllers with the given keys.
struct SKeyedLamp {
    // Brightness is parameter 0 and tint is parameter 1. The checks use EXPECT because the ASSERT
    // macros return from the function, which a constructor does not allow.
    SKeyedLamp(std::vector<std::pair<double, float>> brightnessKeys, std::vector<std::pair<double, float>> tintKeys)
        : lamp(Make<CTestLamp>()), brightness(Make<CTestFloatCtrl>()), tint(Make<CTestFloatCtrl>())
    {
        brightness->keys = std::move(brightnessKeys);
        tint->keys = std::move(tintKeys);
        EXPECT_TRUE(lamp->SetParamControllerAt(brightness.get(), 0));
        EXPECT_TRUE(lamp->SetParamControllerAt(tint.get(), 1));
    }
    // Runs before the three members let go of their objects, so the lamp and its controllers are
    // separated while all of them still exist.
    ~SKeyedLamp() { lamp->ReleaseSubAnims(); }

    ref_ptr<CTestLamp> lamp;
    ref_ptr<CTestFloatCtrl> brightness;
    ref_ptr<CTestFloatCtrl> tint;
};

TEST(AnimatableTest, ObjectIdsCountFrom1001)
{
    EXPECT_EQ(g_firstObjectId, 1001);
    const auto first = Make<CProbe>("first", nullptr);
    const auto second = Make<CProbe>("second", nullptr);
    EXPECT_EQ(second->GetObjectId(), first->GetObjectId() + 1);
    // The counter holds the next free id, not the last one given. If first gets 1005, second gets
    // 1006 and the counter reads 1007.
    EXPECT_EQ(Ostrel::Scene::GetObjectIdCounter(), second->GetObjectId() + 1);
}

TEST(AnimatableTest, PropertiesBecomeParametersBasesFirst)
{
    const auto spot = Make<CTestSpotLamp>();
    // Two parameters come from the lamp and one from the spot lamp itself. With the inherited ones
    // in front, indices 0 and 1 mean the same for both classes.
    ASSERT_EQ(spot->GetNumParams(), 3);
    EXPECT_STREQ(spot->GetParamName(0), "Brightness");
    EXPECT_STREQ(spot->GetParamName(1), "Tint");
    EXPECT_STREQ(spot->GetParamName(2), "Aim");
    EXPECT_EQ(spot->GetParamType(2).type, CReflection::GetTypeInfo(typeid(Ostrel::Geometry::CPoint)));
    EXPECT_TRUE(spot->GetParamType(2).found);
    EXPECT_EQ(spot->FindParam("Tint"), 1);
    EXPECT_EQ(spot->FindParamByPropertyName("Aim"), 2);
    EXPECT_EQ(spot->FindParamIndexByDesc(spot->GetParamDesc(1)), 1);
    // Names are matched with their case. An unknown, empty or null name gives -1.
    EXPECT_EQ(spot->FindParam("tint"), -1);
    EXPECT_EQ(spot->FindParam(""), -1);
    EXPECT_EQ(spot->FindParam(nullptr), -1);
    EXPECT_EQ(spot->GetTimeParam(), nullptr);
    EXPECT_STREQ(spot->GetClassName(), "CTestSpotLamp");
}

TEST(AnimatableTest, IndicesOutOfRangeDoNothing)
{
    SKeyedLamp keyed({{0.0, 1.0f}}, {{0.0, 1.0f}});
    CTestLamp& lamp = *keyed.lamp;
    auto stray = Make<CTestFloatCtrl>();
    // The lamp has parameters 0 and 1, so 2 is the first index past the end.
    for (const int32_t index : {-1, 2, 100}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(lamp.GetParamDesc(index), nullptr);
        EXPECT_TRUE(lamp.GetParamName(index).IsEmpty());
        EXPECT_EQ(lamp.GetParamController(index), nullptr);
        EXPECT_EQ(lamp.GetSubAnim(index), nullptr);
        EXPECT_FALSE(lamp.GetParamType(index).found);
        // Neither this call nor the removal reports a result. The checks after the loop show that
        // both old controllers stayed and that the stray one gained no dependent.
        lamp.SetParamController(stray.get(), index);
        lamp.RemoveParamController(index);
        EXPECT_FALSE(lamp.SetParamControllerAt(stray.get(), index));
    }
    EXPECT_EQ(lamp.GetParamController(0), keyed.brightness);
    EXPECT_EQ(lamp.GetParamController(1), keyed.tint);
    EXPECT_EQ(stray->GetNumDependents(), 0);
}

TEST(AnimatableTest, UpdateWritesOnlyWhatNonConstantControllersProduce)
{
    // Brightness runs from 0 to 1 over ten units of time, so at 5 it is 0.5. The tint key differs
    // from the value set on the lamp, which would reveal an unwanted write.
    SKeyedLamp keyed({{0.0, 0.0f}, {10.0, 1.0f}}, {{0.0, 0.25f}});
    keyed.lamp->tint = 0.75f;
    keyed.lamp->Update(5.0);
    EXPECT_FLOAT_EQ(keyed.lamp->brightness, 0.5f);
    // One key: constant, not even evaluated; the property keeps what it holds.
    EXPECT_EQ(keyed.tint->evaluations, 0);
    EXPECT_FLOAT_EQ(keyed.lamp->tint, 0.75f);

    keyed.brightness->writesNothing = true;
    // At 7.0 the keys would give 0.7, but a controller that produces nothing must not reach the
    // setter. Counting the writes also catches one that stores the old value again.
    const int writes = keyed.lamp->brightnessWrites;
    keyed.lamp->Update(7.0);
    EXPECT_EQ(keyed.lamp->brightnessWrites, writes);
    EXPECT_FLOAT_EQ(keyed.lamp->brightness, 0.5f);
}

TEST(AnimatableTest, IsConstantFollowsControllersKeysAndTheUpdateFlag)
{
    SKeyedLamp keyed({{0.0, 1.0f}}, {{0.0, 1.0f}});
    EXPECT_TRUE(keyed.lamp->IsConstant());
    // The flag is global and overrides the keys. It has to be cleared again, or the later checks
    // and tests would see no constant object.
    Ostrel::Scene::SetUpdateFlag(true);
    EXPECT_FALSE(keyed.lamp->IsConstant());
    Ostrel::Scene::SetUpdateFlag(false);
    // A second key on one controller is enough to make the whole lamp variable.
    keyed.tint->keys.emplace_back(2.0, 3.0f);
    EXPECT_FALSE(keyed.lamp->IsConstant());
    // A parameter without a controller holds its value.
    EXPECT_TRUE(Make<CTestLamp>()->IsConstant());
}

TEST(AnimatableTest, CaptureTargetValuesAsKeys)
{
    // Without keys the first key is set even though the (empty) values cannot agree; with a key
    // that agrees nothing changes; with one that differs the key takes the current value.
    SKeyedLamp keyed({}, {{0.0, 0.0f}});
    keyed.lamp->brightness = 0.5f;
    keyed.lamp->tint = 0.0f;
    // With true, the current values are stored as keys at the given time. Brightness has no keys
    // and gets {3.0, 0.5}; tint already evaluates to 0.0, so no key is added at 3.0.
    EXPECT_TRUE(keyed.lamp->CaptureTargetValues(3.0, true));
    EXPECT_EQ(keyed.brightness->keys, (std::vector<std::pair<double, float>>{{3.0, 0.5f}}));
    EXPECT_EQ(keyed.tint->keys, (std::vector<std::pair<double, float>>{{0.0, 0.0f}}));

    keyed.lamp->tint = 2.0f;
    keyed.lamp->CaptureTargetValues(0.0, true);
    EXPECT_EQ(keyed.tint->keys, (std::vector<std::pair<double, float>>{{0.0, 2.0f}}));
    // The capture must not leave the global flag set, since IsConstant would then be false
    // afterwards.
    EXPECT_FALSE(Ostrel::Scene::IsUpdateFlagSet());
}

TEST(AnimatableTest, CaptureTargetValuesAsOffsets)
{
    // At time 5 the brightness keys give 1.5, halfway between 1.0 and 2.0. With false, the
    // difference to the lamp's value is added to the keys, so their times and the shape of the
    // curve stay.
    SKeyedLamp keyed({{0.0, 1.0f}, {10.0, 2.0f}}, {{0.0, 0.0f}});
    keyed.lamp->brightness = 1.75f;
    std::vector<SReceived> log;
    auto watcher = Make<CProbe>("watcher", &log);
    ASSERT_TRUE(watcher->AddReference(keyed.lamp.get(), 0));

    keyed.lamp->CaptureTargetValues(5.0, false);
    // 1.75 - 1.5 moves every key.
    EXPECT_EQ(keyed.brightness->keys, (std::vector<std::pair<double, float>>{{0.0, 1.25f}, {10.0, 2.25f}}));
    EXPECT_EQ(keyed.brightness->roundCalls, 1);
    // The watcher hears of the whole capture once, from the lamp, however many keys were moved.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, 16);
    EXPECT_EQ(log[0].source, keyed.lamp.get());
    // Locals go in reverse order, so the lamp outlives both the watcher and the log. The watcher
    // lets go here, so that the lamp keeps no dependent that would write to a log already gone.
    watcher->DeleteAllRefs();
}

TEST(AnimatableTest, CreateDefaultControllersReplacesAndKeysTheCurrentValue)
{
    SKeyedLamp keyed({{0.0, 9.0f}, {1.0, 8.0f}}, {});
    keyed.lamp->brightness = 0.3f;
    keyed.lamp->tint = 0.6f;
    keyed.lamp->CreateDefaultControllers();

    for (const int32_t index : {0, 1}) {
        const auto controller = keyed.lamp->GetParamController(index);
        ASSERT_NE(controller, nullptr);
        // The old controller is still held by the fixture object, so its address cannot have been
        // reused and the comparison is reliable.
        EXPECT_NE(controller, keyed.brightness);
        EXPECT_STREQ(controller->GetClassName(), "CTestFloatCtrl");
        EXPECT_EQ(controller->GetDependent(0).get(), keyed.lamp.get());
    }
    // Replacing also unhooks the old controller. The lamp still has two references and not four.
    EXPECT_EQ(keyed.brightness->GetNumDependents(), 0);
    EXPECT_EQ(keyed.lamp->GetNumReferences(), 2);
    const auto* brightness = static_cast<CTestFloatCtrl*>(keyed.lamp->GetParamController(0).get());
    const auto* tint = static_cast<CTestFloatCtrl*>(keyed.lamp->GetParamController(1).get());
    // The single key sits at time 0 and holds the property's value, not the 9.0 the old controller
    // had there.
    EXPECT_EQ(brightness->keys, (std::vector<std::pair<double, float>>{{0.0, 0.3f}}));
    EXPECT_EQ(tint->keys, (std::vector<std::pair<double, float>>{{0.0, 0.6f}}));
}

TEST(AnimatableTest, CreateDefaultControllersNamesATypeWithoutDefault)
{
    // Its third parameter, Aim, is a CPoint, a type for which no default controller is registered.
    // It comes after the two float parameters, so the failure strikes midway.
    const auto spot = Make<CTestSpotLamp>();
    try {
        spot->CreateDefaultControllers();
        FAIL() << "no default controller exists for CPoint";
    } catch (const CException& error) {
        EXPECT_STREQ(error.GetMessage(), "Can't find default controller for type 'Ostrel::Geometry::CPoint'");
    }
    // The parameters handled before the failing one keep their new controllers.
    EXPECT_NE(spot->GetParamController(0), nullptr);
    EXPECT_NE(spot->GetParamController(1), nullptr);
    // This lamp is not held by an SKeyedLamp, whose destructor would do it, so the controllers
    // made above are released by hand.
    spot->ReleaseSubAnims();
}

TEST(AnimatableTest, ClassDirectoryFindsDefaultsAndRefusesASecondOne)
{
    CTypeInfo* floatType = CReflection::GetTypeInfo(typeid(float));
    CTypeInfo* controllerClass = Registered("SceneTests::CTestFloatCtrl");
    ASSERT_NE(controllerClass, nullptr);
    // The directory is searched by the type of the controlled value, not by the controller class.
    EXPECT_EQ(CClassDir::GetInstance()->FindDefaultController(floatType), controllerClass);
    EXPECT_EQ(CClassDir::GetInstance()->FindDefaultController(CReflection::GetTypeInfo(typeid(int))), nullptr);

    // A directory of its own, so the failed registration does not touch the shared one.
    CClassDir directory;
    directory.RegisterDefaultController(controllerClass);
    try {
        // Even the same class is refused the second time, because float already has its default.
        directory.RegisterDefaultController(controllerClass);
        FAIL() << "a second default for float was accepted";
    } catch (const CException& error) {
        EXPECT_STREQ(error.GetMessage(), "Duplicate default controller for type 'float'");
    }
}

TEST(AnimatableTest, AttributeLookupsSearchTheClassThenItsBases)
{
    // The controller carries the default mark itself and finds its value type on its interface.
    CTypeInfo* controllerClass = Registered("SceneTests::CTestFloatCtrl");
    const auto* valueType = Ostrel::Scene::FindValueTypeAttribute(controllerClass);
    ASSERT_NE(valueType, nullptr);
    // Both lookups return the same attribute object: the class has none itself, so the search goes
    // on to the interface.
    EXPECT_EQ(valueType, Ostrel::Scene::FindValueTypeAttribute(Registered("SceneTests::ITestFloatController")));
    EXPECT_EQ(valueType->GetValueType(), CReflection::GetTypeInfo(typeid(float)));
    EXPECT_NE(Ostrel::Scene::FindDefaultControllerAttribute(controllerClass), nullptr);
    // The search goes from a class to its bases and never down, so a mark on the class is not
    // visible from its interface.
    EXPECT_EQ(Ostrel::Scene::FindDefaultControllerAttribute(Registered("SceneTests::ITestFloatController")), nullptr);
    EXPECT_EQ(Ostrel::Scene::FindValueTypeAttribute(Registered("Ostrel::Scene::CController")), nullptr);
    EXPECT_EQ(Ostrel::Scene::FindValueTypeAttribute(nullptr), nullptr);
}

TEST(AnimatableTest, CreateAnimatableMakesRegisteredAnimatablesOnly)
{
    const ref_ptr<CAnimatable> made = Ostrel::Scene::CreateAnimatable(Registered("SceneTests::CTestFloatCtrl"));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetClassName(), "CTestFloatCtrl");
    // The returned pointer is the only owner; creation leaves no reference of its own behind.
    EXPECT_EQ(made->GetRefCount(), 1);

    struct SBad {
        const char* name;
        const char* mention;
    };
    // Each of these types is known to the registry but cannot be made as an animatable. The
    // exception has to name the type, while the rest of the wording is left open.
    for (const SBad& bad : {SBad{"float", "'float'"}, SBad{"Ostrel::Scene::CReferenceTarget", "CReferenceTarget"},
             SBad{"Ostrel::Scene::CController", "CController"}}) {
        SCOPED_TRACE(bad.name);
        try {
            Ostrel::Scene::CreateAnimatable(Registered(bad.name));
            FAIL() << "created";
        } catch (const Ostrel::Reflection::CObjectCreationException& error) {
            EXPECT_NE(std::string(error.GetMessage()).find(bad.mention), std::string::npos) << error.GetMessage();
        }
    }
}

TEST(AnimatableTest, ControllersThatWouldCloseACycleAreNotInstalled)
{
    // The lamp cannot be its own controller, nor the controller of an object it already controls.
    SKeyedLamp keyed({}, {});
    // A refusal returns false and leaves the controller that was there before.
    EXPECT_FALSE(keyed.lamp->SetParamControllerAt(keyed.lamp.get(), 0));
    EXPECT_EQ(keyed.lamp->GetParamController(0), keyed.brightness);

    auto inner = Make<CTestLamp>();
    // Inner now controls the lamp's tint. Letting the lamp control inner as well would close the
    // ring lamp, inner, lamp, and an update would run round it without end.
    ASSERT_TRUE(keyed.lamp->SetParamControllerAt(inner.get(), 1));
    EXPECT_FALSE(inner->SetParamControllerAt(keyed.lamp.get(), 0));
    EXPECT_FALSE(inner->AppendParam(keyed.lamp.get(), nullptr));
    // The refused append still adds its parameter, so the count goes from 2 to 3 and the new slot
    // has no controller.
    EXPECT_EQ(inner->GetNumParams(), 3);
    EXPECT_EQ(inner->GetParamController(2), nullptr);
    EXPECT_EQ(inner->GetNumReferences(), 0);
    // Still acyclic: an update ends.
    keyed.lamp->Update(1.0);
}

TEST(AnimatableTest, HeldNotificationsSendOneChange)
{
    std::vector<SReceived> log;
    auto owner = Make<CTestLamp>();
    auto watcher = Make<CProbe>("watcher", &log);
    ASSERT_TRUE(watcher->AddReference(owner.get(), 0));
    auto first = Make<CTestFloatCtrl>();
    auto second = Make<CTestFloatCtrl>();
    ASSERT_TRUE(owner->SetParamControllerAt(first.get(), 0));
    ASSERT_TRUE(owner->SetParamControllerAt(second.get(), 1));
    // Drops whatever attaching the controllers may have sent, so that only the messages from here
    // on are counted.
    log.clear();

    owner->HoldNotifications();
    EXPECT_EQ(first->NotifyDependents(16, true), 3);
    EXPECT_EQ(second->NotifyDependents(16, true), 3);
    // While notifications are held, the lamp notes a change but passes nothing on to the watcher.
    EXPECT_TRUE(log.empty());
    owner->ReleaseNotifications();
    // The two changes shrink to a single message, sent on release. Both flags are cleared with it,
    // so the next hold starts without a pending change.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, 16);
    EXPECT_EQ(owner->GetFlags() & (CAnimatable::FLAG_CHANGE_PENDING | CAnimatable::FLAG_HOLD_NOTIFICATIONS), 0);

    // Without a change, releasing sends nothing.
    owner->HoldNotifications();
    owner->ReleaseNotifications();
    EXPECT_EQ(log.size(), 1u);
    watcher->DeleteAllRefs();
}

TEST(AnimatableTest, LosingTheLastDependentReleasesTheControllers)
{
    // Compared as a difference, so controllers that exist for other reasons do not matter.
    const int alive = CTestFloatCtrl::s_alive;
    auto holder = Make<CProbe>("holder", nullptr);
    {
        SKeyedLamp keyed({}, {});
        ASSERT_TRUE(holder->AddReference(keyed.lamp.get(), 0));
        // The holder was the only dependent. The lamp itself lives on through the fixture's
        // pointer, but it gives up its controllers as soon as nobody depends on it.
        EXPECT_TRUE(holder->RemoveReference(keyed.lamp.get()));
        EXPECT_EQ(keyed.lamp->GetParamController(0), nullptr);
        EXPECT_EQ(keyed.lamp->GetParamController(1), nullptr);
        EXPECT_EQ(keyed.lamp->GetNumReferences(), 0);
        EXPECT_EQ(keyed.brightness->GetNumDependents(), 0);
    }
    // The block has ended and the fixture's pointers are gone, so a controller still referenced
    // from anywhere would raise this count.
    EXPECT_EQ(CTestFloatCtrl::s_alive, alive);
}

TEST(AnimatableTest, DisplayNameComesFromTheTargetObject)
{
    auto named = Make<Ostrel::Scene::CSubScene>();
    named->SetName("Doors");
    auto driver = Make<CProbe>("driver", nullptr);
    // The target is stored as a value of type CSubScene*, and the driver takes its display name
    // from the object behind that pointer.
    driver->SetTarget(MakeValue<Ostrel::Scene::CSubScene*>(named.get()));
    EXPECT_STREQ(driver->GetDisplayName(), "Doors");
    // An object that is its own target and keeps the operation has no name.
    auto lamp = Make<CTestLamp>();
    EXPECT_TRUE(lamp->GetDisplayName().IsEmpty());
    // A target that is a plain number has no object to ask, so the name is empty and the earlier
    // "Doors" is not kept.
    driver->SetTarget(MakeValue(2.5f));
    EXPECT_TRUE(driver->GetDisplayName().IsEmpty());
}

} // namespace
} // namespace SceneTests
