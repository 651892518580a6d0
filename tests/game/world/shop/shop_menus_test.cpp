// The buy menus on the map: the menu desktop's popup requests, the popup's placement, content,
// fade and purchase, and the map and interior buy buttons.
#include <gtest/gtest.h>

#include <memory>

#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/DrawContext.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/reflection/TypeInfo.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuImage.h"
#include "game/menu/MenuStatic.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/ShopGameObject.h"
#include "game/world/shop/TerraBuyBtn.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/support/WidgetFixture.h"

namespace {

using KXMenu::CTerraShopPopupDlg;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleChild;
using Ostrel::Controls::StyleDisabled;
using Ostrel::Controls::StyleVisible;

// One frame's time in seconds: five such steps cover the popup's fade of 0.5 s.
constexpr float kStep = 0.1f;

// Builds a level with 100 coins and 5 tech points, a menu desktop larger than the screen, and a
// popup with the child controls it fills in. Tests put items into the level's shop, ask the
// desktop or a button for the popup, and drive time by calling Update. No frame passes unless a
// test makes it pass.
class ShopMenusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        level = std::make_unique<CKXLevel>(nullptr, nullptr);
        level->SetMoney(100);
        level->SetTechpoints(5.0f);
        desktop = new CTerraMenuDesktop();
        desktop->Create(&controls.manager, controls.Root(), 0, 0, 3072, 2048, Ostrel::CString(),
                        StyleVisible | Ostrel::Controls::StylePopup, 0);
        desktop->SetLevel(level.get());
        popup = new CTerraShopPopupDlg();
        // Created without the visible style: the popup starts hidden, so a test that finds it
        // visible knows that a request or a placement showed it.
        popup->Create(&controls.manager, desktop.get(), 0, 0, 200, 150, Ostrel::CString(), StyleChild, 11002);
        // The children carry the ids under which the popup's content is looked up; the sizes serve
        // only to lay them out. The two icons appear and vanish together with their numbers.
        AddChild<CMenuStatic>(CTerraShopPopupDlg::ID_TITLE, {10, 10, 190, 30});
        AddChild<CMenuImage>(CTerraShopPopupDlg::ID_PICTURE, {60, 30, 140, 90});
        AddChild<CMenuStaticInt>(CTerraShopPopupDlg::ID_MONEY, {10, 95, 60, 110});
        AddChild<CMenuStaticInt>(CTerraShopPopupDlg::ID_TECHPOINTS, {110, 95, 160, 110});
        AddChild<CMenuButton>(CTerraShopPopupDlg::ID_BUY, {60, 115, 140, 145});
        AddChild<CMenuImage>(CTerraShopPopupDlg::ID_FRAME, {0, 0, 5, 5});
        AddChild<CMenuImage>(CTerraShopPopupDlg::ID_MONEY_ICON, {60, 95, 75, 110});
        AddChild<CMenuImage>(CTerraShopPopupDlg::ID_TECHPOINTS_ICON, {160, 95, 175, 110});
        desktop->SetPopup(popup.get());
    }
    void TearDown() override
    {
        // The desktop was given a bare pointer to the level, so it goes first, while the level
        // still exists.
        desktop->Destroy();
        level.reset();
        // This catalogue is a shared instance that outlives the level, so it is emptied by hand to
        // keep one test's items out of the next.
        CShopPagesStaticDataMap::InitInstance()->ClearPages();
    }

    template <typename T>
    void AddChild(int32_t id, CRect rect)
    {
        const ref_ptr<T> child(new T());
        child->Create(&controls.manager, popup.get(), rect.left, rect.top, rect.Width(), rect.Height(), Ostrel::CString(),
                      StyleVisible | StyleChild, id);
    }
    // Puts a new record into the level's shop and returns a reference to it. A second call for the
    // same id puts another record in its place, so do not keep the first reference across it.
    // Money and price are set alike, as a load from the file would do.
    CShopBaseItem& Item(int32_t id, int32_t price, int32_t techPrice = 0)
    {
        auto item = std::make_unique<CShopBaseItem>();
        item->money = price;
        item->price = price;
        item->techPrice = techPrice;
        item->name = Ostrel::CString("Bench");
        return level->GetShop()->SetItem(id, std::move(item));
    }
    // Dereferences the look-up without a test, so it may be used only for ids that SetUp has
    // created.
    CBaseControl& Child(int32_t id) const { return *popup->GetChildByID(id); }
    bool Visible(int32_t id) const { return Child(id).HasStyle(StyleVisible); }
    // A frame of the popup without a request.
    void Idle(int frames = 1)
    {
        for (int frame = 0; frame < frames; ++frame) {
            popup->Update(kStep);
        }
    }

    // Declared first and therefore destroyed last: the widgets below were created with this
    // fixture's manager and must be gone before it.
    OstrelTest::CWidgetFixture controls{1024, 768};
    std::unique_ptr<CKXLevel> level;
    ref_ptr<CTerraMenuDesktop> desktop;
    ref_ptr<CTerraShopPopupDlg> popup;
};

TEST_F(ShopMenusTest, ThePopupIsPushedIntoTheBoundsAtTheTopAndSides)
{
    struct SCase {
        const char* what;
        int32_t x;
        int32_t y;
        CRect placed;
    };
    // The popup is 200 wide and 150 high; x is its centre and y its bottom edge. For 600, 400 that
    // gives 500 to 700 across and 250 to 400 down. For 150, 120 the corner would be at 50, -30 and
    // is pushed to 100, 50. For 1100 the right edge would be at 1200, so the left one moves back
    // to 924.
    const CRect bounds{100, 50, 1124, 604};
    const SCase cases[] = {
        {"fits", 600, 400, {500, 250, 700, 400}},
        {"above and left", 150, 120, {100, 50, 300, 200}},
        {"right", 1100, 400, {924, 250, 1124, 400}},
        // Nothing lifts it at the bottom.
        {"below", 600, 700, {500, 550, 700, 700}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        popup->PlacePopup(bounds, c.x, c.y);
        const CRect& rect = popup->GetWindowRect();
        EXPECT_EQ(rect.left, c.placed.left);
        EXPECT_EQ(rect.top, c.placed.top);
        EXPECT_EQ(rect.right, c.placed.right);
        EXPECT_EQ(rect.bottom, c.placed.bottom);
        // Placing also shows the popup. The first case proves it, as the popup is still hidden
        // then.
        EXPECT_TRUE(popup->HasStyle(StyleVisible));
    }
}

TEST_F(ShopMenusTest, TheContentFollowsThePricesAndTheMoneyAtHand)
{
    struct SCase {
        const char* what;
        int32_t price;
        int32_t techPrice;
        bool moneyShown;
        uint32_t moneyColour;
        bool techShown;
        uint32_t techColour;
        bool buyEnabled;
    };
    // The level has 100 coins and 5 tech points. A price of 100 is met and 101 is not, so equality
    // is enough to buy. A part of the price that is 0 is hidden and counts as met, and one unmet
    // part is enough to disable the button.
    const SCase cases[] = {
        {"money equal to the price", 100, 0, true, CTerraShopPopupDlg::COLOUR_MET, false,
         CTerraShopPopupDlg::COLOUR_MET, true},
        {"one coin short", 101, 0, true, CTerraShopPopupDlg::COLOUR_UNMET, false, CTerraShopPopupDlg::COLOUR_MET,
         false},
        {"free", 0, 0, false, CTerraShopPopupDlg::COLOUR_MET, false, CTerraShopPopupDlg::COLOUR_MET, true},
        {"tech points short", 10, 6, true, CTerraShopPopupDlg::COLOUR_MET, true, CTerraShopPopupDlg::COLOUR_UNMET,
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Item(EShopItems::SHOP_BENCH_1, c.price, c.techPrice);
        // The item is set and the content refreshed directly, without a request to the desktop or
        // a draw, so only the filling in is tested here.
        popup->SetItemId(EShopItems::SHOP_BENCH_1);
        popup->UpdateContent();
        EXPECT_STREQ(Child(CTerraShopPopupDlg::ID_TITLE).GetText().c_str(), "Bench");
        // The number is written even when it is hidden: the case before the free item leaves 101
        // here, and the free one must replace it with 0.
        EXPECT_EQ(dynamic_cast<CMenuStaticInt&>(Child(CTerraShopPopupDlg::ID_MONEY)).GetValue(), c.price);
        EXPECT_EQ(Visible(CTerraShopPopupDlg::ID_MONEY), c.moneyShown);
        EXPECT_EQ(Visible(CTerraShopPopupDlg::ID_MONEY_ICON), c.moneyShown);
        EXPECT_EQ(Child(CTerraShopPopupDlg::ID_MONEY).GetColour(), c.moneyColour);
        EXPECT_EQ(Visible(CTerraShopPopupDlg::ID_TECHPOINTS), c.techShown);
        EXPECT_EQ(Visible(CTerraShopPopupDlg::ID_TECHPOINTS_ICON), c.techShown);
        EXPECT_EQ(Child(CTerraShopPopupDlg::ID_TECHPOINTS).GetColour(), c.techColour);
        EXPECT_EQ(!Child(CTerraShopPopupDlg::ID_BUY).HasStyle(StyleDisabled), c.buyEnabled);
        // The frame follows the button, not the single prices: it turns grey as soon as either
        // part of the price is unmet.
        EXPECT_EQ(Child(CTerraShopPopupDlg::ID_FRAME).GetColour(),
                  c.buyEnabled ? CTerraShopPopupDlg::COLOUR_MET : CTerraShopPopupDlg::COLOUR_GREYED);
    }
}

TEST_F(ShopMenusTest, RequestsKeepThePopupUpAndItFadesOutHalfASecondAfterTheLast)
{
    Item(EShopItems::SHOP_BENCH_1, 50);
    Item(EShopItems::SHOP_BENCH_2, 60);
    desktop->ShowItemPopup(EShopItems::SHOP_BENCH_1, 600, 400);
    EXPECT_TRUE(popup->HasStyle(StyleVisible));
    EXPECT_TRUE(popup->IsContentDirty());
    // A copy, not a reference: GetWindowRect gives the popup's own rectangle, and comparing that
    // with itself later would always succeed.
    const CRect first = popup->GetWindowRect();
    // Asked for frame after frame at another point: it neither moves nor fades.
    for (int frame = 0; frame < 10; ++frame) {
        // The request comes before the update in each frame and keeps the popup up for that
        // update. The ten frames make a full second, twice the length of the fade. At x 700 the
        // popup's left edge would be at 600, but it must stay at 500.
        desktop->ShowItemPopup(EShopItems::SHOP_BENCH_1, 700, 500);
        Idle();
        EXPECT_FALSE(popup->HasLiveHideCurve());
    }
    EXPECT_EQ(popup->GetWindowRect().left, first.left);

    // No request: the fade starts and runs 0.5 s.
    Idle();
    ASSERT_TRUE(popup->HasLiveHideCurve());
    Idle(2);
    // The same item does not turn it round.
    desktop->ShowItemPopup(EShopItems::SHOP_BENCH_1, 600, 400);
    EXPECT_TRUE(popup->HasLiveHideCurve());
    // With the two steps before, these five make 0.7 s, safely past the 0.5 s of the fade, so
    // rounding in the step does not matter.
    Idle(5);
    EXPECT_FALSE(popup->HasStyle(StyleVisible));
    // Once hidden, the next request shows it at once at full alpha.
    desktop->ShowItemPopup(EShopItems::SHOP_BENCH_1, 600, 400);
    EXPECT_TRUE(popup->HasStyle(StyleVisible));
    EXPECT_EQ(popup->GetAnimationValue(), 1.0f);

    // Another item during a fade-out fades back in from where the fade was.
    Idle(2);
    ASSERT_TRUE(popup->HasLiveHideCurve());
    Idle(2);
    // The value part of the way down is kept, to compare with the start of the fade-in.
    const float faded = popup->GetAnimationValue();
    EXPECT_LT(faded, 1.0f);
    desktop->ShowItemPopup(EShopItems::SHOP_BENCH_2, 600, 400);
    EXPECT_EQ(popup->GetItemId(), EShopItems::SHOP_BENCH_2);
    EXPECT_FALSE(popup->HasLiveHideCurve());
    EXPECT_TRUE(popup->HasLiveShowCurve());
    // The fade-in has to begin at the value the fade-out had reached. Starting from 0 or 1 would
    // make the popup jump. The small tolerance allows for the value being worked out again from a
    // new curve.
    EXPECT_NEAR(popup->GetAnimationValue(), faded, 1e-6f);

    // The mouse on the bare map or a release there fades it out.
    Idle(10);
    desktop->ShowItemPopup(EShopItems::SHOP_BENCH_2, 600, 400);
    // The fade starts in the call itself, without waiting for an update, and even though a request
    // was made just before.
    EXPECT_TRUE(desktop->OnMouseEnter());
    EXPECT_TRUE(popup->HasLiveHideCurve());
}

TEST_F(ShopMenusTest, TheBuyButtonPaysOnceAndHidesThePopupAtOnce)
{
    // The price equals all the money the level has, so one purchase leaves exactly 0.
    CShopBaseItem& bench = Item(EShopItems::SHOP_BENCH_1, 100);
    desktop->ShowItemPopup(EShopItems::SHOP_BENCH_1, 600, 400);
    // A request only marks the content as out of date; it is brought up to date before drawing.
    // Without this call the button would still be in the state it had before the request.
    popup->OnPreDraw();
    ASSERT_FALSE(Child(CTerraShopPopupDlg::ID_BUY).HasStyle(StyleDisabled));
    EXPECT_TRUE(popup->OnCommand(CTerraShopPopupDlg::ID_BUY, &Child(CTerraShopPopupDlg::ID_BUY)));
    EXPECT_TRUE(bench.bought);
    EXPECT_EQ(level->GetMoney(), 0);
    // No update has run since the purchase, so the popup must have been hidden outright and not by
    // its fade.
    EXPECT_FALSE(popup->HasStyle(StyleVisible));

    // Placed again for the item bought this frame (its panel not yet hidden): no second payment.
    level->SetMoney(500);
    desktop->ShowItemPopup(EShopItems::SHOP_BENCH_1, 600, 400);
    popup->OnPreDraw();
    EXPECT_TRUE(Child(CTerraShopPopupDlg::ID_BUY).HasStyle(StyleDisabled));
    // The command is sent although the button is disabled: the purchase has to check for itself
    // and not rely on the button's look.
    popup->OnCommand(CTerraShopPopupDlg::ID_BUY, &Child(CTerraShopPopupDlg::ID_BUY));
    EXPECT_EQ(level->GetMoney(), 500);
}

TEST_F(ShopMenusTest, TheMapButtonAsksForThePopupAboveItsPanel)
{
    Item(EShopItems::SHOP_BENCH_1, 100);
    const ref_ptr<CBaseControl> panel(new CBaseControl());
    panel->Create(&controls.manager, desktop.get(), 400, 380, 80, 40, Ostrel::CString(), StyleVisible | StyleChild, 0);
    const ref_ptr<KXMenu::CTerraShopBuyButton> button(new KXMenu::CTerraShopBuyButton());
    button->Create(&controls.manager, panel.get(), 0, 0, 80, 40, Ostrel::CString(), StyleVisible | StyleChild, 0);
    // The button is told its item and nothing about the popup; the desktop is the parent of its
    // panel.
    button->SetShopItemIndex(EShopItems::SHOP_BENCH_1);

    EXPECT_TRUE(button->OnLButtonDown(5, 5, 0, 0));
    EXPECT_EQ(desktop->GetPopupItem(), EShopItems::SHOP_BENCH_1);
    // The panel's top is at 380 and the popup ends two pixels above it. Its centre is the panel's,
    // 400 plus half of 80, so it spans 340 to 540 and needs no pushing.
    EXPECT_EQ(popup->GetWindowRect().bottom, 378);
    EXPECT_EQ((popup->GetWindowRect().left + popup->GetWindowRect().right) / 2, 440);

    EXPECT_EQ(button->GetVisualState(), 0);
    button->SetAffordable(false);
    EXPECT_EQ(button->GetVisualState(), KXMenu::CTerraShopBuyButton::LOOK_UNAFFORDABLE);

    // A disabled panel: the button takes it over at its next draw and asks for nothing.
    popup->ModifyStyle(StyleVisible, 0);
    // The first argument names the style bits to change and the second their new values, so this
    // sets the disabled bit, while the call above clears the visible one.
    panel->ModifyStyle(StyleDisabled, StyleDisabled);
    // The desktop draws only while the level holds its gate open.
    EXPECT_TRUE(desktop->IsDrawGateClosed());
    controls.Render();
    // With the gate closed the render skips the desktop and everything under it, so the button has
    // not yet seen its panel's state.
    EXPECT_FALSE(button->HasStyle(StyleDisabled));
    // False opens the gate and true closes it.
    desktop->SetDrawGate(false);
    controls.Render();
    EXPECT_TRUE(button->HasStyle(StyleDisabled));
    // The top byte is the alpha, so the disabled button is drawn at about half strength.
    EXPECT_EQ(button->GetColour() >> 24, 127U);
    // The button still reports the release as handled, although it asks for no popup.
    EXPECT_TRUE(button->OnLButtonUp(5, 5, 0, 0));
    EXPECT_FALSE(popup->HasStyle(StyleVisible));
}

// A block of colour over its whole rectangle, to see where a drawing lands.
class CFilledBlock final : public CBaseControl {
public:
    void Draw(Ostrel::Controls::CDrawContext& context) override
    {
        // The coordinates are relative to the control itself, so the recorded quad's position
        // comes entirely from the offsets of its parents.
        context.FillRect(0, 0, GetWindowRect().Width(), GetWindowRect().Height(), 0xFF20C040u);
    }
};

TEST_F(ShopMenusTest, TheLevelsPassDrawsTheDesktopAtTheMapOriginAndTheTreeSkipsIt)
{
    const ref_ptr<CFilledBlock> block(new CFilledBlock());
    block->Create(&controls.manager, desktop.get(), 100, 60, 20, 10, Ostrel::CString(), StyleVisible | StyleChild, 0);
    // The camera has moved the map's origin off the screen's top left, and the root desktop stands
    // two pixels down, as a window taller than the canvas centres it.
    desktop->SetRect({-50, -30, -50 + 3072, -30 + 2048});
    controls.Root()->SetRect({0, 2, 1024, 770});

    // The gate is closed from the start, so the ordinary render of the tree leaves the desktop
    // out.
    EXPECT_TRUE(controls.Render().empty());

    // The record is emptied first, so the quads counted next come from the level's pass alone.
    controls.screen.graphics.ClearRecord();
    desktop->DrawOnMap();
    const std::vector<ControlsTest::SDrawnQuad> quads = controls.screen.Quads();
    ASSERT_EQ(quads.size(), 1U);
    // The block sits at 100, 60 in the desktop. Moved by -50, -30 and then 2 down with the root,
    // it lands at 50, 32, and its size of 20 by 10 ends it at 70, 42. A pass that ignored the
    // root's offset would give a top of 30.
    EXPECT_EQ(quads[0].left, 50.0f);
    EXPECT_EQ(quads[0].top, 32.0f);
    EXPECT_EQ(quads[0].right, 70.0f);
    EXPECT_EQ(quads[0].bottom, 42.0f);
    // Where the tree draws it with the gate open.
    desktop->SetDrawGate(false);
    const std::vector<ControlsTest::SDrawnQuad> tree = controls.Render();
    desktop->SetDrawGate(true);
    ASSERT_EQ(tree.size(), 1U);
    // Both ways of drawing must agree to the pixel; otherwise the controls would be seen in one
    // place and stand in another.
    EXPECT_EQ(tree[0], quads[0]);
    // Closed again: the tree's pass after the level's still skips it.
    EXPECT_TRUE(desktop->IsDrawGateClosed());
    EXPECT_TRUE(controls.Render().empty());

    // A hidden desktop draws nothing in the level's pass either.
    desktop->ModifyStyle(StyleVisible, 0);
    controls.screen.graphics.ClearRecord();
    desktop->DrawOnMap();
    EXPECT_TRUE(controls.screen.Quads().empty());
}

TEST_F(ShopMenusTest, TheInteriorButtonPlacesItsOwnPopupBelowItself)
{
    Item(EShopItems::SHOPINT_CLOCK, 10);
    const ref_ptr<CBaseControl> screen(new CBaseControl());
    // The button and its popup are children of this screen, and the map's desktop takes no part.
    screen->Create(&controls.manager, controls.Root(), 0, 0, 1024, 765, Ostrel::CString(), StyleVisible | StyleChild, 0);
    const ref_ptr<CTerraShopPopupDlg> own(new CTerraShopPopupDlg());
    // The button is never handed this popup. They share a parent, and the popup carries the id the
    // button's class names for it.
    own->Create(&controls.manager, screen.get(), 0, 0, 200, 150, Ostrel::CString(), StyleChild,
                KXMenu::CInterierShopBuyBtn::POPUP_ID);
    const ref_ptr<KXMenu::CInterierShopBuyBtn> button(new KXMenu::CInterierShopBuyBtn());
    button->Create(&controls.manager, screen.get(), 900, 700, 60, 40, Ostrel::CString(), StyleVisible | StyleChild, 0);
    button->SetShopItemIndex(EShopItems::SHOPINT_CLOCK);
    button->ShowPopup();
    EXPECT_EQ(own->GetItemId(), EShopItems::SHOPINT_CLOCK);
    EXPECT_TRUE(own->IsContentDirty());
    // Pushed left to the screen's edge; below the button, nothing lifts it.
    EXPECT_EQ(own->GetWindowRect().right, 1024);
    EXPECT_EQ(own->GetWindowRect().bottom, 740);
    EXPECT_FALSE(own->IsJustShown());
}

TEST(ShopClassesTest, EachIsMadeByItsNameWithItsRegisteredBase)
{
    Ostrel::Reflection::CReflection* registry = Ostrel::Reflection::CReflection::Instance();
    // The registry is shared by the process, and the test of the buy button's layout name may have
    // run these registrations already. One known class stands for the whole set.
    if (registry->FindType(KXMenu::CTerraShopPopupDlg::kClassName) == nullptr) {
        Ostrel::Reflection::RunStartupRegistrations(KXObjects::GetShopControlRegistrations());
    }
    // The pointer only carries the type to be deduced and is never followed, so null will do. An
    // ASSERT that fails inside leaves the lambda alone, and the remaining classes are still
    // checked.
    auto made = [&]<typename T>(const char* name, T*) {
        SCOPED_TRACE(name);
        Ostrel::Reflection::CTypeInfo* type = registry->FindType(name);
        ASSERT_NE(type, nullptr);
        const ref_ptr<T> control(type->CreateObject<T>());
        EXPECT_NE(control, nullptr);
    };
    made("KXMenu::CTerraShopBuyButton", static_cast<KXMenu::CTerraShopBuyButton*>(nullptr));
    made("KXMenu::CInterierShopBuyBtn", static_cast<KXMenu::CInterierShopBuyBtn*>(nullptr));
    made("CTerraButtonCtrl", static_cast<CTerraButtonCtrl*>(nullptr));
    made("KXMenu::CTerraShopPopupDlg", static_cast<KXMenu::CTerraShopPopupDlg*>(nullptr));
    // The desktop is not registered under its name: it cannot be made from a layout and is created
    // directly, as SetUp does.
    EXPECT_EQ(registry->FindType("CTerraMenuDesktop"), nullptr);

    Ostrel::Reflection::CTypeInfo* objectType = registry->FindType("KXObjects::CKXShopGameObject");
    ASSERT_NE(objectType, nullptr);
    const ref_ptr<KXObjects::CKXShopGameObject> object(objectType->CreateObject<KXObjects::CKXShopGameObject>());
    ASSERT_NE(object, nullptr);
    // A fresh shop object is neither drawn nor reacts to the mouse until something sets it up.
    EXPECT_FALSE(object->IsVisible());
    EXPECT_FALSE(object->IsHoverAble());
    EXPECT_FALSE(object->OnMouseOver(false));
}

} // namespace
