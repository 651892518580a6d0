#pragma once

// Counts the sprite batches' flushes, so that a benchmark can report flushes per frame. The program
// is linked with "LINKER:--wrap=_ZN6Ostrel8Graphics12CSpriteBatch5FlushEb" (see bench/CMakeLists.txt);
// include this from exactly one source file of it (each benchmark program is one file).

#include "engine/graphics/SpriteBatch.h"

namespace OstrelBench {

inline long long g_flushes = 0;

// Flushes so far; subtract two readings to count what lies between them.
inline long long FlushCount() noexcept
{
    return g_flushes;
}

} // namespace OstrelBench

extern "C" void __real__ZN6Ostrel8Graphics12CSpriteBatch5FlushEb(Ostrel::Graphics::CSpriteBatch* batch, bool all);
extern "C" void __wrap__ZN6Ostrel8Graphics12CSpriteBatch5FlushEb(Ostrel::Graphics::CSpriteBatch* batch, bool all)
{
    ++OstrelBench::g_flushes;
    __real__ZN6Ostrel8Graphics12CSpriteBatch5FlushEb(batch, all);
}
