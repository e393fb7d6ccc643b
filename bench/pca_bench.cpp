// Principal components of a simulated copy-count matrix, as the plot window
// computes them once when it opens. Reports the peak resident memory of the
// process as a counter (kilobytes).
#include <sys/resource.h>

#include <benchmark/benchmark.h>
#include <string>

#include "pca_analysis.h"
#include "plane_rotations.h"
#include "simulate.h"

namespace {

double peakResidentKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss); // kilobytes on Linux
}

SimResult simulated(int individuals)
{
    SimParams params;
    params.individuals = individuals;
    params.populations = 10;
    params.continents = 3;
    params.seed = 7;
    return simulateCopyMatrix(params);
}

void BM_PcaDecompose(benchmark::State& state)
{
    const SimResult sim = simulated(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        PcaAnalysis pca(&sim.matrix, true, false);
        benchmark::DoNotOptimize(pca.eigenvalues.data());
    }
    state.counters["peak_rss_kb"] = peakResidentKb();
}

// The whole decomposition at N = 1000 with each implementation of the
// eigen-solver's plane rotations (the same results bit for bit).
void BM_PcaRotationsPath(benchmark::State& state, const char* path)
{
    const std::string before = planeRotationsPath();
    if (!planeRotationsUsePath(path)) {
        state.SkipWithError("not available on this machine");
        return;
    }
    const SimResult sim = simulated(1000);
    for (auto _ : state) {
        PcaAnalysis pca(&sim.matrix, true, false);
        benchmark::DoNotOptimize(pca.eigenvalues.data());
    }
    planeRotationsUsePath(before.c_str());
}

} // namespace

BENCHMARK(BM_PcaDecompose)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PcaRotationsPath, avx2, "avx2")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_PcaRotationsPath, scalar, "scalar")->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
