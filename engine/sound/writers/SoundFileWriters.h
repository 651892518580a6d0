#pragma once

#include <cstdint>
#include <vector>

// Sound files made by our own code: WAVE files (PCM and IMA ADPCM, chunk by chunk so that broken
// ones can be made too) and Ogg Vorbis files encoded with libvorbisenc. The demo data generator
// writes the game's sounds with them; the tests, fuzz corpora and benchmarks make theirs too.
namespace Ostrel::Sound::Writers {

using Bytes = std::vector<uint8_t>;

// Little-endian bytes of 16-bit samples.
Bytes PackSamples16(const std::vector<int16_t>& samples);

// The 16-byte WAVE format record (and any bytes that follow it in the chunk).
struct SWaveFormat {
    uint16_t formatTag = 1;
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 22050;
    uint32_t bytesPerSecond = 44100;
    uint16_t blockAlignment = 2;
    uint16_t bitsPerSample = 16;
    Bytes extra;
};

// Builds a RIFF WAVE file chunk by chunk; odd-sized chunks get their pad byte.
class CWaveWriter {
public:
    CWaveWriter& AddChunk(const char* id, const Bytes& payload);
    CWaveWriter& AddFormat(const SWaveFormat& format);
    // The RIFF header and the chunks.
    Bytes Build() const;

private:
    Bytes m_chunks;
};

// A whole PCM WAVE file: format, then the data.
Bytes MakePcmWave(int channels, int bits, unsigned rate, const Bytes& data);

// Frames per IMA ADPCM block of that many bytes.
unsigned ImaSamplesPerBlock(int channels, unsigned blockAlignment);
// IMA ADPCM blocks for interleaved 16-bit frames; the last block is padded with its last frame.
// Decoded with the engine's rounding, the blocks give back the frames closely.
Bytes EncodeImaAdpcm(const std::vector<int16_t>& samples, int channels, unsigned blockAlignment);
// A whole IMA ADPCM WAVE file (format with samples per block, "fact" and data).
Bytes MakeImaAdpcmWave(const std::vector<int16_t>& samples, int channels, unsigned rate, unsigned blockAlignment);

// An Ogg Vorbis file of interleaved 16-bit frames (VBR at the quality, -0.1 .. 1.0).
Bytes EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, unsigned rate, float quality = 0.3f);

} // namespace Ostrel::Sound::Writers
