/*
 * Checks the generated scene tables against a scene that runs its own controllers. Each test takes
 * a table, has WriteTableFile turn it into a layout file and loads that. FindSceneMismatch then
 * compares structure, while ApplySceneTable writes a time's values into the loaded objects, to be
 * read back by Snapshot or directly. The main comparison loads the layout twice, drives one copy
 * from the table and the other through SetTime, and expects equal snapshots. Further cases edit
 * the layout before it is written and expect the exact text of the first difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sdk/place/PlaceObjects.h"
#include "game/app/generated/SceneTables.h"
#include "tests/game/app/generated/TableScene.h"

using namespace TableSceneTest;
using Ostrel::Graphics::PlaceFile::CPlaceFile;

namespace {

// The name serves both as the trace label of a failure and as the stem of the written files, so
// t132 becomes place/t132_generated.place and place/t132_scene.place. It therefore has to be
// unique and valid in a file name.
struct SNamedTable {
    const char* name;
    const Gen::SSceneTable& (*table)();
};

// The row check and the table-against-scene comparison loop over this list, so a table left out of
// it gets neither.
const SNamedTable kTables[] = {
    {"t132", &Gen::GetLevelMapTable},  {"t160", &Gen::GetMainMenuTable}, {"t192", &Gen::GetFinalComicTable},
    {"t201", &Gen::GetBrandTable},     {"t231", &Gen::GetInteriorTable}, {"t278", &Gen::GetMoleTable},
    {"t336", &Gen::GetPositionHelperTable},
};

// Every value the animations can write, by object and field, in a fixed order.
std::vector<std::pair<std::string, double>> Snapshot(const Gen::SSceneTable& table, const CPlaceFile& file)
{
    std::vector<std::pair<std::string, double>> state;
    const auto add = [&state](const std::string& name, double value) { state.emplace_back(name, value); };
    // The upper bound is inclusive: LastSubScene gives an index, not a count.
    for (int32_t subScene = 0; subScene <= LastSubScene(table); ++subScene) {
        const auto values = ref_ptr<Ostrel::Scene::CSceneObject>(
            dynamic_cast<Ostrel::Scene::CSceneObject*>(file.GetScene()->GetSubScene(subScene).get()));
        // A sub-scene that is a CSceneObject contributes one number, its FloatValue, and no
        // objects are looked up in a layer for it.
        if (values) {
            add(LayerName(subScene) + ".FloatValue", values->GetFloatValue());
            continue;
        }
        for (int32_t index = 0; index < ObjectCount(table, subScene); ++index) {
            const std::string name = ObjectName(subScene, index);
            PlaceSDK::CPlaceObject* object = file.GetLayer(LayerName(subScene).c_str())->GetObject(name.c_str())->GetObject();
            const PlaceSDK::CPlaceRect& rect = object->GetRect();
            add(name + ".x", rect.m_x);
            add(name + ".y", rect.m_y);
            add(name + ".angle", rect.m_angle);
            add(name + ".scaleX", rect.m_scaleX);
            add(name + ".scaleY", rect.m_scaleY);
            add(name + ".width", rect.m_Width);
            add(name + ".height", rect.m_Height);
            add(name + ".color", object->m_color);
            add(name + ".hidden", object->m_hidden);
            // Sprite and particle fields are added only for objects of that class, so the length
            // of the list depends on the classes in the file as well as on the table.
            if (auto* sprite = dynamic_cast<PlaceSDK::CPlaceSpriteObject*>(object)) {
                add(name + ".frame", sprite->GetFrameIndex());
                add(name + ".offsetX", sprite->m_spriteOffsetX);
                add(name + ".offsetY", sprite->m_spriteOffsetY);
            }
            if (auto* particles = dynamic_cast<PlaceSDK::CPlaceGlintObject*>(object)) {
                // -1 stands for a particle object without an emitter, which keeps the entry in the
                // list so that later entries stay aligned.
                add(name + ".time", particles->GetEmitter() != nullptr ? particles->GetEmitter()->m_time : -1.0);
            }
        }
    }
    return state;
}

// Gives one line per differing value, such as "s0o0.x: 1 != 2", and an empty string when nothing
// differs. Entries are paired by position and the name is taken from the first list, so both
// snapshots must come from the same table.
std::string Differences(const std::vector<std::pair<std::string, double>>& generated,
                        const std::vector<std::pair<std::string, double>>& scene)
{
    std::ostringstream text;
    // The walk stops at the end of the shorter list, so surplus entries go unreported here; a
    // caller that cares about length has to compare the sizes itself.
    for (size_t index = 0; index < generated.size() && index < scene.size(); ++index) {
        if (generated[index].second != scene[index].second) {
            text << generated[index].first << ": " << generated[index].second << " != " << scene[index].second
                 << "\n";
        }
    }
    return text.str();
}

// Holds the pair of files that the tests compare. The manager and the file-writing helper come
// from the base fixture.
class SceneTableTest : public PlaceFileTest::CPlaceFileTest {
protected:
    // The files are let go before the base fixture tears down, so this class holds no reference to
    // them while that runs.
    void TearDown() override
    {
        m_generated = nullptr;
        m_scene = nullptr;
        CPlaceFileTest::TearDown();
    }

    // The table's layout loaded twice, under two names, without generated classes.
    void LoadPair(const Gen::SSceneTable& table, const std::string& name)
    {
        // Both files are written from the same bytes, so any later difference between them comes
        // from how they were driven.
        const PlaceTool::CBytes bytes = WriteTableFile(table);
        const std::string generated = "place/" + name + "_generated.place";
        const std::string scene = "place/" + name + "_scene.place";
        WriteData(generated, bytes);
        WriteData(scene, bytes);
        m_generated = m_manager->LoadPlaceFile(generated.c_str(), false);
        m_scene = m_manager->LoadPlaceFile(scene.c_str(), false);
    }

    // This copy is driven by ApplySceneTable and m_scene by SetTime. The comparison means
    // something only while neither call touches the other copy.
    ref_ptr<CPlaceFile> m_generated;
    ref_ptr<CPlaceFile> m_scene;
};

} // namespace

TEST(SceneTables, EntriesFitTheirObjectsAndRowsAscend)
{
    for (const SNamedTable& named : kTables) {
        SCOPED_TRACE(named.name);
        const Gen::SSceneTable& table = named.table();
        // Starting from 0 also makes a negative index in the first row fail. Equal neighbours
        // pass, since several rows may belong to one sub-scene.
        int32_t previous = 0;
        for (const Gen::SRow& row : table.rows) {
            EXPECT_GE(row.subScene, previous);
            EXPECT_LE(row.firstObject, row.lastObject);
            previous = row.subScene;
            for (const Gen::SParamEntry& entry : row.params) {
                // Ties parameters to the kind of target that has them: the first group needs a
                // sprite, Time needs particles and FloatValue needs a scene value.
                switch (entry.param) {
                case Gen::EParam::Frame:
                case Gen::EParam::FrameIndex:
                case Gen::EParam::SpriteOffset:
                case Gen::EParam::Opacity:
                    EXPECT_EQ(row.target, Gen::ETarget::Sprite);
                    break;
                case Gen::EParam::Time:
                    EXPECT_EQ(row.target, Gen::ETarget::Particles);
                    break;
                case Gen::EParam::FloatValue:
                    EXPECT_EQ(row.target, Gen::ETarget::SceneValue);
                    break;
                // What remains, such as Angle or Position, is accepted on any target except a
                // scene value.
                default:
                    EXPECT_NE(row.target, Gen::ETarget::SceneValue);
                    break;
                }
            }
        }
    }
}

// The fixed parameter numbers are those of the registered properties.
TEST(SceneTables, ParameterNumbersAreThoseOfTheRegisteredProperties)
{
    AnimatedTest::EnsureTypes();
    const ref_ptr<CAniSpriteObject> sprite(new CAniSpriteObject(nullptr));
    const ref_ptr<CAniGlintObject> particles(new CAniGlintObject(nullptr));
    const ref_ptr<Ostrel::Scene::CSceneObject> values(new Ostrel::Scene::CSceneObject());
    // These are looked up on a sprite. Time and FloatValue are looked up below on a particle
    // object and a scene object, the targets the row test demands for them.
    const std::pair<const char*, Gen::EParam> spriteParams[] = {
        {"Angle", Gen::EParam::Angle},   {"Position", Gen::EParam::Position},
        {"Zoom", Gen::EParam::Zoom},     {"Size", Gen::EParam::Size},
        {"Hide", Gen::EParam::Hide},     {"Frame", Gen::EParam::Frame},
        {"FrameIndex", Gen::EParam::FrameIndex}, {"SpriteOffset", Gen::EParam::SpriteOffset},
        {"Opacity", Gen::EParam::Opacity},
    };
    for (const auto& [name, param] : spriteParams) {
        EXPECT_EQ(sprite->FindParamByPropertyName(name), ParamIndex(param)) << name;
    }
    EXPECT_EQ(particles->FindParamByPropertyName("Time"), ParamIndex(Gen::EParam::Time));
    EXPECT_EQ(values->FindParamByPropertyName("FloatValue"), ParamIndex(Gen::EParam::FloatValue));
}

// Each table against its own layout: the table's direct evaluation and the scene's own time
// setting give the same values, inside and beyond the keys.
TEST_F(SceneTableTest, TableAndSceneGiveTheSameValues)
{
    for (const SNamedTable& named : kTables) {
        SCOPED_TRACE(named.name);
        const Gen::SSceneTable& table = named.table();
        LoadPair(table, named.name);
        // An empty string means the layout has the structure the table expects. It is asserted
        // first because comparing values is pointless if the two do not fit.
        ASSERT_EQ(Gen::FindSceneMismatch(table, m_generated->GetScene().get()), "");
        // The times are run in order on the same loaded pair, so each step starts from the values
        // the previous one left. All six are exact in binary, which keeps rounding out of the
        // input.
        for (const double time : {0.0, 0.25, 0.75, 1.25, 2.0, 3.5}) {
            SCOPED_TRACE(time);
            // Index -1 runs every sub-scene, here and in SetTime.
            Gen::ApplySceneTable(table, m_generated->GetScene().get(), time, -1);
            m_scene->GetScene()->SetTime(time, -1);
            const auto generated = Snapshot(table, *m_generated);
            const auto scene = Snapshot(table, *m_scene);
            // Differences stops at the shorter list, so unequal lengths must fail before it is
            // called.
            ASSERT_EQ(generated.size(), scene.size());
            EXPECT_EQ(Differences(generated, scene), "");
        }
        // Dropped here so that this pair is not still held while the next table's files are
        // loaded.
        m_generated = nullptr;
        m_scene = nullptr;
    }
}

// The marker's position is the sum of its lists: item 0 the table's constant, item 1 its track,
// and the items no entry names as they stand.
TEST_F(SceneTableTest, ListComponentsSumTheirItems)
{
    const Gen::SSceneTable& table = Gen::GetLevelMapTable();
    LoadPair(table, "levelmap");
    CScene& scene = *m_generated->GetScene();
    // The last argument picks the component, 0 for x and 1 for y.
    auto* listX = ControllerAt<Ostrel::Scene::CFloatControllerList>(scene, 1, 0, Gen::EParam::Position, 0);
    ASSERT_NE(listX, nullptr);
    // Item 0 is cleared so that finding the constant there afterwards proves that applying the
    // table wrote it. Item 2 gets a value of its own that must survive.
    listX->SetItemValue(0, 0.0f);
    listX->SetItemValue(2, 5.0f);
    const auto* track = dynamic_cast<Ostrel::Scene::CLinearFloatCtrl*>(listX->GetSubAnim(1).get());
    ASSERT_NE(track, nullptr);

    Gen::ApplySceneTable(table, &scene, 1.25, 1);
    float expected = 0.0f;
    // Added up as floats from 0 in item order, because float rounding depends on the order and the
    // result is compared exactly.
    for (const float item : {1748.874f, track->EvaluateRange(1.25), 5.0f}) {
        expected += item;
    }
    PlaceSDK::CPlaceObject* marker = m_generated->GetLayer("Sub1")->GetObject("s1o0")->GetObject();
    EXPECT_EQ(marker->GetRect().m_x, expected);
    // This is the exact value of the float nearest to 1748.874, the constant used in the sum
    // above.
    EXPECT_EQ(listX->GetItemValue(0), 1748.8740234375f);
    EXPECT_EQ(listX->GetItemValue(2), 5.0f);
    auto* listY = ControllerAt<Ostrel::Scene::CFloatControllerList>(scene, 1, 0, Gen::EParam::Position, 1);
    ASSERT_NE(listY, nullptr);
    EXPECT_EQ(listY->GetItemValue(0), 101.03644561767578125f);
}

// A step value hides unless it is 0, a negative one too; a stepped opacity is its value as a
// percentage, so 0 and 100 give alpha 0 and 255.
TEST_F(SceneTableTest, StepValuesHideAndSetOpacity)
{
    LoadPair(Gen::GetLevelMapTable(), "levelmap");
    CScene& map = *m_generated->GetScene();
    auto* hide = ControllerAt<Ostrel::Scene::CStepBoolCtrl>(map, 2, 20, Gen::EParam::Hide);
    ASSERT_NE(hide, nullptr);
    PlaceSDK::CPlaceObject* hidden = m_generated->GetLayer("Sub2")->GetObject("s2o20")->GetObject();
    // The expected flag changes with each value, so a call that left it alone would fail. 0.25
    // catches a conversion to a whole number, and -1 catches a test for greater than zero.
    for (const auto& [value, expected] : {std::pair{-1.0f, true}, {0.0f, false}, {0.25f, true}}) {
        hide->GetKey(0)->value = value;
        Gen::ApplySceneTable(Gen::GetLevelMapTable(), &map, 0.0, 2);
        EXPECT_EQ(hidden->m_hidden, expected) << value;
    }

    // Loading again replaces m_generated, so map, hide and hidden belong to the earlier file and
    // are not used from here on.
    LoadPair(Gen::GetPositionHelperTable(), "kxposhelper");
    CScene& helper = *m_generated->GetScene();
    auto* blink = ControllerAt<Ostrel::Scene::CStepBoolCtrl>(helper, 6, 1, Gen::EParam::Opacity);
    ASSERT_NE(blink, nullptr);
    // Checked before key 1 is written and its time is read.
    ASSERT_EQ(blink->GetNumKeys(), 3);
    blink->GetKey(0)->value = 100.0f;
    blink->GetKey(1)->value = 0.0f;
    PlaceSDK::CPlaceObject* sprite = m_generated->GetLayer("Sub6")->GetObject("s6o1")->GetObject();
    // Time 0 takes key 0, where 100 percent gives alpha 255, the top byte FF. The white in the
    // lower three bytes stays the same in both checks.
    Gen::ApplySceneTable(Gen::GetPositionHelperTable(), &helper, 0.0, 6);
    EXPECT_EQ(sprite->m_color, 0xFFFFFFFFu);
    // At exactly the time of key 1 the step already has the new value, 0, so the top byte becomes
    // 00.
    Gen::ApplySceneTable(Gen::GetPositionHelperTable(), &helper, blink->GetKey(1)->time, 6);
    EXPECT_EQ(sprite->m_color, 0x00FFFFFFu);
}

// A sub-scene index runs that sub-scene's entries only; one the table lacks runs nothing.
TEST_F(SceneTableTest, IndexSelectsTheSubScene)
{
    LoadPair(Gen::GetBrandTable(), "brand");
    const auto before = Snapshot(Gen::GetBrandTable(), *m_generated);
    // The brand table covers a single sub-scene, so index 3 matches no row and the snapshot must
    // stay as it was.
    Gen::ApplySceneTable(Gen::GetBrandTable(), m_generated->GetScene().get(), 1.25, 3);
    EXPECT_EQ(Differences(Snapshot(Gen::GetBrandTable(), *m_generated), before), "");

    const Gen::SSceneTable& mole = Gen::GetMoleTable();
    LoadPair(mole, "mole");
    Gen::ApplySceneTable(mole, m_generated->GetScene().get(), 1.25, 0);
    m_scene->GetScene()->SetTime(1.25, 0);
    EXPECT_EQ(Differences(Snapshot(mole, *m_generated), Snapshot(mole, *m_scene)), "");
    // Now the scene copy advances everywhere while the table copy has only had sub-scene 0
    // applied. Differences must therefore show up in sub-scene 10 and not for the object in
    // sub-scene 0.
    m_scene->GetScene()->SetTime(1.25, -1);
    const std::string changed = Differences(Snapshot(mole, *m_generated), Snapshot(mole, *m_scene));
    EXPECT_EQ(changed.find("s0o0"), std::string::npos);
    EXPECT_NE(changed.find("s10o0"), std::string::npos);
}

namespace {

// The edit is applied to the table's scene before the file is written, and difference is the
// complete message expected after loading.
struct SMismatchCase {
    const char* name;
    const Gen::SSceneTable& (*table)();
    CSceneEdit edit;
    const char* difference;
};

// Puts a fresh controller in place of an existing one. Without a component it goes straight onto
// the object at the parameter's index; with one, the parameter's own controller becomes the owner
// and the component is the index. Zoom with component 1 thus goes to slot 1 of the controller at
// parameter 4.
template <typename Controller>
void Replace(CScene& scene, int32_t subScene, int32_t object, Gen::EParam param, int32_t component = -1)
{
    CAnimatable* owner = ObjectAt(scene, subScene, object);
    if (component >= 0) {
        owner = ControllerAt(owner, ParamIndex(param));
    }
    const int32_t index = component >= 0 ? component : ParamIndex(param);
    // A failed ASSERT leaves only this function, but the failure is still recorded against the
    // running test.
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(owner->SetParamControllerAt(ref_ptr<CAnimatable>(new Controller()).get(), index));
}

// The cases go from the whole scene down through sub-scenes and objects to controllers, components
// and list items. Each name becomes part of a test name, so it must be unique and made of letters
// and digits.
const SMismatchCase kMismatches[] = {
    {"NoSubScenes", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) { scene.RemoveSubScene(0); }, "the layout has no scene"},
    {"MissingSubScene", &Gen::GetLevelMapTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) { scene.RemoveSubScene(4); },
     "the scene has 4 sub-scenes, expected 5"},
    {"ExtraSubScene", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) {
         scene.AddSubScene(ref_ptr<Ostrel::Scene::CSubScene>(new Ostrel::Scene::CSubScene()).get());
     },
     "the scene has 2 sub-scenes, expected 1"},
    {"MissingObject", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) { SubSceneAt(scene, 0)->RemoveChild(0); },
     "sub-scene 0 holds 0 objects, expected 1"},
    {"ParticlesForSprite", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) {
         // The sprite is removed before the particle object is added, so the count stays at 1 and
         // only the class differs.
         SubSceneAt(scene, 0)->RemoveChild(0);
         SubSceneAt(scene, 0)->AddChild(ref_ptr<CAniGlintObject>(new CAniGlintObject(nullptr)).get());
     },
     "sub-scene 0 object 0 is a CAniGlintObject, expected CAniSpriteObject"},
    {"SubSceneForSceneValue", &Gen::GetPositionHelperTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) {
         const ref_ptr<Ostrel::Scene::CSubScene> plain(new Ostrel::Scene::CSubScene());
         std::vector<ref_ptr<Ostrel::Scene::CSubSceneBase>> rest;
         // Index 1 is taken each time because the later sub-scenes move down after a removal. The
         // reference is stored first, so the sub-scene outlives its removal.
         while (scene.GetNumSubScenes() > 1) {
             rest.push_back(scene.GetSubScene(1));
             scene.RemoveSubScene(1);
         }
         // Only the former sub-scene 1 is swapped. Adding the list back in order returns the
         // others to their old indices, so the class at index 1 is the first difference.
         rest[0] = plain;
         for (const auto& subScene : rest) {
             scene.AddSubScene(subScene.get());
         }
     },
     "sub-scene 1 is a CSubScene, expected a CSceneObject"},
    {"SwappedControllerClass", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) {
         Replace<Ostrel::Scene::CBezierFloatCtrl>(scene, 0, 0, Gen::EParam::Opacity);
     },
     "sub-scene 0 object 0 parameter 14 has a CBezierFloatCtrl, expected a CLinearFloatCtrl"},
    {"DerivedControllerClass", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) {
         // The class has to match exactly: another linear controller is not accepted in place of
         // CLinearFloatCtrl.
         Replace<Ostrel::Scene::CLinearIntCtrl>(scene, 0, 0, Gen::EParam::Opacity);
     },
     "sub-scene 0 object 0 parameter 14 has a CLinearIntCtrl, expected a CLinearFloatCtrl"},
    {"MissingController", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) { ObjectAt(scene, 0, 0)->RemoveParamController(14); },
     "sub-scene 0 object 0 parameter 14 has nothing, expected a CLinearFloatCtrl"},
    {"ComponentClass", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) {
         Replace<Ostrel::Scene::CLinearFloatCtrl>(scene, 0, 0, Gen::EParam::Zoom, 1);
     },
     "sub-scene 0 object 0 parameter 4 component y has a CLinearFloatCtrl, expected a CBezierFloatCtrl"},
    {"ListItemClass", &Gen::GetLevelMapTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) {
         // Replace reaches a component but not the items inside its list, so this case fetches the
         // x list and sets item 1 directly.
         auto* list = ControllerAt<Ostrel::Scene::CFloatControllerList>(scene, 1, 0, Gen::EParam::Position, 0);
         list->SetParamControllerAt(ref_ptr<CAnimatable>(new Ostrel::Scene::CNoiseFloatControl()).get(), 1);
     },
     "sub-scene 1 object 0 parameter 1 component x item 1 has a CNoiseFloatControl, expected a CLinearFloatCtrl"},
};

class SceneMismatchTest : public SceneTableTest, public ::testing::WithParamInterface<SMismatchCase> {};

} // namespace

TEST_P(SceneMismatchTest, FirstDifferenceIsNamed)
{
    const SMismatchCase& mismatch = GetParam();
    // The edited scene goes through writing and loading, so the check sees what a layout file
    // would really deliver.
    WriteData("place/mismatch.place", WriteTableFile(mismatch.table(), mismatch.edit));
    const ref_ptr<CPlaceFile> file = m_manager->LoadPlaceFile("place/mismatch.place", false);
    EXPECT_EQ(Gen::FindSceneMismatch(mismatch.table(), file->GetScene().get()), mismatch.difference);
}

// The generator names each run after its case, for example
// Layouts/SceneMismatchTest.FirstDifferenceIsNamed/NoSubScenes.
INSTANTIATE_TEST_SUITE_P(Layouts, SceneMismatchTest, ::testing::ValuesIn(kMismatches),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SceneTables, NoSceneIsAMismatch)
{
    // A null scene gives the same message as a layout whose sub-scenes were all removed.
    EXPECT_EQ(Gen::FindSceneMismatch(Gen::GetBrandTable(), nullptr), "the layout has no scene");
}
