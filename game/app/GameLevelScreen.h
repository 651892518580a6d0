#pragma once

#include "engine/foundation/RefCounted.h"
#include "game/world/level/LevelScreen.h"

namespace Ostrel::Controls {
class CBaseControl;
}

class CKXEngine;
class CKXGameDesktop;

// The game screen as its level sees it: the screen engine's mouse, the application's keys and
// settings, the window's size and canvas, and the game desktop.
class CGameLevelScreen final : public ILevelScreen {
public:
    CGameLevelScreen(CKXEngine* engine, CKXGameDesktop* desktop) noexcept : m_engine(engine), m_desktop(desktop) {}

    // The window's mouse enter and leave messages.
    void SetMouseInside(bool inside) noexcept { m_inside = inside; }

    SMouse GetMouse() const override;
    bool IsKeyDown(int32_t scanCode) const override;
    bool WasKeyDown(int32_t scanCode) const override;
    bool WasKeyPressed(int32_t scanCode) const override;
    int32_t GetScreenWidth() const override;
    int32_t GetScreenHeight() const override;
    int32_t GetCanvasOffsetX() const override;
    int32_t GetCanvasOffsetY() const override;
    bool IsFpsOn() const override;
    void SetCursorMode(int kind) override;
    bool IsMouseOverPersonTalk() const override;
    bool IsPauseMenuShown() const override;
    void DrawMapOverlay(int32_t x, int32_t y) override;
    void ResizeDesktop(int32_t width, int32_t height) override;
    bool GetTopPanelRect(int32_t controlId, SRect& rect) const override;
    bool GetDownPanelRect(int32_t controlId, SRect& rect) const override;
    // The down panel's gain-sign wrapper of that id, when there is one, draws the show.
    void SetDownPanelShow(int32_t controlId, CKXShowTrafficBase* show) override;
    // The desktop's controls let go of the level and of its shows.
    void ReleaseLevel() override;
    // The game desktop's leaving-villager dialog.
    void ShowUnitLost(KXObjects::IGameObject* unit) override;

private:
    static bool GetPanelChildRect(const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& panel, int32_t controlId,
                                  SRect& rect);

    CKXEngine* m_engine;
    CKXGameDesktop* m_desktop;
    bool m_inside = true;
};
