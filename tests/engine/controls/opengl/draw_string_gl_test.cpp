// A control's text on the real path: a font from a sprite file and the locale's font record, laid
// out by the text tool and drawn through the controls manager on OpenGL (SDL off screen, Mesa).
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/foundation/Locale.h"
#include "engine/graphics/GraphicsWithDevice.h"
#include "engine/graphics/opengl/GraphicsOGL.h"
#include "engine/sprite/FontSprite.h"
#include "engine/sprite/SprFileManager.h"
#include "tests/engine/controls/ControlsTestSupport.h"
#include "tests/engine/controls/opengl/GlyphSheet.h"
#include "tests/engine/graphics/opengl/GlScreenImage.h"
#include "tests/engine/sprite/SprTestSupport.h"
#include "tests/support/GlContext.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace Ostrel::Graphics;
using ControlsTest::kTinyFontLocale;
using Ostrel::ref_ptr;
using Ostrel::Controls::CBaseControl;
using Ostrel::Controls::CDrawContext;

constexpr int kTextScreenSize = 64;
// 0xAABBGGRR, as glReadPixels returns RGBA bytes; the engine's colours have red in the low byte too.
constexpr uint32_t kTextRed = 0xFF0000FFu;

class DrawStringGLTest : public SprTest::CSprFolderTest {
protected:
    void SetUp() override
    {
        CSprFolderTest::SetUp();
        OSTREL_SKIP_WITHOUT_GL();
        WriteDocument("spr/fonts.spr", ControlsTest::MakeGlyphSheet(3));
        ASSERT_TRUE(OstrelTest::OpenSpriteRenderer(m_gl, "controls text", kTextScreenSize));
        m_local = new CSprFileLocalManager(m_gl);
        m_file = m_local->LoadSprFileNow("spr/fonts.spr");
        Ostrel::CMemoryFile localeFile(kTinyFontLocale, static_cast<int>(std::strlen(kTinyFontLocale)));
        m_locales.ParseFile(localeFile, false);
    }

    void TearDown() override
    {
        m_file.reset();
        m_local.reset();
        CSprFolderTest::TearDown();
    }

#if defined(__SANITIZE_ADDRESS__)
    // Mesa keeps driver allocations for the life of the process.
    __lsan::ScopedDisabler m_driverAllocations;
#endif
    CGraphicsWithDevice<CGraphics_OGL> m_gl{nullptr};
    ref_ptr<CSprFileLocalManager> m_local;
    ref_ptr<SprFile::CSprFile> m_file;
    Ostrel::CLocaleManager m_locales;
};

TEST_F(DrawStringGLTest, ALabelsTextIsCentredInItsBoxInItsColour)
{
    const ref_ptr<CFont> font = CreateLocaleFont(m_gl, m_locales, *m_file, "tiny");
    {
        ControlsTest::CControlsFixture controls(kTextScreenSize, kTextScreenSize);
        controls.input.SetGraphics(&m_gl);
        auto label = controls.Make("label", {8, 8, 56, 32});
        label->onDraw = [&](ControlsTest::CLoggingControl& self, CDrawContext& context) {
            context.EnableBlending();
            context.GetTextTool().SetFont(font.get());
            CBaseControl::DrawString("ab", context.GetTextTool(), 0.0f, 0.0f,
                                     static_cast<float>(self.GetClientRect().Width()),
                                     static_cast<float>(self.GetClientRect().Height()), kTextRed, 0x21);
            context.Flush();
        };

        m_gl.SetOrtho2D(kTextScreenSize, kTextScreenSize, -1.0f, 1.0f);
        m_gl.RequestSwitch(SwitchDepthTest, false);
        m_gl.RequestSwitch(SwitchLighting, false);
        m_gl.RequestSwitch(SwitchFog, false);
        m_gl.SetCullMode(CullNone);
        m_gl.SetClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        m_gl.gClear(ClearColor);
        controls.manager.Render();
        m_gl.gEndScene();
    }

    // "ab" is 12 wide and 6 high in a box of 48 x 24 at (8, 8): the line starts at 8 + 18 and
    // 8 + 9; each glyph's image follows its left padding.
    OstrelTest::TScreenImage<kTextScreenSize> expected;
    expected.Fill(27, 17, 31, 23, kTextRed);
    expected.Fill(33, 17, 37, 23, kTextRed);
    OstrelTest::ExpectSameImage(OstrelTest::ReadGlScreenImage<kTextScreenSize>(), expected);
}

} // namespace
