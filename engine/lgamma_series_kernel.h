// The vector body of lgammaSeries and lgammaSeriesSum, written once over a
// small set of vector operations (V) and included by one source file per
// instruction set, each compiled for that set. Everything here has internal
// linkage, so the copies built for different instruction sets never mix.
#pragma once

#include <cstddef>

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

// Natural logarithm of positive normal or subnormal finite numbers (no
// checks), within one unit in the last place: x = 2^e m with m in
// [sqrt(1/2), sqrt(2)), then ln m = 2 atanh(s), s = (m - 1) / (m + 1), by the
// classic minimax polynomial in s^2.
template <class V>
inline typename V::Vec logPositive(typename V::Vec x)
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
    V::split(x, m, e);  // m in [1, 2)
    const auto high = V::lt(V::set1(1.4142135623730951), m);
    m = V::select(high, V::mul(m, V::set1(0.5)), m);
    e = V::select(high, V::add(e, V::set1(1.0)), e);
    const Vec f = V::sub(m, V::set1(1.0));
    const Vec s = V::mul(f, V::recip(V::add(f, V::set1(2.0))));
    const Vec z = V::mul(s, s);
    const Vec w = V::mul(z, z);
    const Vec t1 = V::mul(w, V::fmadd(V::fmadd(V::set1(kLg6), w, V::set1(kLg4)), w, V::set1(kLg2)));
    const Vec t2 = V::mul(z,
        V::fmadd(V::fmadd(V::fmadd(V::set1(kLg7), w, V::set1(kLg5)), w, V::set1(kLg3)), w, V::set1(kLg1)));
    const Vec r = V::add(t2, t1);
    const Vec hfsq = V::mul(V::set1(0.5), V::mul(f, f));
    // e ln2_hi - ((hfsq - (s (hfsq + r) + e ln2_lo)) - f)
    const Vec inner = V::add(V::mul(s, V::add(hfsq, r)), V::mul(e, V::set1(kLn2Lo)));
    return V::sub(V::mul(e, V::set1(kLn2Hi)), V::sub(V::sub(hfsq, inner), f));
}

// Arguments are handled in blocks of kBlock: a first pass forms the shifted
// argument w, the shift product and the series for every vector of the
// block, a second takes the logarithms back to back (a call each), a third
// combines them. Keeping the calls apart from the arithmetic lets both run
// at full width.
constexpr std::size_t kBlock = 256;
// How far ahead of its use (in doubles) sum() asks for the copy counts.
constexpr std::size_t kPrefetchAhead = 256;

// First pass for one vector of valid arguments z: w, the shift product (1
// where no shift is made) and ln(2 pi) / 2 plus the series in 1 / w.
template <class V>
inline void prepare(typename V::Vec z, double* w, double* product, double* series)
{
    using Vec = typename V::Vec;
    const auto small = V::lt(z, V::set1(kShift));
    // z (z + 1) ... (z + 9): the factors paired from both ends,
    // (z + k)(z + 9 - k) = u + k (9 - k) with u = z (z + 9).
    const Vec u = V::mul(z, V::add(z, V::set1(9.0)));
    const Vec p = V::mul(V::mul(V::mul(u, V::add(u, V::set1(8.0))), V::mul(V::add(u, V::set1(14.0)),
        V::add(u, V::set1(18.0)))), V::add(u, V::set1(20.0)));
    const Vec wv = V::select(small, V::add(z, V::set1(kShift)), z);
    const Vec y = V::recip(wv);
    const Vec y2 = V::mul(y, y);
    Vec s = V::set1(kC13);
    s = V::fmadd(s, y2, V::set1(kC11));
    s = V::fmadd(s, y2, V::set1(kC9));
    s = V::fmadd(s, y2, V::set1(kC7));
    s = V::fmadd(s, y2, V::set1(kC5));
    s = V::fmadd(s, y2, V::set1(kC3));
    s = V::fmadd(s, y2, V::set1(kC1));
    s = V::fmadd(s, y, V::set1(kHalfLog2Pi));
    V::store(w, wv);
    V::store(product, V::select(small, p, V::set1(1.0)));
    V::store(series, s);
}

// ln G(w) from w, ln w and the series: (w - 1/2) ln w - w + series.
template <class V>
inline typename V::Vec stirling(typename V::Vec w, typename V::Vec logW, typename V::Vec series)
{
    return V::add(V::sub(V::mul(V::sub(w, V::set1(0.5)), logW), w), series);
}

template <class V>
inline void logInPlace(double* v, std::size_t n)
{
    for (std::size_t i = 0; i < n; i += V::kWidth)
        V::store(v + i, logPositive<V>(V::load(v + i)));
}

// Lanes that hold a finite number above 0.
template <class V>
inline typename V::Mask validArgument(typename V::Vec z)
{
    return V::andMask(V::lt(V::set1(0.0), z), V::lt(z, V::set1(kInfinity)));
}

template <class V>
void values(const double* z, double* out, std::size_t n)
{
    using Vec = typename V::Vec;
    constexpr std::size_t W = V::kWidth;
    alignas(64) double in[kBlock];
    alignas(64) double w[kBlock];
    alignas(64) double prod[kBlock];
    alignas(64) double ser[kBlock];
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = n - start < kBlock ? n - start : kBlock;
        const std::size_t padded = (count + W - 1) / W * W;
        for (std::size_t k = 0; k < padded; ++k)
            in[k] = k < count ? z[start + k] : 1.0;
        for (std::size_t k = 0; k < padded; k += W) {
            const Vec raw = V::load(in + k);
            prepare<V>(V::select(validArgument<V>(raw), raw, V::set1(1.0)), w + k, prod + k, ser + k);
        }
        logInPlace<V>(w, padded);
        logInPlace<V>(prod, padded);
        for (std::size_t k = 0; k < padded; k += W) {
            const Vec raw = V::load(in + k);
            const Vec arg = V::select(validArgument<V>(raw), raw, V::set1(1.0));
            const auto small = V::lt(arg, V::set1(kShift));
            const Vec wv = V::select(small, V::add(arg, V::set1(kShift)), arg);
            const Vec v = V::sub(stirling<V>(wv, V::load(w + k), V::load(ser + k)), V::load(prod + k));
            V::store(in + k, V::select(validArgument<V>(raw), v, V::set1(kNaN)));
        }
        for (std::size_t k = 0; k < count; ++k)
            out[start + k] = in[k];
    }
}

template <class V>
double sum(const double* beta, const double* x, const double* logm, const double* live, std::size_t n)
{
    using Vec = typename V::Vec;
    constexpr std::size_t W = V::kWidth;
    // Shift products are multiplied together four vectors at a time before
    // their logarithm is taken; each lies in [9! 1e-50, 3.4e11], so four
    // stay far inside the range of a double.
    constexpr std::size_t kRun = 4;
    alignas(64) double arg[kBlock];
    alignas(64) double used[kBlock];     // 1 where the lane counts, else 0
    alignas(64) double logW[kBlock];     // w, then its logarithm
    alignas(64) double prod[kBlock];     // shift products, 1 where not used or tiny
    alignas(64) double tinyProd[kBlock]; // shift products of tiny arguments, else 1
    alignas(64) double ser[kBlock];
    alignas(64) double runProd[kBlock];
    alignas(64) double rest[kBlock];     // - x logm
    const Vec one = V::set1(1.0);
    const Vec zero = V::set1(0.0);
    const Vec tinyBound = V::set1(kTinyArgument);
    Vec acc = zero;
    bool invalid = false;
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t count = n - start < kBlock ? n - start : kBlock;
        const std::size_t padded = (count + W - 1) / W * W;
        bool anyTiny = false;
        for (std::size_t k = 0; k < padded; k += W) {
            Vec b;
            Vec xv;
            Vec lm;
            Vec lv;
            // The copy counts usually stream from memory: fetch well ahead.
            __builtin_prefetch(x + start + k + kPrefetchAhead);
            if (k + W <= count) {
                b = V::load(beta + start + k);
                xv = V::load(x + start + k);
                lm = V::load(logm + start + k);
                lv = V::load(live + start + k);
            } else {
                alignas(64) double tb[W];
                alignas(64) double tx[W];
                alignas(64) double tl[W];
                alignas(64) double tv[W];
                for (std::size_t j = 0; j < W; ++j) {
                    const bool inside = k + j < count;
                    tb[j] = inside ? beta[start + k + j] : 1.0;
                    tx[j] = inside ? x[start + k + j] : 0.0;
                    tl[j] = inside ? logm[start + k + j] : 0.0;
                    tv[j] = inside ? live[start + k + j] : 0.0;
                }
                b = V::load(tb);
                xv = V::load(tx);
                lm = V::load(tl);
                lv = V::load(tv);
            }
            const Vec raw = V::add(b, xv);
            const auto isLive = V::nonZero(lv);
            const auto valid = validArgument<V>(raw);
            if (V::any(V::andNotMask(valid, isLive)))
                invalid = true;
            const auto use = V::andMask(isLive, valid);
            const Vec a = V::select(use, raw, one);
            V::store(arg + k, a);
            V::store(used + k, V::select(use, one, zero));
            V::store(rest + k, V::select(use, V::sub(zero, V::mul(xv, lm)), zero));
            prepare<V>(a, logW + k, prod + k, ser + k);
            const Vec p = V::load(prod + k);
            const auto tiny = V::andMask(use, V::lt(a, tinyBound));
            V::store(tinyProd + k, V::select(tiny, p, one));
            if (V::any(tiny))
                anyTiny = true;
            V::store(prod + k, V::select(V::andNotMask(tiny, use), p, one));
        }
        // Runs of kRun vectors of products multiplied together.
        std::size_t runs = 0;
        for (std::size_t k = 0; k < padded; k += W * kRun, ++runs) {
            Vec p = one;
            for (std::size_t j = k; j < k + W * kRun && j < padded; j += W)
                p = V::mul(p, V::load(prod + j));
            V::store(runProd + runs * W, p);
        }
        for (std::size_t k = 0; k < padded; k += W)
            V::store(arg + k, V::load(logW + k));  // arg now holds w
        logInPlace<V>(logW, padded);
        logInPlace<V>(runProd, runs * W);
        if (anyTiny)
            logInPlace<V>(tinyProd, padded);
        for (std::size_t k = 0; k < padded; k += W) {
            Vec g = stirling<V>(V::load(arg + k), V::load(logW + k), V::load(ser + k));
            if (anyTiny)
                g = V::sub(g, V::load(tinyProd + k));
            acc = V::add(acc, V::select(V::nonZero(V::load(used + k)), V::add(g, V::load(rest + k)), zero));
        }
        for (std::size_t r = 0; r < runs; ++r)
            acc = V::sub(acc, V::load(runProd + r * W));
    }
    if (invalid)
        return kNaN;
    return V::sum(acc);
}

}  // namespace series
}  // namespace
