#pragma once

#include <cstdint>

#include "engine/foundation/String.h"
#include "game/menu/TimeText.h"

namespace Ostrel::Graphics {
class CFont;
}

// Time texts of scripts (the shown form, FormatTimeHMS, lives with the menus), hexadecimal values
// of definitions, and text measuring.

// "[[H:]M:]S"; empty pieces are dropped and pieces before the last three ignored. A text without
// any piece gives 0; values too large wrap around in 32 bits.
int32_t ParseTimeToSeconds(const Ostrel::CString& text);
// The hexadecimal digits after a two-character prefix ("0x1F"); any other character adds its own
// code as a digit. Null, or nothing after the prefix, gives 0; long texts wrap around in 32 bits.
int32_t ParseHexPrefixed(const char* text);
// The text's size in whole pixels laid out `layoutWidth` wide with the text flags (vertical
// alignment ignored); 0 x 0 without a font.
void MeasureText(Ostrel::Graphics::CFont* font, float layoutWidth, const Ostrel::CString& text, uint32_t flags,
                 int32_t& width, int32_t& height);
