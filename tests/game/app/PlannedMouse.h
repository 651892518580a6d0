#pragma once

// Mouse events planned a number of frames ahead and sent as their frames come, so that a player's
// move (a click, a drag) reaches the program as a player's hand makes it, spread over frames.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/reflection/Geometry.h"
#include "tests/support/SdlMouseEvent.h"

namespace ScreenTest {

class CPlannedMouse {
public:
    // One frame on: sends the events whose frame has come. Called once every frame.
    void Tick()
    {
        ++m_frame;
        while (!m_plan.empty() && m_plan.front().frame <= m_frame) {
            const SPlanned planned = m_plan.front();
            m_plan.erase(m_plan.begin());
            OstrelTest::PushMouse(planned.type, planned.x, planned.y);
        }
    }

    // Events of a move are still to be sent.
    bool IsBusy() const { return !m_plan.empty(); }
    int Frame() const { return m_frame; }

    void Plan(int after, uint32_t type, int x, int y) { m_plan.push_back({m_frame + after, type, x, y}); }

private:
    struct SPlanned {
        int frame;
        uint32_t type;
        int x;
        int y;
    };

    std::vector<SPlanned> m_plan;
    int m_frame = 0;
};

} // namespace ScreenTest
