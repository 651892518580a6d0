#pragma once

// A run test's player for the places on the map: buying a place through its buy button and the
// shop popup, dragging a villager onto a place and building a place with dragged villagers, each
// a step a frame with SDL events, its waits on what the level shows rather than on time.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/controls/Button.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/FailurePatterns.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/level/KXLevel.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/support/SdlMouseEvent.h"

namespace ScreenTest {

inline void PushPlayerMouse(uint32_t type, int x, int y)
{
    SDL_Event event = OstrelTest::MakeMouseEvent(type, x, y);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    event.motion.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

inline Ostrel::Geometry::CPoint CentreOfRect(const Ostrel::Controls::CRect& rect)
{
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The player's moves on the places, each a step a frame counted by `m_at`, which the owner moves
// on after each frame and sets back to -1 to start the next move; a move that cannot be made goes
// to `GiveUp`.
class CPlacePlayer {
public:
    virtual ~CPlacePlayer() = default;

    enum ESide { BELOW, LEFT, RIGHT };

protected:
    // What the player could not do; the owner notes it and ends its run.
    virtual void GiveUp(const std::string& what) = 0;

    // Kept amused: the villager panel raises the low-fun event, and the level's answer sends the
    // camera to the villager with the input locked, which swallows the drags.
    void KeepAmused() const
    {
        for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
            villager->SetNeed(EUnitNeed::FUN, 1.0f);
        }
    }

    static int32_t PatternOf(const CKXUnit& unit)
    {
        const KXPatterns::CBasePattern* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
        if (unit.GetRequestedPattern() != nullptr) {
            pattern = unit.GetRequestedPattern();
        }
        return pattern != nullptr ? pattern->GetPatternId() : 0;
    }

    // What the villager was given at the drop: its pattern id, or what it says.
    static std::string Answer(const CKXUnit& unit)
    {
        const auto* say = dynamic_cast<const KXPatterns::UnitSayWithFiasco*>(unit.GetRequestedPattern());
        if (say == nullptr) {
            say = dynamic_cast<const KXPatterns::UnitSayWithFiasco*>(unit.GetCommand());
        }
        if (say != nullptr) {
            return std::string("says \"") + say->GetText().c_str() + "\"";
        }
        return std::to_string(PatternOf(unit));
    }

    // The place's buy button on the map, then the popup's buy button, as a player clicks them;
    // true once the item is bought, or, for an item the shop never marks bought, once `bought`
    // says so. Each step waits for what the screen shows, however many frames the busy program
    // takes to show it.
    bool Buy(CKXLevel& level, KXObjects::CGamePlaceObject& place, int32_t item,
             const std::function<bool()>& bought = nullptr)
    {
        KXMenu::CTerraShopPopupDlg* popup =
            level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
        Ostrel::Controls::CBaseControl* button =
            place.GetBuyPanel().panel != nullptr
                ? place.GetBuyPanel().panel->GetChildByID(KXObjects::CGamePlaceObject::kBuyButtonId)
                : nullptr;
        if (m_at == 0) {
            if (!IsControlShown(button)) {
                m_at = -1;
                return false;
            }
            const Ostrel::Geometry::CPoint at = CentreOfRect(button->GetScreenRect());
            PushPlayerMouse(SDL_MOUSEMOTION, at.x, at.y);
            m_buyStep = 0;
            return false;
        }
        switch (m_buyStep) {
        case 0:
            // The popup opens while the mouse rests on the button.
            if (m_at >= 4 && IsControlShown(popup)) {
                m_click = CentreOfRect(popup->GetChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY)->GetScreenRect());
                PushPlayerMouse(SDL_MOUSEMOTION, m_click.x, m_click.y);
                m_buyStep = 1;
                m_buyAt = m_at;
            } else if (m_at > 600) {
                GiveUp("no buy popup for " + std::to_string(item));
            } else if (m_at % 20 == 0 && IsControlShown(button)) {
                // Aimed again: a camera still coming to rest has carried the button off the mouse.
                const Ostrel::Geometry::CPoint at = CentreOfRect(button->GetScreenRect());
                PushPlayerMouse(SDL_MOUSEMOTION, at.x, at.y);
            }
            return false;
        case 1:
            if (m_at >= m_buyAt + 2) {
                PushPlayerMouse(SDL_MOUSEBUTTONDOWN, m_click.x, m_click.y);
                m_buyStep = 2;
            }
            return false;
        case 2:
            PushPlayerMouse(SDL_MOUSEBUTTONUP, m_click.x, m_click.y);
            m_buyStep = 3;
            m_buyAt = m_at;
            return false;
        default:
            if (bought != nullptr ? bought() : level.GetShop()->GetItem(item)->bought) {
                // The player takes the mouse off the popup, which then closes, onto the top bar,
                // where no buy button of the map lies under it to open its own popup.
                if (m_buyStep == 3 || (m_at - m_buyAt) % 20 == 0) {
                    PushPlayerMouse(SDL_MOUSEMOTION, 840, 30);
                    m_buyStep = 4;
                }
                return m_at > m_buyAt + 5 && !IsControlShown(popup);
            }
            if (m_at > m_buyAt + 600) {
                GiveUp("never bought " + std::to_string(item));
            }
            return false;
        }
    }

    // One drag of the villager, brought beside the place, onto the place: over the villager,
    // pressed, carried over the place, dropped. True once it is over.
    bool Drag(CKXLevel& level, CKXUnit& unit, const KXObjects::IGameObject& place, ESide side = BELOW)
    {
        const KXObjects::SObjectRect bounds = place.GetBounds();
        const Ostrel::Geometry::CVector2 corner = LayoutCorner(place);
        const Ostrel::Geometry::CVector2 size = LayoutSize(place);
        const Ostrel::Geometry::CVector2 middle{corner.x + size.x / 2.0f, corner.y + size.y / 2.0f};
        const Ostrel::Geometry::CVector2 drop = FreeDropPoint(unit, corner, size);
        const Ostrel::Geometry::CPoint target =
            level.MapToScreen(static_cast<int32_t>(drop.x), static_cast<int32_t>(drop.y));
        // A purchase scrolls the map to the place: the drag starts once the camera has come to rest.
        const Ostrel::Geometry::CPoint camera{level.GetCameraX(), level.GetCameraY()};
        const bool moved = camera.x != m_camera.x || camera.y != m_camera.y;
        m_camera = camera;
        if (m_at <= 2 && moved) {
            m_at = -1;
            return false;
        }
        switch (m_at) {
        case 0:
            // Below the place, or beside it where the river runs below.
            if (side == LEFT) {
                unit.PlaceAt({static_cast<float>(bounds.left - 40), middle.y});
            } else if (side == RIGHT) {
                unit.PlaceAt({corner.x + size.x + 50.0f, middle.y});
            } else {
                unit.PlaceAt({static_cast<float>(bounds.left + bounds.right) / 2.0f, static_cast<float>(bounds.bottom + 30)});
            }
            break;
        case 2:
        case 5: {
            // Aimed again at the press: a villager still walking off from its last place has
            // moved on by then, the further the slower the frames come.
            const KXObjects::SObjectRect own = unit.GetBounds();
            m_from = level.MapToScreen((own.left + own.right) / 2, (own.top + own.bottom) / 2);
            PushPlayerMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            if (m_at == 5) {
                PushPlayerMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
            }
            break;
        }
        case 9:
            PushPlayerMouse(SDL_MOUSEMOTION, target.x, target.y);
            break;
        case 12:
            PushPlayerMouse(SDL_MOUSEMOTION, target.x + 1, target.y);
            break;
        case 15:
            PushPlayerMouse(SDL_MOUSEBUTTONUP, target.x + 1, target.y);
            break;
        default:
            break;
        }
        return m_at >= 17;
    }

    // One drag of the villager, put beside the market, onto the market's middle, above its trays'
    // buy buttons. The drop goes to the hovered object nearest the mouse: the other villagers, who
    // start beside the market, are kept aside. True once the villager is let go.
    bool DropOnMarket(CKXLevel& level, CKXUnit& unit)
    {
        static constexpr int32_t kDropX = 1700;
        static constexpr int32_t kDropY = 1030;
        for (size_t index = 0; index < m_villagers.size(); ++index) {
            if (m_villagers[index].get() != &unit) {
                m_villagers[index]->PlaceAt({1300.0f + 40.0f * static_cast<float>(index), 1420.0f});
            }
        }
        const Ostrel::Geometry::CPoint target = level.MapToScreen(kDropX, kDropY);
        switch (m_at) {
        case 0:
            unit.PlaceAt({static_cast<float>(kDropX) + 90.0f, static_cast<float>(kDropY)});
            break;
        case 2: {
            const KXObjects::SObjectRect own = unit.GetBounds();
            m_from = level.MapToScreen((own.left + own.right) / 2, (own.top + own.bottom) / 2);
            PushPlayerMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            break;
        }
        case 5:
            PushPlayerMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
            break;
        case 9:
            PushPlayerMouse(SDL_MOUSEMOTION, target.x, target.y);
            break;
        case 12:
            PushPlayerMouse(SDL_MOUSEMOTION, target.x + 1, target.y);
            break;
        case 15:
            PushPlayerMouse(SDL_MOUSEBUTTONUP, target.x + 1, target.y);
            break;
        default:
            break;
        }
        return m_at >= 17;
    }

    CKXUnit& Villager(int index) { return *m_villagers[static_cast<size_t>(index)]; }

    // The place's layout box, not its bounds, which also hold its buy button's panel; an object
    // without a layout box (a piece of litter) is taken by its bounds.
    static Ostrel::Geometry::CVector2 LayoutCorner(const KXObjects::IGameObject& place)
    {
        const Ostrel::Graphics::PlaceFile::CPlaceObject* layout = place.GetPlaceObject();
        const KXObjects::SObjectRect bounds = place.GetBounds();
        return layout != nullptr
                   ? layout->GetTopLeft()
                   : Ostrel::Geometry::CVector2{static_cast<float>(bounds.left), static_cast<float>(bounds.top)};
    }
    static Ostrel::Geometry::CVector2 LayoutSize(const KXObjects::IGameObject& place)
    {
        const Ostrel::Graphics::PlaceFile::CPlaceObject* layout = place.GetPlaceObject();
        const KXObjects::SObjectRect bounds = place.GetBounds();
        return layout != nullptr ? layout->GetSize()
                                 : Ostrel::Geometry::CVector2{static_cast<float>(bounds.right - bounds.left),
                                                              static_cast<float>(bounds.bottom - bounds.top)};
    }

    // Where a drop of the villager onto the place goes: a point of its layout box no other
    // villager covers.
    Ostrel::Geometry::CPoint DropPointOn(const CKXUnit& dragged, const KXObjects::IGameObject& place) const
    {
        const Ostrel::Geometry::CVector2 point = FreeDropPoint(dragged, LayoutCorner(place), LayoutSize(place));
        return {static_cast<int32_t>(point.x), static_cast<int32_t>(point.y)};
    }

    // A point of the place's layout box that no other villager covers, the middle first: a drop
    // over a villager standing before the place goes to that villager instead.
    Ostrel::Geometry::CVector2 FreeDropPoint(const CKXUnit& dragged, Ostrel::Geometry::CVector2 corner,
                                             Ostrel::Geometry::CVector2 size) const
    {
        static constexpr float kFractions[][2] = {{0.5f, 0.5f}, {0.5f, 0.2f}, {0.2f, 0.5f}, {0.8f, 0.5f},
                                                  {0.2f, 0.2f}, {0.8f, 0.2f}, {0.5f, 0.85f}};
        for (const auto& fraction : kFractions) {
            const Ostrel::Geometry::CVector2 point{corner.x + size.x * fraction[0], corner.y + size.y * fraction[1]};
            bool covered = false;
            for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
                if (villager.get() == &dragged) {
                    continue;
                }
                const KXObjects::SObjectRect own = villager->GetBounds();
                covered = covered || (point.x >= static_cast<float>(own.left) && point.x <= static_cast<float>(own.right) &&
                                      point.y >= static_cast<float>(own.top) && point.y <= static_cast<float>(own.bottom));
            }
            if (!covered) {
                return point;
            }
        }
        return {corner.x + size.x / 2.0f, corner.y + size.y / 2.0f};
    }

    // Dragged until a villager is given the build pattern and then kept at it until it stands; the
    // builder is brought to the given side of the place before each drag.
    bool Build(CKXLevel& level, KXObjects::CKXBuilding& building, ESide side = BELOW)
    {
        const bool built = building.GetConstructionState() == KXObjects::CKXBuilding::STATE_BUILT;
        // A drag under way is let go first: a press left held would keep the map in a drag, and no
        // buy button would open its popup.
        if (built && !m_dragging) {
            return true;
        }
        CKXUnit& builder = Villager(0);
        const bool idle = builder.GetCommand() == nullptr && builder.GetRequestedPattern() == nullptr;
        if (!m_dragging && !idle) {
            // At work: the next drag waits until the step is done.
            m_at = -1;
            return false;
        }
        m_dragging = true;
        if (Drag(level, builder, building, side)) {
            if (!built) {
                m_given.insert(PatternOf(builder));
            }
            m_dragging = false;
            m_at = -1;
        }
        return false;
    }

    int m_at = 0;
    bool m_dragging = false;
    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    std::set<int32_t> m_given;
    Ostrel::Geometry::CPoint m_from{};
    Ostrel::Geometry::CPoint m_click{};
    int m_buyStep = 0;
    int m_buyAt = 0;
    Ostrel::Geometry::CPoint m_camera{};
};

// The probe's phase and its step count; a derived probe plays its phases in `Play`.
class CPlaceRun : public CFrameProbe, public CPlacePlayer {
protected:
    double TimeOut() const override { return 420.0; }

    void GiveUp(const std::string& what) override
    {
        report << what << "\n";
        Finish();
    }

    // A wait of the phase that lasts 60 s goes into the report, and the run goes on.
    bool GaveUp(const char* what, int next)
    {
        if (++m_waited < 3000) {
            return false;
        }
        report << what << "\n";
        Next(next);
        return true;
    }

    // The phase's steps count from 0 at the next frame.
    void Next(int phase)
    {
        m_phase = phase;
        m_at = -1;
        m_waited = 0;
    }

    void Step(CKXLevel& level) override
    {
        KeepAmused();
        Play(level);
        ++m_at;
        if (m_done) {
            // The villagers go with the level: held past it, their balloons would outlive the
            // renderer that owns their fonts' textures.
            m_villagers.clear();
        }
    }

    virtual void Play(CKXLevel& level) = 0;

    int m_phase = 0;
    int m_waited = 0;
};

} // namespace ScreenTest
