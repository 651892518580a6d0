#pragma once

// Turning an animation time into a frame of a sprite.
namespace Ostrel::Graphics {

namespace SprFile {
class CSpriteRecord;
} // namespace SprFile

// How a sprite's frames play.
struct SAnimTiming {
    int frameCount = 0;
    // Frames per second.
    float frameRate = 15.0f;
    // Passes to play; 0 plays forever.
    int repeatCount = 0;
    bool reverse = false;
    // A repetition runs forward and then backward.
    bool pingPong = false;
};

// The frame shown at a time in seconds, or -1 once the animation has finished (also for a sprite
// without frames). Negative or non-finite times count as 0.
int GetAnimFrameAtTime(const SAnimTiming& timing, float seconds) noexcept;
int GetAnimFrameAtTime(const SprFile::CSpriteRecord& record, float seconds) noexcept;

} // namespace Ostrel::Graphics
