#pragma once
// Storage of square matrices (rows of doubles) that a document has let go
// of, kept for the next matrix of the same size while a reload is under way.
//
// Loading a session over the same data rebuilds every N x N matrix of the
// document at once. Built over storage the process already holds, each one is
// written where the old one stood; built fresh, each asks the system for N x N
// new pages and clears them first, which at thousands of rows costs more than
// the values themselves. Kept storage is never more than the document held
// before the reload, so the peak does not grow; it is freed when keeping
// ends, or as soon as a matrix of another size is asked for.
#include <cstddef>
#include <vector>

class SpareMatrices {
  public:
    using Matrix = std::vector<std::vector<double>>;

    // While on, release() keeps what it is given; turning it off frees
    // whatever was not taken.
    void setKeeping(bool on);
    bool keeping() const { return keeping_; }

    // Takes the matrix's storage, leaving it empty (capacity too): kept while
    // keeping, freed otherwise.
    void release(Matrix& matrix);

    // Kept storage of n rows of n values (the values are left as they were),
    // or an empty matrix when none is kept. Kept storage of any other size
    // is freed: the matrices to come are of this size.
    Matrix take(std::size_t n);

    std::size_t keptCount() const { return kept_.size(); }

  private:
    bool keeping_ = false;
    std::vector<Matrix> kept_;
};
