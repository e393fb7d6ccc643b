// The hyperprior and the model parameters of a State (createParams,
// samplebetaP), the merge weights, the log-gamma function and the plain
// member-list sums over the copy and chunk-length matrices.
#include "state.h"

#include <cmath>
#include <iostream>
#include <limits>

#include "data.h"
#include "lanczos.h"
#include "rng.h"
#include "run_model.h"
#include "state_detail.h"
#include "text_error.h"
#include "thread_pool.h"

using statedetail::toIndex;

namespace {

using runmodel::kBetaValue;
using runmodel::kDeltaScale;
using runmodel::kDeltaShape;
using runmodel::kFScale;
using runmodel::kFShape;
using runmodel::kHeadSize;
using runmodel::kLengthBlockSize;
using runmodel::kLengthParams;
using runmodel::kTotalBlockSize;
using runmodel::kTotalParams;

// Tries of the F draw before giving up: a prior whose mass lies almost
// entirely above 1 would otherwise loop for ever.
constexpr int kMaxFDraws = 100000;

} // namespace

// ---------------------------------------------------------------- log-gamma

double State::lgamma(double z)
{
    // Every comparison with NaN is false, so the negated test rejects NaN along with zero and
    // negative values; infinities are also refused, and each rejected value is logged before the
    // throw.
    if (!(z > 0.0) || std::isinf(z)) {
        std::cerr << "Lgamma error: z=" << z << std::endl;
        throw TextError("lgamma function failed with wrong input");
    }
    return lanczos::lgamma(z);
}

// Accepts the same domain as lgamma, but returns NaN instead of throwing, so a caller can find a
// failed term by testing the result for NaN.
double State::lgammaFast(double z)
{
    if (!(z > 0.0) || std::isinf(z))
        return std::numeric_limits<double>::quiet_NaN();
    return lanczos::lgamma(z);
}

// ---------------------------------------------------------------- hyperprior

std::vector<double> State::getLengthHyperPrior() const
{
    // The chunk-length block sits at the end of the hyperprior, followed by the total-chunks block
    // when totals are in use. For example, with 20 entries, a length block of 8 and a total block
    // of 6, start is 20 - 14 = 6 and entries 6 to 13 are returned.
    const std::size_t need = useTotals_ ? kLengthBlockSize + kTotalBlockSize : kLengthBlockSize;
    if (hyperprior_.size() < need)
        throw TextError("Error in getLengthHyperPrior: too short!");
    const std::size_t start = hyperprior_.size() - need;
    return std::vector<double>(hyperprior_.begin() + static_cast<std::ptrdiff_t>(start),
                               hyperprior_.begin() + static_cast<std::ptrdiff_t>(start + kLengthBlockSize));
}

// The total-chunks block is always the last kTotalBlockSize entries, whether or not totals are in
// use.
std::vector<double> State::getTotalChunksHyperPrior() const
{
    if (hyperprior_.size() < kTotalBlockSize)
        throw TextError("Error in getTotalChunksHyperPrior: too short!");
    return std::vector<double>(hyperprior_.end() - static_cast<std::ptrdiff_t>(kTotalBlockSize),
                               hyperprior_.end());
}

// kind 0 gives F (i 0) or delta (i 1), kind 1 a chunk-length parameter and kind 2 a total-chunks
// parameter. A negative shape entry fixes the parameter at its absolute value; otherwise the value
// is drawn by rgamma with the reciprocal of the paired scale entry. Any other i under kind 0
// returns -1.
double State::samplebetaP(int i, int kind) const
{
    // Too short to hold the scale of F.
    if (hyperprior_.size() <= kFScale)
        throw TextError("Hyperprior too small for Beta model!");
    const std::vector<double>& h = hyperprior_;
    switch (kind) {
    case 0:
        if (i == 0) {
            if (h[kFShape] < 0)
                return -h[kFShape];
            // F is drawn again until it falls in [0, 1], so the result is a valid proportion;
            // after kMaxFDraws misses the call throws.
            for (int tries = 0; tries < kMaxFDraws; ++tries) {
                const double v = rgamma(h[kFShape], 1 / h[kFScale]);
                if (v >= 0 && v <= 1)
                    return v;
            }
            throw TextError("Param creation error: no draw of F fell within [0, 1]; check the F prior!");
        }
        if (i == 1) {
            if (h[kDeltaShape] < 0)
                return -h[kDeltaShape];
            // This size check comes after the fixed-value test, so a fixed delta never needs the
            // delta scale entry.
            if (h.size() < kHeadSize)
                throw TextError("Param creation error: beta has wrong size for model!");
            return rgamma(h[kDeltaShape], 1 / h[kDeltaScale]);
        }
        return -1.0;
    case 1: {
        const std::vector<double> block = getLengthHyperPrior();
        if (i < 0 || toIndex(i) >= kLengthParams)
            throw TextError("Invalid parameter requested!");
        // Within a block, entry p is a shape and entry p + kLengthParams is its scale.
        return rgamma(block[toIndex(i)], 1 / block[toIndex(i) + kLengthParams]);
    }
    case 2: {
        const std::vector<double> block = getTotalChunksHyperPrior();
        if (i < 0 || toIndex(i) >= kTotalParams)
            throw TextError("Invalid parameter requested!");
        return rgamma(block[toIndex(i)], 1 / block[toIndex(i) + kTotalParams]);
    }
    default:
        throw TextError("Unimplemented model requested in samplebetaP");
    }
}

// Validates every hyperprior entry the model will read, then draws all parameters into local
// vectors, and only at the end swaps them into the fields. A throw from any check or draw
// therefore leaves the state as it was.
void State::createParams(double alphaValue)
{
    const std::vector<double>& h = hyperprior_;
    const int n = N();
    const int K = numPops();

    // Everything is checked before any field changes.
    const bool fShared = betaModel_ == 3 || betaModel_ == 4 || betaModel_ == 6;
    if (fShared) {
        if (h.size() < kHeadSize)
            throw TextError("Param creation error: beta has wrong size for model!");
        // A negative shape fixes F at minus that value, so -1 or less would fix F at 1 or above.
        if (h[kFShape] <= -1)
            throw TextError("Param creation error: fixed beta must be in the (0,1) range!");
        // Scales are checked only when their shape is positive, because a fixed value never reads
        // its scale.
        if ((h[kFShape] > 0 && h[kFScale] < 0) || (h[kDeltaShape] > 0 && h[kDeltaScale] < 0))
            throw TextError("Param creation error: hyperpriors for beta must all be positive.");
    } else if ((betaModel_ == 1 || betaModel_ == 2 || betaModel_ == 5) && h.empty()) {
        throw TextError("Param creation error: beta has wrong size for model!");
    }
    // Beta model 6 stores an n by n prior matrix after the F and delta head, while model 5 stores
    // it from entry 0. With n = 3, model 6 needs kHeadSize + 9 entries.
    const std::size_t priorStart = betaModel_ == 6 ? kHeadSize : 0;
    const std::size_t priorCells = static_cast<std::size_t>(n) * static_cast<std::size_t>(n);
    if ((betaModel_ == 5 || betaModel_ == 6) && h.size() < priorStart + priorCells) {
        std::cerr << "matrix too small:" << h.size() << "<" << priorCells << std::endl;
        throw TextError("Invalid beta matrix");
    }
    // This rejects NaN and infinities anywhere in the hyperprior, including entries this model
    // never reads.
    for (const double v : h)
        if (!std::isfinite(v))
            throw TextError("Param creation error: hyperprior entries must be finite numbers!");
    // A 0 that the model reads would be a Gamma shape or scale of 0 or a
    // parameter fixed at 0; a scale is read only when its shape is drawn.
    auto refuseZero = [](double v) {
        if (v == 0)
            throw TextError("Param creation error: hyperprior entries must not be 0!");
    };
    if (fShared) {
        refuseZero(h[kFShape]);
        refuseZero(h[kDeltaShape]);
        if (h[kFShape] > 0)
            refuseZero(h[kFScale]);
        if (h[kDeltaShape] > 0)
            refuseZero(h[kDeltaScale]);
    } else if (betaModel_ == 1 || betaModel_ == 2) {
        refuseZero(h[kBetaValue]);
    }
    std::vector<double> lengthBlock;
    std::vector<double> totalBlock;
    if (useLengths_) {
        lengthBlock = getLengthHyperPrior();
        for (int p = 0; toIndex(p) < kLengthParams; ++p) {
            refuseZero(lengthBlock[toIndex(p)]);
            if (lengthBlock[toIndex(p)] > 0)
                refuseZero(lengthBlock[toIndex(p) + kLengthParams]);
        }
    }
    if (useTotals_) {
        totalBlock = getTotalChunksHyperPrior();
        for (int p = 0; toIndex(p) < kTotalParams; ++p) {
            refuseZero(totalBlock[toIndex(p)]);
            if (totalBlock[toIndex(p)] > 0)
                refuseZero(totalBlock[toIndex(p) + kTotalParams]);
        }
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        if (useTotals_ && !(data_->rowSums[i] != 0))
            throw TextError("Param creation error: a row without copies has no total-chunks rate!");

    // Parameters, drawn in a fixed order: F and delta, then the chunk-length
    // parameters, then the total-chunks parameters.
    std::vector<std::vector<double>> newPrior;
    if (betaModel_ == 5 || betaModel_ == 6) {
        // The flat matrix is row-major: cell (i, j) is read from priorStart + n*i + j. With n = 3,
        // cell (1, 2) comes from priorStart + 5.
        newPrior.assign(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
            for (std::size_t j = 0; j < static_cast<std::size_t>(n); ++j)
                newPrior[i][j] = h[priorStart + static_cast<std::size_t>(n) * i + j];
    }
    std::vector<double> newF = F;
    std::vector<double> newDelta = delta;
    std::vector<double> newBeta;
    double newSb = 0.0;
    // F and delta are extended only when delta starts empty, so an existing F and delta are kept.
    // Model 3 appends one value per population; models 4 and 6 append a single shared value.
    const bool deltaWasEmpty = delta.empty();
    for (int k = 0; k < K; ++k) {
        if (betaModel_ == 3) {
            if (deltaWasEmpty) {
                newF.push_back(h[kFShape] > 0 ? samplebetaP(0, 0) : -h[kFShape]);
                newDelta.push_back(h[kDeltaShape] > 0 ? samplebetaP(1, 0) : -h[kDeltaShape]);
            }
        } else if (betaModel_ == 1 || betaModel_ == 2 || betaModel_ == 5) {
            // Every population gets the same absolute beta value, so sb ends up as K times that
            // value.
            newBeta.push_back(std::fabs(h[kBetaValue]));
            newSb += std::fabs(h[kBetaValue]);
        } else if ((betaModel_ == 4 || betaModel_ == 6) && k == 0 && deltaWasEmpty) {
            newF.push_back(samplebetaP(0, 0));
            newDelta.push_back(samplebetaP(1, 0));
        }
    }
    std::vector<double> newLength = lengthParams;
    if (useLengths_) {
        newLength.clear();
        // A positive shape is drawn; otherwise its absolute value is used as the fixed parameter.
        for (int p = 0; toIndex(p) < kLengthParams; ++p)
            newLength.push_back(lengthBlock[toIndex(p)] > 0 ? samplebetaP(p, 1)
                                                            : std::fabs(lengthBlock[toIndex(p)]));
    }
    std::vector<double> newMu = mu_;
    std::vector<double> newMeanmu = meanmuParams;
    if (useTotals_) {
        newMu.assign(static_cast<std::size_t>(n), 0.0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
            newMu[i] = data_->totalCopies / data_->rowSums[i];
        newMeanmu.clear();
        for (int p = 0; toIndex(p) < kTotalParams; ++p)
            newMeanmu.push_back(totalBlock[toIndex(p)] > 0 ? samplebetaP(p, 2)
                                                           : std::fabs(totalBlock[toIndex(p)]));
    }

    // Commit step: nothing after this point throws before the swaps. The merge markers are reset
    // to -1, because cacheApplies treats values of 0 or more as a recorded merge.
    alpha = alphaValue;
    lastMergeA = lastMergeB = lastMergeAB = -1;
    sb = newSb;
    beta.swap(newBeta);
    F.swap(newF);
    delta.swap(newDelta);
    copyprior_.swap(newPrior);
    lengthParams.swap(newLength);
    meanmuParams.swap(newMeanmu);
    mu_.swap(newMu);
    rebuildPartitionCaches(true);
    verbose = false;
    paramsReady_ = true;
}

// ---------------------------------------------------------------- merge weights

void State::ensureOwnData()
{
    // Copy-on-write: the data is copied when the state owns none, shares it with another holder,
    // or data_ points elsewhere. After that, data_ points into the private copy, so repeated calls
    // copy nothing.
    if (!ownedData_ || ownedData_.use_count() > 1 || data_ != ownedData_.get()) {
        ownedData_ = std::make_shared<Data>(*data_);
        data_ = ownedData_.get();
    }
}

// For each population a, m is the highest per-pair rate, count / (ci * cj), from any member of a
// to any individual outside a. Any cell inside a whose rate is above m is lowered to exactly m,
// with the row sum and total copies adjusted by the same amount.
void State::initMergeWeights(bool on)
{
    if (!on) {
        mergeWeightsA.clear();
        mergeWeightsB.clear();
        return;
    }
    const int K = numPops();
    const int n = N();
    mergeWeightsA.assign(static_cast<std::size_t>(K), 0.0);
    mergeWeightsB.assign(static_cast<std::size_t>(K), 0.0);
    bool anyCapped = false;
    for (int a = 0; a < K; ++a) {
        const std::vector<int>& list = indinp_[toIndex(a)];
        double m = 0.0;
        for (const int i : list) {
            const std::vector<double>& row = data_->copyMatrix[toIndex(i)];
            const double ci = data_->getCount(i);
            for (int j = 0; j < n; ++j) {
                if (indPop_[toIndex(j)] == a)
                    continue;
                // For example, 12 copies with counts 2 and 3 give a rate of 2.
                const double rate = row[toIndex(j)] / (ci * data_->getCount(j));
                if (rate > m)
                    m = rate;
            }
        }
        bool capped = false;
        for (const int i : list) {
            for (const int j : list) {
                const double ci = data_->getCount(i);
                const double cj = data_->getCount(j);
                const double xij = data_->copyMatrix[toIndex(i)][toIndex(j)];
                // With m = 2, ci = 2, cj = 3 and xij = 15, the rate 2.5 is above m. The cell
                // becomes 12, and both the row sum and totalCopies fall by 3.
                if (xij / (ci * cj) > m) {
                    const double v = ci * m * cj;
                    // The counts are changed in data this state owns alone.
                    ensureOwnData();
                    ownedData_->totalCopies += v - xij;
                    ownedData_->rowSums[toIndex(i)] += v - xij;
                    ownedData_->copyMatrix[toIndex(i)][toIndex(j)] = v;
                    capped = true;
                }
            }
        }
        if (capped) {
            // Only a's own diagonal cell of the cache depends on the capped cells, and it is
            // re-summed with division by cFactor_.
            cache_.setXmat(a, a, sumXPops(a, a, true));
            anyCapped = true;
        }
    }
    if (!anyCapped)
        return;
    // Everything else derived from the counts follows the capped data.
    copyT_.reset();
    for (int a = 0; a < K; ++a) {
        cache_.setDonorSum(a, donorSumOf(indinp_[toIndex(a)]));
        if (useLengths_) {
            const std::vector<int>& list = indinp_[toIndex(a)];
            double xl = 0.0;
            double xlog = 0.0;
            double lg = 0.0;
            lengthCellSums(list, list, false, xl, xlog, lg);
            cache_.setLengthSums(a, a, xl, xlog, lg);
        }
    }
    if (useTotals_)
        for (std::size_t i = 0; i < toIndex(n); ++i)
            mu_[i] = data_->totalCopies / data_->rowSums[i];
    // Every cached posterior term is now stale, because the counts it was scored from have
    // changed.
    cache_.markAllDirty();
}

// ---------------------------------------------------------------- member-list sums

void State::ensureTransposed()
{
    if (copyT_)
        return;
    const std::size_t n = data_->copyMatrix.size();
    // Blocks of 64 columns, each written row by row of the transpose while
    // its lines stay in the cache, spread over the threads (the pages of
    // the transpose are first touched there).
    std::shared_ptr<double[]> t(new double[n * n]);
    double* const out = t.get();
    const std::vector<std::vector<double>>& x = data_->copyMatrix;
    constexpr std::size_t kBlock = 64;
    // Each task owns the column range [begin, end), so the rows of the transpose it writes never
    // overlap another task's. Cell (i, j) lands at out[j*n + i], which makes column b of the copy
    // matrix contiguous at row b.
    threadpool::forChunks(n, kBlock, [out, &x, n](std::size_t begin, std::size_t end) {
        for (std::size_t i = 0; i < n; ++i) {
            const double* const row = x[i].data();
            for (std::size_t j = begin; j < end; ++j)
                out[j * n + i] = row[j];
        }
    });
    copyT_ = std::move(t);
}

double State::sumToIndiv(const std::vector<int>& from, int b, bool divide) const
{
    double sum = 0.0;
    if (copyT_) {
        // Column b of the copy matrix is one contiguous run of n values in copyT_.
        const double* column = copyT_.get() + toIndex(b) * data_->copyMatrix.size();
        // With divide set, each term is divided by cFactor_ on its own before it is added.
        if (divide) {
            for (const int i : from)
                sum += column[i] / cFactor_;
        } else {
            for (const int i : from)
                sum += column[i];
        }
        return sum;
    }
    // Without a transpose, column b is read from X() one row at a time.
    const auto& x = X();
    if (divide) {
        for (const int i : from)
            sum += x[toIndex(i)][toIndex(b)] / cFactor_;
    } else {
        for (const int i : from)
            sum += x[toIndex(i)][toIndex(b)];
    }
    return sum;
}

double State::sumFromIndiv(int a, const std::vector<int>& to, bool divide) const
{
    const std::vector<double>& row = X()[toIndex(a)];
    double sum = 0.0;
    if (divide) {
        for (const int j : to)
            sum += row[toIndex(j)] / cFactor_;
    } else {
        for (const int j : to)
            sum += row[toIndex(j)];
    }
    return sum;
}

double State::sumXToIndiv(int a, int b, bool divide) const
{
    checkInd(b);
    return sumToIndiv(members(a), b, divide);
}

double State::sumXFromIndiv(int a, int b, bool divide) const
{
    checkInd(a);
    return sumFromIndiv(a, members(b), divide);
}

// Adds up the copy counts over every pair with the recipient in population a and the donor in
// population b, one member row at a time.
double State::sumXPops(int a, int b, bool divide) const
{
    const std::vector<int>& from = members(a);
    const std::vector<int>& to = members(b);
    double sum = 0.0;
    for (const int i : from)
        sum += sumFromIndiv(i, to, divide);
    return sum;
}

namespace {

// The chunk-length terms of one pair of individuals, count x and length l.
// A pair counts in the log-gamma sums when its count times its length is
// non-zero, the same test the population matrices use, so that the matrices
// kept up to date by the moves equal a fresh computation.
double lengthProductTerm(double x, double l, bool /*self*/)
{
    return x * l;
}

double lengthLogTerm(double x, double l, bool self)
{
    const double prod = x * l;
    // The self pair adds nothing. For example, x = 3 and l = 2 give (3 - 1) * log 6.
    return !self && prod != 0 ? (x - 1) * std::log(prod) : 0.0;
}

double lengthLgammaTerm(double x, double l, bool /*self*/)
{
    // The zero test guards the call, so the throwing lgamma is reached only for pairs that the
    // population matrices count.
    return x * l != 0 ? State::lgamma(x) : 0.0;
}

} // namespace

// The three outputs are reset, then summed over every (from, to) pair. printPairs writes the count
// of each pair whose count times length is non-zero.
void State::lengthCellSums(const std::vector<int>& from, const std::vector<int>& to, bool printPairs,
                           double& xl, double& xlog, double& lg) const
{
    const auto& x = X();
    const auto& L = lengthData_->copyMatrix;
    xl = 0.0;
    xlog = 0.0;
    lg = 0.0;
    for (const int i : from)
        for (const int j : to) {
            const double xij = x[toIndex(i)][toIndex(j)];
            const double lij = L[toIndex(i)][toIndex(j)];
            xl += lengthProductTerm(xij, lij, i == j);
            xlog += lengthLogTerm(xij, lij, i == j);
            if (printPairs && xij * lij != 0)
                std::cout << "R" << xij << std::endl;
            lg += lengthLgammaTerm(xij, lij, i == j);
        }
}

// With toIndiv set, the sum runs down column ind over the rows of pop's members; otherwise it runs
// along row ind over their columns. A cell whose row equals its column is passed as the self pair.
double State::lengthSumWith(int pop, int ind, bool toIndiv, double (*term)(double, double, bool)) const
{
    checkInd(ind);
    if (!useLengths_)
        throw TextError("Chunk lengths are not in use!");
    const auto& x = X();
    const auto& L = lengthData_->copyMatrix;
    double sum = 0.0;
    for (const int m : members(pop)) {
        const std::size_t r = toIndex(toIndiv ? m : ind);
        const std::size_t c = toIndex(toIndiv ? ind : m);
        sum += term(x[r][c], L[r][c], r == c);
    }
    return sum;
}

double State::sumXLToIndiv(int a, int b) const
{
    return lengthSumWith(a, b, true, &lengthProductTerm);
}

double State::sumXLFromIndiv(int a, int b) const
{
    // The From variants take the individual first, so the arguments are swapped into
    // lengthSumWith's (population, individual) order.
    return lengthSumWith(b, a, false, &lengthProductTerm);
}

double State::sumXLogXLToIndiv(int a, int b) const
{
    return lengthSumWith(a, b, true, &lengthLogTerm);
}

double State::sumXLogXLFromIndiv(int a, int b) const
{
    return lengthSumWith(b, a, false, &lengthLogTerm);
}

double State::sumLgammaXToIndiv(int a, int b) const
{
    return lengthSumWith(a, b, true, &lengthLgammaTerm);
}

double State::sumLgammaXFromIndiv(int a, int b) const
{
    return lengthSumWith(b, a, false, &lengthLgammaTerm);
}
