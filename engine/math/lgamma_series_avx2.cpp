// lgammaSeries and lgammaSeriesSum in AVX2 and FMA instructions; this file
// is compiled for those instructions and is called only where the processor
// has them.
#if defined(KARV_SERIES_AVX2)
#include <immintrin.h>

#include "lgamma_series_kernel.h"
#include "lgamma_variants.h"

namespace {

// The vector operations over four doubles. A mask is a full vector whose lanes are all ones or all
// zeros, as the compare instructions produce them.
struct Avx2 {
    using Vec = __m256d;
    using Mask = __m256d;
    static constexpr std::size_t kWidth = 4;
    static Vec set1(double v) { return _mm256_set1_pd(v); }
    static Vec load(const double* p) { return _mm256_loadu_pd(p); }
    static void store(double* p, Vec v) { _mm256_storeu_pd(p, v); }
    static Vec add(Vec a, Vec b) { return _mm256_add_pd(a, b); }
    static Vec sub(Vec a, Vec b) { return _mm256_sub_pd(a, b); }
    static Vec mul(Vec a, Vec b) { return _mm256_mul_pd(a, b); }
    static Vec div(Vec a, Vec b) { return _mm256_div_pd(a, b); }
    // This is a true per-lane division rather than an approximate reciprocal, so it rounds as the
    // scalar path's 1.0 / v does.
    static Vec recip(Vec v) { return _mm256_div_pd(_mm256_set1_pd(1.0), v); }
    static Vec fmadd(Vec a, Vec b, Vec c) { return _mm256_fmadd_pd(a, b, c); }
    // v = 2^e m, m in [1, 2), for positive normal v.
    static void splitNormal(Vec v, Vec& m, Vec& e)
    {
        const __m256i bits = _mm256_castpd_si256(v);
        // Keeps the 52 fraction bits and ORs in the exponent field of 1.0, which gives m in [1, 2)
        // for a normal v.
        const __m256i mantissa = _mm256_and_si256(bits, _mm256_set1_epi64x(0x000FFFFFFFFFFFFFLL));
        m = _mm256_castsi256_pd(_mm256_or_si256(mantissa, _mm256_set1_epi64x(0x3FF0000000000000LL)));
        // The biased exponent as a double: 2^52 + bits, less 2^52 + 1023.
        const __m256i biased = _mm256_srli_epi64(bits, 52);
        // The biased exponent (below 2^11) is ORed into the low bits of 2^52, which forms the
        // double 2^52 + biased exactly. Example: v = 8 has biased exponent 1026, and (2^52 + 1026)
        // - (2^52 + 1023) = 3, so 8 = 2^3 * 1.
        const Vec big =
            _mm256_castsi256_pd(_mm256_or_si256(biased, _mm256_set1_epi64x(0x4330000000000000LL)));
        e = sub(big, set1(4503599627370496.0 + 1023.0));
    }
    // The same for any positive finite v: subnormal v is scaled up by 2^200
    // first.
    static void split(Vec v, Vec& m, Vec& e)
    {
        // Every subnormal lies below 2^-1000, and scaling by 2^200 makes it normal. Example: v =
        // 2^-1050 is scaled to 2^-850, splitNormal gives e = -850, and taking 200 off gives -1050.
        // Lanes at or above 2^-1000 pass through unchanged.
        const Mask tiny = lt(v, set1(0x1p-1000));
        splitNormal(select(tiny, mul(v, set1(0x1p200)), v), m, e);
        e = select(tiny, sub(e, set1(200.0)), e);
    }
    static Mask lt(Vec a, Vec b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
    // The unordered comparison makes a NaN lane count as nonzero, so a NaN live flag is treated as
    // live.
    static Mask nonZero(Vec v) { return _mm256_cmp_pd(v, _mm256_setzero_pd(), _CMP_NEQ_UQ); }
    static Mask andMask(Mask a, Mask b) { return _mm256_and_pd(a, b); }
    // b and not a
    static Mask andNotMask(Mask a, Mask b) { return _mm256_andnot_pd(a, b); }
    static bool any(Mask m) { return _mm256_movemask_pd(m) != 0; }
    // blendv picks by the sign bit of each mask lane, which a compare's all-ones lanes set.
    static Vec select(Mask m, Vec ifTrue, Vec ifFalse) { return _mm256_blendv_pd(ifFalse, ifTrue, m); }
    // Adds the high half onto the low, (l0 + l2, l1 + l3), then the two lanes of that pair.
    static double sum(Vec v)
    {
        const __m128d lo = _mm256_castpd256_pd128(v);
        const __m128d hi = _mm256_extractf128_pd(v, 1);
        const __m128d pair = _mm_add_pd(lo, hi);
        return _mm_cvtsd_f64(_mm_add_sd(pair, _mm_unpackhi_pd(pair, pair)));
    }
};

} // namespace

void lgammaSeriesAvx2(const double* z, double* out, std::size_t n)
{
    series::values<Avx2>(z, out, n);
}

double lgammaSeriesSumAvx2(const double* beta, const double* x, const double* logm, const double* live,
                           std::size_t n, const double* lgBeta)
{
    return series::sum<Avx2>(beta, x, logm, live, n, lgBeta);
}

double lgammaSeriesSumNearAvx2(const double* beta, const double* x, const double* logm, const double* lgBeta,
                               const double* live, std::size_t n, const LgammaRiseLines& near)
{
    return series::sumNear<Avx2>({beta, x, logm, lgBeta, live, near}, n);
}

double lgammaSeriesSparseSumAvx2(const double* beta, const double* x, const double* logm,
                                 const double* lgBeta, const unsigned char* live, std::size_t n, double* work)
{
    // AVX2 has no compress instruction, so the entries are picked one by one, with the index list
    // in the fifth block of work.
    const series::Picked picked = series::pickedBlocks(work, n);
    const std::size_t k = series::pickOneByOne(beta, x, logm, lgBeta, live, n, picked,
                                               reinterpret_cast<std::size_t*>(work + 4 * (n + 8)));
    return series::sparseSum<Avx2>(picked, k);
}
#endif
