// The program's own new game on the demo data set, headless: a villager holding potatoes given the
// storage pattern carries them into the level's food storage; with the storage full it steps
// aside, says why, lets the storage button flicker and throws the potatoes away. Another
// villager eats the food it chose from the market's trays; a third asks the game's what-to-eat
// dialog, and the probe, answering in the dialog's place, sends it to eat. The eating defines and
// texts are the ones the program read from the data set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/screens/WhatEatDlg.h"
#include "game/menu/MenuState.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/behaviour/patterns/EatingPatterns.h"
#include "game/world/behaviour/patterns/FoodStoragePatterns.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/KXLocaleManager.h"
#include "game/world/level/LevelEvents.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/UserData.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/ScriptedClockProbe.h"

namespace {

constexpr float kPotatoes = 3.0f;

class CEatingStorageProbe final : public ScreenTest::CFixedStepClock<ScreenTest::CLevelProbe, ScreenTest::kWatchFrameMilliseconds> {
protected:
    void Step(CKXLevel& level) override
    {
        if (!m_begun) {
            m_begun = true;
            Begin(level);
            return;
        }
        WatchStorage(level);
        WatchMeal(level);
        WatchChoice();
        if (m_storageDone && m_mealDone && m_choiceDone) {
            // The villagers go with the level: the probe must not hold them past it.
            m_villagers.clear();
            RequestQuit();
        }
    }

    void Begin(CKXLevel& level)
    {
        m_villagers = ScreenTest::CollectVillagers(level);
        report += "villagers " + std::to_string(m_villagers.size()) + "\n";
        report += "fast food money " + std::to_string(CDef::Get(KXDef::FAST_FOOD_MONEY).intValue) + "\n";
        report += "full meal seconds " + std::to_string(CDef::Get(KXDef::EAT_FULL_HUNGRY_SEC).floatValue) + "\n";
        CKXLocaleManager& locales = CKXLocaleManager::GetInstance();
        for (const char* key : {"SAY_NO_MONEY_FOR_FOOD", "SAY_STORAGE_IS_FULL", "SAY_STORAGE_NO_SLOTS",
                                "ACT_FOOD_STORAGE_IS_FULL", "ACT_FOOD_STORAGE_CHOOSE_WHAT_TO_EAT"}) {
            if (std::string(locales.GetString(key).c_str()) == key) {
                report += std::string("no text for ") + key + "\n";
            }
        }
        if (m_villagers.size() < 3 || level.GetObjectByID(FOOD_STORAGE) == nullptr ||
            level.GetObjectByID(MARKET) == nullptr) {
            report += "missing the villagers, the storage or the market\n";
            m_storageDone = m_mealDone = m_choiceDone = true;
            return;
        }
        m_noSlots = locales.GetString("SAY_STORAGE_NO_SLOTS");
        m_stored = level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO);
        GivePotatoes(*m_villagers[0]);

        CKXUnit& eater = *m_villagers[1];
        level.GetMarketStorage().Add(EFoodItem::FOOD_APPLE, 6);
        eater.SetNeed(EUnitNeed::HUNGRY, 0.3f);
        eater.SetShownNeed(EUnitNeed::HUNGRY, 0.3f);
        eater.SetChosenFood(EFoodItem::FOOD_APPLE);
        eater.AssignPatternById(EPatternID::PATTERN_EAT_FOOD, 0, false);

        m_villagers[2]->AssignPatternById(EPatternID::PATTERN_CHOOSE_WHAT_EAT, 0, false);
    }

public:
    // While the what-to-eat dialog is up the game screen is not the plain running one, so the
    // dialog's answer is given here, as the dialog will give it: the choice on the villager and in
    // slot 4, telegram 39, and the dialog's state gone.
    void Update(double time, double step) override
    {
        CLevelProbe::Update(time, step);
        CKXEngine* engine = GetEngine();
        auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
        const Ostrel::ref_ptr<CKXGameDesktop> desktop = game != nullptr ? game->GetGameDesktop() : nullptr;
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (m_answered || m_villagers.size() < 3 || desktop == nullptr || level == nullptr ||
            !desktop->HasMenuState(WHAT_EAT_DLG)) {
            return;
        }
        m_answered = true;
        CKXUnit& asking = *m_villagers[2];
        report += "the what-to-eat dialog opens\n";
        // The dialog took the asking villager out of the level's slot as it showed.
        const auto* dialog = dynamic_cast<const KXMenu::CWhatEatDlg*>(desktop->GetWhatEatDlg().get());
        const bool named = dialog != nullptr && dialog->GetUnit() == &asking &&
                           !level->GetUserData(KXPatterns::ChooseWhatEat::kAskingUnitSlot)->IsLive();
        report += std::string("the dialog is told ") + (named ? "who asks" : "nothing") + "\n";
        asking.SetChosenFood(EFoodItem::FOOD_APPLE);
        level->SetUserData(KXPatterns::ChooseWhatEat::kChoiceSlot, new KXObjects::CUserData(EFoodItem::FOOD_APPLE));
        level->PostTelegram(nullptr, &asking, KXPatterns::ChooseWhatEat::kFoodChosenTelegram, nullptr, 0.0f);
        desktop->HideDialogById(WHAT_EAT_DLG);
        desktop->RemoveMenuState(WHAT_EAT_DLG, true);
    }

protected:
    void WatchChoice()
    {
        if (m_choiceDone || !m_answered) {
            return;
        }
        if (dynamic_cast<KXPatterns::EatFoodFromStorage*>(m_villagers[2]->GetCommand()) != nullptr) {
            report += "the asking villager goes to eat\n";
            m_choiceDone = true;
        }
    }

    void GivePotatoes(CKXUnit& carrier)
    {
        carrier.SetCarry(ECarryItem::CARRY_POTATO, kPotatoes);
        carrier.AssignPatternById(EPatternID::PATTERN_PUT_FOOD_TO_STORAGE, 0, false);
    }

    // The first delivery goes in; then the storage is filled with other food, and the second makes
    // the villager complain.
    void WatchStorage(CKXLevel& level)
    {
        if (m_storageDone) {
            return;
        }
        CKXUnit& carrier = *m_villagers[0];
        auto* pattern = dynamic_cast<KXPatterns::PutFoodToStorage*>(carrier.GetCommand());
        const bool full = m_phase == 1;
        if (pattern != nullptr) {
            m_running = true;
            if (!full && pattern->GetChildCount() > 0 && !m_goalKnown) {
                // The storage keeps the point it gave the villager's walk for a few seconds only.
                m_goalKnown = true;
                const Ostrel::ref_ptr<KXObjects::IGameObject> storage = level.GetObjectByID(FOOD_STORAGE);
                CGameObjectTarget approach(storage.get(), 0, 0);
                m_goal = approach.GetPoint(&carrier);
            }
            if (!full && pattern->GetCurrentIndex() >= 1 && !m_arrivalSeen) {
                m_arrivalSeen = true;
                const Ostrel::Geometry::CVector2 at = carrier.GetPosition();
                const float distance =
                    std::hypot(at.x - static_cast<float>(m_goal.x), at.y - static_cast<float>(m_goal.y));
                // The point may lie inside the storage's blocked ground: the walk ends at the
                // nearest free cell.
                report += std::string("walked ") + (distance < 80.0f ? "to the storage" : "elsewhere") + "\n";
                if (distance >= 80.0f) {
                    report += "stopped at " + std::to_string(at.x) + ", " + std::to_string(at.y) +
                              "; the storage's point is " + std::to_string(m_goal.x) + ", " + std::to_string(m_goal.y) +
                              "\n";
                }
            }
            if (full) {
                if (!m_complained && std::string(WishText(carrier)) == m_noSlots.c_str()) {
                    m_complained = true;
                    report += "says there is no slot\n";
                }
                if (!m_flickered && level.GetEventFlag(ELevelEvent::_AMBAR_IS_FULL_BTN_FLICK) != 0) {
                    m_flickered = true;
                    report += "the storage button flickers\n";
                }
                if (!m_fullText && pattern->GetName() == TextFor(carrier, "ACT_FOOD_STORAGE_IS_FULL")) {
                    m_fullText = true;
                    report += "shows the full text\n";
                }
            }
            return;
        }
        if (!m_running) {
            return;
        }
        m_running = false;
        const int32_t potatoes = level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO);
        if (!full) {
            report += "stored " + std::to_string(potatoes - m_stored) + " potatoes\n";
            report += std::string("hands ") + (carrier.GetCarryItem() == ECarryItem::CARRY_NOTHING ? "empty" : "full") + "\n";
            FillStorage(level);
            m_phase = 1;
            GivePotatoes(carrier);
            return;
        }
        report += "the full delivery ended\n";
        report += std::string("threw the potatoes ") +
                  (carrier.GetCarryItem() == ECarryItem::CARRY_NOTHING ? "away" : "not away") + "\n";
        report += std::string("balloon ") + (std::string(WishText(carrier)) == m_noSlots.c_str() ? "stays" : "gone") + "\n";
        report += "storage potatoes " + std::to_string(potatoes) + "\n";
        m_storageDone = true;
    }

    // Every slot of the first storage stage taken by other food, to its size.
    void FillStorage(CKXLevel& level)
    {
        CFoodStorage& storage = level.GetFoodStorage();
        const int32_t slots = CDef::Get(KXDef::FOOD_STORAGE_SLOTS_0).intValue;
        const int32_t size = CDef::Get(KXDef::FOOD_STORAGE_SLOT_SIZE_0).intValue;
        storage.Clear();
        const int32_t others[] = {EFoodItem::FOOD_APPLE, EFoodItem::FOOD_ONION, EFoodItem::FOOD_PEPPER,
                                  EFoodItem::FOOD_WHEAT};
        for (int32_t slot = 0; slot < slots && slot < static_cast<int32_t>(std::size(others)); ++slot) {
            storage.Add(others[slot], size);
        }
        report += "storage slots " + std::to_string(storage.GetEntries().size()) + " of " +
                  std::to_string(storage.GetSlotLimit()) + ", room " +
                  std::to_string(static_cast<int32_t>(storage.GetCapacity() - storage.GetUsedAmount())) + "\n";
    }

    void WatchMeal(CKXLevel& level)
    {
        if (m_mealDone) {
            return;
        }
        CKXUnit& eater = *m_villagers[1];
        auto* meal = dynamic_cast<KXPatterns::EatFoodFromStorage*>(eater.GetCommand());
        if (meal != nullptr) {
            // The choice is read when the list is built, at the pattern's first update.
            if (!m_eating && meal->GetChildCount() > 0) {
                m_eating = true;
                report += std::string("the choice is ") + (eater.GetChosenFood() == -1 ? "used up" : "kept") + "\n";
            }
            return;
        }
        if (!m_eating) {
            return;
        }
        const int32_t left = level.GetMarketStorage().CountOf(EFoodItem::FOOD_APPLE);
        report += std::string("ate ") + (left < 6 ? "apples" : "nothing") + "\n";
        report += std::string("hunger ") + (eater.GetNeed(EUnitNeed::HUNGRY) > 0.3f ? "rose" : "stayed") + "\n";
        m_mealDone = true;
    }

    static const char* WishText(CKXUnit& unit)
    {
        CBaseWish* wish = unit.GetWishes() != nullptr ? unit.GetWishes()->GetCurrentWish() : nullptr;
        return wish != nullptr ? wish->text.c_str() : "";
    }
    static Ostrel::CString TextFor(CKXUnit& unit, const char* key)
    {
        KXPatterns::CBasePattern reference;
        reference.SetUnit(&unit);
        reference.SetName(key);
        return reference.GetName();
    }

private:
    double TimeOut() const override { return 150.0; }
    void OnTimeOut() override { m_villagers.clear(); }

    std::vector<Ostrel::ref_ptr<CKXUnit>> m_villagers;
    Ostrel::CString m_noSlots;
    int32_t m_stored = 0;
    Ostrel::Geometry::CPoint m_goal{0, 0};
    bool m_goalKnown = false;
    int m_phase = 0;
    bool m_begun = false;
    bool m_running = false;
    bool m_arrivalSeen = false;
    bool m_complained = false;
    bool m_flickered = false;
    bool m_fullText = false;
    bool m_storageDone = false;
    bool m_eating = false;
    bool m_mealDone = false;
    bool m_answered = false;
    bool m_choiceDone = false;
};

TEST(EatingStorageGameTest, PotatoesGoIntoTheStorageAFullStorageIsRefusedAndVillagersEatTheirChoice)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CEatingStorageProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report.find("no text for"), std::string::npos) << run.report;
    ScreenTest::ExpectReported(
        run, {"villagers 3\n", "fast food money 10\n", "full meal seconds 6.000000\n", "walked to the storage\n",
              "stored 3 potatoes\n", "hands empty\n", "storage slots 4 of 4, room 0\n", "says there is no slot\n",
              "the storage button flickers\n", "shows the full text\n", "the full delivery ended\n",
              "threw the potatoes away\n", "balloon gone\n", "storage potatoes 0\n", "the choice is used up\n",
              "ate apples\n", "hunger rose\n", "the what-to-eat dialog opens\n", "the dialog is told who asks\n",
              "the asking villager goes to eat\n"});
}

} // namespace
