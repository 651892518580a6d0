// The engine's number scanners against the C library's strtol and strtof, and against
// std::from_chars (no locale, no errno), on the same texts.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <vector>

#include "engine/foundation/String.h"
#include "engine/foundation/TextScan.h"

namespace {

// Typical attribute values of layouts and settings files.
const char* const kIntTexts[] = {"0", "7", "42", "-13", "640", "1024", "-32768", "123456", "2147483647", "-99"};
const char* const kFloatTexts[] = {"0", "1.5", "-0.25", "3.14159", "640.0", "0.001", "-12.75", "100", "2.5", "-7.125"};

std::vector<Ostrel::CString> MakeStrings(const char* const* texts, size_t count)
{
    return std::vector<Ostrel::CString>(texts, texts + count);
}

void BM_ParseInt(benchmark::State& state)
{
    const std::vector<Ostrel::CString> texts = MakeStrings(kIntTexts, std::size(kIntTexts));
    for (auto _ : state) {
        for (const Ostrel::CString& text : texts) {
            int pos = 0;
            int value = 0;
            benchmark::DoNotOptimize(Ostrel::ParseInt(text, pos, value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ParseInt);

void BM_Strtol(benchmark::State& state)
{
    const std::vector<Ostrel::CString> texts = MakeStrings(kIntTexts, std::size(kIntTexts));
    for (auto _ : state) {
        for (const Ostrel::CString& text : texts) {
            char* end = nullptr;
            benchmark::DoNotOptimize(std::strtol(text.c_str(), &end, 10));
            benchmark::DoNotOptimize(end);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_Strtol);

void BM_ParseFloat(benchmark::State& state)
{
    const std::vector<Ostrel::CString> texts = MakeStrings(kFloatTexts, std::size(kFloatTexts));
    for (auto _ : state) {
        for (const Ostrel::CString& text : texts) {
            int pos = 0;
            float value = 0.0f;
            benchmark::DoNotOptimize(Ostrel::ParseFloat(text, pos, value));
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_ParseFloat);

void BM_Strtof(benchmark::State& state)
{
    const std::vector<Ostrel::CString> texts = MakeStrings(kFloatTexts, std::size(kFloatTexts));
    for (auto _ : state) {
        for (const Ostrel::CString& text : texts) {
            char* end = nullptr;
            benchmark::DoNotOptimize(std::strtof(text.c_str(), &end));
            benchmark::DoNotOptimize(end);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}
BENCHMARK(BM_Strtof);

// from_chars takes the end of the text, which the engine strings know.
template <typename Number>
void FromChars(benchmark::State& state, const char* const* sources, size_t count)
{
    const std::vector<Ostrel::CString> texts = MakeStrings(sources, count);
    for (auto _ : state) {
        for (const Ostrel::CString& text : texts) {
            Number value{};
            const std::from_chars_result result = std::from_chars(text.c_str(), text.c_str() + text.GetLength(), value);
            benchmark::DoNotOptimize(result.ptr);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(texts.size()));
}

void BM_FromCharsInt(benchmark::State& state)
{
    FromChars<int>(state, kIntTexts, std::size(kIntTexts));
}
BENCHMARK(BM_FromCharsInt);

void BM_FromCharsFloat(benchmark::State& state)
{
    FromChars<float>(state, kFloatTexts, std::size(kFloatTexts));
}
BENCHMARK(BM_FromCharsFloat);

} // namespace
