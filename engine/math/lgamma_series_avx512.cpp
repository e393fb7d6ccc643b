// lgammaSeries and lgammaSeriesSum in AVX-512 instructions; this file is
// compiled for them and is called only where the processor has them.
#if defined(KARV_SERIES_AVX512)
#include <immintrin.h>

#include "lgamma_series_kernel.h"
#include "lgamma_variants.h"

namespace {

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
        m = _mm512_maskz_getmant_pd(0xFF, v, _MM_MANT_NORM_1_2, _MM_MANT_SIGN_zero);
        e = _mm512_maskz_getexp_pd(0xFF, v);
    }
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
        return ((lanes[0] + lanes[4]) + (lanes[1] + lanes[5])) +
               ((lanes[2] + lanes[6]) + (lanes[3] + lanes[7]));
    }
};

} // namespace

void lgammaSeriesAvx512(const double* z, double* out, std::size_t n)
{
    series::values<Avx512>(z, out, n);
}

double lgammaSeriesSumAvx512(const double* beta, const double* x, const double* logm, const double* live,
                             std::size_t n)
{
    return series::sum<Avx512>(beta, x, logm, live, n);
}
#endif
