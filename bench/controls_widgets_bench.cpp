// The core widgets' own cost, each beside the least work that gives the same result.
//
// Dialog: 200 widgets (50 push buttons, 50 check boxes, 50 labels, 50 edit fields with text) drawn
// by the controls manager's Render on the recording back end, against pushing the very quads and
// glyph quads that Render produced straight into one sprite batch. The ratio of the two is what
// the widgets add on top of their drawing.
//
// Keystroke: one character typed at the end of a 1,000-character edit field (and taken back with
// Backspace, so the field stays the same), against one GetTextWidthW over the same 1,000 characters.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bench/ControlsBenchSupport.h"
#include "bench/BenchSupport.h"
#include "engine/controls/Button.h"
#include "engine/controls/Edit.h"
#include "engine/controls/StaticControls.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

using namespace Ostrel;
using namespace Ostrel::Controls;

constexpr int kWidgetsPerKind = 50;

using OstrelBench::CBenchApplication;

struct SQuad {
    float left, top, right, bottom;
    uint32_t colour;
};

// The dialog of 200 widgets in a 10 x 20 grid of 100 x 38 cells.
class CWidgetDialog {
public:
    CWidgetDialog() : m_application(m_graphics), m_manager(&m_application)
    {
        OstrelBench::PrepareRecordingScreen(m_graphics);
        m_manager.OnCreate(&m_application);
        m_font = ControlsTest::MakeSquareFont(m_graphics, u"abcdefghijklmnopqrstuvwxyz ");
        m_dialog = new CDialog();
        m_dialog->Create(&m_manager, m_manager.GetRootDesktop(), 0, 0, 1024, 768, "", StyleVisible, 0);
        m_dialog->SetFont(m_font.get(), false);
        int index = 0;
        const auto place = [&index](CBaseControl& control, CDialog& dialog, CControlsManager& manager,
                                    const char* text, uint32_t style) {
            const int32_t x = (index % 10) * 100;
            const int32_t y = (index / 10) * 38;
            ++index;
            control.Create(&manager, &dialog, x + 2, y + 2, 96, 34, text, StyleVisible | StyleChild | style, 0);
        };
        for (int i = 0; i < kWidgetsPerKind; ++i) {
            m_widgets.emplace_back(new CButton());
            place(*m_widgets.back(), *m_dialog, m_manager, "push me", StyleTabStop);
            m_widgets.emplace_back(new CButton());
            place(*m_widgets.back(), *m_dialog, m_manager, "check me", uint32_t{StyleTabStop} | CButton::ButtonCheck);
            m_widgets.emplace_back(new CStatic());
            place(*m_widgets.back(), *m_dialog, m_manager, "a label", 0);
            m_widgets.emplace_back(new CEdit());
            place(*m_widgets.back(), *m_dialog, m_manager, "some text", StyleTabStop);
        }
    }

    void Render() { m_manager.Render(); }

    // Every quad one Render draws, in order.
    std::vector<SQuad> CaptureQuads()
    {
        m_graphics.SetRecording(true);
        m_graphics.ClearRecord();
        m_manager.Render();
        std::vector<SQuad> quads;
        for (const auto& draw : m_graphics.GetDraws()) {
            const size_t count = draw.vertexBytes.size() / sizeof(Graphics::SSpriteVertex);
            std::vector<Graphics::SSpriteVertex> vertices(count);
            std::memcpy(vertices.data(), draw.vertexBytes.data(), count * sizeof(Graphics::SSpriteVertex));
            for (size_t first = 0; first + 3 < count; first += 4) {
                quads.push_back({vertices[first].x, vertices[first].y, vertices[first + 2].x, vertices[first + 2].y,
                                 vertices[first].color});
            }
        }
        m_graphics.SetRecording(false);
        m_graphics.ClearRecord();
        return quads;
    }

    Graphics::CRecordingGraphics& GetGraphics() { return m_graphics; }
    size_t GetWidgetCount() const { return m_widgets.size(); }

    ~CWidgetDialog() { m_dialog->Destroy(); }

private:
    Graphics::CRecordingGraphics m_graphics;
    CBenchApplication m_application;
    CControlsManager m_manager;
    ref_ptr<Graphics::CFont> m_font;
    ref_ptr<CDialog> m_dialog;
    std::vector<ref_ptr<CBaseControl>> m_widgets;
};

void BM_Dialog200WidgetsRender(benchmark::State& state)
{
    CWidgetDialog dialog;
    if (dialog.GetWidgetCount() != 200) {
        state.SkipWithError("the dialog does not hold 200 widgets");
        return;
    }
    for (auto _ : state) {
        dialog.GetGraphics().SetQuadVerticesWritten(0);
        dialog.Render();
    }
    state.counters["widgets"] = 200;
}
BENCHMARK(BM_Dialog200WidgetsRender)->Unit(benchmark::kMicrosecond);

void BM_Dialog200WidgetsSameQuadsStraightIntoTheBatch(benchmark::State& state)
{
    CWidgetDialog dialog;
    const std::vector<SQuad> quads = dialog.CaptureQuads();
    Graphics::CRecordingGraphics& graphics = dialog.GetGraphics();
    Graphics::CSprite solid(graphics);
    Graphics::CSpriteBatch batch(graphics, false);
    for (auto _ : state) {
        graphics.SetQuadVerticesWritten(0);
        for (const SQuad& quad : quads) {
            batch.AddSprite(&solid, quad.left, quad.top, quad.right - quad.left, quad.bottom - quad.top,
                            CColor(quad.colour));
        }
        batch.Flush(false);
    }
    state.counters["quads"] = static_cast<double>(quads.size());
}
BENCHMARK(BM_Dialog200WidgetsSameQuadsStraightIntoTheBatch)->Unit(benchmark::kMicrosecond);

// A field of 1,000 characters with its caret at the end.
struct SLongField {
    SLongField() : application(graphics), manager(&application)
    {
        OstrelBench::PrepareRecordingScreen(graphics);
        manager.OnCreate(&application);
        font = ControlsTest::MakeSquareFont(graphics, u"abcdefghijklmnopqrstuvwxyz ");
        edit = new CEdit();
        edit->Create(&manager, manager.GetRootDesktop(), 0, 0, 1000, 20, "", StyleVisible | StyleChild, 0);
        edit->SetFont(font.get(), false);
        std::u16string text;
        for (int i = 0; i < 1000; ++i) {
            text.push_back(static_cast<char16_t>(u'a' + i % 26));
        }
        wide = CStringW(text.c_str(), static_cast<int>(text.size()));
        edit->SetTextWide(wide);
        edit->SetText(edit->GetText());
    }
    ~SLongField() { edit->Destroy(); }

    Graphics::CRecordingGraphics graphics;
    CBenchApplication application;
    CControlsManager manager;
    ref_ptr<Graphics::CFont> font;
    ref_ptr<CEdit> edit;
    CStringW wide;
};

void BM_EditKeystrokeAtTheEndOf1000Characters(benchmark::State& state)
{
    SLongField field;
    for (auto _ : state) {
        field.edit->KeyInput(-1, u'x', 0);
        field.edit->KeyInput(14, 0, 0);
    }
    if (field.edit->GetTextLength() != 1000) {
        state.SkipWithError("the field changed length");
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["keystrokes_per_iteration"] = 2;
}
BENCHMARK(BM_EditKeystrokeAtTheEndOf1000Characters)->Unit(benchmark::kMicrosecond);

void BM_GetTextWidthWOf1000Characters(benchmark::State& state)
{
    SLongField field;
    for (auto _ : state) {
        benchmark::DoNotOptimize(field.font->GetTextWidthW(field.wide.c_str(), field.wide.GetLength()));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetTextWidthWOf1000Characters)->Unit(benchmark::kMicrosecond);

} // namespace
