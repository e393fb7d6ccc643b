#pragma once
// Support of the nodes of a population tree over the records of an MCMC
// file: for each node, the fraction of records in which the individuals
// below it form a union of whole populations.
#include <vector>

class Data;
class PopTreeNode;
class State;
class TagFileReader;

class NodeSupport {
  public:
    // Scores every record from the reader's position on and stores, on every
    // node that has a parent and where the node or its parent is a merge
    // node, `support` := the fraction of records in which the node matched
    // (merge nodes only can match). Without any record those supports are
    // set to -1 (none). `nodes` is the tree's node list, one node per slot.
    // Reader and record errors pass out unchanged.
    NodeSupport(const Data* data, TagFileReader* reader, const std::vector<PopTreeNode*>& nodes,
                bool verbose);
    ~NodeSupport();
    NodeSupport(const NodeSupport&) = delete;
    NodeSupport& operator=(const NodeSupport&) = delete;

    // 1.0 when no population of the state is split by the leaf set (every
    // population lies wholly inside or wholly outside it), else 0.0. An empty
    // leaf set gives 1.0.
    static double exactMatch(const State* state, const std::vector<int>& leaves);

    // One value per node: exactMatch of the node's leaves for merge nodes,
    // 0 for the others.
    static std::vector<double> scoreNodes(const State* state, const std::vector<PopTreeNode*>& nodes);

    // Per node (list order): the number of records in which the node matched.
    const std::vector<double>& getExactSums() const { return exactSums; }
    int getRecordCount() const { return records; }
    const Data* getData() const { return data; }
    bool isVerbose() const { return verbose; }

  private:
    const Data* data;
    bool verbose;
    std::vector<double> exactSums;
    int records = 0;
};
