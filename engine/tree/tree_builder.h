#pragma once
// A population tree together with the clustering state it was built from.
//
// The tree is built bottom up. First the members of every population are
// joined into one group of leaves just above height 0 (a comb, 0.00001 per
// join); then whole populations are merged two at a time, each time taking
// the candidate pair whose merged state has the highest log posterior, until
// one population is left besides the fixed ones (rows flagged by a '*' group
// of the super-individual file, which are never merged). Every population
// merge adds one node, so the order of merges is the tree.
//
// Node list: slots 0..N-1 are the leaves of individuals 0..N-1 (N rows of the
// copy matrix); internal nodes take the slots N, N+1, ... in the order they
// are made; a complete tree fills all 2N - f - 1 slots (f fixed groups) and
// its root is the last slot. The builder owns every node and its state.
//
// The same class holds a tree read back from newick text and writes its parts
// of the tree file (header, tree line, footer) through the tree file module
// (tree_file.h, which gives the format). Every failure is thrown as TextError.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Data;
class State;
class PopTreeNode;

class TreeBuilder {
  public:
    // ---- Construction ------------------------------------------------------

    // A builder over `state` (taken over) ready for its merge run: the node
    // list, the root slot and every population's group of leaves
    // (initPopNodes). `reference` and `dataType` are accepted and ignored.
    // Throws when the state is missing or does not describe the data's rows.
    static TreeBuilder TreeBuilderFromState(const Data* data, std::unique_ptr<State> state,
                                            const State* reference, int dataType, bool verbose, int maxMerges,
                                            int heightMode);

    // A builder holding the tree of newick text (its final ";" may be
    // included) and `state` (taken over). Leaves are looked up by name among
    // the data's rows; every slot the text does not fill gets a default node,
    // and every node's id becomes its slot. Never merged (maxMerges 0).
    static TreeBuilder TreeBuilderFromNewick(const Data* data, std::unique_ptr<State> state,
                                             const std::string& newick, bool verbose);

    // A builder over a new random state of K populations (K < 0 or K > N
    // means N), hyperprior {1.0}, alpha 1.0, beta model 2, c 2.0, data type
    // -1 and the given copymodel. The two unnamed values are ignored.
    static TreeBuilder TreeBuilderFresh(const Data* data, int K, double, double, int copymodel, bool verbose,
                                        int maxMerges);

    TreeBuilder(TreeBuilder&& other) noexcept;
    TreeBuilder& operator=(TreeBuilder&& other) noexcept;
    TreeBuilder(const TreeBuilder&) = delete;
    TreeBuilder& operator=(const TreeBuilder&) = delete;
    ~TreeBuilder();

    // ---- Merging -------------------------------------------------------------

    // Merges until no step merges or only the fixed populations and one other
    // remain. When `out` is given, writes the "<Posterior>" line first and
    // the tree line (with tags) at the end. Not greedy: draws a console
    // progress bar and, at the end, throws when more than one top node is
    // left besides the fixed rows (the tree could not be completed).
    // hyperMode > 0 caps the within-population copies for the merge phase
    // (State::initMergeWeights, on the state's own copy of the data); 2 also
    // runs hyperparameter passes before and after every step.
    void mergeRun(std::ostream* out, bool greedy, int hyperMode);

    // One merge: tries every pair (maxMerges <= 0, or fewer pairs than
    // maxMerges) or maxMerges random pairs of populations without a fixed
    // member, and merges the best pair (greedy: only when it raises the log
    // posterior). Pairs holding a fixed member are skipped. Returns whether a
    // merge was made.
    bool mergeStep(int maxMerges, bool greedy, int hyperMode);

    // Joins the subtrees above slots i and j (byPopulation: above the nodes
    // of populations i and j) under the next free slot, `height` above the
    // higher of the two (absolute: at `height`). markMerge flags the new node
    // and both children as merge nodes. With byPopulation, entry min(i, j) of
    // the population node list becomes the new node and entry max(i, j) is
    // erased. Throws "bad node in linknodes" for an invalid node,
    // "Error: tried to merge a population with itself!" when both climb to
    // the same top and "ERROR! Out of nodes to allocate!" when no slot is
    // left (each after its line on standard error), changing nothing.
    void linknodes(int i, int j, double height, bool byPopulation, bool markMerge, bool absolute);

    // Builds each population's group of leaves: flagged members are left
    // out, the others joined as a comb in member-list order.
    void initPopNodes();

    // n hyperparameter passes of the sampler over the state, then one
    // <Iteration> record numbered 0 on standard output.
    void hyperStep(int n);

    // The console bar of a merge run at step i of n: about 50 updates
    // ("#" and the percentage, rewritten with backspaces) and "# 100%" with a
    // line end at the last step. Prints nothing when n < 1.
    static void printProgress(int i, int n);
    static void printProgress(std::ostream& out, int i, int n);

    // Node id at the top of population pop's group, -1 when it has none.
    // Throws for pop outside the list.
    int getPopNodeId(int pop) const;

    // ---- Tree file (format in tree_file.h) --------------------------------------

    // Header lines: the XML line, "<outputFile>", "<header>", the run type,
    // the c factor (only when >= 0; 12 significant digits, the precision is
    // left at 12), the step count as "<burnin>" (only when >= 0), the data's
    // file name as UTF-8 text (fileNameText), the MCMC file name (UTF-8 text,
    // only when there is one), the state's copymodel and "</header>".
    void writeHeader(std::ostream& out, const std::optional<std::string>& mcmcFileName,
                     const std::string& runtype, double inflation, int burnin) const;
    // "<Tree>" newick ";" "</Tree>" (withTags) or newick ";" alone, one line.
    void writeTree(std::ostream& out, bool withTags) const;
    // "</outputFile>".
    void writeFooter(std::ostream& out) const;
    // The whole tree as newick text with the final ";".
    std::string newick() const;

    // ---- Orders and searches that the program's runs do not use ----------

    // Greedy (or best-of) splitting of populations by State::bestSplit.
    void splitSearch(bool greedy);
    bool splitStep(bool greedy);
    // Whether individual i comes before j in their common population.
    bool inOrder(int i, int j) const;
    // Whether individual a comes before b in the concatenated member lists.
    bool statesInOrder(int a, int b) const;
    // Reorders the populations of s (the builder's own state when null) by
    // the position of their first members in the builder's state.
    void reorderPopsByTree(State* s);
    // Moves the populations of s that hold a fixed member to the front.
    void reorderPopsByTreeSimple(State* s);
    // Symmetrises m (unless symmetric) and tries the root's child order.
    void orderFromPairMatrix(std::vector<std::vector<double>>& m, bool symmetric);
    // Node supports from a pairwise N x N matrix.
    void setcertainty(const std::vector<std::vector<double>>& m);

    // ---- Access ----------------------------------------------------------------

    const Data* getData() const { return data; }
    State* getState() { return state.get(); }
    const State* getState() const { return state.get(); }
    // Every node, slot i holding the node with id i.
    const std::vector<PopTreeNode*>& getNodes() const { return nodes; }
    PopTreeNode* getRoot() const { return root; }
    const std::vector<int>& getPopNodeIds() const { return popNodeIds; }
    int getNextNode() const { return nextNode; }
    int getMaxMerges() const { return maxMerges; }
    int getHeightMode() const { return heightMode; }
    bool isVerbose() const { return verbose; }
    bool hasWarned() const { return warned; }
    double getCachedPosterior() const { return cachedPosterior; }

    // Points the builder and its state at other data over the same rows (the
    // state's caches are rebuilt). Throws, changing nothing, when they do not
    // fit.
    void setData(const Data* newData);

  private:
    TreeBuilder() = default;
    void buildNodeSlots();
    void deleteNodes();
    int rowCount() const;
    int fixedCount() const;
    // True when population p of the state holds a flagged row.
    bool popHasFlaggedMember(const State& s, int p) const;
    void warnFlagged(const State& s, int p) const;
    std::string firstMemberName(const State& s, int p) const;
    // Throws when more than one top node is left besides the fixed rows;
    // otherwise makes the one top the root.
    void checkComplete();

    const Data* data = nullptr;
    std::unique_ptr<State> state;
    bool verbose = false;
    int maxMerges = 0;
    std::vector<int> popNodeIds;
    PopTreeNode* root = nullptr;
    std::vector<PopTreeNode*> nodes; // owned
    int nextNode = 0;
    bool warned = false;
    int heightMode = 0;
    double cachedPosterior = 0.0;
    double heightAccumulator = 0.0;
};
