/*
 * Each update evaluates the emitter-wide curves into m_current, then for every layer emits new
 * particles and ages the existing ones. Emission turns a rate or a burst into whole particles,
 * gives each its birth values and links it into the layer. Ageing derives current values from the
 * birth values, applies gravity to the direction and retires particles in two stages. Move is a
 * separate pass that turns the resulting direction, speed and motion flags into positions and
 * angles. Nested emitters hang on single particles, are driven recursively by both passes on a
 * clock that starts at their own creation, and share the root emitter's emission budget.
 */
#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintFile.h"
#include "engine/reflection/Noise.h"
#include "engine/reflection/NoiseRandom.h"

// Emission, ageing and motion of particles.
namespace GlintParticles {

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegreesToRadians = 0.0174533f;
// Seconds during which a dead particle waits for a nested emitter that has only just started.
constexpr float kNestedStartGrace = 0.1f;

// Emit evaluates these once per call at emitter time, and the whole batch shares the results.
// Entries of the values array start at 0, so a curve that ComputeSpawn or CreateParticle reads
// must be listed here or it reads as 0.
constexpr ELayerCurve kBirthCurves[] = {
    Life,          Rate,           Opacity,           ReservedCurveA,    Spin,           MeshSpin,
    Velocity,      Size,           Noise,             Weight,            Orbit,          Contraction,
    Wind,          ElevationMin,   ElevationMax,      LifeVariation,     SizeVariation,  RateVariation,
    VelocityVariation, NoiseVariation, WeightVariation, SpinVariation, MeshSpinVariation, ReservedCurveB,
    WindVariation,
};

// The layer constructor sorts these into fixed and varying ones. An over-life curve missing from
// the list is never evaluated.
constexpr ELayerCurve kOverLifeCurves[] = {
    SizeOverLife,    VelocityOverLife, SpinOverLife,  MeshSpinOverLife, NoiseOverLife,
    WindOverLife,    WeightOverLife,   OpacityOverLife, OrbitOverLife,   ContractionOverLife,
};

// The base varied by a spread value, or the base alone when the spread is 0.
float VaryBy(float base, float spread)
{
    return spread != 0.0f ? Vary(base, spread) : base;
}

// The values a particle derives from its birth values and the over-life curves.
void ApplyOverLife(CGlintParticle& particle, const float overLife[LayerCurveCount])
{
    // Everything is computed from the birth values, not from the previous result, so repeated
    // calls do not compound: a birth speed of 100 at a curve value of 0.5 gives 50 every time.
    // Weight is absent because Age multiplies its curve straight into gravity.
    particle.speed = particle.birthSpeed * overLife[VelocityOverLife];
    particle.size = particle.scale * particle.birthSize * overLife[SizeOverLife];
    particle.spin = particle.birthSpin * overLife[SpinOverLife];
    particle.meshSpin = particle.birthMeshSpin * overLife[MeshSpinOverLife];
    particle.noise = particle.birthNoise * overLife[NoiseOverLife];
    particle.wind = particle.birthWind * overLife[WindOverLife];
    particle.opacity = particle.birthOpacity * overLife[OpacityOverLife];
    particle.orbit = particle.birthOrbit * overLife[OrbitOverLife];
    particle.contraction = particle.birthContraction * overLife[ContractionOverLife];
    // Move picks its short or full step by these flags, so they have to be rebuilt whenever noise,
    // orbit, contraction or mesh spin changes. A NaN compares unequal to 0 and therefore sets its
    // flag.
    uint8_t motion = 0;
    if (particle.noise != 0.0f) {
        motion |= CGlintParticle::kMotionNoise;
    }
    if (particle.orbit != 0.0f || particle.contraction != 0.0f) {
        motion |= CGlintParticle::kMotionOrbit;
    }
    if (particle.meshSpin != 0.0f) {
        motion |= CGlintParticle::kMotionMeshSpin;
    }
    particle.motion = motion;
}

// The result is written while both inputs are still being read, so out must not be the same array
// as a or b.
void Multiply(const float a[3][3], const float b[3][3], float out[3][3])
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c];
        }
    }
}

} // namespace

// Keeps only a pointer to the description, which must outlive the layer. Splitting the curves here
// lets Age evaluate just the varying ones for each particle.
CGlintParticleLayer::CGlintParticleLayer(const SLayerDesc& desc) : m_desc(&desc)
{
    for (ELayerCurve curve : kOverLifeCurves) {
        if (desc.curves[curve].IsConstant()) {
            m_fixedOverLife[curve] = desc.curves[curve].Evaluate(0.0f);
        } else {
            m_varyingCurves[m_varyingCount++] = curve;
        }
    }
    // A random pick never counts as fixed, even over a constant colour, because Age has to choose
    // once for each particle.
    m_colorFixed = !desc.color.IsRandomPick() && desc.color.IsConstant();
}

void CGlintParticleEmitter::Update(float time, float dt, float x, float y, float z, bool emit)
{
    m_position[0] = x;
    m_position[1] = y;
    m_position[2] = z;
    // Nothing sets the direction vector, so the frame is that of the direction (1, 0, 0).
    static constexpr float kEmissionFrame[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            m_emissionFrame[r][c] = kEmissionFrame[r][c];
        }
    }
    // Only a root refills the budget. Nested emitters are updated from within the root's Age, and
    // a refill there would lift the limit on what one update may emit.
    if (m_parent == nullptr) {
        m_emissionBudget = kMaxEmittedPerUpdate;
    }
    // Curves are evaluated in ticks, not seconds. This must come before the layers are handled,
    // since Emit and the methods it calls read m_current.
    const float ticks = kTimeScale * time;
    for (int curve = 0; curve < EmitterCurveCount; ++curve) {
        m_current[curve] = curve == ReservedScale ? 0.0f : m_desc->curves[curve].Evaluate(ticks);
    }
    // Emit has to run first: when a layer has varying curves, CreateParticle leaves size, speed,
    // opacity and motion flags to Age. In the other order a new particle would reach Move before
    // these were derived.
    for (CGlintParticleLayer& layer : m_layers) {
        Emit(layer, time, dt, emit);
        Age(layer, time, dt);
    }
}

// Reuses the position already held. The emit flag comes from m_storedEmit, which the longer form
// neither reads nor writes.
void CGlintParticleEmitter::Update(float time, float dt)
{
    Update(time, dt, m_position[0], m_position[1], m_position[2], m_storedEmit);
}

// Builds the layer's rotation as Z times Y times X, so a column vector is turned about X first.
// The angles go straight into cos and sin and are therefore radians. The root is asked for its
// rotation and frame so that nested emitters follow the outermost one.
void CGlintParticleEmitter::RefreshOrientation(CGlintParticleLayer& layer) const
{
    const float* angles = layer.m_desc->orientationAngles;
    const float ca = std::cos(angles[0]), sa = std::sin(angles[0]);
    const float cb = std::cos(angles[1]), sb = std::sin(angles[1]);
    const float cc = std::cos(angles[2]), sc = std::sin(angles[2]);
    const float rx[3][3] = {{1, 0, 0}, {0, ca, -sa}, {0, sa, ca}};
    const float ry[3][3] = {{cb, 0, sb}, {0, 1, 0}, {-sb, 0, cb}};
    const float rz[3][3] = {{cc, -sc, 0}, {sc, cc, 0}, {0, 0, 1}};
    float zy[3][3];
    Multiply(rz, ry, zy);
    Multiply(zy, rx, layer.m_orientation);
    layer.m_hasOrientationAngles = angles[0] != 0.0f || angles[1] != 0.0f || angles[2] != 0.0f;
    const CGlintParticleEmitter& root = GetRoot();
    // With all three angles at 0 the root's rotation is used whatever the mode. Otherwise mode 1
    // combines the layer's rotation with the root's, mode 2 combines it with the root's emission
    // frame, and other modes use the layer's alone.
    if (!layer.m_hasOrientationAngles) {
        std::copy(&root.m_rotation[0][0], &root.m_rotation[0][0] + 9, &layer.m_usedOrientation[0][0]);
    } else if (layer.m_desc->orientationMode == 1) {
        Multiply(layer.m_orientation, root.m_rotation, layer.m_usedOrientation);
    } else if (layer.m_desc->orientationMode == 2) {
        Multiply(layer.m_orientation, root.m_emissionFrame, layer.m_usedOrientation);
    } else {
        std::copy(&layer.m_orientation[0][0], &layer.m_orientation[0][0] + 9, &layer.m_usedOrientation[0][0]);
    }
}

void CGlintParticleEmitter::Emit(CGlintParticleLayer& layer, float time, float dt, bool emit)
{
    // Done before the early returns, so the orientation keeps following the root after emission
    // has stopped and while old particles live on.
    if (Is3D()) {
        RefreshOrientation(layer);
    }
    const SLayerDesc& desc = *layer.m_desc;
    if (!m_emitting || (desc.burst && layer.m_burstDone)) {
        return;
    }
    const float ticks = kTimeScale * time;
    float values[LayerCurveCount] = {};
    for (ELayerCurve curve : kBirthCurves) {
        values[curve] = desc.curves[curve].Evaluate(ticks);
    }
    // The direction is drawn once per call, so all particles of one batch spin the same way.
    // CreateParticle relies on the sign set here.
    if (desc.randomSpinDirection && values[Spin] != 0.0f && (GetGlintRandom().Next() & 1u) != 0) {
        values[Spin] = -values[Spin];
    }
    int64_t count = 0;
    if (desc.burst) {
        count = desc.burstCount;
        // The burst counts as done even when the checks below emit nothing, for example because
        // emit is false, so it does not fire in a later update.
        layer.m_burstDone = true;
    } else {
        // Values from a damaged file may be NaN or infinite; such a rate emits nothing, and the
        // carry stays within what one Update may emit, so that its conversion is defined.
        const float variation = std::isfinite(values[RateVariation]) ? values[RateVariation] : 0.0f;
        const float rate = VaryBy(m_current[RateScale] * values[Rate], variation);
        const float carry = layer.m_emissionCarry + (std::isfinite(rate) ? rate : 0.0f) * dt;
        constexpr float kCarryLimit = static_cast<float>(kMaxEmittedPerUpdate);
        layer.m_emissionCarry = std::isfinite(carry) ? std::clamp(carry, -kCarryLimit, kCarryLimit) : 0.0f;
        // The fraction is kept for the next update. At a rate of 30 and a dt of 0.016 the carry
        // goes 0.48, 0.96, 1.44; the third update emits one particle and keeps 0.44. The whole
        // part is removed before emit is checked, so particles do not pile up while emit is false.
        count = static_cast<int64_t>(layer.m_emissionCarry);
        layer.m_emissionCarry -= static_cast<float>(count);
    }
    const float life = m_current[LifeScale] * values[Life];
    // With both values 0 each particle would get a life of 0, and Age divides by life.
    if (!emit || (life == 0.0f && values[LifeVariation] == 0.0f) || count <= 0) {
        return;
    }
    // With evenly spaced points, count is the number of full sets and not of particles. For 8
    // points with alternate mirroring, a count of 2 creates 2 x 16 = 32 particles. A point count
    // of 0 creates none.
    int64_t points = 1;
    if (m_desc->shape != ShapePoint && m_desc->evenPoints) {
        points = m_desc->pointCount;
        if (m_desc->mirror && m_desc->mirrorAlternately) {
            points *= 2;
        }
    }
    // A reference, so every layer and nested emitter under this root draws on the same number.
    // What is left when it runs out is dropped, as the carry has already been reduced.
    int64_t& budget = GetRoot().m_emissionBudget;
    for (int64_t i = 0; i < count; ++i) {
        for (int64_t k = 0; k < points; ++k) {
            if (budget <= 0) {
                return;
            }
            --budget;
            CreateParticle(layer, static_cast<int>(k), time, values);
        }
    }
}

// Fills the record with the position in 0 to 2, the direction in 3 to 5 and the rotation in 6. It
// creates nothing itself, but it does advance the random generators.
void CGlintParticleEmitter::ComputeSpawn(const CGlintParticleLayer& layer, int pointIndex,
                                         const float values[LayerCurveCount], float record[7]) const
{
    const SEmitterDesc& desc = *m_desc;
    bool mirrored = false;
    if (desc.mirror && desc.mirrorAlternately) {
        if (desc.evenPoints) {
            // Emit doubled the number of points for this case, so indices come in pairs: 0 and 1
            // are point 0 plain and mirrored, 2 and 3 are point 1. Halving must follow the parity
            // test.
            mirrored = (pointIndex & 1) != 0;
            pointIndex /= 2;
        } else {
            mirrored = (GetGlintRandom().Next() & 1u) != 0;
        }
    } else if (desc.mirror) {
        mirrored = true;
    }
    float angle = m_current[EmissionAngle] + m_current[EmissionSpread] * RandSym() * 0.5f;
    const float size = m_current[ShapeSize];
    const float shapeAngle = m_current[ShapeAngle];
    float x = m_position[0];
    float y = m_position[1];
    if (desc.shape == ShapeLine) {
        float f = 0.0f;
        if (!desc.evenPoints) {
            f = Rand01();
        } else if (desc.pointCount >= 2) {
            // Dividing by one less than the count puts a particle on both ends. Five points give f
            // = 0, 0.25, 0.5, 0.75 and 1, which become offsets of -size, -size/2, 0, size/2 and
            // size. A single point keeps f = 0 and sits at the -size end.
            f = static_cast<float>(pointIndex) / static_cast<float>(desc.pointCount - 1);
        }
        x += size * std::cos(shapeAngle) * (2.0f * f - 1.0f);
        y += size * std::sin(shapeAngle) * (2.0f * f - 1.0f);
        // The added quarter turn makes an emission angle of 0 point at right angles to the line.
        angle += shapeAngle + 1.57075f;
    } else if (desc.shape != ShapePoint) {
        float f = 0.0f;
        if (!desc.evenPoints) {
            f = Rand01();
        } else if (desc.pointCount > 0) {
            // On a closed ring the divisor is the full count, since f = 1 would fall on the first
            // point again. Four points give 0, 0.25, 0.5 and 0.75.
            f = static_cast<float>(pointIndex) / static_cast<float>(desc.pointCount);
        }
        const float c = f * 6.283f + shapeAngle;
        x += size * std::cos(c);
        y += size * std::sin(c);
        // Adding the position's own angle makes an emission angle of 0 point straight outwards
        // from the centre.
        angle += c;
    }
    const SLayerDesc& layerDesc = *layer.m_desc;
    float rotation = 0.0f;
    // Mode 2 is the fixed offset alone, mode 0 adds the offset to the emission angle, and any
    // other mode is a random turn that ignores the offset. The offset is in degrees.
    if (layerDesc.rotationMode == 2) {
        rotation = static_cast<float>(layerDesc.rotationOffset) * kDegreesToRadians;
    } else if (layerDesc.rotationMode != 0) {
        rotation = Rand01() * kTwoPi;
    } else {
        rotation = angle + static_cast<float>(layerDesc.rotationOffset) * kDegreesToRadians;
    }
    float direction[3] = {std::cos(angle), std::sin(angle), 0.0f};
    if (Is3D()) {
        float low = values[ElevationMin];
        float high = values[ElevationMax];
        if (low > high) {
            std::swap(low, high);
        }
        // The drawn value is the angle from the positive Z axis. As sin(pi - e) = sin(e) and
        // -cos(pi - e) = cos(e), a value of 0 points along +Z and a quarter turn points into the
        // XY plane.
        const float elevation = 3.1415f - (Rand01() * (high - low) + low);
        direction[0] = std::sin(elevation) * std::cos(angle);
        direction[1] = std::sin(elevation) * std::sin(angle);
        direction[2] = -std::cos(elevation);
    }
    record[0] = x;
    record[1] = y;
    record[2] = m_position[2];
    record[3] = direction[0];
    record[4] = direction[1];
    record[5] = direction[2];
    record[6] = rotation;
    // Only the direction is reversed; the spawn position and the rotation stay those of the
    // unmirrored particle.
    if (mirrored) {
        record[3] = -record[3];
        record[4] = -record[4];
        record[5] = -record[5];
    }
}

// Puts the particle at the head of the linked list and at the end of m_particles, so the two run
// in opposite orders but hold the same particles. Its previous link, mesh angle and nested list
// are not set here, so Take must hand them over in their starting state; FreeParticle recognises
// the head by a null previous.
void CGlintParticleEmitter::CreateParticle(CGlintParticleLayer& layer, int pointIndex, float time,
                                           const float values[LayerCurveCount])
{
    CGlintParticle* particle = CGlintParticlePool::GetInstance().Take();
    particle->next = layer.m_head;
    if (layer.m_head != nullptr) {
        layer.m_head->previous = particle;
    } else {
        layer.m_tail = particle;
    }
    layer.m_head = particle;
    ++layer.m_particleCount;
    layer.m_particles.push_back(particle);

    float record[7];
    ComputeSpawn(layer, pointIndex, values, record);
    // The callback runs before the record is copied, so whatever the record holds when it returns
    // is what the particle starts with.
    if (m_creationCallback != nullptr) {
        m_creationCallback(record, m_creationUser);
    }
    const SLayerDesc& desc = *layer.m_desc;
    particle->alive = true;
    particle->colorChosen = false;
    for (int axis = 0; axis < 3; ++axis) {
        particle->position[axis] = record[axis];
        particle->offsetFromEmitter[axis] = record[axis] - m_position[axis];
        // This stays as it was at birth. MoveParticle orbits and contracts around it even after
        // the emitter has moved on.
        particle->emitterPosition[axis] = m_position[axis];
        particle->direction[axis] = record[3 + axis];
    }
    particle->rotation = record[6];
    particle->scale = m_current[GlobalScale];
    // The mask leaves 0 to 32767, which gives a phase of up to about 4692. Each particle thus
    // reads its own stretch of the noise and does not sway in step with the others.
    particle->noisePhase = static_cast<float>(Ostrel::GetRuntimeRandom().Draw() & 0x7FFF) * 0.1432f;
    particle->tint[0] = m_tint.red;
    particle->tint[1] = m_tint.green;
    particle->tint[2] = m_tint.blue;
    particle->tint[3] = m_tint.alpha;
    particle->tintAmount = m_current[TintAmount];
    // Life and birth time are both in ticks, which is what Age compares them with.
    particle->life = VaryBy(m_current[LifeScale] * values[Life], values[LifeVariation]);
    particle->birthTime = kTimeScale * time;
    const float spin = m_current[SpinScale] * values[Spin];
    // The magnitude is varied and the sign put back afterwards, so the spread acts alike on both
    // directions: a spin of -2 is varied as 2 and then negated.
    if (desc.randomSpinDirection && spin < 0.0f) {
        particle->birthSpin = -VaryBy(-spin, values[SpinVariation]);
    } else {
        particle->birthSpin = VaryBy(spin, values[SpinVariation]);
    }
    particle->birthMeshSpin = VaryBy(m_current[MeshSpinScale] * values[MeshSpin], values[MeshSpinVariation]);
    particle->birthOpacity = m_current[OpacityScale] * values[Opacity];
    particle->birthSize = VaryBy(m_current[SizeScale] * values[Size], values[SizeVariation]);
    particle->birthSpeed = VaryBy(m_current[VelocityScale] * values[Velocity], values[VelocityVariation]);
    particle->birthNoise = VaryBy(m_current[NoiseScale] * values[Noise], values[NoiseVariation]);
    particle->birthWeight = VaryBy(m_current[WeightScale] * values[Weight], values[WeightVariation]);
    particle->birthWind = VaryBy(m_current[WindScale] * values[Wind], values[WindVariation]);
    particle->birthOrbit = VaryBy(m_current[OrbitScale] * values[Orbit], values[Orbit]);
    particle->birthContraction = VaryBy(m_current[ContractionScale] * values[Contraction], values[Contraction]);
    // What does not change over life is set once here; Age keeps the rest up to date.
    if (layer.m_varyingCount == 0) {
        ApplyOverLife(*particle, layer.m_fixedOverLife);
    }
    if (layer.m_colorFixed) {
        const SColor color = desc.color.Evaluate(0.0f);
        particle->color[0] = color.red;
        particle->color[1] = color.green;
        particle->color[2] = color.blue;
        particle->color[3] = color.alpha;
    }
    desc.shapeList.Pick(*particle);
    for (const auto& nestedTemplate : desc.nestedTemplates) {
        if (nestedTemplate->m_desc->start == StartWithBirth) {
            SNestedInstance nested{time, nestedTemplate->CreateInstance()};
            // A plain pointer to this emitter, through which the nested one finds the root and its
            // budget. This emitter must stay at its address for as long as the nested one lives.
            nested.emitter->m_parent = this;
            particle->nested.push_back(std::move(nested));
        }
    }
}

// Unlinks the particle from the list only. The caller must also clear its slot in m_particles and
// must not touch the particle afterwards, since it is back in the pool.
void CGlintParticleEmitter::FreeParticle(CGlintParticleLayer& layer, CGlintParticle* particle) noexcept
{
    if (particle->previous != nullptr) {
        particle->previous->next = particle->next;
    } else {
        layer.m_head = particle->next;
    }
    if (particle->next != nullptr) {
        particle->next->previous = particle->previous;
    } else {
        layer.m_tail = particle->previous;
    }
    --layer.m_particleCount;
    CGlintParticlePool::GetInstance().Give(particle);
}

// Retires a particle in two stages and returns true only once it has been freed. The first call
// stops the nested emitters that began at birth, starts those due at death and marks the particle
// dead. Later calls free it when the nested ones have finished, so even a particle without any
// survives until the next update.
bool CGlintParticleEmitter::EndLife(CGlintParticleLayer& layer, CGlintParticle& particle, float time)
{
    if (particle.alive) {
        for (SNestedInstance& nested : particle.nested) {
            if (nested.emitter->m_desc->start == StartWithBirth) {
                nested.emitter->m_emitting = false;
            }
        }
        for (const auto& nestedTemplate : layer.m_desc->nestedTemplates) {
            if (nestedTemplate->m_desc->start == StartAtDeath) {
                SNestedInstance nested{time, nestedTemplate->CreateInstance()};
                nested.emitter->m_parent = this;
                particle.nested.push_back(std::move(nested));
            }
        }
        particle.alive = false;
        return false;
    }
    for (const SNestedInstance& nested : particle.nested) {
        // An emitter started at death has no particles at first and would otherwise look finished.
        // If it started at 5.0, the particle is kept at 5.05 even when the emitter is empty, and
        // at 5.2 only while it still has particles.
        if (time - nested.startTime < kNestedStartGrace || nested.emitter->HasParticles()) {
            return false;
        }
    }
    FreeParticle(layer, &particle);
    return true;
}

void CGlintParticleEmitter::Age(CGlintParticleLayer& layer, float time, float dt)
{
    const SLayerDesc& desc = *layer.m_desc;
    const float ticks = kTimeScale * time;
    const bool threeDimensional = Is3D();
    float overLife[LayerCurveCount];
    // A working copy: the fixed values hold for the whole pass, while the varying slots are
    // overwritten for each particle before ApplyOverLife reads them.
    std::copy(std::begin(layer.m_fixedOverLife), std::end(layer.m_fixedOverLife), overLife);
    const ELayerCurve* const varyingCurves = layer.m_varyingCurves;
    const int32_t varyingCount = layer.m_varyingCount;
    const bool colorPicked = desc.color.IsRandomPick();
    const bool colorAnimated = !colorPicked && !layer.m_colorFixed;
    // A texture's frames are fixed when its file is read: without animation the index stays 0.
    const bool animatedTexture = desc.texture != nullptr && desc.texture->GetFrameCount() > 1;
    const bool ageless = desc.ageless;
    const bool hasNested = !desc.nestedTemplates.empty();
    const float tickStep = kTimeScale * dt;
    const int gravityAxis = threeDimensional ? 2 : 1;
    // Newest first, as the list runs; freed particles leave a null behind until the pass ends.
    std::vector<CGlintParticle*>& particles = layer.m_particles;
    bool freed = false;
    // This relies on CreateParticle having already applied the over-life values and colour under
    // the same two conditions. A new feature that changes particles over time must be added to
    // this test, or the short loop will skip it.
    if (varyingCount == 0 && layer.m_colorFixed && !animatedTexture && !hasNested) {
        // Nothing but gravity changes from frame to frame.
        const float weightOverLife = overLife[WeightOverLife];
        for (size_t slot = particles.size(); slot-- > 0;) {
            CGlintParticle& particle = *particles[slot];
            // EndLife is called only after the life has run out. When it returns false the
            // particle is still there and goes on being handled below.
            if (!ageless && (ticks - particle.birthTime) / particle.life >= 1.0f && EndLife(layer, particle, time)) {
                particles[slot] = nullptr;
                freed = true;
                continue;
            }
            // Gravity changes the direction, which Move multiplies by the speed, so a particle
            // with speed 0 does not fall. It acts towards +Y in two dimensions and towards -Z in
            // three.
            const float gravity = particle.birthWeight * weightOverLife * 25.0f * tickStep;
            particle.direction[gravityAxis] += threeDimensional ? -gravity : gravity;
        }
    } else {
        for (size_t slot = particles.size(); slot-- > 0;) {
            CGlintParticle& particle = *particles[slot];
            const float age = ticks - particle.birthTime;
            // An ageless particle stays at the start of its curves and never reaches EndLife. For
            // a dead particle that waits for nested emitters the fraction goes on above 1.
            const float lifeFraction = ageless ? 0.0f : age / particle.life;
            if (lifeFraction >= 1.0f && EndLife(layer, particle, time)) {
                particles[slot] = nullptr;
                freed = true;
                continue;
            }
            if (varyingCount != 0) {
                for (int32_t index = 0; index < varyingCount; ++index) {
                    overLife[varyingCurves[index]] = desc.curves[varyingCurves[index]].Evaluate(lifeFraction);
                }
                ApplyOverLife(particle, overLife);
            }
            // A random colour is drawn once and then kept. CreateParticle clears colorChosen
            // because particles are reused through the pool.
            if (colorAnimated || (colorPicked && !particle.colorChosen)) {
                SColor color;
                if (colorPicked) {
                    color = desc.color.Evaluate(Rand01());
                    particle.colorChosen = true;
                } else {
                    color = desc.color.Evaluate(age / particle.life);
                }
                particle.color[0] = color.red;
                particle.color[1] = color.green;
                particle.color[2] = color.blue;
                particle.color[3] = color.alpha;
            }
            if (animatedTexture) {
                particle.frameIndex = desc.texture->GetFrameIndex(age / kTimeScale);
            }
            const float gravity = particle.birthWeight * overLife[WeightOverLife] * 25.0f * tickStep;
            particle.direction[gravityAxis] += threeDimensional ? -gravity : gravity;
            if (hasNested) {
                for (SNestedInstance& nested : particle.nested) {
                    // The nested emitter follows the particle's position from before this frame's
                    // Move, and goes on being updated while a dead particle waits. Emit is always
                    // true here; EndLife stops it through m_emitting instead.
                    nested.emitter->Update(time - nested.startTime, dt, particle.position[0], particle.position[1],
                                           particle.position[2], true);
                }
            }
        }
    }
    if (freed) {
        // The nulls must be gone before Age returns, as Move follows every pointer without a
        // check. Removing them in one go keeps the order and moves the remaining entries only
        // once.
        std::erase(particles, nullptr);
    }
}

// Move's full step, for particles with noise, orbit or contraction, or emitters with user values.
void CGlintParticleEmitter::MoveParticle(CGlintParticle& particle, float time, float dt, bool orbitTurns,
                                         bool hasNested) const
{
    const float noiseTime = kTimeScale * time * 0.05f;
    const float noiseStep = kTimeScale * dt * 0.05f;
    const bool threeDimensional = Is3D();
    const bool withNoise = m_userValues.empty();
    float noise[3] = {};
    if ((particle.motion & CGlintParticle::kMotionNoise) != 0) {
        const float p = noiseTime + particle.noisePhase;
        const float amplitude = particle.noise * 0.01f;
        noise[0] = Ostrel::GradientNoiseIntegral(p, p + noiseStep) * amplitude;
        // The shifts of 450 and 940 let each axis read a different part of the noise, so that the
        // axes do not move together.
        noise[1] = Ostrel::GradientNoiseIntegral(p + 450.0f, p + 450.0f + noiseStep) * amplitude;
        if (threeDimensional) {
            noise[2] = Ostrel::GradientNoiseIntegral(p + 940.0f, p + 940.0f + noiseStep) * amplitude;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float velocity = particle.direction[axis] * particle.speed + m_wind[axis] * particle.wind;
        if (withNoise) {
            // Noise stretches the time step and is not added to the position. With a dt of 0.016
            // and a noise of 0.004 the axis moves as if 0.020 seconds had passed, and an axis
            // without velocity does not move at all.
            particle.position[axis] += (noise[axis] + dt) * particle.scale * velocity;
        } else if (dt > 0.0f) {
            particle.position[axis] += particle.scale * velocity * dt;
        }
    }
    // Applied after the step above, and only in X and Y; Z is left alone in three dimensions too.
    if ((particle.motion & CGlintParticle::kMotionOrbit) != 0) {
        float rx = particle.position[0] - particle.emitterPosition[0];
        float ry = particle.position[1] - particle.emitterPosition[1];
        if (particle.orbit != 0.0f) {
            const float turn = particle.orbit * dt;
            const float c = std::cos(turn);
            const float s = std::sin(turn);
            // Kept apart because the next line still needs the old rx. A quarter turn takes (2, 0)
            // to (0, 2).
            const float turnedX = rx * c - ry * s;
            ry = rx * s + ry * c;
            rx = turnedX;
            if (orbitTurns) {
                particle.rotation += turn;
            }
        }
        if (particle.contraction != 0.0f) {
            // Shrinks the distance a little on each step: a contraction of 0.5 with a dt of 0.1
            // gives a factor of 0.95. A negative contraction pushes the particle outwards.
            const float factor = 1.0f - particle.contraction * dt;
            rx *= factor;
            ry *= factor;
        }
        particle.position[0] = particle.emitterPosition[0] + rx;
        particle.position[1] = particle.emitterPosition[1] + ry;
    }
    particle.rotation += particle.spin * dt;
    particle.meshAngle += particle.meshSpin * dt;
    if (hasNested) {
        for (SNestedInstance& nested : particle.nested) {
            nested.emitter->Move(time - nested.startTime, dt);
        }
    }
}

// Takes a short step for particles that need no more than velocity and spin, and leaves the rest
// to MoveParticle. Both must give the same result for such a particle, so a change to one has to
// be made in the other.
void CGlintParticleEmitter::Move(float time, float dt)
{
    const bool withNoise = m_userValues.empty();
    // The step of a particle without noise: 0 + dt, as in the full step (it differs from dt for -0).
    const float noiselessStep = 0.0f + dt;
    // A mesh spin of 0 leaves the angle as it is, unless dt is not finite (0 x infinity is NaN).
    const bool everyMeshAngle = !std::isfinite(dt);
    const float wind[3] = {m_wind[0], m_wind[1], m_wind[2]};
    for (CGlintParticleLayer& layer : m_layers) {
        const bool orbitTurns = layer.m_desc->orientationMode != 1;
        const bool hasNested = !layer.m_desc->nestedTemplates.empty();
        // User values rule out the short step because the full one then moves particles only when
        // dt is above 0. Nested emitters rule it out because they have to be moved along.
        const bool plainLayer = withNoise && !hasNested && !everyMeshAngle;
        for (CGlintParticle* const particle : layer.m_particles) {
            const uint8_t motion = particle->motion;
            if (!plainLayer || (motion & (CGlintParticle::kMotionNoise | CGlintParticle::kMotionOrbit)) != 0) {
                MoveParticle(*particle, time, dt, orbitTurns, hasNested);
                continue;
            }
            // Step times scale comes first, then velocity, the same order of multiplication as in
            // MoveParticle, so rounding is the same too.
            const float step = noiselessStep * particle->scale;
            for (int axis = 0; axis < 3; ++axis) {
                const float velocity = particle->direction[axis] * particle->speed + wind[axis] * particle->wind;
                particle->position[axis] += step * velocity;
            }
            particle->rotation += particle->spin * dt;
            if ((motion & CGlintParticle::kMotionMeshSpin) != 0) {
                particle->meshAngle += particle->meshSpin * dt;
            }
        }
    }
}

} // namespace GlintParticles
