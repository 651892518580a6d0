#include "engine/sound/testing/SoundTestFiles.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

#include "engine/foundation/File.h"

namespace Ostrel::Sound::Testing {

namespace {

constexpr std::array<int, 89> IMA_STEPS = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 16> IMA_INDEX_CHANGES = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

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
        const int step = IMA_STEPS[index];
        int difference = sample - predictor;
        unsigned nibble = 0;
        if (difference < 0) {
            nibble = 8;
            difference = -difference;
        }
        nibble |= static_cast<unsigned>(std::min(difference * 4 / step, 7));
        const int change = ((static_cast<int>(nibble & 7) * 2 + 1) * step) >> 3;
        predictor = std::clamp((nibble & 8) != 0 ? predictor - change : predictor + change, -32768, 32767);
        index = std::clamp(index + IMA_INDEX_CHANGES[nibble], 0, 88);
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

std::vector<int16_t> MakeSine(int channels, unsigned rate, unsigned frames, double hertz, double amplitude)
{
    std::vector<int16_t> samples;
    samples.reserve(size_t{frames} * channels);
    for (unsigned frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) {
            const double phase = 2.0 * std::numbers::pi * hertz * frame / rate + channel * std::numbers::pi / 2.0;
            samples.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(phase))));
        }
    }
    return samples;
}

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

void WriteFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream output(path, std::ios::binary | std::ios::trunc);
    output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream input(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

CTempDataFolder::CTempDataFolder(const std::string& prefix)
    : m_previousFolderMode(CFileSystem::GetInstance().IsFolderMode())
    , m_previousRoot(CFileSystem::GetInstance().GetRootFolder())
{
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "_XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    m_path = pattern;
    CFileSystem::GetInstance().SetFolderMode(true);
    CFileSystem::GetInstance().SetRootFolder(m_path.c_str());
}

CTempDataFolder::~CTempDataFolder()
{
    CFileSystem::GetInstance().SetFolderMode(m_previousFolderMode);
    CFileSystem::GetInstance().SetRootFolder(m_previousRoot);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

void CTempDataFolder::Write(const std::string& name, const Bytes& bytes) const
{
    WriteFile(m_path / name, bytes);
}

} // namespace Ostrel::Sound::Testing
