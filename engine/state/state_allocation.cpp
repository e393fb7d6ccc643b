// The sequential allocation behind the split proposals: the members of one
// population are taken one by one and each goes to one of two new
// populations, by how much each side's likelihood gains from it.
//
// Each individual is scored on both sides. Where the model allows it, the
// two trial states are scored without moving the individual: its population
// sums to and from every population are formed once, the row each side
// would have with it is built beside the matrix, and the individual then
// moves once, to the side taken. The rows are built with the very operations
// the move applies, so the score of the side taken is, bit for bit, what
// scoring it after the move gives. Of the population it leaves only what
// differs between the two sides is scored (the rest cancels in the choice),
// and the side not taken is brought up to date through the two pairs the
// move changed.
#include "state.h"

#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>
#include <vector>

#include "data.h"
#include "lgamma_rise.h"
#include "rng.h"
#include "state_detail.h"

using statedetail::toIndex;

bool State::canScoreMovesAhead(const State* ref) const
{
    return ref == nullptr && useCounts_ && !useLengths_ && !useTotals_ &&
           (betaModel_ == 3 || betaModel_ == 4);
}

void State::formMoveSumsOf(int ind)
{
    ensureTransposed();
    ensureAscending();
    const auto& x = X();
    const std::size_t self = toIndex(ind);
    const std::size_t n = x.size();
    cache_.formMoveSums(ind, x[self].data(), copyT_.get() + self * n, ascMembers_, n, cFactor_);
}

namespace {

// The score of one of the allocation's populations with its total prior
// weight B (NaN where it came from popPosterior, which does not give it).
struct Side {
    double L = 0.0;
    double B = std::nan("");
    bool known = false;
};

} // namespace

bool State::scoreSidesAhead(int ind, int a, int bi, int bj, double priorWeightA, SideTrials& out)
{
    const int K = numPops();
    const std::size_t cap = toIndex(slotCapacity());
    const std::size_t sA = toIndex(cache_.slotOf(a));
    const int* const slots = cache_.slots();
    const double* const R = cache_.moveFromSums();
    const double* const D = cache_.moveToSums();
    const double self = X()[toIndex(ind)][toIndex(ind)] / cFactor_;
    const int count = data_->getCount(ind);
    const double rowSum = data_->rowSums[toIndex(ind)] / cFactor_;
    const int flag = data_->isSet(ind) ? 1 : 0;

    // a's donor total without ind: its list summed afresh, as the move does
    // (which takes it from here).
    const double without = donorSumOf(indinp_[toIndex(a)], ind);
    out.leaveDonor = without;
    const int sizeA = popSize_[toIndex(a)];
    const double donorA = cache_.donorSum(a);

    // The four cells between a and side t as the move to t leaves them: its
    // self pair first, then the two populations in index order, each adding
    // the individual's copies from and to it.
    struct Block {
        double tt, ta, at, aa;
    };
    const auto blockFor = [&](int t) {
        Block c{cache_.xmat(t, t), cache_.xmat(t, a), cache_.xmat(a, t), cache_.xmat(a, a)};
        c.tt += self;
        c.aa += self;
        c.ta -= self;
        c.at -= self;
        const auto atA = [&]() {
            c.at += D[a];
            c.ta += R[a];
            c.aa -= D[a];
            c.aa -= R[a];
        };
        const auto atT = [&]() {
            c.tt += D[t];
            c.tt += R[t];
            c.ta -= D[t];
            c.at -= R[t];
        };
        if (a < t) {
            atA();
            atT();
        } else {
            atT();
            atA();
        }
        return c;
    };
    const Block blockI = blockFor(bi);
    const Block blockJ = blockFor(bj);

    thread_local std::vector<double> work;
    if (work.size() < cap)
        work.resize(cap);
    double* const row = work.data();

    // Each side's row with ind in it: every cell gains the individual's
    // copies from that population, the cells with a as the block says.
    const auto join = [&](int t, const Block& c, double& L, double& B) {
        const std::size_t sT = toIndex(cache_.slotOf(t));
        std::memcpy(row, cache_.xmatRow(t), cap * sizeof(double));
        for (int p = 0; p < K; ++p)
            row[toIndex(slots[p])] += R[p];
        row[sT] = c.tt;
        row[sA] = c.ta;
        const int sizeT = popSize_[toIndex(t)];
        const double donorT = cache_.donorSum(t);
        const bool flagged = indinp_[toIndex(t)].size() + 1 > 1 && cache_.flagCount(t) + flag > 0;
        popSize_[toIndex(t)] = sizeT + count;
        popSize_[toIndex(a)] = sizeA - count;
        cache_.addToDonorSum(t, rowSum);
        cache_.setDonorSum(a, without);
        L = workingPopLL(t, row, flagged, &B);
        popSize_[toIndex(t)] = sizeT;
        popSize_[toIndex(a)] = sizeA;
        cache_.setDonorSum(t, donorT);
        cache_.setDonorSum(a, donorA);
    };
    join(bi, blockI, out.joinI, out.joinIB);
    join(bj, blockJ, out.joinJ, out.joinJB);

    // a's row without ind differs between the two sides only in its pairs
    // with bi and bj and in its prior weight, and the allocation compares
    // the two sides: each side's score of a is its head term and its two
    // pairs. The rest of the row, the same for both sides, cancels; it is
    // summed (with the two sides left out: no members, no donor total) only
    // where the scores are shown.
    const int sizeI = popSize_[toIndex(bi)];
    const int sizeJ = popSize_[toIndex(bj)];
    const double donorI = cache_.donorSum(bi);
    const double donorJ = cache_.donorSum(bj);
    double rest = 0.0;
    if (verbose) {
        std::memcpy(row, cache_.xmatRow(a), cap * sizeof(double));
        for (int p = 0; p < K; ++p)
            row[toIndex(slots[p])] -= R[p];
        row[sA] = blockI.aa;
        popSize_[toIndex(a)] = sizeA - count;
        popSize_[toIndex(bi)] = 0;
        popSize_[toIndex(bj)] = 0;
        cache_.setDonorSum(a, without);
        cache_.setDonorSum(bi, 0.0);
        cache_.setDonorSum(bj, 0.0);
        double restB = 0.0;
        rest = workingPairSumOf(a, row, restB);
        popSize_[toIndex(a)] = sizeA;
        popSize_[toIndex(bi)] = sizeI;
        popSize_[toIndex(bj)] = sizeJ;
        cache_.setDonorSum(a, donorA);
        cache_.setDonorSum(bi, donorI);
        cache_.setDonorSum(bj, donorJ);
    }
    // a's prior weight changes by its own rate and the rates of bi and bj.
    double offScale = 0.0;
    double selfScale = 0.0;
    double selfScaleAfter = 0.0;
    const bool rates = workingScales(a, sizeA, offScale, selfScale) &&
                       workingScales(a, sizeA - count, offScale, selfScaleAfter);
    if (!rates)
        return false;
    const double rateI = donorI * offScale;
    const double rateJ = donorJ * offScale;
    const double rateIn = (donorI + rowSum) * offScale;
    const double rateJn = (donorJ + rowSum) * offScale;
    const double restB = priorWeightA - (donorA * selfScale + rateI + rateJ) + without * selfScaleAfter;

    // The two pairs of a with bi and bj for each side: ind in bi, then ind
    // in bj.
    const double beta[4] = {rateIn, rateJ, rateI, rateJn};
    const double x[4] = {blockI.at, cache_.xmat(a, bj) - R[bj], cache_.xmat(a, bi) - R[bi], blockJ.at};
    const int sizes[4] = {sizeI + count, sizeJ, sizeI, sizeJ + count};
    double terms[4];
    workingPairTerms(beta, x, sizes, terms, 4);

    const bool emptyA = sizeA - count == 0;
    const bool flaggedA = indinp_[toIndex(a)].size() - 1 > 1 && cache_.flagCount(a) - flag > 0;
    const auto leave = [&](int side, double& L, double& B) {
        B = restB + beta[2 * side] + beta[2 * side + 1];
        if (emptyA) {
            L = 0.0;
            return;
        }
        const double head = -lgammaRiseBy(B, without, &State::lgamma);
        const double pairs = terms[2 * side] + terms[2 * side + 1];
        L = flaggedA ? -std::numeric_limits<double>::infinity() : head + (rest + pairs);
        if (std::isnan(rest) || std::isnan(pairs))
            L = std::nan("");
    };
    leave(0, out.leaveI, out.leaveIB);
    leave(1, out.leaveJ, out.leaveJB);
    return !std::isnan(out.joinI) && !std::isnan(out.joinJ) && !std::isnan(out.leaveI) &&
           !std::isnan(out.leaveJ);
}

double State::sidePairs(int o, int p, int q, double& rates) const
{
    double offScale = 0.0;
    double selfScale = 0.0;
    if (!workingScales(o, popSize_[toIndex(o)], offScale, selfScale)) {
        rates = std::nan("");
        return rates;
    }
    const double beta[2] = {cache_.donorSum(p) * offScale, cache_.donorSum(q) * offScale};
    const double x[2] = {cache_.xmat(o, p), cache_.xmat(o, q)};
    const int sizes[2] = {popSize_[toIndex(p)], popSize_[toIndex(q)]};
    double terms[2];
    workingPairTerms(beta, x, sizes, terms, 2);
    rates = beta[0] + beta[1];
    return terms[0] + terms[1];
}

double State::allocateSequentially(const std::vector<int>& rest, int a, int bi, int bj,
                                   const std::vector<int>* forced, bool greedy, const State* ref)
{
    const bool splitting = forced == nullptr;
    const bool ahead = scoreMovesAhead_ && canScoreMovesAhead(ref);
    double logP = 0.0;
    // The scores of the three populations as they stand.
    Side si;
    Side sj;
    Side sa;
    const auto current = [&](int p, Side& s) {
        if (s.known && (!ahead || !std::isnan(s.B)))
            return;
        s.B = std::nan("");
        if (ahead)
            s.L = workingPopLL(p, cache_.xmatRow(p), popHasFlaggedIndiv(p), &s.B);
        if (!ahead || std::isnan(s.L)) {
            s.L = popPosterior(p, ref);
            s.B = std::nan("");
        }
        s.known = true;
    };
    for (std::size_t k = 0; k < rest.size(); ++k) {
        const int m = rest[k];
        // The next individual's copies: scored ahead, its sums change only
        // with the three populations of the allocation (and what changed
        // since it last moved); moved to each side, every population's.
        if (k + 1 < rest.size()) {
            if (ahead)
                prefetchSums(rest[k + 1], {a, bi, bj});
            else
                prefetchMove(rest[k + 1]);
        }
        current(bi, si);
        current(bj, sj);
        current(a, sa);
        const double Li = si.L;
        const double Lj = sj.L;
        const double La = sa.L;

        // Scored ahead, m still stands in a; otherwise it was moved to each
        // side in turn and stands in bj.
        SideTrials trial;
        bool scored = false;
        if (ahead && !std::isnan(si.B) && !std::isnan(sj.B) && !std::isnan(sa.B)) {
            formMoveSumsOf(m);
            scored = scoreSidesAhead(m, a, bi, bj, sa.B, trial);
        }
        if (!scored) {
            moveInd(m, bi);
            trial.joinI = popPosterior(bi, ref);
            trial.leaveI = popPosterior(a, ref);
            moveInd(m, bj);
            trial.joinJ = popPosterior(bj, ref);
            trial.leaveJ = popPosterior(a, ref);
            trial.joinIB = trial.leaveIB = trial.joinJB = trial.leaveJB = std::nan("");
        }
        const int count = data_->getCount(m);
        const double di = (trial.joinI - Li) + (trial.leaveI - La);
        // The sizes each side has with m in it (unscored ahead, m left bi).
        const double ni = popSize_[toIndex(bi)] + count;
        const double dj = (trial.joinJ - Lj) + (trial.leaveJ - La);
        const double nj = popSize_[toIndex(bj)] + (scored ? count : 0);
        const double pi = -std::log(std::exp(dj - di) * nj / ni + 1);
        const double pj = -std::log(std::exp(di - dj) * ni / nj + 1);

        int chosen;
        if (splitting) {
            if (verbose) {
                std::cout << "trying to move " << data_->getName(m) << " to pop " << bi << ": " << ni
                          << " + log " << di << std::endl;
                std::cout << "Prob of pop " << bi << "=" << pi << " and of pop " << bj << "=" << pj
                          << std::endl;
            }
            if (greedy) {
                if (pi > std::log(0.5000001))
                    chosen = bi;
                else if (pi > std::log(0.499999) && runifOpen() < 0.5)
                    chosen = bi;
                else
                    chosen = bj;
            } else {
                const double u = runifOpen();
                if (std::log(u) < pi) {
                    chosen = bi;
                    logP += pi;
                } else {
                    chosen = bj;
                    logP += pj;
                }
            }
        } else {
            if (verbose)
                std::cout << "trying to move " << data_->getName(m) << " to pop " << bi << ": " << ni << " + "
                          << di << std::endl;
            const bool toJ = (*forced)[k] == 1;
            chosen = toJ ? bj : bi;
            logP += toJ ? pj : pi;
        }

        const bool toI = chosen == bi;
        Side& taken = toI ? si : sj;
        Side& other = toI ? sj : si;
        taken = Side{toI ? trial.joinI : trial.joinJ, toI ? trial.joinIB : trial.joinJB, true};
        sa = Side{toI ? trial.leaveI : trial.leaveJ, toI ? trial.leaveIB : trial.leaveJB, true};
        if (scored) {
            // The other side keeps its members: of its row only the pairs
            // with a and with the side taken change, and its prior weight by
            // their rates.
            const int o = toI ? bj : bi;
            double ratesBefore = 0.0;
            double ratesAfter = 0.0;
            const double before = sidePairs(o, a, chosen, ratesBefore);
            moveIndWith(m, chosen, &trial.leaveDonor);
            const double after = sidePairs(o, a, chosen, ratesAfter);
            const double T = cache_.donorSum(o);
            const double B = other.B - ratesBefore + ratesAfter;
            if (std::isinf(other.L) && other.L < 0) {
                other.B = B;
            } else {
                const double L = other.L + lgammaRiseBy(other.B, T, &State::lgamma) -
                                 lgammaRiseBy(B, T, &State::lgamma) + (after - before);
                other = Side{L, B, !std::isnan(L)};
            }
        } else {
            other.known = false;
            // m stands in bj already: a move there would change nothing.
            if (chosen != bj)
                moveInd(m, chosen);
        }
        if (verbose)
            std::cout << "Moved to " << chosen << std::endl;
    }
    return logP;
}
