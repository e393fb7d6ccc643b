// A tree read into the document: population names, members and averages,
// the layout with and without continents, the population orders and the
// edits that change them.
#include "input_data.h"

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "document_test_util.h"
#include "error_of.h"
#include "pop_tree_node.h"
#include "state.h"
#include "text_error.h"
#include "tree_builder.h"

using documenttest::matrixText;
using documenttest::readCopyDataQuietly;
using documenttest::readText;
using documenttest::testFile;
using documenttest::writeText;
using testsupport::ConsoleCapture;
using testsupport::errorOf;

namespace {

constexpr double kTol = 1e-12;
using Matrix = std::vector<std::vector<double>>;

std::string treeFileText(const std::string& pop, const std::string& newick)
{
    return "<outputFile>\n<Iteration>\n<Pop>" + pop + "</Pop>\n</Iteration>\n<Tree>" + newick +
           "</Tree>\n</outputFile>\n";
}

// Reads a tree file into the document quietly; fails the test when the
// read fails.
void readTreeQuietly(InputData& doc, const std::string& path)
{
    ConsoleCapture console;
    ASSERT_TRUE(doc.readTree(path)) << console.errText();
}

PopTreeNode* node(const InputData& doc, int id)
{
    return doc.getNodeList().at(static_cast<std::size_t>(id));
}

// Five individuals A..E. The copy counts are chosen so that every average
// between two populations can be told apart.
const Matrix kFiveRows = {
    {0, 1, 2, 3, 4}, {5, 0, 6, 7, 8}, {9, 10, 0, 11, 12}, {13, 14, 15, 0, 16}, {17, 18, 19, 20, 0}};

class FiveRowTree : public ::testing::Test {
  protected:
    void SetUp() override
    {
        writeText(testFile("five.csv"), matrixText({"A", "B", "C", "D", "E"}, kFiveRows));
        // Populations {D, E}, {A, B}, {C}; the tree puts (D,E) first.
        writeText(testFile("five.tree"),
                  treeFileText("(D,E)(A,B)(C)", "((D:1e-05,E:1e-05):1,((A:1e-05,B:1e-05):0.5,C:0.5):0.5);"));
        doc.copyfile = testFile("five.csv");
        ASSERT_TRUE(readCopyDataQuietly(doc));
        readTreeQuietly(doc, testFile("five.tree"));
    }

    InputData doc;
};

TEST_F(FiveRowTree, PopulationNamesMembersAndNodes)
{
    // Slots: leaves A..E are 0..4, then (D,E) 5, (A,B) 6, ((A,B),C) 7, root 8.
    EXPECT_EQ(doc.popnames, (std::vector<wxString>{"Pop0", "Pop1", "C"}));
    EXPECT_EQ(doc.popNodes, (std::vector<int>{5, 6, 2}));
    EXPECT_EQ(doc.popMembers, (std::vector<std::vector<int>>{{3, 4}, {0, 1}, {2}}));
    EXPECT_TRUE(doc.continentPops.empty());
    EXPECT_EQ(doc.displaylabels, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(doc.getPopMemberNames(0, false), "D,E");
    EXPECT_EQ(doc.getPopMembers(1, false), (std::vector<int>{0, 1}));
    ASSERT_NE(doc.state, nullptr);
    EXPECT_NE(doc.state.get(), doc.tree->getState());
}

TEST_F(FiveRowTree, SingleMemberPopulationsTakeTheEditedName)
{
    doc.indnames = {"a", "b", "c", "d", "e"};
    doc.makePopNames();
    EXPECT_EQ(doc.popnames[2], "c");
    doc.indnames.pop_back(); // incomplete: the matrix's names again
    doc.makePopNames();
    EXPECT_EQ(doc.popnames[2], "C");
}

TEST_F(FiveRowTree, PopulationAveragesAreMeansOverOrderedPairs)
{
    ASSERT_EQ(doc.popAverages.size(), 3u);
    // {D,E} (rows 3, 4) from {A,B} (columns 0, 1): (13 + 14 + 17 + 18) / 4.
    EXPECT_NEAR(doc.popAverages[0][1], 62.0 / 4, kTol);
    // {A,B} from itself: (1 + 5) over the 2 * 1 ordered pairs.
    EXPECT_NEAR(doc.popAverages[1][1], 6.0 / 2, kTol);
    // {C} from {D,E}: (11 + 12) / 2.
    EXPECT_NEAR(doc.popAverages[2][0], 23.0 / 2, kTol);
    // A one-member population of an ordinary individual keeps its diagonal sum.
    EXPECT_NEAR(doc.popAverages[2][2], 0.0, kTol);
    // The population display matrix expands the averages row by row.
    ASSERT_EQ(doc.popMatrix.size(), 5u);
    EXPECT_NEAR(doc.popMatrix[3][0], doc.popAverages[0][1], kTol);
    EXPECT_NEAR(doc.popMatrix[2][4], doc.popAverages[2][0], kTol);
}

TEST_F(FiveRowTree, LayoutOrdersAndPositions)
{
    EXPECT_EQ(doc.treeIndOrder, (std::vector<int>{3, 4, 0, 1, 2}));
    // The map lists populations by their lowest member row.
    EXPECT_EQ(doc.poporder, (std::vector<int>{1, 2, 0}));
    // Display slots in increasing x: (D,E), then (A,B), then C.
    EXPECT_EQ(doc.popDisplayOrder, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(doc.getPopName(0, true), "Pop1");
    EXPECT_EQ(doc.getorder(0), 3);
    // After marking, each population node is centred on its width.
    EXPECT_NEAR(node(doc, 5)->x, 1.0 / 5, kTol);
    EXPECT_NEAR(node(doc, 6)->x, 3.0 / 5, kTol);
    EXPECT_NEAR(node(doc, 2)->x, 4.5 / 5, kTol);
    // Nodes inside a population sit half a unit left of their position.
    EXPECT_NEAR(node(doc, 3)->x, 0.5 / 5, kTol);
    EXPECT_EQ(node(doc, 3)->popNodeId, 5);
    EXPECT_EQ(node(doc, 8)->popNodeId, -1);
}

TEST_F(FiveRowTree, PopulationSizesPerDisplaySlot)
{
    const std::vector<double> whole = doc.getPopSizes(1.0);
    ASSERT_EQ(whole.size(), 3u);
    EXPECT_NEAR(whole[0], 2.0, kTol); // {D,E}
    EXPECT_NEAR(whole[1], 2.0, kTol); // {A,B}
    EXPECT_NEAR(whole[2], 1.0, kTol); // {C}
    const std::vector<double> root = doc.getPopSizes(0.5);
    EXPECT_NEAR(root[0], std::sqrt(2.0), kTol);
    EXPECT_NEAR(root[2], 1.0, kTol);
}

TEST_F(FiveRowTree, ClickedNodesMapToTheirPopulation)
{
    EXPECT_EQ(doc.getPopFromNode(node(doc, 4)), 0); // leaf E
    EXPECT_EQ(doc.getPopFromNode(node(doc, 1)), 1); // leaf B
    EXPECT_EQ(doc.getPopFromNode(node(doc, 2)), 2); // leaf C is its own population
    EXPECT_EQ(doc.getPopFromNode(node(doc, 7)), -1);
    EXPECT_EQ(doc.getPopFromNode(node(doc, 8)), -1);
    EXPECT_EQ(doc.getPopFromNode(nullptr), -1);
}

TEST_F(FiveRowTree, EqualPositionsBreakThePopulationOrder)
{
    node(doc, 6)->x = 0.25; // position 0: {A,B}
    node(doc, 2)->x = 0.25; // position 1: {C}
    node(doc, 5)->x = 0.5;  // position 2: {D,E}
    ConsoleCapture console;
    EXPECT_EQ(errorOf([&] { doc.setPopOrderFromTree(); }),
              "InputData::setPopOrderFromTree error with tree poporders.");
    EXPECT_EQ(console.errText(),
              "Error in tree poporders. Index 2 has value -1\n Leftings are: 0.25,0.25,0.5,\n");
    EXPECT_EQ(doc.popDisplayOrder, (std::vector<int>{0, 2, -1}));
}

TEST_F(FiveRowTree, ReorderingAPopulationMakesALadder)
{
    writeText(testFile("three.tree"),
              treeFileText("(A,B,C)(D,E)", "(((A:1e-05,B:1e-05):1e-05,C:2e-05):1,(D:1e-05,E:1e-05):1);"));
    readTreeQuietly(doc, testFile("three.tree"));
    // Slots: (A,B) 5, ((A,B),C) 6, (D,E) 7, root 8; population 0 is node 6.
    ASSERT_EQ(doc.getPopNode(0, false), 6);
    ASSERT_TRUE(doc.reorderSubtree(0, {2, 0, 1}));
    EXPECT_EQ(doc.getPopMembers(0, false), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(node(doc, 6)->left, node(doc, 2));
    EXPECT_EQ(node(doc, 6)->right, node(doc, 5));
    EXPECT_EQ(node(doc, 2)->parent, node(doc, 6));
    EXPECT_EQ(node(doc, 0)->parent, node(doc, 5));
    EXPECT_EQ(node(doc, 5)->parent, node(doc, 6));
    EXPECT_EQ(doc.treeIndOrder, (std::vector<int>{2, 0, 1, 3, 4}));

    // Orders that are not a permutation of the members change nothing.
    {
        ConsoleCapture quiet;
        for (const std::vector<int>& bad :
             {std::vector<int>{0, 1, 3}, std::vector<int>{0, 0, 1}, std::vector<int>{0, 1}}) {
            EXPECT_FALSE(doc.reorderSubtree(0, bad));
        }
    }
    EXPECT_EQ(doc.getPopMembers(0, false), (std::vector<int>{2, 0, 1}));
}

TEST_F(FiveRowTree, ANewMatrixClearsTheTreeAndPopulations)
{
    writeText(testFile("other.csv"), matrixText({"A", "B", "C"}, {{0, 1, 2}, {3, 0, 4}, {5, 6, 0}}));
    doc.copyfile = testFile("other.csv");
    ASSERT_TRUE(readCopyDataQuietly(doc));
    EXPECT_EQ(doc.tree, nullptr);
    EXPECT_EQ(doc.state, nullptr);
    EXPECT_TRUE(doc.popnames.empty());
    EXPECT_TRUE(doc.poporder.empty());
    EXPECT_TRUE(doc.popAverages.empty());
    EXPECT_TRUE(doc.popMatrix.empty());
    EXPECT_TRUE(doc.treeIndOrder.empty());
    EXPECT_EQ(doc.getorder(2), 2);
}

TEST_F(FiveRowTree, ReadingPrintsThePathAndSuccess)
{
    ConsoleCapture console;
    ASSERT_TRUE(doc.readTree(testFile("five.tree"))) << console.errText();
    EXPECT_EQ(console.outText(), "Reading tree: " + testFile("five.tree") + "\nsuccess!\n");
    EXPECT_EQ(console.errText(), "");
    doc.treefile = testFile("five.tree");
    console.clear();
    ASSERT_TRUE(doc.readTreeFile()) << console.errText();
    EXPECT_EQ(console.outText(), "Reading tree: " + testFile("five.tree") + "\nsuccess!\n");
}

TEST_F(FiveRowTree, AFailedReadKeepsThePreviousTree)
{
    const TreeBuilder* before = doc.tree.get();
    const State* stateBefore = doc.state.get();
    writeText(testFile("unknown.tree"), treeFileText("(A,B)(C,D,Z)", "((A,B),(C,(D,Z)));"));
    for (const std::string& path : {testFile("unknown.tree"), testFile("nothere.tree")}) {
        SCOPED_TRACE(path);
        ConsoleCapture console;
        EXPECT_FALSE(doc.readTree(path));
        EXPECT_FALSE(console.errText().empty());
        EXPECT_EQ(doc.tree.get(), before);
        EXPECT_EQ(doc.state.get(), stateBefore);
    }
}

TEST_F(FiveRowTree, StateAndTreeAreWrittenAsOneRecord)
{
    std::ostringstream out;
    ASSERT_TRUE(doc.printStateAndTree(out));
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("<Iteration>\n<Pop>(D,E)(A,B)(C)</Pop>\n</Iteration>\n<Tree>(", 0), 0u) << text;
    EXPECT_NE(text.find(";</Tree>\n"), std::string::npos);

    // With a state but no tree the record is written before the failure.
    doc.clearTree();
    std::ostringstream partial;
    ConsoleCapture console;
    EXPECT_FALSE(doc.printStateAndTree(partial));
    EXPECT_EQ(console.outText(), "No tree to print!\n");
    EXPECT_EQ(partial.str(), "<Iteration>\n<Pop>(D,E)(A,B)(C)</Pop>\n</Iteration>\n");
}

// The whole tree file as the document writes it, byte for byte: the header
// with the run settings the tree on show was read with (whatever the boxes
// hold since), the shown state's record, the tree line and the closing line.
TEST_F(FiveRowTree, TheTreeFileIsWrittenByteForByte)
{
    // A support on the (A,B) node shows as 1 - p with three decimals. Lengths
    // come from the node heights: C hangs from ((A,B),C) at 0.5 + 1e-05.
    node(doc, 6)->support = 0.25;
    const std::string pops = "<Iteration>\n<Pop>(D,E)(A,B)(C)</Pop>\n</Iteration>\n";
    const std::string treeLine =
        "<Tree>((D:1.000000e-05,E:1.000000e-05):1.000000e+00,((A:1.000000e-05,"
        "B:1.000000e-05)0.750:5.000000e-01,C:5.000100e-01):5.000000e-01):0.000000e+00;"
        "</Tree>\n";
    struct Case {
        const char* name;
        double inflation;
        int steps;
        std::string settingLines; // between the run type and the data file name
    };
    const std::vector<Case> cases = {
        {"every line", 1.0, 10000, "<inflation>1</inflation>\n<burnin>10000</burnin>\n"},
        {"a third, no steps", 1.0 / 3.0, 0, "<inflation>0.333333333333</inflation>\n<burnin>0</burnin>\n"},
        // A tree cannot be read without a c factor above 0; negative steps
        // leave their line out.
        {"negative steps", 2.0, -5, "<inflation>2</inflation>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc.mcmcfile = "run.mcmc.xml";
        doc.inflation = c.inflation;
        doc.treehillclimbsteps = c.steps;
        readTreeQuietly(doc, testFile("five.tree"));
        node(doc, 6)->support = 0.25;
        doc.mcmcfile = "next.mcmc.xml";
        doc.inflation = 0.5;
        doc.treehillclimbsteps = 7;
        doc.treefile = testFile("written.tree");
        ASSERT_TRUE(doc.writeTreeFile());
        const std::string expected = "<?xml version = '1.0' encoding = 'UTF-8'?>\n<outputFile>\n<header>\n"
                                     "<runtype>MergeTree</runtype>\n" +
                                     c.settingLines + "<datafilename>" + testFile("five.csv") +
                                     "</datafilename>\n<mcmcfilename>run.mcmc.xml</mcmcfilename>\n"
                                     "<copymodel>1</copymodel>\n</header>\n" +
                                     pops + treeLine + "</outputFile>\n";
        EXPECT_EQ(readText(testFile("written.tree")), expected);
    }
}

TEST(InputDataTree, NothingIsReadOrPrintedWithoutData)
{
    writeText(testFile("lonely.tree"), treeFileText("(A)", "A:0;"));
    InputData doc;
    ConsoleCapture console;
    EXPECT_FALSE(doc.readTree(testFile("lonely.tree")));
    EXPECT_EQ(console.outText(), "");
    EXPECT_EQ(console.errText(), "");
    std::ostringstream out;
    console.clear();
    EXPECT_FALSE(doc.printStateAndTree(out));
    EXPECT_EQ(console.outText(), "No state to print!\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_FALSE(doc.writeTreeFile());
    EXPECT_FALSE(doc.reorderSubtree(0, {0}));
    doc.updateTreeLayout(); // without a tree: nothing
    EXPECT_TRUE(doc.treeIndOrder.empty());
}

// Two continents (flagged groups *C1 = U,V and *C2 = W,X) and the rows A, B,
// D. The continents stand beside the tree, which holds A, B and D only.
class ContinentTree : public ::testing::Test {
  protected:
    void SetUp() override
    {
        writeText(testFile("cont.csv"),
                  matrixText({"U", "V", "W", "X", "A", "B", "D"}, {{0, 1, 2, 3, 4, 5, 6},
                                                                   {1, 0, 2, 3, 4, 5, 6},
                                                                   {2, 2, 0, 3, 4, 5, 6},
                                                                   {2, 2, 3, 0, 4, 5, 6},
                                                                   {1, 2, 3, 4, 0, 5, 6},
                                                                   {1, 2, 3, 4, 5, 0, 6},
                                                                   {1, 2, 3, 4, 5, 6, 0}}));
        writeText(testFile("cont.super"), "*C1(U,V)\n*C2(W,X)\n");
        writeText(testFile("cont.tree"), treeFileText("(C1)(C2)(A,B)(D)", "((A:1e-05,B:1e-05):1,D:1);"));
        doc.copyfile = testFile("cont.csv");
        doc.fixedfile = testFile("cont.super");
        doc.usefixed = true;
        doc.contsize = 3.0;
        ASSERT_TRUE(readCopyDataQuietly(doc));
        ASSERT_EQ(doc.copyData->numStarGroups, 2);
        readTreeQuietly(doc, testFile("cont.tree"));
    }

    InputData doc;
};

TEST_F(ContinentTree, ContinentsTakeTheFirstSlotsAndPlaces)
{
    // Rows: C1 0, C2 1, A 2, B 3, D 4; T = 5 + (3 - 1) * 2 = 9 leaf units.
    EXPECT_EQ(doc.continentPops, (std::vector<int>{0, 1}));
    EXPECT_EQ(doc.popnames, (std::vector<wxString>{"C1", "C2", "Pop2", "D"}));
    EXPECT_EQ(doc.treeIndOrder, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(doc.poporder, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(doc.popDisplayOrder, (std::vector<int>{0, 1, 2, 3}));
    // Continent slots [0, 3) and [3, 6), each continent at its centre; the
    // tree starts at 6.
    EXPECT_NEAR(node(doc, 0)->x, 1.5 / 9, kTol);
    EXPECT_NEAR(node(doc, 1)->x, 4.5 / 9, kTol);
    const int ab = doc.getPopNode(2, false);
    EXPECT_NEAR(node(doc, ab)->x, 7.0 / 9, kTol);
    EXPECT_NEAR(node(doc, 4)->x, 8.5 / 9, kTol);
    EXPECT_EQ(doc.getPopSizes(1.0), (std::vector<double>{1, 1, 2, 1}));
    const std::vector<double> root = doc.getPopSizes(0.5);
    EXPECT_NEAR(root[0], 1.0, kTol);
    EXPECT_NEAR(root[2], std::sqrt(2.0), kTol);
}

TEST_F(ContinentTree, ContinentSizeOneTakesOneUnit)
{
    doc.contsize = 1.0;
    doc.updateTreeLayout();
    // T = 5: continents at 0.5 and 1.5, (A,B) centred at 3, D at 4.5.
    EXPECT_NEAR(node(doc, 0)->x, 0.5 / 5, kTol);
    EXPECT_NEAR(node(doc, 1)->x, 1.5 / 5, kTol);
    EXPECT_NEAR(node(doc, doc.getPopNode(2, false))->x, 3.0 / 5, kTol);
    EXPECT_NEAR(node(doc, 4)->x, 4.5 / 5, kTol);
}

TEST_F(ContinentTree, SwappingTheContinentsSwapsSlotsRowsAndList)
{
    ASSERT_TRUE(doc.applyNewOrder({1, 0, 2, 3}));
    EXPECT_EQ(doc.treeIndOrder, (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(doc.continentPops, (std::vector<int>{1, 0}));
    EXPECT_EQ(doc.poporder, (std::vector<int>{1, 0, 2, 3}));
    EXPECT_NEAR(node(doc, 1)->x, 1.5 / 9, kTol);
    EXPECT_NEAR(node(doc, 0)->x, 4.5 / 9, kTol);
    EXPECT_EQ(doc.popnames[0], "C1");
    EXPECT_EQ(doc.popnames[1], "C2");
    doc.setPopOrderFromTree();
    EXPECT_EQ(doc.popDisplayOrder, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(doc.getPopName(0, true), "C2");
}

TEST_F(ContinentTree, ApplyingTheSameOrderChangesNothing)
{
    const std::vector<int> order = doc.treeIndOrder;
    const double x0 = node(doc, 0)->x;
    ASSERT_TRUE(doc.applyNewOrder(doc.poporder));
    EXPECT_EQ(doc.treeIndOrder, order);
    EXPECT_EQ(doc.continentPops, (std::vector<int>{0, 1}));
    EXPECT_EQ(node(doc, 0)->x, x0);
}

TEST_F(ContinentTree, OrdersThatCannotBePlacedChangeNothing)
{
    const std::vector<int> order = doc.treeIndOrder;
    doc.poporder = {2, 1, 2, 3}; // continent 0 is missing from the current map
    ConsoleCapture console;
    EXPECT_EQ(errorOf([&] { doc.applyNewOrder({0, 1, 2, 3}); }), "NOT FOUND POPULATION IN NEWORDER!");
    EXPECT_EQ(console.errText(), "NOT FOUND POPULATION IN NEWORDER!\n");
    doc.poporder = {0, 1, 2, 3};
    for (const std::vector<int>& bad :
         {std::vector<int>{1, 2, 3}, std::vector<int>{1, 1, 2, 3}, std::vector<int>{}}) {
        EXPECT_THROW(doc.applyNewOrder(bad), TextError);
    }
    EXPECT_EQ(doc.treeIndOrder, order);
    EXPECT_EQ(doc.continentPops, (std::vector<int>{0, 1}));
    EXPECT_EQ(doc.poporder, (std::vector<int>{0, 1, 2, 3}));
}

// The continents and the population order map as Reorder Continents left
// them: C2 before C1, D before Pop2 in the map.
void applyUserOrder(InputData& doc)
{
    ASSERT_TRUE(doc.applyNewOrder({1, 0, 3, 2}));
    doc.setPopOrderFromTree();
}

// What the user's order puts on show, whatever the tree's layout.
void expectUserOrder(const InputData& doc)
{
    EXPECT_EQ(doc.poporder, (std::vector<int>{1, 0, 3, 2}));
    EXPECT_EQ(doc.continentPops, (std::vector<int>{1, 0}));
    ASSERT_GE(doc.treeIndOrder.size(), 2u);
    EXPECT_EQ(doc.treeIndOrder[0], 1);
    EXPECT_EQ(doc.treeIndOrder[1], 0);
    EXPECT_LT(node(doc, 1)->x, node(doc, 0)->x);
    EXPECT_EQ(doc.getPopName(0, true), "C2");
    EXPECT_EQ(doc.getPopName(2, true), "D");
}

TEST_F(ContinentTree, ASwapOfSubtreesKeepsTheOrderTheUserSet)
{
    applyUserOrder(doc);
    // Before: C2 C1, then the tree (A,B) D: map positions 0, 1, 3, 2.
    EXPECT_EQ(doc.popDisplayOrder, (std::vector<int>{0, 1, 3, 2}));

    // A click on the root swaps its subtrees and lays the tree out again.
    PopTreeNode* root = doc.tree->getRoot();
    std::swap(root->left, root->right);
    doc.updateTreeLayout();
    doc.setPopOrderFromTree();

    expectUserOrder(doc);
    // Only the swapped subtrees moved: D now comes before A and B.
    EXPECT_EQ(doc.treeIndOrder, (std::vector<int>{1, 0, 4, 2, 3}));
    EXPECT_EQ(doc.popDisplayOrder, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NEAR(node(doc, 1)->x, 1.5 / 9, kTol);
    EXPECT_NEAR(node(doc, 0)->x, 4.5 / 9, kTol);
    EXPECT_NEAR(node(doc, 4)->x, 6.5 / 9, kTol);
    EXPECT_NEAR(node(doc, doc.getPopNode(2, false))->x, 8.0 / 9, kTol);

    // Swapping back gives the picture of before the click.
    std::swap(root->left, root->right);
    doc.updateTreeLayout();
    doc.setPopOrderFromTree();
    expectUserOrder(doc);
    EXPECT_EQ(doc.treeIndOrder, (std::vector<int>{1, 0, 2, 3, 4}));
    EXPECT_EQ(doc.popDisplayOrder, (std::vector<int>{0, 1, 3, 2}));
}

TEST_F(ContinentTree, EveryReLayoutKeepsTheOrderTheUserSet)
{
    applyUserOrder(doc);
    const struct {
        const char* name;
        std::function<void(InputData&)> relayout;
    } cases[] = {
        {"the continents' width",
         [](InputData& d) {
             d.contsize = 2.0;
             d.updateTreeLayout();
         }},
        {"population sizes",
         [](InputData& d) {
             d.popSizePower = 0.5;
             d.popSizeScaling = true;
             d.updateTreeLayout();
         }},
        {"a population's own order",
         [](InputData& d) {
             ASSERT_TRUE(d.reorderSubtree(2, {3, 2}));
         }},
        {"the same layout again", [](InputData& d) { d.updateTreeLayout(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.relayout(doc);
        doc.setPopOrderFromTree();
        expectUserOrder(doc);
    }
}

TEST_F(ContinentTree, AnOrderThatDoesNotFitGivesTheTreesOwnOrder)
{
    applyUserOrder(doc);
    // A map that does not list the continents first is not kept.
    doc.poporder = {2, 1, 0, 3};
    doc.updateTreeLayout();
    EXPECT_EQ(doc.poporder, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(doc.continentPops, (std::vector<int>{0, 1}));
    EXPECT_EQ(doc.treeIndOrder, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NEAR(node(doc, 0)->x, 1.5 / 9, kTol);
    EXPECT_NEAR(node(doc, 1)->x, 4.5 / 9, kTol);

    // A tree read anew starts from its own order.
    applyUserOrder(doc);
    readTreeQuietly(doc, testFile("cont.tree"));
    EXPECT_EQ(doc.poporder, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(doc.continentPops, (std::vector<int>{0, 1}));
    EXPECT_EQ(doc.treeIndOrder, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ContinentTree, AReadWithFewerPopulationsGetsAMapOfTheNewCount)
{
    writeText(testFile("fewer.tree"), treeFileText("(C1)(C2)(A,B,D)", "((A:1e-05,B:1e-05):1e-05,D:2e-05);"));
    readTreeQuietly(doc, testFile("fewer.tree"));
    EXPECT_EQ(doc.poporder, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(doc.popnames.size(), 3u);
    EXPECT_EQ(doc.displaylabels.size(), 3u);
}

} // namespace
