// Split searches, population orders and supports from a pairwise matrix: the
// tree builder's operations that the program's own runs do not use.
#include <iostream>
#include <ostream>

#include "data.h"
#include "pop_tree_node.h"
#include "state.h"
#include "text_error.h"
#include "tree_builder.h"

// Returns at once when the populations already number the rows less the fixed ones: 12 rows with 2
// fixed and 10 populations leaves nothing to try.
void TreeBuilder::splitSearch(bool greedy)
{
    const int n = rowCount();
    if (state->numPops() == n - fixedCount())
        return;
    bool split = true;
    while (split) {
        // The loop ends after the first step that finds no accepted split, or once there is one
        // population per row; a successful splitStep has already installed its state.
        split = splitStep(greedy) && state->numPops() != n;
        if (verbose) {
            std::cout << (split ? "Split attempt successful." : "Splitting finished.") << std::endl;
            std::cout << "Accepted" << std::endl;
            state->printPop(std::cout);
            std::cout << "Posterior=" << state->posterior(nullptr) << std::endl;
        }
    }
}

bool TreeBuilder::splitStep(bool greedy)
{
    // Every trial split works on the live state and is undone from this copy before the next
    // population is tried, so each candidate starts from the same state.
    const State saved = *state;
    // Greedy: a split must beat the current posterior. Otherwise any posterior above -1e31
    // qualifies, so the best candidate is taken even when it scores below the current state.
    double bestValue = greedy ? state->posterior(nullptr) : -1e31;
    int bestIndex = -1;
    std::unique_ptr<State> best;
    const int K = saved.numPops();
    for (int i = 0; i < K; ++i) {
        // A population with one member, or none, cannot be split.
        if (saved.members(i).size() < 2)
            continue;
        if (verbose)
            std::cout << "Comparing i=" << i << " of " << K << std::endl;
        state->bestSplit(i, maxMerges, nullptr);
        const double p = state->posterior(nullptr);
        if (p > bestValue) {
            if (verbose) {
                std::cout << "Old " << bestIndex << " with prob " << bestValue << ". " << i
                          << " is the new best with posterior=" << p << std::endl;
            }
            bestValue = p;
            bestIndex = i;
            best = std::make_unique<State>(*state);
        } else if (verbose) {
            std::cout << "Old " << bestIndex << " with prob " << bestValue << ". " << i
                      << " is inferior with posterior=" << p << std::endl;
        }
        *state = saved;
    }
    // Either no population had two members, or, greedy, none beat the current posterior; the state
    // is then the restored copy.
    if (bestIndex < 0)
        return false;
    // The best trial's copy replaces the state; its unique_ptr is moved in, so `best` is left
    // empty.
    state = std::move(best);
    return true;
}

// True when i comes before j in their shared population's member list, and true for i == j. Throws
// when they lie in different populations, or when the scan meets neither.
bool TreeBuilder::inOrder(int i, int j) const
{
    const int popI = state->getPop(i);
    if (verbose)
        std::cout << "Comparing " << i << " and " << j << " in pop " << popI << std::endl;
    const int popJ = state->getPop(j);
    if (popI != popJ) {
        std::cerr << "inOrder:Comparing individuals in different populations!" << std::endl;
        throw TextError("inOrder:Comparing individuals in different populations!");
    }
    for (int m : state->members(popI)) {
        if (m == i)
            return true;
        if (m == j)
            return false;
    }
    std::cerr << "inOrder:states not found!" << std::endl;
    throw TextError("inOrder: states not found!");
}

// Reads the members of every population, in population order, as one sequence, and reports whether
// a is met before b. Throws when neither is found.
bool TreeBuilder::statesInOrder(int a, int b) const
{
    for (const std::vector<int>& members : state->indinp()) {
        for (int m : members) {
            if (m == a)
                return true;
            if (m == b)
                return false;
        }
    }
    std::cerr << "statesInOrder: states not found!" << std::endl;
    throw TextError("statesInOrder: states not found!");
}

namespace {

// An empty population throws here rather than reading front() of an empty vector.
int firstMember(const State& s, int p)
{
    const std::vector<int>& members = s.members(p);
    if (members.empty())
        throw TextError("Tree builder: population " + std::to_string(p) + " has no member");
    return members.front();
}

// The first member's name of each population from 0 through upTo, each name followed by a comma.
void printFirstNames(const State& s, const Data& data, int upTo)
{
    for (int p = 0; p <= upTo; ++p)
        std::cout << data.getName(firstMember(s, p)) << ",";
    std::cout << std::endl;
}

} // namespace

// Insertion sort of the populations of s, keyed by where each population's first member falls in
// the member order of the builder's own state. Example: first members ranked 2, 5, 3 give a
// reorderPop(2, 1) call for i = 2.
void TreeBuilder::reorderPopsByTree(State* s)
{
    if (s == nullptr)
        s = state.get();
    for (int i = 1; i < s->numPops(); ++i) {
        const int firstI = firstMember(*s, i);
        const std::string nameI = data->getName(firstI);
        if (statesInOrder(firstMember(*s, i - 1), firstI)) {
            if (verbose)
                std::cout << "Number" << i << " (" << nameI << ") ok!" << std::endl;
        } else {
            int j = i - 1;
            // j walks down while population i's first member precedes that of population j. If it
            // precedes all of them, j reaches -1 and target is 0.
            while (j >= 0 && statesInOrder(firstI, firstMember(*s, j))) {
                if (verbose) {
                    std::cout << "Comparing " << i << " (" << nameI << ") and " << j << " ("
                              << data->getName(firstMember(*s, j)) << ")" << std::endl;
                }
                --j;
            }
            const int target = j + 1;
            if (verbose) {
                std::cout << "Reordering " << i << " (" << nameI << ") and " << target << " ("
                          << data->getName(firstMember(*s, target)) << ")" << std::endl;
            }
            s->reorderPop(i, target);
        }
        if (verbose)
            printFirstNames(*s, *data, i);
    }
}

// Flagged populations, judged on the builder's state, are sent forward to consecutive positions.
// Example: flags on 1 and 3 give reorderPop(1, 0), then reorderPop(3, 1).
void TreeBuilder::reorderPopsByTreeSimple(State* s)
{
    if (s == nullptr)
        s = state.get();
    int target = 0;
    for (int i = 0; i < s->numPops(); ++i) {
        if (i >= state->numPops())
            throw TextError("reorderPopsByTreeSimple: the state has more populations than the tree");
        const std::string nameI = data->getName(firstMember(*s, i));
        const bool flagged = popHasFlaggedMember(*state, i);
        if (flagged)
            warnFlagged(*state, i);
        if (!flagged) {
            if (verbose)
                std::cout << "Number" << i << " (" << nameI << ") ok!" << std::endl;
        } else if (i != target) {
            if (verbose) {
                std::cout << "Reordering " << i << " (" << nameI << ") and " << target << " ("
                          << data->getName(firstMember(*s, target)) << ")" << std::endl;
            }
            s->reorderPop(i, target);
            ++target;
        }
        if (verbose)
            printFirstNames(*s, *data, i);
    }
}

// The matrix is changed in place when not symmetric: each entry becomes the mean of itself and its
// mirror entry as the loop reaches it.
void TreeBuilder::orderFromPairMatrix(std::vector<std::vector<double>>& m, bool symmetric)
{
    for (const std::vector<double>& row : m) {
        if (row.size() != m.size())
            throw TextError("orderFromPairMatrix: the matrix is not square");
    }
    if (!symmetric) {
        for (std::size_t j = 0; j < m.size(); ++j) {
            for (std::size_t k = 0; k < m.size(); ++k)
                m[j][k] = (m[j][k] + m[k][j]) / 2.0;
        }
    }
    if (root == nullptr)
        throw TextError("orderFromPairMatrix: no tree");
    // Non-owning row pointers, valid only while m is neither resized nor destroyed.
    std::vector<const std::vector<double>*> rows;
    rows.reserve(m.size());
    for (const std::vector<double>& row : m)
        rows.push_back(&row);
    root->optimiseChildOrder(rows);
}

void TreeBuilder::setcertainty(const std::vector<std::vector<double>>& m)
{
    // Only the outer size is checked against the row count here.
    if (static_cast<int>(m.size()) != rowCount()) {
        std::cerr << "setcertainty: wrong matrix size" << std::endl;
        throw TextError("setcertainty: wrong matrix size!");
    }
    if (root == nullptr)
        throw TextError("setcertainty: no tree");
    root->setSupportFromMatrix(m);
}
