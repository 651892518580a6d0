#pragma once

// The demo level's early chapters played as a player plays them, with SDL events: villagers dragged
// onto the garden bed until the potatoes are in, the second house bought through its buy button and
// popup and built by two dragged villagers, the moles and worms under the hammer, the litter and
// the well's heap cleared by dragged villagers, and the camera sent over what the player works on by
// clicks on the mini map.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>

#include "game/app/GameDesktop.h"
#include "game/screens/MiniMapCtrl.h"
#include "game/world/behaviour/patterns/CleaningPatterns.h"
#include "game/world/behaviour/patterns/GardenBedPatterns.h"
#include "game/world/buildings/KXBuilding.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/farm/KXPests.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/trash/EventTrash.h"
#include "game/world/trash/TrashOnObject.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/MouseCarry.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/PlaceRun.h"

namespace ScreenTest {

class CDemoEarlyChapters final : public CPlacePlayer {
public:
    explicit CDemoEarlyChapters(CMouseCarry& carry) : m_carry(carry) {}

    // What the player noted: what each chapter's moves gave, a move it could not make (the chapter
    // is then left to the caller), and the first camera move by the mini map. The chapter under way
    // is taken as left.
    const std::string& Notes()
    {
        NoteChapter();
        m_chapter.clear();
        return m_notes;
    }

    // The frame's input for the chapter, if it is one of the early ones the player takes on: true
    // while it plays the chapter, so that the caller adds no input of its own.
    bool Play(CKXLevel& level, CKXGameDesktop& desktop, const std::string& chapter)
    {
        if (chapter != m_chapter) {
            NoteChapter();
            m_chapter = chapter;
            Restart();
        }
        if (!m_clickNoted && m_carry.MiniMapClicks() > 0) {
            m_notes += "the camera sent by a click on the mini map\n";
            m_clickNoted = true;
        }
        if (!IsPlayed(chapter) || m_givenUp.count(chapter) > 0) {
            return false;
        }
        // Talks and offers are the caller's to answer; the player waits until the game shows alone.
        if (!ShowsOnlyTheGame(desktop)) {
            return true;
        }
        // Read afresh each frame: the probe holds nothing of the level's between frames.
        m_villagers = CollectVillagers(level);
        if (chapter == "DEMO_GARDEN") {
            PlayGarden(level, desktop);
        } else if (chapter == "DEMO_HOUSE") {
            PlayHouse(level, desktop);
        } else if (chapter == "DEMO_PESTS") {
            PlayPests(level, desktop);
        } else if (chapter == "DEMO_TRASH") {
            PlayTrash(level, desktop);
        }
        m_villagers.clear();
        ++m_at;
        ++m_frames;
        return true;
    }

private:
    static bool IsPlayed(const std::string& chapter)
    {
        return chapter == "DEMO_GARDEN" || chapter == "DEMO_HOUSE" || chapter == "DEMO_PESTS" || chapter == "DEMO_TRASH";
    }

    void GiveUp(const std::string& what) override
    {
        m_notes += "player gave up in " + m_chapter + ": " + what + "\n";
        m_givenUp.insert(m_chapter);
        // A press left hanging would hold whatever the caller does next.
        PushPlayerMouse(SDL_MOUSEBUTTONUP, m_from.x, m_from.y);
    }

    // What the player's moves gave in the chapter just left: the patterns its drops handed out
    // (the builders by id), and whether the hammer struck.
    void NoteChapter()
    {
        if (!IsPlayed(m_chapter) || m_givenUp.count(m_chapter) > 0) {
            return;
        }
        const auto gave = [this](int32_t pattern) { return m_given.count(pattern) > 0 ? "1" : "0"; };
        m_notes += m_chapter + " played: ";
        if (m_chapter == "DEMO_GARDEN") {
            m_notes += std::string("the bed's work given ") + gave(EPatternID::PATTERN_GRADKA_1);
        } else if (m_chapter == "DEMO_HOUSE") {
            m_notes += "bought through the popup " + std::to_string(m_boughtByPopup) + ", builders " +
                       std::to_string(m_builders.size());
        } else if (m_chapter == "DEMO_PESTS") {
            m_notes += std::string("the hammer struck ") + (m_struck ? "1" : "0");
        } else {
            m_notes += std::string("litter taken ") + gave(EPatternID::PATTERN_FIND_TRASH) + ", the well cleaned " +
                       gave(EPatternID::PATTERN_CLEAN_WELL_TRASH);
        }
        m_notes += "\n";
    }

    void Restart()
    {
        m_given.clear();
        m_at = 0;
        m_frames = 0;
        m_dragging = false;
        m_worker = -1;
        m_buyStep = 0;
        m_buying = false;
    }

    // The villager by its id, or null once it has gone.
    CKXUnit* ById(int32_t id) const
    {
        for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
            if (villager->GetId() == id) {
                return villager.get();
            }
        }
        return nullptr;
    }

    bool InView(CKXLevel& level, CKXGameDesktop& desktop, int32_t mapX, int32_t mapY)
    {
        return m_carry.InView(level, desktop, {mapX, mapY});
    }

    // A villager `choose` accepts carried from where it stands onto the object, one at a time.
    template <typename Choose>
    void DragOnto(CKXLevel& level, CKXGameDesktop& desktop, const KXObjects::IGameObject& place, Choose&& choose)
    {
        if (!m_dragging) {
            m_worker = -1;
            for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
                if (villager->GetCarryItem() == ECarryItem::CARRY_NOTHING && villager->IsVisible() && choose(*villager)) {
                    m_worker = villager->GetId();
                    break;
                }
            }
            if (m_worker < 0) {
                m_at = -1;
                return;
            }
            m_dragging = true;
        }
        CKXUnit* unit = ById(m_worker);
        const auto dropped = [this, held = Ostrel::ref_ptr<CKXUnit>(unit)](bool done) {
            if (done) {
                m_given.insert(PatternOf(*held));
                if (PatternOf(*held) == EPatternID::PATTERN_BUILD_HOUSE_2) {
                    m_builders.insert(held->GetId());
                }
            }
            m_dragging = false;
            m_at = -1;
        };
        if (unit == nullptr || !m_carry.Carry(level, desktop, *unit, DropPointOn(*unit, place), dropped)) {
            m_dragging = false;
            m_at = -1;
        }
    }

    // Whoever is not at the bed goes onto it: an empty bed is sown, a growing one watered, a ripe
    // one harvested, and the harvesters carry their potatoes to the storage on their own.
    void PlayGarden(CKXLevel& level, CKXGameDesktop& desktop)
    {
        auto* bed = dynamic_cast<KXObjects::CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
        if (bed == nullptr) {
            GiveUp("no garden bed");
            return;
        }
        DragOnto(level, desktop, *bed, [](const CKXUnit& unit) {
            return dynamic_cast<const KXPatterns::GradkaPtr*>(unit.GetCommand()) == nullptr &&
                   dynamic_cast<const KXPatterns::GradkaPtr*>(unit.GetRequestedPattern()) == nullptr;
        });
    }

    // The house bought on its buy button and popup, then two villagers dragged onto its site, each
    // again once its work step is over, until it stands.
    void PlayHouse(CKXLevel& level, CKXGameDesktop& desktop)
    {
        auto* house = dynamic_cast<KXObjects::CKXBuilding*>(level.GetObjectByID(HOUSE_2).get());
        if (house == nullptr) {
            GiveUp("no second house");
            return;
        }
        const bool bought = house->IsVisible() && house->GetConstructionState() != KXObjects::CKXBuilding::STATE_NOT_BUILT;
        if (!bought || m_buying) {
            // The buy ends once the mouse has left the popup and the popup has closed.
            const KXObjects::SObjectRect bounds = house->GetBounds();
            if (!m_buying && !InView(level, desktop, (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2)) {
                m_at = -1;
                return;
            }
            m_buying = true;
            if (Buy(level, *house, EShopItems::SHOP_HOUSE_2, [house] {
                    return house->IsVisible() &&
                           house->GetConstructionState() != KXObjects::CKXBuilding::STATE_NOT_BUILT;
                })) {
                m_buying = false;
                m_boughtByPopup = true;
                m_at = -1;
            }
            return;
        }
        if (house->GetConstructionState() == KXObjects::CKXBuilding::STATE_BUILT) {
            return;
        }
        // Two builders, the first two villagers of the registry, each dragged on when it is free.
        int32_t builders[2] = {-1, -1};
        for (size_t index = 0; index < 2 && index < m_villagers.size(); ++index) {
            builders[index] = m_villagers[index]->GetId();
        }
        DragOnto(level, desktop, *house, [&builders](const CKXUnit& unit) {
            const bool builder = unit.GetId() == builders[0] || unit.GetId() == builders[1];
            return builder && PatternOf(unit) != EPatternID::PATTERN_BUILD_HOUSE_2;
        });
    }

    // The hammer over the first mole that is up, else the first worm, the camera brought over it
    // with the mini map; the mouse wiggles a pixel so that every frame brings a motion.
    void PlayPests(CKXLevel& level, CKXGameDesktop& desktop)
    {
        Ostrel::Geometry::CPoint target{-1, -1};
        if (const auto* moles = dynamic_cast<KXObjects::CKXMoleManager*>(level.FindObjectByID(MOLE_MANAGER))) {
            for (const auto& mole : moles->GetMoles()) {
                if (mole->GetState() == KXObjects::CKXMole::STATE_UP && mole->IsHittable() && mole->GetSubScene() >= 0) {
                    target = {mole->GetX(), mole->GetY()};
                    break;
                }
            }
        }
        if (target.x < 0) {
            if (const auto* worms = dynamic_cast<KXObjects::CKXWormManager*>(level.FindObjectByID(WORM_MANAGER));
                worms != nullptr && !worms->GetWorms().empty()) {
                target = worms->GetWorms().front()->GetLocation();
            }
        }
        if (target.x < 0 || !InView(level, desktop, target.x, target.y)) {
            return;
        }
        const Ostrel::Geometry::CPoint point = level.MapToScreen(target.x, target.y);
        PushPlayerMouse(SDL_MOUSEMOTION, point.x + (m_frames & 1), point.y);
        m_struck = m_struck || level.GetCursor() == KXObjects::Pests::kHammerStrikeCursor;
    }

    // The random litter first, each piece under a villager dragged onto it, then the well's heap, a
    // villager dragged on for each visit until it has gone.
    void PlayTrash(CKXLevel& level, CKXGameDesktop& desktop)
    {
        const auto* events = dynamic_cast<KXObjects::CKXEventTrashManager*>(level.FindObjectByID(EVENT_TRASH_MANAGER));
        const KXObjects::IGameObject* litter = nullptr;
        if (events != nullptr && events->GetAutoFinder() != nullptr && !events->GetAutoFinder()->GetItems().empty()) {
            litter = events->GetAutoFinder()->GetItems().front().get();
        }
        if (litter != nullptr) {
            DragOnto(level, desktop, *litter, [](const CKXUnit& unit) {
                return PatternOf(unit) != EPatternID::PATTERN_FIND_TRASH;
            });
            return;
        }
        const auto* well = dynamic_cast<const KXObjects::CKXTrashOnObjectBase*>(level.FindObjectByID(WELL_TRASH));
        if (well == nullptr || !well->IsVisible()) {
            return;
        }
        const bool cleaning = std::any_of(m_villagers.begin(), m_villagers.end(), [](const auto& villager) {
            const auto* pattern = dynamic_cast<const KXPatterns::CleanObjectTrashBase*>(villager->GetCommand());
            return (pattern != nullptr && pattern->GetObjectId() == WELL_TRASH) ||
                   villager->GetCarryItem() == ECarryItem::CARRY_LEAVES;
        });
        if (!cleaning || m_dragging) {
            DragOnto(level, desktop, *well, [](const CKXUnit&) { return true; });
        }
    }

    std::string m_notes;
    std::string m_chapter;
    std::set<std::string> m_givenUp;
    int m_frames = 0;
    int32_t m_worker = -1;
    bool m_buying = false;
    bool m_boughtByPopup = false;
    bool m_struck = false;
    std::set<int32_t> m_builders;
    CMouseCarry& m_carry;
    bool m_clickNoted = false;
};

} // namespace ScreenTest
