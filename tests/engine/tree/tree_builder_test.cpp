/*
 * Tests TreeBuilder, which takes a data set and a start state of populations and gives each row a
 * leaf slot. It joins the members of each population in a low comb, then merges populations one
 * step at a time, each merge filling the next free node slot, until one population is left. Most
 * tests build small block data with blockData and a start state from population text through
 * stateOf. Console output is captured with stdoutOf and stderrOf so that warnings and errors can
 * be checked or silenced. The tests cover slot layout, the refusals of linknodes, greedy and
 * non-greedy steps, limits on candidate pairs, fixed groups, height modes, hyperparameter passes,
 * progress output, tree files in both directions, Newick input and ordering helpers.
 */
#include "tree_builder.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "engine_drivers.h"
#include "error_of.h"
#include "file_text_rules.h"
#include "mcmc_test_files.h"
#include "pop_tree_node.h"
#include "rng.h"
#include "run_model.h"
#include "simulate.h"
#include "small_states.h"
#include "state.h"
#include "text_error.h"
#include "text_test_support.h"
#include "zero_seeded_test.h"

namespace {

using enginetest::blockData;
using enginetest::singletonPops;
using enginetest::stateFromText;
using runmodel::kDefaultTreeTestMax;
using testsupport::ConsoleCapture;
using testsupport::countOf;
using testsupport::errorOf;
using testsupport::stderrOf;
using testsupport::stdoutOf;

// F 0.5 and delta 1 fixed (negative shapes fix the parameters), so the
// posteriors of these tests draw nothing.
const std::vector<double> kFixedPrior = {-0.5, -1.0, 0.01, 0.01};

// Parses the population text with the fixed prior and hands it over in a unique_ptr, the ownership
// form TreeBuilderFromState takes; c is passed on unchanged.
std::unique_ptr<State> stateOf(const Data& data, const std::string& pops, double c = 1.0)
{
    return std::make_unique<State>(stateFromText(data, pops, kFixedPrior, c));
}

// Collects the leaf ids under a node into a set, so tests compare which rows a subtree holds
// whatever order leafIds lists them in.
std::set<int> leafSet(const PopTreeNode* node)
{
    const std::vector<int> ids = node->leafIds();
    return std::set<int>(ids.begin(), ids.end());
}

// Newick text with every ":<length>" removed.
std::string withoutLengths(const std::string& text)
{
    // Branch labels standing before a colon are kept. For example, "(a:1.5,b:2)0.75:0;" becomes
    // "(a,b)0.75;".
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ':') {
            // Skips the length up to the next ',', ')' or ';' without copying it; the continue
            // then steps onto that delimiter, which is copied on the next pass.
            while (i + 1 < text.size() && text[i + 1] != ',' && text[i + 1] != ')' && text[i + 1] != ';')
                ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

using TreeBuilderTest = testsupport::ZeroSeededTest;

// ---- Structure -----------------------------------------------------------------

TEST_F(TreeBuilderTest, OnePopulationPerIndividualFillsEverySlotAndEndsInTheRoot)
{
    // Five rows, each its own population below, so the builder starts with five leaves and no
    // combs.
    const Data data = blockData({0, 0, 1, 1, 2}, 30, 5);
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, singletonPops(data)),
                                                            nullptr, -1, false, kDefaultTreeTestMax, 0);
    // With N = 5 single-row populations there are five leaf slots and four join slots.
    ASSERT_EQ(builder.getNodes().size(), 9u); // 2N - 1
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(builder.getPopNodeId(p), p); // every population is its own leaf
    // The root is the last slot even before any merge has filled it.
    EXPECT_EQ(builder.getRoot(), builder.getNodes().back());

    // mergeRun prints progress to stdout; capturing it keeps the test output quiet.
    stdoutOf([&] { builder.mergeRun(nullptr, false, 0); });
    EXPECT_EQ(builder.getState()->numPops(), 1);
    // Next slot 9 means the four merges filled slots 5 to 8, one each.
    EXPECT_EQ(builder.getNextNode(), 9);
    const PopTreeNode* root = builder.getRoot();
    EXPECT_EQ(root, builder.getNodes().back());
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(leafSet(root), (std::set<int>{0, 1, 2, 3, 4}));
    // Every slot keeps its index as its id, and every node but the root must end up attached to a
    // parent.
    for (std::size_t slot = 0; slot < 9; ++slot) {
        const PopTreeNode* node = builder.getNodes()[slot];
        EXPECT_EQ(node->id, static_cast<int>(slot));
        if (node != root) {
            EXPECT_NE(node->parent, nullptr) << "slot " << slot;
        }
        if (node->left != nullptr) {
            // Non-greedy merges in height mode 0 sit one above the higher child.
            EXPECT_NEAR(node->height, 1.0 + std::max(node->left->height, node->right->height), 1e-12);
            // Merge nodes are flagged, and so are their children, because with single-row
            // populations every child is a leaf or an earlier merge.
            EXPECT_TRUE(node->isMergeNode);
            EXPECT_TRUE(node->left->isMergeNode);
            EXPECT_TRUE(node->right->isMergeNode);
        }
    }
}

TEST_F(TreeBuilderTest, PopulationMembersBecomeACombJustAboveTheLeaves)
{
    // Ten rows and eight populations give 2N - 1 = 19 slots, so the ten leaves take slots 0 to 9
    // and the first free slot is 10.
    const Data data = blockData({0, 1, 2, 3, 4, 5, 6, 4, 7, 4}, 30, 5);
    // e, h, j are rows 4, 7, 9.
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(
        &data, stateOf(data, "(a)(b)(c)(d)(e,h,j)(f)(g)(i)"), nullptr, -1, false, kDefaultTreeTestMax, 0);
    const std::vector<PopTreeNode*>& nodes = builder.getNodes();
    ASSERT_EQ(nodes.size(), 19u);
    // The three-member population needs two comb joins, in slots 10 and 11, at heights 0.00001 and
    // 0.00002 and not flagged as merges.
    const PopTreeNode* first = nodes[10];
    const PopTreeNode* second = nodes[11];
    EXPECT_EQ(first->left, nodes[4]);
    EXPECT_EQ(first->right, nodes[7]);
    EXPECT_NEAR(first->height, 0.00001, 1e-15);
    EXPECT_EQ(second->left, first);
    EXPECT_EQ(second->right, nodes[9]);
    EXPECT_NEAR(second->height, 0.00002, 1e-15);
    EXPECT_FALSE(first->isMergeNode);
    // A population is represented by the top of its comb, 11; a single-row population is
    // represented by its leaf.
    EXPECT_EQ(builder.getPopNodeId(4), 11);
    EXPECT_EQ(builder.getPopNodeId(0), 0);
    EXPECT_EQ(builder.getNextNode(), 12);
    // Only populations 0 to 7 exist, so 8 and -1 are rejected.
    EXPECT_THROW(builder.getPopNodeId(8), TextError);
    EXPECT_THROW(builder.getPopNodeId(-1), TextError);
}

TEST_F(TreeBuilderTest, StateMustDescribeTheRowsOfTheData)
{
    const Data data = blockData({0, 0, 1}, 30, 5);
    const Data other = blockData({0, 0, 1, 1}, 30, 5);
    // A state built for four rows cannot drive a builder over three-row data.
    EXPECT_THROW(TreeBuilder::TreeBuilderFromState(&data, stateOf(other, singletonPops(other)), nullptr, -1,
                                                   false, 10, 0),
                 TextError);
    // A null state is refused as well.
    EXPECT_THROW(TreeBuilder::TreeBuilderFromState(&data, nullptr, nullptr, -1, false, 10, 0), TextError);
}

// ---- linknodes ---------------------------------------------------------------------

TEST_F(TreeBuilderTest, LinknodesRefusesSelfMergesBadNodesAndAFullList)
{
    const Data data = blockData({0, 1, 2}, 30, 5);
    // Slots 0 to 2 are the leaves, and slot 3 is the comb joining a and b, so slot 4 is the first
    // free one.
    TreeBuilder builder =
        TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b)(c)"), nullptr, -1, false, 10, 0);
    // a and b already share the node in slot 3.
    std::string err =
        stderrOf([&] { EXPECT_THROW(builder.linknodes(0, 1, 1.0, false, false, false), TextError); });
    EXPECT_NE(err.find("Error: tried to merge a population with itself!"), std::string::npos);
    // The refused call uses no slot.
    EXPECT_EQ(builder.getNextNode(), 4);

    // Index 5 names nothing in this three-row, two-population builder, so "BAD NODE" is printed
    // before the throw.
    err = stderrOf([&] { EXPECT_THROW(builder.linknodes(0, 5, 1.0, true, true, false), TextError); });
    EXPECT_NE(err.find("BAD NODE"), std::string::npos);

    // With both flags set, the call joins the two populations in slot 4, leaving one population
    // represented by that node.
    builder.linknodes(0, 1, 1.0, true, true, false); // the two populations
    EXPECT_EQ(builder.getNextNode(), 5);
    ASSERT_EQ(builder.getPopNodeIds().size(), 1u);
    EXPECT_EQ(builder.getPopNodeId(0), 4);
}

TEST_F(TreeBuilderTest, LinknodesThrowsWhenNoSlotIsLeft)
{
    // With A fixed there are 2N - 2 = 4 slots: the three leaves and one join.
    Data data = blockData({0, 1, 1}, 30, 5);
    // Row 0 becomes the fixed group *A.
    data.mergeSuperIndividual("*A", {0});
    TreeBuilder builder =
        TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(A)(b)(c)"), nullptr, -1, false, 10, 0);
    ASSERT_EQ(builder.getNodes().size(), 4u);
    // This join takes slot 3, the last one.
    builder.linknodes(1, 2, 1.0, false, true, false);
    {
        // Silences the console while the failing call runs; errorOf returns the text of the error
        // it raised.
        ConsoleCapture console;
        EXPECT_EQ(errorOf([&] { builder.linknodes(0, 1, 1.0, false, true, false); }),
                  "ERROR! Out of nodes to allocate!");
    }
    // The failed call leaves the slot count and row 0's leaf untouched.
    EXPECT_EQ(builder.getNextNode(), 4);
    EXPECT_EQ(builder.getNodes()[0]->parent, nullptr);
    EXPECT_FALSE(builder.getNodes()[0]->isMergeNode);
}

// ---- Merge steps -------------------------------------------------------------------

TEST_F(TreeBuilderTest, GreedyStepKeepsTheStateWhenEveryMergeLowersThePosterior)
{
    const std::vector<int> group = {0, 0, 0, 1, 1, 1, 2, 2, 2};
    // Nine rows in three groups of three, started at the true grouping, so no merge can help.
    const Data data = blockData(group, 60, 1);
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b,c)(d,e,f)(g,h,i)"),
                                                            nullptr, -1, false, kDefaultTreeTestMax, 0);
    const double before = builder.getState()->posterior();
    // With greedy set, the step returns false rather than take a merge that lowers the posterior.
    EXPECT_FALSE(builder.mergeStep(kDefaultTreeTestMax, true, 0));
    EXPECT_EQ(builder.getState()->numPops(), 3);
    EXPECT_DOUBLE_EQ(builder.getState()->posterior(), before);
    // Each three-member population needs two comb joins, so 9 leaves plus 6 joins give 15.
    EXPECT_EQ(builder.getNextNode(), 9 + 6); // only the three combs
}

TEST_F(TreeBuilderTest, NonGreedyStepMergesTheBestPairEvenWhenItLowersThePosterior)
{
    const std::vector<int> group = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3};
    const Data data = blockData(group, 60, 1);
    const std::string pops = "(a,b,c)(d,e,f)(g,h,i)(j,k)";
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, pops), nullptr, -1, false,
                                                            kDefaultTreeTestMax, 0);
    // A copy, so the trial merges below never touch the builder's state.
    const State start = *builder.getState();

    // The best pair by an independent search over all pairs.
    double best = -1e300;
    std::string bestPartition;
    for (int a = 0; a < 4; ++a) {
        for (int b = a + 1; b < 4; ++b) {
            // Each of the six pairs is merged on a fresh copy and scored; the partition text of
            // the best is kept for comparison.
            State trial = start;
            trial.merge(a, b);
            const double p = trial.posterior();
            if (p > best) {
                best = p;
                std::ostringstream text;
                trial.printPop(text);
                bestPartition = text.str();
            }
        }
    }
    // Guarantees that the best merge lowers the posterior, so the test really exercises a step
    // that greedy mode would refuse.
    ASSERT_LT(best, start.posterior());

    EXPECT_TRUE(builder.mergeStep(kDefaultTreeTestMax, false, 0));
    std::ostringstream text;
    builder.getState()->printPop(text);
    EXPECT_EQ(text.str(), bestPartition);
    // Compared with a relative tolerance, since the builder's posterior may differ from the
    // trial's in the last digits.
    EXPECT_NEAR(builder.getState()->posterior(), best, 1e-9 * std::fabs(best));
}

TEST_F(TreeBuilderTest, MaxMergesZeroTestsAllPairs)
{
    const Data data = blockData({0, 0, 1, 1, 2, 2}, 30, 5);
    // A candidate limit of 0 is the last argument here.
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, singletonPops(data)),
                                                            nullptr, -1, false, 0, 0);
    const std::string out = stdoutOf([&] { builder.mergeRun(nullptr, false, 0); });
    // No "NOT TESTING ALL" warning appears, meaning the limit imposed no cap.
    EXPECT_EQ(out.find("NOT TESTING ALL"), std::string::npos);
    EXPECT_EQ(builder.getState()->numPops(), 1);
    // Six leaves plus five merges fill all 11 slots.
    EXPECT_EQ(builder.getNextNode(), 11);
    EXPECT_EQ(leafSet(builder.getRoot()).size(), 6u);
}

TEST_F(TreeBuilderTest, FewCandidatesPrintTheWarningOncePerBuilder)
{
    const Data data = blockData({0, 0, 1, 1, 2}, 30, 5);
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, singletonPops(data)),
                                                            nullptr, -1, false, 3, 0);
    const std::string out = stdoutOf([&] { builder.mergeRun(nullptr, false, 0); });
    // 5 populations: 10 pairs, more than 3; then 4 populations: 6 pairs.
    EXPECT_EQ(countOf(out, "WARNING!  NOT TESTING ALL 10 COMBINATIONS! (max 3)\n"), 1);
    EXPECT_EQ(countOf(out, "NOT TESTING ALL"), 1);
    // The builder remembers that it has warned, which keeps the second step from repeating the
    // message.
    EXPECT_TRUE(builder.hasWarned());
    EXPECT_EQ(builder.getState()->numPops(), 1);
    EXPECT_EQ(builder.getRoot(), builder.getNodes().back());
}

// ---- Fixed groups ------------------------------------------------------------------

// Rows A and B are fixed groups of one member each.
Data dataWithContinents(int plainRows)
{
    // Rows pair up into groups i / 2, so plainRows 6 gives eight rows in groups 0,0,1,1,2,2,3,3
    // before rows 0 and 1 become *A and *B.
    std::vector<int> group;
    for (int i = 0; i < plainRows + 2; ++i)
        group.push_back(i / 2);
    Data data = blockData(group, 30, 5);
    data.mergeSuperIndividual("*A", {0});
    data.mergeSuperIndividual("*B", {1});
    return data;
}

// One parameter of ContinentsTest: a name for the test listing and the candidate limit passed to
// the builder.
struct CandidateCase {
    const char* name;
    int maxMerges;
};

// Names the case in test listings instead of the bytes of the object, whose
// pointer differs from build to build.
void PrintTo(const CandidateCase& c, std::ostream* os)
{
    *os << c.name;
}

// Runs each test once for every CandidateCase in the instantiation below.
class ContinentsTest : public TreeBuilderTest, public testing::WithParamInterface<CandidateCase> {};

TEST_P(ContinentsTest, ContinentsStayOutOfTheTree)
{
    const Data data = dataWithContinents(6);
    // Eight rows, two of them fixed groups.
    ASSERT_EQ(data.numStarGroups, 2);
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, singletonPops(data)),
                                                            nullptr, -1, false, GetParam().maxMerges, 0);
    // Each fixed group removes one slot from 2N - 1, so 16 - 1 - 2 = 13. The earlier test with one
    // fixed row of three agrees: 5 - 1 = 4.
    ASSERT_EQ(builder.getNodes().size(), 2u * 8 - 2 - 1);
    std::string err;
    // Runs with hyper mode 1; stdout and stderr are both captured, and the stderr text is kept.
    stdoutOf([&] { err = stderrOf([&] { builder.mergeRun(nullptr, false, 1); }); });
    EXPECT_EQ(builder.getState()->numPops(), 3); // the two continents and one population
    // Eight leaves plus five merges over the six plain rows fill all 13 slots.
    EXPECT_EQ(builder.getNextNode(), 13);
    EXPECT_EQ(builder.getRoot(), builder.getNodes().back());
    EXPECT_EQ(leafSet(builder.getRoot()), (std::set<int>{2, 3, 4, 5, 6, 7}));
    // The fixed rows' leaves stay unattached.
    EXPECT_EQ(builder.getNodes()[0]->parent, nullptr);
    EXPECT_EQ(builder.getNodes()[1]->parent, nullptr);
    // Single-member continents never raise the "VV" warning.
    EXPECT_EQ(err.find("VV"), std::string::npos);
}

// Three cases: the default limit, a limit of 3 and a limit of 1; the name generator turns each
// case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Candidates, ContinentsTest,
                         testing::Values(CandidateCase{"AllPairs", kDefaultTreeTestMax},
                                         CandidateCase{"RandomPairs", 3}, CandidateCase{"OnePair", 1}),
                         [](const testing::TestParamInfo<CandidateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TreeBuilderTest, RandomCandidatesAreDrawnAmongPopulationsWithoutAFixedMember)
{
    // Five fixed rows and three plain ones: 8 populations, L = 3, and with
    // maxMerges 2 the pairs are drawn. Drawn among all populations, most
    // pairs would hold a continent and the step would often merge nothing.
    std::vector<int> group = {0, 1, 2, 3, 4, 5, 5, 6};
    Data data = blockData(group, 30, 5);
    for (int r = 0; r < 5; ++r)
        data.mergeSuperIndividual("*C" + std::to_string(r), {r});
    // Drawing is random, so the check is repeated on 20 fresh builders; every single step must
    // merge, taking eight populations to seven.
    for (int trial = 0; trial < 20; ++trial) {
        TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, singletonPops(data)),
                                                                nullptr, -1, false, 1, 0);
        bool merged = false;
        stdoutOf([&] { merged = builder.mergeStep(1, false, 0); });
        EXPECT_TRUE(merged) << "trial " << trial;
        EXPECT_EQ(builder.getState()->numPops(), 7);
    }
}

TEST_F(TreeBuilderTest, APopulationHoldingAFixedMemberMakesTheRunFail)
{
    Data data = dataWithContinents(4); // A, B fixed; c, d, e, f
    // The builder is created through new inside the capture lambda, because it must outlive the
    // lambda; the unique_ptr then owns it.
    TreeBuilder* built = nullptr;
    std::string err = stderrOf([&] {
        built = new TreeBuilder(TreeBuilder::TreeBuilderFromState(
            &data, stateOf(data, "(A,c,d)(B)(e)(f)"), nullptr, -1, false, kDefaultTreeTestMax, 0));
    });
    std::unique_ptr<TreeBuilder> builder(built);
    // Population 0 holds the fixed row A, which is reported while the builder is being built.
    EXPECT_NE(err.find("WARNING!!! AA plist=2 But ignoring population!"), std::string::npos);
    // c and d form the group of population 0 without A.
    const PopTreeNode* group = builder->getNodes()[static_cast<std::size_t>(builder->getPopNodeId(0))];
    EXPECT_EQ(leafSet(group), (std::set<int>{2, 3}));

    // The run itself then fails, with its own warning on stderr.
    err = stderrOf([&] { stdoutOf([&] { EXPECT_THROW(builder->mergeRun(nullptr, false, 0), TextError); }); });
    EXPECT_NE(err.find("WARNING!!! VV plist=3 But ignoring population!"), std::string::npos);
}

// ---- Heights -----------------------------------------------------------------------

struct HeightStep {
    double before;
    double after;
    double height;
};

// Runs non-greedy steps and records a HeightStep for each merge, with stdout captured.
std::vector<HeightStep> runRecordingHeights(TreeBuilder& builder)
{
    std::vector<HeightStep> steps;
    stdoutOf([&] {
        for (;;) {
            const double before = builder.getState()->posterior();
            // Read before the step, since the step fills this slot with its new node.
            const int slot = builder.getNextNode();
            // Stops when a step merges nothing or when one population is left.
            if (!builder.mergeStep(builder.getMaxMerges(), false, 0))
                break;
            steps.push_back({before, builder.getState()->posterior(),
                             builder.getNodes()[static_cast<std::size_t>(slot)]->height});
            if (builder.getState()->numPops() == 1)
                break;
        }
    });
    return steps;
}

TEST_F(TreeBuilderTest, HeightModeOneCountsTheMerges)
{
    const Data data = blockData({0, 0, 1, 1, 2, 3}, 40, 5);
    // Four populations take three steps to merge, in height mode 1.
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b)(c,d)(e)(f)"), nullptr,
                                                            -1, false, kDefaultTreeTestMax, 1);
    const std::vector<HeightStep> steps = runRecordingHeights(builder);
    ASSERT_EQ(steps.size(), 3u);
    // The k-th merge sits at height k: 1, 2 and 3.
    for (std::size_t k = 0; k < steps.size(); ++k)
        EXPECT_DOUBLE_EQ(steps[k].height, static_cast<double>(k + 1));
}

TEST_F(TreeBuilderTest, HeightModeTwoAddsTheDropInPosteriorOrOne)
{
    const Data data = blockData({0, 0, 0, 1, 1, 1, 2, 2, 3}, 60, 2);
    // Five populations take four steps to merge, in height mode 2.
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b,c)(d,e,f)(g)(h)(i)"),
                                                            nullptr, -1, false, kDefaultTreeTestMax, 2);
    const std::vector<HeightStep> steps = runRecordingHeights(builder);
    ASSERT_EQ(steps.size(), 4u);
    double expected = 0.0;
    bool sawLargeDrop = false;
    for (const HeightStep& step : steps) {
        const double drop = step.before - step.after;
        sawLargeDrop = sawLargeDrop || drop > 1.0;
        // Heights add up: each step adds its drop in posterior when that drop exceeds 1, and 1
        // otherwise. For example, drops of 0.4 and then 3.2 give heights 1 and 4.2.
        expected += drop > 1.0 ? drop : 1.0;
        EXPECT_NEAR(step.height, expected, 1e-9 * expected);
    }
    EXPECT_TRUE(sawLargeDrop); // the test covers both branches
}

// ---- Simulated data --------------------------------------------------------------

TEST_F(TreeBuilderTest, TopSplitSeparatesTheContinentsOfSimulatedData)
{
    SimParams params;
    // Sixty individuals in six populations on two continents, from a fixed seed so the run
    // repeats.
    params.individuals = 60;
    params.populations = 6;
    params.continents = 2;
    params.seed = 11;
    const SimResult sim = simulateCopyMatrix(params);
    const Data data(sim.matrix, sim.names);

    // The planted populations as the start state.
    std::string pops;
    // Builds one bracketed member list per planted population, naming the individuals the
    // simulation assigned to it.
    for (int p = 0; p < params.populations; ++p) {
        pops += "(";
        bool first = true;
        for (std::size_t i = 0; i < sim.population.size(); ++i) {
            if (sim.population[i] != p)
                continue;
            pops += (first ? "" : ",") + sim.names[i];
            first = false;
        }
        pops += ")";
    }
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, pops, 1.0), nullptr, -1,
                                                            false, kDefaultTreeTestMax, 0);
    stdoutOf([&] { builder.mergeRun(nullptr, false, 1); });

    const PopTreeNode* root = builder.getRoot();
    ASSERT_NE(root->left, nullptr);
    std::set<int> continent0;
    std::set<int> continent1;
    // Sorts the rows by the continent the simulation assigned them to.
    for (std::size_t i = 0; i < sim.continent.size(); ++i)
        (sim.continent[i] == 0 ? continent0 : continent1).insert(static_cast<int>(i));
    const std::set<int> left = leafSet(root->left);
    const std::set<int> right = leafSet(root->right);
    // The two subtrees under the root must each be exactly one continent, in either order.
    EXPECT_TRUE((left == continent0 && right == continent1) || (left == continent1 && right == continent0));
}

// ---- Hyperparameter passes ---------------------------------------------------------

TEST_F(TreeBuilderTest, HyperModeTwoWritesARecordAroundEveryStep)
{
    const Data data = blockData({0, 0, 1, 1, 2}, 30, 5);
    // The default hyperprior rather than the fixed prior, so the hyperparameter pass has something
    // to draw.
    const std::vector<double> prior = runmodel::defaultHyperprior();
    auto state = std::make_unique<State>(stateFromText(data, "(a,b)(c,d)(e)", prior));
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, std::move(state), nullptr, -1, false,
                                                            kDefaultTreeTestMax, 0);
    // Hyper mode 2 on three populations: two steps.
    const std::string out = stdoutOf([&] { builder.mergeRun(nullptr, false, 2); });
    // One record before the run and one after each of the two steps.
    EXPECT_EQ(countOf(out, "<Iteration>"), 3);
    EXPECT_EQ(builder.getState()->numPops(), 1);
    // The merge weights are left empty after the run.
    EXPECT_TRUE(builder.getState()->mergeWeightsA.empty());
}

TEST_F(TreeBuilderTest, HyperModeOneRunEqualsStepsWithCappingBetweenThem)
{
    // The run caps the counts once per step; capping again after each step,
    // as a literal reading does, must not change the tree.
    const Data data = blockData({0, 0, 0, 1, 1, 2, 2, 2, 3}, 30, 4);
    const std::string pops = "(a,b)(c)(d,e)(f,g)(h)(i)";
    // Two builders from the same start state: one runs mergeRun, the other takes single steps and
    // caps the counts again after each one.
    TreeBuilder run = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, pops), nullptr, -1, false,
                                                        kDefaultTreeTestMax, 0);
    TreeBuilder steps = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, pops), nullptr, -1, false,
                                                          kDefaultTreeTestMax, 0);
    stdoutOf([&] {
        run.mergeRun(nullptr, false, 1);
        // Stops when a step merges nothing or one population is left; initMergeWeights(true) is
        // the extra capping between steps.
        while (steps.mergeStep(kDefaultTreeTestMax, false, 1) && steps.getState()->numPops() > 1)
            steps.getState()->initMergeWeights(true);
    });
    EXPECT_EQ(run.newick(), steps.newick());
    // The posteriors must match exactly, not merely within a tolerance.
    EXPECT_EQ(run.getState()->posterior(), steps.getState()->posterior());
}

TEST_F(TreeBuilderTest, MergeRunLeavesTheCallersDataUntouched)
{
    const Data data = blockData({0, 0, 1, 1, 2}, 30, 5);
    // A snapshot of the copy matrix, compared after the run.
    const std::vector<std::vector<double>> before = data.copyMatrix;
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b)(c,d)(e)"), nullptr,
                                                            -1, false, kDefaultTreeTestMax, 0);
    stdoutOf([&] { builder.mergeRun(nullptr, false, 1); });
    EXPECT_EQ(data.copyMatrix, before);
}

// ---- Progress ------------------------------------------------------------------------

TEST(TreeBuilderProgress, DrawsAboutFiftyUpdatesAndTheFinalLine)
{
    std::ostringstream out;
    // With 120 steps the bar is drawn every second step.
    for (int i = 0; i < 120; ++i)
        TreeBuilder::printProgress(out, i, 120);
    const std::string text = out.str();
    // step 2: updates at 0, 2, ..., 118, then "# 100%".
    EXPECT_EQ(countOf(text, "#"), 61);
    // Each update starts with five backspaces, which erase the previous "#nnn%" before the
    // percentage is redrawn right-aligned in four characters.
    EXPECT_EQ(text.substr(0, 11), "\b\b\b\b\b#   0%");
    EXPECT_NE(text.find("\b\b\b\b\b#  98%"), std::string::npos);
    const std::string last = "\b\b\b\b\b# 100%\n";
    ASSERT_GE(text.size(), last.size());
    // Only the final line ends in a newline.
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    // The stream's format is restored.
    out << 0.5;
    // A double written afterwards still prints as "0.5".
    EXPECT_EQ(out.str().substr(out.str().size() - 3), "0.5");
}

TEST(TreeBuilderProgress, SmallRunsDrawEveryStepAndEmptyTotalsNothing)
{
    std::ostringstream out;
    for (int i = 0; i < 4; ++i)
        TreeBuilder::printProgress(out, i, 4);
    // At four steps every step is drawn, at 0, 25, 50 and 75 percent, followed by the 100 percent
    // line.
    EXPECT_EQ(out.str(), "\b\b\b\b\b#   0%\b\b\b\b\b#  25%\b\b\b\b\b#  50%\b\b\b\b\b#  75%"
                         "\b\b\b\b\b# 100%\n");
    // A total of zero or below prints nothing at all.
    for (int n : {0, -1}) {
        std::ostringstream none;
        TreeBuilder::printProgress(none, 0, n);
        EXPECT_EQ(none.str(), "") << n;
    }
}

// ---- Tree file -------------------------------------------------------------------------

TEST_F(TreeBuilderTest, HeaderLinesFollowTheirConditions)
{
    const Data data = blockData({0, 0, 1}, 30, 5);
    const TreeBuilder builder =
        TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b)(c)"), nullptr, -1, false, 10, 0);
    std::ostringstream full;
    // Default inflation and hill-climb steps appear as 1 and 10000; the data file name is empty
    // for this block data.
    builder.writeHeader(full, "run.mcmc.xml", "MergeTree", runmodel::kDefaultCFactor,
                        runmodel::kDefaultHillClimbSteps);
    EXPECT_EQ(full.str(), "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
                          "<runtype>MergeTree</runtype>\n<inflation>1</inflation>\n<burnin>10000</burnin>\n"
                          "<datafilename></datafilename>\n<mcmcfilename>run.mcmc.xml</mcmcfilename>\n"
                          "<copymodel>1</copymodel>\n</header>\n");
    // The stream is left at a precision of 12.
    EXPECT_EQ(full.precision(), 12);

    std::ostringstream bare;
    // A negative inflation and a negative step count omit their lines.
    builder.writeHeader(bare, "m", "MergeTree", -1.0, -1);
    EXPECT_EQ(bare.str().find("<inflation>"), std::string::npos);
    EXPECT_EQ(bare.str().find("<burnin>"), std::string::npos);

    std::ostringstream fraction;
    builder.writeHeader(fraction, "m", "MergeTree", 1.0 / 3.0, 0);
    // 1/3 is written with 12 significant digits.
    EXPECT_NE(fraction.str().find("<inflation>0.333333333333</inflation>"), std::string::npos);

    std::ostringstream footer;
    builder.writeFooter(footer);
    EXPECT_EQ(footer.str(), "</outputFile>\n");
}

// The data file is named as UTF-8 text whatever the bytes of its name, as
// the MCMC file names it (fileNameText).
TEST_F(TreeBuilderTest, TheHeaderNamesTheDataFileInUtf8WhateverItsBytes)
{
    Data data = blockData({0, 0, 1}, 30, 5);
    // A file name whose bytes are not plain ASCII.
    data.fileName = "gen\xe9/M\xfcller.csv";
    const TreeBuilder builder =
        TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b)(c)"), nullptr, -1, false, 10, 0);
    std::ostringstream out;
    builder.writeHeader(out, "run.mcmc.xml", "MergeTree", 1.0, 10);
    // The whole header must pass isUtf8Text, and the name must appear in exactly the encoded form
    // below.
    EXPECT_TRUE(isUtf8Text(out.str()));
    EXPECT_NE(
        out.str().find("\n<datafilename>gen\xf4\x80\x83\xa9/M\xf4\x80\x83\xbcller.csv</datafilename>\n"),
        std::string::npos)
        << out.str();
}

TEST_F(TreeBuilderTest, TreeLineEndsWithTheRootAtLengthZero)
{
    // Two single-row populations; in height mode 0 their merge sits at height 1, so each leaf's
    // branch length is 1.
    const Data data = blockData({0, 1}, 30, 5);
    TreeBuilder builder =
        TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a)(b)"), nullptr, -1, false, 10, 0);
    stdoutOf([&] { builder.mergeRun(nullptr, false, 0); });
    std::ostringstream tagged;
    builder.writeTree(tagged, true);
    // Lengths are written in exponent form with six digits, and the root is written at length 0.
    // With the flag set, the line is wrapped in a Tree tag.
    EXPECT_EQ(tagged.str(), "<Tree>(a:1.000000e+00,b:1.000000e+00):0.000000e+00;</Tree>\n");
    std::ostringstream plain;
    builder.writeTree(plain, false);
    EXPECT_EQ(plain.str(), "(a:1.000000e+00,b:1.000000e+00):0.000000e+00;\n");
}

TEST_F(TreeBuilderTest, MergeRunWritesThePosteriorAndTheTreeToItsStream)
{
    const Data data = blockData({0, 0, 1}, 30, 5);
    TreeBuilder builder =
        TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b)(c)"), nullptr, -1, false, 10, 0);
    std::ostringstream out;
    // Given a stream, mergeRun writes a Posterior record first and the tree line last.
    stdoutOf([&] { builder.mergeRun(&out, false, 0); });
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("<Posterior>", 0), 0u);
    // The tree line begins with "((", since the comb of a and b nests inside the root.
    EXPECT_NE(text.find("\n<Tree>(("), std::string::npos);
    const std::string end = ";</Tree>\n";
    ASSERT_GE(text.size(), end.size());
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
}

TEST_F(TreeBuilderTest, AWrittenTreeFileReadsBackToTheSameTree)
{
    const std::vector<int> group = {0, 0, 1, 1, 1, 2, 3};
    const Data data = blockData(group, 40, 3);
    TreeBuilder builder = TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b)(c,d,e)(f)(g)"),
                                                            nullptr, -1, false, kDefaultTreeTestMax, 0);
    // Sets a support of 0.25 on the node in the slot just below the last one filled.
    stdoutOf([&] { builder.mergeRun(nullptr, false, 1); });
    builder.getNodes()[static_cast<std::size_t>(builder.getNextNode() - 2)]->support = 0.25;

    const std::string path = "roundtrip.tree.xml";
    {
        std::ofstream file(path);
        builder.writeHeader(file, "run.mcmc.xml", "MergeTree", 1.0, 10);
        file << "<Iteration>\n";
        State shown = stateFromText(data, "(a,b)(c,d,e)(f)(g)", kFixedPrior);
        shown.printPop(file);
        file << "</Iteration>\n";
        builder.writeTree(file, true);
        builder.writeFooter(file);
    }
    // Reading back must restore the partition from the Iteration record.
    TreeBuilder read = loadTreeFile(path, &data, 1.0, 1.0, 4.0, kFixedPrior, -1, 1, false);
    std::ostringstream pops;
    read.getState()->printPop(pops);
    EXPECT_EQ(pops.str(), "<Pop>(a,b)(c,d,e)(f)(g)</Pop>\n");
    // Same shape, leaf order and labels; lengths may differ in their last digits.
    EXPECT_EQ(withoutLengths(read.newick()), withoutLengths(builder.newick()));
    // The read-back tree labels a node 0.750.
    EXPECT_NE(read.newick().find(")0.750:"), std::string::npos);
    ASSERT_EQ(read.getNodes().size(), builder.getNodes().size());
    for (std::size_t slot = 0; slot < read.getNodes().size(); ++slot)
        EXPECT_EQ(read.getNodes()[slot]->id, static_cast<int>(slot));
    EXPECT_EQ(read.getRoot()->leafIds(), builder.getRoot()->leafIds());
    // The tree read back from the file has a candidate limit of 0.
    EXPECT_EQ(read.getMaxMerges(), 0);
}

TEST_F(TreeBuilderTest, NewickTextFillsMissingLeavesWithDefaultNodes)
{
    const Data data = blockData({0, 1, 2, 3}, 30, 5);
    // The Newick text leaves out c, and the state has four single-row populations.
    const TreeBuilder builder =
        TreeBuilder::TreeBuilderFromNewick(&data, stateOf(data, "(a)(b)(c)(d)"), "((a:1,b:1):1,d:2);", false);
    // Four leaves and two joins: the (a,b) node and the root.
    ASSERT_EQ(builder.getNodes().size(), 6u);
    // c's slot is a default node with its own id and no parent.
    EXPECT_EQ(builder.getNodes()[2]->parent, nullptr); // c is not in the tree
    EXPECT_EQ(builder.getNodes()[2]->id, 2);
    EXPECT_EQ(builder.getRoot()->id, 5);
    EXPECT_EQ(builder.getRoot()->leafIds(), (std::vector<int>{0, 1, 3}));
    // A leaf named x matches no row, so the text is rejected.
    EXPECT_THROW(
        TreeBuilder::TreeBuilderFromNewick(&data, stateOf(data, "(a)(b)(c)(d)"), "((a:1,x:1):1,d:2);", false),
        TextError);
}

TEST_F(TreeBuilderTest, SetDataRepointsBuilderAndState)
{
    const Data data = blockData({0, 0, 1}, 30, 5);
    // An equal copy, so the builder can be moved from one Data object to another with the same
    // rows.
    const Data copy(data);
    const Data wrong = blockData({0, 0, 1, 1}, 30, 5);
    TreeBuilder builder =
        TreeBuilder::TreeBuilderFromState(&copy, stateOf(copy, "(a,b)(c)"), nullptr, -1, false, 10, 0);
    // setData repoints both the builder and its state.
    builder.setData(&data);
    EXPECT_EQ(builder.getData(), &data);
    EXPECT_EQ(builder.getState()->getData(), &data);
    // Data with another row count is refused, and the builder keeps the pointer it had.
    EXPECT_THROW(builder.setData(&wrong), TextError);
    EXPECT_EQ(builder.getData(), &data);
}

// ---- Orders -------------------------------------------------------------------------

TEST_F(TreeBuilderTest, OrdersFollowTheMemberLists)
{
    const Data data = blockData({0, 0, 1, 1, 2}, 30, 5);
    TreeBuilder builder =
        TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(d,c)(a,b)(e)"), nullptr, -1, false, 10, 0);
    // Rows d and c share a population whose list names d first, so d comes before c and not the
    // other way round.
    EXPECT_TRUE(builder.inOrder(3, 2));
    EXPECT_FALSE(builder.inOrder(2, 3));
    // Rows a and c are in different populations, and this call throws, with its stderr swallowed.
    stderrOf([&] { EXPECT_THROW(builder.inOrder(0, 2), TextError); });
    EXPECT_TRUE(builder.statesInOrder(2, 0));
    EXPECT_FALSE(builder.statesInOrder(4, 1));

    // Populations of another state sorted by the builder's order: c's
    // population, then a's, then e's.
    State other = *stateOf(data, "(e)(a,b)(c,d)");
    builder.reorderPopsByTree(&other);
    std::ostringstream text;
    other.printPop(text);
    EXPECT_EQ(text.str(), "<Pop>(c,d)(a,b)(e)</Pop>\n");
}

TEST_F(TreeBuilderTest, SetcertaintyChecksTheMatrixSize)
{
    const Data data = blockData({0, 0, 1}, 30, 5);
    TreeBuilder builder =
        TreeBuilder::TreeBuilderFromState(&data, stateOf(data, "(a,b)(c)"), nullptr, -1, false, 10, 0);
    stdoutOf([&] { builder.mergeRun(nullptr, false, 0); });
    const std::string err = stderrOf([&] {
        // A 2x2 matrix for three rows is rejected after a message on stderr.
        EXPECT_THROW(builder.setcertainty(std::vector<std::vector<double>>(2, std::vector<double>(2))),
                     TextError);
    });
    EXPECT_NE(err.find("setcertainty: wrong matrix size"), std::string::npos);
    // A symmetric 3x3 matrix that matches the three rows.
    const std::vector<std::vector<double>> m = {{0, 3, 1}, {3, 0, 1}, {1, 1, 0}};
    builder.setcertainty(m);
    // Root: within / total over its three leaves is 1.
    EXPECT_NEAR(builder.getRoot()->support, 1.0, 1e-12);
}

} // namespace
