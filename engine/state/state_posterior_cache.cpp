// The cached evaluation of a State's log posterior.
//
// The log posterior is K log(alpha) + sum over k of [lgamma(n_k) + popLL(k)
// (+ lengthLL(k)) (+ totalChunksLL(k))], and popLL(a) is a head term
// lgamma(B_a) - lgamma(T_a + B_a) followed by one term per donor population
// b. The cache keeps every pair term (and every chunk-length pair term) in a
// slot matrix stored donor-major. An edit only marks the rows and columns of
// the populations it changed; the next posterior() rescores those pairs.
//
// Each recipient keeps the sum of its pair terms. A rescored column adds the
// difference of its terms to every row sum, a rescored row is summed afresh,
// and after about K refreshes every row is summed afresh, so that rounding
// never accumulates: the result agrees with posteriorPlain() to about 1e-12
// relative, and an evaluation after an edit costs O(K) log-gamma calls and
// O(K) additions instead of a pass over every pair.
//
// Beta model 4 scores every pair with F and delta. A change of delta alone
// touches only the diagonal pairs. A change of F forms the new row sums
// without storing the new terms: writing the old value back before the next
// edit (the sampler's rejected hyperparameter proposal) only restores the old
// row sums; any other next step rescores the terms first.
//
// Whole rows and columns of pairs are rescored as one batch through
// Stirling's series (lgammaSeries), within about 1e-15 of the Lanczos
// formula of lgammaFast, through which single pairs go.
//
// Invalid input (an empty population, a prior rate of 0, ...) shows up as a
// NaN term; the evaluation then falls back to posteriorPlain(), which reports
// the failure exactly as the plain formula does.
#include "state.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <limits>

#include "data.h"
#include "lgamma_series.h"
#include "text_error.h"

namespace {

std::size_t toIndex(int i)
{
    return static_cast<std::size_t>(i);
}

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// The term popLL adds for one donor; written once so that every evaluation
// forms it with the same operations.
double pairTerm(double beta, double lgBeta, double x, double logm, double (*lg)(double))
{
    return lg(beta + x) - lgBeta - x * logm;
}

// acc[s] += add[s] for s in [begin, end). Every element is its own sum, so
// the four-way split changes no result; it lets the compiler use vector
// instructions.
void addColumn(double* __restrict acc, const double* __restrict add, int begin, int end)
{
    int s = begin;
    for (; s + 4 <= end; s += 4) {
        acc[s] += add[s];
        acc[s + 1] += add[s + 1];
        acc[s + 2] += add[s + 2];
        acc[s + 3] += add[s + 3];
    }
    for (; s < end; ++s)
        acc[s] += add[s];
}

// acc[s] += v for s in [begin, end).
void addConstant(double* __restrict acc, double v, int begin, int end)
{
    int s = begin;
    for (; s + 4 <= end; s += 4) {
        acc[s] += v;
        acc[s + 1] += v;
        acc[s + 2] += v;
        acc[s + 3] += v;
    }
    for (; s < end; ++s)
        acc[s] += v;
}

} // namespace

bool State::cacheApplies(const State* ref) const
{
    const std::size_t K = popSize_.size();
    if (useCounts_) {
        if (copymodel_ == 4)
            return false;
        if ((copymodel_ == 2 || copymodel_ == 3) && ref != nullptr && ref->lastMergeA >= 0 &&
            ref->lastMergeB >= 0 && ref->lastMergeAB >= 0)
            return false;
        switch (betaModel_) {
        case 1:
        case 2:
            if (beta.empty())
                return false;
            break;
        case 3:
            if (F.size() < K || (!delta.empty() && delta.size() < K))
                return false;
            break;
        case 4:
            if (F.empty())
                return false;
            break;
        default:
            return false;
        }
    }
    if (useLengths_ && lengthParams.size() < 4)
        return false;
    if (useTotals_ && (meanmuParams.size() < 3 || mu_.size() < indPop_.size()))
        return false;
    return true;
}

void State::markPopDirty(int pop)
{
    const std::size_t s = toIndex(slotOf(pop));
    rowDirty_[s] = 1;
    colDirty_[s] = 1;
    sumsValid_ = false;
}

void State::markAllDirty()
{
    allDirty_ = true;
    lengthAllDirty_ = true;
    totalsAllDirty_ = true;
    sumsValid_ = false;
}

// Compares the parameters the terms were scored with against the current
// ones; the sampler writes F, delta and the other parameters directly.
void State::syncCacheInputs() const
{
    const int K = numPops();
    // Whether the terms describe the current partition completely (no edit
    // since the last refresh): only then can they be kept for later.
    const bool wasClean = sumsValid_;
    if (useCounts_) {
        bool all = cacheBetaModel_ != betaModel_ || !sameBits(cacheTotal_, data_->totalCopies) ||
                   !sameBits(cacheC_, cFactor_);
        cacheBetaModel_ = betaModel_;
        cacheTotal_ = data_->totalCopies;
        cacheC_ = cFactor_;
        switch (betaModel_) {
        case 1:
        case 2:
            all = all || beta.size() != cacheBetaSize_ || !sameBits(sb, cacheSb_);
            cacheBetaSize_ = beta.size();
            cacheSb_ = sb;
            break;
        case 4: {
            const double d0 = delta.empty() ? -1.0 : delta[0];
            const bool changed = !sameBits(F[0], cacheF0_) || !sameBits(d0, cacheD0_);
            if (termsBehind_ && (all || !wasClean)) {
                // The model or the partition changed since the sums were
                // formed: the terms must be brought up to date.
                all = true;
                termsBehind_ = false;
            } else if (changed && !all) {
                sumsValid_ = false;
                if (termsBehind_) {
                    if (sameBits(F[0], termsF_) && sameBits(d0, termsD_)) {
                        // Back to the values the terms belong to.
                        rowSumLL_.swap(savedRowSums_);
                        termsBehind_ = false;
                        ratesDirty_ = true;
                    } else {
                        trial_ = true;
                    }
                } else if (sameBits(F[0], cacheF0_)) {
                    diagDirty_ = true;
                } else if (wasClean) {
                    savedRowSums_ = rowSumLL_;
                    termsF_ = cacheF0_;
                    termsD_ = cacheD0_;
                    trial_ = true;
                } else {
                    all = true;
                }
            }
            cacheF0_ = F[0];
            cacheD0_ = d0;
            break;
        }
        case 3:
            for (int a = 0; a < K; ++a) {
                const std::size_t sa = toIndex(slotOf(a));
                const double d = delta.empty() ? -1.0 : delta[toIndex(a)];
                if (!sameBits(F[toIndex(a)], rowF_[sa]) || !sameBits(d, rowDelta_[sa])) {
                    rowDirty_[sa] = 1;
                    sumsValid_ = false;
                }
            }
            break;
        default:
            break;
        }
        if (all) {
            allDirty_ = true;
            sumsValid_ = false;
        }
    }
    if (useLengths_) {
        const std::vector<double> now(lengthParams.begin(), lengthParams.begin() + 4);
        bool same = now.size() == cacheLengthParams_.size();
        for (std::size_t i = 0; same && i < now.size(); ++i)
            same = sameBits(now[i], cacheLengthParams_[i]);
        if (!same) {
            cacheLengthParams_ = now;
            lengthAllDirty_ = true;
            sumsValid_ = false;
        }
    }
    if (useTotals_) {
        const std::vector<double> now(meanmuParams.begin(), meanmuParams.begin() + 3);
        bool same = now.size() == cacheMeanmu_.size();
        for (std::size_t i = 0; same && i < now.size(); ++i)
            same = sameBits(now[i], cacheMeanmu_[i]);
        if (!same) {
            cacheMeanmu_ = now;
            totalsAllDirty_ = true;
            sumsValid_ = false;
        }
    }
}

void State::refreshCountTerms() const
{
    const int K = numPops();
    const int C = cap_;
    const std::size_t Cs = toIndex(C);
    const std::size_t cells = Cs * Cs;
    if (termT_.size() != cells) {
        termT_.assign(cells, 0.0);
        allDirty_ = true;
    }
    if (rowSumLL_.size() != Cs) {
        rowSumLL_.assign(Cs, 0.0);
        allDirty_ = true;
    }
    if (allDirty_) {
        trial_ = false;
        termsBehind_ = false;
    }
    const bool all = allDirty_;
    const bool rates = all || ratesDirty_ || trial_;
    const bool diag = diagDirty_;
    const double q = betaOffFactor();

    // Per-population pieces of the rates.
    if (betaModel_ == 1 || betaModel_ == 2) {
        cacheG_ =
            betaModel_ == 1 ? 1.0 / static_cast<double>(beta.size()) : sb / static_cast<double>(beta.size());
        cacheLgG_ = lgammaFast(cacheG_);
    }
    for (int p = 0; p < K; ++p) {
        const std::size_t s = toIndex(slotOf(p));
        const bool changed = rates || rowDirty_[s] || colDirty_[s];
        if (!(changed || diag))
            continue;
        const double n = popSize_[toIndex(p)];
        if (changed) {
            colLogN_[s] = std::log(n);
            colLogNm1_[s] = std::log(n - 1);
        }
        if (betaModel_ == 4) {
            const double f = F[0];
            const double d = delta.empty() ? -1.0 : delta[0];
            const double base = betaBase(donorSum_[s]);
            const double r = (1 - f) / f;
            if (changed) {
                colOff_[s] = base * r * q;
                colLgOff_[s] = lgammaFast(colOff_[s]);
            }
            colDiag_[s] = base * (d + 1) * r * ((n - 1) / n);
        } else if (betaModel_ == 3 && changed) {
            const double f = F[toIndex(p)];
            const double d = delta.empty() ? -1.0 : delta[toIndex(p)];
            colOff_[s] = betaBase(donorSum_[s]);
            rowRatio_[s] = (1 - f) / f;
            rowDeltaP1_[s] = d + 1;
            rowF_[s] = f;
            rowDelta_[s] = d;
            colDiag_[s] = colOff_[s] * rowDeltaP1_[s] * rowRatio_[s] * ((n - 1) / n);
        }
    }

    // The prior weight of one pair and its log-gamma, by beta model.
    auto pairBeta = [&](bool same, std::size_t sa, std::size_t sbs, double& beta, double& lgBeta) {
        if (betaModel_ == 4) {
            if (same) {
                beta = colDiag_[sbs];
                lgBeta = lgammaFast(beta);
            } else {
                beta = colOff_[sbs];
                lgBeta = colLgOff_[sbs];
            }
        } else if (betaModel_ == 3) {
            beta = same ? colDiag_[sbs] : colOff_[sbs] * rowRatio_[sa] * q;
            lgBeta = lgammaFast(beta);
        } else {
            beta = cacheG_;
            lgBeta = cacheLgG_;
        }
    };
    // One pair: the term popLL adds for donor b, 0 where it adds nothing.
    auto termOf = [&](int a, int b, std::size_t sa, std::size_t sbs) {
        const int nb = popSize_[toIndex(b)];
        const bool same = a == b;
        const int m = same ? nb - 1 : nb;
        double term = 0.0;
        if (m > 0) {
            const double x = Xmat_[sa * Cs + sbs];
            double beta;
            double lgBeta;
            pairBeta(same, sa, sbs, beta, lgBeta);
            const double logm = same ? colLogNm1_[sbs] : colLogN_[sbs];
            term = pairTerm(beta, lgBeta, x, logm, &State::lgammaFast);
        }
        return term;
    };
    // The same, stored.
    auto score = [&](int a, int b, std::size_t sa, std::size_t sbs) {
        const double term = termOf(a, b, sa, sbs);
        termT_[sbs * Cs + sa] = term;
        return term;
    };
    // The terms of a whole row (fixedIsRow: recipient fixed, donors b = 0..
    // K-1) or a whole column (donor fixed, recipients a = 0..K-1) into
    // batchTerm[0..K-1]: termOf's operands, with the log-gamma of beta + x
    // taken for the whole line at once (vector logarithms: equal to termOf
    // within a few units in the last place).
    std::vector<double>& batchZ = batchScratch_[0];
    std::vector<double>& batchLgBeta = batchScratch_[1];
    std::vector<double>& batchX = batchScratch_[2];
    std::vector<double>& batchLogM = batchScratch_[3];
    std::vector<double>& batchLg = batchScratch_[4];
    std::vector<double>& batchTerm = batchScratch_[5];
    const std::size_t Ks = toIndex(K);
    if (batchZ.size() < Ks)
        for (std::vector<double>& v : batchScratch_)
            v.resize(Ks);
    if (batchLive_.size() < Ks)
        batchLive_.resize(Ks);
    auto lineTerms = [&](int fixed, bool fixedIsRow) {
        const std::size_t sf = toIndex(slotOf(fixed));
        const int* const slots = popSlot_.data();
        const int* const sizes = popSize_.data();
        const double* const X = Xmat_.data();
        double* const zOut = batchZ.data();
        double* const lgBetaOut = batchLgBeta.data();
        double* const xOut = batchX.data();
        double* const logMOut = batchLogM.data();
        unsigned char* const live = batchLive_.data();
        constexpr int kAhead = 8;
        for (int i = 0; i < K; ++i) {
            // Down a column the cells lie a row apart: fetch ahead.
            if (!fixedIsRow && i + kAhead < K)
                __builtin_prefetch(X + toIndex(slots[toIndex(i + kAhead)]) * Cs + sf);
            const std::size_t si = toIndex(slots[toIndex(i)]);
            const int a = fixedIsRow ? fixed : i;
            const int b = fixedIsRow ? i : fixed;
            const std::size_t sa = fixedIsRow ? sf : si;
            const std::size_t sbs = fixedIsRow ? si : sf;
            const int nb = sizes[toIndex(b)];
            const bool same = a == b;
            const int m = same ? nb - 1 : nb;
            const std::size_t ii = toIndex(i);
            live[ii] = m > 0 ? 1 : 0;
            if (m <= 0) {
                zOut[ii] = 1.0;
                continue;
            }
            const double x = X[sa * Cs + sbs];
            double beta;
            double lgBeta;
            pairBeta(same, sa, sbs, beta, lgBeta);
            zOut[ii] = beta + x;
            lgBetaOut[ii] = lgBeta;
            xOut[ii] = x;
            logMOut[ii] = same ? colLogNm1_[sbs] : colLogN_[sbs];
        }
        lgammaSeries(batchZ.data(), batchLg.data(), Ks);
        for (std::size_t i = 0; i < Ks; ++i)
            batchTerm[i] = batchLive_[i] ? batchLg[i] - batchLgBeta[i] - batchX[i] * batchLogM[i] : 0.0;
    };

    // A row's terms into the donor-major store: one cell per donor column,
    // a row apart, so fetched ahead.
    auto storeRow = [&](std::size_t sa) {
        double* const T = termT_.data();
        const int* const slots = popSlot_.data();
        constexpr int kAhead = 8;
        for (int b = 0; b < K; ++b) {
            if (b + kAhead < K)
                __builtin_prefetch(T + toIndex(slots[toIndex(b + kAhead)]) * Cs + sa, 1);
            T[toIndex(slots[toIndex(b)]) * Cs + sa] = batchTerm[toIndex(b)];
        }
    };

    if (trial_) {
        // Sums only: the stored terms stay those of termsF_ and termsD_.
        // Trials arise under beta model 4 alone, where every donor but the
        // recipient itself has the same rate towards all recipients: a row
        // is one pass over its slots of the copy matrix, and the log-gammas
        // of the rates are summed once.
        trialBeta_.assign(Cs, 1.0);
        trialLogN_.assign(Cs, 0.0);
        trialLive_.assign(Cs, 0.0);
        double sumLgOff = 0.0;
        for (int b = 0; b < K; ++b) {
            if (popSize_[toIndex(b)] <= 0)
                continue;
            const std::size_t sbs = toIndex(slotOf(b));
            trialBeta_[sbs] = colOff_[sbs];
            trialLogN_[sbs] = colLogN_[sbs];
            trialLive_[sbs] = 1.0;
            sumLgOff += colLgOff_[sbs];
        }
        for (int a = 0; a < K; ++a) {
            const std::size_t sa = toIndex(slotOf(a));
            const double own = trialLive_[sa];
            trialLive_[sa] = 0.0;
            const double* row = Xmat_.data() + sa * Cs;
            double sum = lgammaSeriesSum(trialBeta_.data(), row, trialLogN_.data(), trialLive_.data(), Cs);
            trialLive_[sa] = own;
            sum -= own != 0.0 ? sumLgOff - colLgOff_[sa] : sumLgOff;
            if (popSize_[toIndex(a)] - 1 > 0) {
                const double beta = colDiag_[sa];
                sum += pairTerm(beta, lgammaFast(beta), row[sa], colLogNm1_[sa], &State::lgammaFast);
            }
            rowSumLL_[sa] = sum;
        }
        trial_ = false;
        termsBehind_ = true;
    } else if (all) {
        // Row by row: the copy matrix is read along its rows.
        for (int a = 0; a < K; ++a) {
            const std::size_t sa = toIndex(slotOf(a));
            lineTerms(a, true);
            storeRow(sa);
        }
        std::fill(colIn_.begin(), colIn_.end(), 0);
        for (int b = 0; b < K; ++b)
            colIn_[toIndex(slotOf(b))] = 1;
        resumAll_ = true;
    } else {
        liveSlot_.assign(Cs, 0);
        for (int p = 0; p < K; ++p)
            liveSlot_[toIndex(slotOf(p))] = 1;
        // Columns of populations that are gone leave every row sum.
        for (std::size_t s = 0; s < Cs; ++s) {
            if (!colIn_[s] || liveSlot_[s])
                continue;
            const double* column = termT_.data() + s * Cs;
            for (int a = 0; a < K; ++a) {
                const std::size_t sa = toIndex(slotOf(a));
                if (!rowDirty_[sa])
                    rowSumLL_[sa] -= column[sa];
            }
            colIn_[s] = 0;
        }
        // Rescored columns change every clean row sum by their difference.
        for (int b = 0; b < K; ++b) {
            const std::size_t sbs = toIndex(slotOf(b));
            if (!colDirty_[sbs])
                continue;
            const bool included = colIn_[sbs] != 0;
            lineTerms(b, false);
            for (int a = 0; a < K; ++a) {
                const std::size_t sa = toIndex(slotOf(a));
                if (rowDirty_[sa])
                    continue;
                const double old = included ? termT_[sbs * Cs + sa] : 0.0;
                const double term = batchTerm[toIndex(a)];
                termT_[sbs * Cs + sa] = term;
                rowSumLL_[sa] += term - old;
            }
            colIn_[sbs] = 1;
        }
        // A change of delta alone: the diagonal pairs.
        if (diag) {
            for (int a = 0; a < K; ++a) {
                const std::size_t sa = toIndex(slotOf(a));
                if (rowDirty_[sa] || colDirty_[sa])
                    continue;
                const double old = termT_[sa * Cs + sa];
                rowSumLL_[sa] += score(a, a, sa, sa) - old;
            }
        }
        // Rescored rows are summed afresh, donors in population order.
        for (int a = 0; a < K; ++a) {
            const std::size_t sa = toIndex(slotOf(a));
            if (!rowDirty_[sa])
                continue;
            lineTerms(a, true);
            storeRow(sa);
            double sum = 0.0;
            for (int b = 0; b < K; ++b)
                sum += batchTerm[toIndex(b)];
            rowSumLL_[sa] = sum;
        }
        if (++refreshesSinceResum_ >= std::max(64, K))
            resumAll_ = true;
    }
    if (resumAll_ && !termsBehind_) {
        std::fill(rowSumLL_.begin(), rowSumLL_.end(), 0.0);
        for (int b = 0; b < K; ++b)
            addColumn(rowSumLL_.data(), termT_.data() + toIndex(slotOf(b)) * Cs, 0, C);
        resumAll_ = false;
        refreshesSinceResum_ = 0;
    }

    // Total prior weight B_a of every recipient: the off-diagonal rates of
    // every donor but a, and a's own rate.
    double sumOff = 0.0;
    if (betaModel_ == 3 || betaModel_ == 4)
        for (int b = 0; b < K; ++b)
            sumOff += colOff_[toIndex(slotOf(b))];

    // Head terms, recomputed only where B_a or T_a changed, then popLL.
    for (int a = 0; a < K; ++a) {
        const std::size_t sa = toIndex(slotOf(a));
        double B;
        if (betaModel_ == 1)
            B = 1.0;
        else if (betaModel_ == 2)
            B = sb;
        else if (betaModel_ == 4)
            B = (sumOff - colOff_[sa]) + colDiag_[sa];
        else
            B = rowRatio_[sa] * q * (sumOff - colOff_[sa]) + colDiag_[sa];
        const double T = donorSum_[sa];
        if (!(B == headB_[sa]) || !(T == headT_[sa])) {
            head_[sa] = lgammaFast(B) - lgammaFast(T + B);
            headB_[sa] = B;
            headT_[sa] = T;
        }
        accLL_[sa] = head_[sa] + rowSumLL_[sa];
    }
}

void State::refreshLengthTerms() const
{
    const int K = numPops();
    const int C = cap_;
    const std::size_t cells = toIndex(C) * toIndex(C);
    if (lengthTermT_.size() != cells) {
        lengthTermT_.assign(cells, 0.0);
        lengthAllDirty_ = true;
    }
    const bool all = lengthAllDirty_ || allDirty_;
    auto score = [&](int a, int b, std::size_t sa, std::size_t sbs) {
        const std::size_t c = sa * toIndex(C) + sbs;
        lengthTermT_[sbs * toIndex(C) + sa] =
            lengthPairValue(Xmat_[c], sumXL_[c], sumXLogXL_[c], sumLgammaX_[c], a == b, true);
    };
    for (int b = 0; b < K; ++b) {
        const std::size_t sbs = toIndex(slotOf(b));
        if (!(all || colDirty_[sbs]))
            continue;
        for (int a = 0; a < K; ++a)
            score(a, b, toIndex(slotOf(a)), sbs);
    }
    if (!all) {
        for (int a = 0; a < K; ++a) {
            const std::size_t sa = toIndex(slotOf(a));
            if (!rowDirty_[sa])
                continue;
            for (int b = 0; b < K; ++b) {
                const std::size_t sbs = toIndex(slotOf(b));
                if (!colDirty_[sbs])
                    score(a, b, sa, sbs);
            }
        }
    }
    double* acc = accLen_.data();
    std::fill(accLen_.begin(), accLen_.end(), 0.0);
    for (int b = 0; b < K; ++b)
        addColumn(acc, lengthTermT_.data() + toIndex(slotOf(b)) * toIndex(C), 0, C);
}

void State::refreshCache() const
{
    syncCacheInputs();
    if (sumsValid_)
        return;
    if (useCounts_)
        refreshCountTerms();
    if (useLengths_)
        refreshLengthTerms();
    if (useTotals_) {
        for (int a = 0; a < numPops(); ++a) {
            const std::size_t sa = toIndex(slotOf(a));
            if (totalsAllDirty_ || allDirty_ || rowDirty_[sa])
                totalsTerm_[sa] = totalChunksValue(a, true);
        }
    }
    std::fill(rowDirty_.begin(), rowDirty_.end(), 0);
    std::fill(colDirty_.begin(), colDirty_.end(), 0);
    allDirty_ = false;
    lengthAllDirty_ = false;
    totalsAllDirty_ = false;
    diagDirty_ = false;
    ratesDirty_ = false;
    sumsValid_ = true;
}

double State::posterior(const State* ref) const
{
    if (!cacheApplies(ref))
        return posteriorPlain(ref);
    refreshCache();
    const int K = numPops();
    double post = K * std::log(alpha);
    for (int k = 0; k < K; ++k) {
        const std::size_t sk = toIndex(slotOf(k));
        const int n = popSize_[toIndex(k)];
        if (lgNFor_[sk] != n) {
            lgN_[sk] = lgammaFast(n);
            lgNFor_[sk] = n;
        }
        const double lgn = lgN_[sk];
        if (std::isnan(lgn))
            return posteriorPlain(ref);
        double t = lgn;
        if (useCounts_) {
            double ll;
            if (flagCount_[sk] > 0 && indinp_[toIndex(k)].size() > 1) {
                if (std::isnan(head_[sk]))
                    return posteriorPlain(ref);
                ll = -std::numeric_limits<double>::infinity();
            } else {
                ll = accLL_[sk];
                if (std::isnan(ll))
                    return posteriorPlain(ref);
            }
            t += ll;
        }
        if (useLengths_) {
            if (std::isnan(accLen_[sk]))
                return posteriorPlain(ref);
            t += accLen_[sk];
        }
        if (useTotals_) {
            if (std::isnan(totalsTerm_[sk]))
                return posteriorPlain(ref);
            t += totalsTerm_[sk];
        }
        post += t;
    }
    return post;
}

double State::posteriorIfMerged(int a, int b) const
{
    if (a == b) {
        std::cerr << "Error in state:merge - merging identical populations!" << std::endl;
        throw TextError("Merging identical populations!");
    }
    checkPop(a, "Error in merge: invalid population index!");
    checkPop(b, "Error in merge: invalid population index!");
    auto mergedCopy = [&] {
        State copy = *this;
        copy.merge(a, b);
        return copy.posterior();
    };
    // Beta models 1 and 2 rescale every rate with K, and the chunk-length and
    // total-chunks terms keep sums of their own: those score a merged copy.
    if (!useCounts_ || useLengths_ || useTotals_ || (betaModel_ != 3 && betaModel_ != 4) ||
        !cacheApplies(nullptr))
        return mergedCopy();
    refreshCache();
    if (termsBehind_) {
        // The stored terms belong to earlier parameters: bring them up to date.
        termsBehind_ = false;
        allDirty_ = true;
        sumsValid_ = false;
        refreshCache();
    }

    const int K = numPops();
    const int C = cap_;
    const std::size_t Cs = toIndex(C);
    const int lo = std::min(a, b);
    const int hi = std::max(a, b);
    const std::size_t sL = toIndex(slotOf(lo));
    const std::size_t sH = toIndex(slotOf(hi));
    const double q = betaOffFactor();
    const bool model4 = betaModel_ == 4;
    double (*const lg)(double) = &State::lgammaFast;

    // The merged population M, as removePop(hi, lo) would build it.
    const int nM = popSize_[toIndex(lo)] + popSize_[toIndex(hi)];
    double SM = donorSum_[sL];
    for (const int m : indinp_[toIndex(hi)])
        SM += data_->rowSums[toIndex(m)] / cFactor_;
    const bool flaggedM =
        flagCount_[sL] + flagCount_[sH] > 0 && indinp_[toIndex(lo)].size() + indinp_[toIndex(hi)].size() > 1;
    const double XMM = Xmat_[sL * Cs + sL] + Xmat_[sL * Cs + sH] + Xmat_[sH * Cs + sL] + Xmat_[sH * Cs + sH];
    const double n = nM;
    const double logNM = std::log(n);
    const double logNm1M = std::log(n - 1);
    const double baseM = betaBase(SM);
    double offM = 0.0;
    double lgOffM = 0.0;
    double diagM;
    if (model4) {
        const double f = F[0];
        const double d = delta.empty() ? -1.0 : delta[0];
        const double r = (1 - f) / f;
        offM = baseM * r * q;
        diagM = baseM * (d + 1) * r * ((n - 1) / n);
        lgOffM = lg(offM);
    } else {
        diagM = baseM * rowDeltaP1_[sL] * rowRatio_[sL] * ((n - 1) / n);
    }

    // Column M for every other recipient, and the total prior weights in the
    // merged order (donor hi gone, donor lo replaced by M).
    mergeCol_.resize(Cs);
    double* colM = mergeCol_.data();
    for (int r = 0; r < K; ++r) {
        if (r == lo || r == hi)
            continue;
        const std::size_t sr = toIndex(slotOf(r));
        const double x = Xmat_[sr * Cs + sL] + Xmat_[sr * Cs + sH];
        const double beta = model4 ? offM : baseM * rowRatio_[sr] * q;
        colM[sr] = nM > 0 ? pairTerm(beta, model4 ? lgOffM : lg(beta), x, logNM, lg) : 0.0;
    }
    mergeB_.assign(Cs, 0.0);
    double* accB = mergeB_.data();
    const double* ratio = rowRatio_.data();
    for (int d = 0; d < K; ++d) {
        if (d == hi)
            continue;
        if (d == lo) {
            if (model4) {
                addConstant(accB, offM, 0, C);
            } else {
                for (int s = 0; s < C; ++s)
                    accB[s] += baseM * ratio[s] * q;
            }
            continue;
        }
        const int sd = slotOf(d);
        if (model4) {
            const double v = colOff_[toIndex(sd)];
            addConstant(accB, v, 0, sd);
            accB[sd] += colDiag_[toIndex(sd)];
            addConstant(accB, v, sd + 1, C);
        } else {
            const double base = colOff_[toIndex(sd)];
            for (int s = 0; s < sd; ++s)
                accB[s] += base * ratio[s] * q;
            accB[sd] += colDiag_[toIndex(sd)];
            for (int s = sd + 1; s < C; ++s)
                accB[s] += base * ratio[s] * q;
        }
    }

    // Row M: its rate towards every donor, its head and its terms.
    double BM = 0.0;
    for (int d = 0; d < K; ++d) {
        if (d == hi)
            continue;
        if (d == lo)
            BM += diagM;
        else
            BM += model4 ? colOff_[toIndex(slotOf(d))] : colOff_[toIndex(slotOf(d))] * rowRatio_[sL] * q;
    }
    double llM = lg(BM) - lg(SM + BM);
    const double headM = llM;
    for (int d = 0; d < K; ++d) {
        if (d == hi)
            continue;
        if (d == lo) {
            if (nM - 1 > 0)
                llM += pairTerm(diagM, lg(diagM), XMM, logNm1M, lg);
            else
                llM += 0.0;
            continue;
        }
        const std::size_t sd = toIndex(slotOf(d));
        double term = 0.0;
        if (popSize_[toIndex(d)] > 0) {
            const double x = Xmat_[sL * Cs + sd] + Xmat_[sH * Cs + sd];
            if (model4) {
                term = pairTerm(colOff_[sd], colLgOff_[sd], x, colLogN_[sd], lg);
            } else {
                const double beta = colOff_[sd] * rowRatio_[sL] * q;
                term = pairTerm(beta, lg(beta), x, colLogN_[sd], lg);
            }
        }
        llM += term;
    }

    // Every other population: new head, then its terms with column M in
    // place of lo and without hi.
    mergeAcc_.assign(Cs, 0.0);
    double* acc = mergeAcc_.data();
    for (int r = 0; r < K; ++r) {
        if (r == lo || r == hi)
            continue;
        const std::size_t sr = toIndex(slotOf(r));
        const double B = accB[sr];
        acc[sr] = lg(B) - lg(donorSum_[sr] + B);
        mergeB_[sr] = acc[sr]; // the head, for the fixed-group test below
    }
    for (int d = 0; d < K; ++d) {
        if (d == hi)
            continue;
        if (d == lo)
            addColumn(acc, colM, 0, C);
        else
            addColumn(acc, termT_.data() + toIndex(slotOf(d)) * Cs, 0, C);
    }

    double post = (K - 1) * std::log(alpha);
    for (int k = 0; k < K; ++k) {
        if (k == hi)
            continue;
        double lgn;
        double ll;
        if (k == lo) {
            lgn = lg(nM);
            if (flaggedM) {
                if (std::isnan(headM))
                    return mergedCopy();
                ll = -std::numeric_limits<double>::infinity();
            } else {
                ll = llM;
            }
        } else {
            const std::size_t sk = toIndex(slotOf(k));
            lgn = lg(popSize_[toIndex(k)]);
            if (flagCount_[sk] > 0 && indinp_[toIndex(k)].size() > 1) {
                if (std::isnan(mergeB_[sk]))
                    return mergedCopy();
                ll = -std::numeric_limits<double>::infinity();
            } else {
                ll = acc[sk];
            }
        }
        if (std::isnan(lgn) || std::isnan(ll))
            return mergedCopy();
        double t = lgn;
        t += ll;
        post += t;
    }
    return post;
}
