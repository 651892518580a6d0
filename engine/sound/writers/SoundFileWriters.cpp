#include "engine/sound/writers/SoundFileWriters.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>

#include "engine/sound/ImaAdpcmTables.h"

namespace Ostrel::Sound::Writers {

namespace {

void Append16(Bytes& bytes, uint32_t value)
{
    bytes.push_back(static_cast<uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void Append32(Bytes& bytes, uint32_t value)
{
    Append16(bytes, value & 0xFFFF);
    Append16(bytes, value >> 16);
}

struct SImaChannel {
    int predictor = 0;
    int index = 0;

    // Chooses the nibble nearest to the sample and follows the decoder's reconstruction.
    unsigned Encode(int sample)
    {
        const int step = kImaStepTable[static_cast<size_t>(index)];
        int difference = sample - predictor;
        unsigned nibble = 0;
        if (difference < 0) {
            nibble = 8;
            difference = -difference;
        }
        nibble |= static_cast<unsigned>(std::min(difference * 4 / step, 7));
        const int change = ((static_cast<int>(nibble & 7) * 2 + 1) * step) >> 3;
        predictor = std::clamp((nibble & 8) != 0 ? predictor - change : predictor + change, -32768, 32767);
        index = std::clamp(index + kImaIndexChanges[nibble], 0, kImaMaxStepIndex);
        return nibble;
    }
};

// Collects the pages of an Ogg stream.
void AppendPage(Bytes& output, const ogg_page& page)
{
    output.insert(output.end(), page.header, page.header + page.header_len);
    output.insert(output.end(), page.body, page.body + page.body_len);
}

} // namespace

Bytes PackSamples16(const std::vector<int16_t>& samples)
{
    Bytes bytes;
    bytes.reserve(samples.size() * 2);
    for (const int16_t sample : samples) {
        Append16(bytes, static_cast<uint16_t>(sample));
    }
    return bytes;
}

CWaveWriter& CWaveWriter::AddChunk(const char* id, const Bytes& payload)
{
    m_chunks.insert(m_chunks.end(), id, id + 4);
    Append32(m_chunks, static_cast<uint32_t>(payload.size()));
    m_chunks.insert(m_chunks.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0) {
        m_chunks.push_back(0);
    }
    return *this;
}

CWaveWriter& CWaveWriter::AddFormat(const SWaveFormat& format)
{
    Bytes record;
    Append16(record, format.formatTag);
    Append16(record, format.channels);
    Append32(record, format.samplesPerSecond);
    Append32(record, format.bytesPerSecond);
    Append16(record, format.blockAlignment);
    Append16(record, format.bitsPerSample);
    record.insert(record.end(), format.extra.begin(), format.extra.end());
    return AddChunk("fmt ", record);
}

Bytes CWaveWriter::Build() const
{
    Bytes file = {'R', 'I', 'F', 'F'};
    Append32(file, static_cast<uint32_t>(m_chunks.size() + 4));
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    file.insert(file.end(), m_chunks.begin(), m_chunks.end());
    return file;
}

Bytes MakePcmWave(int channels, int bits, unsigned rate, const Bytes& data)
{
    SWaveFormat format;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSecond = rate;
    format.blockAlignment = static_cast<uint16_t>(channels * bits / 8);
    format.bytesPerSecond = rate * format.blockAlignment;
    format.bitsPerSample = static_cast<uint16_t>(bits);
    return CWaveWriter().AddFormat(format).AddChunk("data", data).Build();
}

unsigned ImaSamplesPerBlock(int channels, unsigned blockAlignment)
{
    const unsigned headerBytes = 4 * static_cast<unsigned>(channels);
    return (blockAlignment - headerBytes) * 8 / headerBytes + 1;
}

Bytes EncodeImaAdpcm(const std::vector<int16_t>& samples, int channels, unsigned blockAlignment)
{
    const unsigned samplesPerBlock = ImaSamplesPerBlock(channels, blockAlignment);
    const size_t frames = samples.size() / channels;
    const size_t blocks = (frames + samplesPerBlock - 1) / samplesPerBlock;
    auto sampleAt = [&](size_t frame, int channel) {
        return samples.empty() ? 0 : samples[std::min(frame, frames - 1) * channels + channel];
    };
    Bytes data;
    std::vector<SImaChannel> states(channels);
    for (size_t block = 0; block < blocks; ++block) {
        const size_t first = block * samplesPerBlock;
        for (int channel = 0; channel < channels; ++channel) {
            states[channel].predictor = sampleAt(first, channel);
            Append16(data, static_cast<uint16_t>(states[channel].predictor));
            data.push_back(static_cast<uint8_t>(states[channel].index));
            data.push_back(0);
        }
        for (size_t group = first + 1; group + 8 <= first + samplesPerBlock; group += 8) {
            for (int channel = 0; channel < channels; ++channel) {
                for (size_t k = 0; k < 4; ++k) {
                    const unsigned low = states[channel].Encode(sampleAt(group + 2 * k, channel));
                    const unsigned high = states[channel].Encode(sampleAt(group + 2 * k + 1, channel));
                    data.push_back(static_cast<uint8_t>(low | (high << 4)));
                }
            }
        }
    }
    return data;
}

Bytes MakeImaAdpcmWave(const std::vector<int16_t>& samples, int channels, unsigned rate, unsigned blockAlignment)
{
    const unsigned samplesPerBlock = ImaSamplesPerBlock(channels, blockAlignment);
    SWaveFormat format;
    format.formatTag = 0x11;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSecond = rate;
    format.bytesPerSecond = static_cast<uint32_t>(uint64_t{rate} * blockAlignment / samplesPerBlock);
    format.blockAlignment = static_cast<uint16_t>(blockAlignment);
    format.bitsPerSample = 4;
    Append16(format.extra, 2);
    Append16(format.extra, samplesPerBlock);
    Bytes fact;
    Append32(fact, static_cast<uint32_t>(samples.size() / channels));
    return CWaveWriter()
        .AddFormat(format)
        .AddChunk("fact", fact)
        .AddChunk("data", EncodeImaAdpcm(samples, channels, blockAlignment))
        .Build();
}

Bytes EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, unsigned rate, float quality)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, static_cast<long>(rate), quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x50554E44);

    Bytes output;
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) {
        AppendPage(output, page);
    }

    const size_t frames = samples.size() / channels;
    constexpr size_t CHUNK_FRAMES = 1024;
    // Chunks of frames, then a last call with none, which ends the stream.
    for (size_t start = 0;; start += CHUNK_FRAMES) {
        const size_t count = start < frames ? std::min(CHUNK_FRAMES, frames - start) : 0;
        if (count > 0) {
            float** buffers = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t frame = 0; frame < count; ++frame) {
                for (int channel = 0; channel < channels; ++channel) {
                    buffers[channel][frame] = samples[(start + frame) * channels + channel] / 32768.0f;
                }
            }
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(output, page);
                }
            }
        }
        if (count == 0) {
            break;
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0) {
        AppendPage(output, page);
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return output;
}

} // namespace Ostrel::Sound::Writers
