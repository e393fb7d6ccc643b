#pragma once
// How the rows of a second data set pair with the rows of the first: by the
// names of the individuals, so that the same individuals in another row
// order are still the same individuals.
#include <cstddef>
#include <string>
#include <vector>

class Data;

struct RowMatch {
    enum class Fit {
        same,       // the same individuals, in any order
        otherSize,  // another number of rows
        otherNames, // as many rows, but some name of the first is not in the second
    };
    Fit fit = Fit::same;
    // For each row of the first data set, the row of the second that holds
    // the same individual; empty unless fit is Fit::same.
    std::vector<int> rows;
    int firstRows = 0;
    int secondRows = 0;
    // With Fit::otherNames, the first name of the first data set (in row
    // order) that no row of the second holds, or that it holds on a row
    // already paired.
    std::string missingName;

    bool fits() const { return fit == Fit::same; }
};

// Pairs every row of `first` with the row of `second` of the same name
// (Data::getName, the names as read from the files).
RowMatch matchRowsByName(const Data& first, const Data& second);

// For each name of `after`, the position in `before` of the same name, or
// -1 when `before` has none left for it: a name that stands on several rows
// pairs them in their order (its first row in `after` with its first in
// `before`, and so on). This is how anything kept per row follows its
// individual when the rows change: data read again, or a session's lists put
// on the data read.
std::vector<int> pairByName(const std::vector<std::string>& before, const std::vector<std::string>& after);

// `list` (one entry per row of `before`) carried onto the rows of `after`:
// entry r of the result is list[rowBefore[r]], or `none` for a row that
// had none (rowBefore[r] -1, or beyond the list).
template <class T>
std::vector<T> carriedRows(const std::vector<T>& list, const std::vector<int>& rowBefore, const T& none)
{
    std::vector<T> carried;
    carried.reserve(rowBefore.size());
    for (int row : rowBefore) {
        carried.push_back(row >= 0 && static_cast<std::size_t>(row) < list.size()
                              ? list[static_cast<std::size_t>(row)]
                              : none);
    }
    return carried;
}

// Why a second data set that does not fit is not shown, for the user: the
// number of rows of each, or the name the second data set lacks. Empty when
// the rows fit.
std::string rowMatchProblem(const RowMatch& match);
