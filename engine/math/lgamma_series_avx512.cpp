// lgammaSeries and lgammaSeriesSum in AVX-512 instructions; this file is
// compiled for them and is called only where the processor has them.
#if defined(KARV_SERIES_AVX512)
#include <immintrin.h>

#include "lgamma_series_kernel.h"
#include "lgamma_variants.h"

namespace {

// The vector operations over eight doubles. Masks are __mmask8, one bit per lane, so the mask
// operations are plain integer bit operations.
struct Avx512 {
    using Vec = __m512d;
    using Mask = __mmask8;
    static constexpr std::size_t kWidth = 8;
    static Vec set1(double v) { return _mm512_set1_pd(v); }
    static Vec load(const double* p) { return _mm512_loadu_pd(p); }
    static void store(double* p, Vec v) { _mm512_storeu_pd(p, v); }
    static Vec add(Vec a, Vec b) { return _mm512_add_pd(a, b); }
    static Vec sub(Vec a, Vec b) { return _mm512_sub_pd(a, b); }
    static Vec mul(Vec a, Vec b) { return _mm512_mul_pd(a, b); }
    static Vec div(Vec a, Vec b) { return _mm512_div_pd(a, b); }
    static Vec recip(Vec v) { return _mm512_div_pd(_mm512_set1_pd(1.0), v); }
    static Vec fmadd(Vec a, Vec b, Vec c) { return _mm512_fmadd_pd(a, b, c); }
    // v = 2^e m, m in [1, 2); subnormal v too.
    static void split(Vec v, Vec& m, Vec& e)
    {
        // getmant with the [1, 2) interval and a cleared sign gives the mantissa, and getexp gives
        // the unbiased exponent as a double. Both treat subnormal inputs as their true values, so
        // no 2^200 scaling is needed as in the AVX2 split. The mask 0xFF keeps all eight lanes.
        m = _mm512_maskz_getmant_pd(0xFF, v, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
        e = _mm512_maskz_getexp_pd(0xFF, v);
    }
    // The split above already covers subnormal numbers, so the normal-only variant is the same
    // operation.
    static void splitNormal(Vec v, Vec& m, Vec& e) { split(v, m, e); }
    static Mask lt(Vec a, Vec b) { return _mm512_cmp_pd_mask(a, b, _CMP_LT_OQ); }
    static Mask nonZero(Vec v) { return _mm512_cmp_pd_mask(v, _mm512_setzero_pd(), _CMP_NEQ_UQ); }
    static Mask andMask(Mask a, Mask b) { return static_cast<Mask>(a & b); }
    // b and not a
    static Mask andNotMask(Mask a, Mask b) { return static_cast<Mask>(~a & b); }
    static bool any(Mask m) { return m != 0; }
    static Vec select(Mask m, Vec ifTrue, Vec ifFalse) { return _mm512_mask_blend_pd(m, ifFalse, ifTrue); }
    static double sum(Vec v)
    {
        alignas(64) double lanes[8];
        _mm512_store_pd(lanes, v);
        // Lane i is paired with lane i + 4, and the four pair sums are added as two pairs of
        // pairs, so the order of additions is fixed.
        return ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) +
               ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
    }
};

// Eight entries at a time: the taken ones are packed to the front of a
// register and stored whole (packing within a register is fast where a
// packing store to memory is not).
std::size_t pickAvx512(const double* beta, const double* x, const double* logm, const double* lgBeta,
                       const unsigned char* live, std::size_t n, series::Picked out)
{
    std::size_t k = 0;
    std::size_t i = 0;
    const __m512d zero = _mm512_setzero_pd();
    for (; i + 8 <= n; i += 8) {
        const __m512d xv = _mm512_loadu_pd(x + i);
        // Here i is a multiple of 8, so byte i >> 3 of live holds exactly the flags of entries i
        // to i + 7. Its bit k matches lane k of the compare mask. With the unordered compare, a
        // NaN x counts as nonzero and is taken.
        const __mmask8 take = static_cast<__mmask8>(_mm512_cmp_pd_mask(xv, zero, _CMP_NEQ_UQ) & live[i >> 3]);
        if (take == 0)
            continue;
        // Each store writes all eight lanes, the taken ones first and zeros after. Lanes past the
        // new k are overwritten by the next block or lie beyond the count, which the n + 8 stride
        // of each block leaves room for. Example: take = 0b00100101 packs lanes 0, 2 and 5 into
        // out.x[k..k+2], and k grows by 3.
        _mm512_storeu_pd(out.x + k, _mm512_maskz_compress_pd(take, xv));
        _mm512_storeu_pd(out.beta + k, _mm512_maskz_compress_pd(take, _mm512_loadu_pd(beta + i)));
        _mm512_storeu_pd(out.logm + k, _mm512_maskz_compress_pd(take, _mm512_loadu_pd(logm + i)));
        _mm512_storeu_pd(out.lgBeta + k, _mm512_maskz_compress_pd(take, _mm512_loadu_pd(lgBeta + i)));
        k += static_cast<std::size_t>(__builtin_popcount(take));
    }
    // Fewer than eight entries are left, so each is tested on its own with liveBit.
    for (; i < n; ++i) {
        if (x[i] != 0.0 && series::liveBit(live, i)) {
            out.beta[k] = beta[i];
            out.x[k] = x[i];
            out.logm[k] = logm[i];
            out.lgBeta[k] = lgBeta[i];
            ++k;
        }
    }
    return k;
}

} // namespace

void lgammaSeriesAvx512(const double* z, double* out, std::size_t n)
{
    series::values<Avx512>(z, out, n);
}

double lgammaSeriesSumAvx512(const double* beta, const double* x, const double* logm, const double* live,
                             std::size_t n, const double* lgBeta)
{
    return series::sum<Avx512>(beta, x, logm, live, n, lgBeta);
}

double lgammaSeriesSumNearAvx512(const double* beta, const double* x, const double* logm,
                                 const double* lgBeta, const double* live, std::size_t n,
                                 const LgammaRiseLines& near)
{
    return series::sumNear<Avx512>({beta, x, logm, lgBeta, live, near}, n);
}

double lgammaSeriesSparseSumAvx512(const double* beta, const double* x, const double* logm,
                                   const double* lgBeta, const unsigned char* live, std::size_t n,
                                   double* work)
{
    const series::Picked picked = series::pickedBlocks(work, n);
    // Unlike the AVX2 and scalar paths, this picking uses no index list, so only the four operand
    // blocks of work are touched.
    const std::size_t k = pickAvx512(beta, x, logm, lgBeta, live, n, picked);
    return series::sparseSum<Avx512>(picked, k);
}
#endif
