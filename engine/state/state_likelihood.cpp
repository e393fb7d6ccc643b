// The likelihood terms of a State's populations and the evaluations of its
// log posterior: the plain one, and the cached one of PosteriorCache, which
// adds the same terms, partly through other log-gamma code, and agrees with
// the plain one to about 1e-12 relative.
#include "state.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <optional>

#include "data.h"
#include "lgamma_batch.h"
#include "lgamma_rise.h"
#include "lgamma_series.h"
#include "state_detail.h"
#include "text_error.h"
#include "thread_pool.h"

using statedetail::toIndex;

namespace {

// ln m for member counts m = 0..upTo, from a table filled by std::log: the
// same values without a logarithm per donor (ln 0 is -inf and never used).
const double* logCounts(std::size_t upTo)
{
    thread_local std::vector<double> table;
    if (upTo >= table.size()) {
        const std::size_t old = table.size();
        table.resize(std::max(2 * old, upTo + 1));
        for (std::size_t k = old; k < table.size(); ++k)
            table[k] = std::log(static_cast<double>(k));
    }
    return table.data();
}

double logCount(int m)
{
    return logCounts(toIndex(m))[toIndex(m)];
}

// The rates getBeta gives recipient a under beta models 3 and 4, with the
// per-recipient factors formed once: every rate equals getBeta's bit for
// bit. `apply` is false where getBeta itself must run (another model, or a
// recipient without F and delta, which it reports).
struct RecipientRates {
    bool apply = false;
    double denom = 1.0; // totalCopies / c + 1, betaBase's divisor
    double deltaP1 = 0.0;
    double ratio = 0.0;      // (1 - F) / F
    double sizeFactor = 0.0; // (n - 1) / n
    double offFactor = 0.0;  // M / (M - 1)

    double of(double donorSum, bool same) const
    {
        const double base = donorSum / denom;
        return same ? base * deltaP1 * ratio * sizeFactor : base * ratio * offFactor;
    }

    // The same rates within a few units in the last place as donorSum *
    // selfScale or donorSum * offScale, one multiplication instead of a
    // division: for the working evaluation, which scores many rows in a row.
    double selfScale = 0.0;
    double offScale = 0.0;
    void prepareScales()
    {
        selfScale = deltaP1 * ratio * sizeFactor / denom;
        offScale = ratio * offFactor / denom;
    }
};

RecipientRates recipientRates(int betaModel, int a, const std::vector<double>& F,
                              const std::vector<double>& delta, double size, double rows, double totalCopies,
                              double c)
{
    RecipientRates rates;
    std::size_t pi = 0;
    if (betaModel == 3) {
        if (a < 0)
            return rates;
        pi = toIndex(a);
    } else if (betaModel != 4) {
        return rates;
    }
    if (pi >= F.size() || (!delta.empty() && pi >= delta.size()))
        return rates;
    const double f = F[pi];
    const double d = delta.empty() ? -1.0 : delta[pi];
    rates.apply = true;
    rates.denom = totalCopies / c + 1;
    rates.deltaP1 = d + 1;
    rates.ratio = (1 - f) / f;
    rates.sizeFactor = (size - 1) / size;
    rates.offFactor = rows / (rows - 1);
    rates.prepareScales();
    return rates;
}

// ln G(beta[i]) into out[i] for the i < n with live[i] != 0 (0 for the
// others), beta[i] the rate of a donor and keys[i] (below keyCount) twice the donor's slot, plus
// one for its rate towards itself. A donor's rate towards the other
// populations depends only on its own members, and a split or merge
// proposal changes the members of two or three populations between two
// scorings of a row: the log-gamma of every other rate was computed before.
// So each thread keeps, per key, the last rate and its log-gamma, and
// computes only the rates that differ from the kept ones (in one batch). A
// kept value is used only for the very rate it was computed for, whatever
// state the slot belonged to. NaN where a rate is not a finite number
// above 0.
void priorLogGammas(const double* beta, const int* keys, const double* live, std::size_t n,
                    std::size_t keyCount, double* out)
{
    thread_local std::vector<double> seenRateStore;
    thread_local std::vector<double> seenLogStore;
    thread_local std::vector<std::size_t> missingStore;
    thread_local std::vector<double> argsStore;
    thread_local std::vector<double> logsStore;
    // Plain references: the loops below then need not look the thread's
    // storage up again at every write.
    std::vector<double>& seenRate = seenRateStore;
    std::vector<double>& seenLog = seenLogStore;
    if (seenRate.size() < keyCount) {
        // NaN never equals a rate, so a new key is always computed.
        seenRate.resize(keyCount, std::nan(""));
        seenLog.resize(keyCount, 0.0);
    }
    if (missingStore.size() < n) {
        missingStore.resize(n);
        argsStore.resize(n);
        logsStore.resize(n);
    }
    std::size_t* const missing = missingStore.data();
    double* const args = argsStore.data();
    double* const logs = logsStore.data();
    double* const rates = seenRate.data();
    std::size_t stale = 0;
    for (std::size_t i = 0; i < n; ++i) {
        missing[stale] = i;
        args[stale] = beta[i];
        stale += live[i] != 0.0 && !(rates[toIndex(keys[i])] == beta[i]) ? 1 : 0;
    }
    if (stale > 0) {
        lgammaSeries(args, logs, stale);
        double* const values = seenLog.data();
        for (std::size_t k = 0; k < stale; ++k) {
            const std::size_t s = toIndex(keys[missing[k]]);
            rates[s] = args[k];
            values[s] = logs[k];
        }
    }
    const double* const known = seenLog.data();
    for (std::size_t i = 0; i < n; ++i)
        out[i] = live[i] != 0.0 ? known[keys[i]] : 0.0;
}

// The sum over the donors b of population a of
//   ln G(beta_b + x_ab) - ln G(beta_b) - x_ab ln m_b
// (m_b = n_b, or n_a - 1 for b = a; donors with m_b = 0 add nothing) with
// the rates of `rates`, and the total prior weight B of a in `B`: the
// working evaluation under beta models 3 and 4, in one pass over the
// populations without branches. sizes, slots and donor are per population,
// per population and per slot; row is a's row of the copy sums, by slot;
// rows is the number of rows of the data, which no size exceeds.
double workingPairSum(int a, int K, int capacity, int rows, const RecipientRates& rates, const int* sizes,
                      const int* slots, const double* donor, const double* row, double& B)
{
    thread_local std::vector<double> betas;
    thread_local std::vector<double> xs;
    thread_local std::vector<double> logms;
    thread_local std::vector<double> live;
    thread_local std::vector<int> keys;
    const std::size_t Ks = toIndex(K);
    if (betas.size() < Ks) {
        betas.resize(Ks);
        xs.resize(Ks);
        logms.resize(Ks);
        live.resize(Ks);
        keys.resize(Ks);
    }
    const double* const logm = logCounts(toIndex(rows));
    double* const beta = betas.data();
    double* const x = xs.data();
    double* const lm = logms.data();
    double* const on = live.data();
    int* const key = keys.data();
    for (std::size_t b = 0; b < Ks; ++b) {
        const int sb = slots[b];
        const int nb = sizes[b];
        beta[b] = donor[sb] * rates.offScale;
        x[b] = row[sb];
        on[b] = nb > 0 ? 1.0 : 0.0;
        lm[b] = logm[nb > 0 ? nb : 1];
        key[b] = 2 * sb;
    }
    // The population's own pair: its rate towards itself, over its other
    // members.
    const std::size_t sa = toIndex(a);
    const int own = sizes[sa] - 1;
    beta[sa] = donor[slots[sa]] * rates.selfScale;
    on[sa] = own > 0 ? 1.0 : 0.0;
    lm[sa] = logm[own > 0 ? own : 1];
    key[sa] = 2 * slots[sa] + 1;
    double b0 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double b3 = 0.0;
    std::size_t i = 0;
    for (; i + 4 <= Ks; i += 4) {
        b0 += beta[i];
        b1 += beta[i + 1];
        b2 += beta[i + 2];
        b3 += beta[i + 3];
    }
    for (; i < Ks; ++i)
        b0 += beta[i];
    B = (b0 + b1) + (b2 + b3);
    thread_local std::vector<double> lgBetas;
    if (lgBetas.size() < Ks)
        lgBetas.resize(Ks);
    priorLogGammas(beta, key, on, Ks, 2 * toIndex(capacity), lgBetas.data());
    return lgammaSeriesSumLess(beta, x, lm, lgBetas.data(), on, Ks);
}

} // namespace

double State::logGammaDensity(double shape, double scale, double x)
{
    return -lgamma(shape) - shape * std::log(scale) + (shape - 1) * std::log(x) - x / scale;
}

double State::getPopCopy(int a, int b, bool raw) const
{
    const double x = Xmat(a, b);
    return raw ? x : cFactor_ * x;
}

bool State::popHasFlaggedIndiv(int a) const
{
    const std::vector<int>& list = members(a);
    return list.size() > 1 && cache_.flagCount(a) > 0;
}

double State::totalPriorWeight(int a) const
{
    const int K = numPops();
    switch (betaModel_) {
    case 1:
        return 1.0;
    case 2:
        return sb;
    case 3:
    case 4:
    case 6: {
        // Under model 6 the rates already hold the prior copy matrix.
        double B = 0.0;
        const RecipientRates rates = recipientRates(betaModel_, a, F, delta, popSize_[toIndex(a)],
                                                    data_->numRows, data_->totalCopies, cFactor_);
        if (rates.apply) {
            for (int b = 0; b < K; ++b)
                B += rates.of(cache_.donorSum(b), a == b);
        } else {
            for (int b = 0; b < K; ++b)
                B += getBeta(a, b);
        }
        return B;
    }
    case 5: {
        double B = 0.0;
        for (int b = 0; b < K; ++b)
            B += sumPriorXab(a, b);
        return B;
    }
    default:
        throw TextError("Error in getBeta: invalid beta model");
    }
}

double State::workingPairSumOf(int a, const double* row, double& B) const
{
    const RecipientRates rates = recipientRates(betaModel_, a, F, delta, popSize_[toIndex(a)], data_->numRows,
                                                data_->totalCopies, cFactor_);
    if (!rates.apply)
        return std::nan("");
    return workingPairSum(a, numPops(), slotCapacity(), data_->numRows, rates, popSize_.data(),
                          cache_.slots(), cache_.donorSums(), row, B);
}

double State::workingPopLL(int a, const double* row, bool flagged, double* priorWeight) const
{
    const int na = popSize_[toIndex(a)];
    const double T = cache_.donorSum(a);
    if (na == 0)
        return 0.0;
    const RecipientRates rates =
        recipientRates(betaModel_, a, F, delta, na, data_->numRows, data_->totalCopies, cFactor_);
    if (!rates.apply)
        return std::nan("");
    double B = 0.0;
    const double sum = workingPairSum(a, numPops(), slotCapacity(), data_->numRows, rates, popSize_.data(),
                                      cache_.slots(), cache_.donorSums(), row, B);
    if (priorWeight != nullptr)
        *priorWeight = B;
    const double LL = -lgammaRiseBy(B, T, &State::lgamma);
    if (flagged)
        return -std::numeric_limits<double>::infinity();
    return std::isnan(sum) ? sum : LL + sum;
}

bool State::workingScales(int a, int size, double& offScale, double& selfScale) const
{
    const RecipientRates rates =
        recipientRates(betaModel_, a, F, delta, size, data_->numRows, data_->totalCopies, cFactor_);
    offScale = rates.offScale;
    selfScale = rates.selfScale;
    return rates.apply;
}

void State::workingPairTerms(const double* beta, const double* x, const int* m, double* out, std::size_t n)
{
    constexpr std::size_t kMost = 8;
    double z[2 * kMost];
    for (std::size_t done = 0; done < n; done += kMost) {
        const std::size_t count = std::min(kMost, n - done);
        for (std::size_t i = 0; i < count; ++i) {
            z[2 * i] = beta[done + i] + x[done + i];
            z[2 * i + 1] = beta[done + i];
        }
        lgammaSeries(z, z, 2 * count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t k = done + i;
            if (m[k] <= 0)
                out[k] = 0.0;
            else if (largeRise(beta[k]))
                out[k] = lgammaRiseLarge(beta[k], x[k]) - x[k] * logCount(m[k]);
            else
                out[k] = z[2 * i] - x[k] * logCount(m[k]) - z[2 * i + 1];
        }
    }
}

double State::popLLWith(int a, bool literal) const
{
    const std::vector<int>& list = members(a);
    const int K = numPops();
    const int na = popSize_[toIndex(a)];
    double T;
    if (literal)
        T = donorSumOf(list);
    else
        T = cache_.donorSum(a);
    if (na == 0)
        return 0.0;
    const RecipientRates rates = recipientRates(betaModel_, a, F, delta, popSize_[toIndex(a)], data_->numRows,
                                                data_->totalCopies, cFactor_);
    if (!literal && rates.apply) {
        // The split proposals score every move of an individual with this.
        const double value = workingPopLL(a, cache_.xmatRow(a), popHasFlaggedIndiv(a));
        if (!std::isnan(value))
            return value;
        // An invalid argument: the general pass below reports it.
    }
    const double B = totalPriorWeight(a);
    double LL = -lgammaRiseBy(B, T, &State::lgamma);
    if (popHasFlaggedIndiv(a))
        return -std::numeric_limits<double>::infinity();
    // The log-gammas of beta + x and of beta for every donor in one batch;
    // should any argument be invalid, the scalar loop below reports it.
    // The literal evaluation takes them with the scalar formula's own
    // operations; the working one sums them through the series.
    thread_local std::vector<double> args;
    thread_local std::vector<double> values;
    thread_local std::vector<double> work;
    thread_local std::vector<double> betas;
    thread_local std::vector<double> xs;
    thread_local std::vector<double> logms;
    thread_local std::vector<double> ones; // only ever 1.0
    thread_local std::vector<double> lgBetas;
    const std::size_t Ks = toIndex(K);
    if (betas.size() < Ks) {
        betas.resize(Ks);
        xs.resize(Ks);
        logms.resize(Ks);
        ones.resize(Ks, 1.0);
        lgBetas.resize(Ks);
    }
    if (literal)
        args.clear();
    std::size_t n = 0;
    for (int b = 0; b < K; ++b) {
        const int nb = popSize_[toIndex(b)];
        const int m = b == a ? nb - 1 : nb;
        if (m <= 0)
            continue;
        const double x = cache_.xmat(a, b);
        const double beta = rates.apply ? rates.of(cache_.donorSum(b), a == b) : getBeta(a, b);
        if (literal) {
            args.push_back(beta + x);
            args.push_back(beta);
        }
        betas[n] = beta;
        xs[n] = x;
        logms[n] = logCount(m);
        ++n;
    }
    if (literal) {
        values.resize(2 * n);
        work.resize(4 * n);
        lgammaBatch(args.data(), values.data(), work.data(), 2 * n);
        bool valid = true;
        for (std::size_t i = 0; i < 2 * n; ++i)
            valid = valid && !std::isnan(values[i]);
        if (valid) {
            for (std::size_t i = 0; i < n; ++i)
                LL += lgammaRise(betas[i], xs[i], values[2 * i], values[2 * i + 1]) - xs[i] * logms[i];
            return LL;
        }
    } else {
        lgammaSeries(betas.data(), lgBetas.data(), n);
        const double sum =
            lgammaSeriesSumLess(betas.data(), xs.data(), logms.data(), lgBetas.data(), ones.data(), n);
        if (!std::isnan(sum))
            return LL + sum;
    }
    // An invalid argument: the checked scalar lgamma reports it.
    for (std::size_t i = 0; i < n; ++i)
        LL += lgammaRiseBy(betas[i], xs[i], &State::lgamma) - xs[i] * logms[i];
    return LL;
}

double State::popLL(int a) const
{
    return popLLWith(a, false);
}

double State::popLLPerIndiv(int a) const
{
    const std::vector<int>& list = members(a);
    const int K = numPops();
    const int na = popSize_[toIndex(a)];
    if (na == 0)
        return 0.0;
    const double B = totalPriorWeight(a);
    double LL = 0.0;
    for (const int m : list) {
        const double bm = B / na;
        LL += lgamma(bm) - lgamma(data_->rowSums[toIndex(m)] / cFactor_ + bm);
        for (int b = 0; b < K; ++b) {
            const double y = sumFromIndiv(m, indinp_[toIndex(b)], true);
            const double beta = getBeta(a, b) / na;
            const int nb = popSize_[toIndex(b)];
            const int mab = b == a ? nb - 1 : nb;
            if (mab <= 0)
                continue;
            LL += lgamma(beta + y) - lgamma(beta) - y * std::log(static_cast<double>(mab));
        }
    }
    return LL;
}

double State::PosteriorSetProb(int a, const State* ref) const
{
    if (ref == nullptr || ref->lastMergeA < 0 || ref->lastMergeB < 0 || ref->lastMergeAB < 0)
        return popLL(a);
    const std::vector<int>& listA = members(a);
    const int K = numPops();
    const int na = popSize_[toIndex(a)];
    if (na == 0)
        return 0.0;
    double Sx = 0.0;
    double Sbeta = 0.0;
    double LL = 0.0;
    for (int b = 0; b < K; ++b) {
        const std::vector<int>& listB = indinp_[toIndex(b)];
        const int nb = popSize_[toIndex(b)];
        const int same = a == b ? 1 : 0;
        const int u = nb - same;
        const int e = na - same;
        if (u < 1 || e <= 0)
            continue;
        const double X = cache_.xmat(a, b);
        const double beta = getBeta(a, b);
        double s = 0.0;
        const int R = ref->getPop(ref->lastMergeAB);
        int E = ref->getPop(listA.front());
        int Fp = ref->getPop(listB.front());
        const int firstE = E;
        const int firstF = Fp;
        double psiA = 0.0;
        double psiB = 0.0;
        double psiAB = 0.0;
        if (static_cast<std::size_t>(na) == listA.size() && static_cast<std::size_t>(nb) == listB.size()) {
            const int A = getPop(ref->lastMergeA);
            const int Bp = getPop(ref->lastMergeB);
            const bool aIn = a == A || a == Bp;
            const bool bIn = b == A || b == Bp;
            const bool neither = !aIn && !bIn;
            if (aIn && bIn) {
                E = Fp = R;
                const double rR = ref->popSize_[toIndex(R)];
                psiA = psiB = rR - 1;
                psiAB = rR * (rR - 1);
            } else if (!neither) {
                if (aIn)
                    E = R;
                else
                    Fp = R;
                psiA = ref->popSize_[toIndex(E)];
                psiB = ref->popSize_[toIndex(Fp)];
                psiAB = psiA * psiB;
            }
            // Pairs outside the last merge take no correction.
            if (!neither) {
                if (psiAB > 0)
                    s += 2.0 * u * na * ref->Xmat(E, Fp) / psiAB;
                if (psiB > 0)
                    for (const int m : listA)
                        s -= u * ref->sumXFromIndiv(m, Fp, true) / psiB;
                if (psiA > 0)
                    for (const int m : listB)
                        s -= e * ref->sumXToIndiv(E, m, true) / psiA;
                if (X + s < 0)
                    throwSmodError(a, b, X, s, psiA, psiB, psiAB, u, e, E, Fp, R, A, Bp);
            }
        }
        if (copymodel_ == 2 || (R == firstE && R == firstF)) {
            LL += lgamma(beta + X + s) - lgamma(beta) - (X + s) * std::log(static_cast<double>(u));
            Sx += X + s;
            Sbeta += beta;
        }
    }
    if (Sbeta > 0)
        LL += lgamma(Sbeta) - lgamma(Sx + Sbeta);
    else if (Sx > 0)
        std::cerr << "sb=" << sb << " sxa=" << Sx << std::endl;
    return LL;
}

void State::throwSmodError(int a, int b, double X, double s, double psiA, double psiB, double psiAB, int u,
                           int e, int E, int Fp, int R, int A, int B) const
{
    std::cout.precision(9);
    std::cout << "a=" << a << " b=" << b << " sumab=" << X << " sumabmod=" << X + s << std::endl;
    std::cerr << "Error: sumab=" << X << " but smod=" << s << std::endl;
    std::cerr << "psizea=" << psiA << " psizeb=" << psiB << " psizeab=" << psiAB << " epop=" << u
              << " epop2=" << e << " indina.size()=" << indinp_[toIndex(a)].size()
              << " indinb.size()=" << indinp_[toIndex(b)].size() << std::endl;
    std::cerr << "old pops=" << E << " " << Fp << " rp=" << R << std::endl;
    std::cerr << (a == A ? 1 : 0) << (a == B ? 1 : 0) << (b == A ? 1 : 0) << (b == B ? 1 : 0) << std::endl;
    std::cerr << "! in pop " << a << " (";
    for (const int m : indinp_[toIndex(a)])
        std::cerr << data_->getName(m) << ",";
    std::cerr << " size " << popSize_[toIndex(a)] << " | ";
    for (const int m : indinp_[toIndex(b)])
        std::cerr << data_->getName(m) << ",";
    std::cerr << " size " << popSize_[toIndex(b)] << ")" << std::endl;
    throw TextError("Error with Smod in PosteriorSetProb!");
}

double State::lengthPairValue(double x, double xl, double xlog, double lgx, bool same, bool fast) const
{
    if (lengthParams.size() < 4) {
        std::cerr << "i=" << lengthParams.size() << std::endl;
        throw TextError("Invalid parameter requested!");
    }
    double (*lg)(double) = fast ? &State::lgammaFast : &State::lgamma;
    const double p0 = lengthParams[0];
    const double p1 = lengthParams[1];
    const double p2 = lengthParams[2];
    const double p3 = lengthParams[3];
    double al;
    double be;
    if (same) {
        al = p0 * (1 + p2);
        be = p1 * (1 + p3);
    } else {
        al = p0;
        be = p1;
    }
    const double Y = cFactor_ * x;
    return lg(Y + al) - lg(al) - lgx + al * std::log(be) + xlog - (Y + al) * std::log(be + xl);
}

double State::lengthPairLL(int a, int b) const
{
    checkPop(a, "lengthPairLL: invalid population index!");
    checkPop(b, "lengthPairLL: invalid population index!");
    if (!useLengths_)
        throw TextError("Chunk lengths are not in use!");
    return lengthPairValue(cache_.xmat(a, b), cache_.sumXL(a, b), cache_.sumXLogXL(a, b),
                           cache_.sumLgammaX(a, b), a == b, false);
}

double State::lengthLL(int a) const
{
    checkPop(a, "lengthLL: invalid population index!");
    double sum = 0.0;
    for (int b = 0; b < numPops(); ++b)
        sum += lengthPairLL(a, b);
    return sum;
}

double State::totalChunksValue(int a, bool fast) const
{
    if (meanmuParams.size() < 3) {
        std::cerr << "i=" << 2 << std::endl;
        throw TextError("Invalid parameter requested!");
    }
    double (*lg)(double) = fast ? &State::lgammaFast : &State::lgamma;
    const double q0 = meanmuParams[0];
    const double q1 = meanmuParams[1];
    const double q2 = meanmuParams[2];
    double G = 0.0;
    double M = 0.0;
    double H = 0.0;
    double J = 0.0;
    for (const int m : indinp_[toIndex(a)]) {
        if (m < 0 || toIndex(m) >= mu_.size())
            throw TextError("Incorrect mu entry requested!");
        const double qt = q2 * data_->rowSums[toIndex(m)];
        G += qt;
        M += mu_[toIndex(m)];
        H += lg(qt);
        J += (qt - 1) * std::log(mu_[toIndex(m)]);
    }
    return lg(G + q0) - lg(q0) - H + q0 * std::log(q1) + J - (G + q0) * std::log(q1 + M);
}

double State::totalChunksLL(int a) const
{
    checkPop(a, "totalChunksLL: invalid population index!");
    return totalChunksValue(a, false);
}

double State::countTermOf(int k, const State* ref, bool literal) const
{
    if (copymodel_ == 2 || copymodel_ == 3)
        return PosteriorSetProb(k, ref);
    if (copymodel_ == 4)
        return popLLPerIndiv(k);
    return popLLWith(k, literal);
}

double State::popPosterior(int a, const State* ref) const
{
    checkPop(a, "popPosterior: invalid population index!");
    double value = useCounts_ ? PosteriorSetProb(a, ref) : 0.0;
    value += useLengths_ ? lengthLL(a) : 0.0;
    value += useTotals_ ? totalChunksLL(a) : 0.0;
    return value;
}

double State::posteriorPlain(const State* ref) const
{
    const int K = numPops();
    double post = K * std::log(alpha);
    for (int k = 0; k < K; ++k) {
        double t = lgamma(popSize_[toIndex(k)]);
        if (useCounts_)
            t += countTermOf(k, ref, true);
        if (useLengths_)
            t += lengthLL(k);
        if (useTotals_)
            t += totalChunksLL(k);
        post += t;
    }
    return post;
}

double State::posterior(const State* ref) const
{
    if (!cache_.applies(*this, ref))
        return posteriorPlain(ref);
    const std::optional<double> value = cache_.posterior(*this);
    return value ? *value : posteriorPlain(ref);
}

double State::posteriorIfMerged(int a, int b) const
{
    checkMergePair(a, b);
    if (const std::optional<double> value = cache_.posteriorIfMerged(*this, a, b))
        return *value;
    State copy = *this;
    copy.merge(a, b);
    return copy.posterior();
}

bool State::canScoreMergeGain() const
{
    return cache_.canScoreMergeGain(*this);
}

std::optional<double> State::mergeGain(int a, int b) const
{
    checkMergePair(a, b);
    return cache_.mergeGain(*this, a, b);
}

void State::posteriorsIfMerged(const std::vector<int>& a, const std::vector<int>& b,
                               const std::vector<char>& skip, std::vector<double>& values,
                               std::vector<char>& known) const
{
    const std::size_t n = std::min({a.size(), b.size(), skip.size()});
    values.assign(n, 0.0);
    known.assign(n, 0);
    if (n == 0 || !cache_.prepareMergeScores(*this))
        return;
    const int K = numPops();
    // Each pair is scored alone into its own place: the same values whatever
    // the chunks and threads. Enough pairs per chunk to outweigh handing it
    // to a thread when populations are few.
    const std::size_t grain = std::max<std::size_t>(1, 4096 / (static_cast<std::size_t>(K) * K + 1));
    threadpool::forChunks(n, grain, [&](std::size_t begin, std::size_t end) {
        PosteriorCache::MergeScratch scratch;
        for (std::size_t k = begin; k < end; ++k) {
            if (skip[k] || a[k] == b[k] || a[k] < 0 || a[k] >= K || b[k] < 0 || b[k] >= K)
                continue;
            if (const std::optional<double> value = cache_.mergedPosterior(*this, a[k], b[k], scratch)) {
                values[k] = *value;
                known[k] = 1;
            }
        }
    });
}
