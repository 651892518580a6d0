// Speech balloons on the demo data set through the OpenGL back end (SDL off screen): the balloon
// frames of "spr/controls.spr" with their tails, the text measured in "small_font", the product
// icons, and a picture of a text balloon and an icon balloon compared with the reference in the
// test data.
//
// The reference is this test's own output, checked by eye when it was made. To make it again after
// a deliberate change of the look, run the test with OSTREL_WRITE_REFERENCE_IMAGES=1 and look at the
// new picture before committing it.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/FontRegistry.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/units/Balloons.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/engine/graphics/opengl/ReferenceImage.h"
#include "tests/support/FileSystemRoot.h"
#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using KXBaloon::CBaseBaloon;
using Ostrel::ref_ptr;

constexpr int kSize = 256;
constexpr int kChannelTolerance = 8;

class CGlApplication final : public KXData::IDataApplication {
public:
    explicit CGlApplication(Ostrel::Graphics::CGraphics& graphics) : m_graphics(graphics) {}
    Ostrel::Graphics::CGraphics& GetDataGraphics() override { return m_graphics; }
    Ostrel::Sound::CSampleBank* GetDataSoundBank() override { return nullptr; }
    Ostrel::CString GetLanguage() override { return "EN"; }
    void RunDataLoading() override {}

private:
    Ostrel::Graphics::CGraphics& m_graphics;
};

class CBalloonData final : public KXData::CKXData {
public:
    explicit CBalloonData(KXData::IDataApplication* application) : CKXData(application) { SetDelayed(false); }
    void DeclareResources() override
    {
        AddFont("small_font");
        AddSprFile("spr/controls.spr");
        AddSprFile("spr/product_icons.spr");
    }
};

TEST(BalloonsGlTest, TextAndIconBalloonsOnTheDemoFramesDrawAsTheReferenceShows)
{
    OSTREL_SKIP_WITHOUT_GL();
#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler driverAllocations;
#endif
    const OstrelTest::CFileSystemRoot root(std::filesystem::path(OSTREL_DEMO_DIR) / "data");
    ASSERT_TRUE(root.IsSet());
    Ostrel::Graphics::CGraphicsWithDevice<Ostrel::Graphics::CGraphics_OGL> gl{nullptr};
    ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(gl, "balloons", kSize));
    CKXLocaleManager::GetInstance().Open();
    {
        CGlApplication application(gl);
        const ref_ptr<CBalloonData> data(new CBalloonData(&application));
        data->Load();
        ASSERT_NE(FindFont("small_font"), nullptr);
        CKXLevel level(nullptr, data.get());

        // The frames have their nine parts and three tails.
        const ref_ptr<KXBaloon::CTextBaloon> text(new KXBaloon::CTextBaloon(&level));
        const int64_t measured = CBaseBaloon::GetMeasureCount();
        text->SetText("I can't work now!");
        text->SetText("I can't work now!");
        EXPECT_EQ(CBaseBaloon::GetMeasureCount(), measured + 1);
        EXPECT_GT(text->GetTextWidth(), 0);
        EXPECT_LE(text->GetTextWidth(), 100);
        // Wrapped at 100 pixels: more than one line.
        EXPECT_GT(text->GetTextHeight(), 14);
        text->SetWishFrame();
        ASSERT_NE(text->GetFrameSprite(), nullptr);
        EXPECT_EQ(text->GetFrameSprite()->GetFrameCount(), 12);
        EXPECT_EQ(text->GetWidth(), text->GetTextWidth() + 5);

        const ref_ptr<KXBaloon::CSpriteBaloon> icon(
            new KXBaloon::CSpriteBaloon(&level, data->GetProductIcon(EWish::WISH_TO_EAT), false));
        icon->SetCustomerFrame();
        ASSERT_NE(icon->GetFrameSprite(), nullptr);
        EXPECT_EQ(icon->GetWidth(), 64);
        EXPECT_EQ(icon->GetHeight(), 64);

        // The tail under the middle, at the left and at the right, by the pivot.
        text->appear = 1.0f;
        const struct {
            float pivotX;
            int32_t tail;
        } tails[] = {{0.5f, CBaseBaloon::kTailMiddle}, {-0.2f, CBaseBaloon::kTailLeft}, {1.0f, CBaseBaloon::kTailRight}};
        for (const auto& c : tails) {
            SCOPED_TRACE(c.pivotX);
            text->SetPivot(c.pivotX, 1.0f);
            const CBaseBaloon::SPlacement placement = text->Place(100, 100);
            EXPECT_EQ(placement.tailFrame, c.tail);
            EXPECT_EQ(placement.tailY, placement.bottom - 2);
            const int32_t width = placement.right - placement.left;
            const int32_t expectedX = c.tail == CBaseBaloon::kTailLeft ? placement.left
                                      : c.tail == CBaseBaloon::kTailMiddle ? placement.left + width / 2 - 7
                                                                           : placement.left + width - 7;
            EXPECT_EQ(placement.tailX, expectedX);
        }
        // A frame sprite of nine parts only draws no tail.
        const ref_ptr<CBaseBaloon> plain(new CBaseBaloon(&level));
        plain->SetFrameSprite(data->GetSprFile("spr/controls.spr")->GetSprite("tooltip", true));
        EXPECT_EQ(plain->Place(50, 50).tailFrame, -1);

        gl.SetOrtho2D(kSize, kSize, -1.0f, 1.0f);
        gl.RequestSwitch(Ostrel::Graphics::SwitchDepthTest, false);
        gl.RequestSwitch(Ostrel::Graphics::SwitchLighting, false);
        gl.RequestSwitch(Ostrel::Graphics::SwitchFog, false);
        gl.SetCullMode(Ostrel::Graphics::CullNone);
        gl.SetNormalAlphaBlend();
        gl.SetClearColor(0.35f, 0.55f, 0.3f, 1.0f);
        gl.gClear(Ostrel::Graphics::ClearColor);
        text->SetPivot(0.5f, 1.0f);
        text->DrawAt(70, 110);
        icon->appear = 1.0f;
        icon->SetPivot(-0.2f, 0.8f);
        icon->DrawAt(130, 200);
        gl.gEndScene();
        OstrelTest::ExpectMatchesReferenceImage(OstrelTest::ReadGlBackBuffer(kSize), kSize,
                                                std::filesystem::path(OSTREL_TEST_DATA_DIR) / "level" / "balloons.png",
                                                kChannelTolerance);
    }
    KXMenu::ClearFontCache();
    CKXLocaleManager::GetInstance().Close();
}

} // namespace
