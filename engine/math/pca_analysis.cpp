#include "pca_analysis.h"

#include <cfloat>
#include <cmath>
#include <string>

#include <Eigen/Dense>

#include "symmetric_eigen_solver.h"
#include "text_error.h"

namespace {

// Converts to single precision; a value outside its range has no float and
// is refused rather than converted.
float toFloat(double value)
{
    if (!(std::fabs(value) <= static_cast<double>(FLT_MAX)))
        throw TextError("Error creating SVD: value out of range");
    return static_cast<float>(value);
}

} // namespace

PcaAnalysis::PcaAnalysis(const std::vector<std::vector<double>>* matrix, bool doDecompose, bool doDistances)
    : matrix(matrix)
{
    if (!doDecompose)
        return;
    decompose();
    if (doDistances)
        computeDistances();
}

void PcaAnalysis::decompose()
{
    if (matrix == nullptr)
        throw TextError("Error creating SVD: no data");
    const std::vector<std::vector<double>>& input = *matrix;
    const Eigen::Index n = static_cast<Eigen::Index>(input.size());
    if (n < 2)
        throw TextError("Error creating SVD: at least two rows are needed");

    // Rows are read and written one at a time below, so M is stored by rows.
    Eigen::Matrix<float, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> m(n, n);
    for (Eigen::Index i = 0; i < n; ++i) {
        const std::vector<double>& row = input[static_cast<std::size_t>(i)];
        if (static_cast<Eigen::Index>(row.size()) != n)
            throw TextError("Error creating SVD: Data is not square");
        for (Eigen::Index j = 0; j < n; ++j)
            m(i, j) = toFloat(row[static_cast<std::size_t>(j)]);
    }

    const double nd = static_cast<double>(n);
    // The diagonal (an individual does not copy from itself) becomes the
    // mean of the row's entries over the other n - 1 individuals; the sum
    // includes the old diagonal entry.
    for (Eigen::Index i = 0; i < n; ++i) {
        double sum = 0.0;
        for (Eigen::Index j = 0; j < n; ++j)
            sum += m(i, j);
        m(i, i) = toFloat(sum / (nd - 1.0));
    }
    // Positive entries are centred on their row mean; zeros (no copying)
    // stay as they are.
    for (Eigen::Index i = 0; i < n; ++i) {
        double mean = 0.0;
        for (Eigen::Index j = 0; j < n; ++j)
            mean += m(i, j);
        mean /= m(i, i) > 0.0f ? nd : nd - 1.0;
        for (Eigen::Index j = 0; j < n; ++j) {
            if (m(i, j) > 0.0f)
                m(i, j) = toFloat(static_cast<double>(m(i, j)) - mean);
        }
    }

    // P's lower triangle is all the solver reads.
    Eigen::MatrixXf product = Eigen::MatrixXf::Zero(n, n);
    product.selfadjointView<Eigen::Lower>().rankUpdate(m);
    if (!product.allFinite())
        throw TextError("Error creating SVD: value out of range");

    // P is symmetric: real eigenvalues in increasing order with orthonormal
    // eigenvectors.
    const SymmetricEigenSolver solver(product);
    if (!solver.converged())
        throw TextError("Error creating SVD: the eigen-decomposition failed");
    const Eigen::MatrixXf& vectors = solver.eigenvectors();
    const Eigen::VectorXf& values = solver.eigenvalues();

    // Decreasing order: the solver's last pair first (equal eigenvalues keep
    // the reverse of the solver's order). Each eigenvector is turned so that
    // its entry of largest magnitude (the first of equal ones) is positive:
    // the solver's sign is arbitrary and could flip a plot between runs.
    std::vector<std::vector<double>> newComponents(static_cast<std::size_t>(n));
    std::vector<double> newEigenvalues(static_cast<std::size_t>(n), 0.0);
    for (Eigen::Index a = 0; a < n; ++a) {
        const Eigen::Index k = n - 1 - a;
        newEigenvalues[static_cast<std::size_t>(a)] = values(k);
        Eigen::Index largest = 0;
        for (Eigen::Index i = 1; i < n; ++i) {
            if (std::fabs(vectors(i, k)) > std::fabs(vectors(largest, k)))
                largest = i;
        }
        const double sign = vectors(largest, k) < 0.0f ? -1.0 : 1.0;
        std::vector<double>& component = newComponents[static_cast<std::size_t>(a)];
        component.resize(static_cast<std::size_t>(n));
        for (Eigen::Index i = 0; i < n; ++i)
            component[static_cast<std::size_t>(i)] = sign * static_cast<double>(vectors(i, k));
    }
    components.swap(newComponents);
    eigenvalues.swap(newEigenvalues);
}

void PcaAnalysis::computeDistances()
{
    if (eigenvalues.empty())
        return;
    const std::size_t n = components.size();
    if (eigenvalues.size() != n)
        throw TextError("PCA error: " + std::to_string(eigenvalues.size()) + " eigenvalues for " +
                        std::to_string(n) + " components");
    for (const std::vector<double>& component : components) {
        if (component.size() != n)
            throw TextError("PCA error: a component does not have " + std::to_string(n) + " entries");
    }

    std::vector<std::size_t> strong;
    for (std::size_t k = 0; k < n; ++k) {
        if (eigenvalues[k] > 1.0)
            strong.push_back(k);
    }
    std::vector<std::vector<double>> result(n, std::vector<double>(n, 0.0));
    // (a - b)^2 = (b - a)^2 exactly, so the upper triangle is mirrored.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            double sum = 0.0;
            for (std::size_t k : strong) {
                const double gap = components[k][i] - components[k][j];
                sum += eigenvalues[k] * gap * gap;
            }
            result[i][j] = std::sqrt(sum);
            result[j][i] = result[i][j];
        }
    }
    distances.swap(result);
}
