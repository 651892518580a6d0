// The game's edit box: its caret is white, and since the caret colour is the controls manager's,
// every caret stays white once a game edit has been drawn.
#include <gtest/gtest.h>

#include <vector>

#include "engine/controls/ControlsManager.h"
#include "engine/controls/Edit.h"
#include "game/menu/MenuEdit.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using namespace Ostrel::Controls;
using Ostrel::ref_ptr;

class MenuEditTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    MenuEditTest()
    {
        input.SetGraphics(&screen.graphics);
        font = ControlsTest::MakeSquareFont(screen.graphics, u"abc");
    }

    template <class TEdit>
    ref_ptr<TEdit> Make(int32_t top)
    {
        ref_ptr<TEdit> edit(new TEdit());
        edit->Create(&manager, Root(), 10, top, 200, 20, "ab", StyleVisible | StyleChild | StyleTabStop, 0);
        edit->SetFont(font.get(), false);
        edit->SetText("ab");
        return edit;
    }

    // The colours of the carets drawn by one frame (the 2-pixel-wide fills), alpha dropped.
    std::vector<uint32_t> CaretColours()
    {
        Frame();
        screen.graphics.ClearRecord();
        manager.Render();
        std::vector<uint32_t> colours;
        for (const ControlsTest::SDrawnQuad& quad : screen.Quads()) {
            if (quad.right - quad.left == 2.0f) {
                colours.push_back(quad.colour & 0x00FFFFFFu);
            }
        }
        return colours;
    }

    ControlsTest::CRecordingScreen screen{400, 300};
    ref_ptr<Ostrel::Graphics::CFont> font;
};

TEST_F(MenuEditTest, DrawingAGameEditTurnsEveryCaretWhiteForGood)
{
    const ref_ptr<CEdit> engineEdit = Make<CEdit>(10);
    ASSERT_TRUE(manager.SetFocus(engineEdit.get()));
    manager.RestartPulse();
    EXPECT_EQ(CaretColours(), (std::vector<uint32_t>{0x000000u})) << "the engine's black caret";

    // A hidden game edit is not drawn and changes nothing.
    ref_ptr<CMenuEdit> gameEdit = Make<CMenuEdit>(40);
    gameEdit->Hide();
    EXPECT_EQ(CaretColours(), (std::vector<uint32_t>{0x000000u}));

    // Drawn after the engine edit, the game edit turns the colour white for the frames after.
    gameEdit->Show();
    CaretColours();
    EXPECT_EQ(manager.GetCaretColour(), 0xFFFFFFFFu);
    EXPECT_EQ(CaretColours(), (std::vector<uint32_t>{0xFFFFFFu})) << "the engine edit's caret too";

    ASSERT_TRUE(manager.SetFocus(gameEdit.get()));
    manager.RestartPulse();
    EXPECT_EQ(CaretColours(), (std::vector<uint32_t>{0xFFFFFFu})) << "the game edit's own caret";

    // Gone, the game edit leaves the colour behind.
    ASSERT_TRUE(manager.SetFocus(engineEdit.get()));
    gameEdit->Destroy();
    gameEdit.reset();
    manager.RestartPulse();
    EXPECT_EQ(CaretColours(), (std::vector<uint32_t>{0xFFFFFFu}));
}

} // namespace
