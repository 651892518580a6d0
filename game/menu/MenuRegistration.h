#pragma once

#include <span>

#include "engine/reflection/StartupRegistration.h"

namespace KXMenu {

// The game's widget classes that layouts create by name.
// The widgets and the dialogs together, widgets first.
std::span<const Ostrel::Reflection::SStartupRegistration> GetMenuTypeRegistrations();
// The buttons, images, labels, bars, sliders, edit box and tooltip.
std::span<const Ostrel::Reflection::SStartupRegistration> GetWidgetTypeRegistrations();
// The dialogs and containers.
std::span<const Ostrel::Reflection::SStartupRegistration> GetDialogTypeRegistrations();

} // namespace KXMenu
