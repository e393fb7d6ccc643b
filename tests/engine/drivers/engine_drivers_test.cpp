/*
 * Tests the drivers that turn options into model parameters, build population trees and run the
 * MCMC sampler. compareDataFileNames and makeBetaModelParameters are checked against tables of
 * cases. buildTree runs for each tree type on six rows in two clear groups, starting from a small
 * MCMC file or a given state, and on its error paths, where messages reach both the thrown error
 * and the console. A simulated data set then runs the default flow from sample file to merged tree
 * and node support. Last, GlobalRunMCMC is checked for what it writes and for when it refuses to
 * write.
 */
#include "engine_drivers.h"

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "error_of.h"
#include "mcmc_test_files.h"
#include "node_support.h"
#include "pop_tree_node.h"
#include "rng.h"
#include "run_model.h"
#include "simulate.h"
#include "small_states.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "zero_seeded_test.h"

using namespace enginetest;
using enginetest::printedPop;
using enginetest::randomState;
using enginetest::stateFromText;
using testsupport::ConsoleCapture;
using testsupport::errorOf;

namespace {

// Hyperprior from the run defaults, shared by the tree builds and states below.
const std::vector<double> kPrior = runmodel::defaultHyperprior();

using EngineDriversTest = testsupport::ZeroSeededTest;

// ---- compareDataFileNames ------------------------------------------------------------

TEST(CompareDataFileNames, EmptyEqualOrDifferent)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // compareDataFileNames gives 1 when either name is empty, 0 for identical text and -1
    // otherwise. The match is exact, so case, a folder prefix or a trailing blank each make a
    // difference.
    const std::vector<Case> cases = {
        {"", "data.csv", 1},           {"data.csv", "", 1},          {"", "", 1},
        {"data.csv", "data.csv", 0},   {"data.csv", "Data.csv", -1}, {"data.csv", "/home/x/data.csv", -1},
        {"data.csv", "data.csv ", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(compareDataFileNames(c.a, c.b), c.expected);
    }
}

// ---- makeBetaModelParameters ------------------------------------------------------------

TEST(MakeBetaModelParameters, DefaultsForEachModelAndDataType)
{
    struct Case {
        int betaModel;
        int dataType;
        std::vector<double> expected;
    };
    // Model 4 starts with 2, 2, 0.01, 0.01. Data type 1 adds the four-and-four block, types 3 and
    // 4 the three-and-three block, and type 2 both, for 4 + 8 + 6 = 18 values.
    const std::vector<double> lengthBlock = {2, 2, 2, 2, 0.01, 0.01, 0.01, 0.01};
    const std::vector<double> totalBlock = {2, 2, 2, 0.01, 0.01, 0.01};
    std::vector<double> model4type2 = {2, 2, 0.01, 0.01};
    model4type2.insert(model4type2.end(), lengthBlock.begin(), lengthBlock.end());
    model4type2.insert(model4type2.end(), totalBlock.begin(), totalBlock.end());
    const std::vector<Case> cases = {
        {4, -1, {2, 2, 0.01, 0.01}},
        {4, 1, {2, 2, 0.01, 0.01, 2, 2, 2, 2, 0.01, 0.01, 0.01, 0.01}},
        {4, 2, model4type2},
        {4, 3, {2, 2, 0.01, 0.01, 2, 2, 2, 0.01, 0.01, 0.01}},
        {4, 4, {2, 2, 0.01, 0.01, 2, 2, 2, 0.01, 0.01, 0.01}},
        {2, -1, {1}},
        {3, -1, {-0.001, -0.001, -0.001, -0.001}},
        {1, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.betaModel) + "/" + std::to_string(c.dataType));
        std::vector<double> params;
        const std::vector<double> result =
            makeBetaModelParameters(c.betaModel, c.dataType, 1.0, params, "", 0, true, true);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(params, c.expected); // completed in place too
    }
    EXPECT_EQ(model4type2.size(), 18u);
}

TEST(MakeBetaModelParameters, ValuesAlreadyPresentAreKept)
{
    // Values already given are kept and only the missing tail is filled: {9} under model 4 becomes
    // 9, 2, 0.01, 0.01.
    std::vector<double> params = {3, 4, 5, 6};
    EXPECT_EQ(makeBetaModelParameters(4, -1, 1.0, params, "", 0, true, true),
              (std::vector<double>{3, 4, 5, 6}));
    std::vector<double> two = {7};
    EXPECT_EQ(makeBetaModelParameters(2, -1, 1.0, two, "", 0, true, true), std::vector<double>{7});
    std::vector<double> partial = {9};
    EXPECT_EQ(makeBetaModelParameters(4, -1, 1.0, partial, "", 0, true, true),
              (std::vector<double>{9, 2, 0.01, 0.01}));
}

TEST(MakeBetaModelParameters, MatrixModelsAppendTheMatrixDividedByC)
{
    // The 2×2 matrix reads row by row as 0, 3, 4, 1. Model 6 appends it divided by the c factor
    // after the four defaults, which with c = 2 gives 0, 1.5, 2, 0.5. Model 5 with c = 1 puts the
    // matrix first and the defaults after it.
    const std::string path = writeText("prior.csv", "RECIPIENT,a,b\na,0,3\nb,4,1\n");
    std::vector<double> params;
    EXPECT_EQ(makeBetaModelParameters(6, -1, 2.0, params, path, 0, false, false),
              (std::vector<double>{2, 2, 0.01, 0.01, 0, 1.5, 2, 0.5}));
    std::vector<double> five;
    EXPECT_EQ(makeBetaModelParameters(5, 3, 1.0, five, path, 0, false, false),
              (std::vector<double>{0, 3, 4, 1, 2, 2, 2, 2, 0.01, 0.01, 0.01}));
}

TEST(MakeBetaModelParameters, AnUnreadableMatrixIsThrownNotFatal)
{
    std::vector<double> params;
    ConsoleCapture console;
    // A missing matrix file is printed to stderr and thrown with the same text, so the caller gets
    // control back.
    EXPECT_EQ(
        errorOf([&] { makeBetaModelParameters(5, -1, 1.0, params, "no-such-prior.csv", 0, false, false); }),
        "Error in betamodel creation:Invalid file!");
    EXPECT_EQ(console.errText(), "Error in betamodel creation:Invalid file!\n");
}

// ---- buildTree -------------------------------------------------------------------------

// Six rows in two clear groups and a file whose best record splits them.
struct TreeFixture {
    Data data = blockData({0, 0, 0, 1, 1, 1}, 40, 2);
    // Each record is a population text followed by values. The middle record carries alpha 1.2, F
    // 0.4 and delta 0.8, which the type-one test expects from the best record.
    std::string path = writeMcmcFile("tree.mcmc.xml", {{"(a)(b)(c)(d)(e)(f)", 0, 1.0, 0.5, 1.0},
                                                       {"(a,b,c)(d,e,f)", 0, 1.2, 0.4, 0.8},
                                                       {"(a,b,c,d,e,f)", 0, 1.0, 0.5, 1.0}});
};

TEST_F(EngineDriversTest, TypeOneStartsFromTheBestRecordWithItsParameters)
{
    const TreeFixture f;
    // The first flag after the two null pointers is set here; with it clear and no start state,
    // this tree type throws, as the error test shows.
    TreeBuilder tree = buildTree(runmodel::kTreeObserved, &f.data, f.path, runmodel::kDefaultTreeTestMax, 100,
                                 1.0, 4.0, kPrior, -1, 1, nullptr, nullptr, true, false, 0, false);
    const State& s = *tree.getState();
    EXPECT_EQ(printedPop(s), "<Pop>(a,b,c)(d,e,f)</Pop>\n");
    EXPECT_DOUBLE_EQ(s.alpha, 1.2);
    EXPECT_DOUBLE_EQ(s.F.at(0), 0.4);
    EXPECT_DOUBLE_EQ(s.delta.at(0), 0.8);
    // Six leaves need 2 × 6 − 1 = 11 nodes. Each group of three takes two merges, so 6 + 4 = 10 is
    // the next free node and only the root merge is left.
    EXPECT_EQ(tree.getNodes().size(), 11u);
    EXPECT_EQ(tree.getMaxMerges(), runmodel::kDefaultTreeTestMax);
    EXPECT_EQ(tree.getNextNode(), 6 + 4); // the two combs, ready to merge
}

TEST_F(EngineDriversTest, TypeTwoClimbsByGreedyMergesIntoAFreshBuilder)
{
    // The file's best record is the one of singletons; greedy merges climb
    // from it until no merge raises the posterior.
    const Data data = blockData({0, 0, 0, 1, 1, 1}, 40, 2);
    const std::string path = writeMcmcFile("greedy.mcmc.xml", {{"(a)(b)(c)(d)(e)(f)"}});
    TreeBuilder tree = buildTree(runmodel::kTreeMergeClimb, &data, path, runmodel::kDefaultTreeTestMax, 0,
                                 1.0, 4.0, kPrior, -1, 1, nullptr, nullptr, true, false, 0, false);
    State* s = tree.getState();
    State start = stateFromText(data, "(a)(b)(c)(d)(e)(f)", {-0.5, -1.0, 0.01, 0.01});
    EXPECT_GT(s->posterior(), start.posterior());
    EXPECT_LT(s->numPops(), 6);
    // A fresh builder: its groups are the climbed populations, no merge node yet.
    EXPECT_EQ(tree.getNextNode(), 6 + (6 - s->numPops()));
    for (const PopTreeNode* node : tree.getNodes())
        EXPECT_FALSE(node->isMergeNode);
    // The climb stopped where no greedy merge helps.
    const std::size_t before = static_cast<std::size_t>(s->numPops());
    // mergeStep returns false when no merge helps, and the population count stays the same.
    EXPECT_FALSE(tree.mergeStep(runmodel::kDefaultTreeTestMax, true, 0));
    EXPECT_EQ(static_cast<std::size_t>(s->numPops()), before);
}

TEST_F(EngineDriversTest, TypeThreeClimbsBySamplerSteps)
{
    const TreeFixture f;
    ConsoleCapture quiet;
    TreeBuilder fromFile =
        buildTree(runmodel::kTreeFullHillClimb, &f.data, f.path, runmodel::kDefaultTreeTestMax, 200, 1.0, 4.0,
                  kPrior, -1, 1, nullptr, nullptr, true, true, 0, false);
    // From a given state the steps are greedy: the posterior cannot fall.
    auto start = std::make_unique<State>(stateFromText(f.data, "(a,d)(b,e)(c,f)", kPrior));
    const double before = start->posterior();
    // The path is empty and the file flag clear, so the climb starts from the mixed partition
    // passed in.
    TreeBuilder given =
        buildTree(runmodel::kTreeFullHillClimb, &f.data, "", runmodel::kDefaultTreeTestMax, 200, 1.0, 4.0,
                  kPrior, -1, 1, std::move(start), nullptr, false, false, 0, false);
    // The build from the file is only checked to keep all six individuals.
    EXPECT_EQ(fromFile.getState()->numInds(), 6);
    EXPECT_GE(given.getState()->posterior(), before);
}

TEST_F(EngineDriversTest, InvalidTreeTypesAndMissingStartsAreThrown)
{
    const TreeFixture f;
    ConsoleCapture console;
    EXPECT_EQ(errorOf([&] {
                  // Type 4 with the file flag set reports the -T option; type 0 with it clear
                  // reports -t. Both messages are also printed to stderr in that order.
                  buildTree(4, &f.data, f.path, 10, 10, 1.0, 4.0, kPrior, -1, 1, nullptr, nullptr, true,
                            false, 0, false);
              }),
              "Invalid tree type (-T option): 4");
    EXPECT_EQ(errorOf([&] {
                  buildTree(0, &f.data, f.path, 10, 10, 1.0, 4.0, kPrior, -1, 1, nullptr, nullptr, false,
                            false, 0, false);
              }),
              "Invalid tree type (-t option).");
    EXPECT_EQ(console.errText(), "Invalid tree type (-T option): 4\nInvalid tree type (-t option).\n");
    EXPECT_THROW(buildTree(runmodel::kTreeObserved, &f.data, f.path, 10, 10, 1.0, 4.0, kPrior, -1, 1, nullptr,
                           nullptr, false, false, 0, false),
                 TextError);
    // Drops the earlier output before the missing-file case.
    console.clear();
    EXPECT_THROW(buildTree(runmodel::kTreeObserved, &f.data, "no-such.mcmc.xml", 10, 10, 1.0, 4.0, kPrior, -1,
                           1, nullptr, nullptr, true, false, 0, false),
                 TextError);
}

TEST_F(EngineDriversTest, AFailingClimbIsPrintedAndThrown)
{
    // A given state over other data fails inside the climb.
    const TreeFixture f;
    auto start = std::make_unique<State>(stateFromText(f.data, "(a,b,c)(d,e,f)", kPrior));
    const Data other = blockData({0, 0, 1, 1}, 40, 2);
    ConsoleCapture console;
    // The state was made over six rows, but the climb is given four-row data.
    EXPECT_THROW(buildTree(runmodel::kTreeMergeClimb, &other, "", 10, 10, 1.0, 4.0, kPrior, -1, 1,
                           std::move(start), nullptr, false, false, 0, false),
                 TextError);
    // Something reaches stdout before the throw.
    EXPECT_NE(console.outText(), "");
}

// ---- The document's flow on simulated data -----------------------------------------

TEST_F(EngineDriversTest, DefaultTreeOfASampleSeparatesTheContinents)
{
    SimParams params;
    params.individuals = 48;
    params.populations = 6;
    params.continents = 2;
    params.seed = 4;
    const SimResult sim = simulateCopyMatrix(params);
    const Data data(sim.matrix, sim.names);

    // A sample of the planted partition and two noisy copies of it.
    std::vector<Record> records;
    // Record 0 is the planted partition. Records 1 and 2 move each individual whose index leaves
    // remainder r mod 11 to the next population: for r = 1, individuals 1, 12, 23, 34 and 45 go
    // from p to (p + 1) mod 6.
    for (int r = 0; r < 3; ++r) {
        std::vector<std::string> pops(static_cast<std::size_t>(params.populations));
        for (std::size_t i = 0; i < sim.population.size(); ++i) {
            int p = sim.population[i];
            if (r > 0 && i % 11 == static_cast<std::size_t>(r))
                p = (p + 1) % params.populations;
            std::string& text = pops[static_cast<std::size_t>(p)];
            text += (text.empty() ? "" : ",") + sim.names[i];
        }
        std::string line;
        for (const std::string& p : pops)
            line += "(" + p + ")";
        records.push_back({line});
    }
    const std::string path = writeMcmcFile("sim.mcmc.xml", records);

    using namespace runmodel;
    std::vector<double> prior;
    // Default beta-model parameters, filled into the empty prior.
    makeBetaModelParameters(kBetaModel, kDataType, kDefaultCFactor, prior, "", 0, true, true);
    ConsoleCapture quiet;
    TreeBuilder tree =
        buildTree(kDefaultTreeType, &data, path, kDefaultTreeTestMax, 500, kDefaultCFactor, kBetaModel, prior,
                  kDataType, kCopyModel, nullptr, nullptr, true, false, 0, false);
    tree.mergeRun(nullptr, false, 1);
    TagFileReader reader(path);
    // Support is computed from the same sample file the tree was built from.
    const NodeSupport support(&data, &reader, tree.getNodes(), false);

    const PopTreeNode* root = tree.getRoot();
    ASSERT_NE(root->left, nullptr);
    std::set<int> c0;
    std::set<int> c1;
    for (std::size_t i = 0; i < sim.continent.size(); ++i)
        (sim.continent[i] == 0 ? c0 : c1).insert(static_cast<int>(i));
    const std::vector<int> l = root->left->leafIds();
    const std::vector<int> r = root->right->leafIds();
    const std::set<int> left(l.begin(), l.end());
    const std::set<int> right(r.begin(), r.end());
    // The root's two children must hold exactly the two simulated continents, in either order.
    EXPECT_TRUE((left == c0 && right == c1) || (left == c1 && right == c0));
    for (const PopTreeNode* node : tree.getNodes()) {
        // Nodes with support -1 are skipped; every other value must lie in [0, 1].
        if (node->support != -1.0) {
            EXPECT_GE(node->support, 0.0);
            EXPECT_LE(node->support, 1.0);
        }
    }
}

// ---- GlobalRunMCMC ------------------------------------------------------------------------

TEST_F(EngineDriversTest, GlobalRunWritesTheHeaderCommentAndRecords)
{
    const Data data = blockData({0, 0, 1, 1}, 40, 2);
    auto state = std::make_unique<State>(randomState(data, kPrior));
    std::ostringstream out;
    ConsoleCapture console;
    McmcSampler sampler =
        GlobalRunMCMC(&data, std::move(state), out, 10, 20, 5, "a test", -1, nullptr, 0.0, false, true);
    EXPECT_NE(console.outText().find("BURN IN PHASE\n"), std::string::npos);
    EXPECT_NE(console.outText().find("MCMC PHASE\n"), std::string::npos);
    const std::string text = out.str();
    EXPECT_NE(text.find("<runtype>MCMC</runtype>\n<inflation>1</inflation>\n<burnin>10</burnin>\n"
                        "<mcmclength>20</mcmclength>\n<skip>5</skip>\n"),
              std::string::npos);
    EXPECT_NE(text.find("</header>\n<comment>a test</comment>\n<Iteration>"), std::string::npos);
    std::vector<std::string> numbers;
    // Collects each <Number> value: 8 is the length of "<Number>", and the value runs up to the
    // next '<'.
    for (std::size_t at = text.find("<Number>"); at != std::string::npos; at = text.find("<Number>", at + 1))
        numbers.push_back(text.substr(at + 8, text.find('<', at + 8) - at - 8));
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "5", "10", "15", "20"}));
    // The run itself writes no closing </outputFile> tag.
    EXPECT_EQ(text.find("</outputFile>"), std::string::npos);
    // The four try counters add up to no more than the 20 sampling iterations.
    EXPECT_LE(sampler.triesSAMS + sampler.triesMS + sampler.triesIndiv + sampler.triesHyper, 20);
}

TEST_F(EngineDriversTest, GlobalRunRefusesASkipBelowOneBeforeWriting)
{
    const Data data = blockData({0, 0, 1, 1}, 40, 2);
    auto state = std::make_unique<State>(randomState(data, kPrior));
    std::ostringstream out;
    ConsoleCapture console;
    EXPECT_THROW(GlobalRunMCMC(&data, std::move(state), out, 10, 20, 0, "", -1, nullptr, 0.0, false, false),
                 TextError);
    const std::string err = console.errText();
    // rfind from position 0 checks that stderr begins with the prefix.
    EXPECT_EQ(err.rfind("Error in GlobalRunMCMC:", 0), 0u);
    // The skip is checked before anything, header included, is written.
    EXPECT_EQ(out.str(), "");
}

// A chain whose state does not score (a count so large that the model's sums
// overflow) is a failed run, told like any other, with no record written.
TEST_F(EngineDriversTest, GlobalRunOfAStateThatDoesNotScoreFails)
{
    const std::vector<std::vector<double>> matrix = {
        {0, 5, 1e308, 1, 0, 1}, {6, 0, 5, 0, 1, 1}, {4, 6, 0, 1, 1, 0},
        {1, 0, 1, 0, 5, 6},     {0, 1, 1, 6, 0, 4}, {1, 1, 0, 5, 5, 0},
    };
    const Data data(matrix, letters(6));
    auto state = std::make_unique<State>(randomState(data, kPrior));
    std::ostringstream out;
    ConsoleCapture console;
    const std::string error = errorOf(
        [&] { GlobalRunMCMC(&data, std::move(state), out, 10, 20, 5, "", -1, nullptr, 0.0, false, false); });
    const std::string cause =
        "The log posterior is not a finite number: a count in the data is too large for the model.";
    EXPECT_EQ(error, cause);
    // The cause is thrown as is and printed after the GlobalRunMCMC prefix.
    EXPECT_EQ(console.errText(), "Error in GlobalRunMCMC:" + cause + "\n");
    // The header is already written when scoring fails, but no <Iteration> record follows it.
    EXPECT_NE(out.str().find("</header>"), std::string::npos);
    EXPECT_EQ(out.str().find("<Iteration>"), std::string::npos) << out.str();
}

} // namespace
