// The log-gamma series, on every implementation this processor runs,
// against the C library's lgamma.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lgamma_rise.h"
#include "lgamma_series.h"

namespace {

const char* const kPaths[] = {"avx512", "avx2", "scalar"};

// Arguments across the range the posterior meets: tiny prior rates
// (subnormal included), values near the zeros of lgamma at 1 and 2, both
// sides of the shift at 10, and large copy counts.
std::vector<double> sampleArguments()
{
    std::vector<double> z = {4.9e-324, 1e-310, 1e-300,   1e-60,       1e-50,     1e-12,        3.7e-5,
                             0.01,     0.5,    0.999999, 1.0,         1.0000001, 1.5,          2.0,
                             2.5,      3.0,    7.25,     9.999999999, 10.0,      10.000000001, 123.456,
                             1e4,      2.5e6,  1e12,     1e100};
    for (int i = 1; i <= 60; ++i)
        z.push_back(0.37 * i * i);
    return z;
}

// Relative 1e-14 of the value, with an absolute floor where lgamma crosses
// zero and the shifted form cancels.
double tolerance(double expected)
{
    return 1e-14 * std::fabs(expected) + 5e-14;
}

class LgammaSeriesPath : public testing::TestWithParam<const char*> {
  protected:
    void SetUp() override
    {
        if (!lgammaSeriesUsePath(GetParam()))
            GTEST_SKIP() << GetParam() << " does not run on this processor";
    }
    void TearDown() override
    {
        for (const char* p : kPaths)
            if (lgammaSeriesUsePath(p))
                break;
    }
};

TEST_P(LgammaSeriesPath, ValuesMatchTheLibraryAtEveryLength)
{
    const std::vector<double> z = sampleArguments();
    // Every length from 0 up (each vector remainder), and one long array
    // that crosses several blocks.
    std::vector<std::vector<double>> inputs;
    for (std::size_t n = 0; n <= z.size(); ++n)
        inputs.emplace_back(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<double> longInput;
    for (int r = 0; r < 13; ++r)
        longInput.insert(longInput.end(), z.begin(), z.end());
    inputs.push_back(longInput);
    for (const std::vector<double>& in : inputs) {
        std::vector<double> out(in.size(), -7.0);
        lgammaSeries(in.data(), out.data(), in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
            const double expected = std::lgamma(in[i]);
            EXPECT_NEAR(out[i], expected, tolerance(expected)) << "n=" << in.size() << " z=" << in[i];
        }
    }
}

TEST_P(LgammaSeriesPath, InvalidArgumentsGiveNaNAndLeaveTheirNeighbours)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> z = {3.5, 0.0, -0.0, -1.0, -2.5, inf, -inf, std::nan(""), 0.25, 42.0};
    std::vector<double> out(z.size());
    lgammaSeries(z.data(), out.data(), z.size());
    for (std::size_t i = 1; i <= 7; ++i)
        EXPECT_TRUE(std::isnan(out[i])) << "z=" << z[i];
    for (const std::size_t i : {0u, 8u, 9u})
        EXPECT_NEAR(out[i], std::lgamma(z[i]), tolerance(std::lgamma(z[i])));
    // In place.
    std::vector<double> same = z;
    lgammaSeries(same.data(), same.data(), same.size());
    EXPECT_NEAR(same[9], std::lgamma(42.0), tolerance(std::lgamma(42.0)));
}

struct SumCase {
    std::vector<double> beta;
    std::vector<double> x;
    std::vector<double> logm;
    std::vector<double> live;
};

// A row as the cached posterior scores it: prior rates near 0.4, copy counts
// mostly below 10, some large, a few tiny rates, and dead entries that hold
// values no live entry may have.
SumCase randomRow(std::size_t n, unsigned seed)
{
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    SumCase c;
    for (std::size_t i = 0; i < n; ++i) {
        const double u = unit(gen);
        const bool live = unit(gen) < 0.85;
        double beta = 0.2 + 0.4 * unit(gen);
        double x = u < 0.1 ? 50.0 + 1e4 * unit(gen) : 8.0 * unit(gen);
        if (u > 0.97) {
            beta = 1e-55 * unit(gen) + 1e-300;
            x = 0.0;
        }
        if (!live) {
            // Garbage that must not reach the sum.
            beta = i % 3 == 0 ? std::nan("") : -5.0;
            x = i % 2 == 0 ? std::numeric_limits<double>::infinity() : 1.0;
        }
        c.beta.push_back(beta);
        c.x.push_back(x);
        c.logm.push_back(std::log(1.0 + 30.0 * unit(gen)));
        c.live.push_back(live ? 1.0 : 0.0);
    }
    return c;
}

double referenceSum(const SumCase& c)
{
    long double s = 0.0L;
    for (std::size_t i = 0; i < c.beta.size(); ++i)
        if (c.live[i] != 0.0)
            s += std::lgamma(static_cast<long double>(c.beta[i]) + c.x[i]) -
                 static_cast<long double>(c.x[i]) * c.logm[i];
    return static_cast<double>(s);
}

TEST_P(LgammaSeriesPath, SumMatchesTheLibraryAndSkipsDeadEntries)
{
    for (const std::size_t n : {0u, 1u, 3u, 7u, 8u, 9u, 31u, 255u, 256u, 257u, 1000u, 4099u}) {
        const SumCase c = randomRow(n, static_cast<unsigned>(n) + 11u);
        double scale = 0.0;
        for (std::size_t i = 0; i < n; ++i)
            if (c.live[i] != 0.0)
                scale += std::fabs(std::lgamma(c.beta[i] + c.x[i])) + std::fabs(c.x[i] * c.logm[i]);
        const double got = lgammaSeriesSum(c.beta.data(), c.x.data(), c.logm.data(), c.live.data(), n);
        EXPECT_NEAR(got, referenceSum(c), 1e-14 * scale + 1e-12) << "n=" << n;
    }
}

TEST_P(LgammaSeriesPath, SumIsNaNWhenALiveArgumentIsInvalid)
{
    SumCase c = randomRow(40, 3);
    for (double& l : c.live)
        l = 1.0;
    for (std::size_t i = 0; i < c.beta.size(); ++i) {
        c.beta[i] = 0.4;
        c.x[i] = 2.0;
    }
    const double ok = lgammaSeriesSum(c.beta.data(), c.x.data(), c.logm.data(), c.live.data(), 40);
    EXPECT_FALSE(std::isnan(ok));
    for (const double bad : {0.0, -3.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SumCase d = c;
        d.beta[37] = bad;
        d.x[37] = 0.0;
        EXPECT_TRUE(std::isnan(lgammaSeriesSum(d.beta.data(), d.x.data(), d.logm.data(), d.live.data(), 40)))
            << "beta=" << bad;
    }
}

// The sparse sum takes the pairs that copy something among the live ones
// (live as bits), each less the log-gamma of its rate; the others, garbage
// included, are never looked at.
TEST_P(LgammaSeriesPath, SparseSumTakesTheLivePairsThatCopySomething)
{
    for (const std::size_t n : {0u, 1u, 7u, 8u, 9u, 17u, 255u, 1000u, 4099u}) {
        SumCase c = randomRow(n, static_cast<unsigned>(n) + 29u);
        std::mt19937_64 gen(n + 5);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<unsigned char> bits(n / 8 + 1, 0);
        std::vector<double> lgBeta(n);
        long double expected = 0.0L;
        double scale = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const bool live = c.live[i] != 0.0;
            if (live && unit(gen) < 0.6)
                c.x[i] = 0.0; // copies nothing: skipped, whatever its rate
            if (live)
                bits[i / 8] = static_cast<unsigned char>(bits[i / 8] | (1u << (i % 8)));
            lgBeta[i] = live ? std::lgamma(c.beta[i]) : std::nan("");
            if (live && c.x[i] != 0.0) {
                expected += std::lgamma(static_cast<long double>(c.beta[i]) + c.x[i]) - lgBeta[i] -
                            static_cast<long double>(c.x[i]) * c.logm[i];
                scale += std::fabs(std::lgamma(c.beta[i] + c.x[i])) + std::fabs(lgBeta[i]) +
                         std::fabs(c.x[i] * c.logm[i]);
            }
        }
        std::vector<double> work(lgammaSeriesSparseWork(n));
        const double got = lgammaSeriesSparseSum(c.beta.data(), c.x.data(), c.logm.data(), lgBeta.data(),
                                                 bits.data(), n, work.data());
        EXPECT_NEAR(got, static_cast<double>(expected), 1e-14 * scale + 1e-12) << "n=" << n;
    }
}

// Rates so large that ln G(beta + x) and ln G(beta) are near 1e5 or 1e11
// (or both kinds in one vector) while their difference is a few hundred: the sums less the rates'
// log-gammas (dense and sparse) keep the digits of every difference. Below
// kLargeRise each term is the series' own difference (lgBeta is the series'
// ln G(beta), so pairs that copy nothing add exactly 0); from kLargeRise on
// each is the rise itself, here sum of log(beta + k) over k < x for whole x.
TEST_P(LgammaSeriesPath, SumsLessTheRatesKeepTheDigitsOfLargeRates)
{
    // base 0: rates of both kinds side by side.
    for (const double base : {1e4, 1e10, 0.0}) {
        for (const std::size_t n : {1u, 9u, 256u, 4099u}) {
            std::mt19937_64 gen(n + 41);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            std::vector<double> beta(n);
            std::vector<double> x(n);
            std::vector<double> logm(n);
            std::vector<double> live(n, 1.0);
            std::vector<unsigned char> bits(n / 8 + 1, 0xff);
            for (std::size_t i = 0; i < n; ++i) {
                beta[i] = (base > 0.0 ? base : i % 3 == 0 ? 1e4 : 1e10) * (1.0 + unit(gen));
                x[i] = unit(gen) < 0.5 ? 0.0 : std::floor(1.0 + 20.0 * unit(gen));
                logm[i] = std::log(1.0 + 30.0 * unit(gen));
            }
            std::vector<double> lgBeta(n);
            std::vector<double> lgWith(n);
            std::vector<double> z(n);
            for (std::size_t i = 0; i < n; ++i)
                z[i] = beta[i] + x[i];
            lgammaSeries(beta.data(), lgBeta.data(), n);
            lgammaSeries(z.data(), lgWith.data(), n);
            long double expected = 0.0L;
            for (std::size_t i = 0; i < n; ++i) {
                long double rise = 0.0L;
                if (beta[i] < kLargeRise)
                    rise = static_cast<long double>(lgWith[i] - lgBeta[i]);
                else
                    for (int k = 0; k < static_cast<int>(x[i]); ++k)
                        rise += std::log(static_cast<long double>(beta[i]) + k);
                expected += rise - static_cast<long double>(x[i]) * logm[i];
            }
            const double dense =
                lgammaSeriesSumLess(beta.data(), x.data(), logm.data(), lgBeta.data(), live.data(), n);
            std::vector<double> work(lgammaSeriesSparseWork(n));
            const double sparse = lgammaSeriesSparseSum(beta.data(), x.data(), logm.data(), lgBeta.data(),
                                                        bits.data(), n, work.data());
            // Each term is exact to about 1e-13 (a few hundred); only their
            // sum rounds.
            const double tolerance = 1e-12 * static_cast<double>(n) * 500.0;
            EXPECT_NEAR(dense, static_cast<double>(expected), tolerance) << "base=" << base << " n=" << n;
            EXPECT_NEAR(sparse, static_cast<double>(expected), tolerance) << "base=" << base << " n=" << n;
        }
    }
}

// The rise of a large rate in long double by Stirling's series, for
// fractional x too: (b - 1/2) log1p(x / b) + x log(b + x) - x and the
// difference of the series' tails.
long double stirlingRise(long double b, long double x)
{
    const auto tail = [](long double z) {
        const long double y = 1.0L / z;
        const long double y2 = y * y;
        return y * (1.0L / 12 - y2 * (1.0L / 360 - y2 * (1.0L / 1260 - y2 / 1680)));
    };
    return (b - 0.5L) * std::log1p(x / b) + x * std::log(b + x) - x + (tail(b + x) - tail(b));
}

// Within reach the terms come from the rise's Taylor coefficients, to a few
// units in the last place of the term (no cancellation between two large
// log-gammas); out of reach, or with every reach below 0, the sum is the
// plain one's, bit for bit where nothing is within reach.
TEST_P(LgammaSeriesPath, SumNearTakesTheTaylorTermsWithinReach)
{
    const std::size_t n = 1003;
    for (const double base : {kRiseTaylorFrom, 3.7e3, 1.3e5, 2e6, 5e9}) {
        std::mt19937_64 gen(static_cast<unsigned long>(base));
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<double> beta(n), x(n), logm(n), live(n), lgBeta(n);
        std::vector<std::vector<double>> coef(5, std::vector<double>(n));
        std::vector<double> reach(n);
        std::vector<double> none(n, -1.0);
        for (std::size_t i = 0; i < n; ++i) {
            beta[i] = base * (1.0 + 3.0 * unit(gen));
            logm[i] = std::log(1.0 + 30.0 * unit(gen));
            live[i] = unit(gen) < 0.9 ? 1.0 : 0.0;
            double c[5];
            lgammaRiseCoefficients(beta[i], logm[i], c, reach[i]);
            for (int k = 0; k < 5; ++k)
                coef[static_cast<std::size_t>(k)][i] = c[k];
        }
        lgammaSeries(beta.data(), lgBeta.data(), n);
        const LgammaRiseLines lines{
            {coef[0].data(), coef[1].data(), coef[2].data(), coef[3].data(), coef[4].data()}, reach.data()};
        const LgammaRiseLines outOfReach{
            {coef[0].data(), coef[1].data(), coef[2].data(), coef[3].data(), coef[4].data()}, none.data()};
        // Every x within reach: 0, tiny, both signs, up to the edge.
        long double expected = 0.0L;
        long double scale = 0.0L;
        for (std::size_t i = 0; i < n; ++i) {
            const double edge = beta[i] / 1024;
            const double u = unit(gen);
            x[i] = i % 7 == 0    ? 0.0
                   : i % 11 == 0 ? -0.5 * u * edge
                   : i % 13 == 0 ? 0.999 * edge
                                 : u * u * edge;
            if (live[i] == 0.0)
                continue;
            const long double term = stirlingRise(beta[i], x[i]) - static_cast<long double>(x[i]) * logm[i];
            expected += term;
            scale += std::fabs(term);
        }
        const double near =
            lgammaSeriesSumLessNear(beta.data(), x.data(), logm.data(), lgBeta.data(), live.data(), n, lines);
        // Each term to a few units in its last place; the sum rounds on.
        EXPECT_NEAR(near, static_cast<double>(expected), 1e-14 * static_cast<double>(scale))
            << "base=" << base;
        // Nothing within reach: the plain sum, bit for bit.
        const double plain =
            lgammaSeriesSumLess(beta.data(), x.data(), logm.data(), lgBeta.data(), live.data(), n);
        EXPECT_EQ(plain, lgammaSeriesSumLessNear(beta.data(), x.data(), logm.data(), lgBeta.data(),
                                                 live.data(), n, outOfReach))
            << "base=" << base;
        // Some pairs out of reach: those as the plain sum takes them.
        std::vector<double> inside(n, 0.0);
        std::vector<double> outside(n, 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            if (i % 5 == 0)
                x[i] = beta[i] / 1024 * (1.5 + 40.0 * unit(gen));
            (std::fabs(x[i]) < reach[i] ? inside : outside)[i] = live[i];
        }
        const double mixed =
            lgammaSeriesSumLessNear(beta.data(), x.data(), logm.data(), lgBeta.data(), live.data(), n, lines);
        const double parts =
            lgammaSeriesSumLessNear(beta.data(), x.data(), logm.data(), lgBeta.data(), inside.data(), n,
                                    lines) +
            lgammaSeriesSumLess(beta.data(), x.data(), logm.data(), lgBeta.data(), outside.data(), n);
        EXPECT_NEAR(mixed, parts, 1e-13 * (std::fabs(parts) + static_cast<double>(scale))) << "base=" << base;
    }
    // The coefficients themselves: the polynomial, evaluated in long double
    // at the edge of reach and at a tenth of it, is the rise to a few units
    // in the last place of x log b. At the edge the last coefficient adds
    // about 5e-14 x, the one before 8e-11 x.
    for (const double b : {kRiseTaylorFrom, 1000.5, 7.77e4, 3e7, 1e12}) {
        double c[5];
        double r = 0.0;
        lgammaRiseCoefficients(b, 0.0, c, r);
        EXPECT_DOUBLE_EQ(b / 1024, r);
        for (const double x : {r * 0.999, r * 0.1, -r * 0.5}) {
            long double poly = c[4];
            for (int k = 3; k >= 0; --k)
                poly = poly * x + c[k];
            poly *= x;
            EXPECT_NEAR(static_cast<double>(poly), static_cast<double>(stirlingRise(b, x)),
                        1e-15 * std::fabs(x) * std::log(b))
                << "b=" << b << " x=" << x;
        }
    }
    // Below kRiseTaylorFrom, or for a rate that is no finite number, nothing
    // is within reach.
    for (const double b :
         {kRiseTaylorFrom * 0.999, 1.0, std::numeric_limits<double>::infinity(), std::nan("")}) {
        double c[5];
        double r = 0.0;
        lgammaRiseCoefficients(b, 0.0, c, r);
        EXPECT_LT(r, 0.0) << "b=" << b;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPaths, LgammaSeriesPath, testing::ValuesIn(kPaths),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(LgammaSeries, ThePathInUseRunsHere)
{
    const std::string path = lgammaSeriesPath();
    EXPECT_TRUE(path == "avx512" || path == "avx2" || path == "scalar");
    EXPECT_TRUE(lgammaSeriesUsePath(path.c_str()));
    EXPECT_FALSE(lgammaSeriesUsePath("no such path"));
    EXPECT_EQ(lgammaSeriesPath(), path);
}

// The stable rise against the sum of logarithms it stands for (whole x),
// and against the difference of two log-gammas where that still keeps its
// digits, just above kLargeRise; an infinite rate is no rise.
TEST(LgammaRise, LargeRatesMatchTheSumOfLogarithms)
{
    for (const double b : {1e6, 3.7e8, 1e12, 4e15}) {
        for (const int x : {0, 1, 2, 7, 40, 300}) {
            long double expected = 0.0L;
            for (int k = 0; k < x; ++k)
                expected += std::log(static_cast<long double>(b) + k);
            EXPECT_NEAR(lgammaRiseLarge(b, x), static_cast<double>(expected),
                        4e-15 * (1.0 + std::fabs(static_cast<double>(expected))))
                << "b=" << b << " x=" << x;
        }
    }
    for (const double x : {0.25, 3.5, 1000.0}) {
        const long double b = kLargeRise;
        const long double expected = std::lgamma(b + x) - std::lgamma(b);
        EXPECT_NEAR(lgammaRiseLarge(kLargeRise, x), static_cast<double>(expected), 1e-9) << "x=" << x;
    }
    EXPECT_FALSE(largeRise(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(largeRise(std::nan("")));
    EXPECT_FALSE(largeRise(kLargeRise * 0.999));
    EXPECT_TRUE(largeRise(kLargeRise));
}

} // namespace
