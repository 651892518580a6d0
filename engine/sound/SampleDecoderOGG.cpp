/*
 * Decodes Ogg Vorbis to 16-bit frames by giving vorbisfile callbacks whose data source is the
 * decoder itself. Each file access asks for the active file at the time of the call, so the stream
 * can go on when CopyFileToMemory replaces the disk file with a memory copy at the same offset.
 * Open creates the stream and fills in format, frequency and length. Without a stream, Tell and
 * Read return 0 and Seek does nothing.
 */
#include "engine/sound/SampleDecoderOGG.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "engine/foundation/Log.h"
#include "engine/sound/SampleFormat.h"

namespace Ostrel::Sound {

namespace {

// These three are arguments of ov_read and fix its output to the layout of the 16-bit sample
// formats.
constexpr int LITTLE_ENDIAN_OUTPUT = 0;
constexpr int SIXTEEN_BIT_WORDS = 2;
constexpr int SIGNED_SAMPLES = 1;

} // namespace

struct CSampleDecoderOGG::SFileCallbacks {
    static CAbstractFile& FileOf(void* decoder) { return static_cast<CSampleDecoderOGG*>(decoder)->GetActiveFile(); }

    // Works like fread: the result counts items, not bytes. A read error comes back as 0, just as
    // the end of the file does.
    static size_t Read(void* buffer, size_t size, size_t count, void* decoder)
    {
        if (size == 0) {
            return 0;
        }
        const size_t bytes = std::min<size_t>(size * count, INT_MAX);
        const int read = FileOf(decoder).Read(buffer, static_cast<int>(bytes));
        return read > 0 ? static_cast<size_t>(read) / size : 0;
    }

    static int Seek(void* decoder, ogg_int64_t offset, int whence)
    {
        CAbstractFile& file = FileOf(decoder);
        // Each origin is turned into an absolute offset, and SEEK_SET adds nothing. In a file of
        // 1000 bytes, -100 from SEEK_END becomes 900.
        ogg_int64_t target = offset;
        if (whence == SEEK_CUR) {
            target += file.Tell();
        } else if (whence == SEEK_END) {
            target += file.GetSize();
        }
        // The file takes int offsets, so a target outside that range is reported as a failed seek.
        if (target < 0 || target > INT_MAX) {
            return -1;
        }
        return file.Seek(static_cast<int>(target), SEEK_ORIGIN_BEGIN) < 0 ? -1 : 0;
    }

    // The decoder closes its file itself.
    static int Close(void* /*decoder*/) { return 1; }

    static long Tell(void* decoder) { return FileOf(decoder).Tell(); }
};

void CSampleDecoderOGG::SStreamDeleter::operator()(OggVorbis_File* stream) const
{
    ov_clear(stream);
    delete stream;
}

CSampleDecoderOGG::CSampleDecoderOGG() = default;

CSampleDecoderOGG::~CSampleDecoderOGG() = default;

bool CSampleDecoderOGG::Open()
{
    m_stream.reset();
    if (!CSampleFileDecoderBase::Open()) {
        return false;
    }
    auto* stream = new OggVorbis_File{};
    const ov_callbacks callbacks = {SFileCallbacks::Read, SFileCallbacks::Seek, SFileCallbacks::Close,
                                    SFileCallbacks::Tell};
    // The callbacks cast this pointer back from void*, so it must be passed as exactly a
    // CSampleDecoderOGG*.
    if (ov_open_callbacks(this, stream, nullptr, 0, callbacks) < 0) {
        // A failed open has cleared the state already.
        delete stream;
        CSampleFileDecoderBase::Close();
        return false;
    }
    // The deleter runs ov_clear, so ownership starts only once the open has succeeded. From here
    // on Close releases the stream.
    m_stream.reset(stream);
    const vorbis_info* info = ov_info(stream, -1);
    const ogg_int64_t total = ov_pcm_total(stream, 0);
    if (info == nullptr || info->channels < 1 || info->channels > 2 || info->rate <= 0 ||
        info->rate > static_cast<long>(MAX_SAMPLE_RATE) || total < 0) {
        LogError("WARNING: Can't play Ogg Vorbis file '%s': only mono and stereo streams of up to %u Hz are played",
                 GetFileName().c_str(), MAX_SAMPLE_RATE);
        Close();
        return false;
    }
    m_format = info->channels == 1 ? SAMPLE_FORMAT_MONO16 : SAMPLE_FORMAT_STEREO16;
    m_frequency = static_cast<unsigned>(info->rate);
    m_length = static_cast<unsigned>(std::min<ogg_int64_t>(total, UINT_MAX));
    SetOpened(true);
    return true;
}

void CSampleDecoderOGG::Close()
{
    CSampleFileDecoderBase::Close();
    m_stream.reset();
    SetOpened(false);
}

unsigned CSampleDecoderOGG::Tell()
{
    if (m_stream == nullptr) {
        return 0;
    }
    const ogg_int64_t position = ov_pcm_tell(m_stream.get());
    // vorbisfile reports an error as a negative position, which becomes frame 0 here.
    return static_cast<unsigned>(std::clamp<ogg_int64_t>(position, 0, UINT_MAX));
}

void CSampleDecoderOGG::Seek(unsigned frame)
{
    if (m_stream != nullptr) {
        ov_pcm_seek(m_stream.get(), frame);
    }
}

int CSampleDecoderOGG::Read(void* buffer, unsigned bytes)
{
    if (m_stream == nullptr) {
        return 0;
    }
    int section = 0;
    const int length = static_cast<int>(std::min<unsigned>(bytes, INT_MAX));
    // ov_read may deliver far less than asked, so a short count does not mean the end; 0 does.
    return static_cast<int>(ov_read(m_stream.get(), static_cast<char*>(buffer), length, LITTLE_ENDIAN_OUTPUT,
                                    SIXTEEN_BIT_WORDS, SIGNED_SAMPLES, &section));
}

} // namespace Ostrel::Sound
