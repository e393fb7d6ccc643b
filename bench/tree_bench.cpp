// Building a population tree as the document does by default (tree type 3):
// the best state of an MCMC sample, 10,000 sampler steps of climbing, then
// the non-greedy merge run with up to 10,000 candidate pairs per step.
// Also the merge run alone from starts with many populations, where the
// candidate trials dominate, and the read of a deep tree's newick text.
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
#include "engine_drivers.h"
#include "pop_tree_node.h"
#include "rng.h"
#include "run_model.h"
#include "simulate.h"
#include "state.h"
#include "tree_builder.h"

namespace {

using bench::peakRssMb;
using bench::QuietConsole;

std::string tempPath(const std::string& stem)
{
    return (std::filesystem::temp_directory_path() /
            (stem + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count())))
        .string();
}

// Population string of the planted populations split into `parts` pieces
// each, with every `noiseEvery`-th individual moved to the next population.
std::string partitionText(const SimResult& sim, int populations, int parts, int noiseEvery, int shift)
{
    std::vector<std::string> groups(static_cast<std::size_t>(populations * parts));
    for (std::size_t i = 0; i < sim.population.size(); ++i) {
        int p = sim.population[i];
        if (noiseEvery > 0 && static_cast<int>(i) % noiseEvery == shift)
            p = (p + 1) % populations;
        const std::size_t g = static_cast<std::size_t>(p * parts + static_cast<int>(i) % parts);
        groups[g] += (groups[g].empty() ? "" : ",") + sim.names[i];
    }
    std::string text;
    for (const std::string& g : groups) {
        if (!g.empty())
            text += "(" + g + ")";
    }
    return text;
}

// Simulated data and a small MCMC sample around its planted populations.
struct TreeInput {
    SimResult sim;
    std::unique_ptr<Data> data;
    std::string mcmcPath;
    int populations;

    TreeInput(int individuals, int populations) : populations(populations)
    {
        SimParams params;
        params.individuals = individuals;
        params.populations = populations;
        params.continents = 4;
        params.seed = 1000 + static_cast<unsigned>(individuals);
        sim = simulateCopyMatrix(params);
        data = std::make_unique<Data>(sim.matrix, sim.names);
        mcmcPath = tempPath("karv_tree_bench_") + ".mcmc.xml";
        std::ofstream out(mcmcPath);
        out << "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
               "<runtype>MCMC</runtype>\n</header>\n<comment></comment>\n";
        for (int r = 0; r < 10; ++r) {
            out << "<Iteration>\n<Pop>" << partitionText(sim, populations, 1, 37, r)
                << "</Pop>\n<alpha>1</alpha>\n<beta>1</beta>\n<delta>1</delta>\n<F>0.5</F>\n"
                << "<Number>" << r << "</Number>\n</Iteration>\n";
        }
        out << "</outputFile>\n";
    }
    ~TreeInput() { std::remove(mcmcPath.c_str()); }
    TreeInput(const TreeInput&) = delete;
    TreeInput& operator=(const TreeInput&) = delete;
};

const TreeInput& input1000()
{
    static const TreeInput input(1000, 20);
    return input;
}

// buildTree type 3 from the sample, then the document's merge run.
void BM_DefaultTree(benchmark::State& state)
{
    const TreeInput& in = input1000();
    using namespace runmodel;
    std::vector<double> prior;
    makeBetaModelParameters(kBetaModel, kDataType, kDefaultCFactor, prior, "", 0, true, true);
    int pops = 0;
    for (auto _ : state) {
        initRng(true);
        const QuietConsole quiet;
        const Data copy(*in.data);
        TreeBuilder tree = buildTree(kDefaultTreeType, &copy, in.mcmcPath, kDefaultTreeTestMax,
                                     kDefaultHillClimbSteps, kDefaultCFactor, kBetaModel, prior, kDataType,
                                     kCopyModel, nullptr, nullptr, true, false, 0, false);
        pops = tree.getState()->numPops();
        tree.mergeRun(nullptr, false, 1);
        benchmark::DoNotOptimize(tree.getRoot());
    }
    state.counters["start_pops"] = pops;
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_DefaultTree)->Unit(benchmark::kSecond)->Iterations(1);

// The merge run alone (default maxMerges, hyper mode 1) from the planted
// populations cut into `parts` pieces each: 20 * parts populations.
void BM_MergeRun(benchmark::State& state)
{
    const TreeInput& in = input1000();
    const int parts = static_cast<int>(state.range(0));
    using namespace runmodel;
    initRng(true);
    const State start = State::StateFromText(
        in.data.get(), partitionText(in.sim, in.populations, parts, 0, 0), defaultHyperprior(), kAlpha,
        kBetaModel, false, kDefaultCFactor, nullptr, kDataType, kCopyModel);
    for (auto _ : state) {
        const QuietConsole quiet;
        TreeBuilder tree = TreeBuilder::TreeBuilderFromState(
            in.data.get(), std::make_unique<State>(start), nullptr, kDataType, false, kDefaultTreeTestMax, 0);
        tree.mergeRun(nullptr, false, 1);
        benchmark::DoNotOptimize(tree.getRoot());
    }
    state.counters["start_pops"] = start.numPops();
    state.counters["peak_rss_MB"] = peakRssMb();
}
BENCHMARK(BM_MergeRun)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kSecond)->Iterations(1);

// A data set of `rows` rows known by their row numbers: the reader needs
// nothing else, and a square matrix of that many rows would be large.
Data numberedRows(int rows)
{
    Data data(std::vector<std::vector<double>>(1, std::vector<double>(1, 0.0)), {});
    data.copyMatrix.assign(static_cast<std::size_t>(rows), {});
    data.rebuildNameIndex();
    return data;
}

// The text the program writes for a caterpillar over rows 0..leaves-1 (each
// internal node one unit above the one below it and with a support), right-
// deep (0,(1,(2,...))) or left-deep (((0,1),2),...).
std::string caterpillarNewick(const Data& data, int leaves, bool leftDeep)
{
    std::vector<std::unique_ptr<PopTreeNode>> owned;
    const auto make = [&owned](int id) {
        owned.push_back(std::make_unique<PopTreeNode>());
        owned.back()->id = id;
        owned.back()->isMergeNode = true;
        return owned.back().get();
    };
    PopTreeNode* top = make(leftDeep ? 0 : leaves - 1);
    for (int i = 1; i < leaves; ++i) {
        PopTreeNode* leaf = make(leftDeep ? i : leaves - 1 - i);
        PopTreeNode* node = make(leaves + i);
        node->left = leftDeep ? top : leaf;
        node->right = leftDeep ? leaf : top;
        node->height = i;
        node->support = 0.75;
        top->parent = node;
        leaf->parent = node;
        top = node;
    }
    return top->toNewick(&data, 6) + ";";
}

// The newick reader alone over a caterpillar of range(0) leaves, left-deep
// when range(1) is 1: time linear in the leaves (the per-leaf counter stays
// flat from 4,000 to 10,000 leaves).
void BM_ReadCaterpillar(benchmark::State& state)
{
    const int leaves = static_cast<int>(state.range(0));
    const Data data = numberedRows(leaves);
    const std::string text = caterpillarNewick(data, leaves, state.range(1) == 1);
    for (auto _ : state) {
        std::vector<PopTreeNode*> nodes(static_cast<std::size_t>(leaves), nullptr);
        benchmark::DoNotOptimize(PopTreeNode::PopTreeNodeFromNewick(&data, text, nullptr, nodes));
        state.PauseTiming();
        for (PopTreeNode* node : nodes)
            delete node;
        state.ResumeTiming();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["per_leaf"] = benchmark::Counter(leaves, benchmark::Counter::kIsIterationInvariantRate |
                                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadCaterpillar)
    ->ArgNames({"leaves", "left_deep"})
    ->Args({4000, 0})
    ->Args({4000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
