// The level's short-lived effect objects over a recording back end and effect files written with
// the effect-file writer: their square bounds from the emitter's size, their ids in 6000..6498 and
// what happens when every one is taken, and their removal once their effect has gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/graphics/RecordingGraphics.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/place/PlaceFileManager.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/GlintObject.h"
#include "tests/game/world/level/RecordingDataApplication.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/ScratchFolder.h"
#include "tools/pfxgen/PfxSamples.h"
#include "tools/pfxgen/PfxWriter.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CKXGlintObject;
using KXObjects::IGameObject;
using KXObjects::SObjectRect;
using Ostrel::ref_ptr;

using CGraphicsApplication = WorldTest::CRecordingDataApplication;

// A data set that declares no resources. The level needs a set to be built over, while the effect
// files it will use are written and loaded by the fixture itself.
class CEmptySet final : public KXData::CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override {}
};

// One emitter of the given size per file.
PfxGen::Effect EffectOfSize(const char* name, float size)
{
    PfxGen::Emitter emitter;
    emitter.name = name;
    // This radius is what the object's half size comes from: 40 gives bounds 80 wide, while 10
    // falls under the minimum and gives 50.
    emitter.boundingRadius = size;
    emitter.layers.push_back(PfxGen::MakePlainLayer(10.0f, 1000.0f));
    PfxGen::Effect effect;
    effect.emitters.push_back(emitter);
    return effect;
}

// Builds a level over effect files written into a scratch folder, so a test knows the size behind
// the bounds it checks. SetUp goes from files to particle system to level, and TearDown takes them
// apart from the level down.
class GlintObjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The scratch folder becomes the file system's root, so the relative names given to Write
        // are the same names LoadGlintFile and CreateGlintObject use later.
        m_root.emplace(m_folder.Path());
        Write("particles/small.pfx", EffectOfSize("small", 10.0f));
        Write("particles/large.pfx", EffectOfSize("large", 40.0f));
        // The emitter's name differs from the file's name here. The purchase test looks for
        // "ShopItemBuy", the emitter.
        Write("particles/shop_item_buy.pfx", EffectOfSize("ShopItemBuy", 30.0f));
        m_application.graphics.SetRecording(false);
        m_system.Init();
        m_placeFiles = Ostrel::Graphics::PlaceFile::GetPlaceFileManager(m_application.graphics);
        // The particle system is initialised before its manager is handed on, both here and to the
        // local file manager that loads the three effects.
        m_placeFiles->SetParticleFiles(m_system.GetManager());
        m_files.emplace(*m_system.GetManager());
        m_files->LoadGlintFile("particles/small.pfx", true);
        m_files->LoadGlintFile("particles/large.pfx", true);
        m_files->LoadGlintFile("particles/shop_item_buy.pfx", true);
        m_level.emplace(nullptr, &m_set);
    }

    void TearDown() override
    {
        // The level goes first because it was built last, over the data set and the loaded
        // effects. The graphics then gives up its file managers while m_system still exists:
        // members are destroyed in reverse order of declaration, so m_system goes before
        // m_application.
        m_level.reset();
        m_files.reset();
        m_placeFiles = nullptr;
        m_application.graphics.SetFileManagers(nullptr, nullptr, nullptr);
    }

    void Write(const std::string& name, const PfxGen::Effect& effect)
    {
        const fs::path path = m_folder.Path() / name;
        // An output stream does not create missing folders, and the names carry a "particles/"
        // part.
        fs::create_directories(path.parent_path());
        const std::vector<uint8_t> bytes = PfxGen::WriteEffect(effect);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before SetUp loads it. Binary mode keeps newline bytes as they are.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    ref_ptr<IGameObject> Create(int x, int y, const char* file = "particles/small.pfx")
    {
        return m_level->CreateGlintObject(CGameObjectTarget(static_cast<float>(x), static_cast<float>(y)), file,
                                          nullptr, false);
    }

    // The order of declaration matters: m_set keeps the address of m_application and m_system is
    // built from its graphics, so m_application has to come before both.
    OstrelTest::CScratchFolder m_folder;
    std::optional<OstrelTest::CFileSystemRoot> m_root;
    CGraphicsApplication m_application;
    CEmptySet m_set{&m_application};
    Ostrel::Particles::CParticleSystem m_system{m_application.graphics};
    ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileManager> m_placeFiles;
    std::optional<Ostrel::Particles::CGlintFileLocalManager> m_files;
    std::optional<CKXLevel> m_level;
};

TEST_F(GlintObjectTest, TheBoundsAreASquareOfTheEmittersSizeAtLeastFiftyWide)
{
    const ref_ptr<IGameObject> small = Create(100, 200);
    const ref_ptr<IGameObject> large = Create(300, 400, "particles/large.pfx");
    EXPECT_EQ(small->GetId(), 6000);
    EXPECT_EQ(large->GetId(), 6001);
    // The point is the square's centre. Radius 10 is raised to a half size of 25: 100 - 25 = 75
    // and 100 + 25 = 125. Radius 40 stays: 300 - 40 = 260 and 300 + 40 = 340.
    EXPECT_EQ(small->GetBounds(), (SObjectRect{75, 175, 125, 225}));
    EXPECT_EQ(large->GetBounds(), (SObjectRect{260, 360, 340, 440}));
    EXPECT_FLOAT_EQ(static_cast<CKXGlintObject&>(*small).GetHalfSize(), 25.0f);
    EXPECT_EQ(m_level->GetObjectByID(6001), large);
    EXPECT_TRUE(small->IsVisible());
    EXPECT_EQ(small->GetPosition(), (Ostrel::Geometry::CVector2{100.0f, 200.0f}));
    static_cast<CKXGlintObject&>(*large).SetSortOffset(5.0f);
    large->UpdateSortKey();
    // The key is the object's y plus its sort offset: 400 + 5.
    EXPECT_FLOAT_EQ(large->GetSortKey(), 405.0f);

    // Bounds set before the start are kept.
    CGameObjectTarget target(10.0f, 10.0f);
    const uint32_t effect = m_level->GetGlintManager().CreateEffect("particles/large.pfx", nullptr, target, false, 0.0f);
    const ref_ptr<IGameObject> sized(new CKXGlintObject(&*m_level, target, effect));
    // A 6 by 1 box is smaller than the minimum and far from the 80 pixel square of this effect, so
    // either rule applied in Start would show.
    sized->SetBounds({0, 0, 6, 1});
    sized->Init(&*m_level, nullptr, 7500);
    sized->Start();
    EXPECT_EQ(sized->GetBounds(), (SObjectRect{0, 0, 6, 1}));
}

TEST_F(GlintObjectTest, AnObjectWhoseEffectIsGoneRemovesItself)
{
    const ref_ptr<IGameObject> object = Create(100, 200);
    object->Draw();
    EXPECT_FALSE(object->IsPendingRemoval());
    // Only the manager's effect is removed. The object still has its handle, and the next Draw
    // finds nothing behind it.
    m_level->GetGlintManager().RemoveEffect(static_cast<CKXGlintObject&>(*object).GetEffect());
    object->Draw();
    EXPECT_TRUE(object->IsPendingRemoval());

    // Started on a handle the manager never had, it goes at once.
    const ref_ptr<IGameObject> orphan(new CKXGlintObject(&*m_level, CGameObjectTarget(1.0f, 1.0f), 999));
    orphan->Init(&*m_level, nullptr, 7501);
    orphan->Start();
    EXPECT_TRUE(orphan->IsPendingRemoval());
    // With no effect there is no size to take, so the bounds stay at their empty default.
    EXPECT_EQ(orphan->GetBounds(), (SObjectRect{}));
}

TEST_F(GlintObjectTest, IdsCycleThroughTheirRangeAndTheNextHolderMakesRoomWhenAllAreTaken)
{
    std::vector<ref_ptr<IGameObject>> objects;
    // The range 6000..6498 holds 6498 - 6000 + 1 = 499 ids, so this loop uses up exactly one round
    // of the counter.
    for (int index = 0; index < 499; ++index) {
        objects.push_back(Create(index, 0));
    }
    EXPECT_EQ(objects.front()->GetId(), 6000);
    EXPECT_EQ(objects.back()->GetId(), 6498);
    // Every id is taken: the holder of the counter's id, 6000, is shut down for the new one.
    const ref_ptr<IGameObject> next = Create(5, 5);
    EXPECT_EQ(next->GetId(), 6000);
    EXPECT_TRUE(objects.front()->IsPendingRemoval());
    EXPECT_EQ(m_level->GetObjectByID(6000), next);
    // A free id is taken when the counter comes to it.
    m_level->RemoveObject(objects[10].get());
    m_level->RemoveObject(objects[3].get());
    // The counter stands at 6001 after the last creation and passes over taken ids, so 6003 comes
    // before 6010 although 6010 was freed first.
    EXPECT_EQ(Create(1, 1)->GetId(), 6003);
    EXPECT_EQ(Create(1, 1)->GetId(), 6010);
}

TEST_F(GlintObjectTest, ABoughtObjectBlinksInWithItsBurstWhileTheCameraGoesToIt)
{
    const ref_ptr<IGameObject> object(new IGameObject);
    object->SetBounds({100, 200, 140, 260});
    object->Init(&*m_level, nullptr, 7002);
    m_level->AddObject(object);
    object->OnBuy();
    EXPECT_TRUE(object->IsVisible());
    ASSERT_NE(object->GetFlicker(), nullptr);
    EXPECT_FLOAT_EQ(object->GetFlicker()->GetValue(), 0.0f);
    EXPECT_EQ(m_level->GetCameraMode(), 1);
    CGameObjectTarget camera = m_level->GetCameraTarget();
    // The centre of the bounds: (100 + 140) / 2 = 120 and (200 + 260) / 2 = 230. The burst is
    // anchored at the same point.
    EXPECT_EQ(camera.GetPoint(), (Ostrel::Geometry::CPoint{120, 230}));
    EXPECT_TRUE(m_level->IsWalkGridDirty());
    ASSERT_EQ(m_level->GetGlintManager().GetEffectCount(), 1u);
    // The manager is fresh and this test creates no other effect, so the burst has the first
    // handle, 1.
    const CKXGameGlintManager::CEffect* burst = m_level->GetGlintManager().FindEffect(1);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->emitterName, "ShopItemBuy");
    EXPECT_TRUE(burst->autoDraw);
    EXPECT_EQ(const_cast<CGameObjectTarget&>(burst->anchor).GetPoint(), (Ostrel::Geometry::CPoint{120, 230}));
}

} // namespace
