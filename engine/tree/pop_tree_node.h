#pragma once
// One node of the population tree: the leaves are the individuals (rows of
// the copy matrix), the internal nodes record how the members of each
// population were grouped and then in which order the populations merged.
//
// Nodes do not own each other: the tree keeps every node in its node list and
// deletes them from there; `left`, `right`, `parent` and `popNode` are plain
// links. Every operation works on the whole subtree below the node it is
// called on, and walks it with a stack of its own rather than by recursion,
// so that a tree of any depth (a caterpillar of many thousand leaves) can be
// read, laid out and written. The tree is strictly binary: a node has no
// child or two.
#include <string>
#include <string_view>
#include <vector>

class Data;

class PopTreeNode {
  public:
    PopTreeNode* left = nullptr;   // null for a leaf
    PopTreeNode* right = nullptr;  // null for a leaf
    PopTreeNode* parent = nullptr; // null at the root and on leaves outside the tree
    double height = 0.0;           // height above the leaves; 0 for leaves
    // Length of the branch to the parent as read from newick text; 0 in built
    // trees (the writer always recomputes lengths from heights).
    double branchLength = 0.0;
    double support = -1.0;  // support p, -1 = none; written as 1-p
    double support2 = -1.0; // second support q, -1 = none; written after "|" as 1-q
    // Made by a population merge or a direct child of one; set on every node
    // read from text. Only such nodes carry a support label.
    bool isMergeNode = false;
    int id = 0;                     // slot in the tree's node list; a leaf's row index
    double x = -1.0;                // normalised display coordinate, -1 before layout
    double position = 0.0;          // layout coordinate in leaf units
    double weight = 1.0;            // layout width
    int popNodeId = -1;             // id of the enclosing population node, -1 = none
    PopTreeNode* popNode = nullptr; // the enclosing population node, null = none

    // ---- Newick text -------------------------------------------------------

    // Reads a node and its whole subtree from newick text. `nodes` is the
    // tree's node list and arrives with one null slot per row of the copy
    // matrix: each leaf goes to the slot of its individual (looked up by name
    // among rows 0..N-1), each internal node is appended after its children.
    // A leaf name that matches no row, a name that appears twice (its slot is
    // already taken), text that cannot be sliced into children, a number out
    // of range or a height that is not finite throw a TextError; a refusal of
    // leaves names the first 20 and then counts the rest ("; and N more"), so
    // that it stays short however many there are. `nodes` is then left
    // exactly as it arrived and every node made by the call is deleted. On
    // success the caller owns the nodes through `nodes` (internal nodes keep
    // id -1 until the tree renumbers them). Returns the new node, whose
    // parent is `parent`. The text is read in one pass, in time linear in its
    // size, whatever the depth of the tree.
    static PopTreeNode* PopTreeNodeFromNewick(const Data* data, const std::string& text, PopTreeNode* parent,
                                              std::vector<PopTreeNode*>& nodes);

    // The subtree as newick text without the final ";". Leaves are named by
    // `Data::getName` of their id; lengths are parent height minus own height
    // in scientific notation with `precision` decimals; merge nodes with a
    // support carry the label 1-support (and "|" 1-support2) with three
    // decimals. A node with exactly one child prints "Unmatched node A" and
    // throws "Unmatched node!".
    std::string toNewick(const Data* data, int precision) const;

    // Text routines of the reader. Positions are 0-based indexes into text.
    // The reader cuts the text into its nodes' pieces by the rules of
    // findSplitComma and findTopLevelChar applied to each piece alone, but
    // takes their answers from a NewickIndex made in one pass over the whole
    // text rather than by scanning each piece.
    // Reads the to-from-1 characters after position `from` as a decimal
    // number (leading blanks skipped, reading stops at the first character
    // that cannot continue it); 0.0 when to <= 0 or no number can be read.
    // A number too large for a double throws.
    static double parseNewickNumber(std::string_view text, int from, int to);
    // Scans text from `from` and returns the last position that holds `ch`
    // (at any depth) or a ")" that brings the depth back to 0; 0 when none.
    static int findTopLevelChar(std::string_view text, char ch, int from);
    // The first "," at depth 1, or 0 when there is none (a leaf).
    static int findSplitComma(std::string_view text);

    // ---- Layout passes -----------------------------------------------------

    // Sets `weight` in the subtree: the leaf count, raised to `power` unless
    // power is exactly 1. Returns the leaf count.
    double setWeights(double power);
    // Lays the subtree out from `start` in leaf units and returns where it
    // ends. A population node takes the width of its weight and sits in its
    // middle. `power` is passed down and has no other effect.
    double setPositions(double start, double power);
    // Sets `x` := position / total in the subtree; nodes inside a population
    // take the population node's x when `collapse` is set, otherwise
    // (position - 0.5) / total. A non-positive or non-finite total changes
    // nothing. Throws "Node error: inconsistency with the popnodes?" when a
    // node claims a population but has no population node.
    void normalisePositions(double total, bool collapse);
    // Marks this node and every node below it as inside population node `p`;
    // a null `p` clears the marks.
    void linkPopNodes(PopTreeNode* p);

    // ---- Id lists ----------------------------------------------------------

    // Ids of the leaves below the node, left to right (a leaf gives itself).
    std::vector<int> leafIds() const;
    // Ids of the internal nodes of the subtree in pre-order; empty for a leaf.
    std::vector<int> subtreeIds() const;

    // ---- Ordering and support from a pairwise matrix -----------------------

    // Support of every node := the share of its leaves' off-diagonal row mass
    // that stays among its leaves (set only with two or more leaves and a
    // positive total). Indexes outside the matrix throw.
    void setSupportFromMatrix(const std::vector<std::vector<double>>& m);
    // Sum over list positions a < b of 4 * rows[L[a]][L[b]] * (L[a] - L[b])^2.
    static double orderScore(const std::vector<const std::vector<double>*>& rows,
                             const std::vector<int>& leaves);
    // Exchanges the children and returns `order` unchanged (the positions
    // listed in a and b are checked against its size).
    std::vector<const std::vector<double>*> swapChildren(std::vector<const std::vector<double>*> order,
                                                         const std::vector<int>& a,
                                                         const std::vector<int>& b);
    // Tries this node's two child orders by `orderScore` (this node only).
    double optimiseChildOrder(std::vector<const std::vector<double>*>& rows);

  private:
    struct NewickReader;
    static PopTreeNode* readNewick(NewickReader& reader, PopTreeNode* parent);
    bool hasOneChild() const { return (left == nullptr) != (right == nullptr); }
};
