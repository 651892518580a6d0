// Seeds of the save game reader: saves of the fixture level the target loads them into, written
// by the level itself: a new game, a game played on, that game loaded and saved again, and a new
// game whose task list holds a task twice, once by itself and once inside a composite task, and a
// farm: a chicken, two eggs and the cow house with two cows; and research: a trophy half studied, a
// figurine flown to its shown place, the fountain's scene playing, the fountain and the well.
#include <utility>

#include "fuzz/save_game_entry.h"
#include "fuzz/seeds/SeedFiles.h"
#include "game/world/decor/Fountain.h"
#include "game/world/decor/ScienceObject.h"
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
    CBytes research;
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
    CDef::GetTable() = defines;
    return !newGame.empty() && !played.empty() && !loadedAgain.empty() && !sharedTasks.empty() && !farm.empty() &&
           !research.empty() && SaveSeed(folder, "research.sav", research) &&
           SaveSeed(folder, "new_game.sav", newGame) && SaveSeed(folder, "played.sav", played) &&
           SaveSeed(folder, "loaded_again.sav", loadedAgain) && SaveSeed(folder, "shared_tasks.sav", sharedTasks) &&
           SaveSeed(folder, "farm.sav", farm);
}

} // namespace FuzzSeeds
