#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/app/StdApplication.h"
#include "engine/foundation/Clock.h"

// The frame loop's own cost per tick, with an update and a render that do nothing, against the
// 16.7 ms budget of a 60 Hz frame.
namespace {

uint64_t g_milliseconds = 1'000'000;

uint64_t ReadFakeMilliseconds()
{
    return g_milliseconds;
}

class CNullRenderer final : public Ostrel::IFrameRenderer {
public:
    bool ProcessMessages(bool /*wait*/) override { return false; }
    bool BeginFrame() override { return true; }
    void EndFrame() override {}
    void SetupRenderStates2D() override {}
    Ostrel::CDisplayMode GetDisplayMode() const override { return {}; }
    bool ChangeVideoMode(const Ostrel::CDisplayMode& /*mode*/) override { return false; }
    void ShowSystemCursor(bool /*show*/) override {}
    void CollectDelayedLoaders(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& /*loaders*/) override {}
    void ClientToGame(int32_t clientX, int32_t clientY, int32_t& gameX, int32_t& gameY) const override
    {
        gameX = clientX;
        gameY = clientY;
    }
    void ReportFileManagers() const override {}
    int GetDeviceObjectCount() const override { return 0; }
    Ostrel::Graphics::CGraphics* GetGraphics() const noexcept override { return nullptr; }
    void ReleaseBatchBuffers() override {}
    void Shutdown() override {}
};

class CIdleApplication final : public Ostrel::CStdApplication {
public:
    explicit CIdleApplication(Ostrel::CSystemClock& clock, int updateRate)
    {
        SetClock(clock);
        SetRenderer(std::make_unique<CNullRenderer>());
        SetUpdateRate(updateRate);
        StartFrameLoop();
        OnActivate(true);
        Pause(false);
    }

    void Update(double time, double step) override { benchmark::DoNotOptimize(time + step); }
    void Render() override { benchmark::ClobberMemory(); }
};

// Each tick is due exactly one update step (rate 10, 100 ms apart).
void BM_TickOneStep(benchmark::State& state)
{
    Ostrel::CSystemClock clock(&ReadFakeMilliseconds);
    clock.Start();
    CIdleApplication application(clock, 10);
    for (auto _ : state) {
        g_milliseconds += 100;
        application.Tick();
    }
    clock.Stop();
}
BENCHMARK(BM_TickOneStep)->Unit(benchmark::kMicrosecond);

// Ten steps a tick (rate 100, 100 ms apart): the cost per step, with the input poll between steps.
void BM_TickTenSteps(benchmark::State& state)
{
    Ostrel::CSystemClock clock(&ReadFakeMilliseconds);
    clock.Start();
    CIdleApplication application(clock, 100);
    for (auto _ : state) {
        g_milliseconds += 100;
        application.Tick();
    }
    clock.Stop();
}
BENCHMARK(BM_TickTenSteps)->Unit(benchmark::kMicrosecond);

// On the real engine clock, as the game runs it (most ticks find no whole millisecond passed).
void BM_TickSystemClock(benchmark::State& state)
{
    Ostrel::CSystemClock clock;
    clock.Start();
    CIdleApplication application(clock, 10);
    for (auto _ : state) {
        application.Tick();
    }
    clock.Stop();
}
BENCHMARK(BM_TickSystemClock)->Unit(benchmark::kMicrosecond);

} // namespace
