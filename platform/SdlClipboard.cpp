#include "platform/SdlClipboard.h"

#include <SDL.h>

namespace Ostrel::Platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& bytes, char32_t code)
{
    if (code < 0x80) {
        bytes.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        bytes.push_back(static_cast<char>(0xC0 | (code >> 6)));
        bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        bytes.push_back(static_cast<char>(0xE0 | (code >> 12)));
        bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        bytes.push_back(static_cast<char>(0xF0 | (code >> 18)));
        bytes.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        bytes.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string bytes;
    bytes.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        if (IsHighSurrogate(code) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (IsHighSurrogate(code) || IsLowSurrogate(code)) {
            code = kReplacement;
        }
        AppendUtf8(bytes, code);
    }
    return bytes;
}

// The code point of the sequence at `position`, which moves past it; U+FFFD for a byte that does
// not start a complete, shortest, in-range sequence (that byte alone is consumed).
char32_t NextCodePoint(std::string_view bytes, size_t& position)
{
    const auto byteAt = [&](size_t index) { return static_cast<unsigned char>(bytes[index]); };
    const unsigned lead = byteAt(position);
    size_t length = 1;
    char32_t code = lead;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else if (lead >= 0x80) {
        ++position;
        return kReplacement;
    }
    if (length > bytes.size() - position) {
        ++position;
        return kReplacement;
    }
    for (size_t k = 1; k < length; ++k) {
        const unsigned next = byteAt(position + k);
        if ((next & 0xC0) != 0x80) {
            ++position;
            return kReplacement;
        }
        code = code << 6 | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || IsHighSurrogate(code) || IsLowSurrogate(code)) {
        ++position;
        return kReplacement;
    }
    position += length;
    return code;
}

std::u16string Utf8ToUtf16(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    size_t position = 0;
    while (position < bytes.size()) {
        const char32_t code = NextCodePoint(bytes, position);
        if (code >= 0x10000) {
            text.push_back(static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(code));
        }
    }
    return text;
}

} // namespace

bool SetClipboardUtf8(const std::string& text)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return false;
    }
    // An empty text empties the clipboard.
    return SDL_SetClipboardText(text.c_str()) == 0;
}

std::string GetClipboardUtf8()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_HasClipboardText() != SDL_TRUE) {
        return {};
    }
    char* text = SDL_GetClipboardText();
    if (text == nullptr) {
        return {};
    }
    std::string result(text);
    SDL_free(text);
    return result;
}

bool SetClipboardUtf16(std::u16string_view text)
{
    return SetClipboardUtf8(Utf16ToUtf8(text));
}

std::u16string GetClipboardUtf16()
{
    return Utf8ToUtf16(GetClipboardUtf8());
}

} // namespace Ostrel::Platform
