// The game's labels and images: integer labels formatting on change, the money sign's place, the
// printed label's click, the layout colour; the image modes, the language frame; and the
// registrations of every widget class with their bases and styles.
#include <gtest/gtest.h>

#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/controls/Button.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/foundation/Exception.h"
#include "engine/reflection/Reflection.h"
#include "engine/reflection/TypeInfo.h"
#include "engine/sdk/place/PlaceObjects.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuImage.h"
#include "game/menu/MenuProgressBar.h"
#include "game/menu/MenuSlider.h"
#include "game/menu/MenuToolTip.h"
#include "engine/controls/Edit.h"
#include "engine/controls/ToolTipWnd.h"
#include "game/menu/MenuStatic.h"
#include "game/menu/MenuWidgets.h"
#include "tests/game/menu/WidgetTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using Ostrel::ref_ptr;
using Ostrel::Controls::CRect;
using Ostrel::Controls::StyleChild;
using Ostrel::Controls::StyleVisible;
using WidgetTest::SQuad;

class MenuLabelsImagesTest : public WidgetTest::CWidgetTest {
protected:
    std::vector<SprTool::SSprite> Sprites() override
    {
        return {
            WidgetTest::Frames("six", {{20, 20}, {10, 20}, {20, 20}, {20, 20}, {10, 20}, {20, 20}}),
            WidgetTest::Frames("nine", std::vector<std::pair<int, int>>(9, {10, 10})),
            WidgetTest::Frames("sign", {{24, 24}}),
        };
    }

    template <typename T>
    ref_ptr<T> Label(CRect rect = {0, 0, 100, 30})
    {
        ref_ptr<T> label(new T());
        label->Create(&manager, Root(), rect.left, rect.top, rect.Width(), rect.Height(), "", StyleVisible | StyleChild,
                      0);
        return label;
    }
};

TEST_F(MenuLabelsImagesTest, IntegerLabelsFormatOnlyWhenTheirValueChanged)
{
    const ref_ptr<CMenuStaticInt> count = Label<CMenuStaticInt>();
    const ref_ptr<CMenuStaticPrice> price = Label<CMenuStaticPrice>();
    count->OnPreDraw();
    price->OnPreDraw();
    EXPECT_EQ(count->GetText(), "0");
    EXPECT_EQ(price->GetText(), "$0");
    // An unchanged value leaves the text alone, even one written by somebody else.
    count->SetText("kept");
    count->SetValue(0);
    count->OnPreDraw();
    EXPECT_EQ(count->GetText(), "kept");
    count->SetValue(7);
    count->SetValue(8);
    EXPECT_TRUE(count->IsChanged());
    count->OnPreDraw();
    EXPECT_EQ(count->GetText(), "8");
    EXPECT_FALSE(count->IsChanged());
    price->SetValue(-15);
    price->OnPreDraw();
    EXPECT_EQ(price->GetText(), "$-15");
}

TEST_F(MenuLabelsImagesTest, TheMoneySignAndTextAreCentredAsOneBlockOverlappingByFive)
{
    const struct {
        CRect client;
        int32_t signWidth;
        int32_t signHeight;
        float textWidth;
        int32_t signX;
        int32_t signY;
        int32_t textX;
    } cases[] = {
        {{0, 0, 100, 30}, 24, 24, 30.0f, 26, 3, 45},
        {{0, 0, 100, 30}, 0, 0, 0.0f, 53, 15, 48},
        {{0, 0, 10, 10}, 24, 24, 1.0e30f, -1000000000, -7, -999999981},
    };
    for (const auto& row : cases) {
        int32_t signX = 0;
        int32_t signY = 0;
        int32_t textX = 0;
        CMenuMoneyBaseStaticInt::PlaceSign(row.client, row.signWidth, row.signHeight, row.textWidth, signX, signY, textX);
        EXPECT_EQ(signX, row.signX);
        EXPECT_EQ(signY, row.signY);
        EXPECT_EQ(textX, row.textX);
    }
    // Without a font nothing is drawn, sign or not.
    const ref_ptr<CMenuMoneyBaseStaticInt> money = Label<CMenuMoneyBaseStaticInt>();
    money->SetSign(Sprite("sign"));
    EXPECT_TRUE(Draw(*money).empty());
}

TEST_F(MenuLabelsImagesTest, TheTechPointLabelNeedsItsSignFile)
{
    const ref_ptr<CKXMenuTechpointsStatic> label(new CKXMenuTechpointsStatic());
    try {
        label->Create(&manager, Root(), 0, 0, 100, 30, "", StyleVisible | StyleChild, 0);
        FAIL() << "created";
    } catch (const Ostrel::CException& error) {
        EXPECT_STREQ(error.What(), "Couln't find spr file 'spr/game_menus.spr'");
    }
}

TEST_F(MenuLabelsImagesTest, LabelsFromALayoutTakeItsColourAndAClickPrintsTheWholeText)
{
    ControlsTest::CTestObject object = layout->Object("label", {0, 0, 100, 30});
    object->GetObject()->m_color = 0xFF102030u;
    const ref_ptr<CMenuStaticInt> fromLayout(new CMenuStaticInt());
    fromLayout->CreateFromPlaceObject(&manager, Root(), object, nullptr, "", StyleVisible | StyleChild, 0);
    EXPECT_EQ(fromLayout->GetColour(), 0xFF102030u);
    const ref_ptr<CMenuStatic> inCode(new CMenuStatic());
    inCode->SetColour(0xFF405060u);
    inCode->Create(&manager, Root(), 0, 0, 10, 10, "", StyleVisible | StyleChild, 0);
    EXPECT_EQ(inCode->GetColour(), 0xFF405060u);

    const ref_ptr<CMenuPrintedStatic> printed = Label<CMenuPrintedStatic>();
    printed->SetText("hello");
    EXPECT_FALSE(printed->OnLButtonDown(1, 1, 1, 1));
    EXPECT_TRUE(printed->IsFinished());
    EXPECT_GT(printed->GetPrintTime(), 0.6f);
    // The same text again starts from nothing.
    printed->SetText("hello");
    EXPECT_FALSE(printed->IsFinished());
    EXPECT_EQ(printed->GetPrintTime(), 0.0f);
}

TEST_F(MenuLabelsImagesTest, APrintedLabelEndsWhenItsLastGlyphIsWholeSpacesCountedOverItsLayoutsFrame)
{
    const ref_ptr<Ostrel::Graphics::CFont> font = ControlsTest::MakeSquareFont(*m_graphics, u"ab ");
    ControlsTest::CTestObject object = layout->Object("label", {0, 0, 100, 30});
    object->GetObject()->m_color = 0xFFFFFFFFu;
    GiveSprite(object, "sign");
    const ref_ptr<CMenuPrintedStatic> label(new CMenuPrintedStatic());
    label->CreateFromPlaceObject(&manager, Root(), object, nullptr, "", StyleVisible | StyleChild, 0);
    label->SetFont(font.get(), false);
    // Four glyphs, the space one of them: the last is whole 3 delays and a fade after the start.
    label->SetText("ab a");
    label->UpdateTree(0.52f);
    std::vector<uint32_t> alphas = DrawAlphas(*label);
    // The layout's frame first, whole, then the glyphs.
    ASSERT_EQ(alphas.size(), 5u);
    EXPECT_EQ(alphas[0], 255u);
    EXPECT_EQ(alphas[3], 255u);
    EXPECT_LT(alphas[4], 255u);
    EXPECT_FALSE(label->IsFinished());
    EXPECT_FLOAT_EQ(label->GetPrintDuration(), 3 * CMenuPrintedStatic::LETTER_DELAY + CMenuPrintedStatic::LETTER_FADE);
    label->UpdateTree(0.04f);
    alphas = DrawAlphas(*label);
    ASSERT_EQ(alphas.size(), 5u);
    EXPECT_EQ(alphas[4], 255u);
    EXPECT_TRUE(label->IsFinished());

    // A text given at creation prints too, and the label finishes without a click.
    const ref_ptr<CMenuPrintedStatic> created(new CMenuPrintedStatic());
    created->SetColour(0xFFFFFFFFu);
    created->Create(&manager, Root(), 0, 0, 100, 30, "ab", StyleVisible | StyleChild, 0);
    created->SetFont(font.get(), false);
    EXPECT_FALSE(created->IsFinished());
    EXPECT_EQ(DrawAlphas(*created), (std::vector<uint32_t>{0, 0}));
    created->UpdateTree(1.0f);
    EXPECT_EQ(DrawAlphas(*created), (std::vector<uint32_t>{255, 255}));
    EXPECT_TRUE(created->IsFinished());
    // The font goes before the graphics it was made with.
    label->Destroy();
    created->Destroy();
}

TEST_F(MenuLabelsImagesTest, AnImageDrawsThePartsItsLayoutAsksForFromTheLayoutsFrame)
{
    const auto image = [&](const char* mode, int frame) {
        ControlsTest::CTestObject object = layout->Object("image", {0, 0, 100, 40});
        if (mode != nullptr) {
            object.String(CMenuImage::VIEW_MODE_PROPERTY, mode);
        }
        GiveSprite(object, mode != nullptr && std::string(mode) == "9_parts_scaled" ? "nine" : "six");
        object->GetSprite()->SetFrameIndex(frame);
        ref_ptr<CMenuImage> control(new CMenuImage());
        control->CreateFromPlaceObject(&manager, Root(), object, nullptr, "", StyleVisible | StyleChild, 0);
        return control;
    };
    const ref_ptr<CMenuImage> three = image("3_parts_scaled", 3);
    EXPECT_EQ(three->GetFirstFrame(), 3);
    EXPECT_EQ(Draw(*three), (std::vector<SQuad>{{0, 0, 20, 40}, {20, 0, 80, 40}, {80, 0, 100, 40}}));
    EXPECT_EQ(three->GetSprite()->GetFrameIndex(), 5);
    EXPECT_EQ(Draw(*image("9_parts_scaled", 0)).size(), 9u);
    // Any other value, in another case too, draws as the engine image: the layout object as placed.
    EXPECT_EQ(Draw(*image("3_Parts_Scaled", 0)).size(), 1u);
    EXPECT_EQ(Draw(*image(nullptr, 0)).size(), 1u);

    // The tinted stretch of a frame of no size draws nothing.
    const ref_ptr<CMenuImageColor> tinted = Label<CMenuImageColor>({0, 0, 40, 40});
    tinted->SetSprite(Sprite("sign"));
    EXPECT_EQ(Draw(*tinted), (std::vector<SQuad>{{0, 0, 40, 40}}));
}

TEST_F(MenuLabelsImagesTest, TheLanguageFrameWrapsAndUnknownCodesCountAsEnglish)
{
    const struct {
        const char* code;
        int32_t index;
        bool warned;
    } codes[] = {{"EN", 0, false}, {"GE", 6, false}, {"JP", 7, false}, {"DE", 0, true}, {"en", 0, true}};
    for (const auto& row : codes) {
        OstrelTest::CLogCapture capture;
        EXPECT_EQ(GetLocaleIndex(row.code), row.index) << row.code;
        EXPECT_EQ(capture.Contains("CKXLocaleManager::GetActiveLocaleIndex() : WARNING: Locale '" +
                                   std::string(row.code) + "' Not Defined"),
                  row.warned)
            << row.code;
    }
    services.language = "JP";
    OstrelTest::CLogCapture capture;
    const ref_ptr<CMenuLocaleImage> image(new CMenuLocaleImage());
    image->SetSprite(Sprite("six"));
    image->Create(&manager, Root(), 0, 0, 20, 20, "", StyleVisible | StyleChild, 0);
    EXPECT_EQ(image->GetLocaleIndex(), 7);
    EXPECT_EQ(Sprite("six")->GetFrameIndex(), 1);
    EXPECT_TRUE(capture.Contains("CMenuLocaleImage::PostCreate() : WARNING: Locale Index not found in Sprite 'six'"));
    // The mouse passes through.
    EXPECT_EQ(image->ControlFromPoint(5, 5), nullptr);
}

TEST_F(MenuLabelsImagesTest, EveryWidgetClassRegistersItsBaseAndTheStyleTheBuilderFinds)
{
    using Ostrel::Controls::CBaseControl;
    using Ostrel::Controls::CButton;
    using Ostrel::Controls::CImage;
    using Ostrel::Controls::CProgressBar;
    using Ostrel::Controls::CStatic;
    const struct {
        const char* name;
        const std::type_info& base;
        uint32_t style;
    } rows[] = {
        {"CMenuButton", typeid(CButton), 0x32000008u},
        {"CMenuTiledButton", typeid(CButton), 0x32000008u},
        {"CMenuScaledButton", typeid(CButton), 0x32000008u},
        {"CMenuImageButton", typeid(CButton), 0x32000008u},
        {"CMenuStaticButton", typeid(CButton), 0x32000008u},
        {"CMenuGlintButton", typeid(CButton), 0x32000008u},
        {"CMenuGroupButton", typeid(CBaseControl), 0x32000008u},
        {"CMenuLevelButton", typeid(CMenuButton), 0x32000008u},
        {"CMenuCheckButton", typeid(CMenuButton), 0x32000008u},
        {"CMenuImage", typeid(CImage), 0x30000000u},
        {"CMenuImageColor", typeid(CMenuImage), 0x30000000u},
        {"CMenuScalableImage", typeid(CImage), 0x30000000u},
        {"CMenuScalable9PImage", typeid(CImage), 0x30000000u},
        {"CMenuTransparedImage", typeid(CImage), 0x30000000u},
        {"CMenuLocaleImage", typeid(CImage), 0x30000000u},
        {"CMenuStatic", typeid(CStatic), 0x30000000u},
        {"CMenuStaticInt", typeid(CMenuStatic), 0x30000000u},
        {"CMenuStaticPrice", typeid(CMenuStatic), 0x30000000u},
        {"CMenuMoneyBaseStaticInt", typeid(CMenuStatic), 0x30000000u},
        {"CKXMenuTechpointsStatic", typeid(CMenuStatic), 0x30000000u},
        {"CMenuPrintedStatic", typeid(CMenuStatic), 0x30000000u},
        {"CMenuProgressBar", typeid(CProgressBar), 0x30000000u},
        {"CMenuTwoFrameBar", typeid(CProgressBar), 0x30000000u},
        {"CMenuScalebleProgressBar", typeid(CProgressBar), 0x30000000u},
        {"CMenuSlider", typeid(Ostrel::Controls::CSlider), 0x32000000u},
        {"CMenuSliderGroup", typeid(CBaseControl), 0x32000000u},
        {"CMenuEdit", typeid(Ostrel::Controls::CEdit), 0x32000000u},
        {"CMenuToolTip", typeid(Ostrel::Controls::CToolTipWnd), 0x08400000u},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const Ostrel::Reflection::CTypeInfo* type = Ostrel::Reflection::CReflection::Instance()->FindType(row.name);
        ASSERT_NE(type, nullptr);
        // Each fixture of this program runs the registrations once: a base may repeat, but it is one.
        ASSERT_FALSE(type->bases.empty());
        for (const Ostrel::Reflection::CTypeInfo* base : type->bases) {
            EXPECT_EQ(base, Ostrel::Reflection::CReflection::GetTypeInfo(row.base));
        }
        const Ostrel::Controls::CDefaultStyleAttribute* style = Ostrel::Controls::FindDefaultStyle(*type);
        EXPECT_EQ(style != nullptr ? style->GetStyle() : 0u, row.style);
        EXPECT_NE(Ostrel::Controls::CreateControlInstance(*type), nullptr);
    }
}

} // namespace
