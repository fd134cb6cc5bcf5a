/*
 * Times SizeToText on a size that grows by 7919 bytes each iteration.
 */
#include "core/util/file_utils.h"

#include <benchmark/benchmark.h>

static void BM_SizeToText(benchmark::State& state)
{
    std::int64_t size = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(vantry::core::SizeToText(size));
        size += 7919;
    }
}
BENCHMARK(BM_SizeToText);

BENCHMARK_MAIN();
