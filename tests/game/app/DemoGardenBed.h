#pragma once

// The demo level's garden bed GRADKA_1 worked as a player works it, with SDL events: a free
// villager brought beside the bed and dragged onto it to sow it, water it or harvest it; the
// harvesters carry their potatoes to the storage on their own. The market chapter brings in the
// dish's potatoes with it.

#include <SDL.h>

#include <functional>
#include <vector>

#include "game/world/behaviour/patterns/GardenBedPatterns.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/units/KXUnit.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/PlannedMouse.h"
#include "tests/support/SdlMouseEvent.h"

namespace ScreenTest {

class CDemoGardenBed {
public:
    // Whether the caller may take the villager off what it does now.
    using FreeTest = std::function<bool(const CKXUnit&)>;

    // Sends the events whose frame has come; called once every frame before anything else.
    void Tick() { m_mouse.Tick(); }

    bool IsBusy() const { return m_mouse.IsBusy(); }
    // A villager has been dragged onto the bed at least once.
    bool HasWorked() const { return m_worked; }

    static bool WorksTheBed(const CKXUnit& unit)
    {
        return dynamic_cast<const KXPatterns::GradkaPtr*>(unit.GetCommand()) != nullptr ||
               dynamic_cast<const KXPatterns::GradkaPtr*>(unit.GetRequestedPattern()) != nullptr;
    }

    static bool BedRipe(CKXLevel& level)
    {
        const auto* bed = dynamic_cast<const KXObjects::CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
        return bed != nullptr && bed->GetStage() == KXObjects::CGradkaBase::kRipe;
    }

    // The bed ripe, worked, or its crop still carried to the storage.
    static bool BedBusy(CKXLevel& level)
    {
        if (BedRipe(level)) {
            return true;
        }
        for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
            if (WorksTheBed(*villager) || villager->GetCarryItem() == ECarryItem::CARRY_POTATO) {
                return true;
            }
        }
        return false;
    }

    // Whether the bed waits for a villager: sowing and watering take one, the ripe bed up to
    // `ripeWorkers` at a time.
    static bool WantsWork(CKXLevel& level, int ripeWorkers)
    {
        const auto* bed = dynamic_cast<const KXObjects::CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
        if (bed == nullptr) {
            return false;
        }
        int workers = 0;
        for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
            workers += WorksTheBed(*villager) ? 1 : 0;
        }
        return workers < (bed->GetStage() == KXObjects::CGradkaBase::kRipe ? ripeWorkers : 1);
    }

    // One step of a drag of a free villager (one `isFree` accepts; never a sick one, one at the
    // bed or one carrying its crop) onto the bed, while the bed wants work: the camera sent over
    // the bed, the villager brought beside it, the drag planned. True while it holds the camera
    // and the mouse, so that the caller makes no move of its own this frame.
    bool Work(CKXLevel& level, int ripeWorkers, const FreeTest& isFree)
    {
        auto* bed = dynamic_cast<KXObjects::CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
        if (bed == nullptr || m_mouse.Frame() < m_nextDrag || !WantsWork(level, ripeWorkers)) {
            m_placed = false;
            return false;
        }
        CKXUnit* free = nullptr;
        for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
            if (!villager->IsSick() && !WorksTheBed(*villager) &&
                villager->GetCarryItem() != ECarryItem::CARRY_POTATO && isFree(*villager)) {
                free = villager.get();
                break;
            }
        }
        if (free == nullptr) {
            m_placed = false;
            return false;
        }
        const KXObjects::SObjectRect bounds = bed->GetBounds();
        const Ostrel::Geometry::CPoint middle{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
        const Ostrel::Geometry::CPoint at = level.MapToScreen(middle.x, middle.y);
        const Ostrel::Geometry::CPoint origin = level.MapToScreen(0, 0);
        m_still = origin.x == m_origin.x && origin.y == m_origin.y ? m_still + 1 : 0;
        m_origin = origin;
        if (at.x < 320 || at.x > 940 || at.y < 150 || at.y > 540) {
            level.StopCameraFollow();
            level.SetCameraPosition(static_cast<float>(middle.x) - 630.0f, static_cast<float>(middle.y) - 300.0f);
            m_placed = false;
            return true;
        }
        if (m_still < 4) {
            return true;
        }
        if (!m_placed || m_placedUnit != free) {
            free->PlaceAt({static_cast<float>(middle.x), static_cast<float>(bounds.bottom + 40)});
            m_placed = true;
            m_placedUnit = free;
            m_still = 0;
            return true;
        }
        const KXObjects::SObjectRect own = free->GetBounds();
        const Ostrel::Geometry::CPoint from =
            level.MapToScreen((own.left + own.right) / 2, (own.top + own.bottom) / 2);
        m_mouse.Drag(from, at);
        m_placed = false;
        m_worked = true;
        ++m_drags;
        // The drop's pattern starts before the next villager is chosen.
        m_nextDrag = m_mouse.Frame() + 60;
        return true;
    }

    int Drags() const { return m_drags; }

private:

    CPlannedMouse m_mouse;
    int m_nextDrag = 0;
    int m_still = 0;
    int m_drags = 0;
    Ostrel::Geometry::CPoint m_origin{};
    bool m_placed = false;
    bool m_worked = false;
    const CKXUnit* m_placedUnit = nullptr;
};

} // namespace ScreenTest
