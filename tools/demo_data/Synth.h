#pragma once

#include <cstdint>
#include <vector>

// A small synthesiser for the data set's sounds, stored through the engine's sound-file writers:
// WAV as 16-bit and 8-bit PCM or IMA ADPCM, and Ogg Vorbis through libvorbisenc.
namespace DemoData {

enum class EWave { Sine, Square, Triangle, Noise };

// One note: frequency sweeping from `startHz` to `endHz`, attack-decay-sustain-release envelope.
struct SNote {
    EWave wave = EWave::Sine;
    double startSeconds = 0.0;
    double durationSeconds = 0.1;
    double startHz = 440.0;
    double endHz = 440.0;
    double volume = 0.5;
    double attack = 0.005;
    double decay = 0.05;
    double sustain = 0.7;
    double release = 0.05;
};

class CSynth {
public:
    CSynth(int sampleRate, double seconds, int channels = 1);

    void AddNote(const SNote& note, double pan = 0.0);
    // Notes of `stepSeconds` each going up through `semitones` from `baseHz`.
    void AddArpeggio(EWave wave, double startSeconds, double stepSeconds, double baseHz,
                     const std::vector<int>& semitones, double volume);

    int GetSampleRate() const noexcept { return m_sampleRate; }
    int GetChannels() const noexcept { return m_channels; }
    int GetFrameCount() const noexcept { return static_cast<int>(m_samples.size()) / m_channels; }
    // Interleaved, -1..1 before clipping.
    const std::vector<float>& GetSamples() const noexcept { return m_samples; }
    // Scales the whole sound so that its loudest sample is `peak`.
    void Normalise(float peak);

private:
    int m_sampleRate;
    int m_channels;
    std::vector<float> m_samples;
    // The noise generator's state: fixed, so that every run gives the same sound.
    uint32_t m_noise = 0x9E3779B9u;
};

std::vector<uint8_t> EncodeWavPcm16(const CSynth& synth);
std::vector<uint8_t> EncodeWavPcm8(const CSynth& synth);
// Blocks of 512 bytes a channel.
std::vector<uint8_t> EncodeWavImaAdpcm(const CSynth& synth);
// Variable bit rate at `quality` (-0.1 .. 1); the stream's serial number is fixed.
std::vector<uint8_t> EncodeOggVorbis(const CSynth& synth, float quality);
std::vector<int16_t> ToPcm16(const CSynth& synth);

double SemitonesToHz(double baseHz, int semitones);

} // namespace DemoData
