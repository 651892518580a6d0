#pragma once

// How far the level picture is shifted this frame (pixels): the rain's thunder shakes it, and the
// game screen, the level's drawing and its effects all add it so that they move together.
struct SRenderOffset {
    float x = 0.0f;
    float y = 0.0f;
};
