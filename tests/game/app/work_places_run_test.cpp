// The program's own new game on the demo data set, headless, with test hooks: the science house
// set on fire (its flames shown by telegram 46) is put out by two villagers who carry buckets from
// the river spot run after run, and the last bucket stops both at once; a villager sent to study
// there raises the tech points; one sent to the pier fishes with a real rod and delivers the catch
// to the food storage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/behaviour/patterns/FirePatterns.h"
#include "game/world/behaviour/patterns/FishingPatterns.h"
#include "game/world/behaviour/patterns/StudyPatterns.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/FishingRods.h"
#include "game/world/objects/GamePlaceObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

// The unit runs a T or has been given one that starts at its next update.
template <typename T>
bool Runs(const CKXUnit& unit)
{
    return dynamic_cast<const T*>(unit.GetCommand()) != nullptr ||
           dynamic_cast<const T*>(unit.GetRequestedPattern()) != nullptr;
}

class CWorkPlacesProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    void Step(CKXLevel& level) override
    {
        ++m_frame;
        if (!m_begun) {
            m_begun = true;
            Begin(level);
            return;
        }
        if (!m_fireDone) {
            WatchFire(level);
        }
        if (!m_studyDone) {
            WatchStudy(level);
        }
        if (!m_fishDone && m_studyPhase > 0) {
            WatchFishing(level);
        }
        if (m_fireDone && m_studyDone && m_fishDone) {
            Release();
            RequestQuit();
        }
    }

private:
    double TimeOut() const override { return 400.0; }
    void OnTimeOut() override
    {
        report += "fire " + std::to_string(m_fireDone) + " study " + std::to_string(m_studyDone) + " fish " +
                  std::to_string(m_fishDone) + "\n";
        Release();
    }
    void Release()
    {
        m_villagers.clear();
        m_house = nullptr;
    }

    void Begin(CKXLevel& level)
    {
        ScreenTest::HoldDecisionMaker(level);
        m_villagers = ScreenTest::CollectVillagers(level);
        m_house = level.GetObjectByID(SCIENCE_HOUSE);
        auto* pier = dynamic_cast<KXObjects::CFishingRodsManager*>(level.FindObjectByID(FISHING_RODS));
        if (m_villagers.size() < 3 || m_house == nullptr || pier == nullptr) {
            report += "missing: villagers " + std::to_string(m_villagers.size()) + "\n";
            m_fireDone = m_studyDone = m_fishDone = true;
            return;
        }
        CheckData(level);
        for (const Ostrel::ref_ptr<CKXUnit>& villager : m_villagers) {
            villager->SetAge(30.0f);
            villager->SetSick(false);
        }

        // The fire: a record of the define's steps, burning, and its flames started by telegram 46.
        const int32_t steps = CDef::Get(KXDef::FIRE_SCIENCE_HOUSE_ITER).intValue;
        m_house->SetOnFire(steps);
        m_house->SetOnFire(steps);
        level.PostTelegram(nullptr, m_house.get(), KXObjects::ETelegramID::RESTART_FIRES, nullptr, -1.0f);
        const KXObjects::CObjectFire* fire = m_house->GetFire();
        report += "burning " + std::to_string(KXPatterns::IsObjectBurning(m_house.get())) + " flames " +
                  std::to_string(fire != nullptr ? fire->GetEffects().size() : 0u) + " steps " +
                  std::to_string(steps) + "\n";
        for (int i = 0; i < 2; ++i) {
            GiveFire(*m_villagers[static_cast<size_t>(i)]);
        }

        // Only the burning house may block the study id.
        level.GetTimers().StopTimer(EPatternID::PATTERN_SCIENCE_TRAINING);
        m_villagers[2]->AssignPatternById(EPatternID::PATTERN_SCIENCE_TRAINING, 1, true);
    }

    void CheckData(CKXLevel& level)
    {
        const auto* house = dynamic_cast<const KXObjects::CGamePlaceObject*>(m_house.get());
        report += "house placed " + std::to_string(house != nullptr) + "\n";
        report += "river spot " + std::to_string(level.GetObjectByID(RIVER_FIRE_WATER_1) != nullptr) + "\n";
        report += "defines " +
                  std::to_string(CDef::Get(KXDef::COUNT_PER_ITER_FISH).intValue > 0 &&
                                 CDef::Get(KXDef::TECHPOINT_MASTER_PER_SEC).floatValue > 0.0f &&
                                 CDef::Get(KXDef::CLOAKROOM_PRICE).intValue > 0 &&
                                 CDef::Get(KXDef::FIRE_SCIENCE_HOUSE_ITER).intValue > 1) +
                  "\n";
        int missing = 0;
        for (const char* key : {"ACT_PIER_FISHING", "ACT_FIRE_DOWN", "ACT_COWSHERD_GET_MILK", "ACT_TEACH_SCIENCE",
                                "ACT_CLOAKROOM_DRESSUP", "SAY_NO_MONEY_FOR_REDRESS"}) {
            const SUnitTextPerson person{"Clara", false};
            if (std::string(CKXLocaleManager::GetInstance().GetUnitText(key, &person).c_str()) == key) {
                ++missing;
            }
        }
        report += "texts missing " + std::to_string(missing) + "\n";
    }

    void GiveFire(CKXUnit& villager)
    {
        villager.AssignPatternById(EPatternID::PATTERN_FIRE_DOWN_SCIENCE_HOUSE, 1, true);
        if (Runs<KXPatterns::FireDownPtr>(villager)) {
            ++m_runs;
        }
    }

    void WatchFire(CKXLevel& level)
    {
        const bool burning = KXPatterns::IsObjectBurning(m_house.get());
        for (int i = 0; i < 2; ++i) {
            CKXUnit& villager = *m_villagers[static_cast<size_t>(i)];
            if (villager.GetCarryItem() == ECarryItem::CARRY_WATER) {
                m_filled[i] = true;
            }
            if (burning && m_outFrame < 0 && !Runs<KXPatterns::FireDownPtr>(villager)) {
                GiveFire(villager);
            }
        }
        if (burning) {
            // Both go into the update that pours the last bucket; the other one's end can fall into
            // that same frame (it may update after the pourer), so it is checked here and its stop
            // within a few frames below.
            m_otherRunning = Runs<KXPatterns::FireDownPtr>(*m_villagers[0]) &&
                             Runs<KXPatterns::FireDownPtr>(*m_villagers[1]);
        } else if (m_outFrame < 0) {
            m_outFrame = m_frame;
        }
        if (m_outFrame < 0) {
            return;
        }
        const bool stopped = !Runs<KXPatterns::FireDownPtr>(*m_villagers[0]) && !Runs<KXPatterns::FireDownPtr>(*m_villagers[1]);
        if (stopped) {
            const bool dry = m_villagers[0]->GetCarryItem() != ECarryItem::CARRY_WATER &&
                             m_villagers[1]->GetCarryItem() != ECarryItem::CARRY_WATER;
            report += "fire out; both filled " + std::to_string(m_filled[0] && m_filled[1]) + "; runs above two " +
                      std::to_string(m_runs > 2) + "; stopped within frames " +
                      std::to_string(m_frame - m_outFrame <= 3) + "; dry " + std::to_string(dry) +
                      "; the other still fighting " + std::to_string(m_otherRunning) + "\n";
            report += "fire flag " + std::to_string(level.GetEventFlag(ELevelEvent::ON_UNIT_FIRE_DOWN)) + "\n";
            m_fireDone = true;
        }
    }

    // The third villager, sent to study while the house burns, only blocks the study and goes
    // fishing instead; once the fire is out the first fire fighter studies there and earns tech
    // points.
    void WatchStudy(CKXLevel& level)
    {
        CKXUnit& student = *m_villagers[m_studyPhase == 0 ? 2 : 0];
        const bool studying = Runs<KXPatterns::ScienceTrainingPtr>(student);
        switch (m_studyPhase) {
        case 0:
            if (!studying) {
                // Started while the house burns, it only blocked its id and ended.
                report += "study blocked while burning " +
                          std::to_string(level.GetTimers().IsRunning(EPatternID::PATTERN_SCIENCE_TRAINING)) + "\n";
                m_stored = level.GetFoodStorage().CountOf(EFoodItem::FOOD_FISH);
                student.AssignPatternById(EPatternID::PATTERN_PIER_FISHING, 1, true);
                m_studyPhase = 1;
            }
            break;
        case 1:
            if (m_fireDone) {
                level.GetTimers().StopTimer(EPatternID::PATTERN_SCIENCE_TRAINING);
                m_techpoints = level.GetTechpoints();
                student.AssignPatternById(EPatternID::PATTERN_SCIENCE_TRAINING, 1, true);
                m_studyPhase = 2;
            }
            break;
        default:
            if (!studying) {
                report += "tech points rose " + std::to_string(level.GetTechpoints() > m_techpoints) + "\n";
                m_studyDone = true;
            }
            break;
        }
    }

    void WatchFishing(CKXLevel& level)
    {
        CKXUnit& fisher = *m_villagers[2];
        if (Runs<KXPatterns::PierRodFishing>(fisher)) {
            m_fishing = true;
            if (fisher.GetCarryItem() == ECarryItem::CARRY_FISH) {
                m_caught = true;
            }
            return;
        }
        if (!m_fishing) {
            return;
        }
        const int32_t stored = level.GetFoodStorage().CountOf(EFoodItem::FOOD_FISH);
        report += "caught " + std::to_string(m_caught) + "; stored " +
                  std::to_string(stored == m_stored + CDef::Get(KXDef::COUNT_PER_ITER_FISH).intValue) + "; fish skill " +
                  std::to_string(fisher.GetWorkCount(ESkill::SKILL_FISH)) + "\n";
        auto* pier = dynamic_cast<KXObjects::CFishingRodsManager*>(level.FindObjectByID(FISHING_RODS));
        report += "rods " + std::to_string(pier != nullptr ? pier->GetRods().size() : 0u) + "\n";
        report += "rod given back " + std::to_string(pier != nullptr && pier->FindRodOfFisher(&fisher) == nullptr) + "\n";
        m_fishDone = true;
    }

    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    Ostrel::ref_ptr<KXObjects::IGameObject> m_house;
    int m_frame = 0;
    int m_outFrame = -1;
    int m_runs = 0;
    bool m_filled[2] = {false, false};
    bool m_otherRunning = false;
    float m_techpoints = 0.0f;
    int32_t m_stored = 0;
    bool m_begun = false;
    int m_studyPhase = 0;
    bool m_fishing = false;
    bool m_caught = false;
    bool m_fireDone = false;
    bool m_studyDone = false;
    bool m_fishDone = false;
};

TEST(WorkPlacesRunTest, TheFireIsFoughtOutAVillagerStudiesAndAnotherFishesAtThePier)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CWorkPlacesProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    ScreenTest::ExpectReported(run, {"house placed 1\n", "river spot 1\n", "rods 3\n", "defines 1\n", "texts missing 0\n", "burning 1 flames 3 steps ",
                                     "fire out; both filled 1; runs above two 1; stopped within frames 1; dry 1; the other still fighting 1\n",
                                     "fire flag 1\n", "study blocked while burning 1\n", "tech points rose 1\n", "caught 1; stored 1; fish skill 1\n", "rod given back 1\n"});
}

} // namespace
