#pragma once

#include "engine/sound/SampleDecoderBase.h"

// The silent decoders of a chain: a delay of fixed length, and a filler that pads the whole chain
// to a minimum duration. Their format, length and frequency follow the chain's file decoder and
// are set when the chain is prepared.
namespace Ostrel::Sound {

class CSampleDecoderDelayBase : public CSampleDecoderBase {
public:
    explicit CSampleDecoderDelayBase(double seconds) : m_seconds(seconds) {}

    bool Open() override;
    void Close() override {}
    unsigned Tell() override { return m_position; }
    void Seek(unsigned frame) override { m_position = frame; }
    unsigned GetLength() const override { return m_length; }
    unsigned GetFrequency() const override { return m_frequency; }
    int GetFormat() const override { return m_format; }
    int Read(void* buffer, unsigned bytes) override;

    double GetSeconds() const noexcept { return m_seconds; }
    // Takes the format and frequency of the chain's file decoder and a length of `seconds` at
    // that frequency. A length that is negative or not a number is empty; a huge one is capped so
    // that the chain's frame counts stay within 32 bits.
    void SetUp(int format, unsigned frequency, double seconds);

private:
    int m_format = 0;
    unsigned m_length = 0;
    unsigned m_frequency = 0;
    unsigned m_position = 0;
    double m_seconds;
};

// Silence of a fixed length.
class CSampleDecoderDelay final : public CSampleDecoderDelayBase {
public:
    using CSampleDecoderDelayBase::CSampleDecoderDelayBase;
};

// Silence that lengthens the chain to at least its seconds.
class CSampleDecoderMinDuration final : public CSampleDecoderDelayBase {
public:
    using CSampleDecoderDelayBase::CSampleDecoderDelayBase;
};

} // namespace Ostrel::Sound
