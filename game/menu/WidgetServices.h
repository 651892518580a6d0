#pragma once

#include <cstdint>

#include "engine/foundation/String.h"

namespace KXMenu {

// What the widgets ask of the game outside the widget set: the sounds of the common set and the
// particle effects of the running level. The game installs its services at start-up; without
// them the widgets stay silent and draw no effects.
class IWidgetServices {
public:
    // The game's sound ids the buttons play.
    static constexpr int32_t SOUND_BUTTON_CLICK = 22;
    static constexpr int32_t SOUND_BUTTON_HOVER = 23;

    virtual ~IWidgetServices() = default;
    // A sound of the common set by its game sound id.
    virtual void PlaySound(int32_t soundId) = 0;
    // Draws the emitter of an effect file at the screen point this frame; false when no level has
    // the effect loaded.
    virtual bool PlayEffect(const char* fileName, const char* emitterName, float x, float y) = 0;
    // The code of the active language ("EN", "RU", ...); empty while no locale is active.
    virtual Ostrel::CString GetActiveLanguage() = 0;
};

// Not owned; null removes the services.
void SetWidgetServices(IWidgetServices* services) noexcept;
IWidgetServices* GetWidgetServices() noexcept;

// Through the installed services; nothing without them.
void PlayWidgetSound(int32_t soundId);

} // namespace KXMenu
