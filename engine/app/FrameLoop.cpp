#include <algorithm>
#include <climits>
#include <cstdint>

#include "engine/app/StdApplication.h"
#include "engine/foundation/Log.h"
#include "engine/sound/SampleManager.h"
#include "engine/sound/SoundManager.h"

// The fixed-step frame loop and the loading loop. Time lives in 64-bit integer microseconds;
// seconds are derived only for the calls, so nothing accumulates a conversion error.
namespace Ostrel {

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1'000'000;

double ToSeconds(int64_t microseconds)
{
    return static_cast<double>(microseconds) * 1e-6;
}

} // namespace

void CStdApplication::MainLoop()
{
    while (!ProcessMessages(!IsRunInBackground())) {
        Tick();
    }
}

void CStdApplication::Tick()
{
    if (!m_running || !(IsRunInBackground() || HasPauseEnteredEdge() || IsActive())) {
        return;
    }
    m_renderPending = true;
    if (m_pendingFullscreenToggle) {
        m_pendingFullscreenToggle = false;
        ToggleFullscreen();
    }
    PollAllInput();

    const int64_t minimumFrameTime = m_frameCap > 0 ? kMicrosecondsPerSecond / m_frameCap - 1 : 0;
    CSystemClock& clock = GetClock();
    int64_t now = clock.GetMicroseconds();
    int64_t elapsed = now - m_lastTickTime + m_carriedTime;
    // A clock behind the last tick ends the wait at once: the check below handles it.
    while (m_frameCap > 0 && now >= m_lastTickTime && elapsed <= minimumFrameTime) {
        ProcessMessages(false);
        now = clock.GetMicroseconds();
        elapsed = now - m_lastTickTime + m_carriedTime;
    }

    if (now < m_lastTickTime) {
        LogWriteLine("CurrentTimer < LastTimer : FAILED : %lli < %lli", static_cast<long long>(now),
                     static_cast<long long>(m_lastTickTime));
        m_lastTickTime = now;
        m_carriedTime = 0;
        return;
    }
    OnBeginTick(ToSeconds(m_lastTickTime), ToSeconds(elapsed));

    // The setter keeps the rate within 1 .. MAX_UPDATE_RATE, so the step is at least 1 us.
    const int64_t stepLength = kMicrosecondsPerSecond / m_updateRate;
    int64_t steps = elapsed / stepLength;
    m_carriedTime = elapsed % stepLength;
    if (steps > MAX_STEPS_PER_TICK) {
        LogWriteLine("Frames are skipped by %lli timer ticks", static_cast<long long>(steps));
        steps = 0;
        m_carriedTime = stepLength;
    }

    int64_t cursor = m_lastTickTime;
    if (steps == 0 && m_carriedTime == 0) {
        m_lastStep = true;
        Update(ToSeconds(cursor), 0.0);
    }
    while (steps > 0 || m_carriedTime > 0) {
        int64_t length = 0;
        if (steps > 0) {
            length = stepLength;
            --steps;
        } else {
            length = m_carriedTime;
            m_carriedTime = 0;
        }
        if (IFrameControls* controls = GetControls()) {
            controls->Update(static_cast<float>(ToSeconds(cursor)), static_cast<float>(ToSeconds(length)));
        }
        m_lastStep = steps == 0 && m_carriedTime == 0;
        Update(ToSeconds(cursor), ToSeconds(length));
        if (!m_lastStep) {
            PollAllInput();
        }
        OnStepEnd(ToSeconds(cursor), ToSeconds(length));
        cursor += length;
    }

    OnEndTick(ToSeconds(now), ToSeconds(elapsed));
    m_lastTickTime = now;
    if (m_renderPending) {
        m_renderPending = false;
        RenderFrame();
    }
}

void CStdApplication::PollAllInput()
{
    PollInput();
    if (IFrameControls* controls = GetControls()) {
        controls->PollInput();
    }
}

void CStdApplication::ToggleFullscreen()
{
    IFrameRenderer* renderer = GetRenderer();
    if (renderer == nullptr) {
        return;
    }
    CDisplayMode mode = renderer->GetDisplayMode();
    GetDefaultDisplaySettings(mode);
    mode.fullscreen = !mode.fullscreen;
    if (!IsDisplayModeValid(mode)) {
        return;
    }
    // The configuration keeps the new flag only once the display really changed.
    if (renderer->ChangeVideoMode(mode) && GetConfig() != nullptr) {
        GetConfig()->SetFullScreen(mode.fullscreen);
    }
}

bool CStdApplication::RenderFrame()
{
    IFrameRenderer* renderer = GetRenderer();
    if (renderer == nullptr || !renderer->BeginFrame()) {
        return false;
    }
    SetupRenderStates2D();
    Render();
    OnAfterDraw();
    renderer->EndFrame();
    return true;
}

void CStdApplication::SetupRenderStates2D()
{
    if (IFrameRenderer* renderer = GetRenderer()) {
        renderer->SetupRenderStates2D();
    }
}

void CStdApplication::DrawProgress(int total, int done)
{
    IFrameRenderer* renderer = GetRenderer();
    if (total == 0 || renderer == nullptr || !renderer->BeginFrame()) {
        return;
    }
    SetupRenderStates2D();
    SetLoadingProgress(static_cast<float>(done) / static_cast<float>(total), true);
    OnAfterDraw();
    renderer->EndFrame();
}

std::vector<ref_ptr<IDelayedLoader>> CStdApplication::CollectDelayedLoaders()
{
    std::vector<ref_ptr<IDelayedLoader>> loaders;
    if (IFrameRenderer* renderer = GetRenderer()) {
        renderer->CollectDelayedLoaders(loaders);
    }
    if (ref_ptr<Sound::CSampleManager> samples = Sound::CSoundManager::GetInstance().GetSampleManager()) {
        loaders.push_back(samples->CreateDelayedLoader());
    }
    EnumLoadingTasks(loaders);
    return loaders;
}

void CStdApplication::RunDelayedLoading(bool updateControls)
{
    m_loading = true;
    OnLoadingBegin();
    CSystemClock& clock = GetClock();
    const int64_t start = clock.GetMicroseconds();

    std::vector<ref_ptr<IDelayedLoader>> loaders = CollectDelayedLoaders();
    for (const ref_ptr<IDelayedLoader>& loader : loaders) {
        loader->Prepare();
    }
    int64_t countSum = 0;
    for (const ref_ptr<IDelayedLoader>& loader : loaders) {
        countSum += std::max(loader->GetCount(), 0);
    }
    // The last frame shows the finished bar at index `total`.
    const int total = static_cast<int>(std::min<int64_t>(countSum, INT_MAX - 1));
    if (total > 0) {
        double previousReading = clock.GetSeconds();
        double time = previousReading;
        double step = 0.0;
        for (int index = 0; index <= total; ++index) {
            // A close seen here is latched and ends the loop once loading is done.
            ProcessMessages(false);
            PollInput();
            DrawLoadingFrame(index, total, time, step, updateControls);
            if (index < total) {
                RunDelayedLoaderItem(loaders, index);
            }
            // Each frame is drawn with the previous pass's length as its step.
            const double reading = clock.GetSeconds();
            time = previousReading;
            step = reading - previousReading;
            previousReading = reading;
        }
    }
    for (const ref_ptr<IDelayedLoader>& loader : loaders) {
        loader->Finish();
    }
    if (clock.IsStarted()) {
        clock.MoveBaseForward(clock.GetMicroseconds() - start);
    }
    m_loading = false;
}

void CStdApplication::DrawLoadingFrame(int index, int total, double time, double step, bool updateControls)
{
    IFrameRenderer* renderer = GetRenderer();
    if (renderer == nullptr || !renderer->BeginFrame()) {
        return;
    }
    if (updateControls) {
        if (IFrameControls* controls = GetControls()) {
            controls->Update(static_cast<float>(time), static_cast<float>(step));
        }
    }
    UpdateLoading(time, step);
    SetupRenderStates2D();
    SetLoadingProgress(static_cast<float>(index) / static_cast<float>(total), false);
    OnAfterDraw();
    renderer->EndFrame();
}

} // namespace Ostrel
