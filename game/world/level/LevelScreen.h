#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

class CKXShowTrafficBase;

namespace KXObjects {
class IGameObject;
}

// What the level needs of the screen it runs on: the mouse and the keys as the screen engine and
// the input holder see them, the cursor hand-over and the game desktop's parts the level draws or
// fits. The world lies below the screens, so the game screen answers this for the level; tests
// answer it with their own.
class ILevelScreen {
public:
    struct SMouse {
        // Screen pixels of the canvas; the previous position is the screen engine's last one.
        int32_t x = 0;
        int32_t y = 0;
        int32_t previousX = 0;
        int32_t previousY = 0;
        bool leftDown = false;
        // The left button's presses (true) and releases (false) since the previous poll, oldest
        // first: a click between two polls is a press and a release here, and leftDown shows neither.
        std::vector<bool> leftEvents{};
        // The mouse driver reports the mouse over the game window.
        bool insideWindow = false;

        // A press among the events.
        bool WasLeftPressed() const noexcept
        {
            return std::find(leftEvents.begin(), leftEvents.end(), true) != leftEvents.end();
        }
    };
    // A rectangle in screen pixels, right and bottom exclusive.
    struct SRect {
        int32_t left = 0;
        int32_t top = 0;
        int32_t right = 0;
        int32_t bottom = 0;
    };

    virtual ~ILevelScreen() = default;

    virtual SMouse GetMouse() const = 0;
    // By DirectInput scan code, in the current and the previous keyboard state.
    virtual bool IsKeyDown(int32_t scanCode) const = 0;
    virtual bool WasKeyDown(int32_t scanCode) const = 0;
    // A press of the key since the previous poll, also one let go again before this poll; a screen
    // that keeps no presses answers from the two states.
    virtual bool WasKeyPressed(int32_t scanCode) const { return IsKeyDown(scanCode) && !WasKeyDown(scanCode); }
    // The canvas size and where it lies in the window.
    virtual int32_t GetScreenWidth() const = 0;
    virtual int32_t GetScreenHeight() const = 0;
    virtual int32_t GetCanvasOffsetX() const = 0;
    virtual int32_t GetCanvasOffsetY() const = 0;
    // The settings `fps` (frame and scenario times) of the game.
    virtual bool IsFpsOn() const = 0;

    // The screen engine takes the level's cursor kind under its own rules.
    virtual void SetCursorMode(int kind) = 0;
    // The mouse is over the game desktop's person-talk dialog.
    virtual bool IsMouseOverPersonTalk() const = 0;
    // The desktop's menu states hold the pause menu.
    virtual bool IsPauseMenuShown() const = 0;
    // The map-overlay control at the view offset, drawn by the level.
    virtual void DrawMapOverlay(int32_t x, int32_t y) = 0;
    // The desktop's own resize.
    virtual void ResizeDesktop(int32_t width, int32_t height) = 0;
    // The screen rectangle of a child of the top panel; false without one.
    virtual bool GetTopPanelRect(int32_t controlId, SRect& rect) const = 0;
    // The screen rectangle of a child of the down panel; false without one.
    virtual bool GetDownPanelRect(int32_t /*controlId*/, SRect& /*rect*/) const { return false; }
    // Hands the show to the down panel's child that draws it; null lets go of it.
    virtual void SetDownPanelShow(int32_t /*controlId*/, CKXShowTrafficBase* /*show*/) {}
    // The level unloads: the screen's controls let go of it and of everything it owns.
    virtual void ReleaseLevel() {}
    // Announces a villager that is gone, unless an announcement is already pending.
    virtual void ShowUnitLost(KXObjects::IGameObject* /*unit*/) {}
};
