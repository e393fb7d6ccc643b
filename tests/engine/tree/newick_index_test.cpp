// The index answers for every slice the reader takes what the reader's text
// routines say of that slice alone.
#include "newick_index.h"

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "pop_tree_node.h"

namespace {

using Slice = NewickIndex::Slice;
using Parts = NewickIndex::Parts;

int colonsBefore(std::string_view text, int end)
{
    int count = 0;
    for (int i = 0; i < end; ++i)
        count += text[static_cast<std::size_t>(i)] == ':' ? 1 : 0;
    return count;
}

Slice sliceOf(std::string_view text, int start, int end)
{
    return {start, end, colonsBefore(text, end)};
}

// The parts of a slice by scanning it alone, as the reader's rule states.
Parts scannedParts(std::string_view text, const Slice& slice)
{
    const std::string_view s =
        text.substr(static_cast<std::size_t>(slice.start), static_cast<std::size_t>(slice.end - slice.start));
    Parts parts;
    parts.comma = PopTreeNode::findSplitComma(s);
    parts.k = PopTreeNode::findTopLevelChar(s, ':', 0);
    parts.e = parts.k;
    for (int p = parts.k; p > parts.comma; --p) {
        if (s[static_cast<std::size_t>(p)] == ')') {
            parts.e = p;
            break;
        }
    }
    if (parts.comma > 0) {
        parts.left = sliceOf(text, slice.start + 1, slice.start + parts.comma);
        const int k = parts.k == 0 ? static_cast<int>(s.size()) : parts.k;
        if (k - parts.comma - 2 >= 0)
            parts.right = sliceOf(text, slice.start + parts.comma + 1, slice.start + k - 1);
    }
    return parts;
}

void expectSameSlice(const Slice& a, const Slice& b, const char* which)
{
    SCOPED_TRACE(which);
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.end, b.end);
    EXPECT_EQ(a.colonsBefore, b.colonsBefore);
}

// Asks the index for every slice the reader would take from `text`, in the
// reader's order (a node, then its left subtree, then its right one), and
// compares each answer with the scan of the slice. Returns how many slices
// divided into two.
int expectIndexMatchesScans(const std::string& text)
{
    NewickIndex index(text);
    EXPECT_TRUE(index.isBalanced());
    int divided = 0;
    std::vector<Slice> pending = {index.whole()};
    expectSameSlice(pending.back(), sliceOf(text, 0, static_cast<int>(text.size())), "whole");
    while (!pending.empty()) {
        const Slice slice = pending.back();
        pending.pop_back();
        SCOPED_TRACE(text.substr(static_cast<std::size_t>(slice.start),
                                 static_cast<std::size_t>(slice.end - slice.start)));
        const Parts parts = index.parts(slice);
        const Parts expected = scannedParts(text, slice);
        EXPECT_EQ(parts.comma, expected.comma);
        EXPECT_EQ(parts.k, expected.k);
        EXPECT_EQ(parts.e, expected.e);
        if (expected.comma == 0)
            continue;
        expectSameSlice(parts.left, expected.left, "left");
        const int k = expected.k == 0 ? slice.end - slice.start : expected.k;
        if (k - expected.comma - 2 < 0)
            continue; // the reader refuses the slice here
        expectSameSlice(parts.right, expected.right, "right");
        ++divided;
        pending.push_back(parts.right);
        pending.push_back(parts.left);
    }
    return divided;
}

TEST(NewickIndex, PartsOfWrittenTrees)
{
    const struct {
        const char* text;
        int comma, k, e;
    } cases[] = {
        {"(A:1,B:2)0.5:3", 4, 12, 8},
        {"(A:1,B:2)", 4, 8, 8},
        {"((A:1,B:1):1,C:2):0;", 12, 17, 16},
        {"(C:3,(B:1,A:1):2):0", 4, 17, 16},
        {"(A:2.0e+00,B:2.0e+00)0.900|0.700:0.0e+00;", 10, 32, 20},
        {"A:1", 0, 1, 1},
        {"A", 0, 0, 0},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        NewickIndex index(c.text);
        ASSERT_TRUE(index.isBalanced());
        const Parts parts = index.parts(index.whole());
        EXPECT_EQ(parts.comma, c.comma);
        EXPECT_EQ(parts.k, c.k);
        EXPECT_EQ(parts.e, c.e);
        expectIndexMatchesScans(c.text);
    }
}

TEST(NewickIndex, UnbalancedTextsAreSeen)
{
    for (const char* text : {"(", ")", ")(", "(A,B))", "((A,B)", "A)B("}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(NewickIndex(text).isBalanced());
    }
    for (const char* text : {"", "()", "(()())", "a(b)c"})
        EXPECT_TRUE(NewickIndex(text).isBalanced()) << text;
}

// A random tree as text: leaves "a" or "b1", a length after ':' on most
// nodes and a label after some ')'.
std::string randomTree(std::mt19937& rng, int depth)
{
    std::string text;
    if (depth >= 6 || rng() % 3 == 0) {
        text = rng() % 2 == 0 ? "a" : "b1";
    } else {
        text = "(" + randomTree(rng, depth + 1) + "," + randomTree(rng, depth + 1) + ")";
        if (rng() % 3 == 0)
            text += "0.5";
    }
    if (rng() % 4 != 0)
        text += ":1";
    return text;
}

// Random balanced texts of the reader's characters, trees with characters
// put in anywhere, and arbitrary ones: every slice the reader takes gets the
// scan's answer.
TEST(NewickIndex, EverySliceTheReaderTakesMatchesItsScan)
{
    std::mt19937 rng(20250301u);
    const std::string characters = "((((),,,,::::ab1.|;";
    int divided = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        std::string text;
        if (trial % 2 == 0) {
            text = randomTree(rng, 0);
            for (int extra = static_cast<int>(rng() % 3); extra > 0; --extra) {
                const std::size_t at = rng() % (text.size() + 1);
                text.insert(at, 1, characters[rng() % characters.size()]);
            }
        } else {
            const int length = static_cast<int>(rng() % 60);
            for (int i = 0; i < length; ++i)
                text += characters[rng() % characters.size()];
        }
        // Balance the parentheses: drop each ')' that closes nothing, then
        // close what is left open.
        std::string balanced;
        int depth = 0;
        for (const char c : text) {
            if (c == ')' && depth == 0)
                continue;
            depth += c == '(' ? 1 : c == ')' ? -1 : 0;
            balanced += c;
        }
        balanced.append(static_cast<std::size_t>(depth), ')');
        divided += expectIndexMatchesScans(balanced);
    }
    // The texts divide often enough to reach slices deep inside them.
    EXPECT_GT(divided, 3000);
}

} // namespace
