// Seeds of the save game reader: saves of the fixture level the target loads them into, written
// by the level itself: a new game, a game played on, that game loaded and saved again, and a new
// game whose task list holds a task twice, once by itself and once inside a composite task, and a
// farm: a chicken, two eggs and the cow house with two cows, and a market with two open trays
// beside a half-cleared heap, with random trash allowed; the crops: the garden bed ripe with a cell
// harvested, the vineyard and the fruit trees part full; and research: a trophy half studied, a
// figurine flown to its shown place, the fountain's scene playing, the fountain and the well; and pests: three moles (one dying)
// and two worms with their managers; and a villager who died and was announced.
#include <utility>

#include "fuzz/save_game_entry.h"
#include "fuzz/seeds/SeedFiles.h"
#include "game/world/decor/Fountain.h"
#include "game/world/decor/ScienceObject.h"
#include "game/world/farm/CropPlants.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/farm/KXPests.h"
#include "game/world/market/Market.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"
#include "game/world/trash/EventTrash.h"
#include "game/world/trash/TrashOnObject.h"
#include "game/world/units/KXUnit.h"
#include "game/world/units/KXUnitsList.h"

namespace FuzzSeeds {

bool WriteSaveGameSeeds(const CFolder& folder)
{
    const CDefineTable defines = CDef::GetTable();
    OstrelFuzz::CSaveFixture fixture;
    if (!fixture.IsReady()) {
        return false;
    }
    CBytes newGame;
    CBytes played;
    CBytes loadedAgain;
    CBytes sharedTasks;
    CBytes farm;
    CBytes marketAndTrash;
    CBytes pests;
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        level.StartNewGame();
        newGame = OstrelFuzz::BuildSave(level);
    }
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        OstrelFuzz::PlaySaveFixtureGame(level);
        played = OstrelFuzz::BuildSave(level);
    }
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        if (level.LoadSaveImage(played.data(), played.size())) {
            level.SetEventFlag(ELevelEvent::RAIN_START, 1);
            loadedAgain = OstrelFuzz::BuildSave(level);
        }
    }
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        level.StartNewGame();
        if (const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager()) {
            const Ostrel::ref_ptr<KXTasks::CTaskBase> buy(new KXTasks::CKXBuyTask(&level, 3));
            const Ostrel::ref_ptr<KXTasks::CTaskList> both(new KXTasks::CTaskList(&level));
            both->AddUnique(buy);
            both->AddUnique(Ostrel::ref_ptr<KXTasks::CTaskBase>(new KXTasks::CTaskOnTrigger(&level, 5)));
            tasks->AddTask(buy);
            tasks->AddTask(both);
            sharedTasks = OstrelFuzz::BuildSave(level);
        }
    }
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        level.StartNewGame();
        const Ostrel::ref_ptr<KXObjects::IGameObject> chick = CreateObjectByClassName("KXObjects::CKXChick");
        auto* cows = dynamic_cast<KXObjects::CKXKorovnik*>(level.GetObjectByID(KOROVNIK).get());
        KXObjects::CKXEggManager* eggs = KXObjects::FindEggManager(&level);
        if (chick != nullptr && cows != nullptr && eggs != nullptr) {
            chick->Init(&level, nullptr, 7200);
            chick->Start();
            chick->SetPosition(620.0f, 640.0f);
            level.AddObject(chick);
            // The fixture's defines allow no eggs; laid a while ago, they lie on the ground.
            CDef::Get(KXDef::CHICKEN_EGGS_MAX).intValue = 10;
            for (const auto& [x, y] : {std::pair{640, 650}, {700, 660}}) {
                if (const Ostrel::ref_ptr<KXObjects::CKXEgg> egg = eggs->AddEgg(x, y)) {
                    egg->Update(2.0f, 2.0f);
                }
            }
            cows->CompleteConstruction();
            cows->BuyCow();
            farm = OstrelFuzz::BuildSave(level);
        }
    }
    CBytes crops;
    CBytes research;
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        level.StartNewGame();
        auto* market = dynamic_cast<KXObjects::CMarket*>(level.GetObjectByID(MARKET).get());
        auto* heap = dynamic_cast<KXObjects::CKXTrashOnObjectBase*>(level.FindObjectByID(WELL_TRASH));
        auto* events = dynamic_cast<KXObjects::CKXEventTrashManager*>(level.FindObjectByID(EVENT_TRASH_MANAGER));
        if (market != nullptr && heap != nullptr && events != nullptr) {
            market->CompleteConstruction();
            market->OnUpgradeBought(0);
            // No dishes: the fixture's food table is empty, so a saved dish would make the reader
            // refuse the whole save before it reached the market's and the trash's records.
            heap->SetRemains(0.5f);
            heap->Update(0.1f, 0.1f);
            // No random trash items: they save the map's file by name, and the fixture's map is a
            // memory file whose name changes from one process to the next. The manager's own
            // record is saved, with random trash allowed.
            level.SetEventFlag(ELevelEvent::ALLOW_RANDOM_TRASH, 1);
            marketAndTrash = OstrelFuzz::BuildSave(level);
        }
    }
    // The food and money goals, each kind with its own record, a contract half through its time.
    CBytes foodTasks;
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        level.StartNewGame();
        if (const Ostrel::ref_ptr<KXObjects::CKXTaskManager> tasks = level.GetTaskManager()) {
            using namespace KXTasks;
            const auto line = [&](int32_t food, int32_t count) {
                return Ostrel::ref_ptr<CSubTaskFoodItem>(new CSubTaskFoodItem(&level, food, count));
            };
            auto* market = new CMarketTask(&level);
            market->SetMoneyCounters(100);
            tasks->AddTask(Ostrel::ref_ptr<CTaskBase>(market));
            tasks->AddTask(Ostrel::ref_ptr<CTaskBase>(new CTaskEarnMoney(&level, 1, 5000)));
            tasks->AddTask(Ostrel::ref_ptr<CTaskBase>(new CTaskEarnTechPoints(&level, 300)));
            tasks->AddTask(Ostrel::ref_ptr<CTaskBase>(new CSellFoodTask(&level, EFoodItem::FOOD_GRAPE, 10)));
            const Ostrel::ref_ptr<TaskCookFood> cook(new TaskCookFood(&level));
            cook->AddItem(line(EFoodItem::RC_APPLE_CAKE, 2));
            tasks->AddTask(cook);
            const Ostrel::ref_ptr<FoodContractTask> contract(new FoodContractTask(&level, 30, 0, true, 60.0f, 60.0f));
            contract->AddItem(line(EFoodItem::FOOD_APPLE, 2));
            contract->AddItem(line(EFoodItem::FOOD_EGG, 1));
            contract->Update(20.0f);
            tasks->AddTask(contract);
            const Ostrel::ref_ptr<CPickFoodTask> pick(new CPickFoodTask(&level, 15, 5, 0.0f));
            pick->AddItem(line(EFoodItem::FOOD_MILK, 3));
            tasks->AddTask(pick);
            foodTasks = OstrelFuzz::BuildSave(level);
        }
    }
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        level.StartNewGame();
        auto* bed = dynamic_cast<KXObjects::CKXGradka*>(level.GetObjectByID(GRADKA_1).get());
        const auto vineyard = level.GetObjectByID(VINEYARD_1);
        const auto apples = level.GetObjectByID(APPLE_TREE_1);
        const auto oranges = level.GetObjectByID(ORANGE_TREE);
        if (bed != nullptr && vineyard != nullptr && apples != nullptr && oranges != nullptr) {
            bed->SetVisible(true);
            CDef::Get(KXDef::COUNT_PER_ITER_GRADKA).intValue = 4;
            bed->SetStage(KXObjects::CGradkaBase::kGrowing);
            bed->Ripen();
            bed->GetCells()[1].crops = 1;
            bed->Update(0.1f, 0.1f);
            vineyard->GetCrop()->current = 3;
            apples->GetCrop()->current = 2;
            oranges->GetCrop()->current = 1;
            crops = OstrelFuzz::BuildSave(level);
        }
    }
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        level.StartNewGame();
        const auto add = [&level](const char* className, int32_t id) {
            Ostrel::ref_ptr<KXObjects::IGameObject> object = CreateObjectByClassName(className);
            if (object != nullptr) {
                object->Init(&level, nullptr, id);
                object->Start();
                level.AddObject(object);
            }
            return object;
        };
        const Ostrel::ref_ptr<KXObjects::CKXScienceObj> cup(
            dynamic_cast<KXObjects::CKXScienceObj*>(add("KXObjects::CKXKubokScience", KUBOK_SCIENCE).get()));
        const Ostrel::ref_ptr<KXObjects::CKXScienceObj> figurine(
            dynamic_cast<KXObjects::CKXScienceObj*>(add("KXObjects::CKXGrassFigurine", FIGURINE_1).get()));
        const Ostrel::ref_ptr<KXObjects::IGameObject> place = add("KXObjects::CKXFigurinePlace", FIGURINE_1_PLACE);
        const Ostrel::ref_ptr<KXObjects::CKXSceneLayerAnim> scene(
            dynamic_cast<KXObjects::CKXSceneLayerAnim*>(add("KXObjects::CKXSceneLayerAnim", SCENE_ANIM_FOUNTAIN).get()));
        const Ostrel::ref_ptr<KXObjects::IGameObject> well = add("KXObjects::CKXWell", WELL);
        const Ostrel::ref_ptr<KXObjects::IGameObject> fountain = add("KXObjects::CKXFountain", FOUNTAIN);
        if (cup != nullptr && figurine != nullptr && place != nullptr && scene != nullptr && well != nullptr &&
            fountain != nullptr) {
            cup->OnBuy();
            cup->GetProgress()->current = 3.0f;
            figurine->SetResearchState(KXObjects::CKXScienceObj::RESEARCH_DONE);
            figurine->SetVisible(false);
            place->SetActive(true);
            scene->Play();
            scene->Update(1.25f, 0.0f);
            for (int32_t event = ELevelEvent::ON_FIGURINE_PLACE_1; event <= ELevelEvent::ON_FIGURINE_PLACE_6; ++event) {
                level.SetEventFlag(event, 1);
            }
            research = OstrelFuzz::BuildSave(level);
        }
    }
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        level.StartNewGame();
        auto* moles = dynamic_cast<KXObjects::CKXMoleManager*>(level.FindObjectByID(MOLE_MANAGER));
        auto* worms = dynamic_cast<KXObjects::CKXWormManager*>(level.FindObjectByID(WORM_MANAGER));
        // The fixture has no data: the moles get a layout of four appearances in its place.
        static const KXObjects::SMoleLayout s_layout{nullptr, 4, {3.0, 3.0, 3.0, 1.5}, 3};
        if (moles != nullptr && worms != nullptr) {
            moles->SetLayout(&s_layout);
            moles->AddMoles(3);
            if (!moles->GetMoles().empty()) {
                moles->GetMoles().front()->Hit();
            }
            worms->WormsAppear(2, 1.5f, 1);
            level.Update(0.1f, 0.1f);
            pests = OstrelFuzz::BuildSave(level);
        }
    }
    CBytes goneVillager;
    {
        CKXLevel level(nullptr, nullptr);
        fixture.LoadLevel(level);
        level.StartNewGame();
        CKXUnitsList* units = level.GetUnitsList();
        auto* villager = units != nullptr ? dynamic_cast<CKXUnit*>(units->GetFirst().get()) : nullptr;
        if (villager != nullptr) {
            villager->SetActivity(EUnitActivity::DEAD);
            villager->SetLostReported(true);
            goneVillager = OstrelFuzz::BuildSave(level);
        }
    }
    CDef::GetTable() = defines;
    return !pests.empty() && SaveSeed(folder, "pests.sav", pests) && !research.empty() &&
           SaveSeed(folder, "research.sav", research) && !crops.empty() &&
           SaveSeed(folder, "crops.sav", crops) && !marketAndTrash.empty() &&
           SaveSeed(folder, "market_trash.sav", marketAndTrash) && !foodTasks.empty() &&
           SaveSeed(folder, "food_tasks.sav", foodTasks) && !newGame.empty() && !played.empty() && !loadedAgain.empty() && !sharedTasks.empty() && !farm.empty() &&
           SaveSeed(folder, "new_game.sav", newGame) && SaveSeed(folder, "played.sav", played) &&
           SaveSeed(folder, "loaded_again.sav", loadedAgain) && SaveSeed(folder, "shared_tasks.sav", sharedTasks) &&
           SaveSeed(folder, "farm.sav", farm) && !goneVillager.empty() &&
           SaveSeed(folder, "gone_villager.sav", goneVillager);
}

} // namespace FuzzSeeds
