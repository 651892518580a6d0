#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "TestFont.h"
#include "engine/controls/Menu.h"

namespace {

using namespace Ostrel::Controls;
using ControlsTest::CControlsFixture;
using ControlsTest::CLoggingControl;
using ControlsTest::CRecordingScreen;
using ControlsTest::SDrawnQuad;
using Ostrel::ref_ptr;

// An item of a fixed size, made by the menu's item factory.
class CSizedItem final : public CMenu::CMenuItem {
public:
    CSizedItem(CMenu* owner, int32_t width, int32_t height) : CMenuItem(owner), m_width(width), m_height(height) {}

    void GetSize(int32_t& width, int32_t& height) override
    {
        width = m_width;
        height = m_height;
    }

private:
    int32_t m_width;
    int32_t m_height;
};

class CSizedItemFactory final : public CMenu::IItemFactory {
public:
    std::unique_ptr<CMenu::CMenuItem> CreateMenuItem(CMenu& menu) override
    {
        return std::make_unique<CSizedItem>(&menu, width, height);
    }

    int32_t width = 60;
    int32_t height = 20;
};

// A menu over the whole 800 x 600 screen under a logging owner, with a factory for its items.
class MenuTest : public ::testing::Test, public CControlsFixture {
protected:
    MenuTest()
    {
        input.SetGraphics(&screen.graphics);
        owner = Make("owner", {0, 0, 800, 600});
        menu = MakeMenu(owner.get());
        input.MoveTo(0, 0);
        Frame();
        log.clear();
    }

    ref_ptr<CMenu> MakeMenu(CBaseControl* parent)
    {
        ref_ptr<CMenu> made(new CMenu());
        made->Create(&manager, parent, 0, 0, 800, 600, "", StyleChild, 0);
        made->SetItemFactory(&factory);
        return made;
    }
    CMenu::CMenuItem& Add(CMenu& target, int32_t id, int32_t width = 60, CMenu* submenu = nullptr)
    {
        factory.width = width;
        std::unique_ptr<CMenu::CMenuItem> item = target.CreateItem();
        item->id = id;
        item->submenu = submenu;
        CMenu::CMenuItem& added = *item;
        target.AppendItem(std::move(item));
        return added;
    }
    void Click(int32_t x, int32_t y)
    {
        input.MoveTo(x, y);
        input.SetButton(0, true);
        Frame();
        input.SetButton(0, false);
        Frame();
    }
    void Key(int32_t key)
    {
        manager.AppendKeyEvent({0, key, 0});
        Frame();
    }
    bool LogHas(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }

    CRecordingScreen screen{800, 600};
    CSizedItemFactory factory;
    ref_ptr<CLoggingControl> owner;
    ref_ptr<CMenu> menu;
};

TEST_F(MenuTest, PopupLaysItemsOutInColumnsAndKeepsTheFrameOnScreen)
{
    Add(*menu, 1, 60);
    Add(*menu, 2, 40);
    Add(*menu, 3, 50);
    menu->Popup(nullptr, 790, 100);
    EXPECT_EQ(menu->GetWidth(), 68);
    EXPECT_EQ(menu->GetHeight(), 68);
    EXPECT_EQ(menu->GetX(), 722);
    EXPECT_EQ(menu->GetY(), 100);
    const CRect expected[] = {{726, 104, 786, 124}, {726, 124, 786, 144}, {726, 144, 786, 164}};
    for (size_t index = 0; index < 3; ++index) {
        EXPECT_EQ(menu->GetItems()[index]->rect, expected[index]) << index;
    }
    EXPECT_TRUE(menu->HasStyle(StyleVisible));
    EXPECT_EQ(manager.GetActiveWindow(), menu.get());
    EXPECT_EQ(manager.GetFocus(), menu.get());

    menu->Popup(nullptr, 100, 590);
    EXPECT_EQ(menu->GetY(), 522);
    menu->Popup(nullptr, 10, 580);
    EXPECT_EQ(menu->GetY(), 512);
}

TEST_F(MenuTest, ThirtyOneItemsStartASecondColumn)
{
    for (int32_t id = 0; id < 31; ++id) {
        Add(*menu, id, 50);
    }
    menu->Popup(nullptr, 10, 0);
    EXPECT_EQ(menu->GetColumns(), 2);
    EXPECT_EQ(menu->GetWidth(), 50 + 16);
    EXPECT_EQ(menu->GetHeight(), 588);
    const auto& items = menu->GetItems();
    EXPECT_EQ(items[29]->rect, (CRect{14, 584, 64, 604}));
    EXPECT_EQ(items[30]->rect, (CRect{14 + 58, 4, 14 + 58 + 50, 24}));
}

TEST_F(MenuTest, ChoosingSendsTheCommandAndDismissingSendsMessage43)
{
    Add(*menu, 11);
    Add(*menu, 12);
    struct SCase {
        const char* what;
        int32_t x;
        int32_t y;
        int32_t key;
        const char* heard;
    };
    const SCase cases[] = {
        {"click on the second item", 130, 130, 0, "owner.OnCommand(12,?)"},
        {"click outside", 400, 400, 0, "owner 43"},
        {"Escape", 0, 0, 1, "owner 43"},
    };
    for (const SCase& item : cases) {
        menu->Popup(nullptr, 100, 100);
        log.clear();
        if (item.key != 0) {
            Key(item.key);
        } else {
            Click(item.x, item.y);
        }
        EXPECT_FALSE(menu->HasStyle(StyleVisible)) << item.what;
        EXPECT_TRUE(LogHas(item.heard)) << item.what;
        EXPECT_EQ(manager.GetActiveWindow(), nullptr) << item.what;
        EXPECT_EQ(manager.GetFocus(), nullptr) << item.what;
    }
    // A closed menu closes no further and tells nobody.
    log.clear();
    menu->Close(false);
    EXPECT_TRUE(log.empty());
}

TEST_F(MenuTest, ASubmenuOpensBesideItsItemOnClickAndItsItemsAreChosen)
{
    ref_ptr<CMenu> submenu = MakeMenu(menu.get());
    Add(*submenu, 21, 40);
    Add(*submenu, 22, 40);
    Add(*menu, 11);
    CMenu::CMenuItem& opener = Add(*menu, 12, 60, submenu.get());
    menu->Popup(nullptr, 100, 100);
    Click(130, 130);
    ASSERT_TRUE(submenu->HasStyle(StyleVisible));
    EXPECT_TRUE(menu->HasStyle(StyleVisible));
    EXPECT_EQ(submenu->GetX(), 60 + opener.rect.left);
    EXPECT_EQ(submenu->GetItems()[0]->rect.top, opener.rect.top);
    EXPECT_EQ(manager.GetFocus(), submenu.get());
    EXPECT_FALSE(LogHas("owner.OnCommand(12,?)"));
    EXPECT_EQ(menu->GetOpenItem(), &opener);

    // The submenu's second item: the command goes to the top-level menu's parent.
    log.clear();
    const CRect target = submenu->GetItems()[1]->rect;
    Click(target.left + 1, target.top + 1);
    EXPECT_TRUE(LogHas("owner.OnCommand(22,?)"));
    EXPECT_FALSE(menu->HasStyle(StyleVisible));
}

TEST_F(MenuTest, HoveringAnItemOpensItsSubmenuAfterHalfASecond)
{
    ref_ptr<CMenu> submenu = MakeMenu(menu.get());
    Add(*submenu, 21, 40);
    Add(*menu, 11);
    Add(*menu, 12, 60, submenu.get());
    menu->Popup(nullptr, 100, 100);
    input.MoveTo(130, 130);
    Frame();
    EXPECT_EQ(menu->GetHotItem(), menu->GetItems()[1].get());
    ASSERT_NE(menu->GetHoverTimer(), nullptr);
    EXPECT_FLOAT_EQ(menu->GetHoverTimer()->GetPeriod(), 0.5f);
    for (int frame = 0; frame < 4; ++frame) {
        Frame();
    }
    EXPECT_FALSE(submenu->HasStyle(StyleVisible));
    Frame();
    Frame();
    EXPECT_TRUE(submenu->HasStyle(StyleVisible));
    EXPECT_EQ(menu->GetHoverTimer(), nullptr);
}

TEST_F(MenuTest, AHoverTimerLeftWhenTheMenuClosesOpensNothing)
{
    ref_ptr<CMenu> submenu = MakeMenu(menu.get());
    Add(*submenu, 21, 40);
    Add(*menu, 11, 60, submenu.get());
    menu->Popup(nullptr, 100, 100);
    input.MoveTo(110, 110);
    Frame();
    ASSERT_NE(menu->GetHoverTimer(), nullptr);
    Key(1);
    for (int frame = 0; frame < 8; ++frame) {
        Frame();
    }
    EXPECT_FALSE(submenu->HasStyle(StyleVisible));
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_EQ(menu->GetHoverTimer(), nullptr);
    EXPECT_TRUE(manager.GetTimers().empty());
}

TEST_F(MenuTest, KeysExecuteClearAndMoveBetweenMenus)
{
    ref_ptr<CMenu> submenu = MakeMenu(menu.get());
    Add(*submenu, 21, 40);
    Add(*menu, 11);
    Add(*menu, 12, 60, submenu.get());
    menu->Popup(nullptr, 100, 100);

    // Right on the item with the submenu opens it; Left in the submenu closes it again.
    input.MoveTo(130, 130);
    Frame();
    Key(205);
    ASSERT_TRUE(submenu->HasStyle(StyleVisible));
    EXPECT_EQ(manager.GetFocus(), submenu.get());
    Key(203);
    EXPECT_FALSE(submenu->HasStyle(StyleVisible));
    EXPECT_EQ(manager.GetFocus(), menu.get());

    // Down clears the highlight; Enter without one dismisses.
    Key(208);
    EXPECT_EQ(menu->GetHotItem(), nullptr);
    log.clear();
    Key(28);
    EXPECT_TRUE(LogHas("owner 43"));
    EXPECT_FALSE(LogHas("owner 7"));

    // Enter on a highlighted item chooses it.
    menu->Popup(nullptr, 100, 100);
    input.MoveTo(130, 112);
    Frame();
    log.clear();
    Key(28);
    EXPECT_TRUE(LogHas("owner.OnCommand(11,?)"));
}

TEST_F(MenuTest, DrawsARaisedFrameAndTheHotItemHighlighted)
{
    Add(*menu, 11);
    Add(*menu, 12);
    menu->Popup(nullptr, 100, 100);
    input.MoveTo(130, 130);
    Frame();
    screen.graphics.ClearRecord();
    manager.Render();
    const std::vector<SDrawnQuad> quads = screen.Quads();
    const std::vector<SDrawnQuad> frame = {
        {102, 102, 166, 146, 0xFFCAD4D8u}, {100, 100, 167, 101, 0xFFCAD4D8u}, {100, 101, 101, 147, 0xFFCAD4D8u},
        {101, 101, 167, 102, 0xFFFFFFFFu}, {101, 102, 102, 147, 0xFFFFFFFFu}, {100, 147, 167, 148, 0xFF000000u},
        {167, 100, 168, 148, 0xFF000000u}, {101, 146, 166, 147, 0xFF808080u}, {166, 101, 167, 147, 0xFF808080u},
    };
    ASSERT_GE(quads.size(), frame.size() + 1);
    EXPECT_EQ(std::vector<SDrawnQuad>(quads.begin(), quads.begin() + 9), frame);
    EXPECT_EQ(quads[9], (SDrawnQuad{104, 124, 164, 144, 0xFF6A240Au}));
}

TEST_F(MenuTest, ItemsMeasureTheirTextInTheMenusFont)
{
    menu->SetItemFactory(nullptr);
    std::unique_ptr<CMenu::CMenuItem> item = menu->CreateItem();
    EXPECT_EQ(item->id, -1);
    EXPECT_EQ(item->owner, menu.get());
    item->text = "abab";
    int32_t width = -1;
    int32_t height = -1;
    item->GetSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    const ref_ptr<Ostrel::Graphics::CFont> font = ControlsTest::MakeFont(screen.graphics);
    owner->SetFont(font.get(), false);
    item->GetSize(width, height);
    EXPECT_EQ(width, 28);
    EXPECT_EQ(height, 12);
}

} // namespace
