#include "row_match.h"

#include <cstddef>
#include <unordered_map>

#include "data.h"
#include "text_items.h"

RowMatch matchRowsByName(const Data& first, const Data& second)
{
    RowMatch match;
    match.firstRows = static_cast<int>(first.copyMatrix.size());
    match.secondRows = static_cast<int>(second.copyMatrix.size());
    if (match.firstRows != match.secondRows) {
        match.fit = RowMatch::Fit::otherSize;
        return match;
    }
    // Names stand on one row each in a data set, so as many rows paired one
    // to one are a permutation; the check guards it all the same.
    std::vector<int> rows(static_cast<std::size_t>(match.firstRows), -1);
    std::vector<char> taken(rows.size(), 0);
    for (int r = 0; r < match.firstRows; ++r) {
        const std::string name = first.getName(r);
        const int s = second.findRow(name);
        if (s < 0 || s >= match.secondRows || taken[static_cast<std::size_t>(s)]) {
            match.fit = RowMatch::Fit::otherNames;
            match.missingName = name;
            return match;
        }
        taken[static_cast<std::size_t>(s)] = 1;
        rows[static_cast<std::size_t>(r)] = s;
    }
    match.rows = std::move(rows);
    return match;
}

std::vector<int> pairByName(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    // The rows of each name, last row first, so that each pairing takes the
    // first one left from the back.
    std::unordered_map<std::string, std::vector<int>> rowsOfName;
    for (std::size_t i = before.size(); i-- > 0;) {
        rowsOfName[before[i]].push_back(static_cast<int>(i));
    }
    std::vector<int> rowBefore;
    rowBefore.reserve(after.size());
    for (const std::string& name : after) {
        const auto found = rowsOfName.find(name);
        if (found == rowsOfName.end() || found->second.empty()) {
            rowBefore.push_back(-1);
            continue;
        }
        rowBefore.push_back(found->second.back());
        found->second.pop_back();
    }
    return rowBefore;
}

std::string rowMatchProblem(const RowMatch& match)
{
    switch (match.fit) {
    case RowMatch::Fit::otherSize:
        return "The second dataset has " + std::to_string(match.secondRows) + " rows and the first has " +
               std::to_string(match.firstRows) +
               ", so they do not hold the same individuals. The second dataset is not shown.";
    case RowMatch::Fit::otherNames:
        return "The second dataset does not hold the same individuals as the first: no row of it is named " +
               textitems::quoted(match.missingName) + ". The second dataset is not shown.";
    case RowMatch::Fit::same:
        break;
    }
    return std::string();
}
