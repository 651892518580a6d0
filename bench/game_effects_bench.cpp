// The level's particle-effects manager against the runtime emitters it drives: per frame, Update
// and Render of 200 auto-drawn effects plus 100 PlayEffect draws of one preloaded effect, versus
// moving, stepping and drawing the same runtime emitters directly (the floor). The difference is
// the manager's share: its map walk, anchors, matrices, drawn flags and blend resets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFileManager.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

namespace {

constexpr int kEffects = 200;
constexpr int kPlays = 100;
constexpr float kStep = 0.02f;
constexpr const char* kFile = "particles/game_effects.pfx";

// Two emitters of about 20 live particles each: the steady state of a smoke or sparkle effect.
PfxGen::Effect BenchEffect()
{
    PfxGen::Effect effect;
    for (const char* name : {"WorkDust", "BookLight"}) {
        PfxGen::Emitter emitter;
        emitter.name = name;
        PfxGen::Layer layer = PfxGen::MakePlainLayer(20.0f, 50.0f);
        layer.curves["Velocity"] = PfxGen::Curve::Constant(20.0f);
        emitter.curves["EmissionSpread"] = PfxGen::Curve::Constant(6.28f);
        emitter.layers.push_back(layer);
        effect.emitters.push_back(emitter);
    }
    return effect;
}

// A recording renderer (recording off), a particle system and the effect file loaded by name.
class CBenchScene {
public:
    CBenchScene() : m_particles(m_graphics)
    {
        GlintParticles::GetGlintRandom().Seed(11);
        m_folder = std::filesystem::temp_directory_path() / ("ostrel_game_effects_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder / "particles");
        const std::vector<uint8_t> bytes = PfxGen::WriteEffect(BenchEffect());
        std::ofstream(m_folder / kFile, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Ostrel::CFileSystem& fileSystem = Ostrel::CFileSystem::GetInstance();
        fileSystem.SetFolderMode(true);
        fileSystem.SetRootFolder(m_folder.string().c_str());
        m_graphics.SetRecording(false);
        Ostrel::CDisplayMode& mode = m_graphics.EditDisplayMode();
        mode.gameWidth = mode.displayWidth = 1024;
        mode.gameHeight = mode.displayHeight = 768;
        m_particles.Init();
        m_placeFiles = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(m_graphics);
        m_placeFiles->SetParticleFiles(m_particles.GetManager());
        m_files.emplace(*m_particles.GetManager());
        m_file = m_files->LoadGlintFile(kFile, true);
    }
    ~CBenchScene()
    {
        m_file = nullptr;
        m_files.reset();
        m_placeFiles = nullptr;
        m_graphics.SetFileManagers(nullptr, nullptr, nullptr);
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }

    Ostrel::Graphics::CRecordingGraphics& Graphics() { return m_graphics; }
    Ostrel::Particles::CGlintFile& File() { return *m_file; }

private:
    std::filesystem::path m_folder;
    Ostrel::Graphics::CRecordingGraphics m_graphics;
    Ostrel::Particles::CParticleSystem m_particles;
    Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> m_placeFiles;
    std::optional<Ostrel::Particles::CGlintFileLocalManager> m_files;
    Ostrel::ref_ptr<Ostrel::Particles::CGlintFile> m_file;
};

int PointX(int index)
{
    return 40 + (index % 20) * 48;
}

int PointY(int index)
{
    return 40 + (index / 20) * 64;
}

void BM_ManagerFrame(benchmark::State& state)
{
    CBenchScene scene;
    CKXLevel level(nullptr, nullptr);
    level.SetCamera(16, 8);
    CKXGameGlintManager manager(&level, &scene.Graphics());
    for (int index = 0; index < kEffects; ++index) {
        CGameObjectTarget anchor;
        anchor.SetPoint(PointX(index), PointY(index));
        manager.CreateEffect(kFile, nullptr, anchor, true, 0.0f);
    }
    manager.PreloadEffect(kFile, "WorkDust");
    // Into the steady state before measuring.
    for (int frame = 0; frame < 100; ++frame) {
        manager.Update(kStep);
    }
    for (auto _ : state) {
        manager.ClearDrawnFlags();
        manager.Update(kStep);
        manager.Render(0.0f, 0.0f);
        for (int play = 0; play < kPlays; ++play) {
            manager.PlayEffect(kFile, "WorkDust", true, static_cast<float>(PointX(play)), static_cast<float>(PointY(play)));
        }
    }
    state.SetItemsProcessed(state.iterations() * (kEffects + kPlays));
}
BENCHMARK(BM_ManagerFrame)->Unit(benchmark::kMicrosecond);

// The same emitters driven by hand: position, move, step, transform and draw.
void BM_RuntimeEmittersFrame(benchmark::State& state)
{
    CBenchScene scene;
    std::vector<Ostrel::ref_ptr<Ostrel::Particles::CGlintParticleEmitter>> handles;
    for (int index = 0; index < kEffects; ++index) {
        handles.push_back(scene.File().CreateEmitter("WorkDust", 0.0f));
        handles.back()->SetPosition(static_cast<float>(PointX(index)), static_cast<float>(PointY(index)), 0.0f);
    }
    Ostrel::ref_ptr<Ostrel::Particles::CGlintParticleEmitter> shared = scene.File().CreateEmitter("WorkDust", 0.0f);
    handles.push_back(shared);
    float time = 0.0f;
    const auto step = [&] {
        for (const auto& handle : handles) {
            handle->Advance(time, kStep);
        }
        time += kStep;
    };
    for (int frame = 0; frame < 100; ++frame) {
        step();
    }
    float rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    for (auto _ : state) {
        step();
        for (int index = 0; index < kEffects; ++index) {
            rows[0][3] = -16.0f;
            rows[1][3] = 66.0f - 8.0f;
            handles[static_cast<size_t>(index)]->GetEmitter()->SetTransform(rows);
            handles[static_cast<size_t>(index)]->GetEmitter()->Render();
        }
        for (int play = 0; play < kPlays; ++play) {
            rows[0][3] = static_cast<float>(PointX(play)) - 16.0f;
            rows[1][3] = static_cast<float>(PointY(play)) + 66.0f - 8.0f;
            shared->GetEmitter()->SetTransform(rows);
            shared->GetEmitter()->Render();
        }
    }
    state.SetItemsProcessed(state.iterations() * (kEffects + kPlays));
}
BENCHMARK(BM_RuntimeEmittersFrame)->Unit(benchmark::kMicrosecond);

} // namespace
