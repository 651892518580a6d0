#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/graphics/LineBreakTable.h"

// Line breaking by the pair-table form of Unicode Standard Annex #14 over the class of each UTF-16
// code unit (surrogates count as AL, as do AI, SA and XX; CJ counts as NS).
namespace Ostrel::Graphics {

enum class EBreakAction : uint8_t {
    // Break allowed.
    Direct,
    // Break allowed only when spaces come between.
    Indirect,
    // A combining mark: break only after spaces, else it takes the class before it.
    CombiningIndirect,
    // A combining mark that may not be broken before, spaces or not.
    CombiningProhibited,
    Prohibited,
};

enum class EBreakKind : uint8_t {
    None,
    Allowed,
    Mandatory,
};

// The class in the Unicode Character Database.
ELineBreakClass GetLineBreakClass(char16_t unit) noexcept;
// Both classes among the paired ones.
EBreakAction GetPairAction(ELineBreakClass before, ELineBreakClass after) noexcept;

// breaks[i] is the opportunity before code unit i, for i from 1 to count (breaks[count] is the end
// of the text, always Mandatory; breaks[0] is None). With `skipEscapes`, the text escapes are left
// out of the pairing; a break never falls inside or just before one.
void FindLineBreaks(const char16_t* text, size_t count, bool skipEscapes, std::vector<EBreakKind>& breaks);

} // namespace Ostrel::Graphics
