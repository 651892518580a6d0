#pragma once

namespace KXApp {

// Gives the widget set the common set's sounds, the running level's particle effects and the
// active language; the services live as long as the process.
void InstallGameWidgetServices();

} // namespace KXApp
