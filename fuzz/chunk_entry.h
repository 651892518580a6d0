#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/foundation/Archive.h"
#include "engine/foundation/Exception.h"
#include "engine/foundation/File.h"
#include "engine/foundation/GameTimer.h"
#include "engine/foundation/String.h"

// A record that uses every field kind of the chunk archive, written by the pack tool's seed step
// and read back from arbitrary bytes by the libFuzzer target and the test that replays its corpus.
namespace OstrelFuzz {

inline constexpr int32_t SAMPLE_CHUNK_ID = 0x4C504D53;  // "SMPL"
inline constexpr int32_t LABELS_CHUNK_ID = 0x534C424C;  // "LBLS"
inline constexpr int32_t SAMPLE_VERSION = 1;
inline constexpr int TIMER_RECORD_SIZE = Ostrel::CFileChunk::HEADER_SIZE + 9;

inline constexpr Ostrel::SEnumName SAMPLE_KINDS[] = {{"None", 0}, {"Farm", 1}, {"Market", 2}};

struct SChunkSample {
    int32_t count = 0;
    bool flag = false;
    Ostrel::CString name;
    int32_t kind = 0;
    std::vector<Ostrel::CGameTimer> timers;
    std::vector<Ostrel::CString> labels;
};

inline void SerializeFlag(Ostrel::CArchive& archive, bool& flag)
{
    if (archive.IsWriting()) {
        const uint8_t byte = flag ? 1 : 0;
        archive.Write(&byte, 1);
    } else {
        archive.ReadBool(flag);
    }
}

inline void SerializeString(Ostrel::CArchive& archive, Ostrel::CString& text)
{
    if (archive.IsWriting()) {
        archive.WriteString(text);
    } else {
        archive.ReadString(text);
    }
}

// A count read from the file, checked against the bytes its items need at the least.
inline int32_t SerializeCount(Ostrel::CArchive& archive, size_t size, int minimumItemSize)
{
    const int32_t count = archive.SerializeIntValue(static_cast<int32_t>(size));
    if (archive.IsReading() && (count < 0 || int64_t{count} * minimumItemSize > archive.GetBytesLeft())) {
        Ostrel::ThrowException("Sample: invalid count %d", count);
    }
    return count;
}

inline void SerializeSample(Ostrel::CArchive& archive, SChunkSample& sample)
{
    Ostrel::CFileChunkEx chunk(archive, SAMPLE_CHUNK_ID, SAMPLE_VERSION);
    archive.SerializeInt(sample.count);
    SerializeFlag(archive, sample.flag);
    SerializeString(archive, sample.name);
    archive.SerializeEnumByName(sample.kind, SAMPLE_KINDS);

    const int32_t timerCount = SerializeCount(archive, sample.timers.size(), TIMER_RECORD_SIZE);
    sample.timers.resize(static_cast<size_t>(timerCount));
    for (Ostrel::CGameTimer& timer : sample.timers) {
        timer.Serialize(archive);
    }
    {
        Ostrel::CFileChunkEx labels(archive, LABELS_CHUNK_ID, 0);
        const int32_t labelCount = SerializeCount(archive, sample.labels.size(), 1);
        sample.labels.resize(static_cast<size_t>(labelCount));
        for (Ostrel::CString& label : sample.labels) {
            SerializeString(archive, label);
        }
        if (archive.IsReading()) {
            labels.Check();
        }
    }
    if (archive.IsReading()) {
        chunk.Check();
    }
}

// Reads samples until the stream ends or a damaged one throws; then walks the same bytes as bare
// chunk headers, as readers that skip unknown chunks do.
inline void ReadSamples(const uint8_t* data, size_t size, bool substituteBytes)
{
    Ostrel::CMemoryFile file(data, static_cast<int>(size));
    Ostrel::CArchive archive(file, false, substituteBytes);
    try {
        while (archive.GetBytesLeft() >= Ostrel::CFileChunk::HEADER_SIZE) {
            SChunkSample sample;
            SerializeSample(archive, sample);
        }
    } catch (const Ostrel::CException&) {
    }
    file.Seek(0, Ostrel::SEEK_ORIGIN_BEGIN);
    try {
        Ostrel::CFileChunk chunk;
        while (archive.ReadChunkHeader(chunk, 0) && chunk.GetSize() >= 0 && chunk.GetEnd() <= file.GetSize()) {
            file.Seek(static_cast<int>(chunk.GetEnd()), Ostrel::SEEK_ORIGIN_BEGIN);
            chunk.Check(archive);
        }
    } catch (const Ostrel::CException&) {
    }
}

inline int RunChunkFuzzInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 24)) {
        return 0;
    }
    ReadSamples(data, size, false);
    ReadSamples(data, size, true);
    return 0;
}

} // namespace OstrelFuzz
