// Log-gamma of an array: the Lanczos series (g = 7, nine coefficients) of
// State::lgamma in three passes over contiguous buffers, so that the compiler
// can put the divisions of the series into vector instructions. No pass
// reorders or contracts an operation, hence with the library's scalar
// logarithm every result equals the scalar function's bit for bit.
#include "lgamma_batch.h"

#include <cmath>
#include <limits>

namespace {

// Pass 1: the series s and the shifted argument z + 6.5.
inline __attribute__((always_inline)) void seriesPass(const double* __restrict z, double* __restrict s,
                                                      double* __restrict t, std::size_t n)
{
    constexpr double c0 = 0.9999999999995183;
    constexpr double c1 = 676.5203681218835;
    constexpr double c2 = -1259.139216722289;
    constexpr double c3 = 771.3234287757674;
    constexpr double c4 = -176.6150291498386;
    constexpr double c5 = 12.50734324009056;
    constexpr double c6 = -0.1385710331296526;
    constexpr double c7 = 9.934937113930748e-06;
    constexpr double c8 = 1.659470187408462e-07;
    for (std::size_t i = 0; i < n; ++i) {
        const double x = z[i];
        double sum = 0.0;
        sum += c8 / (x + 7.0);
        sum += c7 / (x + 6.0);
        sum += c6 / (x + 5.0);
        sum += c5 / (x + 4.0);
        sum += c4 / (x + 3.0);
        sum += c3 / (x + 2.0);
        sum += c2 / (x + 1.0);
        sum += c1 / (x + 0.0);
        sum += c0;
        s[i] = sum;
        t[i] = x + 6.5;
    }
}

// Pass 3: the result from the two logarithms; NaN for an invalid argument.
inline __attribute__((always_inline)) void finishPass(const double* __restrict z,
                                                      const double* __restrict logS,
                                                      const double* __restrict logT, double* __restrict out,
                                                      std::size_t n)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        const double x = z[i];
        const double t = x + 6.5;
        const double value = 0.9189385332046727 + logS[i] - t + (x - 0.5) * logT[i];
        out[i] = (x > 0.0 && x != inf) ? value : nan;
    }
}

inline __attribute__((always_inline)) void runBatch(const double* z, double* out, double* work, std::size_t n)
{
    double* s = work;
    double* t = work + n;
    seriesPass(z, s, t, n);
    // Pass 2: the logarithms in place, one library call each.
    for (std::size_t i = 0; i < n; ++i) {
        s[i] = std::log(s[i]);
        t[i] = std::log(t[i]);
    }
    finishPass(z, s, t, out, n);
}

void batchPortable(const double* z, double* out, double* work, std::size_t n)
{
    runBatch(z, out, work, n);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define KARV_LGAMMA_AVX2 1
// AVX2 only, no FMA: a fused multiply-add would round differently.
__attribute__((target("avx2"))) void batchAvx2(const double* z, double* out, double* work, std::size_t n)
{
    runBatch(z, out, work, n);
}

bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2") != 0;
    return have;
}
#endif

} // namespace

void lgammaBatch(const double* z, double* out, double* work, std::size_t n)
{
#ifdef KARV_LGAMMA_AVX2
    if (haveAvx2()) {
        batchAvx2(z, out, work, n);
        return;
    }
#endif
    batchPortable(z, out, work, n);
}
