#pragma once
// Principal components of a square matrix (one row and one column per
// individual). The matrix is copied into a single-precision working matrix
// M whose diagonal is filled with the row sum / (n - 1) and whose positive
// entries are centred on the row mean; the eigen-decomposition of the
// symmetric P = M M^T gives the components, kept in decreasing order of their
// eigenvalues.
// Optionally the components become a matrix of weighted distances between
// the rows.
#include <vector>

class PcaAnalysis {
  public:
    // Stores the pointer to the matrix (not copied; it must stay valid while
    // the constructor runs). With doDecompose it runs decompose(), and then
    // computeDistances() when doDistances is also set; otherwise nothing is
    // computed. Failures of decompose() pass to the caller.
    PcaAnalysis(const std::vector<std::vector<double>>* matrix, bool doDecompose, bool doDistances);

    // Fills `components` and `eigenvalues` from `matrix`. Throws TextError
    // "Error creating SVD: Data is not square" for a row whose length is not
    // the row count, and refuses a missing matrix, fewer than two rows,
    // values outside the single-precision range and a decomposition that
    // fails; on any failure both fields keep their previous contents.
    void decompose();

    // Fills `distances`: entry (i, j) is the square root of the sum over the
    // components k with eigenvalue above 1 of
    // eigenvalues[k] * (components[k][i] - components[k][j])^2. Does nothing
    // while `eigenvalues` is empty; throws TextError when the components are
    // not n rows of n entries with n eigenvalues.
    void computeDistances();

    const std::vector<std::vector<double>>* matrix = nullptr; // input, not owned
    // Row a: the unit eigenvector of eigenvalues[a]; entry i belongs to input
    // row i. Its sign is fixed: the entry of largest magnitude (the first of
    // equal ones) is positive, so the same matrix gives the same components
    // on every run.
    std::vector<std::vector<double>> components;
    std::vector<double> eigenvalues;            // decreasing; eigenvalues[a] pairs with components[a]
    std::vector<std::vector<double>> distances; // n x n, filled by computeDistances()
};
