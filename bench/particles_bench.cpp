// Particle simulation and drawing against the plain loops that bound them:
//   Move + Update on 10,000 live particles versus a struct-of-arrays loop doing the same arithmetic;
//   building and submitting 10,000 quads versus a memcpy of the same vertex bytes, for particles that
//   stand still between draws and for particles that move and turn between draws.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/GlintEmitter.h"
#include "engine/particles/ParticleFiles.h"
#include "fuzz/pfx_entry.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

namespace {

constexpr int kParticles = 10000;

PfxGen::Effect TenThousandParticles()
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(0.0f, 1000.0f);
    // Burst once and never age: the count stays at 10,000.
    layer.options = 0x1 | 0x2;
    layer.burstCount = kParticles;
    layer.curves["Velocity"] = PfxGen::Curve::Constant(40.0f);
    layer.curves["Weight"] = PfxGen::Curve::Constant(0.1f);
    layer.curves["Spin"] = PfxGen::Curve::Constant(1.0f);
    PfxGen::Effect effect;
    PfxGen::Emitter emitter;
    emitter.name = "bench";
    emitter.curves["EmissionSpread"] = PfxGen::Curve::Constant(6.28f);
    emitter.layers.push_back(layer);
    effect.emitters.push_back(emitter);
    return effect;
}

// The same particles fading, growing and changing colour over a life they never reach: every
// over-life step runs for each particle at each frame.
PfxGen::Effect TenThousandAnimatedParticles()
{
    PfxGen::Effect effect = TenThousandParticles();
    PfxGen::Layer& layer = effect.emitters[0].layers[0];
    layer.options = 0x1;
    layer.curves["Life"] = PfxGen::Curve::Constant(1.0e9f);
    layer.curves["SizeOverLife"] = PfxGen::Curve{{{0.0f, 1.0f}, {1.0f, 3.0f}}, false};
    layer.curves["OpacityOverLife"] = PfxGen::Curve{{{0.0f, 1.0f}, {1.0f, 0.0f}}, false};
    layer.color.keys = {PfxGen::ColorKey{0.0f, 1.0f, 0.5f, 0.0f, 1.0f}, PfxGen::ColorKey{1.0f, 0.2f, 0.2f, 0.2f, 0.0f}};
    return effect;
}

struct SRuntime {
    OstrelFuzz::CPfxNullDevice device;
    GlintParticles::CGlintParticleLibrary library;
    std::unique_ptr<GlintParticles::IGlintFile> file;
    std::unique_ptr<GlintParticles::IGlintParticleEmitter> emitter;

    explicit SRuntime(const PfxGen::Effect& effect = TenThousandParticles())
    {
        library.Init(&device);
        const std::vector<uint8_t> bytes = PfxGen::WriteEffect(effect);
        OstrelFuzz::CPfxMemoryIO source(bytes.data(), bytes.size());
        file = library.LoadGlintFile(source);
        emitter = file->CreateEmitter("bench");
        emitter->Update(0.0f, 0.02f, 0.0f, 0.0f, 0.0f, true);
    }
};

void BM_MoveUpdate(benchmark::State& state)
{
    SRuntime runtime;
    float time = 0.0f;
    for (auto _ : state) {
        time += 0.02f;
        runtime.emitter->Move(time, 0.02f);
        runtime.emitter->Update(time, 0.02f, 0.0f, 0.0f, 0.0f, true);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_MoveUpdate);

void BM_MoveUpdateAnimated(benchmark::State& state)
{
    SRuntime runtime(TenThousandAnimatedParticles());
    float time = 0.0f;
    for (auto _ : state) {
        time += 0.02f;
        runtime.emitter->Move(time, 0.02f);
        runtime.emitter->Update(time, 0.02f, 0.0f, 0.0f, 0.0f, true);
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_MoveUpdateAnimated);

// The same per-particle arithmetic as Move and Update, without curves, lists or nested emitters.
void BM_MoveUpdateStructOfArrays(benchmark::State& state)
{
    std::vector<float> x(kParticles), y(kParticles), dx(kParticles), dy(kParticles), speed(kParticles, 40.0f),
        rotation(kParticles), spin(kParticles, 1.0f), size(kParticles), opacity(kParticles), weight(kParticles, 0.1f);
    for (int i = 0; i < kParticles; ++i) {
        dx[i] = static_cast<float>(i % 7) * 0.1f;
        dy[i] = 1.0f - dx[i];
    }
    const float windX = 0.0f;
    const float windY = 0.0f;
    float time = 0.0f;
    for (auto _ : state) {
        time += 0.02f;
        const float dt = 0.02f;
        for (int i = 0; i < kParticles; ++i) {
            x[i] += dt * (dx[i] * speed[i] + windX);
            y[i] += dt * (dy[i] * speed[i] + windY);
            rotation[i] += spin[i] * dt;
        }
        for (int i = 0; i < kParticles; ++i) {
            size[i] = 1.0f * 1.0f;
            opacity[i] = 1.0f * 1.0f;
            dy[i] += weight[i] * 25.0f * (50.0f * dt);
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
        benchmark::DoNotOptimize(dy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_MoveUpdateStructOfArrays);

// Ten thousand live particles of one emitter, drawn into a renderer that records nothing.
struct SQuadBenchScene {
    SQuadBenchScene()
    {
        graphics.SetRecording(false);
        system.Init();
        file = system.LoadRuntimeFile(source, "bench.pfx");
        handle = file->CreateEmitter("bench", 0.0f);
        handle->Advance(0.0f, 0.02f);
    }

    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::Particles::CParticleSystem system{graphics};
    const std::vector<uint8_t> bytes = PfxGen::WriteEffect(TenThousandParticles());
    OstrelFuzz::CPfxMemoryIO source{bytes.data(), bytes.size()};
    Ostrel::ref_ptr<Ostrel::Particles::CGlintFile> file;
    Ostrel::ref_ptr<Ostrel::Particles::CGlintParticleEmitter> handle;
};

void BM_BuildAndSubmitQuads(benchmark::State& state)
{
    SQuadBenchScene scene;
    Ostrel::Particles::CGlintFile* file = scene.file.get();
    Ostrel::Particles::CGlintParticleEmitter* handle = scene.handle.get();
    for (auto _ : state) {
        benchmark::DoNotOptimize(file->RenderEmitter(*handle));
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    state.SetBytesProcessed(state.iterations() * kParticles * 96);
}
BENCHMARK(BM_BuildAndSubmitQuads);

// The per-frame figure of spinning particles: each draw follows a step that moves and turns every
// particle (the step itself is not timed).
void BM_BuildAndSubmitTurningQuads(benchmark::State& state)
{
    SQuadBenchScene scene;
    Ostrel::Particles::CGlintFile* file = scene.file.get();
    Ostrel::Particles::CGlintParticleEmitter* handle = scene.handle.get();
    float time = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        time += 0.02f;
        handle->Advance(time, 0.02f);
        state.ResumeTiming();
        benchmark::DoNotOptimize(file->RenderEmitter(*handle));
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    state.SetBytesProcessed(state.iterations() * kParticles * 96);
}
BENCHMARK(BM_BuildAndSubmitTurningQuads);

void BM_MemcpyQuadBytes(benchmark::State& state)
{
    std::vector<uint8_t> source(static_cast<size_t>(kParticles) * 96, 0x5A);
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kParticles);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(source.size()));
}
BENCHMARK(BM_MemcpyQuadBytes);

} // namespace
