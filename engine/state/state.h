#pragma once
// A clustering of the individuals (rows) of a copy-count data set into
// populations, with the parameters of the prior model in force and the cached
// population sums from which its log posterior is computed quickly.
//
// Notation: N rows of the data's copy matrix, K populations, x_ij the copy
// count of recipient i from donor j, c the c factor, n_k the size of
// population k (the sum of its members' individual counts).
//
// How to use it (sampler, tree builder, summaries, document)
// ----------------------------------------------------------
// * Build a state with one of the four named constructors (StateRandom,
//   StateFromText, StateFromIteration, StateFromCoincidence). They return the
//   state by value; `new State(State::StateRandom(...))` makes a heap copy
//   cheaply (the move constructor only moves buffers).
// * The partition is read through accessors named as the fields they stand
//   for: indPop(), popSize(), indinp(), and the population sums through
//   Xmat(a, b), sumXL(a, b), ... Change the partition only through the edits
//   (moveInd, removePop, merge, addPop, split, ...): they keep every cache
//   current. K is popSize().size() (also numPops()); N is numInds().
// * The model parameters that the sampler moves are public fields: F, delta,
//   beta, sb, alpha, lengthParams, meanmuParams. Write them directly and call
//   posterior() afterwards; the state notices the change and rescores what
//   depends on it (see below for beta model 4).
// * posterior(ref) is cached: after an edit only the population pairs in the
//   rows and columns of the changed populations are rescored (O(K) log-gamma
//   calls), and each population's sum of pair terms is updated by the
//   difference (a changed row is summed afresh, and every row again after
//   about K refreshes, so rounding cannot drift). The result equals
//   posteriorPlain(ref), the literal evaluation, to about 1e-12 relative,
//   not bit for bit. A second posterior() without an edit only re-adds K
//   values. The reference state matters only for copymodel 2 and 3; with
//   the other copymodels any reference is ignored, so a caller need not
//   build one.
// * Beta model 4: a change of delta alone rescores the K diagonal pairs; a
//   change of F scores every pair, but while the partition does not change
//   the terms of the previous F are kept, so that writing the previous value
//   back (a rejected hyperparameter proposal) costs O(K).
// * Copies are deep: a copy holds two K x K buffers (Xmat and the posterior
//   terms, 16 K^2 bytes; 64 MB at K = 2000, more with chunk lengths). Copy
//   only where an edit cannot be undone: a rejected moveInd is undone by the
//   reverse moveInd, a rejected split by merge(getPop(i), getPop(j)). Where a
//   backup is needed in a loop, keep one State object and assign to it
//   (`backup = state;`): assignment reuses the buffers the target already
//   holds, while constructing a new copy has to fault in fresh memory, which
//   costs far more than the copying itself.
// * The copymodels the system uses (1) ignore reference states: the
//   sampler's individual move needs no merged copies to score its two
//   partitions unless copymodel is 2 or 3.
// * The population sums and the cached terms live in a PosteriorCache
//   (posterior_cache.h), in "slots": one flat cap x cap buffer per matrix,
//   population p stored at slot popSlot(p). Removing a population frees its
//   slot instead of erasing a row and a column, and adding one reuses a free
//   slot, so merges and splits move no matrix data. The buffers are
//   compacted when less than half of them is in use.
// * The state never changes the Data it was built on. initMergeWeights(true)
//   caps the copy counts in a private copy of the data owned by the state
//   (shared by its copies), so the document's data stay as read.
//
// Every failure is thrown as TextError. Refused input leaves the state as it
// was unless the comment of the operation says otherwise.
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "posterior_cache.h"

class Data;
class TagFileReader;
class PcaAnalysis;
struct IterationRecord;

class State {
  public:
    // ----- Construction -------------------------------------------------
    // Every constructor validates its arguments (data present; c a finite
    // number above 0; chunk-length data of the data's shape when the data
    // type uses lengths) and ends with createParams(alpha).

    // K populations drawn at random. K = -1: one population per individual;
    // K = -2: individuals grouped by their names with every decimal digit
    // removed (groups in ascending byte order of those texts). Populations
    // left empty by the draw are removed. Throws "Bad initial population!"
    // when K resolves below 1.
    static State StateRandom(const Data* data, int K, const std::vector<double>& hyperprior, double alpha,
                             int betaModel, double c, const Data* lengthData, int dataType, int copymodel);

    // From a population string (isFile false) or from the last line holding
    // '(' of the file named by text (isFile true), which must be an ordinary
    // file (requireOrdinaryFile).
    static State StateFromText(const Data* data, const std::string& text,
                               const std::vector<double>& hyperprior, double alpha, int betaModel,
                               bool isFile, double c, const Data* lengthData, int dataType, int copymodel);

    // From the <Iteration> record at the reader's current position (the
    // reader is left where it was). With readParams the record's beta, alpha,
    // delta and F replace the argument and the drawn values. The partition
    // is refused as Partition::fromRecord refuses a sample's state.
    static State StateFromIteration(const Data* data, TagFileReader* reader,
                                    const std::vector<double>& hyperprior, double alpha, int betaModel,
                                    double c, bool readParams, const Data* lengthData, int dataType,
                                    int copymodel);

    // One population per individual, then (doMerge) the populations of every
    // pair i < j with coincidence[i][j] > threshold are merged.
    static State StateFromCoincidence(const Data* data, const std::vector<std::vector<double>>& coincidence,
                                      bool doMerge, double threshold, const std::vector<double>& hyperprior,
                                      double alpha, int betaModel, double c, const Data* lengthData,
                                      int dataType, int copymodel);

    State(const State&) = default;
    State& operator=(const State&) = default;
    State(State&&) noexcept = default;
    State& operator=(State&&) noexcept = default;
    ~State() = default;

    // ----- Data and partition (read only) --------------------------------
    const Data* getData() const { return data_; }
    const Data* getLengthData() const { return lengthData_; }
    // Points the state at other data over the same number of rows and
    // rebuilds every cache from them. Throws, changing nothing, when the row
    // counts differ or lengths are in use and lengthData does not fit.
    void setData(const Data* data, const Data* lengthData);

    int numInds() const { return static_cast<int>(indPop_.size()); }
    int numPops() const { return static_cast<int>(popSize_.size()); }
    const std::vector<int>& indPop() const { return indPop_; }
    const std::vector<int>& popSize() const { return popSize_; }
    const std::vector<std::vector<int>>& indinp() const { return indinp_; }
    // Member list of a population without copying it; throws
    // "Error in getindinp: invalid index!" for pop outside 0..K-1.
    const std::vector<int>& members(int pop) const;

    // Population of individual i. Out of range: "Individual <i> not
    // recognised in getPop!" on standard error, throws "Invalid individual
    // requested in getPop".
    int getPop(int i) const;
    // Copy of the member list of pop, in list order.
    std::vector<int> getindinp(int pop) const;

    // Population copy matrix: sum over members i of a, j of b of x_ij / c.
    // The four matrix accessors throw for indices outside 0..K-1.
    double Xmat(int a, int b) const;
    // Chunk-length sums (only while useLengths()): sum of x_ij * L_ij; of
    // (x_ij - 1) * log(x_ij * L_ij) over i != j with x_ij * L_ij != 0; of
    // lgamma(x_ij) over pairs with x_ij * L_ij != 0.
    double sumXL(int a, int b) const;
    double sumXLogXL(int a, int b) const;
    double sumLgammaX(int a, int b) const;
    // Sum over the members j of b, in list order, of rowSums[j] / c: the donor
    // total that getBeta needs and the recipient total T_b of the likelihood.
    double donorSum(int b) const;
    // Slot of population p in the K x K buffers (for tests and diagnostics).
    int popSlot(int p) const;
    int slotCapacity() const { return cache_.capacity(); }

    const std::vector<double>& hyperprior() const { return hyperprior_; }
    const std::vector<std::vector<double>>& copyprior() const { return copyprior_; }
    const std::vector<double>& mu() const { return mu_; }
    double cFactor() const { return cFactor_; }
    int betaModel() const { return betaModel_; }
    int dataType() const { return dataType_; }
    int copymodel() const { return copymodel_; }
    bool useCounts() const { return useCounts_; }
    bool useLengths() const { return useLengths_; }
    bool useTotals() const { return useTotals_; }

    // ----- Prior copy rates ----------------------------------------------
    // Prior copy rate of recipient population a from donor population b.
    // O(1) except under beta models 5 and 6 (sumPriorXab).
    double getBeta(int a, int b) const;
    // Sum of copyprior[i][j] over members i of a and j of b.
    double sumPriorXab(int a, int b) const;

    // ----- Hyperprior, parameters, sums ------------------------------------
    // Checks the hyperprior against the model, fixes or draws the parameters
    // and rebuilds every cache. Called by every constructor.
    void createParams(double alpha);
    // One draw of parameter i of a kind: 0 beta model (0 F, 1 delta),
    // 1 chunk-length (0..3), 2 total-chunks (0..2).
    double samplebetaP(int i, int kind) const;
    // The 8-entry chunk-length block and the 6-entry total-chunks block of
    // the hyperprior (3 shapes then 3 scales; 4 shapes then 4 scales).
    std::vector<double> getLengthHyperPrior() const;
    std::vector<double> getTotalChunksHyperPrior() const;
    // On: merge weights become K zeros and every within-population copy count
    // is capped at the population's strongest normalised copy rate towards
    // another population, in the state's private copy of the data. Off: the
    // merge weights become empty.
    void initMergeWeights(bool on);
    // log Gamma(z) by the Lanczos approximation (g = 7, nine coefficients).
    // z <= 0, NaN or infinite: "Lgamma error: z=<z>" on standard error, throws
    // "lgamma function failed with wrong input".
    static double lgamma(double z);

    double sumXToIndiv(int a, int b, bool divide) const;   // pop a -> individual b
    double sumXFromIndiv(int a, int b, bool divide) const; // individual a <- pop b
    double sumXPops(int a, int b, bool divide) const;
    double sumXLToIndiv(int a, int b) const;
    double sumXLFromIndiv(int a, int b) const;
    double sumXLogXLToIndiv(int a, int b) const;
    double sumXLogXLFromIndiv(int a, int b) const;
    double sumLgammaXToIndiv(int a, int b) const;
    double sumLgammaXFromIndiv(int a, int b) const;

    // ----- Likelihood and posterior ----------------------------------------
    // -lgamma(shape) - shape log(scale) + (shape - 1) log(x) - x / scale.
    static double logGammaDensity(double shape, double scale, double x);
    // X_ab when raw, c * X_ab otherwise.
    double getPopCopy(int a, int b, bool raw) const;
    // Dirichlet-multinomial log-likelihood of population a (copymodel 1):
    // O(K) log-gamma calls, not cached. -inf when a holds a fixed
    // individual and another member.
    double popLL(int a) const;
    double popLLPerIndiv(int a) const; // copymodel 4
    // Copymodels 2 and 3: a's pairs corrected by ref's last merge; popLL(a)
    // when ref is null or has no merge recorded.
    double PosteriorSetProb(int a, const State* ref) const;
    double lengthPairLL(int a, int b) const;
    double lengthLL(int a) const;
    double totalChunksLL(int a) const;
    // The likelihood terms of population a, without the prior: what the
    // split and merge proposals rescore.
    double popPosterior(int a, const State* ref) const;
    bool popHasFlaggedIndiv(int a) const;
    // Log posterior of the whole state, from the caches.
    double posterior(const State* ref = nullptr) const;
    // What merge(a, b) followed by posterior() would return, bit for bit,
    // computed without changing the state or copying it: the pairs of the
    // merged population are scored afresh and every other term comes from
    // the cache (O(K) log-gamma calls). For the tree builder's candidate
    // merges and the sampler's merge proposals. Beta models 1 and 2 and the
    // chunk-length and total-chunks models score a merged copy instead.
    // Refuses a == b and invalid indices as merge does.
    double posteriorIfMerged(int a, int b) const;
    // posteriorIfMerged(a[k], b[k]) for every k with skip[k] == 0, scored on
    // the thread pool where the cache can score merges: values[k] gets the
    // score and known[k] 1, bit for bit what posteriorIfMerged gives. Pairs
    // the cache cannot score (known[k] 0: other models, invalid terms or
    // indices) are left to the caller, who scores them one by one with
    // posteriorIfMerged, which reports what it refuses. Changes nothing but
    // the cache's currency.
    void posteriorsIfMerged(const std::vector<int>& a, const std::vector<int>& b,
                            const std::vector<char>& skip, std::vector<double>& values,
                            std::vector<char>& known) const;
    // The same value computed literally, without the posterior cache (member
    // sums recomputed, every pair scored): the reference for tests and
    // benchmarks.
    double posteriorPlain(const State* ref = nullptr) const;

    // Diagnostics and scores against outside matrices.
    double approxPopLL(int a) const;
    double approxLL() const;
    int printXmat(std::ostream& out, bool relative) const;
    void printBeta(std::ostream& out) const;
    static double logDirichletDensity(const std::vector<double>& alpha, const std::vector<double>& x);
    double pairMatrixLLTerm(int a, int b, const std::vector<std::vector<double>>& P,
                            const std::vector<std::vector<double>>& Q, const std::vector<double>& s) const;
    double pairMatrixLLPop(int a, const std::vector<std::vector<double>>& P,
                           const std::vector<std::vector<double>>& Q, const std::vector<double>& s) const;
    double pairMatrixLL(const std::vector<std::vector<double>>& P, const std::vector<std::vector<double>>& Q,
                        const std::vector<double>& s) const;
    double matrixCopyLLTerm(int a, int b, const std::vector<std::vector<double>>& P,
                            const std::vector<std::vector<double>>& Q) const;
    double matrixCopyLLPop(int a, const std::vector<std::vector<double>>& P,
                           const std::vector<std::vector<double>>& Q) const;
    double matrixCopyLL(int a, const std::vector<std::vector<double>>& P,
                        const std::vector<std::vector<double>>& Q) const;
    double distanceToMatrix(const std::vector<std::vector<double>>& M) const;
    double coincidenceScore(const std::vector<std::vector<double>>& M, int a, int b, double power) const;
    void addCoincidence(std::vector<std::vector<double>>& M) const;
    static bool isObtuseTriple(int ignored, double x, double y, double z);
    static int classifyTriangle(int ignored, int k, int i, int j, const PcaAnalysis* analysis);

    // ----- Population string and iteration record ----------------------------
    // "<Pop>(a,b)(c)</Pop>" and a line end.
    void printPop(std::ostream& out) const;
    // Replaces the partition by the one in text. Names are looked up among
    // rows 0..N-1 as Data::getName gives them. Refuses, changing nothing, an
    // unknown name, a name listed twice, a name before the first '(' and a
    // row listed nowhere.
    void setFromString(const std::string& text);
    // Numbers of one values line "<tag>1,2,3</tag>" (one 0.0 for an empty
    // list; unreadable numbers become 0.0).
    static std::vector<double> parseTagValues(const std::string& line);

    // ----- Partition edits -------------------------------------------------
    // All check their indices before changing anything.
    //
    // Moves individual ind to the end of population `to` (0..K-1). Its old
    // population may be left empty; remove it with removePop(old, -1) before
    // the next posterior(). O(N + K).
    void moveInd(int ind, int to);
    // Folds population rem into `into` (0 <= into < rem), or drops the empty
    // population rem (into = -1). Later populations move down by one.
    void removePop(int rem, int into);
    // Merges two populations into the lower index (members of the lower one
    // first) and records the merge in lastMergeA/B/AB.
    void merge(int a, int b);
    // Appends an empty population and returns its index K.
    int addPop();
    // Sequential-allocation split of the population holding i and j; the two
    // halves become the last two populations (i's first). Returns the log
    // probability of the allocation drawn (0 when greedy). Warns and returns
    // 0 for i == j or individuals of different populations.
    double split(int i, int j, bool greedy, const State* ref);
    // Log probability that a split seeded by i and j (in different
    // populations) recreates their two populations. The partition is the
    // same afterwards, renumbered: i's population second to last, j's last.
    double mergeWithSplitProb(int i, int j, const State* ref);
    // The order in which that split takes the other members of the two
    // populations (i's population's members, then j's, permuted at random)
    // and the side each belongs to (fromB 1: j's), drawn as
    // mergeWithSplitProb draws it; changes nothing else.
    struct SplitOrder {
        std::vector<int> rest;
        std::vector<int> fromB;
    };
    SplitOrder drawSplitOrder(int i, int j) const;
    // mergeWithSplitProb with the order drawn before (by drawSplitOrder on
    // the same two populations). Draws nothing but what adding two
    // populations draws (beta model 3), after the order instead of before.
    double mergeWithSplitProb(int i, int j, const SplitOrder& order, const State* ref);
    // The change of the log posterior that merge(a, b) would make, from the
    // posterior cache in O(K) log-gamma calls without changing the state:
    // equal to posterior() after the merge less posterior() before up to
    // rounding, not bit for bit (for proposals that can be decided before the
    // merge is made). Nothing where the cache cannot tell: other models than
    // beta models 3 and 4 on the copy counts alone, a reference state, a
    // posterior that is not finite.
    std::optional<double> mergeGain(int a, int b) const;
    // Whether mergeGain can score merges under this model.
    bool canScoreMergeGain() const;
    void bestSplit(int pop, int cmax, const State* ref);
    void randomSplit(int pop, const State* ref, int ignored);
    void mergeAboveThreshold(const std::vector<std::vector<double>>& M, bool doMerge, double threshold);
    double bestMoveToMatrix(const std::vector<std::vector<double>>& M, double power);
    static void rpermute(std::vector<int>& v, std::vector<int>& w);
    static void rpermuteOne(std::vector<int>& v);
    // Moves population `from` before position `to`: its entries, its row and
    // column of the sums, and the population numbers of the individuals.
    void reorderPop(int from, int to);
    void reorderIndiv(int pop, int from, int to);
    // Rewrites pop's member list with v reversed; v must be a permutation of
    // the current list.
    void setindinpop(const std::vector<int>& v, int pop);
    void setLastMerge(int i, int j);
    // Off: the split proposals score each side of an individual by moving it
    // there, as under the models whose scores cannot be taken ahead; the
    // reference the scores taken ahead are checked against. On by default.
    void setScoreMovesAhead(bool on) { scoreMovesAhead_ = on; }
    void print(std::ostream& out, bool verbose) const;

    // ----- Parameters and bookkeeping (public, written by the sampler) -------
    std::vector<double> beta;          // models 1, 2, 5: K copies of |hyperprior[0]|
    std::vector<double> F;             // model 3: per population; 4, 6: one shared value
    std::vector<double> delta;         // as F
    std::vector<double> lengthParams;  // lengthalpha0, lengthbeta0, lengthdeltaalpha, lengthdeltabeta
    std::vector<double> meanmuParams;  // meanmualpha, meanmubeta, meanmugamma
    double sb = 0.0;                   // sum of beta
    double alpha = 1.0;                // concentration of the partition prior
    std::vector<double> mergeWeightsA; // K entries during a merge phase, else empty
    std::vector<double> mergeWeightsB;
    bool verbose = false;
    int lastMergeA = -1;
    int lastMergeB = -1;
    int lastMergeAB = -1;

  private:
    // The cache reads the model and the likelihood pieces below.
    friend class PosteriorCache;

    State() = default;
    // Common start of every constructor: validates and stores the model.
    static State commonStart(const Data* data, const std::vector<double>& hyperprior, int betaModel, double c,
                             const Data* lengthData, int dataType, int copymodel);

    int N() const { return static_cast<int>(indPop_.size()); }
    void checkPop(int pop, const char* message) const;
    void checkInd(int ind) const; // the getPop message
    const std::vector<std::vector<double>>& X() const;

    void rebuildPartitionCaches(bool printLengthPairs);
    // The donor total of the members listed, summed in list order (without
    // individual `skip`, where one is given).
    double donorSumOf(const std::vector<int>& memberList, int skip = -1) const;
    int flagCountOf(const std::vector<int>& memberList) const;
    void applyPartition(std::vector<int> indPop, std::vector<int> popSize,
                        std::vector<std::vector<int>> indinp);
    // Checks the record's values against the beta model and takes those it
    // gives (StateFromIteration with readParams).
    void takeRecordValues(IterationRecord& record);

    // Unchecked sums over member lists.
    double sumToIndiv(const std::vector<int>& from, int b, bool divide) const;
    double sumFromIndiv(int a, const std::vector<int>& to, bool divide) const;

    // Prior copy rate pieces shared by getBeta and the posterior cache.
    double betaBase(double donor) const;
    double betaOffFactor() const;

    // Likelihood pieces. lgammaFast is lgamma without the checks: NaN for an
    // argument lgamma refuses, so that the cached evaluation can notice
    // invalid input and leave the report to the plain one.
    static double lgammaFast(double z);
    void lengthCellSums(const std::vector<int>& from, const std::vector<int>& to, bool printPairs, double& xl,
                        double& xlog, double& lg) const;
    // The sum of term(count, length, same individual) over the cells between
    // individual ind and the members of population pop: cells [member][ind]
    // with toIndiv, [ind][member] without.
    double lengthSumWith(int pop, int ind, bool toIndiv, double (*term)(double, double, bool)) const;
    double totalPriorWeight(int a) const;
    double popLLWith(int a, bool literal) const;
    // popLLWith's working evaluation under beta models 3 and 4, with a's row
    // of the copy sums given by slot and whether a holds a fixed individual
    // besides another member; NaN where the rates do not apply or an
    // argument is invalid. priorWeight, where given, gets a's total prior
    // weight B.
    double workingPopLL(int a, const double* row, bool flagged, double* priorWeight = nullptr) const;
    // Its sum over the donors, without the head term; B gets the total
    // prior weight.
    double workingPairSumOf(int a, const double* row, double& B) const;
    // The working prior rates towards recipient a of `size`: a donor's
    // rate is its donor total times offScale, a's own times selfScale. False
    // where the rates do not apply.
    bool workingScales(int a, int size, double& offScale, double& selfScale) const;
    // One donor's term of the working sum for each i < n: ln G(beta + x) -
    // x ln m - ln G(beta), 0 where m <= 0.
    static void workingPairTerms(const double* beta, const double* x, const int* m, double* out,
                                 std::size_t n);
    double lengthPairValue(double x, double xl, double xlog, double lgx, bool same, bool fast) const;
    double totalChunksValue(int a, bool fast) const;
    double countTermOf(int k, const State* ref, bool literal) const;
    [[noreturn]] void throwSmodError(int a, int b, double X, double s, double psiA, double psiB, double psiAB,
                                     int u, int e, int E, int Fp, int R, int A, int B) const;

    // Edits' pieces.
    //
    // moveInd, taking the donor total `from` has without ind from the
    // caller where it has it already (donorSumOf of its list without ind).
    void moveIndWith(int ind, int to, const double* fromDonorSum);
    void ensureOwnData();
    void ensureTransposed();
    // Builds ascMembers_ from indPop_ unless it is current.
    void ensureAscending();
    // Asks the processor to fetch the copies of individual ind from and to
    // everyone (what a move of it reads) while other work goes on.
    void prefetchMove(int ind) const;
    // The same for the copies between ind and the members of `pops` only:
    // what its sums need when only those populations changed since they
    // were formed.
    void prefetchSums(int ind, std::initializer_list<int> pops) const;
    int findMemberPos(int pop, int ind) const;
    [[noreturn]] void missingIndividual(int from) const;

    // Refuses a == b and invalid indices as merge does.
    void checkMergePair(int a, int b) const;
    // The populations of the two seeds of a reverse split; refuses seeds of
    // one population.
    std::pair<int, int> seedPops(int i, int j) const;
    // mergeWithSplitProb once the seeds' populations bi and bj are added.
    double splitBackProb(int i, int j, int bi, int bj, const SplitOrder& order, const State* ref);

    // The sequential allocation of split and mergeWithSplitProb: every
    // individual of `rest`, a member of population a, is scored in bi and in
    // bj (its population and a rescored) and goes to the side chosen: side
    // (*forced)[k] (0 bi, 1 bj) when forced is given, else drawn by the two
    // sides' probabilities (the likelier one when greedy). Returns the log
    // probability of the sides taken (0 when greedy).
    double allocateSequentially(const std::vector<int>& rest, int a, int bi, int bj,
                                const std::vector<int>* forced, bool greedy, const State* ref);
    // Whether popPosterior under ref can be taken for a move before it is
    // made (scoreSidesAhead): the copy counts alone, scored under beta model
    // 3 or 4 without a reference.
    bool canScoreMovesAhead(const State* ref) const;
    // Forms the copies of individual ind from and to every population for
    // its next move (PosteriorCache::formMoveSums).
    void formMoveSumsOf(int ind);
    // The scores an allocation step needs, taken without moving individual
    // ind out of population a (its sums formed by formMoveSumsOf; a's total
    // prior weight priorWeightA): with ind in bi, popPosterior of bi (joinI,
    // bit for bit what moving it there and scoring gives) and a's score
    // (leaveI) up to a part the same for both sides, which only verbose
    // runs add, with their total prior weights; the same with ind in bj.
    // False where the working evaluation cannot tell (an invalid argument),
    // for moveInd and popPosterior to report.
    struct SideTrials {
        double joinI = 0.0, joinIB = 0.0, leaveI = 0.0, leaveIB = 0.0;
        double joinJ = 0.0, joinJB = 0.0, leaveJ = 0.0, leaveJB = 0.0;
        double leaveDonor = 0.0; // a's donor total without ind
    };
    bool scoreSidesAhead(int ind, int a, int bi, int bj, double priorWeightA, SideTrials& out);
    // The working terms of recipient o's pairs with donors p and q, and in
    // `rates` the sum of their prior rates.
    double sidePairs(int o, int p, int q, double& rates) const;

    const Data* data_ = nullptr;
    const Data* lengthData_ = nullptr;
    std::shared_ptr<Data> ownedData_; // capped copy of the data during a merge phase
    // The copy matrix transposed (flat, row = donor), built at the first move
    // and shared by copies: a move sums one donor column over every
    // population, which the row-of-rows matrix serves with a cache miss per
    // entry.
    std::shared_ptr<const double[]> copyT_;

    std::vector<int> indPop_;
    std::vector<int> popSize_;
    std::vector<std::vector<int>> indinp_;
    // The members of every population in ascending order, for the moves'
    // sums (which add in that order). Built at the first move after the
    // partition was replaced, then kept current by moveInd, addPop, removePop
    // and reorderPop; while ascValid_ is false nothing keeps it.
    std::vector<std::vector<int>> ascMembers_;
    bool ascValid_ = false;
    std::vector<std::vector<double>> copyprior_;
    std::vector<double> hyperprior_;
    std::vector<double> mu_;
    double cFactor_ = 1.0;
    int betaModel_ = 4;
    int dataType_ = -1;
    bool useCounts_ = false;
    bool useLengths_ = false;
    bool useTotals_ = false;
    int copymodel_ = 1;
    bool paramsReady_ = false;    // createParams has run
    bool scoreMovesAhead_ = true; // see setScoreMovesAhead

    // The population sums and the cached terms of the log posterior.
    PosteriorCache cache_;
};
