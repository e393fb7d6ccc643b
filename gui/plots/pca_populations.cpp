/*
 * Assigns each of the n individuals the order-map position of its population by tagging the tree
 * leaves under each population, and collects the population names in that same order.
 */
#include "pca_populations.h"

#include "input_data.h"
#include "tree_builder.h"

PcaPopulations pcaPopulations(const InputData& doc, int n)
{
    PcaPopulations result;
    result.popOfIndividual.assign(static_cast<std::size_t>(n > 0 ? n : 0), 0);
    if (!doc.tree) {
        return result;
    }
    for (std::size_t p = 0; p < doc.popnames.size(); ++p) {
        const int position = static_cast<int>(p);
        const int q = doc.getpoporder(position);
        for (int m : doc.getPopMembers(q, false)) {
            // Members at or above n are ignored, so the vector keeps exactly n entries.
            if (m >= 0 && m < n) {
                result.popOfIndividual[static_cast<std::size_t>(m)] = position;
            }
        }
        result.popNames.push_back(doc.getPopName(position, true));
    }
    return result;
}
