#pragma once

#include <cstdint>
#include <vector>

#include "engine/sound/SampleDecoderWAV.h"

// The encodings of WAVE data: plain PCM and IMA ADPCM (format tag 0x11).
namespace Ostrel::Sound {

class CSampleDecoderPCM final : public CSampleChildWAVDecoder {
public:
    explicit CSampleDecoderPCM(CSampleDecoderWAV& owner) : m_owner(owner) {}

    unsigned BytesToFrames(unsigned bytes) const override;
    unsigned Tell() override;
    void Seek(unsigned frame) override;
    int Read(void* buffer, unsigned bytes) override;

private:
    unsigned GetBytesPerFrame() const;

    CSampleDecoderWAV& m_owner;
};

class CSampleDecoderADPCM final : public CSampleChildWAVDecoder {
public:
    // `blockSize` must hold the channels' 4-byte headers and whole 4-byte groups per channel.
    CSampleDecoderADPCM(CSampleDecoderWAV& owner, int channels, unsigned blockSize, unsigned samplesPerBlock);

    // Frames of the whole blocks in that many bytes.
    unsigned BytesToFrames(unsigned bytes) const override;
    unsigned Tell() override { return m_position; }
    void Seek(unsigned frame) override;
    int Read(void* buffer, unsigned bytes) override;

    // Decodes one block of `blockSize` bytes into `samplesPerBlock` interleaved frames of signed
    // 16-bit little-endian samples.
    static void DecodeBlock(const uint8_t* block, int channels, unsigned samplesPerBlock, uint8_t* output);

private:
    bool ReadBlock();

    CSampleDecoderWAV& m_owner;
    int m_channels;
    unsigned m_blockSize;
    unsigned m_samplesPerBlock;
    std::vector<uint8_t> m_rawBlock;
    // The last block decoded, for reads that begin or end inside a block.
    std::vector<uint8_t> m_decodedBlock;
    unsigned m_position = 0;
};

} // namespace Ostrel::Sound
