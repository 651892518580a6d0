// Seeds of the save game reader: saves of the fixture level the target loads them into, written
// by the level itself: a new game, a game played on, that game loaded and saved again, and a new
// game whose task list holds a task twice, once by itself and once inside a composite task.
#include "fuzz/save_game_entry.h"
#include "fuzz/seeds/SeedFiles.h"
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
    CDef::GetTable() = defines;
    return !newGame.empty() && !played.empty() && !loadedAgain.empty() && !sharedTasks.empty() &&
           SaveSeed(folder, "new_game.sav", newGame) && SaveSeed(folder, "played.sav", played) &&
           SaveSeed(folder, "loaded_again.sav", loadedAgain) && SaveSeed(folder, "shared_tasks.sav", sharedTasks);
}

} // namespace FuzzSeeds
