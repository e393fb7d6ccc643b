#pragma once
// The document of one data set: the names of its files and the parameters of
// its runs, the copy-count data, the MCMC sample's results, the population
// tree with the clustering state shown with it, the display orders, the names
// and labels of individuals and populations, the MCMC traces, and the two
// display matrices from which the heat map takes the cells of continents.
//
// The main window owns two documents (the first and the second data set) for
// the whole run and hands plain pointers to the windows. Fields are public:
// the windows and the session file read and write them directly.
//
// Long operations report through a Progress (a modal dialog in the program, a
// recording fake in the tests). The overloads that take a parent window and
// show that dialog are defined with the dialog in the widgets library
// (document_progress.cpp), so the document itself needs no toolkit; a
// program that calls them links karv_widgets. Every operation that returns
// bool catches the errors raised inside it, prints their text and returns
// false; the small accessors report a bad index on standard error and throw
// a TextError.
//
// Throughout, N is the number of rows of the copy matrix (super individuals
// merged), K the number of populations of the shown state.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "file_guard.h"
#include "file_lookup.h"
#include "file_source.h"
#include "mcmc_file.h"
#include "row_match.h"
#include "run_model.h"
#include "spare_matrices.h"

class Data;
class PopTreeNode;
class Progress;
class State;
class TreeBuilder;
class wxWindow;

class InputData : public FileHolder {
  public:
    // A document with the defaults below. Re-creates the process-wide random
    // generator with its fixed seed (printing "Using specified seed ...").
    InputData();
    ~InputData() override;

    InputData(const InputData&) = delete;
    InputData& operator=(const InputData&) = delete;

    // ---- Files and run parameters -----------------------------------------
    wxString copydir;                                          // directory of the copy-count matrix file
    wxString copyfile;                                         // name of the copy-count matrix file
    int copyskip = 0;                                          // leading lines of the matrix file skipped
    bool copyxhead = true;                                     // each row begins with its name
    bool copyyhead = true;                                     // the first line read holds the column names
    wxString fixeddir;                                         // directory of the super-individual file
    wxString fixedfile;                                        // name of the super-individual file
    wxString mcmcdir;                                          // directory of the MCMC file
    wxString mcmcfile;                                         // name of the MCMC file
    int mcmcburnin = runmodel::kDefaultBurnin;                 // burn-in steps of a generated sample
    int mcmcrunlength = runmodel::kDefaultRunLength;           // sampling steps of a generated sample
    int mcmcskip = runmodel::kDefaultSkip;                     // one record every mcmcskip sampling steps
    double inflation = runmodel::kDefaultCFactor;              // c factor of the runs
    wxString mcmcDataFileName;                                 // data file named by the sample on show
    wxString treedir;                                          // directory of the tree file
    wxString treefile;                                         // name of the tree file
    int treetestmax = runmodel::kDefaultTreeTestMax;           // candidate states tried per merge
    int treehillclimbsteps = runmodel::kDefaultHillClimbSteps; // hill-climbing steps of a tree build
    int treetype = runmodel::kDefaultTreeType;                 // 1 observed, 2 merge climb, 3 full hill climb
    bool usefixed = false;                                     // apply the super-individual file on reading

    // ---- Where the pieces on show came from -----------------------------------
    // Set by a successful read of the piece (a generated sample is read back,
    // a generated tree written) and cleared with the piece; a failed read
    // leaves them as they were. Empty while the piece is not on show, or
    // when it was shown without a file of its own.
    std::optional<CopySource> copySource;
    std::optional<FileSource> mcmcSource;
    std::optional<FileSource> treeSource;

    // The pieces of a data set that are read from files, and the file boxes
    // that name them.
    using Piece = FilePiece;

    // How messages name this data set: "first" or "second".
    std::string dataSetName = "first";

    // The files of the pieces on show (as read from, or for a sample or tree
    // generated, written to), for the guard that keeps every write off them.
    std::vector<FileInUse> filesInUse() const override;

    // The files a saved session names for each piece (fileOf): where it
    // came from while it is on show, the box's file otherwise.
    CopySource copyFilesToSave() const;
    FileSource mcmcFileToSave() const;
    FileSource treeFileToSave() const;

    // ---- File boxes ---------------------------------------------------------
    // Each of the four boxes (data, super-individual, sample and tree file)
    // stands for one file, and every read and write of its piece takes that
    // file: the box's folder and name joined. The file is settled when a
    // name enters the box: a name chosen, typed (into the box's folder) or
    // given on the command line stands as it is; the names a session gives
    // are settled together by settleNames().

    // The folder (absolute) of the session file loaded last, from which the
    // names a session gives are looked up (file_lookup.h). Empty: the names
    // as they stand.
    wxString lookupFolder;
    // The file that `path`, a name a session stores, leads to from
    // lookupFolder (fileOfStoredName).
    wxString locate(const wxString& path) const;
    // The file that `name`, the data file a sample's header names, leads
    // to: a "./" name from `sampleFolder`, the folder of that sample, as a
    // run writes it; any other name as locate() finds it.
    wxString locateSampleData(const wxString& name, const wxString& sampleFolder) const;

    // Settles the names the four boxes hold, just given by a session load,
    // by that look-up, from these names and lookupFolder alone: a name found
    // as it stands stays; any other takes the folder it was found in; a
    // name that no file holds yet goes where the look-up found the other
    // files the session names, or where the name means from the session's
    // folder, never into a folder that only the working folder gives it.
    void settleNames();
    // The file the box of `box` stands for: its folder and name joined.
    wxString filePath(Piece box) const;
    // The same, for a read: with a line on standard output when the session's
    // name was found beside the session file rather than where it leads.
    wxString pathToRead(Piece box) const;
    // The box's name joined as a session gave it (as the box holds it when
    // it was not given by a session or was changed since).
    wxString givenPath(Piece box) const;
    // Whether this data set may write its piece `writing` into the file of
    // that piece's box: the guard of every write (file_guard.h), which says
    // why not.
    bool mayReplaceFile(Piece writing) const;
    // The headers that name files: of a sample run now (Generate sample), of
    // a tree built now (Generate tree), of the tree on show written (Write
    // Tree).
    enum class Header { newSample, newTree, treeOnShow };
    // The file names that header would hold on a line of its own but that a
    // line break keeps off one (holdsLineBreak), in UTF-8: the data file
    // (for a sample, as given or as named from the sample's folder, see
    // unstorableNames) and a tree's MCMC file. Empty when it can be written.
    std::vector<std::string> unstorableHeaderNames(Header header) const;
    // The names, ticks and settlements of the four boxes of `other`.
    void takeNamesOf(const InputData& other);

    // Counts the successful reads of data, a sample or a tree.
    unsigned long readCount = 0;

    // ---- Data, tree and state (owned) -------------------------------------
    std::unique_ptr<Data> copyData;    // null until a matrix was read
    std::unique_ptr<TreeBuilder> tree; // null while no tree is installed
    std::unique_ptr<State> state;      // copy of the tree's clustering; null before

    // ---- Sample results and orders -----------------------------------------
    std::vector<std::vector<double>> pairwiseCoincidence; // N x N; empty = none
    std::vector<std::vector<double>> popAverages;         // K x K [recipient][donor]
    std::vector<int> treeIndOrder;                        // display position -> row, from the tree
    std::vector<int> naturalOrder;                        // 0 .. N-1
    std::vector<int> popDisplayOrder;                     // display slot -> position in poporder
    std::vector<int> poporder;                            // position -> population; -1 = none
    std::vector<int> popNodes;                            // tree node id of each population; -1 = none
    std::vector<std::vector<int>> popMembers;             // member rows of each population
    std::vector<wxString> popnames;                       // name of each population
    std::vector<wxString> indnames;                       // name of each row, editable
    std::vector<int> displaylabels;                       // label shown (1) or not (0), per population
    double contsize = 1.0;                                // width of a continent slot in leaf units

    // ---- MCMC traces of the sample on show, one value per record ----------
    std::vector<double> traceK;
    std::vector<double> traceAlpha;
    std::vector<double> traceBeta;
    std::vector<double> traceDelta;
    std::vector<double> traceF;

    // ---- Display matrices and their ranges before rescaling ----------------
    std::vector<double> popColMin;
    std::vector<double> popColMax;
    std::vector<double> indColMin;
    std::vector<double> indColMax;
    std::vector<double> popRowMin;
    std::vector<double> popRowMax;
    std::vector<double> indRowMin;
    std::vector<double> indRowMax;
    std::vector<std::vector<double>> indMatrix; // N x N [recipient][donor]
    std::vector<std::vector<double>> popMatrix; // N x N [recipient][donor]
    bool sepcontscale = false;                  // cells of continents come from the display matrices

    std::vector<int> continentPops; // continent populations, -1 where unmatched
    std::vector<wxString> classificationlabels;
    std::vector<int> classificationindex;
    double popSizePower = 1.0;   // population-size power in force in the layout
    bool popSizeScaling = false; // population-size scaling in force

    // ---- Copy data and display matrices (input_data.cpp) -------------------

    // Reads the matrix file (and, with usefixed, the super-individual file)
    // into new data; only when both succeed do the new data replace the old
    // and naturalOrder, indnames and indMatrix get rebuilt. Replacing data
    // while a tree or state exists clears the tree, the state and every
    // population field, since they describe the old rows. The sample
    // (pairwiseCoincidence) and the traces stay only when the new data have
    // the same rows as the old (names and individual counts, in order);
    // otherwise they are emptied, with a line on standard output when a
    // sample was shown. False on failure,
    // with the document unchanged; when memory runs out, the one error line
    // is "not enough memory to read " and the file's path.
    //
    // What the document keeps per row (the classification) follows its
    // individual: each new row takes the entries of the old row of the same
    // own name (names on several rows pair in their order), a new row has
    // none (-1), a row that is gone takes its entries with it; a list that
    // was empty stays empty. rowsReplaced then carries what others keep.
    bool readCopyData();

    // Called by a successful readCopyData once the new data are in force,
    // with each new row's row in the data before (by own name; -1 for a row
    // that is new), so that what the windows keep per row (the
    // classification colours) follows its individual as the classification
    // does. May be empty.
    std::function<void(const std::vector<int>& rowBefore)> rowsReplaced;

    // Forgets the copy data, the names of its rows and the two display
    // matrices built from it (their storage too, but for what
    // keepMatrixStorage keeps); their ranges, the state,
    // the orders and everything else stay. Nothing reads the display
    // matrices without copy data.
    void clearCopyData();

    // Forgets the sample's pairwise coincidence, its storage too (but for
    // what keepMatrixStorage keeps), its traces, where it was read from and
    // the data file its header named.
    void clearPairwiseCoincidence();

    // While on (a session being loaded), the storage of the N x N matrices
    // the document lets go of is kept for its next matrix of the same size
    // (see SpareMatrices); turning it off frees whatever was not taken.
    void keepMatrixStorage(bool on);

    // Individual display matrix: per-individual copies, with the rows and
    // columns of super individuals stretched onto the range of the ordinary
    // individuals. lo or hi above 0 fixes that end of the range.
    void makeIndMatrix(double lo, double hi);

    // The same for the population averages of each pair of rows. Does nothing
    // without data, state or population averages.
    void makePopMatrix(double lo, double hi);

    // Full paths of the files (directory and name joined).
    wxString copyPath() const;
    wxString fixedPath() const;
    wxString mcmcPath() const;
    wxString treePath() const;

    // ---- MCMC sample (input_data_mcmc.cpp) ----------------------------------

    // Runs burn-in and sampling over the data, writes the MCMC file and reads
    // it back, under a cancellable progress dialog ("MCMC running"): the new
    // sample, with its run parameters and traces, is then on show, as after
    // readMcmcFile. The sample goes to a temporary file beside the named one,
    // which takes the named file's place only when the run has ended well and
    // what it wrote reads back as a sample. False without data, for a skip
    // below 1 or a run length below 1 (no record would be written), on
    // cancel or on error; the MCMC file and the sample on show are then as
    // they were. The parent overload shows the dialog (defined in the
    // widgets library).
    bool generateMcmc(wxWindow* parent);
    bool generateMcmc(Progress& progress);

    // Reads the MCMC file's header into the run parameters, builds the mean
    // pairwise coincidence and reads the five traces (scored with the
    // header's c), so that the traces are those of the sample on show
    // whatever happens to its file later. A sample that is refused (a record
    // the data cannot have) leaves the sample on show, its run parameters
    // and its traces as they were.
    bool readMcmcFile();

    // Whether a sample is on show: its pairwise coincidence, read from the
    // file mcmcSource names.
    bool sampleOnShow() const;

    // The data file named in the header of the MCMC file the names in the
    // box lead to (the file a tree is built from); empty when the file
    // cannot be read or names none.
    wxString mcmcFileDataFileName() const;
    // The folder of the MCMC file the names in the box lead to, and the
    // folder the sample on show was read from (empty without one): where
    // the "./" data-file name of each leads from.
    wxString mcmcFileFolder() const;
    wxString sampleOnShowFolder() const;

    // Empties the five traces.
    void clearTraces();

    // ---- Tree (input_data_tree.cpp) -----------------------------------------

    // Reads a state and tree from a tree file (or a session file holding the
    // record) and installs them, then runs the recompute chain; "success!"
    // follows only a tree installed. The tree keeps the sample name, c and
    // hill-climbing steps its file's header states, each as written and none
    // when it states none, and a tree file written of it states them again.
    // A file without a header: for readTree (a session's stored tree), those
    // in force; for readTreeFile (Read Tree of a file of its own), none.
    // The tree is scored with the c its file's header states (the c in force
    // when it states none). A failed read or chain leaves the tree on show
    // as it was, and the console says so.
    bool readTree(const wxString& path);
    bool readTreeFile();

    // Builds a tree from the MCMC file, installs it with its state, runs the
    // recompute chain and writes the tree file. A failed build, merge, chain
    // or write of the tree file installs nothing: the tree, state, names, labels and orders on
    // show stay as they were, the console says the generation failed, and
    // the result is false. The parent overload shows a progress dialog
    // (defined in the widgets library). `start`, when given, is the state
    // the build starts from in place of the sample's highest-posterior
    // record (the node support is still read from the sample).
    bool generateTree(wxWindow* parent);
    bool generateTree(Progress& progress);
    bool generateTree(Progress& progress, std::unique_ptr<State> start);

    // Writes the installed tree and state as a tree file; a failed write
    // leaves the file as it was.
    bool writeTreeFile();

    // Writes the state's record ("<Iteration>", population line,
    // "</Iteration>") and the tree line. False, after printing "No state to
    // print!" or "No tree to print!", when either is missing.
    bool printStateAndTree(std::ostream& out);

    // The recompute chain that follows every installation of a tree:
    // population names and members, layout (in the tree's own population
    // order), population averages and display matrix, label flags,
    // population display order, population subtrees and the layout again.
    // A failing step stops the chain and throws.
    void runTreeChain();

    // popnames, popMembers, popNodes and continentPops from the tree and state.
    void makePopNames();
    // popAverages: mean copies per individual pair between two populations.
    void makePopAverages();

    // ---- Population order and layout (input_data_order.cpp) -----------------

    // Node weights, positions and x; treeIndOrder and poporder. The tree's
    // own order puts the continents first in row order and the other
    // populations in the order of their lowest member row; an order in
    // force that still fits the tree (a permutation of its populations with
    // the continents first, as the user or a session set it) stays, with
    // its continents in their slots, so that a swap of subtrees or any
    // other re-layout moves nothing else. Without a tree it does nothing.
    void updateTreeLayout();
    // popDisplayOrder from the x of the population nodes. Throws when a slot
    // stays empty (two populations at the same x, or one without a node).
    void setPopOrderFromTree();
    // Size (leaf count, raised to power unless it is exactly 1) of the
    // population at each display slot.
    std::vector<double> getPopSizes(double power) const;
    // Marks every population's subtree with its population node.
    void markPopSubtrees();
    // Installs a population order map and moves the continents to the slots
    // of the new order. Throws, changing nothing, when the map does not list
    // every continent exactly once or lists one absent from poporder.
    bool applyNewOrder(const std::vector<int>& newOrder);
    // Rebuilds population pop's subtree as a ladder whose leaves read `order`.
    // False, changing nothing, without a tree or when order is not a
    // permutation of the population's members.
    bool reorderSubtree(int pop, const std::vector<int>& order);
    // The population whose node is `node` or its nearest ancestor holding a
    // population node; -1 when none.
    int getPopFromNode(const PopTreeNode* node) const;
    // Empties poporder when a tree is installed and flag is set.
    void clearPopOrder(bool flag);

    // ---- Accessors and cell values (input_data_view.cpp) --------------------
    // `mode` is a view code, viewCode(ViewMode::...) of view_mode.h.

    // Value of the heat-map cell at display positions (i, j) in view `mode`;
    // `order` maps display positions to rows.
    double getM(int i, int j, int mode, const std::vector<int>& order) const;
    // Folds the cells of view `mode` over every pair of rows 0..n-1 (n the
    // rows of the copy matrix), with the values getM gives them, into the
    // smallest positive value (min, when wantMin) and the largest (max, when
    // wantMax). The rows are visited in storage order, split over the
    // threads: for these two extremes that is the same as any display order
    // that puts every row once, and any split of the rows. False,
    // with nothing folded, for a view that is not one cell per pair of rows
    // (104 and unknown codes) or matrices too short for the rows; the caller
    // then asks getM cell by cell.
    bool foldRowPairExtremes(int mode, bool wantMin, bool wantMax, double& min, double& max) const;
    // Cells along an axis of the grid for view `mode`.
    int getCountForMode(int mode) const;
    // Size of the view's cell matrix along its first or second index.
    int getDimForMode(bool second, int mode) const;

    // How the rows of this data set (the second) pair with the rows of
    // `first` by the individuals' names; null while either holds no data.
    // Made once for the data the two hold and kept until either reads
    // anything again, so that drawing looks no name up.
    const RowMatch* rowsMatching(const InputData& first) const;

    // poporder[p] when p is a position of it, otherwise p.
    int getpoporder(int p) const;
    wxString getPopName(int pop, bool viaOrder) const;
    // Renames the population at position `row` of poporder (population row
    // itself when poporder is shorter). Throws, changing nothing, for a row
    // outside popnames or a map entry that names no population.
    void setPopName(int row, const wxString& name);
    int getPopNode(int pop, bool viaOrder) const;
    wxString getPopMemberNames(int pop, bool viaOrder) const;
    std::vector<int> getPopMembers(int pop, bool viaOrder) const;
    wxString getIndName(int i) const;
    int getorder(int i) const;
    std::vector<PopTreeNode*> getNodeList() const;
    // "(" min "-" max ")" of row or column i of the view's display matrix,
    // each written as a scale label (scaleLabelText).
    wxString getRangeLabel(int i, int mode, bool column, const wxString& format) const;
    // Deletes the tree; empties treeIndOrder, displaylabels and popAverages.
    void clearTree();

  private:
    // The file the data on show were read from.
    wxString dataFileOnShow() const;
    // The five traces of a sample, one value per record.
    struct Traces {
        std::vector<double> K, alpha, beta, delta, F;
    };
    // A sample read from its file, not yet on show: its header's run
    // parameters, mean pairwise coincidence and traces.
    struct LoadedSample {
        McmcHeader header;
        std::vector<std::vector<double>> coincidence;
        Traces traces;
    };
    // Reads the sample in `fileName` (the platform's file-name encoding): its
    // header (missing values keep those of the sample on show), the mean
    // pairwise coincidence and the traces. Throws when the sample cannot be
    // read; nothing of the document changes.
    LoadedSample loadSample(const std::string& fileName);
    // Puts a sample read on show, read from `source`.
    void showSample(LoadedSample&& sample, const FileSource& source);

    // How the last settleNames() settled the name of each box; it holds
    // while the box still holds the folder and name it was settled to.
    std::optional<SettledName> settled_[4];
    // The box's folder and name.
    wxString& boxDir(Piece box);
    wxString& boxFile(Piece box);
    const wxString& boxDir(Piece box) const;
    const wxString& boxFile(Piece box) const;
    // How the box was settled, while that holds; null otherwise.
    const SettledName* settlement(Piece box) const;
    // The box's folder and name; `read`, when given, the path read.
    FileSource boxSource(Piece box, const wxString& read = wxString()) const;
    // The box's folder and name as a session stores them: nothing at all
    // for a box with no name, whose folder alone names no file.
    FileSource boxToSave(Piece box) const;

    // What the installed tree was built or read with, as its tree file
    // states it: the MCMC file it came from (the name the file gives, as
    // text by the file-name rule), its c factor and its hill-climbing
    // steps; none of a value that the file a tree was read from does not state.
    struct TreeOrigin {
        std::optional<std::string> mcmcFile;
        std::optional<double> inflation;
        std::optional<int> hillClimbSteps;
    };
    TreeOrigin treeOrigin_;
    // readTree, with what a file without a header was made from.
    bool readTree(const wxString& path, const TreeOrigin& unstated);

    // Installs a tree and its state together, with what they were made
    // from, then runs the recompute chain and `thenKeep` (when given). When
    // either throws, puts back the tree, state, origin and everything the
    // chain rebuilds as they were, and passes the error on.
    void installTree(std::unique_ptr<TreeBuilder> newTree, std::unique_ptr<State> newState,
                     const TreeOrigin& origin, const std::function<void()>& thenKeep = nullptr);
    // Forgets the tree, the state and everything derived from them.
    void clearTreeAndPopulations();
    // The tree node with the given id, or null when there is none.
    PopTreeNode* nodeById(int id) const;
    int numCopyRows() const;
    // The matrix's names (as boxSource gives them) and read options as they
    // stand now.
    CopySource chosenCopyFiles() const;

    // What a display matrix was last built from and how it was left, as
    // digests (input_data_stamp.cpp). A build from inputs that digest the
    // same over a matrix that still digests as it was left would write every
    // cell as it stands, so it is skipped: checking reads the numbers once
    // and writes nothing, where a build writes N x N cells.
    struct MatrixStamp {
        bool valid = false;
        std::uint64_t inputs = 0;
        std::uint64_t cells = 0;
    };
    // The pairing rowsMatching gave last and the data it was made for.
    struct RowMatchMemo {
        bool valid = false;
        const Data* first = nullptr;
        unsigned long firstReads = 0;
        const Data* own = nullptr;
        unsigned long ownReads = 0;
        RowMatch match;
    };
    mutable RowMatchMemo rowMatch_;
    SpareMatrices spares_;
    MatrixStamp indStamp_;
    MatrixStamp popStamp_;
    std::uint64_t indMatrixInputs(double lo, double hi) const;
    std::uint64_t indMatrixCells() const;
    std::uint64_t popMatrixInputs(double lo, double hi) const;
    std::uint64_t popMatrixCells() const;
};
