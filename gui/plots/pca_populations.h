#pragma once
// The population of every individual in the PCA plot, and the names of the
// populations, from a document's population tree.
#include <vector>

#include <wx/string.h>

class InputData;

struct PcaPopulations {
    // For each of the n individuals (copy-matrix rows), the position of its
    // population in the document's population order map; 0 for an
    // individual under no population node, and for all without a tree.
    std::vector<int> popOfIndividual;
    // Entry p names the population at position p of the order map; one
    // entry per population name with a tree, none without.
    std::vector<wxString> popNames;
};

// Walks the positions p of the order map while p is below the number of
// population names: the population q at p (p itself beyond the map), the
// leaves below q's tree node (none when the node is not in the tree) take
// index p when they are rows below n, and q's name is appended. Passes on
// the errors of InputData::getPopMembers and InputData::getPopName (an
// index outside the document's population lists).
PcaPopulations pcaPopulations(const InputData& doc, int n);
