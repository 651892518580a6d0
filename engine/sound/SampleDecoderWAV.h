#pragma once

#include <cstdint>
#include <memory>

#include "engine/sound/SampleFileDecoderBase.h"

// RIFF WAVE files with PCM (8 or 16 bits) or IMA ADPCM data, mono or stereo.
namespace Ostrel::Sound {

// The part of a WAVE decoder that knows the data's encoding; it reads through its owner's active
// file.
class CSampleChildWAVDecoder {
public:
    virtual ~CSampleChildWAVDecoder() = default;
    virtual unsigned BytesToFrames(unsigned bytes) const = 0;
    virtual unsigned Tell() = 0;
    virtual void Seek(unsigned frame) = 0;
    virtual int Read(void* buffer, unsigned bytes) = 0;
};

class CSampleDecoderWAV final : public CSampleFileDecoderBase {
public:
    CSampleDecoderWAV();
    ~CSampleDecoderWAV() override;

    // Reads the chunk headers up to the data. False for a file that does not open, an encoding
    // other than PCM or IMA ADPCM, or a format record this decoder cannot play. A chunk header or
    // format record cut short throws CException "Serialization ERROR: Cannot write %d bytes, %d
    // readed", as does a file without a data chunk.
    bool Open() override;
    void Close() override;
    unsigned Tell() override;
    void Seek(unsigned frame) override;
    unsigned GetLength() const override { return m_length; }
    unsigned GetFrequency() const override { return m_frequency; }
    int GetFormat() const override { return m_format; }
    int Read(void* buffer, unsigned bytes) override;

    // For the encoding children.
    CAbstractFile& GetFile() { return GetActiveFile(); }
    unsigned GetDataStart() const noexcept { return m_dataStart; }

private:
    struct SFormatRecord;

    bool ReadFormat(const SFormatRecord& record);
    bool Reject(const char* reason);

    std::unique_ptr<CSampleChildWAVDecoder> m_child;
    int m_format = 1;
    unsigned m_length = 0;
    unsigned m_frequency = 0;
    unsigned m_dataStart = 0;
};

} // namespace Ostrel::Sound
