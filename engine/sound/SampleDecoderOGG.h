#pragma once

#include <memory>

#include "engine/sound/SampleFileDecoderBase.h"

struct OggVorbis_File;

// Ogg Vorbis files, decoded by vorbisfile through callbacks over the decoder's active file.
namespace Ostrel::Sound {

class CSampleDecoderOGG final : public CSampleFileDecoderBase {
public:
    CSampleDecoderOGG();
    ~CSampleDecoderOGG() override;

    // False for a file that does not open, a stream that vorbisfile rejects, or one with more
    // than two channels.
    bool Open() override;
    void Close() override;
    unsigned Tell() override;
    void Seek(unsigned frame) override;
    unsigned GetLength() const override { return m_length; }
    unsigned GetFrequency() const override { return m_frequency; }
    int GetFormat() const override { return m_format; }
    // Signed 16-bit little-endian frames; a negative result is vorbisfile's error.
    int Read(void* buffer, unsigned bytes) override;

private:
    // vorbisfile's callbacks, which read the decoder's active file: the disk file at first, the
    // memory copy once the stream has been moved there.
    struct SFileCallbacks;
    struct SStreamDeleter {
        void operator()(OggVorbis_File* stream) const;
    };

    std::unique_ptr<OggVorbis_File, SStreamDeleter> m_stream;
    int m_format = 1;
    unsigned m_length = 0;
    unsigned m_frequency = 0;
};

} // namespace Ostrel::Sound
