// Seeds of the save game reader: saves of the fixture level the target loads them into, written
// by the level itself: a new game, a game played on, that game loaded and saved again, and a new
// game whose task list holds a task twice, once by itself and once inside a composite task, and a
// farm: a chicken, two eggs and the cow house with two cows; and the crops: the garden bed ripe
// with a cell harvested, the vineyard and the fruit trees part full.
#include <utility>

#include "fuzz/save_game_entry.h"
#include "fuzz/seeds/SeedFiles.h"
#include "game/world/farm/CropPlants.h"
#include "game/world/farm/GardenBeds.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/tasks/KXTaskManager.h"
#include "game/world/tasks/TaskKinds.h"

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
    CDef::GetTable() = defines;
    return !crops.empty() && SaveSeed(folder, "crops.sav", crops) && !newGame.empty() && !played.empty() && !loadedAgain.empty() && !sharedTasks.empty() && !farm.empty() &&
           SaveSeed(folder, "new_game.sav", newGame) && SaveSeed(folder, "played.sav", played) &&
           SaveSeed(folder, "loaded_again.sav", loadedAgain) && SaveSeed(folder, "shared_tasks.sav", sharedTasks) &&
           SaveSeed(folder, "farm.sav", farm);
}

} // namespace FuzzSeeds
