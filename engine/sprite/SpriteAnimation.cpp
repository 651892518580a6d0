/*
 * Turns a time into whole elapsed frames, splits these into finished passes and a position within
 * the pass, then applies ping-pong, the repeat limit and reversal in turn. The record overload
 * only fills an SAnimTiming and passes it on.
 */
#include "engine/sprite/SpriteAnimation.h"

#include <cmath>
#include <cstdint>

#include "engine/sdk/anim/AnimSprite.h"
#include "engine/sprite/SprFileRecords.h"

namespace Ostrel::Graphics {

namespace {

// Frames elapsed, truncated; kept in range so that absurd times cannot overflow the conversion.
int64_t ElapsedFrames(float frameRate, float seconds) noexcept
{
    const float frames = frameRate * seconds;
    // Written as a negation so that NaN, which fails every comparison, also gives 0.
    if (!(frames > 0.0f)) {
        return 0;
    }
    constexpr float kLargest = 4.0e18f;
    if (frames >= kLargest) {
        return static_cast<int64_t>(kLargest);
    }
    return static_cast<int64_t>(frames);
}

} // namespace

int GetAnimFrameAtTime(const SAnimTiming& timing, float seconds) noexcept
{
    const int64_t count = timing.frameCount;
    if (count <= 0) {
        return -1;
    }
    const int64_t elapsed = ElapsedFrames(timing.frameRate, seconds);
    // With 4 frames, 9 elapsed frames make 2 passes and index 1.
    int64_t passes = elapsed / count;
    int64_t index = elapsed % count;
    if (timing.pingPong) {
        // Odd passes run backward, so 4 frames play 0 1 2 3 3 2 1 0, and two passes count as one
        // repetition.
        if (passes % 2 != 0) {
            index = count - index - 1;
        }
        passes /= 2;
    }
    if (timing.repeatCount != 0 && passes >= timing.repeatCount) {
        return -1;
    }
    // Mirrors the finished index, so a reversed ping-pong of 4 frames plays 3 2 1 0 0 1 2 3.
    if (timing.reverse) {
        index = count - index - 1;
    }
    return static_cast<int>(index);
}

int GetAnimFrameAtTime(const SprFile::CSpriteRecord& record, float seconds) noexcept
{
    const AnimSDK::CAnimSprite& sprite = record.GetDocumentSprite();
    SAnimTiming timing;
    timing.frameCount = record.GetFrameCount();
    timing.frameRate = sprite.m_frameRate;
    timing.repeatCount = sprite.m_repeatCount;
    timing.reverse = sprite.m_reverse;
    timing.pingPong = sprite.m_pingPong;
    return GetAnimFrameAtTime(timing, seconds);
}

} // namespace Ostrel::Graphics
