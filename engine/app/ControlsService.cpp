/*
 * Links the controls manager to the application. PollInput copies keyboard and mouse state into
 * m_input, hands over the waiting key events and then runs the manager's own poll. In the other
 * direction the service answers requests for graphics, screen size, clipboard and builder by
 * asking the application each time, so it holds no copies that could go stale.
 */
#include "engine/app/ControlsService.h"

#include "engine/app/Application.h"
#include "engine/controls/BaseControl.h"
#include "engine/controls/ControlsBuilder.h"

namespace Ostrel {

// The manager receives this while the service is still under construction. Set-up that can fail
// waits for Init, whose result CreateControlsManager checks.
CControlsService::CControlsService(CApplication& application) : m_application(application), m_manager(this) {}

CControlsService::~CControlsService() = default;

bool CControlsService::Init()
{
    return m_manager.OnCreate(this);
}

void CControlsService::PollInput()
{
    CInputManager& input = m_application.GetInput();
    const CKeyboardState& keyboard = input.GetKeyboard();
    // Current and previous states are copied side by side, so a fresh press can be told from a
    // held key: 1 and 0 against 1 and 1.
    for (int32_t code = 0; code < 256; ++code) {
        m_input.keys[code] = keyboard.IsKeyDown(code) ? 1 : 0;
        m_input.previousKeys[code] = keyboard.WasKeyDown(code) ? 1 : 0;
    }
    // The list is rebuilt at each poll, or old transitions would be seen again. It keeps their
    // order and can carry a quick press and release that the two state arrays do not show.
    m_input.keyTransitions.clear();
    for (const SKeyTransition& transition : keyboard.GetKeyTransitions()) {
        m_input.keyTransitions.push_back({transition.code, transition.down});
    }
    const CMouseState& mouse = input.GetMouse();
    for (int button = 0; button < 3; ++button) {
        m_input.buttons[button] = mouse.IsButtonDown(button) ? 1 : 0;
        m_input.previousButtons[button] = mouse.WasButtonDown(button) ? 1 : 0;
    }
    m_input.buttonEvents.clear();
    for (const SMouseButtonEvent& event : mouse.GetButtonEvents()) {
        m_input.buttonEvents.push_back({event.button, event.down});
    }
    m_input.x = mouse.GetX();
    m_input.y = mouse.GetY();
    // The second pair holds the mouse's movement, not another position.
    m_input.secondX = mouse.GetDx();
    m_input.secondY = mouse.GetDy();
    // The events are taken from the input manager and appended before the manager polls, so that
    // they are there when it runs.
    for (const SKeyEvent& event : input.TakeKeyEvents()) {
        m_manager.AppendKeyEvent({event.kind, event.keyCode, event.character});
    }
    m_manager.PollInput();
}

void CControlsService::Update(float time, float step)
{
    m_manager.Update(time, step);
}

void CControlsService::CancelCapture()
{
    // Does nothing without a capture, so it can be called at any time.
    if (m_manager.GetCapture() != nullptr) {
        m_manager.SetCapture(nullptr, true);
    }
}

void CControlsService::DestroyRootDesktop()
{
    m_manager.DestroyRootDesktop();
}

Controls::CControlsBuilder* CControlsService::GetControlsBuilder()
{
    return m_application.GetControlsBuilder();
}

CControlsBuilderService::CControlsBuilderService(Controls::CControlsManager& manager)
    : m_builder(std::make_unique<Controls::CControlsBuilder>(&manager))
{
}

CControlsBuilderService::~CControlsBuilderService() = default;

// Null as long as the application has no renderer, and also when the renderer itself offers no
// graphics; callers must allow for both.
Graphics::CGraphics* CControlsService::GetControlsGraphics()
{
    const IFrameRenderer* renderer = m_application.GetRenderer();
    return renderer != nullptr ? renderer->GetGraphics() : nullptr;
}

// Gives the width of the game's own coordinate space, not of the display: a game 800 wide shown on
// a display 1600 wide gives 800. Without a renderer the result is 0, so check it before dividing
// by it.
int32_t CControlsService::GetScreenWidth() const
{
    const IFrameRenderer* renderer = m_application.GetRenderer();
    return renderer != nullptr ? renderer->GetDisplayMode().gameWidth : 0;
}

int32_t CControlsService::GetScreenHeight() const
{
    const IFrameRenderer* renderer = m_application.GetRenderer();
    return renderer != nullptr ? renderer->GetDisplayMode().gameHeight : 0;
}

CStringW CControlsService::GetClipboardText() const
{
    return m_application.GetClipboardText();
}

void CControlsService::SetClipboardText(const CStringW& text)
{
    m_application.SetClipboardText(text);
}

} // namespace Ostrel
