#include "engine/graphics/WindowProcedure.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"

namespace Ostrel::Graphics {

using Platform::EWindowMessage;

void CWindowProcedure::Attach(Platform::IWindowHost* host, IWindowApplication* application) noexcept
{
    m_host = host;
    m_application = application;
    m_mouseOutside = false;
    m_moveSeen = false;
}

void CWindowProcedure::Detach() noexcept
{
    m_host = nullptr;
    m_application = nullptr;
}

bool CWindowProcedure::ProcessMessages(bool wait)
{
    if (m_application != nullptr) {
        m_application->BeginMessagePump();
    }
    if (m_closeRequested) {
        return true;
    }
    if (m_host == nullptr) {
        return false;
    }
    for (;;) {
        const bool sleep = wait && m_application != nullptr && m_application->MayWaitForMessages();
        Platform::SWindowMessage message;
        if (!m_host->NextMessage(sleep, message)) {
            return false;
        }
        Dispatch(message);
        if (m_closeRequested) {
            return true;
        }
    }
}

void CWindowProcedure::HandleMessage(const Platform::SWindowMessage& message)
{
    switch (message.type) {
    case EWindowMessage::Activate:
        if (m_application != nullptr) {
            m_application->OnWindowState(message.second != 0, message.first != 0);
        }
        OnActivate(message.first != 0 && message.second == 0);
        // The system asks for the cursor again after an activation change, a move and a leave.
        UpdateCursor();
        break;
    case EWindowMessage::Paint:
        break;
    case EWindowMessage::Close:
        m_closeRequested = true;
        break;
    case EWindowMessage::KeyDown:
        if (m_application != nullptr && !IsKeySuppressed(message.first)) {
            m_application->OnKeyDown(message.second);
        }
        break;
    case EWindowMessage::KeyUp:
        if (m_application != nullptr && !IsKeySuppressed(message.first)) {
            m_application->OnKeyUp(message.second);
        }
        m_suppressedKeys.erase(message.first);
        break;
    case EWindowMessage::Character:
        if (m_application != nullptr) {
            m_application->OnChar(static_cast<char16_t>(message.first));
        }
        break;
    case EWindowMessage::AltEnter:
        if (m_application != nullptr) {
            m_application->RequestToggleFullscreen();
        }
        m_suppressedKeys.insert(Platform::kVirtualKeyEnter);
        m_suppressedKeys.insert(Platform::kVirtualKeyAlt);
        break;
    case EWindowMessage::MouseMove:
        m_moveSeen = true;
        m_moveX = message.first;
        m_moveY = message.second;
        OnMouseMove(message.first, message.second);
        UpdateCursor();
        break;
    case EWindowMessage::ButtonDown:
        if (m_application != nullptr) {
            m_application->OnMouseButtonDown(message.first);
        }
        if (m_host != nullptr) {
            m_host->SetMouseCapture(true);
        }
        break;
    case EWindowMessage::ButtonUp:
        if (m_application != nullptr) {
            m_application->OnMouseButtonUp(message.first);
        }
        if (m_host != nullptr && m_host->HasMouseCapture()) {
            m_host->SetMouseCapture(false);
        }
        break;
    case EWindowMessage::MouseWheel:
        if (m_application != nullptr) {
            m_application->OnMouseWheel(message.first);
        }
        break;
    case EWindowMessage::MouseLeave:
        m_mouseOutside = true;
        m_moveSeen = false;
        if (m_application != nullptr && (m_host == nullptr || !m_host->HasMouseCapture())) {
            m_application->OnMouseLeave();
        }
        UpdateCursor();
        break;
    }
}

void CWindowProcedure::OnActivate(bool active)
{
    if (m_application == nullptr || active == m_application->IsActive()) {
        return;
    }
    // A key-up that went to another window while the focus was away would otherwise swallow the
    // next real press of the key.
    m_suppressedKeys.clear();
    m_graphics.OnActivateApp(active);
    m_application->OnActivate(active);
    m_application->Pause(!active);
}

void CWindowProcedure::OnMouseMove(int32_t clientX, int32_t clientY)
{
    const bool captured = m_host != nullptr && m_host->HasMouseCapture();
    if (!captured && m_mouseOutside) {
        m_mouseOutside = false;
        if (m_application != nullptr) {
            m_application->OnMouseEnter();
        }
    }
    const CDisplayMode& mode = m_graphics.GetDisplayMode();
    if (m_application != nullptr) {
        int32_t gameX = 0;
        int32_t gameY = 0;
        m_graphics.ClientToGame(static_cast<int16_t>(clientX), static_cast<int16_t>(clientY), gameX, gameY);
        gameX = std::clamp(gameX, 0, std::max(mode.gameWidth - 1, 0));
        gameY = std::clamp(gameY, 0, std::max(mode.gameHeight - 1, 0));
        m_application->OnMouseMove(gameX, gameY);
    }
    if (m_host == nullptr) {
        return;
    }
    m_host->ConfineCursor(mode.fullscreen, mode.gameAreaLeft, mode.gameAreaTop, mode.gameAreaRight - 1,
                          mode.gameAreaBottom - 1);
    int32_t cursorX = clientX;
    int32_t cursorY = clientY;
    m_host->GetCursorClientPosition(cursorX, cursorY);
    m_graphics.OnMouseMove(cursorX, cursorY);
}

void CWindowProcedure::SetCursorKind(int32_t kind)
{
    m_requestedCursorKind = kind;
    UpdateCursor();
}

void CWindowProcedure::UpdateCursor()
{
    if (m_host == nullptr) {
        return;
    }
    bool inside = true;
    if (!m_graphics.GetDisplayMode().fullscreen) {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
        m_host->GetClientSize(width, height);
        // A system that has lost track of the pointer (no window has the mouse focus, as after
        // moves it was handed rather than saw) would otherwise show its cursor beside the drawn one
        // over the window: the last move the window got says where the pointer is.
        bool located = m_host->GetCursorClientPosition(x, y);
        if (!located && m_moveSeen) {
            x = m_moveX;
            y = m_moveY;
            located = true;
        }
        inside = m_host->IsActiveWindow() && located && x >= 0 && y >= 0 && x < width && y < height;
    }
    bool show = m_application != nullptr && m_application->WantsSystemCursor() ? true : !inside;
    int32_t kind = m_requestedCursorKind;
    if (!inside) {
        kind = CursorArrow;
    } else if (kind == CursorHidden) {
        show = false;
    }
    m_graphics.SetCursorState(show, m_cursorShown, kind, inside);
    m_appliedCursorKind = kind;
    m_cursorShown = show;
}

} // namespace Ostrel::Graphics
