// Seeds of the save game reader: saves of the fixture level the target loads them into, written
// by the level itself: a new game, a game played on, and that game loaded and saved again.
#include "fuzz/save_game_entry.h"
#include "fuzz/seeds/SeedFiles.h"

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
    CDef::GetTable() = defines;
    return !newGame.empty() && !played.empty() && !loadedAgain.empty() && SaveSeed(folder, "new_game.sav", newGame) &&
           SaveSeed(folder, "played.sav", played) && SaveSeed(folder, "loaded_again.sav", loadedAgain);
}

} // namespace FuzzSeeds
