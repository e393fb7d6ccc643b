// The vector body of lgammaSeries and lgammaSeriesSum, written once over a
// small set of vector operations (V) and included by one source file per
// instruction set, each compiled for that set. Everything here has internal
// linkage, so the copies built for different instruction sets never mix.
#pragma once

#include <cstddef>

// For kLargeRise alone: the functions there are never called from here, so
// no copy of them is built for an instruction set.
#include "lgamma_rise.h"
#include "lgamma_series.h"

namespace {
namespace series {

constexpr double kInfinity = __builtin_inf();
constexpr double kNaN = __builtin_nan("");
constexpr double kHalfLog2Pi = 0.91893853320467274178;
constexpr double kShift = 10.0;
// Stirling's coefficients B_2k / (2k (2k - 1)), k = 1..7.
constexpr double kC1 = 1.0 / 12.0;
constexpr double kC3 = -1.0 / 360.0;
constexpr double kC5 = 1.0 / 1260.0;
constexpr double kC7 = -1.0 / 1680.0;
constexpr double kC9 = 1.0 / 1188.0;
constexpr double kC11 = -691.0 / 360360.0;
constexpr double kC13 = 1.0 / 156.0;
// Below this an argument's shift product is taken on its own, so that
// products of several never underflow (each is at least 9! times the
// argument, at most 19! / 9!, about 3.4e11).
constexpr double kTinyArgument = 1e-50;

// Natural logarithm of positive finite numbers (no checks), within one unit
// in the last place: x = 2^e m with m in [sqrt(1/2), sqrt(2)), then
// ln m = 2 atanh(s), s = (m - 1) / (m + 1), by the classic minimax polynomial
// in s^2. With Normal, x must be a normal number (at least 2^-1022), which
// spares the scaling of subnormal ones where the instructions lack it.
enum class Range { Normal, Any };

template <class V, Range R = Range::Any> inline typename V::Vec logPositive(typename V::Vec x)
{
    using Vec = typename V::Vec;
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kLg1 = 6.666666666666735130e-01;
    constexpr double kLg2 = 3.999999999940941908e-01;
    constexpr double kLg3 = 2.857142874366239149e-01;
    constexpr double kLg4 = 2.222219843214978396e-01;
    constexpr double kLg5 = 1.818357216161805012e-01;
    constexpr double kLg6 = 1.531383769920937332e-01;
    constexpr double kLg7 = 1.479819860511658591e-01;
    Vec m;
    Vec e;
    if (R == Range::Normal)
        V::splitNormal(x, m, e); // m in [1, 2)
    else
        V::split(x, m, e);
    const auto high = V::lt(V::set1(1.4142135623730951), m);
    m = V::select(high, V::mul(m, V::set1(0.5)), m);
    e = V::select(high, V::add(e, V::set1(1.0)), e);
    const Vec f = V::sub(m, V::set1(1.0));
    const Vec s = V::mul(f, V::recip(V::add(f, V::set1(2.0))));
    const Vec z = V::mul(s, s);
    const Vec w = V::mul(z, z);
    const Vec t1 = V::mul(w, V::fmadd(V::fmadd(V::set1(kLg6), w, V::set1(kLg4)), w, V::set1(kLg2)));
    const Vec t2 = V::mul(
        z, V::fmadd(V::fmadd(V::fmadd(V::set1(kLg7), w, V::set1(kLg5)), w, V::set1(kLg3)), w, V::set1(kLg1)));
    const Vec r = V::add(t2, t1);
    const Vec hfsq = V::mul(V::set1(0.5), V::mul(f, f));
    // e ln2_hi - ((hfsq - (s (hfsq + r) + e ln2_lo)) - f)
    const Vec inner = V::add(V::mul(s, V::add(hfsq, r)), V::mul(e, V::set1(kLn2Lo)));
    return V::sub(V::mul(e, V::set1(kLn2Hi)), V::sub(V::sub(hfsq, inner), f));
}

// How far ahead of its use (in doubles) sum() asks for the copy counts.
constexpr std::size_t kPrefetchAhead = 256;

// ln G(z) of valid arguments z, but for the logarithm of the shift product:
// `value` is ln G(w) for the shifted argument w, `product` the shift product
// (1 where no shift is made), so that ln G(z) = value - ln(product).
template <class V> struct Parts {
    typename V::Vec value;
    typename V::Vec product;
};

template <class V> inline Parts<V> parts(typename V::Vec z)
{
    using Vec = typename V::Vec;
    const auto small = V::lt(z, V::set1(kShift));
    // z (z + 1) ... (z + 9): the factors paired from both ends,
    // (z + k)(z + 9 - k) = u + k (9 - k) with u = z (z + 9).
    const Vec u = V::mul(z, V::add(z, V::set1(9.0)));
    const Vec p = V::mul(V::mul(V::mul(u, V::add(u, V::set1(8.0))),
                                V::mul(V::add(u, V::set1(14.0)), V::add(u, V::set1(18.0)))),
                         V::add(u, V::set1(20.0)));
    const Vec w = V::select(small, V::add(z, V::set1(kShift)), z);
    const Vec y = V::recip(w);
    const Vec y2 = V::mul(y, y);
    Vec s = V::set1(kC13);
    s = V::fmadd(s, y2, V::set1(kC11));
    s = V::fmadd(s, y2, V::set1(kC9));
    s = V::fmadd(s, y2, V::set1(kC7));
    s = V::fmadd(s, y2, V::set1(kC5));
    s = V::fmadd(s, y2, V::set1(kC3));
    s = V::fmadd(s, y2, V::set1(kC1));
    s = V::fmadd(s, y, V::set1(kHalfLog2Pi));
    // (w - 1/2) ln w - w + ln(2 pi) / 2 + series
    const Vec value = V::add(V::sub(V::mul(V::sub(w, V::set1(0.5)), logPositive<V, Range::Normal>(w)), w), s);
    return {value, V::select(small, p, V::set1(1.0))};
}

// Lanes that hold a finite number above 0.
template <class V> inline typename V::Mask validArgument(typename V::Vec z)
{
    return V::andMask(V::lt(V::set1(0.0), z), V::lt(z, V::set1(kInfinity)));
}

template <class V> inline typename V::Vec valuesOf(typename V::Vec raw)
{
    const auto valid = validArgument<V>(raw);
    const Parts<V> p = parts<V>(V::select(valid, raw, V::set1(1.0)));
    return V::select(valid, V::sub(p.value, logPositive<V>(p.product)), V::set1(kNaN));
}

template <class V> void values(const double* z, double* out, std::size_t n)
{
    constexpr std::size_t W = V::kWidth;
    std::size_t i = 0;
    for (; i + W <= n; i += W)
        V::store(out + i, valuesOf<V>(V::load(z + i)));
    if (i < n) {
        double in[W];
        for (std::size_t k = 0; k < W; ++k)
            in[k] = i + k < n ? z[i + k] : 1.0;
        V::store(in, valuesOf<V>(V::load(in)));
        for (std::size_t k = 0; i + k < n; ++k)
            out[i + k] = in[k];
    }
}

// ln G(b + x) - ln G(b) for b at least kLargeRise, as lgammaRiseLarge
// forms it; log1p(t) as log(u) - ((u - 1) - t) / u with u = 1 + t, which
// takes the rounding of u back.
template <class V> inline typename V::Vec stirlingTailOf(typename V::Vec z)
{
    const typename V::Vec y = V::recip(z);
    const typename V::Vec y2 = V::mul(y, y);
    return V::mul(
        y, V::fmadd(y2, V::fmadd(y2, V::set1(1.0 / 1260.0), V::set1(-1.0 / 360.0)), V::set1(1.0 / 12.0)));
}

// Out of line: rates this large are rare, and the loop of sum() stays small.
template <class V> __attribute__((noinline)) typename V::Vec riseLarge(typename V::Vec b, typename V::Vec x)
{
    using Vec = typename V::Vec;
    const Vec one = V::set1(1.0);
    const Vec t = V::div(x, b);
    const Vec u = V::add(one, t);
    const Vec log1p = V::sub(logPositive<V, Range::Normal>(u), V::div(V::sub(V::sub(u, one), t), u));
    const Vec bx = V::add(b, x);
    const Vec tail = V::sub(stirlingTailOf<V>(bx), stirlingTailOf<V>(b));
    const Vec main =
        V::add(V::mul(V::sub(b, V::set1(0.5)), log1p), V::mul(x, logPositive<V, Range::Normal>(bx)));
    return V::add(V::sub(main, x), tail);
}

// The running state of sum(): the terms so far, and the shift products
// whose logarithm is still to be subtracted; `less`: the terms are less the
// rates' log-gammas, and rates from kLargeRise on take riseLarge.
template <class V> struct SumState {
    typename V::Vec acc;
    typename V::Vec product;
    bool invalid;
    bool less;
};

// One vector of sum(): adds its terms, multiplies its shift products into
// the state's (tiny arguments have theirs taken on their own, so that the
// product of a run never leaves the range of a double).
template <class V>
__attribute__((always_inline)) inline void sumVector(SumState<V>& st, typename V::Vec b, typename V::Vec xv,
                                                     typename V::Vec lm, typename V::Vec lv,
                                                     typename V::Vec lgb)
{
    using Vec = typename V::Vec;
    const Vec one = V::set1(1.0);
    const Vec zero = V::set1(0.0);
    const Vec raw = V::add(b, xv);
    const auto isLive = V::nonZero(lv);
    const auto valid = validArgument<V>(raw);
    if (V::any(V::andNotMask(valid, isLive)))
        st.invalid = true;
    const auto use = V::andMask(isLive, valid);
    if (st.less) {
        const auto large = V::andNotMask(V::lt(b, V::set1(kLargeRise)), use);
        if (V::any(large) && !V::any(V::andNotMask(large, use))) {
            // Every lane taken has a large rate: the series is not needed.
            const Vec rise = riseLarge<V>(V::select(use, b, V::set1(kLargeRise)), V::select(use, xv, zero));
            st.acc = V::add(st.acc, V::select(use, V::sub(rise, V::mul(xv, lm)), zero));
            return;
        }
    }
    const Vec a = V::select(use, raw, one);
    const Parts<V> p = parts<V>(a);
    Vec term = V::sub(V::sub(p.value, lgb), V::mul(xv, lm));
    if (st.less) {
        const auto large = V::andNotMask(V::lt(b, V::set1(kLargeRise)), use);
        if (V::any(large))
            term = V::select(large, V::sub(riseLarge<V>(b, xv), V::mul(xv, lm)), term);
    }
    const auto tiny = V::andMask(use, V::lt(a, V::set1(kTinyArgument)));
    if (V::any(tiny))
        term = V::sub(term, V::select(tiny, logPositive<V>(p.product), zero));
    st.acc = V::add(st.acc, V::select(use, term, zero));
    st.product = V::mul(st.product, V::select(V::andNotMask(tiny, use), p.product, one));
}

// The entries of a line from i on (fewer than W of them left) in out,
// padded to a whole vector with `fill`; all `fill` where there is no line.
template <std::size_t W>
inline void padded(const double* line, std::size_t i, std::size_t n, double fill, double* out)
{
    for (std::size_t k = 0; k < W; ++k)
        out[k] = line != nullptr && i + k < n ? line[i + k] : fill;
}

// The operands of sum() from i on, padded to a whole vector: rates 1 and
// nothing live beyond n.
template <std::size_t W> struct PaddedLines {
    double beta[W];
    double x[W];
    double logm[W];
    double live[W];
    double lgBeta[W];
    PaddedLines(const double* b, const double* xs, const double* lm, const double* lv, const double* lg,
                std::size_t i, std::size_t n)
    {
        padded<W>(b, i, n, 1.0, beta);
        padded<W>(xs, i, n, 0.0, x);
        padded<W>(lm, i, n, 0.0, logm);
        padded<W>(lv, i, n, 0.0, live);
        padded<W>(lg, i, n, 0.0, lgBeta);
    }
};

// With lgBeta, each term is less lgBeta[i], taken before the term joins the
// sum: where the rates are large, ln G(beta + x) and ln G(beta) are large
// and nearly equal, and only their difference keeps its digits in a sum.
template <class V>
double sum(const double* beta, const double* x, const double* logm, const double* live, std::size_t n,
           const double* lgBeta = nullptr)
{
    constexpr std::size_t W = V::kWidth;
    // Shift products are multiplied together four vectors at a time before
    // their logarithm is taken; each lies in [9! 1e-50, 3.4e11], so four
    // stay far inside the range of a double.
    constexpr std::size_t kRun = 4;
    SumState<V> st{V::set1(0.0), V::set1(1.0), false, lgBeta != nullptr};
    std::size_t i = 0;
    for (; i + W * kRun <= n; i += W * kRun) {
        // The copy counts usually stream from memory: fetch well ahead.
        for (std::size_t j = 0; j < W * kRun; j += 8)
            __builtin_prefetch(x + i + j + kPrefetchAhead);
        for (std::size_t j = 0; j < W * kRun; j += W)
            sumVector<V>(st, V::load(beta + i + j), V::load(x + i + j), V::load(logm + i + j),
                         V::load(live + i + j), lgBeta ? V::load(lgBeta + i + j) : V::set1(0.0));
        st.acc = V::sub(st.acc, logPositive<V, Range::Normal>(st.product));
        st.product = V::set1(1.0);
    }
    for (; i < n; i += W) {
        const PaddedLines<W> t(beta, x, logm, live, lgBeta, i, n);
        sumVector<V>(st, V::load(t.beta), V::load(t.x), V::load(t.logm), V::load(t.live), V::load(t.lgBeta));
    }
    st.acc = V::sub(st.acc, logPositive<V, Range::Normal>(st.product));
    if (st.invalid)
        return kNaN;
    return V::sum(st.acc);
}

// The operands of sumNear() where a vector of them is read: beside those of
// sum(), the rise's Taylor coefficients.
struct NearOperands {
    const double* beta;
    const double* x;
    const double* logm;
    const double* lgBeta;
    const double* live;
    LgammaRiseLines near;
};

// One vector of sumNear() at offset i: the lanes within reach by their
// Taylor coefficients, the other live lanes as sumVector() takes them.
// Returns whether a lane took sumVector(), whose shift products then wait
// for their logarithm.
template <class V>
__attribute__((always_inline)) inline bool nearVector(SumState<V>& st, const NearOperands& in, std::size_t i)
{
    using Vec = typename V::Vec;
    const Vec zero = V::set1(0.0);
    const Vec xv = V::load(in.x + i);
    const Vec lv = V::load(in.live + i);
    const Vec reach = V::load(in.near.reach + i);
    const auto isLive = V::nonZero(lv);
    // NaN lies within no reach.
    const auto within = V::andMask(V::lt(xv, reach), V::lt(V::sub(zero, reach), xv));
    const auto taylor = V::andMask(within, isLive);
    if (V::any(taylor)) {
        Vec p = V::load(in.near.coef[4] + i);
        p = V::fmadd(p, xv, V::load(in.near.coef[3] + i));
        p = V::fmadd(p, xv, V::load(in.near.coef[2] + i));
        p = V::fmadd(p, xv, V::load(in.near.coef[1] + i));
        p = V::fmadd(p, xv, V::load(in.near.coef[0] + i));
        st.acc = V::add(st.acc, V::select(taylor, V::mul(p, xv), zero));
    }
    if (!V::any(V::andNotMask(within, isLive)))
        return false;
    sumVector<V>(st, V::load(in.beta + i), xv, V::load(in.logm + i), V::select(within, zero, lv),
                 V::load(in.lgBeta + i));
    return true;
}

// sum() less the rates' log-gammas, with the terms within reach of the
// rise's Taylor coefficients taken from them.
template <class V> double sumNear(const NearOperands& in, std::size_t n)
{
    constexpr std::size_t W = V::kWidth;
    constexpr std::size_t kRun = 4;
    SumState<V> st{V::set1(0.0), V::set1(1.0), false, true};
    std::size_t i = 0;
    for (; i + W * kRun <= n; i += W * kRun) {
        for (std::size_t j = 0; j < W * kRun; j += 8)
            __builtin_prefetch(in.x + i + j + kPrefetchAhead);
        bool shifted = false;
        for (std::size_t j = 0; j < W * kRun; j += W)
            shifted = nearVector<V>(st, in, i + j) || shifted;
        if (shifted) {
            st.acc = V::sub(st.acc, logPositive<V, Range::Normal>(st.product));
            st.product = V::set1(1.0);
        }
    }
    for (; i < n; i += W) {
        const PaddedLines<W> t(in.beta, in.x, in.logm, in.live, in.lgBeta, i, n);
        double c[5][W];
        double r[W];
        for (std::size_t q = 0; q < 5; ++q)
            padded<W>(in.near.coef[q], i, n, 0.0, c[q]);
        padded<W>(in.near.reach, i, n, -1.0, r);
        const NearOperands tail{t.beta, t.x, t.logm, t.lgBeta, t.live, {{c[0], c[1], c[2], c[3], c[4]}, r}};
        nearVector<V>(st, tail, 0);
    }
    st.acc = V::sub(st.acc, logPositive<V, Range::Normal>(st.product));
    if (st.invalid)
        return kNaN;
    return V::sum(st.acc);
}

// The operands of the pairs a sparse sum takes, side by side: four blocks
// of `stride` doubles (rates, copy totals, log sizes, log-gammas of the
// rates), the last vector of each possibly written past the count.
struct Picked {
    double* beta;
    double* x;
    double* logm;
    double* lgBeta;
};

inline Picked pickedBlocks(double* work, std::size_t n)
{
    const std::size_t stride = n + 8;
    return {work, work + stride, work + 2 * stride, work + 3 * stride};
}

inline bool liveBit(const unsigned char* live, std::size_t i)
{
    return ((live[i >> 3] >> (i & 7)) & 1u) != 0;
}

// The picking one entry at a time: the index of every entry is written, and
// the count moves on only for those that are taken; their operands are
// gathered afterwards.
inline std::size_t pickOneByOne(const double* beta, const double* x, const double* logm, const double* lgBeta,
                                const unsigned char* live, std::size_t n, Picked out, std::size_t* index)
{
    std::size_t k = 0;
    for (std::size_t i = 0; i < n; ++i) {
        index[k] = i;
        k += static_cast<std::size_t>((x[i] != 0.0) & liveBit(live, i));
    }
    for (std::size_t j = 0; j < k; ++j) {
        const std::size_t i = index[j];
        out.beta[j] = beta[i];
        out.x[j] = x[i];
        out.logm[j] = logm[i];
        out.lgBeta[j] = lgBeta[i];
    }
    return k;
}

// The sum of a sparse line over the k picked pairs: the dense sum with
// their copy totals as the live flags (every one is other than 0), each
// term less the log-gamma of its rate.
template <class V> double sparseSum(const Picked& in, std::size_t k)
{
    return sum<V>(in.beta, in.x, in.logm, in.x, k, in.lgBeta);
}

} // namespace series
} // namespace
