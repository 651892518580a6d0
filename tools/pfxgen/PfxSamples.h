#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/pfxgen/PfxWriter.h"

namespace PfxGen {

// A layer that emits `rate` untextured particles a second, each living `lifeTicks`.
Layer MakePlainLayer(float rate, float lifeTicks);
// A 4 x 4 texture of the given colours, one frame each.
Texture MakeSolidTexture(uint32_t id, const std::vector<uint32_t>& frameColors, float frameSize);

// The sample effects of the fuzz corpus and the tests, by file name.
std::vector<std::pair<std::string, Effect>> MakeSampleEffects();

} // namespace PfxGen
