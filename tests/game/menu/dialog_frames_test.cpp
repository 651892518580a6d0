// The framed dialogs: the tiled one fitted to whole tiles around its centre and drawn piece by
// piece unscaled, the scaled one stretching its nine pieces, and both keeping to their children
// when the sprite cannot frame them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/graphics/SpriteBatch.h"
#include "engine/sprite/SprFile.h"
#include "engine/sprite/SprFileManager.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuWidgets.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/game/menu/NinePartFrames.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CRect;

using NinePartTest::Frames;
using NinePartTest::SQuad;

class DialogFramesTest : public NinePartTest::CFramesFolderTest, public ControlsTest::CControlsFixture {
protected:
    void SetUp() override
    {
        CFramesFolderTest::SetUp();
        LoadFrames({Frames("small", {20, 16, 20}, {20, 16, 20}), Frames("large", {32, 16, 32}, {32, 16, 32}),
                    Frames("eight", {20, 16, 20}, {20, 16, 20}, 8), Frames("flat", {20, 0, 20}, {20, 0, 20})},
                   64, 800, 600);
    }

    // A tiled dialog asked for the rectangle, its sprite set before creation fits it.
    ref_ptr<CMenuTiledDialog> Tiled(const char* sprite, CRect rect)
    {
        ref_ptr<CMenuTiledDialog> dialog(new CMenuTiledDialog());
        dialog->SetSprite(Sprite(sprite));
        dialog->CreateDialog(&manager, Root(), rect.left, rect.top, rect.Width(), rect.Height(), 0);
        return dialog;
    }

    template <typename Dialog>
    std::vector<SQuad> Draw(Dialog& dialog)
    {
        return Recorded([&] {
            Ostrel::Controls::CDrawContext context(*m_graphics);
            dialog.Draw(context);
        });
    }
};

TEST_F(DialogFramesTest, ATiledDialogFitsWholeTilesAroundItsCentre)
{
    const struct {
        const char* sprite;
        CRect asked;
        CRect fitted;
    } cases[] = {
        // 100 - 40 = 60 is 3.75 tiles of 16: four, 104 wide.
        {"small", {50, 50, 150, 150}, {48, 48, 152, 152}},
        // 100 - 64 = 36: three tiles, 112.
        {"large", {0, 0, 100, 100}, {-6, -6, 106, 106}},
        // Smaller than the two corners: exactly the corners.
        {"large", {0, 0, 30, 30}, {-17, -17, 47, 47}},
        // Fewer than nine frames: the rectangle stays.
        {"eight", {0, 0, 100, 100}, {0, 0, 100, 100}},
        // Tiles of no size: no middle pieces, the corners only.
        {"flat", {0, 0, 100, 100}, {30, 30, 70, 70}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sprite);
        EXPECT_EQ(Tiled(c.sprite, c.asked)->GetWindowRect(), c.fitted);
    }
}

TEST_F(DialogFramesTest, ATiledDialogLaysItsPiecesRowByRowUnscaled)
{
    const ref_ptr<CMenuTiledDialog> dialog = Tiled("small", {0, 0, 72, 72});
    ASSERT_EQ(dialog->GetWindowRect(), (CRect{0, 0, 72, 72}));
    const std::vector<SQuad> quads = Draw(*dialog);
    // Two middle columns and rows of 16; the bottom row follows the last middle row by 16.
    const std::vector<SQuad> expected = {
        {0, 0, 20, 20},   {20, 0, 36, 20},   {36, 0, 52, 20},   {52, 0, 72, 20},
        {0, 20, 20, 36},  {20, 20, 36, 36},  {36, 20, 52, 36},  {52, 20, 72, 36},
        {0, 36, 20, 52},  {20, 36, 36, 52},  {36, 36, 52, 52},  {52, 36, 72, 52},
        {0, 52, 20, 72},  {20, 52, 36, 72},  {36, 52, 52, 72},  {52, 52, 72, 72},
    };
    EXPECT_EQ(quads, expected);
}

TEST_F(DialogFramesTest, WithoutNineFramesOrWithEmptyTilesOnlyWhatIsThereIsDrawn)
{
    int childDraws = 0;
    const ref_ptr<CMenuTiledDialog> eight = Tiled("eight", {0, 0, 100, 100});
    const ref_ptr<ControlsTest::CLoggingControl> child =
        Make("child", {0, 0, 10, 10}, Ostrel::Controls::StyleChild, eight.get());
    child->onDraw = [&](ControlsTest::CLoggingControl&, Ostrel::Controls::CDrawContext&) { ++childDraws; };
    EXPECT_TRUE(Draw(*eight).empty());
    EXPECT_EQ(childDraws, 1);

    // Tiles of no size make no middle pieces, even over a rectangle the fit did not set.
    const ref_ptr<CMenuTiledDialog> flat = Tiled("flat", {0, 0, 100, 100});
    const std::vector<SQuad> corners = {{0, 0, 20, 20}, {20, 0, 40, 20}, {0, 20, 20, 40}, {20, 20, 40, 40}};
    EXPECT_EQ(Draw(*flat), corners);
    flat->MoveWindow(0, 0, 100, 100);
    EXPECT_EQ(Draw(*flat), corners);
}

TEST_F(DialogFramesTest, AScaledDialogStretchesItsNinePiecesOverItsClientArea)
{
    const ref_ptr<CMenuScaledDialog> dialog(new CMenuScaledDialog());
    dialog->CreateDialog(&manager, Root(), 10, 10, 100, 60, 0);
    dialog->SetSprite(Sprite("small"));
    EXPECT_FALSE(dialog->IsSmooth());
    const std::vector<SQuad> expected = {
        {0, 0, 20, 20},  {20, 0, 80, 20},  {80, 0, 100, 20},
        {0, 20, 20, 40}, {20, 20, 80, 40}, {80, 20, 100, 40},
        {0, 40, 20, 60}, {20, 40, 80, 60}, {80, 40, 100, 60},
    };
    EXPECT_EQ(Draw(*dialog), expected);
}

} // namespace
