/*
 * Holds released square matrices in a list while keeping is on. take hands out the first kept
 * matrix of the asked size and drops every entry of another size, so after a size change only
 * storage of the new size stays kept.
 */
#include "spare_matrices.h"

#include <algorithm>
#include <utility>

namespace {

bool isSquare(const SpareMatrices::Matrix& m, std::size_t n)
{
    return m.size() == n &&
           std::all_of(m.begin(), m.end(), [n](const std::vector<double>& row) { return row.size() == n; });
}

} // namespace

void SpareMatrices::setKeeping(bool on)
{
    keeping_ = on;
    if (!on) {
        std::vector<Matrix>().swap(kept_);
    }
}

void SpareMatrices::release(Matrix& matrix)
{
    Matrix storage;
    storage.swap(matrix);
    if (keeping_ && !storage.empty()) {
        kept_.push_back(std::move(storage));
    }
}

SpareMatrices::Matrix SpareMatrices::take(std::size_t n)
{
    Matrix found;
    std::vector<Matrix> others;
    for (Matrix& m : kept_) {
        // A further matrix of size n goes to others and stays kept for a later take. Any other
        // entry is freed with the old list, so take(0) frees everything.
        if (found.empty() && n > 0 && isSquare(m, n)) {
            found = std::move(m);
        } else if (isSquare(m, n)) {
            others.push_back(std::move(m));
        }
    }
    // What is not of this size goes with the old list.
    kept_.swap(others);
    return found;
}
