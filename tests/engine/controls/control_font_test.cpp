#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "engine/controls/ControlTemplate.h"
#include "engine/foundation/Locale.h"
#include "engine/graphics/Font.h"
#include "engine/sprite/Sprite.h"

namespace {

using namespace Ostrel::Controls;
using Ostrel::ref_ptr;
using Ostrel::Graphics::CFont;

// The glyph images of a font of "ab ": 7 x 12 pixels each.
class CGlyphFile final : public Ostrel::Graphics::IFontSpriteFile, public Ostrel::Graphics::IGlyphSprite {
public:
    explicit CGlyphFile(Ostrel::Graphics::CGraphics& graphics) : m_drawSprite(graphics) {}

    Ostrel::Graphics::IGlyphSprite* FindGlyphSprite(const char* /*name*/) override { return this; }
    Ostrel::Graphics::ISprite* GetDrawSprite() override { return &m_drawSprite; }
    int GetFrameListCount() const override { return 3; }
    int GetImageWidth(int index) const override { return index < 3 ? 7 : 0; }
    int GetImageHeight(int index) const override { return index < 3 ? 12 : 0; }

private:
    Ostrel::Graphics::CSprite m_drawSprite;
};

ref_ptr<CFont> MakeFont(Ostrel::Graphics::CGraphics& graphics)
{
    Ostrel::CLocaleFontDesc record;
    record.height = 12;
    record.sprite = "font";
    for (const char16_t character : std::u16string(u"ab ")) {
        Ostrel::CLocaleGlyph glyph;
        glyph.symbol = character;
        glyph.horizontalAdvance = 7;
        record.glyphs.push_back(glyph);
    }
    ref_ptr<CGlyphFile> file(new CGlyphFile(graphics));
    return ref_ptr<CFont>(new CFont(graphics, *file, "font", record));
}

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

} // namespace
