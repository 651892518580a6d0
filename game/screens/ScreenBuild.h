#pragma once

#include "engine/controls/BaseControl.h"
#include "engine/foundation/RefCounted.h"

namespace KXData {
class CKXData;
}

// The layer of a loaded place file of the data set, built as one control (the layer's first
// object) under the parent with the others as its children; the game dialogs among them get the
// set. Throws CException "Couldn't find place file '%s'" for a file the set has not loaded, and
// "Can't find layer '%s' in place file '%s'".
Ostrel::ref_ptr<Ostrel::Controls::CBaseControl> BuildControlFromPlaceLayer(
    KXData::CKXData* data, const char* placeFileName, const char* layerName,
    const Ostrel::ref_ptr<Ostrel::Controls::CBaseControl>& parent);
