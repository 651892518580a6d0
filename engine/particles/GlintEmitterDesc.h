/*
 * Holds the curves, flags and numbers that describe an emitter and its layers, with the enums that
 * index the curve arrays. A layer description owns the templates of the emitters nested in its
 * particles, so descriptions form a tree. Enum values are both array positions and the order in
 * which the reader fills consecutive runs of curves, so moving an entry changes which curve of the
 * file lands where.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/particles/GlintCurve.h"
#include "engine/particles/GlintScene.h"

// What a file says of an emitter and its layers. Read once into the template; instances share it.
namespace GlintParticles {

// Only declared, since GlintEmitter.h includes this header. Code that destroys an SLayerDesc needs
// the full class for its unique_ptr members.
class CGlintParticleEmitter;
class CGlintTexture;

// The emitter's curves, in file order.
enum EEmitterCurve : int {
    LifeScale,
    SizeScale,
    RateScale,
    SpinScale,
    VelocityScale,
    OpacityScale,
    NoiseScale,
    EmissionAngle,
    EmissionSpread,
    WeightScale,
    GlobalScale,
    ShapeAngle,
    ShapeSize,
    TintAmount,
    WindScale,
    OrbitScale,
    ContractionScale,
    MeshSpinScale,
    // No file carries it: its value is always 0.
    ReservedScale,
    EmitterCurveCount
};
// 15 curves, up to WindScale, precede the layers in the file; OrbitScale to MeshSpinScale follow
// them.
inline constexpr int kEmitterCurvesBeforeLayers = WindScale + 1;

// The layer's curves, in file order.
enum ELayerCurve : int {
    Life,
    Size,
    Spin,
    Velocity,
    Rate,
    Opacity,
    Noise,
    LifeVariation,
    SizeVariation,
    RateVariation,
    NoiseVariation,
    VelocityVariation,
    SizeOverLife,
    NoiseOverLife,
    VelocityOverLife,
    SpinOverLife,
    Weight,
    WeightOverLife,
    WeightVariation,
    Wind,
    WindVariation,
    WindOverLife,
    OpacityOverLife,
    ReservedCurveA,
    ReservedCurveB,
    ReservedCurveC,
    ElevationMin,
    ElevationMax,
    Orbit,
    Contraction,
    ReservedCurveD,
    ReservedCurveE,
    OrbitOverLife,
    ContractionOverLife,
    SpinVariation,
    MeshSpin,
    MeshSpinVariation,
    MeshSpinOverLife,
    LayerCurveCount
};

enum EEmitterShape : int32_t {
    ShapePoint = 0,
    ShapeLine = 1,
};

enum ENestedStart : int32_t {
    StartWithBirth = 0,
    StartAtDeath = 1,
};

struct SLayerDesc {
    CGlintTexture* texture = nullptr;
    bool additive = false;
    uint32_t rotationMode = 0;
    int32_t rotationOffset = 0;
    bool flipU = false;
    bool flipV = false;
    bool burst = false;
    bool ageless = false;
    bool randomSpinDirection = false;
    CGlintColorCurve color;
    CGlintCurve curves[LayerCurveCount];
    float followEmitter = 0.0f;
    // Draws from the newest particle back to the oldest; additive layers ignore it.
    bool newestFirst = false;
    std::vector<std::unique_ptr<CGlintParticleEmitter>> nestedTemplates;
    uint32_t orientationMode = 0;
    float orientationAngles[3] = {};
    CGlintShapeList shapeList;
    bool alphaSource = false;
    uint32_t burstCount = 0;
    float pivot[2] = {};
};

struct SEmitterDesc {
    std::string name;
    CGlintCurve curves[EmitterCurveCount];
    // A new emitter takes these as x and y, and its z wind starts at 0.
    float wind[2] = {};
    SColor tint;
    bool evenPoints = false;
    uint32_t pointCount = 0;
    bool mirror = false;
    bool mirrorAlternately = false;
    int32_t shape = ShapePoint;
    // Is3D asks the outermost emitter, so a nested emitter's own value does not decide how it is
    // drawn.
    bool threeDimensional = false;
    int32_t start = StartWithBirth;
    float boundingRadius = 100.0f;
    // Held by pointer, so a layer's address stays the same when the vector grows.
    std::vector<std::unique_ptr<SLayerDesc>> layers;
};

} // namespace GlintParticles
