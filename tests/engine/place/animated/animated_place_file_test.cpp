#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "engine/place/PlaceFile.h"
#include "engine/place/animated/AnimatedPlaceObjects.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "tests/engine/place/PlaceFileTestSupport.h"
#include "tests/engine/place/animated/AnimatedTestSupport.h"
#include "tests/engine/sdk/place/PlaceTestSupport.h"

using namespace PlaceFileTest;
using Ostrel::ref_ptr;
using Ostrel::Reflection::MakeValue;
using namespace Ostrel::Scene;

namespace {

ref_ptr<CLinearFloatCtrl> Line(float from, float to)
{
    ref_ptr<CLinearFloatCtrl> line(new CLinearFloatCtrl());
    line->SetValueAtTime(0.0, MakeValue(from), 0);
    line->SetValueAtTime(2.0, MakeValue(to), 0);
    return line;
}

ref_ptr<CStepBoolCtrl> Switch(double at)
{
    ref_ptr<CStepBoolCtrl> step(new CStepBoolCtrl());
    step->SetValueAtTime(0.0, MakeValue(false), 0);
    step->SetValueAtTime(at, MakeValue(true), 0);
    return step;
}

void Drive(CAnimatable& wrapper, const char* property, CAnimatable* controller)
{
    const int32_t index = wrapper.FindParamByPropertyName(property);
    ASSERT_GE(index, 0) << property;
    ASSERT_TRUE(wrapper.SetParamControllerAt(controller, index)) << property;
}

// The menu layout with a spline object "Path" from (0, 0) to (1, 0) of its own units.
PlaceTool::SLayout MakeLayout()
{
    PlaceTool::SLayout layout = MakeMenuLayout();
    PlaceTool::SObject path = Placed(2, "Path", 40, 300, 200);
    path.shape.closed = false;
    for (const float x : {0.0f, 1.0f}) {
        PlaceTool::SSplinePoint point;
        point.position[0] = point.in[0] = point.out[0] = x;
        point.inKind = point.outKind = 0;
        path.shape.points.push_back(point);
    }
    layout.layers[0].objects.push_back(path);
    return layout;
}

// The scene of the layout: its "LevelAnim" sub-scene turns (by `buttonTurn` degrees in 2 s), fades,
// hides and steps the frames of "Button", turns "Panel", and drives the effect of "Sparks".
PlaceTool::CBytes MakeAnimatedFile(float buttonTurn = 90.0f)
{
    AnimatedTest::EnsureTypes();
    const PlaceTool::SLayout layout = MakeLayout();
    // A document read from the same layout gives the wrappers objects with the layout's saved ids;
    // it needs no emitters.
    PlaceTool::SLayout bare = layout;
    bare.emitters.clear();
    bare.particleFiles.clear();
    for (PlaceTool::SLayer& layer : bare.layers) {
        for (PlaceTool::SObject& object : layer.objects) {
            object.emitterId = 0;
        }
    }
    const std::unique_ptr<PlaceTest::SDocument> source = PlaceTest::Load(PlaceTool::WritePlaceLayout(bare), false);
    PlaceSDK::CPlaceDoc& doc = source->doc;
    const auto target = [&doc](int32_t id) {
        return static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(doc.FindObjectById(id));
    };

    const ref_ptr<CScene> scene = MakeScene();
    const ref_ptr<CSubScene> level(dynamic_cast<CSubScene*>(scene->GetSubScene(0).get()));

    const ref_ptr<CAniSpriteObject> button(new CAniSpriteObject(target(2)));
    button->m_FrameInPercent = false;
    Drive(*button, "Angle", Line(0, buttonTurn).get());
    Drive(*button, "FrameIndex", Line(0, 2).get());
    Drive(*button, "Opacity", Line(100, 0).get());
    Drive(*button, "Hide", Switch(0.5).get());
    level->AddChild(button.get());

    const ref_ptr<CAniGroupObject> panel(new CAniGroupObject(target(3)));
    Drive(*panel, "Angle", Line(0, -90).get());
    Drive(*panel, "Hide", Switch(1.5).get());
    // Vector-valued properties through compound controllers whose components are keyed lines.
    const auto pair = [](float x0, float x1, float y0, float y1) {
        ref_ptr<Ostrel::Scene::CVector2Controller> both(new Ostrel::Scene::CVector2Controller());
        both->SetParamControllerAt(Line(x0, x1).get(), 0);
        both->SetParamControllerAt(Line(y0, y1).get(), 1);
        return both;
    };
    Drive(*panel, "Position", pair(100, 300, 50, 150).get());
    Drive(*panel, "Zoom", pair(100, 300, 100, 100).get());
    Drive(*panel, "Size", pair(40, 80, 20, 20).get());
    Drive(*panel, "Skew", pair(0, 90, 0, 0).get());
    const ref_ptr<Ostrel::Scene::CRGBAController> tint(new Ostrel::Scene::CRGBAController());
    tint->SetParamControllerAt(Line(100, 100).get(), 0);
    tint->SetParamControllerAt(Line(0, 100).get(), 1);
    tint->SetParamControllerAt(Line(0, 0).get(), 2);
    tint->SetParamControllerAt(Line(100, 100).get(), 3);
    Drive(*panel, "Color", tint.get());
    level->AddChild(panel.get());

    const ref_ptr<CAniGlintObject> sparks(new CAniGlintObject(target(30)));
    Drive(*sparks, "Time", Line(0, 4).get());
    Drive(*sparks, "EmitterShapeOffset", Line(0, 50).get());
    Drive(*sparks, "IsEmitting", Switch(3.0).get());
    level->AddChild(sparks.get());

    PlaceTool::CBytes bytes = PlaceTool::WritePlaceFile(layout, scene.get());
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    return bytes;
}

// A document and its scene saved together, as a place file holds them.
PlaceTool::CBytes SaveWithScene(PlaceSDK::CPlaceDoc& document, CScene* scene)
{
    PlaceTool::CBytes bytes = PlaceTest::Save(document);
    const PlaceTool::CBytes trailer = PlaceTool::WriteSceneTrailer(scene);
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
    return bytes;
}

// What a loaded layout shows once its "LevelAnim" ran to `time`: per object its name, placement,
// colour, hidden flag, frame, and the wrapper that drives it.
std::vector<std::string> Shown(CPlaceFile& file, double time)
{
    file.Animate("LevelAnim", time);
    std::vector<std::string> shown;
    PlaceSDK::CPlaceObjectIterator walk(&file.GetDocument());
    while (walk.Next()) {
        PlaceSDK::CPlaceObject* object = walk.GetObject();
        const PlaceSDK::CPlaceRect& rect = object->GetRect();
        std::ostringstream line;
        line << object->m_name.c_str() << ' ' << rect.m_angle << ' ' << rect.m_x << ' ' << rect.m_y << ' '
             << rect.m_scaleX << ' ' << object->m_color << ' ' << object->m_hidden;
        if (auto* sprite = dynamic_cast<PlaceSDK::CPlaceSpriteObject*>(object)) {
            line << " frame " << sprite->GetFrameIndex();
        }
        if (const auto wrapper = object->GetTarget()) {
            line << " driven by " << typeid(*wrapper).name() << " for " << wrapper->GetDisplayName().c_str();
        }
        shown.push_back(line.str());
    }
    return shown;
}

// Reads a whole place file from memory, as the place-file manager does after opening it.
ref_ptr<CPlaceFile> ReadPlaceFile(Ostrel::Graphics::CGraphics& graphics, const PlaceTool::CBytes& bytes)
{
    ref_ptr<CPlaceFile> file(new CPlaceFile(graphics, "place/animated.place", nullptr));
    Ostrel::CMemoryFile memory(bytes.data(), static_cast<int>(bytes.size()));
    Ostrel::CArchive archive(memory, false);
    file->Serialize(archive);
    return file;
}

class AnimatedPlaceFileTest : public CPlaceFileTest {};

} // namespace

TEST_F(AnimatedPlaceFileTest, TwoThreadsLoadTwoLayoutsWithTheirScenesAtOnce)
{
    AnimatedTest::EnsureTypes();
    // Two layouts whose scenes turn "Button" by different angles.
    const PlaceTool::CBytes files[2] = {MakeAnimatedFile(90.0f), MakeAnimatedFile(30.0f)};
    std::vector<std::string> expected[2];
    for (int i = 0; i < 2; ++i) {
        expected[i] = Shown(*ReadPlaceFile(*m_graphics, files[i]), 1.0);
    }
    ASSERT_NE(expected[0], expected[1]);

    // Each thread loads its layout many times on a renderer of its own, both starting together,
    // so that the two loads' scene reads overlap again and again.
    constexpr int LOADS = 40;
    std::unique_ptr<Ostrel::Graphics::CRecordingGraphics> graphics[2];
    std::vector<ref_ptr<CPlaceFile>> loaded[2];
    std::string errors[2];
    std::atomic<int> waiting{2};
    const auto load = [&](int i) {
        --waiting;
        while (waiting.load() > 0) {
            std::this_thread::yield();
        }
        try {
            for (int n = 0; n < LOADS; ++n) {
                loaded[i].push_back(ReadPlaceFile(*graphics[i], files[i]));
            }
        } catch (const Ostrel::CException& exception) {
            errors[i] = exception.GetMessage().c_str();
        }
    };
    for (auto& renderer : graphics) {
        renderer = std::make_unique<Ostrel::Graphics::CRecordingGraphics>();
        renderer->SetRecording(false);
    }
    {
        std::thread first(load, 0);
        std::thread second(load, 1);
        first.join();
        second.join();
    }
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(errors[i], "");
        ASSERT_EQ(loaded[i].size(), static_cast<size_t>(LOADS));
        for (const ref_ptr<CPlaceFile>& file : loaded[i]) {
            ASSERT_EQ(Shown(*file, 1.0), expected[i]);
        }
        loaded[i].clear();
    }
}

TEST_F(AnimatedPlaceFileTest, ALayoutSavedWithItsSceneKeepsItsLinks)
{
    AnimatedTest::EnsureTypes();
    // The menu layout (without effects) read, then a sprite made in memory added to "Menu". The
    // save numbers every object afresh: "Button", read under 2, is written under another id.
    PlaceTool::SLayout bare = MakeMenuLayout();
    bare.emitters.clear();
    bare.particleFiles.clear();
    bare.layers.pop_back();
    const std::unique_ptr<PlaceTest::SDocument> source = PlaceTest::Load(PlaceTool::WritePlaceLayout(bare));
    PlaceSDK::CPlaceDoc& doc = source->doc;
    auto* made = static_cast<PlaceSDK::CPlaceSpriteObject*>(doc.GetFactory()->CreateSpriteObject(&doc));
    made->m_name = "Made";
    made->SetSprite(PlaceTest::FindLibrarySprite(source->sprites, "block"));
    made->GetRect().m_Width = 10.0f;
    made->GetRect().m_Height = 10.0f;
    doc.GetFactory()->AddObjectToLayer(doc.GetLayers()[0], made);
    PlaceSDK::CPlaceObject* button = nullptr;
    for (PlaceSDK::CPlaceObject* object : doc.GetLayers()[0]->GetObjects()) {
        if (object->m_name == "Button") {
            button = object;
        }
    }
    ASSERT_NE(button, nullptr);

    const ref_ptr<CScene> scene = MakeScene();
    const ref_ptr<CSubScene> level(dynamic_cast<CSubScene*>(scene->GetSubScene(0).get()));
    const ref_ptr<CAniSpriteObject> madeWrapper(new CAniSpriteObject(static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(made)));
    Drive(*madeWrapper, "Angle", Line(0, 90).get());
    level->AddChild(madeWrapper.get());
    const ref_ptr<CAniSpriteObject> buttonWrapper(new CAniSpriteObject(static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(button)));
    Drive(*buttonWrapper, "Angle", Line(0, -90).get());
    level->AddChild(buttonWrapper.get());

    // The scene cannot refer to an object the document has not numbered yet.
    const auto error = [](const auto& call) -> std::string {
        try {
            call();
        } catch (const Ostrel::CException& exception) {
            return exception.GetMessage().c_str();
        }
        return "(none)";
    };
    EXPECT_EQ(error([&] { PlaceTool::WriteSceneTrailer(scene.get()); }),
              "Animated place object 'Made' has no saved id: save its document before its scene");

    WriteData("place/saved.place", SaveWithScene(doc, scene.get()));
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();

    // Made in memory, then saved with its scene: linked, and animated.
    {
        const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/saved.place", false);
        PlaceSDK::CPlaceObject* loadedMade = file->GetLayer("Menu")->GetObject("Made")->GetObject();
        PlaceSDK::CPlaceObject* loadedButton = file->GetLayer("Menu")->GetObject("Button")->GetObject();
        ASSERT_NE(dynamic_cast<CAniSpriteObject*>(loadedMade->GetTarget().get()), nullptr);
        ASSERT_NE(dynamic_cast<CAniSpriteObject*>(loadedButton->GetTarget().get()), nullptr);
        EXPECT_EQ(loadedMade->GetTarget()->GetDisplayName(), Ostrel::CStringBase("Made"));
        file->Animate("LevelAnim", 1.0);
        EXPECT_NEAR(loadedMade->GetRect().m_angle, 45.0f * 0.01745329f, 1e-6f);
        EXPECT_NEAR(loadedButton->GetRect().m_angle, -45.0f * 0.01745329f, 1e-6f);
        m_manager->ReleasePlaceFile(file.get());
    }

    // A loaded layout, read under the ids of another writer, saved again with its scene: the same
    // wrappers drive the same objects.
    WriteData("place/animated.place", MakeAnimatedFile());
    {
        const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/animated.place", false);
        WriteData("place/again.place", SaveWithScene(file->GetDocument(), file->GetScene().get()));
        m_manager->ReleasePlaceFile(file.get());
    }
    const ref_ptr<CPlaceFile> again = m_manager->LoadPlaceFile("place/again.place", false);
    CPlaceLayer* menu = again->GetLayer("Menu");
    PlaceSDK::CPlaceObject* loadedButton = menu->GetObject("Button")->GetObject();
    PlaceSDK::CPlaceObject* panel = menu->GetObject("Panel")->GetObject();
    PlaceSDK::CPlaceObject* sparks = again->GetLayer("Effects")->GetObject("Sparks")->GetObject();
    ASSERT_NE(dynamic_cast<CAniSpriteObject*>(loadedButton->GetTarget().get()), nullptr);
    ASSERT_NE(dynamic_cast<CAniGroupObject*>(panel->GetTarget().get()), nullptr);
    ASSERT_NE(dynamic_cast<CAniGlintObject*>(sparks->GetTarget().get()), nullptr);
    for (PlaceSDK::CPlaceObject* member : panel->GetChildren()) {
        EXPECT_EQ(member->GetTarget(), nullptr) << member->m_name.c_str();
    }
    again->Animate("LevelAnim", 1.0);
    EXPECT_NEAR(loadedButton->GetRect().m_angle, 45.0f * 0.01745329f, 1e-6f);
    EXPECT_NEAR(panel->GetRect().m_angle, -45.0f * 0.01745329f, 1e-6f);
    m_manager->ReleasePlaceFile(again.get());
}

TEST_F(AnimatedPlaceFileTest, LoadedSceneLinksItsWrappersAndAnimatesTheObjects)
{
    WriteData("place/animated.place", MakeAnimatedFile());
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/animated.place", false);
    CPlaceLayer* menu = file->GetLayer("Menu");
    PlaceSDK::CPlaceObject* button = menu->GetObject("Button")->GetObject();
    PlaceSDK::CPlaceObject* panel = menu->GetObject("Panel")->GetObject();
    auto* sparks = static_cast<PlaceSDK::CPlaceGlintObject*>(file->GetLayer("Effects")->GetObject("Sparks")->GetObject());

    ASSERT_NE(dynamic_cast<CAniSpriteObject*>(button->GetTarget().get()), nullptr);
    EXPECT_EQ(button->GetTarget()->GetDisplayName(), Ostrel::CStringBase("Button"));
    ASSERT_NE(dynamic_cast<CAniGroupObject*>(panel->GetTarget().get()), nullptr);
    ASSERT_NE(dynamic_cast<CAniGlintObject*>(sparks->GetTarget().get()), nullptr);

    EXPECT_TRUE(file->Animate("LevelAnim", 1.0));
    EXPECT_NEAR(button->GetRect().m_angle, 45.0f * 0.01745329f, 1e-6f);
    EXPECT_EQ(button->m_color >> 24, 128u);
    EXPECT_TRUE(button->m_hidden);
    EXPECT_EQ(static_cast<PlaceSDK::CPlaceSpriteObject*>(button)->GetFrameIndex(), 1);
    EXPECT_NEAR(panel->GetRect().m_angle, -45.0f * 0.01745329f, 1e-6f);
    EXPECT_FALSE(panel->m_hidden);
    EXPECT_EQ(panel->GetRect().m_x, 200.0f);
    EXPECT_EQ(panel->GetRect().m_y, 100.0f);
    EXPECT_EQ(panel->GetRect().m_scaleX, 2.0f);
    EXPECT_EQ(panel->GetRect().m_scaleY, 1.0f);
    EXPECT_EQ(panel->GetRect().m_Width, 60.0f);
    EXPECT_NEAR(panel->GetRect().m_skewX, 45.0f * 0.01745329f, 1e-6f);
    // (100, 50, 0, 100) percent packs as 255, 127, 0, 255.
    EXPECT_EQ(panel->m_color, Ostrel::Graphics::PlaceFile::PackColorFloats({1.0f, 0.5f, 0.0f, 1.0f}));
    EXPECT_EQ(panel->m_color >> 24, 255u);
    ASSERT_NE(sparks->GetEmitter(), nullptr);
    EXPECT_EQ(sparks->GetEmitter()->m_time, 2.0f);
    EXPECT_EQ(sparks->m_emitterShapeOffset, 0.25f);
    EXPECT_TRUE(sparks->GetEmitter()->m_emitting == false);

    file->Animate("LevelAnim", 2.0);
    EXPECT_EQ(static_cast<PlaceSDK::CPlaceSpriteObject*>(button)->GetFrameIndex(), 2);
    EXPECT_EQ(button->m_color >> 24, 0u);
}

TEST_F(AnimatedPlaceFileTest, WorldSplineIsTheShapeMappedIntoTheLayout)
{
    const ref_ptr<CScene> scene = MakeScene();
    WriteData("place/path.place", PlaceTool::WritePlaceFile(MakeLayout(), scene.get()));
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/path.place", false);
    CPlaceObject* path = file->GetLayer("Menu")->GetObject("Path");
    PlaceSDK::CSplinePoints world;
    path->GetWorldSpline(world);
    ASSERT_EQ(world.points.size(), 2u);
    // Size 100 x 50 about a centred pivot at (300, 200).
    EXPECT_EQ(world.points[0].position.x, 250.0f);
    EXPECT_EQ(world.points[0].position.y, 175.0f);
    EXPECT_EQ(world.points[1].position.x, 350.0f);
    EXPECT_FALSE(world.closed);
}

TEST_F(AnimatedPlaceFileTest, ParticlesStartOnTheEmitterShape)
{
    // "Sparks" emits from an outline from (0, 0) to (1, 0) of its own units, half way along.
    PlaceTool::SLayout layout = MakeLayout();
    PlaceTool::SObject& sparks = layout.layers[2].objects[0];
    sparks.hasMask = true;
    sparks.mask.closed = false;
    for (const float x : {0.0f, 1.0f}) {
        PlaceTool::SSplinePoint point;
        point.position[0] = point.in[0] = point.out[0] = x;
        point.inKind = point.outKind = 0;
        sparks.mask.points.push_back(point);
    }
    const ref_ptr<CScene> scene = MakeScene();
    WriteData("place/shape.place", PlaceTool::WritePlaceFile(layout, scene.get()));
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/shape.place", false);
    auto* view = dynamic_cast<CPlaceGlintObject*>(file->GetLayer("Effects")->GetObject("Sparks"));
    ASSERT_NE(view, nullptr);
    PlaceSDK::CPlaceGlintObject* object = view->GetGlintObject();
    object->m_emitFromShape = true;
    object->m_areaMode = false;
    object->PrepareEmitterShape();
    object->m_emitterShapeOffset = 0.5f;

    // The shape point turned and scaled but not moved: half way along an outline of width 100.
    // Single mode: each particle moves, instances do not; multiple mode the other way round.
    object->m_multipleEmitters = false;
    float particle[7] = {1, 2, 3, 0, 0, 0, 0};
    float instance[3] = {1, 2, 3};
    view->m_particleDelegate.OnCreateParticle(particle);
    view->m_emitterDelegate.OnCreateEmitter(instance);
    EXPECT_NEAR(particle[0], 51.0f, 1e-3f);
    EXPECT_NEAR(particle[1], 2.0f, 1e-3f);
    EXPECT_EQ(instance[0], 1.0f);

    object->m_multipleEmitters = true;
    view->m_emitterDelegate.OnCreateEmitter(instance);
    view->m_particleDelegate.OnCreateParticle(particle);
    EXPECT_NEAR(instance[0], 51.0f, 1e-3f);
    EXPECT_NEAR(particle[0], 51.0f, 1e-3f);
}
