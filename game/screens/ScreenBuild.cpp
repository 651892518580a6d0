/*
 * Resolves a place file by name through the data set's manager and hands the named layer to the
 * dialog builder.
 */
#include "game/screens/ScreenBuild.h"

#include "engine/foundation/Exception.h"
#include "engine/place/PlaceFileManager.h"
#include "game/menu/PlaceLayerBuild.h"
#include "game/world/level/KXData.h"

Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> BuildControlFromPlaceLayer(
    KXData::CKXData* data, const char* placeFileName, const char* layerName,
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& parent)
{
    // A null name becomes an empty string, because it goes both to the look-up and to the
    // message's %s.
    const char* name = placeFileName != nullptr ? placeFileName : "";
    const Ostrel::ref_ptr<Ostrel::Graphics::PlaceFile::CPlaceFileLocalManager> placeFiles =
        data != nullptr ? data->GetPlaceFileManager() : nullptr;
    Ostrel::Graphics::PlaceFile::CPlaceFile* placeFile =
        placeFiles != nullptr ? placeFiles->GetPlaceFile(name) : nullptr;
    // A null data set, a null manager and an unknown name all end here.
    if (placeFile == nullptr) {
        Ostrel::ThrowException("Couldn't find place file '%s'", name);
    }
    return BuildDialogFromPlaceLayer(layerName, *placeFile, parent.get(), data);
}
