/*
 * Tests NodeSupport, which reads each partition record of an MCMC file through a TagFileReader,
 * scores every tree node against it, and stores in each node the share of records that back it.
 * The helpers build a State from population text, build a tree from Newick over five singleton
 * populations, and find a node by its ordered leaf ids. The cases check the exact-match rule on
 * its own, supports and exact sums on hand-made and merged trees, an empty file, agreement with
 * scoring each record's State one by one, and the verbose lines.
 */
#include "node_support.h"

#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "mcmc_file.h"
#include "mcmc_test_files.h"
#include "pop_tree_node.h"
#include "rng.h"
#include "small_states.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "tree_builder.h"
#include "zero_seeded_test.h"

using namespace enginetest;

namespace {

using enginetest::singletonPops;
using testsupport::ConsoleCapture;
using testsupport::stdoutOf;

// Every state in these tests takes the same fixed arguments after the text, so only the data and
// the population text vary from case to case.
State partition(const Data& data, const std::string& pops)
{
    return State::StateFromText(&data, pops, {1.0}, 1.0, 2, false, 2.0, nullptr, -1, 1);
}

TreeBuilder treeFromText(const Data& data, const std::string& newick)
{
    // The state has each of rows a to e as its own population, so the Newick text alone decides
    // the shape; the data must carry those five names.
    return TreeBuilder::TreeBuilderFromNewick(
        &data, std::make_unique<State>(partition(data, "(" + std::string("a") + ")(b)(c)(d)(e)")), newick,
        false);
}

// Returns the first node whose leaf ids equal the list in the same order, since leafIds lists
// leaves left to right; null when none does, which the callers assert against before use.
const PopTreeNode* nodeAbove(const TreeBuilder& tree, const std::vector<int>& leaves)
{
    for (const PopTreeNode* node : tree.getNodes()) {
        if (node->leafIds() == leaves)
            return node;
    }
    return nullptr;
}

using NodeSupportTest = testsupport::ZeroSeededTest;

// exactMatch gives 1.0 only when the leaf set is a union of whole populations of (a,b)(c,d,e)(f),
// in any order: {2,3,4,5} joins the last two populations, while {4,5} takes part of (c,d,e) and
// gives 0.0. The empty list counts as a match.
TEST_F(NodeSupportTest, ExactMatchTellsUnionsOfWholePopulations)
{
    const Data data = blockData({0, 0, 1, 1, 1, 2}, 20, 3);
    const State s = partition(data, "(a,b)(c,d,e)(f)");
    struct Case {
        std::vector<int> leaves;
        double expected;
    };
    const std::vector<Case> cases = {
        {{}, 1.0},
        {{0, 1}, 1.0},
        {{1, 0}, 1.0},
        {{5}, 1.0},
        {{0, 1, 5}, 1.0},
        {{2, 3, 4, 5}, 1.0},
        {{0, 1, 2, 3, 4, 5}, 1.0},
        {{0}, 0.0},
        {{2, 3}, 0.0},
        {{0, 1, 2}, 0.0},
        {{4, 5}, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.leaves));
        EXPECT_EQ(NodeSupport::exactMatch(&s, c.leaves), c.expected);
    }
}

TEST_F(NodeSupportTest, SupportsOnAHandMadeTreeAndFile)
{
    const Data data = blockData({0, 0, 1, 1, 1}, 20, 3);
    TreeBuilder tree = treeFromText(data, "((a:1,b:1):1,(c:1,(d:0.5,e:0.5):0.5):1);");
    TagFileReader reader(
        writeMcmcFile("support.mcmc.xml", {{"(a,b)(c,d,e)"}, {"(a,b)(c)(d,e)"}, {"(a)(b,c)(d)(e)"}}));
    // The constructor writes each node's support into the tree's own nodes; false keeps it from
    // printing the progress lines checked at the end of the file.
    const NodeSupport support(&data, &reader, tree.getNodes(), false);
    EXPECT_EQ(support.getRecordCount(), 3);

    const double third = 1.0 / 3.0;
    struct Expect {
        std::vector<int> leaves;
        double support;
    };
    // A share counts the records in which the node is a union of whole populations: for {2,3,4},
    // record 1 has (c,d,e), record 2 has (c) and (d,e), and record 3 puts c with b, so 2 of 3.
    const std::vector<Expect> expected = {
        {{0, 1}, 2 * third},    // (a,b): records 1 and 2
        {{3, 4}, 2 * third},    // (d,e): records 2 and 3
        {{2, 3, 4}, 2 * third}, // (c,(d,e)): records 1 and 2
        {{0}, third},           // a alone in record 3
        {{1}, 0.0},
        {{2}, third},
        {{3}, third},
        {{4}, third},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::PrintToString(e.leaves));
        const PopTreeNode* node = nodeAbove(tree, e.leaves);
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->support, e.support, 1e-15);
    }
    EXPECT_EQ(tree.getRoot()->support, -1.0); // no parent: no support
    // The root covers every row, so it matches all three records and its exact sum is 3 even
    // though its support stays unset; the sums are indexed by node id.
    EXPECT_EQ(support.getExactSums()[static_cast<std::size_t>(tree.getRoot()->id)], 3.0);
}

TEST_F(NodeSupportTest, NoRecordLeavesEverySupportUnset)
{
    const Data data = blockData({0, 0, 1, 1, 1}, 20, 3);
    TreeBuilder tree = treeFromText(data, "((a:1,b:1):1,(c:1,(d:0.5,e:0.5):0.5):1);");
    tree.getNodes()[0]->support = 0.4; // an earlier value is cleared too
    TagFileReader reader(writeMcmcFile("empty.mcmc.xml", {}));
    const NodeSupport support(&data, &reader, tree.getNodes(), false);
    EXPECT_EQ(support.getRecordCount(), 0);
    // With zero records every node reads -1, the value used for an unset support.
    for (const PopTreeNode* node : tree.getNodes())
        EXPECT_EQ(node->support, -1.0) << node->id;
}

TEST_F(NodeSupportTest, CombNodesInsideAPopulationGetNoOrZeroSupport)
{
    const Data data = blockData({0, 0, 0, 1, 1}, 40, 3);
    // The tree starts from two populations, (a,b,c) and (d,e); mergeRun's printed output is
    // swallowed by stdoutOf.
    TreeBuilder tree = TreeBuilder::TreeBuilderFromState(
        &data, std::make_unique<State>(partition(data, "(a,b,c)(d,e)")), nullptr, -1, false, 10, 0);
    stdoutOf([&] { tree.mergeRun(nullptr, false, 0); });
    TagFileReader reader(writeMcmcFile("comb.mcmc.xml", {{"(a,b,c)(d,e)"}, {"(a,b)(c,d,e)"}}));
    const NodeSupport support(&data, &reader, tree.getNodes(), false);
    // abc matches record 1 only, since record 2 splits c from a and b, giving 0.5. Record 2 does
    // hold (a,b) as a whole population, yet ab's support is 0.0, not 0.5: inside the comb the
    // support is not taken from the exact match.
    const PopTreeNode* abc = nodeAbove(tree, {0, 1, 2});
    const PopTreeNode* ab = nodeAbove(tree, {0, 1});
    const PopTreeNode* a = tree.getNodes()[0];
    ASSERT_NE(abc, nullptr);
    ASSERT_NE(ab, nullptr);
    EXPECT_NEAR(abc->support, 0.5, 1e-15); // a merge child
    EXPECT_EQ(ab->support, 0.0);           // inside the comb, its parent a merge node
    EXPECT_EQ(a->support, -1.0);           // neither it nor its parent a merge node
}

// A random binary tree over the rows built by random joins, some rows left
// out as fixed continents, and random partitions: the linear-time scoring
// agrees with the literal one node by node.
TEST_F(NodeSupportTest, FastScoringAgreesWithTheLiteralScoreOnRandomTrees)
{
    std::mt19937 gen(3);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        // Each trial has 5 to 24 rows, each in one of four groups.
        const int n = 5 + static_cast<int>(gen() % 20);
        std::vector<int> group(static_cast<std::size_t>(n));
        for (int& g : group)
            g = static_cast<int>(gen() % 4);
        Data data = blockData(group, 20, 3);
        // Between zero and two of the first rows become continents, cycling with the trial number.
        const int fixed = trial % 3;
        for (int r = 0; r < fixed; ++r)
            data.mergeSuperIndividual("*F" + std::to_string(r), {r});
        TreeBuilder tree = TreeBuilder::TreeBuilderFromState(
            &data, std::make_unique<State>(partition(data, singletonPops(data))), nullptr, -1, false, 3, 0);
        stdoutOf([&] { tree.mergeRun(nullptr, false, 0); });

        std::vector<Record> records;
        std::vector<State> states;
        // Six records, each spreading the non-continent rows over 1 to 5 populations; populations
        // left empty are dropped from the text.
        for (int r = 0; r < 6; ++r) {
            const int k = 1 + static_cast<int>(gen() % 5);
            std::vector<std::string> pops(static_cast<std::size_t>(k));
            std::string text;
            for (int i = 0; i < n; ++i) {
                std::string& p = pops[gen() % static_cast<unsigned>(k)];
                // A continent stands alone, as in every sample of the data.
                if (data.isSet(i))
                    text += "(" + data.getName(i) + ")";
                else
                    p += (p.empty() ? "" : ",") + data.getName(i);
            }
            for (const std::string& p : pops)
                if (!p.empty())
                    text += "(" + p + ")";
            records.push_back({text});
            states.push_back(partition(data, text));
        }
        // The literal sums add scoreNodes over each record's State, indexed like getNodes.
        std::vector<double> literal(tree.getNodes().size(), 0.0);
        for (const State& s : states) {
            const std::vector<double> scores = NodeSupport::scoreNodes(&s, tree.getNodes());
            for (std::size_t i = 0; i < scores.size(); ++i)
                literal[i] += scores[i];
        }
        TagFileReader reader(writeMcmcFile("random.mcmc.xml", records));
        const NodeSupport support(&data, &reader, tree.getNodes(), false);
        // EXPECT_EQ on doubles: both routes must give the same sums bit for bit, not merely within
        // rounding.
        EXPECT_EQ(support.getExactSums(), literal);
    }
}

// The supports as a full state built from every record gives them (the way
// the summary once read its records), on a tree over data with a continent
// and a plain super-individual row: the partition-only reading agrees bit
// for bit.
TEST_F(NodeSupportTest, EqualsTheSupportsOfAStateBuiltFromEachRecord)
{
    std::mt19937 gen(17);
    const Data data = superIndividualData(16);
    TreeBuilder tree = TreeBuilder::TreeBuilderFromState(
        &data, std::make_unique<State>(partition(data, singletonPops(data))), nullptr, -1, false, 3, 0);
    stdoutOf([&] { tree.mergeRun(nullptr, false, 0); });
    const std::vector<PopTreeNode*>& nodes = tree.getNodes();
    ASSERT_TRUE(data.isSet(0)); // the continent row stays out of the merges

    const std::string path = writeMcmcFile("reference.mcmc.xml", randomRecords(data, 15, gen, 4));
    std::vector<double> expected(nodes.size(), 0.0);
    // This reader walks every record, building a full State from each; a second reader over the
    // same file then feeds NodeSupport from the first record.
    TagFileReader stateReader(path);
    const int count = forEachIterationRecord(stateReader, [&](int) {
        const State s =
            State::StateFromIteration(&data, &stateReader, {1.0}, 1.0, 2, 2.0, false, nullptr, -1, 1);
        const std::vector<double> scores = NodeSupport::scoreNodes(&s, nodes);
        for (std::size_t i = 0; i < scores.size(); ++i)
            expected[i] += scores[i];
    });
    ASSERT_EQ(count, 15);

    TagFileReader reader(path);
    const NodeSupport support(&data, &reader, nodes, false);
    EXPECT_EQ(support.getRecordCount(), count);
    EXPECT_EQ(support.getExactSums(), expected);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const PopTreeNode* node = nodes[i];
        // Only nodes with a parent that are, or hang below, a merge node are checked against the
        // mean; other nodes are left out here.
        if (node->parent != nullptr && (node->isMergeNode || node->parent->isMergeNode)) {
            EXPECT_EQ(node->support, expected[i] / count) << i;
        }
    }
}

TEST_F(NodeSupportTest, VerboseLinesFrameTheRun)
{
    const Data data = blockData({0, 0, 1, 1, 1}, 20, 3);
    TreeBuilder tree = treeFromText(data, "((a:1,b:1):1,(c:1,(d:0.5,e:0.5):0.5):1);");
    TagFileReader reader(writeMcmcFile("verbose.mcmc.xml", {{"(a,b)(c,d,e)"}}));
    ConsoleCapture console;
    // true turns on the progress lines, captured from standard output; with one record exactly
    // these two lines appear.
    const NodeSupport support(&data, &reader, tree.getNodes(), true);
    EXPECT_EQ(console.outText(),
              "Creating average coincidence...\nFinished creating mean distance matrix.\n");
}

} // namespace
