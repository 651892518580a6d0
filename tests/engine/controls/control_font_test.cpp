#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "TestFont.h"
#include "engine/controls/ControlTemplate.h"
#include "engine/foundation/Locale.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/TextTool.h"
#include "engine/sprite/Sprite.h"

namespace {

using namespace Ostrel::Controls;
using Ostrel::ref_ptr;
using Ostrel::Graphics::CFont;

using ControlsTest::MakeFont;

class ControlFontTest : public ::testing::Test, public ControlsTest::CControlsFixture {
protected:
    ControlFontTest() { input.SetGraphics(&screen.graphics); }

    ControlsTest::CRecordingScreen screen{400, 300};
};

TEST_F(ControlFontTest, FontsComeFromTheNearestAncestorAndRecursiveSettingReachesTheChildren)
{
    const ref_ptr<CFont> font = MakeFont(screen.graphics);
    auto dialog = Make("dialog", {0, 0, 100, 100});
    auto label = Make("label", {0, 0, 50, 20}, StyleChild, dialog.get());
    EXPECT_EQ(label->GetFont(), nullptr);
    dialog->SetFont(font.get(), false);
    EXPECT_EQ(label->GetFont(), font);
    Root()->SetFont(nullptr, true);
    EXPECT_EQ(label->GetFont(), nullptr);

    CControlTemplate controlTemplate;
    controlTemplate.manager = &manager;
    controlTemplate.font = font;
    controlTemplate.width = 10;
    controlTemplate.height = 10;
    ref_ptr<CBaseControl> fromTemplate(new CBaseControl());
    fromTemplate->CreateFromTemplate(controlTemplate, Root(), "", 0);
    EXPECT_EQ(fromTemplate->GetFont(), font);
}

TEST_F(ControlFontTest, MeasureTextGivesTheTextsExtentInTheControlsFont)
{
    auto label = Make("label", {0, 0, 50, 20});
    label->SetText("abab");
    float width = -1.0f;
    float height = -1.0f;
    label->MeasureText(0.0f, false, width, height);
    EXPECT_EQ(width, 0.0f) << "no font, no size";
    label->SetFont(MakeFont(screen.graphics).get(), false);
    label->MeasureText(0.0f, false, width, height);
    EXPECT_FLOAT_EQ(width, 28.0f);
    EXPECT_FLOAT_EQ(height, 12.0f);
    label->SetText("ab ab");
    label->MeasureText(20.0f, true, width, height);
    EXPECT_LT(width, 28.0f);
    EXPECT_FLOAT_EQ(height, 24.0f) << "two lines";
    EXPECT_TRUE(screen.graphics.GetDraws().empty());
}

TEST_F(ControlFontTest, DrawStringPlacesTheGlyphsOfTheUtf8TextInItsBoxAndColour)
{
    const ref_ptr<CFont> font = MakeFont(screen.graphics);
    auto label = Make("label", {20, 10, 120, 60});
    struct SCase {
        const char* name;
        const char* text;
        float x, y, boxWidth, boxHeight;
        uint32_t flags;
        std::vector<ControlsTest::SDrawnQuad> quads;
    };
    constexpr uint32_t kColour = 0xFF112233u;
    const SCase cases[] = {
        {"at a point", "ab", 5, 3, 0, 0, 0, {{25, 13, 26, 14, kColour}, {32, 13, 33, 14, kColour}}},
        // Width 14 in 30: (16 + 1) / 2 rounded down; height 12 in 20: 8 / 2.
        {"centred in its box", "ab", 0, 0, 30, 20, 0x21, {{28, 14, 29, 15, kColour}, {35, 14, 36, 15, kColour}}},
        {"right and bottom", "ab", 0, 0, 30, 20, 0x12, {{36, 18, 37, 19, kColour}, {43, 18, 44, 19, kColour}}},
        // Two bytes of UTF-8, one glyph.
        {"one glyph of two bytes", "\xC3\xA9" "a", 0, 0, 0, 0, 0, {{20, 10, 21, 11, kColour}, {27, 10, 28, 11, kColour}}},
        // The space the first line ends with is a glyph of this font.
        {"wrapped at the box width", "ab ab", 0, 0, 20, 0, 0x40,
         {{20, 10, 21, 11, kColour}, {27, 10, 28, 11, kColour}, {34, 10, 35, 11, kColour}, {20, 22, 21, 23, kColour},
          {27, 22, 28, 23, kColour}}},
        {"nothing of an empty text", "", 0, 0, 0, 0, 0, {}},
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        label->onDraw = [&](ControlsTest::CLoggingControl&, CDrawContext& context) {
            context.GetTextTool().SetFont(font.get());
            CBaseControl::DrawString(test.text, context.GetTextTool(), test.x, test.y, test.boxWidth, test.boxHeight,
                                     kColour, test.flags);
            context.Flush();
        };
        screen.graphics.ClearRecord();
        manager.Render();
        EXPECT_EQ(screen.Quads(), test.quads);
    }
}

TEST_F(ControlFontTest, DrawStringMeasuresWithoutDrawingAndForgetsEarlierExtents)
{
    const ref_ptr<CFont> font = MakeFont(screen.graphics);
    Ostrel::Graphics::CTextTool tool(screen.graphics);
    tool.SetFont(font.get());
    tool.SetColor(0xFF0000FFu);
    CBaseControl::DrawString("abab", tool, 0, 0, 0, 0, 0xFF00FF00u, Ostrel::Graphics::TextMeasureOnly);
    EXPECT_FLOAT_EQ(tool.GetMeasuredRight(), 28.0f);
    EXPECT_FLOAT_EQ(tool.GetMeasuredBottom(), 12.0f);
    CBaseControl::DrawString("a", tool, 0, 0, 0, 0, 0xFF00FF00u, Ostrel::Graphics::TextMeasureOnly | 0x200u);
    EXPECT_FLOAT_EQ(tool.GetMeasuredRight(), 7.0f);
    CBaseControl::DrawString("", tool, 0, 0, 0, 0, 0xFF00FF00u, Ostrel::Graphics::TextMeasureOnly);
    EXPECT_FLOAT_EQ(tool.GetMeasuredRight(), 0.0f);
    EXPECT_FLOAT_EQ(tool.GetMeasuredBottom(), 0.0f);
    EXPECT_EQ(tool.GetColor(), 0xFF0000FFu) << "measuring leaves the colour alone";
    EXPECT_TRUE(screen.graphics.GetDraws().empty());
}

} // namespace
