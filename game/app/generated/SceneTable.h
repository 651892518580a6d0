#pragma once

// The compiled animation of one layout, as a table: for each animated parameter its fixed position
// in the scene (sub-scene, object, parameter), the class of the object that holds it and the class
// of the controller that drives it. One table serves both to check a loaded scene against the
// layout the class was made from and to animate it without reflection.

#include <cstdint>
#include <span>
#include <string>

#include "engine/scene/Scene.h"

namespace __SceneGeneratedCode {

// What the entry's position holds.
enum class ETarget : uint8_t {
    // Any animated wrapper of a place object.
    Placed,
    Sprite,
    Particles,
    // The sub-scene entry itself, a scene object carrying values.
    SceneValue,
};

// The parameter numbers of the wrappers' reflected properties (and the scene object's value).
enum class EParam : uint8_t {
    Angle = 0,
    Position = 1,
    Zoom = 4,
    Size = 6,
    Hide = 9,
    Frame = 10,
    FrameIndex = 11,
    SpriteOffset = 12,
    Opacity = 14,
    // Parameter 10 of a particle wrapper.
    Time = 100,
    // Parameter 0 of a scene object.
    FloatValue = 101,
};

// The controller class a value comes from; Constant when the layout does not animate it and the
// table's constant is written instead.
enum class ESource : uint8_t {
    Constant,
    Bezier,
    Linear,
    LinearInt,
    StepBool,
    Noise,
    // A float controller list whose named items are given.
    List,
};

struct SItem {
    int32_t index;
    ESource source;
    float constant;
};

struct SValue {
    ESource source;
    float constant = 0.0f;
    std::span<const SItem> items = {};
};

struct SParamEntry {
    EParam param;
    // The value of a float parameter, or the x component of a vector parameter.
    SValue x;
    // The y component of a vector parameter.
    SValue y = {ESource::Constant};
};

// The same parameters of each object from first to last of one sub-scene; for a scene-value
// target the objects are not used.
struct SRow {
    int32_t subScene;
    int32_t firstObject;
    int32_t lastObject;
    ETarget target;
    std::span<const SParamEntry> params;
};

// Rows in ascending order of sub-scene; the scene has exactly the sub-scenes up to the last row's,
// and each listed sub-scene exactly the objects up to its highest listed one.
struct SSceneTable {
    const char* placeFileName;
    std::span<const SRow> rows;
};

// The first place where the scene differs from the table, as one line of text; empty when the
// scene has every sub-scene, object and controller of the table with its class.
std::string FindSceneMismatch(const SSceneTable& table, const Ostrel::Scene::CScene* scene);

// Writes the table's parameters of sub-scene `index` (all sub-scenes when it is negative) at the
// time, through the controllers' own value routines and the wrappers' setters. The scene must be
// one that FindSceneMismatch accepts; a null scene is left alone.
void ApplySceneTable(const SSceneTable& table, Ostrel::Scene::CScene* scene, double time, int32_t index);

} // namespace __SceneGeneratedCode
