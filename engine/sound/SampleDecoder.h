#pragma once

#include <memory>
#include <vector>

#include "engine/sound/SampleDecoderBase.h"

// The decoder chain of one driver sample: the decoders whose output, one after the other, is the
// sample's sound (an optional delay, the file decoder, an optional delay, an optional filler up
// to a minimum duration). Positions are source frames counted from the start of the first
// decoder. The last decoder that is not silent is the chain's reference: its format and frequency
// are the chain's.
namespace Ostrel::Sound {

class CSampleRateConverter;

class CSampleDecoder {
public:
    // Largest piece read at once by the whole decode and by the stream refill.
    static constexpr int BLOCK_BYTES = 16384;

    CSampleDecoder() = default;
    CSampleDecoder(const CSampleDecoder&) = delete;
    CSampleDecoder& operator=(const CSampleDecoder&) = delete;
    ~CSampleDecoder();

    void AddDecoder(std::unique_ptr<CSampleDecoderBase> decoder);
    void AddDelay(double seconds);
    void AddMinDuration(double seconds);
    // Deletes every decoder.
    void Clear();

    int GetDecoderCount() const noexcept { return static_cast<int>(m_decoders.size()); }
    CSampleDecoderBase* GetDecoder(int index) const { return m_decoders[index].get(); }

    // Opens (or rewinds) every decoder and sizes the silent ones from the reference decoder. False
    // when a file decoder does not open or the chain has no file decoder.
    bool Prepare();

    unsigned GetTotalLength() const;
    unsigned GetPosition() const;
    // A frame past the end lands on the last frame of the last decoder.
    void SetPosition(unsigned frame);
    // Bytes per frame of the first decoder's format.
    int GetBytesPerFrame() const;
    int GetFormat() const;

    // Fills `bytes` bytes, crossing decoder boundaries, and from the end back to the start when
    // `loop` is set. At the end of the chain the rest is silence and `bytes` becomes the count
    // really read. False, with `bytes` 0, on a decoder's read error.
    bool ReadRaw(void* buffer, int& bytes, bool loop);
    // The whole chain from the current decoder on, without rate conversion. A read error ends the
    // decode and keeps what was read before it.
    bool ReadAll(std::vector<char>& data);
    // The whole chain converted to the output rate, starting at the converter's fraction.
    bool DecodeAll(CSampleRateConverter& converter, std::vector<char>& data);
    // The stream refill: fills at most `bytes` bytes with output frames converted from the chain,
    // and leaves the chain at the first source frame not yet used. `bytes` becomes the bytes
    // produced; fewer than asked only at the end of a chain that does not loop.
    bool ReadConverted(CSampleRateConverter& converter, void* buffer, int& bytes, bool loop);
    // Moves the file decoders' files into memory so that streaming never reads the disk.
    void CopyFileToMemory();

private:
    void Rewind(CSampleDecoderBase& decoder);

    std::vector<std::unique_ptr<CSampleDecoderBase>> m_decoders;
    int m_current = 0;
};

} // namespace Ostrel::Sound
