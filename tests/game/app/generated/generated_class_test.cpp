/*
 * Checks how a place file gets its generated class and that animating through the class gives the
 * same picture as the scene's own time setting. Each layout is built from a class's table, written
 * to disk under two names and loaded twice: as a plain copy with the switch off, then under the
 * class's name with the switch on. Both are animated to the same times and their placed objects
 * compared. Parameterised cases alter the scene before writing, so that the class must be refused.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/place/SceneGeneratedClass.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/app/generated/GeneratedSceneClasses.h"
#include "game/app/generated/SceneTables.h"
#include "tests/game/app/generated/TableScene.h"
#include "tests/support/LogCapture.h"

using namespace TableSceneTest;
using Ostrel::Graphics::PlaceFile::CPlaceFile;
using Ostrel::Graphics::PlaceFile::CSceneGeneratedClass;

namespace {

void RegisterClasses()
{
    Ostrel::Reflection::RunStartupRegistrations(Gen::GetGeneratedSceneClassRegistrations());
}

// Turns the switch on for one test and off again.
class CGeneratedClassesOn {
public:
    CGeneratedClassesOn() { Ostrel::Graphics::PlaceFile::SetGeneratedClassesEnabled(true); }
    // Sets the switch to off rather than back to its earlier value, so an inner instance would end
    // the effect of an outer one.
    ~CGeneratedClassesOn() { Ostrel::Graphics::PlaceFile::SetGeneratedClassesEnabled(false); }
    // A copy's destructor would turn the switch off while the original is still in scope.
    CGeneratedClassesOn(const CGeneratedClassesOn&) = delete;
    CGeneratedClassesOn& operator=(const CGeneratedClassesOn&) = delete;
};

// The state the animations write into the brand layout's picture.
struct SPicture {
    float scaleX;
    float scaleY;
    uint32_t color;

    // Floats are compared exactly: both ways of animating must give the same values, not merely
    // close ones.
    bool operator==(const SPicture&) const = default;
};

SPicture PictureOf(const CPlaceFile& file)
{
    // These names are what LayerName(0) and ObjectName(0, 0) build for the first object of the
    // table's first sub-scene.
    const PlaceSDK::CPlaceObject* object = file.GetLayer("Sub0")->GetObject("s0o0")->GetObject();
    return {object->GetRect().m_scaleX, object->GetRect().m_scaleY, object->m_color};
}

class GeneratedClassTest : public PlaceFileTest::CPlaceFileTest {
protected:
    void SetUp() override
    {
        // The override replaces the base set-up, so it has to call it; m_manager and WriteData
        // come from that base.
        CPlaceFileTest::SetUp();
        RegisterClasses();
    }
};

} // namespace

// The start-up list registers the seven in order, and a layout name finds its class whatever the
// letter case, but only with the same path and extension.
TEST(GeneratedClasses, StartupListRegistersTheSevenClassesByTheirLayouts)
{
    RegisterClasses();
    // Registered twice on purpose: the fixture repeats the call for each of its tests in one
    // process, so the look-ups below must still hold after a repeat.
    RegisterClasses();
    const std::vector<std::string> names = {"__SceneGeneratedCode::t132", "__SceneGeneratedCode::t160",
                                            "__SceneGeneratedCode::t192", "__SceneGeneratedCode::t201",
                                            "__SceneGeneratedCode::t231", "__SceneGeneratedCode::t278",
                                            "__SceneGeneratedCode::t336"};
    const auto list = Gen::GetGeneratedSceneClassRegistrations();
    // Stops here on a different size, since the loop indexes the list by the expected names.
    ASSERT_EQ(list.size(), names.size());
    for (size_t index = 0; index < names.size(); ++index) {
        EXPECT_EQ(list[index].name, names[index]);
    }
    // The last three must find nothing: a backslash is not taken for a slash, the directory is
    // part of the name, and so is the exact extension.
    const std::pair<const char*, CSceneGeneratedClass*> found[] = {
        {"place/LevelMap.place", &Gen::t132::GetInstance()},
        {"place/MainMenuDlg.place", &Gen::t160::GetInstance()},
        {"place/comix_final.place", &Gen::t192::GetInstance()},
        {"PLACE/BRAND.PLACE", &Gen::t201::GetInstance()},
        {"place/interier.place", &Gen::t231::GetInstance()},
        {"place/Mole.place", &Gen::t278::GetInstance()},
        {"place/kxposhelper.place", &Gen::t336::GetInstance()},
        {"place\\levelmap.place", nullptr},
        {"levelmap.place", nullptr},
        {"place/brand.plc", nullptr},
    };
    for (const auto& [name, generatedClass] : found) {
        EXPECT_EQ(CSceneGeneratedClass::FindByPlaceFile(name), generatedClass) << name;
    }
}

// A layout that matches its class is animated through it from the load on, with the values the
// scene's own time setting would give.
TEST_F(GeneratedClassTest, MatchingLayoutIsAssignedAndAnimatedThroughItsClass)
{
    const PlaceTool::CBytes bytes = WriteTableFile(Gen::GetBrandTable());
    WriteData("place/Brand.place", bytes);
    WriteData("place/brand_copy.place", bytes);
    // Loaded before the switch goes on and under a name that belongs to no class, the copy is the
    // reference for the scene's own path.
    const ref_ptr<CPlaceFile> copy = m_manager->LoadPlaceFile("place/brand_copy.place", false);
    ref_ptr<CPlaceFile> file;
    {
        OstrelTest::CLogCapture log;
        const CGeneratedClassesOn enabled;
        file = m_manager->LoadPlaceFile("place/Brand.place", false);
        EXPECT_EQ(log.Count("Assigning generated class for 'place/Brand.place' : OK"), 1);
        EXPECT_EQ(log.Count("WARNING: "), 0);
    }
    // Checked after the guard is gone: the class is chosen at load and stays with the file.
    EXPECT_EQ(file->GetGeneratedClass(), &Gen::t201::GetInstance());
    EXPECT_EQ(copy->GetGeneratedClass(), nullptr);
    EXPECT_EQ(PictureOf(*file), PictureOf(*copy));
    for (const double time : {0.5, 1.25, 3.0}) {
        file->Animate(nullptr, time);
        copy->Animate(nullptr, time);
        EXPECT_EQ(PictureOf(*file), PictureOf(*copy)) << time;
        // Setting the single sub-scene to the time already shown must leave the picture as it was.
        EXPECT_TRUE(file->AnimateSubScene(0, time));
        EXPECT_EQ(PictureOf(*file), PictureOf(*copy)) << time;
    }
    file = nullptr;
}

namespace {

struct SFallbackCase {
    const char* name;
    const char* fileName;
    // A function rather than the table itself, so the table is fetched when the test runs, not
    // while the static array is being set up.
    const Gen::SSceneTable& (*table)();
    // Applied to the built scene before writing; the layout's layers and objects stay as the table
    // lists them.
    CSceneEdit edit;
    const char* difference;
};

const SFallbackCase kFallbacks[] = {
    {"MissingSubScene", "place/levelmap.place", &Gen::GetLevelMapTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) { scene.RemoveSubScene(2); }, "the scene has 4 sub-scenes, expected 5"},
    {"SwappedControllerClass", "place/brand.place", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) {
         // Replaces the opacity's linear controller, parameter 14 in the expected text, with one
         // of another class.
         ObjectAt(scene, 0, 0)->SetParamControllerAt(
             ref_ptr<CAnimatable>(new Ostrel::Scene::CStepBoolCtrl()).get(), ParamIndex(Gen::EParam::Opacity));
     },
     "sub-scene 0 object 0 parameter 14 has a CStepBoolCtrl, expected a CLinearFloatCtrl"},
    {"ParticlesForSprite", "place/brand.place", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc& doc) {
         // The sprite's wrapper is removed before the particles are added, so the new one ends up
         // as object 0, the index the warning names.
         SubSceneAt(scene, 0)->RemoveChild(0);
         const ref_ptr<CAniGlintObject> particles(new CAniGlintObject(nullptr));
         // Seed 1 gives the time controller, parameter 10, the keys 1 at time 0 and 97 at time 2.
         particles->SetParamControllerAt(MakeController(Gen::ESource::Linear, 1).get(),
                                         ParamIndex(Gen::EParam::Time));
         SubSceneAt(scene, 0)->AddChild(particles.get());
         static_cast<void>(doc);
     },
     "sub-scene 0 object 0 is a CAniGlintObject, expected CAniSpriteObject"},
    {"NoScene", "place/brand.place", &Gen::GetBrandTable,
     [](CScene& scene, PlaceSDK::CPlaceDoc&) { scene.RemoveSubScene(0); }, "the layout has no scene"},
};

class GeneratedClassFallbackTest : public GeneratedClassTest, public ::testing::WithParamInterface<SFallbackCase> {};

} // namespace

// A layout that does not match its class keeps the scene's own time setting: one warning names the
// file and the first difference, and the layout animates as it would without the class.
TEST_P(GeneratedClassFallbackTest, MismatchWarnsOnceAndAnimatesThroughTheScene)
{
    const SFallbackCase& fallback = GetParam();
    // Both files get the same bytes, so only the name, and with it the class look-up, sets them
    // apart.
    const PlaceTool::CBytes bytes = WriteTableFile(fallback.table(), fallback.edit);
    WriteData(fallback.fileName, bytes);
    WriteData("place/copy.place", bytes);
    const ref_ptr<CPlaceFile> copy = m_manager->LoadPlaceFile("place/copy.place", false);
    ref_ptr<CPlaceFile> file;
    std::vector<std::string> lines;
    {
        OstrelTest::CLogCapture log;
        const CGeneratedClassesOn enabled;
        file = m_manager->LoadPlaceFile(fallback.fileName, false);
        // The lines are copied out because the capture ends with this block.
        lines = log.Lines();
    }
    EXPECT_EQ(file->GetGeneratedClass(), nullptr);
    int warnings = 0;
    for (const std::string& line : lines) {
        if (line.find("WARNING: ") != std::string::npos) {
            ++warnings;
            EXPECT_NE(line.find(std::string("'") + fallback.fileName + "'"), std::string::npos) << line;
            EXPECT_NE(line.find(fallback.difference), std::string::npos) << line;
        }
        // Holds for every line, so the assignment must not be announced in any form, successful or
        // not.
        EXPECT_EQ(line.find("Assigning generated class"), std::string::npos) << line;
    }
    EXPECT_EQ(warnings, 1);
    for (const double time : {0.0, 1.25}) {
        EXPECT_TRUE(file->Animate(nullptr, time));
        copy->Animate(nullptr, time);
        const CScene& scene = *file->GetScene();
        const CScene& expected = *copy->GetScene();
        // Stops on a mismatch, as an unequal number of sub-scenes would make the comparison below
        // meaningless.
        ASSERT_EQ(scene.GetNumSubScenes(), expected.GetNumSubScenes());
        for (int32_t subScene = 0; subScene < scene.GetNumSubScenes(); ++subScene) {
            const std::string layer = LayerName(subScene);
            // A sub-scene that only holds values has no objects, so MakeTableLayout gave it no
            // layer to compare.
            if (file->FindLayer(layer.c_str()) == nullptr) {
                continue;
            }
            // The count comes from the table: rows whose last object is 3 give four names, "s1o0"
            // to "s1o3" for sub-scene 1.
            for (int32_t index = 0; index < ObjectCount(fallback.table(), subScene); ++index) {
                const std::string name = ObjectName(subScene, index);
                const auto* object = file->GetLayer(layer.c_str())->GetObject(name.c_str())->GetObject();
                const auto* reference = copy->GetLayer(layer.c_str())->GetObject(name.c_str())->GetObject();
                EXPECT_EQ(object->GetRect().m_angle, reference->GetRect().m_angle) << name;
                EXPECT_EQ(object->GetRect().m_x, reference->GetRect().m_x) << name;
                EXPECT_EQ(object->GetRect().m_scaleX, reference->GetRect().m_scaleX) << name;
                EXPECT_EQ(object->m_color, reference->m_color) << name;
                EXPECT_EQ(object->m_hidden, reference->m_hidden) << name;
            }
        }
    }
    file = nullptr;
}

// The case name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, GeneratedClassFallbackTest, ::testing::ValuesIn(kFallbacks),
                         [](const auto& info) { return std::string(info.param.name); });
