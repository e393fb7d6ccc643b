// Population order and tree layout: node x positions, the individual order,
// the population order map and display order, and the edits that change them.
#include "input_data.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <string>

#include "data.h"
#include "pop_tree_node.h"
#include "population_order.h"
#include "state.h"
#include "text_error.h"
#include "tree_builder.h"

namespace {

// A layout width that can be divided by.
bool usableWidth(double total)
{
    return std::isfinite(total) && total > 0.0;
}

} // namespace

void InputData::updateTreeLayout()
{
    if (!tree || !state || !copyData || !tree->getRoot()) {
        return;
    }
    PopTreeNode* root = tree->getRoot();
    const int n = numCopyRows();
    const int f = copyData->numStarGroups;
    // The order in force: one the user set is put back once the tree's own
    // order is laid out, below.
    const std::vector<int> kept = poporder;

    root->setWeights(popSizePower);

    // Whole width in leaf units: each continent takes contsize units, each
    // ordinary row one (or, with a power, each population its weight).
    double total = (contsize - 1.0) * f;
    if (popSizePower == 1.0) {
        total += n;
    } else {
        for (int id : popNodes) {
            if (const PopTreeNode* node = nodeById(id)) {
                total += node->weight;
            }
        }
    }
    const bool normalise = usableWidth(total);

    root->setPositions(f * contsize, popSizePower);
    if (normalise) {
        root->normalisePositions(total, popSizeScaling);
    }
    treeIndOrder = root->leafIds();

    const std::size_t k = static_cast<std::size_t>(state->numPops());
    if (poporder.size() != k) {
        poporder.assign(k, -1);
    }

    // Flagged rows lead the individual order, in row order.
    std::size_t c = 0;
    for (int u = 0; u < n; ++u) {
        if (copyData->isSet(u)) {
            treeIndOrder.insert(treeIndOrder.begin() + static_cast<std::ptrdiff_t>(c), u);
            ++c;
        }
    }

    // Continents (leaves standing beside the tree) take the first slots and
    // the first positions of the map, in row order.
    std::vector<char> placed(k, 0);
    std::size_t j = 0;
    for (int i = 0; i < n; ++i) {
        PopTreeNode* leaf = nodeById(i);
        if (!leaf || leaf->parent || leaf == root) {
            continue;
        }
        const double start = contsize > 1.0 ? contsize * static_cast<double>(j) + (contsize - 1.0) * 0.5
                                            : contsize * static_cast<double>(j);
        leaf->setPositions(start, 1.0);
        if (normalise) {
            leaf->normalisePositions(total, popSizeScaling);
        }
        if (j < k) {
            const int pop = state->getPop(i);
            poporder[j] = pop;
            if (pop >= 0 && static_cast<std::size_t>(pop) < k) {
                placed[static_cast<std::size_t>(pop)] = 1;
            }
        }
        ++j;
    }

    // The other populations follow in the order of their lowest member row.
    for (int row = 0; row < n && j < k; ++row) {
        const int pop = state->getPop(row);
        if (pop >= 0 && static_cast<std::size_t>(pop) < k && !placed[static_cast<std::size_t>(pop)]) {
            placed[static_cast<std::size_t>(pop)] = 1;
            poporder[j] = pop;
            ++j;
        }
    }

    for (std::size_t pos = 0; pos < poporder.size(); ++pos) {
        if (poporder[pos] >= 0) {
            continue;
        }
        std::cout << "WARING: Didn't find population for " << pos << " (" << std::endl;
        std::vector<int> members;
        if (pos < popNodes.size()) {
            members = getPopMembers(static_cast<int>(pos), false);
        }
        for (int m : members) {
            std::cout << m << ":" << std::flush;
        }
        for (int m : members) {
            std::cout << getIndName(m).utf8_string() << "," << std::flush;
        }
        std::cout << std::endl;
    }

    // The continents now stand in row order, and so must their list (a
    // continent's node is the leaf of its row). An order that was in force
    // and still fits the tree is then put back whole, continents in their
    // slots: a layout changes nothing of it.
    const auto rowOf = [this](int pop) {
        const bool known = pop >= 0 && static_cast<std::size_t>(pop) < popNodes.size() &&
                           popNodes[static_cast<std::size_t>(pop)] >= 0;
        return known ? popNodes[static_cast<std::size_t>(pop)] : std::numeric_limits<int>::max();
    };
    std::stable_sort(continentPops.begin(), continentPops.end(),
                     [&rowOf](int a, int b) { return rowOf(a) < rowOf(b); });
    if (kept != poporder && orderFitsPopulations(kept, static_cast<int>(k), continentPops)) {
        try {
            applyNewOrder(kept);
        } catch (const std::exception& e) {
            // Nothing was changed: the tree's own order stays.
            std::cerr << e.what() << std::endl;
        }
    }
}

void InputData::setPopOrderFromTree()
{
    if (!tree) {
        return;
    }
    const std::size_t n = poporder.size();
    popDisplayOrder.assign(n, -1);
    std::vector<double> xs(n, -1.0);
    for (std::size_t i = 0; i < n; ++i) {
        const int p = poporder[i];
        if (p >= 0 && static_cast<std::size_t>(p) < popNodes.size()) {
            if (const PopTreeNode* node = nodeById(popNodes[static_cast<std::size_t>(p)])) {
                xs[i] = node->x;
            }
        }
    }

    // Selection by increasing x; equal values cannot both be placed.
    double prev = -1.0;
    for (std::size_t s = 0; s < n; ++s) {
        int best = -1;
        for (std::size_t j = 0; j < n; ++j) {
            if (xs[j] > prev && (best < 0 || xs[j] < xs[static_cast<std::size_t>(best)])) {
                best = static_cast<int>(j);
            }
        }
        if (best < 0) {
            break;
        }
        popDisplayOrder[s] = best;
        prev = xs[static_cast<std::size_t>(best)];
    }

    for (std::size_t s = 0; s < n; ++s) {
        if (popDisplayOrder[s] >= 0) {
            continue;
        }
        std::cerr << "Error in tree poporders. Index " << s << " has value " << popDisplayOrder[s]
                  << std::endl;
        std::cerr << " Leftings are: ";
        for (double x : xs) {
            std::cerr << x << ",";
        }
        std::cerr << std::endl;
        throw TextError("InputData::setPopOrderFromTree error with tree poporders.");
    }
}

std::vector<double> InputData::getPopSizes(double power) const
{
    std::vector<double> sizes;
    sizes.reserve(popDisplayOrder.size());
    for (int q : popDisplayOrder) {
        const int p = (q >= 0 && static_cast<std::size_t>(q) < poporder.size())
                          ? poporder[static_cast<std::size_t>(q)]
                          : q;
        const PopTreeNode* node = nodeById(getPopNode(p, false));
        const double count = node ? static_cast<double>(node->leafIds().size()) : 0.0;
        sizes.push_back(power == 1.0 ? count : std::pow(count, power));
    }
    return sizes;
}

void InputData::markPopSubtrees()
{
    for (int id : popNodes) {
        if (PopTreeNode* node = nodeById(id)) {
            node->linkPopNodes(node);
        }
    }
}

bool InputData::applyNewOrder(const std::vector<int>& newOrder)
{
    const std::size_t f = copyData ? static_cast<std::size_t>(copyData->numStarGroups) : 0;
    std::vector<int> continents(f, -1);
    std::vector<int> rows(f, -1);
    std::vector<wxString> names(f);
    std::vector<double> xs(f, -1.0);

    // Collect the continents in their new order; nothing changes until every
    // one of them has been found.
    std::size_t found = 0;
    for (int e : newOrder) {
        if (e < 0) {
            continue;
        }
        const auto at = std::find(continentPops.begin(), continentPops.end(), e);
        if (at == continentPops.end()) {
            continue;
        }
        if (std::find(poporder.begin(), poporder.end(), e) == poporder.end()) {
            std::cerr << "NOT FOUND POPULATION IN NEWORDER!" << std::endl;
            throw TextError("NOT FOUND POPULATION IN NEWORDER!");
        }
        const std::size_t k = static_cast<std::size_t>(at - continentPops.begin());
        if (found >= f || std::find(continents.begin(), continents.end(), e) != continents.end()) {
            throw TextError("The population order lists a continent twice");
        }
        const PopTreeNode* node = static_cast<std::size_t>(e) < popNodes.size()
                                      ? nodeById(popNodes[static_cast<std::size_t>(e)])
                                      : nullptr;
        if (k >= treeIndOrder.size() || static_cast<std::size_t>(e) >= popnames.size() || !node) {
            throw TextError("The population order names a continent without a place in the tree");
        }
        continents[found] = e;
        rows[found] = treeIndOrder[k];
        names[found] = popnames[static_cast<std::size_t>(e)];
        xs[found] = node->x;
        ++found;
    }
    if (found != f || newOrder.size() < f) {
        throw TextError("The population order does not list every continent");
    }
    std::vector<PopTreeNode*> slotNodes(f, nullptr);
    for (std::size_t g = 0; g < f; ++g) {
        const int p = newOrder[g];
        if (p < 0 || static_cast<std::size_t>(p) >= popnames.size() ||
            static_cast<std::size_t>(p) >= popNodes.size() ||
            !(slotNodes[g] = nodeById(popNodes[static_cast<std::size_t>(p)])) || g >= treeIndOrder.size() ||
            g >= continentPops.size()) {
            throw TextError("The population order does not begin with the continents");
        }
    }

    std::sort(xs.begin(), xs.end());
    for (std::size_t g = 0; g < f; ++g) {
        treeIndOrder[g] = rows[g];
        continentPops[g] = continents[g];
        popnames[static_cast<std::size_t>(newOrder[g])] = names[g];
        slotNodes[g]->x = xs[g];
    }
    poporder = newOrder;
    return true;
}

bool InputData::reorderSubtree(int pop, const std::vector<int>& order)
{
    if (!tree || tree->getNodes().empty()) {
        return false;
    }
    PopTreeNode* top = nodeById(getPopNode(pop, false));
    if (!top) {
        std::cerr << "Population " << pop << " has no node in the tree" << std::endl;
        return false;
    }
    std::vector<int> leaves = top->leafIds();
    std::vector<int> wanted = order;
    std::sort(leaves.begin(), leaves.end());
    std::sort(wanted.begin(), wanted.end());
    if (leaves != wanted) {
        std::cerr << "The new order of population " << pop << " does not list each of its members once"
                  << std::endl;
        return false;
    }
    const std::vector<int> ids = top->subtreeIds();
    const std::size_t m = order.size();
    if (ids.size() + 1 != m) {
        return false;
    }
    std::vector<PopTreeNode*> inner;
    std::vector<PopTreeNode*> leafNodes;
    for (int id : ids) {
        inner.push_back(nodeById(id));
    }
    for (int id : order) {
        leafNodes.push_back(nodeById(id));
    }
    if (std::find(inner.begin(), inner.end(), nullptr) != inner.end() ||
        std::find(leafNodes.begin(), leafNodes.end(), nullptr) != leafNodes.end()) {
        return false;
    }

    // A ladder: each inner node holds the next leaf on its left and the rest
    // of the ladder on its right; the last holds the last two leaves.
    for (std::size_t i = 0; i + 1 < m; ++i) {
        PopTreeNode* node = inner[i];
        node->left = leafNodes[i];
        leafNodes[i]->parent = node;
        PopTreeNode* rest = (i + 2 < m) ? inner[i + 1] : leafNodes[m - 1];
        node->right = rest;
        rest->parent = node;
    }
    updateTreeLayout();
    return true;
}

int InputData::getPopFromNode(const PopTreeNode* node) const
{
    if (!tree) {
        return -1;
    }
    for (const PopTreeNode* at = node; at; at = at->parent) {
        for (std::size_t p = 0; p < popNodes.size(); ++p) {
            if (popNodes[p] >= 0 && nodeById(popNodes[p]) == at) {
                return static_cast<int>(p);
            }
        }
    }
    return -1;
}

void InputData::clearPopOrder(bool flag)
{
    if (tree && flag) {
        poporder.clear();
    }
}
