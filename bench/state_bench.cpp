// Speed of the clustering state on simulated data of 2000 individuals: the
// log posterior after one individual move, cached against the plain
// evaluation, at K = 2000 (one population per individual) and K = 50, after
// a change of F, the cost of a state copy (a new state, and assignment into
// an existing one), and the scoring of a candidate merge.
#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <random>

#include "data.h"
#include "rng.h"
#include "run_model.h"
#include "simulate.h"
#include "state.h"

namespace {

constexpr int kIndividuals = 2000;

const Data& simulatedData()
{
    static const std::unique_ptr<Data> data = [] {
        SimParams params;
        params.individuals = kIndividuals;
        params.populations = 50;
        params.continents = 5;
        params.seed = 7;
        const SimResult sim = simulateCopyMatrix(params);
        return std::make_unique<Data>(sim.matrix, sim.names);
    }();
    return *data;
}

State makeState(int K)
{
    initRng(false);
    using namespace runmodel;
    return State::StateRandom(&simulatedData(), K, defaultHyperprior(), kAlpha, kBetaModel, kDefaultCFactor,
                              nullptr, kDataType, kCopyModel);
}

// One posterior after each individual move. With one population per
// individual every move empties a population: the step alternates between
// moving a singleton into another population (and dropping the empty one)
// and moving it back out into a new population, so K stays at N or N - 1.
// With fewer populations the step moves an individual and, the next time,
// moves it back.
void posteriorAfterMove(benchmark::State& bench, int K, bool cached)
{
    State s = makeState(K);
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> anyInd(0, kIndividuals - 1);
    // The first move builds the state's transposed copy of the data; keep it
    // out of the timing.
    const int firstHome = s.getPop(0);
    s.moveInd(0, firstHome == 0 ? 1 : 0);
    if (K == -1) {
        s.removePop(firstHome, -1);
        s.moveInd(0, s.addPop());
    } else {
        s.moveInd(0, firstHome);
    }
    benchmark::DoNotOptimize(s.posterior());
    int moved = -1;
    int home = -1;
    for (auto _ : bench) {
        if (K == -1) {
            if (moved < 0) {
                moved = anyInd(gen);
                const int from = s.getPop(moved);
                int to = from;
                while (to == from)
                    to = std::uniform_int_distribution<int>(0, s.numPops() - 1)(gen);
                s.moveInd(moved, to);
                s.removePop(from, -1);
            } else {
                s.moveInd(moved, s.addPop());
                moved = -1;
            }
        } else {
            if (moved < 0) {
                moved = anyInd(gen);
                home = s.getPop(moved);
                int to = home;
                while (to == home)
                    to = std::uniform_int_distribution<int>(0, s.numPops() - 1)(gen);
                s.moveInd(moved, to);
            } else {
                s.moveInd(moved, home);
                moved = -1;
            }
        }
        benchmark::DoNotOptimize(cached ? s.posterior() : s.posteriorPlain());
    }
    bench.counters["K"] = s.numPops();
}

void BM_PosteriorAfterMove_Cached_K2000(benchmark::State& bench)
{
    posteriorAfterMove(bench, -1, true);
}
void BM_PosteriorAfterMove_Plain_K2000(benchmark::State& bench)
{
    posteriorAfterMove(bench, -1, false);
}
void BM_PosteriorAfterMove_Cached_K50(benchmark::State& bench)
{
    posteriorAfterMove(bench, 50, true);
}
void BM_PosteriorAfterMove_Plain_K50(benchmark::State& bench)
{
    posteriorAfterMove(bench, 50, false);
}

// A hyperparameter move changes F, which every pair's rate depends on.
void hyperMove(benchmark::State& bench, int K, bool cached)
{
    State s = makeState(K);
    const double f = s.F[0];
    benchmark::DoNotOptimize(s.posterior());
    bool up = false;
    for (auto _ : bench) {
        s.F[0] = up ? f : f * 1.01;
        up = !up;
        benchmark::DoNotOptimize(cached ? s.posterior() : s.posteriorPlain());
    }
}

void BM_PosteriorAfterFMove_Cached_K2000(benchmark::State& bench)
{
    hyperMove(bench, -1, true);
}
void BM_PosteriorAfterFMove_Plain_K2000(benchmark::State& bench)
{
    hyperMove(bench, -1, false);
}

void stateCopy(benchmark::State& bench, int K)
{
    State s = makeState(K);
    benchmark::DoNotOptimize(s.posterior()); // the posterior cache is part of the copy
    for (auto _ : bench) {
        State copy = s;
        benchmark::DoNotOptimize(copy.numPops());
        benchmark::ClobberMemory();
    }
    bench.counters["K"] = s.numPops();
}

// Assignment into a state that already holds buffers of the same size reuses
// them: the way to keep a backup copy in a loop.
void stateAssign(benchmark::State& bench, int K)
{
    State s = makeState(K);
    benchmark::DoNotOptimize(s.posterior());
    State backup = s;
    for (auto _ : bench) {
        backup = s;
        benchmark::DoNotOptimize(backup.numPops());
        benchmark::ClobberMemory();
    }
    bench.counters["K"] = s.numPops();
}

void BM_StateAssign_K2000(benchmark::State& bench)
{
    stateAssign(bench, -1);
}

void BM_StateCopy_K2000(benchmark::State& bench)
{
    stateCopy(bench, -1);
}
void BM_StateCopy_K50(benchmark::State& bench)
{
    stateCopy(bench, 50);
}

// A candidate merge of the tree builder: scored in place, or the classic way
// (restore a working copy by assignment, merge it, score it).
void mergeScore(benchmark::State& bench, int K, bool inPlace)
{
    State s = makeState(K);
    benchmark::DoNotOptimize(s.posterior());
    State trial = s;
    std::mt19937 gen(5);
    for (auto _ : bench) {
        const int a = std::uniform_int_distribution<int>(0, s.numPops() - 1)(gen);
        int b = a;
        while (b == a)
            b = std::uniform_int_distribution<int>(0, s.numPops() - 1)(gen);
        if (inPlace) {
            benchmark::DoNotOptimize(s.posteriorIfMerged(a, b));
        } else {
            trial = s;
            trial.merge(a, b);
            benchmark::DoNotOptimize(trial.posterior());
        }
    }
}

void BM_MergeScore_InPlace_K2000(benchmark::State& bench)
{
    mergeScore(bench, -1, true);
}
void BM_MergeScore_CopyMerge_K2000(benchmark::State& bench)
{
    mergeScore(bench, -1, false);
}
void BM_MergeScore_InPlace_K50(benchmark::State& bench)
{
    mergeScore(bench, 50, true);
}
void BM_MergeScore_CopyMerge_K50(benchmark::State& bench)
{
    mergeScore(bench, 50, false);
}

} // namespace

BENCHMARK(BM_PosteriorAfterMove_Cached_K2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosteriorAfterMove_Plain_K2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosteriorAfterMove_Cached_K50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PosteriorAfterMove_Plain_K50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PosteriorAfterFMove_Cached_K2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosteriorAfterFMove_Plain_K2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateCopy_K2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StateCopy_K50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StateAssign_K2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeScore_InPlace_K2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeScore_CopyMerge_K2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeScore_InPlace_K50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeScore_CopyMerge_K50)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
