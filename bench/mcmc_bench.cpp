// The sampler on simulated data of N = 500, 1000 and 2000 individuals in 20
// populations.
//
// BM_DefaultRun: the graphical program's default run, from one population
// per individual: 10,000 burn-in steps, then 10,000 sampling steps writing a
// record every 100 steps to an MCMC file. Reports the wall time, the final
// number of populations and the process's peak resident memory beside the
// size of the copy matrix (goal: peak below four matrices plus 50 MB; run one
// size per process, e.g. --benchmark_filter=DefaultRun/2000, for a peak that
// belongs to that size alone).
//
// The second argument is the number of threads of the engine's pool (0: all
// of the machine's, 1: serial); the label gives it with the log-gamma path.
//
// BM_DefaultRun/10000/0: the default run at N = 10,000 (goal: under three
// minutes and 3.5 GB); run it alone, it is long.
//
// BM_ConvergedRun: the same 20,000 steps from 20 random populations, a chain
// that soon stands near the planted structure, where split and merge
// proposals move individuals over large populations (goal at N = 2000: under
// 35 s on one thread).
//
// BM_DefaultRunAvx2: the run at N = 2000 with the log-gamma series in AVX2
// instructions only, for processors without AVX-512.
//
// BM_CachedVersusPlain: the first 500 steps of the same run twice from the
// same seed, scoring every proposal with the cached posterior and with the
// plain evaluation; reports both times and their ratio (goal: 20 or more).
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "data.h"
#include "lgamma_series.h"
#include "mcmc_sampler.h"
#include "planted_data.h"
#include "rng.h"
#include "run_model.h"
#include "state.h"
#include "thread_pool.h"

namespace {

// Discards everything: the sampler's console progress bar.
class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in kilobytes on Linux
}

double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The program's start state: one population per individual under the run
// model (K = -1), or K random populations.
State startState(const Data& data, int K = -1)
{
    using namespace runmodel;
    return State::StateRandom(&data, K, defaultHyperprior(), kAlpha, kBetaModel, kDefaultCFactor, nullptr,
                              kDataType, kCopyModel);
}

void defaultRun(benchmark::State& bench, int startK = -1);

void BM_DefaultRun(benchmark::State& bench)
{
    defaultRun(bench);
}

void BM_ConvergedRun(benchmark::State& bench)
{
    defaultRun(bench, 20);
}

// The same run with the log-gamma series in AVX2 instructions, as on a
// processor without AVX-512.
void BM_DefaultRunAvx2(benchmark::State& bench)
{
    const std::string before = lgammaSeriesPath();
    if (!lgammaSeriesUsePath("avx2")) {
        bench.SkipWithError("AVX2 does not run here");
        return;
    }
    defaultRun(bench);
    lgammaSeriesUsePath(before.c_str());
}

void defaultRun(benchmark::State& bench, int startK)
{
    threadpool::setThreadCount(static_cast<int>(bench.range(1)));
    bench.SetLabel(std::string(lgammaSeriesPath()) + ", " + std::to_string(threadpool::threadCount()) +
                   " threads");
    const int individuals = static_cast<int>(bench.range(0));
    const std::unique_ptr<Data> data = bench::plantedData(individuals);
    NullBuffer nullBuffer;
    std::ostream quiet(&nullBuffer);
    const std::string path = "karv_mcmc_bench_" + std::to_string(individuals) + ".xml";
    constexpr int kBurnin = runmodel::kDefaultBurnin;
    constexpr int kLength = runmodel::kDefaultRunLength;
    constexpr int kSkip = runmodel::kDefaultSkip;

    int finalK = 0;
    const double baseMb = residentMegabytes();
    for (auto _ : bench) {
        initRng(false);
        McmcSampler sampler(data.get(), startState(*data, startK), nullptr, -1, 0.0, false);
        sampler.setConsole(quiet);
        std::ofstream file(path);
        sampler.writeHeader(file, runmodel::kDefaultCFactor, kBurnin, kLength, kSkip);
        file << "<comment></comment>" << std::endl;
        for (int i = 0; i < kBurnin; ++i)
            sampler.run(i, 1, 1, nullptr, kBurnin);
        sampler.resetCounters();
        for (int j = 0; j < kLength; ++j)
            sampler.run(j, 1, kSkip, &file, kLength);
        sampler.writeFooter(file);
        file.close();
        if (!file)
            bench.SkipWithError("the MCMC file could not be written");
        finalK = sampler.getState().numPops();
    }
    std::remove(path.c_str());
    const double matrixMb = static_cast<double>(individuals) * individuals * sizeof(double) / 1048576.0;
    bench.counters["K"] = finalK;
    bench.counters["dataMB"] = baseMb; // resident before the run: the data and the program
    bench.counters["peakMB"] = peakMegabytes();
    bench.counters["matrixMB"] = matrixMb;
    bench.counters["memGoalMB"] = 4.0 * matrixMb + 50.0;
}
BENCHMARK(BM_DefaultRun)
    ->Args({500, 1})
    ->Args({500, 0})
    ->Args({1000, 0})
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_ConvergedRun)
    ->Args({2000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_DefaultRunAvx2)->Args({2000, 0})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_CachedVersusPlain(benchmark::State& bench)
{
    const int individuals = static_cast<int>(bench.range(0));
    const std::unique_ptr<Data> data = bench::plantedData(individuals);
    constexpr int kSteps = 500;
    constexpr unsigned long kSeed = 12345UL;
    const auto timeSteps = [&](bool plain, std::string& finalPop) {
        seedRng(kSeed, false);
        McmcSampler sampler(data.get(), startState(*data), nullptr, -1, 0.0, false);
        sampler.setPlainPosterior(plain);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kSteps; ++i)
            sampler.step(i, 1, nullptr);
        const auto stop = std::chrono::steady_clock::now();
        finalPop = std::to_string(sampler.getState().numPops());
        return std::chrono::duration<double>(stop - start).count();
    };
    double cached = 0;
    double plain = 0;
    for (auto _ : bench) {
        initRng(false);
        std::string cachedK;
        std::string plainK;
        cached = timeSteps(false, cachedK);
        plain = timeSteps(true, plainK);
        if (cachedK != plainK)
            bench.SkipWithError("the two evaluations took different chains");
    }
    bench.counters["cachedSec"] = cached;
    bench.counters["plainSec"] = plain;
    bench.counters["speedup"] = plain / cached;
}
BENCHMARK(BM_CachedVersusPlain)->Arg(2000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
