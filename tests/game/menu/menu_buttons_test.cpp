// The game's buttons: visual states, highlight by blink or hover, the click and hover sounds, the
// frame each kind draws, the tiled button's whole tiles, the glint effect and the group button.
#include <gtest/gtest.h>

#include "engine/controls/ControlMessage.h"
#include "engine/foundation/Exception.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuImage.h"
#include "tests/game/menu/WidgetTestSupport.h"
#include "tests/support/ExceptionText.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleChecked;
using Ostrel::Controls::StyleChild;
using Ostrel::Controls::StyleDisabled;
using Ostrel::Controls::StyleVisible;
using WidgetTest::SQuad;

constexpr uint32_t kButtonStyle = 0x32000008u;

class MenuButtonsTest : public WidgetTest::CWidgetTest {
protected:
    std::vector<SprTool::SSprite> Sprites() override
    {
        std::vector<std::pair<int, int>> twelve;
        for (int frame = 0; frame < 12; ++frame) {
            twelve.emplace_back(frame % 3 == 1 ? 8 : 10, 20);
        }
        return {
            WidgetTest::Frames("two", {{10, 10}, {10, 10}}),
            WidgetTest::Frames("four", {{10, 10}, {10, 10}, {10, 10}, {10, 10}}),
            WidgetTest::Frames("parts", twelve),
            WidgetTest::Frames("caps", {{20, 20}, {10, 20}, {20, 20}}),
            WidgetTest::Frames("one", {{10, 20}}),
            WidgetTest::Frames("flat", {{20, 20}, {0, 0}, {20, 20}}),
        };
    }

    using CControlsFixture::Make;

    template <typename T>
    ref_ptr<T> Make(CRect rect, uint32_t style = kButtonStyle, Ostrel::Controls::CBaseControl* parent = nullptr)
    {
        ref_ptr<T> button(new T());
        button->Create(&manager, parent != nullptr ? parent : Root(), rect.left, rect.top, rect.Width(), rect.Height(),
                       "", style, 7);
        return button;
    }

    // A button built from a sprite object showing the named sprite.
    template <typename T>
    ref_ptr<T> FromLayout(const char* sprite, CRect rect = {10, 10, 60, 40})
    {
        ControlsTest::CTestObject object = layout->Object("button", rect);
        GiveSprite(object, sprite);
        ref_ptr<T> button(new T());
        button->CreateFromPlaceObject(&manager, Root(), object, nullptr, "", kButtonStyle, 7);
        return button;
    }

    void Hover(Ostrel::Controls::CBaseControl& control)
    {
        manager.SetHover(&control);
    }
};

TEST_F(MenuButtonsTest, TheVisualStateFollowsTheKindAndTheStyle)
{
    const ref_ptr<CMenuButton> button = Make<CMenuButton>({0, 0, 50, 20});
    const ref_ptr<CMenuCheckButton> check = Make<CMenuCheckButton>({0, 30, 50, 50});
    const struct {
        uint32_t type;
        uint32_t bits;
        int32_t push;
        int32_t checkBox;
    } cases[] = {
        {0, 0, 0, 0},
        {0, StyleChecked, 2, 2},
        {0, StyleDisabled, 3, 0},
        {Ostrel::Controls::CButton::ButtonRadio, StyleChecked, 0, 2},
        {Ostrel::Controls::CButton::ButtonRadio, 0, -1, 0},
        {Ostrel::Controls::CButton::ButtonCheck, StyleChecked | StyleDisabled, 0, 2},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.type | row.bits);
        button->ModifyStyle(0x6u | StyleChecked | StyleDisabled, row.type | row.bits);
        check->ModifyStyle(StyleChecked | StyleDisabled, row.bits);
        EXPECT_EQ(button->GetVisualState(), row.push);
        EXPECT_EQ(check->GetVisualState(), row.checkBox);
    }
    // The check button became a check box when it was made, and a click toggles it.
    EXPECT_TRUE(check->IsCheckBox());
    check->ModifyStyle(StyleChecked | StyleDisabled, 0);
    check->Click();
    EXPECT_TRUE(check->IsChecked());
    check->ModifyStyle(StyleChecked, 0);

    // Hover highlights; a blink in its dark phase leaves the hover highlight, its lit phase lights.
    button->ModifyStyle(0x6u | StyleChecked | StyleDisabled, 0);
    Hover(*button);
    EXPECT_EQ(button->GetVisualState(), 1);
    EXPECT_EQ(check->GetVisualState(), 0);
    const ref_ptr<CMenuControlFlicker> blink = StartControlFlicker(*check, 0.5f);
    EXPECT_FALSE(check->IsHighlighted());
    StartControlFlicker(*button, 0.5f);
    EXPECT_TRUE(button->IsHighlighted());
    blink->Advance(0.6f);
    EXPECT_EQ(check->GetVisualState(), 1);
}

TEST_F(MenuButtonsTest, EveryPressClicksAudiblyAndOnlyAShowingEnabledButtonHums)
{
    const ref_ptr<CMenuButton> button = Make<CMenuButton>({0, 0, 50, 20});
    std::vector<std::string> commands;
    button->ModifyStyle(StyleDisabled, StyleDisabled);
    button->OnLButtonDown(1, 1, 1, 1);
    button->OnLButtonUp(1, 1, 0, 1);
    EXPECT_EQ(services.sounds, (std::vector<int32_t>{22}));
    EXPECT_FALSE(button->IsPressed());
    button->OnMouseEnter();
    EXPECT_EQ(services.sounds.size(), 1u);

    // Disabled through an ancestor, or hidden through one: silent.
    const ref_ptr<CMenuButton> parent = Make<CMenuButton>({100, 100, 300, 300});
    const ref_ptr<CMenuButton> child = Make<CMenuButton>({0, 0, 50, 20}, kButtonStyle | StyleChild, parent.get());
    parent->ModifyStyle(StyleDisabled, StyleDisabled);
    child->OnMouseEnter();
    parent->ModifyStyle(StyleDisabled | StyleVisible, 0);
    child->OnMouseEnter();
    EXPECT_EQ(services.sounds.size(), 1u);
    parent->ModifyStyle(StyleVisible, StyleVisible);
    child->OnMouseEnter();
    EXPECT_EQ(services.sounds, (std::vector<int32_t>{22, 23}));

    // Without the game's services the buttons stay silent.
    KXMenu::SetWidgetServices(nullptr);
    child->OnLButtonDown(1, 1, 1, 1);
    EXPECT_EQ(services.sounds.size(), 2u);
}

// A second recorder in front of the game's services passes each sound on and, when it goes, leaves
// the services it found.
TEST_F(MenuButtonsTest, ARecorderInFrontOfTheServicesPassesTheSoundsOnAndLeavesThemInstalled)
{
    const ref_ptr<CMenuButton> button = Make<CMenuButton>({0, 0, 50, 20});
    {
        OstrelTest::CRecordingSoundSet front(true);
        std::vector<size_t> heardBehind;
        front.afterPlay = [&](int32_t) { heardBehind.push_back(services.sounds.size()); };
        button->OnLButtonDown(1, 1, 1, 1);
        EXPECT_EQ(front.sounds, (std::vector<int32_t>{22}));
        EXPECT_EQ(heardBehind, (std::vector<size_t>{1}));
    }
    EXPECT_EQ(KXMenu::GetWidgetServices(), &services);
    button->OnMouseEnter();
    EXPECT_EQ(services.sounds, (std::vector<int32_t>{22, 23}));
}

TEST_F(MenuButtonsTest, ALevelButtonNeverClicksOnAKeyRelease)
{
    // Scan code of Space.
    constexpr int32_t kSpace = 57;
    const ref_ptr<ControlsTest::CLoggingControl> dialog = Make("dialog", {0, 0, 400, 300});
    const uint32_t style = kButtonStyle | StyleChild | Ostrel::Controls::CButton::ButtonKeyboardClick;
    const ref_ptr<CMenuLevelButton> level = Make<CMenuLevelButton>({0, 0, 50, 20}, style, dialog.get());
    const ref_ptr<CMenuButton> plain = Make<CMenuButton>({0, 30, 50, 50}, style, dialog.get());
    log.clear();
    level->OnChar(u' ', 0);
    EXPECT_FALSE(level->OnKeyUp(kSpace, 0));
    EXPECT_TRUE(log.empty());
    plain->OnChar(u' ', 0);
    plain->OnKeyUp(kSpace, 0);
    EXPECT_FALSE(log.empty());
}

TEST_F(MenuButtonsTest, APlainButtonShowsTheFrameOfItsStateAndFrameZeroOutOfRange)
{
    const ref_ptr<CMenuButton> button = FromLayout<CMenuButton>("two");
    Ostrel::Graphics::CSprite* sprite = button->GetPlaceObject()->GetSprite();
    Draw(*button);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    Hover(*button);
    Draw(*button);
    EXPECT_EQ(sprite->GetFrameIndex(), 1);
    // Disabled is state 3: past two frames.
    button->ModifyStyle(StyleDisabled, StyleDisabled);
    Draw(*button);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);

    const ref_ptr<CMenuButton> radio = FromLayout<CMenuButton>("four");
    radio->ModifyStyle(0x6u, Ostrel::Controls::CButton::ButtonRadio);
    Draw(*radio);
    EXPECT_EQ(radio->GetPlaceObject()->GetSprite()->GetFrameIndex(), 3);

    const ref_ptr<CMenuCheckButton> check = FromLayout<CMenuCheckButton>("two");
    check->ModifyStyle(StyleChecked, StyleChecked);
    Draw(*check);
    EXPECT_EQ(check->GetPlaceObject()->GetSprite()->GetFrameIndex(), 1);
}

TEST_F(MenuButtonsTest, AButtonOnAnotherKindOfObjectFailsToDrawAndOneMadeInCodeDrawsItsChildren)
{
    const ControlsTest::CTestObject group = layout->AddGroup(layout->AddLayer("groups"), "panel", {0, 0, 40, 20});
    const ref_ptr<CMenuButton> button(new CMenuButton());
    button->CreateFromPlaceObject(&manager, Root(), group, nullptr, "", kButtonStyle, 7);
    try {
        Draw(*button);
        FAIL() << "drawn";
    } catch (const Ostrel::CException& error) {
        EXPECT_STREQ(error.What(), "Incompatible region type in 'panel', SpriteObject requested");
    }

    // Made in code: the engine button's face, then its children.
    const ref_ptr<CMenuButton> made = Make<CMenuButton>({0, 0, 50, 20});
    const size_t face = Draw(*made).size();
    EXPECT_GT(face, 0u);
    const ref_ptr<CMenuScalableImage> picture(new CMenuScalableImage());
    picture->Create(&manager, made.get(), 0, 0, 30, 20, "", StyleVisible | StyleChild, 0);
    picture->SetSprite(Sprite("caps"));
    EXPECT_EQ(Draw(*made).size(), face + 2);
}

TEST_F(MenuButtonsTest, TheTiledButtonGrowsToWholeTilesAroundItsCentre)
{
    const ref_ptr<CMenuTiledButton> button = Make<CMenuTiledButton>({0, 0, 30, 20});
    button->SetSprite(Sprite("parts"));
    const struct {
        CRect proposed;
        CRect fitted;
    } cases[] = {
        // Caps 10 + 10, middle tiles 8: 40 wide takes three tiles, 44; the height is frame 0's.
        {{100, 100, 140, 130}, {98, 105, 142, 125}},
        {{0, 0, 20, 20}, {0, 0, 20, 20}},
        {{0, 0, 21, 20}, {-4, 0, 24, 20}},
    };
    for (const auto& row : cases) {
        CRect rect = row.proposed;
        button->OnMoving(rect);
        EXPECT_EQ(rect, row.fitted);
    }
    // Created at a tile-fitted size, the client area is the whole button.
    const ref_ptr<CMenuTiledButton> fitted(new CMenuTiledButton());
    fitted->SetSprite(Sprite("parts"));
    fitted->Create(&manager, Root(), 0, 0, 44, 20, "", kButtonStyle, 0);
    EXPECT_EQ(fitted->GetClientRect(), (CRect{0, 0, 44, 20}));
    // Drawn: left cap, whole middle tiles, right cap, centred; the pressed state's frames 6 to 8.
    button->MoveWindow(0, 0, 44, 20);
    EXPECT_EQ(Draw(*button), (std::vector<SQuad>{{0, 0, 10, 20}, {10, 0, 18, 20}, {18, 0, 26, 20}, {26, 0, 34, 20},
                                                {34, 0, 44, 20}}));
    button->ModifyStyle(StyleDisabled, StyleDisabled);
    Draw(*button);
    EXPECT_EQ(Sprite("parts")->GetFrameIndex(), 11);
}

TEST_F(MenuButtonsTest, ThreePartsStretchByTheMiddleFrameAndShortSpritesLeavePiecesOut)
{
    const ref_ptr<CMenuScaledButton> button = Make<CMenuScaledButton>({0, 0, 100, 40});
    button->SetSprite(Sprite("caps"));
    EXPECT_EQ(Draw(*button), (std::vector<SQuad>{{0, 0, 20, 40}, {20, 0, 80, 40}, {80, 0, 100, 40}}));
    button->MoveWindow(0, 0, 30, 40);
    EXPECT_EQ(Draw(*button), (std::vector<SQuad>{{0, 0, 20, 40}, {20, 0, 40, 40}}));
    // The pressed state's first frame is 6 modulo 3 frames: the same picture.
    button->ModifyStyle(StyleChecked, StyleChecked);
    EXPECT_EQ(Draw(*button).size(), 2u);

    // One frame, or a middle of no size: nothing to stretch by; no frame is read past the end.
    const struct {
        const char* sprite;
        size_t quads;
    } shortSprites[] = {{"one", 0}, {"flat", 0}, {"two", 2}};
    for (const auto& row : shortSprites) {
        SCOPED_TRACE(row.sprite);
        button->SetSprite(Sprite(row.sprite));
        button->ModifyStyle(StyleChecked, 0);
        EXPECT_EQ(Draw(*button).size(), row.quads);
    }
    // The tiled button on a middle tile of no width draws its caps only.
    const ref_ptr<CMenuTiledButton> tiled = Make<CMenuTiledButton>({0, 0, 60, 20});
    tiled->SetSprite(Sprite("flat"));
    EXPECT_EQ(Draw(*tiled).size(), 2u);
    // The scaled button's minimum size is its caps'.
    const ref_ptr<CMenuScaledButton> sized(new CMenuScaledButton());
    sized->SetSprite(Sprite("caps"));
    sized->Create(&manager, Root(), 0, 0, 100, 40, "", kButtonStyle, 0);
    EXPECT_EQ(sized->GetMinSizeX(), 40);
    EXPECT_EQ(sized->GetMinSizeY(), 20);
}

TEST_F(MenuButtonsTest, TheGlintButtonPlaysItsEffectWhileEnabledAndLit)
{
    const ref_ptr<CMenuGlintButton> button = Make<CMenuGlintButton>({100, 200, 140, 220});
    EXPECT_TRUE(Draw(*button).empty());
    EXPECT_TRUE(services.effects.empty());
    button->SetAlwaysGlowing(true);
    Draw(*button);
    EXPECT_EQ(services.effects, (std::vector<std::string>{"particles/game_effects.pfx BookLight 120 210"}));
    button->ModifyStyle(StyleDisabled, StyleDisabled);
    Draw(*button);
    EXPECT_EQ(services.effects.size(), 1u);
    button->ModifyStyle(StyleDisabled, 0);
    button->SetAlwaysGlowing(false);
    Hover(*button);
    Draw(*button);
    EXPECT_EQ(services.effects.size(), 2u);
}

TEST_F(MenuButtonsTest, TheGroupButtonShowsItsStateInItsMembersAndSendsItsOwnCommand)
{
    Ostrel::Graphics::PlaceFile::CPlaceLayer& layer = layout->AddLayer("group");
    const ControlsTest::CTestObject group = layout->AddGroup(layer, "group", {0, 0, 60, 20});
    const ControlsTest::CTestObject pictured =
        layout->AddMember(group, "pictured", {0, 0, 20, 20}).String("class", "CMenuImage");
    layout->AddMember(group, "bare", {20, 0, 60, 20}).String("class", "CMenuStatic");
    GiveSprite(pictured, "four");
    const ref_ptr<ControlsTest::CLoggingControl> dialog = Make("dialog", {0, 0, 400, 300});
    const ref_ptr<CMenuGroupButton> button(new CMenuGroupButton());
    button->CreateFromPlaceObject(&manager, dialog.get(), group, nullptr, "", CMenuGroupButton::DEFAULT_STYLE | StyleChild,
                                  42);
    button->PostBuild();
    ASSERT_EQ(button->GetChildCount(), 2);
    EXPECT_EQ(button->GetItems().size(), 1u);
    for (const auto& child : button->GetChildren()) {
        EXPECT_TRUE(child->HasStyle(Ostrel::Controls::StyleTransparent));
    }
    button->ModifyStyle(StyleDisabled, StyleDisabled);
    Draw(*button);
    EXPECT_EQ(pictured->GetSprite()->GetFrameIndex(), 3);

    log.clear();
    Ostrel::Controls::SendCommandMessage(button.get(), button->GetChildAt(0).get(), 5, 0);
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("42"), std::string::npos) << log.back();

    // On an object that is not a group it fails with the builder's text.
    const ref_ptr<CMenuGroupButton> wrong(new CMenuGroupButton());
    wrong->CreateFromPlaceObject(&manager, Root(), layout->Object("single", {0, 0, 10, 10}), nullptr, "", kButtonStyle, 1);
    EXPECT_EQ(OstrelTest::Thrown([&] { wrong->PostBuild(); }),
              "Incompatible region type in 'single', GroupObject requested");
}

TEST_F(MenuButtonsTest, TheStaticButtonsHoverColourIsLighterAndTheImageButtonCentresItsPicture)
{
    const ref_ptr<CMenuStaticButton> button = Make<CMenuStaticButton>({0, 0, 50, 20});
    button->SetTextColours(0x80FF0000u, 0, 0);
    button->PostCreate();
    EXPECT_EQ(button->GetHoverColour() >> 24, 0x80u);
    EXPECT_NE(button->GetHoverColour(), 0x80FF0000u);

    const ref_ptr<CMenuImageButton> image = Make<CMenuImageButton>({0, 0, 40, 30});
    image->SetImage(Sprite("two"));
    // Made in code: the engine face, then the picture on top.
    const std::vector<SQuad> quads = Draw(*image);
    ASSERT_FALSE(quads.empty());
    EXPECT_EQ(quads.back(), (SQuad{15, 10, 25, 20}));
}

} // namespace
