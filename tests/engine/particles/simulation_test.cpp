// Where particles are born, which way they go and how they move, against positions worked out by
// hand from the emission and motion formulas.
#include <algorithm>
#include <cmath>
#include <vector>

#include "PfxTestSupport.h"

namespace {

using GlintParticles::CGlintParticle;
using PfxGen::Curve;
using PfxTest::OneLayerEffect;

class SimulationTest : public PfxTest::CRuntimeTest {
protected:
    // The particles of the first layer, oldest first (the list is newest first).
    static std::vector<const CGlintParticle*> Particles(const GlintParticles::CGlintParticleEmitter& emitter)
    {
        std::vector<const CGlintParticle*> particles;
        for (const CGlintParticle* p = emitter.GetLayers()[0].GetHead(); p != nullptr; p = p->next) {
            particles.push_back(p);
        }
        std::reverse(particles.begin(), particles.end());
        return particles;
    }

    // A layer that bursts `count` emissions of particles that do not move and live long.
    static PfxGen::Layer StillBurst(uint32_t count)
    {
        PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
        layer.options = 0x1;
        layer.burstCount = count;
        return layer;
    }
};

struct SExpected {
    float x;
    float y;
    float directionX;
    float directionY;
    float rotation;
};

void ExpectParticles(const std::vector<const CGlintParticle*>& particles, const std::vector<SExpected>& expected)
{
    ASSERT_EQ(particles.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(particles[i]->position[0], expected[i].x, 1e-3f);
        EXPECT_NEAR(particles[i]->position[1], expected[i].y, 1e-3f);
        EXPECT_NEAR(particles[i]->position[2], 7.0f, 1e-6f);
        EXPECT_NEAR(particles[i]->direction[0], expected[i].directionX, 1e-4f);
        EXPECT_NEAR(particles[i]->direction[1], expected[i].directionY, 1e-4f);
        EXPECT_NEAR(particles[i]->rotation, expected[i].rotation, 1e-4f);
    }
}

// Even points on a line of half-length 10 at (100, 50): k / (n - 1) along it; the direction turns
// by the line's angle plus 1.57075. Rotation mode 0 adds the rotation offset to the angle.
TEST_F(SimulationTest, EvenPointsOnALine)
{
    PfxGen::Layer layer = StillBurst(1);
    layer.rotationOffset = 90;
    PfxGen::Effect effect = OneLayerEffect(layer);
    PfxGen::Emitter& emitter = effect.emitters[0];
    emitter.shape = 1;
    emitter.evenPoints = true;
    emitter.pointCount = 3;
    emitter.curves["ShapeSize"] = Curve::Constant(10.0f);
    auto instance = Instance(effect);
    instance->Update(0.0f, 0.1f, 100.0f, 50.0f, 7.0f, true);
    const float a = 1.57075f;
    const float rotation = a + 90.0f * 0.0174533f;
    ExpectParticles(Particles(*instance), {{90.0f, 50.0f, std::cos(a), std::sin(a), rotation},
                                           {100.0f, 50.0f, std::cos(a), std::sin(a), rotation},
                                           {110.0f, 50.0f, std::cos(a), std::sin(a), rotation}});
}

// Even points on a circle: c = k / n x 6.283 + shape angle, and the direction points outwards.
TEST_F(SimulationTest, EvenPointsOnACircle)
{
    PfxGen::Effect effect = OneLayerEffect(StillBurst(1));
    PfxGen::Emitter& emitter = effect.emitters[0];
    emitter.shape = 2;
    emitter.evenPoints = true;
    emitter.pointCount = 4;
    emitter.curves["ShapeSize"] = Curve::Constant(10.0f);
    emitter.curves["ShapeAngle"] = Curve::Constant(0.5f);
    emitter.curves["EmissionAngle"] = Curve::Constant(0.25f);
    auto instance = Instance(effect);
    instance->Update(0.0f, 0.1f, 100.0f, 50.0f, 7.0f, true);
    std::vector<SExpected> expected;
    for (int k = 0; k < 4; ++k) {
        const float c = static_cast<float>(k) / 4.0f * 6.283f + 0.5f;
        const float a = 0.25f + c;
        expected.push_back({100.0f + 10.0f * std::cos(c), 50.0f + 10.0f * std::sin(c), std::cos(a), std::sin(a), a});
    }
    ExpectParticles(Particles(*instance), expected);
}

// Mirrored alternately with even points: each point twice, the odd one going the other way; mirrored
// always: every direction reversed. The point shape is the emitter's position.
TEST_F(SimulationTest, MirroringReversesTheDirection)
{
    PfxGen::Effect alternate = OneLayerEffect(StillBurst(1));
    PfxGen::Emitter& circle = alternate.emitters[0];
    circle.shape = 2;
    circle.evenPoints = true;
    circle.pointCount = 2;
    circle.mirror = true;
    circle.mirrorAlternately = true;
    circle.curves["ShapeSize"] = Curve::Constant(10.0f);
    auto instance = Instance(alternate);
    instance->Update(0.0f, 0.1f, 100.0f, 50.0f, 7.0f, true);
    const float half = 3.1415f;
    ExpectParticles(Particles(*instance),
                    {{110.0f, 50.0f, 1.0f, 0.0f, 0.0f},
                     {110.0f, 50.0f, -1.0f, 0.0f, 0.0f},
                     {100.0f + 10.0f * std::cos(half), 50.0f + 10.0f * std::sin(half), std::cos(half),
                      std::sin(half), half},
                     {100.0f + 10.0f * std::cos(half), 50.0f + 10.0f * std::sin(half), -std::cos(half),
                      -std::sin(half), half}});

    PfxGen::Effect always = OneLayerEffect(StillBurst(2));
    always.emitters[0].mirror = true;
    always.emitters[0].curves["EmissionAngle"] = Curve::Constant(0.5f);
    auto mirrored = Instance(always);
    mirrored->Update(0.0f, 0.1f, 100.0f, 50.0f, 7.0f, true);
    ExpectParticles(Particles(*mirrored), {{100.0f, 50.0f, -std::cos(0.5f), -std::sin(0.5f), 0.5f},
                                           {100.0f, 50.0f, -std::cos(0.5f), -std::sin(0.5f), 0.5f}});
}

// Mode 2 takes the offset alone; any other non-zero mode a random turn; 0 the emission angle plus
// the offset.
TEST_F(SimulationTest, RotationModes)
{
    auto rotations = [&](uint32_t mode) {
        PfxGen::Layer layer = StillBurst(20);
        layer.rotationMode = mode;
        layer.rotationOffset = 30;
        PfxGen::Effect effect = OneLayerEffect(layer);
        effect.emitters[0].curves["EmissionAngle"] = Curve::Constant(1.0f);
        auto instance = Instance(effect);
        instance->Update(0.0f, 0.1f, 0.0f, 0.0f, 0.0f, true);
        std::vector<float> values;
        for (const CGlintParticle* p : Particles(*instance)) {
            values.push_back(p->rotation);
        }
        return values;
    };
    for (float rotation : rotations(2)) {
        EXPECT_NEAR(rotation, 30.0f * 0.0174533f, 1e-6f);
    }
    for (float rotation : rotations(0)) {
        EXPECT_NEAR(rotation, 1.0f + 30.0f * 0.0174533f, 1e-6f);
    }
    const std::vector<float> random = rotations(1);
    for (float rotation : random) {
        EXPECT_GE(rotation, 0.0f);
        EXPECT_LT(rotation, 6.2831853f);
    }
    EXPECT_GT(*std::max_element(random.begin(), random.end()) - *std::min_element(random.begin(), random.end()),
              1.0f);
}

// Orbit turns the offset from the emitter's birth position by orbit x dt (and the rotation with
// it); contraction scales it by 1 - contraction x dt. Both birth values are drawn around their
// curve, so the expected positions start from what the particle holds.
TEST_F(SimulationTest, OrbitAndContractionAroundTheBirthPosition)
{
    PfxGen::Effect effect = OneLayerEffect(StillBurst(1));
    PfxGen::Emitter& emitter = effect.emitters[0];
    emitter.shape = 2;
    emitter.evenPoints = true;
    emitter.pointCount = 1;
    emitter.curves["ShapeSize"] = Curve::Constant(10.0f);
    effect.emitters[0].layers[0].curves["Orbit"] = Curve::Constant(2.0f);
    effect.emitters[0].layers[0].curves["Contraction"] = Curve::Constant(0.5f);
    auto instance = Instance(effect);
    instance->Update(0.0f, 0.1f, 100.0f, 50.0f, 7.0f, true);
    const CGlintParticle& particle = *Particles(*instance)[0];
    const float orbit = particle.orbit;
    const float contraction = particle.contraction;
    // Orbit 2 is varied by 2: (s x 2 + 2) x 2 in [0, 8); contraction 0.5 by 0.5: within [0.25, 0.75].
    ASSERT_GT(orbit, 0.1f);
    ASSERT_LT(orbit, 8.0f);
    ASSERT_GE(contraction, 0.25f);
    ASSERT_LE(contraction, 0.75f);

    float offsetX = 10.0f;
    float offsetY = 0.0f;
    float rotation = particle.rotation;
    for (int step = 1; step <= 3; ++step) {
        const float dt = 0.1f;
        instance->Move(0.1f * static_cast<float>(step), dt);
        const float turn = orbit * dt;
        const float turnedX = offsetX * std::cos(turn) - offsetY * std::sin(turn);
        offsetY = (offsetX * std::sin(turn) + offsetY * std::cos(turn)) * (1.0f - contraction * dt);
        offsetX = turnedX * (1.0f - contraction * dt);
        rotation += turn;
        EXPECT_NEAR(particle.position[0], 100.0f + offsetX, 1e-3f) << step;
        EXPECT_NEAR(particle.position[1], 50.0f + offsetY, 1e-3f) << step;
        EXPECT_NEAR(particle.rotation, rotation, 1e-4f) << step;
    }
    EXPECT_LT(std::hypot(offsetX, offsetY), 10.0f * (1.0f - 0.25f * 0.1f));
}

// Wind adds the emitter's wind times the particle's wind factor to the velocity; gravity adds
// weight x 25 x (50 x dt) to the direction's y (z in three dimensions) at each ageing.
TEST_F(SimulationTest, WindAndGravity)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
    layer.options = 0x1;
    layer.burstCount = 1;
    layer.curves["Velocity"] = Curve::Constant(10.0f);
    layer.curves["Weight"] = Curve::Constant(0.01f);
    layer.curves["Wind"] = Curve::Constant(2.0f);
    PfxGen::Effect effect = OneLayerEffect(layer);
    effect.emitters[0].wind = {3.0f, -1.0f};
    auto instance = Instance(effect);
    // Born with direction (1, 0); its ageing in the same Update adds 0.01 x 25 x 5 = 1.25 to y.
    instance->Update(0.0f, 0.1f, 100.0f, 50.0f, 7.0f, true);
    const CGlintParticle& particle = *Particles(*instance)[0];
    EXPECT_NEAR(particle.direction[0], 1.0f, 1e-6f);
    EXPECT_NEAR(particle.direction[1], 1.25f, 1e-6f);
    // Velocity (1 x 10 + 3 x 2, 1.25 x 10 - 1 x 2) over 0.5 s.
    instance->Move(0.5f, 0.5f);
    EXPECT_NEAR(particle.position[0], 100.0f + 0.5f * 16.0f, 1e-4f);
    EXPECT_NEAR(particle.position[1], 50.0f + 0.5f * 10.5f, 1e-4f);
    EXPECT_NEAR(particle.position[2], 7.0f, 1e-6f);
    // A second ageing of 0.2 s adds 0.01 x 25 x 10 = 2.5.
    instance->Update(0.5f, 0.2f, 100.0f, 50.0f, 7.0f, true);
    EXPECT_NEAR(particle.direction[1], 3.75f, 1e-5f);

    // In three dimensions gravity pulls z down instead.
    PfxGen::Effect deep = effect;
    deep.emitters[0].options = 1;
    deep.emitters[0].wind = {0.0f, 0.0f};
    auto instance3D = Instance(deep);
    instance3D->Update(0.0f, 0.1f, 0.0f, 0.0f, 0.0f, true);
    const CGlintParticle& particle3D = *Particles(*instance3D)[0];
    // Elevation 3.1415 - 0 from both elevation curves at 0: direction (sin e, 0, -cos e) - (0, 0, 1.25).
    EXPECT_NEAR(particle3D.direction[0], std::sin(3.1415f), 1e-6f);
    EXPECT_NEAR(particle3D.direction[1], 0.0f, 1e-6f);
    EXPECT_NEAR(particle3D.direction[2], -std::cos(3.1415f) - 1.25f, 1e-5f);
}

// Over-life curves scale the birth values by the life fraction, the colour curve follows it, and
// mesh spin turns the mesh angle; fixed curves and animated ones must give the same kind of result.
TEST_F(SimulationTest, OverLifeValuesColourAndMeshSpin)
{
    struct SCase {
        const char* name;
        Curve sizeOverLife;
        Curve opacityOverLife;
        PfxGen::ColorCurve color;
    };
    const PfxGen::ColorKey red{0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
    const PfxGen::ColorKey blue{1.0f, 0.0f, 0.0f, 1.0f, 0.5f};
    const SCase cases[] = {
        {"fixed", Curve::Constant(2.0f), Curve::Constant(0.5f), PfxGen::ColorCurve{{red}}},
        {"animated", Curve{{{0.0f, 1.0f}, {1.0f, 3.0f}}, false}, Curve{{{0.0f, 1.0f}, {1.0f, 0.0f}}, false},
         PfxGen::ColorCurve{{red, blue}}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        // 100 ticks of life: 2 seconds.
        PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 100.0f);
        layer.options = 0x1;
        layer.burstCount = 1;
        layer.curves["Size"] = Curve::Constant(4.0f);
        layer.curves["Opacity"] = Curve::Constant(0.8f);
        layer.curves["MeshSpin"] = Curve::Constant(3.0f);
        layer.curves["SizeOverLife"] = test.sizeOverLife;
        layer.curves["OpacityOverLife"] = test.opacityOverLife;
        layer.color = test.color;
        auto instance = Instance(OneLayerEffect(layer));
        const bool animated = test.color.keys.size() > 1;
        float meshAngle = 0.0f;
        for (const float time : {0.0f, 0.5f, 1.5f}) {
            SCOPED_TRACE(time);
            instance->Update(time, 0.5f, 0.0f, 0.0f, 0.0f, true);
            const CGlintParticle& particle = *Particles(*instance)[0];
            const float fraction = animated ? time / 2.0f : 0.0f;
            const float size = animated ? 1.0f + 2.0f * fraction : 2.0f;
            const float opacity = animated ? 1.0f - fraction : 0.5f;
            EXPECT_NEAR(particle.size, particle.scale * 4.0f * size, 1e-5f);
            EXPECT_NEAR(particle.opacity, 0.8f * opacity, 1e-6f);
            EXPECT_NEAR(particle.color[0], 1.0f - fraction, 1e-6f);
            EXPECT_NEAR(particle.color[2], fraction, 1e-6f);
            EXPECT_NEAR(particle.color[3], 1.0f - 0.5f * fraction, 1e-6f);
            instance->Move(time, 0.5f);
            meshAngle += particle.meshSpin * 0.5f;
            EXPECT_FLOAT_EQ(particle.meshSpin, 3.0f);
            EXPECT_FLOAT_EQ(particle.meshAngle, meshAngle);
        }
    }
}

} // namespace
