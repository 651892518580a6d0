#include <cmath>
#include <limits>
#include <map>

#include "PfxTestSupport.h"
#include "engine/particles/GlintFile.h"
#include "engine/reflection/Noise.h"
#include "engine/reflection/NoiseRandom.h"

namespace {

using PfxGen::Curve;
using PfxTest::OneLayerEffect;

class EmitterTest : public PfxTest::CRuntimeTest {};

TEST_F(EmitterTest, RateCarriesTheFraction)
{
    auto emitter = Instance(OneLayerEffect(PfxGen::MakePlainLayer(10.0f, 1000.0f)));
    std::vector<int> emitted;
    int before = 0;
    for (int step = 1; step <= 4; ++step) {
        emitter->Update(0.25f * static_cast<float>(step), 0.25f, 0, 0, 0, true);
        emitted.push_back(emitter->GetNumParticles() - before);
        before = emitter->GetNumParticles();
    }
    EXPECT_EQ(emitted, (std::vector<int>{2, 3, 2, 3}));
}

TEST_F(EmitterTest, BurstEmitsOnceUntilKilled)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
    layer.options = 0x1;
    layer.burstCount = 5;
    auto emitter = Instance(OneLayerEffect(layer));
    emitter->Update(0.0f, 0.1f, 0, 0, 0, true);
    EXPECT_EQ(emitter->GetNumParticles(), 5);
    emitter->Update(0.1f, 0.1f, 0, 0, 0, true);
    EXPECT_EQ(emitter->GetNumParticles(), 5);
    emitter->KillParticles();
    EXPECT_EQ(emitter->GetNumParticles(), 0);
    EXPECT_FALSE(emitter->HasParticles());
    emitter->Update(0.2f, 0.1f, 0, 0, 0, true);
    EXPECT_EQ(emitter->GetNumParticles(), 5);
}

// Rates from a damaged file: a NaN variation counts as none, a rate that is not finite emits
// nothing and leaves the layer working, and a huge one stops at what one Update may emit.
TEST_F(EmitterTest, RatesFromDamagedFilesStayBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const int64_t cap = GlintParticles::CGlintParticleEmitter::kMaxEmittedPerUpdate;
    struct SCase {
        const char* name;
        float rate;
        float variation;
        int64_t first;
    };
    const SCase cases[] = {
        {"NaN variation", 10.0f, nan, 10},
        {"infinite variation", 10.0f, infinity, 10},
        {"NaN rate", nan, 0.0f, 0},
        {"infinite rate", infinity, 0.0f, 0},
        {"rate beyond 2^63", 1e20f, 0.0f, cap},
        {"negative infinite rate", -infinity, 0.0f, 0},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        PfxGen::Layer layer = PfxGen::MakePlainLayer(test.rate, 1000.0f);
        layer.curves["RateVariation"] = Curve::Constant(test.variation);
        auto emitter = Instance(OneLayerEffect(layer));
        emitter->Update(1.0f, 1.0f, 0, 0, 0, true);
        EXPECT_EQ(emitter->GetNumParticles(), test.first);
        emitter->Update(1.0f, 1.0f, 0, 0, 0, true);
        EXPECT_EQ(emitter->GetNumParticles(), 2 * test.first);
    }
}

// The largest burst at the largest point count asks for 10^8 particles in one Update.
TEST_F(EmitterTest, OneUpdateEmitsAtMostItsCap)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
    layer.options = 0x1;
    layer.burstCount = GlintParticles::CGlintParticleEmitter::kMaxBurstCount;
    PfxGen::Effect effect = OneLayerEffect(layer);
    effect.emitters[0].shape = 2;
    effect.emitters[0].evenPoints = true;
    effect.emitters[0].pointCount = GlintParticles::CGlintParticleEmitter::kMaxPointCount;
    auto emitter = Instance(effect);
    emitter->Update(0.0f, 0.1f, 0, 0, 0, true);
    EXPECT_EQ(emitter->GetNumParticles(), GlintParticles::CGlintParticleEmitter::kMaxEmittedPerUpdate);
}

TEST_F(EmitterTest, ParticlesAgeAndDieAtTheirLife)
{
    // Life 5 ticks = 0.1 s.
    auto emitter = Instance(OneLayerEffect(PfxGen::MakePlainLayer(10.0f, 5.0f)));
    emitter->Update(0.1f, 0.1f, 0, 0, 0, true);
    EXPECT_EQ(emitter->GetNumParticles(), 1);
    emitter->Update(0.15f, 0.05f, 0, 0, 0, false);
    EXPECT_TRUE(emitter->GetLayers()[0].GetHead()->alive);
    emitter->Update(0.2f, 0.05f, 0, 0, 0, false);
    ASSERT_EQ(emitter->GetNumParticles(), 1);
    EXPECT_FALSE(emitter->GetLayers()[0].GetHead()->alive);
    emitter->Update(0.25f, 0.05f, 0, 0, 0, false);
    EXPECT_EQ(emitter->GetNumParticles(), 0);
}

TEST_F(EmitterTest, ParticlesMoveAlongTheirDirection)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(10.0f, 1000.0f);
    layer.curves["Velocity"] = Curve::Constant(100.0f);
    PfxGen::Effect effect = OneLayerEffect(layer);
    // Straight down, y growing downwards.
    effect.emitters[0].curves["EmissionAngle"] = Curve::Constant(1.5707964f);
    auto emitter = Instance(effect);
    emitter->Update(0.1f, 0.1f, 10, 20, 0, true);
    emitter->Move(0.2f, 0.5f);
    const GlintParticles::CGlintParticle* particle = emitter->GetLayers()[0].GetHead();
    ASSERT_NE(particle, nullptr);
    EXPECT_NEAR(particle->position[0], 10.0f, 1e-3f);
    EXPECT_NEAR(particle->position[1], 70.0f, 1e-3f);
}

TEST_F(EmitterTest, SeededRunsAreIdentical)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(30.0f, 40.0f);
    layer.curves["Velocity"] = Curve::Constant(50.0f);
    layer.curves["VelocityVariation"] = Curve::Constant(0.5f);
    layer.curves["Noise"] = Curve::Constant(40.0f);
    layer.curves["Weight"] = Curve::Constant(0.2f);
    PfxGen::Effect effect = OneLayerEffect(layer);
    effect.emitters[0].curves["EmissionSpread"] = Curve::Constant(6.0f);
    // The noise tables are built from the runtime generator on first use: build them before the runs.
    Ostrel::GradientNoiseIntegral(0.0f, 1.0f);
    auto run = [&] {
        GlintParticles::GetGlintRandom().Seed(99);
        Ostrel::GetRuntimeRandom().Seed(5);
        auto emitter = Instance(effect);
        std::vector<float> positions;
        for (int frame = 1; frame <= 30; ++frame) {
            const float time = static_cast<float>(frame) / 30.0f;
            emitter->Move(time, 1.0f / 30.0f);
            emitter->Update(time, 1.0f / 30.0f, 0, 0, 0, true);
        }
        for (auto* p = emitter->GetLayers()[0].GetHead(); p != nullptr; p = p->next) {
            positions.push_back(p->position[0]);
            positions.push_back(p->position[1]);
        }
        return positions;
    };
    const std::vector<float> first = run();
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, run());
}

TEST(GlintCurve, EvaluatesKeysAndSmoothing)
{
    auto load = [](const PfxGen::Curve& curve) {
        PfxGen::Layer layer = PfxGen::MakePlainLayer(10.0f, 50.0f);
        layer.curves["Spin"] = curve;
        return PfxGen::WriteEffect(OneLayerEffect(layer));
    };
    OstrelFuzz::CPfxNullDevice device;
    GlintParticles::CGlintParticleLibrary library;
    library.Init(&device);
    struct SCase {
        PfxGen::Curve curve;
        float t;
        float expected;
    };
    const PfxGen::Curve ramp{{{0.0f, 0.0f}, {1.0f, 1.0f}}, false};
    const PfxGen::Curve smooth{{{0.0f, 0.0f}, {1.0f, 1.0f}}, true};
    const PfxGen::Curve steps{{{1.0f, 2.0f}, {2.0f, 4.0f}, {4.0f, 0.0f}}, false};
    const SCase cases[] = {
        {PfxGen::Curve::Constant(3.0f), -5.0f, 3.0f}, {PfxGen::Curve::Constant(3.0f), 99.0f, 3.0f},
        {ramp, 0.25f, 0.25f},  {smooth, 0.5f, 0.5f},  {smooth, 0.25f, 0.15625f},
        {steps, 0.0f, 2.0f},   {steps, 1.5f, 3.0f},   {steps, 3.0f, 2.0f},  {steps, 9.0f, 0.0f},
    };
    for (const SCase& test : cases) {
        auto file = PfxTest::LoadBytes(library, load(test.curve));
        auto* emitter = static_cast<GlintParticles::CGlintParticleEmitter*>(file->GetEmitter(0));
        EXPECT_FLOAT_EQ(emitter->GetDesc().layers[0]->curves[GlintParticles::Spin].Evaluate(test.t), test.expected)
            << test.t;
    }
}

TEST(GlintCurve, ColourRepeatWrapsTime)
{
    OstrelFuzz::CPfxNullDevice device;
    GlintParticles::CGlintParticleLibrary library;
    library.Init(&device);
    PfxGen::Layer layer = PfxGen::MakePlainLayer(10.0f, 50.0f);
    layer.color.keys = {PfxGen::ColorKey{0.0f, 0.0f, 0.0f, 0.0f, 0.0f}, PfxGen::ColorKey{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}};
    layer.color.repeatCount = 3;
    auto file = PfxTest::LoadBytes(library, PfxGen::WriteEffect(OneLayerEffect(layer)));
    auto* emitter = static_cast<GlintParticles::CGlintParticleEmitter*>(file->GetEmitter(0));
    const GlintParticles::SColor color = emitter->GetDesc().layers[0]->color.Evaluate(0.5f);
    EXPECT_FLOAT_EQ(color.red, 0.5f);
    EXPECT_FLOAT_EQ(color.alpha, 0.5f);
}

TEST(GlintTexture, PingPongFramesAndPlayCount)
{
    OstrelFuzz::CPfxNullDevice device;
    GlintParticles::CGlintParticleLibrary library;
    library.Init(&device);
    PfxGen::Effect effect;
    PfxGen::Texture texture = PfxGen::MakeSolidTexture(1, {1, 2, 3, 4}, 4.0f);
    texture.frameRate = 10.0f;
    texture.pingPong = true;
    effect.textures.push_back(texture);
    texture.id = 2;
    texture.playCount = 1;
    effect.textures.push_back(texture);
    texture.id = 3;
    texture.playCount = 0;
    texture.pingPong = false;
    texture.reverse = true;
    effect.textures.push_back(texture);
    auto loaded = PfxTest::LoadBytes(library, PfxGen::WriteEffect(effect));
    auto* file = static_cast<GlintParticles::CGlintFile*>(loaded.get());
    std::vector<int> endless;
    std::vector<int> once;
    std::vector<int> reversed;
    for (int step = 0; step < 9; ++step) {
        // Half-way into each frame, clear of rounding at the frame boundaries.
        const float t = (static_cast<float>(step) + 0.5f) / 10.0f;
        endless.push_back(file->GetTexture(0).GetFrameIndex(t));
        once.push_back(file->GetTexture(1).GetFrameIndex(t));
        reversed.push_back(file->GetTexture(2).GetFrameIndex(t));
    }
    EXPECT_EQ(endless, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 1, 2}));
    EXPECT_EQ(once, (std::vector<int>{0, 1, 2, 3, 2, 1, 0, 0, 0}));
    EXPECT_EQ(reversed, (std::vector<int>{3, 2, 1, 0, 3, 2, 1, 0, 3}));
}

TEST_F(EmitterTest, NestedEmittersStartAtBirthAndDeath)
{
    PfxGen::Emitter trail;
    trail.name = "trail";
    trail.layers.push_back(PfxGen::MakePlainLayer(100.0f, 10.0f));
    PfxGen::Emitter pop = trail;
    pop.name = "pop";
    pop.start = 1;
    pop.layers[0].options = 0x1;
    pop.layers[0].burstCount = 3;
    PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 5.0f);
    layer.options = 0x1;
    layer.burstCount = 1;
    layer.nested = {trail, pop};
    auto emitter = Instance(OneLayerEffect(layer));

    emitter->Update(0.0f, 0.05f, 0, 0, 0, true);
    const GlintParticles::CGlintParticle* particle = emitter->GetLayers()[0].GetHead();
    ASSERT_NE(particle, nullptr);
    ASSERT_EQ(particle->nested.size(), 1u);
    EXPECT_EQ(emitter->GetNumParticles(), 1 + 5);

    // At 0.1 s the particle dies: the trail stops, the pop bursts.
    emitter->Update(0.1f, 0.05f, 0, 0, 0, true);
    ASSERT_EQ(particle->nested.size(), 2u);
    EXPECT_FALSE(particle->alive);
    EXPECT_FALSE(particle->nested[0].emitter->IsEmitting());
    EXPECT_EQ(particle->nested[1].emitter->GetNumParticles(), 3);
    EXPECT_EQ(emitter->Render(), 0 + particle->nested[0].emitter->GetNumParticles() + 3);

    // The dead particle waits while its nested emitters have particles, then goes.
    emitter->Update(0.15f, 0.05f, 0, 0, 0, true);
    EXPECT_TRUE(emitter->HasParticles());
    for (int step = 4; step < 12 && emitter->HasParticles(); ++step) {
        emitter->Update(0.05f * static_cast<float>(step), 0.05f, 0, 0, 0, true);
    }
    EXPECT_FALSE(emitter->HasParticles());
    EXPECT_EQ(emitter->GetNumParticles(), 0);
}

TEST_F(EmitterTest, ShapePickFollowsTheWeights)
{
    auto pickCounts = [&](std::vector<uint32_t> weights) {
        PfxGen::Effect effect;
        for (const auto& [name, sample] : PfxGen::MakeSampleEffects()) {
            if (name == "shapes.pfx") {
                effect = sample;
            }
        }
        effect.scene.nodes.push_back(PfxGen::Node{3, 1, {3, 3, 3}});
        std::vector<PfxGen::ShapeItem> items;
        for (size_t i = 0; i < weights.size(); ++i) {
            items.push_back(PfxGen::ShapeItem{static_cast<uint32_t>(i + 1), weights[i], 1.0f, false});
        }
        effect.emitters[0].name = "emit_1";
        effect.emitters[0].layers[0].shapes = items;
        effect.emitters[0].layers[0].curves["Rate"] = Curve::Constant(4000.0f);
        effect.emitters[0].layers[0].curves["Life"] = Curve::Constant(1000.0f);
        auto emitter = Instance(effect);
        emitter->Update(1.0f, 1.0f, 0, 0, 0, true);
        std::map<uint32_t, int> counts;
        for (auto* p = emitter->GetLayers()[0].GetHead(); p != nullptr; p = p->next) {
            ++counts[p->shapeNode->id];
            EXPECT_FLOAT_EQ(p->meshAxis[2], 1.0f);
        }
        return counts;
    };
    std::map<uint32_t, int> weighted = pickCounts({1, 1, 2});
    EXPECT_NEAR(weighted[3], 2000, 150);
    EXPECT_NEAR(weighted[1], 1000, 150);
    std::map<uint32_t, int> even = pickCounts({0, 0, 0});
    for (uint32_t node = 1; node <= 3; ++node) {
        EXPECT_NEAR(even[node], 1333, 150) << node;
    }

    auto plain = Instance(OneLayerEffect(PfxGen::MakePlainLayer(10.0f, 50.0f)));
    plain->Update(0.1f, 0.1f, 0, 0, 0, true);
    const GlintParticles::CGlintParticle* particle = plain->GetLayers()[0].GetHead();
    EXPECT_EQ(particle->shapeNode, nullptr);
    EXPECT_FLOAT_EQ(particle->meshScale, 1.0f);
    EXPECT_FLOAT_EQ(particle->meshAngle, 0.0f);
}

TEST_F(EmitterTest, CreationCallbackSeesEveryBirth)
{
    auto emitter = Instance(OneLayerEffect(PfxGen::MakePlainLayer(10.0f, 50.0f)));
    int births = 0;
    struct SContext {
        int* births;
    } context{&births};
    emitter->SetCreationCallback(
        [](float record[7], void* user) {
            ++*static_cast<SContext*>(user)->births;
            record[0] += 100.0f;
        },
        &context);
    emitter->Update(0.5f, 0.5f, 1, 2, 0, true);
    EXPECT_EQ(births, 5);
    EXPECT_FLOAT_EQ(emitter->GetLayers()[0].GetHead()->position[0], 101.0f);
    EXPECT_FLOAT_EQ(emitter->GetLayers()[0].GetHead()->offsetFromEmitter[0], 100.0f);
}

} // namespace
