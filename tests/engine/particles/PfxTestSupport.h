#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/foundation/Exception.h"
#include "engine/particles/GlintEmitter.h"
#include "engine/particles/GlintException.h"
#include "engine/particles/GlintLibrary.h"
#include "fuzz/pfx_entry.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

namespace PfxTest {

inline std::unique_ptr<GlintParticles::IGlintFile> LoadBytes(GlintParticles::CGlintParticleLibrary& library,
                                                             const std::vector<uint8_t>& bytes)
{
    OstrelFuzz::CPfxMemoryIO source(bytes.data(), bytes.size());
    return library.LoadGlintFile(source);
}

// The message of the exception loading raises: "CGlint: ..." or "CException: ...", "" when it loads.
inline std::string LoadError(const std::vector<uint8_t>& bytes)
{
    OstrelFuzz::CPfxNullDevice device;
    GlintParticles::CGlintParticleLibrary library;
    library.Init(&device);
    try {
        LoadBytes(library, bytes);
    } catch (const GlintParticles::CGlintException& error) {
        return std::string("CGlint: ") + error.GetMessage();
    } catch (const Ostrel::CException& error) {
        return std::string("CException: ") + error.GetMessage().c_str();
    }
    return std::string();
}

// An effect with one emitter of one plain layer.
inline PfxGen::Effect OneLayerEffect(const PfxGen::Layer& layer, const char* name = "emit_1")
{
    PfxGen::Effect effect;
    PfxGen::Emitter emitter;
    emitter.name = name;
    emitter.layers.push_back(layer);
    effect.emitters.push_back(emitter);
    return effect;
}

// A library on a null device with the runtime generator seeded.
class CRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlintParticles::GetGlintRandom().Seed(1234);
        m_library.Init(&m_device);
    }

    std::unique_ptr<GlintParticles::CGlintParticleEmitter> Instance(const PfxGen::Effect& effect,
                                                                    const char* name = "emit_1")
    {
        m_files.push_back(LoadBytes(m_library, PfxGen::WriteEffect(effect)));
        std::unique_ptr<GlintParticles::IGlintParticleEmitter> instance = m_files.back()->CreateEmitter(name);
        return std::unique_ptr<GlintParticles::CGlintParticleEmitter>(
            static_cast<GlintParticles::CGlintParticleEmitter*>(instance.release()));
    }

    OstrelFuzz::CPfxNullDevice m_device;
    GlintParticles::CGlintParticleLibrary m_library;
    std::vector<std::unique_ptr<GlintParticles::IGlintFile>> m_files;
};

} // namespace PfxTest
