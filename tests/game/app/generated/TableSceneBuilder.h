#pragma once

// Layouts and scenes built to the tables of the generated scene classes: one layer per animated
// sub-scene with an object of the listed kind at each listed position, and a scene whose wrappers,
// scene objects and controllers have exactly the classes the table names, with keys that give each
// parameter values of its own.

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/place/animated/AnimatedPlaceObjects.h"
#include "engine/reflection/InstanceBox.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/Scene.h"
#include "engine/scene/controllers/BezierController.h"
#include "engine/scene/controllers/FloatControllerList.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/NoiseController.h"
#include "engine/scene/controllers/StepControllers.h"
#include "engine/sdk/place/PlaceDoc.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/app/generated/SceneTable.h"
#include "tools/placetool/PlaceLayout.h"

namespace TableSceneTest {

namespace Gen = __SceneGeneratedCode;
using Ostrel::ref_ptr;
using Ostrel::Reflection::MakeValue;
using Ostrel::Scene::CAnimatable;
using Ostrel::Scene::CScene;

inline std::string LayerName(int32_t subScene)
{
    return "Sub" + std::to_string(subScene);
}

// Built up with += : GCC 12 misreads an inlined "s" + std::string as an overlapping copy.
inline std::string ObjectName(int32_t subScene, int32_t object)
{
    std::string name = "s";
    name += std::to_string(subScene);
    name += 'o';
    name += std::to_string(object);
    return name;
}

inline uint32_t ObjectId(int32_t subScene, int32_t object)
{
    return static_cast<uint32_t>(1000 + 100 * subScene + object);
}

// The highest listed object of each sub-scene that holds objects, and the last sub-scene.
inline int32_t LastSubScene(const Gen::SSceneTable& table)
{
    return table.rows.empty() ? -1 : table.rows.back().subScene;
}

inline const Gen::SRow* FindRow(const Gen::SSceneTable& table, int32_t subScene, int32_t object)
{
    for (const Gen::SRow& row : table.rows) {
        if (row.subScene == subScene && row.target != Gen::ETarget::SceneValue && object >= row.firstObject &&
            object <= row.lastObject) {
            return &row;
        }
    }
    return nullptr;
}

inline int32_t ObjectCount(const Gen::SSceneTable& table, int32_t subScene)
{
    int32_t count = 0;
    for (const Gen::SRow& row : table.rows) {
        if (row.subScene == subScene && row.target != Gen::ETarget::SceneValue) {
            count = std::max(count, row.lastObject + 1);
        }
    }
    return count;
}

// The menu layout's sprite file and effect, with one layer per sub-scene that holds objects:
// sprites of "block" (3 frames), particle objects of the "spark" emitter, points for the rest.
inline PlaceTool::SLayout MakeTableLayout(const Gen::SSceneTable& table)
{
    PlaceTool::SLayout layout;
    layout.spriteFiles = {{"sheet.spr", {{1, "block"}, {2, "still"}}}};
    layout.emitters = {{5, "fx/spark.pfx", "spark"}};
    layout.particleFiles = {"fx/spark.pfx"};
    for (int32_t subScene = 0; subScene <= LastSubScene(table); ++subScene) {
        const int32_t count = ObjectCount(table, subScene);
        if (count == 0) {
            continue;
        }
        PlaceTool::SLayer layer;
        layer.savedId = static_cast<uint32_t>(subScene + 1);
        layer.name = LayerName(subScene);
        for (int32_t index = 0; index < count; ++index) {
            const Gen::SRow* row = FindRow(table, subScene, index);
            const Gen::ETarget target = row != nullptr ? row->target : Gen::ETarget::Placed;
            const int32_t kind = target == Gen::ETarget::Sprite ? 1 : target == Gen::ETarget::Particles ? 6 : 5;
            PlaceTool::SObject object;
            object.kind = kind;
            object.name = ObjectName(subScene, index);
            object.savedId = ObjectId(subScene, index);
            object.size[0] = 100.0f;
            object.size[1] = 50.0f;
            object.position[0] = 10.0f * static_cast<float>(index);
            object.position[1] = 20.0f;
            object.spriteId = kind == 1 ? 1 : 0;
            object.emitterId = kind == 6 ? 5 : 0;
            layer.objects.push_back(object);
        }
        layout.layers.push_back(layer);
    }
    return layout;
}

// Key sets that differ with the seed, so that no two parameters move alike.
inline ref_ptr<CAnimatable> MakeController(Gen::ESource source, int seed)
{
    using namespace Ostrel::Scene;
    const float s = static_cast<float>(seed % 17);
    switch (source) {
    case Gen::ESource::Bezier: {
        ref_ptr<CBezierFloatCtrl> curve(new CBezierFloatCtrl());
        curve->SetValueAtTime(0.0, MakeValue(10.0f + s), 0);
        curve->SetValueAtTime(1.0, MakeValue(60.0f + s), 0);
        curve->SetValueAtTime(2.5, MakeValue(30.0f - s), 0);
        return curve;
    }
    case Gen::ESource::Linear: {
        ref_ptr<CLinearFloatCtrl> line(new CLinearFloatCtrl());
        line->SetValueAtTime(0.0, MakeValue(s), 0);
        line->SetValueAtTime(2.0, MakeValue(100.0f - 3.0f * s), 0);
        return line;
    }
    case Gen::ESource::LinearInt: {
        ref_ptr<CLinearIntCtrl> line(new CLinearIntCtrl());
        line->SetValueAtTime(0.0, MakeValue(0.0f), 0);
        line->SetValueAtTime(2.0, MakeValue(5.0f + static_cast<float>(seed % 3)), 0);
        return line;
    }
    case Gen::ESource::StepBool: {
        ref_ptr<CStepBoolCtrl> step(new CStepBoolCtrl());
        step->SetValueAtTime(0.0, MakeValue(false), 0);
        step->SetValueAtTime(0.5 + 0.25 * (seed % 3), MakeValue(true), 0);
        step->SetValueAtTime(2.0, MakeValue(false), 0);
        return step;
    }
    case Gen::ESource::Noise: {
        ref_ptr<CNoiseFloatControl> noise(new CNoiseFloatControl());
        Direct::SNoiseSettings settings;
        settings.phase = 1000.0f + 3.0f * s;
        settings.frequency = 1.3f;
        settings.strength = 40.0f;
        settings.positive = (seed % 2) == 0;
        settings.offset = 20.0f;
        noise->SetSettings(settings);
        return noise;
    }
    case Gen::ESource::List:
    case Gen::ESource::Constant:
        break;
    }
    return nullptr;
}

// A value the layout does not animate, held from start to end. The scene's own path skips
// controllers of one key and the file stores no compound field or list item, so the layout holds
// the value in two equal keys.
inline ref_ptr<CAnimatable> HeldValue(float value)
{
    ref_ptr<Ostrel::Scene::CLinearFloatCtrl> line(new Ostrel::Scene::CLinearFloatCtrl());
    line->SetValueAtTime(0.0, MakeValue(value), 0);
    line->SetValueAtTime(1.0, MakeValue(value), 0);
    return line;
}

// The controller of a value: a keyed controller, or a list whose named items get theirs.
inline ref_ptr<CAnimatable> MakeValueController(const Gen::SValue& value, int& seed)
{
    if (value.source != Gen::ESource::List) {
        return MakeController(value.source, seed++);
    }
    ref_ptr<Ostrel::Scene::CFloatControllerList> list(new Ostrel::Scene::CFloatControllerList());
    for (const Gen::SItem& item : value.items) {
        const ref_ptr<CAnimatable> controller = item.source == Gen::ESource::Constant
                                                    ? HeldValue(item.constant)
                                                    : MakeController(item.source, seed++);
        list->SetParamControllerAt(controller.get(), item.index);
    }
    return list;
}

inline void Drive(CAnimatable& object, int32_t parameter, CAnimatable* controller)
{
    if (!object.SetParamControllerAt(controller, parameter)) {
        throw std::logic_error("parameter " + std::to_string(parameter) + " takes no controller");
    }
}

inline int32_t ParamIndex(Gen::EParam param)
{
    return param == Gen::EParam::Time ? 10 : param == Gen::EParam::FloatValue ? 0 : static_cast<int32_t>(param);
}

inline bool IsVector(Gen::EParam param)
{
    return param == Gen::EParam::Position || param == Gen::EParam::Zoom || param == Gen::EParam::Size ||
           param == Gen::EParam::SpriteOffset;
}

inline void DriveEntry(CAnimatable& object, const Gen::SParamEntry& entry, int& seed)
{
    if (!IsVector(entry.param)) {
        Drive(object, ParamIndex(entry.param), MakeValueController(entry.x, seed).get());
        return;
    }
    ref_ptr<Ostrel::Scene::CVector2Controller> vector(new Ostrel::Scene::CVector2Controller());
    const Gen::SValue* components[] = {&entry.x, &entry.y};
    for (int32_t component = 0; component < 2; ++component) {
        const Gen::SValue& value = *components[component];
        const ref_ptr<CAnimatable> controller = value.source == Gen::ESource::Constant
                                                    ? HeldValue(value.constant)
                                                    : MakeValueController(value, seed);
        vector->SetParamControllerAt(controller.get(), component);
    }
    Drive(object, ParamIndex(entry.param), vector.get());
}


// The same layout without its emitters, whose objects the wrappers link to by saved id.
inline PlaceTool::SLayout WithoutEmitters(PlaceTool::SLayout layout)
{
    layout.emitters.clear();
    layout.particleFiles.clear();
    for (PlaceTool::SLayer& layer : layout.layers) {
        for (PlaceTool::SObject& object : layer.objects) {
            object.emitterId = 0;
        }
    }
    return layout;
}

// The scene of the table, its wrappers linked to the objects of a document read from the table's
// layout. The scene and controller types must be registered.
inline ref_ptr<CScene> BuildTableScene(const Gen::SSceneTable& table, const PlaceSDK::CPlaceDoc& doc)
{
    const auto target = [&doc](uint32_t id) {
        return static_cast<PlaceSDK::CPlaceObjectAnimatableTarget*>(doc.FindObjectById(static_cast<int32_t>(id)));
    };
    ref_ptr<CScene> scene(new CScene());
    int seed = 0;
    for (int32_t subScene = 0; subScene <= LastSubScene(table); ++subScene) {
        const Gen::SRow* valueRow = nullptr;
        for (const Gen::SRow& row : table.rows) {
            if (row.subScene == subScene && row.target == Gen::ETarget::SceneValue) {
                valueRow = &row;
            }
        }
        if (valueRow != nullptr) {
            ref_ptr<Ostrel::Scene::CSceneObject> values(new Ostrel::Scene::CSceneObject());
            values->SetName(LayerName(subScene).c_str());
            for (const Gen::SParamEntry& entry : valueRow->params) {
                DriveEntry(*values, entry, seed);
            }
            scene->AddSubScene(values.get());
            continue;
        }
        ref_ptr<Ostrel::Scene::CSubScene> objects(new Ostrel::Scene::CSubScene());
        objects->SetName(LayerName(subScene).c_str());
        objects->SetLength(10.0);
        for (int32_t index = 0; index < ObjectCount(table, subScene); ++index) {
            const Gen::SRow* row = FindRow(table, subScene, index);
            auto* place = target(ObjectId(subScene, index));
            ref_ptr<CAnimatable> wrapper;
            if (row != nullptr && row->target == Gen::ETarget::Sprite) {
                wrapper = new CAniSpriteObject(place);
            } else if (row != nullptr && row->target == Gen::ETarget::Particles) {
                wrapper = new CAniGlintObject(place);
            } else {
                wrapper = new CAniPointObject(place);
            }
            if (row != nullptr) {
                for (const Gen::SParamEntry& entry : row->params) {
                    DriveEntry(*wrapper, entry, seed);
                }
            }
            objects->AddChild(wrapper.get());
        }
        scene->AddSubScene(objects.get());
    }
    return scene;
}

} // namespace TableSceneTest
