#pragma once
// The rule a population order map follows to be put in force over a tree.
#include <vector>

// Whether `order` can be the population order map of a tree of
// `populations` populations whose continents are `continents`: a
// permutation of 0..populations-1 whose first entries are exactly the
// continents (in any order).
bool orderFitsPopulations(const std::vector<int>& order, int populations, const std::vector<int>& continents);
