// The telephone dialog: its children checked once when built, the campaigns' buttons, pictures,
// captions, prices and bars as the money, the shop and the running campaigns say, and the orders.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/controls/ControlTypes.h"
#include "game/screens/TelephoneDlg.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/shop/KXShop.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/WidgetFixture.h"

namespace {

using GameScreensTest::kShown;
using KXMenu::CTelephoneDlg;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using OstrelTest::Thrown;


// There is no SetUp: each test calls Build itself, because some need a layout with a missing or
// wrong child and one needs no dialog at all.
class TelephoneDlgTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    void TearDown() override
    {
        // The CampaignProgress test never builds a dialog, so the pointer can still be null here.
        if (m_dialog != nullptr) {
            m_dialog->Destroy();
        }
    }

    template <typename T>
    void Add(int32_t id, int32_t x, int32_t y)
    {
        const ref_ptr<T> control(new T());
        control->Create(&manager, m_dialog.get(), x, y, 60, 30, "", kShown, id);
    }

    // The dialog with every child but the one given, a plain control in place of `plainId`.
    void Build(int32_t missingId = 0, int32_t plainId = 0)
    {
        // Replaces the dialog held so far without destroying it. A test that builds more than once
        // calls Destroy on the old one first.
        m_dialog = new CTelephoneDlg();
        m_dialog->CreateDialog(&manager, Root(), 0, 0, 600, 400, 11020);
        // The control type is a template parameter of the lambda, so one place decides whether a
        // child is left out, made plain or made with its proper type. The default 0 for both ids
        // matches no child, since the ids used start at 1000.
        const auto add = [&]<typename T>(int32_t id, int32_t x, int32_t y) {
            if (id == missingId) {
                return;
            }
            if (id == plainId) {
                Add<CBaseControl>(id, x, y);
                return;
            }
            Add<T>(id, x, y);
        };
        // The type does not appear among the lambda's arguments and cannot be deduced, so each
        // call has to name it through operator().
        add.template operator()<CMenuButton>(CTelephoneDlg::ID_CLOSE, 500, 350);
        for (int32_t index = 0; index < CTelephoneDlg::kCampaignCount; ++index) {
            // Columns start at x = 10, 200 and 390. Controls are 60 wide and the rows 40 apart, so
            // no two overlap and the hover test can point at exactly one button.
            const int32_t x = 10 + 190 * index;
            add.template operator()<CMenuButton>(CTelephoneDlg::ID_ORDER + index, x, 10);
            add.template operator()<CBaseControl>(CTelephoneDlg::ID_PICTURE + index, x, 50);
            add.template operator()<CMenuGlintButton>(CTelephoneDlg::ID_GLOW + index, x, 90);
            add.template operator()<CMenuStaticInt>(CTelephoneDlg::ID_PRICE + index, x, 130);
            add.template operator()<CBaseControl>(CTelephoneDlg::ID_CAPTION + index, x, 170);
            add.template operator()<CMenuProgressBar>(CTelephoneDlg::ID_PROGRESS + index, x, 210);
        }
    }

    // The shop owns the item after the move; the returned reference is to the shop's record, so
    // the local pointer must not be used afterwards. The item is enabled because the price label
    // of a disabled one is hidden.
    CShopBaseItem& AddItem(int32_t index, int32_t price)
    {
        auto item = std::make_unique<CShopBaseItem>();
        item->price = price;
        item->enabled = true;
        return m_level.GetShop()->SetItem(index, std::move(item));
    }

    template <typename T>
    T* Child(int32_t id) const
    {
        return m_dialog->GetChild<T>(id);
    }

    CKXLevel m_level{nullptr, nullptr};
    ref_ptr<CTelephoneDlg> m_dialog;
};

TEST_F(TelephoneDlgTest, ALayerWithoutAChildOrWithAChildOfTheWrongKindFailsOnceWhenBuilt)
{
    Build(1051);
    EXPECT_EQ(Thrown([&] { m_dialog->PostBuild(); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '1051'");
    m_dialog->Destroy();
    // 1000 is the close button, so the check covers more than the campaigns' children.
    Build(1000);
    EXPECT_EQ(Thrown([&] { m_dialog->PostBuild(); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '1000'");
    m_dialog->Destroy();
    // The price label of the third campaign exists here but is a plain control. It is found by its
    // id and then refused for its type, with a different message, of which only a part is
    // compared.
    Build(0, 1033);
    EXPECT_NE(Thrown([&] { m_dialog->PostBuild(); }).find("Child with id '1033' is not a"), std::string::npos);
    // A dialog that was never built whole draws without touching its children.
    m_dialog->SetLevel(&m_level);
    EXPECT_NO_THROW(m_dialog->OnPreDraw());
    m_dialog->Destroy();
    Build();
    // The control case: with every child in place nothing is thrown, so the failures above come
    // from the one child that was changed.
    EXPECT_EQ(Thrown([&] { m_dialog->PostBuild(); }), "(none)");
}

TEST_F(TelephoneDlgTest, EachCampaignShowsWhetherItCanBeOrderedAndHowFarItHasRun)
{
    Build();
    m_dialog->PostBuild();
    m_dialog->SetLevel(&m_level);
    AddItem(EShopItems::SHOP_ADS_NEWSPAPER, 100);
    AddItem(EShopItems::SHOP_ADS_RADIO, 200);
    AddItem(EShopItems::SHOP_ADS_TVSET, 300);
    // The sum is chosen against the prices 100, 200 and 300: one below it, one equal to it and one
    // above it.
    m_level.SetMoney(200);
    // The newspaper runs, half its time gone (the span's clock lags one step).
    m_level.SetEventFlagFor(ELevelEvent::ON_ADS_NEWSPAPER, 10.0f);
    // Three steps of 2.5 s make 7.5 s, but the first does not count towards the span, which leaves
    // 5.0 of its 10 s. The assertion below stops the test if that changes, since the expected bar
    // value rests on it.
    for (int step = 0; step < 3; ++step) {
        m_level.UpdateTimedEvents(2.5f);
    }
    ASSERT_FLOAT_EQ(m_level.GetEvents().GetTimed().at(ELevelEvent::ON_ADS_NEWSPAPER)->time, 5.0f);
    m_dialog->OnPreDraw();

    struct SExpected {
        const char* what;
        bool enabled;
        uint32_t alpha;
        uint32_t caption;
        int32_t price;
        bool barShown;
        float bar;
    };
    // A campaign can be ordered when the money covers its price and it is not already running. The
    // newspaper costs 100 of 200 and is still disabled, because it runs; the radio at exactly 200
    // is enabled.
    const SExpected expected[] = {
        {"running newspaper", false, 127, 0xFF808080u, 100, true, 0.56f},
        {"radio at exactly the money", true, 255, 0xFFFFFFFFu, 200, false, 0.0f},
        {"TV above the money", false, 127, 0xFF808080u, 300, false, 0.0f},
    };
    for (int32_t index = 0; index < 3; ++index) {
        const SExpected& e = expected[index];
        SCOPED_TRACE(e.what);
        EXPECT_EQ(!Child<CMenuButton>(1001 + index)->HasStyle(Ostrel::Controls::StyleDisabled), e.enabled);
        EXPECT_EQ(!Child<CMenuGlintButton>(1021 + index)->HasStyle(Ostrel::Controls::StyleDisabled), e.enabled);
        // The top byte of the colour is its alpha. A picture that cannot be ordered turns half
        // transparent, while its caption stays opaque and turns grey, so the caption's whole
        // colour is compared below.
        EXPECT_EQ(Child<CBaseControl>(1011 + index)->GetColour() >> 24, e.alpha);
        EXPECT_EQ(Child<CBaseControl>(1041 + index)->GetColour(), e.caption);
        EXPECT_EQ(Child<CMenuStaticInt>(1031 + index)->GetValue(), e.price);
        EXPECT_TRUE(Child<CMenuStaticInt>(1031 + index)->HasStyle(Ostrel::Controls::StyleVisible));
        CMenuProgressBar* bar = Child<CMenuProgressBar>(1051 + index);
        EXPECT_EQ(bar->HasStyle(Ostrel::Controls::StyleVisible), e.barShown);
        // The position of a hidden bar is not checked; the 0.0 in those rows is only a filler.
        if (e.barShown) {
            EXPECT_NEAR(bar->GetPosition(), e.bar, 1e-5f);
        }
    }

    // Money below a running campaign's price hides its bar although it runs on; a price label of
    // an item not listed hides.
    m_level.SetMoney(99);
    // The shop's records are changed directly and the dialog is not told. It reads price, listing
    // and money again in OnPreDraw, so the next draw has to show all of it.
    m_level.GetShop()->GetItem(EShopItems::SHOP_ADS_TVSET)->enabled = false;
    m_level.GetShop()->GetItem(EShopItems::SHOP_ADS_RADIO)->price = 150;
    m_dialog->OnPreDraw();
    EXPECT_FALSE(Child<CMenuProgressBar>(1051)->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_FALSE(Child<CMenuStaticInt>(1033)->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_EQ(Child<CMenuStaticInt>(1032)->GetValue(), 150);
    EXPECT_TRUE(Child<CMenuStaticInt>(1032)->IsChanged());
    // The radio's new price of 150 is still above the 99 left, so its button is now disabled.
    EXPECT_TRUE(Child<CMenuButton>(1002)->HasStyle(Ostrel::Controls::StyleDisabled));
}

TEST_F(TelephoneDlgTest, TheBarStartsAtATenthAndIsFullJustBeforeTheEnd)
{
    // The values agree with a tenth plus nine tenths of the elapsed share, taken up to the next
    // hundredth. From 2 to 7 of 10 s the share is 0.5, which gives 0.55 and then 0.56; at 9.9 s it
    // is 0.991 and then 1.0. A duration of 0 gives 0.1 whatever the time, so nothing is divided by
    // zero.
    const struct {
        float start;
        float current;
        float duration;
        float value;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, 0.1f},  {0.0f, 5.0f, 0.0f, 0.1f},   {0.0f, 0.5f, 10.0f, 0.15f},
        {0.0f, 1.0f, 10.0f, 0.2f}, {2.0f, 7.0f, 10.0f, 0.56f}, {0.0f, 9.9f, 10.0f, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(CTelephoneDlg::CampaignProgress(c.start, c.current, c.duration), c.value, 1e-5f)
            << c.current << " of " << c.duration;
    }
}

TEST_F(TelephoneDlgTest, OrdersHideTheDialogAndRaiseTheCampaignOnlyWhenPaid)
{
    Build();
    m_dialog->PostBuild();
    m_dialog->SetLevel(&m_level);
    AddItem(EShopItems::SHOP_ADS_RADIO, 200);
    AddItem(EShopItems::SHOP_ADS_TVSET, 300);
    // Lies between the two prices, so the radio can be paid and the TV cannot. The newspaper is
    // deliberately given no record.
    m_level.SetMoney(250);

    // A command the dialog does not know is reported as handled too, but leaves it open.
    EXPECT_TRUE(m_dialog->OnCommand(7, nullptr));
    EXPECT_TRUE(m_dialog->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_TRUE(m_dialog->OnCommand(CTelephoneDlg::ID_CLOSE, nullptr));
    EXPECT_FALSE(m_dialog->HasStyle(Ostrel::Controls::StyleVisible));

    // Every order hides the dialog, paid or not, so it is shown again before each one; otherwise
    // the check that it was hidden would prove nothing.
    m_dialog->Show();
    EXPECT_TRUE(m_dialog->OnCommand(1003, nullptr));
    EXPECT_FALSE(m_dialog->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::ON_ADS_TVSET), 0);
    EXPECT_EQ(m_level.GetMoney(), 250);

    m_dialog->Show();
    // The radio costs 200 of the 250, which leaves 50, and its event flag is raised.
    EXPECT_TRUE(m_dialog->OnCommand(1002, nullptr));
    EXPECT_FALSE(m_dialog->HasStyle(Ostrel::Controls::StyleVisible));
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::ON_ADS_RADIO), 1);
    EXPECT_EQ(m_level.GetMoney(), 50);
    // The newspaper has no shop record: nothing is bought.
    m_dialog->Show();
    EXPECT_TRUE(m_dialog->OnCommand(1001, nullptr));
    EXPECT_EQ(m_level.GetEventFlag(ELevelEvent::ON_ADS_NEWSPAPER), 0);
}

TEST_F(TelephoneDlgTest, TheGlowFollowsTheHoveredOrderButton)
{
    Build();
    m_dialog->PostBuild();
    m_dialog->SetLevel(&m_level);
    AddItem(EShopItems::SHOP_ADS_NEWSPAPER, 10);
    m_level.SetMoney(100);
    // The first order button covers x 10 to 70 and y 10 to 40, so this point lies inside it.
    input.MoveTo(30, 20);
    // Two steps are made because the manager's first poll only takes over the input's state; the
    // hover follows with the second. OnPreDraw then passes the button's highlight on to its glow,
    // so it must come after both.
    Step(0.1f);
    Step(0.1f);
    m_dialog->OnPreDraw();
    EXPECT_TRUE(Child<CMenuButton>(1001)->IsHighlighted());
    EXPECT_TRUE(Child<CMenuGlintButton>(1021)->IsAlwaysGlowing());
    EXPECT_FALSE(Child<CMenuGlintButton>(1022)->IsAlwaysGlowing());
    // Still inside the dialog but below the last row, which ends at y = 240, so no order button is
    // hovered and the glow has to go out.
    input.MoveTo(30, 380);
    Step(0.1f);
    Step(0.1f);
    m_dialog->OnPreDraw();
    EXPECT_FALSE(Child<CMenuGlintButton>(1021)->IsAlwaysGlowing());
}

} // namespace
