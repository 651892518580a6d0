#include "game/menu/WidgetServices.h"

namespace KXMenu {

namespace {

IWidgetServices* g_widgetServices = nullptr;

} // namespace

void SetWidgetServices(IWidgetServices* services) noexcept
{
    g_widgetServices = services;
}

IWidgetServices* GetWidgetServices() noexcept
{
    return g_widgetServices;
}

void PlayWidgetSound(int32_t soundId)
{
    if (g_widgetServices != nullptr) {
        g_widgetServices->PlaySound(soundId);
    }
}

} // namespace KXMenu
