#include "pca_analysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include "error_of.h"
#include "text_error.h"

namespace {

using testsupport::errorOf;
using Matrix = std::vector<std::vector<double>>;

// The product P = M M^T of the working matrix M, computed in double precision
// from the rules: diagonal := row sum / (n - 1); then positive entries minus
// the row mean, the mean taken over n entries, or n - 1 when the new diagonal
// is not positive.
Eigen::MatrixXd referenceProduct(const Matrix& a)
{
    const int n = static_cast<int>(a.size());
    Eigen::MatrixXd m(n, n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            m(i, j) = static_cast<float>(a[i][j]);
    }
    for (int i = 0; i < n; ++i)
        m(i, i) = m.row(i).sum() / (n - 1);
    for (int i = 0; i < n; ++i) {
        const double mean = m.row(i).sum() / (m(i, i) > 0 ? n : n - 1);
        for (int j = 0; j < n; ++j) {
            if (m(i, j) > 0)
                m(i, j) -= mean;
        }
    }
    return m * m.transpose();
}

Eigen::VectorXd toVector(const std::vector<double>& v)
{
    return Eigen::Map<const Eigen::VectorXd>(v.data(), static_cast<Eigen::Index>(v.size()));
}

// Every component is a non-zero eigenvector of p for its eigenvalue, the
// eigenvalues are those of p in non-increasing order, and components of
// clearly different eigenvalues are orthogonal. Nothing here depends on the
// sign or the length of the eigenvectors.
void expectEigenpairsOf(const Eigen::MatrixXd& p, const PcaAnalysis& pca)
{
    const std::size_t n = static_cast<std::size_t>(p.rows());
    ASSERT_EQ(pca.eigenvalues.size(), n);
    ASSERT_EQ(pca.components.size(), n);
    const double scale = std::max(p.norm(), 1e-30);
    const double tolerance = 1e-4 * scale; // single-precision work

    Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> reference(p);
    const Eigen::VectorXd expected = reference.eigenvalues().reverse(); // descending
    for (std::size_t a = 0; a < n; ++a) {
        SCOPED_TRACE("component " + std::to_string(a));
        if (a > 0) {
            EXPECT_LE(pca.eigenvalues[a], pca.eigenvalues[a - 1]);
        }
        EXPECT_NEAR(pca.eigenvalues[a], expected(static_cast<Eigen::Index>(a)), tolerance);
        ASSERT_EQ(pca.components[a].size(), n);
        const Eigen::VectorXd c = toVector(pca.components[a]);
        ASSERT_GT(c.norm(), 0.5);
        const Eigen::VectorXd u = c / c.norm();
        EXPECT_LT((p * u - pca.eigenvalues[a] * u).norm(), tolerance);
    }
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            if (std::fabs(pca.eigenvalues[a] - pca.eigenvalues[b]) < 1e-2 * scale)
                continue;
            const Eigen::VectorXd ca = toVector(pca.components[a]);
            const Eigen::VectorXd cb = toVector(pca.components[b]);
            EXPECT_LT(std::fabs(ca.dot(cb)) / (ca.norm() * cb.norm()), 1e-3) << a << " " << b;
        }
    }
}

// A copy-count-like matrix: zero diagonal, about a third of the other
// entries zero, the rest uniform in (0, top).
Matrix randomCopyMatrix(int n, double top, std::mt19937& rng)
{
    std::uniform_real_distribution<double> value(0.0, top);
    std::bernoulli_distribution zero(1.0 / 3.0);
    Matrix a(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (i != j && !zero(rng))
                a[i][j] = value(rng);
        }
    }
    return a;
}

} // namespace

TEST(PcaAnalysis, HandWorkedMatrixKeepsZerosAndOrdersComponents)
{
    // Diagonals 2/2 = 1, 4/2 = 2 and 0; means 1, 2 and 0 (the last over
    // n - 1 entries); centred rows (0, 1, 0), (-1, 0, 1), (0, 0, 0): the zeros
    // stay zero. P = diag(1, 2, 0).
    const Matrix a = {{0, 2, 0}, {1, 0, 3}, {0, 0, 0}};
    PcaAnalysis pca(&a, true, false);
    Eigen::MatrixXd p = Eigen::MatrixXd::Zero(3, 3);
    p(0, 0) = 1;
    p(1, 1) = 2;
    expectEigenpairsOf(p, pca);
    EXPECT_NEAR(pca.eigenvalues[0], 2.0, 1e-5);
    EXPECT_NEAR(pca.eigenvalues[1], 1.0, 1e-5);
    EXPECT_NEAR(pca.eigenvalues[2], 0.0, 1e-5);
    // Unit eigenvectors, their largest entry positive.
    EXPECT_NEAR(std::fabs(pca.components[0][1]), 1.0, 1e-5);
    EXPECT_NEAR(std::fabs(pca.components[1][0]), 1.0, 1e-5);
    EXPECT_NEAR(std::fabs(pca.components[2][2]), 1.0, 1e-5);
    EXPECT_NEAR(pca.components[0][1], 1.0, 1e-5);
    EXPECT_NEAR(pca.components[1][0], 1.0, 1e-5);
    EXPECT_NEAR(pca.components[2][2], 1.0, 1e-5);
    EXPECT_TRUE(pca.distances.empty());
}

TEST(PcaAnalysis, RowWithNonPositiveDiagonalIsAveragedOverNMinusOne)
{
    // Row 1: sum -3, diagonal -1.5, mean (-4 - 1.5 + 1) / 2 = -2.25, so the
    // one positive entry becomes 3.25. Row 0 centres to (0, 1, 0).
    const Matrix a = {{0, 2, 0}, {-4, 0, 1}, {0, 0, 0}};
    PcaAnalysis pca(&a, true, false);
    Eigen::MatrixXd p(3, 3);
    p << 1, -1.5, 0, -1.5, 16 + 2.25 + 3.25 * 3.25, 0, 0, 0, 0;
    expectEigenpairsOf(p, pca);
}

TEST(PcaAnalysis, ComponentsAreEigenvectorsOfTheProduct)
{
    std::mt19937 rng(12345u);
    for (int trial = 0; trial < 12; ++trial) {
        const int n = 2 + trial;
        SCOPED_TRACE("n = " + std::to_string(n));
        const Matrix a = randomCopyMatrix(n, trial % 2 == 0 ? 10.0 : 1000.0, rng);
        PcaAnalysis pca(&a, true, false);
        expectEigenpairsOf(referenceProduct(a), pca);
    }
}

// The sign of every component is fixed: its entry of largest magnitude (the
// first of equal ones) is positive.
TEST(PcaAnalysis, TheLargestEntryOfEveryComponentIsPositive)
{
    std::mt19937 rng(777u);
    for (int trial = 0; trial < 6; ++trial) {
        const int n = 3 + 9 * trial;
        SCOPED_TRACE("n = " + std::to_string(n));
        const Matrix a = randomCopyMatrix(n, 50.0, rng);
        PcaAnalysis pca(&a, true, false);
        for (std::size_t k = 0; k < pca.components.size(); ++k) {
            const std::vector<double>& c = pca.components[k];
            std::size_t largest = 0;
            for (std::size_t i = 1; i < c.size(); ++i) {
                if (std::fabs(c[i]) > std::fabs(c[largest]))
                    largest = i;
            }
            EXPECT_GT(c[largest], 0.0) << "component " << k;
        }
    }
}

// Listing the individuals in another order lists the components' entries in
// that order, signs included: the sign rule does not depend on where the
// solver starts. Checked for components of well-separated eigenvalues whose
// largest entry stands clearly above the others.
TEST(PcaAnalysis, ComponentsFollowTheIndividualsOrder)
{
    std::mt19937 rng(31u);
    const int n = 40;
    const Matrix a = randomCopyMatrix(n, 100.0, rng);
    std::vector<int> perm(n);
    for (int i = 0; i < n; ++i)
        perm[static_cast<std::size_t>(i)] = (i * 7 + 3) % n;
    Matrix b(n, std::vector<double>(n));
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j)
            b[i][j] = a[static_cast<std::size_t>(perm[i])][static_cast<std::size_t>(perm[j])];
    }
    PcaAnalysis pa(&a, true, false);
    PcaAnalysis pb(&b, true, false);
    int compared = 0;
    for (int k = 0; k < n; ++k) {
        const double gap = std::min(k > 0 ? pa.eigenvalues[k - 1] - pa.eigenvalues[k] : 1e300,
                                    k + 1 < n ? pa.eigenvalues[k] - pa.eigenvalues[k + 1] : 1e300);
        std::vector<double> sorted = pa.components[k];
        for (double& v : sorted)
            v = std::fabs(v);
        std::sort(sorted.rbegin(), sorted.rend());
        if (gap < 1e-2 * pa.eigenvalues[0] || sorted[0] - sorted[1] < 1e-3)
            continue;
        SCOPED_TRACE("component " + std::to_string(k));
        ++compared;
        EXPECT_NEAR(pb.eigenvalues[k], pa.eigenvalues[k], 1e-4 * pa.eigenvalues[0]);
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(pb.components[k][i], pa.components[k][perm[i]], 1e-3) << i;
    }
    EXPECT_GE(compared, 5);
}

TEST(PcaAnalysis, MixedSignsAndNegativeRows)
{
    std::mt19937 rng(99u);
    std::uniform_real_distribution<double> value(-5.0, 5.0);
    for (int trial = 0; trial < 5; ++trial) {
        SCOPED_TRACE(trial);
        Matrix a(7, std::vector<double>(7));
        for (auto& row : a) {
            for (double& x : row)
                x = value(rng);
        }
        a[trial][0] = -100.0; // this row's diagonal comes out negative
        PcaAnalysis pca(&a, true, false);
        expectEigenpairsOf(referenceProduct(a), pca);
    }
}

TEST(PcaAnalysis, DecomposeOffComputesNothing)
{
    const Matrix a = {{0, 1}, {1, 0}};
    for (bool distances : {false, true}) {
        PcaAnalysis pca(&a, false, distances);
        EXPECT_EQ(pca.matrix, &a);
        EXPECT_TRUE(pca.components.empty());
        EXPECT_TRUE(pca.eigenvalues.empty());
        EXPECT_TRUE(pca.distances.empty());
        pca.computeDistances(); // no eigenvalues yet: nothing to do
        EXPECT_TRUE(pca.distances.empty());
    }
}

TEST(PcaAnalysis, RefusesNonSquareInputAndKeepsEarlierResults)
{
    const Matrix good = {{0, 1, 2}, {3, 0, 4}, {5, 6, 0}};
    const std::vector<Matrix> bad = {
        {{0, 1, 2}, {3, 0}, {5, 6, 0}},
        {{0, 1, 2}, {3, 0, 4}, {5, 6, 0, 7}},
        {{0, 1}, {3, 0, 4}, {5, 6, 0}},
        {{0, 1, 2}, {3, 0, 4}},
    };
    for (const Matrix& m : bad) {
        SCOPED_TRACE(m.size());
        EXPECT_EQ(errorOf([&] { PcaAnalysis fresh(&m, true, true); }),
                  "Error creating SVD: Data is not square");

        PcaAnalysis pca(&good, true, false);
        const auto components = pca.components;
        const auto eigenvalues = pca.eigenvalues;
        pca.matrix = &m;
        EXPECT_EQ(errorOf([&] { pca.decompose(); }), "Error creating SVD: Data is not square");
        EXPECT_EQ(pca.components, components);
        EXPECT_EQ(pca.eigenvalues, eigenvalues);
    }
}

TEST(PcaAnalysis, RefusesFewerThanTwoRowsAndValuesWithoutAFloat)
{
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Matrix> bad = {
        {},
        {{5}},
        {{0, 1e39}, {1, 0}},
        {{0, 1}, {-inf, 0}},
        {{0, std::nan("")}, {1, 0}},
        {{3e38, 3e38, 3e38}, {1, 0, 1}, {1, 1, 0}}, // the diagonal rule overflows
        {{0, 1e30, 0}, {1, 0, 1}, {1, 1, 0}},       // the product overflows
    };
    for (const Matrix& m : bad) {
        SCOPED_TRACE(m.size());
        PcaAnalysis pca(&m, false, false);
        EXPECT_THROW(pca.decompose(), TextError);
        EXPECT_TRUE(pca.eigenvalues.empty());
    }
    PcaAnalysis none(nullptr, false, false);
    EXPECT_THROW(none.decompose(), TextError);
}

TEST(PcaAnalysis, DistancesOfTheHandWorkedMatrix)
{
    // Eigenvalues 2, 1, 0: only the first counts (strictly above 1), with the
    // unit eigenvector (0, +-1, 0), so row 1 lies sqrt(2) from the others.
    const Matrix a = {{0, 2, 0}, {1, 0, 3}, {0, 0, 0}};
    PcaAnalysis pca(&a, true, true);
    ASSERT_EQ(pca.distances.size(), 3u);
    const double s = std::sqrt(2.0);
    const Matrix expected = {{0, s, 0}, {s, 0, s}, {0, s, 0}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(pca.distances[i][j], expected[i][j], 1e-5) << i << "," << j;
    }
}

TEST(PcaAnalysis, DistancesWithEveryEigenvalueAboveOneAreThoseOfTheProduct)
{
    // With orthonormal eigenvectors and every eigenvalue counted,
    // d(i, j)^2 = (e_i - e_j)^T P (e_i - e_j) = P_ii + P_jj - 2 P_ij.
    std::mt19937 rng(4242u);
    const Matrix a = randomCopyMatrix(6, 100.0, rng);
    PcaAnalysis pca(&a, true, true);
    ASSERT_GT(pca.eigenvalues.back(), 1.0) << "the test needs every eigenvalue above 1";
    const Eigen::MatrixXd p = referenceProduct(a);
    ASSERT_EQ(pca.distances.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(pca.distances[i].size(), 6u);
        EXPECT_EQ(pca.distances[i][i], 0.0);
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(pca.distances[i][j], pca.distances[j][i]);
            const double d2 = pca.distances[i][j] * pca.distances[i][j];
            EXPECT_NEAR(d2, p(i, i) + p(j, j) - 2 * p(i, j), 1e-4 * p.norm()) << i << "," << j;
        }
    }
}

TEST(PcaAnalysis, SmallEigenvaluesGiveZeroDistances)
{
    std::mt19937 rng(5u);
    const Matrix a = randomCopyMatrix(5, 0.05, rng);
    PcaAnalysis pca(&a, true, true);
    ASSERT_LE(pca.eigenvalues.front(), 1.0);
    for (const auto& row : pca.distances) {
        for (double d : row)
            EXPECT_EQ(d, 0.0);
    }
}

TEST(PcaAnalysis, DistancesRefuseInconsistentComponents)
{
    PcaAnalysis pca(nullptr, false, false);
    pca.eigenvalues = {3.0, 2.0};
    pca.components = {{1.0, 0.0}};
    EXPECT_THROW(pca.computeDistances(), TextError);
    pca.components = {{1.0, 0.0}, {0.0}};
    EXPECT_THROW(pca.computeDistances(), TextError);
    EXPECT_TRUE(pca.distances.empty());
}
