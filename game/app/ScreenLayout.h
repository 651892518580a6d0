#pragma once

#include <cstdint>

#include "engine/foundation/RefCounted.h"
#include "engine/place/PlaceFile.h"
#include "engine/place/PlaceFileManager.h"
#include "game/menu/PlaceLayerBuild.h"

class CKXGameApplication;

namespace KXData {
class CKXData;
}

// The set's place-file manager, counted.
Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> GetHeldReference(const KXData::CKXData& data);

// The application's loading loop with control updates, then the textures of every sprite file
// the renderer has loaded. Nothing without an application.
void RunLoadingLoop(CKXGameApplication* application);
