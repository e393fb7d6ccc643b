// The merge phase of the tree builder: merge steps, the merge run and the
// hyperparameter passes between steps.
#include <cmath>
#include <iostream>
#include <limits>
#include <ostream>
#include <utility>

#include "data.h"
#include "mcmc_sampler.h"
#include "pop_tree_node.h"
#include "rng.h"
#include "state.h"
#include "text_error.h"
#include "tree_builder.h"

namespace {

// Height of a greedy merge above the higher of its two subtrees.
constexpr double kGreedyStep = 0.00001;

} // namespace

bool TreeBuilder::popHasFlaggedMember(const State& s, int p) const
{
    for (int m : s.members(p)) {
        if (data->isSet(m))
            return true;
    }
    return false;
}

void TreeBuilder::warnFlagged(const State& s, int p) const
{
    const std::size_t count = s.members(p).size();
    if (count > 1)
        std::cerr << "WARNING!!! VV plist=" << count << " But ignoring population!" << std::endl;
}

std::string TreeBuilder::firstMemberName(const State& s, int p) const
{
    const std::vector<int>& members = s.members(p);
    return members.empty() ? std::string() : data->getName(members.front());
}

bool TreeBuilder::mergeStep(int maxMergesArg, bool greedy, int hyperMode)
{
    State& s = *state;
    if (hyperMode > 0)
        s.initMergeWeights(true);

    const int K = s.numPops();
    const long long L = static_cast<long long>(K) - fixedCount();
    const double p0 = s.posterior(nullptr);

    // Candidate pairs.
    std::vector<int> candA;
    std::vector<int> candB;
    const bool allPairs = maxMergesArg <= 0 || L * (L - 1) / 2 < maxMergesArg;
    if (allPairs) {
        if (verbose)
            std::cout << "Comparing all merges" << std::endl;
        candA.reserve(static_cast<std::size_t>(K) * static_cast<std::size_t>(K) / 2);
        candB.reserve(candA.capacity());
        for (int a = K - 1; a >= 0; --a) {
            for (int b = a - 1; b >= 0; --b) {
                candA.push_back(a);
                candB.push_back(b);
            }
        }
    } else {
        if (!warned) {
            warned = true;
            std::cout << "WARNING!  NOT TESTING ALL " << static_cast<long long>(K) * (K - 1) / 2
                      << " COMBINATIONS! (max " << maxMergesArg << ")" << std::endl;
        }
        // Only populations without a fixed member can merge, so the random
        // pairs are drawn among those.
        std::vector<int> eligible;
        eligible.reserve(static_cast<std::size_t>(K));
        for (int p = 0; p < K; ++p) {
            if (!popHasFlaggedMember(s, p))
                eligible.push_back(p);
        }
        const int count = static_cast<int>(eligible.size());
        if (count >= 2) {
            candA.reserve(static_cast<std::size_t>(maxMergesArg));
            candB.reserve(static_cast<std::size_t>(maxMergesArg));
            for (int c = 0; c < maxMergesArg; ++c) {
                int x = runifInt(0, count - 1);
                int y = runifInt(0, count - 1);
                while (x == y) {
                    x = runifInt(0, count - 1);
                    y = runifInt(0, count - 1);
                }
                if (y < x)
                    std::swap(x, y);
                candA.push_back(eligible[static_cast<std::size_t>(x)]);
                candB.push_back(eligible[static_cast<std::size_t>(y)]);
            }
        }
    }

    double bestValue = greedy ? p0 : -1e31;
    long long bestIndex = -1;
    if (!(cachedPosterior >= -std::numeric_limits<double>::max()))
        cachedPosterior = p0;

    // Each trial scores the merge without making it (posteriorIfMerged gives
    // what merging a copy and scoring it would, bit for bit); only the best
    // pair is merged at the end.
    // The trials are scored first, on the thread pool where the state can
    // score merges in place; the pass below then takes them in candidate
    // order, scoring there what the batch left (and reporting what fails),
    // so that the choice and every message come out as from one pass.
    std::vector<char> flagged(static_cast<std::size_t>(K));
    for (int p = 0; p < K; ++p)
        flagged[static_cast<std::size_t>(p)] = popHasFlaggedMember(s, p) ? 1 : 0;
    std::vector<char> skip(candA.size());
    for (std::size_t c = 0; c < candA.size(); ++c)
        skip[c] = flagged[static_cast<std::size_t>(candA[c])] || flagged[static_cast<std::size_t>(candB[c])];
    std::vector<double> scores;
    std::vector<char> scored;
    s.posteriorsIfMerged(candA, candB, skip, scores, scored);
    for (std::size_t c = 0; c < candA.size(); ++c) {
        const int a = candA[c];
        const int b = candB[c];
        if (flagged[static_cast<std::size_t>(a)]) {
            warnFlagged(s, a);
            continue;
        }
        if (flagged[static_cast<std::size_t>(b)]) {
            warnFlagged(s, b);
            continue;
        }
        const double p = scored[c] ? scores[c] : s.posteriorIfMerged(a, b);
        if (p > bestValue) {
            if (verbose) {
                std::cout.precision(9);
                std::cout << "Found " << a << "(" << firstMemberName(s, a) << ")"
                          << "," << b << "(" << firstMemberName(s, b) << "): " << p << " vs " << bestValue
                          << std::endl;
            }
            bestValue = p;
            bestIndex = static_cast<long long>(c);
        }
    }

    if (bestIndex < 0) {
        if (hyperMode > 0)
            s.initMergeWeights(false);
        return false;
    }
    // The merged state keeps the merge weights of the phase, as a merged copy
    // taken during the trials would.
    const int a = candA[static_cast<std::size_t>(bestIndex)];
    const int b = candB[static_cast<std::size_t>(bestIndex)];
    s.merge(a, b);
    if (verbose) {
        std::cout << "Merging " << a << " and " << b << " with posterior " << bestValue << "-" << p0 << "="
                  << bestValue - p0 << std::endl;
    }

    if (greedy) {
        linknodes(a, b, kGreedyStep, true, true, false);
    } else if (heightMode == 1) {
        heightAccumulator += 1.0;
        linknodes(a, b, heightAccumulator, true, true, true);
    } else if (heightMode == 2) {
        const double d = p0 - bestValue;
        heightAccumulator += d > 1.0 ? d : 1.0;
        linknodes(a, b, heightAccumulator, true, true, true);
    } else {
        linknodes(a, b, 1.0, true, true, false);
    }
    return true;
}

void TreeBuilder::mergeRun(std::ostream* out, bool greedy, int hyperMode)
{
    const double p = state->posterior(nullptr);
    if (out != nullptr)
        *out << "<Posterior>" << p << "</Posterior>" << std::endl;

    bool more = state->numPops() != 1;
    const int total = greedy ? 0 : state->numPops() - fixedCount() - 1;
    cachedPosterior = -std::numeric_limits<double>::infinity();
    int i = 0;
    if (hyperMode == 2)
        hyperStep(0);
    while (more) {
        if (!greedy)
            printProgress(i, total);
        ++i;
        const bool merged = mergeStep(maxMerges, greedy, hyperMode);
        if (verbose)
            std::cout << (merged ? "Merge attempt successful." : "Merging finished.") << std::endl;
        more = merged && state->numPops() != fixedCount() + 1;
        if (verbose) {
            std::cout << "Accepted" << std::endl;
            state->printPop(std::cout);
            std::cout << "Posterior 1 =" << state->posterior(nullptr) << std::endl;
        }
        // Under hyper mode 1 the next step caps the counts first thing, and
        // capping twice changes nothing; the hyperparameter passes of mode 2
        // run on the capped counts.
        if (hyperMode == 2 && more)
            state->initMergeWeights(true);
        if (hyperMode == 2)
            hyperStep(100);
    }
    if (hyperMode > 0)
        state->initMergeWeights(false);
    if (!greedy)
        checkComplete();
    if (out != nullptr)
        writeTree(*out, true);
}

void TreeBuilder::checkComplete()
{
    // Every row that is not fixed must hang below one single top node; a
    // population that kept a fixed member could never be merged.
    const int n = rowCount();
    int tops = 0;
    PopTreeNode* top = nullptr;
    for (int slot = 0; slot < nextNode && slot < static_cast<int>(nodes.size()); ++slot) {
        PopTreeNode* node = nodes[static_cast<std::size_t>(slot)];
        if (node->parent != nullptr)
            continue;
        if (slot < n && data->isSet(slot))
            continue;
        ++tops;
        top = node;
    }
    if (tops > 1) {
        throw TextError("Merge error: the populations could not all be merged into one tree (" +
                        std::to_string(tops) + " separate subtrees remain besides the fixed groups)");
    }
    if (top != nullptr)
        root = top;
}

void TreeBuilder::hyperStep(int n)
{
    McmcSampler sampler(data, *state, nullptr, -1, 0.0, false);
    for (int k = 0; k < n; ++k)
        sampler.hyperStep();
    sampler.writeIteration(std::cout, 0);
    *state = sampler.getState();
}
