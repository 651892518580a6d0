#include <cmath>

#include "engine/scene/Scene.h"

namespace Ostrel::Scene {

double CSubSceneTimeRange::MapTime(double time) const
{
    double local = static_cast<double>(speed) * time;
    double wraps = 0.0;
    if (!infinite) {
        const double length = std::fabs(end - start);
        // A range without length has no lap to wrap in (the division would give not-a-number):
        // every time stays at its start.
        if (length == 0.0) {
            return start;
        }
        const double laps = local / length;
        local -= std::floor(laps) * length;
        wraps = std::trunc(laps);
    }
    const double backwardEnd = infinite ? INFINITE_RANGE_END : end;
    double result = local;
    switch (mode) {
    case TIME_FORWARD:
        result = start + local;
        break;
    case TIME_BACKWARD:
        result = backwardEnd - local;
        break;
    case TIME_PINGPONG:
        result = std::fmod(wraps, 2.0) != 0.0 ? backwardEnd - local : start + local;
        break;
    default:
        break;
    }
    // Divided rather than multiplied by 0.01, so that the result is the double nearest to the
    // hundredth (57 x 0.01 is not 0.57).
    return std::floor(result * 100.0) / 100.0;
}

} // namespace Ostrel::Scene
