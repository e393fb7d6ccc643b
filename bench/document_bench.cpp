// The data-set document at N = 2000 rows: reading the copy data with its
// display matrix, the tree recompute chain, and the heat map's cell values
// (every cell of a view, as one repaint asks for them).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include <wx/init.h>

#include "data.h"
#include "input_data.h"
#include "simulate.h"

namespace {

constexpr int kIndividuals = 2000;
const char* const kMatrixPath = "karv_document_bench.csv";
const char* const kSuperPath = "karv_document_bench.super";
const char* const kTreePath = "karv_document_bench.tree";

// A comb of the given leaves, ((a,b),c),..., without a length of its own.
std::string comb(const std::vector<std::string>& leaves)
{
    // Builds the text by wrapping the running string once per further leaf, so {a,b,c} gives
    // "(a:1e-05,b:1e-05)" and then "((a:1e-05,b:1e-05):1e-05,c:1e-05)". The caller only passes
    // groups that have at least one member.
    std::string text = leaves.front();
    for (std::size_t k = 1; k < leaves.size(); ++k) {
        text = "(" + text + ":1e-05," + leaves[k] + ":1e-05)";
    }
    return text;
}

// The simulated data set (20 planted populations in 4 continents, two of
// whose first 5 individuals form fixed groups), read into a document with a
// tree over the planted populations installed.
class Session {
  public:
    Session()
    {
        SimParams params;
        params.individuals = kIndividuals;
        params.populations = 20;
        params.continents = 4;
        params.seed = 2000;
        const SimResult sim = simulateCopyMatrix(params);
        writeMatrixFile(sim, kMatrixPath);
        SuperParams groups;
        groups.fixedContinents = {0, 1};
        groups.fixedSize = 5;
        writeSuperIndividualFile(sim, kSuperPath, groups);
        // The matrix and the super-individual files must both be written before this read, because
        // setFiles points the document at them and turns on the fixed groups.
        setFiles(doc);
        if (!doc.readCopyData()) {
            throw std::runtime_error("cannot read the simulated data");
        }

        // Populations: each fixed group alone, the other rows by planted
        // population; the tree joins the planted populations one by one.
        std::map<std::string, int> plantedOf;
        // Maps each simulated name to its planted population index, so that document rows can be
        // matched back to the population they were simulated in.
        for (std::size_t i = 0; i < sim.names.size(); ++i) {
            plantedOf[sim.names[i]] = sim.population[i];
        }
        std::string pops;
        std::vector<std::vector<std::string>> members(20);
        const Data& data = *doc.copyData;
        // Goes through the rows in the document's own order. Rows flagged by isSet each become a
        // population of their own. Every other row joins the list for its planted index. There are
        // 20 lists, to match params.populations, and at() throws on a name the simulation did not
        // produce.
        for (int r = 0; r < static_cast<int>(data.copyMatrix.size()); ++r) {
            if (data.isSet(r)) {
                pops += "(" + data.getName(r) + ")";
            } else {
                members[static_cast<std::size_t>(plantedOf.at(data.getName(r)))].push_back(data.getName(r));
            }
        }
        std::string newick;
        for (const std::vector<std::string>& m : members) {
            if (m.empty()) {
                continue;
            }
            std::string group = "(" + m.front();
            for (std::size_t k = 1; k < m.size(); ++k) {
                group += "," + m[k];
            }
            pops += group + ")";
            // The first non-empty group starts the tree. Each later group is joined to the tree so
            // far with branch length 1 on both sides, so the groups m0, m1, m2 give
            // "((comb(m0):1,comb(m1)):1,comb(m2):1)" with the inner lengths filled in.
            newick = newick.empty() ? comb(m) : "(" + newick + ":1," + comb(m) + ":1)";
        }
        std::ofstream tree(kTreePath);
        tree << "<Iteration>\n<Pop>" << pops << "</Pop>\n</Iteration>\n<Tree>" << newick << ";</Tree>\n";
        tree.close();
        // The stream state is checked after close so that a failed write or flush is caught before
        // the document reads the file.
        if (!tree || !doc.readTree(kTreePath)) {
            throw std::runtime_error("cannot read the tree");
        }
    }

    ~Session()
    {
        std::remove(kMatrixPath);
        std::remove(kSuperPath);
        std::remove(kTreePath);
    }

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // This is static so that BM_ReadCopyData can set up a fresh document exactly as the session's
    // document is set up.
    static void setFiles(InputData& d)
    {
        d.copyfile = kMatrixPath;
        d.fixedfile = kSuperPath;
        d.usefixed = true;
    }

    InputData doc;
};

// The session is built on the first call. That first call writes the files and is not timed. The
// static is destroyed at exit, and its destructor removes the files.
Session& session()
{
    static Session s;
    return s;
}

void BM_ReadCopyData(benchmark::State& state)
{
    // Called only to make sure the input files exist. The read itself goes into a separate
    // document, so the shared one is left unchanged.
    session();
    InputData doc;
    Session::setFiles(doc);
    for (auto _ : state) {
        if (!doc.readCopyData()) {
            state.SkipWithError("read failed");
        }
    }
    // Records the number of rows produced by the last read.
    state.counters["rows"] = static_cast<double>(doc.naturalOrder.size());
}
BENCHMARK(BM_ReadCopyData)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MakeIndMatrix(benchmark::State& state)
{
    InputData& doc = session().doc;
    for (auto _ : state) {
        // Rebuilds the shared document's individual matrix in place on every iteration.
        doc.makeIndMatrix(-1, -1);
        benchmark::DoNotOptimize(doc.indMatrix.data());
    }
}
BENCHMARK(BM_MakeIndMatrix)->Unit(benchmark::kMillisecond);

void BM_TreeRecomputeChain(benchmark::State& state)
{
    InputData& doc = session().doc;
    for (auto _ : state) {
        doc.runTreeChain();
    }
    state.counters["populations"] = static_cast<double>(doc.popnames.size());
}
BENCHMARK(BM_TreeRecomputeChain)->Unit(benchmark::kMillisecond);

void BM_ReadTree(benchmark::State& state)
{
    InputData& doc = session().doc;
    for (auto _ : state) {
        if (!doc.readTree(kTreePath)) {
            state.SkipWithError("read failed");
        }
    }
}
BENCHMARK(BM_ReadTree)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every cell of a view, in the order the heat map asks for them.
void allCells(benchmark::State& state, int mode, bool rescaled)
{
    InputData& doc = session().doc;
    doc.sepcontscale = rescaled;
    if (rescaled) {
        doc.makeIndMatrix(-1, -1);
        doc.makePopMatrix(-1, -1);
    }
    const std::vector<int>& order = doc.treeIndOrder;
    // The loop covers n by n cells, with n taken for this mode. The running sum is passed to
    // DoNotOptimize so the calls are not removed.
    const int n = doc.getDimForMode(false, mode);
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                sum += doc.getM(i, j, mode, order);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    doc.sepcontscale = false;
    state.counters["cells"] = static_cast<double>(n) * n;
}

void BM_GetMView103(benchmark::State& state)
{
    allCells(state, 103, false);
}
BENCHMARK(BM_GetMView103)->Unit(benchmark::kMillisecond);

void BM_GetMView103Rescaled(benchmark::State& state)
{
    allCells(state, 103, true);
}
BENCHMARK(BM_GetMView103Rescaled)->Unit(benchmark::kMillisecond);

void BM_GetMView101(benchmark::State& state)
{
    allCells(state, 101, false);
}
BENCHMARK(BM_GetMView101)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The toolkit stays initialised for as long as this object lives, which covers every
    // benchmark. If it cannot start, the program exits with status 1.
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        std::cerr << "cannot initialise the toolkit" << std::endl;
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
