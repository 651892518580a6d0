/*
 * The application's frame loop runs here against a fake clock and a recording renderer, with no
 * window and no real time passing. Application hooks, renderer, controls and loaders write into
 * one shared list of strings, so a test can compare the exact order of calls across all of them. A
 * typical test sets the rates, calls StartRunning, advances the clock in milliseconds, ticks, and
 * then reads the list. Times inside the application are in microseconds, while the recorded texts
 * show seconds. Tests with several phases clear the list between them.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "engine/app/StdApplication.h"

namespace {

using OstrelTest::CFakeClock;
using OstrelTest::CLogCapture;
using OstrelTest::CRecordingRenderer;
using OstrelTest::CScratchFolder;

// Three fixed decimals make times comparable as text and hide rounding noise: 0.1 becomes "0.100"
// and 0.017 becomes "0.017".
std::string Seconds(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.3f", value);
    return text;
}

// The controls manager's steps, in the shared call list.
class CRecordingFrameControls final : public Ostrel::IFrameControls {
public:
    // Keeps a reference to the application's list and does not own it, so the list has to exist
    // for as long as calls are recorded.
    explicit CRecordingFrameControls(std::vector<std::string>& calls) : m_calls(calls) {}

    void PollInput() override { m_calls.push_back("controls-poll"); }
    void Update(float /*time*/, float step) override { m_calls.push_back("controls-update " + Seconds(step)); }
    void CancelCapture() override { m_calls.push_back("controls-cancel-capture"); }
    void DestroyRootDesktop() override {}
    Ostrel::Controls::CControlsManager* GetManager() override { return nullptr; }

private:
    std::vector<std::string>& m_calls;
};

// Writes every hook the frame calls into the shared call list.
class CRecordingApplication final : public Ostrel::CStdApplication {
public:
    explicit CRecordingApplication(CFakeClock& clock)
    {
        SetClock(clock.Clock());
        // The list is a member and already built when the constructor's body runs, so the renderer
        // may take a reference to it here.
        SetRenderer(std::make_unique<CRecordingRenderer>(calls));
    }

    // The cast relies on the constructor having installed a CRecordingRenderer; a test that sets
    // another renderer must not call this.
    CRecordingRenderer& Renderer() { return static_cast<CRecordingRenderer&>(*GetRenderer()); }
    void InstallControls() { SetControls(std::make_unique<CRecordingFrameControls>(calls)); }

    // Running and active, as after start-up and the first activation.
    void StartRunning()
    {
        // The application begins with a pause count of 1, so being active is not enough:
        // Pause(false) brings the count to 0 and lets ticks run.
        StartFrameLoop();
        OnActivate(true);
        Pause(false);
    }
    void StartInactive() { StartFrameLoop(); }

    void Update(double time, double step) override
    {
        // The suffix " last" is read from the application during the call, which lets the tests
        // check that the flag is raised for the final step of a tick and for no earlier one.
        calls.push_back("update " + Seconds(time) + " " + Seconds(step) + (IsLastStep() ? " last" : ""));
    }
    void PollInput() override { calls.push_back("poll"); }
    void OnStepEnd(double /*time*/, double /*step*/) override { calls.push_back("step-end"); }
    void OnBeginTick(double /*time*/, double elapsed) override { calls.push_back("begin-tick " + Seconds(elapsed)); }
    void Render() override { calls.push_back("render"); }
    void OnAfterDraw() override { calls.push_back("after-draw"); }
    void SetLoadingProgress(float fraction, bool outside) override
    {
        calls.push_back("progress " + Seconds(fraction) + (outside ? " outside" : ""));
    }
    void UpdateLoading(double /*time*/, double step) override { calls.push_back("update-loading " + Seconds(step)); }
    void EnumLoadingTasks(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders) override
    {
        loaders.insert(loaders.end(), gameLoaders.begin(), gameLoaders.end());
    }
    bool IsDisplayModeValid(Ostrel::CDisplayMode& /*mode*/) override { return displayModeValid; }

    // The updates only, in order.
    std::vector<std::string> Updates() const
    {
        std::vector<std::string> updates;
        for (const std::string& call : calls) {
            // Matches at the start of the text and includes the space, so "update-loading 0.250"
            // and "controls-update 0.100" are left out.
            if (call.rfind("update ", 0) == 0) {
                updates.push_back(call);
            }
        }
        return updates;
    }
    int Count(const std::string& word) const
    {
        int count = 0;
        for (const std::string& call : calls) {
            // The whole entry has to match: "begin-tick" alone would not count "begin-tick 0.017".
            count += call == word ? 1 : 0;
        }
        return count;
    }

    std::vector<std::string> calls;
    std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>> gameLoaders;
    bool displayModeValid = true;
};

// The member order is needed: the log capture uses the folder and the application uses the clock.
// Destruction runs in reverse, so the application goes first, while its clock and the log still
// exist.
class FrameLoopTest : public ::testing::Test {
protected:
    CScratchFolder m_folder;
    CLogCapture m_log{m_folder};
    CFakeClock m_clock;
    CRecordingApplication m_app{m_clock};
};

// One tick after a single advance of the clock. A null logLine means that the line about skipped
// frames must be absent.
struct STickCase {
    const char* name;
    int updateRate;
    int64_t elapsedMilliseconds;
    std::vector<std::string> updates;
    // Polls in the tick: one before the steps, one between each two steps.
    int polls;
    const char* logLine;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages instead of
// the raw bytes of the struct.
void PrintTo(const STickCase& tickCase, std::ostream* stream)
{
    *stream << tickCase.name;
}

class TickCuttingTest : public FrameLoopTest, public ::testing::WithParamInterface<STickCase> {};

TEST_P(TickCuttingTest, CutsElapsedTimeIntoSteps)
{
    const STickCase& tickCase = GetParam();
    m_app.SetUpdateRate(tickCase.updateRate);
    m_app.StartRunning();
    m_clock.Advance(tickCase.elapsedMilliseconds);
    m_app.Tick();

    EXPECT_EQ(m_app.Updates(), tickCase.updates);
    EXPECT_EQ(m_app.Count("poll"), tickCase.polls);
    EXPECT_EQ(m_app.Count("render"), 1);
    // The clock starts at 0 and the tick time is in microseconds, so 250 ms must read 250,000,
    // also when the backlog was dropped.
    EXPECT_EQ(m_app.GetLastTickTime(), tickCase.elapsedMilliseconds * 1000);
    const std::string log = m_log.Text();
    if (tickCase.logLine != nullptr) {
        EXPECT_NE(log.find(tickCase.logLine), std::string::npos) << log;
    } else {
        EXPECT_EQ(log.find("Frames are skipped"), std::string::npos) << log;
    }
}

// At rate 10 a step lasts 100 ms, so 250 ms gives 100, 100 and a last step of 50. No elapsed time
// still gives one step of length 0. A span of 10,100 ms would need 101 steps; that is too many, so
// one normal step runs and the rest is logged as skipped. Rate 0 counts as 1, which cuts 2,500 ms
// into 1, 1 and 0.5 seconds. In whole microseconds a rate of 2,000,000,000 would give a step of 0,
// hence the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, TickCuttingTest,
    ::testing::Values(
        STickCase{"TwoStepsAndARemainder", 10, 250,
                  {"update 0.000 0.100", "update 0.100 0.100", "update 0.200 0.050 last"}, 3, nullptr},
        STickCase{"ExactlyOneStep", 10, 100, {"update 0.000 0.100 last"}, 1, nullptr},
        STickCase{"ShorterThanOneStep", 10, 40, {"update 0.000 0.040 last"}, 1, nullptr},
        STickCase{"NoTimePassed", 10, 0, {"update 0.000 0.000 last"}, 1, nullptr},
        STickCase{"BacklogDropped", 10, 10'100, {"update 0.000 0.100 last"}, 1,
                  "Frames are skipped by 101 timer ticks"},
        STickCase{"RateZeroActsAsOne", 0, 2'500,
                  {"update 0.000 1.000", "update 1.000 1.000", "update 2.000 0.500 last"}, 3, nullptr},
        STickCase{"RateAboveMicrosecondsActsAsTheLimit", 2'000'000'000, 0, {"update 0.000 0.000 last"}, 1, nullptr}),
    [](const ::testing::TestParamInfo<STickCase>& info) { return std::string(info.param.name); });

// The other side of the backlog limit: 10,000 ms at rate 10 is exactly 100 steps and all of them
// run, while the table's 101 are dropped. The last one starts at 99 x 0.1 = 9.9 seconds.
TEST_F(FrameLoopTest, HundredDueStepsAllRunWithTheLastFlagOnTheLast)
{
    m_app.SetUpdateRate(10);
    m_app.StartRunning();
    m_clock.Advance(10'000);
    m_app.Tick();
    const std::vector<std::string> updates = m_app.Updates();
    ASSERT_EQ(updates.size(), 100u);
    EXPECT_EQ(updates.front(), "update 0.000 0.100");
    EXPECT_EQ(updates.back(), "update 9.900 0.100 last");
    EXPECT_EQ(m_app.Count("step-end"), 100);
}

TEST_F(FrameLoopTest, InputIsPolledBetweenStepsNotAfterTheLast)
{
    m_app.SetUpdateRate(10);
    m_app.StartRunning();
    m_clock.Advance(250);
    m_app.Tick();
    // The poll that follows a step comes before that step's end hook. Three steps therefore give
    // three polls: one ahead of begin-tick and two between steps.
    const std::vector<std::string> expected = {
        "poll",        "begin-tick 0.250",
        "update 0.000 0.100", "poll", "step-end",
        "update 0.100 0.100", "poll", "step-end",
        "update 0.200 0.050 last", "step-end",
        "begin-frame", "2d-states", "render", "after-draw", "end-frame"};
    EXPECT_EQ(m_app.calls, expected);
}

TEST_F(FrameLoopTest, ControlsPollAfterTheApplicationAndUpdateBeforeEveryStep)
{
    m_app.InstallControls();
    m_app.SetUpdateRate(10);
    m_app.StartRunning();
    m_clock.Advance(250);
    m_app.Tick();
    const std::vector<std::string> expected = {
        "poll", "controls-poll", "begin-tick 0.250",
        "controls-update 0.100", "update 0.000 0.100", "poll", "controls-poll", "step-end",
        "controls-update 0.100", "update 0.100 0.100", "poll", "controls-poll", "step-end",
        "controls-update 0.050", "update 0.200 0.050 last", "step-end",
        "begin-frame", "2d-states", "render", "after-draw", "end-frame"};
    EXPECT_EQ(m_app.calls, expected);

    // Emptied so that the mouse leaving the window is seen to cause this one call and nothing
    // else.
    m_app.calls.clear();
    m_app.OnMouseLeave();
    EXPECT_EQ(m_app.calls, (std::vector<std::string>{"controls-cancel-capture"}));
}

TEST_F(FrameLoopTest, ClockRunningBackwardsCostsOneFrameAndResynchronises)
{
    m_app.SetUpdateRate(10);
    m_app.StartRunning();
    m_clock.Advance(500);
    m_app.Tick();
    m_app.calls.clear();

    // The clock goes from 500 ms back to 300 ms. This tick neither updates nor draws, but it takes
    // 300 ms as the new last time. Without that, the tick at 400 ms would still lie before 500 ms
    // and fail again.
    m_clock.Advance(-200);
    m_app.Tick();
    EXPECT_TRUE(m_app.Updates().empty());
    EXPECT_EQ(m_app.Count("render"), 0);
    EXPECT_NE(m_log.Text().find("CurrentTimer < LastTimer : FAILED : 300000 < 500000"), std::string::npos);

    m_clock.Advance(100);
    m_app.Tick();
    EXPECT_EQ(m_app.Updates(), std::vector<std::string>{"update 0.300 0.100 last"});
}

// The first tick comes before the loop is started, the second after the start but without
// activation. Neither may leave a trace in the list, not even a poll.
TEST_F(FrameLoopTest, NothingHappensUntilRunningAndActive)
{
    m_clock.Advance(100);
    m_app.Tick();
    m_app.StartInactive();
    m_app.Tick();
    EXPECT_TRUE(m_app.calls.empty());
}

TEST_F(FrameLoopTest, FrameCapMakesTheTickLastAtLeastTheFrameTime)
{
    m_app.SetUpdateRate(1000);
    m_app.SetFrameCap(60);
    m_app.StartRunning();
    // The fake clock moves on by 1 ms as it is read, so the wait for the frame time can end
    // although the test itself does not advance the clock.
    m_clock.SetAutoAdvance(1);
    m_app.Tick();
    // 1,000,000 / 60 - 1 = 16,665 us: the wait ends at the first reading above it.
    EXPECT_EQ(m_app.Count("begin-tick 0.017"), 1);
    // Every pass of the wait after the first pumps the messages without waiting.
    EXPECT_EQ(m_app.Count("pump"), 17);
}

TEST_F(FrameLoopTest, FrameCapAboveTheClockResolutionIsClampedAndDoesNotSpin)
{
    // With so high a cap the whole-number frame time 1,000,000 / cap would be 0. The setter stores
    // the maximum instead, and the tick must still get through to its drawing.
    m_app.SetFrameCap(2'000'000'000);
    EXPECT_EQ(m_app.GetFrameCap(), Ostrel::CStdApplication::MAX_FRAME_CAP);
    m_app.StartRunning();
    m_clock.SetAutoAdvance(1);
    m_app.Tick();
    EXPECT_EQ(m_app.Count("render"), 1);
}

TEST_F(FrameLoopTest, PausedSpanIsLeftOutOfTheClock)
{
    m_app.SetUpdateRate(10);
    m_app.StartRunning();
    m_clock.Advance(100);
    m_app.Tick();
    // Taken at 100 ms, before the pause; the resume has to bring the clock back to this value.
    const int64_t beforePause = m_clock.Microseconds();

    // The window procedure deactivates during a pump; the tick after it still runs once, with
    // the pause-entered edge, and the next pump ends the edge.
    m_app.OnActivate(false);
    m_app.Pause(true);
    m_app.Tick();
    m_app.BeginMessagePump();
    m_clock.Advance(5'000);
    m_app.Tick();
    // One update from before the pause and one from the tick that still saw the pause-entered
    // edge. The tick after the pump adds none, although 5 seconds have passed.
    EXPECT_EQ(m_app.Updates().size(), 2u) << "no tick while inactive";
    m_app.OnActivate(true);
    m_app.Pause(false);
    EXPECT_EQ(m_clock.Microseconds(), beforePause);

    m_app.calls.clear();
    m_clock.Advance(100);
    m_app.Tick();
    // The 5 seconds do not show up: the step is 0.1 and the time continues from 0.1.
    EXPECT_EQ(m_app.Updates(), std::vector<std::string>{"update 0.100 0.100 last"});
}

// The count goes 1, 0, 1, 2. Leaving and entering the pause each raise an edge, but the step from
// 1 to 2 does not touch zero and ends the entered edge even before the next pump.
TEST_F(FrameLoopTest, PauseEdgesFollowTheCountCrossingZero)
{
    EXPECT_TRUE(m_app.IsPaused());
    m_app.Pause(false);
    EXPECT_TRUE(m_app.HasPauseLeftEdge());
    m_app.Pause(true);
    EXPECT_TRUE(m_app.HasPauseEnteredEdge());
    m_app.Pause(true);
    EXPECT_EQ(m_app.GetPauseCount(), 2);
    EXPECT_FALSE(m_app.HasPauseEnteredEdge());
    m_app.BeginMessagePump();
    EXPECT_FALSE(m_app.HasPauseLeftEdge());
    EXPECT_NE(m_log.Text().find("Pause application: 2"), std::string::npos);
}

TEST_F(FrameLoopTest, ActivationEdgesLastUntilTheNextPump)
{
    m_app.OnActivate(true);
    EXPECT_TRUE(m_app.HasActivatedEdge());
    // A repeated activation is no change, so it clears the edge raised by the first call without
    // waiting for a pump.
    m_app.OnActivate(true);
    EXPECT_FALSE(m_app.HasActivatedEdge());
    m_app.OnActivate(false);
    EXPECT_TRUE(m_app.HasDeactivatedEdge());
    m_app.BeginMessagePump();
    EXPECT_FALSE(m_app.HasDeactivatedEdge());
}

// The two inputs are the application's answer to the new mode and the renderer's success in
// setting it; the rest is what must follow from them.
struct SToggleCase {
    const char* name;
    bool valid;
    bool changeSucceeds;
    std::vector<std::string> rendererCalls;
    bool configFullScreen;
};

void PrintTo(const SToggleCase& toggleCase, std::ostream* stream)
{
    *stream << toggleCase.name;
}

class FullscreenToggleTest : public FrameLoopTest, public ::testing::WithParamInterface<SToggleCase> {};

TEST_P(FullscreenToggleTest, StoresTheFlagOnlyAfterTheDisplayChanged)
{
    const SToggleCase& toggleCase = GetParam();
    m_app.LoadProfileStore();
    ASSERT_NE(m_app.GetConfig(), nullptr);
    // The cases start from full screen, so a toggle that works has to store false and a failed one
    // has to leave true.
    ASSERT_TRUE(m_app.GetConfig()->IsFullScreen());
    m_app.displayModeValid = toggleCase.valid;
    m_app.Renderer().changeSucceeds = toggleCase.changeSucceeds;
    m_app.StartRunning();
    // This call leaves a request behind; the mode change is looked for after the tick that
    // follows.
    m_app.RequestToggleFullscreen();
    m_app.Tick();
    std::vector<std::string> modeCalls;
    for (const std::string& call : m_app.calls) {
        // Any call that begins with "change-mode" is kept, so a change to the wrong kind of mode
        // would show up in the comparison too.
        if (call.rfind("change-mode", 0) == 0) {
            modeCalls.push_back(call);
        }
    }
    EXPECT_EQ(modeCalls, toggleCase.rendererCalls);
    EXPECT_EQ(m_app.GetConfig()->IsFullScreen(), toggleCase.configFullScreen);

    m_app.calls.clear();
    m_app.Tick();
    EXPECT_EQ(m_app.Count("change-mode-window"), 0) << "the request is handled once";
}

// A mode the application rejects never reaches the renderer. When the renderer itself fails, the
// call is recorded but the stored flag stays at full screen.
INSTANTIATE_TEST_SUITE_P(
    Table, FullscreenToggleTest,
    ::testing::Values(SToggleCase{"Accepted", true, true, {"change-mode-window"}, false},
                      SToggleCase{"RejectedByTheApplication", false, true, {}, true},
                      SToggleCase{"ModeChangeFailed", true, false, {"change-mode-window"}, true}),
    [](const ::testing::TestParamInfo<SToggleCase>& info) { return std::string(info.param.name); });

TEST_F(FrameLoopTest, FailedSceneStartSkipsTheDrawing)
{
    m_app.Renderer().sceneBegins = false;
    EXPECT_FALSE(m_app.RenderFrame());
    m_app.DrawProgress(4, 1);
    // One entry from RenderFrame and one from DrawProgress. With no scene begun there is no
    // drawing and no matching "end-frame".
    EXPECT_EQ(m_app.calls, (std::vector<std::string>{"begin-frame", "begin-frame"}));
}

TEST_F(FrameLoopTest, DrawProgressDrawsALoadingFrameWithoutRender)
{
    // A total of 0 has no fraction to show, so nothing is drawn, not even an empty frame.
    m_app.DrawProgress(0, 0);
    EXPECT_TRUE(m_app.calls.empty());
    m_app.DrawProgress(4, 1);
    // One of four items gives 0.250. The "outside" mark belongs to a direct call like this one;
    // progress drawn by the loading loop comes without it.
    EXPECT_EQ(m_app.calls, (std::vector<std::string>{"begin-frame", "2d-states", "progress 0.250 outside", "after-draw",
                                                     "end-frame"}));
}

// Records its calls into the application's list under its own name.
class CRecordingLoader final : public Ostrel::IDelayedLoader {
public:
    // With a clock, loading an item takes 250 ms of fake time; with the default null, loading
    // takes no time at all.
    CRecordingLoader(std::vector<std::string>& calls, const char* name, int count, CFakeClock* clock = nullptr)
        : m_calls(calls), m_name(name), m_count(count), m_clock(clock)
    {
    }

    void Prepare() override { m_calls.push_back(m_name + " prepare"); }
    void Finish() override { m_calls.push_back(m_name + " finish"); }
    int GetCount() override { return m_count; }
    void LoadItem(int index) override
    {
        m_calls.push_back(m_name + " load " + std::to_string(index));
        if (m_clock != nullptr) {
            m_clock->Advance(250);
        }
    }

private:
    std::vector<std::string>& m_calls;
    std::string m_name;
    int m_count;
    CFakeClock* m_clock;
};

TEST_F(FrameLoopTest, LoadingLoopUpdatesTheControlsOnlyWhenAsked)
{
    m_app.InstallControls();
    m_app.gameLoaders.push_back(Ostrel::ref_ptr<Ostrel::IDelayedLoader>(
        new CRecordingLoader(m_app.calls, "game", 1, &m_clock)));
    m_app.RunDelayedLoading(false);
    // With one item of 250 ms the loop's steps are 0.000 and 0.250, so these are the two texts a
    // controls update could have left.
    EXPECT_EQ(m_app.Count("controls-update 0.000") + m_app.Count("controls-update 0.250"), 0);
    m_app.calls.clear();
    m_app.RunDelayedLoading(true);
    int updates = 0;
    for (const std::string& call : m_app.calls) {
        updates += call.rfind("controls-update", 0) == 0 ? 1 : 0;
    }
    // One item means two loading frames, one before the item and one after it, each with its
    // controls update.
    EXPECT_EQ(updates, 2);
}

TEST_F(FrameLoopTest, LoadingLoopDrawsOneFrameMoreThanItems)
{
    m_app.Renderer().ownLoaders.push_back(Ostrel::ref_ptr<Ostrel::IDelayedLoader>(
        new CRecordingLoader(m_app.calls, "sprites", 1, &m_clock)));
    m_app.gameLoaders.push_back(Ostrel::ref_ptr<Ostrel::IDelayedLoader>(
        new CRecordingLoader(m_app.calls, "game", 3, &m_clock)));
    const int64_t before = m_clock.Microseconds();
    m_app.RunDelayedLoading(false);

    std::vector<std::string> loading;
    for (const std::string& call : m_app.calls) {
        if (call.find("load") != std::string::npos || call.find("progress") != std::string::npos ||
            call.find("prepare") != std::string::npos || call.find("finish") != std::string::npos) {
            loading.push_back(call);
        }
    }
    // Four items give five frames, with progress 0/4 to 4/4. The renderer's loaders come ahead of
    // the application's, all are prepared before the first item loads, and all are finished after
    // the last. A frame's step is the time the item before it took, so the first is 0.
    const std::vector<std::string> expected = {
        "sprites prepare", "game prepare",
        "update-loading 0.000", "progress 0.000", "sprites load 0",
        "update-loading 0.250", "progress 0.250", "game load 0",
        "update-loading 0.250", "progress 0.500", "game load 1",
        "update-loading 0.250", "progress 0.750", "game load 2",
        "update-loading 0.250", "progress 1.000",
        "sprites finish", "game finish"};
    EXPECT_EQ(loading, expected);
    // The four items took 4 x 250 ms = 1 second, which has to be taken off the clock again.
    EXPECT_EQ(m_clock.Microseconds(), before) << "loading time is left out of the clock";
    EXPECT_FALSE(m_app.IsLoading());
}

TEST_F(FrameLoopTest, QuitDuringLoadingEndsTheLoopAfterLoading)
{
    m_app.gameLoaders.push_back(Ostrel::ref_ptr<Ostrel::IDelayedLoader>(new CRecordingLoader(m_app.calls, "game", 2)));
    // The first pump happens during loading and answers quit. The loop must remember it, because
    // the later pump in MainLoop does not answer quit again by this setting.
    m_app.Renderer().quitOnPump = 1;
    m_app.StartRunning();
    m_app.RunDelayedLoading(false);
    EXPECT_EQ(m_app.Count("game load 1"), 1) << "loading goes on to its end";

    m_app.calls.clear();
    m_app.MainLoop();
    EXPECT_EQ(m_app.calls, std::vector<std::string>{"pump-wait"}) << "no tick after the quit";
}

// The pump answers quit while the tick waits out the frame cap: the quit is kept, so the loop ends
// at its next pump after this tick, which still runs to its end.
TEST_F(FrameLoopTest, QuitDuringTheFrameCapWaitEndsTheLoopAfterTheTick)
{
    m_app.SetUpdateRate(1000);
    m_app.SetFrameCap(60);
    // The first pump is the loop's own; the next two are passes of the wait.
    m_app.Renderer().quitOnPump = 3;
    m_app.StartRunning();
    m_clock.SetAutoAdvance(1);
    m_app.MainLoop();
    // The first of these comes before the tick; the second is where the loop notices the quit kept
    // from the wait.
    EXPECT_EQ(m_app.Count("pump-wait"), 2);
    EXPECT_EQ(m_app.Count("render"), 1);
    // The quit does not cut the wait short: the tick still lasts its full 17 ms.
    EXPECT_EQ(m_app.Count("begin-tick 0.017"), 1);
    ASSERT_FALSE(m_app.calls.empty());
    EXPECT_EQ(m_app.calls.back(), "pump-wait");
}

// The third pump answers quit before a third tick can start, which leaves two rendered frames. The
// clock stands still here, and ticks without elapsed time are drawn all the same.
TEST_F(FrameLoopTest, MainLoopTicksUntilThePumpAnswersQuit)
{
    m_app.Renderer().quitOnPump = 3;
    m_app.StartRunning();
    m_app.MainLoop();
    EXPECT_EQ(m_app.Count("pump-wait"), 3);
    EXPECT_EQ(m_app.Count("render"), 2);
}

} // namespace
