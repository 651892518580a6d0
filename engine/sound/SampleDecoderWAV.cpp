/*
 * Walks the chunks of a RIFF file up to the sound data, then leaves the decoding to a child chosen
 * by the encoding. Open passes the format record to ReadFormat, which checks it and creates the
 * child, and then notes where the data starts and how many frames it holds. Tell, Seek and Read
 * pass on to the child. A null child means that no format has been accepted, both for these calls
 * and for the chunk walk.
 */
#include "engine/sound/SampleDecoderWAV.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Log.h"
#include "engine/sound/SampleFormat.h"
#include "engine/sound/WavChildDecoders_local.h"

namespace Ostrel::Sound {

namespace {

constexpr uint16_t WAVE_FORMAT_PCM = 0x0001;
constexpr uint16_t WAVE_FORMAT_IMA_ADPCM = 0x0011;
// The RIFF header {"RIFF", size, "WAVE"} is not read again: the probe has seen it.
constexpr int64_t FIRST_CHUNK_OFFSET = 12;
constexpr int CHUNK_FIELD_BYTES = 4;
constexpr uint32_t FORMAT_RECORD_BYTES = 16;
constexpr unsigned ADPCM_HEADER_BYTES = 4;

bool IsChunk(const uint8_t* id, const char* name)
{
    return std::memcmp(id, name, CHUNK_FIELD_BYTES) == 0;
}

// Moves to an absolute offset; an offset past the end stays at the end, where the next read fails.
void SeekTo(CAbstractFile& file, int64_t offset, int64_t fileSize)
{
    file.Seek(static_cast<int>(std::clamp<int64_t>(offset, 0, std::min<int64_t>(fileSize, INT_MAX))),
              SEEK_ORIGIN_BEGIN);
}

} // namespace

// Filled field by field from little-endian bytes, so its layout need not match the file's. The
// average byte rate, four bytes at offset 8 of the record, is left out.
struct CSampleDecoderWAV::SFormatRecord {
    uint16_t formatTag;
    uint16_t channels;
    uint32_t samplesPerSecond;
    uint16_t blockAlignment;
    uint16_t bitsPerSample;
};

CSampleDecoderWAV::CSampleDecoderWAV() = default;

CSampleDecoderWAV::~CSampleDecoderWAV() = default;

bool CSampleDecoderWAV::Open()
{
    // The loop below takes a null child to mean that the format record is still to come, so a
    // child from an earlier open must go first.
    m_child.reset();
    if (!CSampleFileDecoderBase::Open()) {
        return false;
    }
    CAbstractFile& file = GetActiveFile();
    const int64_t fileSize = file.GetSize();
    int64_t nextChunk = FIRST_CHUNK_OFFSET;
    try {
        while (true) {
            // The loop has no end-of-file test of its own: past the last chunk the position stays
            // at the end, and the exception from ReadExactly ends the walk.
            SeekTo(file, nextChunk, fileSize);
            uint8_t id[CHUNK_FIELD_BYTES];
            uint8_t sizeField[CHUNK_FIELD_BYTES];
            ReadExactly(file, id, CHUNK_FIELD_BYTES);
            ReadExactly(file, sizeField, CHUNK_FIELD_BYTES);
            const uint32_t size = ReadLittleEndian32(sizeField);
            // A 16-byte format record at offset 12 has its data at 20 and the next header at 36;
            // if that is the data chunk, the sound starts at 44. The 64-bit offsets keep a chunk
            // size near 2^32 from wrapping.
            const int64_t chunkData = nextChunk + 2 * CHUNK_FIELD_BYTES;
            // Chunks are word-aligned: an odd-sized chunk is followed by a pad byte.
            nextChunk = chunkData + size + (size & 1);
            if (m_child == nullptr) {
                if (IsChunk(id, "RIFF") || IsChunk(id, "WAVE")) {
                    continue;
                }
                if (!IsChunk(id, "fmt ")) {
                    return Reject("a chunk comes before the format record");
                }
                if (size < FORMAT_RECORD_BYTES) {
                    return Reject("the format record is too short");
                }
                uint8_t recordBytes[FORMAT_RECORD_BYTES];
                ReadExactly(file, recordBytes, FORMAT_RECORD_BYTES);
                const SFormatRecord record = {ReadLittleEndian16(recordBytes), ReadLittleEndian16(recordBytes + 2),
                                              ReadLittleEndian32(recordBytes + 4), ReadLittleEndian16(recordBytes + 12),
                                              ReadLittleEndian16(recordBytes + 14)};
                // ReadFormat has already logged the reason and closed the decoder when it returns
                // false.
                if (!ReadFormat(record)) {
                    return false;
                }
                continue;
            }
            // Once the format is known, chunks other than the data are skipped by their size.
            if (IsChunk(id, "data")) {
                // A data size beyond the end of the file (a file cut short) counts what is there.
                const int64_t available = std::max<int64_t>(fileSize - chunkData, 0);
                const auto dataSize = static_cast<unsigned>(std::min<int64_t>(size, available));
                m_dataStart = static_cast<unsigned>(chunkData);
                m_length = m_child->BytesToFrames(dataSize);
                SetOpened(true);
                return true;
            }
        }
    } catch (...) {
        // The exception still reaches the caller, but the file and the child are released first.
        Close();
        throw;
    }
}

bool CSampleDecoderWAV::ReadFormat(const SFormatRecord& record)
{
    const unsigned channels = record.channels;
    if (channels < 1 || channels > 2) {
        return Reject("only mono and stereo are played");
    }
    if (record.samplesPerSecond == 0 || record.samplesPerSecond > MAX_SAMPLE_RATE) {
        return Reject("the sample rate is 0 or too high");
    }
    if (record.formatTag == WAVE_FORMAT_PCM) {
        if (record.bitsPerSample != 8 && record.bitsPerSample != 16) {
            return Reject("only 8-bit and 16-bit PCM is played");
        }
        // Relies on each 16-bit format code being one above its 8-bit counterpart: 16-bit stereo
        // is 2 + 1 = 3.
        m_format = (channels == 1 ? SAMPLE_FORMAT_MONO8 : SAMPLE_FORMAT_STEREO8) + (record.bitsPerSample != 8 ? 1 : 0);
        m_child = std::make_unique<CSampleDecoderPCM>(*this);
    } else if (record.formatTag == WAVE_FORMAT_IMA_ADPCM) {
        const unsigned headerBytes = ADPCM_HEADER_BYTES * channels;
        const unsigned blockSize = record.blockAlignment;
        // The first test keeps the unsigned subtraction from wrapping. The second demands that
        // whole 4-byte groups for each channel follow the block header.
        if (blockSize < headerBytes || (blockSize - headerBytes) % headerBytes != 0) {
            return Reject("the ADPCM block alignment does not hold whole blocks");
        }
        // A sample takes 4 bits per channel, so headerBytes is also the number of bits in one
        // frame; the added 1 is the sample stored in the header. A mono block of 256 bytes gives
        // 252 * 8 / 4 + 1 = 505, and a stereo block of 512 gives 504 * 8 / 8 + 1 = 505 per
        // channel.
        const unsigned samplesPerBlock = (blockSize - headerBytes) * 8 / headerBytes + 1;
        m_format = channels == 1 ? SAMPLE_FORMAT_MONO16 : SAMPLE_FORMAT_STEREO16;
        m_child = std::make_unique<CSampleDecoderADPCM>(*this, static_cast<int>(channels), blockSize, samplesPerBlock);
    } else {
        return Reject("the encoding is neither PCM nor IMA ADPCM");
    }
    m_frequency = record.samplesPerSecond;
    return true;
}

// Closes the decoder itself, so a caller can return the result directly and leave nothing open.
bool CSampleDecoderWAV::Reject(const char* reason)
{
    LogError("WARNING: Can't play WAVE file '%s': %s", GetFileName().c_str(), reason);
    Close();
    return false;
}

void CSampleDecoderWAV::Close()
{
    CSampleFileDecoderBase::Close();
    m_child.reset();
    SetOpened(false);
}

unsigned CSampleDecoderWAV::Tell()
{
    return m_child != nullptr ? m_child->Tell() : 0;
}

void CSampleDecoderWAV::Seek(unsigned frame)
{
    if (m_child != nullptr) {
        m_child->Seek(frame);
    }
}

int CSampleDecoderWAV::Read(void* buffer, unsigned bytes)
{
    return m_child != nullptr ? m_child->Read(buffer, bytes) : 0;
}

} // namespace Ostrel::Sound
