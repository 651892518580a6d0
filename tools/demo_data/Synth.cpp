#include "tools/demo_data/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/sound/writers/SoundFileWriters.h"

namespace DemoData {

namespace {

constexpr unsigned kAdpcmBlockBytes = 512;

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

std::vector<int16_t> ToPcm16(const CSynth& synth)
{
    std::vector<int16_t> samples;
    samples.reserve(synth.GetSamples().size());
    for (const float sample : synth.GetSamples()) {
        samples.push_back(static_cast<int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f)));
    }
    return samples;
}

std::vector<uint8_t> EncodeWavPcm16(const CSynth& synth)
{
    return Ostrel::Sound::Writers::MakePcmWave(synth.GetChannels(), 16, static_cast<unsigned>(synth.GetSampleRate()),
                                               Ostrel::Sound::Writers::PackSamples16(ToPcm16(synth)));
}

std::vector<uint8_t> EncodeWavPcm8(const CSynth& synth)
{
    std::vector<uint8_t> data;
    data.reserve(synth.GetSamples().size());
    for (const float sample : synth.GetSamples()) {
        data.push_back(static_cast<uint8_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 127.0f) + 128));
    }
    return Ostrel::Sound::Writers::MakePcmWave(synth.GetChannels(), 8, static_cast<unsigned>(synth.GetSampleRate()), data);
}

std::vector<uint8_t> EncodeWavImaAdpcm(const CSynth& synth)
{
    return Ostrel::Sound::Writers::MakeImaAdpcmWave(ToPcm16(synth), synth.GetChannels(),
                                                    static_cast<unsigned>(synth.GetSampleRate()), kAdpcmBlockBytes);
}

std::vector<uint8_t> EncodeOggVorbis(const CSynth& synth, float quality)
{
    return Ostrel::Sound::Writers::EncodeOggVorbis(ToPcm16(synth), synth.GetChannels(),
                                                   static_cast<unsigned>(synth.GetSampleRate()), quality);
}

} // namespace DemoData
