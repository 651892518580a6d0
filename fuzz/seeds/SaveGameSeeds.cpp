// Seeds of the save game reader: saves of the fixture level the target loads them into, written
// by the level itself: a new game, a game played on, that game loaded and saved again, and a new
// game whose task list holds a task twice, once by itself and once inside a composite task, and a
// farm: a chicken, two eggs and the cow house with two cows; and pests: three moles (one dying)
// and two worms with their managers.
#include <utility>

#include "fuzz/save_game_entry.h"
#include "fuzz/seeds/SeedFiles.h"
#include "game/world/farm/KXEgg.h"
#include "game/world/farm/KXKorovnik.h"
#include "game/world/farm/KXPests.h"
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
    CDef::GetTable() = defines;
    return !pests.empty() && SaveSeed(folder, "pests.sav", pests) && !newGame.empty() && !played.empty() && !loadedAgain.empty() && !sharedTasks.empty() && !farm.empty() &&
           SaveSeed(folder, "new_game.sav", newGame) && SaveSeed(folder, "played.sav", played) &&
           SaveSeed(folder, "loaded_again.sav", loadedAgain) && SaveSeed(folder, "shared_tasks.sav", sharedTasks) &&
           SaveSeed(folder, "farm.sav", farm);
}

} // namespace FuzzSeeds
