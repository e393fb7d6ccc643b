#pragma once
// How the rows of a second data set pair with the rows of the first: by the
// names of the individuals, so that the same individuals in another row
// order are still the same individuals.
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

// Why a second data set that does not fit is not shown, for the user: the
// number of rows of each, or the name the second data set lacks. Empty when
// the rows fit.
std::string rowMatchProblem(const RowMatch& match);
