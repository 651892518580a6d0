// printf-style formatting into engine strings.

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/foundation/String.h"

namespace Ostrel {

namespace {

// Allocate takes an int, so sizes are worked out in 64 bits and checked against this limit before
// the cast; doubling past 2^31 cannot wrap.
constexpr int64_t kLargestFormatCapacity = INT32_MAX;
// The first attempt tells the length the text needs; the second one fits it. The bound only
// stops a format whose arguments change between the two attempts.
constexpr int kFormatAttempts = 4;

} // namespace

// Returns the length written, or -1 after leaving the target empty. A null format also empties it
// but returns 0.
int StringFormatV(CStringBase& target, const char* format, va_list arguments)
{
    using namespace StringBuffer;
    if (format == nullptr) {
        target.Assign("", 0);
        return 0;
    }
    char*& text = target.m_text;
    int64_t minimumCapacity = static_cast<int64_t>(std::strlen(format)) + 1;
    if (minimumCapacity > kLargestFormatCapacity) {
        minimumCapacity = kLargestFormatCapacity;
    }
    char* buffer = text;
    // A shared buffer must not be overwritten. The shared empty text has capacity 0, below the
    // minimum of at least 1, so it is never written either.
    if (HeaderOf(text)->refCount.load(std::memory_order_acquire) > 1 || HeaderOf(text)->capacity < minimumCapacity) {
        buffer = Allocate<char>(static_cast<int>(minimumCapacity));
    }
    for (int attempt = 0; attempt < kFormatAttempts; ++attempt) {
        int64_t capacity = HeaderOf(buffer)->capacity;
        // The text must fit in capacity - 1 bytes, terminator included.
        va_list attemptArguments;
        // vsnprintf uses up the list it is given, so each attempt needs its own copy.
        va_copy(attemptArguments, arguments);
        int count = std::vsnprintf(buffer, static_cast<size_t>(capacity - 1), format, attemptArguments);
        va_end(attemptArguments);
        if (count < 0) {
            break;
        }
        if (count <= capacity - 2) {
            HeaderOf(buffer)->length = count;
            buffer[count] = 0;
            if (buffer != text) {
                Release(text);
                text = buffer;
            }
            return count;
        }
        // With capacity 16, at most 14 characters are accepted; a count of 20 doubles it to 32,
        // which accepts 30.
        int64_t grown = capacity;
        while (grown - 2 < count) {
            grown *= 2;
        }
        if (grown > kLargestFormatCapacity) {
            break;
        }
        char* larger = Allocate<char>(static_cast<int>(grown));
        // When formatting began in place, the buffer is still the target's own and must stay until
        // it is replaced.
        if (buffer != text) {
            Release(buffer);
        }
        buffer = larger;
    }
    // Only a separate buffer is released here; the target's own goes just below, so neither is
    // released twice.
    if (buffer != text) {
        Release(buffer);
    }
    Release(text);
    text = EmptyText<char>();
    return -1;
}

int StringFormat(CStringBase& target, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    int length = StringFormatV(target, format, arguments);
    va_end(arguments);
    return length;
}

// The -1 is dropped, so a failed format looks the same as an empty result.
CStringBase FormatStringV(const char* format, va_list arguments)
{
    CStringBase text;
    StringFormatV(text, format, arguments);
    return text;
}

CStringBase FormatString(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    CStringBase text = FormatStringV(format, arguments);
    va_end(arguments);
    return text;
}

} // namespace Ostrel
