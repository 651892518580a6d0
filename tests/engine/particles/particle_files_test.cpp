#include <functional>

#include "EngineTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Particles::CGlintFileLocalManager;
using PfxTest::OneLayerEffect;

std::string ExceptionOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Ostrel::CException& error) {
        return error.GetMessage().c_str();
    }
    return std::string();
}

class ParticleFilesTest : public PfxTest::CEngineParticlesTest {
protected:
    void SetUp() override
    {
        PfxTest::CEngineParticlesTest::SetUp();
        WriteEffectFile("particles/collect_1.pfx", OneLayerEffect(PfxGen::MakePlainLayer(10.0f, 1000.0f)));
    }
};

TEST_F(ParticleFilesTest, FilesAreSharedByNormalisedName)
{
    Ostrel::Particles::CGlintFileManager& manager = *m_system->GetManager();
    auto first = std::make_unique<CGlintFileLocalManager>(manager);
    auto second = std::make_unique<CGlintFileLocalManager>(manager);
    ref_ptr<Ostrel::Particles::CGlintFile> a = first->LoadGlintFile("particles/collect_1.pfx", true);
    ref_ptr<Ostrel::Particles::CGlintFile> b = second->LoadGlintFile("Particles\\COLLECT_1.pfx", true);
    EXPECT_EQ(a.get(), b.get());
    EXPECT_EQ(manager.GetUseCount("particles/collect_1.pfx"), 2);
    EXPECT_EQ(a->GetName(), "particles/collect_1.pfx");
    EXPECT_EQ(a->GetPath(), "particles/collect_1.pfx");
    EXPECT_EQ(first->GetGlintFile("particles/collect_1.pfx").get(), a.get());
    EXPECT_EQ(manager.GetGlintFile("PARTICLES/collect_1.pfx").get(), a.get());
    first.reset();
    EXPECT_EQ(manager.GetCount(), 1);
    second.reset();
    EXPECT_EQ(manager.GetCount(), 0);
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(ExceptionOf([&] { manager.GetGlintFile("particles/collect_1.pfx"); }),
              "Couln't find particle file 'particles/collect_1.pfx'");
}

TEST_F(ParticleFilesTest, MissingAndBrokenFilesRegisterNothing)
{
    Ostrel::Particles::CGlintFileManager& manager = *m_system->GetManager();
    CGlintFileLocalManager local(manager);
    EXPECT_EQ(ExceptionOf([&] { local.LoadGlintFile("particles/none.pfx", true); }),
              "File::Open() : FAILED : Can't open the file 'particles/none.pfx'");
    PfxGen::Effect broken;
    broken.version = 1;
    WriteEffectFile("particles/old.pfx", broken);
    try {
        local.LoadGlintFile("particles/old.pfx", true);
        FAIL();
    } catch (const GlintParticles::CGlintException& error) {
        EXPECT_STREQ(error.GetMessage(), "You have old file version.");
    }
    EXPECT_EQ(manager.GetCount(), 0);
    EXPECT_TRUE(local.GetUses().empty());
}

TEST_F(ParticleFilesTest, HandlesAreDrivenPurgedAndDropped)
{
    CGlintFileLocalManager local(*m_system->GetManager());
    ref_ptr<Ostrel::Particles::CGlintFile> file = local.LoadGlintFile("particles/collect_1.pfx", true);
    ref_ptr<Ostrel::Particles::CGlintParticleEmitter> kept = file->CreateEmitter("emit_1", 0.5f);
    ref_ptr<Ostrel::Particles::CGlintParticleEmitter> dropped = file->CreateEmitter("emit_1", 0.5f);
    EXPECT_FLOAT_EQ(kept->GetValue(), 0.5f);
    kept->SetPosition(10.0f, 20.0f, 0.0f);
    kept->Advance(0.5f, 0.5f);
    EXPECT_TRUE(kept->HasParticles());
    EXPECT_EQ(kept->GetEmitter()->GetNumParticles(), 5);
    kept->SetEmitting(false);
    kept->Advance(1.0f, 0.5f);
    EXPECT_EQ(kept->GetEmitter()->GetNumParticles(), 5);

    dropped->SetRemove(true);
    file->PurgeEmitters();
    ASSERT_EQ(file->GetEmitters().size(), 1u);
    EXPECT_EQ(file->GetEmitters()[0].get(), kept.get());
    // A purged handle is not drawn through the file.
    dropped->Advance(0.5f, 0.5f);
    EXPECT_EQ(file->RenderEmitter(*dropped), 0);
}

TEST_F(ParticleFilesTest, HandlesOutlivingTheirFileDoNothing)
{
    ref_ptr<Ostrel::Particles::CGlintParticleEmitter> listed;
    ref_ptr<Ostrel::Particles::CGlintParticleEmitter> purged;
    {
        CGlintFileLocalManager local(*m_system->GetManager());
        ref_ptr<Ostrel::Particles::CGlintFile> file = local.LoadGlintFile("particles/collect_1.pfx", true);
        listed = file->CreateEmitter("emit_1", 0.0f);
        purged = file->CreateEmitter("emit_1", 0.0f);
        listed->Advance(0.5f, 0.5f);
        purged->Advance(0.5f, 0.5f);
        purged->SetRemove(true);
        file->PurgeEmitters();
    }
    EXPECT_EQ(m_system->GetManager()->GetCount(), 0);
    for (const auto& handle : {listed, purged}) {
        EXPECT_EQ(handle->GetEmitter(), nullptr);
        EXPECT_EQ(handle->GetFile(), nullptr);
        handle->Advance(1.0f, 0.5f);
        EXPECT_FALSE(handle->HasParticles());
    }
}

TEST_F(ParticleFilesTest, CreationDelegateShiftsBirths)
{
    class CShift : public Ostrel::Particles::IGlintParticleEmitterCreationDelegate {
    public:
        void OnCreateParticle(float record[7]) override
        {
            record[1] += 1000.0f;
            ++births;
        }
        int births = 0;
    } shift;
    CGlintFileLocalManager local(*m_system->GetManager());
    ref_ptr<Ostrel::Particles::CGlintFile> file = local.LoadGlintFile("particles/collect_1.pfx", true);
    ref_ptr<Ostrel::Particles::CGlintParticleEmitter> handle = file->CreateEmitter("emit_1", 0.0f);
    Ostrel::Particles::SetCreationDelegate(*handle->GetEmitter(), &shift);
    handle->Advance(0.2f, 0.2f);
    EXPECT_EQ(shift.births, 2);
    auto* instance = static_cast<GlintParticles::CGlintParticleEmitter*>(handle->GetEmitter());
    EXPECT_FLOAT_EQ(instance->GetLayers()[0].GetHead()->position[1], 1000.0f);
    Ostrel::Particles::SetCreationDelegate(*handle->GetEmitter(), nullptr);
    handle->Advance(0.4f, 0.2f);
    EXPECT_EQ(shift.births, 2);
}

TEST_F(ParticleFilesTest, ShutdownReleasesTexturesBeforeTheRenderer)
{
    PfxGen::Layer layer = PfxGen::MakePlainLayer(10.0f, 1000.0f);
    layer.textureId = 3;
    PfxGen::Effect effect = OneLayerEffect(layer);
    effect.textures.push_back(PfxGen::MakeSolidTexture(3, {0xFFFFFFFFu}, 8.0f));
    WriteEffectFile("particles/textured.pfx", effect);
    auto local = std::make_unique<CGlintFileLocalManager>(*m_system->GetManager());
    local->LoadGlintFile("particles/textured.pfx", true);
    // A file loaded outside the manager, still held when the system shuts down.
    ref_ptr<Ostrel::Particles::CGlintFile> outside = LoadInMemory(effect);
    ref_ptr<Ostrel::Particles::CGlintParticleEmitter> handle = outside->CreateEmitter("emit_1", 0.0f);
    EXPECT_EQ(m_system->GetManager()->GetTextureList().GetTextures().size(), 2u);
    m_system->Shutdown();
    EXPECT_EQ(m_system->GetManager(), nullptr);
    local.reset();
    outside = nullptr;
    EXPECT_EQ(handle->GetEmitter(), nullptr);
}

} // namespace
