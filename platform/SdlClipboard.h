#pragma once

#include <string>
#include <string_view>

// The system clipboard's text over SDL, in UTF-8 or UTF-16.
namespace Ostrel::Platform {

// Empties the clipboard, then places the text when it is not empty. False when the clipboard
// cannot be reached.
bool SetClipboardUtf8(const std::string& text);
// The clipboard's text; empty when there is none or the clipboard cannot be reached.
std::string GetClipboardUtf8();

// The same in UTF-16: characters beyond U+FFFF travel as surrogate pairs. A surrogate without its
// partner, and bytes on the clipboard that are not UTF-8, become U+FFFD.
bool SetClipboardUtf16(std::u16string_view text);
std::u16string GetClipboardUtf16();

} // namespace Ostrel::Platform
