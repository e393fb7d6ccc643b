/*
 * Implements how a TreeBuilder is made, owned and written out. The three factories check their
 * input, take over or create the state and fill the node list: either empty slots that
 * initPopNodes joins into one comb per population, or nodes read from newick text. linknodes is
 * the one routine that joins nodes. It climbs both sides to their tops and hangs them under slot
 * nextNode, and for population merges it rewrites popNodeIds. The move operations hand the node
 * list over and empty the source, so deleteNodes in the destructor frees each node once. The
 * newick, header, tree and footer writers leave the formatting to PopTreeNode and the tree file
 * module.
 */
#include "tree_builder.h"

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <ostream>
#include <utility>

#include "data.h"
#include "file_text_rules.h"
#include "pop_tree_node.h"
#include "state.h"
#include "text_error.h"
#include "tree_file.h"

namespace {

// Height of one join inside a population's group of leaves.
constexpr double kCombStep = 0.00001;

// A builder needs data and a state over exactly the rows of those data.
void checkBuilderInput(const Data* data, const State* state)
{
    if (data == nullptr)
        throw TextError("Tree builder: no data");
    if (state == nullptr)
        throw TextError("Tree builder: no state");
    // Leaf slots 0..N-1 are indexed by copy-matrix row, so the state must describe exactly that
    // many individuals.
    if (state->numInds() != static_cast<int>(data->copyMatrix.size()))
        throw TextError("Tree builder: the state does not describe the rows of the data");
}

} // namespace

// ---- Construction ----------------------------------------------------------------

TreeBuilder TreeBuilder::TreeBuilderFromState(const Data* data, std::unique_ptr<State> state,
                                              const State* /*reference*/, int /*dataType*/, bool verbose,
                                              int maxMerges, int heightMode)
{
    checkBuilderInput(data, state.get());

    TreeBuilder builder;
    builder.data = data;
    builder.state = std::move(state);
    builder.verbose = verbose;
    builder.maxMerges = maxMerges;
    builder.heightMode = heightMode;
    // buildNodeSlots must come first: the comb joins in initPopNodes take their slots from
    // nextNode, which it sets to N.
    builder.buildNodeSlots();
    builder.initPopNodes();
    if (verbose)
        builder.state->printPop(std::cout);
    return builder;
}

TreeBuilder TreeBuilder::TreeBuilderFromNewick(const Data* data, std::unique_ptr<State> state,
                                               const std::string& newick, bool verbose)
{
    checkBuilderInput(data, state.get());

    TreeBuilder builder;
    builder.data = data;
    builder.state = std::move(state);
    builder.verbose = verbose;
    builder.maxMerges = 0;

    const int n = builder.rowCount();
    // One null slot per row lets the reader put each leaf at its row's index; internal nodes are
    // appended after these.
    builder.nodes.assign(static_cast<std::size_t>(n), nullptr);
    // On failure the reader deletes what it made and leaves the list as it was.
    builder.root = PopTreeNode::PopTreeNodeFromNewick(data, newick, nullptr, builder.nodes);
    // Rows the text leaves out get a default node, so every slot holds a node with id equal to its
    // slot; this also numbers the internal nodes, which the reader leaves at id -1.
    for (std::size_t slot = 0; slot < builder.nodes.size(); ++slot) {
        if (builder.nodes[slot] == nullptr)
            builder.nodes[slot] = new PopTreeNode();
        builder.nodes[slot]->id = static_cast<int>(slot);
    }
    // With nextNode past the last slot, any later linknodes throws "Out of nodes to allocate!".
    builder.nextNode = static_cast<int>(builder.nodes.size());
    if (verbose)
        builder.state->printPop(std::cout);
    return builder;
}

TreeBuilder TreeBuilder::TreeBuilderFresh(const Data* data, int K, double, double, int copymodel,
                                          bool verbose, int maxMerges)
{
    if (data == nullptr)
        throw TextError("Tree builder: no data");
    const int n = static_cast<int>(data->copyMatrix.size());
    // For example, with 10 rows both K = -1 and K = 12 become 10 populations.
    if (K < 0 || K > n)
        K = n;
    auto state =
        std::make_unique<State>(State::StateRandom(data, K, {1.0}, 1.0, 2, 2.0, nullptr, -1, copymodel));
    state->verbose = verbose;

    TreeBuilder builder;
    builder.data = data;
    builder.state = std::move(state);
    builder.verbose = verbose;
    builder.maxMerges = maxMerges;
    builder.buildNodeSlots();
    builder.initPopNodes();
    return builder;
}

TreeBuilder::TreeBuilder(TreeBuilder&& other) noexcept
    : data(other.data), state(std::move(other.state)), verbose(other.verbose), maxMerges(other.maxMerges),
      popNodeIds(std::move(other.popNodeIds)), root(other.root), nodes(std::move(other.nodes)),
      nextNode(other.nextNode), warned(other.warned), heightMode(other.heightMode),
      cachedPosterior(other.cachedPosterior), heightAccumulator(other.heightAccumulator)
{
    // Emptying the source's list stops its destructor from deleting nodes that this builder now
    // owns.
    other.root = nullptr;
    other.nodes.clear();
}

TreeBuilder& TreeBuilder::operator=(TreeBuilder&& other) noexcept
{
    if (this != &other) {
        // The nodes held so far are freed before the other's are taken; the self-check keeps a
        // self-move from deleting its own list.
        deleteNodes();
        data = other.data;
        state = std::move(other.state);
        verbose = other.verbose;
        maxMerges = other.maxMerges;
        popNodeIds = std::move(other.popNodeIds);
        root = other.root;
        nodes = std::move(other.nodes);
        nextNode = other.nextNode;
        warned = other.warned;
        heightMode = other.heightMode;
        cachedPosterior = other.cachedPosterior;
        heightAccumulator = other.heightAccumulator;
        other.root = nullptr;
        other.nodes.clear();
    }
    return *this;
}

TreeBuilder::~TreeBuilder()
{
    deleteNodes();
}

void TreeBuilder::deleteNodes()
{
    for (PopTreeNode* node : nodes)
        delete node;
    nodes.clear();
    root = nullptr;
}

int TreeBuilder::rowCount() const
{
    return static_cast<int>(data->copyMatrix.size());
}

int TreeBuilder::fixedCount() const
{
    return data->numStarGroups;
}

void TreeBuilder::buildNodeSlots()
{
    // 2N - f - 1 slots hold a complete tree over the N - f rows that are not
    // fixed; never fewer than N, so that every row keeps its leaf.
    const long long n = rowCount();
    // Example: N = 5 and f = 1 give max(5, 8) = 8 slots, leaves 0..4 and internal nodes 5..7; N =
    // 3 and f = 3 give 2, so the N = 3 leaves win.
    const long long slots = std::max(n, 2 * n - fixedCount() - 1);
    nodes.reserve(static_cast<std::size_t>(slots));
    for (long long i = 0; i < slots; ++i) {
        nodes.push_back(new PopTreeNode());
        nodes.back()->id = static_cast<int>(i);
    }
    // Before any merge this is still an unlinked node; a complete tree fills the last slot last.
    // With no rows there are no slots and the root is null.
    root = nodes.empty() ? nullptr : nodes.back();
    nextNode = static_cast<int>(n);
}

// ---- Groups of leaves --------------------------------------------------------------

void TreeBuilder::initPopNodes()
{
    const State& s = *state;
    const int K = s.numPops();
    // One entry per population; every zero is overwritten in the loop below.
    popNodeIds.assign(static_cast<std::size_t>(K), 0);
    nextNode = rowCount();
    for (int p = 0; p < K; ++p) {
        std::vector<int> members = s.getindinp(p);
        const std::size_t before = members.size();
        const std::size_t limit = data->starFlags.size();
        // A member is dropped only when its index lies inside starFlags and its flag is set;
        // indexes outside the flags are kept.
        members.erase(std::remove_if(members.begin(), members.end(),
                                     [&](int m) {
                                         return m >= 0 && static_cast<std::size_t>(m) < limit &&
                                                data->starFlags[static_cast<std::size_t>(m)];
                                     }),
                      members.end());
        // The warning is printed only when a population of two or more lost at least one member.
        if (members.size() < before && before >= 2) {
            std::cerr << "WARNING!!! AA plist=" << members.size() << " But ignoring population!" << std::endl;
        }
        // Example: members {3, 7, 9} with N = 10: leaves 3 and 7 join under slot 10 at 0.00001,
        // then 3 climbs to 10 and joins 9 under slot 11 at 0.00002. markMerge is off, so comb
        // nodes carry no support label.
        for (std::size_t k = 1; k < members.size(); ++k)
            linknodes(members[0], members[k], kCombStep, false, false, false);
        if (members.empty()) {
            popNodeIds[static_cast<std::size_t>(p)] = -1;
        } else {
            // Climbing from the first member reaches the top of the comb; a single member is its
            // own top.
            const PopTreeNode* top = nodes.at(static_cast<std::size_t>(members[0]));
            while (top->parent != nullptr)
                top = top->parent;
            popNodeIds[static_cast<std::size_t>(p)] = top->id;
        }
    }
}

void TreeBuilder::linknodes(int i, int j, double height, bool byPopulation, bool markMerge, bool absolute)
{
    // Putting the lower index first matters for byPopulation: entry i keeps the new node and entry
    // j is erased, so the entries after j shift down by one.
    if (j < i)
        std::swap(i, j);

    int slotI = i;
    int slotJ = j;
    if (byPopulation) {
        const int count = static_cast<int>(popNodeIds.size());
        if (i < 0 || j >= count || popNodeIds[static_cast<std::size_t>(i)] < 0 ||
            popNodeIds[static_cast<std::size_t>(j)] < 0) {
            std::cerr << "BAD NODE" << std::endl;
            throw TextError("bad node in linknodes");
        }
        slotI = popNodeIds[static_cast<std::size_t>(i)];
        slotJ = popNodeIds[static_cast<std::size_t>(j)];
    }
    const int slots = static_cast<int>(nodes.size());
    // Every check comes before any link changes, so a throw leaves the tree as it was.
    if (slotI < 0 || slotJ < 0 || slotI >= slots || slotJ >= slots) {
        std::cerr << "BAD NODE" << std::endl;
        throw TextError("bad node in linknodes");
    }

    PopTreeNode* r = nodes[static_cast<std::size_t>(slotI)];
    // Climbing to the tops lets i and j name any node inside their subtrees, not only the tops.
    while (r->parent != nullptr)
        r = r->parent;
    PopTreeNode* q = nodes[static_cast<std::size_t>(slotJ)];
    while (q->parent != nullptr)
        q = q->parent;
    if (r == q) {
        std::cerr << "Error: tried to merge a population with itself!" << std::endl;
        throw TextError("Error: tried to merge a population with itself!");
    }
    if (nextNode < 0 || nextNode >= slots) {
        std::cerr << "ERROR! Out of nodes to allocate!" << std::endl;
        throw TextError("ERROR! Out of nodes to allocate!");
    }

    PopTreeNode* n = nodes[static_cast<std::size_t>(nextNode)];
    r->parent = n;
    q->parent = n;
    n->left = r;
    n->right = q;
    // Relative example: children at 0.00002 and 0.00001 with height 1.0 give 1.00002; with
    // absolute the node sits at `height` itself.
    if (!absolute)
        height += std::max(r->height, q->height);
    n->height = height;
    if (markMerge) {
        n->isMergeNode = true;
        r->isMergeNode = true;
        q->isMergeNode = true;
    }
    if (byPopulation) {
        popNodeIds[static_cast<std::size_t>(i)] = nextNode;
        // Example: popNodeIds {5, 8, 9} and linknodes(0, 2) give {new node, 8}.
        popNodeIds.erase(popNodeIds.begin() + j);
    }
    ++nextNode;
}

int TreeBuilder::getPopNodeId(int pop) const
{
    if (pop < 0 || pop >= static_cast<int>(popNodeIds.size()))
        throw TextError("getPopNodeId: invalid population index " + std::to_string(pop));
    return popNodeIds[static_cast<std::size_t>(pop)];
}

// ---- Progress ----------------------------------------------------------------------

void TreeBuilder::printProgress(int i, int n)
{
    printProgress(std::cout, i, n);
}

void TreeBuilder::printProgress(std::ostream& out, int i, int n)
{
    if (n < 1)
        return;
    // Example: n = 120 gives step 120 / 50 = 2, so the bar changes on even i; n = 30 gives step 1,
    // so it changes on every step.
    const int step = n / std::min(n, 50);
    if (i % step == 0) {
        // The stream's flags, precision and fill are saved and restored so that std::fixed and
        // precision 0 do not carry over to later output.
        const std::ios::fmtflags flags = out.flags();
        const std::streamsize precision = out.precision();
        const char fill = out.fill();
        // The five backspaces remove the previous "#" and its four-wide percentage before the new
        // one is drawn.
        out << "\b\b\b\b\b#" << std::setw(4) << std::setfill(' ') << std::fixed << std::setprecision(0)
            << 100.0 * i / n << "%" << std::flush;
        out.flags(flags);
        out.precision(precision);
        out.fill(fill);
    }
    // "# 100%" is printed on the last step whatever the step size.
    if (i + 1 == n)
        out << "\b\b\b\b\b# 100%" << std::endl;
}

// ---- Tree file -----------------------------------------------------------------------

void TreeBuilder::writeHeader(std::ostream& out, const std::optional<std::string>& mcmcFileName,
                              const std::string& runtype, double inflation, int burnin) const
{
    writeTreeFileHeader(out, runtype, inflation, burnin, fileNameText(data->fileName), mcmcFileName,
                        state->copymodel());
}

std::string TreeBuilder::newick() const
{
    if (root == nullptr)
        throw TextError("No tree to write!");
    // Branch lengths get 6 decimals; toNewick leaves out the final ";", so it is added here.
    return root->toNewick(data, 6) + ";";
}

void TreeBuilder::writeTree(std::ostream& out, bool withTags) const
{
    writeTreeLine(out, newick(), withTags);
}

void TreeBuilder::writeFooter(std::ostream& out) const
{
    writeTreeFileFooter(out);
}

// ---- Data --------------------------------------------------------------------------------

void TreeBuilder::setData(const Data* newData)
{
    if (newData == nullptr)
        throw TextError("Tree builder: no data");
    // Only the row counts are compared. The state is pointed at the new data, keeping its length
    // data, before the builder's pointer is switched.
    if (newData->copyMatrix.size() != data->copyMatrix.size())
        throw TextError("Tree builder: the new data do not have the rows of the tree");
    if (state)
        state->setData(newData, state->getLengthData());
    data = newData;
}
