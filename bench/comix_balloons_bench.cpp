// A comic page with its 13 balloons shown and their texts half printed.
//
// Render: the page drawn by the controls manager's Render on the recording back end: each balloon
// window fades its subtree, its body stretches the balloon picture over the window and its label
// prints the text through the text fade effect.
//
// Straight: the same pictures and texts pushed straight into one sprite batch and one text tool
// with the same fade effect, which is the least work that gives the same picture. The ratio of the
// two is what the balloon controls add on top of their drawing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/ControlsBenchSupport.h"
#include "bench/BenchSupport.h"
#include "engine/controls/ControlsBuilder.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/graphics/TextEffect.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"
#include "engine/reflection/StartupRegistration.h"
#include "game/app/AppRegistration.h"
#include "game/app/ComixBalloon.h"
#include "game/menu/MenuState.h"
#include "game/app/ScreenLayout.h"
#include "game/menu/MenuRegistration.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Controls;

constexpr int kBalloons = 13;
// Half of a 60-letter text's printing.
constexpr float kPrintTime = 1.3f;

using OstrelBench::CBenchApplication;

std::string BalloonText(int index)
{
    std::string text;
    for (int letter = 0; letter < 60; ++letter) {
        text.push_back(letter % 7 == 6 ? ' ' : static_cast<char>('a' + (letter + index) % 26));
    }
    return text;
}

class CComixPage {
public:
    CComixPage() : m_application(m_graphics), m_manager(&m_application), m_builder(&m_manager)
    {
        static const bool registered = [] {
            RegisterControlsTypes();
            Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            Reflection::RunStartupRegistrations(KXApp::GetAppTypeRegistrations());
            return true;
        }();
        (void)registered;
        OstrelBench::PrepareRecordingScreen(m_graphics);
        m_application.builder = &m_builder;
        m_builder.SetModifier(m_modifier.get());
        m_manager.OnCreate(&m_application);
        m_font = ControlsTest::MakeSquareFont(m_graphics, u"abcdefghijklmnopqrstuvwxyz ");
        // The balloon picture: a bare 64 x 32 texture.
        const ref_ptr<Graphics::CBitmap> bitmap = new Graphics::CBitmap;
        bitmap->Create(64, 32);
        Graphics::STextureDescription description;
        description.image = bitmap;
        description.name = "balloon";
        m_texture = new Graphics::CTexture(m_graphics.CreateHardwareTexture(description), nullptr);
        m_picture = Graphics::CreateTextureSprite(*m_texture);

        Graphics::PlaceFile::CPlaceLayer& layer = m_layout.AddLayer("ComixBalloon");
        m_layout.Add(layer, "body", {0, 0, 300, 200}).String("class", "KXMenu::CComixScaledBalloon");
        m_layout.Add(layer, "text", {20, 30, 280, 170}).String("class", "CMenuPrintedStatic").Int("id", 1);

        m_page = new CDialog();
        m_page->Create(&m_manager, m_manager.GetRootDesktop(), 0, 0, 1024, 768, "", StyleVisible, 0);
        m_page->SetFont(m_font.get(), false);
        for (int index = 0; index < kBalloons; ++index) {
            ref_ptr<KXMenu::CComixBallonWnd> balloon(new KXMenu::CComixBallonWnd());
            balloon->CreateDialog(&m_manager, m_page.get(), 20 + (index % 4) * 250, 20 + (index / 4) * 180, 240, 160, 0);
            balloon->SetSprite(m_picture.get());
            balloon->Setup(nullptr, static_cast<EMenuState>(COMIX_INTRO_1_1 + index), m_layout.File());
            KXMenu::CComixScaledBalloon* body = balloon->GetBody();
            body->SetText(BalloonText(index).c_str());
            body->GetTextControl()->SetPrintTime(kPrintTime);
            balloon->Show();
            // The show curve has run its course.
            balloon->Update(1.0f);
            balloon->Update(1.0f);
            m_balloons.push_back(balloon);
        }
    }
    ~CComixPage() { m_page->Destroy(); }

    void Render() { m_manager.Render(); }

    // The same pictures and texts, straight into one batch and one text tool.
    void DrawStraight(Graphics::CSpriteBatch& batch, Graphics::CTextTool& tool)
    {
        int frameWidth = 0;
        int frameHeight = 0;
        m_picture->GetFrameSize(frameWidth, frameHeight, -1);
        tool.SetFont(m_font.get());
        for (const ref_ptr<KXMenu::CComixBallonWnd>& balloon : m_balloons) {
            const CRect window = balloon->GetWindowRect();
            batch.SetOffset(static_cast<float>(window.left), static_cast<float>(window.top));
            if (frameWidth > 0 && frameHeight > 0) {
                batch.AddSprite(m_picture.get(), 0, 0, static_cast<float>(window.Width()) / static_cast<float>(frameWidth),
                                static_cast<float>(window.Height()) / static_cast<float>(frameHeight),
                                CColor(0xFFFFFFFFu));
            }
            batch.Flush(false);
            const CMenuPrintedStatic* label = balloon->GetBody()->GetTextControl();
            const CRect& box = label->GetWindowRect();
            tool.ClearStoredGlyphs();
            tool.SetLetterMode(true);
            CBaseControl::DrawString(label->GetText(), tool, static_cast<float>(box.left), static_cast<float>(box.top),
                                     static_cast<float>(box.Width()), static_cast<float>(box.Height()), 0xFFFFFFFFu,
                                     CStatic::TextFlagsOf(label->GetStyle()));
            Graphics::CTextToolFadeEffect effect(CMenuPrintedStatic::LETTER_DELAY, CMenuPrintedStatic::LETTER_FADE);
            effect.Advance(kPrintTime);
            effect.Apply(tool.GetStoredGlyphs());
            tool.DrawStoredGlyphs();
            tool.SetLetterMode(false);
            batch.Flush(false);
        }
    }

    Graphics::CRecordingGraphics& GetGraphics() { return m_graphics; }
    size_t GetBalloonCount() const { return m_balloons.size(); }

private:
    Graphics::CRecordingGraphics m_graphics;
    CBenchApplication m_application;
    CControlsManager m_manager;
    CControlsBuilder m_builder;
    ref_ptr<CCtrlBuilderModifyer> m_modifier{new CCtrlBuilderModifyer()};
    ControlsTest::CTestLayout m_layout;
    ref_ptr<Graphics::CTexture> m_texture;
    std::unique_ptr<Graphics::CSprite> m_picture;
    ref_ptr<Graphics::CFont> m_font;
    ref_ptr<CDialog> m_page;
    std::vector<ref_ptr<KXMenu::CComixBallonWnd>> m_balloons;
};

void BM_ComixPage13BalloonsRender(benchmark::State& state)
{
    CComixPage page;
    if (page.GetBalloonCount() != kBalloons) {
        state.SkipWithError("the page does not hold 13 balloons");
        return;
    }
    for (auto _ : state) {
        page.GetGraphics().SetQuadVerticesWritten(0);
        page.Render();
    }
    state.counters["balloons"] = kBalloons;
    // Quads of the last frame, to compare with the straight drawing's.
    state.counters["quads"] = page.GetGraphics().GetQuadVerticesWritten() / 4;
}
BENCHMARK(BM_ComixPage13BalloonsRender)->Unit(benchmark::kMicrosecond);

void BM_ComixPage13BalloonsStraightIntoBatchAndTextTool(benchmark::State& state)
{
    CComixPage page;
    Graphics::CRecordingGraphics& graphics = page.GetGraphics();
    Graphics::CSpriteBatch batch(graphics, false);
    Graphics::CTextTool tool(batch);
    for (auto _ : state) {
        graphics.SetQuadVerticesWritten(0);
        page.DrawStraight(batch, tool);
    }
    state.counters["balloons"] = kBalloons;
    state.counters["quads"] = graphics.GetQuadVerticesWritten() / 4;
}
BENCHMARK(BM_ComixPage13BalloonsStraightIntoBatchAndTextTool)->Unit(benchmark::kMicrosecond);

} // namespace
