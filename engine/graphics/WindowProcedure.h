#pragma once

#include <cstdint>
#include <set>

#include "platform/WindowMessages.h"

// The window procedure every back end shares: it turns the game window's messages into calls on the
// application, pumps the message queue, and decides which cursor shows over the window.
namespace Ostrel::Graphics {

class CGraphics;

// The application's window-procedure slots. Every slot does nothing unless the application fills it.
class IWindowApplication {
public:
    // The pump calls this first: the activation edges end, sounds pause when a pause began since the
    // last pump, the pause edges end.
    virtual void BeginMessagePump() {}
    // True when the pump may sleep for the next message: the application is inactive and no pause
    // began during this pump.
    virtual bool MayWaitForMessages() const { return !IsActive(); }
    virtual bool IsActive() const = 0;
    // The application draws no cursor of its own and wants the system's shown.
    virtual bool WantsSystemCursor() const { return false; }

    virtual void OnActivate(bool /*active*/) {}
    // Every activation message: whether the window is minimised and whether it is in front.
    virtual void OnWindowState(bool /*minimised*/, bool /*foreground*/) {}
    virtual void Pause(bool /*entering*/) {}
    // Engine key codes; -1 for a key that has none.
    virtual void OnKeyDown(int /*keyCode*/) {}
    virtual void OnKeyUp(int /*keyCode*/) {}
    virtual void OnChar(char16_t /*character*/) {}
    virtual void OnMouseWheel(int /*delta*/) {}
    // Buttons: 0 left, 1 right, 2 middle.
    virtual void OnMouseButtonDown(int /*button*/) {}
    virtual void OnMouseButtonUp(int /*button*/) {}
    // Game coordinates, within the game size.
    virtual void OnMouseMove(int /*x*/, int /*y*/) {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void RequestToggleFullscreen() {}

protected:
    ~IWindowApplication() = default;
};

// Cursor kinds; any kind not listed shows the arrow.
enum ECursorKind : int32_t {
    CursorArrow = 1,
    CursorTextBeam = 2,
    CursorWait = 3,
    CursorCross = 4,
    CursorUpArrow = 5,
    CursorSizeNwse = 6,
    CursorSizeNesw = 7,
    CursorSizeWe = 8,
    CursorSizeNs = 9,
    CursorSizeAll = 10,
    CursorNo = 11,
    CursorHand = 12,
    CursorAppStarting = 13,
    CursorHelp = 14,
    // No cursor while the mouse is over the client area.
    CursorHidden = 15,
};

class CWindowProcedure {
public:
    explicit CWindowProcedure(CGraphics& graphics) noexcept : m_graphics(graphics) {}
    CWindowProcedure(const CWindowProcedure&) = delete;
    CWindowProcedure& operator=(const CWindowProcedure&) = delete;
    virtual ~CWindowProcedure() = default;

    // The window now exists: the mouse counts as inside it.
    void Attach(Platform::IWindowHost* host, IWindowApplication* application) noexcept;
    void Detach() noexcept;
    Platform::IWindowHost* GetHost() const noexcept { return m_host; }
    IWindowApplication* GetApplication() const noexcept { return m_application; }

    // Handles the waiting messages and answers whether the program must end. Once the window was
    // asked to close, every call answers true.
    bool ProcessMessages(bool wait);
    // The shared handling of one message.
    void HandleMessage(const Platform::SWindowMessage& message);

    void SetCursorKind(int32_t kind);
    // Shows or hides the cursor for the requested kind, the activity and where the mouse is.
    void UpdateCursor();

    bool IsCloseRequested() const noexcept { return m_closeRequested; }
    bool IsMouseOutside() const noexcept { return m_mouseOutside; }
    bool IsKeySuppressed(int32_t virtualKey) const { return m_suppressedKeys.count(virtualKey) != 0; }
    int32_t GetAppliedCursorKind() const noexcept { return m_appliedCursorKind; }
    bool IsCursorShown() const noexcept { return m_cursorShown; }

protected:
    // Where the pump sends each message; back ends handle their own few first.
    virtual void Dispatch(const Platform::SWindowMessage& message) { HandleMessage(message); }

private:
    void OnActivate(bool active);
    void OnMouseMove(int32_t clientX, int32_t clientY);

    CGraphics& m_graphics;
    Platform::IWindowHost* m_host = nullptr;
    IWindowApplication* m_application = nullptr;
    bool m_mouseOutside = false;
    bool m_closeRequested = false;
    // Keys whose key-up is swallowed after Alt+Enter.
    std::set<int32_t> m_suppressedKeys;
    int32_t m_requestedCursorKind = 0;
    int32_t m_appliedCursorKind = 0;
    bool m_cursorShown = false;
    // Where the last mouse move over the client area was, until the mouse leaves: the cursor's
    // place when the system cannot tell it.
    bool m_moveSeen = false;
    int32_t m_moveX = 0;
    int32_t m_moveY = 0;
};

} // namespace Ostrel::Graphics
