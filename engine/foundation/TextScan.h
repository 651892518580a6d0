#pragma once

#include "engine/foundation/String.h"

// Number scanners that read out of an engine string at a moving byte position (0 to the length),
// in place and without allocating. On failure they return false with the value 0 and the position
// back where the number began; nothing is thrown, the callers decide.
namespace Ostrel {

// Advances over spaces, tabs, carriage returns and line feeds; returns how many it passed.
int SkipWhiteSpace(const CString& text, int& pos) noexcept;

// An optionally negative decimal integer, after any spaces and tabs (that skip is kept on
// failure). No plus sign. Overflow wraps in 32-bit two's complement: "2147483648" reads as
// -2147483648 and "4294967296" as 0.
bool ParseInt(const CString& text, int& pos, int& value) noexcept;

// An optionally negative decimal number with an optional fraction ("5", "5.", ".5", "-0.25").
// No blanks are skipped; no plus sign, exponent, infinity or NaN ("1e5" reads 1 and stops on the
// 'e'). Digits accumulate in single precision, so the last bit can differ from the float nearest
// to the decimal value.
bool ParseFloat(const CString& text, int& pos, float& value) noexcept;

} // namespace Ostrel
