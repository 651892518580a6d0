#pragma once

#include <string>

// The system clipboard's text over SDL, in UTF-8.
namespace Ostrel::Platform {

// Empties the clipboard, then places the text when it is not empty. False when the clipboard
// cannot be reached.
bool SetClipboardUtf8(const std::string& text);
// The clipboard's text; empty when there is none or the clipboard cannot be reached.
std::string GetClipboardUtf8();

} // namespace Ostrel::Platform
