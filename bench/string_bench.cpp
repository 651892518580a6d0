// Engine strings against std::string: each benchmark runs once as "_Engine" and once as "_Std"
// with the same text lengths, so that the two rows can be compared directly.

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>

#include "engine/foundation/Platform.h"
#include "engine/foundation/String.h"

namespace {

using Ostrel::CStringBase;

// Cycles through the lowercase alphabet, so a length of 28 gives a to z and then "ab"; a length of
// zero or less gives an empty string.
std::string MakeText(int64_t length)
{
    std::string text;
    for (int64_t index = 0; index < length; ++index) {
        text.push_back(static_cast<char>('a' + index % 26));
    }
    return text;
}

std::string StdFormat(const char* format, ...) OSTREL_PRINTF_FORMAT(1, 2);

std::string StdFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // The measuring pass uses up the list it is given, so it gets a copy and `arguments` stays
    // unread for the writing pass.
    va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    // A negative length means formatting failed; it is treated as zero, which yields an empty
    // string.
    std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
    // The extra one lets the terminator land on the string's own closing null; without it the last
    // character would be cut off.
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
    va_end(arguments);
    return text;
}

template <typename String>
void BM_Copy(benchmark::State& state)
{
    const String source(MakeText(state.range(0)).c_str());
    for (auto _ : state) {
        String copy(source);
        benchmark::DoNotOptimize(copy);
    }
}

template <typename String>
void BM_Assign(benchmark::State& state)
{
    const std::string text = MakeText(state.range(0));
    // Lives across iterations, so after the first one each assignment overwrites text of the same
    // length.
    String target;
    for (auto _ : state) {
        target = text.c_str();
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
    }
}

template <typename String>
void BM_Append(benchmark::State& state)
{
    const int64_t length = state.range(0);
    for (auto _ : state) {
        // Starts empty in every iteration, so the timing includes any growth of the buffer.
        String text;
        for (int64_t index = 0; index < length; ++index) {
            text += static_cast<char>('a' + index % 26);
        }
        benchmark::DoNotOptimize(text);
    }
}

template <typename String>
void BM_Format(benchmark::State& state)
{
    // A text argument and a two-digit number, together state.range(0) characters.
    const std::string text = MakeText(state.range(0) - 2);
    int counter = 0;
    for (auto _ : state) {
        // Runs from 0 to 89, so the printed number stays within 10 to 99: 89 wraps to 0 and prints
        // 10.
        counter = (counter + 1) % 90;
        if constexpr (std::is_same_v<String, CStringBase>) {
            CStringBase result = Ostrel::FormatString("%s%d", text.c_str(), counter + 10);
            benchmark::DoNotOptimize(result);
        } else {
            std::string result = StdFormat("%s%d", text.c_str(), counter + 10);
            benchmark::DoNotOptimize(result);
        }
    }
}

// The closing semicolon comes from the place of use.
#define OSTREL_STRING_BENCHMARK(name)                                                    \
    BENCHMARK_TEMPLATE(name, CStringBase)->Name(#name "_Engine")->Arg(8)->Arg(40)->Arg(200); \
    BENCHMARK_TEMPLATE(name, std::string)->Name(#name "_Std")->Arg(8)->Arg(40)->Arg(200)

OSTREL_STRING_BENCHMARK(BM_Copy);
OSTREL_STRING_BENCHMARK(BM_Assign);
OSTREL_STRING_BENCHMARK(BM_Append);
OSTREL_STRING_BENCHMARK(BM_Format);

} // namespace
