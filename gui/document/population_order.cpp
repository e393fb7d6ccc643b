/*
 * Checks a population order in two passes. A seen-mark pass proves the order is a permutation,
 * then the first continents.size() entries and the continents are sorted and compared, so the
 * continents may stand at the front in any order.
 */
#include "population_order.h"

#include <algorithm>
#include <cstddef>

bool orderFitsPopulations(const std::vector<int>& order, int populations, const std::vector<int>& continents)
{
    if (populations < 0 || order.size() != static_cast<std::size_t>(populations) ||
        continents.size() > order.size()) {
        return false;
    }
    std::vector<char> seen(order.size(), 0);
    for (int p : order) {
        if (p < 0 || p >= populations || seen[static_cast<std::size_t>(p)]) {
            return false;
        }
        seen[static_cast<std::size_t>(p)] = 1;
    }
    // The slice stays within the order because the size check above returns false when there are
    // more continents than entries.
    std::vector<int> head(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(continents.size()));
    std::vector<int> wanted = continents;
    std::sort(head.begin(), head.end());
    std::sort(wanted.begin(), wanted.end());
    return head == wanted;
}
