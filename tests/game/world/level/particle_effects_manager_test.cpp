// The level's particle-effects manager over a recording back end and effect files written with
// the effect-file writer: finding files and emitters, handles, the three ways of drawing with the
// camera, render offset and scale rules, the idle rule and the preloaded list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/foundation/Exception.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/GlintException.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/place/PlaceFileManager.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

namespace {

namespace fs = std::filesystem;
using Ostrel::ref_ptr;

std::string EffectThrown(const std::function<void()>& call)
{
    try {
        call();
    } catch (const Ostrel::CException& exception) {
        return exception.GetMessage().c_str();
    } catch (const GlintParticles::CGlintException& exception) {
        return exception.GetMessage();
    }
    return "(none)";
}

// Emitters whose particles stay where they are born, so that a draw's quads sit around the point
// the emitter's position maps to.
PfxGen::Effect EffectOf(std::initializer_list<const char*> emitterNames)
{
    PfxGen::Effect effect;
    for (const char* name : emitterNames) {
        PfxGen::Emitter emitter;
        emitter.name = name;
        emitter.layers.push_back(PfxGen::MakePlainLayer(10.0f, 1000.0f));
        effect.emitters.push_back(emitter);
    }
    return effect;
}

class ParticleEffectsManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlintParticles::GetGlintRandom().Seed(5);
        m_root.emplace(m_folder.Path());
        Write("particles/game_effects.pfx", EffectOf({"WorkDust", "WorkDust_leaves", "BookLight"}));
        Write("particles/task_strike.pfx", EffectOf({"task_strike"}));
        m_graphics.SetRecording(false);
        m_system.Init();
        m_placeFiles = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(m_graphics);
        m_placeFiles->SetParticleFiles(m_system.GetManager());
        m_files.emplace(*m_system.GetManager());
        m_files->LoadGlintFile("particles/game_effects.pfx", true);
        m_files->LoadGlintFile("particles/task_strike.pfx", true);
        m_level.SetCamera(300, 200);
    }

    void TearDown() override
    {
        m_manager.reset();
        m_files.reset();
        m_placeFiles = nullptr;
        m_graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }

    void Write(const std::string& name, const PfxGen::Effect& effect)
    {
        const fs::path path = m_folder.Path() / name;
        fs::create_directories(path.parent_path());
        const std::vector<uint8_t> bytes = PfxGen::WriteEffect(effect);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    CKXGameGlintManager& Manager(CKXLevel* level)
    {
        m_manager = std::make_unique<CKXGameGlintManager>(level, &m_graphics);
        return *m_manager;
    }

    // An effect at a fixed point with particles born there.
    uint32_t LiveEffect(CKXGameGlintManager& manager, int x, int y, bool autoDraw = false)
    {
        CGameObjectTarget anchor;
        anchor.SetPoint(x, y);
        const uint32_t handle = manager.CreateEffect("particles/task_strike.pfx", nullptr, anchor, autoDraw, 0.0f);
        manager.Update(0.5f);
        return handle;
    }

    // The centre of the quads of the draws recorded since `first`.
    std::pair<float, float> DrawnCentre(size_t first)
    {
        double x = 0.0;
        double y = 0.0;
        size_t count = 0;
        const auto& draws = m_graphics.GetDraws();
        for (size_t index = first; index < draws.size(); ++index) {
            const auto* vertices = reinterpret_cast<const Ostrel::Graphics::SSpriteVertex*>(draws[index].vertexBytes.data());
            const size_t n = draws[index].vertexBytes.size() / sizeof(Ostrel::Graphics::SSpriteVertex);
            for (size_t v = 0; v < n; ++v) {
                x += vertices[v].x;
                y += vertices[v].y;
            }
            count += n;
        }
        EXPECT_GT(count, 0u);
        return {static_cast<float>(x / static_cast<double>(count)), static_cast<float>(y / static_cast<double>(count))};
    }

    // Draws through `draw` with the recorder on and returns the centre of what was drawn.
    std::pair<float, float> CentreOf(const std::function<void()>& draw)
    {
        m_graphics.SetRecording(true);
        const size_t first = m_graphics.GetDraws().size();
        draw();
        m_graphics.SetRecording(false);
        return DrawnCentre(first);
    }

    OstrelTest::CScratchFolder m_folder;
    std::optional<OstrelTest::CFileSystemRoot> m_root;
    Ostrel::Graphics::CRecordingGraphics m_graphics;
    Ostrel::Particles::CParticleSystem m_system{m_graphics};
    ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> m_placeFiles;
    std::optional<Ostrel::Particles::CGlintFileLocalManager> m_files;
    SRenderOffset m_offset;
    CKXLevel m_level{nullptr, nullptr, &m_offset};
    std::unique_ptr<CKXGameGlintManager> m_manager;
};

TEST_F(ParticleEffectsManagerTest, CreatingFindsLoadedFilesAndMakesNoEntryForAnUnknownFileOrEmitter)
{
    CKXGameGlintManager& manager = Manager(&m_level);
    EXPECT_EQ(EffectThrown([&] { manager.CreateEffect("particles/none.pfx", nullptr, {}, true, 0.0f); }),
              "Couln't find particle file 'particles/none.pfx'");
    EXPECT_EQ(EffectThrown([&] { manager.PreloadEffect("particles/game_effects.pfx", "NoSuchEmitter"); }),
              "Can't find Emitter 'NoSuchEmitter'");
    EXPECT_EQ(manager.GetEffectCount(), 0u);
    EXPECT_TRUE(manager.GetPreloaded().empty());

    // Any loaded file, by its normalised name; without a name the file's first emitter.
    const uint32_t first = manager.CreateEffect("Particles\\GAME_EFFECTS.pfx", nullptr, {}, true, 0.25f);
    const uint32_t named = manager.CreateEffect("particles/game_effects.pfx", "BookLight", {}, false, 0.0f);
    ASSERT_NE(manager.FindEffect(first), nullptr);
    EXPECT_EQ(manager.FindEffect(first)->emitterName, "WorkDust");
    EXPECT_FLOAT_EQ(manager.FindEffect(first)->emitter->GetValue(), 0.25f);
    EXPECT_EQ(manager.FindEffect(named)->emitterName, "BookLight");
    EXPECT_EQ(manager.GetEffectCount(), 2u);
}

TEST_F(ParticleEffectsManagerTest, HandlesComeFromACounterThatSkipsZeroAndHandlesInUse)
{
    CKXGameGlintManager& manager = Manager(&m_level);
    const uint32_t a = manager.CreateEffect("particles/task_strike.pfx", nullptr, {}, false, 0.0f);
    const uint32_t b = manager.CreateEffect("particles/task_strike.pfx", nullptr, {}, false, 0.0f);
    manager.RemoveEffect(a);
    const uint32_t c = manager.CreateEffect("particles/task_strike.pfx", nullptr, {}, false, 0.0f);
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(manager.GetEffectCount(), 2u);
    manager.RemoveEffect(12345);
    EXPECT_EQ(manager.GetEffectCount(), 2u);

    // Past the top the counter wraps over 0 and over the handles that live effects hold.
    EXPECT_EQ(CKXGameGlintManager::NextFreeHandle(0xFFFFFFFFu, [](uint32_t handle) { return handle <= 2; }), 3u);
    EXPECT_EQ(CKXGameGlintManager::NextFreeHandle(7u, [](uint32_t) { return false; }), 8u);
}

TEST_F(ParticleEffectsManagerTest, StartEffectAtPlacesByTheCameraTheRenderOffsetAndTheScale)
{
    struct SCase {
        const char* name;
        float offsetX, offsetY;
        bool cameraRelative;
        float scale;
        float x, y;
        float expectedX, expectedY;
    };
    // The anchor is (100, 50); the camera (300, 200).
    const SCase cases[] = {
        {"camera-relative", 0, 0, true, 1.0f, 350, 250, 50, 116},
        {"with the render offset", 3, -2, true, 1.0f, 350, 250, 53, 114},
        {"screen position", 3, -2, false, 1.0f, 350, 250, 350, 250},
        // Scaled about the anchor, moved by (-100, 16): the anchor lands on (100, 116).
        {"scaled, flag clear", 0, 0, false, 2.0f, 999, 999, 100, 116},
        {"scaled under the camera", 0, 0, true, 2.0f, 999, 999, -200, -84},
    };
    CKXGameGlintManager& manager = Manager(&m_level);
    const uint32_t handle = LiveEffect(manager, 100, 50);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_offset = {c.offsetX, c.offsetY};
        manager.FindEffect(handle)->scale = c.scale;
        manager.FindEffect(handle)->drawn = false;
        const auto [x, y] = CentreOf([&] { EXPECT_TRUE(manager.StartEffectAt(handle, c.cameraRelative, c.x, c.y)); });
        // The particles sit at the anchor: unscaled they are drawn at (x, y) moved by the anchor.
        const float anchorShift = c.scale == 1.0f ? 1.0f : 0.0f;
        EXPECT_NEAR(x, c.expectedX + anchorShift * 100.0f, 0.01f);
        EXPECT_NEAR(y, c.expectedY + anchorShift * 50.0f, 0.01f);
        EXPECT_TRUE(manager.FindEffect(handle)->drawn);
    }
    EXPECT_FALSE(manager.StartEffectAt(handle + 1, false, 0, 0));
}

TEST_F(ParticleEffectsManagerTest, DrawingPutsTheSpriteBlendFactorsBack)
{
    CKXGameGlintManager& manager = Manager(&m_level);
    const uint32_t handle = LiveEffect(manager, 0, 0, true);
    const auto lastBlend = [&] {
        m_graphics.ApplyRenderStates(true);
        std::string last;
        for (const std::string& call : m_graphics.GetCalls()) {
            if (call.rfind("SetBlendFactors(", 0) == 0) {
                last = call;
            }
        }
        return last.substr(0, std::string("SetBlendFactors(5, 6").size());
    };
    m_graphics.SetRecording(true);
    for (const std::function<void()>& draw : std::initializer_list<std::function<void()>>{
             [&] { manager.StartEffectAt(handle, true, 1, 1); },
             [&] { manager.ClearDrawnFlags(); manager.Render(0, 0); },
         }) {
        m_graphics.SetBlendFunc(2, 2);
        m_graphics.ApplyRenderStates(true);
        draw();
        EXPECT_EQ(lastBlend(), "SetBlendFactors(5, 6");
    }
}

TEST_F(ParticleEffectsManagerTest, RenderDrawsAutoDrawEffectsThatNobodyDrewThisFrame)
{
    CKXGameGlintManager& manager = Manager(&m_level);
    const uint32_t automatic = LiveEffect(manager, 10, 20, true);
    const uint32_t owned = LiveEffect(manager, 10, 20, false);
    manager.StartEffectAt(automatic, false, 5, 5);
    m_graphics.SetRecording(true);
    size_t before = m_graphics.GetDraws().size();
    manager.Render(0, 0);
    EXPECT_EQ(m_graphics.GetDraws().size(), before);

    // The next frame the owner does not draw it: the manager does, at the camera.
    manager.ClearDrawnFlags();
    const auto [x, y] = CentreOf([&] { manager.Render(0, 0); });
    EXPECT_NEAR(x, 10.0f - 300.0f, 0.01f);
    EXPECT_NEAR(y, 20.0f + 66.0f - 200.0f, 0.01f);
    EXPECT_TRUE(manager.FindEffect(automatic)->drawn);
    EXPECT_FALSE(manager.FindEffect(owned)->drawn);
}

TEST_F(ParticleEffectsManagerTest, WithoutALevelScaledAndUnscaledEffectsTakeTheSameShift)
{
    CKXGameGlintManager& manager = Manager(nullptr);
    const uint32_t handle = LiveEffect(manager, 100, 50, true);
    const auto unscaled = CentreOf([&] { manager.Render(7, -4); });
    EXPECT_NEAR(unscaled.first, 107.0f, 0.01f);
    EXPECT_NEAR(unscaled.second, 46.0f, 0.01f);
    manager.FindEffect(handle)->scale = 2.0f;
    manager.ClearDrawnFlags();
    const auto scaled = CentreOf([&] { manager.Render(7, -4); });
    EXPECT_NEAR(scaled.first, 107.0f, 0.01f);
    EXPECT_NEAR(scaled.second, 46.0f, 0.01f);
    // Without the scale-about-anchor flag the scale is not applied.
    manager.FindEffect(handle)->scaleAboutAnchor = false;
    manager.ClearDrawnFlags();
    EXPECT_NEAR(CentreOf([&] { manager.Render(0, 0); }).first, 100.0f, 0.01f);
}

TEST_F(ParticleEffectsManagerTest, PlayEffectDrawsTheFirstPreloadedMatch)
{
    CKXGameGlintManager& manager = Manager(&m_level);
    manager.PreloadEffect("particles/game_effects.pfx", "WorkDust");
    manager.PreloadEffect("particles/game_effects.pfx", "WorkDust_leaves");
    manager.PreloadEffect("particles/task_strike.pfx", nullptr);
    ASSERT_EQ(manager.GetPreloaded().size(), 3u);
    manager.Update(0.5f);
    const auto drawnFlags = [&] {
        std::string flags;
        for (const CKXGameGlintManager::CEffect* effect : manager.GetPreloaded()) {
            flags += effect->drawn ? '1' : '0';
        }
        manager.ClearDrawnFlags();
        return flags;
    };
    struct SCase {
        const char* file;
        const char* emitter;
        const char* drawn;
    };
    const SCase cases[] = {
        {"particles/game_effects.pfx", nullptr, "100"},
        {"particles/game_effects.pfx", "WorkDust_leaves", "010"},
        {"particles/task_strike.pfx", nullptr, "001"},
        {"particles/game_effects.pfx", "BookLight", "000"},
        {"PARTICLES/game_effects.pfx", nullptr, "000"},
        {nullptr, nullptr, "000"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.file != nullptr ? c.file : "(null)") + " " + (c.emitter != nullptr ? c.emitter : "(null)"));
        manager.PlayEffect(c.file, c.emitter, true, 0, 0);
        EXPECT_EQ(drawnFlags(), c.drawn);
    }
    // One preloaded effect serves any number of places in a frame.
    const auto [x, y] = CentreOf([&] {
        manager.PlayEffect("particles/task_strike.pfx", nullptr, false, 0, 0);
        manager.PlayEffect("particles/task_strike.pfx", nullptr, false, 100, 40);
    });
    EXPECT_NEAR(x, 50.0f, 0.01f);
    EXPECT_NEAR(y, 20.0f, 0.01f);
}

TEST_F(ParticleEffectsManagerTest, UpdateFollowsTheAnchorAndDeletesEffectsIdleForMoreThanOneSecond)
{
    CKXGameGlintManager& manager = Manager(&m_level);
    KXObjects::IGameObject* object = new KXObjects::IGameObject;
    const ref_ptr<KXObjects::IGameObject> keep(object);
    object->SetBounds({40, 60, 40, 60});
    const uint32_t following = manager.CreateEffect("particles/task_strike.pfx", nullptr, CGameObjectTarget(object, 0, 0),
                                                    false, 0.0f);
    manager.PreloadEffect("particles/game_effects.pfx", "WorkDust");
    manager.Update(0.25f);
    const CKXGameGlintManager::CEffect* effect = manager.FindEffect(following);
    EXPECT_FLOAT_EQ(effect->emitter->GetPosition()[0], 40.0f);
    EXPECT_FLOAT_EQ(effect->emitter->GetPosition()[1], 60.0f);
    EXPECT_FLOAT_EQ(effect->time, 0.25f);
    EXPECT_TRUE(effect->emitter->HasParticles());
    object->SetBounds({45, 61, 45, 61});
    manager.Update(0.25f);
    EXPECT_FLOAT_EQ(effect->emitter->GetPosition()[0], 45.0f);

    // Burnt out: no emission and no particle left.
    effect->emitter->SetEmitting(false);
    effect->emitter->GetEmitter()->KillParticles();
    for (int step = 0; step < 4; ++step) {
        manager.Update(0.25f);
    }
    // Exactly 1.0 s without a particle keeps it; the next step deletes it.
    ASSERT_NE(manager.FindEffect(following), nullptr);
    EXPECT_FLOAT_EQ(manager.FindEffect(following)->idleTime, 1.0f);
    manager.Update(0.25f);
    EXPECT_EQ(manager.FindEffect(following), nullptr);

    // A preloaded effect without particles stays for PlayEffect.
    CKXGameGlintManager::CEffect* preloaded = manager.GetPreloaded().front();
    preloaded->emitter->SetEmitting(false);
    preloaded->emitter->GetEmitter()->KillParticles();
    for (int step = 0; step < 10; ++step) {
        manager.Update(0.5f);
    }
    ASSERT_EQ(manager.GetEffectCount(), 1u);
    EXPECT_EQ(manager.FindEffect(manager.GetPreloaded().front()->handle), manager.GetPreloaded().front());
}

TEST_F(ParticleEffectsManagerTest, RemovingAndClearingLeaveNoPreloadedPointerBehind)
{
    CKXGameGlintManager& manager = Manager(&m_level);
    manager.PreloadEffect("particles/game_effects.pfx", "WorkDust");
    manager.PreloadEffect("particles/task_strike.pfx", nullptr);
    const uint32_t other = LiveEffect(manager, 0, 0);
    const ref_ptr<Ostrel::Particles::CGlintFile> strike = manager.FindEffect(other)->file;
    EXPECT_EQ(strike->GetEmitters().size(), 2u);

    manager.RemoveEffect(manager.GetPreloaded().front()->handle);
    ASSERT_EQ(manager.GetPreloaded().size(), 1u);
    EXPECT_EQ(manager.GetPreloaded().front()->fileName, "particles/task_strike.pfx");
    manager.PlayEffect("particles/game_effects.pfx", nullptr, false, 0, 0);

    // Deleting an effect has its file drop the effect's emitter.
    manager.Clear();
    EXPECT_EQ(manager.GetEffectCount(), 0u);
    EXPECT_TRUE(manager.GetPreloaded().empty());
    EXPECT_TRUE(strike->GetEmitters().empty());
    manager.PlayEffect("particles/task_strike.pfx", nullptr, false, 0, 0);
}

} // namespace
