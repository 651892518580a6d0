#pragma once

#include <map>

#include "engine/foundation/RefCounted.h"
#include "engine/foundation/String.h"
#include "engine/graphics/Font.h"

// The game's fonts by name, built once per run by whichever screen asks first and kept until the
// game shuts down.
namespace KXMenu {

using CFontCache = std::map<Ostrel::CString, Ostrel::ref_ptr<Ostrel::Graphics::CFont>>;

// The one cache of the process.
CFontCache& GetFontCache();
// Drops every font; the game's shutdown does this once no screen draws any more.
void ClearFontCache();

} // namespace KXMenu

// The font registered under the name, counted; null when no screen has built it.
Ostrel::ref_ptr<Ostrel::Graphics::CFont> FindFont(const char* name);
