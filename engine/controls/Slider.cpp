#include "engine/controls/Slider.h"

#include "engine/controls/ControlPlaceObject.h"

namespace Ostrel::Controls {

void CProgressBar::LoadAttributes()
{
    CBaseControl::LoadAttributes();
    CPlaceObject* object = GetPlaceObject();
    if (object == nullptr) {
        return;
    }
    static constexpr struct {
        const char* key;
        int32_t mode;
    } kModeKeys[] = {{"pb_oneframe", FillOneFrame}, {"pb_twoframe", FillTwoFrames}, {"pb_resizeable", FillResizeable}};
    for (const auto& key : kModeKeys) {
        bool on = false;
        if (ReadPlaceProperty(*object, key.key, on) && on) {
            m_fillMode = key.mode;
        }
    }
}

} // namespace Ostrel::Controls
