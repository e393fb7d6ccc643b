// The partition edits of a State: moving individuals, adding, removing and
// merging populations, split proposals and their probabilities, reordering
// and the console dump. Every edit keeps the population sums current and
// marks the populations it changed for the posterior cache.
#include "state.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <numeric>

#include "data.h"
#include "rng.h"
#include "state_detail.h"
#include "text_error.h"

using statedetail::moveEntry;
using statedetail::toIndex;

// Does a linear search of the population's list and returns the first position, or −1.
int State::findMemberPos(int pop, int ind) const
{
    const std::vector<int>& list = indinp_[toIndex(pop)];
    const auto it = std::find(list.begin(), list.end(), ind);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Prints every list and then throws, so it never returns; moveIndWith relies on this when the
// position is −1.
void State::missingIndividual(int) const
{
    std::cerr << "ERROR: population missing its individual!" << std::endl;
    printPop(std::cout);
    for (std::size_t j = 0; j < indinp_.size(); ++j) {
        std::cout << "Pop " << j << ": ";
        for (const int m : indinp_[j])
            std::cout << m << ",";
        std::cout << std::endl;
    }
    throw TextError("Individual not found in its population!");
}

// Walking individuals in increasing index pushes each one in ascending order, so every list comes
// out sorted without a sort. Each indPop_ entry must be a valid population.
void State::ensureAscending()
{
    if (ascValid_)
        return;
    ascMembers_.resize(indinp_.size());
    for (std::vector<int>& list : ascMembers_)
        list.clear();
    for (std::size_t j = 0; j < indPop_.size(); ++j)
        ascMembers_[toIndex(indPop_[j])].push_back(static_cast<int>(j));
    ascValid_ = true;
    // Sums kept from member lists that were replaced no longer hold.
    cache_.forgetMoveSums();
}

// Does nothing before the transposed copy exists. Otherwise it hints one 64-byte line at a time of
// the individual's row and its transposed column, n doubles each, ahead of a full move. Example:
// n=100 spans 800 bytes and gives 13 hints for each.
void State::prefetchMove(int ind) const
{
    if (!copyT_)
        return;
    const auto& x = X();
    const std::size_t n = x.size();
    const char* row = reinterpret_cast<const char*>(x[toIndex(ind)].data());
    const char* column = reinterpret_cast<const char*>(copyT_.get() + toIndex(ind) * n);
    constexpr std::size_t kLine = 64;
    for (std::size_t byte = 0; byte < n * sizeof(double); byte += kLine) {
        __builtin_prefetch(row + byte, 0, 2);
        __builtin_prefetch(column + byte, 0, 2);
    }
}

// Hints only the entries for members of the listed populations, which are all the ahead-scored
// sums read, one hint per member.
void State::prefetchSums(int ind, std::initializer_list<int> pops) const
{
    if (!copyT_)
        return;
    const auto& x = X();
    const std::size_t n = x.size();
    const double* const row = x[toIndex(ind)].data();
    const double* const column = copyT_.get() + toIndex(ind) * n;
    for (const int p : pops) {
        for (const int m : indinp_[toIndex(p)]) {
            __builtin_prefetch(row + m, 0, 2);
            __builtin_prefetch(column + m, 0, 2);
        }
    }
}

// Without a donor total given, the old population's total is summed afresh from its list.
void State::moveInd(int ind, int to)
{
    moveIndWith(ind, to, nullptr);
}

// Moves one individual, rejecting a target outside 0..K−1. The transposed copy and sorted lists
// must exist before the cache update, which reads them while ind still stands in `from`. Lists,
// sizes and indPop_ change only after that update. fromDonorSum, when given, replaces summing the
// old list.
void State::moveIndWith(int ind, int to, const double* fromDonorSum)
{
    checkInd(ind);
    const int K = numPops();
    if (to < 0 || to >= K) {
        std::cerr << "Population " << to << " not recognised in moveInd!" << std::endl;
        throw TextError("Invalid population requested in moveInd");
    }
    const int from = indPop_[toIndex(ind)];
    const int pos = findMemberPos(from, ind);
    if (pos < 0)
        missingIndividual(from);
    ensureTransposed();
    ensureAscending();

    const auto& x = X();
    const std::size_t self = toIndex(ind);
    const std::size_t n = x.size(); // a row per individual, as indPop_
    cache_.moveIndividual(ind, from, to, x[self][self] / cFactor_, x[self].data(), copyT_.get() + self * n,
                          ascMembers_, n, cFactor_);
    // The lambda fills one sum per population from and to the individual, read while the lists
    // still hold the old membership. The self term is passed separately where the sum has one.
    if (useLengths_) {
        // The individual's chunk-length sums with every population, before
        // the move.
        const double xl = x[self][self] * lengthData_->copyMatrix[self][self];
        std::vector<double> fromInd(toIndex(K));
        std::vector<double> toInd(toIndex(K));
        auto moveSum = [&](PosteriorCache::LengthSum which, bool withSelf, double selfValue,
                           double (State::*fromIndiv)(int, int) const,
                           double (State::*toIndiv)(int, int) const) {
            for (int p = 0; p < K; ++p) {
                fromInd[toIndex(p)] = (this->*fromIndiv)(ind, p);
                toInd[toIndex(p)] = (this->*toIndiv)(p, ind);
            }
            cache_.moveIndividualLengths(which, from, to, withSelf, selfValue, fromInd, toInd);
        };
        moveSum(PosteriorCache::LengthSum::XL, true, xl, &State::sumXLFromIndiv, &State::sumXLToIndiv);
        moveSum(PosteriorCache::LengthSum::XLogXL, false, 0.0, &State::sumXLogXLFromIndiv,
                &State::sumXLogXLToIndiv);
        moveSum(PosteriorCache::LengthSum::LgammaX, true, xl != 0 ? lgamma(x[self][self]) : 0.0,
                &State::sumLgammaXFromIndiv, &State::sumLgammaXToIndiv);
    }

    // The push comes before the erase, and pos stays valid because the push appends past it. If
    // from equals to, the individual ends up last in its list.
    indinp_[toIndex(to)].push_back(ind);
    indinp_[toIndex(from)].erase(indinp_[toIndex(from)].begin() + pos);
    const int count = data_->getCount(ind);
    // Sizes change by the individual's count, not by one.
    popSize_[toIndex(to)] += count;
    popSize_[toIndex(from)] -= count;
    indPop_[toIndex(ind)] = to;
    {
        // The sorted lists are updated in place with binary search, so they stay valid and need no
        // rebuild.
        std::vector<int>& out = ascMembers_[toIndex(from)];
        out.erase(std::lower_bound(out.begin(), out.end(), ind));
        std::vector<int>& in = ascMembers_[toIndex(to)];
        in.insert(std::lower_bound(in.begin(), in.end(), ind), ind);
    }

    // The donor total of `to` grows by one term at the end of its list, as
    // the plain sum would; `from` lost a member inside its list and is summed
    // afresh.
    if (from != to)
        cache_.addToDonorSum(to, data_->rowSums[self] / cFactor_);
    // This also runs when from equals to, summing over the reordered list.
    cache_.setDonorSum(from, fromDonorSum ? *fromDonorSum : donorSumOf(indinp_[toIndex(from)]));
    // Only individuals that are set move a flag count between the two populations.
    if (data_->isSet(ind)) {
        cache_.addToFlagCount(to, 1);
        cache_.addToFlagCount(from, -1);
    }
    cache_.markPopDirty(from);
    cache_.markPopDirty(to);
}

// rem may be dropped only when empty (into = −1), or folded into a lower population. Every
// population above rem shifts down one index. Since into lies below rem, its index is unchanged by
// the shift.
void State::removePop(int rem, int into)
{
    const int K = numPops();
    if (rem < 0 || rem >= K)
        throw TextError("removePop: invalid population to remove!");
    if (into != -1 && (into < 0 || into >= rem))
        throw TextError("removePop: the target population must lie below the removed one!");
    if (into == -1 && !indinp_[toIndex(rem)].empty())
        throw TextError("No replacement population supplied!");

    // Merge weights are updated only when both vectors hold one entry per population.
    const bool weightsInUse = mergeWeightsA.size() == toIndex(K) && mergeWeightsB.size() == toIndex(K);
    if (into >= 0) {
        if (weightsInUse) {
            const double nR = popSize_[toIndex(rem)];
            const double nI = popSize_[toIndex(into)];
            mergeWeightsA[toIndex(into)] += mergeWeightsA[toIndex(rem)];
            // B becomes 2·nR·nI/(nR+nI). Example: sizes 2 and 6 give 24/8 = 3.
            mergeWeightsB[toIndex(into)] = 2 * nR * nI / (nI + nR);
        }
        std::vector<int>& target = indinp_[toIndex(into)];
        // Each moved member's row sum is added in list order, as moveIndWith's additions would be.
        for (const int m : indinp_[toIndex(rem)]) {
            target.push_back(m);
            cache_.addToDonorSum(into, data_->rowSums[toIndex(m)] / cFactor_);
        }
        popSize_[toIndex(into)] += popSize_[toIndex(rem)];
        cache_.foldPop(rem, into);
        cache_.markPopDirty(into);
        if (ascValid_) {
            const std::vector<int>& a = ascMembers_[toIndex(into)];
            const std::vector<int>& b = ascMembers_[toIndex(rem)];
            std::vector<int> both(a.size() + b.size());
            std::merge(a.begin(), a.end(), b.begin(), b.end(), both.begin());
            ascMembers_[toIndex(into)] = std::move(both);
        }
    }
    if (ascValid_)
        ascMembers_.erase(ascMembers_.begin() + rem);
    // The weights stay aligned with the populations (addPop extends them).
    if (weightsInUse) {
        mergeWeightsA.erase(mergeWeightsA.begin() + rem);
        mergeWeightsB.erase(mergeWeightsB.begin() + rem);
    }

    indinp_.erase(indinp_.begin() + rem);
    // rem's members take into, and indices above rem drop by one to follow the erase.
    for (int& p : indPop_) {
        if (p == rem)
            p = into;
        else if (p > rem)
            --p;
    }
    popSize_.erase(popSize_.begin() + rem);
    // Per-population parameters are erased only for the beta models shown and only where rem is
    // within the vector.
    if (betaModel_ == 3) {
        if (toIndex(rem) < F.size())
            F.erase(F.begin() + rem);
        if (toIndex(rem) < delta.size())
            delta.erase(delta.begin() + rem);
    } else if (betaModel_ == 1 || betaModel_ == 2 || betaModel_ == 5) {
        if (toIndex(rem) < beta.size()) {
            sb -= beta[toIndex(rem)];
            beta.erase(beta.begin() + rem);
        }
    }
    cache_.removePop(rem);
}

void State::checkMergePair(int a, int b) const
{
    if (a == b) {
        std::cerr << "Error in state:merge - merging identical populations!" << std::endl;
        throw TextError("Merging identical populations!");
    }
    checkPop(a, "Error in merge: invalid population index!");
    checkPop(b, "Error in merge: invalid population index!");
}

// The lower index survives. Each seed record takes the first member of its list, and an empty list
// leaves the previous value.
void State::merge(int a, int b)
{
    checkMergePair(a, b);
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    if (!indinp_[toIndex(lo)].empty())
        lastMergeA = indinp_[toIndex(lo)].front();
    if (!indinp_[toIndex(hi)].empty())
        lastMergeB = indinp_[toIndex(hi)].front();
    lastMergeAB = lastMergeA;
    removePop(hi, lo);
}

// The new, empty population takes index K. Under beta model 3 it gets drawn F and delta; under the
// listed beta models it gets the current mean beta (0 when none), which also raises sb.
int State::addPop()
{
    const int K = numPops();
    if (betaModel_ == 3) {
        const double newF = samplebetaP(0, 0);
        const double newDelta = samplebetaP(1, 0);
        F.push_back(newF);
        delta.push_back(newDelta);
    } else if (betaModel_ == 1 || betaModel_ == 2 || betaModel_ == 5 || betaModel_ == 6) {
        double mean = 0.0;
        if (!beta.empty())
            mean = std::accumulate(beta.begin(), beta.end(), 0.0) / static_cast<double>(beta.size());
        beta.push_back(mean);
        sb += mean;
    }
    cache_.addPop();
    indinp_.emplace_back();
    if (ascValid_)
        ascMembers_.emplace_back();
    popSize_.push_back(0);
    if (!mergeWeightsA.empty() || !mergeWeightsB.empty()) {
        mergeWeightsA.push_back(0.0);
        mergeWeightsB.push_back(0.0);
    }
    // The index is marked dirty so the cached posterior is recomputed.
    cache_.markPopDirty(K);
    return K;
}

// The seeds i and j must share population a. Two new populations at the end receive them, and the
// rest of a is shuffled and allocated. The greedy branch adds nothing to the returned log
// probability, so a greedy split returns 0.
double State::split(int i, int j, bool greedy, const State* ref)
{
    checkInd(i);
    checkInd(j);
    if (i == j) {
        std::cerr << "WARNING: Tried to split a single individual!" << std::endl;
        return 0.0;
    }
    if (indPop_[toIndex(i)] != indPop_[toIndex(j)]) {
        std::cerr << "WARNING: Tried to split individuals in different populations!" << std::endl;
        return 0.0;
    }
    const int a = indPop_[toIndex(i)];
    if (verbose) {
        std::cout << "Splitting pop " << a << " containing:";
        for (const int m : indinp_[toIndex(a)])
            std::cout << data_->getName(m) << ",";
        std::cout << std::endl;
        printPop(std::cout);
    }
    const int bi = addPop();
    moveInd(i, bi);
    const int bj = addPop();
    moveInd(j, bj);
    // This is a copy, because the allocation empties a's list as it moves members out.
    std::vector<int> rest = indinp_[toIndex(a)];
    if (!rest.empty())
        rpermuteOne(rest);
    if (verbose)
        std::cout << "SEEDING WITH " << data_->getName(i) << " and " << data_->getName(j) << std::endl;

    const double logP = allocateSequentially(rest, a, bi, bj, nullptr, greedy, ref);
    // Every member of rest was moved to bi or bj, so a is empty; removing it shifts both new
    // populations down one.
    removePop(a, -1);
    lastMergeA = i;
    lastMergeB = j;
    return logP;
}

std::pair<int, int> State::seedPops(int i, int j) const
{
    checkInd(i);
    checkInd(j);
    const int A = indPop_[toIndex(i)];
    const int B = indPop_[toIndex(j)];
    if (A == B)
        throw TextError("mergeWithSplitProb: the individuals must be in different populations!");
    return {A, B};
}

// Lists A's members except i with flag 0, and B's members except j with flag 1. It then shuffles
// them jointly so each flag stays with its individual.
State::SplitOrder State::drawSplitOrder(int i, int j) const
{
    const auto [A, B] = seedPops(i, j);
    SplitOrder order;
    for (const int m : indinp_[toIndex(A)]) {
        if (m != i) {
            order.rest.push_back(m);
            order.fromB.push_back(0);
        }
    }
    for (const int m : indinp_[toIndex(B)]) {
        if (m != j) {
            order.rest.push_back(m);
            order.fromB.push_back(1);
        }
    }
    rpermute(order.rest, order.fromB);
    return order;
}

double State::mergeWithSplitProb(int i, int j, const State* ref)
{
    // Throws before any population is added if i and j share one.
    seedPops(i, j);
    // The two seeds' populations are added (drawing their parameters under
    // beta model 3) before the order is drawn.
    const int bi = addPop();
    const int bj = addPop();
    const SplitOrder order = drawSplitOrder(i, j);
    return splitBackProb(i, j, bi, bj, order, ref);
}

double State::mergeWithSplitProb(int i, int j, const SplitOrder& order, const State* ref)
{
    const auto [A, B] = seedPops(i, j);
    // Only the counts are checked: rest must list the |A|+|B|−2 non-seed members.
    if (order.rest.size() != members(A).size() + members(B).size() - 2 ||
        order.fromB.size() != order.rest.size())
        throw TextError("mergeWithSplitProb: the order does not list the two populations!");
    const int bi = addPop();
    const int bj = addPop();
    return splitBackProb(i, j, bi, bj, order, ref);
}

// Moves the seeds to their new populations and merges A with B into the lower index. The remaining
// members are then reallocated in the given order, forced by their flags: flag 1 goes to j's side,
// 0 to i's. Returns the log probability of that split.
double State::splitBackProb(int i, int j, int bi, int bj, const SplitOrder& order, const State* ref)
{
    const int A = indPop_[toIndex(i)];
    const int B = indPop_[toIndex(j)];
    if (verbose)
        std::cout << "Merging pops of individuals " << i << "," << j << " in populations " << A << "," << B
                  << "; testing the split probability." << std::endl;
    moveInd(i, bi);
    moveInd(j, bj);
    merge(A, B);
    if (A < numPops() && indinp_[toIndex(A)].empty())
        removePop(A, -1);
    if (B < numPops() && indinp_[toIndex(B)].empty())
        removePop(B, -1);
    // With no other members, any merged remainder is empty and has been removed, and the log
    // probability is 0.
    if (order.rest.empty())
        return 0.0;

    // Indices are read after the removals, since removing populations shifts those above them.
    const int G = std::min(A, B);
    const int Ni = indPop_[toIndex(i)];
    const int Nj = indPop_[toIndex(j)];
    const double logP = allocateSequentially(order.rest, G, Ni, Nj, &order.fromB, false, ref);
    removePop(G, -1);
    return logP;
}

// Tries greedy splits seeded by pairs of members, restoring the saved state after each trial. It
// keeps the best posterior, and ties go to the later trial.
void State::bestSplit(int pop, int cmax, const State* ref)
{
    const std::vector<int> list = members(pop);
    const int n = static_cast<int>(list.size());
    if (n <= 1) {
        std::cerr << "WARNING: splitting population of size 1!" << std::endl;
        return;
    }
    if (cmax < 0)
        throw TextError("Need cmax to be set!");
    const State saved = *this;
    State best = *this;
    double bestScore = -1e31;
    if (verbose)
        print(std::cout, verbose);
    auto trial = [&](int e, int d) {
        split(list[toIndex(e)], list[toIndex(d)], true, ref);
        const double score = posterior(ref);
        if (verbose) {
            std::cout << "Testing state with probability " << score << std::endl;
            print(std::cout, verbose);
        }
        if (score >= bestScore) {
            best = *this;
            bestScore = score;
        }
        *this = saved;
    };
    // All n(n−1)/2 pairs are tried when there are fewer than cmax of them. Example: cmax=10 and
    // n=4 gives 12<20, so all 6 pairs.
    if (static_cast<long long>(n) * (n - 1) < 2LL * cmax) {
        for (int e = 0; e < n; ++e)
            for (int d = e + 1; d < n; ++d)
                trial(e, d);
    } else {
        // Otherwise E = ceil(√cmax), and E(E−1)/2 random pairs are drawn, which may repeat.
        // Example: cmax=10 and n=5 (10 pairs, not fewer than 10) give E=4 and 6 trials.
        const long long E = static_cast<long long>(std::ceil(std::sqrt(static_cast<double>(cmax))));
        const long long trials = E * (E - 1) / 2;
        for (long long t = 0; t < trials; ++t) {
            const int e = runifInt(0, n - 1);
            int d = runifInt(0, n - 1);
            while (d == e)
                d = runifInt(0, n - 1);
            trial(e, d);
        }
    }
    *this = std::move(best);
}

// The third argument is unused and the split's log probability is discarded.
void State::randomSplit(int pop, const State* ref, int)
{
    const std::vector<int> list = members(pop);
    const int n = static_cast<int>(list.size());
    if (n <= 1) {
        std::cerr << "WARNING: splitting population of size 1!" << std::endl;
        return;
    }
    const int e = runifInt(0, n - 1);
    int d = runifInt(0, n - 1);
    while (d == e)
        d = runifInt(0, n - 1);
    split(list[toIndex(e)], list[toIndex(d)], false, ref);
}

// Populations are looked up afresh for each pair because merges shift indices; chains of pairs
// above the threshold join into one population. A NaN entry never passes the test.
void State::mergeAboveThreshold(const std::vector<std::vector<double>>& M, bool doMerge, double threshold)
{
    if (!doMerge)
        return;
    for (std::size_t i = 0; i < M.size(); ++i) {
        for (std::size_t j = i + 1; j < M[i].size(); ++j) {
            if (!(M[i][j] > threshold))
                continue;
            const int pi = getPop(static_cast<int>(i));
            const int pj = getPop(static_cast<int>(j));
            if (pi != pj)
                merge(pi, pj);
        }
    }
}

// A change is own minus the score with q's members, so a negative change means q fits better.
// Starting best at 0 accepts only improvements, and the first of equal ones is kept. A new
// population scores 0, so moving there changes the score by own.
double State::bestMoveToMatrix(const std::vector<std::vector<double>>& M, double power)
{
    double best = 0.0;
    int moveWho = -1;
    int moveTo = -1; // -1: a new population
    const int K = numPops();
    for (std::size_t i = 0; i < M.size(); ++i) {
        const int ind = static_cast<int>(i);
        const int p = getPop(ind);
        const double own = coincidenceScore(M, p, ind, power);
        for (int q = 0; q < K; ++q) {
            if (q == p)
                continue;
            const double change = own - coincidenceScore(M, q, ind, power);
            if (best > change) {
                best = change;
                moveWho = ind;
                moveTo = q;
            }
        }
        if (best > own) {
            best = own;
            moveWho = ind;
            moveTo = -1;
        }
    }
    if (moveWho >= 0) {
        const int old = indPop_[toIndex(moveWho)];
        const int target = moveTo >= 0 ? moveTo : addPop();
        moveInd(moveWho, target);
        // An emptied old population is dropped.
        if (indinp_[toIndex(old)].empty())
            removePop(old, -1);
    }
    return best;
}

// Fisher–Yates shuffle from the end, with t drawn by runifInt(0, k). Both vectors get the same
// swaps, so entries at the same position stay paired.
void State::rpermute(std::vector<int>& v, std::vector<int>& w)
{
    if (v.size() != w.size())
        throw TextError("Error in rpermute: Cannot idenitcally permute vectors of different length");
    for (int k = static_cast<int>(v.size()) - 1; k >= 1; --k) {
        const int t = runifInt(0, k);
        if (t != k) {
            std::swap(v[toIndex(k)], v[toIndex(t)]);
            std::swap(w[toIndex(k)], w[toIndex(t)]);
        }
    }
}

void State::rpermuteOne(std::vector<int>& v)
{
    for (int k = static_cast<int>(v.size()) - 1; k >= 1; --k) {
        const int t = runifInt(0, k);
        if (t != k)
            std::swap(v[toIndex(k)], v[toIndex(t)]);
    }
}

// After moveEntry, an entry moved downward lands at `to`, but one moved upward lands at to−1.
// Example: [0,1,2,3] with from=0, to=2 gives [1,0,2,3].
void State::reorderPop(int from, int to)
{
    const int K = numPops();
    if (from < 0 || from >= K)
        throw TextError("reorderPop:from invalid!");
    if (to < 0 || to >= K)
        throw TextError("reorderPop:to invalid!");
    // Moving the slot entry moves the population's row and column together.
    std::vector<int> order(toIndex(K));
    std::iota(order.begin(), order.end(), 0);
    moveEntry(order, from, to);
    moveEntry(popSize_, from, to);
    cache_.reorderPop(from, to);
    moveEntry(indinp_, from, to);
    if (ascValid_)
        moveEntry(ascMembers_, from, to);
    // Parameter vectors move only when they hold one entry per population.
    for (std::vector<double>* v : {&beta, &F, &delta, &mergeWeightsA, &mergeWeightsB})
        if (v->size() == toIndex(K))
            moveEntry(*v, from, to);
    // order holds the old index at each new position, and newIndex inverts it to renumber indPop_.
    std::vector<int> newIndex(toIndex(K));
    for (int p = 0; p < K; ++p)
        newIndex[toIndex(order[toIndex(p)])] = p;
    for (int& p : indPop_)
        p = newIndex[toIndex(p)];
}

void State::reorderIndiv(int pop, int from, int to)
{
    if (pop < 0 || pop >= numPops())
        throw TextError("reorderIndiv:pop invalid!");
    std::vector<int>& list = indinp_[toIndex(pop)];
    const int n = static_cast<int>(list.size());
    if (from < 0 || from >= n) {
        std::cerr << "From=" << from << "; valid is(0," << n << ")" << std::endl;
        throw TextError("reorderIndiv:from invalid!");
    }
    if (to < 0 || to >= n) {
        std::cerr << "To=" << to << "; valid is(0," << n << ")" << std::endl;
        throw TextError("reorderIndiv:to invalid!");
    }
    moveEntry(list, from, to);
    // The donor total is recomputed because its floating-point sum follows list order.
    cache_.setDonorSum(pop, donorSumOf(list));
    cache_.markPopDirty(pop);
}

void State::setindinpop(const std::vector<int>& v, int pop)
{
    const std::vector<int>& list = members(pop);
    if (v.size() != list.size())
        throw TextError("Setting population to invalid value!");
    // v must be a permutation of the list: every entry a member, none twice.
    std::vector<int> sortedOld = list;
    std::vector<int> sortedNew = v;
    std::sort(sortedOld.begin(), sortedOld.end());
    std::sort(sortedNew.begin(), sortedNew.end());
    if (sortedOld != sortedNew)
        throw TextError("Invalid individual set in setindinpop!");
    std::vector<int>& target = indinp_[toIndex(pop)];
    // The list is stored in reverse of v. Example: v=[3,5,7] is stored as [7,5,3].
    target.assign(v.rbegin(), v.rend());
    cache_.setDonorSum(pop, donorSumOf(target));
    cache_.markPopDirty(pop);
}

void State::setLastMerge(int i, int j)
{
    lastMergeA = i;
    lastMergeB = j;
    lastMergeAB = i;
}

// The IND line gives each individual's population, and then each population's size and names
// follow. The verbose form adds, per individual, its summed copies to and from every population's
// members.
void State::print(std::ostream& out, bool verboseDump) const
{
    const int n = N();
    const int K = numPops();
    if (verboseDump)
        out << "Printing State" << std::endl;
    out << "IND:, ";
    for (int i = 0; i < n; ++i) {
        if (i > 0)
            out << ", ";
        out << indPop_[toIndex(i)];
    }
    out << std::endl;
    if (verboseDump)
        out << "POP:" << std::endl;
    for (int p = 0; p < K; ++p) {
        out << "pop " << p << " size=" << popSize_[toIndex(p)] << ": ";
        const std::vector<int>& list = indinp_[toIndex(p)];
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (k > 0)
                out << ",";
            out << data_->getName(list[k]);
        }
        out << std::endl;
    }
    if (!verboseDump)
        return;
    out << "XMAT (to)" << std::endl;
    for (int i = 0; i < n; ++i) {
        out << data_->getName(i) << ", ";
        for (int p = 0; p < K; ++p) {
            if (p > 0)
                out << ", ";
            out << sumFromIndiv(i, indinp_[toIndex(p)], true);
        }
        out << std::endl;
    }
    out << "YMAT (from)" << std::endl;
    for (int i = 0; i < n; ++i) {
        out << data_->getName(i) << ", ";
        for (int p = 0; p < K; ++p) {
            if (p > 0)
                out << ", ";
            out << sumToIndiv(indinp_[toIndex(p)], i, true);
        }
        out << std::endl;
    }
}
