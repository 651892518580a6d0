#include "game/menu/TimeText.h"

Ostrel::CString FormatTimeHMS(int32_t seconds)
{
    const int32_t hours = seconds / 3600;
    const int32_t rest = seconds % 3600;
    const int32_t minutes = rest / 60;
    const int32_t secs = rest % 60;
    if (hours != 0) {
        return Ostrel::FormatString("%i:%2.2i:%2.2i", hours, minutes, secs);
    }
    return Ostrel::FormatString("%2.2i:%2.2i", minutes, secs);
}
