#include "symmetric_eigen_solver.h"

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include <Eigen/Dense>
#include <gtest/gtest.h>

namespace {

// The solver's results against a double-precision decomposition of the same
// (single-precision) matrix: the eigenvalues in increasing order, and
// orthonormal columns that are eigenvectors of their eigenvalues, to
// single-precision accuracy relative to the matrix's norm.
void expectDecomposes(const Eigen::MatrixXf& a)
{
    const Eigen::Index n = a.rows();
    const SymmetricEigenSolver solver(a);
    ASSERT_TRUE(solver.converged());
    const Eigen::VectorXf& values = solver.eigenvalues();
    const Eigen::MatrixXf& vectors = solver.eigenvectors();
    ASSERT_EQ(values.size(), n);
    ASSERT_EQ(vectors.rows(), n);
    ASSERT_EQ(vectors.cols(), n);

    const Eigen::MatrixXd ad = a.cast<double>();
    const Eigen::SelfAdjointEigenSolver<Eigen::MatrixXd> reference(ad, Eigen::EigenvaluesOnly);
    const double norm = std::max(ad.norm(), 1e-30);
    const double tolerance = 2e-5 * norm;
    for (Eigen::Index k = 0; k < n; ++k) {
        SCOPED_TRACE("eigenvalue " + std::to_string(k));
        if (k > 0) {
            EXPECT_LE(values(k - 1), values(k));
        }
        EXPECT_NEAR(values(k), reference.eigenvalues()(k), tolerance);
        const Eigen::VectorXd v = vectors.col(k).cast<double>();
        EXPECT_NEAR(v.norm(), 1.0, 1e-4); // rounding grows with n, as in Eigen's own solver
        EXPECT_LT((ad * v - static_cast<double>(values(k)) * v).norm(), tolerance);
    }
    const Eigen::MatrixXd gram = vectors.cast<double>().transpose() * vectors.cast<double>();
    EXPECT_LT((gram - Eigen::MatrixXd::Identity(n, n)).cwiseAbs().maxCoeff(), 1e-4);
}

Eigen::MatrixXf randomSymmetric(Eigen::Index n, std::mt19937& gen)
{
    std::uniform_real_distribution<float> value(-1.0f, 1.0f);
    Eigen::MatrixXf a(n, n);
    for (Eigen::Index j = 0; j < n; ++j) {
        for (Eigen::Index i = j; i < n; ++i) {
            a(i, j) = value(gen);
            a(j, i) = a(i, j);
        }
    }
    return a;
}

// M M^T of a random n x r matrix with planted groups: n - r eigenvalues
// (nearly) 0 and a few large ones, as the principal components see them.
Eigen::MatrixXf groupedProduct(Eigen::Index n, Eigen::Index r, std::mt19937& gen)
{
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    Eigen::MatrixXf m(n, r);
    for (Eigen::Index i = 0; i < n; ++i) {
        for (Eigen::Index j = 0; j < r; ++j)
            m(i, j) = value(gen) + (j % 4 == i % 4 ? 5.0f : 0.0f);
    }
    return m * m.transpose();
}

} // namespace

// Sizes below, at and past the row blocks the rotations are applied in, and
// one large enough for the collected rotations to be applied during the
// iteration as well as at its end.
TEST(SymmetricEigenSolver, RandomSymmetricMatricesOfManySizes)
{
    std::mt19937 gen(21);
    for (Eigen::Index n : {1, 2, 3, 7, 63, 64, 65, 130, 400}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        expectDecomposes(randomSymmetric(n, gen));
    }
}

TEST(SymmetricEigenSolver, ProductsWithManyZeroEigenvalues)
{
    std::mt19937 gen(8);
    for (Eigen::Index n : {5, 70, 150}) {
        SCOPED_TRACE("n = " + std::to_string(n));
        expectDecomposes(groupedProduct(n, 6, gen));
    }
}

TEST(SymmetricEigenSolver, DiagonalRepeatedAndZeroMatrices)
{
    struct Case {
        const char* name;
        Eigen::MatrixXf matrix;
    };
    Eigen::MatrixXf diagonal = Eigen::MatrixXf::Zero(5, 5);
    diagonal.diagonal() << 3.0f, -1.0f, 2.0f, 2.0f, 0.5f;
    Eigen::MatrixXf blocks = Eigen::MatrixXf::Zero(6, 6);
    blocks.topLeftCorner(3, 3).setConstant(1.0f); // eigenvalues 3, 0, 0
    blocks.bottomRightCorner(3, 3).setConstant(1.0f);
    const std::vector<Case> cases = {
        {"diagonal", diagonal},
        {"identity", Eigen::MatrixXf::Identity(9, 9)},
        {"zero", Eigen::MatrixXf::Zero(4, 4)},
        {"two equal blocks", blocks},
        {"tiny values", Eigen::MatrixXf::Identity(3, 3) * 1e-30f + Eigen::MatrixXf::Constant(3, 3, 1e-31f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectDecomposes(c.matrix);
    }
    const SymmetricEigenSolver solver(diagonal);
    EXPECT_EQ(solver.eigenvalues(), (Eigen::VectorXf(5) << -1.0f, 0.5f, 2.0f, 2.0f, 3.0f).finished());
}

TEST(SymmetricEigenSolver, ReadsOnlyTheLowerTriangle)
{
    std::mt19937 gen(4);
    const Eigen::MatrixXf a = randomSymmetric(20, gen);
    Eigen::MatrixXf lower = a;
    lower.triangularView<Eigen::StrictlyUpper>().setConstant(std::numeric_limits<float>::quiet_NaN());
    const SymmetricEigenSolver full(a);
    const SymmetricEigenSolver fromLower(lower);
    EXPECT_EQ(fromLower.eigenvalues(), full.eigenvalues());
    EXPECT_EQ(fromLower.eigenvectors(), full.eigenvectors());
}

TEST(SymmetricEigenSolver, EmptyMatrix)
{
    const SymmetricEigenSolver solver(Eigen::MatrixXf(0, 0));
    EXPECT_TRUE(solver.converged());
    EXPECT_EQ(solver.eigenvalues().size(), 0);
    EXPECT_EQ(solver.eigenvectors().size(), 0);
}
