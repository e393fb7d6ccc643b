// Merging super individuals into a large copy-count matrix.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <string>

#include "data.h"
#include "simulate.h"

namespace {

// Simulated once, on the first call, and shared by every run and argument; later calls return the
// same matrix and names.
const SimResult& simulated()
{
    static const SimResult result = [] {
        SimParams params;
        params.individuals = 2000;
        params.populations = 20;
        params.continents = 4;
        return simulateCopyMatrix(params);
    }();
    return result;
}

// Groups of `state.range(0)` individuals from each of the 20 populations.
void BM_MergeSuperIndividuals(benchmark::State& state)
{
    SuperParams params;
    for (int p = 0; p < 20; ++p) {
        params.groupedPopulations.push_back(p);
    }
    params.groupSize = static_cast<int>(state.range(0));
    // The group file is written before the timed loop, in the working folder, and deleted after
    // it, so only the merge is timed.
    const std::string path = "super_individual_bench_groups.txt";
    writeSuperIndividualFile(simulated(), path, params);
    const Data data(simulated().matrix, simulated().names);
    for (auto _ : state) {
        // Each pass merges into a fresh copy of the unmerged data, so every iteration starts from
        // the same matrix.
        Data copy(data);
        copy.readSuperIndividualFile(path);
        benchmark::DoNotOptimize(copy.copyMatrix.size());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_MergeSuperIndividuals)->Arg(2)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Sets the C numeric locale before any benchmark runs, so C library number text uses a dot as
    // the decimal point whatever the environment sets.
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
