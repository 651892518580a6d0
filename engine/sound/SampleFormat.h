#pragma once

#include <cstdint>

// The PCM layouts that decoders deliver. A frame is one sample of every channel; positions and
// lengths are counted in frames.
namespace Ostrel::Sound {

// Highest frame rate a sample file may have. Silence before and after a sound is counted in frames
// at the file's rate, so a rate from a broken header must not make it huge.
inline constexpr unsigned MAX_SAMPLE_RATE = 384000;

enum ESampleFormat : int {
    SAMPLE_FORMAT_MONO8 = 0,    // unsigned 8-bit
    SAMPLE_FORMAT_MONO16 = 1,   // signed 16-bit little-endian
    SAMPLE_FORMAT_STEREO8 = 2,  // unsigned 8-bit, left then right
    SAMPLE_FORMAT_STEREO16 = 3, // signed 16-bit little-endian, left then right
};

inline bool IsStereoFormat(int format) noexcept
{
    return format == SAMPLE_FORMAT_STEREO8 || format == SAMPLE_FORMAT_STEREO16;
}

inline bool Is16BitFormat(int format) noexcept
{
    return format == SAMPLE_FORMAT_MONO16 || format == SAMPLE_FORMAT_STEREO16;
}

// 1, 2, 2 or 4. A format code nothing has set yet (a silent decoder before its chain was prepared)
// counts as mono 8-bit.
inline int GetBytesPerFrame(int format) noexcept
{
    return (IsStereoFormat(format) ? 2 : 1) * (Is16BitFormat(format) ? 2 : 1);
}

// The byte that fills silence: the midpoint of unsigned 8-bit data, zero for signed 16-bit data.
inline uint8_t GetSilenceByte(int format) noexcept
{
    return Is16BitFormat(format) ? 0x00 : 0x80;
}

} // namespace Ostrel::Sound
