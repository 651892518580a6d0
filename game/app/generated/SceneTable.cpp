#include "game/app/generated/SceneTable.h"

#include <algorithm>
#include <typeinfo>

#include "engine/place/animated/AnimatedPlaceObjects.h"
#include "engine/reflection/Geometry.h"
#include "engine/scene/CompoundControllers.h"
#include "engine/scene/DirectEvaluation.h"
#include "engine/scene/controllers/BezierController.h"
#include "engine/scene/controllers/FloatControllerList.h"
#include "engine/scene/controllers/LinearControllers.h"
#include "engine/scene/controllers/NoiseController.h"
#include "engine/scene/controllers/StepControllers.h"

namespace __SceneGeneratedCode {

namespace {

using Ostrel::ref_ptr;
using Ostrel::Geometry::CVector2;
using Ostrel::Scene::CAnimatable;
using Ostrel::Scene::CBezierFloatCtrl;
using Ostrel::Scene::CFloatControllerList;
using Ostrel::Scene::CLinearFloatCtrl;
using Ostrel::Scene::CLinearIntCtrl;
using Ostrel::Scene::CNoiseFloatControl;
using Ostrel::Scene::CScene;
using Ostrel::Scene::CSceneObject;
using Ostrel::Scene::CStepBoolCtrl;
using Ostrel::Scene::CSubScene;
using Ostrel::Scene::CSubSceneBase;
using Ostrel::Scene::CVector2Controller;

int32_t ParamIndex(EParam param)
{
    switch (param) {
    case EParam::Time:
        return 10;
    case EParam::FloatValue:
        return 0;
    default:
        return static_cast<int32_t>(param);
    }
}

bool IsVector(EParam param)
{
    return param == EParam::Position || param == EParam::Zoom || param == EParam::Size ||
           param == EParam::SpriteOffset;
}

const char* SourceClassName(ESource source)
{
    switch (source) {
    case ESource::Bezier:
        return "CBezierFloatCtrl";
    case ESource::Linear:
        return "CLinearFloatCtrl";
    case ESource::LinearInt:
        return "CLinearIntCtrl";
    case ESource::StepBool:
        return "CStepBoolCtrl";
    case ESource::Noise:
        return "CNoiseFloatControl";
    case ESource::List:
        return "CFloatControllerList";
    case ESource::Constant:
        break;
    }
    return "";
}

// The exact class: a derived controller (the whole-number form of the linear one) evaluates
// otherwise than the routine the table names.
bool HasSourceClass(const CAnimatable& controller, ESource source)
{
    const std::type_info& type = typeid(controller);
    switch (source) {
    case ESource::Bezier:
        return type == typeid(CBezierFloatCtrl);
    case ESource::Linear:
        return type == typeid(CLinearFloatCtrl);
    case ESource::LinearInt:
        return type == typeid(CLinearIntCtrl);
    case ESource::StepBool:
        return type == typeid(CStepBoolCtrl);
    case ESource::Noise:
        return type == typeid(CNoiseFloatControl);
    case ESource::List:
        return type == typeid(CFloatControllerList);
    case ESource::Constant:
        break;
    }
    return true;
}

bool HasTargetClass(const CAnimatable& object, ETarget target)
{
    switch (target) {
    case ETarget::Placed:
        return dynamic_cast<const CAniPlaceBaseObject*>(&object) != nullptr;
    case ETarget::Sprite:
        return typeid(object) == typeid(CAniSpriteObject);
    case ETarget::Particles:
        return typeid(object) == typeid(CAniGlintObject);
    case ETarget::SceneValue:
        return typeid(object) == typeid(CSceneObject);
    }
    return false;
}

const char* TargetClassName(ETarget target)
{
    switch (target) {
    case ETarget::Placed:
        return "an animated place object";
    case ETarget::Sprite:
        return "CAniSpriteObject";
    case ETarget::Particles:
        return "CAniGlintObject";
    case ETarget::SceneValue:
        return "CSceneObject";
    }
    return "";
}

std::string Describe(const CAnimatable* found)
{
    if (!CAnimatable::IsAlive(found)) {
        return "nothing";
    }
    return "a " + std::string(found->GetClassName().c_str());
}

// The difference of a value's controller (and of a list's items) from the table; empty when none.
std::string CheckValue(const CAnimatable* controller, const SValue& value, const std::string& where)
{
    if (value.source == ESource::Constant) {
        return {};
    }
    if (!CAnimatable::IsAlive(controller) || !HasSourceClass(*controller, value.source)) {
        return where + " has " + Describe(controller) + ", expected a " + SourceClassName(value.source);
    }
    if (value.source != ESource::List) {
        return {};
    }
    for (const SItem& item : value.items) {
        const SValue itemValue{item.source, item.constant};
        const ref_ptr<CAnimatable> itemController = controller->GetSubAnim(item.index);
        std::string difference =
            CheckValue(itemController.get(), itemValue, where + " item " + std::to_string(item.index));
        if (!difference.empty()) {
            return difference;
        }
    }
    return {};
}

std::string CheckParam(const CAnimatable& object, const SParamEntry& entry, const std::string& where)
{
    const int32_t index = ParamIndex(entry.param);
    const ref_ptr<CAnimatable> controller = object.GetSubAnim(index);
    const std::string param = where + " parameter " + std::to_string(index);
    if (!IsVector(entry.param)) {
        return CheckValue(controller.get(), entry.x, param);
    }
    const CAnimatable* vector = controller.get();
    if (!CAnimatable::IsAlive(vector) || typeid(*vector) != typeid(CVector2Controller)) {
        return param + " has " + Describe(controller.get()) + ", expected a CVector2Controller";
    }
    const ref_ptr<CAnimatable> x = controller->GetSubAnim(0);
    std::string difference = CheckValue(x.get(), entry.x, param + " component x");
    if (difference.empty()) {
        const ref_ptr<CAnimatable> y = controller->GetSubAnim(1);
        difference = CheckValue(y.get(), entry.y, param + " component y");
    }
    return difference;
}

// The highest object of the sub-scene that the table lists; -1 for a scene-value sub-scene.
int32_t HighestObject(const SSceneTable& table, int32_t subScene)
{
    int32_t highest = -1;
    for (const SRow& row : table.rows) {
        if (row.subScene == subScene && row.target != ETarget::SceneValue) {
            highest = std::max(highest, row.lastObject);
        }
    }
    return highest;
}

std::string CheckRow(const SSceneTable& table, const CSubSceneBase& subScene, const SRow& row)
{
    const std::string where = "sub-scene " + std::to_string(row.subScene);
    if (row.target == ETarget::SceneValue) {
        if (!HasTargetClass(subScene, ETarget::SceneValue)) {
            return where + " is " + Describe(&subScene) + ", expected a CSceneObject";
        }
        for (const SParamEntry& entry : row.params) {
            std::string difference = CheckParam(subScene, entry, where);
            if (!difference.empty()) {
                return difference;
            }
        }
        return {};
    }
    const auto* children = dynamic_cast<const CSubScene*>(&subScene);
    if (children == nullptr) {
        return where + " is " + Describe(&subScene) + ", expected a CSubScene";
    }
    const int32_t expected = HighestObject(table, row.subScene) + 1;
    if (children->GetNumChildren() != expected) {
        return where + " holds " + std::to_string(children->GetNumChildren()) + " objects, expected " +
               std::to_string(expected);
    }
    for (int32_t objectIndex = row.firstObject; objectIndex <= row.lastObject; ++objectIndex) {
        const ref_ptr<CAnimatable> object = children->GetSubAnim(objectIndex);
        const std::string objectWhere = where + " object " + std::to_string(objectIndex);
        if (!CAnimatable::IsAlive(object.get()) || !HasTargetClass(*object, row.target)) {
            return objectWhere + " is " + Describe(object.get()) + ", expected " + TargetClassName(row.target);
        }
        for (const SParamEntry& entry : row.params) {
            std::string difference = CheckParam(*object, entry, objectWhere);
            if (!difference.empty()) {
                return difference;
            }
        }
    }
    return {};
}

float ValueAt(CAnimatable* controller, const SValue& value, double time);

float ListValueAt(CFloatControllerList& list, const SValue& value, double time)
{
    for (const SItem& item : value.items) {
        float itemValue = item.constant;
        if (item.source != ESource::Constant) {
            const ref_ptr<CAnimatable> itemController = list.GetSubAnim(item.index);
            itemValue = ValueAt(itemController.get(), {item.source, item.constant}, time);
        }
        list.SetItemValue(item.index, itemValue);
    }
    // Summed in item order in single precision, as the list sums itself.
    float sum = 0.0f;
    for (int32_t index = 0; index < CFloatControllerList::ITEM_COUNT; ++index) {
        sum += list.GetItemValue(index);
    }
    return sum;
}

float ValueAt(CAnimatable* controller, const SValue& value, double time)
{
    switch (value.source) {
    case ESource::Constant:
        return value.constant;
    case ESource::Bezier:
        return static_cast<CBezierFloatCtrl*>(controller)->EvaluateRange(time);
    case ESource::Linear:
        return static_cast<CLinearFloatCtrl*>(controller)->EvaluateRange(time);
    case ESource::LinearInt:
        return static_cast<CLinearIntCtrl*>(controller)->EvaluateRounded(time);
    case ESource::StepBool:
        return static_cast<CStepBoolCtrl*>(controller)->GetValue(time);
    case ESource::Noise:
        return static_cast<CNoiseFloatControl*>(controller)->GetValue(time);
    case ESource::List:
        return ListValueAt(*static_cast<CFloatControllerList*>(controller), value, time);
    }
    return 0.0f;
}

CVector2 VectorAt(CAnimatable* controller, const SParamEntry& entry, double time)
{
    auto* vector = static_cast<CVector2Controller*>(controller);
    const ref_ptr<CAnimatable> x = entry.x.source == ESource::Constant ? nullptr : vector->GetSubAnim(0);
    vector->SetX(ValueAt(x.get(), entry.x, time));
    const ref_ptr<CAnimatable> y = entry.y.source == ESource::Constant ? nullptr : vector->GetSubAnim(1);
    vector->SetY(ValueAt(y.get(), entry.y, time));
    return {vector->GetX(), vector->GetY()};
}

void ApplyParam(CAnimatable& object, const SParamEntry& entry, double time)
{
    const ref_ptr<CAnimatable> controller = object.GetSubAnim(ParamIndex(entry.param));
    if (IsVector(entry.param)) {
        const CVector2 value = VectorAt(controller.get(), entry, time);
        auto& placed = static_cast<CAniPlaceBaseObject&>(object);
        switch (entry.param) {
        case EParam::Position:
            placed.SetPosition(value);
            break;
        case EParam::Zoom:
            placed.SetZoom(value);
            break;
        case EParam::Size:
            placed.SetSize(value);
            break;
        case EParam::SpriteOffset:
            static_cast<CAniSpriteObject&>(object).SetSpriteOffset(value);
            break;
        default:
            break;
        }
        return;
    }
    const float value = ValueAt(controller.get(), entry.x, time);
    switch (entry.param) {
    case EParam::Angle:
        static_cast<CAniPlaceBaseObject&>(object).SetAngle(value);
        break;
    case EParam::Hide:
        static_cast<CAniPlaceBaseObject&>(object).SetHide(Ostrel::Scene::Direct::IsTrueValue(value));
        break;
    case EParam::Frame:
        static_cast<CAniSpriteObject&>(object).SetFrame(value);
        break;
    case EParam::FrameIndex:
        static_cast<CAniSpriteObject&>(object).SetFrameIndex(value);
        break;
    case EParam::Opacity:
        static_cast<CAniSpriteObject&>(object).SetOpacity(value);
        break;
    case EParam::Time:
        static_cast<CAniGlintObject&>(object).SetTime(value);
        break;
    case EParam::FloatValue:
        static_cast<CSceneObject&>(object).SetFloatValue(value);
        break;
    default:
        break;
    }
}

void ApplyRow(const SRow& row, CSubSceneBase& subScene, double time)
{
    if (row.target == ETarget::SceneValue) {
        for (const SParamEntry& entry : row.params) {
            ApplyParam(subScene, entry, time);
        }
        return;
    }
    const auto& children = static_cast<const CSubScene&>(subScene);
    for (int32_t objectIndex = row.firstObject; objectIndex <= row.lastObject; ++objectIndex) {
        const ref_ptr<CAnimatable> object = children.GetSubAnim(objectIndex);
        for (const SParamEntry& entry : row.params) {
            ApplyParam(*object, entry, time);
        }
    }
}

} // namespace

std::string FindSceneMismatch(const SSceneTable& table, const CScene* scene)
{
    if (scene == nullptr || scene->GetNumSubScenes() == 0) {
        return "the layout has no scene";
    }
    const int32_t expected = table.rows.empty() ? 0 : table.rows.back().subScene + 1;
    if (scene->GetNumSubScenes() != expected) {
        return "the scene has " + std::to_string(scene->GetNumSubScenes()) + " sub-scenes, expected " +
               std::to_string(expected);
    }
    for (const SRow& row : table.rows) {
        const ref_ptr<CSubSceneBase> subScene = scene->GetSubScene(row.subScene);
        if (!CAnimatable::IsAlive(subScene.get())) {
            return "sub-scene " + std::to_string(row.subScene) + " is missing";
        }
        std::string difference = CheckRow(table, *subScene, row);
        if (!difference.empty()) {
            return difference;
        }
    }
    return {};
}

void ApplySceneTable(const SSceneTable& table, CScene* scene, double time, int32_t index)
{
    if (scene == nullptr) {
        return;
    }
    for (const SRow& row : table.rows) {
        if (index >= 0 && index != row.subScene) {
            continue;
        }
        const ref_ptr<CSubSceneBase> subScene = scene->GetSubScene(row.subScene);
        ApplyRow(row, *subScene, time);
    }
}

} // namespace __SceneGeneratedCode
