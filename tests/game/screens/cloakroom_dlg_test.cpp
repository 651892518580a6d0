// The cloakroom: the styles by counter, the hue bar's colours, the choice taken from the villager
// and previewed on the portrait only, and the confirmation that dresses and charges once a choice
// changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/controls/ControlTypes.h"
#include "engine/image/ColorHSL.h"
#include "game/menu/MenuImage.h"
#include "game/menu/MenuSlider.h"
#include "game/screens/CloackRoomDlg.h"
#include "game/screens/UnitPanelControls.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/KXLevel.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/VillagerLooks.h"
#include "tests/support/ExceptionText.h"
#include "tests/support/WidgetFixture.h"

namespace {

using KXMenu::CCloackRoomDlg;
using Ostrel::ref_ptr;

TEST(CloakroomRulesTest, CountersGiveTheirStylesAndTheBarRunsRoundTheHues)
{
    const struct {
        int32_t counter;
        int32_t style;
    } styles[] = {{0, 0}, {-1, 1}, {-2, 2}, {4, 4}, {5, 0}, {-6, 1}};
    for (const auto& row : styles) {
        EXPECT_EQ(CCloackRoomDlg::StyleOf(row.counter), row.style) << row.counter;
    }
    // Red at 0.85 with no alpha at column 0; the cyan of the half way at column 142.
    EXPECT_EQ(CCloackRoomDlg::HueBarColumn(0), 0x000000D9u);
    EXPECT_EQ(CCloackRoomDlg::HueBarColumn(142), 0x00D9D900u);
    EXPECT_EQ(CCloackRoomDlg::HueBarColumn(283) >> 24, 0u);
}

class CloakroomDlgTest : public ::testing::Test, public OstrelTest::CWidgetFixture {
protected:
    void SetUp() override
    {
        m_price = CDef::Get(KXDef::CLOAKROOM_PRICE).intValue;
        CDef::Get(KXDef::CLOAKROOM_PRICE).intValue = 25;
        dialog = new CCloackRoomDlg();
        dialog->CreateDialog(&manager, Root(), 100, 100, 420, 420, 11019);
        dialog->ModifyStyle(Ostrel::Controls::StyleVisible, 0);
        Add(new KXMenu::CUnitImage(), CCloackRoomDlg::ID_PORTRAIT);
        Add(new CMenuImage(), CCloackRoomDlg::ID_BAR_1);
        Add(new CMenuImage(), CCloackRoomDlg::ID_BAR_2);
        AddSlider(CCloackRoomDlg::ID_HUE_1);
        AddSlider(CCloackRoomDlg::ID_HUE_2);
        dialog->SetLevel(&level);
        unit = new CKXUnit(&level);
        unit->Init(&level, nullptr, level.GetUnitsList()->NextFreeUnitId());
        level.AddObject(unit);
        KXObjects::CKXUnitRender& looks = *unit->GetRender();
        looks.SetShirtStyle(3);
        looks.SetTrousersStyle(1);
        // Cyan (hue 0.5) and a dark red (hue 0).
        looks.SetShirtColor(0xFFFFFF00u);
        looks.SetTrousersColor(0xFF000080u);
        level.SetMoney(100);
    }
    void TearDown() override
    {
        dialog->Destroy();
        CDef::Get(KXDef::CLOAKROOM_PRICE).intValue = m_price;
    }

    void Add(Ostrel::Controls::CBaseControl* control, int32_t id)
    {
        control->Create(&manager, dialog.get(), 10, 10, 284, 26, "",
                        Ostrel::Controls::StyleVisible | Ostrel::Controls::StyleChild, id);
    }
    // A hue slider of the layout's kind: a group of a thumb and a bar.
    void AddSlider(int32_t id)
    {
        Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout.AddLayer("sliders");
        const ControlsTest::CTestObject group = layout.AddGroup(layer, "hue", {10, 10, 294, 36});
        layout.AddMember(group, "thumb", {10, 10, 34, 36});
        layout.AddMember(group, "bar", {10, 10, 294, 36});
        ref_ptr<CMenuSliderGroup> slider(new CMenuSliderGroup());
        slider->CreateFromPlaceObject(&manager, dialog.get(), group, nullptr, "", CMenuSliderGroup::DEFAULT_STYLE, id);
    }
    void Open(CKXUnit* villager)
    {
        dialog->SetUnit(villager);
        dialog->Popup(25);
    }
    bool Shown() const { return dialog->HasStyle(Ostrel::Controls::StyleVisible); }
    CMenuSliderGroup& Slider(int32_t id) const { return *dialog->GetChild<CMenuSliderGroup>(id); }

    ControlsTest::CTestLayout layout;
    CKXLevel level{nullptr, nullptr};
    ref_ptr<CCloackRoomDlg> dialog;
    ref_ptr<CKXUnit> unit;
    int32_t m_price = 0;
};

TEST_F(CloakroomDlgTest, ShowingTakesTheClothesAndASliderThatMovesRecoloursAtOnce)
{
    // Slider 5111 already holds the shirt's hue; 5112 moves to the trousers' hue 0 from 0.7.
    Slider(CCloackRoomDlg::ID_HUE_1).SetValue(0.5f);
    Slider(CCloackRoomDlg::ID_HUE_2).SetValue(0.7f);
    Open(unit.get());
    ASSERT_TRUE(Shown());
    EXPECT_EQ(dialog->GetChild<KXMenu::CUnitImage>(CCloackRoomDlg::ID_PORTRAIT)->GetUnit(), unit.get());
    EXPECT_EQ(dialog->GetShirtCounter(), 3);
    EXPECT_EQ(dialog->GetTrousersCounter(), 1);
    EXPECT_EQ(dialog->GetColour1(), 0xFFFFFF00u);
    const float trousers[3] = {128.0f / 255.0f, 0.0f, 0.0f};
    float hue = 0.0f;
    float lightness = 0.0f;
    float saturation = 0.0f;
    Ostrel::RGBToHSL(trousers, hue, lightness, saturation);
    EXPECT_EQ(dialog->GetColour2(), CCloackRoomDlg::ColourOf(0.0f, saturation, lightness));
    EXPECT_FALSE(dialog->IsChanged());
    ASSERT_NE(dialog->GetHueBar(), nullptr);

    // A slider at 0.5 gives the hue 0.45, the saturation and lightness staying the shirt's.
    Slider(CCloackRoomDlg::ID_HUE_1).SetValue(0.5f);
    Slider(CCloackRoomDlg::ID_HUE_1).SetValue(1.0f);
    EXPECT_EQ(dialog->GetColour1(), CCloackRoomDlg::ColourOf(0.9f, 1.0f, 0.5f));
    Slider(CCloackRoomDlg::ID_HUE_1).SetValue(0.5f);
    EXPECT_EQ(dialog->GetColour1(), CCloackRoomDlg::ColourOf(0.45f, 1.0f, 0.5f));
    EXPECT_TRUE(dialog->IsChanged());
    // Nothing of it is on the villager yet.
    EXPECT_EQ(unit->GetRender()->GetShirtColor(), 0xFFFFFF00u);
}

TEST_F(CloakroomDlgTest, ThePreviewDrawsTheChoiceAndPutsTheVillagersClothesBack)
{
    Open(unit.get());
    dialog->OnCommand(CCloackRoomDlg::ID_SHIRT_NEXT, nullptr);
    std::vector<KXObjects::CKXUnitRender::SLayerDraw> drawn;
    unit->GetRender()->SetTrace(&drawn);
    Render();
    unit->GetRender()->SetTrace(nullptr);
    bool shirtFour = false;
    for (const auto& layer : drawn) {
        shirtFour = shirtFour || (layer.sprite.find("_shirt_") != std::string::npos &&
                                  layer.sprite.find("_04") != std::string::npos);
    }
    EXPECT_TRUE(shirtFour);
    EXPECT_EQ(unit->GetRender()->GetShirtStyle(), 3);
    EXPECT_EQ(dialog->GetChildByID(CCloackRoomDlg::ID_BAR_1)->GetSprite(), dialog->GetHueBar());
}

TEST_F(CloakroomDlgTest, ConfirmingDressesTheVillagerAndChargesOnlyForAChange)
{
    const struct {
        const char* name;
        std::vector<int32_t> commands;
        int32_t money;
        bool gone;
        int32_t shirt;
        int32_t trousers;
    } rows[] = {
        {"no change", {}, 100, false, 3, 1},
        {"previous from 3 twice, trousers next 4 times", {5002, 5002, 5003, 5003, 5003, 5003}, 75, false, 1, 0},
        {"the villager has gone", {5001}, 100, true, 3, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        level.SetMoney(100);
        unit->SetActivity(EUnitActivity::STAND);
        unit->GetRender()->SetShirtStyle(3);
        unit->GetRender()->SetTrousersStyle(1);
        Open(unit.get());
        for (const int32_t command : row.commands) {
            EXPECT_TRUE(dialog->OnCommand(command, nullptr));
        }
        if (row.gone) {
            unit->SetActivity(EUnitActivity::DEAD);
        }
        EXPECT_TRUE(dialog->OnCommand(CCloackRoomDlg::ID_CONFIRM, nullptr));
        EXPECT_FALSE(Shown());
        EXPECT_EQ(dialog->GetDressedUnit(), nullptr);
        EXPECT_EQ(level.GetMoney(), row.money);
        EXPECT_EQ(unit->GetRender()->GetShirtStyle(), row.shirt);
        EXPECT_EQ(unit->GetRender()->GetTrousersStyle(), row.trousers);
    }
    EXPECT_FALSE(dialog->OnCommand(4242, nullptr));
}

TEST_F(CloakroomDlgTest, ThePriceTakesTheMoneyNoLowerThanNothing)
{
    level.SetMoney(10);
    Open(unit.get());
    dialog->OnCommand(CCloackRoomDlg::ID_TROUSERS_PREVIOUS, nullptr);
    dialog->OnCommand(CCloackRoomDlg::ID_CONFIRM, nullptr);
    EXPECT_EQ(level.GetMoney(), 0);
    EXPECT_EQ(unit->GetRender()->GetTrousersStyle(), 0);
}

TEST_F(CloakroomDlgTest, WithoutAVillagerTheDialogClosesAtOnceAndChargesNothing)
{
    Open(nullptr);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(level.GetMoney(), 100);
    dialog->OnCommand(CCloackRoomDlg::ID_CONFIRM, nullptr);
    EXPECT_EQ(level.GetMoney(), 100);
}

TEST_F(CloakroomDlgTest, AMissingPortraitFailsWithItsLookUp)
{
    dialog->GetChildByID(CCloackRoomDlg::ID_PORTRAIT)->Destroy();
    EXPECT_EQ(OstrelTest::Thrown([&] { Open(unit.get()); }),
              "Controls::CBaseControl::GetChildByID(...) : FAILED : Can't find child by id '5000'");
}

} // namespace
