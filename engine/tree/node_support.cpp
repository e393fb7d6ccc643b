#include "node_support.h"

#include <iostream>
#include <ostream>
#include <unordered_map>

#include "data.h"
#include "iteration_record.h"
#include "mcmc_file.h"
#include "partition.h"
#include "pop_tree_node.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "thread_pool.h"

namespace {

// Scores all nodes of a tree against one partition in time linear in the
// number of nodes and individuals.
//
// A node's leaves form a union of whole populations exactly when every
// population that meets them lies wholly below the node, that is when the
// lowest common ancestor of each such population is the node or one of its
// descendants. So each population's size is added at its lowest common
// ancestor, the sums are carried up the tree, and a node matches when its sum
// equals its leaf count. The ancestor of a set of leaves is the shallowest
// node between its leftmost and rightmost leaf in the in-order sequence of
// the tree, found with a sparse table of minimum depths.
//
// The index is built once per tree; it refuses (usable() false) node lists
// that are not one or more well-formed binary trees with one leaf per
// individual, which are then scored the literal way.
class SupportIndex {
  public:
    SupportIndex(const std::vector<PopTreeNode*>& nodes, int individuals)
        : count(static_cast<int>(nodes.size())), leafPosition(static_cast<std::size_t>(individuals), -1)
    {
        ok = build(nodes, individuals);
    }

    bool usable() const { return ok; }

    // Adds 1 to sums[v] for every merge node v whose leaves are a union of
    // whole populations of the partition (its member lists). at is scratch
    // (one per thread).
    template <typename Sum>
    void score(const std::vector<std::vector<int>>& indinp, std::vector<Sum>& sums,
               std::vector<long long>& at) const
    {
        at.assign(static_cast<std::size_t>(count), 0);
        for (const std::vector<int>& members : indinp) {
            if (members.empty())
                continue;
            int lo = -1;
            int hi = -1;
            bool placed = true;
            for (int m : members) {
                const int pos = (m >= 0 && static_cast<std::size_t>(m) < leafPosition.size())
                                    ? leafPosition[static_cast<std::size_t>(m)]
                                    : -1;
                if (pos < 0) {
                    placed = false;
                    break;
                }
                if (lo < 0 || pos < lo)
                    lo = pos;
                if (pos > hi)
                    hi = pos;
            }
            // A population with a member outside the trees, or spread over two
            // trees, lies wholly below no node.
            if (!placed || treeOf[static_cast<std::size_t>(lo)] != treeOf[static_cast<std::size_t>(hi)])
                continue;
            const int ancestor = lo == hi ? seqNode[static_cast<std::size_t>(lo)]
                                          : seqNode[static_cast<std::size_t>(shallowest(lo + 1, hi - 1))];
            at[static_cast<std::size_t>(ancestor)] += static_cast<long long>(members.size());
        }
        for (int v : postOrder) {
            const std::size_t sv = static_cast<std::size_t>(v);
            long long sum = at[sv];
            if (leftOf[sv] >= 0)
                sum += at[static_cast<std::size_t>(leftOf[sv])] + at[static_cast<std::size_t>(rightOf[sv])];
            at[sv] = sum;
            if (isMerge[sv] && sum == leafCount[sv])
                sums[sv] += 1;
        }
    }

  private:
    bool build(const std::vector<PopTreeNode*>& nodes, int individuals)
    {
        std::unordered_map<const PopTreeNode*, int> index;
        index.reserve(nodes.size());
        for (int i = 0; i < count; ++i) {
            const PopTreeNode* node = nodes[static_cast<std::size_t>(i)];
            if (node == nullptr || !index.emplace(node, i).second)
                return false;
        }
        leftOf.assign(static_cast<std::size_t>(count), -1);
        rightOf.assign(static_cast<std::size_t>(count), -1);
        isMerge.assign(static_cast<std::size_t>(count), 0);
        std::vector<char> isChild(static_cast<std::size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            const PopTreeNode* node = nodes[static_cast<std::size_t>(i)];
            isMerge[static_cast<std::size_t>(i)] = node->isMergeNode ? 1 : 0;
            if ((node->left == nullptr) != (node->right == nullptr))
                return false;
            if (node->left == nullptr)
                continue;
            const auto l = index.find(node->left);
            const auto r = index.find(node->right);
            if (l == index.end() || r == index.end())
                return false;
            for (int child : {l->second, r->second}) {
                if (isChild[static_cast<std::size_t>(child)])
                    return false;
                isChild[static_cast<std::size_t>(child)] = 1;
            }
            leftOf[static_cast<std::size_t>(i)] = l->second;
            rightOf[static_cast<std::size_t>(i)] = r->second;
        }

        // In-order sequence of every tree, trees one after the other.
        leafCount.assign(static_cast<std::size_t>(count), 0);
        std::vector<char> visited(static_cast<std::size_t>(count), 0);
        std::vector<int> depth;
        std::vector<std::pair<int, int>> stack; // node, depth
        int tree = 0;
        for (int r = 0; r < count; ++r) {
            if (isChild[static_cast<std::size_t>(r)])
                continue;
            // Iterative in-order walk: push the left spine, emit, go right.
            int current = r;
            int currentDepth = 0;
            while (current >= 0 || !stack.empty()) {
                while (current >= 0) {
                    if (visited[static_cast<std::size_t>(current)])
                        return false;
                    visited[static_cast<std::size_t>(current)] = 1;
                    stack.emplace_back(current, currentDepth);
                    current = leftOf[static_cast<std::size_t>(current)];
                    ++currentDepth;
                }
                const auto [v, d] = stack.back();
                stack.pop_back();
                const int pos = static_cast<int>(seqNode.size());
                seqNode.push_back(v);
                depth.push_back(d);
                treeOf.push_back(tree);
                if (leftOf[static_cast<std::size_t>(v)] < 0) {
                    const int id = nodes[static_cast<std::size_t>(v)]->id;
                    if (id < 0 || id >= individuals || leafPosition[static_cast<std::size_t>(id)] >= 0)
                        return false;
                    leafPosition[static_cast<std::size_t>(id)] = pos;
                }
                current = rightOf[static_cast<std::size_t>(v)];
                currentDepth = d + 1;
            }
            ++tree;
        }
        for (char v : visited) {
            if (!v)
                return false; // a cycle without a root
        }

        // Post order (children before parents) and leaf counts.
        postOrder.reserve(static_cast<std::size_t>(count));
        std::vector<std::pair<int, bool>> work;
        for (int r = 0; r < count; ++r) {
            if (isChild[static_cast<std::size_t>(r)])
                continue;
            work.emplace_back(r, false);
            while (!work.empty()) {
                const auto [v, expanded] = work.back();
                work.pop_back();
                const std::size_t sv = static_cast<std::size_t>(v);
                if (leftOf[sv] < 0) {
                    leafCount[sv] = 1;
                    postOrder.push_back(v);
                } else if (expanded) {
                    leafCount[sv] = leafCount[static_cast<std::size_t>(leftOf[sv])] +
                                    leafCount[static_cast<std::size_t>(rightOf[sv])];
                    postOrder.push_back(v);
                } else {
                    work.emplace_back(v, true);
                    work.emplace_back(rightOf[sv], false);
                    work.emplace_back(leftOf[sv], false);
                }
            }
        }

        // Sparse table of the shallowest position over ranges of 2^k.
        const int n = static_cast<int>(depth.size());
        seqDepth = std::move(depth);
        table.push_back(std::vector<int>(static_cast<std::size_t>(n)));
        for (int i = 0; i < n; ++i)
            table[0][static_cast<std::size_t>(i)] = i;
        for (int k = 1; (1 << k) <= n; ++k) {
            const std::vector<int>& prev = table.back();
            std::vector<int> level(static_cast<std::size_t>(n - (1 << k) + 1));
            for (std::size_t i = 0; i < level.size(); ++i) {
                const int a = prev[i];
                const int b = prev[i + (static_cast<std::size_t>(1) << (k - 1))];
                level[i] =
                    seqDepth[static_cast<std::size_t>(b)] < seqDepth[static_cast<std::size_t>(a)] ? b : a;
            }
            table.push_back(std::move(level));
        }
        return true;
    }

    // Position of the shallowest node in lo..hi (lo <= hi).
    int shallowest(int lo, int hi) const
    {
        int k = 0;
        while ((2 << k) <= hi - lo + 1)
            ++k;
        const int a = table[static_cast<std::size_t>(k)][static_cast<std::size_t>(lo)];
        const int b = table[static_cast<std::size_t>(k)][static_cast<std::size_t>(hi - (1 << k) + 1)];
        return seqDepth[static_cast<std::size_t>(b)] < seqDepth[static_cast<std::size_t>(a)] ? b : a;
    }

    int count;
    bool ok = false;
    std::vector<int> leftOf;
    std::vector<int> rightOf;
    std::vector<char> isMerge;
    std::vector<long long> leafCount;
    std::vector<int> postOrder;
    std::vector<int> seqNode;      // in-order sequence: node index
    std::vector<int> seqDepth;     // its depth in its tree
    std::vector<int> treeOf;       // which tree the position belongs to
    std::vector<int> leafPosition; // individual -> position of its leaf
    std::vector<std::vector<int>> table;
};

// 1.0 when no population of the partition (member lists over n rows) is
// split by the leaf set, else 0.0; the literal test behind exactMatch.
double matchOf(const std::vector<std::vector<int>>& indinp, int n, const std::vector<int>& leaves)
{
    if (leaves.empty())
        return 1.0;
    std::vector<char> inSet(static_cast<std::size_t>(n), 0);
    for (int leaf : leaves) {
        if (leaf >= 0 && leaf < n)
            inSet[static_cast<std::size_t>(leaf)] = 1;
    }
    std::size_t found = 0;
    for (const std::vector<int>& members : indinp) {
        if (members.empty())
            continue;
        const char firstIn = inSet[static_cast<std::size_t>(members.front())];
        for (int m : members) {
            const char in = inSet[static_cast<std::size_t>(m)];
            if (in != firstIn)
                return 0.0;
            if (in)
                ++found;
        }
        if (found == leaves.size())
            return 1.0;
    }
    return 1.0;
}

} // namespace

NodeSupport::NodeSupport(const Data* data, TagFileReader* reader, const std::vector<PopTreeNode*>& nodes,
                         bool verbose)
    : data(data), verbose(verbose)
{
    if (data == nullptr)
        throw TextError("Node support: no data");
    if (reader == nullptr)
        throw TextError("Node support: no file reader");
    for (const PopTreeNode* node : nodes) {
        if (node == nullptr)
            throw TextError("Node support: the node list has an empty slot");
    }
    exactSums.assign(nodes.size(), 0.0);
    if (verbose)
        std::cout << "Creating average coincidence..." << std::endl;

    const int individuals = static_cast<int>(data->copyMatrix.size());
    SupportIndex index(nodes, individuals);
    // Records the index can score are gathered a batch at a time and scored
    // on the thread pool, each chunk counting matches of its own; the counts
    // are whole numbers, so their sum is exact in any order.
    std::vector<Partition> batch;
    const auto scoreBatch = [&] {
        constexpr std::size_t kGrain = 4;
        const std::size_t chunks = threadpool::chunkCount(batch.size(), kGrain);
        std::vector<std::vector<long long>> counts(chunks);
        threadpool::forChunks(batch.size(), kGrain, [&](std::size_t begin, std::size_t end) {
            std::vector<long long>& mine = counts[begin / kGrain];
            mine.assign(nodes.size(), 0);
            std::vector<long long> at;
            for (std::size_t r = begin; r < end; ++r)
                index.score(batch[r].indinp, mine, at);
        });
        for (const std::vector<long long>& mine : counts)
            for (std::size_t i = 0; i < mine.size(); ++i)
                exactSums[i] += static_cast<double>(mine[i]);
        batch.clear();
    };
    constexpr std::size_t kBatch = 64;
    records = forEachIterationRecord(*reader, [&](int) {
        // Only the partition counts.
        Partition partition = Partition::fromRecord(*data, IterationRecord::read(reader, false));
        if (index.usable() && static_cast<int>(partition.indPop.size()) == individuals) {
            batch.push_back(std::move(partition));
            if (batch.size() == kBatch)
                scoreBatch();
        } else {
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                if (nodes[i]->isMergeNode)
                    exactSums[i] += matchOf(partition.indinp, static_cast<int>(partition.indPop.size()),
                                            nodes[i]->leafIds());
            }
        }
    });
    scoreBatch();

    for (std::size_t i = 0; i < nodes.size(); ++i) {
        PopTreeNode* node = nodes[i];
        if (node->parent == nullptr)
            continue;
        if (!node->isMergeNode && !node->parent->isMergeNode)
            continue;
        node->support = records > 0 ? exactSums[i] / records : -1.0;
    }
    if (verbose)
        std::cout << "Finished creating mean distance matrix." << std::endl;
}

NodeSupport::~NodeSupport() = default;

double NodeSupport::exactMatch(const State* state, const std::vector<int>& leaves)
{
    if (state == nullptr)
        throw TextError("Node support: no state");
    return matchOf(state->indinp(), state->numInds(), leaves);
}

std::vector<double> NodeSupport::scoreNodes(const State* state, const std::vector<PopTreeNode*>& nodes)
{
    std::vector<double> scores(nodes.size(), 0.0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const PopTreeNode* node = nodes[i];
        if (node != nullptr && node->isMergeNode)
            scores[i] = exactMatch(state, node->leafIds());
    }
    return scores;
}
