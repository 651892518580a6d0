// The program's own new game on the demo data set with the debug keys on, played with SDL events
// on the scripted clock, one update step a frame and every generator seeded: once the second house stands the script blows the palace up. The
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
#include <vector>

#include "engine/controls/Button.h"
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
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/PlaceRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

namespace fs = std::filesystem;
using KXObjects::CKXBuilding;
using OstrelTest::PushKey;
using OstrelTest::PushMouse;
using ScreenTest::IsControlShown;

// Null covers both an id nobody holds and an object of another kind. Story and SITE_LOOK test for
// it; the later site phases dereference the result because SITE_LOOK has already found that id.
CKXBuilding* Building(CKXLevel& level, int32_t id)
{
    return dynamic_cast<CKXBuilding*>(level.FindObjectByID(id));
}

// Asked anew at each use and never stored. The result is null while no host is current or when the
// item is of another type, and the callers then put -1 in the report or count the check as failed.
KXInterier::CInterVitrazh* Window()
{
    KXInterier::IInterierHost* host = KXInterier::IInterierHost::GetCurrent();
    return host != nullptr ? dynamic_cast<KXInterier::CInterVitrazh*>(host->GetItem(EInterierItemID::VITRAZH))
                           : nullptr;
}

// A state machine over frames: Play does one frame's work for the current phase, and Next moves on
// when a condition is met. The handlers read m_at as the frame within the phase and m_frame as the
// frame within the run. What they see goes into the report, which the test compares as a whole, so
// a phase that gives up shows as a changed line.
class CPalaceProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CPlaceRun> {
protected:
    double TimeOut() const override { return 2400.0; }

private:
    // No phase is named like a level object: inside the probe it would hide the object's id.
    enum EPhase {
        // The order counts: Play keeps the pieces switched off in the phases that compare below
        // PIECE. A new phase that drags things over the map before the hunt therefore belongs
        // above PIECE.
        STORY,
        EXPLOSION,
        SAVED,
        RELOADED,
        REPAIR_LOOK,
        REPAIR_BUY,
        REPAIR_FIRST,
        REPAIR_SECOND,
        REPAIR_BUILT,
        PIECE,
        COMPLETE,
        SITE_LOOK,
        SITE_BUY,
        SITE_BUILD,
        BRIDGE_BUILT_DROP,
        LAST
    };

    // One row drives a whole round: the id finds the building, the item goes to Buy, and the side
    // tells Build where to drop the builders. The name is used only in the report, so changing it
    // changes the expected text.
    struct SSite {
        const char* name;
        int32_t id;
        int32_t item;
        ESide side;
    };
    // The pier stands on the pond's east shore and the bridges over the river: their builders come
    // from the dry side.
    static constexpr SSite kSites[] = {{"church", CHURCH, EShopItems::SHOP_CHURCH, BELOW},
                                       {"pier", PIER, EShopItems::SHOP_PIER, RIGHT},
                                       {"bridge", BRIDGE, EShopItems::SHOP_BRIDGE, LEFT},
                                       {"chest bridge", CHEST_BRIDGE, EShopItems::SHOP_CHEST_BRIDGE, LEFT}};

    // The middle of the object's map bounds, turned into a screen point. It holds for the camera
    // of the moment, so it has to be taken again once the camera or the object has moved.
    static Ostrel::Geometry::CPoint Centre(CKXLevel& level, const KXObjects::IGameObject& object)
    {
        const KXObjects::SObjectRect bounds = object.GetBounds();
        return level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    }

    bool Clicked(Ostrel::Controls::CBaseControl* control)
    {
        auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control);
        // Handlers call this on every frame while they wait, so clicks are kept ten frames apart:
        // after a click on frame 40 the next can go out on frame 50. One counter serves all the
        // buttons, which also spaces the popup's click from the one that opened it.
        if (!IsControlShown(button) || m_frame - m_lastClick < 10) {
            return false;
        }
        m_lastClick = m_frame;
        // A player's click: over the button, pressed and released.
        const Ostrel::Controls::CRect rect = button->GetScreenRect();
        const int x = rect.left + rect.Width() / 2;
        const int y = rect.top + rect.Height() / 2;
        // The motion goes first so that the press arrives with the pointer already over the
        // button.
        PushMouse(SDL_MOUSEMOTION, x, y);
        PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        PushMouse(SDL_MOUSEBUTTONUP, x, y);
        return true;
    }

    // The house's buy button, then the popup's buy, while the story runs on around it.
    void ClickBuy(CKXLevel& level, CKXBuilding& site)
    {
        // The popup is looked at first: while its buy button is shown, the click belongs there and
        // the house's own button is left alone. One purchase thus takes at least two calls on
        // different frames, and calling this again on each frame is harmless.
        KXMenu::CTerraShopPopupDlg* popup = level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
        if (popup != nullptr && IsControlShown(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY))) {
            Clicked(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY));
            return;
        }
        if (site.GetBuyPanel().panel != nullptr) {
            Clicked(site.GetBuyPanel().panel->FindChildByID(KXObjects::CGamePlaceObject::kBuyButtonId));
        }
    }

    void Keys(std::initializer_list<SDL_Scancode> held, SDL_Scancode key, int at)
    {
        // A chord spans three frames: everything goes down at 0 and up at 2, and other values do
        // nothing. The caller has to come back with 2, or the keys stay down. The held keys go
        // down first and up last, so the main key is never seen without them.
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

    // The camera held with the map point in the middle of the view: the mouse points the run takes
    // from map points stay where they were taken, whatever heads the camera elsewhere.
    void HoldCamera(int32_t x, int32_t y)
    {
        // This only notes the position, and Play applies it from its next call on, which is why
        // the phases wait a few frames before they click. For the repair, the point (1850, 1400)
        // gives the camera (1338, 1000).
        m_holding = true;
        m_cameraX = x - 512;
        m_cameraY = y - 400;
    }

    void Play(CKXLevel& level) override
    {
        // The three objects are looked up on each call instead of being kept, because Ctrl+L
        // replaces the level in the middle of the run. The handlers thus get those of the level
        // that is current now.
        auto* explosion = dynamic_cast<KXObjects::CKXPalaceExplosion*>(level.FindObjectByID(PALACE_EXPLOSION));
        auto* repair = dynamic_cast<KXObjects::CKXPalaceRepair*>(level.FindObjectByID(PALACE_REPAIR));
        auto* manager = dynamic_cast<KXObjects::CVitrazhOnMapManager*>(level.FindObjectByID(VITRAZH_MANAGER));
        if (explosion == nullptr || repair == nullptr || manager == nullptr) {
            report << "no palace objects\n";
            Finish();
            return;
        }
        if (m_holding) {
            // Set before the phase does its work, so the points a handler converts from map to
            // screen in this frame are those of the held camera.
            level.SetCamera(m_cameraX, m_cameraY);
        }
        // Cleared on each call rather than once, so a value that the script or a reload puts there
        // does not last beyond the next call.
        if (m_phase < PIECE) {
            // The hunt waits for its phase: pieces lying under the drags of the repair would be
            // collected by the mouse before the piece the run follows.
            level.SetEventFlag(ELevelEvent::ALLOW_VITRAZH_PIECES, 0);
        }
        switch (static_cast<EPhase>(m_phase)) {
        case STORY:
            Story(level, *explosion, *repair);
            return;
        case EXPLOSION:
            Explode(level, *explosion);
            return;
        case SAVED:
            // Ctrl+L brings the save back: the first frame of the level that came back.
            if (m_at == 2) {
                // The mark goes into the running level after the save was made, so the saved game
                // lacks it. The level that comes back is then recognised by the missing mark,
                // whatever number of frames the load takes.
                level.SetUserDataValue(kMarkSlot, kMark);
                Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_L, 0);
            } else if (m_at == 4) {
                Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_L, 2);
            } else if (m_at > 4 && !Marked(level)) {
                // The saved time was read when Ctrl+S was pushed, so the time that comes back may
                // be a few steps later. With 2.5 saved, 2.49 up to just under 2.75 passes, while
                // an explosion that began again from zero does not.
                const float time = explosion->GetExplosionTime();
                report << "reloaded from its time " << (time >= m_savedTime - 0.01f && time < m_savedTime + 0.25f)
                       << "\n";
                Next(RELOADED);
            }
            return;
        case RELOADED:
            // The latch puts the two checks in order: the explosion must first be seen playing in
            // the reloaded level, and only then does its end count. The report line is written
            // once.
            if (explosion->IsActive() && !m_resumed) {
                m_resumed = true;
                report << "resumed locked " << level.IsInputLocked() << "\n";
            }
            // A time below zero is how a finished explosion reads; Last relies on the same sign
            // after the second reload.
            if (m_resumed && !explosion->IsActive() && explosion->GetExplosionTime() < 0.0f) {
                report << "ended unlocked " << !level.IsInputLocked() << " repair shown " << repair->IsVisible()
                       << " ruins " << repair->GetShownOverlayCount() << "\n";
                Next(REPAIR_LOOK);
            } else if (GaveUp("the explosion never ended", LAST)) {
                return;
            }
            return;
        case REPAIR_LOOK:
            if (m_at == 0) {
                // The villagers of the level that came back.
                m_villagers = ScreenTest::CollectVillagers(level);
                if (m_villagers.size() < 2) {
                    report << "too few villagers\n";
                    Finish();
                    return;
                }
                ScreenTest::HoldDecisionMaker(level);
                HoldCamera(1850, 1400);
            } else if (m_at == 3) {
                // The wait gives the camera held at frame 0 time to be applied before Buy looks
                // for things to click.
                Next(REPAIR_BUY);
            }
            return;
        case REPAIR_BUY:
            // Called on each frame until it answers true. The lambda is the test for a purchase
            // that went through: construction has begun, not merely that a button was clicked.
            if (Buy(level, *repair, EShopItems::SHOP_PALACE_REPAIR,
                                 [repair] { return repair->IsConstructionBegun(); })) {
                const KXObjects::IGameObject* pile = level.FindObjectByID(PALACE_REPAIR_MATER);
                report << "repair begun, pile shown " << (pile != nullptr && pile->IsVisible()) << "\n";
                // Work for the two of them, and ruins that go one by one.
                repair->SetBuildVolume(6);
                Next(REPAIR_FIRST);
            }
            return;
        case REPAIR_FIRST:
            if (Drag(level, Villager(0), *repair)) {
                report << "first builder: " << Answer(Villager(0)) << "\n";
                Next(REPAIR_SECOND);
            }
            return;
        case REPAIR_SECOND:
            if (Drag(level, Villager(1), *repair, LEFT)) {
                report << "second builder: " << Answer(Villager(1)) << "\n";
                Next(REPAIR_BUILT);
            }
            return;
        case REPAIR_BUILT:
            RepairBuilt(level, *repair);
            return;
        case PIECE:
            Piece(level, *manager);
            return;
        case COMPLETE:
            Complete(level, *manager);
            return;
        case SITE_LOOK:
            // The null check here covers the phases that follow for the same site. A missing
            // building ends the round of sites and goes straight to the last save and reload.
            if (CKXBuilding* building = Building(level, kSites[m_site].id); building == nullptr) {
                report << kSites[m_site].name << " missing\n";
                Next(LAST);
            } else if (m_at == 0) {
                int32_t x = 0;
                int32_t y = 0;
                building->GetCenterXY(x, y);
                HoldCamera(x, y);
            } else if (m_at == 3) {
                Next(SITE_BUY);
            }
            return;
        case SITE_BUY: {
            const SSite& site = kSites[m_site];
            CKXBuilding* building = Building(level, site.id);
            if (Buy(level, *building, site.item, [building] { return building->IsConstructionBegun(); })) {
                building->SetBuildVolume(2);
                // Both are left over from earlier work: m_given must hold only this site's
                // patterns, and a bridge event raised before the building began would be taken for
                // one raised by the drop.
                m_given.clear();
                level.SetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE, 0);
                Next(SITE_BUILD);
            }
            return;
        }
        case SITE_BUILD: {
            const SSite& site = kSites[m_site];
            CKXBuilding& building = *Building(level, site.id);
            // Read once, on the first frame that finds a pattern in m_given; -1 means not read
            // yet. Drops that follow cannot change the value that the report prints.
            if (site.id == BRIDGE && !m_given.empty() && m_bridgeDrop < 0) {
                // The first drop on the bridge, while it is being built.
                m_bridgeDrop = static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE));
            }
            if (GaveUp((std::string(site.name) + " never built").c_str(), LAST)) {
                return;
            }
            // Negative while the site is being built, then the frame at which Build was done. If
            // that is frame 120, the villagers are freed at once, frames 121 and 122 only wait,
            // and the report line is written at 123.
            if (m_builtAt < 0) {
                if (Build(level, building, site.side)) {
                    m_builtAt = m_at;
                    for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
                        villager->CancelCommand();
                    }
                }
                return;
            }
            // The hover follows the state at the site's next update.
            if (m_at < m_builtAt + 3) {
                return;
            }
            // Reset for the next site, which passes through this same phase. A stale frame number
            // would make it skip its building.
            m_builtAt = -1;
            if (m_given.empty()) {
                // Without a volume of its own the site stands as soon as it is begun.
                report << site.name << " stands once bought";
            } else {
                // The patterns are joined with spaces, so 26 and 31 would read "26 31". The
                // expected report has a single number for each site, so a second pattern makes the
                // test fail.
                std::string given;
                for (const int32_t pattern : m_given) {
                    given += (given.empty() ? "" : " ") + std::to_string(pattern);
                }
                report << site.name << " built by pattern " << given;
            }
            if (site.id == BRIDGE) {
                report << ", a drop while it was built raised " << m_bridgeDrop;
            }
            if (site.id == BRIDGE || site.id == PIER) {
                report << ", hover " << building.IsHoverAble();
            }
            report << "\n";
            if (site.id == BRIDGE) {
                // The drop during the building left this flag at 1. Without the reset, the check
                // on the built bridge would read that old value and report a raise that never
                // happened.
                level.SetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE, 0);
                Next(BRIDGE_BUILT_DROP);
                return;
            }
            NextSite();
            return;
        }
        case BRIDGE_BUILT_DROP:
            if (Drag(level, Villager(0), *Building(level, BRIDGE), LEFT)) {
                report << "a drop on the built bridge raises "
                       << static_cast<int>(level.GetEventFlag(ELevelEvent::ON_UNIT_DROP_BRIDGE)) << "\n";
                Villager(0).CancelCommand();
                NextSite();
            }
            return;
        case LAST:
            Last(level, *explosion, *manager);
            return;
        }
    }

    void NextSite()
    {
        // With four sites the index runs from 0 to 3, and reaching 4 leads to LAST. The bridge
        // gets here only after its extra drop, the other sites straight from SITE_BUILD.
        ++m_site;
        Next(m_site < static_cast<int>(std::size(kSites)) ? SITE_LOOK : LAST);
    }

    bool Marked(CKXLevel& level)
    {
        // A level with nothing in the slot counts as unmarked, as does one with another value.
        // That is the state of a reloaded game as long as the mark is set only after the save.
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
            level.AddMoney(20000, false);
            level.AddTechPoints(200.0f, false);
        }
        // The potato task done and the second house built, as their debug keys do it.
        if (const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager();
            tasks != nullptr && tasks->GetTaskCount() > 0 &&
            tasks->GetTask(0)->GetState() != KXTasks::CTaskBase::STATE_FINISHING) {
            // Only the first task is looked at, and one that is already finishing is left alone so
            // that it is not completed twice. A build task is not forced either: it has to end
            // through the house that is bought and completed below.
            const auto* build = dynamic_cast<const KXTasks::CKXBuildTask*>(tasks->GetTask(0).get());
            if (build == nullptr) {
                tasks->CompleteTask(0);
            }
        }
        // The house passes through the two branches in turn: while hidden it is bought through its
        // panel, and once visible, in construction state 1, it is completed. Story runs on each
        // frame, so neither branch has to wait for the other.
        if (CKXBuilding* house = Building(level, HOUSE_2); house != nullptr && house->IsVisible() &&
                                                          house->GetConstructionState() == 1) {
            house->CompleteConstruction();
        }
        if (CKXBuilding* house = Building(level, HOUSE_2);
            house != nullptr && !house->IsVisible() && IsControlShown(house->GetBuyPanel().panel.get())) {
            ClickBuy(level, *house);
        }
        // This is the level's event flag, not the object with the same name that Play looks up.
        if (level.GetEventFlag(ELevelEvent::PALACE_EXPLOSION) != 0) {
            report << "the script blows the palace up\n";
            Next(EXPLOSION);
        }
    }

    void Explode(CKXLevel& level, KXObjects::CKXPalaceExplosion& explosion)
    {
        // The click is spread over frames: the pointer moves at 3, the button goes down at 5 and
        // up at 6, and the selection is read at 10, which leaves a wrongly accepted click time to
        // show.
        const int at = m_at;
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
            // Noting the frame keeps the save from being asked for twice and times the release:
            // pressed at frame 150, the keys come up at 152 and the phase ends. The save starts
            // only after the click check, as both need the explosion still playing.
            m_saveAt = at;
            m_savedTime = explosion.GetExplosionTime();
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 0);
        } else if (m_saveAt >= 0 && at == m_saveAt + 2) {
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 2);
            report << "saved mid-explosion\n";
            Next(SAVED);
        }
    }

    void RepairBuilt(CKXLevel& level, KXObjects::CKXPalaceRepair& repair)
    {
        // Only changes are noted, so the list reads like 4, 3, 2, 1, 0 however long each count
        // lasted. It is taken before Build is asked, so the count on the finishing frame is in it
        // and the list is never empty below.
        const int32_t ruins = repair.GetShownOverlayCount();
        if (m_ruins.empty() || m_ruins.back() != ruins) {
            m_ruins.push_back(ruins);
        }
        if (GaveUp(("repair never built: progress " + std::to_string(repair.GetProgress())).c_str(), PIECE)) {
            return;
        }
        if (!Build(level, repair)) {
            return;
        }
        // From the last down: the count only falls, from the four left by the explosion to none.
        bool falling = true;
        // Each entry must be smaller than the one before, so 4, 3, 4 fails. A list with one entry
        // passes the loop, but the first and last counts in the report then show that nothing
        // fell.
        for (size_t index = 1; index < m_ruins.size(); ++index) {
            falling = falling && m_ruins[index] < m_ruins[index - 1];
        }
        report << "repair built: ruins fell " << falling << " from " << m_ruins.front() << " to " << m_ruins.back()
               << ", hover " << repair.IsHoverAble() << "\n";
        for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
            villager->CancelCommand();
        }
        Next(PIECE);
    }

    // Near one of the places' boxes: where a piece is put is moved to the nearest free point.
    static bool NearPlaces(Ostrel::Geometry::CVector2 where)
    {
        // A point must lie within both distances of the same box, and the limits themselves are
        // outside. (2000, 1600) is 150 and 90 away from the first box and passes; (2100, 1510) is
        // exactly 250 away and does not.
        static constexpr float kBoxes[][2] = {{1850.0f, 1510.0f}, {1500.0f, 1300.0f}, {1650.0f, 1000.0f}};
        for (const auto& box : kBoxes) {
            if (std::abs(where.x - box[0]) < 250.0f && std::abs(where.y - box[1]) < 150.0f) {
                return true;
            }
        }
        return false;
    }

    void Piece(CKXLevel& level, KXObjects::CVitrazhOnMapManager& manager)
    {
        if (m_at == 0) {
            // Taken before the pieces are allowed, so a piece cannot be counted already. The mouse
            // is then parked, or it might collect a piece from wherever the last drag left it.
            m_windowBefore = Window() != nullptr ? Window()->GetPieceCount() : -1;
            level.SetEventFlag(ELevelEvent::ALLOW_VITRAZH_PIECES, 1);
            PushMouse(SDL_MOUSEMOTION, 840, 30);
        }
        if (m_piece == nullptr) {
            const auto& pieces = manager.GetLyingPieces();
            if (!pieces.empty()) {
                // The reference keeps the piece alive after the manager lets go of it, so its
                // pending removal can still be read when it has been collected.
                m_piece = pieces.front();
                const Ostrel::Geometry::CVector2 where = m_piece->GetPosition();
                report << "a piece turned up near its places " << NearPlaces(where) << " with the window at "
                       << m_windowBefore << "\n";
                HoldCamera(static_cast<int32_t>(where.x), static_cast<int32_t>(where.y));
                m_pieceAt = m_at;
            } else {
                GaveUp("no piece turned up", COMPLETE);
            }
            return;
        }
        const Ostrel::Geometry::CVector2 where = m_piece->GetPosition();
        const Ostrel::Geometry::CPoint point =
            level.MapToScreen(static_cast<int32_t>(where.x), static_cast<int32_t>(where.y));
        // The frames count from the one where the piece was found. Found at 40, it gets the mouse
        // at 43, a slightly shifted second motion at 44, is checked for collection from 45, and is
        // given up after 240.
        if (m_at == m_pieceAt + 3) {
            PushMouse(SDL_MOUSEMOTION, point.x, point.y);
        } else if (m_at == m_pieceAt + 4) {
            PushMouse(SDL_MOUSEMOTION, point.x + 2, point.y + 1);
        } else if (m_at > m_pieceAt + 4 && m_piece->IsPendingRemoval()) {
            CKXShowTrafficBase* signs = level.GetSignList(CKXLevel::SIGNS_SMALL);
            const std::string sign =
                signs != nullptr && !signs->GetItems().empty() ? signs->GetItems().back().text.c_str() : "none";
            report << "collected: sign " << sign << " flying " << (level.GetFlyerCount() > 0) << " jingle "
                   << level.GetData()->IsSoundPlaying(KXData::JING_HIDDEN_OBJECT_FINDED) << "\n";
            PushMouse(SDL_MOUSEMOTION, 840, 30);
            m_holding = false;
            Next(COMPLETE);
        } else if (m_at > m_pieceAt + 200) {
            report << "the piece under the mouse was never collected\n";
            m_holding = false;
            Next(COMPLETE);
        }
    }

    void Complete(CKXLevel& level, KXObjects::CVitrazhOnMapManager& manager)
    {
        // M with = five times: the window's last five pieces.
        if (m_at < 50) {
            // The remainder turns the frame count into five chords: pressed at 0, 10, 20, 30 and
            // 40, released two frames later each time. The window stood at 6, the hunt added one
            // and these add five, which gives the 12 in the expected report.
            Keys({SDL_SCANCODE_M}, SDL_SCANCODE_EQUALS, m_at % 10);
            return;
        }
        if (m_at == 52) {
            const KXInterier::CInterVitrazh* window = Window();
            report << "complete " << static_cast<int>(level.GetEventFlag(ELevelEvent::VITRAZH_COMPLETE)) << " window "
                   << (window != nullptr ? window->GetShownPieceCount() : -1) << "\n";
            m_lying = manager.GetLyingPieceCount();
        }
        // Compared with the frame before, not with the count at the start. If a lying piece goes
        // and a new one comes, the count runs 1, 0, 1, and only the step from 0 to 1 gives the new
        // piece away.
        if (m_at > 52 && manager.GetLyingPieceCount() > m_lying) {
            m_morePieces = true;
        }
        m_lying = manager.GetLyingPieceCount();
        // Twice the longest wait between two pieces.
        if (m_at == 300) {
            report << "no piece after " << !m_morePieces << "\n";
            Next(SITE_LOOK);
        }
    }

    void Last(CKXLevel& level, KXObjects::CKXPalaceExplosion& explosion, KXObjects::CVitrazhOnMapManager& manager)
    {
        const int at = m_at;
        if (at == 0) {
            m_holding = false;
            // Held past the level, the villagers would outlive it.
            m_villagers.clear();
        } else if (at == 2) {
            const KXInterier::CInterVitrazh* window = Window();
            m_savedWindow = window != nullptr ? window->GetPieceCount() : -1;
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 0);
        } else if (at == 4) {
            const KXInterier::CInterVitrazh* window = Window();
            m_savedWindow = window != nullptr ? window->GetPieceCount() : -1;
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_S, 2);
        } else if (at == 8) {
            // Set four frames after the save's keys were released. A mark that got into the save
            // would come back with it, and the wait for an unmarked level would never end.
            level.SetUserDataValue(kMarkSlot, kMark);
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_L, 0);
        } else if (at == 10) {
            Keys({SDL_SCANCODE_LCTRL}, SDL_SCANCODE_L, 2);
        } else if (at > 10 && !Marked(level) && m_lastFrame < 0) {
            // The first frame of the reloaded level is only noted and the report follows on the
            // next one. The explosion and the manager passed in are by then those of the reloaded
            // level.
            m_lastFrame = m_frame;
        } else if (m_lastFrame >= 0 && m_frame - m_lastFrame == 1) {
            const KXInterier::CInterVitrazh* window = Window();
            // Equality alone would also hold for a window that was empty both before and after, so
            // the saved count must be at least the 6 it had before the hunt.
            report << "after the last reload: explosion finished " << (explosion.GetExplosionTime() < 0.0f)
                   << " idle " << !explosion.IsActive() << " window as saved "
                   << (window != nullptr && window->GetPieceCount() == m_savedWindow && m_savedWindow >= 6)
                   << " pieces " << manager.GetLyingPieceCount() << "\n";
            Finish();
        }
    }

    static constexpr int32_t kBuilders[2] = {5001, 5002};
    static constexpr int32_t kMarkSlot = 11;
    static constexpr int32_t kMark = 7341;

    // Far enough below zero that the first click passes the ten-frame gap even on frame 0.
    int m_lastClick = -100;
    int m_saveAt = -1;
    float m_savedTime = 0.0f;
    bool m_resumed = false;
    bool m_holding = false;
    int32_t m_cameraX = 0;
    int32_t m_cameraY = 0;
    int m_pieceAt = -1;
    int m_windowBefore = -1;
    int m_savedWindow = -1;
    size_t m_lying = 0;
    bool m_morePieces = false;
    int m_site = 0;
    int m_bridgeDrop = -1;
    int m_builtAt = -1;
    int m_lastFrame = -1;
    std::vector<int32_t> m_ruins;
    Ostrel::ref_ptr<KXObjects::CVitrazhPiece> m_piece;
};

TEST(PalaceStoryRunTest, ThePalaceExplodesLockedIsRepairedItsWindowFilledAndTheSitesBuilt)
{
    const OstrelTest::CScratchFolder folder;
    // The variant of the demo settings goes in under the name the program reads; the story's
    // Ctrl+S, Ctrl+L and M with = depend on it.
    fs::copy_file(ScreenTest::DemoFolder() / "Settings.keys.xml", folder / "Settings.xml");
    for (const char* pack : {"data.dat", "data.en.dat"}) {
        fs::create_symlink(ScreenTest::DemoFolder() / pack, folder / pack);
    }
    ScreenTest::SProbeRun run;
    // The probe lives in a child process, so its report comes back through a file. If the child
    // ends before writing it, the report reads "none" and the comparison fails with the log beside
    // it.
    run.code = ScreenTest::RunNewGameInChild<CPalaceProbe>(
        folder,
        [&](CPalaceProbe& application) {
            OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application.report.str()));
        },
        ScreenTest::ProgramScreensFromNewGame());
    run.log = ScreenTest::LogOf(folder);
    run.report = fs::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    EXPECT_EQ(run.code, 0) << run.log;
    // The whole text is compared, so the order of the lines matters as much as their values, and
    // the yes-or-no checks print as 1 or 0. A change to any report line in the probe needs the
    // same change here.
    EXPECT_EQ(run.report, "palace stands 1 repair hidden 1 explosion idle 1\n"
                          "the script blows the palace up\n"
                          "explosion plays 1 locked 1\n"
                          "click selects nothing 1\n"
                          "saved mid-explosion\n"
                          "reloaded from its time 1\n"
                          "resumed locked 1\n"
                          "ended unlocked 1 repair shown 1 ruins 4\n"
                          "repair begun, pile shown 1\n"
                          "first builder: 40\n"
                          "second builder: 40\n"
                          "repair built: ruins fell 1 from 4 to 0, hover 0\n"
                          "a piece turned up near its places 1 with the window at 6\n"
                          "collected: sign 1/6 flying 1 jingle 1\n"
                          "complete 1 window 12\n"
                          "no piece after 1\n"
                          "church built by pattern 26\n"
                          "pier built by pattern 48, hover 0\n"
                          "bridge built by pattern 31, a drop while it was built raised 1, hover 0\n"
                          "a drop on the built bridge raises 0\n"
                          "chest bridge stands once bought\n"
                          "after the last reload: explosion finished 1 idle 1 window as saved 1 pieces 0\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

} // namespace
