/*
 * Passes each window event or query straight on to the application and hands back its answer. The
 * bridge queues, filters and converts nothing: a call runs on the caller's thread and returns when
 * the application's method does, and an exception from that method goes through to the caller.
 */
#include "engine/app/ApplicationWindowBridge.h"

#include "engine/app/Application.h"

namespace Ostrel {

void CApplicationWindowBridge::BeginMessagePump()
{
    m_application.BeginMessagePump();
}

bool CApplicationWindowBridge::IsActive() const
{
    return m_application.IsActive();
}

// Asks the application afresh at each call, so a change in whether the system cursor is shown is
// seen at the next query.
bool CApplicationWindowBridge::WantsSystemCursor() const
{
    return m_application.IsSystemCursorShown();
}

void CApplicationWindowBridge::OnActivate(bool active)
{
    m_application.OnActivate(active);
}

void CApplicationWindowBridge::OnWindowState(bool minimised, bool foreground)
{
    m_application.OnWindowState(minimised, foreground);
}

// The flag goes on as given; nested or repeated pauses are not counted here, so balancing them is
// up to the two sides.
void CApplicationWindowBridge::Pause(bool entering)
{
    m_application.Pause(entering);
}

void CApplicationWindowBridge::OnKeyDown(int keyCode)
{
    m_application.OnKeyDown(keyCode);
}

void CApplicationWindowBridge::OnKeyUp(int keyCode)
{
    m_application.OnKeyUp(keyCode);
}

void CApplicationWindowBridge::OnChar(char16_t character)
{
    m_application.OnChar(character);
}

void CApplicationWindowBridge::OnMouseWheel(int delta)
{
    m_application.OnMouseWheel(delta);
}

void CApplicationWindowBridge::OnMouseButtonDown(int button)
{
    m_application.OnMouseButtonDown(button);
}

void CApplicationWindowBridge::OnMouseButtonUp(int button)
{
    m_application.OnMouseButtonUp(button);
}

void CApplicationWindowBridge::OnMouseMove(int x, int y)
{
    m_application.OnMouseMove(x, y);
}

void CApplicationWindowBridge::OnMouseEnter()
{
    m_application.OnMouseEnter();
}

void CApplicationWindowBridge::OnMouseLeave()
{
    m_application.OnMouseLeave();
}

void CApplicationWindowBridge::RequestToggleFullscreen()
{
    m_application.RequestToggleFullscreen();
}

} // namespace Ostrel
