// The population tree in the document: reading, generating and writing it,
// installing it with its state, and the recompute chain that follows.
#include "input_data.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>

#include "atomic_file_writer.h"
#include "data.h"
#include "document_util.h"
#include "engine_drivers.h"
#include "file_lookup.h"
#include "mcmc_file.h"
#include "node_support.h"
#include "pop_tree_node.h"
#include "progress.h"
#include "state.h"
#include "tag_file_reader.h"
#include "text_error.h"
#include "text_items.h"
#include "tree_builder.h"
#include "tree_file.h"

namespace {

using runmodel::kAlpha;
using runmodel::kBetaModel;
using runmodel::kCopyModel;
using runmodel::kDataType;

// Leaves below each node, counted once for the whole tree (slot = id).
int countLeaves(const PopTreeNode* node, std::vector<int>& counts)
{
    const std::size_t id = static_cast<std::size_t>(node->id);
    if (node->id >= 0 && id < counts.size() && counts[id] > 0) {
        return counts[id];
    }
    int count = 1;
    if (node->left || node->right) {
        count = (node->left ? countLeaves(node->left, counts) : 0) +
                (node->right ? countLeaves(node->right, counts) : 0);
    }
    if (node->id >= 0 && id < counts.size()) {
        counts[id] = count;
    }
    return count;
}

// The c factor the header of the MCMC file `path` states; `otherwise` when
// the file states none (the reader has said so).
double sampleCFactor(const wxString& path, double otherwise)
{
    McmcHeader header;
    header.inflation = otherwise;
    TagFileReader reader(toFileName(path));
    readMcmcHeaderValues(reader, header);
    return header.inflation;
}

// Thrown when a built tree's file cannot be written; the writer has said why.
struct TreeNotWritten {};

// A copy of the fields that `fields` refers to.
template <typename... T> std::tuple<T...> copyOf(const std::tuple<T&...>& fields)
{
    return std::tuple<T...>(fields);
}

} // namespace

// ---- Installing ------------------------------------------------------------

void InputData::installTree(std::unique_ptr<TreeBuilder> newTree, std::unique_ptr<State> newState,
                            const TreeOrigin& origin, const std::function<void()>& thenKeep)
{
    // Everything the chain rebuilds is set aside until the chain has run
    // through: a tree the chain cannot lay out or name is not left on show,
    // and the tree, state, names, labels and orders shown before come back.
    // The population display matrix is rebuilt over new storage, so the one
    // shown stays whole until then.
    const auto shownLists = [this] {
        return std::tie(popNodes, popnames, popMembers, continentPops, treeIndOrder, poporder,
                        popDisplayOrder, displaylabels, popAverages, popColMin, popColMax, popRowMin,
                        popRowMax);
    };
    auto keptLists = copyOf(shownLists());
    std::unique_ptr<TreeBuilder> keptTree = std::move(tree);
    std::unique_ptr<State> keptState = std::move(state);
    std::vector<std::vector<double>> keptMatrix = std::move(popMatrix);
    const MatrixStamp keptStamp = popStamp_;
    const TreeOrigin keptOrigin = treeOrigin_;
    popMatrix.clear();
    state = std::move(newState);
    tree = std::move(newTree);
    treeOrigin_ = origin;
    try {
        runTreeChain();
        if (thenKeep) {
            thenKeep();
        }
    } catch (...) {
        tree = std::move(keptTree);
        state = std::move(keptState);
        shownLists() = std::move(keptLists);
        spares_.release(popMatrix);
        popMatrix = std::move(keptMatrix);
        popStamp_ = keptStamp;
        treeOrigin_ = keptOrigin;
        throw;
    }
    spares_.release(keptMatrix);
}

void InputData::runTreeChain()
{
    // A new tree's populations are not the old ones: the layout gives them
    // the tree's own order.
    poporder.clear();
    makePopNames();
    updateTreeLayout();
    makePopNames();
    makePopAverages();
    makePopMatrix(-1.0, -1.0);
    displaylabels.assign(popnames.size(), 1);
    setPopOrderFromTree();
    markPopSubtrees();
    updateTreeLayout();
}

// ---- Reading -----------------------------------------------------------------

bool InputData::readTree(const wxString& path)
{
    // A file without a header (a session's stored tree) was made from what
    // is in force, which the session has just set.
    return readTree(path, TreeOrigin{headerName(mcmcfile), inflation, treehillclimbsteps});
}

bool InputData::readTree(const wxString& path, const TreeOrigin& unstated)
{
    if (!copyData) {
        return false;
    }
    std::cout << "Reading tree: " << textitems::pathText(path.utf8_string()) << std::endl;
    try {
        // What the file's header states the tree was made from, and only
        // that, goes into a tree file written of it.
        const std::optional<TreeFileHeader> header = readTreeFileHeader(toFileName(path));
        TreeOrigin origin =
            header ? TreeOrigin{header->mcmcFileName, header->inflation, header->burnin} : unstated;
        // A file an older run or another tool wrote may name the sample by
        // its bytes as they are: the name is kept as the text of those
        // bytes, as every file the program writes names a file.
        if (origin.mcmcFile) {
            origin.mcmcFile = fileNameText(fileNameBytes(*origin.mcmcFile));
        }
        // Scored with the c its file states, as a tree built is with its
        // sample's; the c in force where it states none.
        const double c = origin.inflation.value_or(inflation);
        auto newTree = std::make_unique<TreeBuilder>(loadTreeFile(toFileName(path), copyData.get(), kAlpha, c,
                                                                  kBetaModel, runHyperprior(c), kDataType,
                                                                  kCopyModel, false));
        if (!newTree->getState()) {
            throw TextError("The tree file holds no state");
        }
        auto newState = std::make_unique<State>(*newTree->getState());
        installTree(std::move(newTree), std::move(newState), origin);
        // Only a tree that was installed with its layout is a success.
        std::cout << "success!" << std::endl;
        ++readCount;
        return true;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        // Every failure leaves the tree on show and says so.
        std::cout << "Tree reading failed: the tree on show is kept." << std::endl;
        return false;
    }
}

bool InputData::readTreeFile()
{
    const wxString path = pathToRead(Piece::tree);
    // A tree file without a header states nothing it was made from.
    if (!readTree(path, TreeOrigin{})) {
        return false;
    }
    treeSource = boxSource(Piece::tree, absolutePath(path));
    return true;
}

// ---- Generating ----------------------------------------------------------------

bool InputData::generateTree(Progress& progress)
{
    return generateTree(progress, nullptr);
}

bool InputData::generateTree(Progress& progress, std::unique_ptr<State> start)
{
    if (!copyData) {
        return false;
    }
    const wxString path = pathToRead(Piece::sample);
    std::cout << "generating tree from " << textitems::pathText(path.utf8_string()) << std::endl;
    // Every failure leaves the tree on show and says so.
    const auto failed = [] {
        std::cout << "Tree generation failed: the tree on show is kept." << std::endl;
        return false;
    };
    // A tree file that may not be written is refused before the build.
    if (!mayReplaceFile(Piece::tree)) {
        return failed();
    }
    try {
        progress.update(0);
        // The engine never writes to the data it is given (merge runs cap
        // copies in a private copy of their own), so the build works on the
        // document's data directly.
        // The tree is scored with the c of the sample it is built from, as
        // that sample's header states it, whatever sample is on show.
        const double c = sampleCFactor(path, inflation);
        const bool fromFile = !start;
        auto built = std::make_unique<TreeBuilder>(buildTree(
            treetype, copyData.get(), toFileName(path), treetestmax, treehillclimbsteps, c, kBetaModel,
            runHyperprior(c), kDataType, kCopyModel, std::move(start), nullptr, fromFile, false, 0, false));
        progress.update(50);

        // The clustering on show is the one before the merge run: its
        // populations become the tree's population nodes.
        if (!built->getState()) {
            throw TextError("The tree was built without a state");
        }
        auto newState = std::make_unique<State>(*built->getState());
        // The climb's moves left the state a transposed copy of the copy
        // matrix (N x N), which only further moves would need and which the
        // copy would keep alive for as long as the tree is shown. Pointing
        // the state at the same data again drops it; the partition stays.
        newState->setData(copyData.get(), newState->getLengthData());
        try {
            built->mergeRun(nullptr, false, 1);
        } catch (const TextError& e) {
            std::cout << e.what() << std::endl;
            return failed();
        }
        progress.update(100);

        {
            TagFileReader reader(toFileName(path));
            NodeSupport support(copyData.get(), &reader, built->getNodes(), false);
        }

        // The merge run scored a capped private copy of the data; the
        // installed tree describes the document's own data. Tree and state
        // are installed together, only now that both exist, and only when
        // the recompute chain runs through for them and the tree file is
        // written: a tree no file holds would be named by a session saved
        // next, which could then not be restored.
        built->setData(copyData.get());
        installTree(std::move(built), std::move(newState),
                    TreeOrigin{headerName(mcmcfile), c, treehillclimbsteps}, [this] {
                        if (!writeTreeFile()) {
                            throw TreeNotWritten();
                        }
                    });
        std::cout << "success!" << std::endl;
        tree->writeTree(std::cout, true);
    } catch (const TreeNotWritten&) {
        // writeTreeFile said why.
        return failed();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return failed();
    }
    return true;
}

// ---- Writing ---------------------------------------------------------------------

bool InputData::writeTreeFile()
{
    if (!tree) {
        return false;
    }
    // The whole file is assembled first: nothing is written for a tree
    // that cannot be printed.
    std::ostringstream text;
    try {
        // The header states what the tree on show was made from, whatever
        // the boxes name now.
        tree->writeHeader(text, treeOrigin_.mcmcFile, "MergeTree", treeOrigin_.inflation.value_or(-1.0),
                          treeOrigin_.hillClimbSteps.value_or(-1));
        if (!printStateAndTree(text)) {
            return false;
        }
        tree->writeFooter(text);
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return false;
    }
    // Written beside the target and renamed over it, so that a failed
    // write leaves an earlier tree file as it was.
    const wxString path = filePath(Piece::tree);
    AtomicFileWriter writer;
    if (!fileguard::open(writer, path, fileguard::Write{this, Piece::tree}, "Error opening file!")) {
        return false;
    }
    writer.stream() << text.str();
    if (!writer.commit()) {
        std::cerr << "Error writing file " << path.utf8_string() << std::endl;
        return false;
    }
    treeSource = boxSource(Piece::tree, absolutePath(path));
    return true;
}

bool InputData::printStateAndTree(std::ostream& out)
{
    try {
        if (!state) {
            throw TextError("No state to print!");
        }
        if (!tree) {
            // The state's record still goes out before the failure.
            writeStateRecord(out, *state);
            throw TextError("No tree to print!");
        }
        writeStateAndTree(out, *state, *tree);
        return true;
    } catch (const std::exception& e) {
        std::cout << e.what() << std::endl;
        return false;
    }
}

// ---- Population names, members and averages ---------------------------------------

void InputData::makePopNames()
{
    const std::vector<PopTreeNode*> nodes = getNodeList();
    if (nodes.empty() || !state) {
        return;
    }
    const int k = state->numPops();
    const PopTreeNode* root = tree->getRoot();

    std::vector<int> newPopNodes(static_cast<std::size_t>(k), -1);
    std::vector<wxString> newNames(static_cast<std::size_t>(k));
    std::vector<std::vector<int>> newMembers(static_cast<std::size_t>(k));
    const std::size_t f = copyData ? static_cast<std::size_t>(std::max(copyData->numStarGroups, 0)) : 0;
    std::vector<int> newContinents(f, -1);

    // A node matches a population when its leaves are exactly the
    // population's members. Only nodes with as many leaves as some
    // population has members need their leaf list.
    std::map<std::size_t, std::vector<int>> popsBySize;
    std::vector<std::vector<int>> sortedMembers(static_cast<std::size_t>(k));
    for (int p = 0; p < k; ++p) {
        newMembers[static_cast<std::size_t>(p)] = state->getindinp(p);
        std::vector<int>& sorted = sortedMembers[static_cast<std::size_t>(p)];
        sorted = newMembers[static_cast<std::size_t>(p)];
        std::sort(sorted.begin(), sorted.end());
        popsBySize[sorted.size()].push_back(p);
    }
    std::vector<int> leafCounts(nodes.size(), 0);

    std::size_t j = 0;
    for (const PopTreeNode* node : nodes) {
        if (!node) {
            continue;
        }
        const auto candidates = popsBySize.find(static_cast<std::size_t>(countLeaves(node, leafCounts)));
        if (candidates == popsBySize.end()) {
            continue;
        }
        std::vector<int> leaves = node->leafIds();
        std::sort(leaves.begin(), leaves.end());
        for (int p : candidates->second) {
            if (leaves != sortedMembers[static_cast<std::size_t>(p)]) {
                continue;
            }
            const std::vector<int>& members = newMembers[static_cast<std::size_t>(p)];
            newNames[static_cast<std::size_t>(p)] =
                members.size() == 1 ? getIndName(members.front()) : wxString::Format("Pop%d", p);
            newPopNodes[static_cast<std::size_t>(p)] = node->id;
            if (!node->parent && node != root && j < newContinents.size()) {
                newContinents[j] = p;
                ++j;
            }
        }
    }
    popNodes = std::move(newPopNodes);
    popnames = std::move(newNames);
    popMembers = std::move(newMembers);
    continentPops = std::move(newContinents);
}

void InputData::makePopAverages()
{
    const std::size_t p = popnames.size();
    std::vector<std::vector<double>> sums(p, std::vector<double>(p, 0.0));
    std::vector<std::vector<double>> pairs(p, std::vector<double>(p, 0.0));
    const int n = numCopyRows();
    if (n > 0) {
        if (!state) {
            throw TextError("No state for the population averages");
        }
        std::vector<std::size_t> pop(static_cast<std::size_t>(n));
        std::vector<double> count(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const int q = state->getPop(i);
            if (q < 0 || static_cast<std::size_t>(q) >= p) {
                throw TextError("Population " + std::to_string(q) + " of individual " + std::to_string(i) +
                                " has no name");
            }
            pop[static_cast<std::size_t>(i)] = static_cast<std::size_t>(q);
            count[static_cast<std::size_t>(i)] = copyData->getCount(i);
        }
        const std::vector<std::vector<double>>& x = copyData->copyMatrix;
        for (std::size_t row = 0; row < static_cast<std::size_t>(n); ++row) {
            const std::size_t a = pop[row];
            std::vector<double>& sumRow = sums[a];
            std::vector<double>& pairRow = pairs[a];
            const std::vector<double>& xRow = x[row];
            const double nj = count[row];
            for (std::size_t col = 0; col < static_cast<std::size_t>(n); ++col) {
                const std::size_t b = pop[col];
                sumRow[b] += xRow[col];
                pairRow[b] += col == row ? nj * (nj - 1.0) : nj * count[col];
            }
        }
    }
    for (std::size_t a = 0; a < p; ++a) {
        for (std::size_t b = 0; b < p; ++b) {
            if (pairs[a][b] > 0.0) {
                sums[a][b] /= pairs[a][b];
            }
        }
    }
    popAverages = std::move(sums);
}
