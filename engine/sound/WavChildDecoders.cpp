#include "engine/sound/WavChildDecoders_local.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "engine/sound/ImaAdpcmTables.h"
#include "engine/sound/SampleFormat.h"

namespace Ostrel::Sound {

namespace {

// Bytes of each channel's block header, and of each channel's group of nibbles.
constexpr unsigned HEADER_BYTES = 4;
constexpr unsigned GROUP_BYTES = 4;
constexpr unsigned SAMPLES_PER_GROUP = 8;

struct SChannelState {
    int predictor;
    int index;
};

inline void StoreSample(uint8_t* output, int sample)
{
    output[0] = static_cast<uint8_t>(sample & 0xFF);
    output[1] = static_cast<uint8_t>((sample >> 8) & 0xFF);
}

inline int DecodeNibble(SChannelState& state, unsigned nibble)
{
    const int step = kImaStepTable[state.index];
    state.index = std::clamp(state.index + kImaIndexChanges[nibble], 0, kImaMaxStepIndex);
    const int difference = ((static_cast<int>(nibble & 7) * 2 + 1) * step) >> 3;
    if ((nibble & 8) != 0) {
        state.predictor -= difference;
    } else {
        state.predictor += difference;
    }
    state.predictor = std::clamp(state.predictor, -32768, 32767);
    return state.predictor;
}

// The file position of a byte offset past the data start, kept within what a file can address.
int ClampFilePosition(uint64_t position)
{
    return static_cast<int>(std::min<uint64_t>(position, INT_MAX));
}

} // namespace

unsigned CSampleDecoderPCM::GetBytesPerFrame() const
{
    return static_cast<unsigned>(Sound::GetBytesPerFrame(m_owner.GetFormat()));
}

unsigned CSampleDecoderPCM::BytesToFrames(unsigned bytes) const
{
    return bytes / GetBytesPerFrame();
}

unsigned CSampleDecoderPCM::Tell()
{
    const int64_t offset = int64_t{m_owner.GetFile().Tell()} - m_owner.GetDataStart();
    return offset > 0 ? static_cast<unsigned>(offset / GetBytesPerFrame()) : 0;
}

void CSampleDecoderPCM::Seek(unsigned frame)
{
    const uint64_t position = m_owner.GetDataStart() + uint64_t{frame} * GetBytesPerFrame();
    m_owner.GetFile().Seek(ClampFilePosition(position), SEEK_ORIGIN_BEGIN);
}

int CSampleDecoderPCM::Read(void* buffer, unsigned bytes)
{
    const int64_t end = m_owner.GetDataStart() + int64_t{m_owner.GetLength()} * GetBytesPerFrame();
    const int64_t remaining = end - m_owner.GetFile().Tell();
    if (remaining <= 0) {
        return 0;
    }
    const int count = static_cast<int>(std::min<int64_t>({int64_t{bytes}, remaining, INT_MAX}));
    return m_owner.GetFile().Read(buffer, count);
}

CSampleDecoderADPCM::CSampleDecoderADPCM(CSampleDecoderWAV& owner, int channels, unsigned blockSize,
                                         unsigned samplesPerBlock)
    : m_owner(owner)
    , m_channels(channels)
    , m_blockSize(blockSize)
    , m_samplesPerBlock(samplesPerBlock)
    , m_rawBlock(blockSize)
    , m_decodedBlock(size_t{samplesPerBlock} * channels * 2)
{
}

unsigned CSampleDecoderADPCM::BytesToFrames(unsigned bytes) const
{
    const uint64_t frames = uint64_t{bytes / m_blockSize} * m_samplesPerBlock;
    return static_cast<unsigned>(std::min<uint64_t>(frames, UINT32_MAX));
}

void CSampleDecoderADPCM::DecodeBlock(const uint8_t* block, int channels, unsigned samplesPerBlock,
                                      uint8_t* output)
{
    const unsigned frameBytes = 2 * static_cast<unsigned>(channels);
    std::array<SChannelState, 2> states{};
    for (int channel = 0; channel < channels; ++channel) {
        const uint8_t* header = block + HEADER_BYTES * channel;
        states[channel].predictor = static_cast<int16_t>(header[0] | (header[1] << 8));
        states[channel].index = std::min<int>(header[2], kImaMaxStepIndex);
        StoreSample(output + 2 * channel, states[channel].predictor);
    }
    const uint8_t* groups = block + HEADER_BYTES * channels;
    const unsigned groupCount = (samplesPerBlock - 1) / SAMPLES_PER_GROUP;
    uint8_t* frame = output + frameBytes;
    for (unsigned group = 0; group < groupCount; ++group) {
        for (unsigned k = 0; k < GROUP_BYTES; ++k) {
            for (int channel = 0; channel < channels; ++channel) {
                const uint8_t byte = groups[GROUP_BYTES * channel + k];
                StoreSample(frame + 2 * channel, DecodeNibble(states[channel], byte & 0x0F));
                StoreSample(frame + frameBytes + 2 * channel, DecodeNibble(states[channel], byte >> 4));
            }
            frame += 2 * frameBytes;
        }
        groups += GROUP_BYTES * channels;
    }
}

bool CSampleDecoderADPCM::ReadBlock()
{
    const int size = static_cast<int>(m_blockSize);
    return m_owner.GetFile().Read(m_rawBlock.data(), size) == size;
}

void CSampleDecoderADPCM::Seek(unsigned frame)
{
    m_position = frame;
    const uint64_t block = frame / m_samplesPerBlock;
    m_owner.GetFile().Seek(ClampFilePosition(m_owner.GetDataStart() + block * m_blockSize), SEEK_ORIGIN_BEGIN);
    if (frame % m_samplesPerBlock != 0 && ReadBlock()) {
        DecodeBlock(m_rawBlock.data(), m_channels, m_samplesPerBlock, m_decodedBlock.data());
    }
}

int CSampleDecoderADPCM::Read(void* buffer, unsigned bytes)
{
    const unsigned frameBytes = 2 * static_cast<unsigned>(m_channels);
    const unsigned length = m_owner.GetLength();
    if (m_position >= length) {
        return 0;
    }
    const unsigned frames = std::min(bytes / frameBytes, length - m_position);
    auto* output = static_cast<uint8_t*>(buffer);
    unsigned produced = 0;
    const unsigned offset = m_position % m_samplesPerBlock;
    if (offset != 0) {
        produced = std::min(frames, m_samplesPerBlock - offset);
        std::memcpy(output, m_decodedBlock.data() + size_t{offset} * frameBytes, size_t{produced} * frameBytes);
    }
    while (frames - produced >= m_samplesPerBlock && ReadBlock()) {
        DecodeBlock(m_rawBlock.data(), m_channels, m_samplesPerBlock, output + size_t{produced} * frameBytes);
        produced += m_samplesPerBlock;
    }
    if (frames - produced > 0 && frames - produced < m_samplesPerBlock && ReadBlock()) {
        DecodeBlock(m_rawBlock.data(), m_channels, m_samplesPerBlock, m_decodedBlock.data());
        const unsigned rest = frames - produced;
        std::memcpy(output + size_t{produced} * frameBytes, m_decodedBlock.data(), size_t{rest} * frameBytes);
        produced += rest;
    }
    m_position += produced;
    return static_cast<int>(produced * frameBytes);
}

} // namespace Ostrel::Sound
