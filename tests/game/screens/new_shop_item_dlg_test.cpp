// The new shop item's dialog: the name of the item the script hands over, and the click that
// closes it only once it has been up for 0.75 s.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/controls/ControlTypes.h"
#include "game/menu/MenuStatic.h"
#include "game/screens/NewShopItemDlg.h"
#include "game/world/level/KXLevel.h"
#include "game/world/shop/KXShop.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/WidgetFixture.h"

namespace {

using KXMenu::CNewShopItemDlg;
using Ostrel::ref_ptr;

class NewShopItemDlgTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    void SetUp() override
    {
        m_dialog = new CNewShopItemDlg();
        m_dialog->CreateDialog(&manager, Root(), 200, 200, 400, 200, 11012);
        m_dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        const ref_ptr<CMenuStatic> name(new CMenuStatic());
        name->Create(&manager, m_dialog.get(), 20, 60, 360, 60, "", CMenuStatic::DEFAULT_STYLE, CNewShopItemDlg::ID_NAME);
        m_dialog->SetLevel(&m_level);
    }
    void TearDown() override { m_dialog->Destroy(); }

    void AddItem(int32_t id, const char* name)
    {
        auto item = std::make_unique<CShopBaseItem>();
        item->name = name;
        m_level.GetShop()->SetItem(id, std::move(item));
    }
    std::string Name() const
    {
        return std::string(m_dialog->GetChildByID(CNewShopItemDlg::ID_NAME)->GetText().View());
    }
    bool Shown() const { return m_dialog->HasStyle(Ostrel::Controls::StyleVisible); }

    CKXLevel m_level{nullptr, nullptr};
    ref_ptr<CNewShopItemDlg> m_dialog;
};

TEST_F(NewShopItemDlgTest, ShowingNamesTheItemTheScriptHandedOver)
{
    AddItem(EShopItems::SHOP_HOUSE_2, "House 2");
    AddItem(EShopItems::SHOP_BENCH_1, "Bench");
    m_dialog->SetScriptItem({EShopItems::SHOP_HOUSE_2, nullptr, {}});
    m_dialog->Popup(21);
    EXPECT_EQ(Name(), "House 2");

    // The next item replaces the name; one the shop lacks leaves none.
    m_dialog->Hide();
    m_dialog->SetScriptItem({EShopItems::SHOP_BENCH_1, nullptr, {}});
    m_dialog->Popup(21);
    EXPECT_EQ(Name(), "Bench");
    m_dialog->Hide();
    m_dialog->SetScriptItem({EShopItems::SHOP_MARKET, nullptr, {}});
    m_dialog->Popup(21);
    EXPECT_EQ(Name(), "");
}

TEST_F(NewShopItemDlgTest, AClickClosesTheDialogOnlyOnceItHasBeenUpForThreeQuartersOfASecond)
{
    AddItem(EShopItems::SHOP_HOUSE_2, "House 2");
    m_dialog->SetScriptItem({EShopItems::SHOP_HOUSE_2, nullptr, {}});
    m_dialog->Popup(21);
    // A press on the name goes on to the dialog; the press is taken either way.
    input.MoveTo(400, 290);
    const auto press = [&] {
        input.SetButton(0, true);
        Step(0.1f);
        input.SetButton(0, false);
        Step(0.1f);
    };
    // Presses after 0, 0.2, 0.4 and 0.6 s of visibility are too early; the one after 0.8 s closes.
    for (int click = 0; click < 4; ++click) {
        press();
        ASSERT_TRUE(Shown()) << click;
    }
    press();
    EXPECT_FALSE(Shown());
    EXPECT_TRUE(m_dialog->OnLButtonDown(0, 0, 0, 0));
}

TEST_F(NewShopItemDlgTest, ADialogWithoutItsNameLabelFailsWhenShown)
{
    m_dialog->GetChildByID(CNewShopItemDlg::ID_NAME)->Destroy();
    EXPECT_EQ(OstrelTest::Thrown([&] { m_dialog->Popup(21); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '2000'");
}

} // namespace
