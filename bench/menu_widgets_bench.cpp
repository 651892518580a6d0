// The game's widgets beside the least work that gives the same frame.
//
// Labels: 500 integer labels whose owners set the same values every frame, updated and drawn by the
// controls manager on the recording back end, against 500 engine labels with fixed texts (the
// floor). An integer label formats its text only when its value changes, so the steady state must
// show no formatting and no allocation: both are counted per frame (the program links with
// FormatString wrapped to count its calls).
//
// Buttons: 200 game buttons drawn from their layout sprites by the controls manager, against the
// same quads pushed straight into one sprite batch with one flush.

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <memory>
#include <vector>

#include "bench/ControlsBenchSupport.h"
#include "bench/BenchSupport.h"
#include "bench/CountingAllocator.h"
#include "engine/controls/ControlsRegistration.h"
#include "engine/controls/StaticControls.h"
#include "engine/graphics/TextureManager.h"
#include "engine/image/Bitmap.h"
#include "engine/reflection/StartupRegistration.h"
#include "engine/sprite/Sprite.h"
#include "game/menu/MenuButton.h"
#include "game/menu/MenuRegistration.h"
#include "game/menu/MenuStatic.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {
long long g_formatCalls = 0;
}

// The linker sends every call of Ostrel::FormatString from the libraries here (--wrap).
extern "C" Ostrel::CStringBase __wrap__ZN6Ostrel12FormatStringEPKcz(const char* format, ...)
{
    ++g_formatCalls;
    va_list arguments;
    va_start(arguments, format);
    Ostrel::CStringBase result = Ostrel::FormatStringV(format, arguments);
    va_end(arguments);
    return result;
}

namespace {

using namespace Ostrel;
using namespace Ostrel::Controls;

constexpr int kLabels = 500;
constexpr int kButtons = 200;
constexpr float kStep = 1.0f / 60.0f;

using OstrelBench::CBenchApplication;

class CScreen {
public:
    CScreen() : m_application(m_graphics), m_manager(&m_application)
    {
        static const bool registered = [] {
            RegisterControlsTypes();
            Reflection::RunStartupRegistrations(KXMenu::GetMenuTypeRegistrations());
            return true;
        }();
        (void)registered;
        OstrelBench::PrepareRecordingScreen(m_graphics);
        m_manager.OnCreate(&m_application);
        m_font = ControlsTest::MakeSquareFont(m_graphics, u"$0123456789abcdefghijklmnopqrstuvwxyz ");
        m_manager.GetRootDesktop()->SetFont(m_font.get(), false);
    }
    ~CScreen()
    {
        for (const ref_ptr<CBaseControl>& control : m_controls) {
            control->Destroy();
        }
    }

    void Frame()
    {
        m_time += kStep;
        m_manager.Update(m_time, kStep);
        m_manager.Render();
    }

    template <typename T>
    ref_ptr<T> Add(int index, int width, int height, const char* text)
    {
        ref_ptr<T> control(new T());
        control->Create(&m_manager, m_manager.GetRootDesktop(), (index % 20) * 50, (index / 20) * 24, width, height,
                        text, StyleVisible | StyleChild, 0);
        control->SetFont(m_font.get(), false);
        m_controls.push_back(control);
        return control;
    }

    CControlsManager& Manager() { return m_manager; }
    Graphics::CRecordingGraphics& GetGraphics() { return m_graphics; }

private:
    Graphics::CRecordingGraphics m_graphics;
    CBenchApplication m_application;
    CControlsManager m_manager;
    ref_ptr<Graphics::CFont> m_font;
    std::vector<ref_ptr<CBaseControl>> m_controls;
    float m_time = 0.0f;
};

void Report(benchmark::State& state, long long allocationsBefore, long long formatsBefore)
{
    const double frames = static_cast<double>(state.iterations());
    state.counters["allocations_per_frame"] =
        frames > 0 ? static_cast<double>(OstrelBench::AllocationCount() - allocationsBefore) / frames : 0.0;
    state.counters["formats_per_frame"] =
        frames > 0 ? static_cast<double>(g_formatCalls - formatsBefore) / frames : 0.0;
}

void BM_500IntegerLabelsSetToUnchangedValues(benchmark::State& state)
{
    CScreen screen;
    std::vector<ref_ptr<CMenuStaticInt>> labels;
    for (int index = 0; index < kLabels; ++index) {
        labels.push_back(screen.Add<CMenuStaticInt>(index, 48, 20, ""));
        labels.back()->SetValue(1000 + index);
    }
    // The first frame formats every label once; counted, it shows the wrapped counter at work.
    const long long setupFormats = g_formatCalls;
    screen.Frame();
    state.counters["formats_first_frame"] = static_cast<double>(g_formatCalls - setupFormats);
    const long long allocations = OstrelBench::AllocationCount();
    const long long formats = g_formatCalls;
    for (auto _ : state) {
        for (int index = 0; index < kLabels; ++index) {
            labels[static_cast<size_t>(index)]->SetValue(1000 + index);
        }
        screen.Frame();
    }
    Report(state, allocations, formats);
    state.counters["labels"] = kLabels;
}
BENCHMARK(BM_500IntegerLabelsSetToUnchangedValues)->Unit(benchmark::kMicrosecond);

void BM_500EngineLabelsWithFixedTexts(benchmark::State& state)
{
    CScreen screen;
    for (int index = 0; index < kLabels; ++index) {
        const CString text = FormatString("%i", 1000 + index);
        screen.Add<CStatic>(index, 48, 20, text.c_str());
    }
    screen.Frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long formats = g_formatCalls;
    for (auto _ : state) {
        screen.Frame();
    }
    Report(state, allocations, formats);
    state.counters["labels"] = kLabels;
}
BENCHMARK(BM_500EngineLabelsWithFixedTexts)->Unit(benchmark::kMicrosecond);

// 200 game buttons on 32 x 20 sprite objects, each with a picture of its own.
class CButtonScreen : public CScreen {
public:
    CButtonScreen()
    {
        const ref_ptr<Graphics::CBitmap> bitmap = new Graphics::CBitmap;
        bitmap->Create(32, 20);
        Graphics::STextureDescription description;
        description.image = bitmap;
        description.name = "button";
        m_texture = new Graphics::CTexture(GetGraphics().CreateHardwareTexture(description), nullptr);
        for (int index = 0; index < kButtons; ++index) {
            const CRect rect{(index % 20) * 50, (index / 20) * 24, (index % 20) * 50 + 32, (index / 20) * 24 + 20};
            ControlsTest::CTestObject object = m_layout.Object("button", rect);
            auto* view = static_cast<Graphics::PlaceFile::CPlaceSpriteObject*>(object.View());
            view->m_sprite = Graphics::CreateTextureSprite(*m_texture).release();
            ref_ptr<CMenuButton> button(new CMenuButton());
            button->CreateFromPlaceObject(&Manager(), Manager().GetRootDesktop(), object, nullptr, "",
                                          StyleVisible | StyleChild, 0);
            m_buttons.push_back(button);
        }
        m_picture = Graphics::CreateTextureSprite(*m_texture);
    }
    ~CButtonScreen()
    {
        for (const ref_ptr<CMenuButton>& button : m_buttons) {
            button->Destroy();
        }
    }

    // The same pictures at the same places, one batch, one flush.
    void DrawStraight(Graphics::CSpriteBatch& batch)
    {
        for (const ref_ptr<CMenuButton>& button : m_buttons) {
            const CRect& window = button->GetWindowRect();
            batch.AddSprite(m_picture.get(), window.left, window.top, 1, 1, CColor(0xFFFFFFFFu));
        }
        batch.Flush(false);
    }

    size_t GetButtonCount() const { return m_buttons.size(); }

private:
    ControlsTest::CTestLayout m_layout;
    ref_ptr<Graphics::CTexture> m_texture;
    std::unique_ptr<Graphics::CSprite> m_picture;
    std::vector<ref_ptr<CMenuButton>> m_buttons;
};

void BM_200GameButtons(benchmark::State& state)
{
    CButtonScreen screen;
    screen.Frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long formats = g_formatCalls;
    for (auto _ : state) {
        screen.GetGraphics().SetQuadVerticesWritten(0);
        screen.Manager().Render();
    }
    Report(state, allocations, formats);
    state.counters["buttons"] = static_cast<double>(screen.GetButtonCount());
    state.counters["quads"] = screen.GetGraphics().GetQuadVerticesWritten() / 4;
}
BENCHMARK(BM_200GameButtons)->Unit(benchmark::kMicrosecond);

void BM_200ButtonQuadsStraightIntoOneBatch(benchmark::State& state)
{
    CButtonScreen screen;
    Graphics::CRecordingGraphics& graphics = screen.GetGraphics();
    Graphics::CSpriteBatch batch(graphics, false);
    const long long allocations = OstrelBench::AllocationCount();
    const long long formats = g_formatCalls;
    for (auto _ : state) {
        graphics.SetQuadVerticesWritten(0);
        screen.DrawStraight(batch);
    }
    Report(state, allocations, formats);
    state.counters["buttons"] = static_cast<double>(screen.GetButtonCount());
    state.counters["quads"] = graphics.GetQuadVerticesWritten() / 4;
}
BENCHMARK(BM_200ButtonQuadsStraightIntoOneBatch)->Unit(benchmark::kMicrosecond);

} // namespace
