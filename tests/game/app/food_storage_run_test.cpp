// The program's own new game on the demo data set, played with SDL events: once the script has
// given its potato task, villagers each holding a potato are dragged onto the food storage three
// times and carry them in, each with a white "+1" of the potato's sign over the carrier. The
// storage's buy button and the popup buy the first storage upgrade: its stage fades in and the
// store grows to the first upgrade's size. Set burning, the storage loses a unit every interval
// with red signs; a villager dragged onto it again and again puts the fire out. A store whose slots
// are taken refuses a new kind of food, and its carrier throws it away. Saved burning at the first
// stage and continued, the store brings its entries back in order, the building its stage and fire.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/EntryPoint.h"
#include "engine/controls/Button.h"
#include "game/app/GamePart.h"
#include "game/app/KXEngine.h"
#include "game/app/KXGameApplication.h"
#include "game/world/behaviour/Pattern.h"
#include "game/world/buildings/BuildingUpgrades.h"
#include "game/world/buildings/KXFoodStorage.h"
#include "game/world/level/DefineIds.h"
#include "game/world/level/FoodItems.h"
#include "game/world/level/GameDefines.h"
#include "game/world/level/GameEnums.h"
#include "game/world/level/KXLevel.h"
#include "game/world/level/LevelObjectID.h"
#include "game/world/market/FoodStorage.h"
#include "game/world/objects/ObjectAttachments.h"
#include "game/world/objects/Telegram.h"
#include "game/world/objects/TerraBtnPanel.h"
#include "game/world/shop/KXShop.h"
#include "game/world/shop/TerraMenuDesktop.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskBase.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/PatternRegistry.h"
#include "tests/game/app/ControlShown.h"
#include "tests/game/app/LevelProbeRun.h"
#include "tests/game/app/NewGameRun.h"
#include "tests/game/app/ScreenTestData.h"
#include "tests/game/app/ScriptedClockProbe.h"
#include "tests/game/app/ScreenTestSupport.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SdlMouseEvent.h"

namespace {

using KXObjects::CKXFoodStorage;
using OstrelTest::PushMouse;
using ScreenTest::IsControlShown;

Ostrel::Geometry::CPoint Centre(CKXLevel& level, const KXObjects::IGameObject& object)
{
    const KXObjects::SObjectRect bounds = object.GetBounds();
    return level.MapToScreen((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
}

int32_t PatternOf(const CKXUnit& unit)
{
    const auto* pattern = dynamic_cast<const KXPatterns::CBasePattern*>(unit.GetCommand());
    if (pattern == nullptr) {
        pattern = unit.GetRequestedPattern();
    }
    return pattern != nullptr ? pattern->GetPatternId() : 0;
}

class CFoodStorageProbe final : public ScreenTest::CStepClockProbe {
protected:
    double TimeOut() const override { return 240.0; }

private:
    enum EPhase { LOOK, DELIVER, BUY, CONFIRM, FADE, BURN, FIGHT, FULL, DONE };

    static constexpr int32_t kVillagers[3] = {5001, 5002, 5003};

    CKXUnit* Villager(CKXLevel& level, int index) const
    {
        return dynamic_cast<CKXUnit*>(level.GetObjectByID(kVillagers[index]).get());
    }

    // A click on the shown button, `spacing` frames at least after the last one.
    bool Clicked(Ostrel::Controls::CBaseControl* control, int spacing = 10)
    {
        auto* button = dynamic_cast<Ostrel::Controls::CButton*>(control);
        if (!IsControlShown(button) || m_frame - m_lastClick < spacing) {
            return false;
        }
        m_lastClick = m_frame;
        button->Click();
        return true;
    }

    // One drag of the villager onto the storage, `at` frames into it: over the villager, pressed,
    // carried over the storage, dropped. True once it is over; the pattern it got is kept.
    bool DragStep(CKXLevel& level, CKXUnit& unit, const KXObjects::IGameObject& /*storage*/, int at)
    {
        // The storage's own walls, clear of its stage views.
        const Ostrel::Geometry::CPoint target = level.MapToScreen(1480, 880);
        switch (at) {
        case 0:
            // Fetched from wherever it wandered, in front of the storage and on the screen.
            unit.CancelCommand();
            unit.PlaceAt({1420.0f, 1010.0f});
            break;
        case 1:
            m_from = Centre(level, unit);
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
        case 15:
            m_given = PatternOf(unit);
            break;
        default:
            break;
        }
        return at >= 20;
    }

    void Step(CKXLevel& level) override
    {
        auto* storage = dynamic_cast<CKXFoodStorage*>(level.GetObjectByID(FOOD_STORAGE).get());
        if (storage == nullptr || storage->GetUpgrades() == nullptr || storage->GetTrafficShow() == nullptr ||
            Villager(level, 2) == nullptr) {
            report << "no storage or villagers\n";
            Finish();
            return;
        }
        // Kept amused: the villager panel raises the low-fun event, and the level's answer sends the
        // camera to the villager with the input locked, away from the storage.
        for (int index = 0; index < 3; ++index) {
            if (CKXUnit* villager = Villager(level, index)) {
                villager->SetNeed(EUnitNeed::FUN, 1.0f);
            }
        }
        CFoodStorage& stock = level.GetFoodStorage();
        switch (m_phase) {
        case LOOK:
            // The villagers settle into the village first.
            if (m_frame < 60) {
                return;
            }
            report << "storage shown " << storage->IsVisible() << " stages "
                   << storage->GetUpgrades()->GetUpgrades().size() << " capacity at level 0 "
                   << (stock.GetCapacity() == CDef::Get(KXDef::FOOD_STORAGE_SLOTS_0).intValue *
                                                  CDef::Get(KXDef::FOOD_STORAGE_SLOT_SIZE_0).intValue)
                   << "\n";
            m_potatoes = stock.CountOf(EFoodItem::FOOD_POTATO);
            m_phase = DELIVER;
            m_phaseFrame = m_frame;
            return;
        case DELIVER:
            Deliver(level, *storage);
            return;
        case BUY: {
            KXObjects::CKXBuilding* stage = storage->GetUpgrades()->GetUpgrades()[0]->pObject.get();
            if (Clicked(stage->GetBuyPanel().panel != nullptr
                            ? stage->GetBuyPanel().panel->FindChildByID(KXObjects::CGamePlaceObject::kBuyButtonId)
                            : nullptr)) {
                report << "the storage's buy button offers " << stage->GetShopItemIndex() << "\n";
                m_phase = CONFIRM;
            }
            return;
        }
        case CONFIRM: {
            KXMenu::CTerraShopPopupDlg* popup =
                level.GetMapOverlay() != nullptr ? level.GetMapOverlay()->GetPopup() : nullptr;
            // The popup fades out half a second after the buy button's click unless the mouse
            // rests on it: its own button is taken as soon as it shows.
            if (popup != nullptr && Clicked(popup->FindChildByID(KXMenu::CTerraShopPopupDlg::ID_BUY), 1)) {
                m_phase = FADE;
                m_phaseFrame = m_frame;
            }
            return;
        }
        case FADE: {
            const auto& upgrade = *storage->GetUpgrades()->GetUpgrades()[0];
            if (!upgrade.bBought) {
                return;
            }
            const CShopBaseItem* item = level.GetShop()->GetItem(EShopItems::SHOP_STORAGE_UPGRADE_1);
            report << "bought " << (item != nullptr && item->bought) << " stage 1 shown "
                   << upgrade.pObject->IsVisible() << " fading " << (upgrade.fFade > 0.0f) << " capacity at level 1 "
                   << (stock.GetCapacity() == CDef::Get(KXDef::FOOD_STORAGE_SLOTS_1).intValue *
                                                  CDef::Get(KXDef::FOOD_STORAGE_SLOT_SIZE_1).intValue)
                   << "\n";
            // Enough to burn for a while, then the fire as the test hook sets it.
            stock.Add(EFoodItem::FOOD_APPLE, 20);
            m_before = static_cast<int32_t>(storage->GetTrafficShow()->GetItems().size());
            storage->SetOnFire(CDef::Get(KXDef::FIRE_FOOD_STORAGE_ITER).intValue);
            level.PostTelegram(nullptr, storage, KXObjects::ETelegramID::RESTART_FIRES, nullptr, -1.0f);
            m_units = Units(stock);
            m_burnStart = level.GetGameTime();
            m_phase = BURN;
            return;
        }
        case BURN:
            Burn(level, *storage);
            return;
        case FIGHT:
            Fight(level, *storage);
            return;
        case FULL:
            Full(level, *storage);
            return;
        case DONE:
            return;
        }
    }

    static int32_t Units(const CFoodStorage& stock)
    {
        int32_t units = 0;
        for (const auto& entry : stock.GetEntries()) {
            units += entry.count;
        }
        return units;
    }

    // Each villager gets a potato and is dragged onto the storage in turn; the next goes once the
    // potato is in.
    void Deliver(CKXLevel& level, CKXFoodStorage& storage)
    {
        const int at = m_frame - m_phaseFrame;
        NoteGainSigns(storage, level.GetGameTime());
        if (!m_taskGiven) {
            const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager();
            m_taskGiven = tasks != nullptr && tasks->GetTaskCount() > 0;
            m_phaseFrame = m_frame + 1;
            return;
        }
        if (m_round < 3) {
            // The first villager is the one the script's talks hold: the other two carry.
            CKXUnit& carrier = *Villager(level, 1 + m_round % 2);
            if (at == 0) {
                carrier.SetCarry(ECarryItem::CARRY_POTATO, 1.0f);
                m_roundStored = false;
            }
            m_roundStored = m_roundStored || PatternOf(carrier) == EPatternID::PATTERN_PUT_FOOD_TO_STORAGE;
            // A drag that a dialog or hint took is made again, as a player does.
            if (at % 40 <= 20 && at < 120 && !m_roundStored) {
                if (at % 40 == 0) {
                    carrier.SetCarry(ECarryItem::CARRY_POTATO, 1.0f);
                }
                DragStep(level, carrier, storage, at % 40);
                return;
            }
            if ((m_roundStored && carrier.GetCarryItem() == ECarryItem::CARRY_NOTHING) || at > 600) {
                m_storePatterns += m_roundStored ? 1 : 0;
                ++m_round;
                m_phaseFrame = m_frame + 1;
            }
            return;
        }
        const int32_t stored = level.GetFoodStorage().CountOf(EFoodItem::FOOD_POTATO) - m_potatoes;
        report << "store patterns given " << m_storePatterns << " potatoes stored " << stored << " white +1 signs "
               << m_signPlaces.size() << "\n";
        m_phase = BUY;
    }

    // The white "+1" potato signs over a carrier, told apart by where they stand and when they
    // began: on a fixed-step clock the same carrier delivers at the same place again.
    void NoteGainSigns(const CKXFoodStorage& storage, float now)
    {
        for (const auto& sign : storage.GetTrafficShow()->GetItems()) {
            if (sign.value == 1 && !sign.anchored && sign.colour == CKXFoodStorage::kGainColour &&
                sign.sign == GetFoodTables().foodItems[EFoodItem::FOOD_POTATO].icon) {
                // Its start in game time, the same at every look up to the rounding of the steps (a
                // sign that waits behind the last one has a start still to come).
                const float start = now - sign.age;
                const bool known = std::any_of(m_signPlaces.begin(), m_signPlaces.end(), [&](const auto& place) {
                    return place.first == static_cast<int32_t>(sign.x) && std::abs(place.second - start) < 0.5f;
                });
                if (!known) {
                    m_signPlaces.emplace_back(static_cast<int32_t>(sign.x), start);
                }
            }
        }
    }

    void Burn(CKXLevel& level, CKXFoodStorage& storage)
    {
        const float interval = CDef::Get(KXDef::FIRE_DECREASE_FOOD_PER_SEC).floatValue;
        const float burnt = level.GetGameTime() - m_burnStart;
        // A loss's message reaches the storage at the next dispatch: the last may be on its way.
        const int32_t lostBefore = m_lost;
        m_lost = m_units - Units(level.GetFoodStorage());
        if (burnt < 10.0f * interval) {
            return;
        }
        const int32_t lost = m_lost;
        // Signs in quick succession wait and sum up: every loss is red and they add up to the loss,
        // less the first one when it has already risen and faded out.
        int32_t red = 0;
        int32_t losses = 0;
        for (const auto& sign : storage.GetTrafficShow()->GetItems()) {
            red += sign.value < 0 && sign.negativeColour == CKXFoodStorage::kLossColour ? sign.value : 0;
            losses += sign.value < 0 ? sign.value : 0;
        }

        // A loss at once, then one per interval: ten intervals give ten or eleven, and the frame's
        // own step may take one more.
        report << "burning " << storage.GetFire()->IsBurning() << " one unit per interval "
               << (lost >= 10 && lost <= 12) << " red signs of the loss "
               << (red == losses && (red == -lost || red == -lostBefore || red == 1 - lostBefore)) << "\n";
        m_phase = FIGHT;
        m_phaseFrame = m_frame + 1;
    }

    // Each run of the fire pattern takes one share of the fire: the fighter is dragged onto the
    // storage again whenever a run is over, as a player keeps a villager at it.
    void Fight(CKXLevel& level, CKXFoodStorage& storage)
    {
        const int at = m_frame - m_phaseFrame;
        CKXUnit& fighter = *Villager(level, 1);
        if (at == 0) {
            fighter.SetCarry(ECarryItem::CARRY_NOTHING, 1.0f);
        }
        const bool fighting = PatternOf(fighter) == EPatternID::PATTERN_FIRE_DOWN_FOOD_STORAGE;
        if (fighting) {
            m_fightPattern = EPatternID::PATTERN_FIRE_DOWN_FOOD_STORAGE;
        }
        if (m_dragAt >= 0) {
            if (DragStep(level, fighter, storage, m_frame - m_dragAt) || (fighting && m_frame - m_dragAt > 15)) {
                m_dragAt = -1;
            }
            return;
        }
        const bool burning = storage.GetFire()->IsBurning();
        if (burning && !fighting && at < 3000) {
            m_dragAt = m_frame;
            return;
        }
        if (!burning || at >= 3000) {
            report << "the fighter got " << m_fightPattern << " fire out " << !burning << "\n";
            m_phase = FULL;
            m_phaseFrame = m_frame + 1;
        }
    }

    // Every slot taken by other foods; a villager brings an egg, a kind the store lacks.
    void Full(CKXLevel& level, CKXFoodStorage& storage)
    {
        const int at = m_frame - m_phaseFrame;
        CFoodStorage& stock = level.GetFoodStorage();
        CKXUnit& carrier = *Villager(level, 1);
        if (at == 0) {
            const int32_t fillers[] = {EFoodItem::FOOD_APPLE, EFoodItem::FOOD_ONION, EFoodItem::FOOD_PEPPER,
                                       EFoodItem::FOOD_WHEAT, EFoodItem::FOOD_FISH, EFoodItem::FOOD_MILK,
                                       EFoodItem::FOOD_CORN, EFoodItem::FOOD_FLOUR};
            for (const int32_t food : fillers) {
                // Three of each, so that a villager's meal leaves the slot taken.
                if (!stock.IsSlotLimitReached()) {
                    stock.Add(food, 3);
                }
            }
            carrier.SetCarry(GetFoodTables().foodItems[EFoodItem::FOOD_EGG].carryItem, 1.0f);
        }
        m_fullGiven = m_fullGiven || PatternOf(carrier) == EPatternID::PATTERN_PUT_FOOD_TO_STORAGE;
        if (at % 40 <= 20 && at < 120 && !m_fullGiven) {
            DragStep(level, carrier, storage, at % 40);
            return;
        }
        const bool dropped = carrier.GetCarryItem() == ECarryItem::CARRY_NOTHING;
        if (dropped || at > 1500) {
            report << "slots full " << stock.IsSlotLimitReached() << " egg refused " << !stock.CanAdd(EFoodItem::FOOD_EGG)
                   << " eggs stored " << stock.CountOf(EFoodItem::FOOD_EGG) << " the carrier dropped it " << dropped
                   << "\n";
            m_phase = DONE;
            Finish();
        }
    }

    EPhase m_phase = LOOK;
    int m_phaseFrame = 0;
    int m_lastClick = -100;
    int32_t m_given = 0;
    int32_t m_storePatterns = 0;
    int32_t m_fightPattern = 0;
    int32_t m_gainSigns = 0;
    bool m_roundStored = false;
    bool m_fullGiven = false;
    bool m_taskGiven = false;
    int m_dragAt = -1;
    int m_round = 0;
    std::vector<std::pair<int32_t, float>> m_signPlaces;
    int32_t m_potatoes = 0;
    int32_t m_units = 0;
    int32_t m_lost = 0;
    int32_t m_before = 0;
    float m_burnStart = 0.0f;
    Ostrel::Geometry::CPoint m_from{};
};

TEST(FoodStorageRunTest, PotatoesGoInAnUpgradeIsBoughtTheFireBurnsFoodAndAFullStoreRefuses)
{
    const ScreenTest::SProbeRun run = ScreenTest::RunLevelProbe<CFoodStorageProbe>();
    EXPECT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.report, "storage shown 1 stages 3 capacity at level 0 1\n"
                          "store patterns given 3 potatoes stored 3 white +1 signs 3\n"
                          "the storage's buy button offers 49\n"
                          "bought 1 stage 1 shown 1 fading 1 capacity at level 1 1\n"
                          "burning 1 one unit per interval 1 red signs of the loss 1\n"
                          "the fighter got 79 fire out 1\n"
                          "slots full 1 egg refused 1 eggs stored 0 the carrier dropped it 1\n")
        << run.log;
    EXPECT_EQ(run.log.find("EXCEPTION"), std::string::npos) << run.log;
}

// --- Saving and continuing ---------------------------------------------------------------------------

namespace fs = std::filesystem;

std::string Describe(CKXLevel& level)
{
    std::string text = "entries";
    for (const auto& entry : level.GetFoodStorage().GetEntries()) {
        text += " " + std::to_string(entry.food) + "x" + std::to_string(entry.count);
    }
    auto* storage = dynamic_cast<CKXFoodStorage*>(level.GetObjectByID(FOOD_STORAGE).get());
    if (storage == nullptr || storage->GetUpgrades() == nullptr || storage->GetUpgrades()->GetUpgrades().size() != 3) {
        return text + ", no storage";
    }
    const auto& upgrades = storage->GetUpgrades()->GetUpgrades();
    text += ", stages shown";
    for (const auto& upgrade : upgrades) {
        text += upgrade->bBought && upgrade->pObject->IsVisible() ? " 1" : " 0";
    }
    const KXObjects::CObjectFire* fire = storage->GetFire();
    text += std::string(", burning ") + (fire != nullptr && fire->IsBurning() ? "1" : "0");
    return text;
}

// First start: stocks the store, buys the first upgrade, sets the storage burning and, once the
// stage shows, saves as the system's suspend notice does and quits. Second start: continues and
// describes the store and the building before the level's first update.
class CStorageSaveProbe final : public CKXGameApplication {
public:
    void Update(double time, double step) override
    {
        CKXGameApplication::Update(time, step);
        if (time > 90.0 && !m_quitting) {
            report += "timed out\n";
            Quit();
        }
        if (m_quitting) {
            return;
        }
        if (continuing) {
            CKXEngine* engine = GetEngine();
            auto* game = engine != nullptr ? dynamic_cast<CKXGamePart*>(engine->GetPart(PART_SLOT_GAME)) : nullptr;
            if (game != nullptr && game->IsActive() && game->GetLevel() != nullptr) {
                report += "loaded: " + Describe(*game->GetLevel()) + "\n";
                Quit();
            }
            return;
        }
        CKXGamePart* game = ScreenTest::RunningGameScreen(*this);
        CKXLevel* level = game != nullptr ? game->GetLevel() : nullptr;
        if (level == nullptr || level->GetGameTime() <= 0.0f) {
            return;
        }
        auto* storage = dynamic_cast<CKXFoodStorage*>(level->GetObjectByID(FOOD_STORAGE).get());
        if (storage == nullptr) {
            report += "no storage\n";
            Quit();
            return;
        }
        if (!m_stocked) {
            m_stocked = true;
            CFoodStorage& stock = level->GetFoodStorage();
            stock.Add(EFoodItem::FOOD_POTATO, 4);
            stock.Add(EFoodItem::FOOD_APPLE, 6);
            stock.Add(EFoodItem::FOOD_MILK, 2);
            level->SetMoney(1000);
            if (!level->BuyShopItem(EShopItems::SHOP_STORAGE_UPGRADE_1)) {
                report += "not bought\n";
            }
            // Burning, with a long interval so that nothing goes before the save.
            CDef::Get(KXDef::FIRE_DECREASE_FOOD_PER_SEC).floatValue = 1000.0f;
            storage->SetOnFire(CDef::Get(KXDef::FIRE_FOOD_STORAGE_ITER).intValue);
            storage->GetFire()->SetTimer(1000.0f);
            return;
        }
        const auto& upgrades = storage->GetUpgrades()->GetUpgrades();
        if (upgrades.empty() || !upgrades[0]->bBought || ++m_waited < 5) {
            return;
        }
        report += "saved: " + Describe(*level) + "\n";
        OnSuspend();
        Quit();
    }

    bool continuing = false;
    std::string report;

private:
    void Quit()
    {
        m_quitting = true;
        RequestQuit();
    }

    bool m_quitting = false;
    bool m_stocked = false;
    int m_waited = 0;
};

struct SSaveRun {
    int code = -1;
    std::string report;
    std::string log;
};

SSaveRun RunStorageSaveProbe(const fs::path& folder, bool continuing)
{
    SSaveRun run;
    run.code = OstrelTest::RunInChildProcess([&] {
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "home").c_str(), 1);
        if (chdir(folder.c_str()) != 0) {
            return 90;
        }
        const ScreenTest::CFactoryScope factories(ScreenTest::GameScreenFactories());
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_BRAND_SPLASH].requestState = SCREEN_STATE_MAIN_MENU;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestOnUpdate = 1;
        ScreenTest::Scripts()[PART_SLOT_MAIN_MENU].requestState = continuing ? SCREEN_STATE_CONTINUE : SCREEN_STATE_NEW_GAME;
        const std::unique_ptr<CStorageSaveProbe> application = CKXGameApplication::Create<CStorageSaveProbe>();
        application->continuing = continuing;
        const int code = Ostrel::RunApplication(*application, 0, nullptr);
        OstrelTest::WriteBytes(folder / "probe.txt", OstrelTest::Bytes(application->report));
        return code;
    });
    run.report = fs::exists(folder / "probe.txt") ? OstrelTest::ReadText(folder / "probe.txt") : "none";
    fs::remove(folder / "probe.txt");
    const fs::path log = ScreenTest::FindFile(folder / "home", "*.log");
    run.log = log.empty() ? "(no log)" : OstrelTest::ReadText(log);
    if (!log.empty()) {
        fs::remove(log);
    }
    return run;
}

TEST(FoodStorageContinueTest, TheEntriesInOrderTheStageAndTheFireComeBackOnContinue)
{
    const OstrelTest::CScratchFolder folder;
    const fs::path demo = ScreenTest::DemoFolder();
    fs::copy_file(demo / "Settings.folder.xml", folder / "Settings.xml");
    ScreenTest::LinkEntries(demo / "data", folder / "data", {});
    const fs::path store = folder / "home/Tolvenna/Brindlemoor 2/profiles.cfg";
    fs::create_directories(store.parent_path());
    fs::copy_file(demo / "profiles.named.cfg", store);

    const SSaveRun first = RunStorageSaveProbe(folder.Path(), false);
    ASSERT_EQ(first.code, 0) << first.report << first.log;
    const std::string saved = "saved: entries 10x4 0x6 12x2, stages shown 1 0 0, burning 1\n";
    ASSERT_EQ(first.report, saved) << first.log;

    const SSaveRun second = RunStorageSaveProbe(folder.Path(), true);
    EXPECT_EQ(second.code, 0) << second.report << second.log;
    EXPECT_EQ(second.report, "loaded: " + saved.substr(7)) << second.log;
    EXPECT_EQ(second.log.find("EXCEPTION"), std::string::npos) << second.log;
    EXPECT_EQ(second.log.find("food storage record"), std::string::npos) << second.log;
}

} // namespace
