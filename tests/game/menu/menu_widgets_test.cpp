// The game widgets of the comic screens: their registration by name, the screen veil that shows,
// brightens and hides itself, the label that prints its text, and the scaled dialog's picture
// faded with its container.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/RecordingGraphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuWidgets.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::StyleVisible;

class MenuWidgetsTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    MenuWidgetsTest()
    {
        static const bool registered = [] {
            Ostrel::Controls::RegisterControlsTypes();
            Ostrel::Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            return true;
        }();
        (void)registered;
    }

    ref_ptr<KXMenu::CFadeControl> Veil()
    {
        ref_ptr<KXMenu::CFadeControl> veil(new KXMenu::CFadeControl());
        veil->CreateFullScreen(&manager, Root(), 0);
        return veil;
    }
};

TEST_F(MenuWidgetsTest, TheWidgetsAreCreatedByNameOverTheirBases)
{
    const struct {
        const char* name;
        const std::type_info& base;
    } cases[] = {
        {"CMenuScaledDialog", typeid(CMenuDialog)},
        {"CMenuPrintedStatic", typeid(CMenuStatic)},
    };
    for (const auto& entry : cases) {
        const Ostrel::Reflection::CTypeInfo* type = Ostrel::Reflection::CReflection::Instance()->FindType(entry.name);
        ASSERT_NE(type, nullptr) << entry.name;
        EXPECT_TRUE(type->IsDerivedFrom(Ostrel::Reflection::CReflection::GetTypeInfo(entry.base))) << entry.name;
        EXPECT_NE(Ostrel::Controls::CreateControlInstance(*type), nullptr) << entry.name;
    }
}

TEST_F(MenuWidgetsTest, TheVeilDarkensBrightensAndHidesItselfOnceClear)
{
    const ref_ptr<KXMenu::CFadeControl> veil = Veil();
    EXPECT_FALSE(veil->HasStyle(StyleVisible));
    // Brightening a clear veil hides it at once.
    veil->Show();
    veil->Hide();
    EXPECT_FALSE(veil->HasStyle(StyleVisible));

    veil->Show();
    EXPECT_TRUE(veil->HasStyle(StyleVisible));
    // The first update starts the rise: a Show is not undone by it, even without time passing.
    veil->Update(0.0f);
    EXPECT_TRUE(veil->HasStyle(StyleVisible));
    for (int step = 0; step < 6; ++step) {
        veil->Update(0.1f);
    }
    EXPECT_DOUBLE_EQ(veil->GetFadeAmount(), 1.0);
    EXPECT_TRUE(veil->HasStyle(StyleVisible));

    veil->Hide();
    EXPECT_TRUE(veil->HasStyle(StyleVisible));
    veil->Update(0.3f);
    EXPECT_TRUE(veil->HasStyle(StyleVisible));
    veil->Update(0.3f);
    EXPECT_DOUBLE_EQ(veil->GetFadeAmount(), 0.0);
    EXPECT_FALSE(veil->HasStyle(StyleVisible));
}

TEST_F(MenuWidgetsTest, ALabelPrintsItsTextWhileShownAndANewTextStartsAgain)
{
    const ref_ptr<CMenuPrintedStatic> label(new CMenuPrintedStatic());
    label->Create(&manager, Root(), 0, 0, 200, 40, "", StyleVisible | Ostrel::Controls::StyleChild, 0);
    EXPECT_TRUE(label->IsFinished());

    // Without a font nothing is laid out: the first drawing after the start ends the printing.
    label->SetText("ab cd e");
    EXPECT_FALSE(label->IsFinished());
    label->UpdateTree(0.5f);
    EXPECT_FALSE(label->IsFinished());
    EXPECT_FLOAT_EQ(label->GetPrintTime(), 0.5f);
    Ostrel::Graphics::CRecordingGraphics graphics;
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    {
        Ostrel::Controls::CDrawContext context(graphics);
        label->Draw(context);
    }
    EXPECT_TRUE(label->IsFinished());
    EXPECT_EQ(label->GetPrintDuration(), 0.0f);
    label->UpdateTree(0.5f);
    EXPECT_FLOAT_EQ(label->GetPrintTime(), 0.5f);

    label->SetText("again");
    EXPECT_FALSE(label->IsFinished());
    EXPECT_EQ(label->GetPrintTime(), 0.0f);
    // A hidden label does not print.
    label->ModifyStyle(StyleVisible, 0);
    label->UpdateTree(1.0f);
    EXPECT_EQ(label->GetPrintTime(), 0.0f);
    // Nothing to print is printed.
    label->SetText("");
    EXPECT_TRUE(label->IsFinished());
}

TEST_F(MenuWidgetsTest, TheScaledDialogStretchesItsPictureAtItsContainersOpacity)
{
    Ostrel::Graphics::CRecordingGraphics graphics;
    Ostrel::CDisplayMode& mode = graphics.EditDisplayMode();
    mode.gameWidth = mode.displayWidth = 800;
    mode.gameHeight = mode.displayHeight = 600;
    graphics.CreateQuadVertexBuffer();
    graphics.CreateSpriteQueue();
    // A bare 4 x 2 picture.
    const ref_ptr<Ostrel::Graphics::CBitmap> bitmap = new Ostrel::Graphics::CBitmap;
    bitmap->Create(4, 2);
    Ostrel::Graphics::STextureDescription description;
    description.image = bitmap;
    description.name = "balloon";
    const ref_ptr<Ostrel::Graphics::CTexture> texture =
        new Ostrel::Graphics::CTexture(graphics.CreateHardwareTexture(description), nullptr);
    const std::unique_ptr<Ostrel::Graphics::CSprite> picture = Ostrel::Graphics::CreateTextureSprite(*texture);
    const ref_ptr<CMenuScaledDialog> dialog(new CMenuScaledDialog());
    dialog->CreateDialog(&manager, Root(), 10, 10, 120, 60, 0);
    dialog->SetSprite(picture.get());
    {
        Ostrel::Controls::CDrawContext context(graphics);
        context.globalOpacity = 0.5f;
        dialog->Draw(context);
    }
    ASSERT_FALSE(graphics.GetDraws().empty());
    const auto& bytes = graphics.GetDraws().front().vertexBytes;
    ASSERT_GE(bytes.size(), 4 * sizeof(Ostrel::Graphics::SSpriteVertex));
    Ostrel::Graphics::SSpriteVertex corners[4];
    std::memcpy(corners, bytes.data(), sizeof(corners));
    EXPECT_EQ(corners[0].color >> 24, 0x80u);
    EXPECT_FLOAT_EQ(corners[2].x - corners[0].x, 120.0f);
    EXPECT_FLOAT_EQ(corners[2].y - corners[0].y, 60.0f);
}

} // namespace
