#pragma once

#include <cstddef>
#include <cstdint>

// Line-break classes of Unicode Standard Annex #14, and the generated table that gives each 16-bit
// code unit its class (from the Unicode Character Database's LineBreak.txt).
namespace Ostrel::Graphics {

enum class ELineBreakClass : uint8_t {
    OP, CL, CP, QU, GL, NS, EX, SY, IS, PR, PO, NU, AL, HL, ID, IN, HY, BA, BB, B2, ZW, CM, WJ,
    H2, H3, JL, JV, JT, RI, EB, EM, ZWJ, CB,
    // Resolved before pairing.
    BK, CR, LF, NL, SP, SG, AI, SA, CJ, XX,
    Count
};
// The classes that take part in pairing come first.
inline constexpr int kPairedLineBreakClasses = static_cast<int>(ELineBreakClass::CB) + 1;

struct SLineBreakRange {
    uint16_t first;
    uint16_t last;
    ELineBreakClass lineBreakClass;
};

// Sorted, without gaps, covering 0x0000..0xFFFF.
extern const SLineBreakRange kLineBreakRanges[];
extern const size_t kLineBreakRangeCount;

} // namespace Ostrel::Graphics
