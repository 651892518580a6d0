#pragma once

// A quad that a drawing queued, by its edges, as the widget and the nine-part frame tests compare them.

#include <ostream>

namespace MenuDrawingTest {

struct SQuad {
    float left;
    float top;
    float right;
    float bottom;

    bool operator==(const SQuad&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SQuad& quad)
{
    return out << "(" << quad.left << ", " << quad.top << ", " << quad.right << ", " << quad.bottom << ")";
}

} // namespace MenuDrawingTest
