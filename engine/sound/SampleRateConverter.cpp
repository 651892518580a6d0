/*
 * Resamples by repeating or skipping whole frames, without interpolation. SetRates fixes the step,
 * Convert walks the source by it, and the position functions use the same step to translate
 * between source and output frames. Convert leaves the carried fraction alone, so its caller
 * passes the start position in and stores the new fraction.
 */
#include "engine/sound/SampleRateConverter.h"

#include <algorithm>

#include "engine/sound/SampleDecoder.h"
#include "engine/sound/SampleFormat.h"

namespace Ostrel::Sound {

namespace {

// Positions are kept in 64 bits: a few minutes of frames × 256 no longer fit in 32.
unsigned SaturateToUnsigned(uint64_t value) noexcept
{
    return static_cast<unsigned>(std::min<uint64_t>(value, UINT32_MAX));
}

template <typename FrameT>
void CopyFrames(unsigned count, const void* source, void* destination, uint64_t position, unsigned step)
{
    const auto* from = static_cast<const FrameT*>(source);
    auto* to = static_cast<FrameT*>(destination);
    for (unsigned i = 0; i < count; ++i) {
        // From 22050 to 44100 the step is 128: positions 0, 128, 256, 384 read source frames 0, 0,
        // 1, 1. The source length is not checked here; the caller must supply frames up to the
        // last position read.
        to[i] = from[position >> 8];
        position += step;
    }
}

// Frames as byte arrays: the blocks they are copied between need no alignment.
template <int BYTES>
struct SFrame {
    uint8_t bytes[BYTES];
};

} // namespace

void CSampleRateConverter::SetRates(unsigned sourceFrequency, unsigned outputFrequency)
{
    if (outputFrequency == 0) {
        m_step = UNIT_STEP;
        return;
    }
    const uint64_t step = static_cast<uint64_t>(sourceFrequency) * UNIT_STEP / outputFrequency;
    // The quotient is rounded down: 44100 to 48000 gives 235. The lower bound of 1 keeps the
    // divisions by the step defined.
    m_step = static_cast<unsigned>(std::clamp<uint64_t>(step, 1, UINT32_MAX));
}

void CSampleRateConverter::Convert(unsigned count, const void* source, void* destination, unsigned position,
                                   int format) const
{
    switch (GetBytesPerFrame(format)) {
    case 1:
        CopyFrames<SFrame<1>>(count, source, destination, position, m_step);
        break;
    case 2:
        CopyFrames<SFrame<2>>(count, source, destination, position, m_step);
        break;
    default:
        CopyFrames<SFrame<4>>(count, source, destination, position, m_step);
        break;
    }
}

unsigned CSampleRateConverter::ToOutputFrames(unsigned sourceFrames) const noexcept
{
    return SaturateToUnsigned(static_cast<uint64_t>(sourceFrames) * UNIT_STEP / m_step);
}

unsigned CSampleRateConverter::ToOutputPosition(unsigned sourcePosition) const noexcept
{
    // With step 128, source frame 10 and fraction 128 this is (2560 + 128) / 128 = 21.
    return SaturateToUnsigned((static_cast<uint64_t>(sourcePosition) * UNIT_STEP + m_fraction) / m_step);
}

void CSampleRateConverter::Seek(CSampleDecoder& chain, unsigned outputFrame)
{
    // The way back from ToOutputPosition: output frame 21 at step 128 is 2688, which is source
    // frame 10 with 128 left over.
    const uint64_t position = static_cast<uint64_t>(outputFrame) * m_step;
    chain.SetPosition(SaturateToUnsigned(position >> 8));
    m_fraction = static_cast<unsigned>(position & 0xFF);
}

} // namespace Ostrel::Sound
