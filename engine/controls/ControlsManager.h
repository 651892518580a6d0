#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlMessage.h"
#include "engine/controls/ControlTypes.h"
#include "engine/controls/ControlsDrawing.h"
#include "engine/controls/Desktop.h"
#include "engine/controls/Timer.h"
#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/Font.h"

namespace Ostrel::Graphics {
class CGraphics;
}

// One control tree and everything global to it: the root desktop, the capture, focus, hover,
// active-window and keyboard-target slots, the timers and tool tips, the message queue, the input
// snapshot, the default colours and metrics, and the controls drawing.
namespace Ostrel::Controls {

class CControlsBuilder;
class CDrawContext;

// A press or a release of a mouse button: 0 left, 1 right, 2 middle.
struct SControlButtonEvent {
    int32_t button = 0;
    bool down = false;
};

// A press or a release of a key, by DirectInput key code.
struct SControlKeyTransition {
    int32_t code = 0;
    bool down = false;
};

// The application's input as the manager reads it once per poll.
struct SControlsInputState {
    // Indexed by DirectInput key code; non-zero while held.
    uint8_t keys[256] = {};
    uint8_t previousKeys[256] = {};
    // The presses and releases of keys since the last poll, oldest first; they take the keys from
    // the previous state to this one. A tap between two polls is here and in neither state.
    std::vector<SControlKeyTransition> keyTransitions;
    // Left, right, middle.
    uint8_t buttons[3] = {};
    uint8_t previousButtons[3] = {};
    // The presses and releases since the last poll, oldest first; they take the buttons from the
    // previous state to this one. A click between two polls is here and in neither state.
    std::vector<SControlButtonEvent> buttonEvents;
    // Copied along with the pointer; no message comes of it.
    int32_t secondX = 0;
    int32_t secondY = 0;
    // In screen pixels.
    int32_t x = 0;
    int32_t y = 0;

    // A press of the key since the last poll, however short.
    bool WasKeyPressed(int32_t code) const noexcept
    {
        for (const SControlKeyTransition& transition : keyTransitions) {
            if (transition.code == code && transition.down) {
                return true;
            }
        }
        return false;
    }
};

// What the manager needs of the application that owns it.
class IControlsApplication {
public:
    // Null while there is nothing to draw on.
    virtual Graphics::CGraphics* GetControlsGraphics() = 0;
    virtual int32_t GetScreenWidth() const = 0;
    virtual int32_t GetScreenHeight() const = 0;
    virtual const SControlsInputState& GetControlsInput() const = 0;
    // The builder that controls made from group objects build their members with; null when the
    // application has none.
    virtual CControlsBuilder* GetControlsBuilder() { return nullptr; }
    // The system clipboard's text; an application without one reads it empty and drops what it is given.
    virtual CStringW GetClipboardText() const { return CStringW(); }
    virtual void SetClipboardText(const CStringW& /*text*/) {}

protected:
    ~IControlsApplication() = default;
};

// A keyboard event the application appended: kind 0 down, 1 up, 2 character.
struct SControlKeyEvent {
    int32_t kind = 0;
    int32_t keyCode = 0;
    char16_t character = 0;
};

// The move, resize or caption-button press that a control tracks by mouse. Tracking holds the
// capture, so one control of a tree tracks at a time and one state per manager serves them all.
struct SControlTrackingState {
    bool moving = false;
    bool resizing = false;
    int32_t directionX = 0;
    int32_t directionY = 0;
    int32_t startX = 0;
    int32_t startY = 0;
    CRect startRect;
    CBaseControl::SMinMaxInfo limits;
    uint32_t pressedButton = 0;
};

class CControlsManager {
public:
    static constexpr size_t KEY_EVENT_CAPACITY = 32;
    static constexpr int32_t COLOUR_COUNT = 28;
    static constexpr int32_t CAPTION_HEIGHT = 18;

    // Without a drawing of its own the manager draws with the standard one.
    explicit CControlsManager(IControlsApplication* application, std::unique_ptr<CControlsDrawing> drawing = nullptr);
    CControlsManager(const CControlsManager&) = delete;
    CControlsManager& operator=(const CControlsManager&) = delete;
    ~CControlsManager();

    // Creates the root desktop over the screen and sets the defaults; true.
    bool OnCreate(IControlsApplication* application);
    // Destroys the root desktop's tree and lets go of the root.
    void DestroyRootDesktop();

    // Once per frame: the input snapshot, the queued key and mouse messages, the set-cursor pass.
    void PollInput();
    // Once per step: the highlight pulse, the timers, the queued messages, the tree's update.
    void Update(float time, float dt);
    // The time the last update was given.
    float GetCurrentTime() const noexcept { return m_currentTime; }
    // Draws the tree; with an only-control just it and its subtree, without the excluded control.
    void Render(CBaseControl* only = nullptr, CBaseControl* excluded = nullptr);
    CBaseControl* ControlFromPoint(int32_t x, int32_t y);
    // The pointer of the last poll.
    int32_t GetPointerX() const noexcept { return m_input.x; }
    int32_t GetPointerY() const noexcept { return m_input.y; }
    // The key whose release ends an auto-repeat; -1 for none.
    int32_t GetRepeatKey() const noexcept { return m_repeatKey; }
    void SetRepeatKey(int32_t key) noexcept { m_repeatKey = key; }

    // Appended by the application; a full list keeps its newest 31 before the event is added.
    void AppendKeyEvent(const SControlKeyEvent& event);
    const std::vector<SControlKeyEvent>& GetKeyEvents() const noexcept { return m_keyEvents; }
    // Messages waiting for the next Update.
    const std::vector<CControlMessage>& GetQueuedMessages() const noexcept { return m_queue; }

    // --- Slots -----------------------------------------------------------------------------------------------

    void SetCapture(CBaseControl* control, bool cancel);
    void SetCaptureControl(CBaseControl* control) { SetCapture(control, false); }
    void ReleaseCapture() { SetCapture(nullptr, false); }
    CBaseControl* GetCapture() const noexcept { return m_capture.get(); }
    // False when refused (outside the active window, or a handler refused).
    bool SetFocus(CBaseControl* control);
    CBaseControl* GetFocus() const noexcept { return m_focus.get(); }
    void SetHover(CBaseControl* control);
    CBaseControl* GetHover() const noexcept { return m_hover.get(); }
    void SetActiveWindow(CBaseControl* control) { m_activeWindow = control; }
    CBaseControl* GetActiveWindow() const noexcept { return m_activeWindow.get(); }
    void SetKeyboardTarget(CBaseControl* control) { m_keyboardTarget = control; }
    CBaseControl* GetKeyboardTarget() const noexcept { return m_keyboardTarget.get(); }

    // --- Timers and tool tips ---------------------------------------------------------------------------------

    ref_ptr<CTimer> AddTimer(CBaseControl* owner, float period);
    void RemoveTimer(CTimer* timer);
    const std::vector<ref_ptr<CTimer>>& GetTimers() const noexcept { return m_timers; }
    CTimer* GetToolTipTimer() const noexcept { return m_toolTipTimer.get(); }
    // Stops the running tool-tip timer.
    void RemoveToolTipTimer();
    void SetToolTipWnd(CBaseControl* window) { m_toolTipWnd = window; }
    CBaseControl* GetToolTipWnd() const noexcept { return m_toolTipWnd.get(); }

    // --- Drawing ------------------------------------------------------------------------------------------------

    // Fills the keyboard target's highlight rectangle with the pulsing highlight colour.
    void DrawHighlight(CDrawContext& context);
    CControlsDrawing* GetDrawing() const noexcept { return m_drawing.get(); }
    // The font of the small symbols (caption buttons, arrows, check and radio marks); empty until
    // set, and then the symbols show their frames only.
    Graphics::CFont* GetSymbolFont() const noexcept { return m_symbolFont.get(); }
    void SetSymbolFont(Graphics::CFont* font) { m_symbolFont = font; }
    float GetHighlightPulse() const noexcept { return m_highlightPulse; }
    void RestartPulse() noexcept { m_pulseRestart = true; }
    // The colour of the pulsing highlight, which is an edit field's caret (its alpha byte is the
    // pulse's); one for the whole tree.
    uint32_t GetCaretColour() const noexcept { return m_caretColour; }
    void SetCaretColour(uint32_t colour) noexcept { m_caretColour = colour; }

    // --- Defaults ------------------------------------------------------------------------------------------------

    uint32_t GetColour(int32_t index) const noexcept
    {
        return index >= 0 && index < COLOUR_COUNT ? m_colours[index] : 0xFFFFFFFFu;
    }
    float GetAutoRepeatDelay() const noexcept { return m_autoRepeatDelay; }
    float GetAutoRepeatInterval() const noexcept { return m_autoRepeatInterval; }
    int32_t GetSliderThumbSize() const noexcept { return m_sliderThumbSize; }
    int32_t GetScrollBarSize() const noexcept { return m_scrollBarSize; }
    int32_t GetDropDownOffset() const noexcept { return m_dropDownOffset; }
    int32_t GetCaptionHeight() const noexcept { return m_captionHeight; }
    int32_t GetCursorKind() const noexcept { return m_cursorKind; }
    void SetCursorKind(int32_t kind) noexcept { m_cursorKind = kind; }

    CDesktop* GetRootDesktop() const noexcept { return m_rootDesktop.get(); }
    IControlsApplication* GetApplication() const noexcept { return m_application; }
    SControlTrackingState& GetTrackingState() noexcept { return m_tracking; }

private:
    void QueueKeyMessages();
    void QueueMouseMessages();
    void SetCursorPass();
    // The control that the mouse messages of this moment go to, with its rectangles.
    CBaseControl* MouseTarget(CBaseControl* underPointer, bool inside) const;
    // Queues the client or the window form of a mouse message for the target of this moment; the
    // target is returned.
    CBaseControl* QueueMouseMessage(int32_t clientType, int32_t windowType, CBaseControl* underPointer, bool inside,
                                    const uint8_t (&held)[3]);
    static int32_t MouseFlags(const uint8_t (&held)[3]) noexcept;
    void RunTimers();
    void DeliverQueue();

    weak_ref_ptr<CBaseControl> m_capture;
    // The holder that SetCapture is telling of its loss.
    CBaseControl* m_releasingHolder = nullptr;
    weak_ref_ptr<CBaseControl> m_focus;
    weak_ref_ptr<CBaseControl> m_hover;
    weak_ref_ptr<CBaseControl> m_activeWindow;
    weak_ref_ptr<CBaseControl> m_keyboardTarget;
    float m_pulseOrigin = 0.0f;
    float m_currentTime = 0.0f;
    bool m_pulseRestart = false;
    float m_highlightPulse = 0.0f;
    int32_t m_cursorKind = 1;
    ref_ptr<CTimer> m_toolTipTimer;
    ref_ptr<CDesktop> m_rootDesktop;
    ref_ptr<CBaseControl> m_toolTipWnd;
    IControlsApplication* m_application;
    std::vector<ref_ptr<CTimer>> m_timers;
    uint32_t m_colours[COLOUR_COUNT] = {};
    float m_secondAutoRepeatDelay = 0.0f;
    float m_secondAutoRepeatInterval = 0.0f;
    float m_autoRepeatDelay = 0.0f;
    float m_autoRepeatInterval = 0.0f;
    float m_highlightPeriod = 0.0f;
    uint32_t m_caretColour = 0;
    int32_t m_sliderThumbSize = 0;
    int32_t m_scrollBarSize = 0;
    int32_t m_dropDownOffset = 0;
    int32_t m_furtherMetrics[3] = {};
    int32_t m_captionHeight = CAPTION_HEIGHT;
    std::vector<CControlMessage> m_queue;
    // The snapshot of the last poll, with the pointer of the poll before.
    SControlsInputState m_input;
    int32_t m_previousX = 0;
    int32_t m_previousY = 0;
    int32_t m_previousSecondX = 0;
    int32_t m_previousSecondY = 0;
    bool m_firstPoll = true;
    int32_t m_repeatKey = -1;
    uint8_t m_keyDownEdges[256] = {};
    uint8_t m_keyUpEdges[256] = {};
    std::unique_ptr<CControlsDrawing> m_drawing;
    ref_ptr<Graphics::CFont> m_symbolFont;
    std::vector<SControlKeyEvent> m_keyEvents;
    SControlTrackingState m_tracking;
};

} // namespace Ostrel::Controls
