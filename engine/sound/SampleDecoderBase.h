#pragma once

#include "engine/foundation/String.h"

// One source of PCM frames in a sample's decoder chain: a file decoder (WAVE, Ogg Vorbis) or a
// silent one (delay, minimum-duration filler).
namespace Ostrel::Sound {

class CSampleDecoderBase {
public:
    CSampleDecoderBase() = default;
    CSampleDecoderBase(const CSampleDecoderBase&) = delete;
    CSampleDecoderBase& operator=(const CSampleDecoderBase&) = delete;
    virtual ~CSampleDecoderBase() = default;

    virtual bool Open() = 0;
    virtual void Close() = 0;
    // Current frame.
    virtual unsigned Tell() = 0;
    virtual void Seek(unsigned frame) = 0;
    // Length in frames.
    virtual unsigned GetLength() const = 0;
    // Frames per second.
    virtual unsigned GetFrequency() const = 0;
    // One of ESampleFormat.
    virtual int GetFormat() const = 0;
    // Fills at most `bytes` bytes; returns how many it wrote, 0 at the end, negative on an error.
    virtual int Read(void* buffer, unsigned bytes) = 0;

    bool IsOpened() const noexcept { return m_opened; }
    const CStringBase& GetFileName() const noexcept { return m_fileName; }
    void SetFileName(const CStringBase& fileName) { m_fileName = fileName; }

protected:
    void SetOpened(bool opened) noexcept { m_opened = opened; }

private:
    bool m_opened = false;
    CStringBase m_fileName;
};

} // namespace Ostrel::Sound
