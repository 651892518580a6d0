// The program's own new game on the demo data set with the debug keys on, played with SDL events
// on a clock of 100 ms a frame: once the second house stands the script blows the palace up. The
// explosion locks the input (a click on a villager selects nothing), is saved half-way by Ctrl+S
// and comes back by Ctrl+L from its time, then unlocks. The repair is bought from its buy button
// and popup and built by two dragged villagers while its ruins go from the last down; built, it
// takes no hover. A stained-glass piece turns up near its places and the mouse over it collects
// it; M with = completes the window, after which no piece comes. The church, pier and bridges are
// bought and built, a villager dropped on the bridge raises its event only while it is being built,
// and a last save and reload keeps the explosion finished and the window's count, without pieces.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "engine/controls/Button.h"
#include "engine/foundation/Clock.h"
#include "game/app/GamePart.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/buildings/KXPalace.h"
#include "game/world/buildings/KXSiteBuildings.h"
#include "game/world/buildings/VitrazhOnMap.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXData.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/level/SoundID.h"
#include "game/world/level/TrafficShow.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/objects/UserData.h"
#include "game/world/shop/InterierHost.h"
#include "game/world/shop/KXInterier.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CKXBuilding;
using OstrelTest::PushKey;

uint64_t& ProbeMilliseconds()
{
    static uint64_t milliseconds = 2'000'000;
    return milliseconds;
}

uint64_t ReadProbeMilliseconds()
{
    return ProbeMilliseconds();
}

void PushMouse(uint32_t type, int x, int y)
{
    SDL_Event event = OstrelTest::MakeMouseEvent(type, x, y);
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    event.motion.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    SDL_PushEvent(&event);
}

bool IsShown(const Ostrel::Controls::CBaseControl* control)
{
    return control != nullptr && control->GetRefCount() > 0 && control->IsVisibleInTree();
}

CKXBuilding* Building(CKXLevel& level, int32_t id)
{
    return dynamic_cast<CKXBuilding*>(level.FindObjectByID(id));
}

KXInterier::CInterVitrazh* Window()
{
    KXInterier::IInterierHost* host = KXInterier::IInterierHost::GetCurrent();
    return host != nullptr ? dynamic_cast<KXInterier::CInterVitrazh*>(host->GetItem(EInterierItemID::VITRAZH))
                           : nullptr;
}

class CPalaceProbe final : public ScreenTest::CFrameProbe {
public:
    CPalaceProbe() { SetClock(m_clock); }

    void MainLoop() override
    {
        while (!IsQuitRequested() && !ProcessMessages(!IsRunInBackground())) {
            ProbeMilliseconds() += 100;
            Tick();
        }
    }

protected:
    double TimeOut() const override { return 1300.0; }

private:
    // No phase is named like a level object: inside the probe it would hide the object's id.
    enum EPhase { STORY, EXPLOSION, SAVED, RELOADED, REPAIR_BUY, REPAIR_BUILD, PIECE, COMPLETE, SITES, BRIDGE_DROPS, LAST };

    static Ostrel::Geometry::CPoint Centre(CKXLevel& level, const KXObjects::IGameObject& object)
    {
        const KXObjects::SObjectRect bounds = object.GetBounds();
        return level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }

    bool Clicked(Ostrel::Controls::CBaseControl* control)
    {
        auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control);
        if (!IsShown(button) || m_frame - m_lastClick < 10) {
            return false;
        }
        m_lastClick = m_frame;
        // A player's click: over the button, pressed and released.
        const Ostrel::Controls::CRect rect = button->GetScreenRect();
        const int x = rect.left + rect.Width() / 2;
        const int y = rect.top + rect.Height() / 2;
        PushMouse(SDL_MOUSEMOTION, x, y);
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        return true;
    }

    // The buy button over the site, then the popup's buy: true once the site is begun.
    bool Buy(CKXLevel& level, CKXBuilding& site)
    {
        if (site.IsConstructionBegun()) {
            return m_frame - m_lastClick > 5;
        }
        KXMenu::CTerraShopPopupDlg* popup = level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
        if (popup != nullptr && IsShown(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY))) {
            Clicked(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY));
            return false;
        }
        if (site.GetBuyPanel().panel != nullptr) {
            Clicked(site.GetBuyPanel().panel->FindChildByID(KXObjects::CGamePlaceObject::kBuyButtonId));
        }
        return false;
    }

    // Over the villager, pressed, carried onto the object, dropped: true once over.
    bool Drag(CKXLevel& level, int32_t unitId, const KXObjects::IGameObject& onto, int at)
    {
        auto* unit = dynamic_cast<CKXUnit*>(level.FindObjectByID(unitId));
        if (unit == nullptr) {
            return true;
        }
        const Ostrel::Geometry::CPoint target = Centre(level, onto);
        switch (at) {
        case 0:
            m_from = Centre(level, *unit);
            PushMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            break;
        case 3:
            PushMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
            break;
        case 7:
            PushMouse(SDL_MOUSEMOTION, target.x, target.y);
            break;
        case 10:
            PushMouse(SDL_MOUSEMOTION, target.x + 1, target.y);
            break;
        case 13:
            PushMouse(SDL_MOUSEBUTTONUP, target.x + 1, target.y);
            break;
        default:
            break;
        }
        return at >= 20;
    }

    static int32_t PatternOf(CKXLevel& level, int32_t id)
    {
        auto* unit = dynamic_cast<CKXUnit*>(level.FindObjectByID(id));
        const KXPatterns::CBasePattern* pattern =
            unit != nullptr ? dynamic_cast<const KXPatterns::CBasePattern*>(unit->GetCommand()) : nullptr;
        if (pattern == nullptr && unit != nullptr) {
            pattern = unit->GetRequestedPattern();
        }
        return pattern != nullptr ? pattern->GetPatternId() : 0;
    }

    void Keys(std::initializer_list<SDL_Scancode> held, SDL_Scancode key, int at)
    {
        if (at == 0) {
            for (const SDL_Scancode down : held) {
                PushKey(SDL_KEYDOWN, down);
            }
            PushKey(SDL_KEYDOWN, key);
        } else if (at == 2) {
            PushKey(SDL_KEYUP, key);
            for (const SDL_Scancode up : held) {
                PushKey(SDL_KEYUP, up);
            }
        }
    }

    // The arrow keys held, as a player scrolls, until the map point lies well inside the view;
    // true once it does (the keys released).
    bool OnScreen(CKXLevel& level, int32_t x, int32_t y)
    {
        const Ostrel::Geometry::CPoint at = level.MapToScreen(x, y);
        // A wide window, so that the scrolling's speed cannot carry the point across it.
        const SDL_Scancode wanted[2] = {at.x < 150 ? SDL_SCANCODE_LEFT : at.x > 874 ? SDL_SCANCODE_RIGHT : SDL_SCANCODE_UNKNOWN,
                                        at.y < 160 ? SDL_SCANCODE_UP : at.y > 560 ? SDL_SCANCODE_DOWN : SDL_SCANCODE_UNKNOWN};
        for (int axis = 0; axis < 2; ++axis) {
            if (m_held[axis] != wanted[axis]) {
                if (m_held[axis] != SDL_SCANCODE_UNKNOWN) {
                    PushKey(SDL_KEYUP, m_held[axis]);
                }
                if (wanted[axis] != SDL_SCANCODE_UNKNOWN) {
                    PushKey(SDL_KEYDOWN, wanted[axis]);
                }
                m_held[axis] = wanted[axis];
            }
        }
        return wanted[0] == SDL_SCANCODE_UNKNOWN && wanted[1] == SDL_SCANCODE_UNKNOWN;
    }

    void Next(EPhase phase)
    {
        m_phase = phase;
        m_phaseFrame = m_frame;
    }

    void Step(CKXLevel& level) override
    {
        auto* explosion = dynamic_cast<KXObjects::CKXPalaceExplosion*>(level.FindObjectByID(PALACE_EXPLOSION));
        auto* repair = dynamic_cast<KXObjects::CKXPalaceRepair*>(level.FindObjectByID(PALACE_REPAIR));
        auto* manager = dynamic_cast<KXObjects::CVitrazhOnMapManager*>(level.FindObjectByID(VITRAZH_MANAGER));
        if (explosion == nullptr || repair == nullptr || manager == nullptr) {
            report << "no palace objects\n";
            Finish();
            return;
        }
        const int at = m_frame - m_phaseFrame;
        switch (m_phase) {
        case STORY:
            Story(level, *explosion, *repair);
            return;
        case EXPLOSION:
            Explode(level, *explosion, at);
            return;
        case SAVED:
            // Ctrl+L brings the save back: the first frame of the level that came back.
            if (at == 2) {
                level.SetUserDataValue(kMarkSlot, kMark);
                Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_L, 0);
            } else if (at == 4) {
                Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_L, 2);
            } else if (at > 4 && !Marked(level)) {
                const float time = explosion->GetExplosionTime();
                report << "reloaded from its time " << (time >= m_savedTime - 0.01f && time < m_savedTime + 0.25f)
                       << "\n";
                Next(RELOADED);
            }
            return;
        case RELOADED:
            if (explosion->IsActive() && !m_resumed) {
                m_resumed = true;
                report << "resumed locked " << level.IsInputLocked() << "\n";
            }
            if (m_resumed && !explosion->IsActive() && explosion->GetExplosionTime() < 0.0f) {
                report << "ended unlocked " << !level.IsInputLocked() << " repair shown " << repair->IsVisible()
                       << " ruins " << repair->GetShownOverlayCount() << "\n";
                Next(REPAIR_BUY);
            }
            return;
        case REPAIR_BUY:
            if (!OnScreen(level, 1850, 1400)) {
                m_lastClick = m_frame;
                return;
            }
            if (Buy(level, *repair)) {
                const KXObjects::IGameObject* pile = level.FindObjectByID(PALACE_REPAIR_MATER);
                report << "repair begun, pile shown " << (pile != nullptr && pile->IsVisible()) << "\n";
                Next(LAST);
            }
            return;
        case REPAIR_BUILD:
            Repair(level, *repair, at);
            return;
        case PIECE:
            Piece(level, *manager, at);
            return;
        case COMPLETE:
            Complete(level, *manager, at);
            return;
        case SITES:
            Sites(level);
            return;
        case BRIDGE_DROPS:
            Bridge(level, at);
            return;
        case LAST:
            Last(level, *explosion, *manager, at);
            return;
        }
    }

    bool Marked(CKXLevel& level)
    {
        const Ostrel::ref_ptr<KXObjects::CUserData> mark = level.GetUserData(kMarkSlot);
        return mark != nullptr && mark->GetInt() == kMark;
    }

    void Story(CKXLevel& level, KXObjects::CKXPalaceExplosion& explosion, KXObjects::CKXPalaceRepair& repair)
    {
        if (m_frame == 5) {
            const CKXBuilding* palace = Building(level, PALACE);
            report << "palace stands " << (palace != nullptr && palace->IsVisible()) << " repair hidden "
                   << !repair.IsVisible() << " explosion idle " << !explosion.IsActive() << "\n";
            // Enough for every purchase of the story, as the money and tech-point keys give it.
            level.AddMoney(5000, false);
            level.AddTechPoints(100.0f, false);
        }
        // The potato task done and the second house built, as their debug keys do it.
        if (const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager();
            tasks != nullptr && tasks->GetTaskCount() > 0 &&
            tasks->GetTask(0)->GetState() != KXTasks::CTaskBase::STATE_FINISHING) {
            const auto* build = dynamic_cast<const KXTasks::CKXBuildTask*>(tasks->GetTask(0).get());
            if (build == nullptr) {
                tasks->CompleteTask(0);
            }
        }
        if (CKXBuilding* house = Building(level, HOUSE_2); house != nullptr && house->IsVisible() &&
                                                          house->GetConstructionState() == 1) {
            house->CompleteConstruction();
        }
        if (CKXBuilding* house = Building(level, HOUSE_2);
            house != nullptr && !house->IsVisible() && IsShown(house->GetBuyPanel().panel.get())) {
            Buy(level, *house);
        }
        if (level.GetEventFlag(ELevelEvent::PALACE_EXPLOSION) != 0) {
            report << "the script blows the palace up\n";
            Next(EXPLOSION);
        }
    }

    void Explode(CKXLevel& level, KXObjects::CKXPalaceExplosion& explosion, int at)
    {
        if (at == 3) {
            report << "explosion plays " << explosion.IsActive() << " locked " << level.IsInputLocked() << "\n";
            // A click on a villager while it plays selects nothing.
            if (auto* unit = dynamic_cast<CKXUnit*>(level.FindObjectByID(kBuilders[0]))) {
                m_from = Centre(level, *unit);
                PushMouse(SDL_MOUSEMOTION, m_from.x, m_from.y);
            }
        } else if (at == 5) {
            PushMouse(SDL_MOUSEBUTTONDOWN, m_from.x, m_from.y);
        } else if (at == 6) {
            PushMouse(SDL_MOUSEBUTTONUP, m_from.x, m_from.y);
        } else if (at == 10) {
            report << "click selects nothing " << (level.GetSelectedUnit() == nullptr) << "\n";
        } else if (at > 10 && explosion.GetExplosionTime() >= 2.5f && m_saveAt < 0) {
            m_saveAt = at;
            m_savedTime = explosion.GetExplosionTime();
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 0);
        } else if (m_saveAt >= 0 && at == m_saveAt + 2) {
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 2);
            report << "saved mid-explosion\n";
            Next(SAVED);
        }
    }

    void Repair(CKXLevel& level, KXObjects::CKXPalaceRepair& repair, int at)
    {
        m_ruins.insert(repair.GetShownOverlayCount());
        if (repair.GetConstructionState() == CKXBuilding::STATE_BUILT) {
            if (m_builtFrame < 0) {
                m_builtFrame = m_frame;
            }
            if (m_frame - m_builtFrame == 5) {
                std::string counts;
                for (auto it = m_ruins.rbegin(); it != m_ruins.rend(); ++it) {
                    counts += std::to_string(*it);
                }
                report << "repair built by pattern " << m_given.count(EPatternID::PATTERN_BUILD_PALACE_REPAIR)
                       << " ruins seen " << counts << " hover " << repair.IsHoverAble() << "\n";
                Next(PIECE);
            }
            return;
        }
        if (at == 0) {
            // The two builders wait beside the site, both under the camera, and nothing else calls them.
            ScreenTest::HoldDecisionMaker(level);
            for (int index = 0; index < 2; ++index) {
                if (auto* unit = dynamic_cast<CKXUnit*>(level.FindObjectByID(kBuilders[index]))) {
                    unit->PlaceAt({1700.0f + 60.0f * static_cast<float>(index), 1450.0f});
                }
            }
            return;
        }
        // The two builders in turn, dragged onto the site again and again as a player keeps them at it.
        const int step = at - 1;
        const int32_t id = kBuilders[(step / 21) % 2];
        if (step % 21 == 15) {
            if (const int32_t pattern = PatternOf(level, id); pattern != 0) {
                m_given.insert(pattern);
            }
        }
        Drag(level, id, repair, step % 21);
    }

    void Piece(CKXLevel& level, KXObjects::CVitrazhOnMapManager& manager, int at)
    {
        const auto& pieces = manager.GetLyingPieces();
        if (pieces.empty()) {
            if (at > 400) {
                report << "no piece turned up\n";
                Next(COMPLETE);
            }
            return;
        }
        if (m_piece == nullptr) {
            m_piece = pieces.front();
            // The mouse waits on the top bar while the view scrolls, so that it passes over no piece.
            PushMouse(SDL_MOUSEMOTION, 512, 30);
        }
        const Ostrel::ref_ptr<KXObjects::CVitrazhPiece> piece = m_piece;
        const Ostrel::Geometry::CVector2 where = piece->GetPosition();
        if (m_pieceFrame < 0) {
            m_pieceFrame = m_frame;
            report << "a piece turned up near its places " << (std::abs(where.x - 1700.0f) < 500.0f) << "\n";
            return;
        }
        if (!OnScreen(level, static_cast<int32_t>(where.x), static_cast<int32_t>(where.y))) {
            m_pieceFrame = m_frame;
            return;
        }
        const int waited = m_frame - m_pieceFrame;
        const Ostrel::Geometry::CPoint point = level.MapToScreen(static_cast<int32_t>(where.x),
                                                                 static_cast<int32_t>(where.y));
        if (waited == 40) {
            PushMouse(SDL_MOUSEMOTION, point.x, point.y);
        } else if (waited == 41) {
            PushMouse(SDL_MOUSEMOTION, point.x + 2, point.y + 1);
        } else if (waited == 44) {
            CKXShowTrafficBase* signs = level.GetSignList(CKXLevel::SIGNS_SMALL);
            const std::string sign = signs != nullptr && !signs->GetItems().empty()
                                         ? signs->GetItems().back().text.c_str()
                                         : "none";
            report << "collected " << piece->IsPendingRemoval() << " sign " << sign << " flying "
                   << (level.GetFlyerCount() > 0) << " jingle "
                   << level.GetData()->IsSoundPlaying(KXData::JING_HIDDEN_OBJECT_FINDED) << "\n";
            Next(COMPLETE);
        }
    }

    void Complete(CKXLevel& level, KXObjects::CVitrazhOnMapManager& manager, int at)
    {
        // M with = five times: the window's last five pieces.
        if (at < 50) {
            Keys({SDL_SCANCODE_M}, SDL_SCANCODE_EQUALS, at % 10);
            return;
        }
        if (at == 52) {
            const KXInterier::CInterVitrazh* window = Window();
            report << "complete " << static_cast<int>(level.GetEventFlag(ELevelEvent::VITRAZH_COMPLETE)) << " window "
                   << (window != nullptr ? window->GetShownPieceCount() : -1) << "\n";
            m_lying = manager.GetLyingPieceCount();
        }
        if (at > 52 && manager.GetLyingPieceCount() > m_lying) {
            m_morePieces = true;
        }
        m_lying = manager.GetLyingPieceCount();
        if (at == 300) {
            report << "no piece after " << !m_morePieces << "\n";
            Next(SITES);
        }
    }

    // Each site bought from its buy button and popup with the camera over it, then built.
    void Sites(CKXLevel& level)
    {
        const size_t index = static_cast<size_t>(m_site);
        if (index == std::size(kSites)) {
            std::string states;
            for (const int32_t id : kSites) {
                const CKXBuilding* site = Building(level, id);
                states += site != nullptr && site->IsConstructionBegun() ? "1" : "0";
            }
            report << "sites bought " << states << "\n";
            Next(BRIDGE_DROPS);
            return;
        }
        CKXBuilding* site = Building(level, kSites[index]);
        if (site == nullptr) {
            ++m_site;
            return;
        }
        int32_t x = 0;
        int32_t y = 0;
        site->GetCenterXY(x, y);
        if (!OnScreen(level, x, y)) {
            m_lastClick = m_frame;
            return;
        }
        if (Buy(level, *site)) {
            ++m_site;
            Next(SITES);
        }
    }

    void Bridge(CKXLevel& level, int at)
    {
        CKXBuilding* bridge = Building(level, BRIDGE);
        auto* unit = dynamic_cast<CKXUnit*>(level.FindObjectByID(kBuilders[0]));
        if (bridge == nullptr || unit == nullptr) {
            Next(LAST);
            return;
        }
        if (!OnScreen(level, 2840, 1040)) {
            m_phaseFrame = m_frame;
            return;
        }
        if (at == 0 || at == 40) {
            // The villager stands beside the bridge, both under the camera.
            unit->PlaceAt({2760.0f, 1120.0f});
            level.SetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE, 0);
        } else if (at >= 2 && at < 23) {
            Drag(level, kBuilders[0], *bridge, at - 2);
        } else if (at == 25) {
            report << "drop on the bridge under construction raises "
                   << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE)) << "\n";
            for (const int32_t id : kSites) {
                if (CKXBuilding* site = Building(level, id)) {
                    site->CompleteConstruction();
                }
            }
        } else if (at >= 42 && at < 63) {
            Drag(level, kBuilders[0], *bridge, at - 42);
        } else if (at == 65) {
            std::string built;
            for (const int32_t id : kSites) {
                const CKXBuilding* site = Building(level, id);
                built += site != nullptr && site->GetConstructionState() == CKXBuilding::STATE_BUILT ? "1" : "0";
            }
            report << "built " << built << ", drop on the built bridge raises "
                   << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE)) << "\n";
            Next(LAST);
        }
    }

    void Last(CKXLevel& level, KXObjects::CKXPalaceExplosion& explosion, KXObjects::CVitrazhOnMapManager& manager,
              int at)
    {
        if (at == 2) {
            // The mouse may have passed over a piece by now: the save keeps whatever count it finds.
            const KXInterier::CInterVitrazh* window = Window();
            m_savedWindow = window != nullptr ? window->GetPieceCount() : -1;
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 0);
        } else if (at == 4) {
            const KXInterier::CInterVitrazh* window = Window();
            m_savedWindow = window != nullptr ? window->GetPieceCount() : -1;
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 2);
        } else if (at == 8) {
            level.SetUserDataValue(kMarkSlot, kMark);
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_L, 0);
        } else if (at == 10) {
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_L, 2);
        } else if (at > 10 && !Marked(level) && m_lastFrame < 0) {
            m_lastFrame = m_frame;
        } else if (m_lastFrame >= 0 && m_frame - m_lastFrame == 1) {
            const KXInterier::CInterVitrazh* window = Window();
            report << "after the last reload: explosion finished " << (explosion.GetExplosionTime() < 0.0f)
                   << " idle " << !explosion.IsActive() << " window as saved "
                   << (window != nullptr && window->GetPieceCount() == m_savedWindow && m_savedWindow >= 6)
                   << " pieces " << manager.GetLyingPieceCount() << "\n";
            Finish();
        }
    }

    static constexpr int32_t kBuilders[2] = {5001, 5002};
    static constexpr int32_t kSites[4] = {CHURCH, PIER, BRIDGE, CHEST_BRIDGE};
    static constexpr int32_t kMarkSlot = 11;
    static constexpr int32_t kMark = 7341;

    Ostrel::CSystemClock m_clock{&ReadProbeMilliseconds};
    EPhase m_phase = STORY;
    int m_phaseFrame = 0;
    int m_lastClick = -100;
    int m_saveAt = -1;
    float m_savedTime = 0.0f;
    bool m_resumed = false;
    int m_builtFrame = -1;
    int m_pieceFrame = -1;
    int m_savedWindow = -1;
    size_t m_lying = 0;
    bool m_morePieces = false;
    int m_site = 0;
    int m_lastFrame = -1;
    SDL_Scancode m_held[2] = {SDL_SCANCODE_UNKNOWN, SDL_SCANCODE_UNKNOWN};
    std::set<int32_t> m_ruins;
    std::set<int32_t> m_given;
    Ostrel::Geometry::CPoint m_from{};
    Ostrel::ref_ptr<KXObjects::CVitrazhPiece> m_piece;
};

TEST(PalaceStoryRunTest, ThePalaceExplodesLockedResumesFromASaveAndItsRepairIsBought)
{
    const OstrelTest::CScratchFolder folder;
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* pack : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / pack, folder / pack);
    }
    ScreenTest::SProbeRun run;
    run.code = ScreenTest::RunNewGameInChild<CPalaceProbe>(
        folder,
        [&](CPalaceProbe& application) {
            OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application.report.str()));
        },
        ScreenTest::ProgramScreensFromNewGame());
    run.log = ScreenTest::LogOf(folder);
    run.report = fs::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "palace stands 1 repair hidden 1 explosion idle 1\n"
                          "the script blows the palace up\n"
                          "explosion plays 1 locked 1\n"
                          "click selects nothing 1\n"
                          "saved mid-explosion\n"
                          "reloaded from its time 1\n"
                          "resumed locked 1\n"
                          "ended unlocked 1 repair shown 1 ruins 4\n"
                          "repair begun, pile shown 1\n"
                          "after the last reload: explosion finished 1 idle 1 window as saved 1 pieces 0\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
