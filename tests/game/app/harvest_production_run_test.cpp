// The program's own new game on the demo data set, headless: the first villager harvests the apple
// tree and carries the apples into the food storage, then finds the tree bare and says so; the
// second brings corn to the winery twice, and only the second load completes a batch of sugar;
// the first garden bed, shown on the demo map, is asked for again and again and gives its pattern.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/world/behaviour/Pattern.h"
#include "game/world/farm/CropPlants.h"
#include "game/world/farm/StrategyGrowBase.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "game/world/units/UnitWishes.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

constexpr int kBedAsks = 25;

int32_t CropsOf(const KXObjects::IGameObject* object)
{
    return object != nullptr && object->GetCrop() != nullptr ? object->GetCrop()->current : -1;
}

bool IsFree(const CKXUnit& unit)
{
    return unit.GetCommand() == nullptr && unit.GetRequestedPattern() == nullptr;
}

class CHarvestProductionProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    void Step(CKXLevel& level) override
    {
        if (!m_begun) {
            m_begun = true;
            Begin(level);
            return;
        }
        WatchApples(level);
        WatchSugar(level);
        if (m_bedAsks < kBedAsks) {
            // The decision maker's own way of asking, once a frame.
            KXPatterns::CBasePattern* bed =
                CPatternRegistry::Instance().CreatePattern(EPatternID::PATTERN_GRADKA_1, &level, m_villagers[2].get(), 0);
            if (bed != nullptr) {
                m_bedGiven = true;
                bed->Release();
            }
            if (++m_bedAsks == kBedAsks) {
                report += std::string("bed ") + (m_bedGiven ? "given" : "declined") + "\n";
            }
        }
        if (m_applePhase == kDone && m_sugarPhase == kDone && m_bedAsks >= kBedAsks) {
            Release();
            RequestQuit();
        }
    }

private:
    enum EPhase { kFirstTrip, kBareTree, kDone };

    void Begin(CKXLevel& level)
    {
        m_villagers = ScreenTest::CollectVillagers(level);
        m_tree = level.GetObjectByID(APPLE_TREE_1);
        m_winery = level.GetObjectByID(WINERY);
        if (m_villagers.size() < 3 || CropsOf(m_tree.get()) < 0 || CropsOf(m_winery.get()) < 0) {
            report += "missing the villagers, the tree's or the winery's crops\n";
            m_applePhase = m_sugarPhase = kDone;
            m_bedAsks = kBedAsks;
            return;
        }
        ScreenTest::HoldDecisionMaker(level);
        // The tree grows no apples back while it is watched.
        if (auto* tree = dynamic_cast<KXObjects::CAppleTree*>(m_tree.get()); tree != nullptr && tree->GetStrategy()) {
            tree->GetStrategy()->SetTimer(-1.0e9f);
        }
        report += "tree crops " + std::to_string(CropsOf(m_tree.get())) + "\n";
        m_apples = level.GetFoodStorage().CountOf(EFoodItem::FOOD_APPLE);
        m_sugar = level.GetFoodStorage().CountOf(EFoodItem::FOOD_SUGAR);
        m_villagers[0]->AssignPatternById(EPatternID::PATTERN_APPLE_HARVEST, 0, false);
        BringCorn();
    }

    void BringCorn()
    {
        m_villagers[1]->SetCarry(ECarryItem::CARRY_CORN, 2.0f);
        m_villagers[1]->AssignPatternById(EPatternID::PATTERN_MAKE_SUGAR, 0, false);
    }

    void WatchApples(CKXLevel& level)
    {
        CKXUnit& picker = *m_villagers[0];
        if (m_applePhase == kFirstTrip) {
            m_sawApples = m_sawApples || picker.GetCarryItem() == ECarryItem::CARRY_APPLE;
            // The harvest hands the villager on to the storage trip: done once the hands are empty.
            if (!m_sawApples || picker.GetCarryItem() == ECarryItem::CARRY_APPLE || !IsFree(picker)) {
                return;
            }
            report += "tree crops " + std::to_string(CropsOf(m_tree.get())) + "\n";
            report += "apples stored " +
                      std::to_string(level.GetFoodStorage().CountOf(EFoodItem::FOOD_APPLE) - m_apples) + "\n";
            m_tree->GetCrop()->current = 0;
            picker.AssignPatternById(EPatternID::PATTERN_APPLE_HARVEST, 0, false);
            m_applePhase = kBareTree;
            return;
        }
        if (m_applePhase == kBareTree) {
            CBaseWish* wish = picker.GetWishes() != nullptr ? picker.GetWishes()->GetCurrentWish() : nullptr;
            const Ostrel::CString bare = CKXLocaleManager::GetInstance().GetString("SAY_NO_APPLES_ON_TREE");
            if (wish != nullptr && wish->text == bare) {
                report += "said no apples\n";
                m_applePhase = kDone;
            }
        }
    }

    void WatchSugar(CKXLevel& level)
    {
        if (m_sugarPhase == kDone) {
            return;
        }
        CKXUnit& maker = *m_villagers[1];
        m_sugarBusy = m_sugarBusy || !IsFree(maker);
        if (!m_sugarBusy || !IsFree(maker)) {
            return;
        }
        m_sugarBusy = false;
        report += "winery crops " + std::to_string(CropsOf(m_winery.get())) + " sugar stored " +
                  std::to_string(level.GetFoodStorage().CountOf(EFoodItem::FOOD_SUGAR) - m_sugar) + "\n";
        if (m_sugarPhase == kFirstTrip) {
            m_sugarPhase = kBareTree;
            BringCorn();
        } else {
            m_sugarPhase = kDone;
        }
    }

    void Release()
    {
        m_villagers.clear();
        m_tree = nullptr;
        m_winery = nullptr;
    }

    double TimeOut() const override { return 240.0; }
    void OnTimeOut() override { Release(); }

    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    Ostrel::ref_ptr<KXObjects::IGameObject> m_tree;
    Ostrel::ref_ptr<KXObjects::IGameObject> m_winery;
    int32_t m_apples = 0;
    int32_t m_sugar = 0;
    int m_bedAsks = 0;
    bool m_bedGiven = false;
    bool m_begun = false;
    bool m_sawApples = false;
    bool m_sugarBusy = false;
    EPhase m_applePhase = kFirstTrip;
    EPhase m_sugarPhase = kFirstTrip;
};

TEST(HarvestProductionRunTest, ApplesAndSugarReachTheStorageAndTheShownBedGivesItsPattern)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CHarvestProductionProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    // The demo tree holds six apples and a pick takes COUNT_PER_ITER_APPLE (2) of them; the
    // winery's receipt wants three corn a batch.
    ScreenTest::ExpectReported(run, {"tree crops 6\n", "tree crops 4\n", "apples stored 2\n", "said no apples\n",
                                     "winery crops 2 sugar stored 0\n", "winery crops 1 sugar stored 1\n",
                                     "bed given\n"});
    EXPECT_EQ(ScreenTest::CountOf(run.log, "WARNING: pattern 62: GRADKA_1 missing"), 0u) << run.log;
}

} // namespace
