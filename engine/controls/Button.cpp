#include "engine/controls/Button.h"

#include "engine/controls/ControlAttributes_local.h"
#include "engine/controls/ControlPlaceObject.h"

namespace Ostrel::Controls {

namespace {

// "default" comes after "keyboard_click", so it decides the keyboard-click bit when both are there.
constexpr SStyleKey kButtonKeys[] = {
    {"auto_repeat", CButton::ButtonAutoRepeat},
    {"radio", CButton::ButtonRadio},
    {"check", CButton::ButtonCheck},
    {"focus_on_hover", CButton::ButtonFocusOnHover},
    {"keyboard_click", CButton::ButtonKeyboardClick},
    {"wordwrap", CButton::ButtonWordWrap},
    {"default", CButton::ButtonDefault | CButton::ButtonKeyboardClick},
};

} // namespace

void CButton::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    ReadStyleKeys(*this, *object, kButtonKeys);
    uint32_t colour = 0;
    if (ReadPlaceColour(*object, "text_color", colour)) {
        SetTextColours(colour, colour, colour);
    }
    ReadPlaceColour(*object, "disabled_color", m_disabledColour);
    ReadPlaceColour(*object, "hover_color", m_hoverColour);
}

} // namespace Ostrel::Controls
