#pragma once

// The error box that ends the program after a fatal error.
namespace Ostrel::Platform {

using MessageBoxHook = void (*)(const char* caption, const char* text);

// Replaces the system box (tests set a hook, since a real box would wait for a click); null
// restores it.
void SetMessageBoxHook(MessageBoxHook hook);

// Shows an error box with no owner window and waits until it is closed. Without a display the
// caption and the text go to the standard error stream instead.
void ShowErrorMessageBox(const char* caption, const char* text);

} // namespace Ostrel::Platform
