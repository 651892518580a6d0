// The tool-tip window measures its text in a real font (a sprite file and the locale's font
// record) on the recording renderer: wrapped at the room the padding leaves, or at 200 pixels.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/controls/ToolTipWnd.h"
#include "engine/foundation/Locale.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFileManager.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/controls/opengl/GlyphSheet.h"
#include "tests/engine/sprite/SprTestSupport.h"

namespace {

using namespace Ostrel::Controls;
using Ostrel::ref_ptr;

// Four glyphs of 4 x 6 pixels with one pixel of padding either side: 6 pixels a letter, space too.
const char kLocaleWithSpace[] = R"(<locales active="en"><locale lang="en"><fonts>
<font id="tiny" sprite="tiny" ascent="6" letter_padding_left="1" letter_padding_right="1">
  <char symbol="a"/><char symbol="b"/><char symbol="c"/><char symbol=" "/>
</font>
</fonts></locale></locales>)";

class ToolTipMeasureTest : public SprTest::CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        WriteDocument("fonts.spr", ControlsTest::MakeGlyphSheet(4));
        m_local = new Ostrel::Graphics::CSprFileLocalManager(*m_graphics);
        m_file = m_local->LoadSprFileNow("fonts.spr");
        ASSERT_NE(m_file, nullptr);
        Ostrel::CMemoryFile localeFile(kLocaleWithSpace, static_cast<int>(std::strlen(kLocaleWithSpace)));
        m_locales.ParseFile(localeFile, false);
        m_font = Ostrel::Graphics::CreateLocaleFont(*m_graphics, m_locales, *m_file, "tiny");
        m_controls.emplace();
        m_controls->input.SetGraphics(m_graphics.get());
    }

    void TearDown() override
    {
        m_controls.reset();
        m_font.reset();
        m_file.reset();
        m_local.reset();
        CSprFolderTest::TearDown();
    }

    // A tip laid out with the maximum width and the padding, showing ten words: six of four
    // letters, one of three that ends at 198 pixels, three more of four (288 pixels on one line).
    ref_ptr<CToolTipWnd> MakeTip(int32_t maximumWidth)
    {
        auto object = m_layout.Object("tip", {0, 0, 10, 10});
        object.Int("max_size_x", maximumWidth).Int("padding-left", 4).Int("padding-right", 4);
        ref_ptr<CToolTipWnd> tip(new CToolTipWnd);
        tip->CreateFromPlaceObject(&m_controls->manager, nullptr, object, nullptr, Ostrel::CString(), 0, 0);
        tip->SetFont(m_font.get(), false);
        tip->SetText("aaaa bbbb cccc aaaa bbbb cccc abc aaaa bbbb cccc");
        return tip;
    }

    ref_ptr<Ostrel::Graphics::CSprFileLocalManager> m_local;
    ref_ptr<Ostrel::Graphics::SprFile::CSprFile> m_file;
    Ostrel::CLocaleManager m_locales;
    ref_ptr<Ostrel::Graphics::CFont> m_font;
    ControlsTest::CTestLayout m_layout;
    std::optional<ControlsTest::CControlsFixture> m_controls;
};

TEST_F(ToolTipMeasureTest, TheTextWrapsAtTheRoomLeftByThePaddingOrAt200)
{
    const ref_ptr<CToolTipWnd> wide = MakeTip(400);
    int32_t oneLineWidth = 0;
    int32_t oneLineHeight = 0;
    wide->GetContentSize(oneLineWidth, oneLineHeight);
    EXPECT_EQ(oneLineWidth, 288);
    EXPECT_GT(oneLineHeight, 0);

    // No maximum width: 0 - 4 - 4 is negative, so the text wraps at 200, after the short word; the
    // measure counts the space after it.
    const ref_ptr<CToolTipWnd> tip = MakeTip(0);
    int32_t width = 0;
    int32_t height = 0;
    tip->GetContentSize(width, height);
    EXPECT_EQ(width, 204);
    EXPECT_EQ(height, 2 * oneLineHeight);

    // Drawn, the window takes the text's size and the padding.
    tip->OnPreDraw();
    EXPECT_EQ(tip->GetWindowRect().Width(), 212);
    EXPECT_EQ(tip->GetWindowRect().Height(), height);
}

} // namespace
