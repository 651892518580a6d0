/*
 * Presents silence as if it were decoded audio, by counting a position against a length. SetUp has
 * to run before reading, because until then the length is 0 and Read reports the end at once.
 */
#include "engine/sound/SampleDecoderDelay.h"

#include <algorithm>
#include <cstring>

#include "engine/sound/SampleFormat.h"

namespace Ostrel::Sound {

namespace {

// Four silent decoders of this length still add up to less than 2^32 frames.
constexpr double MAX_SILENT_FRAMES = 0x3FFFFFFF;

} // namespace

bool CSampleDecoderDelayBase::Open()
{
    m_position = 0;
    SetOpened(true);
    return true;
}

int CSampleDecoderDelayBase::Read(void* buffer, unsigned bytes)
{
    // Seek stores its frame unchecked, so this test also keeps the unsigned subtraction below from
    // wrapping.
    if (m_position >= m_length) {
        return 0;
    }
    const unsigned bytesPerFrame = static_cast<unsigned>(GetBytesPerFrame(m_format));
    const uint64_t available = static_cast<uint64_t>(m_length - m_position) * bytesPerFrame;
    const unsigned count = static_cast<unsigned>(std::min<uint64_t>(bytes, available));
    std::memset(buffer, GetSilenceByte(m_format), count);
    m_position += count / bytesPerFrame;
    return static_cast<int>(count);
}

void CSampleDecoderDelayBase::SetUp(int format, unsigned frequency, double seconds)
{
    m_format = format;
    m_frequency = frequency;
    const double frames = static_cast<double>(frequency) * seconds;
    // Negated so that NaN, which fails the comparison, also gives an empty length. 44100 Hz for
    // 0.5 seconds gives 22050 frames.
    if (!(frames > 0.0)) {
        m_length = 0;
    } else {
        m_length = static_cast<unsigned>(std::min(frames, MAX_SILENT_FRAMES));
    }
}

} // namespace Ostrel::Sound
