#pragma once

// The animation tables of the seven layouts that have generated scene classes, in registration
// order.

#include <span>

#include "game/app/generated/SceneTable.h"

namespace __SceneGeneratedCode {

// "place/levelmap.place"
const SSceneTable& GetLevelMapTable();
// "place/mainmenudlg.place"
const SSceneTable& GetMainMenuTable();
// "place/comix_final.place"
const SSceneTable& GetFinalComicTable();
// "place/brand.place"
const SSceneTable& GetBrandTable();
// "place/interier.place"
const SSceneTable& GetInteriorTable();
// "place/mole.place"
const SSceneTable& GetMoleTable();
// "place/kxposhelper.place"
const SSceneTable& GetPositionHelperTable();

} // namespace __SceneGeneratedCode
