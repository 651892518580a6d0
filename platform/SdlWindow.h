#pragma once

#include <memory>
#include <string>

struct SDL_Window;

// A plain window and its event pump over SDL, for as long as the renderer's own window layer is
// not part of the program: it can be closed, gains and loses the input focus, and shows an empty
// frame.
namespace Ostrel::Platform {

// What the pump reports to its owner.
class IWindowEventSink {
public:
    virtual ~IWindowEventSink() = default;

    // The window became the active window (true) or stopped being it: focus lost or minimised.
    virtual void OnWindowActivate(bool active) = 0;
    // Asked before each event is fetched: whether the pump may sleep until the next event.
    virtual bool MayWaitForEvents() = 0;
};

class CSdlWindow {
public:
    CSdlWindow(const CSdlWindow&) = delete;
    CSdlWindow& operator=(const CSdlWindow&) = delete;
    ~CSdlWindow();

    // Starts SDL's video and opens a shown window with a client area of that size. Null, with
    // SDL's reason in `error`, when either fails.
    static std::unique_ptr<CSdlWindow> Create(const char* title, int width, int height, std::string& error);

    // Handles the events waiting (sleeping for the first one while `wait` is set and the sink
    // allows it) and answers whether the program must end: the window was closed or a quit
    // request arrived. Once that happened every later call answers true at once.
    bool PumpEvents(bool wait, IWindowEventSink& sink);

    // Shows an empty (black) frame on a display.
    void Present();

private:
    CSdlWindow() = default;

    void HandleWindowEvent(unsigned char event, IWindowEventSink& sink);

    SDL_Window* m_window = nullptr;
    // Drivers without a keyboard focus (offscreen, dummy) count a shown window as active.
    bool m_focusless = false;
    bool m_closeRequested = false;
};

// Queues a quit request, as closing the window does; false when SDL's events are not running.
// Safe from any thread.
bool PostQuitEvent();

} // namespace Ostrel::Platform
