#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/app/FrameRenderer.h"
#include "engine/app/StdApplication.h"
#include "engine/foundation/Clock.h"
#include "engine/foundation/Log.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"

// Helpers of the application tests: a clock under the test's control, a renderer that records the
// frame, a child process with its exit code, and an application with the program's start-up lists.
namespace OstrelTest {

// The engine clock over a millisecond source that only the test moves; optionally every reading
// moves it on by a step, so that waits on the clock come to an end.
class CFakeClock {
public:
    CFakeClock() : m_clock(&ReadMilliseconds)
    {
        s_milliseconds = 1'000'000;
        s_autoAdvance = 0;
        m_clock.Start();
    }

    Ostrel::CSystemClock& Clock() { return m_clock; }
    void Advance(int64_t milliseconds)
    {
        s_milliseconds = static_cast<uint64_t>(static_cast<int64_t>(s_milliseconds) + milliseconds);
    }
    void SetAutoAdvance(uint64_t milliseconds) { s_autoAdvance = milliseconds; }
    int64_t Microseconds() const { return m_clock.GetMicroseconds(); }

private:
    static uint64_t ReadMilliseconds()
    {
        const uint64_t reading = s_milliseconds;
        s_milliseconds += s_autoAdvance;
        return reading;
    }

    static inline uint64_t s_milliseconds = 0;
    static inline uint64_t s_autoAdvance = 0;
    Ostrel::CSystemClock m_clock;
};

// Records what the frame asks of the renderer, as short words in one list shared with the test.
class CRecordingRenderer final : public Ostrel::IFrameRenderer {
public:
    explicit CRecordingRenderer(std::vector<std::string>& calls) : m_calls(calls) {}

    bool ProcessMessages(bool wait) override
    {
        m_calls.push_back(wait ? "pump-wait" : "pump");
        if (quitOnPump > 0 && --quitOnPump == 0) {
            return true;
        }
        return false;
    }
    bool BeginFrame() override
    {
        m_calls.push_back("begin-frame");
        return sceneBegins;
    }
    void EndFrame() override { m_calls.push_back("end-frame"); }
    void SetupRenderStates2D() override { m_calls.push_back("2d-states"); }
    Ostrel::CDisplayMode GetDisplayMode() const override { return mode; }
    bool ChangeVideoMode(const Ostrel::CDisplayMode& requested) override
    {
        m_calls.push_back(requested.fullscreen ? "change-mode-fullscreen" : "change-mode-window");
        if (changeSucceeds) {
            mode = requested;
        }
        return changeSucceeds;
    }
    void ShowSystemCursor(bool show) override { m_calls.push_back(show ? "cursor-on" : "cursor-off"); }
    void CollectDelayedLoaders(std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>>& loaders) override
    {
        loaders.insert(loaders.end(), ownLoaders.begin(), ownLoaders.end());
    }
    void ClientToGame(int32_t clientX, int32_t clientY, int32_t& gameX, int32_t& gameY) const override
    {
        gameX = clientX;
        gameY = clientY;
    }
    void ReportFileManagers() const override {}
    int GetDeviceObjectCount() const override { return 0; }
    Ostrel::Graphics::CGraphics* GetGraphics() const noexcept override { return nullptr; }
    void ReleaseBatchBuffers() override { m_calls.push_back("release-batches"); }
    void Shutdown() override { m_calls.push_back("renderer-shutdown"); }

    Ostrel::CDisplayMode mode;
    bool sceneBegins = true;
    bool changeSucceeds = true;
    // The pump answers "quit" on this call (counting from 1); 0 never.
    int quitOnPump = 0;
    std::vector<Ostrel::ref_ptr<Ostrel::IDelayedLoader>> ownLoaders;

private:
    std::vector<std::string>& m_calls;
};

class CRegisteringApplication final : public Ostrel::CStdApplication {};

// Runs `body` in a forked child and answers its exit code (128 + the signal when it was killed).
inline int RunInChildProcess(const std::function<int()>& body)
{
    const pid_t child = fork();
    if (child == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
            code = 98;
        }
        std::_Exit(code);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        return -1;
    }
    if (WIFSIGNALED(status)) {
        return 128 + WTERMSIG(status);
    }
    return WEXITSTATUS(status);
}

} // namespace OstrelTest
