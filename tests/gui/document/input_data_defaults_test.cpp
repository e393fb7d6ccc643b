// A document left at its defaults runs what the engine's drivers run when
// they are given the run model and the default run settings: the same sample
// file and the same tree.
#include "input_data.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "document_test_util.h"
#include "engine_drivers.h"
#include "fake_progress.h"
#include "node_support.h"
#include "rng.h"
#include "run_model.h"
#include "simulate.h"
#include "small_states.h"
#include "state.h"
#include "tag_file_reader.h"
#include "tree_builder.h"

using documenttest::readCopyDataQuietly;
using documenttest::readText;
using documenttest::testFile;
using enginetest::printedPop;
using testsupport::ConsoleCapture;

namespace {

using testsupport::FakeProgress;

class InputDataDefaults : public ::testing::Test {
  protected:
    void SetUp() override
    {
        SimParams params;
        params.individuals = 10;
        params.populations = 2;
        params.continents = 1;
        params.copiesPerIndividual = 100.0;
        params.decimals = 0;
        params.assignment = SimAssignment::Shuffled;
        params.seed = 3;
        writeMatrixFile(simulateCopyMatrix(params), matrixPath);

        // Only the files are set: every run parameter keeps its default.
        doc.copyfile = matrixPath;
        doc.mcmcfile = samplePath;
        doc.treefile = testFile("defaults.tree");
        ASSERT_TRUE(readCopyDataQuietly(doc));
    }

    // The document's sample at its defaults, as the text of its file.
    std::string documentSample()
    {
        FakeProgress progress;
        ConsoleCapture console;
        EXPECT_TRUE(doc.generateMcmc(progress)) << console.errText();
        return readText(samplePath);
    }

    const std::string matrixPath = testFile("defaults.csv");
    const std::string samplePath = testFile("defaults.mcmc.xml");
    InputData doc;
};

TEST_F(InputDataDefaults, SampleEqualsAWholeRunWithTheDefaultSettings)
{
    const std::string sample = documentSample();

    // The driver over the same file, from the same seed.
    using namespace runmodel;
    const Data data(matrixPath, doc.copyskip, doc.copyyhead, doc.copyxhead);
    ConsoleCapture quiet;
    initRng(false);
    std::vector<double> params;
    const std::vector<double> hyperprior =
        makeBetaModelParameters(kBetaModel, kDataType, kDefaultCFactor, params, "", 0, true, true);
    auto start = std::make_unique<State>(State::StateRandom(&data, -1, hyperprior, kAlpha, kBetaModel,
                                                            kDefaultCFactor, nullptr, kDataType, kCopyModel));
    std::ostringstream run;
    GlobalRunMCMC(&data, std::move(start), run, kDefaultBurnin, kDefaultRunLength, kDefaultSkip, "",
                  kDataType, nullptr, 0.0, false, false);

    // The driver adds a last record numbered with the run length and no
    // footer; the document writes the footer instead. The driver names the
    // data file as it was given; the document as a session names it, from
    // the sample's folder (both lie in the working folder). All else is
    // equal: header, comment line and every record.
    std::string driver = run.str();
    const std::string given = "<datafilename>" + matrixPath + "</datafilename>";
    ASSERT_NE(driver.find(given), std::string::npos);
    driver.replace(driver.find(given), given.size(), "<datafilename>./" + matrixPath + "</datafilename>");
    const std::size_t last = driver.rfind("<Iteration>");
    ASSERT_NE(last, std::string::npos);
    ASSERT_NE(driver.find("<Number>" + std::to_string(kDefaultRunLength) + "</Number>", last),
              std::string::npos);
    EXPECT_EQ(sample, driver.substr(0, last) + "</outputFile>\n");
}

TEST_F(InputDataDefaults, TreeEqualsADriverBuildWithTheDefaultSettings)
{
    documentSample();
    FakeProgress progress;
    {
        ConsoleCapture console;
        initRng(false);
        ASSERT_TRUE(doc.generateTree(progress)) << console.errText();
    }

    // The driver over the same sample, from the same seed, followed by the
    // merge run and the node support a generated tree gets.
    using namespace runmodel;
    const Data data(matrixPath, doc.copyskip, doc.copyyhead, doc.copyxhead);
    ConsoleCapture quiet;
    initRng(false);
    std::vector<double> params;
    const std::vector<double> hyperprior =
        makeBetaModelParameters(kBetaModel, kDataType, kDefaultCFactor, params, "", 0, true, true);
    TreeBuilder tree = buildTree(kDefaultTreeType, &data, samplePath, kDefaultTreeTestMax,
                                 kDefaultHillClimbSteps, kDefaultCFactor, kBetaModel, hyperprior, kDataType,
                                 kCopyModel, nullptr, nullptr, true, false, 0, false);
    const std::string climbed = printedPop(*tree.getState());
    tree.mergeRun(nullptr, false, 1);
    {
        TagFileReader reader(samplePath);
        NodeSupport support(&data, &reader, tree.getNodes(), false);
    }

    ASSERT_TRUE(doc.state);
    ASSERT_TRUE(doc.tree);
    EXPECT_EQ(printedPop(*doc.state), climbed);
    EXPECT_EQ(doc.tree->newick(), tree.newick());
}

} // namespace
