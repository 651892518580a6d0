#pragma once

// The demo level's garden bed GRADKA_1 worked as a player works it, with SDL events: a free
// villager carried from where it stands onto the bed to sow it, water it or harvest it; the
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
#include "tests/game/app/MouseCarry.h"

namespace ScreenTest {

class CDemoGardenBed {
public:
    // Whether the caller may take the villager off what it does now.
    using FreeTest = std::function<bool(const CKXUnit&)>;

    explicit CDemoGardenBed(CMouseCarry& carry) : m_carry(carry) {}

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

    // One frame of a carry of a free villager (one `isFree` accepts; never a sick one, one at the
    // bed or one carrying its crop) from where it stands onto the bed, while the bed wants work.
    // True while it plays, so that the caller makes no move of its own this frame.
    bool Work(CKXLevel& level, CKXGameDesktop& desktop, int ripeWorkers, const FreeTest& isFree)
    {
        auto* bed = dynamic_cast<KXObjects::CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
        if (bed == nullptr || m_carry.Frame() < m_nextDrag || !WantsWork(level, ripeWorkers)) {
            return false;
        }
        CKXUnit* free = nullptr;
        for (const Ostrel::ref_ptr<CKXUnit>& villager : CollectVillagers(level)) {
            if (!villager->IsSick() && !WorksTheBed(*villager) &&
                villager->GetCarryItem() != ECarryItem::CARRY_POTATO && villager->IsVisible() && isFree(*villager)) {
                free = villager.get();
                break;
            }
        }
        if (free == nullptr) {
            return false;
        }
        const KXObjects::SObjectRect bounds = bed->GetBounds();
        const Ostrel::Geometry::CPoint middle =
            DropPointOn(level, *bed, *free, {(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2});
        return m_carry.Carry(level, desktop, *free, middle, [this](bool dropped) {
            if (dropped) {
                m_worked = true;
                ++m_drags;
                // The drop's pattern starts before the next villager is chosen.
                m_nextDrag = m_carry.Frame() + 6;
            }
        });
    }

    int Drags() const { return m_drags; }

private:
    CMouseCarry& m_carry;
    int m_nextDrag = 0;
    int m_drags = 0;
    bool m_worked = false;
};

} // namespace ScreenTest
