// Newick reader fuzz target. Any input is either refused with a TextError,
// leaving the node list as it was, or read into a tree whose written text
// reads back and writes again to the same text: the same shape, names and
// labels, and lengths that agree up to the digits the written numbers leave
// out. (Heights are rebuilt by adding the written lengths, so where lengths
// of very different sizes cancel, the last written digit may move.)
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data.h"
#include "pop_tree_node.h"
#include "text_error.h"

namespace {

constexpr std::size_t kRows = 6;

const Data& fuzzData()
{
    static const Data data(std::vector<std::vector<double>>(kRows, std::vector<double>(kRows, 0.0)),
                           {"a", "b", "c", "d", "e", "f"});
    return data;
}

void fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// A tree read from text and completed as the tree owner completes it: empty
// leaf slots get default nodes and every node takes its slot as id.
struct Tree {
    std::vector<PopTreeNode*> nodes = std::vector<PopTreeNode*>(kRows, nullptr);
    PopTreeNode* root = nullptr;

    // False when the text is refused.
    bool read(const std::string& text)
    {
        try {
            root = PopTreeNode::PopTreeNodeFromNewick(&fuzzData(), text, nullptr, nodes);
        } catch (const TextError&) {
            if (nodes != std::vector<PopTreeNode*>(kRows, nullptr))
                fail("a refused text changed the node list", text);
            return false;
        }
        for (PopTreeNode*& node : nodes) {
            if (node == nullptr)
                node = new PopTreeNode();
        }
        for (std::size_t i = 0; i < nodes.size(); ++i)
            nodes[i]->id = static_cast<int>(i);
        return true;
    }

    ~Tree()
    {
        for (PopTreeNode* node : nodes)
            delete node;
    }
};

// The text with every number taken out, and the numbers: lengths (after a
// ':') and support labels.
struct Split {
    std::string skeleton;
    std::vector<double> lengths;
    std::vector<double> labels;
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

Split split(const std::string& text)
{
    Split out;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool sign = (text[i] == '-' || text[i] == '+') && i + 1 < text.size() && isDigit(text[i + 1]);
        if (!sign && !isDigit(text[i])) {
            out.skeleton += text[i++];
            continue;
        }
        const std::size_t start = i;
        if (sign)
            ++i;
        while (i < text.size() && (isDigit(text[i]) || text[i] == '.'))
            ++i;
        if (i + 1 < text.size() && text[i] == 'e' && (text[i + 1] == '+' || text[i + 1] == '-')) {
            i += 2;
            while (i < text.size() && isDigit(text[i]))
                ++i;
        }
        const double value = std::strtod(text.substr(start, i - start).c_str(), nullptr);
        const bool isLength = start > 0 && text[start - 1] == ':';
        (isLength ? out.lengths : out.labels).push_back(value);
        out.skeleton += '#';
    }
    return out;
}

bool sameTree(const std::string& first, const std::string& second)
{
    const Split a = split(first);
    const Split b = split(second);
    if (a.skeleton != b.skeleton || a.lengths.size() != b.lengths.size() ||
        a.labels.size() != b.labels.size())
        return false;
    // Heights carry the rounding of every length below them.
    double scale = 0.0;
    for (double length : a.lengths)
        scale += std::fabs(length);
    for (std::size_t i = 0; i < a.lengths.size(); ++i) {
        if (!(std::fabs(a.lengths[i] - b.lengths[i]) <= 1e-5 * scale))
            return false;
    }
    // Labels have three decimals; the last one may move by one.
    for (std::size_t i = 0; i < a.labels.size(); ++i) {
        if (!(std::fabs(a.labels[i] - b.labels[i]) <= 1.5e-3 + 1e-14 * std::fabs(a.labels[i])))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    Tree tree;
    if (!tree.read(text))
        return 0;
    const std::string first = tree.root->toNewick(&fuzzData(), 6);

    Tree again;
    if (!again.read(first + ";"))
        fail("the writer's text was refused", first);
    const std::string second = again.root->toNewick(&fuzzData(), 6);
    if (!sameTree(first, second))
        fail("write, read and write again changed the text", first + "\n" + second);
    return 0;
}
