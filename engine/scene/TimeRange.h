#pragma once

// A (start, end) pair of scene times, as controllers report the times their keys cover.

namespace Ostrel::Scene {

// Both ends at this time mark the range of a controller without keys.
inline constexpr double EMPTY_RANGE_TIME = -2147483392.0;

// A scene time as a reflected value of its own. Plain data: no virtual table, so its boxes report
// this class whatever they point to.
class CTimeValue {
public:
    double time = 0.0;
};

struct CTimeRange {
    double start = EMPTY_RANGE_TIME;
    double end = EMPTY_RANGE_TIME;

    // No keys, or a single time.
    bool IsEmpty() const { return start == end; }
    bool IsEmptyMarker() const { return start == EMPTY_RANGE_TIME && end == EMPTY_RANGE_TIME; }
};

} // namespace Ostrel::Scene
