// One frame of a 1,000-control tree (input poll, update step, drawing), each control one solid quad,
// on the recording back end with recording off (it only copies the vertices), against Dear ImGui
// laying out 1,000 invisible buttons that each add one filled rectangle, headless. Both per frame;
// "frames_per_budget" is how many such frames fit in the 16.7 ms of a 60 Hz frame.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/ControlsBenchSupport.h"
#include "bench/BenchSupport.h"
#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsManager.h"
#include "engine/controls/DrawContext.h"
#include "engine/graphics/RecordingGraphics.h"

#ifdef OSTREL_HAVE_IMGUI
#include <imgui.h>
#endif

namespace {

using namespace Ostrel;
using namespace Ostrel::Controls;

// 25 rows of 40 cells of 25 x 30 pixels: every row is a panel whose 39 children are the other cells.
constexpr int kRows = 25;
constexpr int kColumns = 40;
constexpr int kCellWidth = 25;
constexpr int kCellHeight = 30;
constexpr double kFrameBudgetSeconds = 0.0167;

void ReportFrames(benchmark::State& state)
{
    state.counters["frames_per_budget"] =
        benchmark::Counter(kFrameBudgetSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The pointer walks over the cells, one cell a frame.
void PointerOfFrame(int64_t frame, int32_t& x, int32_t& y)
{
    x = static_cast<int32_t>(frame % kColumns) * kCellWidth + kCellWidth / 2;
    y = static_cast<int32_t>((frame / kColumns) % kRows) * kCellHeight + kCellHeight / 2;
}

class CQuadControl final : public CBaseControl {
public:
    explicit CQuadControl(uint32_t colour) : m_colour(colour) {}

    void Draw(CDrawContext& context) override
    {
        context.FillRect(0, 0, GetClientRect().Width(), GetClientRect().Height(), m_colour);
        context.Flush();
        DrawChildren(context);
    }

private:
    uint32_t m_colour;
};

using OstrelBench::CBenchApplication;

void BM_ControlsFrame1000Controls(benchmark::State& state)
{
    Graphics::CRecordingGraphics graphics;
    OstrelBench::PrepareRecordingScreen(graphics);
    CBenchApplication application(graphics);
    CControlsManager manager(&application);
    manager.OnCreate(&application);
    std::vector<ref_ptr<CQuadControl>> controls;
    for (int row = 0; row < kRows; ++row) {
        ref_ptr<CQuadControl> panel(new CQuadControl(0xFF404040u));
        panel->Create(&manager, manager.GetRootDesktop(), 0, row * kCellHeight, kColumns * kCellWidth, kCellHeight,
                      CString(), StyleVisible, 0);
        controls.push_back(panel);
        for (int column = 1; column < kColumns; ++column) {
            ref_ptr<CQuadControl> cell(new CQuadControl(0xFFC8D0D4u));
            cell->Create(&manager, panel.get(), column * kCellWidth, 0, kCellWidth - 1, kCellHeight - 1, CString(),
                         StyleVisible | StyleChild, 0);
            controls.push_back(cell);
        }
    }
    if (controls.size() != 1000) {
        state.SkipWithError("the tree does not hold 1,000 controls");
        return;
    }
    int64_t frame = 0;
    float time = 0.0f;
    for (auto _ : state) {
        graphics.SetQuadVerticesWritten(0);
        PointerOfFrame(frame++, application.input.x, application.input.y);
        application.input.buttons[0] = static_cast<uint8_t>(frame & 1);
        manager.PollInput();
        time += 1.0f / 60.0f;
        manager.Update(time, 1.0f / 60.0f);
        manager.Render();
        application.input.previousButtons[0] = application.input.buttons[0];
    }
    ReportFrames(state);
}
BENCHMARK(BM_ControlsFrame1000Controls)->Unit(benchmark::kMicrosecond);

#ifdef OSTREL_HAVE_IMGUI
void BM_ImGuiFrame1000InvisibleButtons(benchmark::State& state)
{
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(1024.0f, 768.0f);
    io.DeltaTime = 1.0f / 60.0f;
    io.IniFilename = nullptr;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground;
    int64_t frame = 0;
    for (auto _ : state) {
        int32_t x = 0;
        int32_t y = 0;
        PointerOfFrame(frame++, x, y);
        io.MousePos = ImVec2(static_cast<float>(x), static_cast<float>(y));
        io.MouseDown[0] = (frame & 1) != 0;
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("bench", nullptr, flags);
        ImDrawList* drawList = ImGui::GetWindowDrawList();
        for (int cell = 0; cell < kRows * kColumns; ++cell) {
            ImGui::PushID(cell);
            ImGui::SetCursorScreenPos(ImVec2(static_cast<float>((cell % kColumns) * kCellWidth),
                                             static_cast<float>((cell / kColumns) * kCellHeight)));
            benchmark::DoNotOptimize(ImGui::InvisibleButton("cell", ImVec2(kCellWidth - 1, kCellHeight - 1)));
            drawList->AddRectFilled(ImGui::GetItemRectMin(), ImGui::GetItemRectMax(), IM_COL32(0xD4, 0xD0, 0xC8, 0xFF));
            ImGui::PopID();
        }
        ImGui::End();
        ImGui::Render();
        benchmark::DoNotOptimize(ImGui::GetDrawData()->TotalVtxCount);
    }
    ImGui::DestroyContext();
    ReportFrames(state);
}
BENCHMARK(BM_ImGuiFrame1000InvisibleButtons)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
