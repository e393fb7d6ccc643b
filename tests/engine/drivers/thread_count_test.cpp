// Whatever the number of threads, a run writes the same MCMC file and the
// same tree file byte for byte, and the summaries of the sample are the same
// bit for bit. The run starts from one population per individual, so that
// the F proposals' row sums, the full rescoring and the tree builder's
// candidate merges are large enough to be spread over the pool.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "engine_drivers.h"
#include "mean_coincidence.h"
#include "node_support.h"
#include "rng.h"
#include "run_model.h"
#include "simulate.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_test_support.h"
#include "thread_pool.h"
#include "tree_builder.h"

namespace {

struct Outputs {
    std::string mcmc;
    std::string tree;
    std::vector<std::vector<double>> meanX;
    std::vector<double> support;
};

// Bytes of a matrix of doubles, for a comparison bit for bit.
std::string bytesOf(const std::vector<std::vector<double>>& m)
{
    std::string bytes;
    for (const std::vector<double>& row : m)
        bytes.append(reinterpret_cast<const char*>(row.data()), row.size() * sizeof(double));
    return bytes;
}

std::string bytesOf(const std::vector<double>& v)
{
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(double));
}

Outputs runAll(const Data& data, const std::string& stem)
{
    using namespace runmodel;
    Outputs out;
    testsupport::ConsoleCapture quiet;
    initRng(false);
    auto start = std::make_unique<State>(State::StateRandom(
        &data, -1, defaultHyperprior(), kAlpha, kBetaModel, kDefaultCFactor, nullptr, kDataType, kCopyModel));
    const std::string mcmcPath = stem + ".mcmc.xml";
    {
        std::ofstream file(mcmcPath);
        GlobalRunMCMC(&data, std::move(start), file, 20, 60, 5, "threads", kDataType, nullptr, 0.0, false,
                      false);
        file << "</outputFile>" << std::endl;
    }
    out.mcmc = testsupport::readText(mcmcPath);

    std::vector<double> prior;
    makeBetaModelParameters(kBetaModel, kDataType, kDefaultCFactor, prior, "", 0, true, true);
    TreeBuilder tree = buildTree(kTreeObserved, &data, mcmcPath, 60, 0, kDefaultCFactor, kBetaModel, prior,
                                 kDataType, kCopyModel, nullptr, nullptr, true, false, 0, false);
    std::ostringstream treeText;
    tree.mergeRun(&treeText, false, 1);
    out.tree = treeText.str();

    {
        TagFileReader reader(mcmcPath);
        MeanCoincidence mean(&data, &reader, false);
        out.meanX = mean.getMeanX();
    }
    {
        TagFileReader reader(mcmcPath);
        NodeSupport support(&data, &reader, tree.getNodes(), false);
        out.support = support.getExactSums();
    }
    std::remove(mcmcPath.c_str());
    return out;
}

TEST(ThreadCount, RunsAndSummariesAreTheSameForEveryThreadCount)
{
    SimParams params;
    params.individuals = 230;
    params.populations = 12;
    params.continents = 3;
    params.seed = 5;
    const SimResult sim = simulateCopyMatrix(params);
    const Data data(sim.matrix, sim.names);

    threadpool::setThreadCount(1);
    const Outputs serial = runAll(data, "threads_1");
    ASSERT_NE(std::string::npos, serial.mcmc.find("<Iteration>"));
    ASSERT_NE(std::string::npos, serial.tree.find('('));
    ASSERT_EQ(data.copyMatrix.size(), serial.meanX.size());

    for (const int threads : {2, 8, -1}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        // -1: two threads through the environment variable.
        const char* saved = std::getenv("KARV_THREADS");
        const std::string before = saved != nullptr ? saved : "";
        if (threads < 0)
            setenv("KARV_THREADS", "2", 1);
        threadpool::setThreadCount(threads < 0 ? 0 : threads);
        EXPECT_EQ(threads < 0 ? 2 : threads, threadpool::threadCount());
        const Outputs parallel = runAll(data, "threads_" + std::to_string(threads));
        if (saved != nullptr)
            setenv("KARV_THREADS", before.c_str(), 1);
        else
            unsetenv("KARV_THREADS");
        EXPECT_TRUE(serial.mcmc == parallel.mcmc) << "the MCMC files differ";
        EXPECT_TRUE(serial.tree == parallel.tree) << "the tree files differ";
        EXPECT_TRUE(bytesOf(serial.meanX) == bytesOf(parallel.meanX)) << "the coincidence matrices differ";
        EXPECT_TRUE(bytesOf(serial.support) == bytesOf(parallel.support)) << "the node supports differ";
    }
    threadpool::setThreadCount(0);
}

} // namespace
