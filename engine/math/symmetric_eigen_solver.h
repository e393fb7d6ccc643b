#pragma once
// Eigenvalues and eigenvectors of a real symmetric matrix in single
// precision, by the method of Eigen's SelfAdjointEigenSolver: Eigen's
// Householder tridiagonalisation, then the implicit symmetric QR algorithm
// with Wilkinson shifts on the tridiagonal matrix.
//
// Eigen's solver applies each plane rotation of the QR sweeps to the whole
// eigenvector matrix as soon as it is made, one pass over n^2 values per
// rotation, which makes it memory-bound at n in the thousands. Here the
// rotations are collected (the sweeps do not depend on the vectors) and
// applied a block of rows at a time (applyPlaneRotations): every row sees
// the same rotations in the same order, and the block stays in cache while
// they pass over it.
#include <Eigen/Core>

class SymmetricEigenSolver {
  public:
    // Decomposes the symmetric matrix of which only the lower triangle
    // (diagonal included) is read. The values must be finite.
    explicit SymmetricEigenSolver(const Eigen::MatrixXf& lower);

    // False when the QR iteration did not converge (the results are then
    // not to be used).
    bool converged() const { return ok; }
    // In increasing order.
    const Eigen::VectorXf& eigenvalues() const { return values; }
    // Column k: the unit eigenvector of eigenvalues()(k); the columns are
    // orthonormal.
    const Eigen::MatrixXf& eigenvectors() const { return vectors; }

  private:
    Eigen::VectorXf values;
    Eigen::MatrixXf vectors;
    bool ok = false;
};
