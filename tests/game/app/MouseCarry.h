#pragma once

// The player's hand on the map, with SDL events as a player makes them: the camera sent over a map
// point by clicks on the mini map, and a villager taken from wherever it stands, held while the
// view scrolls under the pointer at the play area's edge, and let go over a map point.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "game/app/GameDesktop.h"
#include "game/screens/MiniMapCtrl.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GameObject.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/PlaceRun.h"

namespace ScreenTest {

// A point on the object's own picture next to where it stands, found up from its position, or the
// middle of its bounds. The middle of the bounds can belong to a neighbour drawn over it, and a
// press or a drop goes to what is drawn under the pointer.
inline Ostrel::Geometry::CPoint BodyPoint(const KXObjects::IGameObject& object)
{
    const Ostrel::Geometry::CVector2 position = object.GetPosition();
    const int32_t x = static_cast<int32_t>(position.x);
    for (int32_t up = 0; up <= 200; up += 4) {
        const int32_t y = static_cast<int32_t>(position.y) - up;
        if (object.HitTest(x, y)) {
            return {x, y};
        }
    }
    const KXObjects::SObjectRect bounds = object.GetBounds();
    return {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
}

// A point of the object's own picture that none of `others` covers, on a grid of `rows` by
// `columns` over its bounds, from its feet up and from the middle out. A press or a drop goes to
// what the pointer finds there, and a neighbour drawn over the object can take it.
inline bool UncoveredPoint(const KXObjects::IGameObject& object, const std::vector<const KXObjects::IGameObject*>& others,
                           int32_t rows, int32_t columns, Ostrel::Geometry::CPoint& point)
{
    const KXObjects::SObjectRect bounds = object.GetBounds();
    for (int32_t row = 0; row < rows; ++row) {
        const int32_t y = bounds.bottom - (bounds.bottom - bounds.top) * row / rows - 2;
        for (int32_t step = 0; step < columns; ++step) {
            const int32_t column = columns / 2 + (step % 2 == 1 ? -(step + 1) / 2 : step / 2);
            const int32_t x = bounds.left + (bounds.right - bounds.left) * (2 * column + 1) / (2 * columns);
            if (!object.HitTest(x, y)) {
                continue;
            }
            if (std::none_of(others.begin(), others.end(), [&](const KXObjects::IGameObject* other) {
                    return other != &object && other->IsVisible() && other->HitTest(x, y);
                })) {
                point = {x, y};
                return true;
            }
        }
    }
    return false;
}

using ObjectList = std::vector<Ostrel::ref_ptr<KXObjects::IGameObject>>;

// The level's objects the pointer can find.
inline ObjectList HoverableObjects(CKXLevel& level)
{
    ObjectList objects;
    level.CollectObjects(objects);
    std::erase_if(objects,
                  [](const Ostrel::ref_ptr<KXObjects::IGameObject>& object) { return !object->IsHoverAble(); });
    return objects;
}

// Where a drop onto the object goes to it: a point of its picture none of the `hoverable` covers,
// or its `BodyPoint`. A drop goes to the hovered object that stands nearest.
inline Ostrel::Geometry::CPoint ClearPointAmong(const ObjectList& hoverable, const KXObjects::IGameObject& object)
{
    std::vector<const KXObjects::IGameObject*> others;
    for (const Ostrel::ref_ptr<KXObjects::IGameObject>& other : hoverable) {
        others.push_back(other.get());
    }
    Ostrel::Geometry::CPoint point{};
    return UncoveredPoint(object, others, 16, 9, point) ? point : BodyPoint(object);
}

// `ClearPointAmong` the level's objects the pointer can find.
inline Ostrel::Geometry::CPoint ClearPointOn(CKXLevel& level, const KXObjects::IGameObject& object)
{
    return ClearPointAmong(HoverableObjects(level), object);
}

// The drop point `preferred` onto the object while nothing else the pointer finds lies there (the
// villager carried aside), else `ClearPointAmong` them: a vase bought at a random place, or a
// customer, can stand in front of what the villager is meant for.
inline Ostrel::Geometry::CPoint DropPointOn(CKXLevel& level, const KXObjects::IGameObject& object,
                                            const KXObjects::IGameObject& carried, Ostrel::Geometry::CPoint preferred)
{
    const ObjectList objects = HoverableObjects(level);
    const bool covered =
        std::any_of(objects.begin(), objects.end(), [&](const Ostrel::ref_ptr<KXObjects::IGameObject>& other) {
            return other.get() != &object && other.get() != &carried && other->GetParent().get() != &object &&
                   other->IsVisible() && other->HitTest(preferred.x, preferred.y);
        });
    return covered ? ClearPointAmong(objects, object) : preferred;
}

class CMouseCarry {
public:
    // Called with true once the villager has been let go over the point, with false when the hold
    // was lost on the way (the press went to something else, or a dialog took the map).
    using Done = std::function<void(bool dropped)>;

    static constexpr int32_t kMiniMapId = 2510;

    // Once every frame of the owner, before anything else.
    void Tick() { ++m_frame; }
    int Frame() const { return m_frame; }

    // A villager is pressed or held: the owner makes no other move, and `Continue` carries on.
    bool IsHolding() const { return m_stage != EStage::FREE; }
    int MiniMapClicks() const { return m_miniMapClicks; }
    // Villagers let go over their point after the view scrolled under the held pointer.
    int ScrolledCarries() const { return m_scrolledCarries; }

    // Whether the camera moved toward the point of the first click on the mini map, once it has
    // come to rest, or has moved and the hand acts on the view again; empty until then. Called
    // once every frame.
    const std::string& FirstClickResult(const CKXLevel& level)
    {
        if (m_miniMapClicks == 0 || !m_firstResult.empty()) {
            return m_firstResult;
        }
        const Ostrel::Geometry::CPoint camera{level.GetCameraX(), level.GetCameraY()};
        m_firstStill = camera == m_firstCamera ? m_firstStill + 1 : 0;
        m_firstCamera = camera;
        if (m_firstStill >= 4) {
            JudgeFirstClick(level);
        }
        return m_firstResult;
    }

    // True once the map point lies in the middle of the play area and the camera has come to rest;
    // else the mini map is clicked over the point, its press and release in one frame, again
    // whenever the camera has come to rest elsewhere.
    bool InView(CKXLevel& level, CKXGameDesktop& desktop, Ostrel::Geometry::CPoint point)
    {
        const bool moving = CameraMoved(level);
        const Ostrel::Geometry::CPoint at = level.MapToScreen(point.x, point.y);
        if (at.x >= 200 && at.x <= 824 && at.y >= 170 && at.y <= 480) {
            return !moving;
        }
        if (!moving) {
            ClickMiniMap(level, desktop, point);
        }
        return false;
    }

    // One frame of taking `unit` onto the map point `drop`: the camera sent over the villager with
    // the mini map while it is out of view; then pressed where it is drawn (the press is read
    // before the villager takes its next step, so one walking is caught too). Once held it goes on
    // in `Continue`, and `done` tells how it ended. False when it cannot be taken now: out of sight
    // in a building, carried already, or the map locked. A hold under way is the owner's to go on
    // with (`Continue`), once a frame: this call then only says the hand is busy.
    bool Carry(CKXLevel& level, CKXGameDesktop& desktop, CKXUnit& unit, Ostrel::Geometry::CPoint drop, Done done = {})
    {
        if (IsHolding()) {
            return true;
        }
        if (level.IsInputLocked() || !unit.IsVisible() || unit.IsDragged() || !unit.IsDraggable()) {
            return false;
        }
        const Ostrel::Geometry::CPoint body = BodyPoint(unit);
        const bool moving = CameraMoved(level);
        if (!InPlayArea(level, level.MapToScreen(body.x, body.y), kPressMargin)) {
            if (!moving || m_frame - m_miniMapAt >= kClickSpacing * 3) {
                ClickMiniMap(level, desktop, body);
            }
            return true;
        }
        // A villager drawn over it would take the press.
        const std::vector<Ostrel::ref_ptr<CKXUnit>> villagers = CollectVillagers(level);
        std::vector<const KXObjects::IGameObject*> others;
        for (const Ostrel::ref_ptr<CKXUnit>& villager : villagers) {
            others.push_back(villager.get());
        }
        Ostrel::Geometry::CPoint free{};
        if (!UncoveredPoint(unit, others, 8, 5, free)) {
            return false;
        }
        const Ostrel::Geometry::CPoint at = level.MapToScreen(free.x, free.y);
        JudgeFirstClick(level);
        PushPlayerMouse(SDL_MOUSEMOTION, at.x, at.y);
        PushPlayerMouse(SDL_MOUSEBUTTONDOWN, at.x, at.y);
        m_unit = &unit;
        m_drop = drop;
        m_done = std::move(done);
        m_pointer = at;
        m_stage = EStage::PRESSED;
        m_held = 0;
        m_still = 0;
        m_lifted = false;
        m_scrolled = false;
        m_holdCamera = {level.GetCameraX(), level.GetCameraY()};
        return true;
    }

    // One frame of the hold: the pointer carried toward the drop point, or to the play area's edge
    // in its direction while the point lies out of the view's middle, so that the view scrolls
    // there; let go over the point once the view rests.
    void Continue(CKXLevel& level)
    {
        ++m_held;
        switch (m_stage) {
        case EStage::FREE:
            return;
        case EStage::PRESSED:
            if (level.GetSelectedUnit().get() != m_unit.get()) {
                End(false);
                return;
            }
            MoveToward(level);
            m_stage = EStage::CARRYING;
            return;
        case EStage::CARRYING: {
            if (!m_unit->IsDragged()) {
                // Not lifted yet the frame after the first move, or put back by the level.
                if (m_lifted || m_held > 4) {
                    End(false);
                } else {
                    MoveToward(level);
                }
                return;
            }
            m_lifted = true;
            // A dialog has stopped the game under the hand: the villager is let go for it.
            if (level.IsPaused() || level.IsInputLocked()) {
                End(false);
                return;
            }
            const Ostrel::Geometry::CPoint camera{level.GetCameraX(), level.GetCameraY()};
            m_still = camera == m_holdCamera ? m_still + 1 : 0;
            m_scrolled = m_scrolled || !(camera == m_holdCamera);
            m_holdCamera = camera;
            const Ostrel::Geometry::CPoint target = level.MapToScreen(m_drop.x, m_drop.y);
            if (m_pointer == target && m_still >= 2) {
                PushPlayerMouse(SDL_MOUSEMOTION, target.x, target.y);
                PushPlayerMouse(SDL_MOUSEBUTTONUP, target.x, target.y);
                m_stage = EStage::RELEASED;
                m_rest = 0;
                return;
            }
            if (m_held > kHoldLimit) {
                End(false);
                return;
            }
            MoveToward(level);
            return;
        }
        case EStage::RELEASED:
            // The release has been read; what the drop opens (the market's question) shows a few
            // frames later and takes the map, so the hand rests until then.
            if (++m_rest < kRestFrames) {
                return;
            }
            m_scrolledCarries += m_scrolled ? 1 : 0;
            Finish(true);
            return;
        }
    }

private:
    enum class EStage { FREE, PRESSED, CARRYING, RELEASED };

    static constexpr int kPressMargin = 30;
    static constexpr int kRestFrames = 4;
    static constexpr int kClickSpacing = 10;
    static constexpr int kHoldLimit = 600;
    // As far as a quick hand carries the pointer in a frame.
    static constexpr int kPointerStep = 160;

    void JudgeFirstClick(const CKXLevel& level)
    {
        const Ostrel::Geometry::CPoint camera{level.GetCameraX(), level.GetCameraY()};
        if (m_miniMapClicks == 0 || !m_firstResult.empty() || camera == m_firstFrom) {
            return;
        }
        const auto distance = [&level](Ostrel::Geometry::CPoint from, Ostrel::Geometry::CPoint to) {
            return std::abs(from.x + level.GetScreenWidth() / 2 - to.x) +
                   std::abs(from.y + (level.GetScreenHeight() - CKXLevel::kBottomPanelHeight) / 2 - to.y);
        };
        m_firstResult = distance(camera, m_firstTo) < distance(m_firstFrom, m_firstTo) ? "toward" : "away from";
    }

    bool CameraMoved(const CKXLevel& level)
    {
        const Ostrel::Geometry::CPoint camera{level.GetCameraX(), level.GetCameraY()};
        const bool moving = !(camera == m_viewCamera);
        m_viewCamera = camera;
        return moving;
    }

    static bool InPlayArea(const CKXLevel& level, Ostrel::Geometry::CPoint at, int margin)
    {
        return at.x >= margin && at.x < level.GetScreenWidth() - margin && at.y >= CKXLevel::kTopBarHeight + margin &&
               at.y < level.GetScreenHeight() - CKXLevel::kBottomPanelHeight - margin;
    }

    void ClickMiniMap(CKXLevel& level, CKXGameDesktop& desktop, Ostrel::Geometry::CPoint point)
    {
        if (m_frame - m_miniMapAt < kClickSpacing) {
            return;
        }
        const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> panel = desktop.GetDownPanel();
        const auto* map = panel != nullptr ? dynamic_cast<const CMiniMapCtrl*>(panel->FindChildByID(kMiniMapId)) : nullptr;
        if (map == nullptr || !map->IsVisibleInTree()) {
            return;
        }
        JudgeFirstClick(level);
        const Ostrel::Controls::CRect rect = map->GetScreenRect();
        const int x = std::clamp(rect.left + point.x / CMiniMapCtrl::kScale, rect.left, rect.right - 1);
        const int y = std::clamp(rect.top + point.y / CMiniMapCtrl::kScale, rect.top, rect.bottom - 1);
        PushPlayerMouse(SDL_MOUSEMOTION, x, y);
        PushPlayerMouse(SDL_MOUSEBUTTONDOWN, x, y);
        PushPlayerMouse(SDL_MOUSEBUTTONUP, x, y);
        if (m_miniMapClicks++ == 0) {
            m_firstFrom = {level.GetCameraX(), level.GetCameraY()};
            m_firstTo = point;
            m_firstCamera = m_firstFrom;
        }
        m_miniMapAt = m_frame;
    }

    // The drop point while it lies in the middle of the view, where the view does not scroll
    // under a held pointer, or once the view can scroll no further; else the play area's edge in
    // its direction. The pointer goes a hand's step toward it.
    void MoveToward(const CKXLevel& level)
    {
        const Ostrel::Geometry::CPoint target = level.MapToScreen(m_drop.x, m_drop.y);
        const int32_t width = level.GetScreenWidth();
        const int32_t top = CKXLevel::kTopBarHeight;
        const int32_t bottom = level.GetScreenHeight() - CKXLevel::kBottomPanelHeight;
        // The still middle of the view, a little inside its bounds.
        const int32_t stillLeft = width * 2 / 5 + 8;
        const int32_t stillRight = width - width * 2 / 5 - 8;
        const int32_t stillTop = top + (bottom - top) * 2 / 5 + 8;
        const int32_t stillBottom = bottom - (bottom - top) * 2 / 5 - 8;
        const Ostrel::Geometry::CPoint edge{target.x < stillLeft ? 4 : target.x > stillRight ? width - 5 : target.x,
                                            target.y < stillTop ? top + 4 : target.y > stillBottom ? bottom - 5 : target.y};
        // Held at the edge and the view still: the map's border is in view.
        const bool stopped = m_pointer == edge && m_still >= 2 && InPlayArea(level, target, 4);
        const Ostrel::Geometry::CPoint aim = stopped ? target : edge;
        const auto step = [](int32_t from, int32_t to) {
            return from + std::clamp(to - from, -kPointerStep, kPointerStep);
        };
        m_pointer = {step(m_pointer.x, aim.x), step(m_pointer.y, aim.y)};
        PushPlayerMouse(SDL_MOUSEMOTION, m_pointer.x, m_pointer.y);
    }

    // The button let go where the pointer is: the villager lands wherever the level puts it.
    void End(bool dropped)
    {
        PushPlayerMouse(SDL_MOUSEBUTTONUP, m_pointer.x, m_pointer.y);
        Finish(dropped);
    }

    void Finish(bool dropped)
    {
        const Done done = std::move(m_done);
        m_done = nullptr;
        m_unit = nullptr;
        m_stage = EStage::FREE;
        if (done) {
            done(dropped);
        }
    }

    EStage m_stage = EStage::FREE;
    Ostrel::ref_ptr<CKXUnit> m_unit;
    Ostrel::Geometry::CPoint m_drop{};
    Done m_done;
    Ostrel::Geometry::CPoint m_pointer{};
    Ostrel::Geometry::CPoint m_holdCamera{};
    int m_held = 0;
    int m_still = 0;
    int m_rest = 0;
    bool m_lifted = false;
    bool m_scrolled = false;
    int m_scrolledCarries = 0;
    int m_frame = 0;
    int m_miniMapAt = -100;
    int m_miniMapClicks = 0;
    Ostrel::Geometry::CPoint m_viewCamera{};
    Ostrel::Geometry::CPoint m_firstFrom{};
    Ostrel::Geometry::CPoint m_firstTo{};
    Ostrel::Geometry::CPoint m_firstCamera{};
    int m_firstStill = 0;
    std::string m_firstResult;
};

} // namespace ScreenTest
