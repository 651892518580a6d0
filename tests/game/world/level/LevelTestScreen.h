#pragma once

// A screen for the level that the test drives: a mouse it places, keys it holds, the canvas size it
// chooses, and a record of what the level hands back (cursor kinds, overlay draws, resizes).

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/world/level/LevelScreen.h"
#include "game/world/objects/GameObject.h"

namespace LevelDouble {

class CTestScreen final : public ILevelScreen {
public:
    SMouse GetMouse() const override { return mouse; }
    bool IsKeyDown(int32_t scanCode) const override { return keys.count(scanCode) != 0; }
    bool WasKeyDown(int32_t scanCode) const override { return previousKeys.count(scanCode) != 0; }
    bool WasKeyPressed(int32_t scanCode) const override
    {
        return tappedKeys.count(scanCode) != 0 || ILevelScreen::WasKeyPressed(scanCode);
    }
    int32_t GetScreenWidth() const override { return width; }
    int32_t GetScreenHeight() const override { return height; }
    int32_t GetCanvasOffsetX() const override { return 0; }
    int32_t GetCanvasOffsetY() const override { return 0; }
    bool IsFpsOn() const override { return fps; }
    void SetCursorMode(int kind) override { cursorModes.push_back(kind); }
    bool IsMouseOverPersonTalk() const override { return overPersonTalk; }
    bool IsPauseMenuShown() const override { return pauseMenu; }
    void DrawMapOverlay(int32_t x, int32_t y) override { overlayDraws.push_back({x, y}); }
    void ResizeDesktop(int32_t newWidth, int32_t newHeight) override { resizes.push_back({newWidth, newHeight}); }
    bool GetTopPanelRect(int32_t controlId, SRect& rect) const override
    {
        for (const auto& [id, panelRect] : panelRects) {
            if (id == controlId) {
                rect = panelRect;
                return true;
            }
        }
        return false;
    }

    bool GetDownPanelRect(int32_t controlId, SRect& rect) const override
    {
        for (const auto& [id, panelRect] : downPanelRects) {
            if (id == controlId) {
                rect = panelRect;
                return true;
            }
        }
        return false;
    }

    void SetDownPanelShow(int32_t controlId, CKXShowTrafficBase* show) override
    {
        downPanelShows.push_back({controlId, show});
    }
    void ReleaseLevel() override
    {
        ++levelReleases;
        if (onReleaseLevel) {
            onReleaseLevel();
        }
    }

    // Moves the mouse as the screen engine sees one frame: the old position becomes the previous.
    void MoveMouse(int32_t x, int32_t y)
    {
        mouse.previousX = mouse.x;
        mouse.previousY = mouse.y;
        mouse.x = x;
        mouse.y = y;
    }
    // The left button pressed or released within this poll; a change is also an event of it, in
    // order, so that a press and a release in one poll make a click that leaves leftDown as it was.
    void SetLeft(bool down)
    {
        if (down != mouse.leftDown) {
            mouse.leftEvents.push_back(down);
        }
        mouse.leftDown = down;
    }
    void EndFrame()
    {
        mouse.leftEvents.clear();
        tappedKeys.clear();
        mouse.previousX = mouse.x;
        mouse.previousY = mouse.y;
        previousKeys = keys;
    }

    SMouse mouse;
    std::set<int32_t> keys;
    std::set<int32_t> previousKeys;
    // Pressed and let go within this poll: in neither key state.
    std::set<int32_t> tappedKeys;
    int32_t width = 1024;
    int32_t height = 765;
    bool fps = false;
    bool overPersonTalk = false;
    bool pauseMenu = false;
    std::vector<int> cursorModes;
    std::vector<std::pair<int32_t, int32_t>> overlayDraws;
    std::vector<std::pair<int32_t, int32_t>> resizes;
    std::vector<std::pair<int32_t, SRect>> panelRects;
    std::vector<std::pair<int32_t, SRect>> downPanelRects;
    std::vector<std::pair<int32_t, CKXShowTrafficBase*>> downPanelShows;
    int levelReleases = 0;
    std::function<void()> onReleaseLevel;
};

// An object that notes every call the level makes on it into a shared log, as "name:call".
class CLoggingObject : public KXObjects::IGameObject {
public:
    CLoggingObject(std::string name, std::vector<std::string>& log, int32_t kind = KIND_PLAIN)
        : m_name(std::move(name)), m_log(&log)
    {
        SetKind(kind);
        SetVisible(true);
        SetHoverAble(true);
    }

    void Update(float dt, float time) override
    {
        if (logUpdates) {
            Note("Update");
        }
        IGameObject::Update(dt, time);
        if (onUpdate) {
            onUpdate(*this);
        }
    }
    bool HandleTelegram(KXObjects::CTelegram* /*telegram*/) override
    {
        Note("Telegram");
        return true;
    }
    void Draw() override { Note("Draw"); }
    void DrawDragged(int32_t x, int32_t y) override { Note("DrawDragged " + std::to_string(x) + "," + std::to_string(y)); }
    void DrawOverlay() override { Note("DrawOverlay"); }
    bool OnMouseOver(bool dragging) override
    {
        Note(dragging ? "OnMouseOver dragging" : "OnMouseOver");
        return takesHover;
    }
    void OnMouseLeave() override { Note("OnMouseLeave"); }
    bool OnSelect() override
    {
        Note("OnSelect");
        return acceptsSelect;
    }
    void OnDeselect() override { Note("OnDeselect"); }
    void OnClickRelease() override { Note("OnClickRelease"); }
    void OnDragBegin() override { Note("OnDragBegin"); }
    void OnDrop(int32_t x, int32_t y, Ostrel::ref_ptr<KXObjects::IGameObject> target) override
    {
        const auto* named = dynamic_cast<const CLoggingObject*>(target.get());
        Note("OnDrop " + std::to_string(x) + "," + std::to_string(y) + " " + (named != nullptr ? named->m_name : "-"));
    }
    void OnShutdown() override { Note("Shutdown"); }
    void UpdateSortKey() override { SetSortKey(sortKey); }
    KXObjects::SObjectRect bounds() const { return GetBounds(); }

    const std::string& Name() const noexcept { return m_name; }

    bool logUpdates = true;
    bool takesHover = true;
    bool acceptsSelect = true;
    float sortKey = 0.0f;
    void (*onUpdate)(CLoggingObject&) = nullptr;

private:
    void Note(const std::string& call) { m_log->push_back(m_name + ":" + call); }

    std::string m_name;
    std::vector<std::string>* m_log;
};

} // namespace LevelDouble
