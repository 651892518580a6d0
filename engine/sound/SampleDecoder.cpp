/*
 * Joins several decoders into one continuous run of frames and reads it raw or converted to the
 * mixing rate. Prepare opens the chain and sizes its silent parts, which take their format and
 * length from the decoders with real sound. After that m_current and the position inside that
 * decoder form the read position shared by all the reading methods. ReadRaw does the reading for
 * ReadAll and ReadConverted, while the converter carries the fraction of a source frame from one
 * refill to the next.
 */
#include "engine/sound/SampleDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/sound/SampleDecoderDelay.h"
#include "engine/sound/SampleFileDecoderBase.h"
#include "engine/sound/SampleFormat.h"
#include "engine/sound/SampleRateConverter.h"

namespace Ostrel::Sound {

namespace {

// Durations (within 10 ms) that a minimum-duration filler does not pad.
constexpr double MIN_DURATION_TOLERANCE = 0.01;
// The whole decode reserves the length the decoders report, up to this much (a length that a
// broken file claims must not allocate on its own); beyond it the output grows by doubling.
constexpr uint64_t MAX_RESERVED_DECODE_BYTES = 64u << 20;

bool IsSilent(const CSampleDecoderBase& decoder)
{
    return dynamic_cast<const CSampleDecoderDelayBase*>(&decoder) != nullptr;
}

// Lets Prepare run again on a chain already in use: an opened decoder only goes back to its start.
bool RewindOrOpen(CSampleDecoderBase& decoder)
{
    if (decoder.IsOpened()) {
        decoder.Seek(0);
        return true;
    }
    return decoder.Open();
}

// Output frames whose source frame lies within the first `sourceFrames` frames, when stepping
// from `fraction` by `step`.
uint64_t CoveredOutputFrames(uint64_t sourceFrames, unsigned fraction, unsigned step)
{
    // Counted in steps of 1/256 of a source frame. Ten source frames end at 2560, so with step 300
    // and fraction 0 the positions 0, 300 and on to 2400 fit, which is 9 frames; starting from
    // fraction 200 only 8 do.
    const uint64_t end = sourceFrames * CSampleRateConverter::UNIT_STEP;
    // Keeps the unsigned subtraction below from wrapping round.
    if (end <= fraction) {
        return 0;
    }
    return (end - fraction + step - 1) / step;
}

} // namespace

CSampleDecoder::~CSampleDecoder() = default;

void CSampleDecoder::AddDecoder(std::unique_ptr<CSampleDecoderBase> decoder)
{
    m_decoders.push_back(std::move(decoder));
}

void CSampleDecoder::AddDelay(double seconds)
{
    // Only the seconds are known here. The format, the rate and the length to play are settled in
    // Prepare, once the real decoders are open.
    AddDecoder(std::make_unique<CSampleDecoderDelay>(seconds));
}

void CSampleDecoder::AddMinDuration(double seconds)
{
    AddDecoder(std::make_unique<CSampleDecoderMinDuration>(seconds));
}

void CSampleDecoder::Clear()
{
    m_decoders.clear();
    m_current = 0;
}

// Works in three passes whose order matters: the real decoders give the format and their total
// time, the delays add theirs, and only then can a filler tell what is left. With 1.2 s of sound,
// a delay of 0.5 s and a minimum of 3 s, the filler gets 1.3 s. A chain of silent decoders alone
// fails, as there is no format to take; an empty chain succeeds.
bool CSampleDecoder::Prepare()
{
    m_current = 0;
    const CSampleDecoderBase* reference = nullptr;
    double totalSeconds = 0.0;
    for (const auto& decoder : m_decoders) {
        if (IsSilent(*decoder)) {
            continue;
        }
        if (!RewindOrOpen(*decoder)) {
            return false;
        }
        if (decoder->GetFrequency() != 0) {
            totalSeconds += static_cast<double>(decoder->GetLength()) / decoder->GetFrequency();
        }
        // The last real decoder wins, so the silent ones take its format and rate wherever they
        // stand in the chain.
        reference = decoder.get();
    }
    for (const auto& decoder : m_decoders) {
        auto* delay = dynamic_cast<CSampleDecoderDelay*>(decoder.get());
        if (delay == nullptr) {
            continue;
        }
        if (reference == nullptr) {
            return false;
        }
        // A negative delay is no delay: it must not shorten what the filler measures either.
        const double seconds = std::max(delay->GetSeconds(), 0.0);
        totalSeconds += seconds;
        delay->SetUp(reference->GetFormat(), reference->GetFrequency(), seconds);
        RewindOrOpen(*delay);
    }
    for (const auto& decoder : m_decoders) {
        auto* filler = dynamic_cast<CSampleDecoderMinDuration*>(decoder.get());
        if (filler == nullptr) {
            continue;
        }
        if (reference == nullptr) {
            return false;
        }
        const double remaining = filler->GetSeconds() - totalSeconds;
        filler->SetUp(reference->GetFormat(), reference->GetFrequency(),
                      remaining >= MIN_DURATION_TOLERANCE ? remaining : 0.0);
        RewindOrOpen(*filler);
    }
    return true;
}

unsigned CSampleDecoder::GetTotalLength() const
{
    uint64_t total = 0;
    for (const auto& decoder : m_decoders) {
        total += decoder->GetLength();
    }
    // Summed in 64 bits and capped, so that a very long chain gives the largest value and does not
    // wrap to a short one.
    return static_cast<unsigned>(std::min<uint64_t>(total, UINT32_MAX));
}

unsigned CSampleDecoder::GetPosition() const
{
    uint64_t position = 0;
    const int count = GetDecoderCount();
    for (int i = 0; i < std::min(m_current, count); ++i) {
        position += m_decoders[i]->GetLength();
    }
    if (m_current < count) {
        position += m_decoders[m_current]->Tell();
    }
    return static_cast<unsigned>(std::min<uint64_t>(position, UINT32_MAX));
}

// Skips whole decoders until the frame falls inside one. With lengths 100, 0 and 50, frame 100 is
// the first frame of the third decoder, since the strict comparison passes over a decoder that
// ends exactly there and over an empty one. A frame past the end lands on the last frame, here 49
// of the third. The later decoders need no seek, as ReadRaw rewinds each one it enters.
void CSampleDecoder::SetPosition(unsigned frame)
{
    if (m_decoders.empty()) {
        return;
    }
    unsigned remaining = frame;
    for (int i = 0; i < GetDecoderCount(); ++i) {
        const unsigned length = m_decoders[i]->GetLength();
        if (length > remaining) {
            m_current = i;
            m_decoders[i]->Seek(remaining);
            return;
        }
        remaining -= length;
    }
    m_current = GetDecoderCount() - 1;
    const unsigned length = m_decoders[m_current]->GetLength();
    m_decoders[m_current]->Seek(length > 0 ? length - 1 : 0);
}

int CSampleDecoder::GetFormat() const
{
    return m_decoders.empty() ? SAMPLE_FORMAT_MONO8 : m_decoders.front()->GetFormat();
}

int CSampleDecoder::GetBytesPerFrame() const
{
    return Sound::GetBytesPerFrame(GetFormat());
}

void CSampleDecoder::Rewind(CSampleDecoderBase& decoder)
{
    decoder.Seek(0);
}

// Fills the buffer across decoder borders. When the chain ends early, the rest of the buffer is
// silence, `bytes` tells how much was real, and the answer is still true; so the end shows as a
// short or zero count, and false means an empty chain or a failed read.
bool CSampleDecoder::ReadRaw(void* buffer, int& bytes, bool loop)
{
    auto* output = static_cast<char*>(buffer);
    const int wanted = std::max(bytes, 0);
    const int count = GetDecoderCount();
    if (count == 0 || m_current >= count) {
        bytes = 0;
        return false;
    }
    int gathered = 0;
    // Decoders passed in a row without a frame: a looping chain that holds nothing at all must
    // not go round for ever.
    int emptyDecoders = 0;
    while (gathered < wanted) {
        CSampleDecoderBase& decoder = *m_decoders[m_current];
        const int read = decoder.Read(output + gathered, static_cast<unsigned>(wanted - gathered));
        if (read > 0) {
            gathered += read;
            emptyDecoders = 0;
            continue;
        }
        if (read < 0) {
            bytes = 0;
            return false;
        }
        ++emptyDecoders;
        // One more empty read than there are decoders is allowed, because the first may only be
        // the end of the decoder in use. With a single decoder, the first zero rewinds it and a
        // second in a row ends the loop with silence.
        if (loop && emptyDecoders <= count) {
            m_current = (m_current + 1) % count;
            Rewind(*m_decoders[m_current]);
            continue;
        }
        if (!loop && m_current + 1 < count) {
            ++m_current;
            Rewind(*m_decoders[m_current]);
            continue;
        }
        std::memset(output + gathered, GetSilenceByte(decoder.GetFormat()), static_cast<size_t>(wanted - gathered));
        bytes = gathered;
        return true;
    }
    return true;
}

bool CSampleDecoder::ReadAll(std::vector<char>& data)
{
    data.clear();
    const unsigned total = GetTotalLength();
    // Only what lies after the present position is still to come; the inner minimum keeps the
    // subtraction from going below zero.
    const uint64_t expected = uint64_t{total - std::min(GetPosition(), total)} * GetBytesPerFrame();
    data.reserve(static_cast<size_t>(std::clamp<uint64_t>(expected, BLOCK_BYTES, MAX_RESERVED_DECODE_BYTES)));
    std::vector<char> block(BLOCK_BYTES);
    while (true) {
        // Set anew each round, because ReadRaw overwrites it with the count it delivered.
        int received = BLOCK_BYTES;
        if (!ReadRaw(block.data(), received, false) || received == 0) {
            break;
        }
        if (data.size() + static_cast<size_t>(received) > data.capacity()) {
            // One doubling is enough: the capacity is at least BLOCK_BYTES from the reserve above,
            // and no block is larger than that.
            data.reserve(data.capacity() * 2);
        }
        data.insert(data.end(), block.begin(), block.begin() + received);
    }
    data.shrink_to_fit();
    return true;
}

// Decodes from the present position to the end in one go. At equal rates the raw data is the
// result; otherwise the whole source is held in memory next to the output until the conversion is
// done.
bool CSampleDecoder::DecodeAll(CSampleRateConverter& converter, std::vector<char>& data)
{
    if (converter.GetStep() == CSampleRateConverter::UNIT_STEP) {
        return ReadAll(data);
    }
    std::vector<char> source;
    ReadAll(source);
    const int bytesPerFrame = GetBytesPerFrame();
    const unsigned sourceFrames = static_cast<unsigned>(source.size() / bytesPerFrame);
    // The whole length at the output rate, less a last frame that a carried fraction would take
    // from past the end of the source.
    const uint64_t outputFrames = std::min<uint64_t>(
        converter.ToOutputFrames(sourceFrames),
        CoveredOutputFrames(sourceFrames, converter.GetFraction(), converter.GetStep()));
    data.assign(outputFrames * bytesPerFrame, 0);
    converter.Convert(static_cast<unsigned>(outputFrames), source.data(), data.data(), converter.GetFraction(),
                      GetFormat());
    return true;
}

// Refills a buffer at the output rate, one block of source at a time. Between calls the place in
// the source is kept as the chain's position plus the converter's fraction, so the next refill
// goes on without a jump, and both must be left alone in between unless the sample is moved on
// purpose.
bool CSampleDecoder::ReadConverted(CSampleRateConverter& converter, void* buffer, int& bytes, bool loop)
{
    if (converter.GetStep() == CSampleRateConverter::UNIT_STEP) {
        return ReadRaw(buffer, bytes, loop);
    }
    const int bytesPerFrame = GetBytesPerFrame();
    const unsigned step = converter.GetStep();
    const unsigned total = GetTotalLength();
    uint64_t wanted = static_cast<uint64_t>(std::max(bytes, 0) / bytesPerFrame);
    uint64_t produced = 0;
    auto* output = static_cast<char*>(buffer);
    std::array<char, BLOCK_BYTES> block;
    while (wanted > 0) {
        const unsigned fraction = converter.GetFraction();
        // The index of the source frame under the last output frame, plus one to make it a count.
        // For 100 output frames at step 512 from fraction 0 this is (99 * 512 >> 8) + 1 = 199.
        const uint64_t sourceFrames = (((wanted - 1) * step + fraction) >> 8) + 1;
        int received = static_cast<int>(std::min<uint64_t>(sourceFrames * bytesPerFrame, BLOCK_BYTES));
        // Taken before the read, which moves the position.
        const unsigned start = GetPosition();
        if (!ReadRaw(block.data(), received, loop)) {
            bytes = 0;
            return false;
        }
        // The frames read may cover one output frame more than was asked for; that one is left
        // for the next refill, whose buffer it belongs in.
        const uint64_t frames =
            std::min(CoveredOutputFrames(static_cast<unsigned>(received / bytesPerFrame), fraction, step), wanted);
        converter.Convert(static_cast<unsigned>(frames), block.data(), output, fraction, GetFormat());
        // The reading place follows the step and not the number of frames read. At step 128 from
        // fraction 0, 99 output frames read 50 source frames but advance by 12672, which is 49
        // frames and a fraction of 128: the chain goes back one frame, and frame 49 is read again
        // by the next refill. At step 512, 100 output frames read 199 and advance by 200, so one
        // frame is skipped.
        const uint64_t advance = fraction + frames * step;
        const uint64_t consumed = start + (advance >> 8);
        converter.SetFraction(static_cast<unsigned>(advance & 0xFF));
        uint64_t target = 0;
        if (loop) {
            // Wraps into the loop: with 1000 frames in all, a start at 990 and an advance of 20
            // lead to frame 10.
            target = total == 0 ? 0 : consumed % total;
        } else {
            // Capped at the total so that a chain read to its end is left there; SetPosition would
            // put it back on its last frame.
            target = std::min<uint64_t>(consumed, total);
        }
        if (GetPosition() != target) {
            SetPosition(static_cast<unsigned>(target));
        }
        produced += frames;
        wanted -= frames;
        // Less than a full block means that the last source needed has been read or that the chain
        // has ended.
        if (received < BLOCK_BYTES) {
            break;
        }
        output += frames * bytesPerFrame;
    }
    bytes = static_cast<int>(produced * bytesPerFrame);
    return true;
}

void CSampleDecoder::CopyFileToMemory()
{
    for (const auto& decoder : m_decoders) {
        auto* fileDecoder = dynamic_cast<CSampleFileDecoderBase*>(decoder.get());
        // Decoders not yet opened are passed over, so this has an effect only after Prepare; those
        // already in memory are not copied twice.
        if (fileDecoder != nullptr && fileDecoder->IsOpened() && !fileDecoder->IsInMemory()) {
            fileDecoder->CopyFileToMemory();
        }
    }
}

} // namespace Ostrel::Sound
