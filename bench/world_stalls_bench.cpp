// One frame of 100 money signs rising over the coffee machine (50) and the fast-food stall (50),
// each object updated and its signs drawn as the level does it (`Update`, `DrawOverlay`), with the
// coffee machine's and the game machine's own draws (their preview step). Against the floor: the
// same sign sprites and the same glyphs at the same places pushed straight into one batch and one
// text tool, flushed once. Allocations and batch flushes are counted per frame.
//
// The signs are kept live: past their fade-in, with a lifetime longer than the run, and put back at
// their starting height every 4 s of rising so that they stay on the screen.
//
// Needs the demo data set (OSTREL_DEMO_DIR, by default build/bench/demo: make it with
// `ninja -C build/bench demo_data_set`).
// The objects stand without their map layouts (the stall's show is bound at a fixed point), so
// their own draws carry no pictures: the frame is the signs' work.
// Run: build/bench/bench/bench_world_stalls_bench
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bench/DemoWorldBenchSupport.h"
#include "bench/SignsBenchSupport.h"
#include "game/menu/FontRegistry.h"
#include "game/world/buildings/ServiceStalls.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/TrafficShow.h"
#include "tests/engine/controls/ControlsTestSupport.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kResetFrames = 240;

struct SStalls {
    SStalls() : world({"spr/game_menus.spr"}, {}, {})
    {
        if (!world.Ready()) {
            return;
        }
        KXMenu::GetFontCache()[Ostrel::CString("numeric_font")] =
            ControlsTest::MakeSquareFont(world.app.graphics, u"+-0123456789", 7, 12);
        CKXLevel* level = world.level.get();
        coffee = new KXObjects::CKXCoffeMachine();
        coffee->Init(level, nullptr, COFFE_MACHINE);
        coffee->Start();
        game = new KXObjects::CKXGameMachine();
        game->Init(level, nullptr, GAME_MACHINE);
        game->Start();
        stall = new KXObjects::CKXFastFood();
        stall->Init(level, nullptr, FAST_FOOD);
        // Without its map layout the stall has no "traffic_pos": its show is bound where the
        // layout's point would put it.
        try {
            stall->Start();
        } catch (const Ostrel::CException&) {
        }
        stall->GetMoneyShow().Init(level, 300, 450);
        coffee->GetMoneyShow().SetAnchor(300, 200);
        for (int index = 0; index < 100; ++index) {
            CKXShowTrafficBase& show = index < 50 ? static_cast<CKXShowTrafficBase&>(coffee->GetMoneyShow())
                                                  : static_cast<CKXShowTrafficBase&>(stall->GetMoneyShow());
            CShowItemBase& item = show.AddMoneyItem(5 + index);
            item.offsetX = (index % 10) * 70 - 300;
            item.offsetY = ((index % 50) / 10) * 40;
            item.lifetime = 1.0e9f;
            item.age = 1.5f;
        }
    }
    ~SStalls()
    {
        for (KXObjects::IGameObject* object : {static_cast<KXObjects::IGameObject*>(coffee.get()),
                                               static_cast<KXObjects::IGameObject*>(game.get()),
                                               static_cast<KXObjects::IGameObject*>(stall.get())}) {
            if (object != nullptr) {
                object->Shutdown();
            }
        }
        KXMenu::ClearFontCache();
    }
    SStalls(const SStalls&) = delete;
    SStalls& operator=(const SStalls&) = delete;

    bool Ready() const
    {
        return world.Ready() && coffee->GetMoneyShow().GetItems().size() + stall->GetMoneyShow().GetItems().size() == 100;
    }

    // Back at the starting height, so that the signs stay on the screen.
    void PutBack()
    {
        if (++m_frames % kResetFrames != 0) {
            return;
        }
        for (CKXShowTrafficBase* show : Shows()) {
            for (CShowItemBase& item : show->GetItems()) {
                item.y = 0.0f;
            }
        }
    }
    std::array<CKXShowTrafficBase*, 2> Shows() { return {&coffee->GetMoneyShow(), &stall->GetMoneyShow()}; }

    OstrelBench::CDemoWorld world;
    Ostrel::ref_ptr<KXObjects::CKXCoffeMachine> coffee;
    Ostrel::ref_ptr<KXObjects::CKXGameMachine> game;
    Ostrel::ref_ptr<KXObjects::CKXFastFood> stall;

private:
    int m_frames = 0;
};

void BM_StallSignsFrame(benchmark::State& state)
{
    SStalls stalls;
    if (!stalls.Ready()) {
        state.SkipWithError(stalls.world.error.empty() ? "the signs were not made" : stalls.world.error.c_str());
        return;
    }
    float time = 0.0f;
    const auto frame = [&] {
        time += kStep;
        stalls.PutBack();
        stalls.coffee->Update(kStep, time);
        stalls.game->Update(kStep, time);
        stalls.stall->Update(kStep, time);
        stalls.coffee->Draw();
        stalls.game->Draw();
        stalls.coffee->DrawOverlay();
        stalls.stall->DrawOverlay();
    };
    frame();
    const long long allocations = OstrelBench::AllocationCount();
    const long long flushes = OstrelBench::FlushCount();
    for (auto _ : state) {
        frame();
    }
    OstrelBench::ReportSignFrames(state, OstrelBench::AllocationCount() - allocations, OstrelBench::FlushCount() - flushes);
    state.counters["signs"] =
        static_cast<double>(stalls.coffee->GetMoneyShow().GetItems().size() + stalls.stall->GetMoneyShow().GetItems().size());
}
BENCHMARK(BM_StallSignsFrame)->Unit(benchmark::kMicrosecond);

// The floor of the same frame (OstrelBench::MeasureSignsFloor).
void BM_StallSignsFloor(benchmark::State& state)
{
    SStalls stalls;
    if (!stalls.Ready()) {
        state.SkipWithError(stalls.world.error.empty() ? "the signs were not made" : stalls.world.error.c_str());
        return;
    }
    // Formats and measures the texts once.
    stalls.coffee->DrawOverlay();
    stalls.stall->DrawOverlay();
    OstrelBench::MeasureSignsFloor(state, stalls.Shows(), stalls.world.app.graphics);
}
BENCHMARK(BM_StallSignsFloor)->Unit(benchmark::kMicrosecond);

} // namespace
