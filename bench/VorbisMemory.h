/*
 * Lets vorbisfile decode from a byte vector: the callbacks share one SMemorySource, whose position
 * reads and successful seeks move and MemoryTell reports. The vector is only borrowed, so it and
 * the source must outlive the decoding.
 */
#pragma once

// vorbisfile over a block of memory, for the benchmarks that decode Ogg without a file.

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace OstrelBench {

struct SMemorySource {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

inline size_t MemoryRead(void* buffer, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<SMemorySource*>(source);
    // Clamped to the bytes left, so a read at the end copies nothing and returns 0, which
    // vorbisfile takes as end of stream.
    const size_t wanted = std::min(size * count, memory->bytes->size() - memory->position);
    std::memcpy(buffer, memory->bytes->data() + memory->position, wanted);
    memory->position += wanted;
    return size == 0 ? 0 : wanted / size;
}

inline int MemorySeek(void* source, ogg_int64_t offset, int whence)
{
    auto* memory = static_cast<SMemorySource*>(source);
    const ogg_int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<ogg_int64_t>(memory->position)
                                                  : static_cast<ogg_int64_t>(memory->bytes->size());
    const ogg_int64_t target = base + offset;
    // The end itself is a valid target: of 100 bytes, 100 is accepted, while 101 fails and leaves
    // the position unchanged.
    if (target < 0 || target > static_cast<ogg_int64_t>(memory->bytes->size())) {
        return -1;
    }
    memory->position = static_cast<size_t>(target);
    return 0;
}

inline long MemoryTell(void* source)
{
    return static_cast<long>(static_cast<SMemorySource*>(source)->position);
}

// Without a close callback, ov_clear leaves the source to its owner.
inline constexpr ov_callbacks kMemoryCallbacks = {MemoryRead, MemorySeek, nullptr, MemoryTell};

} // namespace OstrelBench
