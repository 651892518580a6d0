#pragma once

#include <cstdint>
#include <string>

#include "tools/sprtool/SprWriter.h"

// Small sample documents in each layout the engine reads: the fuzz seeds (fuzz/seeds) and the
// tests start from them.
namespace SprTool {

// A PNG of a pattern that differs by seed; opaque unless `withAlpha`.
CBytes MakeSamplePng(int width, int height, uint32_t seed, bool withAlpha = false);
// A grey PNG, as alpha images are stored: level x * 16 + y * 4 + seed.
CBytes MakeSampleGreyPng(int width, int height, uint32_t seed);

// Current layout: two profiles with name entries, two bitmaps (the second with an alpha image),
// a mask with a reference, and two sprites ("walk" with two frames, "idle" with one).
SDocument MakeCurrentSample();
// Sprite data before sprite chunks, no profiles and no masks: a frame stored as a 2 x 2 grid.
SDocument MakeLegacyGridSample();
// A legacy profile record, profiles without name entries, no masks, frames of versions 5 to 7.
SDocument MakeLegacyProfileSample();

} // namespace SprTool
