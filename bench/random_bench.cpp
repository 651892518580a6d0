#include "engine/foundation/Random.h"

#include <benchmark/benchmark.h>

#include <random>

// The engine generator against the standard library's, per number drawn.

namespace {

void BM_RandomGeneratorNext(benchmark::State& state)
{
    Ostrel::CRandomGenerator generator(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator.Next());
    }
}
BENCHMARK(BM_RandomGeneratorNext);

void BM_Mt19937(benchmark::State& state)
{
    std::mt19937 generator(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator());
    }
}
BENCHMARK(BM_Mt19937);

void BM_MinstdRand(benchmark::State& state)
{
    std::minstd_rand generator(12345);
    for (auto _ : state) {
        benchmark::DoNotOptimize(generator());
    }
}
BENCHMARK(BM_MinstdRand);

} // namespace
