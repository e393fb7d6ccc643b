// Chooses the widest implementation of the log-gamma series that this
// processor runs, and holds the scalar one for every other machine.
#include "lgamma_series.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "kernel_paths.h"
#include "lgamma_series_kernel.h"
#include "lgamma_variants.h"
#include "processor_features.h"

namespace {

// One lane: the same formula as the vector paths.
struct Scalar {
    using Vec = double;
    using Mask = bool;
    static constexpr std::size_t kWidth = 1;
    static Vec set1(double v) { return v; }
    static Vec load(const double* p) { return *p; }
    static void store(double* p, Vec v) { *p = v; }
    static Vec add(Vec a, Vec b) { return a + b; }
    static Vec sub(Vec a, Vec b) { return a - b; }
    static Vec mul(Vec a, Vec b) { return a * b; }
    static Vec div(Vec a, Vec b) { return a / b; }
    static Vec recip(Vec v) { return 1.0 / v; }
    static Vec fmadd(Vec a, Vec b, Vec c) { return a * b + c; }
    // frexp gives v = f 2^exponent with f in [0.5, 1). Doubling f and taking one from the exponent
    // gives m in [1, 2), as the vector paths expect. Example: v = 6 gives f = 0.75 and exponent 3,
    // so m = 1.5 and e = 2, and 1.5 * 4 = 6.
    static void split(Vec v, Vec& m, Vec& e)
    {
        int exponent = 0;
        m = 2.0 * std::frexp(v, &exponent);
        e = exponent - 1;
    }
    // frexp copes with subnormal numbers as well, so the normal-only split needs no separate form
    // here.
    static void splitNormal(Vec v, Vec& m, Vec& e) { split(v, m, e); }
    static Mask lt(Vec a, Vec b) { return a < b; }
    static Mask nonZero(Vec v) { return v != 0.0; }
    static Mask andMask(Mask a, Mask b) { return a && b; }
    static Mask andNotMask(Mask a, Mask b) { return !a && b; }
    static bool any(Mask m) { return m; }
    static Vec select(Mask m, Vec ifTrue, Vec ifFalse) { return m ? ifTrue : ifFalse; }
    static double sum(Vec v) { return v; }
};

void valuesScalar(const double* z, double* out, std::size_t n)
{
    series::values<Scalar>(z, out, n);
}

double sumScalar(const double* beta, const double* x, const double* logm, const double* live, std::size_t n,
                 const double* lgBeta)
{
    return series::sum<Scalar>(beta, x, logm, live, n, lgBeta);
}

double sumNearScalar(const double* beta, const double* x, const double* logm, const double* lgBeta,
                     const double* live, std::size_t n, const LgammaRiseLines& near)
{
    return series::sumNear<Scalar>({beta, x, logm, lgBeta, live, near}, n);
}

// work holds five blocks of n + 8 doubles. The first four take the gathered operands
// (pickedBlocks), and the fifth, from 4 (n + 8) on, holds the index list that pickOneByOne writes.
double sparseSumScalar(const double* beta, const double* x, const double* logm, const double* lgBeta,
                       const unsigned char* live, std::size_t n, double* work)
{
    const series::Picked picked = series::pickedBlocks(work, n);
    // pickOneByOne writes index[k] for every entry with k never above i, so at most n indices land
    // in the fifth block.
    const std::size_t k = series::pickOneByOne(beta, x, logm, lgBeta, live, n, picked,
                                               reinterpret_cast<std::size_t*>(work + 4 * (n + 8)));
    // The k gathered pairs then go through the dense sum, with their copy totals serving as the
    // live flags.
    return series::sparseSum<Scalar>(picked, k);
}

// One entry per instruction set, holding the four kernels built for it. A choice of path therefore
// switches all four together.
struct Path {
    const char* name;
    void (*values)(const double*, double*, std::size_t);
    double (*sum)(const double*, const double*, const double*, const double*, std::size_t, const double*);
    double (*sumNear)(const double*, const double*, const double*, const double*, const double*, std::size_t,
                      const LgammaRiseLines&);
    double (*sparseSum)(const double*, const double*, const double*, const double*, const unsigned char*,
                        std::size_t, double*);
};

// The AVX2 series path needs FMA as well as AVX2, since its fmadd is the fused instruction.
// AVX-512 needs only AVX512F. Unknown names give false.
bool runs(const char* name)
{
    if (std::strcmp(name, "avx512") == 0)
        return processorHasAvx512f();
    if (std::strcmp(name, "avx2") == 0)
        return processorHasAvx2() && processorHasFma();
    return std::strcmp(name, "scalar") == 0;
}

// Widest first.
const Path kPaths[] = {
#if defined(KARV_SERIES_AVX512)
    {"avx512", &lgammaSeriesAvx512, &lgammaSeriesSumAvx512, &lgammaSeriesSumNearAvx512,
     &lgammaSeriesSparseSumAvx512},
#endif
#if defined(KARV_SERIES_AVX2)
    {"avx2", &lgammaSeriesAvx2, &lgammaSeriesSumAvx2, &lgammaSeriesSumNearAvx2, &lgammaSeriesSparseSumAvx2},
#endif
    {"scalar", &valuesScalar, &sumScalar, &sumNearScalar, &sparseSumScalar},
};

const Path*& current()
{
    static const Path* path = kernelpaths::widest(kPaths, runs);
    return path;
}

} // namespace

void lgammaSeries(const double* z, double* out, std::size_t n)
{
    current()->values(z, out, n);
}

double lgammaSeriesSum(const double* beta, const double* x, const double* logm, const double* live,
                       std::size_t n)
{
    // With a null lgBeta, sum() loads zeros for the rates' log-gammas. Its state's `less` is also
    // false, so the large-rate form is never taken.
    return current()->sum(beta, x, logm, live, n, nullptr);
}

double lgammaSeriesSumLess(const double* beta, const double* x, const double* logm, const double* lgBeta,
                           const double* live, std::size_t n)
{
    return current()->sum(beta, x, logm, live, n, lgBeta);
}

double lgammaSeriesSumLessNear(const double* beta, const double* x, const double* logm, const double* lgBeta,
                               const double* live, std::size_t n, const LgammaRiseLines& near)
{
    return current()->sumNear(beta, x, logm, lgBeta, live, n, near);
}

void lgammaRiseCoefficients(double beta, double logm, double coef[5], double& reach)
{
    // The test is written negated so that a NaN rate fails it too, since NaN >= 256 is false.
    // Reach -1 then makes the within test of nearVector (x < -1 and x > 1) false for every x, so
    // no term uses the coefficients.
    if (!(beta >= kRiseTaylorFrom && beta < std::numeric_limits<double>::infinity())) {
        for (int k = 0; k < 5; ++k)
            coef[k] = 0.0;
        reach = -1.0;
        return;
    }
    // The asymptotic series of psi and its first four derivatives in
    // y = 1 / beta, to the terms whose successors are below 1e-20 of them
    // from kRiseTaylorFrom on.
    const double y = 1.0 / beta;
    const double y2 = y * y;
    const double psi0 =
        std::log(beta) - 0.5 * y - y2 * (1.0 / 12 - y2 * (1.0 / 120 - y2 * (1.0 / 252 - y2 / 240)));
    const double psi1 = y + y2 * (0.5 + y * (1.0 / 6 - y2 * (1.0 / 30 - y2 * (1.0 / 42 - y2 / 30))));
    const double psi2 = -(y2 + y2 * y * (1.0 + y * (0.5 - y2 * (1.0 / 6 - y2 / 6))));
    const double psi3 = y2 * y * (2.0 + y * (3.0 + y * (2.0 - y2 * (1.0 - y2 * 4.0 / 3))));
    const double psi4 = -(y2 * y2 * (6.0 + y * (12.0 + y * (10.0 - 7.0 * y2))));
    // These are the Taylor coefficients of ln G(beta + x) - ln G(beta) in x, divided by x: the
    // k-th derivative of the rise is psi^(k-1), so coef[k-1] = psi^(k-1)(beta) / k!, and logm is
    // folded into coef[0].
    coef[0] = psi0 - logm;
    coef[1] = psi1 / 2;
    coef[2] = psi2 / 6;
    coef[3] = psi3 / 24;
    coef[4] = psi4 / 120;
    // The first term left out, psi^(5)(beta) x^6 / 720, is about
    // x (x / beta)^5 / 30: below 1e-17 x within beta / 1024.
    reach = beta / 1024;
}

double lgammaSeriesSparseSum(const double* beta, const double* x, const double* logm, const double* lgBeta,
                             const unsigned char* live, std::size_t n, double* work)
{
    return current()->sparseSum(beta, x, logm, lgBeta, live, n, work);
}

std::size_t lgammaSeriesSparseWork(std::size_t n)
{
    // Four blocks of picked operands plus one for the index list. Each block has 8 spare doubles
    // so that the last whole vector store, up to eight lanes, stays inside its block.
    return 5 * (n + 8);
}

const char* lgammaSeriesPath()
{
    return current()->name;
}

bool lgammaSeriesUsePath(const char* name)
{
    // current() is passed by reference, so a successful switch here changes the path that every
    // later call of this file's functions takes.
    return kernelpaths::use(kPaths, runs, name, current());
}
