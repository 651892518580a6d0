// The menu's raised frame with its highlighted item, and a list's selected row, on the real path:
// drawn through the controls manager on OpenGL (SDL off screen, Mesa) and read back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/controls/List.h"
#include "engine/controls/Menu.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace Ostrel::Controls;
using namespace Ostrel::Graphics;
using Ostrel::ref_ptr;

constexpr int kMenuScreenSize = 64;

class CSizedMenuItem final : public CMenu::CMenuItem {
public:
    explicit CSizedMenuItem(CMenu* owner) : CMenuItem(owner) {}
    void GetSize(int32_t& width, int32_t& height) override
    {
        width = 20;
        height = 8;
    }
};

class CSizedListItem final : public CList::CListItem {
public:
    explicit CSizedListItem(CList* list) : CListItem(list) {}
    void Measure(int32_t& width, int32_t& height) override
    {
        width = 20;
        height = 8;
    }
};

class MenuListGLTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        OSTREL_SKIP_WITHOUT_GL();
        ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(m_gl, "menu and list", kMenuScreenSize));
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    CGraphicsWithDevice<CGraphics_OGL> m_gl{nullptr};
};

TEST_F(MenuListGLTest, AMenuFrameWithItsHotItemAndAListWithItsSelectedRow)
{
    uint32_t face = 0;
    uint32_t highlight = 0;
    {
        ControlsTest::CControlsFixture controls(kMenuScreenSize, kMenuScreenSize);
        controls.input.SetGraphics(&m_gl);
        face = controls.manager.GetColour(15);
        highlight = controls.manager.GetColour(13);

        ref_ptr<CMenu> menu(new CMenu());
        menu->Create(&controls.manager, controls.Root(), 0, 0, kMenuScreenSize, kMenuScreenSize, "", StyleChild, 0);
        for (int index = 0; index < 2; ++index) {
            menu->AppendItem(std::make_unique<CSizedMenuItem>(menu.get()));
        }
        menu->Popup(nullptr, 4, 4);
        // The pointer over the second item.
        CControlMessage move;
        move.type = MsgMouseMove;
        move.x = 10;
        move.y = 18;
        SendControlMessage(menu.get(), move);
        ASSERT_EQ(menu->GetHotItem(), menu->GetItems()[1].get());

        ref_ptr<CList> list(new CList());
        list->Create(&controls.manager, menu.get(), 36, 4, 24, 30, "", StyleVisible | StyleChild | CList::ListGrid, 0);
        for (int index = 0; index < 3; ++index) {
            list->AppendItem(std::make_unique<CSizedListItem>(list.get()));
        }
        list->SetSelection(list->GetItem(1));
        list->Layout();

        m_gl.SetOrtho2D(kMenuScreenSize, kMenuScreenSize, -1.0f, 1.0f);
        m_gl.RequestSwitch(SwitchDepthTest, false);
        m_gl.RequestSwitch(SwitchLighting, false);
        m_gl.RequestSwitch(SwitchFog, false);
        m_gl.SetCullMode(CullNone);
        m_gl.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        m_gl.gClear(ClearColor);
        controls.manager.Render();
        m_gl.gEndScene();
        controls.manager.DestroyRootDesktop();
    }

    // The menu: 28 x 24 at (4, 4), items 20 x 8 from (8, 8); the hot one at (8, 16).
    OstrelTest::TScreenImage<kMenuScreenSize> expected;
    expected.Fill(6, 6, 30, 26, 0xFFCAD4D8u);
    expected.Fill(4, 4, 31, 5, 0xFFCAD4D8u);
    expected.Fill(4, 5, 5, 27, 0xFFCAD4D8u);
    expected.Fill(5, 5, 31, 6, 0xFFFFFFFFu);
    expected.Fill(5, 6, 6, 27, 0xFFFFFFFFu);
    expected.Fill(4, 27, 31, 28, 0xFF000000u);
    expected.Fill(31, 4, 32, 28, 0xFF000000u);
    expected.Fill(5, 26, 30, 27, 0xFF808080u);
    expected.Fill(30, 5, 31, 27, 0xFF808080u);
    expected.Fill(8, 16, 28, 24, 0xFF6A240Au);
    // The list: 24 x 30 at (36, 4) on the window colour, rows 8 high and a pixel apart, each under
    // a grid line and after one at the cell's left (outside the list); the second row selected,
    // the 10000-pixel cell cut at the list's edge.
    expected.Fill(36, 4, 60, 34, 0xFFFFFFFFu);
    expected.Fill(36, 13, 60, 21, highlight);
    for (int row = 0; row < 3; ++row) {
        expected.Fill(35, 4 + row * 9, 36, 12 + row * 9, face);
        expected.Fill(36, 4 + row * 9, 60, 5 + row * 9, face);
    }
    OstrelTest::ExpectSameImage(OstrelTest::ReadGlScreenImage<kMenuScreenSize>(), expected);
}

} // namespace
