/*
 * Tests a process-wide random generator, built on GSL, that is set up by initRng or seedRng, saved
 * and restored through state files, and used to draw from uniform, gamma, Dirichlet, normal,
 * exponential, Poisson and binomial laws. Every test shares that one generator, so each test
 * starts with resetGenerator to make its stream repeat. Several tests replay a stream after a
 * reset to check exactly how many uniforms a call uses. Laws are checked by a scaled
 * Kolmogorov-Smirnov distance and by mean, variance or frequencies within five standard errors.
 */
#include "rng.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_rng.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "error_of.h"
#include "text_error.h"
#include "text_test_support.h"

namespace {

using testsupport::ConsoleCapture;
using testsupport::errorOf;

// Every test starts from the fixed seed; the seed line is swallowed.
void resetGenerator()
{
    // Clearing both variables keeps a type or seed set by another test, such as the
    // environment-seed test, from changing the stream.
    unsetenv("GSL_RNG_TYPE");
    unsetenv("GSL_RNG_SEED");
    // Swallows the "Using specified seed" line that initRng(false) prints.
    ConsoleCapture quiet;
    initRng(false);
}

// Used both as a sample and as a record of the stream, for checking how many draws later calls
// use.
std::vector<double> uniforms(int n)
{
    std::vector<double> out;
    for (int i = 0; i < n; ++i)
        out.push_back(runif(0.0, 1.0));
    return out;
}

// Kolmogorov-Smirnov distance between the sample and a continuous law,
// scaled by sqrt(n): about 1 for a right law, 1.95 has probability 0.001.
double scaledKs(std::vector<double> xs, const std::function<double(double)>& cdf)
{
    std::sort(xs.begin(), xs.end());
    const double n = static_cast<double>(xs.size());
    double d = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        const double f = cdf(xs[i]);
        // At xs[i] the empirical CDF jumps from i/n to (i+1)/n, and both sides of the jump are
        // compared with F. For example, with n = 4, i = 1 and F = 0.6 the result is max(0.35,
        // -0.1) = 0.35.
        d = std::max(d, std::max(f - i / n, (i + 1) / n - f));
    }
    return d * std::sqrt(n);
}
constexpr double kKsLimit = 1.95;

struct Moments {
    double mean = 0.0;
    double variance = 0.0;
};

// Returns the mean and the unbiased variance, with divisor n - 1, so xs needs at least two
// entries.
Moments moments(const std::vector<double>& xs)
{
    Moments m;
    for (double x : xs)
        m.mean += x;
    m.mean /= xs.size();
    for (double x : xs)
        m.variance += (x - m.mean) * (x - m.mean);
    m.variance /= xs.size() - 1;
    return m;
}

// Checks sample mean and variance against the law's, within 5 standard errors.
// kurtosisExcess is the law's excess kurtosis (for the variance's error).
void expectMoments(const std::vector<double>& xs, double mean, double variance, double kurtosisExcess)
{
    const Moments m = moments(xs);
    const double n = static_cast<double>(xs.size());
    // The standard error of the mean is sqrt(variance / n). With variance 1 and n = 400000 the
    // tolerance is about 0.0079.
    EXPECT_NEAR(m.mean, mean, 5.0 * std::sqrt(variance / n));
    // The sample variance has variance of about variance² (2 + kurtosisExcess) / n. For the
    // exponential law (variance 1, excess 6, n = 400000) the tolerance is 5 sqrt(8 / 400000),
    // about 0.022.
    EXPECT_NEAR(m.variance, variance, 5.0 * variance * std::sqrt((2.0 + kurtosisExcess) / n));
}

double normalCdf(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// Frequencies of a discrete sample against a probability function: every
// value with probability above 1e-4 is within 5 standard errors.
void expectFrequencies(const std::vector<int>& xs, const std::function<double(int)>& pmf, int maxK)
{
    // There are maxK + 2 buckets: 0..maxK, plus one that collects every value above maxK. The last
    // bucket is counted but never checked.
    std::vector<double> count(static_cast<std::size_t>(maxK) + 2, 0.0);
    for (int x : xs) {
        // An ASSERT inside this void helper returns only from the helper, and the calling test
        // goes on.
        ASSERT_GE(x, 0);
        count[static_cast<std::size_t>(std::min(x, maxK + 1))] += 1.0;
    }
    const double n = static_cast<double>(xs.size());
    for (int k = 0; k <= maxK; ++k) {
        const double p = pmf(k);
        if (p < 1e-4)
            continue;
        SCOPED_TRACE("k = " + std::to_string(k));
        EXPECT_NEAR(count[static_cast<std::size_t>(k)] / n, p, 5.0 * std::sqrt(p * (1 - p) / n));
    }
}

} // namespace

// ---------------------------------------------------------------- set-up

TEST(Rng, InitPrintsTheFixedSeedAndRepeatsTheSequence)
{
    unsetenv("GSL_RNG_TYPE");
    ConsoleCapture console;
    const unsigned seed1 = initRng(false);
    const std::vector<double> first = uniforms(100);
    // A second initRng restarts the stream, so the next 100 draws repeat the first 100.
    const unsigned seed2 = initRng(false);
    const std::vector<double> second = uniforms(100);
    EXPECT_EQ(seed1, 4294967295u);
    EXPECT_EQ(seed2, 4294967295u);
    EXPECT_EQ(console.outText(), "Using specified seed 4294967295\nUsing specified seed 4294967295\n");
    EXPECT_EQ(first, second);
}

TEST(Rng, DefaultGeneratorIsMt19937WithTheFixedSeed)
{
    resetGenerator();
    // A separate GSL mt19937 with the same seed must match runif(0, 1) exactly. This fixes both
    // the generator type and the fact that runif adds no transform in the unit case.
    gsl_rng* reference = gsl_rng_alloc(gsl_rng_mt19937);
    gsl_rng_set(reference, 4294967295UL);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(runif(0.0, 1.0), gsl_rng_uniform(reference));
    gsl_rng_free(reference);
}

TEST(Rng, ZeroSeedPrintsNothingAndDiffersFromTheFixedSeed)
{
    resetGenerator();
    const std::vector<double> fixed = uniforms(10);
    ConsoleCapture console;
    // Seeding with zero returns 0 and prints nothing. Its stream repeats after a second
    // initRng(true), but it is not the fixed-seed stream.
    EXPECT_EQ(initRng(true), 0u);
    EXPECT_EQ(console.outText(), "");
    const std::vector<double> zero = uniforms(10);
    EXPECT_NE(zero, fixed);
    initRng(true);
    EXPECT_EQ(uniforms(10), zero);
}

TEST(Rng, SeedFromTheEnvironmentChangesNothing)
{
    resetGenerator();
    const std::vector<double> plain = uniforms(20);
    setenv("GSL_RNG_SEED", "12345", 1);
    // The library echoes the variable on the C stream: that line is its own
    // and shows in the test log.
    ConsoleCapture console;
    // The generator still reports the fixed seed and gives the same draws, so the environment seed
    // is ignored.
    initRng(false);
    const std::vector<double> withEnv = uniforms(20);
    EXPECT_EQ(console.outText(), "Using specified seed 4294967295\n");
    unsetenv("GSL_RNG_SEED");
    EXPECT_EQ(withEnv, plain);
}

TEST(Rng, SeedRngVerboseLine)
{
    resetGenerator();
    ConsoleCapture console;
    // seedRng returns the seed it was given, and its second argument alone decides whether the
    // line is printed.
    EXPECT_EQ(seedRng(17UL, true), 17UL);
    EXPECT_EQ(seedRng(18UL, false), 18UL);
    EXPECT_EQ(console.outText(), "Using specified seed 17\n");
}

TEST(Rng, DrawBeforeInitialisationThrows)
{
    // With the generator freed every draw throws. resetGenerator then restores it, because later
    // tests share it.
    freeRng();
    EXPECT_THROW(runif(0.0, 1.0), TextError);
    EXPECT_THROW(runifInt(0, 3), TextError);
    resetGenerator();
    EXPECT_NO_THROW(runif(0.0, 1.0));
}

// ---------------------------------------------------------------- uniforms

TEST(Rng, RunifScalesTheUnitDraw)
{
    resetGenerator();
    const std::vector<double> unit = uniforms(100);
    resetGenerator();
    // On the same stream, runif(a, b) = a + (b - a) u, where u is the unit draw.
    for (double u : unit)
        EXPECT_DOUBLE_EQ(runif(-2.0, 3.0), -2.0 + 5.0 * u);
}

TEST(Rng, RunifOpenStaysInsideTheOpenInterval)
{
    resetGenerator();
    std::vector<double> xs;
    // A million draws look for an endpoint value, and only the first 200000 go into the KS check.
    for (int i = 0; i < 1000000; ++i) {
        const double u = runifOpen();
        ASSERT_GT(u, 0.0);
        ASSERT_LT(u, 1.0);
        if (i < 200000)
            xs.push_back(u);
    }
    EXPECT_LT(scaledKs(xs, [](double x) { return x; }), kKsLimit);
}

TEST(Rng, RunifIntSingleValueConsumesOneDraw)
{
    resetGenerator();
    const std::vector<double> plain = uniforms(3);
    resetGenerator();
    // Even a one-value range uses a uniform: the next runif gives plain[1], not plain[0].
    EXPECT_EQ(runifInt(7, 7), 7);
    EXPECT_EQ(runif(0.0, 1.0), plain[1]);
    EXPECT_EQ(runif(0.0, 1.0), plain[2]);
}

TEST(Rng, RunifIntCoversTheRangeUniformly)
{
    resetGenerator();
    struct Range {
        int lo;
        int hi;
    };
    for (const Range& r : {Range{0, 1}, Range{-3, 2}, Range{10, 19}}) {
        SCOPED_TRACE(std::to_string(r.lo) + ".." + std::to_string(r.hi));
        const int size = r.hi - r.lo + 1;
        std::vector<double> count(static_cast<std::size_t>(size), 0.0);
        const int n = 100000;
        for (int i = 0; i < n; ++i) {
            const int k = runifInt(r.lo, r.hi);
            ASSERT_GE(k, r.lo);
            ASSERT_LE(k, r.hi);
            count[static_cast<std::size_t>(k - r.lo)] += 1.0;
        }
        // For -3..2, size is 6 and p is 1/6, so the tolerance is 5 sqrt((1/6)(5/6) / 100000),
        // about 0.0059.
        const double p = 1.0 / size;
        for (double c : count)
            EXPECT_NEAR(c / n, p, 5.0 * std::sqrt(p * (1 - p) / n));
    }
    // The extremes of int are reachable without overflow.
    EXPECT_EQ(runifInt(INT_MAX, INT_MAX), INT_MAX);
    EXPECT_EQ(runifInt(INT_MIN, INT_MIN), INT_MIN);
}

TEST(Rng, RunifIntRefusesAnEmptyOrTooWideRange)
{
    resetGenerator();
    // A reversed range throws with this exact text, which errorOf returns.
    EXPECT_EQ(errorOf([] { runifInt(3, 2); }), "Empty range in runifInt!");
    // The full int range is refused as well, with a message this test does not fix.
    EXPECT_THROW(runifInt(INT_MIN, INT_MAX), TextError);
}

// ---------------------------------------------------------------- gamma

TEST(Rng, GammaMatchesItsLawForEveryMethod)
{
    // Shapes below 1 (GS), exactly 1 (comparison method), up to 2.5 (GKM1)
    // and above (GKM2), including the boundaries on both sides.
    const std::vector<double> shapes = {0.05, 0.3, 0.9, 0.999, 1.0, 1.001, 2.0, 2.5, 2.5001, 7.0, 40.0};
    const int n = 100000;
    for (double rate : {1.0, 2.5}) {
        // Each rate starts from the same stream.
        resetGenerator();
        for (double a : shapes) {
            SCOPED_TRACE("shape " + std::to_string(a) + " rate " + std::to_string(rate));
            std::vector<double> xs;
            for (int i = 0; i < n; ++i) {
                const double x = rgamma(a, rate);
                ASSERT_GE(x, 0.0);
                xs.push_back(x);
            }
            // Gamma(shape a, rate r) has mean a/r, variance a/r² and excess kurtosis 6/a. For a =
            // 2.5 and r = 2.5 these are 1, 0.4 and 2.4.
            expectMoments(xs, a / rate, a / (rate * rate), 6.0 / a);
            // gsl_cdf_gamma_P takes a scale, hence 1/rate.
            EXPECT_LT(scaledKs(xs, [&](double x) { return gsl_cdf_gamma_P(x, a, 1.0 / rate); }), kKsLimit);
        }
    }
}

TEST(Rng, GammaCacheNeverChangesADraw)
{
    // Each draw is repeated from the same generator state after another
    // shape has replaced the cached constants; the result must not change.
    const std::vector<double> shapes = {2.0, 3.0, 3.0, 2.7, 0.5, 2.7, 1.0, 2.7, 1.5, 3.0, 3.0};
    resetGenerator();
    std::vector<double> cached;
    for (double a : shapes)
        cached.push_back(rgamma(a, 1.0));

    resetGenerator();
    const std::string stateFile = "gamma_state.bin";
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i));
        ASSERT_EQ(saveRng(stateFile), 0);
        // No listed shape is 9.5, so 9.5 is always the shape drawn in between.
        const double other = shapes[i] == 9.5 ? 11.0 : 9.5;
        rgamma(other, 1.0);
        // Restoring the saved state replays the same uniforms. Any difference in the draw can then
        // come only from values left behind by the other shape.
        ASSERT_EQ(loadRng(stateFile), 0);
        EXPECT_EQ(rgamma(shapes[i], 1.0), cached[i]);
    }
}

TEST(Rng, GammaRefusesInvalidArguments)
{
    resetGenerator();
    // Zero, negative, NaN and infinite shapes all throw, as do a zero rate and a NaN rate.
    for (double a : {0.0, -1.0, -2.71828182, std::nan(""), HUGE_VAL})
        EXPECT_THROW(rgamma(a, 1.0), TextError) << a;
    EXPECT_THROW(rgamma(2.0, 0.0), TextError);
    EXPECT_THROW(rgamma(2.0, std::nan("")), TextError);
}

TEST(Rng, LogGammaIsTheLogOfAGammaVariate)
{
    resetGenerator();
    const int n = 100000;
    for (double a : {0.2, 0.7, 1.0, 3.0}) {
        SCOPED_TRACE("shape " + std::to_string(a));
        std::vector<double> xs;
        for (int i = 0; i < n; ++i)
            xs.push_back(rlogGamma(a, 1.0));
        // If rlogGamma returns log X, then P(log X ≤ x) = P(X ≤ eˣ), so the gamma CDF is taken at
        // exp(x).
        EXPECT_LT(scaledKs(xs, [&](double x) { return gsl_cdf_gamma_P(std::exp(x), a, 1.0); }), kKsLimit);
    }
    // Very small shapes give logarithms far below the smallest double.
    double lowest = 0.0;
    for (int i = 0; i < 100; ++i)
        lowest = std::min(lowest, rlogGamma(1e-4, 1.0));
    // A value below -800 is under the log of the smallest positive double (about -745), so exp
    // would give 0. The result must still be finite.
    EXPECT_LT(lowest, -800.0);
    EXPECT_TRUE(std::isfinite(lowest));
}

TEST(Rng, LogGammaRefusesARateOtherThanOne)
{
    resetGenerator();
    ConsoleCapture console;
    EXPECT_EQ(errorOf([] { rlogGamma(2.0, 2.0); }), "Invalid rate in rlogGamma!");
    // The rejected rate is printed on standard output in %e form before the throw.
    EXPECT_EQ(console.outText(), "lambda=2.000000e+00!\n");
}

// ---------------------------------------------------------------- Dirichlet

TEST(Rng, LogDirichletIsNormalisedWithTheRightMeans)
{
    resetGenerator();
    const std::vector<double> alpha = {0.5, 1.0, 3.0, 5.5};
    const double total = 10.0;
    std::vector<double> meanP(alpha.size(), 0.0);
    std::vector<double> p;
    std::vector<double> logp;
    const int n = 40000;
    for (int r = 0; r < n; ++r) {
        // p and logp are output vectors that the call fills to length 4.
        rlogDirichlet(alpha, 4, p, logp);
        ASSERT_EQ(p.size(), 4u);
        double sum = 0.0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            sum += p[i];
            EXPECT_NEAR(logp[i], std::log(p[i]), 1e-9);
            meanP[i] += p[i] / n;
        }
        EXPECT_NEAR(sum, 1.0, 1e-12);
    }
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        const double m = alpha[i] / total;
        // A Dirichlet component has mean alpha_i/total and variance m(1 - m)/(total + 1). For
        // alpha 3 this is m = 0.3 and a per-draw sd of about 0.138, which over 40000 draws becomes
        // about 0.00069.
        const double sd = std::sqrt(m * (1 - m) / (total + 1) / n);
        EXPECT_NEAR(meanP[i], m, 5.0 * sd) << i;
    }
}

TEST(Rng, LogDirichletUnderflowGivesTheUniformVector)
{
    resetGenerator();
    std::vector<double> p;
    std::vector<double> logp;
    // Such small alphas make the underlying draws underflow. The result is then exactly the
    // uniform vector, with exact logs.
    rlogDirichlet({1e-6, 1e-6, 1e-6}, 3, p, logp);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(p[i], 1.0 / 3.0);
        EXPECT_DOUBLE_EQ(logp[i], std::log(1.0 / 3.0));
    }
    // An alpha of length 1 with a requested size of 2 throws.
    EXPECT_THROW(rlogDirichlet({1.0}, 2, p, logp), TextError);
}

TEST(Rng, DirichletIsNormalisedAndChecksSizes)
{
    resetGenerator();
    const std::vector<double> a = {0.5, 2.0, 7.5};
    std::vector<double> b(3);
    std::vector<double> mean(3, 0.0);
    const int n = 40000;
    for (int r = 0; r < n; ++r) {
        // RDirichlet writes into b, which must already have a's length.
        RDirichlet(a, b);
        EXPECT_NEAR(b[0] + b[1] + b[2], 1.0, 1e-12);
        for (std::size_t i = 0; i < 3; ++i)
            mean[i] += b[i] / n;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        // a sums to 10, so the means are a_i / 10 and total + 1 is 11.
        const double m = a[i] / 10.0;
        EXPECT_NEAR(mean[i], m, 5.0 * std::sqrt(m * (1 - m) / 11.0 / n)) << i;
    }
    std::vector<double> wrong(2);
    EXPECT_EQ(errorOf([&] { RDirichlet(a, wrong); }), "Invalid a and b sizes in RDirichlet!");
}

// ---------------------------------------------------------------- normal, exponential

TEST(Rng, StandardNormalMatchesItsLaw)
{
    resetGenerator();
    const int n = 400000;
    std::vector<double> xs;
    int beyondTableEnd = 0; // |z| above the last interval bound: mass 1/32
    int beyond3 = 0;
    for (int i = 0; i < n; ++i) {
        const double z = rnormStd();
        xs.push_back(z);
        beyondTableEnd += std::fabs(z) > 2.153875 ? 1 : 0;
        beyond3 += std::fabs(z) > 3.0 ? 1 : 0;
    }
    expectMoments(xs, 0.0, 1.0, 0.0);
    EXPECT_LT(scaledKs(xs, normalCdf), kKsLimit);
    const double pTail = 2.0 * normalCdf(-2.153875);
    // For a small tail mass p, the frequency's standard error is about sqrt(p / n).
    EXPECT_NEAR(beyondTableEnd / double(n), pTail, 5.0 * std::sqrt(pTail / n));
    const double p3 = 2.0 * normalCdf(-3.0);
    EXPECT_NEAR(beyond3 / double(n), p3, 5.0 * std::sqrt(p3 / n));
    // The tail beyond 3 has the right shape too.
    std::vector<double> tail;
    for (double z : xs)
        if (std::fabs(z) > 2.153875)
            tail.push_back(std::fabs(z));
    const double tailMass = normalCdf(-2.153875);
    // Given |z| > t, the CDF of |z| is 1 - Φ(-x)/Φ(-t), with t the table bound above.
    EXPECT_LT(scaledKs(tail, [&](double x) { return 1.0 - normalCdf(-x) / tailMass; }), kKsLimit);
}

TEST(Rng, NormalAndExponentialScale)
{
    resetGenerator();
    std::vector<double> zs;
    std::vector<double> es;
    for (int i = 0; i < 50; ++i)
        zs.push_back(rnormStd());
    for (int i = 0; i < 50; ++i)
        es.push_back(rexpStd());
    // The normals and exponentials are replayed in the same order, so each scaled draw lines up
    // with its standard one.
    resetGenerator();
    for (double z : zs)
        EXPECT_DOUBLE_EQ(rnorm(1.5, 2.0), 1.5 + 2.0 * z);
    for (double e : es)
        EXPECT_DOUBLE_EQ(rexpWrapper(3.0), 3.0 * e);
}

TEST(Rng, StandardExponentialMatchesItsLaw)
{
    resetGenerator();
    const int n = 400000;
    std::vector<double> xs;
    for (int i = 0; i < n; ++i) {
        const double x = rexp(1.0);
        ASSERT_GE(x, 0.0);
        xs.push_back(x);
    }
    expectMoments(xs, 1.0, 1.0, 6.0);
    EXPECT_LT(scaledKs(xs, [](double x) { return 1.0 - std::exp(-x); }), kKsLimit);
}

TEST(Rng, FsignNegatesOnOppositeSigns)
{
    struct Case {
        double a, b, result;
    };
    // fsign returns |a| with b's sign when b is nonzero, and returns a unchanged when b is zero.
    for (const Case& c :
         {Case{2.0, 1.0, 2.0}, Case{2.0, -1.0, -2.0}, Case{-2.0, 1.0, 2.0}, Case{-2.0, -1.0, -2.0},
          Case{2.0, 0.0, 2.0}, Case{-2.0, 0.0, -2.0}, Case{0.0, -1.0, 0.0}})
        EXPECT_EQ(fsign(c.a, c.b), c.result) << c.a << " " << c.b;
}

// ---------------------------------------------------------------- Poisson

TEST(Rng, PoissonMatchesItsLaw)
{
    resetGenerator();
    // Small means use the table, 10 and above the normal-based method.
    for (double mu : {0.2, 3.0, 9.99, 10.0, 25.0, 150.5}) {
        SCOPED_TRACE("mu " + std::to_string(mu));
        const int n = 200000;
        std::vector<int> ks;
        std::vector<double> xs;
        for (int i = 0; i < n; ++i) {
            ks.push_back(rpoisWrapper(mu));
            xs.push_back(ks.back());
        }
        // Poisson(mu) has mean and variance mu and excess kurtosis 1/mu.
        expectMoments(xs, mu, mu, 1.0 / mu);
        expectFrequencies(
            ks, [&](int k) { return std::exp(k * std::log(mu) - mu - std::lgamma(k + 1.0)); },
            static_cast<int>(mu + 8.0 * std::sqrt(mu) + 10));
    }
}

TEST(Rng, PoissonKeepsItsLawWhenMeansAlternate)
{
    // The method keeps working values for the last mean; alternating means
    // must rebuild them correctly each time.
    resetGenerator();
    const std::vector<double> means = {3.0, 25.0, 3.0, 150.5, 0.7, 25.0};
    std::vector<std::vector<double>> samples(means.size());
    const int rounds = 60000;
    // Each round goes through all six means, so nearly every call changes the mean from the call
    // before.
    for (int r = 0; r < rounds; ++r)
        for (std::size_t i = 0; i < means.size(); ++i)
            samples[i].push_back(rpois(means[i]));
    for (std::size_t i = 0; i < means.size(); ++i) {
        SCOPED_TRACE("mu " + std::to_string(means[i]));
        expectMoments(samples[i], means[i], means[i], 1.0 / means[i]);
    }
}

TEST(Rng, PoissonRefusesAnInvalidMean)
{
    resetGenerator();
    EXPECT_THROW(rpois(std::nan("")), TextError);
    EXPECT_THROW(rpois(HUGE_VAL), TextError);
    EXPECT_THROW(rpois(-1.0), TextError);
    // Besides NaN, infinity and negative means, a very large mean is refused; mean 0 returns 0.
    EXPECT_THROW(rpois(1e12), TextError);
    EXPECT_EQ(rpois(0.0), 0);
}

// ---------------------------------------------------------------- binomial

TEST(Rng, BinomialProbabilitiesSumToOne)
{
    struct Case {
        int n;
        double p;
    };
    for (const Case& c : {Case{1, 0.5}, Case{10, 0.3}, Case{57, 0.01}, Case{400, 0.5}, Case{3000, 0.37},
                          Case{20, 0.0}, Case{20, 1.0}}) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.p));
        double sum = 0.0;
        for (int k = 0; k <= c.n; ++k) {
            const double d = dbinom(c.n, c.p, k);
            // Degenerate p is skipped here because log(0) would enter the reference. Those cases
            // are checked exactly below.
            if (c.p > 0.0 && c.p < 1.0) {
                const double expected =
                    std::exp(std::lgamma(c.n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(c.n - k + 1.0) +
                             k * std::log(c.p) + (c.n - k) * std::log1p(-c.p));
                // The relative tolerance plus 1e-300 lets underflowed tail terms compare as equal.
                EXPECT_NEAR(d, expected, 1e-9 * expected + 1e-300);
            }
            sum += d;
        }
        EXPECT_NEAR(sum, 1.0, 1e-9);
    }
    // p = 0 and p = 1 put all the mass on one end, k outside 0..n gives 0, and p above 1 throws.
    EXPECT_EQ(dbinom(20, 0.0, 0), 1.0);
    EXPECT_EQ(dbinom(20, 1.0, 20), 1.0);
    EXPECT_EQ(dbinom(5, 0.5, -1), 0.0);
    EXPECT_EQ(dbinom(5, 0.5, 6), 0.0);
    EXPECT_THROW(dbinom(5, 1.5, 2), TextError);
}

TEST(Rng, BinomialDrawMatchesItsLaw)
{
    resetGenerator();
    struct Case {
        int n;
        double p;
    };
    for (const Case& c : {Case{1, 0.3}, Case{10, 0.3}, Case{100, 0.02}, Case{50, 0.5}, Case{1000, 0.9}}) {
        SCOPED_TRACE(std::to_string(c.n) + " " + std::to_string(c.p));
        const int draws = 100000;
        std::vector<int> ks;
        std::vector<double> xs;
        for (int i = 0; i < draws; ++i) {
            const int k = rbinom(c.n, c.p);
            ASSERT_GE(k, 0);
            ASSERT_LE(k, c.n);
            ks.push_back(k);
            xs.push_back(k);
        }
        const double var = c.n * c.p * (1 - c.p);
        // The binomial excess kurtosis is (1 - 6p(1 - p)) / (n p (1 - p)).
        expectMoments(xs, c.n * c.p, var, (1 - 6 * c.p * (1 - c.p)) / var);
        expectFrequencies(
            ks, [&](int k) { return dbinom(c.n, c.p, k); }, c.n);
    }
}

TEST(Rng, BinomialEdgeCases)
{
    resetGenerator();
    // Two reference uniforms are saved, so the test can show afterwards that the edge cases drew
    // nothing.
    const std::vector<double> plain = uniforms(2);
    resetGenerator();
    EXPECT_EQ(rbinom(0, 0.5), 0);
    EXPECT_EQ(rbinom(-4, 0.5), 0);
    EXPECT_EQ(rbinom(10, 0.0), 0);
    EXPECT_EQ(rbinom(10, -0.3), 0);
    EXPECT_EQ(rbinom(10, 1.0), 10);
    // None of these drew a number.
    EXPECT_EQ(runif(0.0, 1.0), plain[0]);
}

TEST(Rng, BinomialCountMatchesItsLaw)
{
    resetGenerator();
    std::vector<double> xs;
    for (int i = 0; i < 50000; ++i)
        xs.push_back(rbinomCount(20, 0.25));
    // For n = 20 and p = 0.25 the mean is 5, the variance 3.75 and p(1 - p) is 0.1875.
    expectMoments(xs, 5.0, 3.75, (1 - 6 * 0.1875) / 3.75);
    EXPECT_EQ(rbinomCount(0, 0.5), 0);
    EXPECT_EQ(rbinomCount(30, 1.0), 30);
}

// ---------------------------------------------------------------- state files

TEST(Rng, SaveAndLoadRepeatTheSequence)
{
    resetGenerator();
    uniforms(17);
    // saveRng returns 0 on success and writes the file in the working directory.
    ASSERT_EQ(saveRng("state.bin"), 0);
    const std::vector<double> after = uniforms(50);
    // Moving past the saved point means a matching replay can only come from the loaded state.
    uniforms(5);
    {
        ConsoleCapture console;
        EXPECT_EQ(loadRng("state.bin"), 0);
        EXPECT_EQ(console.outText(), "");
    }
    EXPECT_EQ(uniforms(50), after);
}

TEST(Rng, LoadOfAMissingOrShortFileSeedsWithTheFixedSeed)
{
    resetGenerator();
    const std::vector<double> fixed = uniforms(20);

    testsupport::writeText("short_state.bin", "abc");
    for (const char* path : {"no_such_state.bin", "short_state.bin"}) {
        SCOPED_TRACE(path);
        // Advancing first means a match with the fixed stream shows that a reseed took place.
        uniforms(3);
        ConsoleCapture console;
        // A missing file or a three-byte file gives a nonzero return and falls back to the fixed
        // seed, which prints the seed line.
        EXPECT_NE(loadRng(path), 0);
        EXPECT_EQ(console.outText(), "Using specified seed 4294967295\n");
        EXPECT_EQ(uniforms(20), fixed);
    }
}

TEST(Rng, SaveToAnUnwritablePathFails)
{
    resetGenerator();
    // The directory does not exist, so saving returns nonzero.
    EXPECT_NE(saveRng("no_such_directory/state.bin"), 0);
}

TEST(Rng, WrappersForward)
{
    resetGenerator();
    const double u = runif(2.0, 4.0);
    const int k = runifInt(0, 9);
    const int pk = rpois(4.0);
    // Each wrapper, replayed from the same stream, must give the same value as the call it wraps.
    resetGenerator();
    EXPECT_EQ(runifWrapper(2.0, 4.0), u);
    EXPECT_EQ(runifIntWrapper(0, 9), k);
    EXPECT_EQ(rpoisWrapper(4.0), pk);
}
