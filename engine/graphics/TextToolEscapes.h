#pragma once

#include <cstddef>
#include <cstdint>

// The escape sequences that BBCode parsing leaves in text: code unit 6, a kind, and its arguments.
//   6 '1' index     colour from the palette       6 '2'  restore the colour
//   6 '3' low high  size (low & 0x3F) | ((high * 64) & 0xFFF), in percent   6 '4'  restore the size
namespace Ostrel::Graphics {

inline constexpr char16_t kTextEscape = 6;

// Text the player types is never read as markup: edit controls refuse the escape code unit (Ctrl+F).
inline bool IsAllowedInTypedText(char16_t unit) noexcept
{
    return unit != kTextEscape;
}

// Code units of the escape that starts at text[0] (which must be kTextEscape); 0 when the text ends
// before the escape does, which ends the text. Unknown kinds count as two code units.
inline size_t GetEscapeLength(const char16_t* text, size_t remaining) noexcept
{
    if (remaining < 2) {
        return 0;
    }
    size_t length = 2;
    if (text[1] == u'1') {
        length = 3;
    } else if (text[1] == u'3') {
        length = 4;
    }
    return length <= remaining ? length : 0;
}

// The percentage of a size escape.
inline int DecodeEscapeSize(char16_t low, char16_t high) noexcept
{
    return static_cast<int>(((static_cast<uint32_t>(high) * 64u) & 0xFFFu) | (static_cast<uint32_t>(low) & 0x3Fu));
}

// The number of code units up to the terminating 0, or `count` when that is not negative.
inline size_t ResolveTextLength(const char16_t* text, int count) noexcept
{
    if (text == nullptr) {
        return 0;
    }
    if (count >= 0) {
        return static_cast<size_t>(count);
    }
    size_t length = 0;
    while (text[length] != 0) {
        ++length;
    }
    return length;
}

} // namespace Ostrel::Graphics
