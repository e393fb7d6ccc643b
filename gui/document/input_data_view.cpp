// The small accessors the windows call while drawing, editing and saving:
// cell values per view, names, members, orders and nodes.
#include "input_data.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <iostream>
#include <string>

#include "data.h"
#include "file_text.h"
#include "pop_tree_node.h"
#include "scale_format.h"
#include "state.h"
#include "text_error.h"
#include "thread_pool.h"
#include "tree_builder.h"
#include "view_mode.h"

namespace {

// The error line on standard error, then the exception with its own text.
[[noreturn]] void fail(const std::string& line, const std::string& thrown)
{
    // The logged line can carry the offending values while the thrown text stays fixed, so callers
    // that show the exception's text get the same message for every bad index.
    std::cerr << line << std::endl;
    throw TextError(thrown);
}

// Whether matrix m has a cell [row][col].
bool covers(const std::vector<std::vector<double>>& m, int row, int col)
{
    // Both indices are tested for sign before the casts, and the column is measured against that
    // row's own length, so ragged matrices and negative population numbers such as -1 give false
    // rather than a wrap-around.
    return row >= 0 && col >= 0 && static_cast<std::size_t>(row) < m.size() &&
           static_cast<std::size_t>(col) < m[static_cast<std::size_t>(row)].size();
}

// No range check here: every caller either tests the same cell with covers first or has already
// bounded the indices.
double cellOf(const std::vector<std::vector<double>>& m, int row, int col)
{
    return m[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

// View 101 off the diagonal: the copies of a recipient row of countD
// individuals from a donor row of countC, per pair of individuals. A count
// of 1 (every ordinary row) skips its division, which would leave the value
// as it is.
double rawPairValue(double copies, int countD, int countC)
{
    if (countD == 1 && countC == 1) {
        return copies;
    }
    // Example: 12 copies into a recipient row of 2 individuals from a donor row of 3 gives 12 / 2
    // / 3 = 2 per pair.
    return copies / static_cast<double>(countD) / static_cast<double>(countC);
}

// View 101 on the diagonal of a row of `count` (> 1) individuals whose
// diagonal sum is `diagonal`, where no rescaled cell is in force: per pair
// of distinct members, or per pair of members when continents are rescaled.
double rawDiagonalValue(double diagonal, int count, bool rescaled)
{
    // Example with a diagonal of 12 and 4 members: rescaled gives 12 / 4 / 4 = 0.75, otherwise 12
    // / 4 / 3 = 1.0. Callers handle a count of 1 before this, so the unrescaled divisor never
    // reaches zero through them.
    if (rescaled) {
        return diagonal / count / count;
    }
    return diagonal / count / (count - 1.0);
}

} // namespace

double InputData::getM(int i, int j, int mode, const std::vector<int>& order) const
{
    // The bound is the length of the order in force, tree order while a tree is shown and natural
    // order otherwise.
    const std::size_t n = tree ? treeIndOrder.size() : naturalOrder.size();
    if (i < 0 || j < 0 || static_cast<std::size_t>(i) >= n || static_cast<std::size_t>(j) >= n) {
        fail("inputdata:getM invalid: " + std::to_string(i) + "," + std::to_string(j),
             "inputdata:getM invalid entry requested!");
    }
    // c is the donor (column), d the recipient (row).
    const int c = order.at(static_cast<std::size_t>(i));
    // at() throws std::out_of_range when the order passed in is shorter than that bound.
    const int d = order.at(static_cast<std::size_t>(j));

    switch (viewModeOf(mode)) {
    case ViewMode::Raw: {
        if (!copyData) {
            return 0.0;
        }
        const std::vector<std::vector<double>>& x = copyData->copyMatrix;
        if (c != d) {
            // The rescaled matrix is laid out like the copy matrix, recipient row first, and
            // overrides the raw value only where it has that cell.
            if (sepcontscale && covers(indMatrix, d, c)) {
                return cellOf(indMatrix, d, c);
            }
            // The heat map asks for every cell on each repaint: the counts
            // are read in place.
            const double value = x.at(static_cast<std::size_t>(d)).at(static_cast<std::size_t>(c));
            const std::vector<int>& counts = copyData->indCounts;
            const std::size_t ud = static_cast<std::size_t>(d);
            const std::size_t uc = static_cast<std::size_t>(c);
            if (ud >= counts.size() || uc >= counts.size()) {
                throw TextError("Invalid individual count requested!");
            }
            return rawPairValue(value, counts[ud], counts[uc]);
        }
        // A row of one individual has no pair of distinct members, so its diagonal shows 0 before
        // any rescaled cell is consulted.
        const int count = copyData->getCount(c);
        if (count == 1) {
            return 0.0;
        }
        // The diagonal is read, with its range check, before the rescaled cell is looked at, so a
        // copy matrix without that cell throws even when the rescaled matrix has it.
        const double diagonal = x.at(static_cast<std::size_t>(c)).at(static_cast<std::size_t>(c));
        if (sepcontscale && covers(indMatrix, c, c)) {
            return cellOf(indMatrix, c, c);
        }
        return rawDiagonalValue(diagonal, count, sepcontscale);
    }
    case ViewMode::Coincidence:
        // This matrix is indexed donor first, [c][d], the opposite of the copy matrix; cells it
        // lacks show 0.
        return covers(pairwiseCoincidence, c, d) ? cellOf(pairwiseCoincidence, c, d) : 0.0;
    case ViewMode::Aggregated: {
        if (!copyData || !state) {
            return 0.0;
        }
        if (sepcontscale && covers(popMatrix, d, c)) {
            return cellOf(popMatrix, d, c);
        }
        // Each individual cell shows the average between the two individuals' populations,
        // recipient population as the row.
        const int pd = state->getPop(d);
        const int pc = state->getPop(c);
        return covers(popAverages, pd, pc) ? cellOf(popAverages, pd, pc) : 0.0;
    }
    case ViewMode::Populations: {
        if (!copyData || !state) {
            return 0.0;
        }
        // Cells stand for the populations at display slots i and j.
        if (static_cast<std::size_t>(i) >= popDisplayOrder.size() ||
            static_cast<std::size_t>(j) >= popDisplayOrder.size()) {
            return 0.0;
        }
        // Here i and j are display slots, not individuals: popDisplayOrder gives a population
        // slot, which getpoporder then maps through poporder.
        const int pi = getpoporder(popDisplayOrder[static_cast<std::size_t>(i)]);
        const int pj = getpoporder(popDisplayOrder[static_cast<std::size_t>(j)]);
        if (sepcontscale) {
            if (!covers(popMatrix, i, j)) {
                return 0.0;
            }
            // In the rescaled case the population matrix is laid out by individual, as in the
            // aggregated view, so a population's cell is read at the rows of its first members.
            const std::vector<int> membersI = getPopMembers(pi, false);
            const std::vector<int> membersJ = getPopMembers(pj, false);
            if (membersI.empty() || membersJ.empty()) {
                return 0.0;
            }
            return covers(popMatrix, membersJ.front(), membersI.front())
                       ? cellOf(popMatrix, membersJ.front(), membersI.front())
                       : 0.0;
        }
        if (!covers(popAverages, i, j)) {
            return 0.0;
        }
        return covers(popAverages, pj, pi) ? cellOf(popAverages, pj, pi) : 0.0;
    }
    default:
        return -1.0;
    }
}

// Finds the same extremes a scan of getM over every cell would, without its per-cell checks. The
// bounds passed in are only widened, and they are written back only on success; on false they are
// left exactly as given.
bool InputData::foldRowPairExtremes(int mode, bool wantMin, bool wantMax, double& min, double& max) const
{
    const std::size_t n = static_cast<std::size_t>(numCopyRows());
    // The range rule of the heat map, value by value.
    struct Extremes {
        double lo;
        double hi;
    };
    const auto fold = [wantMin, wantMax](Extremes& e, double v) {
        // Only positive values can lower the minimum, so zeros and negatives never do; any value
        // can raise the maximum. Example: from 1 and 1, folding 0, 0.3 and 2 gives 0.3 and 2.
        if (wantMin && v < e.lo && v > 0) {
            e.lo = v;
        }
        if (wantMax && v > e.hi) {
            e.hi = v;
        }
    };
    Extremes all{min, max};
    // Rows are folded in chunks spread over the threads, each from the
    // extremes given, and the chunks' extremes folded together: the extremes
    // of a set do not depend on how it is split, so the range is the same
    // for any number of threads.
    const auto foldRows = [&](const std::function<void(std::size_t, Extremes&)>& row) {
        constexpr std::size_t kRowGrain = 32;
        // Every chunk starts from the incoming extremes and writes only the slot begin /
        // kRowGrain, so no two threads touch the same Extremes.
        std::vector<Extremes> chunks(threadpool::chunkCount(n, kRowGrain), all);
        threadpool::forChunks(n, kRowGrain, [&](std::size_t begin, std::size_t end) {
            Extremes& e = chunks[begin / kRowGrain];
            for (std::size_t d = begin; d < end; ++d) {
                row(d, e);
            }
        });
        // As each chunk was seeded with the incoming bounds, merging can only move them outward.
        for (const Extremes& e : chunks) {
            if (e.lo < all.lo) {
                all.lo = e.lo;
            }
            if (e.hi > all.hi) {
                all.hi = e.hi;
            }
        }
    };
    // Cells that getM gives as 0 because a matrix does not cover them all
    // fold the same 0, so one of them stands for all.
    switch (viewModeOf(mode)) {
    case ViewMode::Raw: {
        if (!copyData) {
            break; // no rows
        }
        // getM reads with range checks; here every row is checked once.
        const std::vector<std::vector<double>>& x = copyData->copyMatrix;
        const std::vector<int>& counts = copyData->indCounts;
        // Counts and every copy row must reach n, which lets the per-cell reads below go
        // unchecked; otherwise the fold gives up, where getM would throw on those cells.
        if (counts.size() < n) {
            return false;
        }
        for (const std::vector<double>& row : x) {
            if (row.size() < n) {
                return false;
            }
        }
        foldRows([&](std::size_t d, Extremes& e) {
            const double* copies = x[d].data();
            const int countD = counts[d];
            // Rescaled cells of this row: the first `covered` donors.
            const bool rescaledRow = sepcontscale && d < indMatrix.size();
            const double* rescaled = rescaledRow ? indMatrix[d].data() : nullptr;
            // Cells past the rescaled row's length fall back to raw values, as getM's covers test
            // does cell by cell.
            const std::size_t covered = rescaledRow ? std::min(indMatrix[d].size(), n) : 0;
            for (std::size_t c = 0; c < n; ++c) {
                if (c == d) {
                    // The single-individual test comes first, as in getM, so such a diagonal folds
                    // 0 even where a rescaled cell exists.
                    if (countD == 1) {
                        fold(e, 0.0);
                    } else if (c < covered) {
                        fold(e, rescaled[c]);
                    } else {
                        fold(e, rawDiagonalValue(copies[c], countD, sepcontscale));
                    }
                } else if (c < covered) {
                    fold(e, rescaled[c]);
                } else {
                    // counts holds at least n entries, checked above.
                    fold(e, rawPairValue(copies[c], countD, counts[c]));
                }
            }
        });
        break;
    }
    case ViewMode::Coincidence: {
        // Cell (c, d) is coincidence[c][d]: row by row of the stored matrix.
        const std::size_t rows = std::min(pairwiseCoincidence.size(), n);
        // Rows or cells the stored matrix lacks are not visited one by one; the flag records that
        // getM would show 0 somewhere.
        bool uncovered = rows < n;
        for (std::size_t c = 0; c < rows; ++c) {
            uncovered = uncovered || pairwiseCoincidence[c].size() < n;
        }
        foldRows([&](std::size_t c, Extremes& e) {
            if (c >= rows) {
                return;
            }
            const std::vector<double>& row = pairwiseCoincidence[c];
            const std::size_t length = std::min(row.size(), n);
            for (std::size_t d = 0; d < length; ++d) {
                fold(e, row[d]);
            }
        });
        if (uncovered && n > 0) {
            // Folded after the merge, into the total only. The 0 cannot lower the minimum, but it
            // raises the maximum when every stored value is negative.
            fold(all, 0.0);
        }
        break;
    }
    case ViewMode::Aggregated: {
        if (!copyData || !state) {
            // Without data or state getM shows 0 for every cell, so a single 0 stands for them
            // all.
            if (n > 0) {
                fold(all, 0.0);
            }
            break;
        }
        // The population of every row, looked up once; a row the state does
        // not know is left to getM, which reports it where a cell needs it.
        std::vector<int> pops(n);
        // Reading populations once, before the threads start, keeps state out of the parallel
        // part; any exception from the state makes the whole fold fail.
        try {
            for (std::size_t k = 0; k < n; ++k) {
                pops[k] = state->getPop(static_cast<int>(k));
            }
        } catch (const std::exception&) {
            return false;
        }
        foldRows([&](std::size_t d, Extremes& e) {
            const bool rescaledRow = sepcontscale && d < popMatrix.size();
            const double* rescaled = rescaledRow ? popMatrix[d].data() : nullptr;
            const std::size_t covered = rescaledRow ? std::min(popMatrix[d].size(), n) : 0;
            const int pd = pops[d];
            for (std::size_t c = 0; c < n; ++c) {
                if (c < covered) {
                    fold(e, rescaled[c]);
                } else {
                    // Population pairs the averages lack show 0, as in getM.
                    fold(e, covers(popAverages, pd, pops[c]) ? cellOf(popAverages, pd, pops[c]) : 0.0);
                }
            }
        });
        break;
    }
    default:
        return false;
    }
    min = all.lo;
    max = all.hi;
    return true;
}

int InputData::getCountForMode(int mode) const
{
    if (!copyData) {
        return 0;
    }
    if (viewModeOf(mode) == ViewMode::Populations) {
        // The populations view counts rows of the averages, one per population; every other view
        // counts individual rows.
        return static_cast<int>(popAverages.size());
    }
    return numCopyRows();
}

// With second set this gives the column count, taken from the first row alone; unknown modes give
// -1, like getM's default.
int InputData::getDimForMode(bool second, int mode) const
{
    const std::vector<std::vector<double>>* m = nullptr;
    switch (viewModeOf(mode)) {
    case ViewMode::Raw:
    case ViewMode::Coincidence:
    case ViewMode::Aggregated:
        if (!copyData) {
            return 0;
        }
        m = &copyData->copyMatrix;
        break;
    case ViewMode::Populations:
        if (!copyData) {
            return 0;
        }
        m = &popAverages;
        break;
    default:
        return -1;
    }
    if (!second) {
        return static_cast<int>(m->size());
    }
    return m->empty() ? 0 : static_cast<int>(m->front().size());
}

const RowMatch* InputData::rowsMatching(const InputData& first) const
{
    if (!copyData || !first.copyData) {
        return nullptr;
    }
    RowMatchMemo& memo = rowMatch_;
    // The match is recomputed when either side's data object changes or either side has read a
    // tree since, as readCount is bumped on every successful tree read.
    if (!memo.valid || memo.first != first.copyData.get() || memo.firstReads != first.readCount ||
        memo.own != copyData.get() || memo.ownReads != readCount) {
        memo.match = matchRowsByName(*first.copyData, *copyData);
        memo.first = first.copyData.get();
        memo.firstReads = first.readCount;
        memo.own = copyData.get();
        memo.ownReads = readCount;
        memo.valid = true;
    }
    // The pointer is into the memo itself, whose match is overwritten in place by the next call
    // that finds it stale.
    return &memo.match;
}

int InputData::getpoporder(int p) const
{
    // Indices outside poporder map to themselves, so an empty poporder, as runTreeChain leaves it
    // at its start, means natural order. Example: with {2,0,1}, 0 maps to 2 and 5 stays 5.
    if (p >= 0 && static_cast<std::size_t>(p) < poporder.size()) {
        return poporder[static_cast<std::size_t>(p)];
    }
    return p;
}

wxString InputData::getPopName(int pop, bool viaOrder) const
{
    if (pop < 0 || static_cast<std::size_t>(pop) >= popnames.size()) {
        fail("Error in inputdata:getPopName: invalid pop index:" + std::to_string(pop) + " requested",
             "Error in inputdata:getPopName: invalid pop index requested!");
    }
    if (!viaOrder) {
        return popnames[static_cast<std::size_t>(pop)];
    }
    // With viaOrder, both the display row and the population it maps to are checked against the
    // names.
    const int q = getpoporder(pop);
    if (q < 0 || static_cast<std::size_t>(q) >= popnames.size()) {
        fail("Error in inputdata:getPopName: invalid pop index:" + std::to_string(q) +
                 " requested via getpoporder",
             "Error in inputdata:getPopName: invalid pop index requested via getpoporder!");
    }
    return popnames[static_cast<std::size_t>(q)];
}

void InputData::setPopName(int row, const wxString& name)
{
    if (row < 0 || static_cast<std::size_t>(row) >= popnames.size()) {
        fail("Error in inputdata:setPopName: invalid pop index requested",
             "Error in inputdata:setPopName: invalid pop index requested!");
    }
    // Unlike the getters, setting a name always goes through the population order: row is a
    // display row.
    const int pop = getpoporder(row);
    if (pop < 0 || static_cast<std::size_t>(pop) >= popnames.size()) {
        fail("Error in inputdata:setPopName: invalid pop index:" + std::to_string(pop) +
                 " requested via getpoporder",
             "Error in inputdata:setPopName: invalid pop index requested via getpoporder!");
    }
    popnames[static_cast<std::size_t>(pop)] = name;
}

int InputData::getPopNode(int pop, bool viaOrder) const
{
    if (pop < 0 || static_cast<std::size_t>(pop) >= popNodes.size()) {
        fail("Error in inputdata:getPopNode: invalid pop index requested",
             "Error in inputdata:getPopNode: invalid pop index requested!");
    }
    if (!viaOrder) {
        // An entry is -1 for a population no tree node matched in makePopNames.
        return popNodes[static_cast<std::size_t>(pop)];
    }
    const int q = getpoporder(pop);
    if (q < 0 || static_cast<std::size_t>(q) >= popNodes.size()) {
        fail("Error in inputdata:getPopNode: invalid pop index:" + std::to_string(q) +
                 " requested via getpoporder",
             "Error in inputdata:getPopNode: invalid pop index requested via getpoporder!");
    }
    return popNodes[static_cast<std::size_t>(q)];
}

wxString InputData::getPopMemberNames(int pop, bool viaOrder) const
{
    if (pop < 0 || static_cast<std::size_t>(pop) >= popnames.size()) {
        fail("Error in inputdata:getPopName:", "Error in inputdata:getPopName: invalid pop index requested!");
    }
    // The mapped index is not checked here; getPopNode, reached through getPopMembers, throws when
    // it is out of range.
    if (viaOrder) {
        pop = getpoporder(pop);
    }
    wxString joined;
    bool first = true;
    // Names follow the node's leaf order and are joined without spaces: members named A and B give
    // "A,B".
    for (int m : getPopMembers(pop, false)) {
        if (!first) {
            joined += ",";
        }
        joined += getIndName(m);
        first = false;
    }
    return joined;
}

std::vector<int> InputData::getPopMembers(int pop, bool viaOrder) const
{
    if (viaOrder) {
        pop = getpoporder(pop);
    }
    // Members come from the leaves of the population's tree node, not from the state; a population
    // with no node, id -1, has none.
    const PopTreeNode* node = nodeById(getPopNode(pop, false));
    return node ? node->leafIds() : std::vector<int>();
}

wxString InputData::getIndName(int i) const
{
    if (!copyData) {
        return wxString();
    }
    const int n = numCopyRows();
    // An index outside the rows comes back as its own number, so -1 shows as "-1".
    if (i < 0 || i >= n) {
        return wxString::Format("%d", i);
    }
    // The edited names are in force only while there is one per row.
    if (indnames.size() == static_cast<std::size_t>(n)) {
        return indnames[static_cast<std::size_t>(i)];
    }
    return fromFileText(copyData->getName(i));
}

int InputData::getorder(int i) const
{
    if (i < 0) {
        fail("Inputdata:getorder: Negative index!", "Inputdata:getorder: Negative index!");
    }
    const std::size_t k = static_cast<std::size_t>(i);
    if (tree) {
        // While a tree is shown, the index must lie within both the natural and the tree order.
        if (k < naturalOrder.size() && k < treeIndOrder.size()) {
            return treeIndOrder[k];
        }
    } else if (k < naturalOrder.size()) {
        return naturalOrder[k];
    }
    // fail never returns, so every path that reaches here ends in its exception.
    fail("Inputdata:getorder: Invalid request!", "Inputdata:getorder: Invalid request!");
}

std::vector<PopTreeNode*> InputData::getNodeList() const
{
    return tree ? tree->getNodes() : std::vector<PopTreeNode*>();
}

PopTreeNode* InputData::nodeById(int id) const
{
    // Node ids are positions in the tree's node list, so -1 and ids past its end give null.
    if (!tree || id < 0 || static_cast<std::size_t>(id) >= tree->getNodes().size()) {
        return nullptr;
    }
    return tree->getNodes()[static_cast<std::size_t>(id)];
}

wxString InputData::getRangeLabel(int i, int mode, bool column, const wxString& format) const
{
    const std::vector<double>* low = nullptr;
    const std::vector<double>* high = nullptr;
    const ViewMode view = viewModeOf(mode);
    // The aggregated and populations views share the population ranges; the coincidence view has
    // no label.
    if (view == ViewMode::Aggregated || view == ViewMode::Populations) {
        low = column ? &popColMin : &popRowMin;
        high = column ? &popColMax : &popRowMax;
    } else if (view == ViewMode::Raw) {
        low = column ? &indColMin : &indRowMin;
        high = column ? &indColMax : &indRowMax;
    } else {
        return wxString();
    }
    // Before the matrices are built, or beyond their rows, there is no range.
    if (i < 0 || static_cast<std::size_t>(i) >= low->size() || static_cast<std::size_t>(i) >= high->size()) {
        return wxString();
    }
    // The label reads "(low-high)", both ends formatted the same way by scaleLabelText.
    return "(" + scaleLabelText(format, (*low)[static_cast<std::size_t>(i)]) + "-" +
           scaleLabelText(format, (*high)[static_cast<std::size_t>(i)]) + ")";
}

void InputData::clearTree()
{
    // Only these are cleared: state, population names, nodes, members and the population matrix
    // are left as they were, while getorder falls back to natural order because no tree remains.
    tree.reset();
    treeSource.reset();
    treeIndOrder.clear();
    displaylabels.clear();
    popAverages.clear();
}
