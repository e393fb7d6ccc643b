// Summaries of an MCMC sample at N = 2000: the mean coincidence matrix, the
// node support of a population tree, the traces and the highest-posterior
// record over 100 records.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data.h"
#include "inf_extract2.h"
#include "mcmc_file.h"
#include "mcmc_trace.h"
#include "mean_coincidence.h"
#include "node_support.h"
#include "rng.h"
#include "run_model.h"
#include "simulate.h"
#include "state.h"
#include "tag_file_reader.h"
#include "tree_builder.h"

namespace {

using bench::peakRssMb;
using bench::QuietConsole;

constexpr int kIndividuals = 2000;
constexpr int kPopulations = 20;
constexpr int kRecords = 100;

// The planted populations with every `every`-th individual (from `shift`)
// moved to the next population.
std::string noisyPartition(const SimResult& sim, int every, int shift)
{
    std::vector<std::string> groups(kPopulations);
    for (std::size_t i = 0; i < sim.population.size(); ++i) {
        int p = sim.population[i];
        if (static_cast<int>(i) % every == shift)
            p = (p + 1) % kPopulations;
        std::string& g = groups[static_cast<std::size_t>(p)];
        g += (g.empty() ? "" : ",") + sim.names[i];
    }
    std::string text;
    for (const std::string& g : groups)
        text += "(" + g + ")";
    return text;
}

// Simulated data, a sample of 100 records around the planted populations
// and a tree built over the planted populations.
struct SampleInput {
    SimResult sim;
    std::unique_ptr<Data> data;
    std::string path;
    std::unique_ptr<TreeBuilder> tree;

    SampleInput()
    {
        SimParams params;
        params.individuals = kIndividuals;
        params.populations = kPopulations;
        params.continents = 4;
        params.seed = 77;
        sim = simulateCopyMatrix(params);
        data = std::make_unique<Data>(sim.matrix, sim.names);
        path = (std::filesystem::temp_directory_path() /
                ("karv_summaries_bench_" +
                 std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + ".mcmc.xml"))
                   .string();
        std::ofstream out(path);
        out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
               "<runtype>MCMC</runtype>\n</header>\n<comment></comment>\n";
        for (int r = 0; r < kRecords; ++r) {
            out << "<Iteration>\n<Pop>" << noisyPartition(sim, 23 + r % 7, r % 5)
                << "</Pop>\n<Posterior>-1</Posterior>\n<K>20</K>\n<alpha>1</alpha>\n<beta>1</beta>\n"
                << "<delta>1</delta>\n<F>0.5</F>\n<AccSAMS>0</AccSAMS>\n<AccMS>0</AccMS>\n"
                << "<AccIndiv>0</AccIndiv>\n<AccHyper>0</AccHyper>\n<Number>" << r
                << "</Number>\n</Iteration>\n";
        }
        out << "</outputFile>\n";
        out.close();

        initRng(true);
        const QuietConsole quiet;
        tree = std::make_unique<TreeBuilder>(TreeBuilder::TreeBuilderFromState(
            data.get(),
            std::make_unique<State>(State::StateFromText(
                data.get(), noisyPartition(sim, 1 << 30, -1), runmodel::defaultHyperprior(), runmodel::kAlpha,
                runmodel::kBetaModel, false, runmodel::kDefaultCFactor, nullptr, runmodel::kDataType,
                runmodel::kCopyModel)),
            nullptr, runmodel::kDataType, false, runmodel::kDefaultTreeTestMax, 0));
        tree->mergeRun(nullptr, false, 1);
    }
    ~SampleInput() { std::remove(path.c_str()); }
    SampleInput(const SampleInput&) = delete;
    SampleInput& operator=(const SampleInput&) = delete;
};

const SampleInput& sample()
{
    static const SampleInput input;
    return input;
}

void BM_MeanCoincidence(benchmark::State& state)
{
    const SampleInput& in = sample();
    for (auto _ : state) {
        TagFileReader reader(in.path);
        MeanCoincidence mc(in.data.get(), &reader, false);
        benchmark::DoNotOptimize(mc.getMeanX().data());
    }
    state.counters["records"] = kRecords;
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_MeanCoincidence)->Unit(benchmark::kMillisecond);

void BM_NodeSupport(benchmark::State& state)
{
    const SampleInput& in = sample();
    for (auto _ : state) {
        TagFileReader reader(in.path);
        NodeSupport support(in.data.get(), &reader, in.tree->getNodes(), false);
        benchmark::DoNotOptimize(support.getExactSums().data());
    }
    state.counters["nodes"] = static_cast<double>(in.tree->getNodes().size());
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_NodeSupport)->Unit(benchmark::kMillisecond);

// What the trace plots read from every record (K, alpha, the beta sum,
// delta, F), and the same values from a full state built from each record,
// the reference the traces are tested against.
void BM_Traces(benchmark::State& state)
{
    const SampleInput& in = sample();
    for (auto _ : state) {
        TagFileReader reader(in.path);
        double sum = 0.0;
        forEachTracePoint(reader, in.data.get(), runmodel::defaultHyperprior(), runmodel::kAlpha,
                          runmodel::kBetaModel, runmodel::kDefaultCFactor, nullptr, runmodel::kDataType,
                          runmodel::kCopyModel, [&](const McmcTracePoint& p) { sum += p.beta; });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Traces)->Unit(benchmark::kMillisecond);

void BM_TracesThroughStates(benchmark::State& state)
{
    const SampleInput& in = sample();
    for (auto _ : state) {
        TagFileReader reader(in.path);
        double sum = 0.0;
        forEachIterationRecord(reader, [&](int) {
            const State s = State::StateFromIteration(
                in.data.get(), &reader, runmodel::defaultHyperprior(), runmodel::kAlpha, runmodel::kBetaModel,
                runmodel::kDefaultCFactor, true, nullptr, runmodel::kDataType, runmodel::kCopyModel);
            for (int b = 0; b < s.numPops(); ++b)
                sum += s.getBeta(-1, b);
        });
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_TracesThroughStates)->Unit(benchmark::kMillisecond);

// A fresh N x N matrix of doubles in the rows the mean coincidence hands
// over: the floor under BM_MeanCoincidence, which must fill one (first
// touches of new memory are slow on some virtual machines).
void BM_FreshResultMatrix(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::vector<double>> m(kIndividuals, std::vector<double>(kIndividuals, 0.0));
        benchmark::DoNotOptimize(m.data());
    }
}
BENCHMARK(BM_FreshResultMatrix)->Unit(benchmark::kMillisecond);

// The literal node scoring of one record (every merge node's leaves against
// every population), for comparison with the per-record cost above.
void BM_NodeSupportLiteralOneRecord(benchmark::State& state)
{
    const SampleInput& in = sample();
    TagFileReader reader(in.path);
    reader.findTag("<Iteration>");
    const State s =
        State::StateFromIteration(in.data.get(), &reader, {1.0}, 1.0, 2, 2.0, false, nullptr, -1, 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(NodeSupport::scoreNodes(&s, in.tree->getNodes()));
}
BENCHMARK(BM_NodeSupportLiteralOneRecord)->Unit(benchmark::kMillisecond);

void BM_BestState(benchmark::State& state)
{
    const SampleInput& in = sample();
    for (auto _ : state) {
        TagFileReader reader(in.path);
        InfExtract2 search(in.data.get(), &reader, runmodel::defaultHyperprior(), runmodel::kAlpha,
                           runmodel::kBetaModel, runmodel::kDefaultCFactor, false, nullptr,
                           runmodel::kDataType, runmodel::kCopyModel);
        benchmark::DoNotOptimize(search.getBestState());
    }
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_BestState)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
