// The thread pool's cost for the loops the engine runs: 208 chunks of no
// work, and 208 chunks of about 40 microseconds of arithmetic each (the rows
// of a few hundred populations), on 1, 2 and 8 threads (goal: more threads
// are never slower).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "thread_pool.h"

namespace {

constexpr std::size_t kChunks = 208;

void BM_EmptyLoop(benchmark::State& bench)
{
    threadpool::setThreadCount(static_cast<int>(bench.range(0)));
    std::vector<double> out(kChunks, 0.0);
    for (auto _ : bench) {
        threadpool::forChunks(kChunks, 1, [&](std::size_t begin, std::size_t) { out[begin] += 1.0; });
        benchmark::DoNotOptimize(out.data());
    }
    threadpool::setThreadCount(0);
}
BENCHMARK(BM_EmptyLoop)->Arg(1)->Arg(2)->Arg(8)->UseRealTime();

// Dependent arithmetic: about 40 microseconds for 5000 steps.
double work(std::size_t seed, int steps)
{
    double v = 1.0 + static_cast<double>(seed);
    for (int i = 0; i < steps; ++i)
        v = std::sqrt(v + 1.0);
    return v;
}

void BM_RowLoop(benchmark::State& bench)
{
    threadpool::setThreadCount(static_cast<int>(bench.range(0)));
    std::vector<double> out(kChunks, 0.0);
    for (auto _ : bench) {
        threadpool::forChunks(kChunks, 1,
                              [&](std::size_t begin, std::size_t) { out[begin] = work(begin, 5000); });
        benchmark::DoNotOptimize(out.data());
    }
    threadpool::setThreadCount(0);
}
BENCHMARK(BM_RowLoop)->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

// Sixteen chunks of a few microseconds: less work than is worth waking a
// thread for.
void BM_ShortLoop(benchmark::State& bench)
{
    threadpool::setThreadCount(static_cast<int>(bench.range(0)));
    std::vector<double> out(16, 0.0);
    for (auto _ : bench) {
        threadpool::forChunks(16, 1, [&](std::size_t begin, std::size_t) { out[begin] = work(begin, 1000); });
        benchmark::DoNotOptimize(out.data());
    }
    threadpool::setThreadCount(0);
}
BENCHMARK(BM_ShortLoop)->Arg(1)->Arg(2)->Arg(8)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
