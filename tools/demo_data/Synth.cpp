#include "tools/demo_data/Synth.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace DemoData {

namespace {

constexpr int kAdpcmBlockBytes = 512;
constexpr int kAdpcmHeaderBytes = 4;
constexpr int kAdpcmSamplesPerBlock = (kAdpcmBlockBytes - kAdpcmHeaderBytes) * 2 + 1;

constexpr std::array<int, 89> kImaSteps = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 16> kImaIndexSteps = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

int16_t ToPcm16(float sample)
{
    return static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

// RIFF header and format record; the data chunk follows.
std::vector<uint8_t> WavHeader(uint16_t formatTag, int channels, int rate, int byteRate, int blockAlign, int bits,
                               const std::vector<uint8_t>& extra, uint32_t dataBytes, int factFrames)
{
    std::vector<uint8_t> out;
    const uint32_t formatBytes = 16 + (extra.empty() ? 0 : 2 + static_cast<uint32_t>(extra.size()));
    const uint32_t factBytes = factFrames >= 0 ? 12 : 0;
    PutTag(out, "RIFF");
    Put32(out, 4 + 8 + formatBytes + factBytes + 8 + dataBytes + (dataBytes & 1));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, formatBytes);
    Put16(out, formatTag);
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(byteRate));
    Put16(out, static_cast<uint32_t>(blockAlign));
    Put16(out, static_cast<uint32_t>(bits));
    if (!extra.empty()) {
        Put16(out, static_cast<uint32_t>(extra.size()));
        out.insert(out.end(), extra.begin(), extra.end());
    }
    if (factFrames >= 0) {
        PutTag(out, "fact");
        Put32(out, 4);
        Put32(out, static_cast<uint32_t>(factFrames));
    }
    PutTag(out, "data");
    Put32(out, dataBytes);
    return out;
}

// The decoder's own step, so that encoder and decoder stay in step.
int ApplyNibble(int& predictor, int& index, int nibble)
{
    const int step = kImaSteps[static_cast<size_t>(index)];
    const int difference = ((nibble & 7) * 2 + 1) * step >> 3;
    predictor = std::clamp((nibble & 8) != 0 ? predictor - difference : predictor + difference, -32768, 32767);
    index = std::clamp(index + kImaIndexSteps[static_cast<size_t>(nibble)], 0, 88);
    return predictor;
}

int EncodeNibble(int& predictor, int& index, int sample)
{
    int best = 0;
    int bestError = INT32_MAX;
    for (int nibble = 0; nibble < 16; ++nibble) {
        int trialPredictor = predictor;
        int trialIndex = index;
        const int error = std::abs(ApplyNibble(trialPredictor, trialIndex, nibble) - sample);
        if (error < bestError) {
            bestError = error;
            best = nibble;
        }
    }
    ApplyNibble(predictor, index, best);
    return best;
}

} // namespace

double SemitonesToHz(double baseHz, int semitones)
{
    return baseHz * std::pow(2.0, semitones / 12.0);
}

CSynth::CSynth(int sampleRate, double seconds, int channels)
    : m_sampleRate(sampleRate)
    , m_channels(channels)
    , m_samples(static_cast<size_t>(std::lround(seconds * sampleRate)) * static_cast<size_t>(channels), 0.0f)
{
}

void CSynth::AddNote(const SNote& note, double pan)
{
    const int first = static_cast<int>(std::lround(note.startSeconds * m_sampleRate));
    const int count = static_cast<int>(std::lround(note.durationSeconds * m_sampleRate));
    double phase = 0.0;
    for (int index = 0; index < count && first + index < GetFrameCount(); ++index) {
        const double time = static_cast<double>(index) / m_sampleRate;
        const double progress = static_cast<double>(index) / std::max(count - 1, 1);
        // Exponential sweep: equal steps of pitch per time.
        const double hz = note.startHz * std::pow(note.endHz / note.startHz, progress);
        phase += hz / m_sampleRate;
        phase -= std::floor(phase);
        double value = 0.0;
        switch (note.wave) {
        case EWave::Sine:
            value = std::sin(2.0 * std::numbers::pi * phase);
            break;
        case EWave::Square:
            value = phase < 0.5 ? 0.6 : -0.6;
            break;
        case EWave::Triangle:
            value = 4.0 * std::abs(phase - 0.5) - 1.0;
            break;
        case EWave::Noise:
            m_noise ^= m_noise << 13;
            m_noise ^= m_noise >> 17;
            m_noise ^= m_noise << 5;
            value = (m_noise / 4294967295.0) * 2.0 - 1.0;
            break;
        }
        double envelope = note.sustain;
        if (time < note.attack) {
            envelope = time / note.attack;
        } else if (time < note.attack + note.decay) {
            envelope = 1.0 - (1.0 - note.sustain) * (time - note.attack) / note.decay;
        }
        const double remaining = note.durationSeconds - time;
        if (remaining < note.release) {
            envelope *= std::max(remaining / note.release, 0.0);
        }
        const float sample = static_cast<float>(value * envelope * note.volume);
        const size_t frame = static_cast<size_t>(first + index) * static_cast<size_t>(m_channels);
        if (m_channels == 1) {
            m_samples[frame] += sample;
        } else {
            m_samples[frame] += sample * static_cast<float>(std::min(1.0, 1.0 - pan));
            m_samples[frame + 1] += sample * static_cast<float>(std::min(1.0, 1.0 + pan));
        }
    }
}

void CSynth::AddArpeggio(EWave wave, double startSeconds, double stepSeconds, double baseHz,
                         const std::vector<int>& semitones, double volume)
{
    for (size_t index = 0; index < semitones.size(); ++index) {
        SNote note;
        note.wave = wave;
        note.startSeconds = startSeconds + stepSeconds * static_cast<double>(index);
        note.durationSeconds = stepSeconds * 1.5;
        note.startHz = note.endHz = SemitonesToHz(baseHz, semitones[index]);
        note.volume = volume;
        note.release = stepSeconds * 0.5;
        AddNote(note);
    }
}

void CSynth::Normalise(float peak)
{
    float loudest = 0.0f;
    for (const float sample : m_samples) {
        loudest = std::max(loudest, std::abs(sample));
    }
    if (loudest > 0.0f) {
        for (float& sample : m_samples) {
            sample *= peak / loudest;
        }
    }
}

std::vector<uint8_t> EncodeWavPcm16(const CSynth& synth)
{
    const auto dataBytes = static_cast<uint32_t>(synth.GetSamples().size() * 2);
    const int channels = synth.GetChannels();
    std::vector<uint8_t> out =
        WavHeader(1, channels, synth.GetSampleRate(), synth.GetSampleRate() * channels * 2, channels * 2, 16, {},
                  dataBytes, -1);
    for (const float sample : synth.GetSamples()) {
        Put16(out, static_cast<uint16_t>(ToPcm16(sample)));
    }
    return out;
}

std::vector<uint8_t> EncodeWavPcm8(const CSynth& synth)
{
    const auto dataBytes = static_cast<uint32_t>(synth.GetSamples().size());
    const int channels = synth.GetChannels();
    std::vector<uint8_t> out = WavHeader(1, channels, synth.GetSampleRate(), synth.GetSampleRate() * channels,
                                         channels, 8, {}, dataBytes, -1);
    for (const float sample : synth.GetSamples()) {
        out.push_back(static_cast<uint8_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 127.0f) + 128));
    }
    if ((dataBytes & 1) != 0) {
        out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> EncodeWavImaAdpcm(const CSynth& synth)
{
    if (synth.GetChannels() != 1) {
        throw std::invalid_argument("IMA ADPCM is written for mono sounds only");
    }
    const std::vector<float>& samples = synth.GetSamples();
    const size_t blocks = (samples.size() + kAdpcmSamplesPerBlock - 1) / kAdpcmSamplesPerBlock;
    const auto dataBytes = static_cast<uint32_t>(blocks * kAdpcmBlockBytes);
    const std::vector<uint8_t> extra = {static_cast<uint8_t>(kAdpcmSamplesPerBlock & 0xFF),
                                        static_cast<uint8_t>(kAdpcmSamplesPerBlock >> 8)};
    const int rate = synth.GetSampleRate();
    std::vector<uint8_t> out = WavHeader(0x11, 1, rate, rate * kAdpcmBlockBytes / kAdpcmSamplesPerBlock,
                                         kAdpcmBlockBytes, 4, extra, dataBytes, static_cast<int>(samples.size()));
    int index = 0;
    const auto sampleAt = [&samples](size_t position) {
        return position < samples.size() ? static_cast<int>(ToPcm16(samples[position])) : 0;
    };
    for (size_t block = 0; block < blocks; ++block) {
        const size_t first = block * kAdpcmSamplesPerBlock;
        int predictor = sampleAt(first);
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(predictor)));
        out.push_back(static_cast<uint8_t>(index));
        out.push_back(0);
        for (size_t position = first + 1; position < first + kAdpcmSamplesPerBlock; position += 2) {
            const int low = EncodeNibble(predictor, index, sampleAt(position));
            const int high = EncodeNibble(predictor, index, sampleAt(position + 1));
            out.push_back(static_cast<uint8_t>(low | (high << 4)));
        }
    }
    return out;
}

std::vector<uint8_t> EncodeOggVorbis(const CSynth& synth, float quality, int serialNumber)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, synth.GetChannels(), synth.GetSampleRate(), quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refuses the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serialNumber);
    std::vector<uint8_t> out;
    ogg_page page;
    const auto appendPage = [&out](const ogg_page& written) {
        out.insert(out.end(), written.header, written.header + written.header_len);
        out.insert(out.end(), written.body, written.body + written.body_len);
    };
    ogg_packet header;
    ogg_packet commentHeader;
    ogg_packet codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) {
        appendPage(page);
    }
    const std::vector<float>& samples = synth.GetSamples();
    const int channels = synth.GetChannels();
    const int frames = synth.GetFrameCount();
    constexpr int kChunk = 4096;
    bool done = false;
    for (int start = 0; !done;) {
        const int count = std::min(kChunk, frames - start);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int frame = 0; frame < count; ++frame) {
                for (int channel = 0; channel < channels; ++channel) {
                    buffer[channel][frame] =
                        samples[static_cast<size_t>(start + frame) * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
                }
            }
            vorbis_analysis_wrote(&dsp, count);
            start += count;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(page);
                    if (ogg_page_eos(&page) != 0) {
                        done = true;
                    }
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace DemoData
