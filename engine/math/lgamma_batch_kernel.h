// The body of lgammaBatch: the Lanczos formula in three passes over
// contiguous buffers, so that the compiler can put the divisions of the
// series into vector instructions. No pass reorders or contracts an
// operation (the files that include this are compiled without fused
// multiply-add contraction), hence with the library's scalar logarithm every
// result equals the scalar function's bit for bit.
//
// Included by one source file per instruction set, each compiled for that
// set; everything here has internal linkage, so the copies never mix.
#pragma once

#include <cmath>
#include <cstddef>
#include <limits>

#include "lanczos.h"

namespace {
namespace batch {

// Pass 1: the series S(z) and the shifted argument z + 6.5.
inline __attribute__((always_inline)) void seriesPass(const double* __restrict z, double* __restrict s,
                                                      double* __restrict t, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i) {
        const double x = z[i];
        s[i] = lanczos::series(x);
        t[i] = x + lanczos::kShift;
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
        const double value = lanczos::combine(x, logS[i], logT[i]);
        out[i] = (x > 0.0 && x != inf) ? value : nan;
    }
}

inline __attribute__((always_inline)) void run(const double* z, double* out, double* work, std::size_t n)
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

} // namespace batch
} // namespace
