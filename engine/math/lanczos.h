// The Lanczos approximation of ln Gamma (g = 7, nine coefficients), the
// formula of State::lgamma and of lgammaBatch:
//   ln G(z) = ln(2 pi) / 2 + ln S(z) - (z + 6.5) + (z - 1/2) ln(z + 6.5),
//   S(z) = c0 + sum over k = 8 down to 1 of c_k / (z + k - 1).
// The constants and the operations exist here alone, so that every
// evaluation, scalar or batched, rounds alike and gives the same bits.
//
// Everything has internal linkage: the batch kernels include this header in
// files compiled for other instruction sets, whose copies must never mix
// with the plain ones.
#pragma once

#include <cmath>
#include <cstddef>
#include <utility>

namespace lanczos {
namespace {

constexpr std::size_t kTerms = 9;
constexpr double kCoefficients[kTerms] = {0.9999999999995183,  676.5203681218835,     -1259.139216722289,
                                          771.3234287757674,   -176.6150291498386,    12.50734324009056,
                                          -0.1385710331296526, 9.934937113930748e-06, 1.659470187408462e-07};
constexpr double kHalfLog2Pi = 0.9189385332046727;
// g - 1/2: the shift of the power term.
constexpr double kShift = 6.5;

// The sum of S(z) in its fixed order, written out term by term so that a
// loop over many z vectorises.
template <std::size_t... K> inline double seriesTerms(double z, std::index_sequence<K...>)
{
    double s = 0.0;
    ((s += kCoefficients[kTerms - 1 - K] / (z + static_cast<double>(kTerms - 2 - K))), ...);
    return s + kCoefficients[0];
}

// S(z).
inline double series(double z)
{
    return seriesTerms(z, std::make_index_sequence<kTerms - 1>());
}

// ln G(z) from ln S(z) and ln(z + 6.5).
inline double combine(double z, double logSeries, double logShifted)
{
    return kHalfLog2Pi + logSeries - (z + kShift) + (z - 0.5) * logShifted;
}

// ln G(z) for a finite z above 0; anything else gives a meaningless value.
inline double lgamma(double z)
{
    return combine(z, std::log(series(z)), std::log(z + kShift));
}

} // namespace
} // namespace lanczos
