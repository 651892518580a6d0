#include "game/app/GameLevelScreen.h"

#include "engine/app/Input.h"
#include "game/app/GameDesktop.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/screens/MiniMapCtrl.h"
#include "game/world/objects/GameObject.h"

ILevelScreen::SMouse CGameLevelScreen::GetMouse() const
{
    SMouse mouse;
    if (m_engine != nullptr) {
        mouse.x = m_engine->GetMouseX();
        mouse.y = m_engine->GetMouseY();
        mouse.previousX = m_engine->GetPreviousMouseX();
        mouse.previousY = m_engine->GetPreviousMouseY();
    }
    if (g_Application != nullptr) {
        const Ostrel::CMouseState& state = g_Application->GetInput().GetMouse();
        mouse.leftDown = state.IsButtonDown(0);
        for (const Ostrel::SMouseButtonEvent& event : state.GetButtonEvents()) {
            if (event.button == 0) {
                mouse.leftEvents.push_back(event.down);
            }
        }
    }
    mouse.insideWindow = m_inside;
    return mouse;
}

bool CGameLevelScreen::IsKeyDown(int32_t scanCode) const
{
    return g_Application != nullptr && g_Application->GetInput().GetKeyboard().IsKeyDown(scanCode);
}

bool CGameLevelScreen::WasKeyDown(int32_t scanCode) const
{
    return g_Application != nullptr && g_Application->GetInput().GetKeyboard().WasKeyDown(scanCode);
}

bool CGameLevelScreen::WasKeyPressed(int32_t scanCode) const
{
    return g_Application != nullptr && g_Application->GetInput().GetKeyboard().WasKeyPressed(scanCode);
}

int32_t CGameLevelScreen::GetScreenWidth() const
{
    return ScreenWidth > 0 ? ScreenWidth : CKXGameApplication::CANVAS_MIN_WIDTH;
}

int32_t CGameLevelScreen::GetScreenHeight() const
{
    return ScreenHeight > 0 ? ScreenHeight : CKXGameApplication::CANVAS_MIN_HEIGHT;
}

int32_t CGameLevelScreen::GetCanvasOffsetX() const
{
    return CanvasOffsetX;
}

int32_t CGameLevelScreen::GetCanvasOffsetY() const
{
    return CanvasOffsetY;
}

bool CGameLevelScreen::IsFpsOn() const
{
    return g_Application != nullptr && g_Application->IsFpsOn();
}

void CGameLevelScreen::SetCursorMode(int kind)
{
    if (m_engine != nullptr) {
        m_engine->SetCursorMode(kind);
    }
}

bool CGameLevelScreen::IsMouseOverPersonTalk() const
{
    if (m_desktop == nullptr || m_engine == nullptr) {
        return false;
    }
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> dialog = m_desktop->GetPersonTalkDlg();
    return dialog != nullptr && dialog->IsVisibleInTree() &&
           dialog->GetScreenRect().Contains(m_engine->GetMouseX(), m_engine->GetMouseY());
}

bool CGameLevelScreen::IsPauseMenuShown() const
{
    return m_desktop != nullptr && m_desktop->HasMenuState(SHOW_PAUSE_MENU_DLG);
}

void CGameLevelScreen::DrawMapOverlay(int32_t x, int32_t y)
{
    // The overlay holds the placed objects' buttons in map coordinates: it moves with the camera,
    // its size unchanged, and its rectangle is only set when it differs.
    const Ostrel::ref_ptr<CTerraMenuDesktop> overlay = m_desktop != nullptr ? m_desktop->GetBuildMenu() : nullptr;
    if (overlay == nullptr) {
        return;
    }
    const Ostrel::Controls::CRect& rect = overlay->GetWindowRect();
    if (rect.left != x || rect.top != y) {
        overlay->SetRect({x, y, x + rect.Width(), y + rect.Height()});
    }
    overlay->DrawOnMap();
}

void CGameLevelScreen::ResizeDesktop(int32_t width, int32_t height)
{
    if (m_desktop != nullptr) {
        m_desktop->OnResize(width, height);
    }
}

bool CGameLevelScreen::GetTopPanelRect(int32_t controlId, SRect& rect) const
{
    return GetPanelChildRect(m_desktop != nullptr ? m_desktop->GetTopPanel() : nullptr, controlId, rect);
}

bool CGameLevelScreen::GetDownPanelRect(int32_t controlId, SRect& rect) const
{
    return GetPanelChildRect(m_desktop != nullptr ? m_desktop->GetDownPanel() : nullptr, controlId, rect);
}

void CGameLevelScreen::SetDownPanelShow(int32_t controlId, CKXShowTrafficBase* show)
{
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel = m_desktop != nullptr ? m_desktop->GetDownPanel() : nullptr;
    if (auto* wrapper = dynamic_cast<CMenuTrafficWrapper*>(panel != nullptr ? panel->FindChildByID(controlId) : nullptr)) {
        wrapper->SetShow(show);
    }
}

void CGameLevelScreen::ReleaseLevel()
{
    if (m_desktop != nullptr) {
        m_desktop->ReleaseLevel();
    }
}

void CGameLevelScreen::ShowUnitLost(KXObjects::IGameObject* unit)
{
    if (m_desktop != nullptr) {
        m_desktop->ShowUnitGoOff(unit);
    }
}

bool CGameLevelScreen::GetPanelChildRect(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& panel, int32_t controlId,
                                         SRect& rect)
{
    Ostrel::Controls::CBaseControl* control = panel != nullptr ? panel->GetChildByID(controlId) : nullptr;
    if (control == nullptr) {
        return false;
    }
    const Ostrel::Controls::CRect screen = control->GetScreenRect();
    rect = {screen.left, screen.top, screen.right, screen.bottom};
    return true;
}
