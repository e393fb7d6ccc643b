// The evaluation of the posterior cache: bringing the cached terms up to date
// step by step, summing them, and scoring a merge without making it.
//
// Whole rows and columns of pairs are rescored as one batch through
// Stirling's series (lgammaSeries), within about 1e-15 of the Lanczos
// formula of State::lgammaFast, through which single pairs go.
//
// Invalid input (an empty population, a prior rate of 0, ...) shows up as a
// NaN term; the evaluation then gives nothing, and the State falls back to
// its plain evaluation, which reports the failure exactly as the plain
// formula does.
#include "posterior_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data.h"
#include "lgamma_rise.h"
#include "lgamma_series.h"
#include "state.h"
#include "state_detail.h"
#include "thread_pool.h"

using statedetail::toIndex;

namespace {

// The term popLL adds for one donor; written once so that every evaluation
// forms it with the same operations.
double pairTerm(double beta, double lgBeta, double x, double logm, double (*lg)(double))
{
    return (largeRise(beta) ? lgammaRiseLarge(beta, x) : lg(beta + x) - lgBeta) - x * logm;
}

// The head lgamma(B) - lgamma(T + B) of a recipient.
double headTerm(double B, double T, double (*lg)(double))
{
    return -lgammaRiseBy(B, T, lg);
}

// The terms of one donor of rate beta (lgBeta its log-gamma, logN the log of
// its size) towards n recipients whose copy totals are xs, into out: the
// series over all of them below kLargeRise, the stable rise above. z: n
// doubles of scratch; out may be xs.
void donorTerms(double beta, double lgBeta, double logN, const double* xs, std::size_t n, double* z,
                double* out)
{
    if (largeRise(beta)) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = lgammaRiseLarge(beta, xs[i]) - xs[i] * logN;
        return;
    }
    for (std::size_t i = 0; i < n; ++i)
        z[i] = beta + xs[i];
    lgammaSeries(z, z, n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = z[i] - lgBeta - xs[i] * logN;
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

// Rows per chunk when whole rows of cap slots are spread over the thread
// pool: about 16,384 pairs per chunk, so that matrices of a few hundred
// populations or fewer stay in one chunk (on the calling thread).
std::size_t rowGrain(int cap)
{
    constexpr std::size_t kPairsPerChunk = 16384;
    return std::max<std::size_t>(1, kPairsPerChunk / std::max<std::size_t>(1, toIndex(cap)));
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

// What one refresh of the count terms reads from the State, gathered once.
struct PosteriorCache::Pass {
    const State& s;
    int K;
    int C;
    int betaModel;
    double q;         // the off-diagonal factor M / (M - 1) of the rates
    const int* sizes; // population sizes
};

// ---------------------------------------------------------------- refresh

void PosteriorCache::refresh(const State& s) const
{
    heldColumns_.writeBack(xmat_, popSlot_);
    syncInputs(s);
    if (sumsValid_)
        return;
    if (s.useCounts())
        refreshCountTerms(s);
    if (s.useLengths())
        refreshLengthTerms(s);
    if (s.useTotals())
        refreshTotalsTerms(s);
    std::fill(rowDirty_.begin(), rowDirty_.end(), 0);
    std::fill(colDirty_.begin(), colDirty_.end(), 0);
    dropKeptColumns();
    allDirty_ = false;
    lengthAllDirty_ = false;
    totalsAllDirty_ = false;
    diagDirty_ = false;
    ratesDirty_ = false;
    sumsValid_ = true;
}

void PosteriorCache::refreshCountTerms(const State& s) const
{
    const Pass p{s, numPops(), cap_, s.betaModel(), s.betaOffFactor(), s.popSize().data()};
    if (termT_.capacity() != cap_) {
        termT_.assign(cap_);
        allDirty_ = true;
    }
    if (rowSumLL_.size() != toIndex(cap_)) {
        rowSumLL_.assign(toIndex(cap_), 0.0);
        allDirty_ = true;
    }
    if (!allDirty_ && termsBehind_ && !trial_ && !scoreKeptColumns(p))
        allDirty_ = true;
    if (allDirty_) {
        trial_ = false;
        termsBehind_ = false;
        hasSaved_ = false;
    }
    const bool all = allDirty_;
    updatePopulationRates(p, all || ratesDirty_ || trial_, diagDirty_);
    batch_.fit(toIndex(p.K));

    if (trial_) {
        formTrialSums(p);
    } else if (all) {
        rescoreAll(p);
    } else {
        dropGoneColumns(p);
        rescoreDirtyColumns(p);
        if (diagDirty_)
            rescoreDiagonal(p);
        rescoreDirtyRows(p);
        if (++refreshesSinceResum_ >= std::max(64, p.K))
            resumAll_ = true;
        if (resumAll_ && termsBehind_)
            catchUpStaleColumns(p);
    }
    if (resumAll_ && !termsBehind_)
        resumRows(p);
    updateHeads(p);
}

// The per-population pieces of the rates: every population's where `rates`,
// else those of the changed populations (and the diagonal rates of all where
// `diag`).
void PosteriorCache::updatePopulationRates(const Pass& p, bool rates, bool diag) const
{
    const State& s = p.s;
    if (p.betaModel == 1 || p.betaModel == 2) {
        const double n = static_cast<double>(s.beta.size());
        cacheG_ = p.betaModel == 1 ? 1.0 / n : s.sb / n;
        cacheLgG_ = State::lgammaFast(cacheG_);
    }
    for (int k = 0; k < p.K; ++k) {
        const std::size_t sk = toIndex(slotOf(k));
        const bool changed = rates || rowDirty_[sk] || colDirty_[sk];
        if (!(changed || diag))
            continue;
        const double n = p.sizes[toIndex(k)];
        if (changed) {
            colLogN_[sk] = std::log(n);
            colLogNm1_[sk] = std::log(n - 1);
        }
        if (p.betaModel == 4) {
            const double f = s.F[0];
            const double d = s.delta.empty() ? -1.0 : s.delta[0];
            const double base = s.betaBase(donorSum_[sk]);
            const double r = (1 - f) / f;
            if (changed) {
                colOff_[sk] = base * r * p.q;
                colLgOff_[sk] = State::lgammaFast(colOff_[sk]);
            }
            colDiag_[sk] = base * (d + 1) * r * ((n - 1) / n);
        } else if (p.betaModel == 3 && changed) {
            const double f = s.F[toIndex(k)];
            const double d = s.delta.empty() ? -1.0 : s.delta[toIndex(k)];
            colOff_[sk] = s.betaBase(donorSum_[sk]);
            rowRatio_[sk] = (1 - f) / f;
            rowDeltaP1_[sk] = d + 1;
            rowF_[sk] = f;
            rowDelta_[sk] = d;
            colDiag_[sk] = colOff_[sk] * rowDeltaP1_[sk] * rowRatio_[sk] * ((n - 1) / n);
        }
    }
}

// The prior rate of one pair (recipient slot sa, donor slot sb) and its
// log-gamma, by beta model.
inline void PosteriorCache::pairBeta(const Pass& p, bool same, std::size_t sa, std::size_t sb, double& beta,
                                     double& lgBeta) const
{
    if (p.betaModel == 4) {
        if (same) {
            beta = colDiag_[sb];
            lgBeta = State::lgammaFast(beta);
        } else {
            beta = colOff_[sb];
            lgBeta = colLgOff_[sb];
        }
    } else if (p.betaModel == 3) {
        beta = same ? colDiag_[sb] : colOff_[sb] * rowRatio_[sa] * p.q;
        lgBeta = State::lgammaFast(beta);
    } else {
        beta = cacheG_;
        lgBeta = cacheLgG_;
    }
}

// One pair, stored: the term popLL of recipient a adds for donor b, 0 where
// it adds nothing. Returns the term.
double PosteriorCache::scorePair(const Pass& p, int a, int b) const
{
    const int sa = slotOf(a);
    const int sb = slotOf(b);
    const int nb = p.sizes[toIndex(b)];
    const bool same = a == b;
    const int m = same ? nb - 1 : nb;
    double term = 0.0;
    if (m > 0) {
        const double x = xmat_.at(sa, sb);
        double beta;
        double lgBeta;
        pairBeta(p, same, toIndex(sa), toIndex(sb), beta, lgBeta);
        const double logm = same ? colLogNm1_[toIndex(sb)] : colLogN_[toIndex(sb)];
        term = pairTerm(beta, lgBeta, x, logm, &State::lgammaFast);
    }
    termT_.at(sb, sa) = term;
    return term;
}

// The terms of a whole row (fixedIsRow: recipient fixed, donors b = 0..K-1)
// or a whole column (donor fixed, recipients a = 0..K-1) into the last
// scratch line: scorePair's operands, with the log-gamma of beta + x taken
// for the whole line at once (vector logarithms: equal to scorePair within a
// few units in the last place).
void PosteriorCache::LineScratch::fit(std::size_t n)
{
    if (lines[0].size() < n)
        for (std::vector<double>& v : lines)
            v.resize(n);
    if (live.size() < n)
        live.resize(n);
}

void PosteriorCache::lineTerms(const Pass& p, int fixed, bool fixedIsRow, LineScratch& scratch) const
{
    const int K = p.K;
    const std::size_t Ks = toIndex(K);
    const int sf = slotOf(fixed);
    const int* const slots = popSlot_.data();
    double* const zOut = scratch.lines[0].data();
    double* const lgBetaOut = scratch.lines[1].data();
    double* const xOut = scratch.lines[2].data();
    double* const logMOut = scratch.lines[3].data();
    double* const betaOut = scratch.lines[6].data();
    unsigned char* const live = scratch.live.data();
    // A held column is read from its line; down the matrix the cells lie a
    // row apart: fetched ahead.
    const double* const heldLine = fixedIsRow ? nullptr : heldColumns_.find(sf);
    constexpr int kAhead = 8;
    for (int i = 0; i < K; ++i) {
        if (!fixedIsRow && !heldLine && i + kAhead < K)
            __builtin_prefetch(xmat_.row(slots[toIndex(i + kAhead)]) + sf);
        const int si = slots[toIndex(i)];
        const int a = fixedIsRow ? fixed : i;
        const int b = fixedIsRow ? i : fixed;
        const int sa = fixedIsRow ? sf : si;
        const int sb = fixedIsRow ? si : sf;
        const int nb = p.sizes[toIndex(b)];
        const bool same = a == b;
        const int m = same ? nb - 1 : nb;
        const std::size_t ii = toIndex(i);
        live[ii] = m > 0 ? 1 : 0;
        if (m <= 0) {
            zOut[ii] = 1.0;
            continue;
        }
        const double x = heldLine ? heldLine[toIndex(sa)] : xmat_.at(sa, sb);
        double beta;
        double lgBeta;
        pairBeta(p, same, toIndex(sa), toIndex(sb), beta, lgBeta);
        zOut[ii] = beta + x;
        betaOut[ii] = beta;
        lgBetaOut[ii] = lgBeta;
        xOut[ii] = x;
        logMOut[ii] = same ? colLogNm1_[toIndex(sb)] : colLogN_[toIndex(sb)];
    }
    double* const lg = scratch.lines[4].data();
    double* const term = scratch.lines[5].data();
    lgammaSeries(zOut, lg, Ks);
    for (std::size_t i = 0; i < Ks; ++i)
        term[i] = live[i] ? lgammaRise(betaOut[i], xOut[i], lg[i], lgBetaOut[i]) - xOut[i] * logMOut[i] : 0.0;
}

// A row's terms from the last scratch line into the donor-major store: one
// cell per donor row, a row apart, so fetched ahead.
void PosteriorCache::storeRow(const Pass& p, std::size_t sa, const double* term) const
{
    const int K = p.K;
    const int* const slots = popSlot_.data();
    const int recipient = static_cast<int>(sa);
    constexpr int kAhead = 8;
    for (int b = 0; b < K; ++b) {
        if (b + kAhead < K)
            __builtin_prefetch(&termT_.at(slots[toIndex(b + kAhead)], recipient), 1);
        termT_.at(slots[toIndex(b)], recipient) = term[toIndex(b)];
    }
}

// Whether every population's off-diagonal rate is a finite number above 0,
// so that a pair whose copy total is 0 adds exactly 0 (lgamma(beta + 0) -
// lgamma(beta) - 0): such pairs are then skipped. Otherwise the evaluation
// must come out as NaN, as the plain one does.
bool PosteriorCache::offRatesValid(const Pass& p) const
{
    for (int b = 0; b < p.K; ++b) {
        if (p.sizes[toIndex(b)] <= 0)
            continue; // never a donor
        const std::size_t sb = toIndex(slotOf(b));
        if (!(colOff_[sb] > 0.0 && colOff_[sb] < std::numeric_limits<double>::infinity()) ||
            std::isnan(colLgOff_[sb]))
            return false;
    }
    return true;
}

// The diagonal term of population a under the current rates.
double PosteriorCache::diagonalTerm(const Pass& p, int a) const
{
    const std::size_t sa = toIndex(slotOf(a));
    if (p.sizes[toIndex(a)] - 1 <= 0)
        return 0.0;
    const double beta = colDiag_[sa];
    return pairTerm(beta, State::lgammaFast(beta), xmat_.at(static_cast<int>(sa), static_cast<int>(sa)),
                    colLogNm1_[sa], &State::lgammaFast);
}

namespace {

// Scratch of the rows of a trial, one per thread, kept from trial to trial
// so that a chunk of a few rows allocates nothing: the live slots as bits
// (a row switches its own off) and the sparse sum's work space.
struct TrialScratch {
    std::vector<unsigned char> live;
    std::vector<double> work;
};

} // namespace

// Whether a trial should skip the pairs that copy nothing: when at most
// half of the pairs of a sample of rows (the first populations' rows, so
// the choice depends on the data alone) copy something.
bool PosteriorCache::sparseRows(const Pass& p) const
{
    constexpr int kSampleRows = 16;
    std::size_t cells = 0;
    std::size_t copying = 0;
    for (int a = 0; a < std::min(p.K, kSampleRows); ++a) {
        const double* row = xmat_.row(slotOf(a));
        for (int b = 0; b < p.K; ++b)
            copying += row[slotOf(b)] != 0.0 ? 1 : 0;
        cells += toIndex(p.K);
    }
    return 2 * copying <= cells;
}

// Sums only: the stored terms stay those of earlier values. Trials arise
// under beta model 4 alone, where every donor but the recipient itself has
// the same rate towards all recipients. A row is one sparse sum over its
// slots of the copy matrix: the pairs that copy nothing add exactly 0 and
// cost no log-gamma (most pairs of a large data set are such), and the
// log-gammas of the rates are looked up.
void PosteriorCache::formTrialSums(const Pass& p) const
{
    const std::size_t Cs = toIndex(cap_);
    trialBeta_.assign(Cs, 1.0);
    trialLogN_.assign(Cs, 0.0);
    trialLive_.assign(Cs / 8 + 1, 0);
    trialDiag_.assign(Cs, 0.0);
    for (int b = 0; b < p.K; ++b) {
        if (p.sizes[toIndex(b)] <= 0)
            continue;
        const std::size_t sb = toIndex(slotOf(b));
        trialBeta_[sb] = colOff_[sb];
        trialLogN_[sb] = colLogN_[sb];
        trialLive_[sb >> 3] = static_cast<unsigned char>(trialLive_[sb >> 3] | (1u << (sb & 7)));
    }
    if (!offRatesValid(p)) {
        std::fill(rowSumLL_.begin(), rowSumLL_.end(), std::numeric_limits<double>::quiet_NaN());
        trial_ = false;
        termsBehind_ = true;
        return;
    }
    // Rows are independent: on large matrices they are spread over the
    // thread pool.
    const std::size_t grain = rowGrain(cap_);
    if (!sparseRows(p)) {
        // Most pairs copy something: one dense sum over every slot of the
        // row is cheaper than picking the pairs.
        // Where a donor's rate is large against the copy totals, as while
        // F is tiny, its terms come from the rise's Taylor coefficients.
        trialLiveDense_.assign(Cs, 0.0);
        for (std::vector<double>& line : trialTaylor_)
            line.assign(Cs, 0.0);
        trialReach_.assign(Cs, -1.0);
        bool anyReach = false;
        for (int b = 0; b < p.K; ++b) {
            if (p.sizes[toIndex(b)] <= 0)
                continue;
            const std::size_t sb = toIndex(slotOf(b));
            trialLiveDense_[sb] = 1.0;
            double coef[5];
            lgammaRiseCoefficients(trialBeta_[sb], trialLogN_[sb], coef, trialReach_[sb]);
            for (std::size_t k = 0; k < trialTaylor_.size(); ++k)
                trialTaylor_[k][sb] = coef[k];
            anyReach = anyReach || trialReach_[sb] > 0.0;
        }
        const LgammaRiseLines rise{{trialTaylor_[0].data(), trialTaylor_[1].data(), trialTaylor_[2].data(),
                                    trialTaylor_[3].data(), trialTaylor_[4].data()},
                                   trialReach_.data()};
        threadpool::forChunks(toIndex(p.K), grain, [&](std::size_t begin, std::size_t end) {
            thread_local std::vector<double> live;
            live = trialLiveDense_;
            for (std::size_t a = begin; a < end; ++a) {
                const int sa = slotOf(static_cast<int>(a));
                const std::size_t sai = toIndex(sa);
                const double own = live[sai];
                live[sai] = 0.0;
                // With every rate out of reach, the same sum without a look
                // at the coefficients.
                const double sum =
                    anyReach ? lgammaSeriesSumLessNear(trialBeta_.data(), xmat_.row(sa), trialLogN_.data(),
                                                       colLgOff_.data(), live.data(), Cs, rise)
                             : lgammaSeriesSumLess(trialBeta_.data(), xmat_.row(sa), trialLogN_.data(),
                                                   colLgOff_.data(), live.data(), Cs);
                live[sai] = own;
                const double diag = diagonalTerm(p, static_cast<int>(a));
                trialDiag_[sai] = diag;
                rowSumLL_[sai] = sum + diag;
            }
        });
        trial_ = false;
        termsBehind_ = true;
        return;
    }
    threadpool::forChunks(toIndex(p.K), grain, [&](std::size_t begin, std::size_t end) {
        thread_local TrialScratch t;
        t.live = trialLive_;
        t.work.resize(std::max(t.work.size(), lgammaSeriesSparseWork(Cs)));
        for (std::size_t a = begin; a < end; ++a) {
            const int sa = slotOf(static_cast<int>(a));
            const std::size_t sai = toIndex(sa);
            const unsigned char own = t.live[sai >> 3];
            t.live[sai >> 3] = static_cast<unsigned char>(own & ~(1u << (sai & 7)));
            const double sum = lgammaSeriesSparseSum(trialBeta_.data(), xmat_.row(sa), trialLogN_.data(),
                                                     colLgOff_.data(), t.live.data(), Cs, t.work.data());
            t.live[sai >> 3] = own;
            const double diag = diagonalTerm(p, static_cast<int>(a));
            trialDiag_[sai] = diag;
            rowSumLL_[sai] = sum + diag;
        }
    });
    trial_ = false;
    termsBehind_ = true;
}

// Every pair. Where each donor has one rate towards all other recipients
// (beta models 1, 2 and 4) and every rate is valid, donor by donor: the pairs
// that copy nothing add exactly 0 and are skipped; otherwise row by row.
void PosteriorCache::rescoreAll(const Pass& p) const
{
    const bool byDonor = p.betaModel == 4 ? offRatesValid(p)
                                          : (p.betaModel == 1 || p.betaModel == 2) && cacheG_ > 0.0 &&
                                                cacheG_ < std::numeric_limits<double>::infinity() &&
                                                !std::isnan(cacheLgG_);
    if (byDonor)
        rescoreAllByDonor(p);
    else
        rescoreAllByRow(p);
    std::fill(colIn_.begin(), colIn_.end(), 0);
    for (int b = 0; b < p.K; ++b)
        colIn_[toIndex(slotOf(b))] = 1;
    std::fill(colStale_.begin(), colStale_.end(), 0);
    resumAll_ = true;
}

// The copy matrix is read along its rows.
void PosteriorCache::rescoreAllByRow(const Pass& p) const
{
    // Rows are independent: spread over the thread pool on large matrices,
    // each chunk with scratch lines of its own.
    threadpool::forChunks(toIndex(p.K), rowGrain(cap_), [&](std::size_t begin, std::size_t end) {
        LineScratch local;
        LineScratch& scratch = end - begin == toIndex(p.K) ? batch_ : local;
        scratch.fit(toIndex(p.K));
        for (std::size_t a = begin; a < end; ++a) {
            const int ai = static_cast<int>(a);
            lineTerms(p, ai, true, scratch);
            storeRow(p, toIndex(slotOf(ai)), scratch.terms());
        }
    });
}

namespace {

// Donor slots taken together by rescoreAllByDonor: one cache line of a
// recipient's row of the copy matrix.
constexpr std::size_t kDonorTile = 8;

// Scratch of donor tiles, one per thread (see TrialScratch).
struct DonorScratch {
    std::vector<double> column; // kDonorTile columns of K copy totals
    std::vector<unsigned> pick; // recipients with a copy total other than 0
    std::vector<double> z;
    std::vector<double> picked; // their copy totals, then their terms
    void fit(std::size_t K)
    {
        if (pick.size() >= K)
            return;
        column.resize(kDonorTile * K);
        pick.resize(K);
        z.resize(K);
        picked.resize(K);
    }
};

} // namespace

// Each donor's terms are a row of termT_, written in one pass; its copy
// totals are its column of the copy matrix, gathered for eight donor slots
// at a time (one cache line of every recipient's row). The log-gamma series
// runs over the recipients that copy from the donor, every other pair adds 0.
void PosteriorCache::rescoreAllByDonor(const Pass& p, const char* onlySlots) const
{
    const std::size_t K = toIndex(p.K);
    const std::size_t Cs = toIndex(cap_);
    const int* const slots = popSlot_.data();
    std::vector<int> popOfSlot(Cs, -1);
    for (std::size_t k = 0; k < K; ++k)
        if (!onlySlots || onlySlots[slots[k]])
            popOfSlot[toIndex(slots[k])] = static_cast<int>(k);
    const bool model4 = p.betaModel == 4;
    const std::size_t tiles = (Cs + kDonorTile - 1) / kDonorTile;
    const std::size_t grain = std::max<std::size_t>(1, 16384 / (kDonorTile * std::max<std::size_t>(1, K)));
    threadpool::forChunks(tiles, grain, [&](std::size_t begin, std::size_t end) {
        thread_local DonorScratch t;
        t.fit(K);
        for (std::size_t tile = begin; tile < end; ++tile) {
            const std::size_t s0 = tile * kDonorTile;
            const std::size_t w = std::min(Cs, s0 + kDonorTile) - s0;
            bool any = false;
            for (std::size_t j = 0; j < w; ++j)
                any = any || popOfSlot[s0 + j] >= 0;
            if (!any)
                continue;
            constexpr std::size_t kAhead = 8;
            for (std::size_t a = 0; a < K; ++a) {
                if (a + kAhead < K)
                    __builtin_prefetch(xmat_.row(slots[a + kAhead]) + s0);
                const double* cells = xmat_.row(slots[a]) + s0;
                for (std::size_t j = 0; j < w; ++j)
                    t.column[j * K + a] = cells[j];
            }
            for (std::size_t j = 0; j < w; ++j) {
                const int b = popOfSlot[s0 + j];
                if (b < 0)
                    continue;
                const std::size_t sb = s0 + j;
                const std::size_t bi = toIndex(b);
                const double* x = t.column.data() + j * K;
                double* const out = termT_.row(static_cast<int>(sb));
                for (std::size_t a = 0; a < K; ++a)
                    out[slots[a]] = 0.0;
                const int nb = p.sizes[bi];
                if (nb <= 0)
                    continue;
                const double beta = model4 ? colOff_[sb] : cacheG_;
                const double lgBeta = model4 ? colLgOff_[sb] : cacheLgG_;
                const double logN = colLogN_[sb];
                std::size_t k = 0;
                for (std::size_t a = 0; a < K; ++a) {
                    t.pick[k] = static_cast<unsigned>(a);
                    k += static_cast<std::size_t>((x[a] != 0.0) & (a != bi));
                }
                for (std::size_t i = 0; i < k; ++i)
                    t.picked[i] = x[t.pick[i]];
                donorTerms(beta, lgBeta, logN, t.picked.data(), k, t.z.data(), t.picked.data());
                for (std::size_t i = 0; i < k; ++i)
                    out[slots[t.pick[i]]] = t.picked[i];
                if (nb - 1 > 0) {
                    const double diag = model4 ? colDiag_[sb] : cacheG_;
                    const double lgDiag = model4 ? State::lgammaFast(diag) : cacheLgG_;
                    out[sb] = pairTerm(diag, lgDiag, x[bi], colLogNm1_[sb], &State::lgammaFast);
                }
            }
        }
    });
}

// While the stored terms are behind, an edit's stale columns (see colStale_)
// are scored as the clean row sums hold them: their kept copy sums (or the
// present ones, for a column no edit changed) under the rates of the last
// evaluation, which are still in place. False where those rates or sums are
// not valid numbers: everything must then be rescored.
bool PosteriorCache::scoreKeptColumns(const Pass& p) const
{
    const std::size_t Cs = toIndex(cap_);
    liveSlot_.assign(Cs, 0);
    for (int k = 0; k < p.K; ++k)
        liveSlot_[toIndex(slotOf(k))] = 1;
    std::vector<double>& z = batch_.lines[0];
    std::vector<double>& picked = batch_.lines[4];
    std::vector<int> pick;
    bool checkedSums = false;
    for (std::size_t s = 0; s < Cs; ++s) {
        if (!colIn_[s] || !colStale_[s] || !(colDirty_[s] || !liveSlot_[s]))
            continue;
        if (!checkedSums) {
            for (int a = 0; a < p.K; ++a) {
                const std::size_t sa = toIndex(slotOf(a));
                if (!rowDirty_[sa] && !std::isfinite(rowSumLL_[sa]))
                    return false;
            }
            checkedSums = true;
        }
        double* column = keptAt_[s] >= 0 ? keptColumns_[toIndex(keptAt_[s])].data() : keptColumnOf(s);
        const double beta = colOff_[s];
        const double lgBeta = colLgOff_[s];
        const double logN = colLogN_[s];
        pick.clear();
        for (int a = 0; a < p.K; ++a) {
            const std::size_t sa = toIndex(slotOf(a));
            if (rowDirty_[sa] || column[sa] == 0.0) {
                column[sa] = 0.0;
                continue;
            }
            pick.push_back(static_cast<int>(sa));
        }
        if (pick.empty())
            continue;
        if (!(beta > 0.0 && beta < std::numeric_limits<double>::infinity()) || std::isnan(lgBeta) ||
            !std::isfinite(logN))
            return false;
        const std::size_t n = pick.size();
        if (z.size() < n) {
            z.resize(n);
            picked.resize(n);
        }
        for (std::size_t i = 0; i < n; ++i)
            picked[i] = column[pick[i]];
        donorTerms(beta, lgBeta, logN, picked.data(), n, z.data(), picked.data());
        for (std::size_t i = 0; i < n; ++i)
            column[pick[i]] = picked[i];
    }
    return true;
}

// The terms of column `slot` that the clean row sums hold: the stored ones,
// or those scoreKeptColumns formed for a stale column.
const double* PosteriorCache::oldColumnTerms(std::size_t slot) const
{
    if (termsBehind_ && colStale_[slot] && keptAt_[slot] >= 0)
        return keptColumns_[toIndex(keptAt_[slot])].data();
    return termT_.row(static_cast<int>(slot));
}

// Every row is about to be summed afresh from the stored terms: the columns
// still behind are rescored, and the diagonal terms are those in the sums.
void PosteriorCache::catchUpStaleColumns(const Pass& p) const
{
    if (offRatesValid(p))
        rescoreAllByDonor(p, colStale_.data());
    else
        rescoreAllByRow(p);
    for (int k = 0; k < p.K; ++k) {
        const int sk = slotOf(k);
        termT_.at(sk, sk) = trialDiag_[toIndex(sk)];
    }
    std::fill(colStale_.begin(), colStale_.end(), 0);
    termsBehind_ = false;
}

// The columns of populations that are gone leave every clean row sum.
void PosteriorCache::dropGoneColumns(const Pass& p) const
{
    const std::size_t Cs = toIndex(cap_);
    liveSlot_.assign(Cs, 0);
    for (int k = 0; k < p.K; ++k)
        liveSlot_[toIndex(slotOf(k))] = 1;
    for (std::size_t s = 0; s < Cs; ++s) {
        if (!colIn_[s] || liveSlot_[s])
            continue;
        const double* column = oldColumnTerms(s);
        for (int a = 0; a < p.K; ++a) {
            const std::size_t sa = toIndex(slotOf(a));
            if (!rowDirty_[sa])
                rowSumLL_[sa] -= column[sa];
        }
        colIn_[s] = 0;
        colStale_[s] = 0;
    }
}

// Rescored columns change every clean row sum by their difference.
void PosteriorCache::rescoreDirtyColumns(const Pass& p) const
{
    const double* const term = batch_.terms();
    for (int b = 0; b < p.K; ++b) {
        const int sb = slotOf(b);
        if (!colDirty_[toIndex(sb)])
            continue;
        const bool included = colIn_[toIndex(sb)] != 0;
        const double* const oldTerms = oldColumnTerms(toIndex(sb));
        lineTerms(p, b, false, batch_);
        double* const column = termT_.row(sb);
        for (int a = 0; a < p.K; ++a) {
            const std::size_t sa = toIndex(slotOf(a));
            if (rowDirty_[sa])
                continue;
            const double old = included ? oldTerms[sa] : 0.0;
            column[sa] = term[toIndex(a)];
            rowSumLL_[sa] += term[toIndex(a)] - old;
        }
        colIn_[toIndex(sb)] = 1;
        colStale_[toIndex(sb)] = 0;
    }
}

// A change of delta alone: the diagonal pairs of the clean populations (in
// the sums only, while the stored terms belong to an earlier F).
void PosteriorCache::rescoreDiagonal(const Pass& p) const
{
    for (int a = 0; a < p.K; ++a) {
        const int sa = slotOf(a);
        const std::size_t sai = toIndex(sa);
        if (rowDirty_[sai] || colDirty_[sai])
            continue;
        if (termsBehind_) {
            const double diag = diagonalTerm(p, a);
            rowSumLL_[sai] += diag - trialDiag_[sai];
            trialDiag_[sai] = diag;
            continue;
        }
        const double old = termT_.at(sa, sa);
        rowSumLL_[sai] += scorePair(p, a, a) - old;
    }
}

// Rescored rows are summed afresh, donors in population order.
void PosteriorCache::rescoreDirtyRows(const Pass& p) const
{
    const double* const term = batch_.terms();
    for (int a = 0; a < p.K; ++a) {
        const std::size_t sa = toIndex(slotOf(a));
        if (!rowDirty_[sa])
            continue;
        lineTerms(p, a, true, batch_);
        storeRow(p, sa, term);
        double sum = 0.0;
        for (int b = 0; b < p.K; ++b)
            sum += term[toIndex(b)];
        rowSumLL_[sa] = sum;
        if (termsBehind_)
            trialDiag_[sa] = term[toIndex(a)];
    }
}

// Every row sum afresh from the stored terms, one donor at a time.
void PosteriorCache::resumRows(const Pass& p) const
{
    std::fill(rowSumLL_.begin(), rowSumLL_.end(), 0.0);
    for (int b = 0; b < p.K; ++b)
        addColumn(rowSumLL_.data(), termT_.row(slotOf(b)), 0, cap_);
    resumAll_ = false;
    refreshesSinceResum_ = 0;
}

// The head terms, recomputed only where B_a or T_a changed, then popLL.
void PosteriorCache::updateHeads(const Pass& p) const
{
    // Total prior weight B_a of every recipient: the off-diagonal rates of
    // every donor but a, and a's own rate.
    double sumOff = 0.0;
    if (p.betaModel == 3 || p.betaModel == 4)
        for (int b = 0; b < p.K; ++b)
            sumOff += colOff_[toIndex(slotOf(b))];
    for (int a = 0; a < p.K; ++a) {
        const std::size_t sa = toIndex(slotOf(a));
        double B;
        if (p.betaModel == 1)
            B = 1.0;
        else if (p.betaModel == 2)
            B = p.s.sb;
        else if (p.betaModel == 4)
            B = (sumOff - colOff_[sa]) + colDiag_[sa];
        else
            B = rowRatio_[sa] * p.q * (sumOff - colOff_[sa]) + colDiag_[sa];
        const double T = donorSum_[sa];
        if (!(B == headB_[sa]) || !(T == headT_[sa])) {
            head_[sa] = headTerm(B, T, &State::lgammaFast);
            headB_[sa] = B;
            headT_[sa] = T;
        }
        accLL_[sa] = head_[sa] + rowSumLL_[sa];
    }
}

void PosteriorCache::refreshLengthTerms(const State& s) const
{
    const int K = numPops();
    if (lengthTermT_.capacity() != cap_) {
        lengthTermT_.assign(cap_);
        lengthAllDirty_ = true;
    }
    const bool all = lengthAllDirty_ || allDirty_;
    auto score = [&](int a, int b, int sa, int sb) {
        lengthTermT_.at(sb, sa) = s.lengthPairValue(
            xmat_.at(sa, sb), sumXL_.at(sa, sb), sumXLogXL_.at(sa, sb), sumLgammaX_.at(sa, sb), a == b, true);
    };
    for (int b = 0; b < K; ++b) {
        const int sb = slotOf(b);
        if (!(all || colDirty_[toIndex(sb)]))
            continue;
        for (int a = 0; a < K; ++a)
            score(a, b, slotOf(a), sb);
    }
    if (!all) {
        for (int a = 0; a < K; ++a) {
            const int sa = slotOf(a);
            if (!rowDirty_[toIndex(sa)])
                continue;
            for (int b = 0; b < K; ++b) {
                const int sb = slotOf(b);
                if (!colDirty_[toIndex(sb)])
                    score(a, b, sa, sb);
            }
        }
    }
    std::fill(accLen_.begin(), accLen_.end(), 0.0);
    for (int b = 0; b < K; ++b)
        addColumn(accLen_.data(), lengthTermT_.row(slotOf(b)), 0, cap_);
}

void PosteriorCache::refreshTotalsTerms(const State& s) const
{
    for (int a = 0; a < numPops(); ++a) {
        const std::size_t sa = toIndex(slotOf(a));
        if (totalsAllDirty_ || allDirty_ || rowDirty_[sa])
            totalsTerm_[sa] = s.totalChunksValue(a, true);
    }
}

// ---------------------------------------------------------------- evaluation

std::optional<double> PosteriorCache::posterior(const State& s) const
{
    refresh(s);
    const int K = numPops();
    const std::vector<int>& sizes = s.popSize();
    double post = K * std::log(s.alpha);
    for (int k = 0; k < K; ++k) {
        const std::size_t sk = toIndex(slotOf(k));
        const int n = sizes[toIndex(k)];
        if (lgNFor_[sk] != n) {
            lgN_[sk] = State::lgammaFast(n);
            lgNFor_[sk] = n;
        }
        const double lgn = lgN_[sk];
        if (std::isnan(lgn))
            return std::nullopt;
        double t = lgn;
        if (s.useCounts()) {
            double ll;
            if (flagCount_[sk] > 0 && s.indinp()[toIndex(k)].size() > 1) {
                if (std::isnan(head_[sk]))
                    return std::nullopt;
                ll = -std::numeric_limits<double>::infinity();
            } else {
                ll = accLL_[sk];
                if (std::isnan(ll))
                    return std::nullopt;
            }
            t += ll;
        }
        if (s.useLengths()) {
            if (std::isnan(accLen_[sk]))
                return std::nullopt;
            t += accLen_[sk];
        }
        if (s.useTotals()) {
            if (std::isnan(totalsTerm_[sk]))
                return std::nullopt;
            t += totalsTerm_[sk];
        }
        post += t;
    }
    return post;
}

std::optional<double> PosteriorCache::posteriorIfMerged(const State& s, int a, int b) const
{
    if (!prepareMergeScores(s))
        return std::nullopt;
    return mergedPosterior(s, a, b, mergeScratch_);
}

bool PosteriorCache::canScoreMergeGain(const State& s) const
{
    // Beta models 1 and 2 rescale every rate with K, and the chunk-length and
    // total-chunks terms keep sums of their own: those score a merged copy.
    return s.useCounts() && !s.useLengths() && !s.useTotals() && (s.betaModel() == 3 || s.betaModel() == 4) &&
           applies(s, nullptr);
}

bool PosteriorCache::prepareMergeScores(const State& s) const
{
    if (!canScoreMergeGain(s))
        return false;
    refresh(s);
    if (termsBehind_) {
        // The stored terms belong to earlier parameters: bring them up to date.
        termsBehind_ = false;
        allDirty_ = true;
        sumsValid_ = false;
        refresh(s);
    }
    return true;
}

// The merged population M of a scored merge, as removePop(hi, lo) would
// build it: its size, donor total, fixed-group test, self copies and rates.
struct PosteriorCache::MergedPop {
    int lo;
    int hi;
    std::size_t sL; // slots of lo and hi
    std::size_t sH;
    bool model4;
    double q;
    int n;
    double donorSum;
    bool flagged;
    double selfCopies;
    double logN;
    double logNm1;
    double base;
    double off; // model 4: its rate towards every other population
    double lgOff;
    double diag;
};

PosteriorCache::MergedPop PosteriorCache::mergedPop(const State& s, int a, int b) const
{
    const std::vector<int>& sizes = s.popSize();
    const std::vector<std::vector<int>>& lists = s.indinp();
    MergedPop m{};
    m.lo = std::min(a, b);
    m.hi = std::max(a, b);
    const int sL = slotOf(m.lo);
    const int sH = slotOf(m.hi);
    m.sL = toIndex(sL);
    m.sH = toIndex(sH);
    m.model4 = s.betaModel() == 4;
    m.q = s.betaOffFactor();
    m.n = sizes[toIndex(m.lo)] + sizes[toIndex(m.hi)];
    m.donorSum = donorSum_[m.sL];
    for (const int i : lists[toIndex(m.hi)])
        m.donorSum += s.getData()->rowSums[toIndex(i)] / s.cFactor();
    m.flagged = flagCount_[m.sL] + flagCount_[m.sH] > 0 &&
                lists[toIndex(m.lo)].size() + lists[toIndex(m.hi)].size() > 1;
    m.selfCopies = xmat_.at(sL, sL) + xmat_.at(sL, sH) + xmat_.at(sH, sL) + xmat_.at(sH, sH);
    const double n = m.n;
    m.logN = std::log(n);
    m.logNm1 = std::log(n - 1);
    m.base = s.betaBase(m.donorSum);
    if (m.model4) {
        const double f = s.F[0];
        const double d = s.delta.empty() ? -1.0 : s.delta[0];
        const double r = (1 - f) / f;
        m.off = m.base * r * m.q;
        m.diag = m.base * (d + 1) * r * ((n - 1) / n);
        m.lgOff = State::lgammaFast(m.off);
    } else {
        m.diag = m.base * rowDeltaP1_[m.sL] * rowRatio_[m.sL] * ((n - 1) / n);
    }
    return m;
}

// Column M: the term of every other recipient for donor M.
void PosteriorCache::mergedColumn(const MergedPop& m, int K, double* colM) const
{
    double (*const lg)(double) = &State::lgammaFast;
    const int sL = static_cast<int>(m.sL);
    const int sH = static_cast<int>(m.sH);
    for (int r = 0; r < K; ++r) {
        if (r == m.lo || r == m.hi)
            continue;
        const int sr = slotOf(r);
        const double x = xmat_.at(sr, sL) + xmat_.at(sr, sH);
        const double beta = m.model4 ? m.off : m.base * rowRatio_[toIndex(sr)] * m.q;
        colM[toIndex(sr)] = m.n > 0 ? pairTerm(beta, m.model4 ? m.lgOff : lg(beta), x, m.logN, lg) : 0.0;
    }
}

// The total prior weight of every recipient slot in the merged order (donor
// hi gone, donor lo replaced by M).
void PosteriorCache::mergedPriorWeights(const MergedPop& m, int K, double* accB) const
{
    const int C = cap_;
    const double* ratio = rowRatio_.data();
    for (int d = 0; d < K; ++d) {
        if (d == m.hi)
            continue;
        if (d == m.lo) {
            if (m.model4) {
                addConstant(accB, m.off, 0, C);
            } else {
                for (int t = 0; t < C; ++t)
                    accB[t] += m.base * ratio[t] * m.q;
            }
            continue;
        }
        const int sd = slotOf(d);
        if (m.model4) {
            const double v = colOff_[toIndex(sd)];
            addConstant(accB, v, 0, sd);
            accB[sd] += colDiag_[toIndex(sd)];
            addConstant(accB, v, sd + 1, C);
        } else {
            const double base = colOff_[toIndex(sd)];
            for (int t = 0; t < sd; ++t)
                accB[t] += base * ratio[t] * m.q;
            accB[sd] += colDiag_[toIndex(sd)];
            for (int t = sd + 1; t < C; ++t)
                accB[t] += base * ratio[t] * m.q;
        }
    }
}

// Row M's pairs, donors in population order without hi: each rate, its
// log-gamma, the copy total, the log of the donor's size and whether the
// pair adds a term (1.0 or 0.0). Returns how many, with M's total prior
// weight in BM.
std::size_t PosteriorCache::mergedRowLine(const State& s, const MergedPop& m, MergedLine& line,
                                          double& BM) const
{
    const int K = numPops();
    const std::vector<int>& sizes = s.popSize();
    double (*const lg)(double) = &State::lgammaFast;
    const std::size_t Ks = toIndex(K);
    for (std::vector<double>* v : {&line.beta, &line.lgBeta, &line.x, &line.logm, &line.live})
        if (v->size() < Ks)
            v->resize(Ks);
    const int sL = static_cast<int>(m.sL);
    const int sH = static_cast<int>(m.sH);
    std::size_t n = 0;
    BM = 0.0;
    for (int d = 0; d < K; ++d) {
        if (d == m.hi)
            continue;
        if (d == m.lo) {
            line.beta[n] = m.diag;
            line.lgBeta[n] = lg(m.diag);
            line.x[n] = m.selfCopies;
            line.logm[n] = m.logNm1;
            line.live[n] = m.n - 1 > 0 ? 1.0 : 0.0;
        } else {
            const int sd = slotOf(d);
            const std::size_t sdi = toIndex(sd);
            line.beta[n] = m.model4 ? colOff_[sdi] : colOff_[sdi] * rowRatio_[m.sL] * m.q;
            line.lgBeta[n] = m.model4 ? colLgOff_[sdi] : lg(line.beta[n]);
            line.x[n] = xmat_.at(sL, sd) + xmat_.at(sH, sd);
            line.logm[n] = colLogN_[sdi];
            line.live[n] = sizes[toIndex(d)] > 0 ? 1.0 : 0.0;
        }
        BM += line.beta[n];
        ++n;
    }
    return n;
}

// Row M: its head (into head) and its head plus terms (returned).
double PosteriorCache::mergedRow(const State& s, const MergedPop& m, double& head) const
{
    double (*const lg)(double) = &State::lgammaFast;
    thread_local MergedLine line;
    double BM = 0.0;
    const std::size_t n = mergedRowLine(s, m, line, BM);
    double llM = headTerm(BM, m.donorSum, lg);
    head = llM;
    for (std::size_t i = 0; i < n; ++i)
        llM +=
            line.live[i] != 0.0 ? pairTerm(line.beta[i], line.lgBeta[i], line.x[i], line.logm[i], lg) : 0.0;
    return llM;
}

// Every other population: its new head (into heads, for the fixed-group
// test) and its head plus terms, with column M in place of lo and without
// hi (into acc).
void PosteriorCache::mergedOtherRows(const MergedPop& m, int K, const double* colM, double* heads,
                                     double* acc) const
{
    double (*const lg)(double) = &State::lgammaFast;
    const int C = cap_;
    for (int r = 0; r < K; ++r) {
        if (r == m.lo || r == m.hi)
            continue;
        const std::size_t sr = toIndex(slotOf(r));
        const double B = heads[sr]; // the prior weight, replaced by the head
        acc[sr] = headTerm(B, donorSum_[sr], lg);
        heads[sr] = acc[sr];
    }
    for (int d = 0; d < K; ++d) {
        if (d == m.hi)
            continue;
        if (d == m.lo)
            addColumn(acc, colM, 0, C);
        else
            addColumn(acc, termT_.row(slotOf(d)), 0, C);
    }
}

std::optional<double> PosteriorCache::mergedPosterior(const State& s, int a, int b,
                                                      MergeScratch& scratch) const
{
    const int K = numPops();
    const std::size_t Cs = toIndex(cap_);
    const std::vector<int>& sizes = s.popSize();
    const std::vector<std::vector<int>>& lists = s.indinp();
    double (*const lg)(double) = &State::lgammaFast;
    const MergedPop m = mergedPop(s, a, b);

    scratch.col.resize(Cs);
    mergedColumn(m, K, scratch.col.data());
    scratch.b.assign(Cs, 0.0);
    mergedPriorWeights(m, K, scratch.b.data());
    double headM = 0.0;
    const double llM = mergedRow(s, m, headM);
    scratch.acc.assign(Cs, 0.0);
    mergedOtherRows(m, K, scratch.col.data(), scratch.b.data(), scratch.acc.data());
    const double* const heads = scratch.b.data();
    const double* const acc = scratch.acc.data();

    double post = (K - 1) * std::log(s.alpha);
    for (int k = 0; k < K; ++k) {
        if (k == m.hi)
            continue;
        double lgn;
        double ll;
        if (k == m.lo) {
            lgn = lg(m.n);
            if (m.flagged) {
                if (std::isnan(headM))
                    return std::nullopt;
                ll = -std::numeric_limits<double>::infinity();
            } else {
                ll = llM;
            }
        } else {
            const std::size_t sk = toIndex(slotOf(k));
            lgn = lg(sizes[toIndex(k)]);
            if (flagCount_[sk] > 0 && lists[toIndex(k)].size() > 1) {
                if (std::isnan(heads[sk]))
                    return std::nullopt;
                ll = -std::numeric_limits<double>::infinity();
            } else {
                ll = acc[sk];
            }
        }
        if (std::isnan(lgn) || std::isnan(ll))
            return std::nullopt;
        double t = lgn;
        t += ll;
        post += t;
    }
    return post;
}

// What a merge of lo and hi changes: the two rows give way to row M, and
// every other row r trades its pairs with lo and hi for its pair with M. A
// donor's rate is proportional to its donor total, so M's rate is the sum of
// those of lo and hi and no other row's total prior weight changes: its head
// stays. Every pair of r with lo and hi is scored afresh from the copy sums
// (the stored terms may belong to an earlier F), so that the gain is that of
// the terms the row sums hold. Under beta model 4 a donor's rate is the same
// towards every other row: the three columns and row M are scored as
// vectors.
std::optional<double> PosteriorCache::mergeGain(const State& s, int a, int b) const
{
    if (!canScoreMergeGain(s))
        return std::nullopt;
    refresh(s);
    const int K = numPops();
    const std::vector<int>& sizes = s.popSize();
    const std::vector<std::vector<int>>& lists = s.indinp();
    double (*const lg)(double) = &State::lgammaFast;
    const MergedPop m = mergedPop(s, a, b);
    const auto fixedGroup = [&](int k) {
        return flagCount_[toIndex(slotOf(k))] > 0 && lists[toIndex(k)].size() > 1;
    };
    // A population with a fixed-group member among others scores -infinity:
    // no gain to tell from it.
    if (fixedGroup(m.lo) || fixedGroup(m.hi))
        return std::nullopt;
    const int nLo = sizes[toIndex(m.lo)];
    const int nHi = sizes[toIndex(m.hi)];
    double gain = -std::log(s.alpha) + (lg(m.n) - lg(nLo) - lg(nHi));

    // The other rows' copy totals from lo, hi and M.
    const std::size_t Ks = toIndex(K);
    auto& v = batch_.lines;
    batch_.fit(Ks + 1);
    double* const xLo = v[0].data();
    double* const xHi = v[1].data();
    double* const xM = v[2].data();
    std::size_t rows = 0;
    for (int r = 0; r < K; ++r) {
        if (r == m.lo || r == m.hi)
            continue;
        if (fixedGroup(r))
            return std::nullopt;
        const int sr = slotOf(r);
        xLo[rows] = xmat_.at(sr, static_cast<int>(m.sL));
        xHi[rows] = xmat_.at(sr, static_cast<int>(m.sH));
        xM[rows] = xLo[rows] + xHi[rows];
        ++rows;
    }

    double headM = 0.0;
    double llM = 0.0;
    double others = 0.0;
    if (m.model4) {
        double* const z = v[3].data();
        double* const term = v[4].data();
        const auto column = [&](double beta, double lgBeta, double logN, const double* xs, double sign) {
            donorTerms(beta, lgBeta, logN, xs, rows, z, term);
            double sum = 0.0;
            for (std::size_t i = 0; i < rows; ++i)
                sum += term[i];
            others += sign * sum;
        };
        if (m.n > 0)
            column(m.off, m.lgOff, m.logN, xM, 1.0);
        if (nLo > 0)
            column(colOff_[m.sL], colLgOff_[m.sL], colLogN_[m.sL], xLo, -1.0);
        if (nHi > 0)
            column(colOff_[m.sH], colLgOff_[m.sH], colLogN_[m.sH], xHi, -1.0);
        llM = mergedRowSum(s, m, headM);
    } else {
        std::size_t i = 0;
        for (int r = 0; r < K; ++r) {
            if (r == m.lo || r == m.hi)
                continue;
            const std::size_t sr = toIndex(slotOf(r));
            const double ratio = rowRatio_[sr] * m.q;
            const double betaLo = colOff_[m.sL] * ratio;
            const double betaHi = colOff_[m.sH] * ratio;
            const double betaM = m.base * ratio;
            double change = 0.0;
            if (m.n > 0)
                change += pairTerm(betaM, lg(betaM), xM[i], m.logN, lg);
            if (nLo > 0)
                change -= pairTerm(betaLo, lg(betaLo), xLo[i], colLogN_[m.sL], lg);
            if (nHi > 0)
                change -= pairTerm(betaHi, lg(betaHi), xHi[i], colLogN_[m.sH], lg);
            others += change;
            ++i;
        }
        llM = mergedRow(s, m, headM);
    }
    gain += m.flagged ? -std::numeric_limits<double>::infinity() : llM - accLL_[m.sL] - accLL_[m.sH];
    gain += others;
    if (std::isnan(gain))
        return std::nullopt;
    return gain;
}

// Row M as mergedRow scores it, its pairs summed as a vector.
double PosteriorCache::mergedRowSum(const State& s, const MergedPop& m, double& head) const
{
    thread_local MergedLine line;
    double BM = 0.0;
    const std::size_t n = mergedRowLine(s, m, line, BM);
    head = headTerm(BM, m.donorSum, &State::lgammaFast);
    return head + lgammaSeriesSumLess(line.beta.data(), line.x.data(), line.logm.data(), line.lgBeta.data(),
                                      line.live.data(), n);
}
