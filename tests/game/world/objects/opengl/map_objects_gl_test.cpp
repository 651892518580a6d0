// The objects of the demo map's layer "Objects" as the level makes them, drawn through the OpenGL
// back end (SDL off screen, Mesa) in their depth order: the buildings in their states, the first house
// switched to a construction stage, a material pile halfway through its blink, and the particle
// object glowing over the house; compared with the reference picture in the test data.
//
// The reference is this test's own output, checked by eye when it was made. To make it again after
// a deliberate change of the look, run the test with OSTREL_WRITE_REFERENCE_IMAGES=1 and look at the
// new picture before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/GlintObject.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/engine/graphics/opengl/ReferenceImage.h"
#include "tests/game/world/level/DemoMapOnGl.h"
#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using KXObjects::IGameObject;
using Ostrel::ref_ptr;

constexpr int kPictureSize = 512;
constexpr int kPictureChannelTolerance = 8;
// The map's corner the picture shows: the first house, its material pile and glow, the storage's
// west end and the garden bed.
constexpr int kCameraLeft = 1000;
constexpr int kCameraTop = 650;

class CGraphicsApplication final : public KXData::IDataApplication {
public:
    explicit CGraphicsApplication(Ostrel::Graphics::CGraphics& graphics) noexcept : m_graphics(graphics) {}
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return m_graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return nullptr; }
    Ostrel::CString GetLanguage() override { return "EN"; }
    void RunDataLoading() override {}

private:
    Ostrel::Graphics::CGraphics& m_graphics;
};

class CEmptySet final : public KXData::CKXData {
public:
    using CKXData::CKXData;
    void DeclareResources() override {}
};

TEST(MapObjectsGLTest, PlacedObjectsDrawTheirStatesBlinkAndGlowAsTheReferenceShows)
{
    OSTREL_SKIP_WITHOUT_GL();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler driverAllocations;
#endif
    WorldTest::CDemoMapOnGl demo;
    ASSERT_TRUE(demo.Open("objects", kPictureSize));
    auto& gl = demo.gl;
    const ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFile>& map = demo.map;
    {

        CGraphicsApplication application(gl);
        CEmptySet set(&application);
        {
            CKXLevel level(nullptr, &set);
            level.SetLevelMap(map.get());
            level.CreateMapObjects(map->GetLayer("Objects"));
            level.SetCamera(kCameraLeft, kCameraTop + static_cast<int>(CKXGameGlintManager::kScreenRowOffset));

            // The house shows its third state, a construction stage.
            auto* house = dynamic_cast<KXObjects::CGamePlaceObject*>(level.FindObjectByName("HOUSE_1").get());
            ASSERT_NE(house, nullptr);
            ASSERT_EQ(house->GetStates().size(), 5u);
            house->SetCurrentState(2);
            const ref_ptr<IGameObject> pile = level.FindObjectByName("HOUSE_1_MATER");
            pile->StartFlicker();
            std::vector<ref_ptr<IGameObject>> objects;
            level.CollectObjects(objects);
            // Six steps of play: the glow has particles, and the pile's blink (whose clock lags a step)
            // is half-way to its first peak.
            for (int step = 0; step < 6; ++step) {
                for (const ref_ptr<IGameObject>& object : objects) {
                    object->Update(0.1f, 0.1f * static_cast<float>(step + 1));
                }
            }
            ASSERT_NEAR(pile->GetFlicker()->GetValue(), 0.4f, 1e-4f);

            for (const ref_ptr<IGameObject>& object : objects) {
                object->UpdateSortKey();
            }
            std::stable_sort(objects.begin(), objects.end(),
                             [](const ref_ptr<IGameObject>& a, const ref_ptr<IGameObject>& b) {
                                 return a->GetSortKey() < b->GetSortKey();
                             });
            gl.SetOrtho2D(kPictureSize, kPictureSize, -1.0f, 1.0f);
            gl.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
            gl.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
            gl.RequestSwitch(Ostrel::Graphics::SwitchFog, false);
            gl.SetCullMode(Ostrel::Graphics::CullNone);
            gl.SetClearColor(0.35f, 0.55f, 0.3f, 1.0f);
            gl.gClear(Ostrel::Graphics::ClearColor);
            for (const ref_ptr<IGameObject>& object : objects) {
                object->Draw();
            }
            gl.gEndScene();
            OstrelTest::ExpectMatchesReferenceImage(OstrelTest::ReadGlBackBuffer(kPictureSize), kPictureSize,
                                                    std::filesystem::path(OSTREL_TEST_DATA_DIR) / "objects" /
                                                        "map_objects.png",
                                                    kPictureChannelTolerance);
        }
    }
}

} // namespace
