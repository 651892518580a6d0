#pragma once

// Place files of the tables' layouts and scenes, and the look-ups the tests change them through.

#include <functional>
#include <memory>

#include "tests/engine/place/PlaceFileTestSupport.h"
#include "tests/engine/place/animated/AnimatedTestSupport.h"
#include "tests/engine/sdk/place/PlaceTestSupport.h"
#include "tests/game/app/generated/TableSceneBuilder.h"

namespace TableSceneTest {

// Sub-scene k as a sub-scene of objects, object j of it and the controller of parameter p; null
// where the scene has none.
inline Ostrel::Scene::CSubScene* SubSceneAt(const CScene& scene, int32_t subScene)
{
    return dynamic_cast<Ostrel::Scene::CSubScene*>(scene.GetSubScene(subScene).get());
}

inline CAnimatable* ObjectAt(const CScene& scene, int32_t subScene, int32_t object)
{
    Ostrel::Scene::CSubScene* objects = SubSceneAt(scene, subScene);
    return objects != nullptr ? objects->GetSubAnim(object).get() : nullptr;
}

inline CAnimatable* ControllerAt(const CAnimatable* object, int32_t parameter)
{
    return object != nullptr ? object->GetSubAnim(parameter).get() : nullptr;
}

template <typename Controller>
Controller* ControllerAt(const CScene& scene, int32_t subScene, int32_t object, Gen::EParam param,
                         int32_t component = -1)
{
    CAnimatable* controller = ControllerAt(ObjectAt(scene, subScene, object), ParamIndex(param));
    if (component >= 0) {
        controller = ControllerAt(controller, component);
    }
    return dynamic_cast<Controller*>(controller);
}

// A change made to the scene before it is written, to build layouts that differ from the table.
using CSceneEdit = std::function<void(CScene&, PlaceSDK::CPlaceDoc&)>;

// The whole place file of the table's layout and scene.
inline PlaceTool::CBytes WriteTableFile(const Gen::SSceneTable& table, const CSceneEdit& edit = {})
{
    AnimatedTest::EnsureTypes();
    const PlaceTool::SLayout layout = MakeTableLayout(table);
    const std::unique_ptr<PlaceTest::SDocument> source =
        PlaceTest::Load(PlaceTool::WritePlaceLayout(WithoutEmitters(layout)), false);
    const ref_ptr<CScene> scene = BuildTableScene(table, source->doc);
    if (edit) {
        edit(*scene, source->doc);
    }
    PlaceTool::CBytes bytes = PlaceTool::WritePlaceFile(layout, scene.get());
    scene->DeleteAllRefs();
    scene->ReleaseSubAnims();
    return bytes;
}

} // namespace TableSceneTest
