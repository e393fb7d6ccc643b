#include "pop_tree_node.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <iostream>
#include <locale>
#include <memory>
#include <sstream>
#include <utility>

#include "data.h"
#include "file_text_rules.h"
#include "newick_index.h"
#include "text_error.h"
#include "text_items.h"

namespace {

// The longest precision the writer accepts; far beyond what a double holds.
constexpr int kMaxPrecision = 100;

using textitems::quoted;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Length of the longest prefix of s of the form
// [sign] digits [. digits] [e|E [sign] digits]; 0 when there is none.
std::size_t decimalPrefix(std::string_view s)
{
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const std::size_t digitsStart = i;
    while (i < s.size() && isDigit(s[i]))
        ++i;
    if (i == digitsStart)
        return 0;
    if (i + 1 < s.size() && s[i] == '.' && isDigit(s[i + 1])) {
        i += 2;
        while (i < s.size() && isDigit(s[i]))
            ++i;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

std::string formatNumber(double value, std::chars_format format, int precision)
{
    // Fixed notation of the largest double needs about 310 digits.
    char buffer[kMaxPrecision + 400];
    const std::size_t size = static_cast<std::size_t>(precision) + 400;
    const std::to_chars_result result = std::to_chars(buffer, buffer + size, value, format, precision);
    if (result.ec != std::errc())
        throw TextError("Newick error: cannot write the number " + std::to_string(value));
    return std::string(buffer, result.ptr);
}

// Reads decimal numbers in the classic locale, whatever the global locale
// is, through one stream set up once: a tree's text holds two numbers a
// node.
class DecimalReader {
  public:
    DecimalReader() { in.imbue(std::locale::classic()); }

    // The value of a text of digits, signs, '.' and 'e'; false when it lies
    // beyond the range of a double.
    bool read(std::string_view digits, double& value)
    {
        in.clear();
        in.str(std::string(digits));
        value = 0.0;
        in >> value;
        return !in.fail() && std::isfinite(value);
    }

  private:
    std::istringstream in;
};

// parseNewickNumber with the reader's stream.
double parseNumber(std::string_view text, int from, int to, DecimalReader& reader)
{
    if (to <= 0 || to - from - 1 <= 0)
        return 0.0;
    if (from < 0 || static_cast<std::size_t>(to) > text.size())
        throw TextError("Newick error: number position outside the text " + quoted(text));
    std::string_view s =
        text.substr(static_cast<std::size_t>(from) + 1, static_cast<std::size_t>(to - from - 1));
    std::size_t start = 0;
    while (start < s.size() && isBlank(s[start]))
        ++start;
    s.remove_prefix(start);
    const std::size_t length = decimalPrefix(s);
    if (length == 0)
        return 0.0;
    // The prefix holds only digits, signs, '.' and 'e'.
    double value = 0.0;
    if (!reader.read(s.substr(0, length), value))
        throw TextError("Newick error: number out of range " + quoted(s.substr(0, length)));
    return value;
}

// Walks the subtree below `top` depth first, left before right, with a stack
// of its own rather than the call stack, so that a tree of any depth can be
// walked: `enter` meets a node before its children, `between` after its left
// subtree and `leave` after its right one. A missing child is passed over.
template <typename Node, typename Enter, typename Between, typename Leave>
void walkSubtree(Node* top, Enter&& enter, Between&& between, Leave&& leave)
{
    struct Step {
        Node* node;
        int stage; // 0: not entered, 1: left subtree done, 2: right subtree done
    };
    std::vector<Step> stack{{top, 0}};
    while (!stack.empty()) {
        Step& step = stack.back();
        Node* node = step.node;
        if (step.stage == 0) {
            enter(node);
            step.stage = 1;
            if (node->left != nullptr) {
                stack.push_back({node->left, 0});
                continue;
            }
        }
        if (step.stage == 1) {
            between(node);
            step.stage = 2;
            if (node->right != nullptr) {
                stack.push_back({node->right, 0});
                continue;
            }
        }
        leave(node);
        stack.pop_back();
    }
}

// walkSubtree with a visit before the children only (pre-order).
template <typename Node, typename Enter> void walkPreOrder(Node* top, Enter&& enter)
{
    const auto nothing = [](Node*) {};
    walkSubtree(top, enter, nothing, nothing);
}

} // namespace

// State shared by the whole read: the text and its index, where leaves go,
// which slots this read filled (to undo them on failure), leaves that found
// no slot and the problems met so far.
struct PopTreeNode::NewickReader {
    const Data* data;
    std::string_view text;
    NewickIndex& index;
    std::vector<PopTreeNode*>& nodes;
    DecimalReader numbers;
    std::vector<std::size_t> filledSlots;
    std::vector<std::unique_ptr<PopTreeNode>> orphans;
    std::vector<std::string> problems; // the first textitems::kListedItems met
    std::size_t problemCount = 0;

    void addProblem(std::string problem)
    {
        if (problems.size() < textitems::kListedItems)
            problems.push_back(std::move(problem));
        ++problemCount;
    }

    // The refusal: the first problems met, then how many more.
    std::string problemMessage() const
    {
        return "Newick error: " + textitems::listedItems(problems, problemCount, "; ");
    }

    // Puts a leaf named `nameText` into the slot of its row, or notes why it
    // has none and keeps it alive so that the links of the read stay valid
    // until the read fails.
    PopTreeNode* placeLeaf(std::unique_ptr<PopTreeNode> node, std::string_view nameText)
    {
        // Decoded as the data's names were, so that a tree written with raw
        // Latin-1 names still fits its data.
        const std::string name = decodeFileText(nameText);
        const int row = data->findRow(name);
        node->id = row;
        if (row < 0) {
            addProblem("unknown individual " + quoted(name));
        } else if (static_cast<std::size_t>(row) >= nodes.size()) {
            addProblem("no place in the tree for individual " + quoted(name));
        } else if (nodes[static_cast<std::size_t>(row)] != nullptr) {
            addProblem("individual " + quoted(name) + " appears twice");
        } else {
            filledSlots.push_back(static_cast<std::size_t>(row));
            nodes[static_cast<std::size_t>(row)] = node.get();
            return node.release();
        }
        PopTreeNode* orphan = node.get();
        orphans.push_back(std::move(node));
        return orphan;
    }
};

// ---- Newick text -------------------------------------------------------------

double PopTreeNode::parseNewickNumber(std::string_view text, int from, int to)
{
    DecimalReader reader;
    return parseNumber(text, from, to, reader);
}

int PopTreeNode::findTopLevelChar(std::string_view text, char ch, int from)
{
    if (from < 0)
        throw TextError("Newick error: scan position outside the text " + quoted(text));
    int depth = 0;
    int found = 0;
    for (std::size_t i = static_cast<std::size_t>(from); i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            --depth;
            if (depth == 0)
                found = static_cast<int>(i);
        }
        if (c == ch)
            found = static_cast<int>(i);
    }
    return found;
}

int PopTreeNode::findSplitComma(std::string_view text)
{
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (c == ',' && depth == 1)
            return static_cast<int>(i);
    }
    return 0;
}

PopTreeNode* PopTreeNode::PopTreeNodeFromNewick(const Data* data, const std::string& text,
                                                PopTreeNode* parent, std::vector<PopTreeNode*>& nodes)
{
    if (data == nullptr)
        throw TextError("Newick error: no data to name the leaves");
    if (text.size() > static_cast<std::size_t>(INT_MAX) / 2)
        throw TextError("Newick error: the tree text is too long");

    NewickIndex index(text);
    // Text that does not balance its parentheses is no tree, even where the
    // slicing would happen to find children in it.
    if (!index.isBalanced())
        throw TextError("Newick error: unbalanced parentheses in " + quoted(text));

    const std::size_t originalSize = nodes.size();
    NewickReader reader{data, text, index, nodes, {}, {}, {}, {}, 0};
    try {
        PopTreeNode* node = readNewick(reader, parent);
        if (reader.problemCount > 0)
            throw TextError(reader.problemMessage());
        return node;
    } catch (...) {
        // Give the list back as it came: delete every node this read made.
        for (std::size_t slot : reader.filledSlots) {
            delete nodes[slot];
            nodes[slot] = nullptr;
        }
        for (std::size_t i = originalSize; i < nodes.size(); ++i)
            delete nodes[i];
        nodes.resize(originalSize);
        throw;
    }
}

PopTreeNode* PopTreeNode::readNewick(NewickReader& reader, PopTreeNode* parent)
{
    // Each node is read from a slice of the text: the whole text for the
    // root, and for the children of a node the slices on both sides of its
    // split comma (NewickIndex::Parts). The internal nodes whose children
    // are still being read wait on a stack of their own, owned there until
    // both children are in.
    struct Open {
        std::unique_ptr<PopTreeNode> node;
        NewickIndex::Slice slice;
        NewickIndex::Slice right;
    };
    std::vector<Open> open;
    NewickIndex::Slice slice = reader.index.whole();
    PopTreeNode* above = parent;
    for (;;) {
        const int length = slice.end - slice.start;
        const std::string_view text =
            reader.text.substr(static_cast<std::size_t>(slice.start), static_cast<std::size_t>(length));
        const NewickIndex::Parts parts = reader.index.parts(slice);
        const int comma = parts.comma;
        const int e = parts.e;
        int k = parts.k;

        auto node = std::make_unique<PopTreeNode>();
        node->parent = above;
        node->weight = -1.0;
        node->isMergeNode = true;
        // The label is the first number after the ")"; a second value after
        // "|" is not read back.
        if (e < k - 1)
            node->support = 1.0 - parseNumber(text, e, k, reader.numbers);
        node->branchLength = parseNumber(text, k, length, reader.numbers);
        // A length after ':' below 0 would stand a node below its children:
        // refused as a length beyond range is, before anything is drawn.
        if (node->branchLength < 0.0 && static_cast<std::size_t>(k) < text.size() &&
            text[static_cast<std::size_t>(k)] == ':')
            throw TextError("Newick error: negative branch length " +
                            quoted(text.substr(static_cast<std::size_t>(k) + 1)) + " in " + quoted(text));
        if (k == 0)
            k = length;

        if (comma > 0) {
            if (k - comma - 2 < 0)
                throw TextError("Newick error: cannot read " + quoted(text));
            node->id = -1;
            above = node.get();
            open.push_back({std::move(node), slice, parts.right});
            slice = parts.left;
            continue;
        }

        // A leaf ends its branch of the read: hand it up, and every node it
        // completes after it, until a node still needs its right child.
        PopTreeNode* done = reader.placeLeaf(std::move(node), text.substr(0, static_cast<std::size_t>(k)));
        while (!open.empty()) {
            Open& top = open.back();
            if (top.node->left == nullptr) {
                top.node->left = done;
                above = top.node.get();
                slice = top.right;
                done = nullptr;
                break;
            }
            PopTreeNode* inner = top.node.get();
            inner->right = done;
            inner->height = inner->left->height + inner->left->branchLength;
            if (!std::isfinite(inner->height) || !std::isfinite(inner->height - inner->left->height) ||
                !std::isfinite(inner->height - inner->right->height)) {
                const NewickIndex::Slice& at = top.slice;
                throw TextError("Newick error: branch lengths out of range in " +
                                quoted(reader.text.substr(static_cast<std::size_t>(at.start),
                                                          static_cast<std::size_t>(at.end - at.start))));
            }
            reader.nodes.push_back(inner);
            done = top.node.release();
            open.pop_back();
        }
        if (done != nullptr)
            return done;
    }
}

std::string PopTreeNode::toNewick(const Data* data, int precision) const
{
    if (data == nullptr)
        throw TextError("Newick error: no data to name the leaves");
    if (precision < 0 || precision > kMaxPrecision)
        throw TextError("Newick error: invalid precision " + std::to_string(precision));
    std::string out;
    // What follows an internal node's children, or stands alone for a leaf:
    // the label (internal nodes only), the name and the length.
    const auto appendTail = [&](const PopTreeNode* node) {
        if (node->left != nullptr && node->isMergeNode && node->support >= 0) {
            out += formatNumber(1.0 - node->support, std::chars_format::fixed, 3);
            if (node->support2 >= 0) {
                out += '|';
                out += formatNumber(1.0 - node->support2, std::chars_format::fixed, 3);
            }
        }
        if (static_cast<std::size_t>(node->id) < data->copyMatrix.size() || node->id < 0)
            out += data->getName(node->id);
        // A right child's own length is not read back (its parent's height
        // comes from the left), so a tree read with lengths that disagree
        // can stand a right child above its parent: its length is written
        // as 0, which the reader takes, rather than as a negative length,
        // which it refuses. Every other length is the heights' difference.
        const double length =
            node->parent != nullptr ? std::max(0.0, node->parent->height - node->height) : 0.0;
        out += ':';
        out += formatNumber(length, std::chars_format::scientific, precision);
    };
    walkSubtree(
        this,
        [&](const PopTreeNode* node) {
            if (node->hasOneChild()) {
                std::cerr << "Unmatched node A" << std::endl;
                throw TextError("Unmatched node!");
            }
            if (node->left == nullptr)
                appendTail(node);
            else
                out += '(';
        },
        [&](const PopTreeNode* node) {
            if (node->left != nullptr)
                out += ',';
        },
        [&](const PopTreeNode* node) {
            if (node->left != nullptr) {
                out += ')';
                appendTail(node);
            }
        });
    return out;
}

// ---- Layout passes -----------------------------------------------------------

double PopTreeNode::setWeights(double power)
{
    // The leaf counts of the finished subtrees whose parents are not.
    std::vector<double> counts;
    const auto nothing = [](PopTreeNode*) {};
    walkSubtree(this, nothing, nothing, [&](PopTreeNode* node) {
        double count = 1.0;
        if (node->left != nullptr || node->right != nullptr) {
            double leftCount = 0.0;
            double rightCount = 0.0;
            if (node->right != nullptr) {
                rightCount = counts.back();
                counts.pop_back();
            }
            if (node->left != nullptr) {
                leftCount = counts.back();
                counts.pop_back();
            }
            count = leftCount + rightCount;
        }
        node->weight = power == 1.0 ? count : std::pow(count, power);
        counts.push_back(count);
    });
    return counts.back();
}

double PopTreeNode::setPositions(double start, double /*power*/)
{
    // Where each open node's subtree starts, and where its left subtree ends.
    struct Span {
        double start;
        double leftEnd;
    };
    std::vector<Span> spans;
    double next = start; // where the next node entered starts
    double last = start; // where the last finished subtree ends
    walkSubtree(
        this,
        [&](PopTreeNode*) {
            spans.push_back({next, next});
        },
        [&](PopTreeNode* node) {
            Span& span = spans.back();
            span.leftEnd = node->left != nullptr ? last : span.start;
            next = span.leftEnd;
        },
        [&](PopTreeNode* node) {
            const Span span = spans.back();
            spans.pop_back();
            double end;
            if (node->left == nullptr && node->right == nullptr) {
                node->position = span.start + 1.0;
                end = span.start + 1.0;
            } else {
                end = node->right != nullptr ? last : span.leftEnd;
                node->position = span.leftEnd;
            }
            if (node->popNodeId == node->id) {
                // A population is drawn as one block as wide as its weight.
                node->position = span.start + node->weight / 2.0;
                end = span.start + node->weight;
            }
            last = end;
        });
    return last;
}

void PopTreeNode::normalisePositions(double total, bool collapse)
{
    if (!(total > 0.0) || !std::isfinite(total))
        return;
    walkPreOrder(this, [&](PopTreeNode* node) {
        node->x = node->position / total;
        if (node->popNodeId != node->id && node->popNodeId >= 0) {
            if (node->popNode == nullptr)
                throw TextError("Node error: inconsistency with the popnodes?");
            node->x = collapse ? node->popNode->x : (node->position - 0.5) / total;
        }
    });
}

void PopTreeNode::linkPopNodes(PopTreeNode* p)
{
    walkPreOrder(this, [&](PopTreeNode* node) {
        node->popNode = p;
        node->popNodeId = p != nullptr ? p->id : -1;
    });
}

// ---- Id lists ----------------------------------------------------------------

std::vector<int> PopTreeNode::leafIds() const
{
    std::vector<int> ids;
    walkPreOrder(this, [&](const PopTreeNode* node) {
        if (node->hasOneChild()) {
            std::cerr << "Unmatched node B" << std::endl;
            throw TextError("Unmatched node!");
        }
        if (node->left == nullptr)
            ids.push_back(node->id);
    });
    return ids;
}

std::vector<int> PopTreeNode::subtreeIds() const
{
    std::vector<int> ids;
    walkPreOrder(this, [&](const PopTreeNode* node) {
        if (node->hasOneChild()) {
            std::cerr << "Unmatched node C" << std::endl;
            throw TextError("Unmatched node!");
        }
        if (node->left != nullptr)
            ids.push_back(node->id);
    });
    return ids;
}

// ---- Ordering and support from a pairwise matrix -----------------------------

namespace {

const std::vector<double>& matrixRow(const std::vector<std::vector<double>>& m, int i)
{
    if (i < 0 || static_cast<std::size_t>(i) >= m.size())
        throw TextError("Matrix row " + std::to_string(i) + " out of range");
    return m[static_cast<std::size_t>(i)];
}

double matrixEntry(const std::vector<double>& row, int j)
{
    if (j < 0 || static_cast<std::size_t>(j) >= row.size())
        throw TextError("Matrix column " + std::to_string(j) + " out of range");
    return row[static_cast<std::size_t>(j)];
}

} // namespace

void PopTreeNode::setSupportFromMatrix(const std::vector<std::vector<double>>& m)
{
    walkPreOrder(this, [&](PopTreeNode* node) {
        const std::vector<int> leaves = node->leafIds();
        double within = 0.0;
        double total = 0.0;
        for (std::size_t a = 0; a < leaves.size(); ++a) {
            const std::vector<double>& row = matrixRow(m, leaves[a]);
            for (std::size_t b = 0; b < leaves.size(); ++b) {
                if (a != b)
                    within += matrixEntry(row, leaves[b]);
            }
            double rowSum = 0.0;
            for (double value : row)
                rowSum += value;
            total += rowSum - matrixEntry(row, leaves[a]);
        }
        if (leaves.size() >= 2 && total > 0.0)
            node->support = within / total;
    });
}

double PopTreeNode::orderScore(const std::vector<const std::vector<double>*>& rows,
                               const std::vector<int>& leaves)
{
    double score = 0.0;
    for (std::size_t a = 0; a < leaves.size(); ++a) {
        const int i = leaves[a];
        if (i < 0 || static_cast<std::size_t>(i) >= rows.size() ||
            rows[static_cast<std::size_t>(i)] == nullptr)
            throw TextError("Matrix row " + std::to_string(i) + " out of range");
        const std::vector<double>& row = *rows[static_cast<std::size_t>(i)];
        for (std::size_t b = a + 1; b < leaves.size(); ++b) {
            const int j = leaves[b];
            const double gap = static_cast<double>(i) - static_cast<double>(j);
            score += 4.0 * matrixEntry(row, j) * gap * gap;
        }
    }
    return score;
}

std::vector<const std::vector<double>*>
PopTreeNode::swapChildren(std::vector<const std::vector<double>*> order, const std::vector<int>& a,
                          const std::vector<int>& b)
{
    // Every entry read at a listed position is written back to that same
    // position, so the order itself stays as it is.
    for (const std::vector<int>* list : {&a, &b}) {
        for (int position : *list) {
            if (position < 0 || static_cast<std::size_t>(position) >= order.size())
                throw TextError("Order position " + std::to_string(position) + " out of range");
        }
    }
    std::swap(left, right);
    return order;
}

double PopTreeNode::optimiseChildOrder(std::vector<const std::vector<double>*>& rows)
{
    if (left == nullptr && right == nullptr)
        return 0.0;
    if (hasOneChild()) {
        std::cerr << "Unmatched node D" << std::endl;
        throw TextError("Unmatched node!");
    }
    const std::vector<int> a = left->leafIds();
    const std::vector<int> b = right->leafIds();
    std::vector<int> ab = a;
    ab.insert(ab.end(), b.begin(), b.end());
    const double s1 = orderScore(rows, ab);
    rows = swapChildren(rows, a, b);
    const double s2 = orderScore(rows, ab);
    if (s2 > s1) {
        rows = swapChildren(rows, b, a);
        return s1;
    }
    return s2;
}
