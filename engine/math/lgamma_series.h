// Log-gamma of whole arrays through Stirling's series, for the cached
// posterior's bulk rescoring of pair terms and its trial sums under a new F.
//
// Arguments below 10 are moved up by ten with the recurrence
//   ln G(z) = ln G(z + 10) - ln(z (z + 1) ... (z + 9)),
// and the series is taken to its term in w^-13, whose first omitted term is
// below 1e-16 for w >= 10. The values agree with State::lgamma to about
// 1e-15 relative (a few 1e-15 absolute near the zeros at 1 and 2), not bit
// for bit: they suit sums that are compared within a relative tolerance,
// not the literal reference evaluation.
//
// The work runs in AVX-512 or AVX2 instructions where the processor has
// them, and in scalar code otherwise; every path computes the same formula,
// with a logarithm of its own (within one unit in the last place).
#pragma once

#include <cstddef>

// out[i] = ln G(z[i]) for i in [0, n); NaN where z[i] is not a finite number
// above 0. out may equal z.
void lgammaSeries(const double* z, double* out, std::size_t n);

// The sum over the i in [0, n) with live[i] != 0 of
//   ln G(beta[i] + x[i]) - x[i] * logm[i];
// NaN if a live argument beta[i] + x[i] is not a finite number above 0.
// Entries that are not live are never looked at beyond live[i], so they may
// hold anything.
double lgammaSeriesSum(const double* beta, const double* x, const double* logm, const double* live,
                       std::size_t n);
// The same sum of
//   ln G(beta[i] + x[i]) - lgBeta[i] - x[i] * logm[i],
// lgBeta[i] being ln G(beta[i]) as the caller takes it, each term formed
// before it joins the sum: where the rates are large, ln G(beta + x) and
// ln G(beta) are large and nearly equal, and a sum of either alone would
// lose the digits of their difference.
double lgammaSeriesSumLess(const double* beta, const double* x, const double* logm, const double* lgBeta,
                           const double* live, std::size_t n);

// The sum over the i in [0, n) with x[i] != 0 and bit i of `live` set
// (live[i / 8] >> (i % 8) & 1) of
//   ln G(beta[i] + x[i]) - lgBeta[i] - x[i] * logm[i],
// lgBeta[i] being ln G(beta[i]) as the caller takes it. A pair whose x is 0
// adds exactly 0 (for a rate above 0), so it is skipped without a look at
// its other operands: on a line where most pairs copy nothing, only the rest
// cost a log-gamma. The rates of the pairs taken must be finite numbers above
// 0 (the caller checks them); NaN if an argument beta[i] + x[i] taken is not
// a finite number above 0. work: lgammaSeriesSparseWork(n) doubles of
// scratch.
double lgammaSeriesSparseSum(const double* beta, const double* x, const double* logm, const double* lgBeta,
                             const unsigned char* live, std::size_t n, double* work);
std::size_t lgammaSeriesSparseWork(std::size_t n);

// Where a pair's rate is large against its copy total, its term
//   ln G(beta + x) - ln G(beta) - x * logm
// is the rise's Taylor series about beta,
//   x (c0 + x (c1 + x (c2 + x (c3 + x c4)))),
// with c0 = psi(beta) - logm and c(k-1) = psi^(k-1)(beta) / k! for k > 1:
// five multiply-adds instead of a log-gamma, and free of the cancellation
// between ln G(beta + x) and ln G(beta). lgammaRiseCoefficients forms them
// for one rate (from kRiseTaylorFrom on, by the asymptotic series of the
// polygamma functions) with `reach`, the largest |x| they serve: there the
// first term left out is below 1e-17 x. Below kRiseTaylorFrom (or for a rate
// that is not finite) the coefficients are 0 and reach is -1.
constexpr double kRiseTaylorFrom = 256.0;
void lgammaRiseCoefficients(double beta, double logm, double coef[5], double& reach);

// The lines of coefficients of lgammaSeriesSumLessNear, by entry.
struct LgammaRiseLines {
    const double* coef[5];
    const double* reach;
};

// lgammaSeriesSumLess, with each live term whose |x[i]| is below reach[i]
// taken from the Taylor coefficients; the others as there. The two forms
// agree to rounding.
double lgammaSeriesSumLessNear(const double* beta, const double* x, const double* logm, const double* lgBeta,
                               const double* live, std::size_t n, const LgammaRiseLines& near);

// Which implementation runs: "avx512", "avx2" or "scalar".
const char* lgammaSeriesPath();

// Makes the named implementation the one that runs, for tests and
// benchmarks; false (and no change) where it is not built or the processor
// lacks its instructions.
bool lgammaSeriesUsePath(const char* name);
