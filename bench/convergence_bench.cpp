// How long the sampler takes to find the planted structure: simulated data of
// N individuals in 20 populations on 4 continents (1,000 copies per
// individual), the program's default start of one population per individual,
// run until K has equalled the planted number for `hold` steps in all (50,000
// by default) or `cap` steps have passed (600,000 by default).
//
// For each size it prints a table of the three phases of the run, by the K
// at the start of each step: K above 1,000, K from 1,000 down to 100, K below
// 100. Per phase: steps, wall time, time per step and the cores used (CPU
// time of the whole process over wall time). Then the steps and time until
// K first equalled the planted number, the time per step while K stood
// between 500 and 600 (the middle of the run at N = 2000), and the time of
// the first 150,000 steps. The same figures are given as benchmark counters.
//
// A step is one sampler step (one move chosen at random), as in the program.
// Flags of its own, given before Google Benchmark's:
//   --hold=50000 --cap=600000   steps at K = planted, and the step cap
//   --sizes=500,2000            the numbers of individuals
//   --quiet                     no table, counters only
// KARV_THREADS sets the number of threads as in the program. Long: about
// five minutes at N = 2000 on a quiet machine; not run by the test script.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "data.h"
#include "mcmc_sampler.h"
#include "planted_data.h"
#include "rng.h"
#include "run_model.h"
#include "state.h"
#include "thread_pool.h"

namespace {

constexpr int kPlanted = bench::kPlantedPopulations;

struct Options {
    long long hold = 50000;
    long long cap = 600000;
    std::vector<int> sizes{500, 2000};
    bool quiet = false;
};

Options& options()
{
    static Options o;
    return o;
}

class NullBuffer : public std::streambuf {
  protected:
    int overflow(int c) override { return c; }
};

double wallNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct Phase {
    const char* name;
    long long steps = 0;
    double wall = 0.0;
    double cpu = 0.0;
};

int phaseOf(int K)
{
    if (K > 1000)
        return 0;
    return K >= 100 ? 1 : 2;
}

struct RunFigures {
    Phase phases[3] = {{"K > 1000"}, {"1000 >= K >= 100"}, {"K < 100"}};
    long long steps = 0;
    double wall = 0.0;
    double cpu = 0.0;
    long long stepsToPlanted = -1;
    double wallToPlanted = -1.0;
    long long stepsNear550 = 0;
    double wallNear550 = 0.0;
    double wallFirst150k = -1.0;
    int finalK = 0;
};

RunFigures convergenceRun(const Data& data)
{
    using namespace runmodel;
    const Options& o = options();
    initRng(false);
    State start = State::StateRandom(&data, -1, defaultHyperprior(), kAlpha, kBetaModel, kDefaultCFactor,
                                     nullptr, kDataType, kCopyModel);
    McmcSampler sampler(&data, std::move(start), nullptr, -1, 0.0, false);
    NullBuffer nullBuffer;
    std::ostream quiet(&nullBuffer);
    sampler.setConsole(quiet);

    RunFigures f;
    long long atPlanted = 0;
    const double wall0 = wallNow();
    const double cpu0 = cpuNow();
    double wall = wall0;
    double cpu = cpu0;
    for (long long i = 0; i < o.cap && atPlanted < o.hold; ++i) {
        const int K = sampler.getState().numPops();
        sampler.step(static_cast<int>(i), 1, nullptr);
        const double wallAfter = wallNow();
        const double cpuAfter = cpuNow();
        Phase& p = f.phases[phaseOf(K)];
        ++p.steps;
        p.wall += wallAfter - wall;
        p.cpu += cpuAfter - cpu;
        if (K >= 500 && K <= 600) {
            ++f.stepsNear550;
            f.wallNear550 += wallAfter - wall;
        }
        wall = wallAfter;
        cpu = cpuAfter;
        ++f.steps;
        if (f.steps == 150000)
            f.wallFirst150k = wall - wall0;
        if (sampler.getState().numPops() == kPlanted) {
            ++atPlanted;
            if (f.stepsToPlanted < 0) {
                f.stepsToPlanted = f.steps;
                f.wallToPlanted = wall - wall0;
            }
        }
    }
    f.wall = wall - wall0;
    f.cpu = cpu - cpu0;
    f.finalK = sampler.getState().numPops();
    return f;
}

double ratio(double a, double b)
{
    return b > 0.0 ? a / b : 0.0;
}

void printTable(int individuals, const RunFigures& f)
{
    std::printf("\nN = %d, %d planted populations, %d threads\n", individuals, kPlanted,
                threadpool::threadCount());
    std::printf("%-18s %10s %10s %12s %8s\n", "phase", "steps", "wall s", "ms / step", "cores");
    for (const Phase& p : f.phases)
        std::printf("%-18s %10lld %10.1f %12.3f %8.2f\n", p.name, p.steps, p.wall,
                    1000.0 * ratio(p.wall, static_cast<double>(p.steps)), ratio(p.cpu, p.wall));
    std::printf("%-18s %10lld %10.1f %12.3f %8.2f\n", "whole run", f.steps, f.wall,
                1000.0 * ratio(f.wall, static_cast<double>(f.steps)), ratio(f.cpu, f.wall));
    if (f.stepsToPlanted >= 0)
        std::printf("K = %d first after %lld steps, %.1f s\n", kPlanted, f.stepsToPlanted, f.wallToPlanted);
    else
        std::printf("K = %d not reached (final K = %d)\n", kPlanted, f.finalK);
    if (f.stepsNear550 > 0)
        std::printf("500 <= K <= 600: %lld steps, %.3f ms / step\n", f.stepsNear550,
                    1000.0 * f.wallNear550 / static_cast<double>(f.stepsNear550));
    if (f.wallFirst150k >= 0.0)
        std::printf("first 150,000 steps: %.1f s\n", f.wallFirst150k);
    std::fflush(stdout);
}

void BM_Convergence(benchmark::State& bench)
{
    const int individuals = static_cast<int>(bench.range(0));
    const std::unique_ptr<Data> data = bench::plantedData(individuals);
    RunFigures f;
    for (auto _ : bench)
        f = convergenceRun(*data);
    if (!options().quiet)
        printTable(individuals, f);
    bench.SetLabel(std::to_string(threadpool::threadCount()) + " threads");
    bench.counters["steps"] = static_cast<double>(f.steps);
    bench.counters["finalK"] = f.finalK;
    bench.counters["cores"] = ratio(f.cpu, f.wall);
    bench.counters["stepsToK"] = static_cast<double>(f.stepsToPlanted);
    bench.counters["secToK"] = f.wallToPlanted;
    bench.counters["msPerStepK550"] = 1000.0 * ratio(f.wallNear550, static_cast<double>(f.stepsNear550));
    bench.counters["secFirst150k"] = f.wallFirst150k;
    for (int p = 0; p < 3; ++p) {
        const std::string tag = "phase" + std::to_string(p + 1);
        bench.counters[tag + "Steps"] = static_cast<double>(f.phases[p].steps);
        bench.counters[tag + "Sec"] = f.phases[p].wall;
    }
}

bool takeFlag(const char* arg, const char* name, const char** value)
{
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0)
        return false;
    *value = arg + n;
    return true;
}

// Reads and removes the flags of this program; Google Benchmark reads the
// rest.
void readOwnFlags(int& argc, char** argv)
{
    Options& o = options();
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const char* value = nullptr;
        if (takeFlag(argv[i], "--hold=", &value)) {
            o.hold = std::atoll(value);
        } else if (takeFlag(argv[i], "--cap=", &value)) {
            o.cap = std::atoll(value);
        } else if (takeFlag(argv[i], "--sizes=", &value)) {
            o.sizes.clear();
            for (const char* p = value; *p != '\0';) {
                char* end = nullptr;
                const long n = std::strtol(p, &end, 10);
                if (end == p)
                    break;
                if (n > 1)
                    o.sizes.push_back(static_cast<int>(n));
                p = *end == ',' ? end + 1 : end;
            }
        } else if (std::strcmp(argv[i], "--quiet") == 0) {
            o.quiet = true;
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
}

} // namespace

int main(int argc, char** argv)
{
    readOwnFlags(argc, argv);
    for (const int n : options().sizes)
        benchmark::RegisterBenchmark("BM_Convergence", BM_Convergence)
            ->Arg(n)
            ->Unit(benchmark::kSecond)
            ->Iterations(1)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
