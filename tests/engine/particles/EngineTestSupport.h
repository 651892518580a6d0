#pragma once

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PfxTestSupport.h"
#include "engine/foundation/File.h"
#include "engine/graphics/RecordingGraphics.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "engine/particles/ParticleFiles.h"

namespace PfxTest {

// A particle system on the recording back end, with a data folder of its own.
class CEngineParticlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlintParticles::GetGlintRandom().Seed(77);
        m_folder = m_scratch.Path();
        m_root.emplace(m_folder);
        ASSERT_TRUE(m_root->IsSet());
        m_graphics = std::make_unique<Ostrel::Graphics::CRecordingGraphics>();
        m_system = std::make_unique<Ostrel::Particles::CParticleSystem>(*m_graphics);
        m_system->Init();
    }

    void TearDown() override
    {
        m_system.reset();
        m_graphics.reset();
        m_root.reset();
    }

    void WriteEffectFile(const std::string& name, const PfxGen::Effect& effect)
    {
        const std::filesystem::path path = m_folder / name;
        std::filesystem::create_directories(path.parent_path());
        const std::vector<uint8_t> bytes = PfxGen::WriteEffect(effect);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A file loaded straight from memory, outside the manager.
    Ostrel::ref_ptr<Ostrel::Particles::CGlintFile> LoadInMemory(const PfxGen::Effect& effect)
    {
        const std::vector<uint8_t> bytes = PfxGen::WriteEffect(effect);
        OstrelFuzz::CPfxMemoryIO source(bytes.data(), bytes.size());
        Ostrel::ref_ptr<Ostrel::Particles::CGlintFile> file = m_system->LoadRuntimeFile(source, "fx/test.pfx");
        file->GetRuntimeFile()->CreateTextures();
        return file;
    }

    // The vertices of every recorded draw, in order.
    std::vector<Ostrel::Graphics::SSpriteVertex> DrawnVertices() const
    {
        std::vector<Ostrel::Graphics::SSpriteVertex> vertices;
        for (const auto& draw : m_graphics->GetDraws()) {
            const size_t count = draw.vertexBytes.size() / sizeof(Ostrel::Graphics::SSpriteVertex);
            const size_t first = vertices.size();
            vertices.resize(first + count);
            std::memcpy(vertices.data() + first, draw.vertexBytes.data(), count * sizeof(Ostrel::Graphics::SSpriteVertex));
        }
        return vertices;
    }

    bool HasCall(const std::string& prefix) const
    {
        for (const std::string& call : m_graphics->GetCalls()) {
            if (call.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    OstrelTest::CScratchFolder m_scratch;
    std::filesystem::path m_folder;
    std::optional<OstrelTest::CFileSystemRoot> m_root;
    std::unique_ptr<Ostrel::Graphics::CRecordingGraphics> m_graphics;
    std::unique_ptr<Ostrel::Particles::CParticleSystem> m_system;
};

} // namespace PfxTest
