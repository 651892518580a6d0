#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/demo_data/DataSet.h"
#include "tools/demo_data/DemoLayouts.h"
#include "tools/demo_data/TextRaster.h"
#include "tools/pfxgen/PfxWriter.h"
#include "tools/placetool/PlaceLayout.h"
#include "tools/sprtool/SprWriter.h"

// The game screen's files: its particle effects, sprite files and layouts. The game screen's
// resource set loads every one of them, and a missing one stops the game from starting.
namespace DemoData {

// A particle file and the emitters the game asks it for by name, in the file's order: the first
// serves the callers that take a file's first emitter.
struct SGameEffect {
    const char* file;
    std::vector<const char*> emitters;
};
const std::vector<SGameEffect>& GetGameEffects();
PfxGen::Effect MakeGameEffect(const SGameEffect& effect);

// The game set's sprite files, each with the sprites the game and the layouts take from it.
struct SGameSprites {
    const char* file;
    std::vector<std::string> sprites;
};
const std::vector<SGameSprites>& GetGameSpriteFiles();
SprTool::SDocument MakeGameSprites(const SGameSprites& file, CTextRasterizer& text);

// The in-game dialogs of "place/GameMenus.place".
const SLayoutFile& GetGameMenusLayout();

// A layout of the level written with particle objects: the document bytes less the emitters (to
// build the scene on) and the whole file.
struct SLevelLayout {
    std::string name;
    PlaceTool::SLayout layout;
    // Null: an empty scene.
    Ostrel::ref_ptr<Ostrel::Scene::CScene> (*scene)(const PlaceSDK::CPlaceDoc& document) = nullptr;
    const __SceneGeneratedCode::SSceneTable* generatedTable = nullptr;
    // The layers the game reads from the layout, which it must hold.
    std::vector<std::string> requiredLayers;
};
// "place/LevelMap.place", "place/KXPosHelper.place", "place/mole.place", "place/mini_map.place".
const std::vector<SLevelLayout>& GetLevelLayouts();
CBytes WriteLevelLayout(const SLevelLayout& layout);
// The sprites of "spr/mini_map.spr" that the mini map's layouts show: the invader's and one icon for
// each object of the level map that has a level object id.
std::vector<std::string> GetMiniMapIconSprites();
// Reads the file back to the last byte: the layers the game reads, sprites the sprite files hold,
// emitters the particle files hold, and a scene that matches the layout's generated scene class.
void CheckLevelLayout(const SLevelLayout& layout, const CBytes& bytes, const CSpriteIndex& sprites);

// The scene classes the level's layouts are read with, registered once per process.
void EnsureGameSetTypes();

// Adds every file of the game set. Sprite files that the set already holds stay as they are;
// their sprites must then be in `sprites` already.
void AddGameSet(CDataSet& set, CTextRasterizer& text, CSpriteIndex& sprites);

// Loads the game set from the written data folder as the game screen does, through the engine's
// particle, sprite and layout managers, and asks every particle file for its named emitters.
void ValidateGameSet(const std::string& folder);

// Refuses the game menus' sprite file when it lacks a gain sign's icon; holds(name) says whether the
// file has it.
void CheckSignSprites(const std::string& file, const std::function<bool(const std::string&)>& holds);

// Refuses the units' sprite file when it lacks a sprite the villagers' looks can ask for; holds(name)
// says whether the file has it.
void CheckVillagerSprites(const std::string& file, const std::function<bool(const std::string&)>& holds);

// Refuses a layout whose dialogs name a class the game does not register.
void CheckRegisteredClasses(const SLayoutFile& layout);

} // namespace DemoData
