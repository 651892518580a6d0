// The program's own new game on the demo data set, headless: with mushrooms allowed, a mushroom
// grown by the level's spawner and used with a villager is walked to, picked and carried into the
// food storage; a villager holding trash given the dump trip throws it away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/behaviour/patterns/GatheringPatterns.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/AutoFinder.h"
#include "game/world/objects/Mushrooms.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

// The probe plays two errands side by side, villager 2 picking a mushroom and villager 0 dumping
// trash. Each one ends by setting its own done flag, and the run quits once both are set.
class CGatheringProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    void Step(CKXLevel& level) override
    {
        // The first step only starts the errands. Watching begins a step later, when the units
        // have had a chance to act on their orders.
        if (!m_begun) {
            m_begun = true;
            Begin(level);
            return;
        }
        WatchMushroom(level);
        WatchTrash();
        if (m_mushroomDone && m_trashDone) {
            // References to level objects are dropped before the quit is requested, as the
            // time-out path does too.
            m_villagers.clear();
            m_mushroom = nullptr;
            RequestQuit();
        }
    }

    void Begin(CKXLevel& level)
    {
        m_villagers = ScreenTest::CollectVillagers(level);
        auto* manager = dynamic_cast<KXObjects::CKXMushroomManager*>(level.FindObjectByID(MUSHROOM_MANAGER));
        // Indexes 0 and 2 are used below, hence at least three villagers. On failure both flags
        // are set, so the next step quits without touching the villagers or the mushroom, and the
        // missing report lines fail the test.
        if (m_villagers.size() < 3 || manager == nullptr || manager->GetAutoFinder() == nullptr) {
            report += "missing the villagers or the mushroom manager\n";
            m_mushroomDone = m_trashDone = true;
            return;
        }
        level.SetEventFlag(ELevelEvent::ALLOW_MUSHROOMS, 1);
        CKXUnit& picker = *m_villagers[2];
        const Ostrel::Geometry::CVector2 at = picker.GetPosition();
        // The position is cut to whole units before the offset: a villager at (300.7, 200.2) gets
        // a mushroom at (360, 220).
        manager->SpawnAt(static_cast<int32_t>(at.x) + 60, static_cast<int32_t>(at.y) + 20);
        const auto& items = manager->GetAutoFinder()->GetItems();
        // Takes the finder's last item as the one just spawned; an empty list or an item of
        // another type gives null.
        m_mushroom = items.empty() ? nullptr : dynamic_cast<KXObjects::CKXMushroom*>(items.back().get());
        if (m_mushroom == nullptr) {
            report += "no mushroom grew\n";
            m_mushroomDone = true;
        } else {
            // The mushroom's kind doubles as the expected yield: with kind 2 and 5 already stored,
            // the villager must carry 2 and the storage must end at 7.
            m_amount = m_mushroom->GetMushroomKind();
            m_stored = level.GetFoodStorage().CountOf(EFoodItem::FOOD_MUSHROOM);
            m_mushroom->UseByUnit(Ostrel::ref_ptr<KXObjects::IGameObject>(&picker), 0, 0);
        }
        CKXUnit& thrower = *m_villagers[0];
        thrower.SetCarry(ECarryItem::CARRY_TRASH, 1.0f);
        thrower.AssignPatternById(EPatternID::PATTERN_THROW_TRASH_TO_DUMP, 0, false);
    }

    void WatchMushroom(CKXLevel& level)
    {
        if (m_mushroomDone) {
            return;
        }
        CKXUnit& picker = *m_villagers[2];
        // While the pick-up command runs, only the first sight of the carried mushroom is
        // reported. Its end, after having been seen once, is what triggers the final checks.
        if (dynamic_cast<KXPatterns::PickUpMushroom*>(picker.GetCommand()) != nullptr) {
            m_picking = true;
            if (!m_carried && picker.GetCarryItem() == ECarryItem::CARRY_MUSHROOM) {
                m_carried = true;
                // The comparison prints as 1 or 0, so the expected line "carries 1" means the
                // amounts agree, not that one mushroom is carried.
                report += "carries " + std::to_string(static_cast<int32_t>(picker.GetCarryAmount()) == m_amount) + "\n";
            }
            return;
        }
        // The command may not have started yet, which must not be mistaken for its having
        // finished.
        if (!m_picking) {
            return;
        }
        const int32_t stored = level.GetFoodStorage().CountOf(EFoodItem::FOOD_MUSHROOM);
        // The held reference lets the mushroom be asked about its removal after the picking is
        // over.
        report += std::string("mushroom ") + (m_mushroom->IsPendingRemoval() ? "gone" : "left") + "\n";
        report += std::string("stored ") + (stored == m_stored + m_amount ? "all" : "not all") + "\n";
        m_mushroomDone = true;
    }

    void WatchTrash()
    {
        if (m_trashDone) {
            return;
        }
        CKXUnit& thrower = *m_villagers[0];
        if (thrower.GetCarryItem() == ECarryItem::CARRY_NOTHING) {
            report += "trash thrown away\n";
            m_trashDone = true;
        }
    }

private:
    double TimeOut() const override { return 150.0; }
    void OnTimeOut() override
    {
        m_villagers.clear();
        m_mushroom = nullptr;
    }

    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    Ostrel::ref_ptr<KXObjects::CKXMushroom> m_mushroom;
    int32_t m_amount = 0;
    int32_t m_stored = 0;
    bool m_begun = false;
    bool m_picking = false;
    bool m_carried = false;
    bool m_mushroomDone = false;
    bool m_trashDone = false;
};

TEST(GatheringCleaningGameTest, AMushroomUsedWithAVillagerIsPickedAndStoredAndTrashIsThrownAway)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CGatheringProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    ScreenTest::ExpectReported(run, {"carries 1\n", "mushroom gone\n", "stored all\n", "trash thrown away\n"});
}

} // namespace
