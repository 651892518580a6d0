#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/GlintException.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/ParticleFiles.h"
#include "fuzz/file_system_root.h"
#include "fuzz/pfx_entry.h"

// The particle engine's file path: the bytes opened by name through the file system, read by the
// library's own loader and by the file manager, on the engine's drawing device over a recording
// renderer; every emitter then runs and draws. Shared by the libFuzzer target and the test that
// replays its corpus.
namespace OstrelFuzz {

inline void RunLibraryPath(Ostrel::Particles::CParticleSystem& system, const char* name)
{
    try {
        std::unique_ptr<GlintParticles::IGlintFile> file = system.GetLibrary()->LoadGlintFile(name);
        file->CreateTextures();
        for (int i = 0; i < file->GetNumEmitters(); ++i) {
            std::unique_ptr<GlintParticles::IGlintParticleEmitter> instance =
                file->CreateEmitter(file->GetEmitter(i)->GetName());
            RunEmitter(*instance);
        }
        file->DestroyTextures();
    } catch (const GlintParticles::CGlintException&) {
    }
}

inline void RunManagerPath(Ostrel::Particles::CParticleSystem& system, const char* name)
{
    try {
        Ostrel::Particles::CGlintFileLocalManager local(*system.GetManager());
        Ostrel::ref_ptr<Ostrel::Particles::CGlintFile> file = local.LoadGlintFile(name, true);
        GlintParticles::IGlintFile& runtime = *file->GetRuntimeFile();
        for (int i = 0; i < runtime.GetNumEmitters(); ++i) {
            Ostrel::ref_ptr<Ostrel::Particles::CGlintParticleEmitter> handle =
                file->CreateEmitter(runtime.GetEmitter(i)->GetName(), 0.5f);
            float time = 0.0f;
            for (int frame = 0; frame < PFX_FUZZ_FRAMES; ++frame) {
                handle->SetPosition(static_cast<float>(frame), 2.0f, 0.0f);
                handle->Advance(time, PFX_FUZZ_FRAME_TIME);
                time += PFX_FUZZ_FRAME_TIME;
            }
            file->RenderEmitter(*handle);
            handle->SetRemove(true);
        }
        file->PurgeEmitters();
    } catch (const GlintParticles::CGlintException&) {
    } catch (const Ostrel::CException&) {
    }
}

inline int RunPfxPathEntry(const uint8_t* data, size_t size)
{
    const CMemoryPath bytes(data, size);
    const CFuzzFileSystemRoot root(bytes);
    if (!root.IsReady()) {
        return 0;
    }
    const char* name = root.GetName().c_str();
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.SetRecording(false);
    Ostrel::Particles::CParticleSystem system(graphics);
    system.Init();
    RunLibraryPath(system, name);
    RunManagerPath(system, name);
    system.Shutdown();
    return 0;
}

} // namespace OstrelFuzz
