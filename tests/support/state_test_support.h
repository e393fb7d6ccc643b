#pragma once
// Helpers shared by the State tests: small data sets built in memory, a
// literal evaluation of the log posterior straight from the copy matrix (the
// reference the cached evaluation is checked against) and a fresh
// recomputation of every population sum.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console_capture.h"
#include "data.h"
#include "error_of.h"
#include "rng.h"
#include "run_model.h"
#include "small_states.h"
#include "state.h"

namespace enginetest {

using testsupport::ConsoleCapture;
using testsupport::errorOf;
using testsupport::kNothingThrown;

using Matrix = std::vector<std::vector<double>>;

// An n x n matrix of whole-number and fractional counts drawn from a fixed
// seed; the diagonal is non-zero too, so that self pairs are exercised.
inline Matrix randomMatrix(int n, unsigned seed, bool zeroDiagonal = false)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> count(0, 40);
    std::uniform_int_distribution<int> frac(0, 3);
    Matrix m(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            if (i == j && zeroDiagonal)
                continue;
            m[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = count(gen) + 0.25 * frac(gen) + 1.0;
        }
    return m;
}

inline std::vector<std::string> names(int n, const std::string& prefix = "I")
{
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i)
        v.push_back(prefix + std::to_string(i));
    return v;
}

// The default hyperprior of the graphical runs.
inline std::vector<double> defaultPrior()
{
    return runmodel::defaultHyperprior();
}

// Population sums recomputed from the copy matrix for the current partition.
inline Matrix freshXmat(const State& s)
{
    const Data& d = *s.getData();
    const int K = s.numPops();
    Matrix m(static_cast<std::size_t>(K), std::vector<double>(static_cast<std::size_t>(K), 0.0));
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b) {
            double sum = 0.0;
            for (const int i : s.indinp()[static_cast<std::size_t>(a)])
                for (const int j : s.indinp()[static_cast<std::size_t>(b)])
                    sum +=
                        d.copyMatrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] / s.cFactor();
            m[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] = sum;
        }
    return m;
}

// The prior copy rate of the beta models 1 to 4, from its definition.
inline double referenceBeta(const State& s, int a, int b)
{
    const Data& d = *s.getData();
    switch (s.betaModel()) {
    case 1:
        return 1.0 / static_cast<double>(s.beta.size());
    case 2:
        return s.sb / static_cast<double>(s.beta.size());
    default: {
        double S = 0.0;
        for (const int j : s.indinp()[static_cast<std::size_t>(b)])
            S += d.rowSums[static_cast<std::size_t>(j)] / s.cFactor();
        const double base = S / (d.totalCopies / s.cFactor() + 1);
        const std::size_t pi = s.betaModel() == 3 ? static_cast<std::size_t>(a) : 0;
        const double f = s.F[pi];
        const double dl = s.delta.empty() ? -1.0 : s.delta[pi];
        if (a == b) {
            const double n = s.popSize()[static_cast<std::size_t>(a)];
            return base * (dl + 1) * ((1 - f) / f) * ((n - 1) / n);
        }
        const double M = d.numRows;
        return base * ((1 - f) / f) * (M / (M - 1));
    }
    }
}

// The log posterior of a counts-only state (beta models 1 to 4, copymodel 1)
// straight from the copy matrix, without any of the state's sums.
inline double referencePosterior(const State& s)
{
    const Data& d = *s.getData();
    const int K = s.numPops();
    const Matrix X = freshXmat(s);
    double post = K * std::log(s.alpha);
    for (int a = 0; a < K; ++a) {
        const std::vector<int>& members = s.indinp()[static_cast<std::size_t>(a)];
        double T = 0.0;
        for (const int m : members)
            T += d.rowSums[static_cast<std::size_t>(m)] / s.cFactor();
        double B = 0.0;
        if (s.betaModel() == 1)
            B = 1.0;
        else if (s.betaModel() == 2)
            B = s.sb;
        else
            for (int b = 0; b < K; ++b)
                B += referenceBeta(s, a, b);
        double ll = State::lgamma(B) - State::lgamma(T + B);
        bool flagged = false;
        for (const int m : members)
            flagged = flagged || d.isSet(m);
        if (flagged && members.size() > 1) {
            ll = -INFINITY;
        } else {
            for (int b = 0; b < K; ++b) {
                const int nb = s.popSize()[static_cast<std::size_t>(b)];
                const int m = a == b ? nb - 1 : nb;
                if (m <= 0)
                    continue;
                const double beta = referenceBeta(s, a, b);
                const double x = X[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)];
                ll += State::lgamma(beta + x) - State::lgamma(beta) - x * std::log(static_cast<double>(m));
            }
        }
        post += State::lgamma(s.popSize()[static_cast<std::size_t>(a)]) + ll;
    }
    return post;
}

inline void expectRelNear(double expected, double actual, double rel, const std::string& what)
{
    if (std::isinf(expected) && expected == actual)
        return;
    const double scale = std::max(1.0, std::fabs(expected));
    EXPECT_NEAR(expected, actual, rel * scale) << what;
}

// The cached posterior updates its population sums by differences, so it
// agrees with the plain evaluation to rounding, not bit for bit.
inline void expectSamePosterior(double plain, double cached, const std::string& what = "posterior")
{
    expectRelNear(plain, cached, 1e-11, what);
}

// Checks the partition invariants and every population sum against a fresh
// computation (relative tolerance 1e-9).
inline void expectConsistent(const State& s)
{
    const Data& d = *s.getData();
    const int n = static_cast<int>(d.copyMatrix.size());
    const int K = s.numPops();
    ASSERT_EQ(static_cast<int>(s.indPop().size()), n);
    ASSERT_EQ(static_cast<int>(s.indinp().size()), K);
    std::vector<int> seen(static_cast<std::size_t>(n), 0);
    for (int p = 0; p < K; ++p) {
        const std::vector<int>& members = s.indinp()[static_cast<std::size_t>(p)];
        EXPECT_FALSE(members.empty()) << "population " << p << " is empty";
        int size = 0;
        for (const int m : members) {
            ASSERT_GE(m, 0);
            ASSERT_LT(m, n);
            ++seen[static_cast<std::size_t>(m)];
            EXPECT_EQ(s.indPop()[static_cast<std::size_t>(m)], p);
            size += d.getCount(m);
        }
        EXPECT_EQ(s.popSize()[static_cast<std::size_t>(p)], size);
        double S = 0.0;
        for (const int m : members)
            S += d.rowSums[static_cast<std::size_t>(m)] / s.cFactor();
        EXPECT_EQ(s.donorSum(p), S) << "donor sum of population " << p;
    }
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], 1) << "individual " << i;
    const Matrix X = freshXmat(s);
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b)
            expectRelNear(X[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)], s.Xmat(a, b), 1e-9,
                          "Xmat(" + std::to_string(a) + "," + std::to_string(b) + ")");
    if (!s.useLengths())
        return;
    // The chunk-length sums, from their definitions.
    const Matrix& L = s.getLengthData()->copyMatrix;
    for (int a = 0; a < K; ++a)
        for (int b = 0; b < K; ++b) {
            double xl = 0.0;
            double xlog = 0.0;
            double lg = 0.0;
            for (const int i : s.indinp()[static_cast<std::size_t>(a)])
                for (const int j : s.indinp()[static_cast<std::size_t>(b)]) {
                    const double x = d.copyMatrix[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                    const double xL = x * L[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                    xl += xL;
                    if (xL != 0) {
                        lg += State::lgamma(x);
                        if (i != j)
                            xlog += (x - 1) * std::log(xL);
                    }
                }
            const std::string at = "(" + std::to_string(a) + "," + std::to_string(b) + ")";
            expectRelNear(xl, s.sumXL(a, b), 1e-9, "sumXL" + at);
            expectRelNear(xlog, s.sumXLogXL(a, b), 1e-9, "sumXLogXL" + at);
            expectRelNear(lg, s.sumLgammaX(a, b), 1e-9, "sumLgammaX" + at);
        }
}

// Re-creates the random source without its console line.
inline void seedQuietly()
{
    ConsoleCapture quiet(ConsoleCapture::Streams::outOnly);
    initRng(false);
}

} // namespace enginetest
