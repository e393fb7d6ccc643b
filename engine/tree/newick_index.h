#pragma once
// Where the newick reader cuts a tree's text, found in one pass.
//
// The reader takes each node from a slice of the text: the whole text for
// the root, and for the children of a node the slices on both sides of the
// node's split comma. How a slice divides is what PopTreeNode's text
// routines say of the slice alone: the split comma is findSplitComma's, the
// length stands after findTopLevelChar's position for ':' ("k"), and the
// label between k and the last ')' before it. Scanning each slice anew costs
// time that grows with the square of a deep tree's depth; the index lists
// the ',', ')' and ':' of the whole text once, by depth, and answers each
// slice from those lists.
//
// Slices are to be asked in the order of their starts, as the reader meets
// them (pre-order); the answers then cost constant time each on average and
// the whole read time linear in the text's size. Other orders get the same
// answers, only more slowly.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

class NewickIndex {
  public:
    // The piece of text a node is read from, text[start, end), with the
    // number of ':' before its end.
    struct Slice {
        int start = 0;
        int end = 0;
        int colonsBefore = 0;
    };

    // How a slice divides; positions count from the slice's start.
    struct Parts {
        int comma = 0; // findSplitComma of the slice: the first ',' at depth 1; 0 when none
        int k = 0;     // findTopLevelChar(slice, ':', 0): the later of the last ':' and the
                       // last ')' that brings the depth back to 0; 0 when none
        int e = 0;     // the last ')' after the comma and up to k; k when there is none
                       // (or k is not after the comma)
        Slice left;    // text[start+1, start+comma), when there is a comma
        Slice right;   // text[start+comma+1, start+k-1) (k the slice's length when 0),
                       // when there is a comma and that slice is not reversed
    };

    // Lists the ',', ')' and ':' of `text`, which must outlive the index.
    explicit NewickIndex(std::string_view text);

    // Whether the parentheses of the text balance: no ')' before its '(' and
    // none left open. Nothing else may be asked of an index that does not.
    bool isBalanced() const { return balanced; }

    // The slice of the whole text.
    Slice whole() const;

    Parts parts(const Slice& slice);

  private:
    // A character the reader looks for: where it stands and how many ':'
    // stand before it.
    struct Mark {
        int position;
        int colons;
    };

    // A ':' and the last ')' before it (-1 when none).
    struct Colon {
        int position;
        int closeBefore;
    };

    // The marks of one kind of character grouped by depth, each group in
    // text order, with the place of the last search in each group.
    class DepthLists {
      public:
        // `entries` holds (depth, mark) pairs in text order, every depth
        // below `depths`.
        void build(const std::vector<std::pair<int, Mark>>& entries, int depths);
        // The first mark at depth d at `position` or later; position -1
        // when none.
        Mark firstFrom(int d, int position);
        // The last mark at depth d before `position`; position -1 when none.
        Mark lastBefore(int d, int position);

      private:
        std::size_t size(int d) const;
        // Index within group d of its first mark at `position` or later;
        // the group's cursor is left there.
        std::size_t search(int d, int position);

        std::vector<std::size_t> first; // group d is marks[first[d] .. first[d+1])
        std::vector<Mark> marks;
        std::vector<std::size_t> cursor;
    };

    // The depth before a position: counted on from the last position asked,
    // since slices come in the order of their starts (and from the start of
    // the text for an earlier one).
    int depthAt(int position);

    std::string_view text;
    bool balanced = false;
    std::vector<Colon> colons; // every ':' in text order
    DepthLists commaLists;     // ',' by the depth it stands at
    DepthLists closeLists;     // ')' by the depth it brings back
    int counted = 0;           // depthAt: the depth before `counted` is `countedDepth`
    int countedDepth = 0;
};
