#pragma once

#include <string>
#include <vector>

#include "tools/demo_data/Canvas.h"

// The pictures of the castle's rooms: the items of the layer "Objects" in their damaged and mended
// looks, the stained-glass window's pieces, the collections' pieces and the counters' icons.
namespace DemoData {

// The frames of an interior picture at the size its layout object has; empty for a name it does
// not know.
std::vector<CCanvas> MakeInterierItemFrames(const std::string& sprite, int width, int height);

// A picture shrunk (or grown) to the size, its colours averaged over the pixels each new one
// covers.
CCanvas ScaledCanvas(const CCanvas& source, int width, int height);

} // namespace DemoData
