// The demo data's interior on the OpenGL back end (SDL off screen, Mesa): every object of its
// "Objects" becomes an item of its layout class as the interior screen makes them, and the items,
// the stained-glass window and a collection draw where the layout puts them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <set>
#include <vector>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/particles/GlintLibrary.h"
#include "engine/particles/GlintParticle.h"
#include "engine/particles/ParticleFiles.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "engine/place/animated/AnimatedRegistration.h"
#include "engine/scene/controllers/KeyControllerRegistration.h"
#include "game/world/level/ParticleEffectsManager.h"
#include "game/world/shop/KXInterier.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/game/world/level/WorldRegistrations.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using Ostrel::ref_ptr;
namespace PlaceFile = Ostrel::Graphics::PlaceFile;

constexpr int kSize = 1024;

class COwner final : public KXInterier::IItemOwner {
public:
    CKXGameGlintManager* GetItemEffects() override { return effects; }
    Ostrel::Geometry::CVector2 GetCanvasOrigin() const override { return origin; }

    CKXGameGlintManager* effects = nullptr;
    Ostrel::Geometry::CVector2 origin{0.0f, 0.0f};
};

bool Lit(const std::vector<uint32_t>& image, int x, int y)
{
    return (image[static_cast<size_t>(y * kSize + x)] & 0x00FFFFFFu) != 0;
}

size_t LitCount(const std::vector<uint32_t>& image)
{
    size_t lit = 0;
    for (const uint32_t pixel : image) {
        lit += (pixel & 0x00FFFFFFu) != 0 ? 1 : 0;
    }
    return lit;
}

TEST(InterierDemoGlTest, TheDemoRoomsItemsAreMadeWithTheirClassesAndDrawWhereTheLayoutPutsThem)
{
    OSTREL_SKIP_WITHOUT_GL();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler driverAllocations;
#endif
    WorldTest::RegisterWorldTypes();
    Ostrel::Scene::EnsureSceneReadingTypes();
    PlaceFile::RegisterAnimatedPlaceTypes();
    GlintParticles::GetGlintRandom().Seed(5);
    const OstrelTest::CFileSystemRoot root(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
    ASSERT_TRUE(root.IsSet());
    Ostrel::Graphics::CGraphicsWithDevice<Ostrel::Graphics::CGraphics_OGL> gl{nullptr};
    ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(gl, "interior", kSize));
    std::optional<Ostrel::Particles::CParticleSystem> particles;
    particles.emplace(gl);
    particles->Init();
    const ref_ptr<PlaceFile::CPlaceFileManager> placeFiles = PlaceFile::GetPlaceFileManager(gl);
    placeFiles->SetParticleFiles(particles->GetManager());
    {
        std::optional<Ostrel::Particles::CGlintFileLocalManager> glints;
        glints.emplace(*particles->GetManager());
        glints->LoadGlintFile(KXInterier::CInterierItem::kBuyEffectFile, true);
        CKXGameGlintManager effects(nullptr, &gl);
        COwner owner;
        owner.effects = &effects;
        const ref_ptr<PlaceFile::CPlaceFileLocalManager> files = new PlaceFile::CPlaceFileLocalManager(gl);
        const ref_ptr<PlaceFile::CPlaceFile> room = files->LoadPlaceFile("place/interier.place", false);
        ASSERT_NE(room, nullptr);

        // As the screen loads its items: the class by "class", the id by the name, then PostInit.
        std::vector<ref_ptr<KXInterier::CInterierItem>> items;
        std::vector<KXInterier::CInterierItem*> table(KXInterier::kItemSlotCount, nullptr);
        for (PlaceSDK::CPlaceObject* object : room->GetLayer("Objects")->m_layer->GetObjects()) {
            PlaceFile::CPlaceObject* view = PlaceFile::CPlaceObject::ViewOf(object);
            const int32_t id = KXInterier::ItemIdOfObject(*view);
            ref_ptr<KXInterier::CInterierItem> item = KXInterier::CreateItemFor(*view);
            item->Init(&owner, view, id);
            item->PostInit();
            ASSERT_EQ(table[static_cast<size_t>(id)], nullptr) << object->m_name.c_str();
            table[static_cast<size_t>(id)] = item.get();
            items.push_back(std::move(item));
        }
        EXPECT_GE(items.size(), 30u);
        auto* window = dynamic_cast<KXInterier::CInterVitrazh*>(table[EInterierItemID::VITRAZH]);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetLayerPieceCount(), 12);
        const struct {
            int32_t id;
            int32_t entries;
        } collections[] = {
            {EInterierItemID::COLLECTIONS, 6}, {EInterierItemID::BUTTERFLIES, 4}, {EInterierItemID::COINS, 4}};
        for (const auto& row : collections) {
            const KXInterier::CBaseCollection* collection = KXInterier::GetInterierCollection(table, row.id);
            ASSERT_NE(collection, nullptr) << row.id;
            EXPECT_EQ(collection->GetEntryCount(), row.entries) << row.id;
        }
        // The layout's "bVisible" is the room before anything is bought.
        EXPECT_TRUE(table[EInterierItemID::LADDER_BROKEN]->IsVisible());
        EXPECT_FALSE(table[EInterierItemID::LADDER_NEW]->IsVisible());

        gl.SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
        gl.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
        gl.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
        gl.RequestSwitch(Ostrel::Graphics::SwitchFog, false);
        gl.SetCullMode(Ostrel::Graphics::CullNone);
        gl.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        const auto frame = [&](const auto& draw) {
            gl.gClear(Ostrel::Graphics::ClearColor);
            draw();
            gl.gEndScene();
            return OstrelTest::ReadGlBackBuffer(kSize);
        };

        // The old ladder (440, 340, 152 x 260) shown at full opacity, at the canvas origin.
        KXInterier::CInterierItem* ladder = table[EInterierItemID::LADDER_OLD];
        ladder->SetVisible(true);
        ladder->SetAlpha(1.0f);
        std::vector<uint32_t> image = frame([&] { ladder->Draw(); });
        EXPECT_TRUE(Lit(image, 516, 470));
        EXPECT_FALSE(Lit(image, 430, 470));
        EXPECT_FALSE(Lit(image, 600, 470));
        owner.origin = {100.0f, 50.0f};
        image = frame([&] { ladder->Draw(); });
        EXPECT_TRUE(Lit(image, 600, 520));
        EXPECT_FALSE(Lit(image, 520, 360));
        owner.origin = {0.0f, 0.0f};

        // A hidden item faded out draws nothing at all.
        KXInterier::CInterierItem* carpet = table[EInterierItemID::CARPET_FLOUR];
        ASSERT_FALSE(carpet->IsVisible());
        EXPECT_EQ(LitCount(frame([&] { carpet->Draw(); })), 0u);

        // The window shows its first six pieces (four a row from (428, 136), 44 x 45 each), all
        // twelve once they are found.
        image = frame([&] { window->Draw(); });
        EXPECT_TRUE(Lit(image, 450, 158));
        EXPECT_TRUE(Lit(image, 496, 205));
        EXPECT_FALSE(Lit(image, 542, 205));
        window->SetPieceCount(40);
        image = frame([&] { window->Draw(); });
        EXPECT_TRUE(Lit(image, 542, 205));
        EXPECT_TRUE(Lit(image, 588, 252));

        // A collection shows its found pieces only: the third coin, not the first.
        KXInterier::CBaseCollection* coins = KXInterier::GetInterierCollection(table, EInterierItemID::COINS);
        EXPECT_EQ(LitCount(frame([&] { coins->Draw(); })), 0u);
        coins->MarkFound(2);
        image = frame([&] { coins->Draw(); });
        EXPECT_TRUE(Lit(image, 914, 147));
        EXPECT_FALSE(Lit(image, 914, 113));

        // Buying the new ladder shows it with a blink and starts the effect at its centre.
        KXInterier::CInterierItem* newLadder = table[EInterierItemID::LADDER_NEW];
        newLadder->OnBuy();
        EXPECT_TRUE(newLadder->IsVisible());
        EXPECT_NE(newLadder->GetFlicker(), nullptr);
        ASSERT_EQ(effects.GetEffectCount(), 1u);
        const CKXGameGlintManager::CEffect* effect = effects.FindEffect(1);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->emitterName, "ShopItemBuy");
        EXPECT_EQ(effect->anchor.GetStoredPoint().x, 516);
        EXPECT_EQ(effect->anchor.GetStoredPoint().y, 470);

        items.clear();
        effects.Clear();
    }
    placeFiles->SetParticleFiles(nullptr);
}

} // namespace
