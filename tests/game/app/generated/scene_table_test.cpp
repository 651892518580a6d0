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

struct SNamedTable {
    const char* name;
    const Gen::SSceneTable& (*table)();
};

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
    for (int32_t subScene = 0; subScene <= LastSubScene(table); ++subScene) {
        const auto values = ref_ptr<Ostrel::Scene::CSceneObject>(
            dynamic_cast<Ostrel::Scene::CSceneObject*>(file.GetScene()->GetSubScene(subScene).get()));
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
            if (auto* sprite = dynamic_cast<PlaceSDK::CPlaceSpriteObject*>(object)) {
                add(name + ".frame", sprite->GetFrameIndex());
                add(name + ".offsetX", sprite->m_spriteOffsetX);
                add(name + ".offsetY", sprite->m_spriteOffsetY);
            }
            if (auto* particles = dynamic_cast<PlaceSDK::CPlaceGlintObject*>(object)) {
                add(name + ".time", particles->GetEmitter() != nullptr ? particles->GetEmitter()->m_time : -1.0);
            }
        }
    }
    return state;
}

std::string Differences(const std::vector<std::pair<std::string, double>>& generated,
                        const std::vector<std::pair<std::string, double>>& scene)
{
    std::ostringstream text;
    for (size_t index = 0; index < generated.size() && index < scene.size(); ++index) {
        if (generated[index].second != scene[index].second) {
            text << generated[index].first << ": " << generated[index].second << " != " << scene[index].second
                 << "\n";
        }
    }
    return text.str();
}

class SceneTableTest : public PlaceFileTest::CPlaceFileTest {
protected:
    // The table's layout loaded twice, under two names, without generated classes.
    void LoadPair(const Gen::SSceneTable& table, const std::string& name)
    {
        const PlaceTool::CBytes bytes = WriteTableFile(table);
        const std::string generated = "place/" + name + "_generated.place";
        const std::string scene = "place/" + name + "_scene.place";
        WriteData(generated, bytes);
        WriteData(scene, bytes);
        m_generated = m_manager->LoadPlaceFile(generated.c_str(), false);
        m_scene = m_manager->LoadPlaceFile(scene.c_str(), false);
    }

    ref_ptr<CPlaceFile> m_generated;
    ref_ptr<CPlaceFile> m_scene;
};

} // namespace

TEST(SceneTables, EntriesFitTheirObjectsAndRowsAscend)
{
    for (const SNamedTable& named : kTables) {
        SCOPED_TRACE(named.name);
        const Gen::SSceneTable& table = named.table();
        int32_t previous = 0;
        for (const Gen::SRow& row : table.rows) {
            EXPECT_GE(row.subScene, previous);
            EXPECT_LE(row.firstObject, row.lastObject);
            previous = row.subScene;
            for (const Gen::SParamEntry& entry : row.params) {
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
        ASSERT_EQ(Gen::FindSceneMismatch(table, m_generated->GetScene().get()), "");
        for (const double time : {0.0, 0.25, 0.75, 1.25, 2.0, 3.5}) {
            SCOPED_TRACE(time);
            Gen::ApplySceneTable(table, m_generated->GetScene().get(), time, -1);
            m_scene->GetScene()->SetTime(time, -1);
            const auto generated = Snapshot(table, *m_generated);
            const auto scene = Snapshot(table, *m_scene);
            ASSERT_EQ(generated.size(), scene.size());
            EXPECT_EQ(Differences(generated, scene), "");
        }
        m_generated = nullptr;
        m_scene = nullptr;
    }
}
