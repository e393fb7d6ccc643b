/*
 * Tests PopTreeNode, a binary tree node that writes itself as Newick text, reads such text back
 * into a list of node slots, and runs layout, id and ordering passes. Trees come from Forest,
 * which joins hand-made nodes, from randomTree, and from ReadTree, which reads text and fills the
 * slots as the tree owner does; caterpillarText builds deep text just as the writer would. The
 * reader and writer cases check lengths, labels, names and round trips, and every refusal must
 * throw TextError and leave the slot list as it was. The layout cases run setWeights before
 * setPositions and normalisePositions last, over trees up to half a million levels deep.
 */
#include "pop_tree_node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "error_of.h"
#include "text_error.h"
#include "text_test_support.h"

namespace {

using testsupport::ConsoleCapture;
using testsupport::errorOf;
using testsupport::kNothingThrown;

// A data set of the given row names with an all-zero matrix (the tree only
// needs the names).
Data makeData(const std::vector<std::string>& names, std::size_t rows)
{
    // A rows-by-rows matrix of zeros; rows may outnumber the names, leaving the extra rows
    // unnamed, which the writer case with three rows and two names relies on.
    return Data(std::vector<std::vector<double>>(rows, std::vector<double>(rows, 0.0)), names);
}

Data makeData(const std::vector<std::string>& names)
{
    return makeData(names, names.size());
}

// Owns the nodes of a tree built by hand in a test.
struct Forest {
    // Keeps every node alive until the Forest goes out of scope; the raw pointers handed out stay
    // valid as the vector grows, because each node sits behind its own unique_ptr.
    std::vector<std::unique_ptr<PopTreeNode>> owned;

    PopTreeNode* leaf(int id)
    {
        owned.push_back(std::make_unique<PopTreeNode>());
        owned.back()->id = id;
        return owned.back().get();
    }

    // Links both ways, children to parent and parent to children, and sets only the height;
    // support and merge marks keep their defaults.
    PopTreeNode* join(PopTreeNode* a, PopTreeNode* b, double height, int id)
    {
        PopTreeNode* node = leaf(id);
        node->left = a;
        node->right = b;
        node->height = height;
        a->parent = node;
        b->parent = node;
        return node;
    }
};

// A tree read from text, completed as the tree owner does: empty leaf slots
// get default nodes and every node takes its slot as id.
struct ReadTree {
    std::vector<PopTreeNode*> nodes;
    PopTreeNode* root = nullptr;

    // One slot per row of the data; the reader puts each leaf in its row's slot and appends
    // internal nodes, so slots of rows the text leaves out are still null and get default nodes
    // below.
    ReadTree(const Data& data, const std::string& text) : nodes(data.copyMatrix.size(), nullptr)
    {
        root = PopTreeNode::PopTreeNodeFromNewick(&data, text, nullptr, nodes);
        for (PopTreeNode*& node : nodes) {
            if (node == nullptr)
                node = new PopTreeNode();
        }
        // Ids follow slots, since the reader itself leaves internal ids at -1.
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->id = static_cast<int>(i);
    }
    // The test owns every node in the list, read or filled in, and frees them all here; copying is
    // deleted so that no two ReadTrees free the same nodes.
    ~ReadTree()
    {
        for (PopTreeNode* node : nodes)
            delete node;
    }
    ReadTree(const ReadTree&) = delete;
    ReadTree& operator=(const ReadTree&) = delete;
};

// Compares shape and heights node by node; leaves must carry the same id, while internal ids are
// not compared.
void expectSameShape(const PopTreeNode* a, const PopTreeNode* b, double heightTolerance)
{
    ASSERT_EQ(a->left == nullptr, b->left == nullptr);
    EXPECT_NEAR(a->height, b->height, heightTolerance);
    if (a->left == nullptr) {
        EXPECT_EQ(a->id, b->id);
        return;
    }
    expectSameShape(a->left, b->left, heightTolerance);
    expectSameShape(a->right, b->right, heightTolerance);
}

// Walks the whole tree; the reader marks every node it builds as a merge node, leaves included, as
// the cases calling this check.
void expectAllMergeNodes(const PopTreeNode* node)
{
    EXPECT_TRUE(node->isMergeNode);
    if (node->left != nullptr) {
        expectAllMergeNodes(node->left);
        expectAllMergeNodes(node->right);
    }
}

// A random binary tree over rows 0..n-1, built by joining random pairs of
// subtrees. Heights grow by whole multiples of `step`. Internal nodes take ids
// from 1000 on, past every row, so that they carry no name.
PopTreeNode* randomTree(Forest& forest, int n, std::mt19937& rng, double step, bool withSupport)
{
    // tops holds the roots of the subtrees still to be joined; each round joins two of them until
    // one remains.
    std::vector<PopTreeNode*> tops;
    tops.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        tops.push_back(forest.leaf(i));
    int nextId = 1000;
    while (tops.size() > 1) {
        std::uniform_int_distribution<std::size_t> pick(0, tops.size() - 1);
        const std::size_t a = pick(rng);
        std::size_t b = pick(rng);
        while (b == a)
            b = pick(rng);
        // Each join sits 1 to 5 steps above the taller of its two children, so no written length
        // is negative or zero.
        const double top = std::max(tops[a]->height, tops[b]->height);
        const double height = top + step * std::uniform_int_distribution<int>(1, 5)(rng);
        PopTreeNode* node = forest.join(tops[a], tops[b], height, nextId++);
        node->isMergeNode = true;
        node->left->isMergeNode = true;
        node->right->isMergeNode = true;
        if (withSupport)
            node->support = std::uniform_int_distribution<int>(0, 1000)(rng) / 1000.0;
        // The new node replaces the lower index and the higher one is erased, so erasing never
        // shifts the slot just written.
        tops[std::min(a, b)] = node;
        tops.erase(tops.begin() + static_cast<std::ptrdiff_t>(std::max(a, b)));
    }
    return tops[0];
}

// A data set of `rows` rows known by their row numbers ("0", "1", ...). The
// reader needs only the names and the number of rows, and a square matrix of
// a hundred thousand rows would not fit in memory.
Data numberedRows(std::size_t rows)
{
    // Starts from a one-row data set with no names, then gives it `rows` empty matrix rows; the
    // name index is rebuilt after the resize.
    Data data = makeData({}, 1);
    data.copyMatrix.assign(rows, {});
    data.rebuildNameIndex();
    return data;
}

// A length as the writer writes it.
std::string writtenLength(double length)
{
    char text[32];
    // Six digits after the point in %e form, as toNewick(&data, 6) writes; 32 characters hold any
    // double in this form.
    std::snprintf(text, sizeof text, "%.6e", length);
    return text;
}

// A caterpillar over rows 0..leaves-1 as the writer writes it, every node one
// unit above the one below it, with `label` after every internal node.
// Right-deep: (0,(1,(2,...))); left-deep: (((0,1),2),...). Either way the
// leaves stand in row order and the tree is leaves - 1 levels deep.
std::string caterpillarText(int leaves, bool leftDeep, const std::string& label)
{
    // top is the number of internal nodes and also the root's height.
    const int top = leaves - 1;
    const std::string one = writtenLength(1.0);
    std::string text;
    const auto leaf = [&text](int row, const std::string& length) {
        text += std::to_string(row);
        text += ':';
        text += length;
    };
    const auto closeNode = [&](const std::string& length) {
        text += ')';
        text += label;
        text += ':';
        text += length;
    };
    // Left-deep with 3 leaves gives ((0:1,1:1)L:1,2:2)L:0; leaf j joins at height j, so its length
    // is j, and each internal node but the root sits one unit below its parent.
    if (leftDeep) {
        text.append(static_cast<std::size_t>(top), '(');
        leaf(0, one);
        for (int j = 1; j <= top; ++j) {
            text += ',';
            leaf(j, writtenLength(j));
            closeNode(j == top ? writtenLength(0.0) : one);
        }
    } else {
        // Right-deep with 3 leaves gives (0:2,(1:1,2:1)L:1)L:0; leaf i opens the node at height
        // top - i and hangs from it with that length.
        for (int i = 0; i < top; ++i) {
            text += '(';
            leaf(i, writtenLength(top - i));
            text += ',';
        }
        leaf(top, one);
        for (int i = top - 1; i >= 0; --i)
            closeNode(i == 0 ? writtenLength(0.0) : one);
    }
    return text + ";";
}

} // namespace

// ---- Writer ------------------------------------------------------------------

TEST(PopTreeNodeWriter, WritesLengthsFromHeightsAndLabelOnMergeNodes)
{
    const Data data = makeData({"A", "B"});
    Forest f;
    PopTreeNode* root = f.join(f.leaf(0), f.leaf(1), 2.0, 2);
    root->isMergeNode = true;
    root->support = 0.25;
    // Lengths are parent height minus child height (2 - 0) and the root's is 0; the label is 1 -
    // support to three decimals, so 0.25 is written 0.750.
    EXPECT_EQ(root->toNewick(&data, 6), "(A:2.000000e+00,B:2.000000e+00)0.750:0.000000e+00");

    // A second support adds |1 - support2 after the first: 0.3 gives 0.700.
    root->support2 = 0.3;
    EXPECT_EQ(root->toNewick(&data, 6), "(A:2.000000e+00,B:2.000000e+00)0.750|0.700:0.000000e+00");

    // A negative support writes no label, and so does a node not marked as a merge node.
    root->support = -1.0;
    EXPECT_EQ(root->toNewick(&data, 6), "(A:2.000000e+00,B:2.000000e+00):0.000000e+00");

    root->support = 0.25;
    root->isMergeNode = false;
    EXPECT_EQ(root->toNewick(&data, 6), "(A:2.000000e+00,B:2.000000e+00):0.000000e+00");
}

TEST(PopTreeNodeWriter, LeavesNeverCarryALabel)
{
    const Data data = makeData({"A", "B"});
    Forest f;
    PopTreeNode* a = f.leaf(0);
    a->isMergeNode = true;
    a->support = 0.5;
    PopTreeNode* root = f.join(a, f.leaf(1), 1.5, 2);
    // The leaf's support and merge mark are ignored; precision 2 gives two digits after the point.
    EXPECT_EQ(root->toNewick(&data, 2), "(A:1.50e+00,B:1.50e+00):0.00e+00");
}

TEST(PopTreeNodeWriter, UnnamedRowIsWrittenAsItsIndex)
{
    const Data data = makeData({"A", "B"}, 3);
    Forest f;
    PopTreeNode* inner = f.join(f.leaf(0), f.leaf(2), 0.5, 3);
    PopTreeNode* root = f.join(inner, f.leaf(1), 1.25, 4);
    const std::string text = root->toNewick(&data, 3);
    EXPECT_EQ(text, "((A:5.000e-01,2:5.000e-01):7.500e-01,B:1.250e+00):0.000e+00");

    // The index reads back as the row's name.
    ReadTree back(data, text + ";");
    // leafIds lists the leaves left to right, so the unnamed row 2 shows up between 0 and 1.
    EXPECT_EQ(back.root->leafIds(), (std::vector<int>{0, 2, 1}));
    EXPECT_EQ(back.root->toNewick(&data, 3), text);
}

TEST(PopTreeNodeWriter, RefusesBadArguments)
{
    const Data data = makeData({"A"});
    PopTreeNode leaf;
    // A default node writes as A, the name of row 0, with a zero length; a null data set or a
    // negative precision throws.
    EXPECT_EQ(leaf.toNewick(&data, 6), "A:0.000000e+00");
    EXPECT_THROW(leaf.toNewick(nullptr, 6), TextError);
    EXPECT_THROW(leaf.toNewick(&data, -1), TextError);
}

// ---- Reader ------------------------------------------------------------------

TEST(PopTreeNodeReader, ReadsTheWorkedExample)
{
    const Data data = makeData({"A", "B"});
    // The label 0.900 reads back as support 0.1, undoing the writer's 1 - support; the part after
    // | is not stored, so support2 stays -1.
    ReadTree tree(data, "(A:2.000000e+00,B:2.000000e+00)0.900|0.700:0.000000e+00;");
    PopTreeNode* root = tree.root;
    ASSERT_NE(root->left, nullptr);
    EXPECT_EQ(root->left->id, 0);
    EXPECT_EQ(root->right->id, 1);
    EXPECT_EQ(root->left->parent, root);
    EXPECT_EQ(root->right->parent, root);
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_NEAR(root->height, 2.0, 1e-12);
    EXPECT_NEAR(root->support, 0.1, 1e-12);
    EXPECT_EQ(root->support2, -1.0);
    EXPECT_NEAR(root->right->branchLength, 2.0, 1e-12);
    EXPECT_EQ(root->right->support, -1.0);
    EXPECT_EQ(root->weight, -1.0);
    expectAllMergeNodes(root);
}

TEST(PopTreeNodeReader, StoresLeavesInTheirSlotsAndAppendsInternalNodes)
{
    const Data data = makeData({"A", "B", "C"});
    // Three slots for three rows; the two internal nodes are appended after them, children before
    // parents, so the root comes last.
    std::vector<PopTreeNode*> nodes(3, nullptr);
    PopTreeNode parent;
    PopTreeNode* root = PopTreeNode::PopTreeNodeFromNewick(&data, "(C:3,(B:1,A:1):2):0", &parent, nodes);
    ASSERT_EQ(nodes.size(), 5u);
    EXPECT_EQ(root->parent, &parent);
    EXPECT_EQ(nodes[4], root);
    EXPECT_EQ(nodes[3], root->right);
    EXPECT_EQ(nodes[2], root->left);
    EXPECT_EQ(nodes[1], root->right->left);
    EXPECT_EQ(nodes[0], root->right->right);
    EXPECT_EQ(root->id, -1);
    EXPECT_EQ(root->right->id, -1);
    // Heights come from the left branch only.
    EXPECT_NEAR(root->height, 3.0, 1e-12);
    EXPECT_NEAR(root->right->height, 1.0, 1e-12);
    for (PopTreeNode* node : nodes)
        delete node;
}

TEST(PopTreeNodeReader, LeafWithoutColonTakesWholeTextAsName)
{
    const Data data = makeData({"A", "a5"});
    {
        ReadTree tree(data, "A");
        EXPECT_EQ(tree.root->id, 0);
        EXPECT_EQ(tree.root->branchLength, 0.0);
    }
    {
        // The length is read from the text after the first character.
        ReadTree tree(data, "a5");
        EXPECT_EQ(tree.root->id, 1);
        EXPECT_EQ(tree.root->branchLength, 5.0);
    }
}

TEST(PopTreeNodeReader, WriterOutputReadsBackToTheSameTree)
{
    const Data data = makeData({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"});
    std::mt19937 rng(20240611u);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        Forest f;
        // Heights without a short decimal form: the written lengths keep
        // seven significant digits.
        PopTreeNode* root = randomTree(f, 8, rng, 0.1 / 3.0, true);
        const std::string text = root->toNewick(&data, 6) + ";";
        ReadTree back(data, text);
        // Tolerance scales with the root height: six digits after the point in %e keep about a
        // millionth of each length.
        expectSameShape(root, back.root, 1e-6 * root->height);
        expectAllMergeNodes(back.root);
        EXPECT_EQ(back.root->leafIds(), root->leafIds());
    }
}

TEST(PopTreeNodeReader, SupportsReadBackToThreeDecimals)
{
    const Data data = makeData({"A", "B", "C"});
    Forest f;
    PopTreeNode* inner = f.join(f.leaf(0), f.leaf(1), 1.0, 3);
    PopTreeNode* root = f.join(inner, f.leaf(2), 2.0, 4);
    inner->isMergeNode = true;
    inner->support = 0.12345;
    root->isMergeNode = true;
    root->support = 0.9876;
    // Labels keep three decimals: the root's 0.9876 is written as 1 - 0.9876, that is 0.012, and
    // reads back as 0.988. The text has no trailing semicolon and still reads.
    ReadTree back(data, root->toNewick(&data, 6));
    EXPECT_NEAR(back.root->support, 0.988, 1e-9);
    EXPECT_NEAR(back.root->left->support, 0.123, 1e-9);
    EXPECT_EQ(back.root->right->support, -1.0);
}

TEST(PopTreeNodeReader, WriteReadWriteGivesTheSameText)
{
    const Data data = makeData({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
    std::mt19937 rng(7u);
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE(trial);
        Forest f;
        // Heights on a binary grid, so that every length is written exactly.
        PopTreeNode* root = randomTree(f, 2 + trial % 9, rng, 0.25, trial % 2 == 0);
        const std::string first = root->toNewick(&data, 6);
        ReadTree back(data, first + ";");
        const std::string second = back.root->toNewick(&data, 6);
        EXPECT_EQ(first, second);
        // The read tree keeps the binary count: one fewer internal node than leaves.
        EXPECT_EQ(back.root->subtreeIds().size() + 1, back.root->leafIds().size());
    }
}

TEST(PopTreeNodeReader, RefusesUnknownAndRepeatedNamesNamingEachOne)
{
    const Data data = makeData({"A", "B", "C"});
    struct Case {
        const char* text;
        std::vector<std::string> mentioned;
    };
    // Each message must quote every offending name with the kind of fault; Q and Z are both
    // reported from the same text, not just the first.
    const std::vector<Case> cases = {
        {"(A:1,X:1):0", {"\"X\"", "unknown"}},
        {"(A:1,A:1):0", {"\"A\"", "twice"}},
        {"((A:1,B:1):1,B:2):0", {"\"B\"", "twice"}},
        {"(Q:1,(A:1,Z:1):1):0;", {"\"Q\"", "\"Z\""}},
        {"(a:1,B:1):0", {"\"a\""}}, // names compare exactly
        {"(A :1,B:1):0", {"\"A \""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<PopTreeNode*> nodes(3, nullptr);
        const std::string message =
            errorOf([&] { PopTreeNode::PopTreeNodeFromNewick(&data, c.text, nullptr, nodes); });
        EXPECT_NE(message, kNothingThrown);
        for (const std::string& word : c.mentioned)
            EXPECT_NE(message.find(word), std::string::npos) << message;
        // A refused text leaves every slot null, even for leaves read before the fault.
        EXPECT_EQ(nodes, std::vector<PopTreeNode*>(3, nullptr));
    }
}

TEST(PopTreeNodeReader, RefusesMalformedTextAndLeavesTheListAsItWas)
{
    const Data data = makeData({"A", "B", "C"});
    // Unbalanced brackets, an empty or third child, stray text outside the tree, and lengths
    // beyond range: in the 1e308 case the root height, 1e308 + 1e308, overflows a double.
    const std::vector<std::string> texts = {
        "",
        ";",
        "(A:1,B:1",
        "(A:1,B:1))",
        "((A:1,B:1):1",
        "(,):0",
        "(A:1,):0",
        "(A,B,C):0",
        "(A:1e999,B:1):0",
        "((A:1e308,B:1):1e308,C:1):0",
        // A negative length, refused as one beyond range is.
        "(A:-5,B:1):0",
        "(A:1,B:-5):0",
        "((A:1,B:1):-0.5,C:1):0",
        "((A:1,B:1):1,C:1):-1e-300",
        "A:1,B:1",
        ")(",
        ":",
        "((A:1,B:1),(C:1,D:1)):0",
    };
    PopTreeNode sentinel;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // A node already in the list and one extra slot must survive.
        std::vector<PopTreeNode*> nodes = {nullptr, nullptr, nullptr, &sentinel};
        EXPECT_THROW(PopTreeNode::PopTreeNodeFromNewick(&data, text, nullptr, nodes), TextError);
        EXPECT_EQ(nodes, (std::vector<PopTreeNode*>{nullptr, nullptr, nullptr, &sentinel}));
    }
}

// A negative length is named with the node it stands after, as the example
// tree with "P1_10:-5" would be.
TEST(PopTreeNodeReader, RefusesANegativeLengthNamingIt)
{
    const Data data = makeData({"P1_10", "B", "C"});
    std::vector<PopTreeNode*> nodes(3, nullptr);
    const std::string message = errorOf(
        [&] { PopTreeNode::PopTreeNodeFromNewick(&data, "((P1_10:-5,B:1):1,C:2):0;", nullptr, nodes); });
    EXPECT_EQ(message, "Newick error: negative branch length \"-5\" in \"P1_10:-5\"");
    EXPECT_EQ(nodes, std::vector<PopTreeNode*>(3, nullptr));
}

// Lengths that disagree (here the left side of the inner node "(c,...)" is
// shorter than its right subtree) stand a right child above its parent:
// the writer gives no negative length, which the reader would refuse, so
// the written tree reads back and writes the same text again.
TEST(PopTreeNodeReader, ATreeWhoseLengthsDisagreeIsWrittenSoThatItReadsBack)
{
    const Data data = makeData({"a", "b", "c", "f"});
    // In the first text c has no length, so the node over it takes height 0 while its right child
    // (b:1,a:1) stands at 1; in the second, c:0.5 puts the node at 0.5 and its right child
    // (b:2,a:2) at 2.
    for (const std::string text : {"(f:3,(c,(b:1,a:1)0.5:1):2):0;", "(f:1,(c:0.5,(b:2,a:2):4):1):0;"}) {
        SCOPED_TRACE(text);
        ReadTree first(data, text);
        const std::string written = first.root->toNewick(&data, 6);
        EXPECT_EQ(written.find(":-"), std::string::npos) << written;
        ReadTree back(data, written + ";");
        EXPECT_EQ(back.root->toNewick(&data, 6), written);
        expectSameShape(first.root, back.root, 1e-12);
    }
}

TEST(PopTreeNodeReader, RefusesALeafWithoutASlot)
{
    const Data data = makeData({"A", "B"});
    // One slot only, but B is row 1, so the reader has nowhere to put it.
    std::vector<PopTreeNode*> nodes(1, nullptr);
    EXPECT_THROW(PopTreeNode::PopTreeNodeFromNewick(&data, "(A:1,B:1):0", nullptr, nodes), TextError);
    EXPECT_EQ(nodes, std::vector<PopTreeNode*>(1, nullptr));
    EXPECT_THROW(PopTreeNode::PopTreeNodeFromNewick(nullptr, "A", nullptr, nodes), TextError);
}

TEST(PopTreeNodeReader, TextRoutines)
{
    // findSplitComma finds the comma at depth one inside the outer brackets, and gives 0 when
    // there is none, as for the bare comma in "A,B".
    EXPECT_EQ(PopTreeNode::findSplitComma("((A,B),C)"), 6);
    EXPECT_EQ(PopTreeNode::findSplitComma("(A,(B,C))"), 2);
    EXPECT_EQ(PopTreeNode::findSplitComma("A:1"), 0);
    EXPECT_EQ(PopTreeNode::findSplitComma("A,B"), 0);

    // findTopLevelChar gives the first match at depth zero from the start index; with none, these
    // cases give the last index, 8 for "(A:1,B:2)" and 0 for "A".
    EXPECT_EQ(PopTreeNode::findTopLevelChar("(A:1,B:2)0.5:3", ':', 0), 12);
    EXPECT_EQ(PopTreeNode::findTopLevelChar("(A:1,B:2)", ':', 0), 8);
    EXPECT_EQ(PopTreeNode::findTopLevelChar("B:2)0.5", ':', 0), 1); // the ")" closes below 0
    EXPECT_EQ(PopTreeNode::findTopLevelChar("A", ':', 0), 0);
    EXPECT_EQ(PopTreeNode::findTopLevelChar("a:b:1", ':', 2), 3);

    struct Number {
        const char* text;
        int from;
        int to;
        double value;
    };
    // parseNewickNumber reads the characters strictly between from and to, past leading spaces; a
    // text not starting with a digit or sign reads 0, reading stops at the first character outside
    // the number, and an underflow reads 0.
    const std::vector<Number> numbers = {
        {":2.5e+00", 0, 8, 2.5},  {":  -3", 0, 5, -3.0}, {")0.750|0.800:", 0, 12, 0.75},
        {":1.5e+00;", 0, 9, 1.5}, {":12", 0, 2, 1.0}, // only to-from-1 characters are read
        {":.5", 0, 3, 0.0},                           // a number begins with a digit
        {":0x10", 0, 5, 0.0},     {":inf", 0, 4, 0.0},   {":nan", 0, 4, 0.0},
        {":5.", 0, 3, 5.0},       {":1e", 0, 3, 1.0},    {":1e-400", 0, 7, 0.0},
        {"abc", 0, 0, 0.0},       {"a:", 1, 2, 0.0},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(PopTreeNode::parseNewickNumber(n.text, n.from, n.to), n.value);
    }
    // An overflow, or a range running past the end of the text, throws instead.
    EXPECT_THROW(PopTreeNode::parseNewickNumber(":1e999", 0, 6), TextError);
    EXPECT_THROW(PopTreeNode::parseNewickNumber(":1", 0, 9), TextError);
}

// ---- Deep trees ----------------------------------------------------------------

// A tree as deep as the program can write one (a caterpillar over every row)
// reads back, takes every pass the program makes over a tree it has read,
// and writes the text it was read from.
TEST(PopTreeNodeDeepTrees, CaterpillarsReadBackAndWriteTheSameText)
{
    // 100001 leaves, and so 100000 levels, for each caterpillar shape.
    constexpr int kLeaves = 100001;
    const Data data = numberedRows(kLeaves);
    const struct {
        const char* name;
        bool leftDeep;
        const char* label;
    } cases[] = {
        {"right-deep", false, ""},
        {"left-deep with labels", true, "0.250"},
    };
    std::vector<int> rowOrder(kLeaves);
    for (int i = 0; i < kLeaves; ++i)
        rowOrder[static_cast<std::size_t>(i)] = i;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = caterpillarText(kLeaves, c.leftDeep, c.label);
        ReadTree tree(data, text);
        PopTreeNode* root = tree.root;
        // n leaves give n - 1 internal nodes after the n leaf slots, the root last.
        ASSERT_EQ(tree.nodes.size(), 2u * kLeaves - 1);
        EXPECT_EQ(tree.nodes.back(), root);
        EXPECT_EQ(root->height, kLeaves - 1.0);
        EXPECT_EQ(root->leafIds(), rowOrder);
        EXPECT_EQ(root->subtreeIds().size(), static_cast<std::size_t>(kLeaves - 1));
        // The deepest internal node joins two leaves at height 1.
        const PopTreeNode* deepest = tree.nodes[kLeaves];
        EXPECT_EQ(deepest->left->id, c.leftDeep ? 0 : kLeaves - 2);
        EXPECT_EQ(deepest->height, 1.0);
        EXPECT_EQ(deepest->support, *c.label != '\0' ? 0.75 : -1.0);

        // With power 1 each pass returns the leaf count, and the last leaf ends at position
        // kLeaves.
        EXPECT_EQ(root->setWeights(1.0), kLeaves);
        EXPECT_EQ(root->setPositions(0.0, 1.0), kLeaves);
        EXPECT_EQ(tree.nodes[kLeaves - 1]->position, kLeaves);
        // Linking every node to the root makes normalisePositions with true put every node at the
        // root's x; with false the last leaf sits half a unit below its position, (kLeaves - 0.5)
        // / kLeaves.
        root->linkPopNodes(root);
        root->normalisePositions(kLeaves, true);
        EXPECT_EQ(tree.nodes[kLeaves - 1]->popNode, root);
        EXPECT_EQ(tree.nodes[kLeaves - 1]->x, root->x);
        root->normalisePositions(kLeaves, false);
        EXPECT_EQ(tree.nodes[kLeaves - 1]->x, (kLeaves - 0.5) / kLeaves);

        // Writing the read tree gives back the text it was read from, labels and lengths included.
        EXPECT_EQ(root->toNewick(&data, 6) + ";", text);
    }
}

// The passes the program makes over a tree it has read, over a caterpillar
// far deeper than the call stack could follow one level at a time. Left-deep,
// so that no pass can turn its last call for a child into a loop.
TEST(PopTreeNodeDeepTrees, PassesOverTheNodesTakeNoStackPerLevel)
{
    constexpr int kLeaves = 500001;
    constexpr int kInner = kLeaves - 1;
    // (((0,1),2),...): leaf i in slot i; the node that joins leaf j to the
    // leaves before it in slot kInner + j, at height j.
    std::vector<PopTreeNode> nodes(static_cast<std::size_t>(kLeaves + kInner));
    const auto node = [&nodes](int slot) { return &nodes[static_cast<std::size_t>(slot)]; };
    for (int slot = 0; slot < kLeaves + kInner; ++slot)
        node(slot)->id = slot;
    for (int j = 1; j <= kInner; ++j) {
        PopTreeNode* inner = node(kInner + j);
        inner->left = j == 1 ? node(0) : node(kInner + j - 1);
        inner->right = node(j);
        inner->left->parent = inner;
        inner->right->parent = inner;
        inner->height = j;
    }
    PopTreeNode* root = node(2 * kInner);
    PopTreeNode* deepest = node(0);

    EXPECT_EQ(root->setWeights(1.0), kLeaves);
    // node(kLeaves) is slot kInner + 1, the first join, of leaves 0 and 1, so its weight is 2.
    EXPECT_EQ(node(kLeaves)->weight, 2.0);
    EXPECT_EQ(root->setPositions(0.0, 1.0), kLeaves);
    EXPECT_EQ(deepest->position, 1.0);
    root->linkPopNodes(root);
    EXPECT_EQ(deepest->popNode, root);
    root->normalisePositions(kLeaves, false);
    // Leaf 0 sits at position 1, so with false it normalises to 0.5 / kLeaves.
    EXPECT_EQ(deepest->x, 0.5 / kLeaves);
    const std::vector<int> leaves = root->leafIds();
    ASSERT_EQ(leaves.size(), static_cast<std::size_t>(kLeaves));
    EXPECT_EQ(leaves.front(), 0);
    EXPECT_EQ(leaves.back(), kLeaves - 1);
    const std::vector<int> inner = root->subtreeIds();
    ASSERT_EQ(inner.size(), static_cast<std::size_t>(kInner));
    // subtreeIds lists the root first and walks down the left chain, so the first join, slot
    // kLeaves, comes last.
    EXPECT_EQ(inner.back(), kLeaves);
}

// A refusal names the first 20 offending leaves and counts the others, so
// that a tree of many unknown names is refused in a message of a few lines.
TEST(PopTreeNodeReader, ARefusalNamesTwentyLeavesAndCountsTheRest)
{
    const Data data = makeData({"A", "B", "C"});
    // A caterpillar of `count` leaves named by `nameOf`.
    const auto caterpillar = [](int count, const std::function<std::string(int)>& nameOf) {
        // count - 1 opening brackets, then every later leaf closes one, giving a left-deep chain.
        std::string text(static_cast<std::size_t>(count - 1), '(');
        text += nameOf(0);
        for (int i = 1; i < count; ++i)
            text += "," + nameOf(i) + ")";
        return text + ";";
    };
    const auto unknown = [](int i) { return "u" + std::to_string(i) + ":1"; };
    // Fifty copies of A give 49 repeats; the 30001 copies of the unknown x each count as one
    // offending leaf.
    const struct {
        const char* name;
        std::string text;
        std::size_t offending;
        const char* problem;
    } cases[] = {
        {"20 unknown", caterpillar(20, unknown), 20, "unknown individual"},
        {"21 unknown", caterpillar(21, unknown), 21, "unknown individual"},
        {"30,000 levels of one unknown name", caterpillar(30001, [](int) { return std::string("x"); }), 30001,
         "unknown individual"},
        {"a known name 50 times", caterpillar(50, [](int) { return std::string("A:1"); }), 49,
         "appears twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PopTreeNode*> nodes(3, nullptr);
        const std::string message =
            errorOf([&] { PopTreeNode::PopTreeNodeFromNewick(&data, c.text, nullptr, nodes); });
        // For 21 unknown names, 20 are spelled out and the message ends in "; and 1 more".
        const std::size_t listed = std::min<std::size_t>(c.offending, 20);
        EXPECT_EQ(testsupport::countOf(message, c.problem), static_cast<int>(listed))
            << message.substr(0, 2000);
        const std::string more = "; and " + std::to_string(c.offending - listed) + " more";
        if (c.offending > listed) {
            EXPECT_EQ(message.substr(message.size() - std::min(message.size(), more.size())), more);
        } else {
            EXPECT_EQ(message.find(" more"), std::string::npos);
        }
        // Even the 30001-leaf case must stay under 1000 characters and start with the Newick error
        // prefix.
        EXPECT_LT(message.size(), 1000u);
        EXPECT_EQ(message.rfind("Newick error: ", 0), 0u);
        EXPECT_EQ(nodes, std::vector<PopTreeNode*>(3, nullptr));
    }
}

// ---- Layout passes -----------------------------------------------------------

TEST(PopTreeNodeLayout, WeightsCountLeavesRaisedToThePower)
{
    Forest f;
    // With power 1 a weight is the count of leaves below; with 0.5 it is the square root, so
    // abcd's 4 leaves give 2. The return value stays the leaf count, 5, either way.
    PopTreeNode* ab = f.join(f.leaf(0), f.leaf(1), 1, 5);
    PopTreeNode* cd = f.join(f.leaf(2), f.leaf(3), 1, 6);
    PopTreeNode* abcd = f.join(ab, cd, 2, 7);
    PopTreeNode* root = f.join(abcd, f.leaf(4), 3, 8);
    EXPECT_EQ(root->setWeights(1.0), 5.0);
    EXPECT_EQ(root->weight, 5.0);
    EXPECT_EQ(abcd->weight, 4.0);
    EXPECT_EQ(ab->left->weight, 1.0);
    EXPECT_EQ(root->setWeights(0.5), 5.0);
    EXPECT_NEAR(root->weight, std::sqrt(5.0), 1e-12);
    EXPECT_NEAR(abcd->weight, 2.0, 1e-12);
    EXPECT_NEAR(ab->weight, std::sqrt(2.0), 1e-12);
}

TEST(PopTreeNodeLayout, PositionsInLeafUnits)
{
    Forest f;
    PopTreeNode* p = f.leaf(0);
    PopTreeNode* q = f.leaf(1);
    PopTreeNode* r = f.leaf(2);
    PopTreeNode* pq = f.join(p, q, 1, 3);
    PopTreeNode* root = f.join(pq, r, 2, 4);
    root->setWeights(1.0);
    // Leaves take consecutive units from the start, so p, q and r stand at 1, 2 and 3, and the
    // call returns the end, 3.
    EXPECT_EQ(root->setPositions(0.0, 1.0), 3.0);
    EXPECT_EQ(p->position, 1.0);
    EXPECT_EQ(q->position, 2.0);
    EXPECT_EQ(pq->position, 1.0);
    EXPECT_EQ(r->position, 3.0);
    EXPECT_EQ(root->position, 2.0);

    // Starting at 10, r ends at 13 and the call returns 13.
    EXPECT_EQ(root->setPositions(10.0, 0.5), 13.0);
    EXPECT_EQ(r->position, 13.0);

    // With no population links, root and q both stand at 12 and each becomes 12 / 4.
    root->normalisePositions(4.0, true);
    EXPECT_NEAR(root->x, 12.0 / 4.0, 1e-12);
    EXPECT_NEAR(q->x, 12.0 / 4.0, 1e-12);
}

TEST(PopTreeNodeLayout, PopulationNodeTakesItsWeightAndCollapsesItsMembers)
{
    Forest f;
    PopTreeNode* p = f.leaf(0);
    PopTreeNode* q = f.leaf(1);
    PopTreeNode* r = f.leaf(2);
    PopTreeNode* pq = f.join(p, q, 1, 3);
    PopTreeNode* root = f.join(pq, r, 2, 4);
    // Marks pq and both its leaves with pq as population node and pq's id 3 as popNodeId; the root
    // above stays at -1.
    pq->linkPopNodes(pq);
    EXPECT_EQ(p->popNode, pq);
    EXPECT_EQ(q->popNodeId, 3);
    EXPECT_EQ(pq->popNodeId, 3);
    EXPECT_EQ(root->popNodeId, -1);

    root->setWeights(1.0);
    EXPECT_EQ(root->setPositions(0.0, 1.0), 3.0);
    EXPECT_EQ(pq->position, 1.0);
    EXPECT_EQ(p->position, 1.0); // members keep their leaf-unit positions
    EXPECT_EQ(q->position, 2.0);

    const double total = 3.0;
    // With true, members take their population node's x: p and q both read 1/3, and r at 3 gives
    // 1.
    root->normalisePositions(total, true);
    EXPECT_NEAR(pq->x, 1.0 / 3.0, 1e-12);
    EXPECT_EQ(p->x, pq->x);
    EXPECT_EQ(q->x, pq->x);
    EXPECT_NEAR(r->x, 1.0, 1e-12);
    EXPECT_NEAR(root->x, 2.0 / 3.0, 1e-12);

    // With false the members keep their own spots, each half a unit below its position: p at 1
    // gives 0.5 / 3.
    root->normalisePositions(total, false);
    EXPECT_NEAR(p->x, 0.5 / 3.0, 1e-12);
    EXPECT_NEAR(q->x, 1.5 / 3.0, 1e-12);
    EXPECT_NEAR(pq->x, 1.0 / 3.0, 1e-12);

    // With a weight below the leaf count the population block narrows.
    root->setWeights(0.5);
    // Power 0.5 gives pq the weight √2, so pq sits at √2 / 2 and r ends at √2 + 1, which the call
    // returns.
    EXPECT_NEAR(root->setPositions(0.0, 0.5), std::sqrt(2.0) + 1.0, 1e-12);
    EXPECT_NEAR(pq->position, std::sqrt(2.0) / 2.0, 1e-12);
    EXPECT_NEAR(r->position, std::sqrt(2.0) + 1.0, 1e-12);

    // A null population node clears the marks.
    pq->linkPopNodes(nullptr);
    EXPECT_EQ(p->popNode, nullptr);
    EXPECT_EQ(pq->popNodeId, -1);
}

TEST(PopTreeNodeLayout, NormaliseRefusesAMemberWithoutItsPopulationNode)
{
    Forest f;
    PopTreeNode* p = f.leaf(0);
    PopTreeNode* pq = f.join(p, f.leaf(1), 1, 3);
    pq->linkPopNodes(pq);
    // p keeps its popNodeId but loses the pointer, a state normalisePositions with true refuses.
    p->popNode = nullptr;
    pq->setWeights(1.0);
    pq->setPositions(0.0, 1.0);
    EXPECT_EQ(errorOf([&] { pq->normalisePositions(2.0, true); }),
              "Node error: inconsistency with the popnodes?");
    EXPECT_NEAR(pq->x, 0.5, 1e-12); // visited before the failure
}

TEST(PopTreeNodeLayout, NonPositiveTotalLeavesPositionsAlone)
{
    Forest f;
    PopTreeNode* root = f.join(f.leaf(0), f.leaf(1), 1, 2);
    root->setWeights(1.0);
    root->setPositions(0.0, 1.0);
    // Zero, negative and NaN totals all leave every x at -1.
    for (double total : {0.0, -2.0, std::nan("")}) {
        root->normalisePositions(total, false);
        EXPECT_EQ(root->x, -1.0);
        EXPECT_EQ(root->left->x, -1.0);
    }
}

// ---- Id lists ----------------------------------------------------------------

TEST(PopTreeNodeIds, LeafAndSubtreeIds)
{
    Forest f;
    PopTreeNode* pq = f.join(f.leaf(4), f.leaf(2), 1, 7);
    PopTreeNode* root = f.join(pq, f.leaf(0), 2, 9);
    // leafIds runs left to right; subtreeIds lists internal ids in preorder, each node before its
    // left subtree and then its right.
    EXPECT_EQ(root->leafIds(), (std::vector<int>{4, 2, 0}));
    EXPECT_EQ(root->subtreeIds(), (std::vector<int>{9, 7}));
    EXPECT_EQ(pq->left->leafIds(), std::vector<int>{4});
    EXPECT_TRUE(pq->left->subtreeIds().empty());

    PopTreeNode* rs = f.join(f.leaf(1), f.leaf(3), 1, 8);
    PopTreeNode* big = f.join(root, rs, 3, 10);
    EXPECT_EQ(big->leafIds(), (std::vector<int>{4, 2, 0, 1, 3}));
    EXPECT_EQ(big->subtreeIds(), (std::vector<int>{10, 9, 7, 8}));
}

TEST(PopTreeNodeIds, ANodeWithOneChildIsRefusedEverywhere)
{
    const Data data = makeData({"A", "B"});
    Forest f;
    PopTreeNode* lonely = f.leaf(3);
    lonely->right = f.leaf(1);
    // lonely has a right child but no left one, so each pass that reaches it refuses the tree.
    PopTreeNode* root = f.join(f.leaf(0), lonely, 1, 4);
    std::vector<const std::vector<double>*> rows;

    const struct {
        const char* name;
        std::function<void()> action;
        const char* errText;
    } cases[] = {
        {"toNewick", [&] { root->toNewick(&data, 6); }, "Unmatched node A\n"},
        {"leafIds", [&] { root->leafIds(); }, "Unmatched node B\n"},
        {"subtreeIds", [&] { root->subtreeIds(); }, "Unmatched node C\n"},
        {"optimiseChildOrder", [&] { lonely->optimiseChildOrder(rows); }, "Unmatched node D\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        // Each routine throws the same message and writes its own line to standard error.
        EXPECT_EQ(errorOf(c.action), "Unmatched node!");
        EXPECT_EQ(console.errText(), c.errText);
    }
}

// ---- Ordering and support from a pairwise matrix -----------------------------

TEST(PopTreeNodeOrdering, SupportFromMatrixIsTheShareKeptWithinTheNode)
{
    Forest f;
    PopTreeNode* pq = f.join(f.leaf(0), f.leaf(1), 1, 3);
    PopTreeNode* root = f.join(pq, f.leaf(2), 2, 4);
    const std::vector<std::vector<double>> m = {{9, 2, 1}, {2, 9, 1}, {1, 3, 9}};
    // pq's support is the mass kept between its rows over all off-diagonal mass in those rows:
    // m[0][1] + m[1][0] = 4 over row sums 3 + 3 = 6. The root holds every row, so all its mass
    // stays inside, giving 1.
    root->setSupportFromMatrix(m);
    EXPECT_NEAR(pq->support, 4.0 / 6.0, 1e-12);
    EXPECT_NEAR(root->support, 1.0, 1e-12);
    EXPECT_EQ(pq->left->support, -1.0);
    EXPECT_EQ(root->right->support, -1.0);

    // No mass outside the diagonal: the support is not set.
    PopTreeNode* other = f.join(f.leaf(0), f.leaf(1), 1, 5);
    other->setSupportFromMatrix({{5, 0}, {0, 5}});
    EXPECT_EQ(other->support, -1.0);

    // A matrix with fewer rows than the highest leaf id, or a ragged one, throws.
    EXPECT_THROW(root->setSupportFromMatrix({{0, 1}, {1, 0}}), TextError);
    EXPECT_THROW(root->setSupportFromMatrix({{0, 1, 1}, {1, 0}, {1, 1, 0}}), TextError);
}

TEST(PopTreeNodeOrdering, OrderScoreWeighsPairsBySquaredIndexDistance)
{
    const std::vector<double> r0 = {0, 1, 2};
    const std::vector<double> r1 = {5, 0, 3};
    const std::vector<double> r2 = {7, 11, 0};
    const std::vector<const std::vector<double>*> rows = {&r0, &r1, &r2};
    // Pairs in list order (2,0), (2,1), (0,1): 4*7*4 + 4*11*1 + 4*1*1.
    EXPECT_NEAR(PopTreeNode::orderScore(rows, {2, 0, 1}), 112.0 + 44.0 + 4.0, 1e-12);
    // A single id has no pair and scores 0; an id past the rows, or a row too short for an id,
    // throws.
    EXPECT_EQ(PopTreeNode::orderScore(rows, {1}), 0.0);
    EXPECT_THROW(PopTreeNode::orderScore(rows, {0, 3}), TextError);
    EXPECT_THROW(PopTreeNode::orderScore(rows, {3, 0}), TextError);
    const std::vector<double> shortRow = {0};
    EXPECT_THROW(PopTreeNode::orderScore({&shortRow, &r1}, {0, 1}), TextError);
}

TEST(PopTreeNodeOrdering, SwapAndOptimiseExchangeTheChildren)
{
    Forest f;
    PopTreeNode* a = f.leaf(0);
    PopTreeNode* b = f.leaf(2);
    PopTreeNode* c = f.leaf(1);
    PopTreeNode* bc = f.join(b, c, 1, 4);
    PopTreeNode* root = f.join(a, bc, 2, 5);
    const std::vector<double> r0 = {0, 1, 2};
    const std::vector<double> r1 = {1, 0, 3};
    const std::vector<double> r2 = {2, 3, 0};
    std::vector<const std::vector<double>*> rows = {&r0, &r1, &r2};

    // swapChildren returns the rows it was given and exchanges the two children; a refused call
    // throws without touching them.
    const auto same = root->swapChildren(rows, {0}, {2, 1});
    EXPECT_EQ(same, rows);
    EXPECT_EQ(root->left, bc);
    EXPECT_EQ(root->right, a);
    EXPECT_THROW(root->swapChildren(rows, {0}, {3}), TextError);
    EXPECT_EQ(root->left, bc); // a refused swap changes nothing

    std::swap(root->left, root->right);
    const double expected = PopTreeNode::orderScore(rows, {0, 2, 1});
    // optimiseChildOrder returns the score of the leaf order {0,2,1} and ends with bc on the left,
    // leaving the rows as they were; a leaf scores 0.
    EXPECT_NEAR(root->optimiseChildOrder(rows), expected, 1e-12);
    EXPECT_EQ(root->left, bc);
    EXPECT_EQ(rows, (std::vector<const std::vector<double>*>{&r0, &r1, &r2}));
    EXPECT_EQ(a->optimiseChildOrder(rows), 0.0);
}
