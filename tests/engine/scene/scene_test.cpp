/*
 * Checks a scene graph from time mapping to teardown: a time is mapped into a range, applied to
 * sub-scenes, and the graph is searched, renamed, cut apart and freed. Most tests build an SStage,
 * whose controllers return the time they are given, so a lamp's brightness tells which time
 * reached it. Control runs from SetTime on the scene through a sub-scene and its lamp to the
 * controller's Evaluate, and the result is written back into the lamp. Links between these objects
 * are counted in both directions, so a graph has to be released explicitly before its last outside
 * pointer goes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "scene_test_support.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/reflection/Member.h"
#include "engine/scene/SceneRegistration.h"

#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/scene/Keys.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneAttributes.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own because a compiler without __has_feature could not
// parse the call, even behind a defined() check in the same expression.
#define SCENE_TEST_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
// Covers compilers that announce the sanitizer through this macro. Should both branches apply, the
// second definition is identical to the first, which the preprocessor accepts.
#define SCENE_TEST_LSAN 1
#endif
#ifdef SCENE_TEST_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace SceneTests {
namespace {

using Ostrel::Reflection::CReflection;
using Ostrel::Scene::CScene;
using Ostrel::Scene::CSceneObject;
using Ostrel::Scene::CSubScene;
using Ostrel::Scene::CSubSceneBase;
using Ostrel::Scene::CSubSceneTimeRange;

TEST(SceneTimeTest, MapTime)
{
    struct SCase {
        double start, end;
        float speed;
        // Mode 0 repeats the range forward, mode 1 runs it backward, and mode 2 picks the
        // direction by the parity of the wrap count: 130.257 has wrapped once and runs backward,
        // 230.257 twice and runs forward.
        int32_t mode;
        // An infinite range is not wrapped at its end. In mode 0 the result is start + time *
        // speed, so 5 + 10 * 2 gives 25.
        bool infinite;
        double time;
        double expected;
    };
    const SCase cases[] = {
        {0, 100, 1, 0, false, 250.0, 50.0},
        {0, 100, 1, 0, false, 130.257, 30.25},
        {0, 100, 1, 1, false, 130.257, 69.74},
        {0, 100, 1, 2, false, 130.257, 69.74},   // one wrap: backward
        {0, 100, 1, 2, false, 230.257, 30.25},   // two wraps: forward
        {0, 100, 1, 0, false, -30.0, 70.0},      // remainder by floor
        {0, 100, 1, 2, false, -30.0, 70.0},      // wrap count by truncation: 0
        {0, 100, 1, 0, false, 1.005, 1.0},       // floored, not rounded
        {0, 100, 1, 0, false, 0.575, 0.57},      // the nearest double to the hundredth
        {0, 100, 1, 0, true, 12.3456, 12.34},
        {5, 100, 2, 0, true, 10.0, 25.0},
        {0, 100, 2, 1, true, 10.0, 2147483372.0},
        {10, 20, 2, 0, false, 5.0, 10.0},        // the end of a lap maps to its start
        {10, 20, 1, 7, false, 13.0, 3.0},        // another mode: the local time
        {7, 7, 1, 0, false, 3.0, 7.0},           // no length: the start
        {7, 7, 1, 1, false, -50.0, 7.0},
    };
    for (const SCase& c : cases) {
        // The trace prints the inputs of the case, since a failure in this loop would otherwise
        // show just the two numbers that differ.
        SCOPED_TRACE(testing::Message() << "start " << c.start << " end " << c.end << " speed " << c.speed
                                        << " mode " << c.mode << " infinite " << c.infinite << " t " << c.time);
        CSubSceneTimeRange range;
        range.start = c.start;
        range.end = c.end;
        range.speed = c.speed;
        range.mode = c.mode;
        range.infinite = c.infinite;
        EXPECT_EQ(range.MapTime(c.time), c.expected);
    }
}

// A scene with two sub-scenes, each holding one keyed lamp.
struct SStage {
    // The constructor checks with EXPECT because the ASSERT macros return a void expression, which
    // does not compile in a constructor. A failed step is therefore reported while the rest of the
    // stage is still built.
    SStage() : scene(Make<CScene>())
    {
        for (const char* name : {"Intro", "Loop"}) {
            auto subScene = Make<CSubScene>();
            subScene->SetName(name);
            auto lamp = Make<CTestLamp>();
            auto controller = Make<CTestFloatCtrl>();
            // Two keys on the line value = time make brightness equal to the applied time between
            // 0 and 100. With a single key the controller would count as constant.
            controller->keys = {{0.0, 0.0f}, {100.0, 100.0f}};
            // Index 0 is the lamp's Brightness parameter.
            EXPECT_TRUE(lamp->SetParamControllerAt(controller.get(), 0));
            EXPECT_TRUE(subScene->AddChild(lamp.get()));
            EXPECT_TRUE(scene->AddSubScene(subScene.get()));
            lamps.push_back(lamp);
            controllers.push_back(controller);
            subScenes.push_back(subScene);
        }
    }
    ~SStage()
    {
        // Without this release the counted links between scene, sub-scenes, lamps and controllers
        // would keep them alive after the stage's own pointers are gone.
        if (releaseOnExit) {
            scene->ReleaseSubAnims();
        }
    }

    // Cleared by the test that needs the graph to outlive its stage; that test then has to release
    // the scene itself.
    bool releaseOnExit = true;
    ref_ptr<CScene> scene;
    // The three vectors run in parallel: entry i of lamps and controllers belongs to sub-scene i,
    // which is also its index in the scene.
    std::vector<ref_ptr<CSubScene>> subScenes;
    std::vector<ref_ptr<CTestLamp>> lamps;
    std::vector<ref_ptr<CTestFloatCtrl>> controllers;
};

TEST(SceneTest, NewObjectsStartAtTheirDefaults)
{
    const auto scene = Make<CScene>();
    EXPECT_STREQ(scene->GetName(), "Default Scene");
    EXPECT_EQ(scene->GetNumParams(), 0);
    EXPECT_EQ(scene->GetTimeRange().end, 100.0);
    const auto subScene = Make<CSubScene>();
    EXPECT_STREQ(subScene->GetName(), "SubScene1");
    EXPECT_EQ(subScene->GetLength(), 10.0);
    EXPECT_TRUE(subScene->GetSubSceneFlag());
    subScene->SetName("");
    EXPECT_EQ(subScene->GetName(), nullptr);

    // The index -1 addresses every sub-scene, and having none is no error. The raw time is kept at
    // 250, while the mapped one wraps over the 100 long range to 50.
    scene->SetTime(250.0, -1);
    EXPECT_EQ(scene->GetTimeRange().time, 250.0);
    EXPECT_EQ(scene->GetTimeRange().mapped, 50.0);
}

TEST(SceneTest, SetTimeUpdatesOneSubSceneOrAll)
{
    SStage stage;
    // GetTimeRange hands out the scene's own range, so the new speed counts from the next SetTime.
    stage.scene->GetTimeRange().speed = 2.0f;
    // Time 10 at speed 2 maps to 20. Sub-scene 1 alone is updated, so lamp 0 still has the 0.5 it
    // was created with.
    stage.scene->SetTime(10.0, 1);
    EXPECT_FLOAT_EQ(stage.lamps[0]->brightness, 0.5f);
    EXPECT_FLOAT_EQ(stage.lamps[1]->brightness, 20.0f);

    stage.scene->SetTime(15.0, -1);
    EXPECT_FLOAT_EQ(stage.lamps[0]->brightness, 30.0f);
    EXPECT_FLOAT_EQ(stage.lamps[1]->brightness, 30.0f);

    // An index past the sub-scenes only stores the time.
    stage.scene->SetTime(20.0, 2);
    // The mapped time moves on to 20 * 2 = 40, yet the lamps keep the 30 of the previous update.
    EXPECT_EQ(stage.scene->GetTimeRange().mapped, 40.0);
    EXPECT_FLOAT_EQ(stage.lamps[1]->brightness, 30.0f);
}

TEST(SceneTest, SubScenesAreHeldOnceAndFoundByExactName)
{
    SStage stage;
    std::vector<SReceived> log;
    auto watcher = Make<CProbe>("watcher", &log);
    // The watcher becomes a dependent of the scene, so messages that pass through the scene end up
    // in the log.
    ASSERT_TRUE(watcher->AddReference(stage.scene.get(), 0));

    EXPECT_FALSE(stage.scene->AddSubScene(stage.subScenes[0].get()));
    EXPECT_FALSE(stage.scene->AddSubScene(nullptr));
    // Refused additions must be silent: neither the duplicate nor the null sends a message to the
    // dependents.
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(stage.scene->GetNumSubScenes(), 2);
    EXPECT_EQ(stage.subScenes[1]->GetDependent(0).get(), stage.scene.get());

    EXPECT_EQ(stage.scene->FindSubScene("Loop"), stage.subScenes[1]);
    EXPECT_EQ(stage.scene->FindSubScene("loop"), nullptr);
    EXPECT_EQ(stage.scene->FindSubScene(""), nullptr);
    EXPECT_EQ(stage.scene->FindSubScene(nullptr), nullptr);
    // Sub-scenes are also the scene's parameters, so a parameter lookup by name gives the same
    // index.
    EXPECT_EQ(stage.scene->FindParam("Loop"), 1);
    EXPECT_EQ(stage.scene->IndexOfSubScene(stage.subScenes[0].get()), 0);
    EXPECT_EQ(stage.scene->GetSubAnim(5), nullptr);
    EXPECT_EQ(stage.scene->GetSubScene(-1), nullptr);

    // Attaching announces itself along the new dependents.
    auto extra = Make<CSubScene>();
    ASSERT_TRUE(stage.scene->AddSubScene(extra.get()));
    // This has to stop the test when it fails, because back() on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().message, 19);

    log.clear();
    // Index 7 is outside the three sub-scenes, so nothing is removed and no message goes out.
    stage.scene->RemoveSubScene(7);
    EXPECT_TRUE(log.empty());
    // The extra sub-scene was added last and therefore sits at index 2. Removing it also takes the
    // scene off its list of dependents.
    stage.scene->RemoveSubScene(2);
    EXPECT_EQ(stage.scene->GetNumSubScenes(), 2);
    EXPECT_EQ(extra->GetNumDependents(), 0);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().message, 18);
    // The watcher lets go here because the log is destroyed before the stage. Still linked, it
    // could receive messages from the stage's release and write them into a dead vector.
    watcher->DeleteAllRefs();
}

TEST(SceneTest, RenamingKeepsNamesUnique)
{
    SStage stage;
    CScene& scene = *stage.scene;
    EXPECT_TRUE(scene.CanRenameSubAnim(1));
    EXPECT_FALSE(scene.CanRenameSubAnim(2));

    // Sub-scene 0 already has this name, so the rename is refused. The refusal shows up only in
    // the unchanged name read back below.
    scene.RenameSubAnim(1, "Intro");
    EXPECT_STREQ(scene.GetParamName(1), "Loop");
    scene.RenameSubAnim(1, "Outro");
    EXPECT_STREQ(scene.GetParamName(1), "Outro");
    scene.RenameSubAnim(0, "");
    EXPECT_EQ(stage.subScenes[0]->GetName(), nullptr);
    // Only one sub-scene may be without a name.
    scene.RenameSubAnim(1, nullptr);
    EXPECT_STREQ(scene.GetParamName(1), "Outro");
    // An index outside the scene is ignored; reaching the end of the test is the whole check.
    scene.RenameSubAnim(9, "Nowhere");
}

TEST(SceneTest, ChildrenAreHeldOnceAndRemovedWithWhatTheyHold)
{
    SStage stage;
    CSubScene& subScene = *stage.subScenes[0];
    EXPECT_FALSE(subScene.AddChild(stage.lamps[0].get()));
    EXPECT_FALSE(subScene.AddChild(nullptr));
    EXPECT_EQ(subScene.GetNumParams(), 1);
    EXPECT_EQ(subScene.IndexOfChild(stage.lamps[0].get()), 0);
    EXPECT_EQ(subScene.GetSubAnim(1), nullptr);
    // The sub-scene has one child, so index 1 is just past the end and must leave it in place.
    subScene.RemoveChild(1);

    subScene.RemoveChild(0);
    EXPECT_EQ(subScene.GetNumChildren(), 0);
    // The stage's pointer keeps the lamp alive after its removal, which is why its links can still
    // be inspected.
    EXPECT_EQ(stage.lamps[0]->GetNumDependents(), 0);
    // Nothing else held the lamp: it let its controller go.
    EXPECT_EQ(stage.lamps[0]->GetParamController(0), nullptr);
    EXPECT_EQ(stage.controllers[0]->GetNumDependents(), 0);
}

TEST(SceneTest, LinksThatWouldCloseACycleAreRefused)
{
    SStage stage;
    // The scene inside its own sub-scene, a sub-scene inside itself or inside its child.
    EXPECT_FALSE(stage.subScenes[0]->AddChild(stage.scene.get()));
    EXPECT_FALSE(stage.subScenes[0]->AddChild(stage.subScenes[0].get()));
    auto nested = Make<CSubScene>();
    // Builds a chain step by step: sub-scene 1 holds nested, which then holds otherScene. Adding
    // sub-scene 1 to otherScene would close a loop across three links, so a check of direct
    // children alone would miss it.
    ASSERT_TRUE(stage.subScenes[1]->AddChild(nested.get()));
    EXPECT_FALSE(nested->AddChild(stage.subScenes[1].get()));
    auto otherScene = Make<CScene>();
    ASSERT_TRUE(nested->AddChild(otherScene.get()));
    EXPECT_FALSE(otherScene->AddSubScene(stage.subScenes[1].get()));
    EXPECT_EQ(otherScene->GetNumSubScenes(), 0);
    // An update walks down the children, so a loop that had slipped in would keep it from ending.
    stage.scene->SetTime(5.0, -1);
}

TEST(SceneTest, ResetSubScenesEvaluatesAtTimeZeroOnTheSceneItRunsOn)
{
    SStage stage;
    // A start other than 0 separates the two times: the scene maps 0 to 20, while the lamps must
    // be evaluated at 0. Evaluated at 20, lamp 0 would read 20 instead of 0.
    stage.scene->GetTimeRange().start = 20.0;
    stage.scene->GetTimeRange().end = 60.0;
    stage.scene->SetTime(30.0, -1);
    // A constant controller is evaluated too: the update is forced.
    stage.controllers[1]->keys = {{0.0, 7.0f}};
    stage.scene->ResetSubScenes();
    EXPECT_EQ(stage.scene->GetTimeRange().time, 0.0);
    EXPECT_EQ(stage.scene->GetTimeRange().mapped, 20.0);
    EXPECT_FLOAT_EQ(stage.lamps[0]->brightness, 0.0f);
    EXPECT_FLOAT_EQ(stage.lamps[1]->brightness, 7.0f);
    // The reset has to leave the update flag clear, or the next guarded call would do nothing.
    EXPECT_FALSE(Ostrel::Scene::IsUpdateFlagSet());

    // While a time is applied, the guarded operation does nothing.
    Ostrel::Scene::SetUpdateFlag(true);
    stage.lamps[0]->brightness = 42.0f;
    stage.scene->ResetSubScenes();
    // The flag is not part of the stage, so it is cleared before the check; left set, it would
    // block resets in later tests too.
    Ostrel::Scene::SetUpdateFlag(false);
    EXPECT_FLOAT_EQ(stage.lamps[0]->brightness, 42.0f);
}

TEST(SceneTest, CapturedChangesAreEvaluatedAgainAtTheScenesTime)
{
    SStage stage;
    stage.scene->SetTime(40.0, -1);
    // The lamp is moved by hand and its change captured into its keys; the sub-scene evaluates it
    // again at once.
    stage.lamps[0]->brightness = 50.0f;
    // At time 40 the keys give 40 and the lamp holds 50, so the difference of 10 is added to both
    // keys. Evaluating again at 40 gives 10 + 0.4 * 100 = 50, which leaves the lamp where it was
    // put.
    stage.lamps[0]->CaptureTargetValues(40.0, false);
    EXPECT_EQ(stage.controllers[0]->keys, (std::vector<std::pair<double, float>>{{0.0, 10.0f}, {100.0, 110.0f}}));
    EXPECT_FLOAT_EQ(stage.lamps[0]->brightness, 50.0f);
    const int evaluations = stage.controllers[0]->evaluations;
    // Message 16 from the lamp causes exactly one more evaluation, even though no key has changed.
    stage.lamps[0]->NotifyDependents(16, false);
    EXPECT_EQ(stage.controllers[0]->evaluations, evaluations + 1);
}

TEST(SceneTest, RefreshChildNeedsASceneAmongTheDependents)
{
    std::vector<SReceived> log;
    auto subScene = Make<CSubScene>();
    auto child = Make<CProbe>("child", &log);
    ASSERT_TRUE(subScene->AddChild(child.get()));
    // In no scene: nothing happens.
    subScene->RefreshChild(child.get());
    EXPECT_TRUE(child->updates.empty());

    // Its first dependent is not a scene; the scene comes second.
    auto other = Make<CProbe>("other", &log);
    ASSERT_TRUE(other->AddReference(subScene.get(), 0));
    auto scene = Make<CScene>();
    ASSERT_TRUE(scene->AddSubScene(subScene.get()));
    ASSERT_TRUE(other->RemoveReference(subScene.get()));
    ASSERT_TRUE(other->AddReference(subScene.get(), 0));
    // Makes sure that the scene is not dependent 0. Otherwise the refresh below would pass even if
    // it looked at the first dependent alone.
    ASSERT_NE(dynamic_cast<CScene*>(subScene->GetDependent(0).get()), scene.get());
    // Index 5 is past the single sub-scene, so the time is stored without updating the child. The
    // 12.5 recorded next can then come from RefreshChild alone.
    scene->SetTime(12.5, 5);
    subScene->RefreshChild(child.get());
    EXPECT_EQ(child->updates, (std::vector<double>{12.5}));
    // No live sender: every child.
    subScene->RefreshChild(nullptr);
    EXPECT_EQ(child->updates, (std::vector<double>{12.5, 12.5}));

    // Both links are cut by hand, since the two-way counting would otherwise keep the probe, the
    // scene and the sub-scene alive.
    other->DeleteAllRefs();
    scene->ReleaseSubAnims();
}

TEST(SceneTest, SubSceneDurations)
{
    SStage stage;
    stage.subScenes[1]->SetLength(10.0);
    stage.scene->GetTimeRange().speed = 2.0f;
    // The duration is the length divided by the scene's speed: 10 / 2 = 5.
    EXPECT_EQ(stage.scene->GetSubSceneDurationByIndex(1), 5.0);
    EXPECT_EQ(CScene::GetSubSceneDuration(stage.scene.get(), "Loop"), 5.0);
    {
        // The folder is declared before the capture that uses it, so it is destroyed after it.
        const OstrelTest::CScratchFolder folder;
        const OstrelTest::CLogCapture log(folder);
        EXPECT_EQ(CScene::GetSubSceneDuration(stage.scene.get(), "Missing"), 0.0);
        EXPECT_TRUE(log.Contains("WARNING: Scene 'Default Scene' has no sub-scene named 'Missing'")) << log.Text();
    }
    EXPECT_EQ(CScene::GetSubSceneDuration(nullptr, "Loop"), 0.0);
    // The two lookups report failure differently: an unknown name or a null scene gives 0, an
    // index outside the range gives -1.
    EXPECT_EQ(stage.scene->GetSubSceneDurationByIndex(2), -1.0);
    EXPECT_EQ(stage.scene->GetSubScene(1), stage.subScenes[1]);
    // At speed 0 the sub-scene never finishes, and dividing its length by zero gives infinity
    // rather than an error.
    stage.scene->GetTimeRange().speed = 0.0f;
    EXPECT_EQ(stage.scene->GetSubSceneDurationByIndex(0), std::numeric_limits<double>::infinity());
}

TEST(SceneTest, SceneObjectExposesItsFiveValuesAsParameters)
{
    const auto object = Make<CSceneObject>();
    EXPECT_STREQ(object->GetName(), "SceneObject");
    ASSERT_EQ(object->GetNumParams(), 5);
    const char* names[] = {"FloatValue", "Vector2Value", "Vector3Value", "Vector4Value", "StringValue"};
    for (int32_t index = 0; index < 5; ++index) {
        EXPECT_STREQ(object->GetParamName(index), names[index]);
    }
    auto controller = Make<CTestFloatCtrl>();
    controller->keys = {{0.0, 1.0f}, {2.0, 3.0f}};
    ASSERT_TRUE(object->SetParamControllerAt(controller.get(), 0));
    // A parameter goes by its property name until it has a controller, then by the class name of
    // that controller.
    EXPECT_STREQ(object->GetParamName(0), "CTestFloatCtrl");
    // Time 1 is halfway between the keys (0, 1) and (2, 3), so the value is 1 + 0.5 * 2 = 2.
    object->Update(1.0);
    EXPECT_FLOAT_EQ(object->GetFloatValue(), 2.0f);
    object->ReleaseSubAnims();
}

TEST(SceneTest, EveryRegisteredSceneClassIsCreatedByNameAndItsPropertiesRoundTrip)
{
    using Ostrel::Reflection::CTypeInfo;
    using Ostrel::Reflection::CValue;
    using Ostrel::Reflection::MakeValue;
    // One sample for each value type a scene property may have. A property of another type stops
    // the test until a sample is added here.
    const std::vector<CValue> samples = {MakeValue(2.5f), MakeValue(Ostrel::Geometry::CVector2{1.5f, -2.0f}),
        MakeValue(Ostrel::Geometry::CVector3{1.0f, 2.0f, 3.0f}),
        MakeValue(Ostrel::Geometry::CVector4{1.0f, 2.0f, 3.0f, 4.0f}), MakeValue(Ostrel::CStringBase("lit"))};
    CReflection* registry = CReflection::Instance();
    // Lists the classes with a display name of their own; a created object missing from the map is
    // expected to answer "Controller".
    const std::map<std::string, std::string> displayNames = {
        {"Ostrel::Scene::CSceneObject", "SceneObject"}, {"Ostrel::Scene::CSubSceneBase", "SubScene1"},
        {"Ostrel::Scene::CSubScene", "SubScene1"}, {"Ostrel::Scene::CEaseCurveList", "EaseCurveList"},
        {"Ostrel::Scene::CMultCurveList", "MultCurveList"}};
    int created = 0;
    int keys = 0;
    int roundTrips = 0;
    for (const auto& registration : Ostrel::Scene::GetSceneTypeRegistrations()) {
        SCOPED_TRACE(registration.name);
        const CTypeInfo* type = registry->FindType(registration.name);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->GetFullName(), registration.name);
        // A type registered without a constructor cannot be created, so it is checked for its name
        // alone.
        if (type->constructors.empty()) {
            continue;
        }
        // The constructor's signature tells the two kinds apart: keys take no argument,
        // animatables exactly one target.
        if (type->constructors[0]->GetParameters().empty()) {
            // The keys: made without arguments, at time 0.
            const std::unique_ptr<Ostrel::Scene::IKey> key(type->CreateObject<Ostrel::Scene::IKey>({}));
            ASSERT_NE(key, nullptr);
            EXPECT_EQ(key->time, 0.0);
            ++keys;
            continue;
        }
        ASSERT_EQ(type->constructors[0]->GetParameters().size(), 1u);
        EXPECT_EQ(type->constructors[0]->GetParameters()[0].name, "pTarget");
        const ref_ptr<Ostrel::Scene::CAnimatable> object = Ostrel::Scene::CreateAnimatable(type);
        ++created;
        EXPECT_EQ(std::string("Ostrel::Scene::") + object->GetClassName().c_str(), registration.name);
        const auto displayName = displayNames.find(registration.name);
        EXPECT_STREQ(object->GetDisplayName(), displayName != displayNames.end() ? displayName->second.c_str() : "Controller");
        // The value wraps a raw pointer, so object has to stay alive while the properties are
        // written through it.
        const CValue target = MakeValue(object.get());
        std::vector<Ostrel::Reflection::CPropertyInfo*> properties;
        type->CollectProperties(properties);
        for (const auto* property : properties) {
            SCOPED_TRACE(property->GetName());
            const auto sample = std::find_if(samples.begin(), samples.end(),
                [property](const CValue& value) { return value.GetType() == property->GetValueType(); });
            ASSERT_NE(sample, samples.end());
            property->SetValue(target, *sample);
            EXPECT_TRUE(property->GetValue(target).Equals(*sample));
            ++roundTrips;
        }
    }
    // These totals catch a list that has shrunk; the loop alone would pass even with nothing
    // registered.
    EXPECT_EQ(created, 10);
    EXPECT_EQ(keys, 4);
    // The scene object's five, then X to W of the five compound controllers.
    EXPECT_EQ(roundTrips, 5 + 2 + 3 + 3 + 4 + 4);

    const CTypeInfo* sceneObjectType = registry->FindType("Ostrel::Scene::CSceneObject");
    // Bases are compared by pointer, which works because the registry returns the same CTypeInfo
    // for a name each time.
    EXPECT_EQ(sceneObjectType->bases, (std::vector<CTypeInfo*>{registry->FindType("Ostrel::Scene::CSubSceneBase")}));
    EXPECT_EQ(registry->FindType("Ostrel::Scene::CController")->bases,
        (std::vector<CTypeInfo*>{registry->FindType("Ostrel::Scene::CAnimatable")}));
    EXPECT_EQ(registry->FindType("Ostrel::Scene::CScene"), nullptr);
}

TEST(SceneTest, ASceneReleasedByItsOwnerIsFreedCompletely)
{
    // The counters are shared by the whole test program, so the test compares against their values
    // at the start instead of zero.
    const int lamps = CTestLamp::s_alive;
    const int controllers = CTestFloatCtrl::s_alive;
    CScene* abandoned = nullptr;
    {
        SStage stage;
        stage.releaseOnExit = false;
        // Taken as a raw pointer so that it adds no count and the stage's own pointers are the
        // last ones from outside.
        abandoned = stage.scene.get();
    }
    // Dropped without releasing: the two-way counted links keep the whole graph alive.
    EXPECT_EQ(CTestLamp::s_alive, lamps + 2);
    {
        // Holding the scene again keeps it valid during the release. Once the links are cut, the
        // end of this block drops the last count and frees the graph.
        const ref_ptr<CScene> rescued(abandoned);
        rescued->ReleaseSubAnims();
    }
    EXPECT_EQ(CTestLamp::s_alive, lamps);
    {
        SStage stage;
        stage.scene->SetTime(3.0, -1);
    }
    EXPECT_EQ(CTestLamp::s_alive, lamps);
    EXPECT_EQ(CTestFloatCtrl::s_alive, controllers);
#ifdef SCENE_TEST_LSAN
    // This form of the check returns nonzero on a leak instead of ending the process, so it can be
    // used as an ordinary expectation.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

} // namespace
} // namespace SceneTests
