#include "engine/controls/ScreenFadeControl.h"

#include "engine/controls/ControlPlaceObject.h"

namespace Ostrel::Controls {

void CScreenFadeControl::LoadAttributes()
{
    CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    if (float amount = 0.0f; ReadPlaceProperty(*object, "fade_amount", amount)) {
        m_fadeAmount = amount;
    }
    ReadPlaceProperty(*object, "fade_duration", m_fadeDuration);
    ReadPlaceProperty(*object, "fade_in_alpha", m_fadeInAlpha);
    ReadPlaceProperty(*object, "fade_out_alpha", m_fadeOutAlpha);
}

} // namespace Ostrel::Controls
