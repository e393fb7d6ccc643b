// Principal components of a simulated copy-count matrix, as the plot window
// computes them once when it opens. Reports the peak resident memory of the
// process as a counter (kilobytes).
#include <sys/resource.h>

#include <benchmark/benchmark.h>

#include "pca_analysis.h"
#include "simulate.h"

namespace {

double peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss); // kilobytes on Linux
}

void BM_PcaDecompose(benchmark::State& state)
{
    SimParams params;
    params.individuals = static_cast<int>(state.range(0));
    params.populations = 10;
    params.continents = 3;
    params.seed = 7;
    const SimResult sim = simulateCopyMatrix(params);
    for (auto _ : state) {
        PcaAnalysis pca(&sim.matrix, true, false);
        benchmark::DoNotOptimize(pca.eigenvalues.data());
    }
    state.counters["peak_rss_kb"] = peakResidentKb();
}

} // namespace

BENCHMARK(BM_PcaDecompose)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
